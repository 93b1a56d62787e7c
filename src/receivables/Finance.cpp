/*
 * Runs finance charging on late-paid invoices. FormCreate reads the interest rate, invoice charge,
 * threshold and payment terms, builds a grid of candidates from CandidateSql, adds read-only boxes
 * for the selected row and Skip and Print buttons, then loads the list. Each scroll of qInv
 * recomputes the selected invoice's delay, interest, number and ID. Print fills the invoice editor
 * through MakeFinanceInvoice and shows it; the interest is written to the head only when the
 * editor reports the finance invoice printed. Skip writes 0 instead. Both reload the list, so a
 * marked head drops out of it.
 */
#include "Finance.h"

#include "DbEdit.h"
#include "DbGrid.h"
#include "FormParts.h"
#include "Invoice.h"
#include "MoneyText.h"
#include "ProgramContext.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace receivables {

namespace keys = shell::settings;

namespace {

const int EditHeight = 21;
const int InvoiceNoSize = 15; // the size of "Invoice no"

// Who may be charged: paid in full, late, not yet handled, and an interest above the threshold.
// Only invoices, and only days after the due date, bear interest: a credit invoice settled early
// or a receipt would otherwise show a positive "interest", and a negative threshold would list
// early payments.
const QStringList CandidateSql = {
    QStringLiteral("SELECT * "),
    QStringLiteral("FROM IHEAD "),
    QStringLiteral(
        "WHERE ((Paid <> NULL) AND ((Rest = 0) OR (Rest = NULL)) AND ((Total * :Rta * "
        "Delay) > :Trosk) AND (\"Interest charged\" = NULL) AND (Document = \"Invoice\") "
        "AND (Delay > 0))"),
};

// A decimal setting as the setup window writes it: with the user's decimal separator or a point.
double decimalSetting(const shell::SettingsFile &ini, const QString &key)
{
    // The text is read with a default, then tried in the user's locale and then in the C locale,
    // so it may be in either form. Text that reads as a number in neither form throws an error
    // naming the key. That error comes from readSettings and so stops construction.
    const QString text
        = ini.readString(keys::InvoiceSection, key, keys::DecimalDefaultForFinance).trimmed();
    bool ok = false;
    double value = QLocale::system().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        throw std::runtime_error(
            QStringLiteral(
                "The setting %1 is not a number: \"%2\". Correct it in the program setup.")
                .arg(key, text)
                .toStdString());
    return value;
}

} // namespace

db::Currency interestFor(db::Currency total, qint64 delayDays, double ratePercent)
{
    // 36000 is 360 days times 100 for the percent. For example, a total of 1000.00 paid 30 days
    // late at 8 percent gives 1000 × 30 × 8 / 36000 = 6.6666..., which is stored as 6.6667.
    const long double interest = (long double)total.scaled() / db::Currency::Scale
        * (long double)delayDays * (long double)ratePercent / 36000.0L;
    // to ten-thousandths, halves to even, from the extended value itself
    const long double scaled = interest * db::Currency::Scale;
    return db::Currency::fromScaled(std::int64_t(std::nearbyintl(scaled))); // halves to even
}

TfmFinance::TfmFinance(shell::ProgramContext &context, QWidget *parent)
    : HeadListForm(context, QStringLiteral("TfmFinance"), QStringLiteral("sInv"), parent)
{
    FormCreate();
}

TfmFinance::~TfmFinance() = default;

void TfmFinance::FormCreate()
{
    qInv.setDatabaseName(m_context.DataFolder);
    closeOnClose({ &qInv });
    dsInv.setDataset(&qInv);
    dsInv.setAutoEdit(false);
    // Hooked before any query opens, so every move in the grid recomputes the selected invoice's
    // figures.
    qInv.afterScroll = [this](db::Dataset &) { qInvAfterScroll(); };
    // Settings are read before the first query, because FindCandidates binds InterestRate and
    // ThresholdAmount.
    readSettings();
    createControls();
    setHelpContext(41);
    // Runs after createControls, so the computed boxes can be filled on the first load.
    FindCandidates();
}

