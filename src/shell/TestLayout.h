#pragma once

#include "LetterLayout.h"
#include "Report.h"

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
// this part builds the bands from the letter's pieces (LetterLayout.h), places them by envelope
// side and sets the texts each time the page is produced.
//
// Positions are design pixels of the layouts (px() turns them into millimetres); the company
// footer is the invoices' own.
class TestLayout : public LetterHead, public TermsAndTotal, public CompanyFooter
{
public:
    virtual ~TestLayout();
    TestLayout(const TestLayout &) = delete;
    TestLayout &operator=(const TestLayout &) = delete;

    reports::Report &report() { return m_report; }

    // The title band: the letter head (LetterHead), then a line and the column titles under it,
    // where the invoice prints its column header.
    reports::Shape *QRShape1 = nullptr;
    // The summary band: the terms and the total (TermsAndTotal).
    // The page footer band: the company footer (CompanyFooter).

    // Shows the logotype picture in place of the short name.
    void showLogo(const QImage &picture);

protected:
    // Builds the page at the places of one form and places it for the envelope side and
    // margins of the program context.
    TestLayout(const ProgramContext &context, const TestPagePlaces &places);

    reports::Report m_report;

private:
    void buildPage(const TestPagePlaces &places);
    void addColumnTitles(reports::Band &title, double lineTop, double bandWidth);
    void FormCreate(const ProgramContext &context);
    void qrBeforePrint();
};

} // namespace shell
