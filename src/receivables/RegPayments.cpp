/*
 * Shows a read-only, filtered grid of invoice heads and, under it, a panel where the payment for
 * the selected invoice is typed and registered. Each change of row refills the panel: the amount
 * starts at the invoice's base amount and the date at today, and the rest and the delay are worked
 * out from them. Leaving the amount or date box, caught by eventFilter, works out the rest or the
 * delay again. Register reads both boxes again, hands the payment to ReceivablesStore and
 * refreshes the table. FormCreate opens the table in its own password session and creates the
 * store, and FormClose undoes both once, whether done or the destructor calls it first.
 */
#include "RegPayments.h"

#include "DateText.h"
#include "DbEdit.h"
#include "DbGrid.h"
#include "FormParts.h"
#include "MoneyText.h"
#include "ProgramContext.h"
#include "TableDefs.h"
#include "UserFormats.h"

#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace receivables {

namespace {

// Height of the grid in pixels; the entry panel starts 4 pixels below it.
const int GridHeight = 400;
// The panel is centred under the grid: at the form's fixed 800-pixel width its left edge is (800 -
// 610) / 2 = 95.
const QSize PanelSize(610, 66);
const int EditWidth = 90;
const int EditHeight = 21;

// Grid column numbers in the order setColumns lists them; gdInvHTitleClick switches on the clicked
// number with these.
enum Column { Document, InvoiceNo, InvoiceDate, Total, Rest, Due, Customer };

} // namespace

// Controls are built before FormCreate, so the data source's event connection already exists when
// the table opens, and the Opened event fills the panel for the first row.
TfmRegpayments::TfmRegpayments(shell::ProgramContext &context, QWidget *parent)
    : ui::MenuForm(*context.runner, QStringLiteral("TfmRegpayments"), parent)
    , m_context(context)
{
    createControls();
    FormCreate();
}

// FormClose checks m_closed, so after done has already closed the data this call does nothing
// more.
TfmRegpayments::~TfmRegpayments()
{
    FormClose();
}

// One filter expression: no archive mark, a customer other than the quoted pattern, and a
// non-empty invoice number; FormCreate applies it case-insensitively.
QString TfmRegpayments::paymentFilter()
{
    return QStringLiteral("Archived = NULL AND Customer <>") + QStringLiteral("'standard*'")
        + QStringLiteral(" AND \"Invoice no\" <> ") + QStringLiteral("''");
}

