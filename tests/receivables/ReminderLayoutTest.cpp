/*
 * Prints a level-three payment reminder through the reminder layout and inspects the pages it
 * produces. The tests cover page size per country, which texts appear, where the address block,
 * title and date sit for each envelope side, the logo, and how a long text grows. The fixture
 * builds a program context and one set of print values; each test changes only what it checks and
 * then calls print. That call creates a fresh layout from the context, hands it the values and
 * produces the pages. Positions come from the first page in millimetres, measured from the band's
 * left edge, and two tests also compare whole pages against stored golden pages.
 */
#include "ReminderLayout.h"

#include "DateText.h"
#include "GoldenPages.h"
#include "MoneyText.h"
#include "TempFolder.h"

#include <algorithm>

#include <QImage>

#include <gtest/gtest.h>

using receivables::ReminderPrintValues;

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

constexpr double LeftMargin = 25; // mm from the paper's left edge to the band's

// A program context as start-up fills it and the reminder of invoice 57 at level 3.
class ReminderLayoutTest : public ::testing::Test
{
protected:
    // Company and reminder values with every optional text filled, a UK country code and a
    // right-side envelope.
    ReminderLayoutTest()
    {
        context.CountryCode = QStringLiteral("UK");
        // The temporary program folder is also the data folder, and it is where the logo test
        // saves its Logo.bmp.
        context.DataFolder = program.path();
        context.EnvelopeSide = QStringLiteral("Right side");
        context.Company = shell::CompanyData {
            QStringLiteral("Acme Ltd"),          QStringLiteral("ACME"),
            QStringLiteral("1 High Street"),     QStringLiteral("Leeds"),
            QStringLiteral("LS1 4AB"),           QStringLiteral("West Yorkshire"),
            QStringLiteral("0113 4960"),         QStringLiteral("0113 4961"),
            QStringLiteral("info@acme.example"), QStringLiteral("Northern Bank 12-34-56 87654321"),
        };
        values.level = 3;
        values.invoiceNo = QStringLiteral("57");
        values.text = { QStringLiteral("This is the last (third) and final reminder on the invoice "
                                       "listed above. We reserve the right to take whatever legal "
                                       "action deemed necessary if the debt is not settled in the "
                                       "nearest future."),
                        QString(), QStringLiteral("Yours faithfully, Acme Ltd") };
        values.today = QDate(2026, 5, 20);
        values.customerNo = QStringLiteral("1042");
        values.yourReference = QStringLiteral("Mr Brown");
        values.ourReference = QStringLiteral("Ms Jones");
        values.customer = QStringLiteral("Brown & Sons");
        values.addressLine1 = QStringLiteral("12 Mill Lane");
        values.addressLine2 = QStringLiteral("Otley");
        values.addressLine3 = QStringLiteral("LS21 1AA");
        values.headInvoiceNo = QStringLiteral("57");
        values.invoiceDate = QDate(2026, 3, 2);
        values.due = QDate(2026, 4, 1);
        values.balance = db::Currency::fromDouble(1250);
    }

    reports::Pages print()
    {
        // A new layout on each call, so any change made to the context or values since the last
        // print takes effect.
        auto layout = receivables::createReminderLayout(context);
        layout->setValues(values);
        return layout->report().produce();
    }
    static const reports::TextItem *find(const reports::Pages &pages, const QString &text)
    {
        // Searches the first page only.
        return pages.pages.value(0).findText(text);
    }
    static double leftOf(const reports::Pages &pages, const QString &text)
    {
        const reports::TextItem *item = find(pages, text);
        EXPECT_NE(item, nullptr) << text.toStdString();
        // Offset from the band's left edge; a missing text fails the test and yields -1000, so the
        // caller's nearness check fails too.
        return item ? item->rect.left() - LeftMargin : -1000;
    }

    TempFolder program;
    shell::ProgramContext context;
    ReminderPrintValues values;
};

} // namespace

TEST_F(ReminderLayoutTest, LevelThreeReminderOnA4)
{
    const reports::Pages pages = print();
    ASSERT_EQ(pages.count(), 1);
    // A4 in millimetres for the UK.
    EXPECT_EQ(pages.pages[0].size, QSizeF(210, 297));
    EXPECT_NE(find(pages, QStringLiteral("REMINDER 3")), nullptr);
    // The reference joins invoice no 57 and level 3.
    EXPECT_NE(find(pages, QStringLiteral("57-R3")), nullptr);
    EXPECT_NE(find(pages, QStringLiteral("LS21 1AA")), nullptr); // third address row
    // City, state and postcode joined with commas.
    EXPECT_NE(find(pages, QStringLiteral("Leeds, West Yorkshire, LS1 4AB")), nullptr);
    // Compares the whole page set against the stored golden pages of this name.
    golden::expectMatchesGolden(pages, QStringLiteral("reminder-m-level3"));
}

// A company without state, phone, fax or bank and an invoice without references print neither
// the values nor their captions; the US letter has two address rows.
TEST_F(ReminderLayoutTest, LevelThreeReminderOnLetterWithoutOptionalValues)
{
    context.CountryCode = QStringLiteral("US");
    context.Company.State.clear();
    context.Company.Phone.clear();
    context.Company.Fax.clear();
    context.Company.Bank.clear();
    values.yourReference.clear();
    values.ourReference.clear();
    values.customerNo.clear();
    const reports::Pages pages = print();
    ASSERT_EQ(pages.count(), 1);
    // US letter, 8.5 by 11 inches, in millimetres.
    EXPECT_EQ(pages.pages[0].size, QSizeF(215.9, 279.4));
    // With the state empty, its part and its comma drop out.
    EXPECT_NE(find(pages, QStringLiteral("Leeds, LS1 4AB")), nullptr);
    // The US letter has only two address rows, so the third line is not printed.
    EXPECT_EQ(find(pages, QStringLiteral("LS21 1AA")), nullptr);
    for (const char *caption :
         { "Your reference:", "Our reference:", "Customer no:", "Phone", "Fax.", "Bank" })
        EXPECT_EQ(find(pages, QString::fromLatin1(caption)), nullptr) << caption;
    golden::expectMatchesGolden(pages, QStringLiteral("reminder-us-level3-bare"));
}

