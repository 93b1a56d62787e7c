/*
 * Implements the cursor shared by tables and queries on top of the row calls of a concrete
 * dataset: loadRow, readRow, the anchor calls and writeRow. The state moves from Inactive through
 * open() to Browse, and through edit(), append() or insert() to Edit or Insert, which post() or
 * cancel() end. The current record is read lazily: setPosition only marks it unread, and
 * readCurrentIfUnread reads it and works out its calculated fields when a value is first asked
 * for. A first() put off by firstWhenAsked runs through settle() before any position is read.
 * Observers hear each change through notify, which disableControls can silence for everyone but
 * links.
 */
#include "Dataset.h"

namespace db {

namespace {

// The same error serves checkActive and setCurrentValue's out-of-range index, because a closed
// dataset has an empty record.
EngineError notActive()
{
    return EngineError(ErrorCode::TableNotOpen,
                       QStringLiteral("Cannot perform this operation on a closed dataset"));
}

} // namespace

Dataset::~Dataset()
{
    // Zeroing the disable count first means every observer hears Destroyed, not only links, even
    // if controls were left disabled.
    m_disableCount = 0;
    notify(DatasetEvent::Destroyed);
}

void Dataset::checkActive() const
{
    if (!isActive())
        throw notActive();
}

void Dataset::checkBrowseMode()
{
    checkActive();
    // If post() throws, the exception leaves the dataset in its edit state and the caller's move
    // never happens.
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert) {
        if (m_modified)
            post();
        else
            cancel();
    }
}

QList<QVariant> Dataset::emptyRecord() const
{
    return QList<QVariant>(m_fields.size());
}

void Dataset::open()
{
    if (isActive())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    // doOpen gives only the data fields. m_dataFieldCount marks where the calculated ones start,
    // which isCalculatedField and calculate rely on.
    QList<FieldDef> fields = doOpen();
    m_dataFieldCount = int(fields.size());
    fields.append(m_calculated);
    m_fields = fields;
    m_state = DatasetState::Browse;
    m_modified = false;
    m_appending = false;
    // Nothing is read here. eof() and bof() call settle, which sets both for real once the first
    // record is found.
    if (opensAtFirstWhenAsked()) {
        m_row = NoRow;
        readCurrent();
        m_firstPending = true;
        m_eof = false;
    } else {
        setPosition(anchorAtStart());
        m_eof = m_row == NoRow;
    }
    m_bof = true;
    if (afterOpen)
        afterOpen(*this);
    notify(DatasetEvent::Opened);
    // Observers hear Opened and then Scrolled, after afterOpen has run.
    fireScroll();
}

void Dataset::close()
{
    if (!isActive())
        return;
    // Unposted changes are discarded before beforeClose runs.
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        cancel();
    if (beforeClose)
        beforeClose(*this);
    doClose();
    m_state = DatasetState::Inactive;
    m_row = NoRow;
    m_firstPending = false;
    m_bof = m_eof = true;
    m_record.clear();
    m_recordUnread = false;
    m_changed.clear();
    m_fields.clear();
    m_dataFieldCount = 0;
    notify(DatasetEvent::Closed);
}

void Dataset::setPosition(int row)
{
    // Clearing the pending first keeps a later settle() from jumping back to the start; the record
    // itself is only marked unread.
    m_row = row;
    m_firstPending = false;
    readCurrent();
}

// Room for the calculated fields. A row the dataset keeps is shared, not copied, when it has
// them already (a resize copies a shared list even to the size it has).
void Dataset::fitToFields(QList<QVariant> &values) const
{
    if (values.size() != m_fields.size())
        values.resize(m_fields.size());
}

void Dataset::readCurrent()
{
    // With a row, the record is left empty until it is asked for. With NoRow, it becomes all nulls
    // of full width, so currentValue gives null for every field.
    m_recordUnread = m_row != NoRow;
    m_record = m_recordUnread ? QList<QVariant>() : emptyRecord();
    // moving through the records must not allocate for every one of them
    if (m_changed.size() == m_fields.size())
        m_changed.fill(false);
    else
        m_changed = QList<bool>(m_fields.size(), false);
}

