/*
 * Checks the printed invoice that InvoiceLayout makes from the rows in the TRow table of a freshly
 * installed data folder. The fixture installs the data, opens TRow, and fills a program context
 * and the print values. Each test then adds rows, changes the context or the values, and calls
 * layout() again, because each call builds a new layout from the current state. Pages come from
 * report().produce() and are searched item by item: texts, images, lines and filled rectangles.
 * Positions are in millimetres, measured against LeftMargin and the context's margins, and the
 * last test compares whole printouts with stored golden files.
 */
#include "InvoiceLayout.h"
#include "DateText.h"
#include "FreshInstallation.h"
#include "GoldenPages.h"
#include "InvoiceLayoutBase.h"
#include "MoneyText.h"
#include "Report.h"
#include "Table.h"
#include "TableDefs.h"
#include "TempFolder.h"
#include "UserFormats.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <optional>

using invoicing::InvoicePrintValues;
using reports::Page;
using reports::TextItem;

// Readable failure messages for Qt strings.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Where the printable area begins, in millimetres from the paper's left edge.
constexpr double LeftMargin = 25;
// Tolerance for positions that must agree to a hundredth of a millimetre; fullWidthLinesAt allows
// a looser 0.2 on line lengths.
constexpr double Near = 0.01; // mm

// One editor row as setRow writes it to TRow. Texts are stored as given, while an empty optional
// becomes a null field value rather than zero, which lets AnEmptyLastRowIsDropped tell a missing
// price from a zero one.
struct Row
{
    QString item;
    QString code;
    QString description;
    std::optional<double> qty;
    QString unit;
    std::optional<double> price;
    std::optional<double> sum;
};

// A fresh data folder with the editor's working rows TRow open, a program context filled as
// start-up fills it, and the head of an invoice as the editor hands it over.
class InvoiceLayoutTest : public ::testing::Test
{
protected:
    // A failed install is recorded but the test carries on; TRow is opened on the new folder
    // before anything appends to it.
    InvoiceLayoutTest()
    {
        EXPECT_EQ(data::installFresh(dataFolder(), passwords), data::InstallResult::Installed);
        trow.setDatabaseName(dataFolder());
        trow.setTableName(data::Tables::TRow);
        trow.open();

        // Every test starts from UK with the envelope on the right, and tests overwrite
        // CountryCode and EnvelopeSide per case.
        context.CountryCode = QStringLiteral("UK");
        context.DataFolder = dataFolder();
        context.EnvelopeSide = QStringLiteral("Right side");
        // Several expected positions are these margins plus fixed offsets, e.g. the document
        // kind's top at 10 + 2.2 = 12.2 mm.
        context.TopMargin = 10;
        context.BottomMargin = 15;
        // The tests search the pages for these texts: "Acme Ltd" on every page, "ACME" where no
        // logo is found, and the e-mail after the phone, fax and bank are cleared.
        context.Company = shell::CompanyData {
            QStringLiteral("Acme Ltd"),          QStringLiteral("ACME"),
            QStringLiteral("1 High Street"),     QStringLiteral("Leeds"),
            QStringLiteral("LS1 4AB"),           QStringLiteral("West Yorkshire"),
            QStringLiteral("0113 4960"),         QStringLiteral("0113 4961"),
            QStringLiteral("info@acme.example"), QStringLiteral("Northern Bank 12-34-56 87654321"),
        };

        // The total is a ready-made text, and DocumentKindDecidesDatesAndTerms expects it printed
        // exactly as given.
        values.documentKind = QStringLiteral("Invoice");
        values.invoiceNo = QStringLiteral("2026017");
        values.invoiceDate = QDate(2026, 3, 2);
        values.dueDate = QDate(2026, 4, 1);
        values.customerNo = QStringLiteral("1042");
        values.customer = QStringLiteral("Brown & Sons");
        values.addressLine1 = QStringLiteral("12 Mill Lane");
        values.addressLine2 = QStringLiteral("Otley");
        values.addressLine3 = QStringLiteral("LS21 1AA");
        values.yourReference = QStringLiteral("Mr Brown");
        values.ourReference = QStringLiteral("Ms Jones");
        values.totalText = QStringLiteral("250.00");
        values.terms = 30;
        values.freeText = QStringList { QStringLiteral("Thank you for your custom.") };
        // the user's formats, as start-up sets them
        sys::applyUserFormats();
    }
    // Resets the report display formats, so the UK formats set by PrintoutsMatchTheirGoldenFiles
    // do not carry into the next test.
    ~InvoiceLayoutTest() override { reports::setDisplayFormats({}); }

    // The installation goes into a Databases entry of the temporary program folder, and writeLogo
    // puts Logo.bmp inside it.
    QString dataFolder() const { return program.file(QStringLiteral("Databases")); }

