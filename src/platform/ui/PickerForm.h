#pragma once

#include "DbGridModel.h"
#include "MenuForm.h"

#include <QList>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;

namespace db {
class Session;
class Table;
} // namespace db

namespace ui {

class DataSource;
class DbGrid;
class DbNavigator;

// What the pickers share: a window that lists records in a grid and hands the chosen one back.
// A double click on the grid or Enter in it fetches the current record (fetch()); a click on a
// column title goes to titleClick(). Most pickers have the menu bar (addMenu) and a navigator,
// and list a table of their own; those of a register also have the sort panel: "Sorted after:"
// with the order's name, and a search edit that moves to the nearest record of the table's order
// as the user types. A register's picker opens its table each time it is shown, with its table
// password, and closes it again when it closes. This class owns the parts; each picker names
// them as its design does.
class PickerForm : public MenuForm
{
    Q_OBJECT

public:
    // A picker of a table of its own (table(), with the data source source() over it): in a
    // session of its own of that name (session()), or, without a name, in the default session.
    struct OwnTable
    {
        QString sessionName;
    };

    // A picker of another window's data source.
    PickerForm(ModalRunner &runner, const QString &formName, QWidget *parent = nullptr);
    PickerForm(ModalRunner &runner,
               const QString &formName,
               const OwnTable &own,
               QWidget *parent = nullptr);
    ~PickerForm() override;

    // The sort panel (listRegister)
    QFrame *pnlSort = nullptr;
    QLabel *lbSortorder1 = nullptr;
    QLabel *lbSortorder2 = nullptr;
    QLineEdit *edSok = nullptr;

    // Search as you type: the nearest record of the current order at or after the text; an
    // empty text goes to the first record. Nothing is filtered out.
    void edSokChange();

    void done(int result) override;

protected:
    // Takes over the current record.
    virtual void fetch() = 0;
    // A click on the title of a column; nothing unless the picker says.
    virtual void titleClick(int /*column*/) {}

    // The picker's own table (only for a picker made with one).
    db::Session &session() const;
    db::Table &table() const;
    DataSource &source() const;

    DbNavigator *navigator = nullptr; // addNavigator
    DbGrid *grid = nullptr; // addPickerGrid

    // The navigator over the source.
    DbNavigator *addNavigator(DataSource &source);
    // The grid over the source; read-only unless said otherwise.
    DbGrid *addPickerGrid(DataSource &source,
                          const QString &name,
                          const QString &hint,
                          const QList<DbGridColumn> &columns,
                          bool readOnly = true);
    // The picker's own table lists a register of the folder, read-only: opened in index order,
    // with the password added to its session, each time the window is shown (unless it is open
    // already), and closed with the password removed when the window closes. The sort panel
    // searches it, lbSortorder2 showing the order's name.
    void listRegister(const QString &folder,
                      const QString &tableName,
                      const QString &password,
                      const QString &index,
                      const QString &orderShown);
    // Switches the searched table to an index and shows the name of the order.
    void sortBy(const QString &index, const QString &orderShown);

    // Places the window over the main window's full height, from the given part of its width
    // to its right edge (1/2: the right half; 0: the whole window).
    void placeOverMainWindow(int leftNumerator, int leftDenominator);

    void showEvent(QShowEvent *event) override;

private:
    void addSortPanel(const QString &orderShown);

    struct Own;
    std::unique_ptr<Own> m_own; // the picker's own table, when it has one
    bool m_openWhileShown = false;
    QString m_password;
    QString m_index;
};

} // namespace ui
