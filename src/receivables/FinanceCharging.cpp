/*
 * Builds the finance window and the invoice windows together, gives the finance window the invoice
 * editor and a callback that runs the invoice windows, and shows the finance window modally until
 * it closes.
 */
#include "FinanceCharging.h"

#include "Finance.h"
#include "Invoice.h"
#include "WriteInvoice.h"

namespace receivables {

FinanceWindows::FinanceWindows(shell::ProgramContext &context, QWidget *parent)
    : finance(std::make_unique<TfmFinance>(context, parent))
    , invoicing(std::make_unique<invoicing::InvoiceWindows>(context, parent))
{
    // The finance window gets a plain pointer to the editor; the editor itself stays owned by the
    // invoice windows.
    finance->Invoice = invoicing->editor.get();
    finance->showInvoice = [this] { invoicing->run(); };
}

FinanceWindows::~FinanceWindows()
{
    invoicing.reset();
    finance.reset();
}

int FinanceWindows::run()
{
    return finance->showModal();
}

void financeCharging(shell::ProgramContext &context, QWidget *parent)
{
    FinanceWindows windows(context, parent);
    windows.run();
}

} // namespace receivables
