/*
 * Chooses the print layout by the program context: the US layout when usLayout() holds, the other
 * layout otherwise.
 */
#include "InvoiceLayout.h"

#include "qrInvoiceM.h"
#include "qrInvoiceUS.h"

namespace invoicing {

std::unique_ptr<InvoiceLayout> createInvoiceLayout(shell::ProgramContext &context, db::Table &trow)
{
    if (context.usLayout())
        return std::make_unique<TfmqrInvoiceUS>(context, trow);
    return std::make_unique<TfmqrInvoiceM>(context, trow);
}

} // namespace invoicing
