/*
 * Builds the product register window: a menu, a grid of products and an edit panel bound to the
 * Products table, with New and Delete buttons. The constructor makes the controls before
 * FormCreate opens the table, because FormCreate ties the key messages to DBEdit1. Clicking a grid
 * title re-sorts by Description or Code. The menu reaches printouts, import, the statistics reset
 * and help.
 */
#include "Artreg.h"

#include "ArtUt.h"

#include "DbEdit.h"
#include "ProgramContext.h"
#include "TableDefs.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace registers {

namespace {

const QString Code = QStringLiteral("Code");
const QString Description = QStringLiteral("Description");
// Follows the order of the grid's columns below. Only ColumnDescription is tested; every other
// column sorts by Code.
enum Column { ColumnCode, ColumnDescription, ColumnUnit, ColumnPrice };

const QSize EditPanelSize(430, 190);
const int EditHeight = 21;

} // namespace

TfmArtReg::TfmArtReg(shell::ProgramContext &context, QWidget *parent)
    : RegisterForm(context, QStringLiteral("TfmArtReg"), QStringLiteral("sArtReg"), parent)
{
    createControls();
    FormCreate();
}

TfmArtReg::~TfmArtReg() = default;

void TfmArtReg::createControls()
{
    addMenu(QStringLiteral("Orvalen - products"), QSize(800, 570),
            {
                { &mnBack, QStringLiteral("mnBack"), QStringLiteral("Back"), [this] { close(); } },
                { &mnPrint, QStringLiteral("mnPrint"), QStringLiteral("Print"),
                  [this] { printouts::showProductPrintouts(m_context, this); } },
                { &mnImport, QStringLiteral("mnImport"), QStringLiteral("Import..."),
                  [this] { importFile(data::ImportRegister::Products); } },
                { &mnStatistics, QStringLiteral("mnStatistics"), QStringLiteral("Reset Statistics"),
                  [this] { mnStatisticsClick(); } },
                { &mnHelp, QStringLiteral("mnHelp"), QStringLiteral("Help"),
                  [this] { mnHelpClick(); } },
            });
    MainMenu1 = menu();

    gdArtReg
        = addGrid(QStringLiteral("pnlMain"), QStringLiteral("gdArtReg"), QStringLiteral("Products"),
                  {
                      { .fieldName = Code, .width = 150 },
                      { .fieldName = Description },
                      { .fieldName = QStringLiteral("Unit") },
                      { .fieldName = QStringLiteral("Price") },
                  },
                  320, true);
    gdArtReg->setFitColumns(true);
    pnlMain = mainPanel();
    // pnlEdit must be set before the edit lambda below first runs, because each label it makes is
    // parented to pnlEdit.
    pnlEdit = addEditPanel(EditPanelSize);

    // An edit at its place, its label ending just before it.
    const auto edit = [this](const QString &name, const QString &field, const QString &caption,
                             int left, int top, int width) {
        ui::DbEdit *e = addEdit(name, field);
        e->setGeometry(left, top, width, EditHeight);
        auto *l = new QLabel(caption, pnlEdit);
        l->setObjectName(QStringLiteral("lb") + name);
        l->adjustSize();
        l->move(left - l->width() - 6, top + 3);
        l->setBuddy(e);
        return e;
    };
    DBEdit1 = edit(QStringLiteral("DBEdit1"), Code, QStringLiteral("Code"), 100, 10, 150);
    DBEdit2
        = edit(QStringLiteral("DBEdit2"), Description, QStringLiteral("Description"), 100, 35, 304);
    DBEdit3 = edit(QStringLiteral("DBEdit3"), QStringLiteral("Unit"), QStringLiteral("Unit"), 100,
                   62, 34);
    DBEdit4 = edit(QStringLiteral("DBEdit4"), QStringLiteral("Price"), QStringLiteral("Price"), 175,
                   62, 64);
    DBEdit5 = edit(QStringLiteral("DBEdit5"), QStringLiteral("Total sales"),
                   QStringLiteral("Total sales"), 100, 92, 64);
    DBEdit6 = edit(QStringLiteral("DBEdit6"), QStringLiteral("Periods sales"),
                   QStringLiteral("Periods sales"), 270, 92, 64);
    DBEdit7 = edit(QStringLiteral("DBEdit7"), QStringLiteral("Registered"),
                   QStringLiteral("Registrered"), 100, 117, 64);
    DBEdit8 = edit(QStringLiteral("DBEdit8"), QStringLiteral("Last invoice"),
                   QStringLiteral("Last invoice"), 270, 117, 64);
    // the statistics are shown; only the period's sales can be corrected by hand
    for (ui::DbEdit *e : { DBEdit5, DBEdit7, DBEdit8 }) {
        e->setEnabled(false);
        e->setReadOnly(true);
    }
    // ClickFocus keeps all four statistics edits out of the Tab order, the editable period field
    // too, while a click still reaches them.
    for (ui::DbEdit *e : { DBEdit5, DBEdit6, DBEdit7, DBEdit8 })
        e->setFocusPolicy(Qt::ClickFocus);

    btnNy = addButton(QStringLiteral("btnNy"), QStringLiteral("New"), QStringLiteral("New product"),
                      QRect(140, 155, 75, 25));
    btnRadera = addButton(QStringLiteral("btnRadera"), QStringLiteral("Delete"),
                          QStringLiteral("Delete the product"), QRect(215, 155, 75, 25));
    // Delete is also kept out of the Tab order; New stays in it.
    btnRadera->setFocusPolicy(Qt::ClickFocus);
    on(btnNy, &QPushButton::clicked, [this] { btnNyClick(); });
    on(btnRadera, &QPushButton::clicked, [this] { btnRaderaClick(); });
}

void TfmArtReg::FormCreate()
{
    // fillRegisteredDate runs before every post of the product table.
    dbArtReg.beforePost = [this](db::Dataset &) { fillRegisteredDate(); };
    setKeyMessages(Code, DBEdit1, QStringLiteral("Code already in use!"),
                   QStringLiteral("Code must exist!"));
    setNamingFields({ Code, Description });
    // Opened with the products password. Code is passed last, the same field the grid falls back
    // to when sorting.
    openTable(data::Tables::Products, m_context.passwords.products, QString(), Code);
    setHelpContext(35);
}

void TfmArtReg::btnNyClick()
{
    newRecord(DBEdit1);
}

void TfmArtReg::btnRaderaClick()
{
    deleteRecord();
}

void TfmArtReg::gdArtRegTitleClick(int column)
{
    // Column 1 sorts by Description; any other column, Unit and Price included, sorts by Code.
    sortBy(column == ColumnDescription ? Description : Code);
}

void TfmArtReg::mnStatisticsClick()
{
    resetStatisticsAfterAsking(QStringLiteral(
        "This adds \"Periods sales\" to \"Total sales\" and resets \"Periods sales\"."
        "\n\rAll products are reset!\n\rContinue?"));
}

void TfmArtReg::mnHelpClick()
{
    showHelpTopic(QStringLiteral("IDH_Products"));
}

} // namespace registers
