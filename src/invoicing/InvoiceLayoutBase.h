#pragma once

#include "InvoiceLayout.h"
#include "LayoutKit.h"
#include "LetterLayout.h"

#include <QString>

namespace invoicing {

// Where one form of the invoice layout puts its printables (a table of places, plain data):
// the M form on A4, the US form on Letter. Millimetres from the band's top left corner.
struct InvoicePlaces
{
    QString reportName;
    QPageSize::PageSizeId paper;
    double codeTop; // every text of a row stands on the code's line
    shell::LetterHeadPlaces head; // the title band
    // The summary band; the free text spans the band's width less its left gap on both sides
    // (the width written here is not used).
    shell::TermsAndTotalPlaces summary;
    shell::CompanyFooterPlaces footer;
    bool cityLineAlwaysWithState; // the US form prints the state even when it is empty
};

// The invoice layout on the company's letter paper, built at the places of one form: the letter
// head, the page header of the later pages, the column header, one detail band per row of TRow,
// the terms and total after the last row, and the company footer. It places the head by envelope
// side, fills the labels from the editor and runs the report's handlers. TfmqrInvoiceM and
// TfmqrInvoiceUS are this layout with the places of their form.
class InvoiceLayoutBase : public InvoiceLayout,
                          public shell::LetterHead,
                          public shell::TermsAndTotal,
                          public shell::CompanyFooter
{
public:
    ~InvoiceLayoutBase() override;
    InvoiceLayoutBase(const InvoiceLayoutBase &) = delete;
    InvoiceLayoutBase &operator=(const InvoiceLayoutBase &) = delete;

    void setValues(const InvoicePrintValues &values) override;

    // Title band: the letter head (shell::LetterHead)
    // Page header band (pages 2 and later)
    reports::Label *qrlbInvoiceP1 = nullptr;
    reports::Label *qrlbInvoiceP2 = nullptr;
    reports::PageNumber *qrPageNumber = nullptr;
    // Column header band
    reports::Label *qrlbDiscountTitle = nullptr;
    // Detail band, one per row of TRow
    reports::Label *qrlb2Code = nullptr;
    reports::DataText *Discount = nullptr;
    // Summary band: the terms and the total (shell::TermsAndTotal)
    // The page footer band: the company footer (shell::CompanyFooter).

    // The document kind that prints without due date and terms.
    static QString receiptKind() { return QStringLiteral("Receipt"); }

protected:
    // The report on the paper of the form with the designed margins, its dataset TRow, and its
    // bands at the places of the form; placed for the envelope side and margins of the program
    // context.
    InvoiceLayoutBase(const InvoicePlaces &places, shell::ProgramContext &context, db::Table &trow);

    // The width of the printable area.
    double bandWidth() const { return reports::bandWidth(m_report); }

    shell::ProgramContext &m_context;
    db::Table &m_trow;

private:
    void addPageHeader();
    void addColumnHeader();
    void addDetail(double codeTop);
    void addSummary(const shell::TermsAndTotalPlaces &places);
    // FormCreate: places the head for the envelope side of the program context (any other side
    // keeps the design positions), then takes the context's margins.
    void FormCreate();

    void dropEmptyLastRow();
    void qrInvoiceBeforePrint();
    void detailBeforePrint(reports::Band &band);
    void alignDateValues();

    InvoicePrintValues m_values;
    bool m_cityLineAlwaysWithState;
    double m_dateValueLeft = 0; // where the date values stand before a wide date title moves them
};

// A code longer than ten characters with a space after its tenth character, so that it can
// wrap in its narrow column; a shorter code unchanged.
QString wrappableCode(const QString &code);

} // namespace invoicing
