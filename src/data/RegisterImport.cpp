/*
 * Reads a parsed CSV file into rows for the customer or product table and writes them there. The
 * constructor takes the table's field names and guesses a column-to-field mapping from the header;
 * setMapping can then change it. plan reads each row through readRow, which converts cells by
 * field type. It then decides add, update or refuse by checking the keys already in the table and
 * the earlier rows of the file. apply calls plan again, fills in automatic customer numbers, and
 * writes the rows that are not refused inside one session transaction, which is rolled back on any
 * exception.
 */
#include "RegisterImport.h"

#include "EngineError.h"
#include "Field.h"
#include "Query.h"
#include "Session.h"
#include "Table.h"
#include "TableDefs.h"

#include <QHash>
#include <QSet>

#include <utility>

namespace data {

namespace {

using Action = ImportRow::Action;

// The header names a column may have for a field, besides the field's own name; compared after
// dropping case, spaces and punctuation.
const QHash<QString, QString> &customerSynonyms()
{
    // Keys are already in simplified form (lower case, letters and digits only); values are table
    // field names, which guessMapping simplifies again before the lookup.
    static const QHash<QString, QString> synonyms {
        { QStringLiteral("customerno"), QStringLiteral("Cust. no") },
        { QStringLiteral("customernumber"), QStringLiteral("Cust. no") },
        { QStringLiteral("custnumber"), QStringLiteral("Cust. no") },
        { QStringLiteral("customerid"), QStringLiteral("Cust. no") },
        { QStringLiteral("number"), QStringLiteral("Cust. no") },
        { QStringLiteral("no"), QStringLiteral("Cust. no") },
        { QStringLiteral("name"), QStringLiteral("Company") },
        { QStringLiteral("companyname"), QStringLiteral("Company") },
        { QStringLiteral("customername"), QStringLiteral("Company") },
        { QStringLiteral("customer"), QStringLiteral("Company") },
        { QStringLiteral("contact"), QStringLiteral("Reference") },
        { QStringLiteral("contactperson"), QStringLiteral("Reference") },
        { QStringLiteral("attention"), QStringLiteral("Reference") },
        { QStringLiteral("address"), QStringLiteral("Address line 1") },
        { QStringLiteral("address1"), QStringLiteral("Address line 1") },
        { QStringLiteral("street"), QStringLiteral("Address line 1") },
        { QStringLiteral("address2"), QStringLiteral("Address line 2") },
        { QStringLiteral("town"), QStringLiteral("City") },
        { QStringLiteral("county"), QStringLiteral("State") },
        { QStringLiteral("region"), QStringLiteral("State") },
        { QStringLiteral("province"), QStringLiteral("State") },
        { QStringLiteral("zipcode"), QStringLiteral("Zip") },
        { QStringLiteral("postcode"), QStringLiteral("Zip") },
        { QStringLiteral("postalcode"), QStringLiteral("Zip") },
        { QStringLiteral("telephone"), QStringLiteral("Phone") },
        { QStringLiteral("tel"), QStringLiteral("Phone") },
        { QStringLiteral("phonenumber"), QStringLiteral("Phone") },
        { QStringLiteral("cell"), QStringLiteral("Mobile") },
        { QStringLiteral("mobilephone"), QStringLiteral("Mobile") },
        { QStringLiteral("email"), QStringLiteral("E-mail") },
        { QStringLiteral("mail"), QStringLiteral("E-mail") },
        { QStringLiteral("emailaddress"), QStringLiteral("E-mail") },
        { QStringLiteral("periodsales"), QStringLiteral("Periods sales") },
        { QStringLiteral("notes"), QStringLiteral("Note") },
    };
    return synonyms;
}

const QHash<QString, QString> &productSynonyms()
{
    static const QHash<QString, QString> synonyms {
        { QStringLiteral("productcode"), QStringLiteral("Code") },
        { QStringLiteral("itemcode"), QStringLiteral("Code") },
        { QStringLiteral("articleno"), QStringLiteral("Code") },
        { QStringLiteral("itemno"), QStringLiteral("Code") },
        { QStringLiteral("productno"), QStringLiteral("Code") },
        { QStringLiteral("sku"), QStringLiteral("Code") },
        { QStringLiteral("name"), QStringLiteral("Description") },
        { QStringLiteral("product"), QStringLiteral("Description") },
        { QStringLiteral("productname"), QStringLiteral("Description") },
        { QStringLiteral("item"), QStringLiteral("Description") },
        { QStringLiteral("unitprice"), QStringLiteral("Price") },
        { QStringLiteral("quantity"), QStringLiteral("Qty") },
        { QStringLiteral("stock"), QStringLiteral("Qty") },
        { QStringLiteral("periodsales"), QStringLiteral("Periods sales") },
    };
    return synonyms;
}

// Keeps only letters and digits, lower-cased, so "Cust. no", "cust no" and "CUSTNO" all become
// "custno".
QString simplified(const QString &name)
{
    QString s;
    for (const QChar c : name)
        if (c.isLetterOrNumber())
            s += c.toLower();
    return s;
}

const QString &tableOf(ImportRegister target)
{
    return target == ImportRegister::Customers ? Tables::Customers : Tables::Products;
}

// Field indices follow the table structure's order; keyField, readRow and apply all treat index 0
// as the key field.
const QList<db::FieldDef> &fieldDefsOf(ImportRegister target)
{
    return findTable(tableOf(target))->structure.fields;
}

// An amount or a number as the data tool writes it: digits with a point, no grouping.
bool isPlainNumber(const QString &text)
{
    // Allows one leading minus, digits and at most one point, with at least one digit: "-12.50"
    // passes, but "1,000", "1.2.3" and "-" do not.
    int digits = 0;
    int points = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit())
            ++digits;
        else if (c == QLatin1Char('.'))
            ++points;
        else if (!(i == 0 && c == QLatin1Char('-')))
            return false;
    }
    return digits > 0 && points <= 1;
}