void Dataset::readCurrentIfUnread() const
{
    // Settle first so that a deferred first() has chosen the row that is read.
    settle();
    // while calculated fields are worked out, m_record holds the row being calculated
    if (!m_recordUnread || m_calculating)
        return;
    auto *self = const_cast<Dataset *>(this);
    // readRow gives only data fields, and nothing for a deleted record. fitToFields pads either
    // case with nulls to the full field count.
    QList<QVariant> values = self->readRow(m_row);
    fitToFields(values);
    self->calculate(values);
    m_record = std::move(values);
    m_recordUnread = false;
}

void Dataset::calculate(QList<QVariant> &values)
{
    if (!onCalcFields || m_calculated.isEmpty())
        return;
    // Calculated slots start null, so a handler that skips a field leaves no stale value from an
    // earlier record.
    for (int i = m_dataFieldCount; i < values.size(); ++i)
        values[i] = QVariant();
    // The row is swapped into m_record so the handler reads and writes it as the current record
    // through Field. m_calculating lets it write calculated fields outside edit mode and stops
    // readCurrentIfUnread from reading over it. The real current record is swapped back
    // afterwards, and also when the handler throws.
    std::swap(values, m_record);
    m_calculating = true;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_calculating = false;
        std::swap(values, m_record);
        throw;
    }
    m_calculating = false;
    std::swap(values, m_record);
}

void Dataset::firstWhenAsked()
{
    checkBrowseMode();
    m_row = NoRow;
    readCurrent();
    m_firstPending = true;
    m_bof = true;
    m_eof = false;
    fireScroll();
}

void Dataset::settle() const
{
    if (!m_firstPending)
        return;
    // only in browse mode: append() and edit() settle first
    auto *self = const_cast<Dataset *>(this);
    // If anchorAtStart throws, m_firstPending stays set and the next look at the cursor tries
    // again.
    const int row = self->anchorAtStart(); // on failure still to be done
    self->setPosition(row);
    self->m_bof = true;
    self->m_eof = row == NoRow;
}

void Dataset::fireScroll()
{
    if (afterScroll)
        afterScroll(*this);
    notify(DatasetEvent::Scrolled);
}

void Dataset::first()
{
    checkBrowseMode();
    setPosition(anchorAtStart());
    m_bof = true;
    m_eof = m_row == NoRow;
    fireScroll();
}

void Dataset::last()
{
    checkBrowseMode();
    setPosition(anchorAtEnd());
    // eof is set even though the cursor stands on the last record; bof is set only when the view
    // is empty.
    m_eof = true;
    m_bof = m_row == NoRow;
    fireScroll();
}

void Dataset::next()
{
    moveBy(1);
}

void Dataset::prior()
{
    moveBy(-1);
}

int Dataset::moveBy(int distance)
{
    checkBrowseMode();
    settle();
    if (m_row == NoRow) {
        m_bof = m_eof = true;
        return 0;
    }
    int target = m_row;
    if (distance > 0) {
        // Rows are loaded one step at a time and the walk stops at the first missing one. For
        // example, on row 5 with distance 3 and row 6 as the last row, target ends at 6, moved is
        // 1, and eof is set because 1 < 3.
        while (target - m_row < distance && loadRow(target + 1))
            ++target;
        m_bof = false;
        m_eof = target - m_row < distance;
    } else if (distance < 0) {
        while (target - m_row > distance && loadRow(target - 1))
            --target;
        m_eof = false;
        m_bof = target - m_row > distance;
    }
    const int moved = target - m_row;
    // A move of nothing fires no scroll event; next() on the last record only sets eof.
    if (moved != 0) {
        setPosition(target);
        fireScroll();
    }
    return moved;
}

bool Dataset::isEmpty()
{
    checkActive();
    settle();
    // The fast answer: the current row can still be loaded. Otherwise it asks whether the view has
    // a first row at all.
    if (m_row != NoRow && loadRow(m_row))
        return false;
    return anchorAtStart() == NoRow;
}

