/*
 * Opens the product register as a picker beside the invoice editor and copies the chosen product
 * into the editor's current row. The constructor builds the menu, the navigator and a two-column
 * grid over the register, ordered by code. A title click sorts the list again. Fetching writes
 * Code, Description, Unit and Price by name into the editor's dbTRow, closes the picker and moves
 * the editor's rows grid to column 3.
 */
#include "Artsok.h"

#include "DbGrid.h"
#include "DbNavigator.h"
#include "Invoice.h"
#include "ProgramContext.h"
#include "TableDefs.h"

#include <QVBoxLayout>

namespace invoicing {

namespace {
const QString CodeIndex = QStringLiteral("Code");
const QString DescriptionIndex = QStringLiteral("Description");
// Positions of the grid's columns in the order addPickerGrid receives them below: Code is 0,
// Description 1.
enum Column { Code, Description };
constexpr int QtyColumn = 3; // of the editor's rows grid
} // namespace

TfmArtsok::TfmArtsok(TfmInvoice &editor, shell::ProgramContext &context, QWidget *parent)
    : ui::PickerForm(*context.runner,
                     QStringLiteral("TfmArtsok"),
                     OwnTable { QStringLiteral("sArtsok") },
                     parent)
    , m_editor(editor)
{
    setWindowTitle(QStringLiteral("Orvalen - search for product"));
    setHelpContext(34);
    setHelpFile(context.helpFile());
    QVBoxLayout *layout = addMenu(context.help, context.helpFile(), QStringLiteral("IDH_GetProd"));

    listRegister(context.DataFolder, data::Tables::Products, context.passwords.products, CodeIndex,
                 CodeIndex);
    addNavigator(dsArtsok);
    addPickerGrid(
        dsArtsok, QStringLiteral("gdArtsok"), QStringLiteral("Double click to fetch product"),
        {
            { .fieldName = QStringLiteral("Code"), .title = QStringLiteral("Code"), .width = 150 },
            { .fieldName = QStringLiteral("Description"), .title = QStringLiteral("Description") },
        });
    gdArtsok->setFitColumns(true);

    layout->addWidget(pnlSort);
    layout->addWidget(dbnArtSok);
    layout->addWidget(gdArtsok, 1);

    placeOverMainWindow(1, 2); // the right half of the main window, its full height
}

TfmArtsok::~TfmArtsok() = default;

void TfmArtsok::gdArtsokTitleClick(int column)
{
    // Any column other than Description sorts by code, Code included; the clicked column's title
    // goes along as the sort label.
    sortBy(column == Description ? DescriptionIndex : CodeIndex,
           gdArtsok->columns().at(column).title);
}

void TfmArtsok::FetchProduct()
{
    db::Table &row = m_editor.dbTRow;
    const auto product = [this](const QString &name) { return dbArtsok.fieldByName(name).value(); };
    // The four fields below are set on the row edit() leaves in editing; the row's other fields
    // keep their values.
    row.edit(); // adds the first row to an empty table
    for (const QString &name : { QStringLiteral("Code"), QStringLiteral("Description"),
                                 QStringLiteral("Unit"), QStringLiteral("Price") })
        row.fieldByName(name).setValue(product(name));
    accept();
    m_editor.gdInvoiceRows->setSelectedColumn(QtyColumn);
}

} // namespace invoicing
