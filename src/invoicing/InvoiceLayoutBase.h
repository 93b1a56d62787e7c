#pragma once

#include "InvoiceLayout.h"
#include "LayoutKit.h"
#include "LetterLayout.h"

#include <QList>

namespace invoicing {

// What the two invoice layouts share: the labels both have, the bands that stand at the same
// places in both (page header, column header, detail rows), the placing by envelope side, the
// filling from the editor and the report's handlers. TfmqrInvoiceM and TfmqrInvoiceUS build
// their title, summary and footer bands at their own positions.
//
// Positions and sizes are millimetres from the band's top left corner.
class InvoiceLayoutBase : public InvoiceLayout, public shell::CompanyFooter
{
public:
    ~InvoiceLayoutBase() override;
    InvoiceLayoutBase(const InvoiceLayoutBase &) = delete;
    InvoiceLayoutBase &operator=(const InvoiceLayoutBase &) = delete;

    void setValues(const InvoicePrintValues &values) override;

    // Title band
    reports::Picture *Logga = nullptr;
    reports::Label *qrlbShortName = nullptr;
    reports::Label *qrlbInvoice = nullptr;
    reports::Label *qrlbInvoiceNo = nullptr;
    reports::Label *qrlbCustNo1 = nullptr;
    reports::Label *qrlbCustNo2 = nullptr;
    reports::Label *qrlbCust = nullptr;
    reports::Label *qrlbAddressRow1 = nullptr;
    reports::Label *qrlbDate1 = nullptr;
    reports::Label *qrlbDate2 = nullptr;
    reports::Label *qrlbDueDate1 = nullptr;
    reports::Label *qrlbDueDate2 = nullptr;
    reports::Label *qrlbYourReference1 = nullptr;
    reports::Label *qrlbYourReference2 = nullptr;
    reports::Label *qrlbOurReference1 = nullptr;
    reports::Label *qrlbOurReference2 = nullptr;
    reports::Label *qrlbFold = nullptr;
    // Page header band (pages 2 and later)
    reports::Label *qrlbInvoiceP1 = nullptr;
    reports::Label *qrlbInvoiceP2 = nullptr;
    reports::PageNumber *qrPageNumber = nullptr;
    // Column header band
    reports::Label *qrlbDiscountTitle = nullptr;
    // Detail band, one per row of TRow
    reports::Label *qrlb2Code = nullptr;
    reports::DataText *Discount = nullptr;
    // Summary band
    reports::Label *qrlbTerms1 = nullptr;
    reports::Label *qrlbTerms2 = nullptr;
    reports::Label *qrlbTerms3 = nullptr;
    reports::Label *qrlbTotal1 = nullptr;
    reports::Label *qrlbTotal2 = nullptr;
    reports::Memo *QRMemo1 = nullptr;
    // The page footer band: the company footer (shell::CompanyFooter).

    // The document kind that prints without due date and terms.
    static QString receiptKind() { return QStringLiteral("Receipt"); }

protected:
    // The report on its paper with the designed margins, its dataset TRow, and the bands both
    // layouts have: the page header, the column header and the detail band (the row's texts at
    // codeTop).
    InvoiceLayoutBase(const QString &reportName,
                      QPageSize::PageSizeId paper,
                      shell::ProgramContext &context,
                      db::Table &trow,
                      double codeTop);

    // The layout's own address rows and company city line (SetValuesM / SetValuesUS differ
    // there: the US city line always holds the state).
    virtual void setAddressRows(const InvoicePrintValues &values) = 0;
    virtual bool cityLineAlwaysWithState() const = 0;

    // FormCreate: places the head labels for the envelope side of the program context (the
    // address block at addressLeft for "Right side"; any other side keeps the design
    // positions), then takes the context's margins.
    void FormCreate(double addressLeft, const QList<reports::Label *> &addressBlock);

    // The summary band: boxed, after the last row only, pushed to the bottom of the page.
    reports::Band &addSummary(double height);

    // The width of the printable area.
    double bandWidth() const { return reports::bandWidth(m_report); }

    shell::ProgramContext &m_context;
    db::Table &m_trow;

private:
    void addPageHeader();
    void addColumnHeader();
    void addDetail(double codeTop);

    void dropEmptyLastRow();
    void qrInvoiceBeforePrint();
    void detailBeforePrint(reports::Band &band);
    void alignDateValues();

    InvoicePrintValues m_values;
    double m_dateValueLeft = 0; // where the date values stand before a wide date title moves them
};

// A code longer than ten characters with a space after its tenth character, so that it can
// wrap in its narrow column; a shorter code unchanged.
QString wrappableCode(const QString &code);

} // namespace invoicing
