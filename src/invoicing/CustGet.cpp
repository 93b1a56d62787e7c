#include "CustGet.h"

#include "DbGrid.h"
#include "DbNavigator.h"
#include "HelpSystem.h"
#include "Invoice.h"
#include "ProgramContext.h"
#include "TableDefs.h"

#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QVBoxLayout>

namespace invoicing {

namespace {
const QString CompanyIndex = QStringLiteral("Company");
const QString ReferenceIndex = QStringLiteral("Reference");
const QString NumberIndex = QStringLiteral("Customer no.");
enum Column { CustNo, Company, Reference, Note };
} // namespace

TfmCustGet::TfmCustGet(TfmInvoice &editor, shell::ProgramContext &context, QWidget *parent)
    : ui::Form(*context.runner, QStringLiteral("TfmCustGet"), parent)
    , m_editor(editor)
    , m_context(context)
{
    setWindowTitle(QStringLiteral("Orvalen - get customer"));
    setHelpContext(27); // F1 uses the program's help file: this window names none of its own

    MainMenu1 = new QMenuBar(this);
    mnClose = MainMenu1->addAction(QStringLiteral("Close"));
    mnHelp = MainMenu1->addAction(QStringLiteral("Help"));
    on(mnClose, &QAction::triggered, [this] { reject(); });
    on(mnHelp, &QAction::triggered, [this] {
        if (m_context.help)
            m_context.help->showTopic(m_context.helpFile(), QStringLiteral("IDH_GetCust"));
    });

    pnlSort = new QFrame(this);
    pnlSort->setObjectName(QStringLiteral("pnlSort"));
    lbSortorder1 = new QLabel(QStringLiteral("Sorted after:"), pnlSort);
    lbSortorder2 = new QLabel(QStringLiteral("Customer no."), pnlSort);
    lbSortorder2->setObjectName(QStringLiteral("lbSortorder2"));
    edSok = new QLineEdit(pnlSort);
    edSok->setObjectName(QStringLiteral("edSok"));
    auto *sortRow = new QHBoxLayout(pnlSort);
    sortRow->addWidget(lbSortorder1);
    sortRow->addWidget(lbSortorder2);
    sortRow->addStretch();
    sortRow->addWidget(edSok);
    on(edSok, &QLineEdit::textChanged, [this] { edSokChange(); });
    on(edSok, &QLineEdit::returnPressed, [this] { focusNextChild(); });

    dbCustGet.setDatabaseName(m_context.DataFolder);
    dbCustGet.setTableName(data::Tables::Customers);
    dbCustGet.setReadOnly(true);
    dsCustGet.setDataset(&dbCustGet);

    dbnCustGet = new ui::DbNavigator(dsCustGet, runner(), this);
    gdCustGet = new ui::DbGrid(dsCustGet, runner(), this);
    gdCustGet->setObjectName(QStringLiteral("gdCustGet"));
    gdCustGet->setReadOnly(true);
    gdCustGet->setToolTip(QStringLiteral("Double click to fetch customer"));
    gdCustGet->setColumns({
        {.fieldName = QStringLiteral("Cust. no"), .title = QStringLiteral("Cust. no"), .width = 50},
        {.fieldName = QStringLiteral("Company"), .title = QStringLiteral("Company"), .width = 100},
        {.fieldName = QStringLiteral("Reference"), .title = QStringLiteral("Reference"), .width = 146},
        {.fieldName = QStringLiteral("Note"), .title = QStringLiteral("Note")},
    });
    gdCustGet->setFitColumns(true);
    connect(gdCustGet, &ui::DbGrid::titleClicked, this, [this](int column) { gdCustGetTitleClick(column); });
    on(gdCustGet, &QAbstractItemView::doubleClicked, [this] { FetchCustomer(); });
    gdCustGet->keyDown = [this](QKeyEvent &event, bool &handled) {
        if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
            handled = true;
            FetchCustomer();
        }
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(pnlSort);
    layout->addWidget(dbnCustGet);
    layout->addWidget(gdCustGet, 1);

    // the right half of the main window, its full height
    if (const QWidget *main = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect area = main->geometry();
        setGeometry(area.left() + area.width() / 2, area.top(), area.width() / 2, area.height());
    }
}

TfmCustGet::~TfmCustGet() = default;

void TfmCustGet::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    guarded([this] { FormActivate(); });
}

void TfmCustGet::FormActivate()
{
    if (dbCustGet.isActive())
        return;
    sCustGet.addPassword(m_context.passwords.customers);
    dbCustGet.setIndexName(CompanyIndex);
    dbCustGet.open();
}

void TfmCustGet::FormClose()
{
    dbCustGet.close();
    sCustGet.removePassword(m_context.passwords.customers);
}

void TfmCustGet::done(int result)
{
    guarded([this] { FormClose(); });
    ui::Form::done(result);
}

void TfmCustGet::edSokChange()
{
    if (!dbCustGet.isActive())
        return;
    if (edSok->text().isEmpty())
        dbCustGet.first();
    else
        dbCustGet.findNearest({edSok->text()});
}

void TfmCustGet::gdCustGetTitleClick(int column)
{
    const QString index = column == Company ? CompanyIndex : column == Reference ? ReferenceIndex : NumberIndex;
    dbCustGet.setIndexName(index);
    lbSortorder2->setText(index);
}

void TfmCustGet::FetchCustomer()
{
    m_editor.fillAddress(dbCustGet);
    m_editor.edCustNo->setText(dbCustGet.fieldByName(QStringLiteral("Cust. no")).asString());
    accept();
    m_editor.edInvDate->setFocus();
}

} // namespace invoicing