bool readCurrency(const QString &text, db::Currency &out)
{
    // Plain numbers are read with a point whatever the user's format is, so amounts as the data
    // tool writes them import the same everywhere; any other text goes through the user's currency
    // format.
    if (isPlainNumber(text))
        return db::Currency::fromText(text, out);
    return db::parseCurrencyText(text, out, db::textFormat());
}

// A number in the user's format: the decimal separator, and grouping only where it groups by
// thousands ("1,234.5" but not "2,5" where the comma groups).
bool readFloat(const QString &text, double &out)
{
    bool ok = false;
    if (isPlainNumber(text)) {
        out = text.toDouble(&ok);
        return ok;
    }
    const db::TextFormat &format = db::textFormat();
    const qsizetype point = text.indexOf(format.decimalPoint);
    const QString whole = point < 0 ? text : text.left(point);
    QString plain = whole;
    // Each group after the first must have exactly three digits. With comma grouping, "1,234.5"
    // gives groups "1" and "234", which pass and join to "1234"; "2,5" fails because its second
    // group has one digit.
    if (!format.groupSeparator.isNull() && whole.contains(format.groupSeparator)) {
        const QStringList groups = whole.split(format.groupSeparator);
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups.at(i).size() != 3)
                return false;
        plain = groups.join(QString());
    }
    // The fraction is appended after a point whatever the user's separator is; with a comma
    // decimal, "2,5" becomes "2" plus ".5", that is "2.5".
    if (point >= 0)
        plain += QLatin1Char('.') + text.mid(point + 1);
    if (!isPlainNumber(plain))
        return false;
    out = plain.toDouble(&ok);
    return ok;
}

bool readDate(const QString &text, QDate &out)
{
    // ISO dates are tried first, so the tool's own exports read the same in any locale; the user's
    // date format is the fallback.
    out = QDate::fromString(text, Qt::ISODate);
    if (!out.isValid())
        out = QDate::fromString(text, db::textFormat().dateFormat);
    return out.isValid();
}

bool readBoolean(const QString &text, bool &out)
{
    // Compared on the lower-cased text, so "YES" and "X" count as true; anything outside both
    // lists is rejected.
    static const QStringList yes { QStringLiteral("true"), QStringLiteral("yes"),
                                   QStringLiteral("1"), QStringLiteral("x") };
    static const QStringList no { QStringLiteral("false"), QStringLiteral("no"),
                                  QStringLiteral("0") };
    const QString t = text.toLower();
    // out is set even when the text is in neither list; the return value decides whether the
    // caller uses it.
    out = yes.contains(t);
    return out || no.contains(t);
}