    // Appends and posts at once, so the row counts in recordCount; setRow alone leaves an unposted
    // insert, as the editor may.
    void addRow(const Row &row)
    {
        trow.append();
        setRow(row);
        trow.post();
    }
    void setRow(const Row &row)
    {
        // Fields are set by name, so only the presence of these seven TRow fields matters, not
        // their order.
        const auto set = [this](const char *field, const QVariant &value) {
            trow.fieldByName(QString::fromUtf8(field)).setValue(value);
        };
        set("Item", row.item);
        set("Code", row.code);
        set("Description", row.description);
        set("Qty", row.qty ? QVariant(*row.qty) : QVariant());
        set("Unit", row.unit);
        set("Price", row.price ? QVariant(*row.price) : QVariant());
        set("Sum", row.sum ? QVariant(*row.sum) : QVariant());
    }
    // Row n gets item n, code Cn, description "Product n", quantity 1, unit pcs, price 10 and sum
    // 10, so a page's rows can be read back from its "Product " texts.
    void addRows(int count)
    {
        for (int n = 1; n <= count; ++n)
            addRow({ QString::number(n), QStringLiteral("C%1").arg(n),
                     QStringLiteral("Product %1").arg(n), 1, QStringLiteral("pcs"), 10, 10 });
    }

    // Each call builds from the current context and TRow, so changing CountryCode or EnvelopeSide
    // first changes the design; the values are set only after creation.
    std::unique_ptr<invoicing::InvoiceLayout> layout()
    {
        auto made = invoicing::createInvoiceLayout(context, trow);
        made->setValues(values);
        return made;
    }
    QList<Page> print() { return layout()->report().produce().pages; }
    Page printOnePage()
    {
        const QList<Page> pages = print();
        // On a wrong page count the failure is recorded and value(0) still returns a default page,
        // so the checks that follow fail rather than crash.
        EXPECT_EQ(pages.size(), 1);
        return pages.value(0);
    }

    static bool has(const Page &page, const QString &text)
    {
        return page.findText(text) != nullptr;
    }
    // The left edge of a text, in millimetres from the band's left edge.
    static double leftOf(const Page &page, const QString &text)
    {
        // A missing text returns -1000 after the recorded failure, far from any expected position,
        // so the EXPECT_NEAR that follows fails as well instead of dereferencing null.
        const TextItem *item = page.findText(text);
        EXPECT_NE(item, nullptr) << text.toStdString();
        return item ? item->rect.left() - LeftMargin : -1000;
    }
    // Collects the images in page order; the tests expect either one logo or none.
    static QList<reports::ImageItem> pictures(const Page &page)
    {
        QList<reports::ImageItem> found;
        for (const reports::PageItem &item : page.items)
            if (const auto *image = std::get_if<reports::ImageItem>(&item))
                found << *image;
        return found;
    }
    // Horizontal lines across the whole band width at a height, in millimetres from the top.
    static int fullWidthLinesAt(const Page &page, double y, double width)
    {
        // A line counts only if both ends lie within Near of y and its length, taken from left to
        // right, is within 0.2 mm of width; lines of another length at the same height are
        // ignored.
        int count = 0;
        for (const reports::PageItem &item : page.items)
            if (const auto *line = std::get_if<reports::LineItem>(&item))
                if (qAbs(line->from.y() - y) < Near && qAbs(line->to.y() - y) < Near
                    && qAbs(line->to.x() - line->from.x() - width) < 0.2)
                    ++count;
        return count;
    }
    // With no bytes given, a real 200 by 100 pixel bitmap is written. Any other bytes are written
    // unchanged under the same name, so an unreadable file can replace the logo.
    void writeLogo(const QByteArray &bytes = {})
    {
        const QString path = dataFolder() + QStringLiteral("/Logo.bmp");
        if (bytes.isEmpty()) {
            QImage logo(200, 100, QImage::Format_RGB32);
            logo.fill(Qt::darkBlue);
            ASSERT_TRUE(logo.save(path, "BMP"));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
    }

    // Declared first, so the folder exists before the other members use it and is destroyed after
    // them.
    TempFolder program;
    data::TablePasswords passwords;
    db::Table trow;
    shell::ProgramContext context;
    InvoicePrintValues values;
};

} // namespace

