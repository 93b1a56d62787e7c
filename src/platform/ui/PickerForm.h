#pragma once

#include "DbGridModel.h"
#include "Form.h"

#include <QList>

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

// What the pickers share: a window that lists records in a grid and hands the chosen one back.
// A double click on the grid or Enter in it fetches the current record (fetch()). Most pickers
// also have the sort panel: "Sorted after:" with the order's name, and a search edit that moves
// to the nearest record of the table's order as the user types. A picker may open its table
// each time it is shown, with its table password, and close it again when it closes.
class PickerForm : public Form
{
    Q_OBJECT

public:
    PickerForm(ModalRunner &runner, const QString &formName, QWidget *parent = nullptr);
    ~PickerForm() override;

    // The sort panel (addSortPanel)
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

    // The grid over the source; read-only unless said otherwise.
    DbGrid *addPickerGrid(DataSource &source,
                          const QString &name,
                          const QString &hint,
                          const QList<DbGridColumn> &columns,
                          bool readOnly = true);
    // The sort panel over the searched table, lbSortorder2 showing the order's name.
    QFrame *addSortPanel(db::Table &searched, const QString &orderShown);
    // Switches the searched table to an index and shows the name of the order.
    void sortBy(const QString &index, const QString &orderShown);

    // The table is opened in index order, with the password added to its session, each time the
    // window is shown (unless it is open already), and closed with the password removed when
    // the window closes.
    void openWhileShown(db::Session &session,
                        db::Table &table,
                        const QString &password,
                        const QString &index);

    // Places the window over the main window's full height, from the given part of its width
    // to its right edge (1/2: the right half; 0: the whole window).
    void placeOverMainWindow(int leftNumerator, int leftDenominator);

    void showEvent(QShowEvent *event) override;

private:
    db::Table *m_searched = nullptr;
    struct OpenWhileShown
    {
        db::Session *session = nullptr;
        db::Table *table = nullptr;
        QString password;
        QString index;
    };
    OpenWhileShown m_open;
};

} // namespace ui
