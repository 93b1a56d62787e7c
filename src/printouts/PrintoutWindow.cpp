/*
 * Builds a register's printout window from a Design: a menu, a read-only multi-select grid over
 * the source table, and a panel with a hint and one button per list. The constructor opens the
 * source and creates the print table through FormCreate. FormClose undoes that in reverse, once,
 * from done or from the destructor. A list button runs a fixed path: the selected rows are
 * gathered into the print table under a progress window, the list's report makes its pages from
 * that table, the selection is cleared, and the pages are previewed.
 */
#include "PrintoutWindow.h"

#include "DbGrid.h"
#include "HelpSystem.h"
#include "ListLayout.h"
#include "PrintTable.h"
#include "ProgramContext.h"
#include "ProgressWindow.h"
#include "Report.h"
#include "prev2_32.h"

#include <QAction>
#include <QFrame>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace printouts {

namespace {
// Fixed pixel sizes; layOut places every widget by them and then fixes the window's size.
constexpr int WindowWidth = 800;
constexpr int WindowHeight = 570;
constexpr int GridHeight = 385;
constexpr int PanelLeft = 200;
constexpr int PanelHeight = 130;
constexpr int ButtonHeight = 25;
constexpr int Gap = 8;
} // namespace

PrintoutWindow::PrintoutWindow(shell::ProgramContext &context,
                               const Design &design,
                               QWidget *parent)
    : ui::Form(*context.runner, design.formName, parent)
    , m_context(context)
    , m_session(design.sessionName)
    , m_design(design)
{
    setWindowTitle(design.caption);
    resize(WindowWidth, WindowHeight);

    MainMenu1 = new QMenuBar(this);
    mnBack = MainMenu1->addAction(QStringLiteral("Back"));
    mnHelp = MainMenu1->addAction(QStringLiteral("Help"));
    // Back rejects the dialog, which ends in done and so closes the tables.
    on(mnBack, &QAction::triggered, [this] { reject(); });
    on(mnHelp, &QAction::triggered, [this] { mnHelpClick(); });

    pnlMain = new QFrame(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlPrint = new QFrame(pnlMain);
    pnlPrint->setObjectName(QStringLiteral("pnlPrint"));
    pnlPrint->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Memo1 = new QPlainTextEdit(pnlPrint);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(design.hint.join(QLatin1Char('\n')));
    Memo1->setBackgroundRole(QPalette::Window);
    Memo1->viewport()->setBackgroundRole(QPalette::Window);

    // The register opens read-only from the data folder. The print table is opened by name in the
    // in-memory database, under the same name PrintTable creates.
    m_source.setDatabaseName(context.DataFolder);
    m_source.setTableName(design.tableName);
    m_source.setReadOnly(true);
    m_sourceData.setDataset(&m_source);
    m_print.setDatabaseName(db::Session::memoryDatabaseName());
    m_print.setTableName(PrintTable::name());

    // FormCreate opens the source and creates the print table before the grid is built on the
    // source.
    FormCreate();
    addGrid();
    addListButtons();
    layOut();
}

PrintoutWindow::~PrintoutWindow()
{
    // If done already ran FormClose, m_closed makes this call return at once.
    guarded([this] { FormClose(); });
}

void PrintoutWindow::FormCreate()
{
    // The password is added before the table opens, and FormClose removes it only after the table
    // is closed.
    m_session.addPassword(m_design.password);
    m_source.setIndexName(m_design.indexName);
    m_source.open();
    // The print table is made afresh with the register's fields each time a window opens.
    PrintTable::create(m_source.structure());
    setHelpContext(m_design.helpContext);
    setHelpFile(m_context.helpFile());
}

void PrintoutWindow::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    // The steps run in the reverse order of FormCreate: the print table is closed before it is
    // dropped, and the source is closed before its password goes.
    m_print.close();
    PrintTable::drop();
    m_source.close();
    m_session.removePassword(m_design.password);
}

void PrintoutWindow::done(int result)
{
    // The tables are closed before the base class ends the dialog.
    guarded([this] { FormClose(); });
    ui::Form::done(result);
}

