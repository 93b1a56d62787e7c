/*
 * Builds the shared machinery of a register window over one table: its menu, grid and edit panel,
 * and the save and error handling around edits. It also provides sorting, importing, resetting
 * statistics and the close procedure. A subclass calls addMenu, addGrid and addEditPanel in that
 * order, since each one uses the widgets the one before created. It then adds edits and buttons to
 * the edit panel and opens its table with openTable. Commands first push what was typed into the
 * record through commitEdits, and stop when an edit refuses it. done runs FormClose under guarded
 * and lets the window close only when guarded reports success.
 */
#include "RegisterForm.h"

#include "Import.h"

#include "DbEdit.h"
#include "HelpSystem.h"
#include "ProgramContext.h"
#include "ProgressWindow.h"
#include "RegisterRecords.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace registers {

RegisterForm::RegisterForm(shell::ProgramContext &context,
                           const QString &formName,
                           const QString &sessionName,
                           QWidget *parent)
    : ui::Form(*context.runner, formName, parent)
    , m_context(context)
    , m_ownSession(sessionName.isEmpty() ? nullptr : std::make_unique<db::Session>(sessionName))
    , m_session(m_ownSession ? m_ownSession.get() : &db::Session::defaultSession())
    , m_table(*m_session)
{
}

RegisterForm::~RegisterForm() = default;

void RegisterForm::addMenu(const QString &title, const QSize &size, const QList<MenuItem> &items)
{
    setWindowTitle(title);
    resize(size);
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("MainMenu1"));
    for (const MenuItem &item : items) {
        QAction *action = m_menu->addAction(item.caption);
        action->setObjectName(item.name);
        // The caller's member, reached through item.action, receives the created action.
        on(action, &QAction::triggered, item.handler);
        *item.action = action;
    }
}

ui::DbGrid *RegisterForm::addGrid(const QString &panelName,
                                  const QString &gridName,
                                  const QString &accessibleName,
                                  const QList<ui::DbGridColumn> &columns,
                                  int height,
                                  bool sortByTitle)
{
    m_mainPanel = new QWidget(this);
    m_mainPanel->setObjectName(panelName);
    // The window's layout puts the menu bar set by addMenu above the main panel.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menu);
    layout->addWidget(m_mainPanel);

    m_grid = new ui::DbGrid(m_source, runner(), m_mainPanel);
    m_grid->setObjectName(gridName);
    m_grid->setAccessibleName(accessibleName);
    m_grid->setReadOnly(true);
    m_grid->setFindByTyping(true);
    m_grid->setFocusPolicy(Qt::ClickFocus);
    m_grid->setColumns(columns);
    m_grid->setFixedHeight(height);
    if (sortByTitle) {
        m_grid->setToolTip(QStringLiteral("Click on the title to sort"));
        connect(m_grid, &ui::DbGrid::titleClicked, this,
                [this](int column) { guarded([this, column] { titleClicked(column); }); });
    }
    return m_grid;
}

QFrame *RegisterForm::addEditPanel(const QSize &size)
{
    m_editPanel = new QFrame(m_mainPanel);
    m_editPanel->setObjectName(QStringLiteral("pnlEdit"));
    // The main panel's layout stacks the grid over the edit panel; with a size, the stretch pushes
    // the fixed panel down to the bottom edge.
    auto *layout = new QVBoxLayout(m_mainPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_grid);
    if (size.isValid()) {
        m_editPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        m_editPanel->setFixedSize(size);
        layout->addStretch(1);
        layout->addWidget(m_editPanel, 0, Qt::AlignHCenter);
    } else {
        layout->addWidget(m_editPanel, 1);
    }
    return m_editPanel;
}

ui::DbEdit *RegisterForm::addEdit(const QString &name, const QString &field)
{
    auto *edit = new ui::DbEdit(m_source, field, runner(), m_editPanel);
    edit->setObjectName(name);
    return edit;
}