int Dataset::recordCount()
{
    checkActive();
    // countRows may have to read every row of the view.
    return countRows();
}

int Dataset::recordCountIfKnown() const
{
    settle();
    return isActive() ? knownRowCount() : -1;
}

int Dataset::recordCountSoFar() const
{
    if (!isActive())
        return -1;
    settle();
    const int known = knownRowCount();
    // knownRowsEnd is -1 by default, so a dataset without it reports -1 until all rows are loaded.
    return known >= 0 ? known : knownRowsEnd();
}

int Dataset::recNo() const
{
    settle();
    if (!isActive() || m_state == DatasetState::Insert || m_row == NoRow)
        return 0;
    // Rows before the anchor are negative: with rowOrigin 100 and m_row -3, this gives 98.
    return rowOrigin() + m_row + 1;
}

void Dataset::setRecNo(int recNo)
{
    checkBrowseMode();
    // A number below 1, or past the end where anchorAtPosition finds nothing, leaves the cursor
    // where it is without an error.
    if (recNo < 1)
        return;
    const int row = anchorAtPosition(recNo - 1);
    if (row != NoRow)
        goToRow(row);
}

void Dataset::goToRow(int row)
{
    setPosition(row);
    // Both end flags are cleared even when the row found is the first or last one.
    m_bof = m_eof = false;
    fireScroll();
}

Bookmark Dataset::bookmark() const
{
    settle();
    if (!isActive() || m_row == NoRow)
        return NoBookmark;
    return rowBookmark(m_row);
}

bool Dataset::bookmarkValid(Bookmark bookmark)
{
    // Unlike gotoBookmark, this never throws and never moves the anchor.
    return isActive() && bookmark != NoBookmark && inView(bookmark);
}

void Dataset::gotoBookmark(Bookmark bookmark)
{
    checkBrowseMode();
    const int row = bookmark == NoBookmark ? NoRow : anchorAt(bookmark);
    if (row == NoRow)
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Record not found"));
    goToRow(row);
}

void Dataset::append()
{
    // A pending edit is posted or cancelled before the read-only check, so that check comes after
    // any such post.
    checkBrowseMode();
    if (!canModify())
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Cannot modify a read-only dataset"));
    settle(); // the record it falls back to
    if (beforeInsert)
        beforeInsert(*this);
    m_appending = true;
    // m_row is kept as the record that cancel() falls back to.
    m_record = emptyRecord();
    m_recordUnread = false;
    initNewRecord(m_record);
    m_changed = QList<bool>(m_fields.size(), false);
    // Data fields that initNewRecord filled in are marked changed so writeRow stores them;
    // calculated fields are never marked.
    for (int i = 0; i < m_dataFieldCount; ++i)
        m_changed[i] = !m_record.at(i).isNull();
    // Insert state is set before onNewRecord so the handler can write values through
    // setCurrentValue.
    m_state = DatasetState::Insert;
    if (onNewRecord)
        onNewRecord(*this);
    calculate(m_record);
    // Values set by onNewRecord count as untouched, so moving away from such a record cancels it
    // instead of posting it.
    m_modified = false;
    m_eof = true;
    m_bof = false;
    notify(DatasetEvent::StateChanged);
    notify(DatasetEvent::Reloaded);
    if (afterInsert)
        afterInsert(*this);
    fireScroll();
}

void Dataset::insert()
{
    append();
    // Only m_appending decides where post() falls back; observers hear a second Reloaded for the
    // cleared eof.
    m_appending = false; // it goes before the current record, which it falls back to
    m_eof = false;
    notify(DatasetEvent::Reloaded);
}

