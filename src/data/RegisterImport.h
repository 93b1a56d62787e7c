#pragma once

#include "CsvFile.h"
#include "Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <variant>

namespace db {
class Session;
}

namespace data {

// The registers a CSV file can fill.
enum class ImportRegister { Customers, Products };

// The register named as the data tool takes it ("Customers", "Products", any case); false for
// another name.
bool importRegisterByName(const QString &name, ImportRegister &out);

// The automatic customer numbers, for customers whose number the file leaves empty.
struct CustomerNumbering
{
    bool automatic = false; // off: such customers are refused
    // The first of `count` consecutive numbers, taken under the counter's lock (never given back).
    std::function<int(int count)> take;
};

// What the import does with one row of the file.
struct ImportRow
{
    enum class Action { Add, Update, Refuse };
    using Value = std::variant<std::monostate, QString, db::Currency, double, QDate, bool>;

    int line = 0; // the file's line on which the row begins
    Action action = Action::Refuse;
    QString key; // customer number or product code; empty: an automatic customer number
    QString reason; // why it is refused
    QList<std::pair<int, Value>> values; // by the table's field index, read from the file
};

struct ImportCounts
{
    int added = 0;
    int updated = 0;
    int refused = 0;
};

// Filling the customer or product register from a CSV file: each column of the file goes to a
// field of the table (guessed from the header, changeable), every row is read in the user's
// formats (or as the data tool exports it: ISO dates, amounts with a point) and checked before
// anything is written, and the rows that pass are written in one transaction: all of them or,
// when anything fails, none. A row whose customer number or product code is in the table updates
// that record's imported fields; the others are added.
class RegisterImport
{
public:
    RegisterImport(ImportRegister target, CsvTable file);

    ImportRegister target() const { return m_target; }
    const CsvTable &file() const { return m_file; }
    QString tableName() const;
    QString keyField() const;
    // The fields a column can go to, in the table's order.
    const QStringList &fields() const { return m_fields; }

    // For each column of the file, the field it goes to (an index into fields()), or -1 when it
    // is not imported. Guessed from the header at construction.
    const QList<int> &mapping() const { return m_mapping; }
    void setMapping(int column, int field);
    static QList<int> guessMapping(ImportRegister target, const QStringList &header);

    // The dry run: what each row would do in the table as the data folder holds it now.
    QList<ImportRow>
    plan(db::Session &session, const QString &folder, const CustomerNumbering &numbering) const;
    static ImportCounts count(const QList<ImportRow> &rows);
    // Plans again and writes the rows that add or update, in one transaction of the session
    // (the table's password must be in it); refused rows are left out. Throws db::EngineError
    // when writing fails; nothing is written then.
    ImportCounts
    apply(db::Session &session, const QString &folder, const CustomerNumbering &numbering) const;

    // One line of the dry run's report: "Line 7: add 1042", "Line 9: refused: ...".
    static QString describe(const ImportRow &row);

private:
    ImportRow readRow(int index) const;

    ImportRegister m_target;
    CsvTable m_file;
    QStringList m_fields;
    QList<int> m_mapping;
};

} // namespace data
