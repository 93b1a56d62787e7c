/*
 * Lays out the customer-sales report in code: a title band with logo, company name and date, a
 * column header repeated on each page with the customer's number and company and six column
 * titles, a detail band with one line of invoice fields, and a page footer with the page number.
 * FormCreate then binds the report and its six data texts to the list window's invoice query and
 * registers this object as that window's printout. The destructor takes that registration back
 * only if it is still this object's. The customer number and company labels are left blank here
 * and are reachable as public members.
 */
#include "qrCustInv.h"

#include "CustInvoices.h"
#include "LayoutKit.h"
#include "ProgramContext.h"

#include <QDir>
#include <QFileInfo>

namespace registers {

namespace {

// Takes the font by value, so the caller's font stays as it was: italic(arial(8)) gives an italic
// 8-point Arial.
reports::FontSpec italic(reports::FontSpec font)
{
    font.italic = true;
    return font;
}

// A text of the report's own kind (a field, today's date, the page number) in its box, one line
// high.
template<typename T>
T *placeText(T *text, const reports::FontSpec &font, Qt::Alignment alignment = Qt::AlignLeft)
{
    // AlignTop is always added, so AlignRight becomes AlignRight|AlignTop; returning the same
    // pointer lets the call wrap an add<...>() directly.
    text->font = font;
    text->alignment = alignment | Qt::AlignTop;
    return text;
}

} // namespace

TfmqrCustInv::TfmqrCustInv(const shell::ProgramContext &context, TfmCustInvoices &list)
    : m_list(list)
{
    using namespace reports;
    qrCustInv.title = QStringLiteral("Customer - sales");
    // 210 mm wide and 279.4 mm (11 inches) high.
    qrCustInv.page.customSize = QSizeF(210, 279.4); // mm, upright
    qrCustInv.page.landscape = false;
    // 25 mm left and 10 mm right; top and bottom come from the context.
    qrCustInv.page.margins
        = QMarginsF(25, context.TopMargin, 10, context.BottomMargin); // l, t, r, b; mm
    // Read after the page is set; the right-aligned items below are placed at this width less
    // their own width.
    const double width = bandWidth(qrCustInv);

    Band &title = qrCustInv.addBand(BandType::Title, QStringLiteral("TitleBand1"), 31.75);
    title.frame.bottom = true;
    // The logo box is 50 by 24.9 mm with the image stretched into it; the image is loaded in
    // FormCreate only if the file exists.
    Logga = title.add<Picture>(QStringLiteral("Logga"), QRectF(2.6, 4.0, 50.0, 24.9));
    Logga->stretch = true;
    addCentredLabel(title, QStringLiteral("qrlbTitle"), 0, 9.6, width,
                    QStringLiteral("Customer - sales"), arial(12, true));
    // Blank here; FormCreate sets it to the company name.
    lbForetagsNamn = addRightAlignedLabel(title, QStringLiteral("lbForetagsNamn"), width, 6.4,
                                          QString(), arial(12));
    // A 60 mm box whose right edge is the band's right edge.
    placeText(title.add<SystemDate>(QStringLiteral("qrsDate"),
                                    QRectF(width - 60, 18.5, 60, lineHeight(arial(10)))),
              arial(10), Qt::AlignRight);

    // on every page: the customer, and the titles of the columns
    Band &header
        = qrCustInv.addBand(BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 15.9);
    addLabel(header, QStringLiteral("qrlbCustomerNoTitle"), 0.0, 1.5,
             QStringLiteral("Customer no."), italic(arial(8)));
    qrlbCustomerNo
        = addLabel(header, QStringLiteral("qrlbCustomerNo"), 19.7, 1.5, QString(), arial(10));
    addLabel(header, QStringLiteral("qrlbCompanyTitle"), 61.8, 1.5, QStringLiteral("Company"),
             italic(arial(8)));
    qrlbCompany = addLabel(header, QStringLiteral("qrlbCompany"), 77.1, 1.5, QString(), arial(10));

    // The titles of Due, Paid and Delay start 1.5 mm left of their data, the other three columns
    // line up exactly; text points at the member each data text is stored into.
    struct Column
    {
        const char *field;
        double titleLeft;
        double left;
        const char *name;
        DataText **text;
    };
    const Column columns[] = {
        { "Invoice no", 0.0, 0.0, "qrdbInvNo", &qrdbInvNo },
        { "Invoice date", 28.7, 28.7, "qrdbInvDate", &qrdbInvDate },
        { "Total", 52.9, 52.9, "qrdbInvTotal", &qrdbInvTotal },
        { "Due", 89.2, 90.7, "qrdbINvDue", &qrdbINvDue },
        { "Paid", 111.9, 113.4, "qrdbINvPaid", &qrdbINvPaid },
        { "Delay", 136.1, 137.6, "qrdbInvDelay", &qrdbInvDelay },
    };
    // Made before the loop, because each column adds a title to the header and a field to this
    // band.
    Band &detail = qrCustInv.addBand(BandType::Detail, QStringLiteral("DetailBand1"), 10.6);
    for (const Column &c : columns) {
        const QString field = QString::fromLatin1(c.field);
        // The label name is the field name without spaces, so "Invoice date" gives
        // "qrlbInvoicedate"; titles sit at 10.6 mm, under the customer row at 1.5 mm.
        addLabel(header, QStringLiteral("qrlb") + QString(field).remove(QLatin1Char(' ')),
                 c.titleLeft, 10.6, field, arial(8, true));
        *c.text = placeText(detail.add<DataText>(QString::fromLatin1(c.name),
                                                 QRectF(c.left, 1.5, 24, lineHeight(arial(10))),
                                                 nullptr, field),
                            arial(10));
    }

    Band &footer = qrCustInv.addBand(BandType::PageFooter, QStringLiteral("PageFooterBand1"), 10.6);
    // A 30 mm box at the right edge of the footer.
    placeText(footer.add<PageNumber>(QStringLiteral("qrsPageNumber"),
                                     QRectF(width - 30, 4.2, 30, lineHeight(arial(10)))),
              arial(10), Qt::AlignRight);

    // Called last: it fills the logo and company name and binds the data texts created above.
    FormCreate(context);
}

TfmqrCustInv::~TfmqrCustInv()
{
    // Another printout may have registered itself with the window since, and that registration is
    // left alone.
    if (m_list.printout == this)
        m_list.printout = nullptr;
}

void TfmqrCustInv::FormCreate(const shell::ProgramContext &context)
{
    // The logo is Logo.bmp in the data folder; without that file the picture stays empty.
    const QString logo = QDir(context.DataFolder).filePath(QStringLiteral("Logo.bmp"));
    if (QFileInfo::exists(logo))
        Logga->image.load(logo);
    lbForetagsNamn->caption = context.Company.Name;
    // the list window's query, its fields bound to the detail items
    db::Dataset *invoices = &m_list.qInvoices;
    // The report walks the query's records while each data text reads its field from the current
    // one, so both need the same query.
    qrCustInv.dataset = invoices;
    for (reports::DataText *text :
         { qrdbInvNo, qrdbInvDate, qrdbInvTotal, qrdbINvDue, qrdbINvPaid, qrdbInvDelay })
        text->dataset = invoices;
    // Registered only after the report is fully bound.
    m_list.printout = this;
}

} // namespace registers
