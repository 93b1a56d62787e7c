#include "GetInv.h"

#include "DbGrid.h"
#include "DbNavigator.h"
#include "HelpSystem.h"
#include "Invoice.h"
#include "ProgramContext.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

namespace invoicing {

namespace {
enum Column { Document, InvoiceDate, CustomerNo, Customer };
} // namespace

TfmGetInv::TfmGetInv(TfmInvoice &editor, shell::ProgramContext &context, QWidget *parent)
    : ui::Form(*context.runner, QStringLiteral("TfmGetInv"), parent)
    , m_editor(editor)
{
    setWindowTitle(QStringLiteral("Orvalen - get invoice"));
    setHelpContext(26);
    setHelpFile(context.helpFile());

    MainMenu1 = new QMenuBar(this);
    mnBack = MainMenu1->addAction(QStringLiteral("Back"));
    mnHelp = MainMenu1->addAction(QStringLiteral("Help"));
    on(mnBack, &QAction::triggered, [this] { reject(); });
    on(mnHelp, &QAction::triggered, [&context] {
        if (context.help)
            context.help->showTopic(context.helpFile(), QStringLiteral("IDH_GetInv"));
    });

    lbForklar = new QLabel(QStringLiteral("Blue = unprinted, gray = archived"), this);
    lbForklar->setAlignment(Qt::AlignCenter);

    gdFaktsok = new ui::DbGrid(m_editor.dsIHead, runner(), this);
    gdFaktsok->setObjectName(QStringLiteral("gdFaktsok"));
    gdFaktsok->setReadOnly(true);
    gdFaktsok->setToolTip(QStringLiteral("Doubleclick to fetch"));
    gdFaktsok->setColumns({
        {.fieldName = QStringLiteral("Document"), .title = QStringLiteral("Document")},
        {.fieldName = QStringLiteral("Invoice date"), .title = QStringLiteral("Invoice date")},
        {.fieldName = QStringLiteral("Customer no"), .title = QStringLiteral("Customer no")},
        {.fieldName = QStringLiteral("Customer"), .title = QStringLiteral("Customer")},
    });
    db::Table &heads = m_editor.dbIHead;
    gdFaktsok->setRowTextColor([&heads](int, const QList<QVariant> &values) {
        return headColour(values.value(heads.fieldIndex(QStringLiteral("Printed"))),
                          values.value(heads.fieldIndex(QStringLiteral("Archived"))));
    });
    connect(gdFaktsok, &ui::DbGrid::titleClicked, this, [this](int column) { gdFaktsokTitleClick(column); });
    on(gdFaktsok, &QAbstractItemView::doubleClicked, [this] { FetchInvoice(); });
    gdFaktsok->keyDown = [this](QKeyEvent &event, bool &handled) {
        if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
            handled = true;
            FetchInvoice();
        }
    };

    dbnfaktsok = new ui::DbNavigator(m_editor.dsIHead, runner(), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(lbForklar);
    layout->addWidget(gdFaktsok, 1);
    layout->addWidget(dbnfaktsok);

    // where the main window is, as large
    if (const QWidget *main = parentWidget() ? parentWidget()->window() : nullptr)
        setGeometry(main->geometry());
}

TfmGetInv::~TfmGetInv() = default;

QColor TfmGetInv::headColour(const QVariant &printed, const QVariant &archived)
{
    if (printed.isNull() || !printed.toBool())
        return QColor(Qt::blue);
    if (archived.isNull() || !archived.toDate().isValid())
        return QColor(Qt::black);
    return QColor(Qt::gray);
}

void TfmGetInv::gdFaktsokTitleClick(int column)
{
    // the order stays for the editor's life; storing finds heads by ID, whatever the order
    const char *index = column == CustomerNo ? "Customer no" : column == Customer ? "Customer" : "Invoice date";
    m_editor.dbIHead.setIndexName(QString::fromLatin1(index));
}

void TfmGetInv::FetchInvoice()
{
    m_editor.OpenInvoice();
    accept();
}

} // namespace invoicing
