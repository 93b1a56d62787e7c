#pragma once

#include "Dataset.h"

#include <QObject>

namespace ui {

// Connects data-aware controls to a dataset: they hear its events as Qt signals.
class DataSource : public QObject, private db::DatasetObserver
{
    Q_OBJECT

public:
    explicit DataSource(QObject *parent = nullptr);
    ~DataSource() override;

    void setDataset(db::Dataset *dataset); // not owned
    db::Dataset *dataset() const { return m_dataset; }

    // Typing in a control puts the dataset in edit state.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }

signals:
    void datasetEvent(db::DatasetEvent event, int fieldIndex);

private:
    void datasetEvent(db::Dataset &dataset, db::DatasetEvent event, int fieldIndex) override;

    db::Dataset *m_dataset = nullptr;
    bool m_autoEdit = true;
};

} // namespace ui
