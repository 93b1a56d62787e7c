#pragma once

#include "Dataset.h"
#include "FieldDefs.h"
#include "Session.h"

#include <QStringList>

#include <memory>

namespace db {

class LockFile;
class Statement;

struct LocateOptions
{
    bool caseInsensitive = false;
    bool partialKey = false;
};

// A table of a database folder (or of the in-memory database "Memory") seen through the cursor:
// in the order of an index, through a filter, and as the detail of a master dataset.
//
// Rows are read on demand: the cursor keeps the row ids of the part of the view read so far and
// reads further in growing chunks, so opening a large table costs little and a cursor holds a
// few bytes a row.
class Table : public Dataset, private DatasetObserver
{
public:
    explicit Table(Session &session = Session::defaultSession());
    ~Table() override;

    Session &session() const { return *m_session; }
    void setSession(Session &session);

    void setDatabaseName(const QString &folder) { checkInactive(); m_database = folder; }
    const QString &databaseName() const { return m_database; }
    void setTableName(const QString &name) { checkInactive(); m_tableName = name; }
    const QString &tableName() const { return m_tableName; }
    void setReadOnly(bool readOnly) { checkInactive(); m_readOnly = readOnly; }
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

    // Structure known after open (also the indexes).
    const TableStructure &structure() const { return m_structure; }

    // Searches on the current order. findKey: a record whose index fields equal the values.
    // findNearest: the first record whose key is equal to or greater than the values; a text
    // matches from the beginning. Both position the cursor; findKey returns false and stays
    // when nothing matches; findNearest goes to the end when every key is smaller.
    bool findKey(const QVariantList &values);
    void findNearest(const QVariantList &values);
    // The first record of the view whose field has the value; false (and no move) when none.
    bool locate(const QString &fieldName, const QVariant &value, LocateOptions options = {});

    // Deletes every record of the table (not only those of the view).
    void emptyTable();

protected:
    QList<FieldDef> doOpen() override;
    void doClose() override;
    bool loadRow(int row) override;
    bool allRowsLoaded() const override { return m_complete; }
    int loadedRowCount() const override { return int(m_ids.size()); }
    int countRows() override;
    QList<QVariant> readRow(int row) override;
    Bookmark rowBookmark(int row) const override;
    int findRow(Bookmark bookmark) override;
    void resetRows() override;
    bool canModify() const override { return !m_readOnly; }
    void lockRow(Bookmark bookmark) override;
    void unlockRow(Bookmark bookmark) override;
    Bookmark writeRow(Bookmark bookmark, const QList<QVariant> &values, const QList<bool> &changed) override;
    void removeRow(Bookmark bookmark) override;
    void initNewRecord(QList<QVariant> &values) override;

private:
    void datasetEvent(Dataset &dataset, DatasetEvent event, int fieldIndex) override;
    void checkInactive() const;
    void readStructure();
    QStringList orderFields() const;
    bool orderCaseInsensitive() const;
    void rebuildView();
    void viewChanged(); // the view's definition changed: re-read, keep the record where possible
    QString sourceName() const;
    QString orderedColumn(const QString &field) const;
    QString whereClause(const QString &extra) const;
    void bindView(Statement &statement) const;
    bool loadChunk();
    Bookmark firstMatch(const QString &condition, const QVariantList &values);
    void positionAt(Bookmark bookmark);
    QVariantList masterValues() const;
    QVariant storedValue(const FieldDef &def, const QVariant &value) const;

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

    TableRef m_ref;
    TableStructure m_structure;
    QString m_autoIncField; // the field that is the row id, if any
    std::unique_ptr<LockFile> m_locks;

    // The view: its SQL pieces and the row ids read so far.
    QStringList m_orderFields;
    QString m_viewWhere;                          // filter and master range
    QList<QPair<QString, QVariant>> m_viewParams; // their parameter values
    bool m_masterEmpty = false;
    QList<qint64> m_ids;
    QVariantList m_lastKeys; // order values of the last row read
    bool m_complete = false;
    int m_chunk = 64;
    int m_countCache = -1;
    std::unique_ptr<Statement> m_readStatement;
};

} // namespace db