// A US country code picks the qrInvoiceUS design on Letter paper, 215.9 by 279.4 mm, and leaves
// out the third address line. UK and the unknown code "Other" both get qrInvoiceM on A4 with all
// three lines.
TEST_F(InvoiceLayoutTest, CountryChoosesPaperAndAddressRows)
{
    struct Case
    {
        QString country;
        QString reportName;
        QSizeF paper;
        bool thirdAddressLine;
    };
    const QList<Case> cases = {
        { QStringLiteral("UK"), QStringLiteral("qrInvoiceM"), { 210, 297 }, true },
        { QStringLiteral("Other"), QStringLiteral("qrInvoiceM"), { 210, 297 }, true },
        { QStringLiteral("US"), QStringLiteral("qrInvoiceUS"), { 215.9, 279.4 }, false },
    };
    addRows(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.country.toStdString());
        context.CountryCode = c.country;
        auto made = layout();
        EXPECT_EQ(made->report().name, c.reportName);
        // Only the first page is checked; two rows fit on it.
        const Page page = made->report().produce().pages.value(0);
        EXPECT_NEAR(page.size.width(), c.paper.width(), 0.1);
        EXPECT_NEAR(page.size.height(), c.paper.height(), 0.1);
        EXPECT_TRUE(has(page, QStringLiteral("Brown & Sons")));
        EXPECT_TRUE(has(page, QStringLiteral("12 Mill Lane")));
        EXPECT_TRUE(has(page, QStringLiteral("Otley")));
        EXPECT_EQ(has(page, QStringLiteral("LS21 1AA")), c.thirdAddressLine);
    }
}

// The document kind and the country together decide which date and terms texts appear. UK expects
// "days net." and not "days net", while the US expects the reverse.
TEST_F(InvoiceLayoutTest, DocumentKindDecidesDatesAndTerms)
{
    struct Case
    {
        QString country;
        QString kind;
        QString total;
        QStringList printed;
        QStringList notPrinted;
    };
    const QString due = sys::formatShortDate(values.dueDate);
    // A receipt drops the invoice date title, the due date and the terms, and prints a single
    // "Date:" title. A credit invoice keeps them all and prints its negative total text as given.
    const QList<Case> cases = {
        { QStringLiteral("UK"),
          QStringLiteral("Invoice"),
          QStringLiteral("250.00"),
          { QStringLiteral("Invoice date:"), QStringLiteral("Due date:"), due,
            QStringLiteral("Terms:"), QStringLiteral("30"), QStringLiteral("days net.") },
          { QStringLiteral("Date:"), QStringLiteral("days net") } },
        { QStringLiteral("US"),
          QStringLiteral("Invoice"),
          QStringLiteral("250.00"),
          { QStringLiteral("Invoice date:"), QStringLiteral("Due date:"), due,
            QStringLiteral("Terms:"), QStringLiteral("days net") },
          { QStringLiteral("days net.") } },
        { QStringLiteral("UK"),
          QStringLiteral("Credit invoice"),
          QStringLiteral("-250.00"),
          { QStringLiteral("Credit invoice"), QStringLiteral("-250.00"),
            QStringLiteral("Invoice date:"), QStringLiteral("Due date:"),
            QStringLiteral("Terms:") },
          { QStringLiteral("Date:") } },
        { QStringLiteral("UK"),
          QStringLiteral("Receipt"),
          QStringLiteral("250.00"),
          { QStringLiteral("Receipt"), QStringLiteral("Date:") },
          { QStringLiteral("Invoice date:"), QStringLiteral("Due date:"), due,
            QStringLiteral("Terms:"), QStringLiteral("30"), QStringLiteral("days net.") } },
        { QStringLiteral("US"),
          QStringLiteral("Receipt"),
          QStringLiteral("250.00"),
          { QStringLiteral("Date:") },
          { QStringLiteral("Due date:"), QStringLiteral("Terms:"), QStringLiteral("days net") } },
    };
    addRows(1);
    for (const Case &c : cases) {
        SCOPED_TRACE((c.country + QLatin1Char(' ') + c.kind).toStdString());
        context.CountryCode = c.country;
        values.documentKind = c.kind;
        values.totalText = c.total;
        const Page page = printOnePage();
        // Every kind prints the invoice date, so only the titles, the due date and the terms vary
        // between cases.
        EXPECT_TRUE(has(page, sys::formatShortDate(values.invoiceDate)));
        EXPECT_TRUE(has(page, c.total));
        for (const QString &text : c.printed)
            EXPECT_TRUE(has(page, text)) << text.toStdString();
        for (const QString &text : c.notPrinted)
            EXPECT_FALSE(has(page, text)) << text.toStdString();
    }
}

