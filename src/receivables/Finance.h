#pragma once

#include "Currency.h"
#include "DataSource.h"
#include "HeadListForm.h"
#include "Query.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DbEdit;
}

namespace invoicing {
class TfmInvoice;
}

namespace receivables {

// Interest for a late payment: total x days late x yearly rate in percent, over a year of 360
// days, computed at extended precision and rounded to the nearest ten-thousandth (halves to even).
db::Currency interestFor(db::Currency total, qint64 delayDays, double ratePercent);

// Finance charging: the invoices paid in full after their due date whose interest exceeds the
// threshold. For the selected one it fills the invoice editor with a finance invoice (interest,
// and the invoice charge when there is one); once the editor has stored that very document as
// printed, the interest is recorded in "Interest charged" and the invoice leaves the list for
// good. Skip takes it off the list without charging.
//
// The list carries each head's ID: invoice numbers need not be unique, so Skip and the charge
// are recorded on the selected head alone.
class TfmFinance : public HeadListForm
{
    Q_OBJECT

public:
    explicit TfmFinance(shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmFinance() override;

    // ---- Handlers ----
    void btnSkipClick();
    void btnPrintClick();
    void qInvAfterScroll();

    // ---- Routines ----
    void FindCandidates();
    void MakeFinanceInvoice();

    // The invoice editor it drives, and how it is shown (modally, with its pickers); the group of
    // windows of "Finance charging" sets both.
    invoicing::TfmInvoice *Invoice = nullptr;
    std::function<void()> showInvoice;

    // ---- Settings ----
    double InterestRate = 0; // percent a year
    db::Currency InvoiceChargeAmount;
    db::Currency ThresholdAmount;
    int TermsDays = 0;

    // ---- The selected candidate ----
    qint64 DelayDays = 0;
    db::Currency InterestAmount;
    QString SelectedInvoiceNo;
    qint64 SelectedID = 0;

    // ---- Controls ----
    ui::DbGrid *gdInv = nullptr;
    QLabel *lbInvoice = nullptr;
    ui::DbEdit *dbedInvoice = nullptr;
    QLabel *lbTotal = nullptr;
    ui::DbEdit *dbedTotal = nullptr;
    QLabel *lbDue = nullptr;
    ui::DbEdit *dbedDue = nullptr;
    QLabel *lbPaid = nullptr;
    ui::DbEdit *dbedPaid = nullptr;
    QLabel *lbDelay = nullptr;
    ui::DbEdit *dbedDelay = nullptr;
    QLabel *lbInterest = nullptr;
    QLineEdit *edInterest = nullptr;
    QLabel *lbInvCharge = nullptr;
    QLineEdit *edInvCharge = nullptr;
    QLabel *lbToInvoice = nullptr;
    QLineEdit *edToInvoice = nullptr;
    QLabel *lbSelected = nullptr;
    QPushButton *btnSkip = nullptr;
    QPushButton *btnPrint = nullptr;

    // ---- Tables ----
    db::Session &sInv = session();
    db::Query qInv { sInv };
    ui::DataSource dsInv;

protected:
    void layOut() override;

private:
    void FormCreate();
    void readSettings();
    void createControls();
    void markHead(const db::Currency &interestCharged);
};

} // namespace receivables
