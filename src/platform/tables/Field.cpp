/*
 * Converts a field's stored value to and from text, integers, floats, amounts, dates and booleans.
 * A Field holds no value itself: it reads and writes its Dataset's current record by index, and
 * every write passes through normalize, which shapes the value to the field's declared type before
 * the dataset stores it. One process-wide TextFormat, replaced by setTextFormat and read on each
 * conversion, decides date text, decimal point, grouping and currency sign, so changing it changes
 * how stored values read as text. A conversion that cannot succeed throws EngineError with
 * InvalidFieldValue.
 */
#include "Field.h"

#include "Dataset.h"
#include "EngineError.h"

#include <cmath>

namespace db {

namespace {

// Built on first use and shared by every conversion in this file; setTextFormat overwrites it in
// place, so the next call sees the new format.
TextFormat &formatStorage()
{
    static TextFormat format;
    return format;
}

// Returns rather than throws, so callers write throw invalidValue(...); the message quotes the
// text as given, untrimmed.
EngineError invalidValue(const QString &text, const QString &what)
{
    return EngineError(ErrorCode::InvalidFieldValue,
                       QStringLiteral("'%1' is not a valid %2").arg(text, what));
}

// Fifteen significant digits with 'g': 0.1 prints as "0.1", not 0.10000000000000001, and trailing
// zeros drop, so 2.50 prints "2.5". Under a comma decimal point 1234.5 becomes "1234,5".
QString floatText(double value)
{
    QString text = QString::number(value, 'g', 15);
    if (formatStorage().decimalPoint != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), formatStorage().decimalPoint);
    return text;
}

double parseFloat(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    if (formatStorage().decimalPoint != QLatin1Char('.'))
        t.replace(formatStorage().decimalPoint, QLatin1Char('.'));
    const double value = t.toDouble(ok);
    if (*ok && !std::isfinite(value))
        *ok = false; // "nan" and "inf" are no numbers a user means
    return value;
}

qint64 roundHalfEven(double value)
{
    return qint64(std::nearbyint(value));
}

bool isMinus(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2212); // some locales write the minus sign
}

// Used to fold every space-like character in an amount to one plain space, so a group typed with
// an ordinary space matches a format whose separator is another space-like character.
bool isSpaceLike(QChar c)
{
    return c.isSpace() || c == QChar(0x00a0) || c == QChar(0x202f);
}

// True when every group separator of the whole part stands between groups of three digits.
bool groupsByThousands(const QString &whole, QChar separator)
{
    // The first group takes one to three digits, every later group exactly three: "1,234,567"
    // passes, "12,34" and ",123" fail.
    const QStringList groups = whole.split(separator);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QString &g = groups[i];
        const bool sizeOk = (i == 0) ? (g.size() >= 1 && g.size() <= 3) : g.size() == 3;
        if (!sizeOk)
            return false;
        for (QChar c : g)
            if (!c.isDigit())
                return false;
    }
    return true;
}

} // namespace

// Steps in order: remove every occurrence of the currency sign, take one sign form, drop thousands
// grouping, convert with the format's decimal point, then check the range; the sign is applied
// last.
bool parseCurrencyText(const QString &text, Currency &out, const TextFormat &format)
{
    QString t = text;
    if (!format.currencySymbol.isEmpty())
        t.remove(format.currencySymbol);
    t = t.trimmed();
    bool negative = false;
    // Parentheses mark a negative: "(2.00)" leaves "2.00". Only one sign form is taken, so "(-2)"
    // leaves "-2", which fails the digit check below.
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    } else if (!t.isEmpty() && isMinus(t.back())) {
        negative = true;
        t.chop(1);
        t = t.trimmed();
    } else if (!t.isEmpty() && (isMinus(t.front()) || t.front() == QLatin1Char('+'))) {
        negative = isMinus(t.front());
        t = t.mid(1).trimmed();
    }
    // The remaining text must start with a digit, so ".5", a lone sign or a second sign is
    // rejected here.
    if (t.isEmpty() || !t.front().isDigit())
        return false;

    QChar group = format.groupSeparator;
    if (!group.isNull() && isSpaceLike(group)) {
        group = QLatin1Char(' ');
        for (QChar &c : t)
            if (isSpaceLike(c))
                c = group;
    }
    // Grouping is removed only when a separator exists, differs from the decimal point and occurs
    // in the text, and only from the part before the last decimal point. With point ',' and group
    // '.', "1.234,50" becomes "1234,50"; "1234.50" fails groupsByThousands and reaches fromText
    // unchanged.
    if (!group.isNull() && group != format.decimalPoint && t.contains(group)) {
        const qsizetype point = t.lastIndexOf(format.decimalPoint);
        const QString whole = point < 0 ? t : t.left(point);
        if (groupsByThousands(whole, group))
            t = whole.split(group).join(QString()) + (point < 0 ? QString() : t.mid(point));
    }
    Currency value;
    if (!Currency::fromText(t, value, format.decimalPoint))
        return false;
    // A field keeps an amount as an 8-byte float, whose text has 15 digits: beyond this the text
    // shown would read back as another amount, or as none at all.
    constexpr std::int64_t LargestAmount = 900'000'000'000'000LL * Currency::Scale;
    if (value.scaled() > LargestAmount)
        return false;
    out = negative ? -value : value;
    return true;
}

