#pragma once

#include "Currency.h"
#include "FieldDefs.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace db {

class Dataset;

// How fields read and write dates and decimals as text. The program sets the user's short date
// format (four-digit year), decimal separator, digit grouping and currency sign at start-up.
struct TextFormat
{
    QString dateFormat = QStringLiteral("yyyy-MM-dd");
    QChar decimalPoint = QLatin1Char('.');
    QChar groupSeparator; // none: typed amounts take no grouping
    QString currencySymbol; // none: typed amounts carry no currency sign
};
const TextFormat &textFormat();
void setTextFormat(const TextFormat &format);

// Reads an amount as the user types it or sees it in an edit box: the plain form ("1234.5",
// "-0,13") and the shown form with currency sign, digit grouping and a negative in parentheses or
// with a trailing minus ("$1,234.50", "(£2.00)", "1.234,50 €"). Grouping counts only where it
// groups by thousands, so "1234.50" still reads with a point as decimal separator under a locale
// whose grouping is a point. Rounds like Currency::fromText; false for anything else.
bool parseCurrencyText(const QString &text, Currency &out, const TextFormat &format);

// The date an empty date field reads as.
inline QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

// A handle on one field of a dataset's current record. Cheap to copy; valid while the dataset
// keeps its field list (that is, while it is open).
class Field
{
public:
    Field(Dataset *dataset, int index)
        : m_dataset(dataset)
        , m_index(index)
    {
    }

    const FieldDef &def() const;
    const QString &name() const { return def().name; }
    FieldType type() const { return def().type; }
    int size() const { return def().size; }
    int index() const { return m_index; }
    bool isCalculated() const;

    bool isNull() const;
    QVariant value() const; // null when empty

    QString asString() const;
    qint64 asInteger() const;
    double asFloat() const;
    Currency asCurrency() const;
    QDate asDate() const; // an empty date reads as the zero date
    bool asBoolean() const;

    // Writing needs the dataset in edit or insert state. An empty text is stored as empty (NULL);
    // a text longer than the field is cut to its size; a text that does not convert throws.
    void setValue(const QVariant &value);
    void setAsString(const QString &text);
    void setAsInteger(qint64 value);
    void setAsFloat(double value);
    void setAsCurrency(Currency value);
    void setAsDate(const QDate &value); // the zero date or an invalid date stores empty
    void setAsBoolean(bool value);
    void clear();

    // The value a stored datum has in a field of this type (used when reading records).
    static QVariant normalize(const FieldDef &def, const QVariant &raw);

private:
    Dataset *m_dataset;
    int m_index;
};

} // namespace db