void TfmFinance::readSettings()
{
    const shell::SettingsFile ini(QDir(m_context.DataFolder).filePath(keys::InvoiceFileName));
    InterestRate = decimalSetting(ini, keys::InterestrateKey);
    InvoiceChargeAmount = db::Currency::fromDouble(decimalSetting(ini, keys::InvoiceChargeKey));
    ThresholdAmount = db::Currency::fromDouble(decimalSetting(ini, keys::ThresholdKey));
    TermsDays = ini.readInteger(keys::InvoiceSection, keys::TermsKey, keys::TermsDefault);
}

// ---- building ---------------------------------------------------------------------------------

void TfmFinance::createControls()
{
    addClient(QStringLiteral("Orvalen - finance charging"), QStringLiteral("IDH_Finance"));
    gdInv = addList(dsInv, QStringLiteral("gdInv"),
                    {
                        column(QStringLiteral("Invoice no")),
                        dateColumn(QStringLiteral("Invoice date"), 80),
                        column(QStringLiteral("Customer"), 250),
                        column(QStringLiteral("Total"), 90),
                        dateColumn(QStringLiteral("Due"), 80),
                        dateColumn(QStringLiteral("Paid"), 80),
                        column(QStringLiteral("Delay"), 50),
                    });

    // Each DbEdit is bound by field name to dsInv, so it follows the grid's current row without
    // further code. It is read-only and takes no focus, so the form never edits the head through
    // it.
    const auto dbBox = [this](ui::DbEdit *&edit, const char *name, const char *field) {
        edit = new ui::DbEdit(dsInv, QString::fromLatin1(field), runner(), client);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
    };
    dbBox(dbedInvoice, "dbedInvoice", "Invoice no");
    dbBox(dbedTotal, "dbedTotal", "Total");
    dbBox(dbedDue, "dbedDue", "Due");
    dbBox(dbedPaid, "dbedPaid", "Paid");
    dbBox(dbedDelay, "dbedDelay", "Delay");
    // These plain boxes hold computed figures that are not stored fields; qInvAfterScroll fills
    // them.
    const auto box = [this](QLineEdit *&edit, const char *name) {
        edit = new QLineEdit(client);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setAlignment(Qt::AlignRight);
    };
    box(edInterest, "edInterest");
    box(edInvCharge, "edInvCharge");
    box(edToInvoice, "edToInvoice");

    lbInvoice
        = ui::placeLabel(client, QStringLiteral("lbInvoice"), QStringLiteral("Invoice"), QPoint());
    lbTotal = ui::placeLabel(client, QStringLiteral("lbTotal"), QStringLiteral("Total"), QPoint());
    lbDue = ui::placeLabel(client, QStringLiteral("lbDue"), QStringLiteral("Due"), QPoint());
    lbPaid = ui::placeLabel(client, QStringLiteral("lbPaid"), QStringLiteral("Paid"), QPoint());
    lbDelay = ui::placeLabel(client, QStringLiteral("lbDelay"), QStringLiteral("Delay"), QPoint());
    lbInterest = ui::placeLabel(client, QStringLiteral("lbInterest"), QStringLiteral("Interest"),
                                QPoint());
    lbInvCharge = ui::placeLabel(client, QStringLiteral("lbInvCharge"),
                                 QStringLiteral("Invoice charge"), QPoint());
    lbToInvoice = ui::placeLabel(client, QStringLiteral("lbToInvoice"),
                                 QStringLiteral("To invoice"), QPoint());
    for (QLabel *blue : { lbInterest, lbInvCharge, lbToInvoice }) {
        QPalette palette = blue->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        blue->setPalette(palette);
    }
    lbSelected = ui::placeLabel(client, QStringLiteral("lbSelected"),
                                QStringLiteral("Selected invoice"), QPoint());
    QFont selectedFont(QStringLiteral("Century Schoolbook"));
    selectedFont.setPointSize(16);
    lbSelected->setFont(selectedFont);
    lbSelected->adjustSize();

    btnSkip = new QPushButton(QStringLiteral("Skip"), client);
    btnSkip->setObjectName(QStringLiteral("btnSkip"));
    btnSkip->setToolTip(QStringLiteral("No finance charging for this invoice"));
    btnPrint = new QPushButton(QStringLiteral("Print"), client);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setToolTip(QStringLiteral("Make Finance invoice for this"));
    on(btnSkip, &QPushButton::clicked, [this] { btnSkipClick(); });
    on(btnPrint, &QPushButton::clicked, [this] { btnPrintClick(); });
    // Runs after every widget exists, because it reads their geometry and lbSelected's adjusted
    // size.
    layOut();
}