void Dataset::edit()
{
    checkActive();
    // A second edit() while editing or inserting does nothing. On an empty dataset, edit() turns
    // into append().
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        return;
    if (!canModify())
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Cannot modify a read-only dataset"));
    if (isEmpty()) {
        append();
        return;
    }
    if (beforeEdit)
        beforeEdit(*this);
    const Bookmark bm = bookmark();
    // The row is locked before it is read, so the values edited are the ones stored. Every failure
    // between here and the state change unlocks it again.
    lockRow(bm);
    // The record as it is now that nobody else can change it.
    QList<QVariant> values;
    try {
        values = readRow(m_row);
    } catch (...) {
        unlockRow(bm);
        throw;
    }
    if (values.isEmpty()) {
        unlockRow(bm);
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("Record has been deleted by another user"));
    }
    fitToFields(values);
    calculate(values);
    m_record = values;
    m_recordUnread = false;
    m_changed = QList<bool>(m_fields.size(), false);
    // The bookmark is kept for writeRow and for the unlock in post() or cancel().
    m_editBookmark = bm;
    m_state = DatasetState::Edit;
    m_modified = false;
    notify(DatasetEvent::StateChanged);
    if (afterEdit)
        afterEdit(*this);
}

void Dataset::post()
{
    checkActive();
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        return;
    if (beforePost)
        beforePost(*this);
    const bool inserting = m_state == DatasetState::Insert;
    Bookmark written = m_editBookmark;
    for (;;) {
        try {
            for (int i = 0; i < m_dataFieldCount; ++i) {
                // Only data fields are checked, and AutoInc fields may stay null.
                if (m_fields[i].required && m_fields[i].type != FieldType::AutoInc
                    && m_record.at(i).isNull())
                    throw EngineError(
                        ErrorCode::RequiredFieldEmpty,
                        QStringLiteral("Field '%1' requires a value").arg(m_fields[i].name));
            }
            // An edit with no changed field writes nothing, and written stays the edited record's
            // bookmark.
            if (inserting || m_changed.contains(true)) {
                written = writeRow(inserting ? NoBookmark : m_editBookmark,
                                   m_record.mid(0, m_dataFieldCount),
                                   m_changed.mid(0, m_dataFieldCount));
            }
            break;
        } catch (const EngineError &error) {
            const PostErrorAction action
                = onPostError ? onPostError(*this, error) : PostErrorAction::Fail;
            // Retry checks and writes again after the handler had its chance to change the record.
            // On any throw the state stays Edit or Insert with the row still locked, so the caller
            // can post again or cancel.
            if (action == PostErrorAction::Retry)
                continue;
            if (action == PostErrorAction::Abort)
                throw AbortError();
            throw;
        }
    }
    if (!inserting)
        unlockRow(m_editBookmark);
    // An appended record that is not in the view falls back to the last record. An inserted or
    // edited one falls back to its neighbour.
    const Fallback fallback = inserting && m_appending ? Fallback::Last : Fallback::Neighbour;
    m_state = DatasetState::Browse;
    m_modified = false;
    m_appending = false;
    m_editBookmark = NoBookmark;
    // The edit may have moved the record in the order, so it is found afresh; readCurrent under
    // setPosition also clears m_changed.
    reloadAt(written, fallback);
    notify(DatasetEvent::StateChanged);
    notify(DatasetEvent::Reloaded);
    if (afterPost)
        afterPost(*this);
}

void Dataset::cancel()
{
    checkActive();
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        return;
    if (beforeCancel)
        beforeCancel(*this);
    if (m_state == DatasetState::Edit)
        unlockRow(m_editBookmark);
    m_state = DatasetState::Browse;
    m_modified = false;
    m_appending = false;
    m_editBookmark = NoBookmark;
    // The record current before the edit or insert may have been deleted or left the view. Reading
    // afresh discards the edited values.
    if (m_row != NoRow && !loadRow(m_row))
        m_row = NoRow;
    readCurrent();
    // Only eof is recomputed; bof keeps the value it had before the edit.
    m_eof = m_row == NoRow;
    notify(DatasetEvent::StateChanged);
    notify(DatasetEvent::Reloaded);
    if (afterCancel)
        afterCancel(*this);
}

