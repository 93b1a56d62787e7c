#include "qrCustInv.h"

#include "CustInvoices.h"
#include "ProgramContext.h"

#include <QDir>
#include <QFileInfo>

namespace registers {

namespace {

const double BandWidth = 210 - 25 - 10; // the paper less the margins; mm

reports::FontSpec arial(double points, bool bold = false, bool italic = false)
{
    reports::FontSpec f;
    f.family = QStringLiteral("Arial");
    f.pointSize = points;
    f.bold = bold;
    f.italic = italic;
    return f;
}

// Height of a text box for the font, with room for its line spacing; mm.
double boxHeight(const reports::FontSpec &f)
{
    return f.pointSize / 72.0 * 25.4 * 1.25;
}

template<typename T>
T *addText(T *text, const reports::FontSpec &f, Qt::Alignment alignment)
{
    text->font = f;
    text->alignment = alignment | Qt::AlignTop;
    return text;
}

reports::Label *addLabel(reports::Band &band, const QString &name, double left, double top, double width,
                         const QString &caption, const reports::FontSpec &f, Qt::Alignment alignment = Qt::AlignLeft)
{
    return addText(band.add<reports::Label>(name, QRectF(left, top, width, boxHeight(f)), caption), f,
                   alignment);
}

} // namespace

TfmqrCustInv::TfmqrCustInv(const shell::ProgramContext &context, TfmCustInvoices &list)
    : m_list(list)
{
    qrCustInv.title = QStringLiteral("Customer - sales");
    qrCustInv.page.customSize = QSizeF(210, 279.4); // mm, upright
    qrCustInv.page.landscape = false;

    reports::Band &title = qrCustInv.addBand(reports::BandType::Title, QStringLiteral("TitleBand1"), 31.75);
    title.frame.bottom = true;
    Logga = title.add<reports::Picture>(QStringLiteral("Logga"), QRectF(2.6, 4.0, 50.0, 24.9));
    Logga->stretch = true;
    addLabel(title, QStringLiteral("qrlbTitle"), 0, 9.6, BandWidth, QStringLiteral("Customer - sales"),
             arial(12, true), Qt::AlignHCenter);
    lbForetagsNamn = addLabel(title, QStringLiteral("lbForetagsNamn"), BandWidth - 80, 6.4, 80, QString(), arial(12),
                              Qt::AlignRight);
    addText(title.add<reports::SystemDate>(QStringLiteral("qrsDate"),
                                           QRectF(BandWidth - 60, 18.5, 60, boxHeight(arial(10)))),
            arial(10), Qt::AlignRight);

    reports::Band &header = qrCustInv.addBand(reports::BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 15.9);
    addLabel(header, QStringLiteral("qrlbCustomerNoTitle"), 0.0, 1.5, 19, QStringLiteral("Customer no."),
             arial(8, false, true));
    qrlbCustomerNo = addLabel(header, QStringLiteral("qrlbCustomerNo"), 19.7, 1.5, 41, QString(), arial(10));
    addLabel(header, QStringLiteral("qrlbCompanyTitle"), 61.8, 1.5, 15, QStringLiteral("Company"),
             arial(8, false, true));
    qrlbCompany = addLabel(header, QStringLiteral("qrlbCompany"), 77.1, 1.5, BandWidth - 77.1, QString(), arial(10));
    struct Column
    {
        const char *name;
        const char *title;
        double titleLeft;
        double left;
        const char *field;
        reports::DataText **text;
    };
    const Column columns[] = {
        {"qrdbInvNo", "Invoice no", 0.0, 0.0, "Invoice no", &qrdbInvNo},
        {"qrdbInvDate", "Invoice date", 28.7, 28.7, "Invoice date", &qrdbInvDate},
        {"qrdbInvTotal", "Total", 52.9, 52.9, "Total", &qrdbInvTotal},
        {"qrdbINvDue", "Due", 89.2, 90.7, "Due", &qrdbINvDue},
        {"qrdbINvPaid", "Paid", 111.9, 113.4, "Paid", &qrdbINvPaid},
        {"qrdbInvDelay", "Delay", 136.1, 137.6, "Delay", &qrdbInvDelay},
    };
    reports::Band &detail = qrCustInv.addBand(reports::BandType::Detail, QStringLiteral("DetailBand1"), 10.6);
    for (const Column &c : columns) {
        addLabel(header, QStringLiteral("qrl") + QString::fromLatin1(c.name).mid(4), c.titleLeft, 10.6, 24,
                 QString::fromLatin1(c.title), arial(8, true));
        // the detail items are bound to the query's fields in FormCreate
        *c.text = addText(detail.add<reports::DataText>(QString::fromLatin1(c.name),
                                                        QRectF(c.left, 1.5, 24, boxHeight(arial(10))), nullptr,
                                                        QString::fromLatin1(c.field)),
                          arial(10), Qt::AlignLeft);
    }

    reports::Band &footer = qrCustInv.addBand(reports::BandType::PageFooter, QStringLiteral("PageFooterBand1"), 10.6);
    addText(footer.add<reports::PageNumber>(QStringLiteral("qrsPageNumber"),
                                            QRectF(BandWidth - 30, 4.2, 30, boxHeight(arial(10)))),
            arial(10), Qt::AlignRight);

    FormCreate(context);
}

TfmqrCustInv::~TfmqrCustInv()
{
    if (m_list.printout == this)
        m_list.printout = nullptr;
}

void TfmqrCustInv::FormCreate(const shell::ProgramContext &context)
{
    const QString logo = QDir(context.DataFolder).filePath(QStringLiteral("Logo.bmp"));
    if (QFileInfo::exists(logo))
        Logga->image.load(logo);
    lbForetagsNamn->caption = context.Company.Name;
    db::Dataset *invoices = &m_list.qInvoices;
    qrCustInv.dataset = invoices;
    for (reports::DataText *text : {qrdbInvNo, qrdbInvDate, qrdbInvTotal, qrdbINvDue, qrdbINvPaid, qrdbInvDelay})
        text->dataset = invoices;
    // left, top, right, bottom; mm
    qrCustInv.page.margins = QMarginsF(25, context.TopMargin, 10, context.BottomMargin);
    m_list.printout = this;
}

} // namespace registers