// The grid takes the top two thirds; below it the boxes of the selected invoice in one row,
// each 5 pixels right of the one before (the interest 25), with their labels above them.
void TfmFinance::layOut()
{
    const int gridHeight = listHeight();
    gdInv->setGeometry(0, 0, client->width(), gridHeight);
    const int labelTop = gridHeight + 5;
    const int boxTop = labelTop + 20;
    struct Box
    {
        QLabel *label;
        QWidget *box;
        int gap;
        int width;
    };
    const Box boxes[] = {
        { lbInvoice, dbedInvoice, 5, 100 },  { lbTotal, dbedTotal, 5, 100 },
        { lbDue, dbedDue, 5, 60 },           { lbPaid, dbedPaid, 5, 60 },
        { lbDelay, dbedDelay, 5, 30 },       { lbInterest, edInterest, 25, 80 },
        { lbInvCharge, edInvCharge, 5, 80 }, { lbToInvoice, edToInvoice, 5, 100 },
    };
    // For example, the boxes start at x 5, 110, 215, 280 and 345, then the interest after its
    // 25-pixel gap at 400, the charge at 485 and To invoice at 570, so right comes to 670.
    int left = 0;
    for (const Box &b : boxes) {
        left += b.gap;
        b.label->move(left, labelTop);
        b.box->setGeometry(left, boxTop, b.width, EditHeight);
        left += b.width;
    }
    const int right = edToInvoice->geometry().right() + 1;
    const int selectedTop = boxTop + EditHeight + 5;
    // lbSelected is centred over the row of boxes, from 0 to right.
    lbSelected->move((right - lbSelected->width()) / 2, selectedTop);
    const int buttonTop = selectedTop + lbSelected->height() + 5;
    // The two buttons meet at the middle of the row: Skip ends at right / 2 and Print starts
    // there.
    btnSkip->setGeometry(right / 2 - 75, buttonTop, 75, 25);
    btnPrint->setGeometry(right / 2, buttonTop, 75, 25);
}

// ---- the list ---------------------------------------------------------------------------------

void TfmFinance::FindCandidates()
{
    qInv.setSql(CandidateSql);
    qInv.paramByName(QStringLiteral("Rta")).setAsFloat(InterestRate);
    // The query compares Total × rate × Delay, without interestFor's division by 36000, so the
    // threshold is multiplied by 36000 instead. For example, a threshold of 5.00 is bound as
    // 180000.00.
    qInv.paramByName(QStringLiteral("Trosk"))
        .setAsCurrency(db::Currency::fromScaled(ThresholdAmount.scaled() * 36000));
    qInv.open();
    // Called right after open, so the figures match the first row of the new list, or the empty
    // state.
    qInvAfterScroll();
}

void TfmFinance::qInvAfterScroll()
{
    // With no rows, all selection state returns to zero and empty, and Skip and Print do nothing.
    if (isEmpty(qInv)) {
        DelayDays = 0;
        InterestAmount = db::Currency();
        SelectedInvoiceNo.clear();
        SelectedID = 0;
    } else {
        DelayDays = qInv.fieldByName(QStringLiteral("Delay")).asInteger(); // empty reads 0
        // The interest comes from the stored Total and Delay: the same product the query filtered
        // on, divided by 36000.
        InterestAmount = interestFor(qInv.fieldByName(QStringLiteral("Total")).asCurrency(),
                                     DelayDays, InterestRate);
        SelectedInvoiceNo = qInv.fieldByName(QStringLiteral("Invoice no")).asString();
        SelectedID = qInv.fieldByName(QStringLiteral("ID")).asInteger();
    }
    if (!edInterest)
        return; // the controls are made after the first open
    edInterest->setText(sys::currencyText(InterestAmount));
    edInvCharge->setText(sys::currencyText(InvoiceChargeAmount));
    // To invoice is the invoice charge plus the interest.
    edToInvoice->setText(sys::currencyText(InvoiceChargeAmount + InterestAmount));
}