const TextFormat &textFormat()
{
    return formatStorage();
}

void setTextFormat(const TextFormat &format)
{
    formatStorage() = format;
}

// Looks the definition up in the dataset on each call, so name, type and size follow whatever
// field list the dataset holds at that moment.
const FieldDef &Field::def() const
{
    return m_dataset->fieldDefs()[m_index];
}

bool Field::isCalculated() const
{
    return m_dataset->isCalculatedField(m_index);
}

bool Field::isNull() const
{
    return m_dataset->currentValue(m_index).isNull();
}

QVariant Field::value() const
{
    return m_dataset->currentValue(m_index);
}

// A null or invalid input gives null for every type; other results take the type's own QVariant
// form so reads need no further checks.
QVariant Field::normalize(const FieldDef &def, const QVariant &raw)
{
    if (raw.isNull() || !raw.isValid())
        return QVariant();
    switch (def.type) {
    case FieldType::Text: {
        QString text = raw.typeId() == QMetaType::QDate ? raw.toDate().toString(Qt::ISODate)
                                                        : raw.toString();
        if (text.isEmpty())
            return QVariant();
        // Size counts UTF-16 units: with size 5, "Hello world" becomes "Hello"; if the fifth unit
        // opens a surrogate pair the text is cut to four.
        if (def.size > 0 && text.size() > def.size) {
            qsizetype cut = def.size;
            if (text.at(cut - 1).isHighSurrogate())
                --cut; // never half of a character
            text.truncate(cut);
        }
        return text;
    }
    case FieldType::Integer:
    case FieldType::AutoInc:
        // A double rounds half to even (2.5 stores 2); any other input goes through
        // QVariant::toLongLong, which yields 0 for a string that does not convert.
        if (raw.typeId() == QMetaType::Double)
            return QVariant(qlonglong(roundHalfEven(raw.toDouble())));
        return QVariant(raw.toLongLong());
    case FieldType::Float:
    // Amounts are kept as doubles, like floats; Currency only comes back on reading.
    case FieldType::Currency:
        return QVariant(raw.toDouble());
    case FieldType::Boolean:
        // Only "true" in any case, or exactly "1", gives true; any other string, such as "yes",
        // stores false rather than throwing.
        if (raw.typeId() == QMetaType::QString)
            return QVariant(raw.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                            || raw.toString() == QLatin1String("1"));
        return QVariant(raw.toBool());
    case FieldType::Date: {
        // A string must be an ISO date; anything else stores null instead of throwing.
        const QDate date = raw.typeId() == QMetaType::QDate
            ? raw.toDate()
            : QDate::fromString(raw.toString(), Qt::ISODate);
        if (!date.isValid())
            return QVariant();
        return date;
    }
    }
    // Reached only for a value outside the FieldType enumerators.
    return raw;
}

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return QString();
    switch (type()) {
    case FieldType::Text:
        return v.toString();
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QString::number(v.toLongLong());
    case FieldType::Float:
        return floatText(v.toDouble());
    case FieldType::Currency:
        // The double passes through Currency::fromDouble first, so the text shows the amount as
        // Currency rounds it rather than the raw double.
        return floatText(Currency::fromDouble(v.toDouble()).toDouble());
    case FieldType::Boolean:
        // "True" and "False" read back through setAsString, which compares without case.
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        // The same user format setAsString parses, so a shown date writes back unchanged.
        return v.toDate().toString(formatStorage().dateFormat);
    }
    return v.toString();
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    switch (type()) {
    case FieldType::Text: {
        bool ok = false;
        // Surrounding spaces are allowed, but the text must be a whole number: "12.0" throws.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw invalidValue(v.toString(), QStringLiteral("integer value"));
        return n;
    }
    case FieldType::Float:
    case FieldType::Currency:
        return roundHalfEven(v.toDouble());
    case FieldType::Boolean:
        return v.toBool() ? 1 : 0;
    case FieldType::Date:
        // Days from the zero date: the zero date gives 0, 1900-01-01 gives 2.
        return zeroDate().daysTo(v.toDate());
    default:
        return v.toLongLong();
    }
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    switch (type()) {
    case FieldType::Text: {
        bool ok = false;
        const double d = parseFloat(v.toString(), &ok);
        if (!ok)
            throw invalidValue(v.toString(), QStringLiteral("floating point value"));
        return d;
    }
    case FieldType::Boolean:
        return v.toBool() ? 1.0 : 0.0;
    case FieldType::Date:
        return double(zeroDate().daysTo(v.toDate()));
    default:
        return v.toDouble();
    }
}

