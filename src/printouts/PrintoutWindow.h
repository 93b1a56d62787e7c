#pragma once

#include "DataSource.h"
#include "Form.h"
#include "Session.h"
#include "Table.h"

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

// What the customer and the product printouts windows share: a register in a read-only grid
// where the user picks rows (Ctrl+click) in the order the grid is sorted, a panel with a hint
// and one button per list, and the print table "Printfil" that the picked rows are copied into
// before the list is previewed. Opened modally by a register's Print command.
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
    };
    PrintoutWindow(shell::ProgramContext &context, const Design &design, QWidget *parent);

    // Places the grid and the panel (called once the derived window made its grid and buttons).
    void layOut(ui::DbGrid *grid, const QList<QPushButton *> &buttons);
    QPushButton *addButton(const QString &name, const QString &caption);

    // A list button: gathers the picked rows into the print table and, when there are any,
    // previews the list, which is released when the preview closes (also when it fails).
    void printList(const std::function<std::unique_ptr<ListLayout>()> &makeLayout);

    void mnHelpClick();

    shell::ProgramContext &m_context;
    db::Session m_session;
    db::Table m_source { m_session };
    ui::DataSource m_sourceData;
    db::Table m_print; // "Printfil" in the in-memory database, in the default session
    ui::DbGrid *m_grid = nullptr;

private:
    void FormCreate();
    void FormClose();

    Design m_design;
    bool m_closed = false;
};

} // namespace printouts
