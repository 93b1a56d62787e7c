#pragma once

#include "DataSource.h"
#include "ModalRunner.h"

#include <QLineEdit>
#include <QPointer>

namespace ui {

// An edit on one field of a data source's current record. It shows the field's text (an amount in
// the program's money format while the box is not being worked in) and follows the cursor; typing
// starts an edit of the record; leaving the control (or Enter) writes the text to the field. A text
// the field does not take gives the standard error box and keeps both the text and the focus. Esc
// puts the field's text back.
class DbEdit : public QLineEdit
{
    Q_OBJECT

public:
    DbEdit(DataSource &source,
           const QString &fieldName,
           ModalRunner &runner,
           QWidget *parent = nullptr);

    const QString &fieldName() const { return m_fieldName; }

    // Writes what was typed to the field. False when the field does not take it (the error box
    // was shown). Handlers call it before they post the record themselves.
    bool updateRecord();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool hasLabel() const;
    db::Dataset *activeDataset() const;
    void datasetEvent(db::DatasetEvent event, int fieldIndex);
    void textTyped();
    void showField(); // the field's text, forgetting what was typed

    QPointer<DataSource> m_source; // a data source may go before its controls
    ModalRunner &m_runner;
    QString m_fieldName;
    bool m_typed = false; // the text was typed and is not written yet
    bool m_startingEdit = false; // putting the dataset in edit state for a keystroke
    bool m_writing = false;
};

} // namespace ui
