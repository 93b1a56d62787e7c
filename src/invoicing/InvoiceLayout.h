#pragma once

#include "InvoicePrintValues.h"
#include "ProgramContext.h"
#include "Report.h"

#include <functional>
#include <memory>

namespace db {
class Table;
}

namespace invoicing {

// The invoice print layouts on the company's letter paper: TfmqrInvoiceM (qrInvoiceM.h, A4) for
// every country but the United States, TfmqrInvoiceUS (qrInvoiceUS.h, Letter) there. One detail
// band per row of the editor's working table TRow. A layout lives for one print: created, filled,
// previewed, freed.
class InvoiceLayout
{
public:
    virtual ~InvoiceLayout() = default;

    // Fills the labels (the editor's SetValuesM / SetValuesUS): the head values, the company of
    // the program context, the logo; switches off the discount column; posts a pending edit of
    // TRow and drops its last row when that row is empty (no description, no price).
    virtual void setValues(const InvoicePrintValues &values) = 0;

    reports::Report &report() { return m_report; }
    // Runs when the report has really been printed (the editor sets its PrintedFlag).
    std::function<void()> onPrinted;

protected:
    reports::Report m_report;
};

// Creates the layout of the country of the program context, placed by its envelope side, with
// the program context's margins. The layout keeps the context and TRow (its report's rows): both
// must outlive it.
std::unique_ptr<InvoiceLayout> createInvoiceLayout(shell::ProgramContext &context, db::Table &trow);

} // namespace invoicing
