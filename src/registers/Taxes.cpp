#include "Taxes.h"

#include "DbEdit.h"
#include "DbGrid.h"
#include "HelpSystem.h"
#include "ProgramContext.h"
#include "RegisterRecords.h"
#include "TableDefs.h"
#include "qrTaxPrint.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace registers {

namespace {
const QString Description = QStringLiteral("Description");
const int EditHeight = 21;
} // namespace

TfmTaxes::TfmTaxes(shell::ProgramContext &context, TfmqrTaxPrint &printout, QWidget *parent)
    : ui::Form(*context.runner, QStringLiteral("TfmTaxes"), parent)
    , m_context(context)
    , m_printout(printout)
{
    createControls();

    // FormCreate
    dbTaxes.setDatabaseName(m_context.DataFolder);
    dbTaxes.setTableName(data::Tables::Taxes);
    dsTaxes.setDataset(&dbTaxes);
    dbTaxes.open();
    m_printout.setDataset(&dbTaxes);
    setHelpFile(m_context.helpFile());
    setHelpContext(6);
}

TfmTaxes::~TfmTaxes()
{
    m_printout.setDataset(nullptr);
}

void TfmTaxes::createControls()
{
    setWindowTitle(QStringLiteral("Orvalen - taxes"));
    resize(715, 313);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    mnBack = MainMenu1->addAction(QStringLiteral("Back"));
    mnBack->setObjectName(QStringLiteral("mnBack"));
    mnPrint = MainMenu1->addAction(QStringLiteral("Print"));
    mnPrint->setObjectName(QStringLiteral("mnPrint"));
    mnHjalp = MainMenu1->addAction(QStringLiteral("Help"));
    mnHjalp->setObjectName(QStringLiteral("mnHjalp"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(Panel1);

    gdTaxes = new ui::DbGrid(dsTaxes, runner(), Panel1);
    gdTaxes->setObjectName(QStringLiteral("gdTaxes"));
    gdTaxes->setAccessibleName(QStringLiteral("Tax rates"));
    gdTaxes->setColumns(
        { { .fieldName = Description, .width = 500 }, { .fieldName = QStringLiteral("Percent") } });
    gdTaxes->setReadOnly(true); // rates are changed in the edit fields
    gdTaxes->setFindByTyping(true);
    gdTaxes->setRowIndicator(true);
    gdTaxes->setFocusPolicy(Qt::ClickFocus);

    auto *edit = new QWidget(Panel1);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    gdTaxes->setFixedHeight(160);
    panelLayout->addWidget(gdTaxes);
    panelLayout->addWidget(edit, 1);

    lbMomssats = new QLabel(QStringLiteral("Description"), edit);
    lbMomssats->setObjectName(QStringLiteral("lbMomssats"));
    lbMomssats->move(8, 8);
    dbedDescription = new ui::DbEdit(dsTaxes, Description, runner(), edit);
    dbedDescription->setObjectName(QStringLiteral("dbedDescription"));
    dbedDescription->setGeometry(8, 24, 623, EditHeight);
    lbMomssats->setBuddy(dbedDescription);
    Label1 = new QLabel(QStringLiteral("%"), edit);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(639, 8);
    dbedPercent = new ui::DbEdit(dsTaxes, QStringLiteral("Percent"), runner(), edit);
    dbedPercent->setObjectName(QStringLiteral("dbedPercent"));
    dbedPercent->setGeometry(639, 24, 65, EditHeight);
    Label1->setBuddy(dbedPercent);

    btnNy = new QPushButton(QStringLiteral("New post"), edit);
    btnNy->setObjectName(QStringLiteral("btnNy"));
    btnNy->setGeometry(8, 60, 90, 25);
    btnRadera = new QPushButton(QStringLiteral("Delete post"), edit);
    btnRadera->setObjectName(QStringLiteral("btnRadera"));
    btnRadera->setGeometry(104, 60, 90, 25);
    for (QPushButton *b : { btnNy, btnRadera }) {
        b->setFocusPolicy(Qt::ClickFocus);
        b->setAutoDefault(false);
    }
    lbInstruktion1 = new QLabel(QStringLiteral("Select post in the list"), edit);
    lbInstruktion1->setObjectName(QStringLiteral("lbInstruktion1"));
    lbInstruktion1->adjustSize();
    lbInstruktion1->move(210, 66);
    lbInstruktion2 = new QLabel(QStringLiteral("and change or delete in the edit fields"), edit);
    lbInstruktion2->setObjectName(QStringLiteral("lbInstruktion2"));
    lbInstruktion2->adjustSize();
    lbInstruktion2->move(lbInstruktion1->x() + lbInstruktion1->width() + 4, 66);

    on(mnBack, &QAction::triggered, [this] { mnBackClick(); });
    on(mnPrint, &QAction::triggered, [this] { mnPrintClick(); });
    on(mnHjalp, &QAction::triggered, [this] { mnHjalpClick(); });
    on(btnNy, &QPushButton::clicked, [this] { btnNyClick(); });
    on(btnRadera, &QPushButton::clicked, [this] { btnRaderaClick(); });
}

bool TfmTaxes::saveCurrent()
{
    if (!dbedDescription->updateRecord() || !dbedPercent->updateRecord())
        return false;
    dbTaxes.post(); // nothing when not editing
    return true;
}

void TfmTaxes::btnNyClick()
{
    if (!saveCurrent())
        return;
    dbTaxes.append();
    dbedDescription->setFocus();
}

void TfmTaxes::btnRaderaClick()
{
    if (!dbTaxes.isEmpty())
        dbTaxes.deleteRecord();
}

void TfmTaxes::mnBackClick()
{
    if (saveCurrent())
        close();
}

void TfmTaxes::mnPrintClick()
{
    // the list shows what the window shows, the rate being typed included
    if (!saveCurrent())
        return;
    const db::Bookmark current = dbTaxes.bookmark();
    m_printout.report().preview();
    if (dbTaxes.bookmarkValid(current))
        dbTaxes.gotoBookmark(current);
}

void TfmTaxes::mnHjalpClick()
{
    if (m_context.help)
        m_context.help->showTopic(m_context.helpFile(), QStringLiteral("IDH_Taxes"));
}

void TfmTaxes::FormClose()
{
    if (!saveCurrent())
        throw db::AbortError();
    removeEmptyRecords(dbTaxes, { Description });
    m_closed = true;
}

void TfmTaxes::done(int result)
{
    // once closed, a second close only closes
    if (m_closed || guarded([this] { FormClose(); }))
        ui::Form::done(result);
}

} // namespace registers
