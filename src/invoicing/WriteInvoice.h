#pragma once

#include <memory>

class QWidget;

namespace shell {
struct ProgramContext;
}

namespace invoicing {

class TfmArtsok;
class TfmCustGet;
class TfmGetInv;
class TfmInvoice;
class TfmTaxget;

// The windows of "Write invoice": the editor and the pickers and finder it calls, created
// together, the editor's hooks running them modally, and released together in the order they
// were created.
class InvoiceWindows
{
public:
    InvoiceWindows(shell::ProgramContext &context, QWidget *parent);
    ~InvoiceWindows();
    InvoiceWindows(const InvoiceWindows &) = delete;
    InvoiceWindows &operator=(const InvoiceWindows &) = delete;

    // Shows the editor modally; its result.
    int run();

    std::unique_ptr<TfmInvoice> editor;
    std::unique_ptr<TfmTaxget> taxPicker;
    std::unique_ptr<TfmCustGet> customerPicker;
    std::unique_ptr<TfmGetInv> finder;
    std::unique_ptr<TfmArtsok> productPicker;
};

// The "Write invoice" command: the windows above, the editor shown until the user closes it.
void writeInvoice(shell::ProgramContext &context, QWidget *parent);

} // namespace invoicing
