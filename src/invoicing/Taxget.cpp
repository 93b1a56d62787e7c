#include "Taxget.h"

#include "DbGrid.h"
#include "Invoice.h"
#include "ProgramContext.h"
#include "TableDefs.h"

#include <QPushButton>

namespace invoicing {

TfmTaxget::TfmTaxget(TfmInvoice &editor, shell::ProgramContext &context, QWidget *parent)
    : ui::PickerForm(*context.runner, QStringLiteral("TfmTaxget"), OwnTable {}, parent)
    , m_editor(editor)
{
    setWindowTitle(QStringLiteral("Orvalen - taxes"));

    dbTaxes.setDatabaseName(context.DataFolder);
    dbTaxes.setTableName(data::Tables::Taxes);
    dbTaxes.setIndexName(QStringLiteral("Description"));
    // a description narrower than 100 or a rate that is not a float is refused here, by name
    dbTaxes.setExpectedFields(data::findTable(data::Tables::Taxes)->structure.fields);
    dbTaxes.open();

    // unlike the other pickers, the tax list may be edited in place
    addPickerGrid(
        dsTaxes, QStringLiteral("gdTaxes"), QString(),
        {
            { .fieldName = QStringLiteral("Percent"), .title = QStringLiteral("Percent") },
            { .fieldName = QStringLiteral("Description"), .title = QStringLiteral("Description") },
        },
        false);
    gdTaxes->setFitColumns(true);

    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    on(btnClose, &QPushButton::clicked, [this] { reject(); });

    placeOverMainWindow(2, 3); // the right third of the main window, its full height
}

TfmTaxget::~TfmTaxget() = default;

void TfmTaxget::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    // the grid over the top two thirds, the button centred one button height under it
    gdTaxes->setGeometry(0, 0, width(), height() * 2 / 3);
    const QSize button = btnClose->sizeHint();
    btnClose->setGeometry((width() - button.width()) / 2, gdTaxes->height() + button.height(),
                          button.width(), button.height());
}

void TfmTaxget::FetchTax()
{
    if (!gdTaxes->commitEditor())
        return;
    db::Table &row = m_editor.dbTRow;
    const QVariant description = dbTaxes.fieldByName(QStringLiteral("Description")).value();
    const QVariant percent = dbTaxes.fieldByName(QStringLiteral("Percent")).value();
    row.edit(); // adds the first row to an empty table
    row.fieldByName(QStringLiteral("Code")).setAsString(QStringLiteral("Tax"));
    row.fieldByName(QStringLiteral("Description")).setValue(description);
    row.fieldByName(QStringLiteral("Qty")).setValue(percent);
    row.fieldByName(QStringLiteral("Unit")).setAsString(QStringLiteral("%"));
    accept();
}

} // namespace invoicing