void TfmRegpayments::createControls()
{
    setWindowTitle(QStringLiteral("Orvalen - register payments"));
    setFixedSize(800, 570);

    // The layout returned by addMenu holds the form's body; the help topic and the Back caption go
    // to the menu form.
    QVBoxLayout *layout = addMenu(m_context.help, m_context.helpFile(),
                                  QStringLiteral("IDH_RegPayments"), QStringLiteral("&Back"));
    auto *body = new QWidget(this);
    layout->addWidget(body);

    dsInvH.setDataset(&dbInvH);
    // With auto-edit off, moving through the grid does not put the table into edit mode.
    dsInvH.setAutoEdit(false);
    gdInvH = new ui::DbGrid(dsInvH, runner(), body);
    gdInvH->setObjectName(QStringLiteral("gdInvH"));
    // The grid only chooses an invoice; a payment reaches the data through the store, never
    // through the grid.
    gdInvH->setReadOnly(true);
    gdInvH->setFitColumns(true);
    gdInvH->setColumns({
        { .fieldName = QStringLiteral("Document"), .title = QStringLiteral("Document") },
        { .fieldName = QStringLiteral("Invoice no"), .title = QStringLiteral("Invoice no") },
        { .fieldName = QStringLiteral("Invoice date"), .title = QStringLiteral("Invoice date") },
        { .fieldName = QStringLiteral("Total"), .title = QStringLiteral("Total"), .width = 90 },
        { .fieldName = QStringLiteral("Rest"), .title = QStringLiteral("Rest"), .width = 80 },
        { .fieldName = QStringLiteral("Due"), .title = QStringLiteral("Due") },
        { .fieldName = QStringLiteral("Customer"),
          .title = QStringLiteral("Customer"),
          .width = 168 },
    });
    gdInvH->setGeometry(0, 0, width(), GridHeight);

    // the entry panel directly under the grid, centred on its width
    pnl2 = new QFrame(body);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    pnl2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnl2->setGeometry((gdInvH->width() - PanelSize.width()) / 2, GridHeight + 4, PanelSize.width(),
                      PanelSize.height());

    // Every box and the button share this top inside the panel; placeLabelAbove puts each caption
    // above its box.
    const int top = 30;
    // The rest and the delay are shown, never typed: out of reach like a disabled box, but in
    // normal text, since the rest is the figure the user reads most.
    const auto edit = [this](const QString &name, int left, bool typed) {
        auto *e = new QLineEdit(pnl2);
        e->setObjectName(name);
        e->setGeometry(left, top, EditWidth, EditHeight);
        // Read-only together with no focus keeps edRest and edDelayed out of the tab chain without
        // greying them.
        e->setReadOnly(!typed);
        if (!typed)
            e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    // Bound to the grid's data source, the invoice number follows the selected row with no code
    // here.
    dbedInvoiceNo = new ui::DbEdit(dsInvH, QStringLiteral("Invoice no"), runner(), pnl2);
    dbedInvoiceNo->setObjectName(QStringLiteral("dbedInvoiceNo"));
    dbedInvoiceNo->setGeometry(10, top, EditWidth, EditHeight);
    dbedInvoiceNo->setReadOnly(true);
    dbedInvoiceNo->setFocusPolicy(Qt::NoFocus);
    // Boxes stand 100 pixels apart from left 10; at EditWidth 90 this leaves a 10-pixel gap
    // between boxes.
    edAmount = edit(QStringLiteral("edAmount"), 110, true);
    edAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edDate = edit(QStringLiteral("edDate"), 210, true);
    edRest = edit(QStringLiteral("edRest"), 310, false);
    edRest->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edDelayed = edit(QStringLiteral("edDelayed"), 410, false);
    edDelayed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbInNo
        = ui::placeLabelAbove(dbedInvoiceNo, QStringLiteral("lbInNo"), QStringLiteral("Invoice"));
    lbAmount = ui::placeLabelAbove(edAmount, QStringLiteral("lbAmount"), QStringLiteral("Amount"));
    lbDate = ui::placeLabelAbove(edDate, QStringLiteral("lbDate"), QStringLiteral("Date"));
    lbRest = ui::placeLabelAbove(edRest, QStringLiteral("lbRest"), QStringLiteral("Rest"));
    lbDelayd = ui::placeLabelAbove(edDelayed, QStringLiteral("lbDelayd"),
                                   QStringLiteral("Delayed (days)"));

    btnRegister = new QPushButton(QStringLiteral("Register"), pnl2);
    btnRegister->setObjectName(QStringLiteral("btnRegister"));
    // Placed against the panel's right edge: 610 - 85 = 525, leaving 10 pixels after the 75-pixel
    // button.
    btnRegister->setGeometry(PanelSize.width() - 85, top - 2, 75, 25);
    btnRegister->setAutoDefault(false);

    // Tab runs amount, date, Register; the boxes with no focus stay out of the chain.
    setTabOrder(edAmount, edDate);
    setTabOrder(edDate, btnRegister);
    // The form filters the focus-out events of both boxes itself; eventFilter turns them into
    // edAmountExit and edDateExit.
    edAmount->installEventFilter(this);
    edDate->installEventFilter(this);

    on(btnRegister, &QPushButton::clicked, [this] { btnRegisterClick(); });
    // The clicked column number is matched against Column in gdInvHTitleClick.
    connect(gdInvH, &ui::DbGrid::titleClicked, this,
            [this](int column) { guarded([this, column] { gdInvHTitleClick(column); }); });
    // Only these three events refill the panel, so other dataset events leave a typed amount and
    // date as they are.
    connect(&dsInvH, qOverload<db::DatasetEvent, int>(&ui::DataSource::datasetEvent), this,
            [this](db::DatasetEvent event, int) {
                // every change of the selected row, the view's opening included
                if (event == db::DatasetEvent::Scrolled || event == db::DatasetEvent::Opened
                    || event == db::DatasetEvent::Reloaded)
                    guarded([this] { dbedInvoiceNoChange(); });
            });
}

void TfmRegpayments::FormCreate()
{
    setHelpContext(37);
    setHelpFile(m_context.helpFile());
    // The session gets the password before the table opens in it; FormClose removes it only after
    // the table has closed.
    sInvH.addPassword(m_context.passwords.iHead);
    dbInvH.setDatabaseName(m_context.DataFolder);
    dbInvH.setTableName(data::Tables::IHead);
    // Sorted by invoice date at first; gdInvHTitleClick changes the index.
    dbInvH.setIndexName(QStringLiteral("Invoice date"));
    // Filter and case rule are set and switched on before open, so the first rows shown are
    // already filtered.
    dbInvH.setFilter(paymentFilter());
    dbInvH.setFilterCaseInsensitive(true);
    dbInvH.setFiltered(true);
    dbInvH.open();
    // The store is made last, on the same folder and passwords as the table.
    m_store = std::make_unique<ReceivablesStore>(m_context.DataFolder, m_context.passwords);
}

// Undoes FormCreate in reverse: store, then table, then the session's password; m_closed makes a
// second call return at once.
void TfmRegpayments::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_store.reset();
    dbInvH.close();
    sInvH.removePassword(m_context.passwords.iHead);
}

