/*
 * Builds one-page payment reminders on the company letter paper and fills them from
 * ReminderPrintValues. The constructor assembles the report from a Design: the letter head, one
 * summary band with four headed values and a memo, and the company footer. FormCreate then places
 * the head for the envelope side and takes the context's top and bottom margins. setValues fills
 * every label before the preview; before printing, captions with an empty value are hidden, and
 * after printing onPrinted is called. createReminderLayout picks the US or the A4 subclass from
 * the context.
 */
#include "ReminderLayout.h"

#include "DateText.h"
#include "LayoutKit.h"
#include "MoneyText.h"
#include "qrReminderM.h"
#include "qrReminderUS.h"

#include <QFileInfo>

namespace receivables {

// The rest counts only when present and above zero: rest 120 of total 500 gives 120, while a null
// rest or a rest of 0 gives 500.
db::Currency reminderBalance(bool restIsNull, db::Currency rest, db::Currency total)
{
    return !restIsNull && rest > db::Currency() ? rest : total;
}

std::unique_ptr<ReminderLayout> createReminderLayout(shell::ProgramContext &context)
{
    if (context.usLayout())
        return std::make_unique<TfmqrReminderUS>(context);
    return std::make_unique<TfmqrReminderM>(context);
}

ReminderLayout::ReminderLayout(const Design &design, shell::ProgramContext &context)
    : m_context(context)
{
    m_report.name = design.reportName;
    m_report.title = QStringLiteral("Reminder");
    m_report.page.paper = design.paper;
    m_report.page.landscape = false;
    m_report.page.margins = QMarginsF(25, 10, 10, 15); // left, top, right, bottom
    // Before printing, captions are shown or hidden by their values; the bool argument is left as
    // it is.
    m_report.beforePrint = [this](reports::Report &, bool &) { qrReminderBeforePrint(); };
    // onPrinted may be unset, and then printing triggers nothing here.
    m_report.afterPrint = [this](reports::Report &) {
        if (onPrinted)
            onPrinted();
    };
    addLetterHead(m_report, QStringLiteral("QRBand1"), design.head);
    // The second address row kept by the letter head, or null when there are fewer than two rows.
    qrlbAddressRow2 = m_addressRows.value(1);
    addBody(design);
    addFooter(design);
    // Runs after every band exists, since it moves head labels and replaces the margins set above.
    FormCreate();
}

ReminderLayout::~ReminderLayout() = default;

// ---- building ---------------------------------------------------------------------------------

void ReminderLayout::addBody(const Design &design)
{
    // The one band of the body prints once, after the title: the report has no records, so it is
    // the summary band.
    reports::Band &body = m_report.addBand(reports::BandType::Summary, QStringLiteral("QRBand2"),
                                           design.bodyHeight);
    body.frame.top = true;
    const reports::FontSpec heading = reports::arial(8, true);
    // Left edges in millimetres of the four columns; each heading and its value share one edge.
    const double lefts[] = { 0, 30.0, 52.9, 79.4 };
    const QString headings[] = { QStringLiteral("Invoice"), QStringLiteral("Date"),
                                 QStringLiteral("Balance"), QStringLiteral("Due") };
    for (int i = 0; i < 4; ++i)
        reports::addLabel(body, QStringLiteral("qrlbHeading%1").arg(i + 1), lefts[i],
                          design.headingTop, headings[i], heading);
    qrlbInvNo = reports::addLabel(body, QStringLiteral("qrlbInvNo"), lefts[0], design.valueTop);
    qrlbInvDate = reports::addLabel(body, QStringLiteral("qrlbInvDate"), lefts[1], design.valueTop);
    qrlbInvTot = reports::addLabel(body, QStringLiteral("qrlbInvTot"), lefts[2], design.valueTop);
    qrlbInvDue = reports::addLabel(body, QStringLiteral("qrlbInvDue"), lefts[3], design.valueTop);
    // The memo spans the band's full width and is one line of the report font high; setValues
    // gives it the reminder text.
    PsQRMemo1 = reports::addMemo(body, QStringLiteral("PsQRMemo1"),
                                 QRectF(0, design.memoTop, reports::bandWidth(m_report),
                                        reports::lineHeight(reports::reportFont())));
}

void ReminderLayout::addFooter(const Design &design)
{
    addCompanyFooter(m_report, QStringLiteral("QRBand4"), design.footer);
    // the bank caption and text stand a little higher on A4
    qrlbBank1->geometry.moveTop(design.bankTop);
    qrlbBank2->geometry = QRectF(design.footer.bankValueLeft, design.bankTop,
                                 design.footer.bankWidth, design.bankHeight);
}

// The head labels placed for the envelope side of the program context (any other side keeps the
// design positions), then the context's margins.
void ReminderLayout::FormCreate()
{
    placeHeadBySide(shell::DocumentHeadSides, shell::envelopeWindow(m_context));
    // The context's top and bottom margins replace the design's 10 and 15; left 25 and right 10
    // stay.
    m_report.page.margins.setTop(m_context.TopMargin);
    m_report.page.margins.setBottom(m_context.BottomMargin);
}

// ---- filling ----------------------------------------------------------------------------------

void ReminderLayout::setValues(const ReminderPrintValues &values)
{
    // Level 2 and invoice 1045 give REMINDER 2, the number 1045-R2 and the report title REMINDER 2
    // 1045-R2.
    const QString level = QString::number(values.level);
    qrlbInvoice->caption = QStringLiteral("REMINDER ") + level;
    qrlbInvoiceNo->caption = values.invoiceNo + QStringLiteral("-R") + level;
    m_report.title = qrlbInvoice->caption + QLatin1Char(' ') + qrlbInvoiceNo->caption;
    qrlbDate2->caption = sys::formatShortDate(values.today);

    qrlbCustNo2->caption = values.customerNo;
    qrlbYourReference2->caption = values.yourReference;
    qrlbOurReference2->caption = values.ourReference;
    qrlbCust->caption = values.customer;
    const QString rows[] = { values.addressLine1, values.addressLine2, values.addressLine3 };
    // Fills as many rows as the letter head has, in order from addressLine1.
    for (int row = 0; row < m_addressRows.size(); ++row)
        m_addressRows[row]->caption = rows[row];
    qrlbInvNo->caption = values.headInvoiceNo;
    qrlbInvDate->caption = sys::formatShortDate(values.invoiceDate);
    qrlbInvTot->caption = sys::currencyText(values.balance);
    qrlbInvDue->caption = sys::formatShortDate(values.due);
    PsQRMemo1->lines = values.text;

    const shell::CompanyData &company = m_context.Company;
    qrlbShortName->caption = company.Shortname;
    // A readable logo replaces the short name, which is disabled so only the picture prints.
    const QString logo = m_context.DataFolder + QStringLiteral("/Logo.bmp");
    if (QFileInfo::exists(logo)) {
        const QImage picture(logo);
        // A file that is no picture leaves the short name in its place.
        if (!picture.isNull()) {
            Logga->image = picture;
            qrlbShortName->enabled = false;
        }
    }

    // a city line without a state on both papers
    fillCompanyFooter(company, false);
    // An empty bank text gives no lines; otherwise each newline-separated part prints as its own
    // line.
    qrlbBank2->lines
        = company.Bank.isEmpty() ? QStringList() : company.Bank.split(QLatin1Char('\n'));
}

// ---- handlers ---------------------------------------------------------------------------------

// A caption prints only beside a value.
void ReminderLayout::qrReminderBeforePrint()
{
    qrlbYourReference1->enabled = !qrlbYourReference2->caption.isEmpty();
    qrlbOurReference1->enabled = !qrlbOurReference2->caption.isEmpty();
    qrlbCustNo1->enabled = !qrlbCustNo2->caption.isEmpty();
    showFilledFooterTitles();
}

} // namespace receivables
