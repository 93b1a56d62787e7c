#pragma once

#include "EngineError.h"
#include "Field.h"
#include "FieldDefs.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <limits>

namespace db {

enum class DatasetState { Inactive, Browse, Edit, Insert };

// What observers (data sources, grids, detail links) hear about.
enum class DatasetEvent {
    Opened,
    Closed,
    Reloaded, // the rows of the view changed (post, delete, filter, index, range)
    Scrolled, // the current record changed
    StateChanged, // browse / edit / insert
    FieldChanged, // a field of the current record was written
    Destroyed, // the dataset is going away: forget it
};

class Dataset;

class DatasetObserver
{
public:
    virtual ~DatasetObserver() = default;
    virtual void datasetEvent(Dataset &dataset, DatasetEvent event, int fieldIndex) = 0;
};

using Bookmark = qint64;
inline constexpr Bookmark NoBookmark = -1;

enum class PostErrorAction { Fail, Abort, Retry };

// The cursor shared by tables and queries: a view of rows in an order, a current record, and
// the browse / edit / insert states.
//
// Classic end tests: first() and last() leave bof() or eof() set; next() on the last record
// sets eof() and stays on it; prior() on the first sets bof(). Moving while editing posts a
// modified record and cancels an untouched one.
class Dataset
{
public:
    Dataset() = default;
    virtual ~Dataset();
    Dataset(const Dataset &) = delete;
    Dataset &operator=(const Dataset &) = delete;

    void open();
    void close();
    bool isActive() const { return m_state != DatasetState::Inactive; }
    DatasetState state() const { return m_state; }

    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance); // returns the distance actually moved
    bool bof() const
    {
        settle();
        return m_bof;
    }
    bool eof() const
    {
        settle();
        return m_eof;
    }
    bool isEmpty();
    int recordCount();
    // The number of records when it is known without counting them (a small view read whole, or
    // one counted before); -1 otherwise.
    int recordCountIfKnown() const;
    // How many records the view holds at least, from what has been read of it: -1 when even that
    // is not known without counting. A grid shows these at once and counts the rest after.
    int recordCountSoFar() const;
    int recNo() const; // 1-based; 0 when empty or on a record being inserted
    void setRecNo(int recNo);

    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark bookmark);
    void gotoBookmark(Bookmark bookmark); // throws when the record is no longer in the view

    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    bool modified() const { return m_modified; }
    // Re-reads the rows of the view, keeping the current record where it still is.
    void refresh();

    int fieldCount() const { return int(m_fields.size()); }
    const QList<FieldDef> &fieldDefs() const { return m_fields; }
    Field field(int index);
    Field fieldByName(const QString &name); // throws when there is no such field
    int fieldIndex(const QString &name) const; // -1 when absent
    // A calculated field, filled by onCalcFields whenever a record is read. Add before open().
    void addCalculatedField(const FieldDef &def);

    // The values of the row at a 0-based position of the view, calculated fields included,
    // without moving the cursor.
    QList<QVariant> rowValues(int position);

    // Event handlers; a handler may throw AbortError to cancel the action silently.
    std::function<void(Dataset &)> beforeOpen, afterOpen, beforeClose;
    std::function<void(Dataset &)> beforeInsert, afterInsert, onNewRecord;
    std::function<void(Dataset &)> beforeEdit, afterEdit;
    std::function<void(Dataset &)> beforePost, afterPost;
    std::function<void(Dataset &)> beforeCancel, afterCancel;
    std::function<void(Dataset &)> beforeDelete, afterDelete;
    std::function<void(Dataset &)> afterScroll;
    std::function<void(Dataset &)> onCalcFields;
    std::function<PostErrorAction(Dataset &, const EngineError &)> onPostError;

    // A link (a detail dataset following this one) also hears while controls are disabled.
    void addObserver(DatasetObserver *observer, bool isLink = false);
    void removeObserver(DatasetObserver *observer);
    // While disabled (counted), observers hear nothing; enabling again tells them to reload.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Used by Field.
    QVariant currentValue(int index) const;
    void setCurrentValue(int index, const QVariant &value);
    bool isCalculatedField(int index) const { return index >= m_dataFieldCount; }

