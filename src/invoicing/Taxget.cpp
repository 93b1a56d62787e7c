#include "Taxget.h"

#include "DbGrid.h"
#include "Invoice.h"
#include "ProgramContext.h"
#include "TableDefs.h"

#include <QKeyEvent>
#include <QPushButton>

namespace invoicing {

TfmTaxget::TfmTaxget(TfmInvoice &editor, shell::ProgramContext &context, QWidget *parent)
    : ui::Form(*context.runner, QStringLiteral("TfmTaxget"), parent)
    , m_editor(editor)
{
    setWindowTitle(QStringLiteral("Orvalen - taxes"));

    dbTaxes.setDatabaseName(context.DataFolder);
    dbTaxes.setTableName(data::Tables::Taxes);
    dbTaxes.setIndexName(QStringLiteral("Description"));
    // a description narrower than 100 or a rate that is not a float is refused here, by name
    dbTaxes.setExpectedFields(data::findTable(data::Tables::Taxes)->structure.fields);
    dbTaxes.open();
    dsTaxes.setDataset(&dbTaxes);

    gdTaxes = new ui::DbGrid(dsTaxes, runner(), this);
    gdTaxes->setObjectName(QStringLiteral("gdTaxes"));
    gdTaxes->setColumns({
        {.fieldName = QStringLiteral("Percent"), .title = QStringLiteral("Percent")},
        {.fieldName = QStringLiteral("Description"), .title = QStringLiteral("Description")},
    });
    gdTaxes->setFitColumns(true);
    on(gdTaxes, &QAbstractItemView::doubleClicked, [this] { FetchTax(); });
    gdTaxes->keyDown = [this](QKeyEvent &event, bool &handled) {
        if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
            handled = true;
            FetchTax();
        }
    };

    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    on(btnClose, &QPushButton::clicked, [this] { reject(); });

    // the right third of the main window, its full height
    if (const QWidget *main = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect area = main->geometry();
        setGeometry(area.left() + area.width() * 2 / 3, area.top(), area.width() / 3, area.height());
    }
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
