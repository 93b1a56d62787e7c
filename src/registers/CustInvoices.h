#pragma once

#include "DataSource.h"
#include "MenuForm.h"
#include "Query.h"
#include "Session.h"

class QAction;
class QMenuBar;
class QPushButton;

namespace shell {
struct ProgramContext;
}

namespace ui {
class DbGrid;
}

namespace registers {

class TfmqrCustInv;

// One customer's saved invoices, by due date, and their printed list. Opened from the customer
// register with the customer's number and company name as they stand in its edit fields.
class TfmCustInvoices : public ui::MenuForm
{
    Q_OBJECT

public:
    explicit TfmCustInvoices(shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmCustInvoices() override;

    // Set by the opener before the window is shown.
    QString CustomerNo;
    QString CompanyName;
    TfmqrCustInv *printout = nullptr; // the list's printout, made by the opener after this window

    // Runs the query for CustomerNo; the grid shows its first row.
    void FormActivate();
    void btnPrintClick();
    void mnBackClick();
    void done(int result) override;

    QWidget *pnlmain = nullptr;
    ui::DbGrid *gdInvoices = nullptr;
    QPushButton *btnPrint = nullptr;

    // The session first: it outlives the query run in it.
    db::Session sInvoices { QStringLiteral("sInvoices") };
    db::Query qInvoices { sInvoices };
    ui::DataSource dsInvoices;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormClose();

    shell::ProgramContext &m_context;
    bool m_closed = false;
};

// The Invoices button of the customer register: the list and its printout, made, shown modally
// and released together.
void showCustomerInvoices(shell::ProgramContext &context,
                          QWidget *parent,
                          const QString &customerNo,
                          const QString &companyName);

} // namespace registers