void store(db::Field field, const ImportRow::Value &value)
{
    // An empty (monostate) value clears the field, so an empty mapped cell blanks the stored value
    // when a record is updated.
    if (const auto *text = std::get_if<QString>(&value))
        field.setAsString(*text);
    else if (const auto *money = std::get_if<db::Currency>(&value))
        field.setAsCurrency(*money);
    else if (const auto *number = std::get_if<double>(&value))
        field.setAsFloat(*number);
    else if (const auto *date = std::get_if<QDate>(&value))
        field.setAsDate(*date);
    else if (const auto *flag = std::get_if<bool>(&value))
        field.setAsBoolean(*flag);
    else
        field.clear();
}

// Every key the table holds now.
QSet<QString> keysInTable(db::Session &session,
                          const QString &folder,
                          const QString &table,
                          const QString &keyField)
{
    // Reads the whole key column as strings, so the keys compare directly with the file's key
    // text.
    db::Query query(session);
    query.setDatabaseName(folder);
    query.setSql({ QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(keyField, table) });
    query.open();
    QSet<QString> keys;
    keys.reserve(query.recordCount());
    db::Field key = query.field(0);
    for (query.first(); !query.eof(); query.next())
        keys.insert(key.asString());
    query.close();
    return keys;
}

} // namespace

bool importRegisterByName(const QString &name, ImportRegister &out)
{
    if (name.compare(Tables::Customers, Qt::CaseInsensitive) == 0)
        out = ImportRegister::Customers;
    else if (name.compare(Tables::Products, Qt::CaseInsensitive) == 0)
        out = ImportRegister::Products;
    else
        return false;
    return true;
}

RegisterImport::RegisterImport(ImportRegister target, CsvTable file)
    : m_target(target)
    , m_file(std::move(file))
    , m_mapping(guessMapping(target, m_file.header))
{
    for (const db::FieldDef &def : fieldDefsOf(target))
        m_fields << def.name;
}

QString RegisterImport::tableName() const
{
    return tableOf(m_target);
}

QString RegisterImport::keyField() const
{
    return m_fields.first();
}

void RegisterImport::setMapping(int column, int field)
{
    // Columns out of range are ignored; a field of -1 just stops importing that column.
    if (column < 0 || column >= m_mapping.size())
        return;
    // A field takes one column: the one it had before gives it up.
    if (field >= 0)
        for (int &f : m_mapping)
            if (f == field)
                f = -1;
    m_mapping[column] = field;
}

QList<int> RegisterImport::guessMapping(ImportRegister target, const QStringList &header)
{
    const QList<db::FieldDef> &defs = fieldDefsOf(target);
    const QHash<QString, QString> &synonyms
        = target == ImportRegister::Customers ? customerSynonyms() : productSynonyms();
    QHash<QString, int> byName;
    for (int i = 0; i < defs.size(); ++i)
        byName.insert(simplified(defs.at(i).name), i);

    QList<int> mapping;
    QSet<int> taken;
    for (const QString &column : header) {
        const QString name = simplified(column);
        // The exact field name is tried first, then the synonym. A field already taken by an
        // earlier column leaves this column unmapped, so a customer header with both "Name" and
        // "Company" maps only "Name" to Company.
        int field = byName.value(name, -1);
        if (field < 0 && synonyms.contains(name))
            field = byName.value(simplified(synonyms.value(name)), -1);
        if (taken.contains(field))
            field = -1;
        if (field >= 0)
            taken.insert(field);
        mapping << field;
    }
    return mapping;
}

