#pragma once

#include "InvoiceLayoutBase.h"

namespace invoicing {

// The invoice on A4, for every country but the United States: three address rows.
class TfmqrInvoiceM : public InvoiceLayoutBase
{
public:
    // Builds the layout over the editor's rows and places it for the envelope side and margins
    // of the program context.
    TfmqrInvoiceM(shell::ProgramContext &context, db::Table &trow);

    reports::Report &qrInvoiceM;
    reports::Label *qrlbAddressRow2;
    reports::Label *qrlbAddressRow3;
};

} // namespace invoicing