// A null reads as a default-constructed Currency; text parses with the current TextFormat.
Currency Field::asCurrency() const
{
    const QVariant v = value();
    if (v.isNull())
        return Currency();
    if (type() == FieldType::Text) {
        Currency c;
        if (!parseCurrencyText(v.toString(), c, formatStorage()))
            throw invalidValue(v.toString(), QStringLiteral("currency value"));
        return c;
    }
    if (type() == FieldType::Integer || type() == FieldType::AutoInc)
        return Currency::fromScaled(v.toLongLong() * Currency::Scale);
    return Currency::fromDouble(asFloat());
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (v.isNull())
        return zeroDate();
    switch (type()) {
    case FieldType::Date:
        return v.toDate();
    case FieldType::Text: {
        // Tries the user's date format first, then ISO, so text stored under either form reads.
        QDate d = QDate::fromString(v.toString(), formatStorage().dateFormat);
        if (!d.isValid())
            d = QDate::fromString(v.toString(), Qt::ISODate);
        if (!d.isValid())
            throw invalidValue(v.toString(), QStringLiteral("date"));
        return d;
    }
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Float:
    case FieldType::Currency:
        // Floors the number: 1.75 gives the zero date plus one day, -0.5 the day before it.
        return zeroDate().addDays(qint64(std::floor(v.toDouble())));
    case FieldType::Boolean:
        break;
    }
    throw invalidValue(v.toString(), QStringLiteral("date"));
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    if (type() == FieldType::Text) {
        // Only "true" or "false" in any case, after trimming, reads; "1" throws here even though
        // normalize takes "1" as true.
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        throw invalidValue(t, QStringLiteral("boolean value"));
    }
    if (type() == FieldType::Float || type() == FieldType::Currency)
        return v.toDouble() != 0.0;
    return v.toLongLong() != 0;
}

void Field::setValue(const QVariant &value)
{
    // Every typed setter ends here or in clear, so each written value is shaped by normalize for
    // the field's type.
    m_dataset->setCurrentValue(m_index, normalize(def(), value));
}

void Field::setAsString(const QString &text)
{
    // Tested before any parsing, so an empty text clears every type without throwing; text holding
    // only spaces is not empty and stores as given in a text field.
    if (text.isEmpty()) {
        clear();
        return;
    }
    switch (type()) {
    case FieldType::Text:
        setValue(text);
        return;
    case FieldType::Integer:
    case FieldType::AutoInc: {
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw invalidValue(text, QStringLiteral("integer value"));
        setAsInteger(n);
        return;
    }
    case FieldType::Float: {
        bool ok = false;
        const double d = parseFloat(text, &ok);
        if (!ok)
            throw invalidValue(text, QStringLiteral("floating point value"));
        setAsFloat(d);
        return;
    }
    case FieldType::Currency: {
        Currency c;
        if (!parseCurrencyText(text, c, formatStorage()))
            throw invalidValue(text, QStringLiteral("currency value"));
        setAsCurrency(c);
        return;
    }
    case FieldType::Boolean: {
        const QString t = text.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            setAsBoolean(true);
        else if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            setAsBoolean(false);
        else
            throw invalidValue(text, QStringLiteral("boolean value"));
        return;
    }
    case FieldType::Date: {
        // Only the user's date format is accepted here, not ISO as asDate also takes.
        const QDate d = QDate::fromString(text.trimmed(), formatStorage().dateFormat);
        if (!d.isValid())
            throw invalidValue(text, QStringLiteral("date"));
        setAsDate(d);
        return;
    }
    }
}

void Field::setAsInteger(qint64 value)
{
    // A date field takes the number as days from the zero date, so 0 clears it; on other types
    // normalize converts the integer, giving "42" in a text field.
    if (type() == FieldType::Date) {
        setAsDate(zeroDate().addDays(value));
        return;
    }
    setValue(QVariant(qlonglong(value)));
}

void Field::setAsFloat(double value)
{
    if (type() == FieldType::Date) {
        // Floors before counting days: 2.9 gives the zero date plus two days.
        setAsDate(zeroDate().addDays(qint64(std::floor(value))));
        return;
    }
    setValue(QVariant(value));
}

void Field::setAsCurrency(Currency value)
{
    if (type() == FieldType::Text) {
        // A text field stores the amount as floatText writes it, with the user's decimal point:
        // 2.50 becomes "2.5", which parseCurrencyText reads back.
        setValue(floatText(value.toDouble()));
        return;
    }
    // Other types go through setAsFloat, so a date field takes the amount as a day count.
    setAsFloat(value.toDouble());
}

void Field::setAsDate(const QDate &value)
{
    // Writing back the zero date an empty date field reads as keeps the field empty.
    if (!value.isValid() || value == zeroDate()) {
        clear();
        return;
    }
    if (type() == FieldType::Text) {
        setValue(value.toString(formatStorage().dateFormat));
        return;
    }
    setValue(value);
}

void Field::setAsBoolean(bool value)
{
    setValue(QVariant(value));
}

void Field::clear()
{
    // Stores null directly, without normalize.
    m_dataset->setCurrentValue(m_index, QVariant());
}

} // namespace db
