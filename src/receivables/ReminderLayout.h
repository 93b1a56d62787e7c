#pragma once

#include "Currency.h"
#include "LetterLayout.h"
#include "ProgramContext.h"
#include "Report.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace receivables {

// What a reminder prints, as the reminders window hands it over: the level and text of the
// reminder, and the head of the reminded invoice.
struct ReminderPrintValues
{
    int level = 1;
    QString invoiceNo; // as the print face shows it; the reminder number is built from it
    QStringList text; // the reminder text, line by line, as the user left it
    QDate today; // the reminder's date

    QString customerNo;
    QString yourReference;
    QString ourReference;
    QString customer;
    QString addressLine1;
    QString addressLine2;
    QString addressLine3; // printed on A4 only
    QString headInvoiceNo;
    QDate invoiceDate;
    QDate due;
    db::Currency balance; // see reminderBalance
};

// What the customer still owes: the rest after a part payment, otherwise the whole total.
db::Currency reminderBalance(bool restIsNull, db::Currency rest, db::Currency total);

// A payment reminder on one page of the company's letter paper: TfmqrReminderM (A4, every
// country but the United States) and TfmqrReminderUS (Letter). Every printed value is a label
// filled before the preview; the reminder's single body band prints once. A layout lives for one
// reminder: created, filled, previewed, freed.
//
// Positions and sizes are millimetres from the band's top left corner.
class ReminderLayout : public shell::LetterHead, public shell::CompanyFooter
{
public:
    virtual ~ReminderLayout();
    ReminderLayout(const ReminderLayout &) = delete;
    ReminderLayout &operator=(const ReminderLayout &) = delete;

    // Fills the labels: the reminder, the invoice head, the company of the program context, the
    // logo.
    virtual void setValues(const ReminderPrintValues &values);

    reports::Report &report() { return m_report; }
    // Runs when the reminder has really been sent to a printer (never for a preview alone).
    std::function<void()> onPrinted;

    // Title band: the letter head (shell::LetterHead), without a due date
    reports::Label *qrlbAddressRow2 = nullptr;
    // The reminder's body
    reports::Label *qrlbInvNo = nullptr;
    reports::Label *qrlbInvDate = nullptr;
    reports::Label *qrlbInvTot = nullptr;
    reports::Label *qrlbInvDue = nullptr;
    reports::Memo *PsQRMemo1 = nullptr;
    // Page footer band: the company's (shell::CompanyFooter)

    // Where the two layouts differ.
    struct Design
    {
        QString reportName;
        QPageSize::PageSizeId paper;
        shell::LetterHeadPlaces head;
        double bodyHeight;
        double headingTop;
        double valueTop;
        double memoTop;
        shell::CompanyFooterPlaces footer;
        double bankTop; // the bank caption and text
        double bankHeight;
    };

protected:
    // Builds the layout and places it for the envelope side and margins of the program context.
    ReminderLayout(const Design &design, shell::ProgramContext &context);

    reports::Report m_report;
    shell::ProgramContext &m_context;

private:
    void addBody(const Design &design);
    void addFooter(const Design &design);
    void FormCreate();
    void qrReminderBeforePrint();
};

// The layout of the country of the program context: TfmqrReminderUS for "US", TfmqrReminderM for
// every other country. The context must outlive it.
std::unique_ptr<ReminderLayout> createReminderLayout(shell::ProgramContext &context);

} // namespace receivables
