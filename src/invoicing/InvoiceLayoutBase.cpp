/*
 * Builds one invoice print as report bands over the editor's row table TRow and fills them for
 * each print. The constructor adds the page header, column header, detail, letter head,
 * terms-and-total and company footer bands, then FormCreate places the head for the envelope side
 * and takes the context's margins. setValues copies the head values, fills labels and drops an
 * empty last row; it has to run before printing, because the report's before-print handler reads
 * the copied values. While printing, detailBeforePrint breaks pages and draws row box lines, and
 * the summary waits for the last row.
 */
#include "InvoiceLayoutBase.h"

#include "PageRenderer.h"
#include "SettingsKeys.h"
#include "Table.h"

#include <QFileInfo>

namespace invoicing {

namespace {

// Rows on a page: the first page holds 20 rows under the title, every later page 21.
constexpr int RowsPerPage = 21;
// Room between a date title and its value when the title is wider than the designed gap.
constexpr double DateGap = 1.5;

} // namespace

// Adds one space after the first 10 characters so the wrapping code label can break a long code
// without spaces: "ABCDEFGHIJKLMN" becomes "ABCDEFGHIJ KLMN"; codes of 10 characters or fewer come
// back unchanged.
QString wrappableCode(const QString &code)
{
    constexpr int FirstLine = 10;
    if (code.size() <= FirstLine)
        return code;
    return code.left(FirstLine) + QLatin1Char(' ') + code.mid(FirstLine);
}

// Bands are built before FormCreate, which reads qrlbDate2's position. The top and bottom margins
// set here are then replaced by the context's in FormCreate, so only left 25 and right 10 remain
// from this line.
InvoiceLayoutBase::InvoiceLayoutBase(const InvoicePlaces &places,
                                     shell::ProgramContext &context,
                                     db::Table &trow)
    : m_context(context)
    , m_trow(trow)
    , m_cityLineAlwaysWithState(places.cityLineAlwaysWithState)
{
    m_report.name = places.reportName;
    m_report.title = QStringLiteral("Invoice");
    m_report.page.paper = places.paper;
    m_report.page.landscape = false;
    m_report.page.margins = QMarginsF(25, 10, 10, 15); // left, top, right, bottom
    m_report.dataset = &trow;
    m_report.printHeaderOnFirstPage = false; // page 1 carries the title band instead
    m_report.beforePrint = [this](reports::Report &, bool &) { qrInvoiceBeforePrint(); };
    m_report.afterPrint = [this](reports::Report &) {
        if (onPrinted)
            onPrinted();
    };
    addPageHeader();
    addColumnHeader();
    addDetail(places.codeTop);
    addLetterHead(m_report, QStringLiteral("QRBand1"), places.head);
    addSummary(places.summary);
    addCompanyFooter(m_report, QStringLiteral("QRBand4"), places.footer);
    FormCreate();
}

InvoiceLayoutBase::~InvoiceLayoutBase() = default;

// ---- building ---------------------------------------------------------------------------------

void InvoiceLayoutBase::addPageHeader()
{
    // Prints from page 2 on; before each print it copies the kind and number from the head labels
    // that setValues fills, so every later page repeats them beside the page number.
    reports::Band &header
        = m_report.addBand(reports::BandType::PageHeader, QStringLiteral("QRBand6"), 10.6);
    header.frame.bottom = true;
    qrlbInvoiceP1 = reports::addLabel(header, QStringLiteral("qrlbInvoiceP1"), 2.0, 2.2);
    qrlbInvoiceP2 = reports::addLabel(header, QStringLiteral("qrlbInvoiceP2"), 26.2, 2.2);
    reports::addLabel(header, QStringLiteral("qrlbPage"), 57.1, 2.2, QStringLiteral("Page:"));
    qrPageNumber = header.add<reports::PageNumber>(
        QStringLiteral("qrPageNumber"),
        QRectF(67.0, 2.2, 20, reports::lineHeight(reports::reportFont())));
    qrPageNumber->font = reports::reportFont();
    qrPageNumber->autoSize = true;
    header.beforePrint = [this](reports::Band &, bool &) {
        qrlbInvoiceP1->caption = qrlbInvoice->caption;
        qrlbInvoiceP2->caption = qrlbInvoiceNo->caption;
    };
}

void InvoiceLayoutBase::addColumnHeader()
{
    // Titles share their x with the detail fields (Item 2.2, Code 9.7, Description 32.2, Price
    // 89.3, Qty 111.3, Unit 123.5, Discount 132.3); the discount title is kept so setValues can
    // switch it off.
    reports::Band &header
        = m_report.addBand(reports::BandType::ColumnHeader, QStringLiteral("QRBand3"), 7.1);
    header.frame.top = header.frame.left = header.frame.right = true;
    header.color = QColor(0xc0, 0xc0, 0xc0); // silver
    const reports::FontSpec font = reports::arial(8, true);
    const double top = 1.8;
    reports::addLabel(header, QStringLiteral("qrlbItemTitle"), 2.2, top, QStringLiteral("Item"),
                      font);
    reports::addLabel(header, QStringLiteral("qrlbCodeTitle"), 9.7, top, QStringLiteral("Code"),
                      font);
    reports::addLabel(header, QStringLiteral("qrlbDescriptionTitle"), 32.2, top,
                      QStringLiteral("Description"), font);
    reports::addLabel(header, QStringLiteral("qrlbPriceTitle"), 89.3, top, QStringLiteral("Price"),
                      font);
    reports::addLabel(header, QStringLiteral("qrlbQtyTitle"), 111.3, top, QStringLiteral("Qty"),
                      font);
    reports::addLabel(header, QStringLiteral("qrlbUnitTitle"), 123.5, top, QStringLiteral("Unit"),
                      font);
    qrlbDiscountTitle = reports::addLabel(header, QStringLiteral("qrlbDiscountTitle"), 132.3, top,
                                          QStringLiteral("Discount %"), font);
    reports::addLabel(header, QStringLiteral("qrlbSumTitle"), 159.0, top, QStringLiteral("Sum"),
                      font);
}

void InvoiceLayoutBase::addDetail(double codeTop)
{
    // Each field is a DataText bound to the TRow field named like the control, so "Price" shows
    // TRow's Price. The code is a plain label instead, filled per row by detailBeforePrint with
    // the wrappable code.
    reports::Band &detail
        = m_report.addBand(reports::BandType::Detail, QStringLiteral("QRBand2"), 6.4);
    detail.frame.left = detail.frame.right = true;
    // every text of the row stands on the code's line
    const double top = codeTop;
    const double height = reports::lineHeight(reports::reportFont());
    const auto field = [&](const QString &name, double left, double width) {
        auto *text
            = detail.add<reports::DataText>(name, QRectF(left, top, width, height), &m_trow, name);
        text->font = reports::reportFont();
        return text;
    };
    field(QStringLiteral("Item"), 2.2, 7.0);
    qrlb2Code
        = detail.add<reports::Label>(QStringLiteral("qrlb2Code"), QRectF(9.7, top, 20.9, height));
    qrlb2Code->font = reports::reportFont();
    qrlb2Code->wordWrap = true;
    field(QStringLiteral("Description"), 32.2, 43.0)->wordWrap = true;
    // prices and sums print in the program's money format
    field(QStringLiteral("Price"), 89.3, 21.0)->autoSize = true;
    field(QStringLiteral("Qty"), 111.3, 11.0)->autoSize = true;
    field(QStringLiteral("Unit"), 123.5, 8.0)->autoSize = true;
    Discount = field(QStringLiteral("Discount"), 132.3, 12.0);
    // The sum ends a little inside the row box's right line.
    const double sumWidth = 30;
    // With a band width of 175 the sum spans 144 to 174, right-aligned so its digits end at one x
    // on every row.
    reports::DataText *sum = field(QStringLiteral("Sum"), bandWidth() - 1.0 - sumWidth, sumWidth);
    sum->alignment = Qt::AlignRight | Qt::AlignTop;
    sum->autoSize = true;
    detail.beforePrint = [this](reports::Band &band, bool &) { detailBeforePrint(band); };
}

void InvoiceLayoutBase::addSummary(const shell::TermsAndTotalPlaces &places)
{
    // The caller's places are copied; the memo gets equal gaps on both sides, so a memo at left 2
    // is bandWidth() - 4 wide.
    shell::TermsAndTotalPlaces at = places;
    at.memo.setWidth(bandWidth() - 2 * at.memo.left());
    reports::Band &summary = addTermsAndTotal(m_report, QStringLiteral("QRBand5"), at);
    // TRow stands past its last row once every row has printed
    summary.beforePrint = [this](reports::Band &, bool &printBand) { printBand = m_trow.eof(); };
}

void InvoiceLayoutBase::FormCreate()
{
    placeHeadBySide(shell::DocumentHeadSides, shell::envelopeWindow(m_context));
    // The designed left of the date value is kept once; alignDateValues always shifts from it, so
    // repeated prints do not push the dates further right.
    m_dateValueLeft = qrlbDate2->geometry.left();

    m_report.page.margins.setBottom(m_context.BottomMargin);
    m_report.page.margins.setTop(m_context.TopMargin);
}

// ---- filling ----------------------------------------------------------------------------------

void InvoiceLayoutBase::setValues(const InvoicePrintValues &values)
{
    // The values are kept for qrInvoiceBeforePrint, which sets the references and customer number
    // from them at print time.
    m_values = values;
    const shell::CompanyData &company = m_context.Company;
    const bool withTerms = values.documentKind != receiptKind();

    qrlbInvoice->caption = values.documentKind;
    qrlbInvoiceNo->caption = values.invoiceNo;
    m_report.title = values.documentKind + QLatin1Char(' ') + values.invoiceNo;
    qrlbDate2->caption = reports::displayFormats().date(values.invoiceDate);
    qrlbDueDate2->caption = reports::displayFormats().date(values.dueDate);
    qrlbShortName->caption = company.Shortname;
    qrlbCust->caption = values.customer;
    const QString rows[] = { values.addressLine1, values.addressLine2, values.addressLine3 };
    for (qsizetype row = 0; row < m_addressRows.size(); ++row)
        m_addressRows[row]->caption = rows[row];
    qrlbTotal2->caption = values.totalText;
    qrlbTerms2->caption = QString::number(values.terms);
    for (reports::Label *terms : { qrlbTerms1, qrlbTerms2, qrlbTerms3 })
        terms->enabled = withTerms;
    QRMemo1->lines = values.freeText;
    qrlbDiscountTitle->enabled = false;
    Discount->enabled = false;
    dropEmptyLastRow();

    // The logo comes from Logo.bmp in the data folder; without that file the short name stays
    // enabled and prints instead.
    const QString logo = m_context.DataFolder + QStringLiteral("/Logo.bmp");
    if (QFileInfo::exists(logo)) {
        const QImage picture(logo);
        // A file that is no picture leaves the short name in its place.
        if (!picture.isNull()) {
            Logga->image = picture;
            qrlbShortName->enabled = false;
        }
    }

    fillCompanyFooter(company, m_cityLineAlwaysWithState);
}

// Posts a pending edit or insert first, so the last row's typed values are in the record before
// they are checked. Only the last row can go, and only with no description and a null or zero
// price: price 0 with description "Freight" stays. When the row is kept the cursor stays on it.
void InvoiceLayoutBase::dropEmptyLastRow()
{
    if (m_trow.state() == db::DatasetState::Edit || m_trow.state() == db::DatasetState::Insert)
        m_trow.post();
    if (!m_trow.isActive() || m_trow.isEmpty())
        return;
    m_trow.last();
    const db::Field price = m_trow.fieldByName(QStringLiteral("Price"));
    const bool noPrice = price.isNull() || price.asCurrency() == db::Currency();
    if (m_trow.fieldByName(QStringLiteral("Description")).asString().isEmpty() && noPrice)
        m_trow.deleteRecord();
}

// ---- handlers ---------------------------------------------------------------------------------

void InvoiceLayoutBase::qrInvoiceBeforePrint()
{
    const auto titled = [](reports::Label *title, reports::Label *value, const QString &text) {
        value->caption = text;
        title->enabled = !text.isEmpty();
    };
    titled(qrlbYourReference1, qrlbYourReference2, m_values.yourReference);
    titled(qrlbOurReference1, qrlbOurReference2, m_values.ourReference);
    titled(qrlbCustNo1, qrlbCustNo2, m_values.customerNo);

    showFilledFooterTitles();

    // The receipt check reads the head caption that setValues set from the document kind.
    // alignDateValues runs last because it measures the date titles just captioned and checks
    // whether the due date title is enabled.
    const bool receipt = qrlbInvoice->caption == receiptKind();
    qrlbDueDate1->enabled = qrlbDueDate2->enabled = !receipt;
    qrlbDate1->caption = receipt ? QStringLiteral("Date:") : QStringLiteral("Invoice date:");
    for (reports::Label *terms : { qrlbTerms1, qrlbTerms2, qrlbTerms3 })
        terms->enabled = !receipt;
    alignDateValues();
}

// "Invoice date:" is wider than the designed gap before the date: the two dates then move right
// together, clear of the title, so they stay one column.
void InvoiceLayoutBase::alignDateValues()
{
    // Example: a title at 5 measuring 22 ends at 27; with the date value designed at 25 the shift
    // is max(0, 27 + 1.5 - 25) = 3.5, so the date moves to 28.5 and the due date keeps its
    // distance. A hidden due date title is not measured.
    double titleRight = qrlbDate1->geometry.left()
        + reports::textSize(qrlbDate1->caption, qrlbDate1->font).width();
    if (qrlbDueDate1->enabled)
        titleRight
            = qMax(titleRight,
                   qrlbDueDate1->geometry.left()
                       + reports::textSize(qrlbDueDate1->caption, qrlbDueDate1->font).width());
    const double shift = qMax(0.0, titleRight + DateGap - m_dateValueLeft);
    const double dueDateOffset = qrlbDueDate2->geometry.left() - qrlbDate2->geometry.left();
    qrlbDate2->geometry.moveLeft(m_dateValueLeft + shift);
    qrlbDueDate2->geometry.moveLeft(m_dateValueLeft + shift + dueDateOffset);
}

void InvoiceLayoutBase::detailBeforePrint(reports::Band &band)
{
    // Taking recNo as counting from 1: rows 20 and 41 get a bottom line closing their page, rows
    // 21 and 42 start a new page, and the table's last row always closes the box.
    const int n = m_trow.recNo();
    const bool lastRow = n == m_trow.recordCount();
    band.frame.bottom = lastRow || (n + 1) % RowsPerPage == 0;
    band.forceNewPage = n % RowsPerPage == 0;
    qrlb2Code->caption = wrappableCode(m_trow.fieldByName(QStringLiteral("Code")).asString());
}

} // namespace invoicing
