#include "TableRebuild.h"

#include <QDate>

#include <cmath>

namespace db::TableMaintenance {

namespace {

QString decimalText(double value)
{
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), textFormat().decimalPoint);
    return text;
}

// The text a value shows in a text field.
QString textOf(const QVariant &value, FieldType from)
{
    switch (from) {
    case FieldType::Text:
        return value.toString();
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QString::number(value.toLongLong());
    case FieldType::Float:
        return decimalText(value.toDouble());
    case FieldType::Currency:
        return decimalText(Currency::fromDouble(value.toDouble()).toDouble());
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return value.toDate().toString(textFormat().dateFormat);
    }
    return QString();
}

// A date counts as its number of days after the zero date.
std::optional<double> numberOf(const QVariant &value, FieldType from)
{
    switch (from) {
    case FieldType::Text: {
        QString text = value.toString().trimmed();
        text.replace(textFormat().decimalPoint, QLatin1Char('.'));
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok && std::isfinite(number))
            return number;
        return std::nullopt;
    }
    case FieldType::Boolean:
        return value.toBool() ? 1.0 : 0.0;
    case FieldType::Date:
        return double(zeroDate().daysTo(value.toDate()));
    default:
        return value.toDouble();
    }
}

std::optional<qint64> integerOf(const QVariant &value, FieldType from)
{
    if (from == FieldType::Integer || from == FieldType::AutoInc)
        return value.toLongLong();
    if (from == FieldType::Text) {
        bool ok = false;
        const qint64 whole = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return whole;
    }
    const std::optional<double> number = numberOf(value, from);
    if (!number)
        return std::nullopt;
    const double rounded = std::nearbyint(*number); // halves to even
    if (rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(rounded);
}

std::optional<bool> booleanOf(const QVariant &value, FieldType from)
{
    switch (from) {
    case FieldType::Boolean:
        return value.toBool();
    case FieldType::Date:
        return std::nullopt;
    case FieldType::Text: {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        break;
    }
    default:
        break;
    }
    const std::optional<double> number = numberOf(value, from);
    if (!number)
        return std::nullopt;
    return *number != 0.0;
}

std::optional<QDate> dateOf(const QVariant &value, FieldType from)
{
    switch (from) {
    case FieldType::Date:
        return value.toDate();
    case FieldType::Boolean:
        return std::nullopt;
    case FieldType::Text: {
        const QString text = value.toString().trimmed();
        QDate date = QDate::fromString(text, textFormat().dateFormat);
        if (!date.isValid())
            date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    default: {
        const std::optional<double> days = numberOf(value, from);
        if (!days || std::abs(*days) > 1e7) // beyond any calendar a date field holds
            return std::nullopt;
        return zeroDate().addDays(qint64(std::floor(*days)));
    }
    }
}

} // namespace

// The value a field of the new definition stores for a value of the old field, in the stored
// form (text, integer, real, ISO date, 0/1). A text is cut to the new size. A value that does
// not convert to the new type (a text that is no number or date, a boolean as a date) becomes
// empty: one odd record must not stop the restructure of the whole table, and the backup of the
// old file still holds it.
QVariant carriedValue(const FieldDef &from, const QVariant &stored, const FieldDef &to)
{
    const QVariant value = Field::normalize(from, stored);
    if (value.isNull())
        return QVariant();
    switch (to.type) {
    case FieldType::Text: {
        QString text = textOf(value, from.type);
        if (to.size > 0)
            text.truncate(to.size);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case FieldType::Integer:
    case FieldType::AutoInc: {
        const std::optional<qint64> whole = integerOf(value, from.type);
        return whole ? QVariant(qlonglong(*whole)) : QVariant();
    }
    case FieldType::Float:
    case FieldType::Currency: {
        const std::optional<double> number = numberOf(value, from.type);
        return number ? QVariant(*number) : QVariant();
    }
    case FieldType::Boolean: {
        const std::optional<bool> flag = booleanOf(value, from.type);
        return flag ? QVariant(qlonglong(*flag ? 1 : 0)) : QVariant();
    }
    case FieldType::Date: {
        const std::optional<QDate> date = dateOf(value, from.type);
        if (!date || !date->isValid() || *date == zeroDate()) // the zero date is the empty date
            return QVariant();
        return date->toString(Qt::ISODate);
    }
    }
    return QVariant();
}

} // namespace db::TableMaintenance