// Closes the data before the base class finishes, so the table is shut when the user leaves, not
// only when the object is destroyed.
void TfmRegpayments::done(int result)
{
    FormClose();
    ui::Form::done(result);
}

// Refills the panel at once so amount, date and rest show in the new locale's formats.
void TfmRegpayments::setLocale(const QLocale &locale)
{
    m_locale = locale;
    dbedInvoiceNoChange();
}

// The amount still asked for, from the current row's Total and Rest; ReceivablesStore decides how
// the two combine.
db::Currency TfmRegpayments::baseAmount()
{
    return ReceivablesStore::baseAmount(dbInvH.fieldByName(QStringLiteral("Total")).asCurrency(),
                                        dbInvH.fieldByName(QStringLiteral("Rest")).asCurrency());
}

// Gives nullopt for any text parseCurrencyText rejects in the user's format; callers then fall
// back or report it.
std::optional<db::Currency> TfmRegpayments::readAmount() const
{
    db::Currency amount;
    if (!db::parseCurrencyText(edAmount->text(), amount, sys::userTextFormat(m_locale)))
        return std::nullopt;
    return amount;
}

// An invalid QDate means the text did not parse; callers test isValid.
QDate TfmRegpayments::readDate() const
{
    return sys::parseShortDate(edDate->text(), m_locale);
}

void TfmRegpayments::showRest(db::Currency amount)
{
    // Rest is base minus amount: base 500.00 and amount 200.00 show 300.00; an amount above the
    // base shows a negative rest.
    edRest->setText(sys::fixedText(baseAmount() - amount, m_locale));
}

