#pragma once

#include "Dataset.h"
#include "FieldDefs.h"
#include "Session.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>

namespace db {

class Statement;
class TableLocks;

struct LocateOptions
{
    bool caseInsensitive = false;
    bool partialKey = false;
};

// A table of a database folder (or of the in-memory database "Memory", or of the session's
// database server) seen through the cursor: in the order of an index, through a filter, and as
// the detail of a master dataset. On the server its statements are written in the server's names
// (ServerTables.h) and its record locks are the server's (AdvisoryLocks): the cursor is the same.
//
// Rows are read on demand. The cursor keeps a window of the view's row ids, anchored at a record
// (the first, the last, one found by a search, one just posted) and grown from there in both
// directions in growing chunks, by keyset: from the keys of the window's edge row, so reaching a
// record costs little wherever it stands in the view. Its position in the view is counted only
// when asked for (recNo, the grid's rows). Records are read a block at a time into a small cache,
// so a table of a million rows opens at once and its cursor holds a few bytes a row.
class Table : public Dataset, private DatasetObserver
{
public:
    explicit Table(Session &session = Session::defaultSession());
    ~Table() override;

    Session &session() const { return *m_session; }
    void setSession(Session &session);

    void setDatabaseName(const QString &folder)
    {
        checkInactive();
        m_database = folder;
    }
    const QString &databaseName() const { return m_database; }
    void setTableName(const QString &name)
    {
        checkInactive();
        m_tableName = name;
    }
    const QString &tableName() const { return m_tableName; }
    void setReadOnly(bool readOnly)
    {
        checkInactive();
        m_readOnly = readOnly;
    }
    bool readOnly() const { return m_readOnly; }

    // The order: a named index, index field names, or (both empty) the order of entry.
    // Changing it on an open table keeps the current record.
    void setIndexName(const QString &name);
    const QString &indexName() const { return m_indexName; }
    void setIndexFieldNames(const QString &fieldNames); // "Company" or "Company;City"
    QString indexFieldNames() const { return m_indexFieldNames; }

    // Filters in the engine's filter language; see sql::translateFilter.
    void setFilter(const QString &filter);
    const QString &filter() const { return m_filter; }
    void setFiltered(bool filtered);
    bool filtered() const { return m_filtered; }
    void setFilterCaseInsensitive(bool caseInsensitive);

    // Master/detail: only rows whose first index fields equal the master's fields are seen;
    // a row appended takes the master's values.
    void setMasterSource(Dataset *master, const QStringList &masterFields);

    // The fields this table's user relies on: open() refuses a table whose field of these is
    // missing or of another type or text size (see checkExpectedFields).
    void setExpectedFields(const QList<FieldDef> &fields)
    {
        checkInactive();
        m_expectedFields = fields;
    }

    // Structure known after open (also the indexes).
    const TableStructure &structure() const { return m_structure; }

    // Searches on the current order. findKey: a record whose index fields equal the values.
    // findNearest: the first record whose key is equal to or greater than the values; a text
    // matches from the beginning. Both position the cursor; findKey returns false and stays
    // when nothing matches; findNearest goes to the end when every key is smaller.
    bool findKey(const QVariantList &values);
    void findNearest(const QVariantList &values);
    // The fields of the current order, the first deciding (the index's, or the primary key's).
    QStringList orderFields() const;
    // The first record of the view whose field has the value; false (and no move) when none.
    bool locate(const QString &fieldName, const QVariant &value, LocateOptions options = {});

    // Deletes every record of the table (not only those of the view).
    void emptyTable();

    // Changes every record of the view with one statement: `assignments` is an UPDATE's SET list
    // over the table's fields, with named parameters (":name") given by `parameters`. Every
    // record's lock is taken first, within the session's retries, so that no other user's edit is
    // overwritten and none writes back what it read before; a record held by another user throws
    // RecordLocked and changes nothing. Returns the number of records changed.
    int updateEveryRecord(const QString &assignments,
                          const QList<QPair<QString, QVariant>> &parameters = {});

