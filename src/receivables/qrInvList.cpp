/*
 * Lays out the printed invoice list as a report. A title band carries the logo, heading, company
 * name and date. Each head of the Printhead working table gets one detail band, followed by a
 * sub-detail band of its rows from Printrow. The constructor builds the bands before FormCreate
 * opens the tables, because FormCreate writes through the Logga and qrlbCompanyName pointers that
 * buildBands creates. Rows follow the current head through a master link on ID, and a before-print
 * hook refills the code label for every row.
 */
#include "qrInvList.h"

#include "LayoutKit.h"
#include "ProgramContext.h"
#include "Session.h"
#include "TableDefs.h"
#include "WorkingTables.h"

#include <QDir>
#include <QFileInfo>

namespace receivables {

namespace {

using reports::arial;
using reports::lineHeight;

// Right-aligned items end at this width. The Total field, starting at 150, is 30 mm wide, and Sum,
// starting at 158.8, is 21.2 mm wide.
const double BandWidth = 180.0; // 210 mm paper less 15 mm on either side

// Adds AlignTop to whatever horizontal alignment is passed, so every text hangs from the top of
// its box. It returns the same pointer so that it can wrap the add call.
template<typename Text>
Text *placeText(Text *text, const reports::FontSpec &font, Qt::Alignment alignment = Qt::AlignLeft)
{
    text->font = font;
    text->alignment = alignment | Qt::AlignTop;
    return text;
}

// Names the item "qr" plus the field name with its spaces removed, so "Invoice no" becomes
// qrInvoiceno. The item is one Arial 10 line high.
reports::DataText *field(reports::Band &band,
                         db::Dataset &dataset,
                         const QString &name,
                         double left,
                         double top,
                         double width)
{
    const reports::FontSpec font = arial(10);
    return placeText(
        band.add<reports::DataText>(QStringLiteral("qr") + QString(name).remove(QLatin1Char(' ')),
                                    QRectF(left, top, width, lineHeight(font)), &dataset, name),
        font);
}

} // namespace

TfmqrInvList::TfmqrInvList(shell::ProgramContext &context)
    : m_context(context)
{
    qrInvList.title = QStringLiteral("Invoice list");
    // 279.4 mm is 11 inches, on a width of 210 mm.
    qrInvList.page.customSize = QSizeF(210, 279.4);
    qrInvList.page.landscape = false;
    qrInvList.page.margins = QMarginsF(15, 10, 15, 15); // left, top, right, bottom
    buildBands();
    FormCreate();
}

TfmqrInvList::~TfmqrInvList() = default;

QString TfmqrInvList::wrappableCode(const QString &code)
{
    // A code of ten characters or fewer comes back unchanged. "ABCDEFGHIJKL" (12 characters)
    // becomes "ABCDEFGHIJ KL", which gives the word-wrapping label a break point after the tenth
    // character.
    constexpr int FirstLine = 10;
    if (code.size() <= FirstLine)
        return code;
    return code.left(FirstLine) + QLatin1Char(' ') + code.mid(FirstLine);
}

void TfmqrInvList::buildBands()
{
    // ---- Title: the logotype, the heading, the company and today's date ----
    reports::Band &title
        = qrInvList.addBand(reports::BandType::Title, QStringLiteral("TitleBand1"), 31.8);
    title.frame.bottom = true;
    Logga = title.add<reports::Picture>(QStringLiteral("Logga"), QRectF(2.6, 4.0, 50.0, 24.9));
    Logga->stretch = true;
    const reports::FontSpec heading = arial(12, true);
    qrlbHeading
        = placeText(title.add<reports::Label>(QStringLiteral("qrlbHeading"),
                                              QRectF(0, 9.5, BandWidth, lineHeight(heading)),
                                              QStringLiteral("From Invoice database")),
                    heading, Qt::AlignHCenter);
    const reports::FontSpec company = arial(12);
    qrlbCompanyName
        = placeText(title.add<reports::Label>(QStringLiteral("qrlbCompanyName"),
                                              QRectF(0, 6.3, BandWidth, lineHeight(company))),
                    company, Qt::AlignRight);
    qrDate = placeText(
        title.add<reports::SystemDate>(QStringLiteral("qrDate"),
                                       QRectF(0, 18.5, BandWidth, lineHeight(arial(10)))),
        arial(10), Qt::AlignRight);

    // ---- One band a head ----
    reports::Band &head
        = qrInvList.addBand(reports::BandType::Detail, QStringLiteral("DetailBand1"), 7.4);
    const double top = 1.3;
    field(head, dbPrintHead, QStringLiteral("Document"), 1.3, top, 23.5);
    field(head, dbPrintHead, QStringLiteral("Invoice no"), 25.4, top, 21.2);
    field(head, dbPrintHead, QStringLiteral("Invoice date"), 47.9, top, 21.2);
    field(head, dbPrintHead, QStringLiteral("Customer"), 69.1, top, 85.0);
    field(head, dbPrintHead, QStringLiteral("Total"), 150.0, top, BandWidth - 150.0)->alignment
        = Qt::AlignRight | Qt::AlignTop;

    // ---- Its rows; the code and the description wrap and grow the band ----
    reports::Band &rows
        = qrInvList.addBand(reports::BandType::SubDetail, QStringLiteral("QRSubDetail1"), 6.6);
    rows.dataset = &dbPrintRow;
    rows.printIfEmpty = true; // a head without rows gets one empty row line
    field(rows, dbPrintRow, QStringLiteral("Item"), 7.9, top, 8.0);
    const reports::FontSpec font = arial(10);
    // qrlbCode is a Label, not a DataText, so it shows no field by itself. QRSubDetail1BeforePrint
    // gives it each row's Code, broken by wrappableCode.
    qrlbCode = placeText(rows.add<reports::Label>(QStringLiteral("qrlbCode"),
                                                  QRectF(16.4, top, 19.8, lineHeight(font))),
                         font);
    qrlbCode->wordWrap = true;
    field(rows, dbPrintRow, QStringLiteral("Description"), 38.4, top, 60.9)->wordWrap = true;
    field(rows, dbPrintRow, QStringLiteral("Qty"), 101.9, top, 10.0);
    field(rows, dbPrintRow, QStringLiteral("Unit"), 112.4, top, 9.0);
    field(rows, dbPrintRow, QStringLiteral("Price"), 121.7, top, 30.0);
    field(rows, dbPrintRow, QStringLiteral("Sum"), 158.8, top, BandWidth - 158.8);
    rows.beforePrint = [this](reports::Band &, bool &) { QRSubDetail1BeforePrint(); };
}

void TfmqrInvList::FormCreate()
{
    // the working tables of this running copy, made when not there yet
    dbPrintHead.setDatabaseName(data::workingTableDatabase(data::Tables::Printhead));
    dbPrintHead.setTableName(data::Tables::Printhead);
    dbPrintHead.open();
    dbPrintRow.setDatabaseName(data::workingTableDatabase(data::Tables::Printrow));
    dbPrintRow.setTableName(data::Tables::Printrow);
    // The index and the master link are set before open, so the row table opens already limited to
    // the rows whose ID matches the current head.
    dbPrintRow.setIndexName(QStringLiteral("ID"));
    dbPrintRow.setMasterSource(&dbPrintHead, { QStringLiteral("ID") });
    dbPrintRow.open();
    qrInvList.dataset = &dbPrintHead;

    const QString logo = QDir(m_context.DataFolder).filePath(QStringLiteral("Logo.bmp"));
    if (QFileInfo::exists(logo))
        Logga->image = QImage(logo); // a file that is no picture prints nothing
    qrlbCompanyName->caption = m_context.Company.Name;
    // Only the top and bottom margins come from the program context. Left and right stay at 15 mm,
    // which BandWidth assumes.
    qrInvList.page.margins.setTop(m_context.TopMargin);
    qrInvList.page.margins.setBottom(m_context.BottomMargin);
}

void TfmqrInvList::QRSubDetail1BeforePrint()
{
    // An empty row table means the band is printing once for a head without rows. The caption is
    // cleared then; otherwise the label would still show the code of the last row printed.
    qrlbCode->caption = dbPrintRow.isEmpty()
        ? QString()
        : wrappableCode(dbPrintRow.fieldByName(QStringLiteral("Code")).asString());
}

} // namespace receivables