void TfmRegpayments::dbedInvoiceNoChange()
{
    // With no open table or no rows the four boxes are emptied, so no figures from an earlier row
    // remain.
    if (!dbInvH.isActive() || dbInvH.isEmpty()) {
        for (QLineEdit *e : { edAmount, edDate, edRest, edDelayed })
            e->clear();
        return;
    }
    // The amount box gets the full base, so the rest starts at zero: base 500.00 gives amount
    // 500.00 and rest 0.00; value_or(base) gives the same zero if the written text does not read
    // back.
    const db::Currency base = baseAmount();
    edAmount->setText(sys::fixedText(base, m_locale));
    showRest(readAmount().value_or(base));
    const QDate today = QDate::currentDate();
    edDate->setText(sys::formatShortDate(today, m_locale));
    const QDate due = dbInvH.fieldByName(QStringLiteral("Due")).asDate();
    // The delay counts from the row's due date to today; ReceivablesStore.delayDays sets how days
    // are counted.
    edDelayed->setText(QString::number(ReceivablesStore::delayDays(due, today)));
}

// Runs when the amount box loses focus; a bad amount is reported while the box keeps its text and
// the rest its last value.
void TfmRegpayments::edAmountExit()
{
    if (!dbInvH.isActive() || dbInvH.isEmpty())
        return;
    const std::optional<db::Currency> amount = readAmount();
    if (!amount) {
        error(QStringLiteral("'%1' is not a valid amount").arg(edAmount->text()));
        return;
    }
    showRest(*amount);
}

void TfmRegpayments::edDateExit()
{
    const QDate date = readDate();
    if (!date.isValid()) {
        // emptied and refocused without a word; the delay keeps its value
        edDate->clear();
        edDate->setFocus();
        return;
    }
    // The delay follows the typed payment date, not today, and is only shown when there is a row
    // to take Due from.
    if (dbInvH.isActive() && !dbInvH.isEmpty()) {
        const QDate due = dbInvH.fieldByName(QStringLiteral("Due")).asDate();
        edDelayed->setText(QString::number(ReceivablesStore::delayDays(due, date)));
    }
}

void TfmRegpayments::btnRegisterClick()
{
    // Checks the amount, then the date, each with a message and focus on the box at fault; only
    // when both parse does the payment go to the store.
    if (!dbInvH.isActive() || dbInvH.isEmpty())
        return;
    // What the boxes show now counts, also when a box was not left: the amount and the date are
    // read again, and the rest is worked out from the amount, not taken from the rest box.
    const std::optional<db::Currency> amount = readAmount();
    if (!amount) {
        error(QStringLiteral("'%1' is not a valid amount").arg(edAmount->text()));
        edAmount->setFocus();
        return;
    }
    const QDate paid = readDate();
    if (!paid.isValid()) {
        error(QStringLiteral("'%1' is not a valid date").arg(edDate->text()));
        edDate->setFocus();
        return;
    }
    const qint64 id = dbInvH.fieldByName(QStringLiteral("ID")).asInteger();
    // The last argument is today's date, kept apart from the typed payment date.
    m_store->registerPayment(id, *amount, paid, QDate::currentDate());
    // a settled invoice leaves the view; the grid moves to a neighbour and the panel follows
    dbInvH.refresh();
}

// Sorts by the index of the clicked column; Invoice date, Total, Rest and any number outside
// Column fall back to Invoice date. Column 6, for example, is Customer and sorts by the Customer
// index.
void TfmRegpayments::gdInvHTitleClick(int column)
{
    const char *index = "Invoice date";
    switch (column) {
    case Document:
        index = "Document";
        break;
    case InvoiceNo:
        index = "Invoice no";
        break;
    case Customer:
        index = "Customer";
        break;
    case Due:
        index = "Due";
        break;
    default:
        break; // Invoice date, Total and Rest
    }
    dbInvH.setIndexName(QString::fromLatin1(index));
}

// The event always goes on to the base filter afterwards, so the boxes handle focus as usual; the
// exit handlers only run first.
bool TfmRegpayments::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // a popup or another window taking the focus is no leaving
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Tab, a click and other reasons count as leaving the box.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (watched == edAmount)
                guarded([this] { edAmountExit(); });
            else if (watched == edDate)
                guarded([this] { edDateExit(); });
        }
    }
    return ui::Form::eventFilter(watched, event);
}

} // namespace receivables
