#pragma once

#include "LayoutKit.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace shell {

struct CompanyData;
struct ProgramContext;

// What every printout on the company's letter paper shares: the head of the letter (logotype,
// document name and number, the customer's address where the envelope's window shows it, dates
// and references), the invoices' terms and total, and the company's footer at the foot of every
// page. A layout builds each piece at the places of its form (a table of places, plain data).

// The envelope side of the program context: "Right side", "Left side", or any other text,
// which keeps the designed places.
reports::EnvelopeWindow envelopeWindow(const ProgramContext &context);

// The company's city line: the city, ", ", the state, ", " and the zip; without a state the
// city, ", " and the zip, unless the state is always printed (the US layouts).
QString companyCityLine(const CompanyData &company, bool alwaysWithState);

// Where the head's printables stand in one form of a layout, in millimetres from the title
// band's top left corner (a layout designed in pixels turns its places into millimetres first).
struct LetterHeadPlaces
{
    // A text centred in a box of a width.
    struct CentredBox
    {
        double left;
        double top;
        double width;
    };
    // Where the fold mark "<" stands: its left edge, or its right edge, at fold; or its right
    // edge at the band's right edge.
    enum class FoldAt { Left, Right, BandEdge };

    double height; // of the title band
    QRectF logo;
    QPointF shortName;
    CentredBox invoice; // the document's name
    QString invoiceCaption; // as built; the layouts that fill it leave it empty
    CentredBox invoiceNo;
    QPointF custNoTitle;
    QPointF custNoValue;
    QPointF customer; // the address rows stand at its left
    QStringList addressRows; // their names
    QList<double> addressRowTops; // one a row
    QPointF dateTitle;
    QPointF dateValue;
    bool withDueDate;
    QPointF dueDateTitle;
    QPointF dueDateValue;
    double referenceValueLeft; // the titles stand at the band's left edge
    double yourReferenceTop;
    double ourReferenceTop;
    FoldAt foldAt;
    QPointF fold;
};

// The left edges of a head's printable for the two sides of the envelope's window.
struct HeadSide
{
    double rightSide;
    double leftSide;
};
// Where the head's printables stand, by the envelope side (millimetres from the band's left
// edge). The customer's address block stands at its designed left for "Right side" and at the
// band's left edge for "Left side".
struct LetterHeadSides
{
    HeadSide dateTitles; // "Date:" and "Due date:"
    HeadSide dateValues;
    HeadSide invoice;
    HeadSide invoiceNo;
    HeadSide shortName;
    HeadSide logo;
    HeadSide referenceTitles;
    HeadSide referenceValues;
    HeadSide custNoTitle;
    HeadSide custNoValue;
};
// The invoices' and the reminders' head, on either paper.
inline constexpr LetterHeadSides DocumentHeadSides {
    .dateTitles = { 0, 132.3 },
    .dateValues = { 17.6, 149.9 },
    .invoice = { 114.7, 11.0 },
    .invoiceNo = { 114.7, 11.0 },
    .shortName = { 11.0, 121.3 },
    .logo = { 1.1, 121.3 },
    .referenceTitles = { 0, 97.0 },
    .referenceValues = { 26.5, 123.5 },
    .custNoTitle = { 105.8, 4.4 },
    .custNoValue = { 129.0, 27.6 },
};

// The title band at the head of the first page: the logotype or the company's short name, the
// document's name and number, the customer number, the customer's name and address rows (Arial
// 12), the dates, the references and the fold mark. A layout holds one (as a base, so its
// labels keep their names).
class LetterHead
{
public:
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
    reports::Label *qrlbDueDate1 = nullptr; // none without a due date
    reports::Label *qrlbDueDate2 = nullptr;
    reports::Label *qrlbYourReference1 = nullptr;
    reports::Label *qrlbYourReference2 = nullptr;
    reports::Label *qrlbOurReference1 = nullptr;
    reports::Label *qrlbOurReference2 = nullptr;
    reports::Label *qrlbFold = nullptr;

protected:
    // Adds the title band to the report.
    reports::Band &
    addLetterHead(reports::Report &report, const QString &bandName, const LetterHeadPlaces &places);
    // Places the head for the envelope side; any other side than the two keeps the designed
    // places.
    void placeHeadBySide(const LetterHeadSides &sides, reports::EnvelopeWindow side);

