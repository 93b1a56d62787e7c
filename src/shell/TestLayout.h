#pragma once

#include "LetterLayout.h"
#include "Report.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace shell {

struct ProgramContext;

// Where the test page's printables stand in one form of the layout, in design pixels: the M
// form on A4 and the US form on Letter are the same page with other places.
struct TestPagePlaces
{
    QString reportName;
    QPageSize::PageSizeId paper;
    double width; // of the bands
    double titleHeight; // of the title band
    QPointF shortName;
    QPointF customer;
    QStringList addressRows; // their names, a row apart under the customer
    QPointF date1;
    QPointF date2;
    QPointF dueDate1;
    QPointF dueDate2;
    double yourReferenceTop;
    double ourReferenceTop;
    double foldTop;
    double columnTitlesTop;
    QString termsDays; // after the number of days
    double total1Left;
    double total2Left;
    double memoTop;
    CompanyFooterPlaces footer;
};

// The test page of the program setup: one page without data rows that shows where an invoice
// sits on the company's letter paper with the current margins and envelope side. The M layout
// (A4) and the US layout (Letter) are this page at the places of their form (TestPagePlaces);
// this part builds the bands, places them by envelope side and sets the texts each time the page
// is produced.
//
// Positions are design pixels of the layouts (px() turns them into millimetres); the company
// footer is the invoices' own.
class TestLayout : public CompanyFooter
{
public:
    virtual ~TestLayout();
    TestLayout(const TestLayout &) = delete;
    TestLayout &operator=(const TestLayout &) = delete;

    reports::Report &report() { return m_report; }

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
    reports::Shape *QRShape1 = nullptr;
    // Summary band
    reports::Label *qrlbTerms1 = nullptr;
    reports::Label *qrlbTerms2 = nullptr;
    reports::Label *qrlbTerms3 = nullptr;
    reports::Label *qrlbTotal1 = nullptr;
    reports::Label *qrlbTotal2 = nullptr;
    reports::Memo *QRMemo1 = nullptr;
    // The page footer band: the company footer (CompanyFooter).

    // Shows the logotype picture in place of the short name.
    void showLogo(const QImage &picture);

protected:
    // Builds the page at the places of one form and places it for the envelope side and
    // margins of the program context.
    TestLayout(const ProgramContext &context, const TestPagePlaces &places);

    // The address rows, in the order the places name them.
    QList<reports::Label *> m_addressRows;

    // Places the labels for the envelope side, then takes the margins of the program context.
    // With "Right side" the customer's address block stands at addressLeft (the layouts differ
    // there); any other side than the two keeps the design positions.
    void FormCreate(const ProgramContext &context,
                    double addressLeft,
                    const QList<reports::Label *> &addressBlock);

    // Fonts by the character height of the design, in pixels.
    static reports::FontSpec arial(int designHeight, bool bold = false);
    // The report's own font, for every label without a font of its own.
    static reports::FontSpec reportFont() { return arial(13); }

    // The layout kit's labels at their design places (pixels from the band's top left).
    // A label as wide as its text.
    static reports::Label *addLabel(reports::Band &band,
                                    const QString &name,
                                    double left,
                                    double top,
                                    const QString &caption,
                                    const reports::FontSpec &font = reportFont());
    // A label of a fixed width with its text centred in it.
    static reports::Label *addCentredLabel(reports::Band &band,
                                           const QString &name,
                                           double left,
                                           double top,
                                           double width,
                                           const QString &caption,
                                           const reports::FontSpec &font);
    // A label whose right edge stands at the band's right edge.
    static reports::Label *addRightEdgeLabel(reports::Band &band,
                                             const QString &name,
                                             double bandWidth,
                                             double top,
                                             const QString &caption,
                                             const reports::FontSpec &font = reportFont());

    // The line QRShape1 across the title band at lineTop and the column titles under it, where
    // the invoice prints its column header.
    void addColumnTitles(reports::Band &title, double lineTop, double bandWidth);

    reports::Report m_report;

private:
    void buildPage(const TestPagePlaces &places);
    void qrBeforePrint();
};

} // namespace shell