void PrintoutWindow::addGrid()
{
    m_grid = new ui::DbGrid(m_sourceData, runner(), this);
    m_grid->setObjectName(m_design.gridName);
    if (!m_design.gridToolTip.isEmpty())
        m_grid->setToolTip(m_design.gridToolTip);
    QList<ui::DbGridColumn> columns;
    for (const Column &column : m_design.columns)
        columns.append({ .fieldName = column.fieldName, .width = column.width });
    m_grid->setColumns(columns);
    if (m_design.fitColumns)
        m_grid->setFitColumns(true);
    connect(m_grid, &ui::DbGrid::titleClicked, this,
            [this](int column) { guarded([&] { gridTitleClick(column); }); });
}

void PrintoutWindow::addListButtons()
{
    for (int list = 0; list < m_design.lists.size(); ++list) {
        const ListButton &design = m_design.lists[list];
        auto *button = new QPushButton(design.caption, pnlPrint);
        button->setObjectName(design.name);
        button->setAutoDefault(false);
        // The list's index is captured by value and looked up in the design when the button is
        // clicked.
        on(button, &QPushButton::clicked, [this, list] { listClick(list); });
        m_buttons.append(button);
    }
}

void PrintoutWindow::layOut()
{
    // Once reparented into pnlMain, the grid's geometry below is taken relative to that panel.
    m_grid->setParent(pnlMain);
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->setMultiSelect(true);

    const int menuHeight = MainMenu1->sizeHint().height();
    MainMenu1->setGeometry(0, 0, WindowWidth, menuHeight);
    pnlMain->setGeometry(0, menuHeight, WindowWidth, WindowHeight - menuHeight);
    m_grid->setGeometry(0, 0, WindowWidth, GridHeight);
    // With a 22-pixel menu, for example, pnlMain is 548 high and the panel's top is at 548 - 130 =
    // 418, below the 385-pixel grid.
    pnlPrint->setGeometry(PanelLeft, pnlMain->height() - PanelHeight, m_design.panelWidth,
                          PanelHeight);

    // the hint above, the buttons in one row below it
    const int inner = m_design.panelWidth - 2 * Gap;
    // 130 - 8 - 25 = 97, so the hint gets 97 - 16 = 81 pixels of height above the buttons.
    const int buttonTop = PanelHeight - Gap - ButtonHeight;
    Memo1->setGeometry(Gap, Gap, inner, buttonTop - 2 * Gap);
    const int count = int(m_buttons.size());
    // With the default width of 400 and three buttons: inner is 384, each button is (384 - 16) / 3
    // = 122 wide, and they start at 8, 138 and 268.
    const int width = (inner - (count - 1) * Gap) / count;
    for (int i = 0; i < count; ++i)
        m_buttons[i]->setGeometry(Gap + i * (width + Gap), buttonTop, width, ButtonHeight);
    setFixedSize(WindowWidth, WindowHeight);
}

// A title beyond the columns sorts as the first column's.
void PrintoutWindow::gridTitleClick(int column)
{
    const bool known = column >= 0 && column < m_design.columns.size();
    // With no columns in the design, value(0) gives an empty Column, so the index name becomes
    // empty.
    m_source.setIndexName(m_design.columns.value(known ? column : 0).indexName);
}

void PrintoutWindow::listClick(int list)
{
    // The layout lives until this call returns, and the report reference points into it.
    const std::unique_ptr<ListLayout> layout = m_design.lists[list].makeList(m_context);
    reports::Report &report = layout->report();
    reports::Pages pages;
    {
        // Gathering a long list and making its pages take a while: the progress window shows
        // how far, and its Cancel stops either. No list is shown then, the print table is left
        // empty and the rows picked stay picked.
        ui::ProgressWindow window(runner(), QStringLiteral("Orvalen - list"), this);
        const sys::Progress progress = window.progress();
        // A false result covers both an empty selection and a stop; the selection is left as it
        // was.
        if (!PrintTable::gather(*this, m_source, *m_grid, m_print, progress))
            return;
        // The list is bound to the print table only after the table has been filled.
        layout->bind(m_print);
        try {
            pages = TfrmNetScapePreview::produce(report, progress);
        } catch (const sys::Stopped &) {
            // A stop during page making empties the gathered rows as well.
            m_print.emptyTable();
            return;
        }
    }
    // every list needs a fresh selection
    m_grid->clearSelection();
    m_grid->viewport()->update();
    report.preview(pages);
}

void PrintoutWindow::mnHelpClick()
{
    // Without a help system the Help menu does nothing.
    if (!m_context.help)
        return;
    m_context.help->setApplicationHelpFile(m_context.helpFile());
    m_context.help->showTopic(m_context.helpFile(), m_design.helpTopic);
}

} // namespace printouts