void TfmFinance::markHead(const db::Currency &interestCharged)
{
    // Writes "Interest charged" on the single head whose ID is SelectedID. Any value, 0 included,
    // is no longer NULL, so that head no longer meets the candidate query's "Interest charged" =
    // NULL condition.
    updateHead(qInv, QStringLiteral("\"Interest charged\" = :Summa"), SelectedID,
               [&interestCharged](db::Query &query) {
                   query.paramByName(QStringLiteral("Summa")).setAsCurrency(interestCharged);
               });
}

void TfmFinance::btnSkipClick()
{
    if (isEmpty(qInv))
        return;
    // Nothing is recorded unless the user confirms.
    if (!confirm(QStringLiteral("Remove this invoice from the list?")))
        return;
    markHead(db::Currency()); // 0: skipped
    FindCandidates();
}

// ---- the finance invoice ----------------------------------------------------------------------

void TfmFinance::btnPrintClick()
{
    // Does nothing when no row is selected or when the editor or its show function has not been
    // set.
    if (isEmpty(qInv) || !Invoice || !showInvoice)
        return;
    MakeFinanceInvoice();
    showInvoice();
    // Charged only when the editor stored this finance invoice itself as printed: not for a copy
    // of another document printed meanwhile, and still when the user went on to a new one.
    if (Invoice->FinanceInvoicePrinted)
        markHead(InterestAmount);
    // The list is reloaded either way; an invoice that was not charged stays in it.
    FindCandidates();
}

void TfmFinance::MakeFinanceInvoice()
{
    invoicing::TfmInvoice &editor = *Invoice;
    // A number that would pass the field's size is cut to it, as the stored field would.
    editor.NewFinanceInvoice(TermsDays,
                             (SelectedInvoiceNo + QStringLiteral("-F")).left(InvoiceNoSize));

    // The customer and reference fields are copied as text from the candidate head's current row.
    const auto copy = [this](QLineEdit *box, const char *field) {
        box->setText(qInv.fieldByName(QString::fromLatin1(field)).asString());
    };
    copy(editor.edCustNo, "Customer no");
    copy(editor.edCust, "Customer");
    copy(editor.edCustAddressLine1, "Address line 1");
    copy(editor.edCustAddressLine2, "Address line 2");
    copy(editor.edCustAddressLine3, "Address line 3");
    copy(editor.edYourReference, "Your reference");
    copy(editor.edOurReference, "Our reference");

    // A description longer than its field is cut to the field's size when it is written.
    db::Table &rows = editor.dbTRow;
    // Each row is appended and posted on its own. A row without a price leaves Qty and Price
    // unset, like the heading row below.
    const auto addRow = [&rows](const QString &item, const QString &description,
                                std::optional<db::Currency> price) {
        rows.append();
        rows.fieldByName(QStringLiteral("Item")).setAsString(item);
        rows.fieldByName(QStringLiteral("Description")).setAsString(description);
        if (price) {
            rows.fieldByName(QStringLiteral("Qty")).setAsFloat(1);
            rows.fieldByName(QStringLiteral("Price")).setAsCurrency(*price);
        }
        rows.post();
    };
    addRow(QStringLiteral(" "), QStringLiteral("Finance charge for delayed payment"), std::nullopt);
    // The rate is written in its shortest form in the user's locale, so 8.5 appears as 8,5 where
    // the decimal separator is a comma.
    const QString rate
        = QLocale::system().toString(InterestRate, 'g', QLocale::FloatingPointShortest);
    // The delay in the description is the text of dbedDelay, which shows the current row's Delay
    // field.
    addRow(QStringLiteral("1"),
           QStringLiteral("Invoice ") + SelectedInvoiceNo + QStringLiteral(", ") + dbedDelay->text()
               + QStringLiteral(" days at ") + rate + QStringLiteral(" %"),
           InterestAmount);
    // The invoice charge row is added only for a positive amount; zero or a negative charge adds
    // no row.
    if (InvoiceChargeAmount > db::Currency())
        addRow(QStringLiteral("2"), QStringLiteral("Invoice charge"), InvoiceChargeAmount);
    editor.gdInvoiceRowsColExit(0);
}

} // namespace receivables