ImportRow RegisterImport::readRow(int index) const
{
    const QList<db::FieldDef> &defs = fieldDefsOf(m_target);
    const QStringList &cells = m_file.rows.at(index);
    ImportRow row;
    row.line = m_file.lines.at(index);
    row.action = Action::Add;
    const auto refuse = [&row](const QString &reason) {
        row.action = Action::Refuse;
        row.reason = reason;
        return row;
    };
    // A row longer than the header is refused outright; a shorter row reads its missing cells as
    // empty.
    if (cells.size() > m_mapping.size())
        return refuse(QStringLiteral("it has %1 fields where the header names %2")
                          .arg(cells.size())
                          .arg(m_mapping.size()));

    for (int column = 0; column < m_mapping.size(); ++column) {
        const int f = m_mapping.at(column);
        if (f < 0)
            continue;
        const db::FieldDef &def = defs.at(f);
        const QString cell = column < cells.size() ? cells.at(column) : QString();
        // Texts are kept as they stand; other values may carry the spaces spreadsheets pad with.
        const QString text = def.type == db::FieldType::Text ? cell : cell.trimmed();
        ImportRow::Value value;
        // An empty cell becomes monostate rather than an error, for every field type including the
        // key.
        if (text.isEmpty()) {
            value = std::monostate();
        } else {
            switch (def.type) {
            case db::FieldType::Text:
                // A size of zero or less means no length limit is checked.
                if (def.size > 0 && text.size() > def.size)
                    return refuse(QStringLiteral("%1 is longer than %2 characters")
                                      .arg(def.name)
                                      .arg(def.size));
                value = text;
                break;
            case db::FieldType::Currency: {
                db::Currency money;
                if (!readCurrency(text, money))
                    return refuse(QStringLiteral("%1 \"%2\" is not an amount").arg(def.name, text));
                value = money;
                break;
            }
            case db::FieldType::Float:
            case db::FieldType::Integer:
            // Integer and AutoInc fields are read as doubles too, and store writes them with
            // setAsFloat.
            case db::FieldType::AutoInc: {
                double number = 0;
                if (!readFloat(text, number))
                    return refuse(QStringLiteral("%1 \"%2\" is not a number").arg(def.name, text));
                value = number;
                break;
            }
            case db::FieldType::Date: {
                QDate date;
                if (!readDate(text, date))
                    return refuse(QStringLiteral("%1 \"%2\" is not a date").arg(def.name, text));
                value = date;
                break;
            }
            case db::FieldType::Boolean: {
                bool flag = false;
                if (!readBoolean(text, flag))
                    return refuse(QStringLiteral("%1 \"%2\" is not yes or no").arg(def.name, text));
                value = flag;
                break;
            }
            }
        }
        // Field 0 is the key: its text becomes the row's key as well as a stored value, and an
        // empty key here is judged later by plan.
        if (f == 0)
            row.key = text;
        row.values.append({ f, value });
    }
    return row;
}

QList<ImportRow> RegisterImport::plan(db::Session &session,
                                      const QString &folder,
                                      const CustomerNumbering &numbering) const
{
    // Existing keys are read once per plan, so the plan reflects the table at this moment; apply
    // plans again so that it sees any later change.
    const QSet<QString> existing = keysInTable(session, folder, tableName(), keyField());
    const bool customers = m_target == ImportRegister::Customers;
    // The fields that name a customer: one of them must hold something, or the register would
    // remove the customer when it closes.
    const int company = int(m_fields.indexOf(QStringLiteral("Company")));
    const int reference = int(m_fields.indexOf(QStringLiteral("Reference")));
    // Whether the file can change Company or Reference at all; when it cannot, an update keeps the
    // record's names and is not refused for lacking them.
    const bool namingMapped = m_mapping.contains(company) || m_mapping.contains(reference);

    QHash<QString, int> seen; // key -> line
    QList<ImportRow> rows;
    rows.reserve(m_file.rows.size());
    for (int i = 0; i < m_file.rows.size(); ++i) {
        ImportRow row = readRow(i);
        if (row.action != Action::Refuse) {
            bool named = false;
            for (const auto &[field, value] : std::as_const(row.values))
                if ((field == company || field == reference)
                    && !std::holds_alternative<std::monostate>(value))
                    named = true;
            // An empty key is allowed only for customers under automatic numbering.
            if (row.key.isEmpty() && !(customers && numbering.automatic)) {
                row.action = Action::Refuse;
                row.reason = QStringLiteral("%1 is missing").arg(keyField());
            } else if (seen.contains(row.key)) {
                row.action = Action::Refuse;
                row.reason = QStringLiteral("%1 %2 is on line %3 already")
                                 .arg(keyField(), row.key)
                                 .arg(seen.value(row.key));
            } else {
                // Empty keys stay out of seen, so several rows waiting for automatic numbers do
                // not collide with one another.
                if (!row.key.isEmpty())
                    seen.insert(row.key, row.line);
                row.action = existing.contains(row.key) ? Action::Update : Action::Add;
                // A new customer always needs a name. An update needs one only when the file maps
                // a naming field, because an empty mapped cell would clear it.
                if (customers && !named && (row.action == Action::Add || namingMapped)) {
                    row.action = Action::Refuse;
                    row.reason = QStringLiteral("Company and Reference are both empty");
                }
            }
        }
        // Refused rows drop their values; apply skips them and describe reports only the reason.
        if (row.action == Action::Refuse)
            row.values.clear();
        rows << std::move(row);
    }
    return rows;
}