// Each title is expected only while its text is filled. After the three head values and the
// company's phone, fax and bank are cleared, all six titles vanish, while the e-mail, still
// filled, keeps printing.
TEST_F(InvoiceLayoutTest, TitlesOfEmptyTextsAreNotPrinted)
{
    const QStringList titles = { QStringLiteral("Your reference:"),
                                 QStringLiteral("Our reference:"),
                                 QStringLiteral("Customer no:"),
                                 QStringLiteral("Phone"),
                                 QStringLiteral("Fax."),
                                 QStringLiteral("Bank") };
    addRows(1);
    const Page filled = printOnePage();
    for (const QString &title : titles)
        EXPECT_TRUE(has(filled, title)) << title.toStdString();
    EXPECT_TRUE(has(filled, QStringLiteral("Mr Brown")));
    EXPECT_TRUE(has(filled, QStringLiteral("1042")));

    values.yourReference.clear();
    values.ourReference.clear();
    values.customerNo.clear();
    context.Company.Phone.clear();
    context.Company.Fax.clear();
    context.Company.Bank.clear();
    const Page empty = printOnePage();
    for (const QString &title : titles)
        EXPECT_FALSE(has(empty, title)) << title.toStdString();
    EXPECT_TRUE(has(empty, QStringLiteral("info@acme.example")));
}

// The first page holds rows 1 to 20, the second rows 21 to 41, and the third row 42 alone: 20 + 21
// + 1 = 42. The table is emptied for each country, so both passes print the same 42 rows.
TEST_F(InvoiceLayoutTest, TwentyRowsOnTheFirstPageAndTwentyOneOnLaterOnes)
{
    for (const QString &country : { QStringLiteral("UK"), QStringLiteral("US") }) {
        SCOPED_TRACE(country.toStdString());
        trow.emptyTable();
        addRows(42);
        context.CountryCode = country;
        const QList<Page> pages = print();
        ASSERT_EQ(pages.size(), 3);
        // Reads back the row numbers by cutting the 8-character "Product " prefix, e.g. "Product
        // 21" gives "21".
        const auto itemsOn = [](const Page &page) {
            QStringList items;
            for (const TextItem &text : page.texts())
                if (text.text.startsWith(QStringLiteral("Product ")))
                    items << text.text.mid(8);
            return items;
        };
        EXPECT_EQ(itemsOn(pages[0]).first(), QStringLiteral("1"));
        EXPECT_EQ(itemsOn(pages[0]).last(), QStringLiteral("20"));
        EXPECT_EQ(itemsOn(pages[0]).size(), 20);
        EXPECT_EQ(itemsOn(pages[1]).first(), QStringLiteral("21"));
        EXPECT_EQ(itemsOn(pages[1]).size(), 21);
        EXPECT_EQ(itemsOn(pages[2]), QStringList { QStringLiteral("42") });

        // Page 1 carries the title and no page header.
        EXPECT_FALSE(has(pages[0], QStringLiteral("Page:")));
        EXPECT_TRUE(has(pages[0], QStringLiteral("Brown & Sons")));
        // Page 2 begins with the document kind, the number and the page number over the titles.
        const Page &second = pages[1];
        // With TopMargin 10, the later pages' header texts all have their top at 12.2 mm; the
        // lefts are offsets from LeftMargin.
        const double headerTop = context.TopMargin + 2.2;
        for (const auto &[text, left] : { std::pair { QStringLiteral("Invoice"), 2.0 },
                                          { QStringLiteral("2026017"), 26.2 },
                                          { QStringLiteral("Page:"), 57.1 },
                                          { QStringLiteral("2"), 67.0 } }) {
            const TextItem *item = second.findText(text);
            ASSERT_NE(item, nullptr) << text.toStdString();
            EXPECT_NEAR(item->rect.left(), LeftMargin + left, Near) << text.toStdString();
            EXPECT_NEAR(item->rect.top(), headerTop, Near) << text.toStdString();
        }
        // The column titles follow at 10 + 10.6 + 1.8 = 22.4 mm, inside the silver bar of height
        // 7.1 that starts at 20.6.
        EXPECT_NEAR(second.findText(QStringLiteral("Item"))->rect.top(),
                    context.TopMargin + 10.6 + 1.8, Near);
        EXPECT_FALSE(has(second, QStringLiteral("Brown & Sons")));
        // True if a fill of colour (192, 192, 192) with height 7.1 starts at top, within Near.
        const auto silverAt = [](const Page &page, double top) {
            for (const reports::PageItem &item : page.items)
                if (const auto *fill = std::get_if<reports::RectItem>(&item))
                    if (fill->fill == QColor(192, 192, 192) && qAbs(fill->rect.top() - top) < Near
                        && qAbs(fill->rect.height() - 7.1) < Near)
                        return true;
            return false;
        };
        EXPECT_TRUE(silverAt(second, context.TopMargin + 10.6));
        // has() cannot tell which "3" it found, so this only shows that such a text prints on the
        // third page.
        EXPECT_TRUE(has(pages[2], QStringLiteral("3")));

        // The row box is closed under row 20 and under the last row, not under row 19.
        const double width = pages[0].size.width() - LeftMargin - 10;
        // On the UK design the row texts sit 0.4 mm lower than on the US one, so the bottom of a
        // row whose text top is t lies at t - 0.4 + 6.4 = t + 6.0 on UK and t + 6.4 on US.
        const double textTop = country == QLatin1String("US") ? 0 : 0.4;
        const auto bottomOf = [textTop](const Page &page, const QString &description) {
            return page.findText(description)->rect.top() - textTop + 6.4;
        };
        // The expected lines span the paper width less LeftMargin and 10 more, 210 - 35 = 175 mm
        // on A4 and 180.9 on Letter. One such line closes the box under the last row of a page,
        // and none lies between rows 19 and 20.
        EXPECT_EQ(
            fullWidthLinesAt(pages[0], bottomOf(pages[0], QStringLiteral("Product 20")), width), 1);
        EXPECT_EQ(
            fullWidthLinesAt(pages[0], bottomOf(pages[0], QStringLiteral("Product 19")), width), 0);
        EXPECT_EQ(
            fullWidthLinesAt(pages[1], bottomOf(pages[1], QStringLiteral("Product 41")), width), 1);

        // The summary prints once, after the last row, at the foot of the last page.
        EXPECT_FALSE(has(pages[0], QStringLiteral("Terms:")));
        EXPECT_FALSE(has(pages[1], QStringLiteral("Terms:")));
        // The summary sits at the foot of the last page's body. On A4, 297 - 15 - 15.4 = 266.6, so
        // "Terms:" is expected at 266.6 - 21.2 + 1.8 = 247.2; on Letter the same steps give 249 -
        // 24.5 + 1.8 = 226.3.
        const double summaryHeight = country == QLatin1String("US") ? 24.5 : 21.2;
        const double bodyBottom = pages[2].size.height() - context.BottomMargin - 15.4;
        EXPECT_NEAR(pages[2].findText(QStringLiteral("Terms:"))->rect.top(),
                    bodyBottom - summaryHeight + 1.8, Near);
        // Every page has the footer.
        for (const Page &page : pages)
            EXPECT_TRUE(has(page, QStringLiteral("Acme Ltd")));
    }
}

