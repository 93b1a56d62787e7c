#pragma once

#include "DataSource.h"
#include "DbGrid.h"
#include "Form.h"
#include "RegisterImport.h"
#include "Session.h"
#include "Table.h"

#include <QList>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QMenuBar;
class QPushButton;

namespace shell {
struct ProgramContext;
}

namespace ui {
class DbEdit;
}

namespace registers {

// A register window: every record of one table in a grid, the current one in an edit panel
// below it, with New and Delete. What every register does alike lives here: the save checks
// before a command (what was typed is written to the record first), sorting by a column's title,
// the messages for a key already in use or missing, and the close procedure: the record shown is
// saved (a new one nothing was typed into goes without a word), the records left without their
// naming fields are removed and the table is closed. A save that fails keeps the window open.
class RegisterForm : public ui::Form
{
    Q_OBJECT

public:
    // The table opens in a session of the given name; without a name, in the default session.
    RegisterForm(shell::ProgramContext &context,
                 const QString &formName,
                 const QString &sessionName,
                 QWidget *parent = nullptr);
    ~RegisterForm() override;

    // Saves the record shown and removes the records without their naming fields. Throws when
    // the save fails (the message was shown); the window then stays open.
    void FormClose();
    void done(int result) override;

    QMenuBar *menu() const { return m_menu; }
    QWidget *mainPanel() const { return m_mainPanel; }

    db::Session &session() { return *m_session; }
    db::Table &table() { return m_table; }
    ui::DataSource &source() { return m_source; }

protected:
    struct MenuItem
    {
        QAction **action; // the window's member that holds the item
        QString name;
        QString caption;
        std::function<void()> handler;
    };
    // The window's title and size, and its menu bar (MainMenu1) with the items in order.
    void addMenu(const QString &title, const QSize &size, const QList<MenuItem> &items);
    // The main panel under the menu bar and the grid at its top: read-only (records are changed
    // in the edit panel), found by typing, taking no focus from the edit panel. With
    // sortByTitle, a click on a column's title calls titleClicked.
    ui::DbGrid *addGrid(const QString &panelName,
                        const QString &gridName,
                        const QString &accessibleName,
                        const QList<ui::DbGridColumn> &columns,
                        int height,
                        bool sortByTitle);
    // The edit panel: a raised panel of the size, centred under the grid against the bottom
    // edge; without a size, a plain area taking the rest of the window.
    QFrame *addEditPanel(const QSize &size = QSize());
    ui::DbEdit *addEdit(const QString &name, const QString &field);
    QPushButton *
    addButton(const QString &name, const QString &caption, const QString &hint, const QRect &place);

    // Opens the table of the data folder, with the password added to the session (removed again
    // when the register closes). An index given by field names is set as such, else by name.
    void openTable(const QString &tableName,
                   const QString &password,
                   const QString &indexName,
                   const QString &indexFieldNames = QString());
    // Records whose fields of these names are all empty are removed when the register closes.
    void setNamingFields(const QStringList &fields) { m_namingFields = fields; }
    // The messages for a key already in use and a key left empty; either failure clears the key
    // field and puts the focus in its edit. Other failures show the engine's message.
    void setKeyMessages(const QString &keyField,
                        ui::DbEdit *keyEdit,
                        const QString &inUse,
                        const QString &missing);

    // What was typed into the edit panel, written to the record; false when an edit refuses it
    // (the edit said why).
    bool commitEdits();
    // commitEdits, then the record saved; false when the user must mend something first.
    bool saveShown();
    // A new record (the one shown is saved first), the focus in the edit given.
    void newRecord(QWidget *firstEdit);
    void deleteRecord();
    // The grid sorted by the index: the record shown is saved first (or, untouched, left).
    void sortBy(const QString &indexName);
    // Import... in the menu: the record shown is saved, a CSV file chosen and imported through
    // the import window, and the grid shows the table as it is then.
    void importFile(data::ImportRegister target);
    // After the user agrees to the question, every record's period sales move to its total.
    void resetStatisticsAfterAsking(const QString &question);
    // A new record saved without a registration date gets today's.
    void fillRegisteredDate();
    void showHelpTopic(const QString &topic);

    // Hooks of the close procedure: whether the new record shown holds nothing typed, and what
    // a register does once its records are saved and cleaned up, before the table closes.
    virtual bool isBlankNewRecord();
    virtual void afterCleanup() {}

    virtual void titleClicked(int column) { Q_UNUSED(column); }

    shell::ProgramContext &m_context;

private:
    db::PostErrorAction postError(const db::EngineError &error);
    // The record shown saved when it was changed, else left.
    void leaveEditing();

    std::unique_ptr<db::Session> m_ownSession;
    db::Session *m_session;
    db::Table m_table;
    ui::DataSource m_source;
    QMenuBar *m_menu = nullptr;
    QWidget *m_mainPanel = nullptr;
    ui::DbGrid *m_grid = nullptr;
    QFrame *m_editPanel = nullptr;
    QString m_password;
    QStringList m_namingFields;
    struct KeyMessages
    {
        QString field;
        ui::DbEdit *edit = nullptr;
        QString inUse;
        QString missing;
    };
    KeyMessages m_keyMessages;
    bool m_closed = false;
};

} // namespace registers
