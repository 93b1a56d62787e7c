#pragma once

#include <memory>

class QWidget;

namespace invoicing {
class InvoiceWindows;
}

namespace shell {
struct ProgramContext;
}

namespace receivables {

class TfmFinance;

// The windows of "Finance charging": the finance window first, then the invoice editor with its
// pickers and finder, which the finance window drives. Released editor first, the finance window
// last.
class FinanceWindows
{
public:
    FinanceWindows(shell::ProgramContext &context, QWidget *parent);
    ~FinanceWindows();
    FinanceWindows(const FinanceWindows &) = delete;
    FinanceWindows &operator=(const FinanceWindows &) = delete;

    // Shows the finance window modally; its result.
    int run();

    std::unique_ptr<TfmFinance> finance;
    std::unique_ptr<invoicing::InvoiceWindows> invoicing;
};

// The "Finance charging" command: the windows above, the finance window shown until it closes.
void financeCharging(shell::ProgramContext &context, QWidget *parent);

} // namespace receivables