QPushButton *RegisterForm::addButton(const QString &name,
                                     const QString &caption,
                                     const QString &hint,
                                     const QRect &place)
{
    auto *button = new QPushButton(caption, m_editPanel);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

void RegisterForm::openTable(const QString &tableName,
                             const QString &password,
                             const QString &indexName,
                             const QString &indexFieldNames)
{
    m_password = password;
    // An empty password adds nothing, and FormClose then has nothing to remove.
    if (!m_password.isEmpty())
        m_session->addPassword(m_password);
    m_table.setDatabaseName(m_context.DataFolder);
    m_table.setTableName(tableName);
    // Field names win over an index name when both are given.
    if (!indexFieldNames.isEmpty())
        m_table.setIndexFieldNames(indexFieldNames);
    else if (!indexName.isEmpty())
        m_table.setIndexName(indexName);
    m_source.setDataset(&m_table);
    m_table.open();
    setHelpFile(m_context.helpFile());
}

void RegisterForm::setKeyMessages(const QString &keyField,
                                  ui::DbEdit *keyEdit,
                                  const QString &inUse,
                                  const QString &missing)
{
    m_keyMessages = { keyField, keyEdit, inUse, missing };
    m_table.onPostError
        = [this](db::Dataset &, const db::EngineError &error) { return postError(error); };
}

db::PostErrorAction RegisterForm::postError(const db::EngineError &error)
{
    // A key in use and an empty required field both count as the key's fault: each shows its
    // message from setKeyMessages, clears the key and focuses its edit.
    const bool keyWrong = error.code() == db::ErrorCode::KeyViolation
        || error.code() == db::ErrorCode::RequiredFieldEmpty;
    if (error.code() == db::ErrorCode::KeyViolation)
        this->error(m_keyMessages.inUse);
    else if (error.code() == db::ErrorCode::RequiredFieldEmpty)
        this->error(m_keyMessages.missing);
    else
        this->error(error.message());
    if (keyWrong) {
        // postError is installed only by setKeyMessages, so the key field and its edit are known
        // here.
        m_table.fieldByName(m_keyMessages.field).clear();
        m_keyMessages.edit->setFocus();
    }
    return db::PostErrorAction::Abort; // the record stays in edit state
}

bool RegisterForm::commitEdits()
{
    // Stops at the first edit that refuses; the edits after it are not written.
    for (ui::DbEdit *edit : m_editPanel->findChildren<ui::DbEdit *>())
        if (!edit->updateRecord())
            return false;
    return true;
}

bool RegisterForm::saveShown()
{
    if (!commitEdits())
        return false;
    m_table.post(); // nothing when not editing
    return true;
}

void RegisterForm::newRecord(QWidget *firstEdit)
{
    if (!commitEdits())
        return;
    m_table.append(); // the record shown is saved first
    firstEdit->setFocus();
}

void RegisterForm::deleteRecord()
{
    // Delete on an empty table does nothing.
    if (!m_table.isEmpty())
        m_table.deleteRecord();
}

void RegisterForm::leaveEditing()
{
    // A record in edit or insert state that nothing changed is cancelled, not posted.
    if (m_table.state() != db::DatasetState::Browse) {
        if (m_table.modified())
            m_table.post();
        else
            m_table.cancel();
    }
}

void RegisterForm::sortBy(const QString &indexName)
{
    if (!commitEdits())
        return;
    // The record must leave edit state before the index changes.
    leaveEditing();
    m_table.setIndexName(indexName);
}

void RegisterForm::resetStatisticsAfterAsking(const QString &question)
{
    if (!commitEdits() || !confirm(question))
        return;
    leaveEditing();
    // Every record changes: on a large register it takes a while. The change runs beside the
    // event loop, so the windows stay drawn, through a table of its own: the window's table is
    // read by its grid and boxes meanwhile. The session is made and ended here, in the window's
    // thread; the work only uses it.
    db::Session session;
    // The separate session gets the same passwords and lock settings as the window's session, so
    // it can open the same table and wait on locks the same way.
    for (const QString &password : m_session->passwords())
        session.addPassword(password);
    session.setLockRetryCount(m_session->lockRetryCount());
    session.setLockWaitTime(m_session->lockWaitTime());
    db::Table table(session);
    table.setDatabaseName(m_table.databaseName());
    table.setTableName(m_table.tableName());
    table.open();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    ui::ProgressWindow window(runner(), QStringLiteral("Orvalen - statistics"), this);
    // The work gets the local table by reference, with today's date and the progress the window
    // provides.
    window.runInBackground([&](const sys::Progress &progress) {
        resetStatistics(table, QDate::currentDate(), progress);
    });
    table.close();
    m_table.refresh(); // the grid and boxes show the new sums
    m_table.first();
}

void RegisterForm::importFile(data::ImportRegister target)
{
    if (!commitEdits())
        return;
    // A new record with nothing typed is dropped rather than saved. Any other record must save
    // first, otherwise the import does not start.
    if (m_table.state() == db::DatasetState::Insert && isBlankNewRecord())
        m_table.cancel();
    else if (!saveShown())
        return;
    // The import writes through the window's session; the table is refreshed only when records
    // were imported.
    if (importIntoRegister(m_context, *m_session, target, *this))
        m_table.refresh();
}

void RegisterForm::fillRegisteredDate()
{
    db::Field registered = m_table.fieldByName(QStringLiteral("Registered"));
    // Only an empty date is filled, so a date already entered stays.
    if (registered.isNull())
        registered.setAsDate(QDate::currentDate());
}

void RegisterForm::showHelpTopic(const QString &topic)
{
    // Without a help system, nothing is shown.
    if (m_context.help)
        m_context.help->showTopic(m_context.helpFile(), topic);
}

bool RegisterForm::isBlankNewRecord()
{
    return isBlankRecord(m_table);
}

void RegisterForm::FormClose()
{
    // A refused edit throws AbortError, and done then leaves the window open.
    if (!commitEdits())
        throw db::AbortError();
    if (m_table.state() == db::DatasetState::Insert && isBlankNewRecord())
        m_table.cancel(); // a new record with nothing typed goes without a word
    else
        m_table.post(); // a failure is shown by the post error handling; the window stays open
    // Cleanup runs after the save, so the record just posted is judged by its final fields.
    removeEmptyRecords(m_table, m_namingFields);
    afterCleanup();
    m_table.close();
    // The password leaves the session only after the table is closed.
    if (!m_password.isEmpty())
        m_session->removePassword(m_password);
    // A later done sees this flag and closes without running the procedure again.
    m_closed = true;
}

void RegisterForm::done(int result)
{
    // once closed, a second close only closes
    if (m_closed || guarded([this] { FormClose(); }))
        ui::Form::done(result);
}

} // namespace registers