    // The address rows under the customer, in the order the places name them.
    QList<reports::Label *> m_addressRows;

private:
    double m_addressLeft = 0;
};

// Where the terms and the total stand in the summary band of one form, in millimetres.
struct TermsAndTotalPlaces
{
    double height; // of the band
    double termsTop;
    double termsTitleLeft; // "Terms:"
    double termsValueLeft; // the number of days
    double termsDaysLeft; // the text after the number of days
    QString termsDays;
    double totalTop;
    double totalTitleLeft; // "Total:", Arial 12
    double totalValueLeft; // the total, Arial 12 bold underlined
    QRectF memo; // the free text, centred in the box, growing downwards with its lines
};

// The boxed summary band at the foot of an invoice's last page: the terms, the total and the
// free text under them. A layout holds one (as a base, so its labels keep their names).
class TermsAndTotal
{
public:
    reports::Label *qrlbTerms1 = nullptr;
    reports::Label *qrlbTerms2 = nullptr;
    reports::Label *qrlbTerms3 = nullptr;
    reports::Label *qrlbTotal1 = nullptr;
    reports::Label *qrlbTotal2 = nullptr;
    reports::Memo *QRMemo1 = nullptr;

protected:
    // Adds the summary band to the report, pushed to the bottom of the page.
    reports::Band &addTermsAndTotal(reports::Report &report,
                                    const QString &bandName,
                                    const TermsAndTotalPlaces &places);
};

// Where the footer's middle and right columns stand, in millimetres from the band's left edge.
struct CompanyFooterPlaces
{
    double contactLeft; // "Phone", "Fax." and the e-mail
    double contactValueLeft; // the phone and fax numbers
    double bankLeft; // "Bank"
    double bankValueLeft; // the bank text, wrapped in bankWidth
    double bankWidth;
};
inline constexpr CompanyFooterPlaces FooterPlacesM { 69.5, 78.7, 130.3, 138.5, 35.5 };
inline constexpr CompanyFooterPlaces FooterPlacesUS { 76.5, 85.8, 135.6, 144.2, 36.6 };

// The page footer band with the company's data, Times New Roman 8 pt under a line: name,
// address and city line stacked at the left; phone, fax and e-mail in the middle; the bank text
// at the right, over as many lines as it needs. A layout holds one (as a base, so its labels
// keep their names).
class CompanyFooter
{
public:
    reports::Label *qrlbName = nullptr;
    reports::Label *qrlbAddress = nullptr;
    reports::Label *qrlbCity = nullptr;
    reports::Label *qrlbPhone1 = nullptr;
    reports::Label *qrlbPhone2 = nullptr;
    reports::Label *qrlbFax1 = nullptr;
    reports::Label *qrlbFax2 = nullptr;
    reports::Label *qrlbEmail = nullptr;
    reports::Label *qrlbBank1 = nullptr;
    reports::Memo *qrlbBank2 = nullptr; // a box that grows with a long bank text

    static constexpr double Height = 15.4; // mm

    // Fills the texts from the company's data.
    void fillCompanyFooter(const CompanyData &company, bool alwaysWithState);
    // "Phone", "Fax." and "Bank" print only with a text after them.
    void showFilledFooterTitles();

protected:
    // Adds the footer band to the report.
    reports::Band &addCompanyFooter(reports::Report &report,
                                    const QString &bandName,
                                    const CompanyFooterPlaces &places);
};

} // namespace shell
