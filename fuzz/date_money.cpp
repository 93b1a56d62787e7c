// Dates and amounts as users type them, in each locale the program runs in: the short date
// format, amounts as plain decimals and as shown (currency sign, grouping, negative forms), and
// fields of a table set from text. What one of them reads must read back the same after it is
// written out again.

#include "Currency.h"
#include "DateText.h"
#include "EngineError.h"
#include "Field.h"
#include "FuzzCheck.h"
#include "MoneyText.h"
#include "Table.h"
#include "TableMaintenance.h"
#include "UserFormats.h"

#include <QLocale>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using namespace db;

const QList<QLocale> &locales()
{
    static const QList<QLocale> all = [] {
        QList<QLocale> list;
        for (const char *name :
             { "en_US", "en_ZA", "en_GB", "en_AU", "en_NZ", "de_DE", "sv_SE", "fr_FR", "C" })
            list << QLocale(QString::fromLatin1(name));
        return list;
    }();
    return all;
}

Table &table()
{
    static std::unique_ptr<Table> t = [] {
        const auto field = [](const char *name, FieldType type) {
            return FieldDef { QString::fromLatin1(name), type, 0, false, 0 };
        };
        TableStructure s;
        s.fields = { field("Amount", FieldType::Currency), field("Invoice date", FieldType::Date),
                     field("Discount", FieldType::Float), field("Number", FieldType::Integer) };
        const QString name = QStringLiteral("FuzzTyped");
        TableMaintenance::createTable(Session::defaultSession(), Session::memoryDatabaseName(),
                                      name, s);
        auto created = std::make_unique<Table>();
        created->setDatabaseName(Session::memoryDatabaseName());
        created->setTableName(name);
        created->open();
        created->append();
        created->post();
        return created;
    }();
    return *t;
}

void checkDate(const QString &text, const QLocale &locale)
{
    const QDate date = sys::parseShortDate(text, locale);
    if (!date.isValid())
        return;
    const QString written = sys::formatShortDate(date, locale);
    FUZZ_CHECK(sys::parseShortDate(written, locale) == date,
               text + QStringLiteral(" -> ") + written + QStringLiteral(" in ") + locale.name());
}

// An amount as the program shows it (currency format, fixed format) reads back as the same
// amount in cents, for amounts a business may hold.
void checkShownAmount(Currency amount, const QLocale &locale, const TextFormat &format)
{
    if (amount.scaled() > 999'999'999'999'999 || amount.scaled() < -999'999'999'999'999)
        return;
    for (const QString &shown :
         { sys::currencyText(amount, locale), sys::fixedText(amount, locale) }) {
        Currency back;
        FUZZ_CHECK(parseCurrencyText(shown, back, format) && back == amount.rounded(2),
                   amount.toText(4) + QStringLiteral(" shown as ") + shown + QStringLiteral(" in ")
                       + locale.name() + QStringLiteral(" reads as ") + back.toText(4));
    }
}

void checkAmount(const QString &text, const QLocale &locale)
{
    const QChar decimalPoint = locale.decimalPoint().at(0);
    const TextFormat format = sys::userTextFormat(locale);
    Currency amount;
    if (Currency::fromText(text, amount, decimalPoint)) {
        const QString written = amount.toText(4, decimalPoint);
        Currency again;
        FUZZ_CHECK(Currency::fromText(written, again, decimalPoint) && again == amount,
                   text + QStringLiteral(" -> ") + written + QStringLiteral(" in ")
                       + locale.name());
        checkShownAmount(amount, locale, format);
    }
    Currency typed;
    if (parseCurrencyText(text, typed, format))
        checkShownAmount(typed, locale, format);
}

// Sets a field from the text; when the field takes it, the field's own text must set the same
// value again.
void checkField(Field field, const QString &text)
{
    try {
        field.setAsString(text);
    } catch (const EngineError &e) {
        FUZZ_CHECK(e.code() == ErrorCode::InvalidFieldValue, e.message());
        return;
    }
    if (field.type() == FieldType::Float) // a typed text that is no number must not be taken
        FUZZ_CHECK(std::isfinite(field.asFloat()), field.name() + QStringLiteral(" took ") + text);
    const QVariant value = field.value();
    const QString written = field.asString();
    field.setAsString(written);
    // A decimal field's text carries 15 significant digits (the store keeps decimals in 8-byte
    // floats): a float's further digits, and those of an amount from 100,000,000,000 on, may not
    // survive it.
    if (field.type() == FieldType::Float
        || (field.type() == FieldType::Currency && std::abs(value.toDouble()) >= 1e11)) {
        FUZZ_CHECK(std::abs(field.asFloat() - value.toDouble())
                       <= std::abs(value.toDouble()) * 1e-14,
                   field.name() + QStringLiteral(": ") + text + QStringLiteral(" -> ") + written);
    } else {
        FUZZ_CHECK(field.value() == value,
                   field.name() + QStringLiteral(": ") + text + QStringLiteral(" -> ") + written);
    }
    switch (field.type()) {
    case FieldType::Currency:
        field.asCurrency();
        break;
    case FieldType::Date:
        field.asDate();
        break;
    case FieldType::Float:
        field.asFloat();
        break;
    default:
        field.asInteger();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QLocale &locale = locales()[data[0] % locales().size()];
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    checkDate(text, locale);
    checkAmount(text, locale);

    sys::applyUserFormats(locale);
    Table &t = table();
    t.edit();
    for (int i = 0; i < t.fieldCount(); ++i)
        checkField(t.field(i), text);
    t.cancel();
    return 0;
}
