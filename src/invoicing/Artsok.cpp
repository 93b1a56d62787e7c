#include "Artsok.h"

#include "DbGrid.h"
#include "DbNavigator.h"
#include "HelpSystem.h"
#include "Invoice.h"
#include "ProgramContext.h"
#include "TableDefs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QVBoxLayout>

namespace invoicing {

namespace {
const QString CodeIndex = QStringLiteral("Code");
const QString DescriptionIndex = QStringLiteral("Description");
enum Column { Code, Description };
constexpr int QtyColumn = 3; // of the editor's rows grid
} // namespace

TfmArtsok::TfmArtsok(TfmInvoice &editor, shell::ProgramContext &context, QWidget *parent)
    : ui::Form(*context.runner, QStringLiteral("TfmArtsok"), parent)
    , m_editor(editor)
    , m_context(context)
{
    setWindowTitle(QStringLiteral("Orvalen - search for product"));
    setHelpContext(34);
    setHelpFile(m_context.helpFile());

    MainMenu1 = new QMenuBar(this);
    mnBack = MainMenu1->addAction(QStringLiteral("Back"));
    mnHelp = MainMenu1->addAction(QStringLiteral("Help"));
    on(mnBack, &QAction::triggered, [this] { reject(); });
    on(mnHelp, &QAction::triggered, [this] {
        if (m_context.help)
            m_context.help->showTopic(m_context.helpFile(), QStringLiteral("IDH_GetProd"));
    });

    pnlSort = new QFrame(this);
    pnlSort->setObjectName(QStringLiteral("pnlSort"));
    lbSortorder1 = new QLabel(QStringLiteral("Sorted after:"), pnlSort);
    lbSortorder2 = new QLabel(CodeIndex, pnlSort);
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

    dbArtsok.setDatabaseName(m_context.DataFolder);
    dbArtsok.setTableName(data::Tables::Products);
    dbArtsok.setReadOnly(true);
    dsArtsok.setDataset(&dbArtsok);

    dbnArtSok = new ui::DbNavigator(dsArtsok, runner(), this);
    gdArtsok = new ui::DbGrid(dsArtsok, runner(), this);
    gdArtsok->setObjectName(QStringLiteral("gdArtsok"));
    gdArtsok->setReadOnly(true);
    gdArtsok->setToolTip(QStringLiteral("Double click to fetch product"));
    gdArtsok->setColumns({
        {.fieldName = QStringLiteral("Code"), .title = QStringLiteral("Code"), .width = 150},
        {.fieldName = QStringLiteral("Description"), .title = QStringLiteral("Description")},
    });
    gdArtsok->setFitColumns(true);
    connect(gdArtsok, &ui::DbGrid::titleClicked, this, [this](int column) { gdArtsokTitleClick(column); });
    on(gdArtsok, &QAbstractItemView::doubleClicked, [this] { FetchProduct(); });
    gdArtsok->keyDown = [this](QKeyEvent &event, bool &handled) {
        if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
            handled = true;
            FetchProduct();
        }
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(pnlSort);
    layout->addWidget(dbnArtSok);
    layout->addWidget(gdArtsok, 1);

    // the right half of the main window, its full height
    if (const QWidget *main = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect area = main->geometry();
        setGeometry(area.left() + area.width() / 2, area.top(), area.width() / 2, area.height());
    }
}

TfmArtsok::~TfmArtsok() = default;

void TfmArtsok::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    guarded([this] { FormActivate(); });
}

void TfmArtsok::FormActivate()
{
    if (dbArtsok.isActive())
        return;
    sArtsok.addPassword(m_context.passwords.products);
    dbArtsok.setIndexName(CodeIndex);
    dbArtsok.open();
}

void TfmArtsok::FormClose()
{
    dbArtsok.close();
    sArtsok.removePassword(m_context.passwords.products);
}

void TfmArtsok::done(int result)
{
    guarded([this] { FormClose(); });
    ui::Form::done(result);
}

void TfmArtsok::edSokChange()
{
    if (!dbArtsok.isActive())
        return;
    if (edSok->text().isEmpty())
        dbArtsok.first();
    else
        dbArtsok.findNearest({edSok->text()});
}

void TfmArtsok::gdArtsokTitleClick(int column)
{
    dbArtsok.setIndexName(column == Description ? DescriptionIndex : CodeIndex);
    lbSortorder2->setText(gdArtsok->columns().at(column).title);
}

void TfmArtsok::FetchProduct()
{
    db::Table &row = m_editor.dbTRow;
    const auto product = [this](const QString &name) { return dbArtsok.fieldByName(name).value(); };
    row.edit(); // adds the first row to an empty table
    for (const QString &name : {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Unit"),
                                QStringLiteral("Price")})
        row.fieldByName(name).setValue(product(name));
    accept();
    m_editor.gdInvoiceRows->setSelectedColumn(QtyColumn);
}

} // namespace invoicing
