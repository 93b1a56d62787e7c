#pragma once

class QWidget;

namespace db {
class Dataset;
}

namespace ui {

class ModalRunner;

// Starts editing the dataset's current record. While another user holds the record's lock, the
// progress window says so and that the program waits for it, for as many tries as the session
// gives; Cancel stops waiting. Ends as the edit itself would: editing, or the engine's error
// "Record locked by another user".
void editWaitingForLock(ModalRunner &runner, db::Dataset &dataset, QWidget *parent = nullptr);

} // namespace ui
