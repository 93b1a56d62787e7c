#include "DbEdit.h"

#include "Messages.h"

#include "DisplayFormats.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTimer>

namespace ui {

namespace {

// An amount as the user edits it: the decimal separator of typing, no grouping, two decimals or
// as many as it has, so nothing of it is lost ("1234.50", "880.125").
QString editableAmount(db::Currency amount)
{
    QString text = amount.toText(4, db::textFormat().decimalPoint);
    for (int decimals = 4; decimals > 2 && text.endsWith(QLatin1Char('0')); --decimals)
        text.chop(1);
    return text;
}

} // namespace

DbEdit::DbEdit(DataSource &source, const QString &fieldName, ModalRunner &runner, QWidget *parent)
    : QLineEdit(parent)
    , m_source(&source)
    , m_runner(runner)
    , m_fieldName(fieldName)
{
    connect(&source, qOverload<db::DatasetEvent, int>(&DataSource::datasetEvent), this,
            &DbEdit::datasetEvent);
    connect(this, &QLineEdit::textEdited, this, &DbEdit::textTyped);
    showField();
}

bool DbEdit::event(QEvent *event)
{
    // A screen reader reads the label the user sees beside the box (its buddy); a box without
    // one is named by its field. The window has placed its labels by the time it is polished.
    if (event->type() == QEvent::Polish && accessibleName().isEmpty() && !hasLabel())
        setAccessibleName(m_fieldName);
    return QLineEdit::event(event);
}

bool DbEdit::hasLabel() const
{
    const QWidget *top = window();
    for (const QLabel *label : top->findChildren<QLabel *>())
        if (label->buddy() == this)
            return true;
    return false;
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
        // An amount shows in the program's money format, as grids and printouts show it; while
        // the user works in the box it shows the field's own text, which is what typing edits.
        const bool editing = hasFocus() && !isReadOnly();
        if (editing && f.type() == db::FieldType::Currency && !f.isNull())
            text = editableAmount(f.asCurrency());
        else
            text = db::displayText(f);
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
        started = runGuarded(
            m_runner, [dataset] { dataset->edit(); }, this);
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

void DbEdit::focusInEvent(QFocusEvent *event)
{
    if (!m_typed)
        showField(); // the editable form of an amount, before the line edit selects its text
    QLineEdit::focusInEvent(event);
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
    else if (!m_typed)
        showField(); // back to the shown form
}

} // namespace ui