TEST_F(ReminderLayoutTest, BalanceIsTheRestAfterAPartPaymentOtherwiseTheTotal)
{
    struct Case
    {
        const char *name;
        bool restNull;
        double rest;
        double expected;
    };
    // reminderBalance takes the rest only when it is not null and above zero; a null, zero or
    // negative rest falls back to the total of 1250.
    const Case cases[] = {
        { "part paid", false, 400, 400 },
        { "no payment", true, 0, 1250 },
        { "rest zero", false, 0, 1250 },
        { "overpaid", false, -5, 1250 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        values.balance = receivables::reminderBalance(c.restNull, db::Currency::fromDouble(c.rest),
                                                      db::Currency::fromDouble(1250));
        EXPECT_EQ(values.balance, db::Currency::fromDouble(c.expected));
        const reports::Pages pages = print();
        // The balance must also appear on the page in the program's currency text.
        EXPECT_NE(find(pages, sys::currencyText(db::Currency::fromDouble(c.expected))), nullptr);
    }
}

TEST_F(ReminderLayoutTest, EnvelopeSideMovesTheAddressBlock)
{
    struct Case
    {
        const char *side;
        const char *country;
        double address, title, date;
    };
    // Left side swaps the blocks: the address moves to the band's left edge, the date moves to
    // 149.9 mm and the title box starts at 11.0 instead of 114.7. Right side keeps the title where
    // the design puts it and moves the date from 10.8 to 17.6 mm. On the right, the UK address
    // stays at the design's 84.9 and the US one moves to 77.2.
    const Case cases[] = {
        { "Right side", "UK", 84.9, 114.7, 17.6 }, { "Right side", "US", 77.2, 114.7, 17.6 },
        { "Left side", "UK", 0, 11.0, 149.9 },     { "Left side", "US", 0, 11.0, 149.9 },
        { "", "UK", 84.9, 114.7, 10.8 }, // design positions
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.side) + " " + c.country);
        context.EnvelopeSide = QString::fromLatin1(c.side);
        context.CountryCode = QString::fromLatin1(c.country);
        const reports::Pages pages = print();
        EXPECT_NEAR(leftOf(pages, QStringLiteral("Brown & Sons")), c.address, 0.01);
        EXPECT_NEAR(leftOf(pages, QStringLiteral("12 Mill Lane")), c.address, 0.01);
        // the title is centred in its box, which starts there
        const reports::TextItem *title = find(pages, QStringLiteral("REMINDER 3"));
        ASSERT_NE(title, nullptr);
        EXPECT_NEAR(title->rect.left() - LeftMargin, c.title, 0.01);
        // The date is found by its short date text, formatted as the program formats it.
        EXPECT_NEAR(leftOf(pages, sys::formatShortDate(values.today)), c.date, 0.01);
    }
}

TEST_F(ReminderLayoutTest, LogoTakesThePlaceOfTheShortName)
{
    // Without a logo file, the short name is printed.
    EXPECT_NE(find(print(), QStringLiteral("ACME")), nullptr);
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    // A 200 by 100 BMP named Logo.bmp in the program folder.
    ASSERT_TRUE(logo.save(program.file(QStringLiteral("Logo.bmp")), "BMP"));
    const reports::Pages pages = print();
    EXPECT_EQ(find(pages, QStringLiteral("ACME")), nullptr);
    int images = 0;
    for (const reports::PageItem &item : pages.pages[0].items)
        images += std::holds_alternative<reports::ImageItem>(item) ? 1 : 0;
    // The logo is the page's only image, and the short name is gone.
    EXPECT_EQ(images, 1);
}

// A long reminder text wraps within the band's width and grows downwards; the footer stays at
// the foot of the one page.
TEST_F(ReminderLayoutTest, LongTextGrowsDownwardsOnOnePage)
{
    QStringList lines;
    // Twelve numbered paragraphs.
    for (int n = 1; n <= 12; ++n)
        lines << QStringLiteral("Paragraph %1 of a long reminder that the user wrote in the print "
                                "face before printing it to the customer.")
                     .arg(n);
    values.text = lines;
    const reports::Pages pages = print();
    ASSERT_EQ(pages.count(), 1);
    const QList<reports::TextItem> texts = pages.pages[0].texts();
    // The item whose text begins with the first paragraph.
    const auto it = std::find_if(texts.begin(), texts.end(), [](const reports::TextItem &t) {
        return t.text.startsWith(QStringLiteral("Paragraph 1 "));
    });
    ASSERT_NE(it, texts.end());
    // Its right edge lies within 200 mm (the paper's 210 less 10), allowing for rounding.
    EXPECT_LE(it->rect.right(), 210 - 10 + 0.01);
    // Taller than 48 mm, that is 4 mm for each of the 12 paragraphs.
    EXPECT_GT(it->rect.height(), 12 * 4.0); // at least a line for every paragraph
    const reports::TextItem *company = pages.pages[0].findText(QStringLiteral("Acme Ltd"));
    ASSERT_NE(company, nullptr);
    EXPECT_GT(company->rect.top(), it->rect.bottom());
    // The company name in the footer stays below the text and starts lower than 266.6 mm (297 - 15
    // - 15.4).
    EXPECT_GT(company->rect.top(), 297 - 15 - 15.4);
}
