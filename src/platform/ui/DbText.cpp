/*
 * Shows one field of a data source's current record as the label's text and rereads it on the
 * source's dataset events. A FieldChanged event for another field is skipped; every other event,
 * including one with a negative field index, rereads the field.
 */
#include "DbText.h"

#include "DisplayFormats.h"

namespace ui {

DbText::DbText(DataSource &source, const QString &fieldName, QWidget *parent)
    : QLabel(parent)
    , m_source(&source)
    , m_fieldName(fieldName)
{
    const auto changed = [this](db::DatasetEvent event, int fieldIndex) {
        db::Dataset *dataset = (m_source ? m_source->dataset() : nullptr);
        if (event == db::DatasetEvent::FieldChanged && fieldIndex >= 0 && dataset
            && fieldIndex != dataset->fieldIndex(m_fieldName))
            return;
        showField();
    };
    connect(&source, qOverload<db::DatasetEvent, int>(&DataSource::datasetEvent), this, changed);
    showField();
}

void DbText::showField()
{
    db::Dataset *dataset = (m_source ? m_source->dataset() : nullptr);
    const int field = dataset && dataset->isActive() ? dataset->fieldIndex(m_fieldName) : -1;
    setText(field >= 0 ? db::displayText(dataset->field(field)) : QString());
    // A screen reader says what the value is, not only the value.
    if (accessibleName() == m_spokenName) {
        m_spokenName = QStringLiteral("%1: %2").arg(m_fieldName, text());
        setAccessibleName(m_spokenName);
    }
}

} // namespace ui