void Dataset::deleteRecord()
{
    checkActive();
    // A record being inserted was never stored, so deleting it is just a cancel.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (isEmpty() || m_row == NoRow)
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (!canModify())
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Cannot modify a read-only dataset"));
    if (beforeDelete)
        beforeDelete(*this);
    const Bookmark bm = bookmark();
    const bool wasEditing = m_state == DatasetState::Edit;
    // While editing, the row is already locked by edit(). Either way the unlockRow below releases
    // the lock, and if removal fails during an edit, the edit's lock stays.
    if (!wasEditing)
        lockRow(bm);
    try {
        removeRow(bm);
    } catch (...) {
        if (!wasEditing)
            unlockRow(bm);
        throw;
    }
    unlockRow(bm);
    m_state = DatasetState::Browse;
    m_modified = false;
    m_editBookmark = NoBookmark;
    // The deleted bookmark is no longer found, so the cursor goes to the record that took its
    // place, or a neighbour, or the end.
    reloadAt(bm, Fallback::Neighbour);
    if (wasEditing)
        notify(DatasetEvent::StateChanged);
    notify(DatasetEvent::Reloaded);
    if (afterDelete)
        afterDelete(*this);
    fireScroll();
}

void Dataset::refresh()
{
    checkBrowseMode();
    // The bookmark is taken before resetRows forgets the records. The rows known stay, so reloadAt
    // can still find the neighbours.
    const Bookmark current = bookmark();
    resetRows();
    reloadAt(current, Fallback::Neighbour);
    notify(DatasetEvent::Reloaded);
    fireScroll();
}

void Dataset::reloadAt(Bookmark bookmark, Fallback fallback)
{
    int row = bookmark == NoBookmark ? NoRow : anchorAt(bookmark);
    if (row == NoRow && fallback == Fallback::Neighbour && m_row != NoRow) {
        // The record has left the view (or was inserted outside it): the rows known still tell
        // what stood around it. A failed anchor changes nothing, so they stay usable.
        for (const int candidate : { m_row, m_row + 1, m_row - 1 }) {
            // A cached row that still carries the sought bookmark, such as the deleted record, is
            // skipped. The order tried is the current row, then the one after it, then the one
            // before it.
            if (!loadRow(candidate) || rowBookmark(candidate) == bookmark)
                continue;
            row = anchorAt(rowBookmark(candidate));
            if (row != NoRow)
                break;
        }
    }
    if (row == NoRow) {
        // no neighbour is left: the end of the view, as a position past it is clipped; with no
        // current record at all, the start
        const bool atStart
            = fallback == Fallback::First || (fallback == Fallback::Neighbour && m_row == NoRow);
        row = atStart ? anchorAtStart() : anchorAtEnd();
    }
    setPosition(row);
    // Both flags are cleared whenever any row is found.
    m_bof = m_eof = row == NoRow;
}

int Dataset::anchorAtStart()
{
    // The default assumes row 0 is the start of the view; a dataset that numbers a window from
    // another anchor overrides this.
    return loadRow(0) ? 0 : NoRow;
}

int Dataset::anchorAtEnd()
{
    const int count = countRows();
    // Counting every row can read the whole view.
    return count > 0 && loadRow(count - 1) ? count - 1 : NoRow;
}

int Dataset::anchorAtPosition(int position)
{
    return position >= 0 && loadRow(position) ? position : NoRow;
}

Field Dataset::field(int index)
{
    // The valid indices include the calculated fields after the data fields.
    if (index < 0 || index >= m_fields.size())
        throw EngineError(ErrorCode::FieldNotFound,
                          QStringLiteral("Field index %1 out of range").arg(index));
    return Field(this, index);
}

int Dataset::fieldIndex(const QString &name) const
{
    // Matching ignores case and the first match wins, so a data field hides a calculated one with
    // the same name.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field Dataset::fieldByName(const QString &name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw EngineError(ErrorCode::FieldNotFound,
                          QStringLiteral("Field '%1' not found").arg(name));
    return Field(this, index);
}

void Dataset::addCalculatedField(const FieldDef &def)
{
    // open() copies m_calculated into m_fields, so fields added later could not appear until the
    // next open.
    if (isActive())
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("Cannot add a field to an open dataset"));
    m_calculated.append(def);
}

