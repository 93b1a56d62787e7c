#include "Artreg.h"

#include "ArtUt.h"

#include "DbEdit.h"
#include "DbGrid.h"
#include "HelpSystem.h"
#include "ProgramContext.h"
#include "RegisterRecords.h"
#include "TableDefs.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace registers {

namespace {

const QString Code = QStringLiteral("Code");
const QString Description = QStringLiteral("Description");
enum Column { ColumnCode, ColumnDescription, ColumnUnit, ColumnPrice };

const QSize EditPanelSize(430, 190);
const int EditHeight = 21;

} // namespace

TfmArtReg::TfmArtReg(shell::ProgramContext &context, QWidget *parent)
    : ui::Form(*context.runner, QStringLiteral("TfmArtReg"), parent)
    , m_context(context)
{
    createControls();
    FormCreate();
}

TfmArtReg::~TfmArtReg() = default;

void TfmArtReg::createControls()
{
    setWindowTitle(QStringLiteral("Orvalen - products"));
    resize(800, 570);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    const auto menuItem = [this](const QString &name, const QString &caption) {
        QAction *item = MainMenu1->addAction(caption);
        item->setObjectName(name);
        return item;
    };
    mnBack = menuItem(QStringLiteral("mnBack"), QStringLiteral("Back"));
    mnPrint = menuItem(QStringLiteral("mnPrint"), QStringLiteral("Print"));
    mnStatistics = menuItem(QStringLiteral("mnStatistics"), QStringLiteral("Reset Statistics"));
    mnHelp = menuItem(QStringLiteral("mnHelp"), QStringLiteral("Help"));

    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(pnlMain);

    gdArtReg = new ui::DbGrid(dsArtReg, runner(), pnlMain);
    gdArtReg->setObjectName(QStringLiteral("gdArtReg"));
    gdArtReg->setAccessibleName(QStringLiteral("Products"));
    gdArtReg->setToolTip(QStringLiteral("Click on the title to sort"));
    gdArtReg->setReadOnly(true);
    gdArtReg->setFindByTyping(true);
    gdArtReg->setFocusPolicy(Qt::ClickFocus);
    gdArtReg->setColumns({
        { .fieldName = Code, .width = 150 },
        { .fieldName = Description },
        { .fieldName = QStringLiteral("Unit") },
        { .fieldName = QStringLiteral("Price") },
    });
    gdArtReg->setFitColumns(true);
    gdArtReg->setFixedHeight(320);

    // the edit panel centred under the grid, against the window's bottom edge
    pnlEdit = new QFrame(pnlMain);
    pnlEdit->setObjectName(QStringLiteral("pnlEdit"));
    pnlEdit->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlEdit->setFixedSize(EditPanelSize);
    auto *mainLayout = new QVBoxLayout(pnlMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    mainLayout->addWidget(gdArtReg);
    mainLayout->addStretch(1);
    mainLayout->addWidget(pnlEdit, 0, Qt::AlignHCenter);

    // An edit at its place, its label ending just before it.
    const auto edit = [this](const QString &name, const QString &field, const QString &caption,
                             int left, int top, int width) {
        auto *e = new ui::DbEdit(dsArtReg, field, runner(), pnlEdit);
        e->setObjectName(name);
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
    for (ui::DbEdit *e : { DBEdit5, DBEdit6, DBEdit7, DBEdit8 })
        e->setFocusPolicy(Qt::ClickFocus);

    const auto button
        = [this](const QString &name, const QString &caption, const QString &hint, int left) {
              auto *b = new QPushButton(caption, pnlEdit);
              b->setObjectName(name);
              b->setToolTip(hint);
              b->setGeometry(left, 155, 75, 25);
              b->setAutoDefault(false);
              return b;
          };
    btnNy = button(QStringLiteral("btnNy"), QStringLiteral("New"), QStringLiteral("New product"),
                   140);
    btnRadera = button(QStringLiteral("btnRadera"), QStringLiteral("Delete"),
                       QStringLiteral("Delete the product"), 215);
    btnRadera->setFocusPolicy(Qt::ClickFocus);

    on(mnBack, &QAction::triggered, [this] { close(); });
    on(mnPrint, &QAction::triggered, [this] { printouts::showProductPrintouts(m_context, this); });
    on(mnStatistics, &QAction::triggered, [this] { mnStatisticsClick(); });
    on(mnHelp, &QAction::triggered, [this] { mnHelpClick(); });
    on(btnNy, &QPushButton::clicked, [this] { btnNyClick(); });
    on(btnRadera, &QPushButton::clicked, [this] { btnRaderaClick(); });
    connect(gdArtReg, &ui::DbGrid::titleClicked, this,
            [this](int column) { guarded([this, column] { gdArtRegTitleClick(column); }); });
}

void TfmArtReg::FormCreate()
{
    sArtReg.addPassword(m_context.passwords.products);
    dbArtReg.setDatabaseName(m_context.DataFolder);
    dbArtReg.setTableName(data::Tables::Products);
    dbArtReg.setIndexFieldNames(Code);
    dbArtReg.beforePost = [this](db::Dataset &) { dbArtRegBeforePost(); };
    dbArtReg.onPostError
        = [this](db::Dataset &, const db::EngineError &error) { return dbArtRegPostError(error); };
    dsArtReg.setDataset(&dbArtReg);
    dbArtReg.open();
    setHelpContext(35);
    setHelpFile(m_context.helpFile());
}

bool TfmArtReg::commitEdits()
{
    for (ui::DbEdit *e : pnlEdit->findChildren<ui::DbEdit *>())
        if (!e->updateRecord())
            return false;
    return true;
}

void TfmArtReg::btnNyClick()
{
    if (!commitEdits())
        return;
    dbArtReg.append(); // the product shown is saved first
    DBEdit1->setFocus();
}

void TfmArtReg::btnRaderaClick()
{
    if (!dbArtReg.isEmpty())
        dbArtReg.deleteRecord();
}

void TfmArtReg::gdArtRegTitleClick(int column)
{
    if (!commitEdits())
        return;
    if (dbArtReg.state() != db::DatasetState::Browse) {
        if (dbArtReg.modified())
            dbArtReg.post();
        else
            dbArtReg.cancel();
    }
    dbArtReg.setIndexName(column == ColumnDescription ? Description : Code);
}

void TfmArtReg::mnStatisticsClick()
{
    if (!commitEdits())
        return;
    if (!confirm(QStringLiteral(
            "This adds \"Periods sales\" to \"Total sales\" and resets \"Periods sales\"."
            "\n\rAll products are reset!\n\rContinue?")))
        return;
    // a walk over every record: on a large register it takes a while
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    resetStatistics(dbArtReg);
}

void TfmArtReg::mnHelpClick()
{
    if (m_context.help)
        m_context.help->showTopic(m_context.helpFile(), QStringLiteral("IDH_Products"));
}

void TfmArtReg::dbArtRegBeforePost()
{
    db::Field registered = dbArtReg.fieldByName(QStringLiteral("Registered"));
    if (registered.isNull())
        registered.setAsDate(QDate::currentDate());
}

db::PostErrorAction TfmArtReg::dbArtRegPostError(const db::EngineError &error)
{
    if (error.code() == db::ErrorCode::KeyViolation
        || error.code() == db::ErrorCode::RequiredFieldEmpty) {
        this->error(error.code() == db::ErrorCode::KeyViolation
                        ? QStringLiteral("Code already in use!")
                        : QStringLiteral("Code must exist!"));
        dbArtReg.fieldByName(Code).clear();
        DBEdit1->setFocus();
    } else {
        this->error(error.message());
    }
    return db::PostErrorAction::Abort; // the record stays in edit state
}

void TfmArtReg::FormClose()
{
    if (!commitEdits())
        throw db::AbortError();
    if (dbArtReg.state() == db::DatasetState::Insert && isBlankRecord(dbArtReg))
        dbArtReg.cancel(); // a new product with nothing typed goes without a word
    else
        dbArtReg.post(); // a failure is shown by the post error handling; the window stays open
    removeEmptyRecords(dbArtReg, { Code, Description });
    dbArtReg.close();
    sArtReg.removePassword(m_context.passwords.products);
    m_closed = true;
}

void TfmArtReg::done(int result)
{
    // once closed, a second close only closes
    if (m_closed || guarded([this] { FormClose(); }))
        ui::Form::done(result);
}

} // namespace registers
