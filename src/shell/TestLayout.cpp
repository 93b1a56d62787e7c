/*
 * Builds the printing-test page for one form of the layout. The constructor turns the form's
 * design-pixel places into the letter head, terms-and-total and company footer bands through the
 * LetterLayout helpers. FormCreate then moves the head for the envelope side and takes the
 * context's margins. headPlaces and summaryPlaces hold what both forms share and read only the
 * differing places from TestPagePlaces. qrBeforePrint is hooked into the report, so the sample
 * reference and customer-number texts are set each time the page is produced.
 */
#include "TestLayout.h"

#include "PageRenderer.h"
#include "ProgramContext.h"

namespace shell {

using reports::px;

namespace {

// The head's places by envelope side, designed in pixels.
constexpr LetterHeadSides TestPageSides {
    .dateTitles = { px(0), px(600) },
    .dateValues = { px(80), px(680) },
    .invoice = { px(520), px(50) },
    .invoiceNo = { px(530), px(60) },
    .shortName = { px(50), px(550) },
    .logo = { px(5), px(550) },
    .referenceTitles = { px(0), px(440) },
    .referenceValues = { px(120), px(560) },
    .custNoTitle = { px(480), px(20) },
    .custNoValue = { px(585), px(125) },
};

// Design pixels from the band's top left corner to millimetres.
QPointF mm(const QPointF &designPixels)
{
    // Each coordinate goes through px() on its own, so a point keeps its place relative to the
    // band's top left corner.
    return { px(designPixels.x()), px(designPixels.y()) };
}

// The letter head at the places of the form; what the two forms share is written here.
LetterHeadPlaces headPlaces(const TestPagePlaces &at)
{
    // Each address row stands one step below the one before it, and the first stands one step
    // under the customer. For the M form, customer top 115 gives rows at 144, 173 and 202; for the
    // US form, top 120 gives 149 and 178.
    constexpr double AddressRowStep = 29;
    QList<double> rowTops;
    for (qsizetype i = 0; i < at.addressRows.size(); ++i)
        rowTops << px(at.customer.y() + AddressRowStep * double(i + 1));
    // The logo, invoice caption, invoice number and customer-number places are the same for both
    // forms. The fold mark sits at the band's right edge (at.width) at the form's fold height: 300
    // for M, 260 for US.
    return {
        .height = px(at.titleHeight),
        .logo = QRectF(px(6), px(5), px(228), px(114)),
        .shortName = mm(at.shortName),
        .invoice = { px(520), px(10), px(200) },
        .invoiceCaption = QStringLiteral("INVOICE"),
        .invoiceNo = { px(530), px(38), px(180) },
        .custNoTitle = mm({ 478, 65 }),
        .custNoValue = mm({ 583, 65 }),
        .customer = mm(at.customer),
        .addressRows = at.addressRows,
        .addressRowTops = rowTops,
        .dateTitle = mm(at.date1),
        .dateValue = mm(at.date2),
        .withDueDate = true,
        .dueDateTitle = mm(at.dueDate1),
        .dueDateValue = mm(at.dueDate2),
        .referenceValueLeft = px(120),
        .yourReferenceTop = px(at.yourReferenceTop),
        .ourReferenceTop = px(at.ourReferenceTop),
        .foldAt = LetterHeadPlaces::FoldAt::Right,
        .fold = mm({ at.width, at.foldTop }),
    };
}

// Band height and terms positions are shared; only the days text, the two total columns and the
// memo's top come from the form.
TermsAndTotalPlaces summaryPlaces(const TestPagePlaces &at)
{
    // The memo runs 10 design pixels in from each side of the band: 773 wide on the 793-pixel M
    // band, 800 on the 820-pixel US band.
    return {
        .height = px(96),
        .termsTop = px(8),
        .termsTitleLeft = px(5),
        .termsValueLeft = px(59),
        .termsDaysLeft = px(94),
        .termsDays = at.termsDays,
        .totalTop = px(9),
        .totalTitleLeft = px(at.total1Left),
        .totalValueLeft = px(at.total2Left),
        .memo = QRectF(px(10), px(at.memoTop), px(at.width - 20), px(50)),
    };
}

} // namespace

TestLayout::TestLayout(const ProgramContext &context, const TestPagePlaces &places)
    : m_report(places.reportName)
{
    m_report.title = QStringLiteral("Printing test");
    m_report.page.paper = places.paper;
    m_report.page.landscape = false;
    // Top and bottom are provisional: FormCreate, called last, replaces them with the context's
    // margins, so only left 25 and right 10 stay.
    m_report.page.margins = QMarginsF(25, 10, 10, 15); // left, top, right, bottom; mm
    // The lambda keeps this; TestLayout cannot be copied or assigned, so the pointer stays with
    // the object that owns m_report.
    m_report.beforePrint = [this](reports::Report &, bool &) { qrBeforePrint(); };
    // The bands must exist before FormCreate, which moves the head's printables for the envelope
    // side.
    buildPage(places);
    FormCreate(context);
}

void TestLayout::buildPage(const TestPagePlaces &at)
{
    // addLetterHead hands back the title band so the line and column titles can go into the same
    // band under the head.
    reports::Band &title = addLetterHead(m_report, QStringLiteral("TitleBand"), headPlaces(at));
    addColumnTitles(title, at.columnTitlesTop, at.width);
    // where the invoice prints its total
    addTermsAndTotal(m_report, QStringLiteral("SummaryBand"), summaryPlaces(at));
    addCompanyFooter(m_report, QStringLiteral("PageFooterBand"), at.footer);
}

TestLayout::~TestLayout() = default;

// Places the head for the envelope side, then takes the margins of the program context.
void TestLayout::FormCreate(const ProgramContext &context)
{
    // placeHeadBySide takes, from each pair in TestPageSides, the place that matches the context's
    // envelope side.
    placeHeadBySide(TestPageSides, envelopeWindow(context));
    m_report.page.margins.setBottom(context.BottomMargin);
    m_report.page.margins.setTop(context.TopMargin);
}

void TestLayout::qrBeforePrint()
{
    // Set in the before-print hook rather than at build time, so every produced page carries these
    // sample values.
    qrlbYourReference2->caption = QStringLiteral("Mr Smith");
    qrlbOurReference2->caption = QStringLiteral("Ms Jones");
    qrlbCustNo2->caption = QStringLiteral("000");
}

void TestLayout::showLogo(const QImage &picture)
{
    Logga->image = picture;
    // The short-name label is disabled rather than removed, so it stays in the band but does not
    // print over the logo.
    qrlbShortName->enabled = false;
}

// The line QRShape1 across the title band at lineTop and the column titles under it (design
// pixels), Arial 8 bold.
void TestLayout::addColumnTitles(reports::Band &title, double lineTop, double bandWidth)
{
    // A zero-height rectangle across the full band width, drawn as a horizontal line at lineTop.
    QRShape1 = title.add<reports::Shape>(QStringLiteral("QRShape1"),
                                         QRectF(0, px(lineTop), px(bandWidth), 0),
                                         reports::Shape::Kind::HorizontalLine);
    // Titles start 6 design pixels below the line: 322 on the M form, 294 on the US form.
    const double top = px(lineTop + 6);
    const reports::FontSpec font = reports::arial(8, true);
    const auto columnTitle = [&](const QString &name, double left, const QString &caption) {
        reports::addLabel(title, name, px(left), top, caption, font);
    };
    // Left positions are design pixels from the band's left edge, the same on both forms.
    columnTitle(QStringLiteral("qrlbItemTitle"), 10, QStringLiteral("Item"));
    columnTitle(QStringLiteral("qrlbCodeTitle"), 44, QStringLiteral("Code"));
    columnTitle(QStringLiteral("qrlbDescriptionTitle"), 146, QStringLiteral("Description"));
    columnTitle(QStringLiteral("qrlbPriceTitle"), 405, QStringLiteral("Price"));
    columnTitle(QStringLiteral("qrlbQtyTitle"), 505, QStringLiteral("Qty"));
    columnTitle(QStringLiteral("qrlbUnitTitle"), 560, QStringLiteral("Unit"));
    columnTitle(QStringLiteral("qrlbSumTitle"), 721, QStringLiteral("Sum"));
}

} // namespace shell
