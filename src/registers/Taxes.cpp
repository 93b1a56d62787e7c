/*
 * Builds the tax-rate register window: a menu, a grid over the Taxes table with Description and
 * Percent columns, two edit fields bound to the same fields, and New and Delete buttons, all
 * placed through RegisterForm helpers. The constructor creates the controls, then opens the table
 * and gives it to the printout, which keeps it until the destructor takes it back. Print saves
 * what is shown, previews the report over this same table, and then returns the cursor to its
 * record if that record still exists.
 */
#include "Taxes.h"

#include "DbEdit.h"
#include "ProgramContext.h"
#include "TableDefs.h"
#include "qrTaxPrint.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace registers {

namespace {
// One field name shared by the grid column, the edit field and the naming fields, so all three
// refer to the same column.
const QString Description = QStringLiteral("Description");
// Pixel height of both edit fields.
const int EditHeight = 21;
} // namespace

TfmTaxes::TfmTaxes(shell::ProgramContext &context, TfmqrTaxPrint &printout, QWidget *parent)
    : RegisterForm(context, QStringLiteral("TfmTaxes"), QString(), parent)
    , m_printout(printout)
{
    createControls();

    // FormCreate
    setNamingFields({ Description });
    openTable(data::Tables::Taxes, QString(), QString());
    // The printout is held by reference and outlives this window, so it is pointed at this
    // window's table here and cleared in the destructor.
    m_printout.setDataset(&dbTaxes);
    // Help context 6 is what this window passes to the help system.
    setHelpContext(6);
}

TfmTaxes::~TfmTaxes()
{
    m_printout.setDataset(nullptr);
}

void TfmTaxes::createControls()
{
    addMenu(QStringLiteral("Orvalen - taxes"), QSize(715, 313),
            {
                { &mnBack, QStringLiteral("mnBack"), QStringLiteral("Back"),
                  [this] { mnBackClick(); } },
                { &mnPrint, QStringLiteral("mnPrint"), QStringLiteral("Print"),
                  [this] { mnPrintClick(); } },
                { &mnHjalp, QStringLiteral("mnHjalp"), QStringLiteral("Help"),
                  [this] { mnHjalpClick(); } },
            });
    // Taken only after addMenu has built the menu bar.
    MainMenu1 = menu();

    gdTaxes = addGrid(
        QStringLiteral("Panel1"), QStringLiteral("gdTaxes"), QStringLiteral("Tax rates"),
        { { .fieldName = Description, .width = 500 }, { .fieldName = QStringLiteral("Percent") } },
        160, false);
    gdTaxes->setRowIndicator(true);
    Panel1 = mainPanel();
    // The panel below the grid; labels, edits and buttons are placed in its coordinates.
    QFrame *edit = addEditPanel();

    lbMomssats = new QLabel(QStringLiteral("Description"), edit);
    lbMomssats->setObjectName(QStringLiteral("lbMomssats"));
    lbMomssats->move(8, 8);
    dbedDescription = addEdit(QStringLiteral("dbedDescription"), Description);
    dbedDescription->setGeometry(8, 24, 623, EditHeight);
    lbMomssats->setBuddy(dbedDescription);
    Label1 = new QLabel(QStringLiteral("%"), edit);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(639, 8);
    dbedPercent = addEdit(QStringLiteral("dbedPercent"), QStringLiteral("Percent"));
    dbedPercent->setGeometry(639, 24, 65, EditHeight);
    Label1->setBuddy(dbedPercent);

    btnNy = addButton(QStringLiteral("btnNy"), QStringLiteral("New post"), QString(),
                      QRect(8, 60, 90, 25));
    btnRadera = addButton(QStringLiteral("btnRadera"), QStringLiteral("Delete post"), QString(),
                          QRect(104, 60, 90, 25));
    // Tab moves between the grid and the edits and skips the buttons; a click still gives them
    // focus.
    for (QPushButton *b : { btnNy, btnRadera })
        b->setFocusPolicy(Qt::ClickFocus);
    lbInstruktion1 = new QLabel(QStringLiteral("Select post in the list"), edit);
    lbInstruktion1->setObjectName(QStringLiteral("lbInstruktion1"));
    lbInstruktion1->adjustSize();
    lbInstruktion1->move(210, 66);
    lbInstruktion2 = new QLabel(QStringLiteral("and change or delete in the edit fields"), edit);
    lbInstruktion2->setObjectName(QStringLiteral("lbInstruktion2"));
    lbInstruktion2->adjustSize();
    // Starts 4 px after the first label's right edge; it needs that label's adjustSize above, or
    // its width would not fit its text.
    lbInstruktion2->move(lbInstruktion1->x() + lbInstruktion1->width() + 4, 66);

    on(btnNy, &QPushButton::clicked, [this] { btnNyClick(); });
    on(btnRadera, &QPushButton::clicked, [this] { btnRaderaClick(); });
}

void TfmTaxes::btnNyClick()
{
    // A new record is started only once the shown one is saved; if the save fails, the cursor
    // stays on the record being edited.
    if (saveShown())
        newRecord(dbedDescription);
}

void TfmTaxes::btnRaderaClick()
{
    deleteRecord();
}

void TfmTaxes::mnBackClick()
{
    close(); // what was typed is saved first; a save that fails keeps the window open
}

void TfmTaxes::mnPrintClick()
{
    // the list shows what the window shows, the rate being typed included
    if (!saveShown())
        return;
    // The preview runs through the table's records and so moves the cursor; it is put back only if
    // the remembered record is still there.
    const db::Bookmark current = dbTaxes.bookmark();
    m_printout.report().preview();
    if (dbTaxes.bookmarkValid(current))
        dbTaxes.gotoBookmark(current);
}

void TfmTaxes::mnHjalpClick()
{
    // The help topic is named here, while the constructor set a numeric context.
    showHelpTopic(QStringLiteral("IDH_Taxes"));
}

} // namespace registers
