#include "DbEdit.h"

#include "Messages.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTimer>

namespace ui {

DbEdit::DbEdit(DataSource &source, const QString &fieldName, ModalRunner &runner, QWidget *parent)
    : QLineEdit(parent)
    , m_source(&source)
    , m_runner(runner)
    , m_fieldName(fieldName)
{
    setAccessibleName(fieldName);
    connect(&source, qOverload<db::DatasetEvent, int>(&DataSource::datasetEvent), this,
            &DbEdit::datasetEvent);
    connect(this, &QLineEdit::textEdited, this, &DbEdit::textTyped);
    showField();
}

db::Dataset *DbEdit::activeDataset() const
{
    db::Dataset *dataset = (m_source ? m_source->dataset() : nullptr);
    return dataset && dataset->isActive() ? dataset : nullptr;
}

void DbEdit::showField()
{
    db::Dataset *dataset = activeDataset();
    const int field = dataset ? dataset->fieldIndex(m_fieldName) : -1;
    QString text;
    int maxLength = 32767; // QLineEdit's own limit
    if (field >= 0) {
        const db::Field f = dataset->field(field);
        text = f.asString();
        if (f.type() == db::FieldType::Text && f.size() > 0)
            maxLength = f.size();
    }
    setMaxLength(maxLength);
    setText(text);
    m_typed = false;
}

void DbEdit::datasetEvent(db::DatasetEvent event, int fieldIndex)
{
    if (m_startingEdit)
        return;
    db::Dataset *dataset = activeDataset();
    switch (event) {
    case db::DatasetEvent::FieldChanged:
        if (fieldIndex >= 0 && dataset && fieldIndex != dataset->fieldIndex(m_fieldName))
            return;
        break;
    case db::DatasetEvent::StateChanged:
        if (m_typed)
            return; // another control started or ended the edit; the typing stays
        break;
    default:
        break;
    }
    showField();
}

void DbEdit::textTyped()
{
    if (m_typed)
        return;
    m_typed = true;
    db::Dataset *dataset = activeDataset();
    if (!dataset || dataset->state() != db::DatasetState::Browse)
        return;
    if (!(m_source && m_source->autoEdit())) {
        showField(); // the record is not open for editing
        return;
    }
    bool started = false;
    {
        QScopedValueRollback<bool> starting(m_startingEdit, true);
        started = runGuarded(m_runner, [dataset] { dataset->edit(); }, this);
    }
    if (!started)
        showField();
}

bool DbEdit::updateRecord()
{
    if (!m_typed)
        return true;
    if (m_writing)
        return false; // asked again while its error box is up
    db::Dataset *dataset = activeDataset();
    QScopedValueRollback<bool> writing(m_writing, true);
    const bool written = runGuarded(
        m_runner,
        [&] {
            if (!dataset)
                return;
            if (dataset->state() == db::DatasetState::Browse)
                dataset->edit();
            dataset->fieldByName(m_fieldName).setAsString(text());
        },
        this);
    if (written)
        showField(); // the field's own text ("12.50" reads back as "12.5")
    return written;
}

void DbEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!updateRecord()) {
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (m_typed) {
            showField();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void DbEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window (a message box, a menu) coming up is not leaving the control.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_writing)
        return;
    if (!updateRecord())
        QTimer::singleShot(0, this, qOverload<>(&QWidget::setFocus));
}

} // namespace ui