protected:
    // What a concrete dataset gives: the field definitions at open, and the rows of its view.
    //
    // The concrete dataset numbers the rows. Row 0 need not be the first of the view: a table
    // reads a window of a large view anchored at any record and numbers the rows from there
    // (those before the anchor are negative). The numbering holds while the window grows; only
    // the anchor calls and resetRows() start a new one, and the caller takes its row from them.
    // rowOrigin() tells the position in the view of row 0, counting when it must.
    static constexpr int NoRow = std::numeric_limits<int>::min();

    virtual QList<FieldDef> doOpen() = 0;
    virtual void doClose() = 0;
    // Whether open() leaves the first record to be found when the cursor is first looked at or
    // moved (firstWhenAsked), so that a dataset opened for a search reads nothing before it; a
    // dataset whose open runs its statement finds it at once, so that open() reports its errors.
    virtual bool opensAtFirstWhenAsked() const { return false; }
    // Makes the row known, reading on or back from the rows known; false when the view has no
    // such row.
    virtual bool loadRow(int row) = 0;
    virtual bool allRowsLoaded() const = 0;
    virtual int loadedRowCount() const = 0;
    virtual int countRows() = 0; // every row of the view
    virtual int rowOrigin() const { return 0; } // 0-based position in the view of row 0
    // Without counting: every row of the view, and the position after the last row read; -1
    // when not known.
    virtual int knownRowCount() const { return allRowsLoaded() ? loadedRowCount() : -1; }
    virtual int knownRowsEnd() const { return -1; }
    // The data fields of a known row; empty when the record no longer exists.
    virtual QList<QVariant> readRow(int row) = 0;
    virtual Bookmark rowBookmark(int row) const = 0;
    // Anchors: the row of the first or last record of the view, of the record at a 0-based
    // position, or of the bookmarked record (found afresh at its place in the order); NoRow
    // when there is none. anchorAtPosition and anchorAt change nothing when they find none.
    virtual int anchorAtStart();
    virtual int anchorAtEnd();
    virtual int anchorAtPosition(int position);
    virtual int anchorAt(Bookmark bookmark) = 0;
    // The row at a 0-based position, made readable without moving the anchor; NoRow past the end.
    virtual int rowAtPosition(int position) { return anchorAtPosition(position); }
    virtual bool inView(Bookmark bookmark) = 0; // without moving the anchor
    // Forgets what was read (records, counts): they are read again on demand. The rows known
    // stay until the next anchor.
    virtual void resetRows() = 0;

    // Writing; the default refuses, as a read-only result does.
    virtual bool canModify() const { return false; }
    virtual void lockRow(Bookmark bookmark);
    virtual void unlockRow(Bookmark bookmark);
    virtual Bookmark
    writeRow(Bookmark bookmark, const QList<QVariant> &values, const QList<bool> &changed);
    virtual void removeRow(Bookmark bookmark);
    virtual void initNewRecord(QList<QVariant> &values);

    void notify(DatasetEvent event, int fieldIndex = -1);
    // Where reloadAt puts the cursor when the record is not in the view (any more).
    enum class Fallback {
        Neighbour, // the record that took its place, else the one before it, else the last
                   // (the first when there was no current record)
        First,
        Last,
    };
    // Reads the view again at the bookmarked record, following it to its place in the order.
    void reloadAt(Bookmark bookmark, Fallback fallback);
    // Makes a row found by a search the current record.
    void goToRow(int row);
    // first() for a view just set up, carried out when the cursor is next looked at or moved:
    // a view set up and given up unseen (a filter switched on for a search and off again before
    // closing) reads nothing of it. Observers hear of the move at once.
    void firstWhenAsked();
    void checkActive() const;
    void checkBrowseMode();

private:
    void settle() const; // carries out a first() put off by firstWhenAsked
    void readCurrent();
    // Reads the current record when it is first asked for: moving through rows without
    // looking at them (a filter switched off before closing, a search) reads no record.
    void readCurrentIfUnread() const;
    void calculate(QList<QVariant> &values);
    void fitToFields(QList<QVariant> &values) const;
    void setPosition(int row);
    void fireScroll();
    QList<QVariant> emptyRecord() const;

    QList<FieldDef> m_fields;
    QList<FieldDef> m_calculated;
    int m_dataFieldCount = 0;
    DatasetState m_state = DatasetState::Inactive;
    int m_row = NoRow; // current row, numbered by the concrete dataset; NoRow when empty
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    bool m_calculating = false;
    bool m_appending = false; // the record being inserted goes at the end (append, not insert)
    Bookmark m_editBookmark = NoBookmark;
    mutable QList<QVariant> m_record;
    mutable bool m_recordUnread = false; // m_record is still to be read from row m_row
    bool m_firstPending = false; // firstWhenAsked: the first record is still to be found
    QList<bool> m_changed;
    QList<QPair<DatasetObserver *, bool>> m_observers; // observer, is a link
    int m_disableCount = 0;
};

} // namespace db