QList<QVariant> Dataset::rowValues(int position)
{
    checkActive();
    settle();
    // rowAtPosition keeps the current numbering, so its row can be compared with m_row.
    const int row = rowAtPosition(position);
    if (row == NoRow)
        return QList<QVariant>(m_fields.size());
    // In browse mode the cached record is the stored row. In edit or insert mode m_record holds
    // unposted values, so the stored row is read instead.
    if (row == m_row && m_state == DatasetState::Browse) {
        readCurrentIfUnread();
        return m_record;
    }
    QList<QVariant> values = readRow(row);
    fitToFields(values);
    // calculate swaps this row in as the current record while onCalcFields runs, and swaps the
    // real one back after.
    calculate(values);
    return values;
}

QVariant Dataset::currentValue(int index) const
{
    readCurrentIfUnread();
    if (index < 0 || index >= m_record.size())
        return QVariant();
    return m_record.at(index); // read without detaching: the record may share the rows read
}

void Dataset::setCurrentValue(int index, const QVariant &value)
{
    readCurrentIfUnread();
    // An index outside the record throws the same error as a closed dataset, whose record is
    // empty.
    if (index < 0 || index >= m_record.size())
        throw notActive();
    // Writes to calculated fields are allowed only from onCalcFields. They return before marking a
    // change or recalculating, so the handler does not call itself again.
    const bool calculatedWrite = m_calculating && isCalculatedField(index);
    if (!calculatedWrite && m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        throw EngineError(ErrorCode::NotInEditMode,
                          QStringLiteral("Dataset not in edit or insert mode"));
    m_record[index] = value;
    if (calculatedWrite)
        return;
    m_changed[index] = true;
    m_modified = true;
    // Recalculation runs before the notification, so observers see calculated fields that match
    // the new value.
    calculate(m_record);
    notify(DatasetEvent::FieldChanged, index);
}

// Read-only defaults. canModify is false by default, so append, edit and delete refuse before any
// of these are reached.
void Dataset::lockRow(Bookmark) {}

void Dataset::unlockRow(Bookmark) {}

Bookmark Dataset::writeRow(Bookmark, const QList<QVariant> &, const QList<bool> &)
{
    throw EngineError(ErrorCode::SqlError, QStringLiteral("Cannot modify a read-only dataset"));
}

void Dataset::removeRow(Bookmark)
{
    throw EngineError(ErrorCode::SqlError, QStringLiteral("Cannot modify a read-only dataset"));
}

void Dataset::initNewRecord(QList<QVariant> &) {}

void Dataset::addObserver(DatasetObserver *observer, bool isLink)
{
    // A duplicate registration is ignored and keeps the link flag from the first one.
    for (const auto &entry : std::as_const(m_observers))
        if (entry.first == observer)
            return;
    m_observers.append({ observer, isLink });
}

void Dataset::removeObserver(DatasetObserver *observer)
{
    // This may be called from within datasetEvent; notify works on a copy of the list.
    m_observers.removeIf([observer](const auto &entry) { return entry.first == observer; });
}

void Dataset::disableControls()
{
    ++m_disableCount;
}

void Dataset::enableControls()
{
    if (m_disableCount == 0)
        return;
    // An enable with nothing disabled is ignored. Only the outermost enable sends Reloaded, and
    // the events missed are not replayed.
    if (--m_disableCount == 0)
        notify(DatasetEvent::Reloaded);
}

void Dataset::notify(DatasetEvent event, int fieldIndex)
{
    const auto observers = m_observers; // an observer may remove itself
    for (const auto &[observer, isLink] : observers) {
        if (m_disableCount > 0 && !isLink)
            continue;
        // An observer that an earlier observer removed during this notify is skipped. One added
        // during it does not hear this event.
        bool stillThere = false;
        for (const auto &entry : std::as_const(m_observers))
            stillThere = stillThere || entry.first == observer;
        if (stillThere)
            observer->datasetEvent(*this, event, fieldIndex);
    }
}

} // namespace db
