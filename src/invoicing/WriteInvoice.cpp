#include "WriteInvoice.h"

#include "Artsok.h"
#include "CustGet.h"
#include "GetInv.h"
#include "Invoice.h"
#include "Taxget.h"

namespace invoicing {

InvoiceWindows::InvoiceWindows(shell::ProgramContext &context, QWidget *parent)
    : editor(std::make_unique<TfmInvoice>(context, parent))
    , taxPicker(std::make_unique<TfmTaxget>(*editor, context, parent))
    , customerPicker(std::make_unique<TfmCustGet>(*editor, context, parent))
    , finder(std::make_unique<TfmGetInv>(*editor, context, parent))
    , productPicker(std::make_unique<TfmArtsok>(*editor, context, parent))
{
    editor->showTaxPicker = [this] { taxPicker->showModal(); };
    editor->showCustomerPicker = [this] { customerPicker->showModal(); };
    editor->showFinder = [this] { finder->showModal(); };
    editor->showProductPicker = [this] { productPicker->showModal(); };
}

InvoiceWindows::~InvoiceWindows()
{
    // Released in the order of creation. Nothing runs in between, so the finder's grid never
    // reads the editor's heads after the editor is gone.
    editor.reset();
    taxPicker.reset();
    customerPicker.reset();
    finder.reset();
    productPicker.reset();
}

int InvoiceWindows::run()
{
    return editor->showModal();
}

void writeInvoice(shell::ProgramContext &context, QWidget *parent)
{
    InvoiceWindows windows(context, parent);
    windows.run();
}

} // namespace invoicing