// Anything that is neither Add nor Update counts as refused.
ImportCounts RegisterImport::count(const QList<ImportRow> &rows)
{
    ImportCounts counts;
    for (const ImportRow &row : rows) {
        if (row.action == Action::Add)
            ++counts.added;
        else if (row.action == Action::Update)
            ++counts.updated;
        else
            ++counts.refused;
    }
    return counts;
}

ImportCounts RegisterImport::apply(db::Session &session,
                                   const QString &folder,
                                   const CustomerNumbering &numbering) const
{
    // The counts come from this fresh plan, not from any earlier dry run, so they describe what is
    // actually written.
    QList<ImportRow> rows = plan(session, folder, numbering);
    const ImportCounts counts = count(rows);

    // Numbers for the customers the file leaves without one, skipping numbers typed by hand.
    int unnumbered = 0;
    for (const ImportRow &row : std::as_const(rows))
        if (row.action == Action::Add && row.key.isEmpty())
            ++unnumbered;
    if (unnumbered > 0) {
        // The used numbers are the table's keys plus every key in the file, refused rows included,
        // so a generated number never repeats a number typed in the file.
        QSet<QString> used = keysInTable(session, folder, tableName(), keyField());
        for (const ImportRow &row : std::as_const(rows))
            used.insert(row.key);
        QStringList numbers;
        // Each round takes as many consecutive numbers as are still needed and keeps those not in
        // use, repeating until there are enough. With three unnumbered rows, if take gives 100 and
        // 101 is used, 100 and 102 are kept and one more number is taken.
        while (numbers.size() < unnumbered) {
            const int wanted = unnumbered - int(numbers.size());
            const int first = numbering.take(wanted);
            for (int n = first; n < first + wanted; ++n)
                if (!used.contains(QString::number(n)))
                    numbers << QString::number(n);
        }
        int next = 0;
        // The numbers go to the unnumbered added rows in file order.
        for (ImportRow &row : rows)
            if (row.action == Action::Add && row.key.isEmpty())
                row.key = numbers.at(next++);
    }

    // If the file maps Registered, new records get the file's value, empty or not; otherwise they
    // get today's date.
    const int registered = int(m_fields.indexOf(QStringLiteral("Registered")));
    const bool registeredMapped = m_mapping.contains(registered);
    const QDate today = QDate::currentDate();

    db::Table table(session);
    table.setDatabaseName(folder);
    table.setTableName(tableName());
    // findKey searches by this index, with the row's key as its only value.
    table.setIndexName(m_target == ImportRegister::Customers ? QStringLiteral("Customer no.")
                                                             : QStringLiteral("Code"));
    session.startTransaction();
    try {
        table.open();
        for (const ImportRow &row : std::as_const(rows)) {
            if (row.action == Action::Refuse)
                continue;
            if (row.action == Action::Update) {
                // A key that plan saw may have gone since; throwing here rolls back every row
                // already written.
                if (!table.findKey({ row.key }))
                    throw db::EngineError(
                        db::ErrorCode::SqlError,
                        QStringLiteral("%1 %2 is no longer in the table").arg(keyField(), row.key));
                table.edit();
            } else {
                table.append();
                table.field(0).setAsString(row.key);
                // As the register does for a customer or product saved without one.
                if (!registeredMapped)
                    table.field(registered).setAsDate(today);
            }
            // Field 0 is skipped because the key was set on append or located by findKey.
            for (const auto &[field, value] : row.values)
                if (field != 0)
                    store(table.field(field), value);
            table.post();
        }
        table.close();
        session.commit();
    } catch (...) {
        // An open edit or insert is cancelled before closing; then the transaction is rolled back
        // and the error rethrown, so no row of this import stays.
        if (table.isActive()) {
            if (table.state() != db::DatasetState::Browse)
                table.cancel();
            table.close();
        }
        session.rollback();
        throw;
    }
    return counts;
}

QString RegisterImport::describe(const ImportRow &row)
{
    switch (row.action) {
    case Action::Add:
        // An add with an empty key gets its number only when apply runs.
        return row.key.isEmpty()
            ? QStringLiteral("Line %1: add with the next customer number").arg(row.line)
            : QStringLiteral("Line %1: add %2").arg(row.line).arg(row.key);
    case Action::Update:
        return QStringLiteral("Line %1: update %2").arg(row.line).arg(row.key);
    case Action::Refuse:
        break;
    }
    return QStringLiteral("Line %1: refused: %2").arg(row.line).arg(row.reason);
}

} // namespace data
