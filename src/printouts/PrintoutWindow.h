#pragma once

#include "DataSource.h"
#include "Form.h"
#include "Session.h"
#include "Table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

namespace shell {
struct ProgramContext;
}

namespace ui {
class DbGrid;
}

namespace printouts {

class ListLayout;

// What the customer and the product printouts windows are: a register in a read-only grid
// where the user picks rows (Ctrl+click) in the order the grid is sorted, a panel with a hint
// and one button per list, and the print table "Printfil" that the picked rows are copied into
// before the list is previewed. Opened modally by a register's Print command. Each window is
// this one with its design (a table: the register, its columns, its lists).
class PrintoutWindow : public ui::Form
{
    Q_OBJECT

public:
    ~PrintoutWindow() override;

    void done(int result) override;

    QMenuBar *MainMenu1 = nullptr;
    QAction *mnBack = nullptr;
    QAction *mnHelp = nullptr;
    QFrame *pnlMain = nullptr;
    QFrame *pnlPrint = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

protected:
    // A column of the grid.
    struct Column
    {
        QString fieldName;
        int width = -1; // pixels; -1: from the field's size
        QString indexName; // the register's order after a click on the column's title
    };
    // A button of the panel and the list it prints.
    struct ListButton
    {
        QString name;
        QString caption;
        std::function<std::unique_ptr<ListLayout>(shell::ProgramContext &)> makeList;
    };
    struct Design
    {
        QString formName;
        QString caption;
        QString sessionName;
        QString tableName; // the register
        QString indexName; // its order when the window opens
        QString password; // its table password
        int helpContext = 0;
        QString helpTopic;
        QStringList hint; // the lines of Memo1
        int panelWidth = 400; // pnlPrint
        QString gridName;
        QString gridToolTip = {}; // none when empty
        bool fitColumns = false; // the columns share the grid's width
        QList<Column> columns;
        QList<ListButton> lists; // in the panel from left to right
    };
    PrintoutWindow(shell::ProgramContext &context, const Design &design, QWidget *parent);

    // A list's maker for ListButton: the list layout List (a ListLayout) for the context.
    template<typename List>
    static std::unique_ptr<ListLayout> makeList(shell::ProgramContext &context)
    {
        return std::make_unique<List>(context);
    }

    // The grid and the list buttons, in the order of the design.
    ui::DbGrid *grid() const { return m_grid; }
    QPushButton *listButton(int list) const { return m_buttons.value(list); }

    void mnHelpClick();
    // The grid's title: the register takes the order of the column.
    void gridTitleClick(int column);
    // A list button: gathers the picked rows into the print table and, when there are any,
    // previews the list, which is released when the preview closes (also when it fails).
    void listClick(int list);

    shell::ProgramContext &m_context;
    db::Session m_session;
    db::Table m_source { m_session };
    ui::DataSource m_sourceData;
    db::Table m_print; // "Printfil" in the in-memory database, in the default session

private:
    void FormCreate();
    void FormClose();
    void addGrid();
    void addListButtons();
    // Places the grid and the panel, the hint above the buttons in one row.
    void layOut();

    Design m_design;
    ui::DbGrid *m_grid = nullptr;
    QList<QPushButton *> m_buttons;
    bool m_closed = false;
};

} // namespace printouts
