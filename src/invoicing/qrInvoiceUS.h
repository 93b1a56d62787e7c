#pragma once

#include "InvoiceLayoutBase.h"

namespace invoicing {

// The invoice on Letter, for the United States: two address rows.
class TfmqrInvoiceUS : public InvoiceLayoutBase
{
public:
    // Builds the layout over the editor's rows and places it for the envelope side and margins
    // of the program context.
    TfmqrInvoiceUS(shell::ProgramContext &context, db::Table &trow);

    reports::Report &qrInvoiceUS;
    reports::Label *qrlbAddressrow2;
};

} // namespace invoicing
