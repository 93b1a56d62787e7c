#pragma once

// Restructure and repair both rebuild a table into a new file beside the old one, then keep the
// old file as "<Table>.BAK" and put the new one in its place. What both build with.

#include "Field.h"
#include "Session.h"
#include "Sqlite.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <limits>
#include <memory>
#include <optional>

namespace db::TableMaintenance {

constexpr qint64 FirstRowId = std::numeric_limits<qint64>::min();
constexpr qint64 LastRowId = std::numeric_limits<qint64>::max();

QString nativePath(const QString &path);

// One table file attached in a session of its own, so the work neither disturbs the caller's
// connection (its attachments, its transaction) nor leaves the file open once it is done.
class WorkFile
{
public:
    // An existing table file. An encrypted file is tried with one password of the caller's
    // session at a time, so the password that opens it is known.
    WorkFile(Session &caller, const QString &path);
    // A new, empty file for the table of that name, encrypted with the password unless it is
    // empty; written in one transaction that commit() ends.
    WorkFile(Session &caller, const QString &path, const QString &table, const QString &password);
    ~WorkFile();

    WorkFile(const WorkFile &) = delete;
    WorkFile &operator=(const WorkFile &) = delete;

    Connection &connection() { return *m_ref.connection; }
    const QString &schema() const { return m_ref.schema; }
    const QString &table() const { return m_ref.table; }
    const QString &password() const { return m_password; }
    // "schema"."name": an object of this file.
    QString qualified(const QString &name) const
    {
        return quoteIdentifier(m_ref.schema) + QLatin1Char('.') + quoteIdentifier(name);
    }
    void commit() { m_session->commit(); }

private:
    static std::unique_ptr<Session> makeSession(const Session &caller);

    std::unique_ptr<Session> m_session;
    TableRef m_ref;
    QString m_password;
};

qint64 pragmaValue(WorkFile &file, const QString &pragma);
// The fields of an attached table, read back from their declared types as Table reads them (a
// Table cannot be opened here: the table is held alone).
QList<FieldDef> readFields(WorkFile &file);
// The statement that reads a table's rows in row id order from a row id on (?1): the row id,
// then the columns. It reads the table itself, so a damaged index cannot stop it.
QString rowsFromStatement(const WorkFile &file, const QList<FieldDef> &fields);
QString insertStatement(const WorkFile &file, const QStringList &columns);
// The last number the table's auto-increment field has given; none when it has none (or the
// counter cannot be read).
std::optional<qint64> readSequence(WorkFile &file);
// Lets the new file's auto-increment counter go on after the old file's last number, so a
// number deleted before is never given again.
void keepSequence(WorkFile &target, qint64 last);

// The value a stored value of one field definition carries into a field of another; empty where
// it does not convert.
QVariant carriedValue(const FieldDef &from, const QVariant &stored, const FieldDef &to);

// The new file is built beside the table file under this name, and renamed over it when done.
QString rebuildPath(const QString &tablePath);
void removeRebuild(const QString &rebuilt);
// Keeps the old file as "<Table>.BAK" (replacing an older backup) and puts the rebuilt file in
// its place.
void replaceKeepingBackup(const QString &path, const QString &rebuilt);

// Builds the table file anew under another name and swaps it in, keeping the old one as the
// backup; `build` answers whether it built anything. On any failure the new file goes and the
// table file is as it was.
template<typename Build> bool rebuildAndReplace(const QString &path, Build build)
{
    const QString rebuilt = rebuildPath(path);
    removeRebuild(rebuilt); // left over by a rebuild that was cut off
    try {
        if (!build(rebuilt))
            return false;
        replaceKeepingBackup(path, rebuilt);
    } catch (...) {
        removeRebuild(rebuilt);
        throw;
    }
    return true;
}

// Throws TableNotFound when the table has no file (or an empty one).
void checkTableFile(const QString &path, const QString &table);

} // namespace db::TableMaintenance