    // For copying many records out at once, without moving the cursor (TableReadView.cpp):
    // the bookmarks of the view's records in the view's order, and the named fields of every
    // record of the table (the view's and any other) in the order they are stored. `each` gets
    // the statement standing on a record: column 0 is its bookmark, columns 1.. the fields in
    // the order named, as stored; it returns false to stop.
    QList<Bookmark> viewBookmarks();
    void readStoredRecords(const QStringList &fields,
                           const std::function<bool(const Statement &row)> &each);

    // Locks the current record until the session's transaction ends (commit or rollback), also
    // a transaction started after this. A writer that changes several records takes their locks
    // first, in one order, and only then starts writing: it never waits for a lock while holding
    // the table files, and two such writers never wait for each other.
    void holdRecordLock();

protected:
    QList<FieldDef> doOpen() override;
    void doClose() override;
    bool opensAtFirstWhenAsked() const override { return true; }
    bool loadRow(int row) override;
    bool allRowsLoaded() const override { return m_headComplete && m_tailComplete; }
    int loadedRowCount() const override { return int(m_before.size() + m_after.size()); }
    int countRows() override { return totalCount(); }
    int rowOrigin() const override;
    int knownRowCount() const override;
    int knownRowsEnd() const override;
    QList<QVariant> readRow(int row) override;
    Bookmark rowBookmark(int row) const override;
    int anchorAtStart() override;
    int anchorAtEnd() override;
    int anchorAtPosition(int position) override;
    int anchorAt(Bookmark bookmark) override;
    int rowAtPosition(int position) override;
    bool inView(Bookmark bookmark) override { return lookUp(bookmark).inView; }
    void resetRows() override;
    bool canModify() const override { return !m_readOnly; }
    void lockRow(Bookmark bookmark) override;
    void unlockRow(Bookmark bookmark) override;
    Bookmark
    writeRow(Bookmark bookmark, const QList<QVariant> &values, const QList<bool> &changed) override;
    void removeRow(Bookmark bookmark) override;
    void initNewRecord(QList<QVariant> &values) override;

private:
    // A record of the view with the values of its order fields, as stored.
    struct KeyedRow
    {
        Bookmark id = NoBookmark;
        bool inView = false;
        QVariantList keys;
    };

    void datasetEvent(Dataset &dataset, DatasetEvent event, int fieldIndex) override;
    void checkInactive() const;
    void readStructure();
    bool orderCaseInsensitive() const;
    void rebuildView();
    void viewChanged(); // the view's definition changed: re-read, keep the record where possible
    QString sourceName() const;
    QString column(const QString &field) const; // the field's column, quoted
    QString orderedColumn(const QString &field) const;
    // A value (a parameter) compared with orderedColumn(field) in the order's way.
    QString orderedValue(const QString &field, const QString &value) const;
    QStringList lowerIndexedFields() const;
    // An order field as tested for NULL: on the server as the order's index holds it (lower(x) is
    // NULL just when x is).
    QString nullTested(const QString &field) const
    {
        return m_onServer ? orderedColumn(field) : column(field);
    }
    QString orderBy(bool descending) const;
    QString keyColumns() const; // ", key1, key2" or nothing
    QVariantList readKeys(const Statement &statement, int firstColumn) const;
    QString whereClause(const QString &extra) const;
    void bindView(Statement &statement) const;
    void bindKeys(Statement &statement, const QVariantList &keys, qint64 rowid) const;
    QStringList keysetSegments(const QVariantList &keys, bool after) const;
    std::shared_ptr<Statement> statement(const QString &sql) const;