// Printing settles a row the editor left open. A last row with no description and a missing or
// zero price is dropped, even if it has a code and a quantity; a description or a nonzero price
// keeps it.
TEST_F(InvoiceLayoutTest, AnEmptyLastRowIsDropped)
{
    struct Case
    {
        const char *what;
        Row last;
        bool kept;
    };
    const QList<Case> cases = {
        { "no description, no price",
          { QStringLiteral("3"), QStringLiteral("X1"), {}, 2, {}, {}, {} },
          false },
        { "no description, zero price", { {}, {}, {}, {}, {}, 0, {} }, false },
        { "a description, no price", { {}, {}, QStringLiteral("Note"), {}, {}, {}, {} }, true },
        { "no description, a price", { {}, QStringLiteral("X9"), {}, 1, {}, 5, 5 }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        trow.emptyTable();
        addRows(2);
        // the editor may still be in the row when Print is chosen
        trow.append();
        setRow(c.last);
        const Page page = printOnePage();
        // Whichever way the row is settled, the table must be back in Browse after printing, and
        // the count shows whether the row was posted or cancelled.
        EXPECT_EQ(trow.state(), db::DatasetState::Browse);
        EXPECT_EQ(trow.recordCount(), c.kept ? 3 : 2);
        EXPECT_TRUE(has(page, QStringLiteral("Product 2")));
        // The dropped first case's code X1 must not print, while X9 of the kept priced row must.
        if (!c.last.code.isEmpty()) {
            EXPECT_EQ(has(page, c.last.code), c.kept);
        }
        if (!c.last.description.isEmpty()) {
            EXPECT_TRUE(has(page, c.last.description));
        }
    }

    // A document whose only row is empty still prints its head, summary and footer.
    trow.emptyTable();
    trow.append();
    const Page page = printOnePage();
    // The lone empty insert is cancelled, leaving no rows, yet the head, the column titles, the
    // summary and the footer still print.
    EXPECT_EQ(trow.recordCount(), 0);
    for (const QString &text :
         { QStringLiteral("Brown & Sons"), QStringLiteral("Item"), QStringLiteral("Terms:"),
           QStringLiteral("250.00"), QStringLiteral("Acme Ltd") })
        EXPECT_TRUE(has(page, text)) << text.toStdString();
}

// Each head item has three expected lefts: one for "Right side", one for "Left side", and one for
// an empty side, which keeps the design's own positions.
TEST_F(InvoiceLayoutTest, EnvelopeSidePlacesTheHead)
{
    struct Place
    {
        QString text;
        double right;
        double left;
        double design;
    };
    writeLogo();
    values.documentKind = QStringLiteral("Receipt"); // "Date:" fits before the date
    const QString date = sys::formatShortDate(values.invoiceDate);
    addRows(1);
    for (const QString &country : { QStringLiteral("UK"), QStringLiteral("US") }) {
        const bool us = country == QLatin1String("US");
        // The address starts 84.9 mm in on A4 and 77.2 on Letter with the envelope on the right or
        // unset, and at the band's edge with it on the left.
        const double address = us ? 77.2 : 84.9;
        const QList<Place> places = {
            { QStringLiteral("Brown & Sons"), address, 0, address },
            { QStringLiteral("12 Mill Lane"), address, 0, address },
            { QStringLiteral("Otley"), address, 0, address },
            { QStringLiteral("Date:"), 0, 132.3, 0.2 },
            { date, 17.6, 149.9, us ? 15.7 : 17.9 },
            { QStringLiteral("Your reference:"), 0, 97.0, 0 },
            { QStringLiteral("Mr Brown"), 26.5, 123.5, 26.5 },
            { QStringLiteral("Customer no:"), 105.8, 4.4, 105.4 },
            { QStringLiteral("1042"), 129.0, 27.6, 128.5 },
        };
        context.CountryCode = country;
        for (const QString &side :
             { QStringLiteral("Right side"), QStringLiteral("Left side"), QString() }) {
            SCOPED_TRACE((country + QLatin1Char('/') + side).toStdString());
            context.EnvelopeSide = side;
            const Page page = printOnePage();
            // An empty side gives the design value, a side beginning with R the right value, and
            // anything else the left value; e.g. the logo lies 1.1 mm in for "Right side", 121.3
            // for "Left side" and 1.3 for none.
            const auto expected = [&side](double right, double left, double design) {
                return side.isEmpty() ? design : side.startsWith(QLatin1Char('R')) ? right : left;
            };
            for (const Place &place : places)
                EXPECT_NEAR(leftOf(page, place.text),
                            expected(place.right, place.left, place.design), Near)
                    << place.text.toStdString();
            const QList<reports::ImageItem> logo = pictures(page);
            ASSERT_EQ(logo.size(), 1);
            EXPECT_NEAR(logo[0].rect.left() - LeftMargin, expected(1.1, 121.3, 1.3), Near);
            EXPECT_NEAR(logo[0].rect.top() - context.TopMargin, 1.1, Near);
            // the fold mark stands at the right edge of the head
            const TextItem *fold = page.findText(QStringLiteral("<"));
            ASSERT_NE(fold, nullptr);
            // On Letter the fold mark is placed by its left edge at 177.5 mm. On A4 its right edge
            // meets the band's right edge at 175 mm.
            if (us)
                EXPECT_NEAR(fold->rect.left() - LeftMargin, 177.5, Near);
            else
                EXPECT_NEAR(fold->rect.right() - LeftMargin, page.size.width() - LeftMargin - 10,
                            Near);
            // the document kind is centred in its box
            const TextItem *kind = page.findText(QStringLiteral("Receipt"));
            // The box is 44.1 mm wide, so on the right side its centre lies at 114.7 + 22.05 =
            // 136.75 mm, within 0.05.
            EXPECT_NEAR(kind->rect.center().x() - LeftMargin,
                        expected(114.7, 11.0, 114.7) + 44.1 / 2, 0.05);
        }
    }
}

// For both countries and both sides, each date must start right of its title and less than 3 mm
// after the invoice date title, and the two dates must share a column within 0.5 mm.
TEST_F(InvoiceLayoutTest, InvoiceDateTitleKeepsClearOfTheDates)
{
    addRows(1);
    for (const QString &country : { QStringLiteral("UK"), QStringLiteral("US") }) {
        for (const QString &side : { QStringLiteral("Right side"), QStringLiteral("Left side") }) {
            SCOPED_TRACE((country + QLatin1Char('/') + side).toStdString());
            context.CountryCode = country;
            context.EnvelopeSide = side;
            const Page page = printOnePage();
            const TextItem *title = page.findText(QStringLiteral("Invoice date:"));
            const TextItem *date = page.findText(sys::formatShortDate(values.invoiceDate));
            const TextItem *dueTitle = page.findText(QStringLiteral("Due date:"));
            const TextItem *due = page.findText(sys::formatShortDate(values.dueDate));
            ASSERT_TRUE(title && date && dueTitle && due);
            EXPECT_GT(date->rect.left(), title->rect.right());
            EXPECT_GT(due->rect.left(), dueTitle->rect.right());
            EXPECT_NEAR(date->rect.left(), due->rect.left(), 0.5); // one column
            EXPECT_LT(date->rect.left() - title->rect.right(), 3.0);
        }
    }
}

// Without Logo.bmp the short name ACME prints 11 mm in and there is no image. The 200 by 100 pixel
// bitmap replaces the name with one 50.3 by 25.1 mm image, and unreadable bytes bring the name
// back.
TEST_F(InvoiceLayoutTest, LogoReplacesTheShortName)
{
    addRows(1);
    for (const QString &country : { QStringLiteral("UK"), QStringLiteral("US") }) {
        SCOPED_TRACE(country.toStdString());
        context.CountryCode = country;
        // Removing the file first lets the second country start without a logo, though the first
        // pass left the unreadable file behind.
        QFile::remove(dataFolder() + QStringLiteral("/Logo.bmp"));
        const Page withoutLogo = printOnePage();
        EXPECT_NEAR(leftOf(withoutLogo, QStringLiteral("ACME")), 11.0, Near);
        EXPECT_TRUE(pictures(withoutLogo).isEmpty());

        writeLogo();
        const Page withLogo = printOnePage();
        EXPECT_FALSE(has(withLogo, QStringLiteral("ACME")));
        ASSERT_EQ(pictures(withLogo).size(), 1);
        EXPECT_NEAR(pictures(withLogo)[0].rect.width(), 50.3, Near);
        EXPECT_NEAR(pictures(withLogo)[0].rect.height(), 25.1, Near);

        // a file that is no picture cannot stand in for the name
        writeLogo("not a picture");
        const Page brokenLogo = printOnePage();
        EXPECT_TRUE(has(brokenLogo, QStringLiteral("ACME")));
        EXPECT_TRUE(pictures(brokenLogo).isEmpty());
    }
}

// Codes longer than ten characters print with a space after the tenth, e.g. ABCDEFGHIJK as
// "ABCDEFGHIJ K". Each code is a word-wrapped text 9.7 mm in, and ten characters or fewer print
// unchanged.
TEST_F(InvoiceLayoutTest, RowsPrintCodesPricesAndQuantities)
{
    struct Case
    {
        QString code;
        QString printed;
    };
    const QList<Case> cases = {
        { QStringLiteral("ABCDEFGHIJKLMN"), QStringLiteral("ABCDEFGHIJ KLMN") },
        { QStringLiteral("ABCDEFGHIJK"), QStringLiteral("ABCDEFGHIJ K") },
        { QStringLiteral("ABCDEFGHIJ"), QStringLiteral("ABCDEFGHIJ") },
        { QStringLiteral("A1"), QStringLiteral("A1") },
    };
    int n = 0;
    // Rows 1 to 4 each carry 2.5 h at 1234.5 with the sum 2.5 × 1234.5 = 3086.25, so all rows
    // share one price text and one sum text.
    for (const Case &c : cases)
        addRow({ QString::number(++n), c.code, QStringLiteral("Row %1").arg(n), 2.5,
                 QStringLiteral("h"), 1234.5, 3086.25 });
    for (const QString &country : { QStringLiteral("UK"), QStringLiteral("US") }) {
        SCOPED_TRACE(country.toStdString());
        context.CountryCode = country;
        const Page page = printOnePage();
        for (const Case &c : cases) {
            const TextItem *code = page.findText(c.printed);
            ASSERT_NE(code, nullptr) << c.printed.toStdString();
            EXPECT_NEAR(code->rect.left() - LeftMargin, 9.7, Near);
            EXPECT_TRUE(code->flags & Qt::TextWordWrap);
        }
        // in the program's money format
        const QString price = reports::displayFormats().currency(db::Currency::fromDouble(1234.5));
        const QString sum = reports::displayFormats().currency(db::Currency::fromDouble(3086.25));
        // Price 89.3, quantity 111.3 and unit 123.5 mm in, the same on both designs.
        EXPECT_NEAR(leftOf(page, price), 89.3, Near);
        EXPECT_NEAR(leftOf(page, QStringLiteral("2.5")), 111.3, Near);
        EXPECT_NEAR(leftOf(page, QStringLiteral("h")), 123.5, Near);
        // the sum ends at the right of the row box
        const double width = page.size.width() - LeftMargin - 10;
        // The sum's right edge lies 1 mm inside the row box: 175 - 1 = 174 mm on A4.
        EXPECT_NEAR(page.findText(sum)->rect.right() - LeftMargin, width - 1.0, Near);
        // the discount column is switched off
        EXPECT_FALSE(has(page, QStringLiteral("Discount %")));
        EXPECT_TRUE(has(page, QStringLiteral("Price")));
    }
}

// With TopMargin 20 and BottomMargin 5 the head and the footer move with the margins. An empty
// state is left out of the UK city line but leaves an empty field between the commas of the US
// one.
TEST_F(InvoiceLayoutTest, FooterAndMarginsComeFromTheProgramContext)
{
    struct Case
    {
        QString country;
        QString state;
        QString cityLine;
    };
    const QList<Case> cases = {
        { QStringLiteral("UK"), QStringLiteral("West Yorkshire"),
          QStringLiteral("Leeds, West Yorkshire, LS1 4AB") },
        { QStringLiteral("UK"), QString(), QStringLiteral("Leeds, LS1 4AB") },
        { QStringLiteral("US"), QString(), QStringLiteral("Leeds, , LS1 4AB") },
    };
    addRows(1);
    context.TopMargin = 20;
    context.BottomMargin = 5;
    for (const Case &c : cases) {
        SCOPED_TRACE((c.country + QLatin1Char(' ') + c.state).toStdString());
        context.CountryCode = c.country;
        context.Company.State = c.state;
        const Page page = printOnePage();
        const TextItem *city = page.findText(c.cityLine);
        ASSERT_NE(city, nullptr);
        // On A4 the city line's top is 297 - 5 - 15.4 + 10.6 = 287.2 mm.
        EXPECT_NEAR(city->rect.top(), page.size.height() - 5 - 15.4 + 10.6, Near);
        EXPECT_EQ(city->font.family, QStringLiteral("Times New Roman"));
        EXPECT_EQ(city->font.pointSize, 8);
        const TextItem *kind = page.findText(QStringLiteral("Invoice"));
        EXPECT_NEAR(kind->rect.top(), 20 + 2.2, Near);
        EXPECT_TRUE(kind->font.bold);
        EXPECT_EQ(kind->font.pointSize, 14);
        EXPECT_NEAR(leftOf(page, QStringLiteral("Phone")),
                    c.country == QLatin1String("US") ? 76.5 : 69.5, Near);
        EXPECT_TRUE(has(page, QStringLiteral("Thank you for your custom.")));
    }
}

// Producing the pages for the preview must not call onPrinted; runAfterPrint, which follows a
// print from the preview, calls it once.
TEST_F(InvoiceLayoutTest, OnlyARealPrintTellsTheEditor)
{
    addRows(1);
    auto made = layout();
    int printed = 0;
    made->onPrinted = [&printed] { ++printed; };
    made->report().produce(); // the preview
    EXPECT_EQ(printed, 0);
    made->report().runAfterPrint(); // printed from the preview
    EXPECT_EQ(printed, 1);
}

// Whole invoices, item by item, as reviewed in tests/golden/: an invoice of two pages on A4, a
// credit invoice and a receipt on Letter with the address on the left.
TEST_F(InvoiceLayoutTest, PrintoutsMatchTheirGoldenFiles)
{
    // UK formats make money and dates in the golden files independent of the machine's locale; the
    // fixture's destructor resets them.
    reports::setDisplayFormats(
        sys::userDisplayFormats(QLocale(QLocale::English, QLocale::UnitedKingdom)));

    addRow({ QStringLiteral("1"), QStringLiteral("WIDGET-LONGCODE-7"),
             QStringLiteral("A widget with a description long enough to wrap onto a second line"),
             2.5, QStringLiteral("pcs"), 1234.5, 3086.25 });
    addRow({ QString(), QStringLiteral("Tax"), QStringLiteral("VAT"), 20, QStringLiteral("%"),
             3086.25, 617.25 });
    // The total text matches the two rows: 3086.25 + 617.25 = 3703.50.
    values.totalText = QStringLiteral("3,703.50");
    golden::expectMatchesGolden(layout()->report().produce(), QStringLiteral("invoice-m-one-page"));

    addRows(21); // 23 rows: page 2 begins with its page header
    golden::expectMatchesGolden(layout()->report().produce(),
                                QStringLiteral("invoice-m-two-pages"));

    // Deleting from the first record until the table is empty clears all 23 rows before the US
    // credit invoice is added.
    trow.first();
    while (!trow.isEmpty())
        trow.deleteRecord();
    addRow({ QStringLiteral("1"), QStringLiteral("W1"), QStringLiteral("Widget"), 1,
             QStringLiteral("pcs"), -40, -40 });
    context.CountryCode = QStringLiteral("US");
    context.EnvelopeSide = QStringLiteral("Left side");
    values.documentKind = QStringLiteral("Credit invoice");
    values.totalText = QStringLiteral("-40.00");
    golden::expectMatchesGolden(layout()->report().produce(),
                                QStringLiteral("credit-invoice-us-left"));

    // The receipt also loses the your-reference and fax texts, so their titles are absent from its
    // golden file.
    values.documentKind = QStringLiteral("Receipt");
    values.totalText = QStringLiteral("40.00");
    values.yourReference.clear();
    context.Company.Fax.clear();
    golden::expectMatchesGolden(layout()->report().produce(), QStringLiteral("receipt-us-left"));
}