    // The window.
    int windowFirst() const { return -int(m_before.size()); }
    int windowEnd() const { return int(m_after.size()); }
    bool inWindow(int row) const { return row >= windowFirst() && row < windowEnd(); }
    qint64 idAt(int row) const { return row >= 0 ? m_after[row] : m_before[-row - 1]; }
    bool nearWindow(int row) const;
    void clearWindow(bool atEnd);
    void anchorWindow(const KeyedRow &row, int origin);
    bool loadChunk(bool forward);
    int countBefore(const QVariantList &keys, qint64 rowid) const;
    int totalCount() const;
    KeyedRow lookUp(Bookmark bookmark);

    // Records.
    QString recordSelect() const; // "SELECT <entry>, <every field> FROM <table>"
    KeyedRow keepRecord(const Statement &select); // keeps the record a recordSelect() stepped on
    void readRecords(const QList<qint64> &ids);
    int farIndex(int row) const; // index in m_farIds, or -1
    void readFarBlock(int position);
    void forgetRecords();
    // The writes; on the server each says where the record stands now (`returned`), as
    // lookUp would, in the same round trip.
    Bookmark insertRecord(const QList<QVariant> &values, KeyedRow &returned);
    Bookmark updateRecord(Bookmark bookmark,
                          const QList<QVariant> &values,
                          const QList<bool> &changed,
                          KeyedRow &returned);
    QString returning() const; // the RETURNING of a write on the server
    KeyedRow keepReturned(const Statement &write);

    KeyedRow firstMatch(const QString &condition, const QVariantList &values);
    void positionAt(const KeyedRow &found);
    QVariantList masterValues() const;
    QVariant storedValue(const FieldDef &def, const QVariant &value) const;
    QString serverAssignments(const QString &assignments) const;

    Session *m_session;
    QString m_database;
    QString m_tableName;
    bool m_readOnly = false;
    QString m_indexName;
    QString m_indexFieldNames;
    QString m_filter;
    bool m_filtered = false;
    bool m_filterCaseInsensitive = false;
    Dataset *m_master = nullptr;
    QStringList m_masterFields;
    QList<FieldDef> m_expectedFields;

    TableRef m_ref;
    QString m_sourceName; // "schema"."table", while open
    QString m_recordSelect; // recordSelect(), while open
    QString m_recordColumns; // its columns: "<entry>, <every field>"
    bool m_onServer = false; // while open
    QString m_entry; // the column that keeps the order of entry: the bookmark
    TableStructure m_structure;
    QString m_autoIncField; // the field that is the row id, if any
    std::shared_ptr<TableLocks> m_locks; // shared with releases held until a transaction ends

    // The view: its SQL pieces.
    QStringList m_orderFields;
    QList<int> m_orderColumns; // their indexes among the fields
    QString m_viewWhere; // filter and master range
    QList<QPair<QString, QVariant>> m_viewParams; // their parameter values
    bool m_masterEmpty = false;

    // The window of row ids: row 0 is the anchor. Rows after it are in m_after (the anchor
    // first), rows before it in m_before (nearest first), so growing either way moves nothing.
    QList<qint64> m_after;
    QList<qint64> m_before;
    QVariantList m_firstKeys; // order values of the window's first row, as stored
    QVariantList m_lastKeys; // and of its last row
    bool m_headComplete = true; // the window begins at the view's first row
    bool m_tailComplete = false; // the window ends at the view's last row
    int m_forwardChunk = 0;
    int m_backwardChunk = 0;
    mutable int m_origin = 0; // position in the view of row 0; -1 until counted
    // Written to (or refreshed) since it was read: its rows tell only what stood around the
    // current record; the next anchor reads the view again.
    bool m_windowStale = false;
    mutable int m_countCache = -1; // rows in the view; -1 until counted
    KeyedRow m_written; // the record last written, looked up for the anchor that follows

    // Records read, by row id; a record that no longer exists is an empty list.
    QHash<qint64, QList<QVariant>> m_records;
    std::shared_ptr<Statement> m_readStatement; // a block of records by row id
    // Rows far from the window that a grid shows, read by their position.
    int m_farStart = -1;
    QList<qint64> m_farIds;
};

} // namespace db
