/*
 * Tests that pressing "Printing test" in the program setup window yields one test page laid out by
 * the country's layout and by the envelope side stored in the invoice data file. The fixture
 * registers a recording preview that keeps the report name, paper and pages it receives, fills in
 * company details and writes an invoice file with 30-day terms. Each test builds a TfmDocumentdata
 * window through testPrint, optionally acts on it and clicks the button, then finds text and image
 * items on the captured page by their text and checks positions in millimetres, with px converting
 * design pixels. The destructor unregisters the preview and resets display formats so no test
 * carries them into the next.
 */
#include "DateText.h"
#include "Documentdata.h"
#include "GoldenPages.h"
#include "PageRenderer.h"
#include "Report.h"
#include "SettingsKeys.h"
#include "SettingsWindowFixture.h"
#include "UserFormats.h"
#include "qrTestM.h"
#include "qrTestUS.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace shell;
using reports::px;
namespace keys = shell::settings;

namespace {

// The preview as the test page reaches it: the report and the pages it was given.
class RecordingPreview : public reports::PreviewInterface
{
public:
    // Copies the report's name and paper and the pages into the fields below and counts the call;
    // testPrint zeroes shown first, so after one click the count tells how often that click
    // reached the preview.
    void show(reports::Report &report, const reports::Pages &pages) override
    {
        reportName = report.name;
        paper = report.page.paper;
        produced = pages;
        ++shown;
    }
    QString reportName;
    // Custom is what a test reads before any show call has set a real paper.
    QPageSize::PageSizeId paper = QPageSize::Custom;
    reports::Pages produced;
    // testPrint expects exactly one show per click; the failing-logo test expects zero.
    int shown = 0;
};

// Where the page's printable area begins, in millimetres from the paper's left edge.
constexpr double LeftMargin = 25;

class TestLayoutTest : public SettingsWindowTest
{
protected:
    TestLayoutTest()
    {
        // Every window built during a test prints through this recorder; the destructor registers
        // nullptr so the registration does not outlive this member.
        reports::registerPreviewInterface(&preview);
        // The tests look for these strings on the page: "Acme Ltd" in the footer, "ACME" where
        // there is no logo, and the city, state and postcode that TheCityLineFollowsTheLayout
        // joins into one line.
        context.Company = CompanyData {
            QStringLiteral("Acme Ltd"),          QStringLiteral("ACME"),
            QStringLiteral("1 High Street"),     QStringLiteral("Leeds"),
            QStringLiteral("LS1 4AB"),           QStringLiteral("West Yorkshire"),
            QStringLiteral("0113 4960"),         QStringLiteral("0113 4961"),
            QStringLiteral("info@acme.example"), QStringLiteral("Bank 12-34-56 87654321")
        };
        // Terms=30 is what makes the due date fall 30 days after today, matching dueDate; tests
        // that need an envelope side rewrite this file with an Envelope line added.
        writeDataFile(keys::InvoiceFileName, "[Invoice]\nTerms=30\n");
        // the user's formats, as start-up sets them
        sys::applyUserFormats();
    }
    ~TestLayoutTest() override
    {
        reports::registerPreviewInterface(nullptr);
        reports::setDisplayFormats({});
    }

    // Opens the program setup, lets the user act on it and presses "Printing test"; returns
    // the one page the preview was given (an empty page when there was none).
    reports::Page testPrint(const std::function<void(TfmDocumentdata &)> &user = {})
    {
        // Zeroed so the expectations below count only this click.
        preview.shown = 0;
        // A new window for each print, so nothing typed in an earlier call carries over.
        TfmDocumentdata window(context);
        if (user)
            user(window);
        window.btnTestPrint->click();
        EXPECT_EQ(preview.shown, 1);
        EXPECT_EQ(preview.produced.count(), 1);
        // An empty page lets the caller go on after a failed expectation; topmost then finds
        // nothing and the caller's ASSERT_NE stops the test.
        return preview.produced.count() == 1 ? preview.produced.pages.first() : reports::Page {};
    }

    // The text item highest on the page with exactly this text.
    static const reports::TextItem *topmost(const reports::Page &page, const QString &text)
    {
        // The comparison is strict, so of items with the same top the first in page order is kept.
        // When a text appears twice, as "000" for both the customer number and the total, the
        // higher one is returned.
        const reports::TextItem *found = nullptr;
        for (const reports::PageItem &item : page.items)
            if (const auto *t = std::get_if<reports::TextItem>(&item))
                if (t->text == text && (!found || t->rect.top() < found->rect.top()))
                    found = t;
        return found;
    }

    // Image items whose picture is null are skipped, so the logo test can expect an empty list
    // after removing Logo.bmp.
    static QList<reports::ImageItem> pictures(const reports::Page &page)
    {
        QList<reports::ImageItem> found;
        for (const reports::PageItem &item : page.items)
            if (const auto *image = std::get_if<reports::ImageItem>(&item))
                if (!image->image.isNull())
                    found << *image;
        return found;
    }

    // Delivers a FocusOut event straight to the edit, as when the user tabs away, so the edit's
    // leave handling runs before the print without the window being shown.
    static void leave(QWidget *edit)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }

    RecordingPreview preview;
    const QString today = sys::formatShortDate(QDate::currentDate());
    // 30 days on, matching Terms=30 in the invoice file.
    const QString dueDate = sys::formatShortDate(QDate::currentDate().addDays(30));
};

// A label's left edge, in design pixels, for "Right side", "Left side" and any other side.
struct Place
{
    // Matched against page text with topmost.
    QString text;
    // Used under "Right side"; left under "Left side"; design under any other side, such as "Top".
    double right;
    double left;
    double design;
};

} // namespace

TEST_F(TestLayoutTest, LabelsStandWhereTheEnvelopeSideWantsThem)
{
    // The five parameters are the positions that differ between the UK and US layouts; each other
    // entry is shared. For example "Date:" stands at 0 under Right side and at 600 under Left side
    // in both layouts.
    const auto places
        = [this](double address, double date2, double dueDate1, double dueDate2, double shortName) {
              return QList<Place> {
                  { QStringLiteral("Customer"), address, 0, address },
                  { QStringLiteral("Address line1"), address, 0, address },
                  { QStringLiteral("Address line2"), address, 0, address },
                  { QStringLiteral("Date:"), 0, 600, 1 },
                  { today, 80, 680, date2 },
                  { QStringLiteral("Due date:"), 0, 600, dueDate1 },
                  { dueDate, 80, 680, dueDate2 },
                  { QStringLiteral("Your reference:"), 0, 440, 0 },
                  { QStringLiteral("Mr Smith"), 120, 560, 120 },
                  { QStringLiteral("Our reference:"), 0, 440, 0 },
                  { QStringLiteral("Ms Jones"), 120, 560, 120 },
                  { QStringLiteral("Customer no:"), 480, 20, 478 },
                  { QStringLiteral("000"), 585, 125, 583 },
                  { QStringLiteral("ACME"), 50, 550, shortName },
              };
          };
    // UK layout: address block at 385 design pixels, and it has a third address row that the US
    // layout lacks.
    QList<Place> m = places(385, 81, 1, 81, 52);
    m.append({ QStringLiteral("Address line3"), 385, 0, 385 });
    const QList<Place> us = places(350, 71, 0, 70, 47);

    // For each country every side is printed; "Top" takes the design column.
    for (const QString &country : { QStringLiteral("UK"), QStringLiteral("US") }) {
        context.CountryCode = country;
        const QList<Place> &expected = country == QLatin1String("US") ? us : m;
        for (const QString &side :
             { QStringLiteral("Right side"), QStringLiteral("Left side"), QStringLiteral("Top") }) {
            // The envelope side reaches the print only through this file, rewritten before each
            // print.
            writeDataFile(keys::InvoiceFileName,
                          "[Invoice]\nTerms=30\nEnvelope=" + side.toUtf8() + "\n");
            const reports::Page page = testPrint();
            for (const Place &place : expected) {
                const std::string what = country.toStdString() + ", " + side.toStdString() + ": "
                    + place.text.toStdString();
                const reports::TextItem *item = topmost(page, place.text);
                ASSERT_NE(item, nullptr) << what;
                // For "Customer no:" under Left side this picks 20, so the label is expected at 25
                // mm plus px(20).
                const double left = side == QLatin1String("Right side") ? place.right
                    : side == QLatin1String("Left side")                ? place.left
                                                                        : place.design;
                EXPECT_NEAR(item->rect.left(), LeftMargin + px(left), 0.01) << what;
            }
            // the document kind and its number stay centred over each other
            const double centre = side == QLatin1String("Left side") ? 150 : 620;
            // The sample invoice number has nine zeros in the US layout and seven in the UK one.
            const QString number = country == QLatin1String("US") ? QStringLiteral("000000000")
                                                                  : QStringLiteral("0000000");
            for (const QString &text : { QStringLiteral("TESTPRINT"), number }) {
                const reports::TextItem *item = topmost(page, text);
                ASSERT_NE(item, nullptr) << text.toStdString();
                EXPECT_NEAR(item->rect.center().x(), LeftMargin + px(centre), 0.5)
                    << country.toStdString() << ", " << side.toStdString() << ": "
                    << text.toStdString();
            }
        }
    }
}

TEST_F(TestLayoutTest, ChoosingLeftSideInTheWindowMovesTheAddressBlockBeforeAnyClose)
{
    const reports::Page page
        = testPrint([](TfmDocumentdata &window) { window.rgEnvelopeLeftSide->click(); });
    const reports::TextItem *customer = topmost(page, QStringLiteral("Customer"));
    const reports::TextItem *date = topmost(page, today);
    ASSERT_TRUE(customer && date);
    // Under Left side the customer block starts at the margin and the date moves to 680.
    EXPECT_NEAR(customer->rect.left(), LeftMargin, 0.01);
    EXPECT_NEAR(date->rect.left(), LeftMargin + px(680), 0.01);
    // The file still has no envelope value, so the page followed the window's choice before
    // anything was written.
    EXPECT_EQ(stored(keys::InvoiceFileName, keys::InvoiceSection, keys::EnvelopeKey),
              QStringLiteral("<none>"));
}

TEST_F(TestLayoutTest, TheCountryChoosesTheLayoutAndItsPaper)
{
    // One row per country: the report expected, its paper and page size in millimetres, the terms
    // wording, whether a third address row prints, and where the fold mark ends.
    struct Case
    {
        QString country;
        QString report;
        QPageSize::PageSizeId paper;
        QSizeF size;
        QString termsText;
        bool thirdAddressRow;
        double foldRight; // the band's right edge, design pixels
    };
    const QList<Case> cases = {
        { QStringLiteral("UK"), QStringLiteral("qrtestM"), QPageSize::A4, QSizeF(210, 297),
          QStringLiteral("days net."), true, 793 },
        { QStringLiteral("Other"), QStringLiteral("qrtestM"), QPageSize::A4, QSizeF(210, 297),
          QStringLiteral("days net."), true, 793 },
        { QStringLiteral("US"), QStringLiteral("qrTestUS"), QPageSize::Letter, QSizeF(215.9, 279.4),
          QStringLiteral("days net"), false, 820 },
    };
    for (const Case &c : cases) {
        context.CountryCode = c.country;
        const reports::Page page = testPrint();
        EXPECT_EQ(preview.reportName, c.report) << c.country.toStdString();
        EXPECT_EQ(preview.paper, c.paper) << c.country.toStdString();
        EXPECT_NEAR(page.size.width(), c.size.width(), 0.1) << c.country.toStdString();
        EXPECT_NEAR(page.size.height(), c.size.height(), 0.1) << c.country.toStdString();
        EXPECT_NE(topmost(page, c.termsText), nullptr) << c.country.toStdString();
        EXPECT_EQ(topmost(page, QStringLiteral("Address line3")) != nullptr, c.thirdAddressRow)
            << c.country.toStdString();
        // The fold mark is the text "<", checked by its right edge.
        const reports::TextItem *fold = topmost(page, QStringLiteral("<"));
        ASSERT_NE(fold, nullptr);
        EXPECT_NEAR(fold->rect.right(), LeftMargin + px(c.foldRight), 0.01)
            << c.country.toStdString();
    }
}

TEST_F(TestLayoutTest, MarginsLeftInTheWindowMoveThePage)
{
    const reports::Page page = testPrint([](TfmDocumentdata &window) {
        window.edTopMargin->setText(QStringLiteral("20"));
        // Without the focus-out the typed margin would not be taken into the print.
        leave(window.edTopMargin);
        window.edBottomMargin->setText(QStringLiteral("25"));
        leave(window.edBottomMargin);
    });
    const reports::TextItem *kind = topmost(page, QStringLiteral("TESTPRINT"));
    const reports::TextItem *name = topmost(page, QStringLiteral("Acme Ltd"));
    ASSERT_TRUE(kind && name);
    // 20 mm top margin plus the 10 design pixels at which TESTPRINT stands in the title band.
    EXPECT_NEAR(kind->rect.top(), 20 + px(10), 0.01);
    // the page footer (the invoices' company footer) stands on the bottom margin
    EXPECT_NEAR(name->rect.top(), 297 - 25 - CompanyFooter::Height + 2.2, 0.01);
}

TEST_F(TestLayoutTest, TheLogotypeReplacesTheShortName)
{
    for (const QString &country : { QStringLiteral("UK"), QStringLiteral("US") }) {
        context.CountryCode = country;
        // No logo file: the short name prints as text and no picture appears.
        QFile::remove(dataFile(QStringLiteral("Logo.bmp")));
        reports::Page page = testPrint();
        EXPECT_NE(topmost(page, QStringLiteral("ACME")), nullptr) << country.toStdString();
        EXPECT_TRUE(pictures(page).isEmpty()) << country.toStdString();

        // A 120 x 60 picture; it is drawn into a 228 x 114 design-pixel box at 5 pixels from the
        // margin, keeping its own pixel size in the item.
        QImage logo(120, 60, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        ASSERT_TRUE(logo.save(dataFile(QStringLiteral("Logo.bmp")), "BMP"));
        page = testPrint();
        EXPECT_EQ(topmost(page, QStringLiteral("ACME")), nullptr) << country.toStdString();
        const QList<reports::ImageItem> images = pictures(page);
        ASSERT_EQ(images.size(), 1) << country.toStdString();
        EXPECT_NEAR(images[0].rect.left(), LeftMargin + px(5), 0.01);
        EXPECT_NEAR(images[0].rect.width(), px(228), 0.01);
        EXPECT_NEAR(images[0].rect.height(), px(114), 0.01);
        EXPECT_EQ(images[0].image.size(), logo.size());
    }
}

TEST_F(TestLayoutTest, TheCityLineFollowsTheLayout)
{
    // Each case is country, state and the expected city line; an empty US state still keeps both
    // separators, giving "Leeds, , LS1 4AB".
    const QList<std::tuple<QString, QString, QString>> cases = {
        { QStringLiteral("UK"), QStringLiteral("West Yorkshire"),
          QStringLiteral("Leeds, West Yorkshire, LS1 4AB") },
        { QStringLiteral("UK"), QString(), QStringLiteral("Leeds, LS1 4AB") },
        { QStringLiteral("US"), QStringLiteral("NY"), QStringLiteral("Leeds, NY, LS1 4AB") },
        { QStringLiteral("US"), QString(), QStringLiteral("Leeds, , LS1 4AB") },
    };
    for (const auto &[country, state, city] : cases) {
        context.CountryCode = country;
        context.Company.State = state;
        const reports::Page page = testPrint();
        const reports::TextItem *item = topmost(page, city);
        // On failure all text lines of the page are printed to show what the city line became.
        ASSERT_NE(item, nullptr) << country.toStdString() << " " << city.toStdString() << "\n"
                                 << page.textLines().join(QLatin1Char('|')).toStdString();
        EXPECT_NEAR(item->rect.left(), LeftMargin, 0.01);
    }
}

TEST_F(TestLayoutTest, ThePageShowsTheSampleValuesTheCompanyAndTheTypedFreeText)
{
    const reports::Page page = testPrint([](TfmDocumentdata &window) {
        window.mFreeText->setPlainText(QStringLiteral("Thank you\nfor your order"));
        // The typed 45 is not read by the print, so the page still shows 30 from the file.
        window.edTerms->setText(QStringLiteral("45")); // reaches the page only through the file
    });
    // TESTPRINT takes the place of the design caption INVOICE.
    EXPECT_EQ(topmost(page, QStringLiteral("INVOICE")), nullptr); // the design caption gives way
    for (const QString &text :
         { QStringLiteral("TESTPRINT"), QStringLiteral("Address line3"), QStringLiteral("Mr Smith"),
           QStringLiteral("Ms Jones"), QStringLiteral("Terms:"), QStringLiteral("30"),
           QStringLiteral("Total:"), QStringLiteral("1 High Street"), QStringLiteral("Phone"),
           QStringLiteral("0113 4960"), QStringLiteral("Fax."), QStringLiteral("0113 4961"),
           QStringLiteral("info@acme.example"), QStringLiteral("Bank"),
           QStringLiteral("Bank 12-34-56 87654321"), today, dueDate }) {
        EXPECT_NE(topmost(page, text), nullptr) << text.toStdString();
    }
    // the customer number and the total both read 000
    int zeros = 0;
    for (const reports::TextItem &item : page.texts())
        zeros += item.text == QLatin1String("000");
    EXPECT_EQ(zeros, 2);
    const QString all = page.textLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("Thank you"))
                && all.contains(QStringLiteral("for your order")))
        << all.toStdString();
    // The free text is printed from the window but not written to the file.
    EXPECT_EQ(stored(keys::InvoiceFileName, keys::InvoiceSection, keys::FreeTextKey),
              QStringLiteral("<none>"));

    const reports::TextItem *total = topmost(page, QStringLiteral("Total:"));
    ASSERT_NE(total, nullptr);
    // The total label stands at 544 design pixels.
    EXPECT_NEAR(total->rect.left(), LeftMargin + px(544), 0.01);
}

TEST_F(TestLayoutTest, APreviewThatFailsIsShownAndTheWindowGoesOn)
{
    // With no preview registered the click must end in one error message, not an abort.
    reports::registerPreviewInterface(nullptr);
    TfmDocumentdata window(context);
    window.btnTestPrint->click();
    EXPECT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(runner.messages.value(0).kind, ui::MessageKind::Error);

    // a logotype file that is no picture stops the test print with a clear message
    reports::registerPreviewInterface(&preview);
    // The same window clicks again; a file named Logo.bmp that holds no picture stops the print
    // before the preview and the second message names the file.
    writeDataFile(QStringLiteral("Logo.bmp"), "not a picture");
    window.btnTestPrint->click();
    EXPECT_EQ(preview.shown, 0);
    ASSERT_EQ(runner.messages.size(), 2);
    EXPECT_TRUE(runner.messages[1].text.contains(QStringLiteral("Logo.bmp")))
        << runner.messages[1].text.toStdString();
}

TEST_F(TestLayoutTest, TheLayoutsHoldEveryPrintableByName)
{
    // Element names both layouts must hold, looked up by find.
    const QStringList common = {
        QStringLiteral("Logga"),
        QStringLiteral("qrlbShortName"),
        QStringLiteral("qrlbInvoice"),
        QStringLiteral("qrlbInvoiceNo"),
        QStringLiteral("qrlbCustNo1"),
        QStringLiteral("qrlbCustNo2"),
        QStringLiteral("qrlbCust"),
        QStringLiteral("qrlbAddressRow1"),
        QStringLiteral("qrlbDate1"),
        QStringLiteral("qrlbDate2"),
        QStringLiteral("qrlbDueDate1"),
        QStringLiteral("qrlbDueDate2"),
        QStringLiteral("qrlbYourReference1"),
        QStringLiteral("qrlbYourReference2"),
        QStringLiteral("qrlbOurReference1"),
        QStringLiteral("qrlbOurReference2"),
        QStringLiteral("qrlbFold"),
        QStringLiteral("QRShape1"),
        QStringLiteral("qrlbTerms1"),
        QStringLiteral("qrlbTerms2"),
        QStringLiteral("qrlbTerms3"),
        QStringLiteral("qrlbTotal1"),
        QStringLiteral("qrlbTotal2"),
        QStringLiteral("QRMemo1"),
        QStringLiteral("qrlbName"),
        QStringLiteral("qrlbAddress"),
        QStringLiteral("qrlbCity"),
        QStringLiteral("qrlbPhone1"),
        QStringLiteral("qrlbPhone2"),
        QStringLiteral("qrlbFax1"),
        QStringLiteral("qrlbFax2"),
        QStringLiteral("qrlbEmail"),
        QStringLiteral("qrlbBank1"),
        QStringLiteral("qrlbBank2"),
    };
    TfmqrTestM m(context);
    TfmqrTestUS us(context);
    for (const QString &name : common
             + QStringList { QStringLiteral("qrlbAddressRow2"), QStringLiteral("qrlbAddressRow3") })
        EXPECT_NE(m.qrtestM.find(name), nullptr) << name.toStdString();
    // The US layout's second address row is named "qrlbAddressrow2" and has no third row.
    for (const QString &name : common + QStringList { QStringLiteral("qrlbAddressrow2") })
        EXPECT_NE(us.qrTestUS.find(name), nullptr) << name.toStdString();
    EXPECT_EQ(us.qrTestUS.find(QStringLiteral("qrlbAddressRow3")), nullptr);
    EXPECT_EQ(m.qrtestM.name, QStringLiteral("qrtestM"));
    EXPECT_EQ(us.qrTestUS.name, QStringLiteral("qrTestUS"));
    for (reports::Report *report : { &m.qrtestM, &us.qrTestUS }) {
        // Margins in millimetres; the left one is the LeftMargin every position test adds.
        EXPECT_DOUBLE_EQ(report->page.margins.left(), 25);
        EXPECT_DOUBLE_EQ(report->page.margins.right(), 10);
        // Each layout has exactly three bands, in the order title, summary, page footer.
        ASSERT_EQ(report->bands().size(), 3u);
        EXPECT_EQ(report->bands()[0]->type, reports::BandType::Title);
        EXPECT_EQ(report->bands()[1]->type, reports::BandType::Summary);
        EXPECT_EQ(report->bands()[2]->type, reports::BandType::PageFooter);
    }
    // Title band heights differ: 372 design pixels for the UK layout, 356 for the US one.
    EXPECT_NEAR(m.qrtestM.bands()[0]->height, px(372), 0.001);
    EXPECT_NEAR(us.qrTestUS.bands()[0]->height, px(356), 0.001);
    EXPECT_NEAR(m.qrtestM.bands()[1]->height, px(96), 0.001);
    // Wider tolerance because the footer's height is set in millimetres and px(70) comes only near
    // it.
    EXPECT_NEAR(m.qrtestM.bands()[2]->height, px(70), 0.05); // the invoices' footer, 15.4 mm
    // Fonts of a few elements, to catch a layout whose fonts were changed.
    EXPECT_EQ(m.qrlbShortName->font.family, QStringLiteral("Arial"));
    EXPECT_TRUE(m.qrlbShortName->font.bold);
    EXPECT_EQ(m.qrlbName->font.family, QStringLiteral("Times New Roman"));
    EXPECT_TRUE(m.qrlbTotal2->font.underline);
}

// The whole page, item by item, as reviewed in tests/golden/: both layouts, both envelope sides.
TEST_F(TestLayoutTest, TheTestPagesMatchTheirGoldenFiles)
{
    // English (UK) display formats fix how dates print so the golden files hold one spelling.
    reports::setDisplayFormats(
        sys::userDisplayFormats(QLocale(QLocale::English, QLocale::UnitedKingdom)));
    const QDate date = QDate::currentDate();
    // Today's date and the due date are swapped for placeholders, so the golden files do not
    // depend on the day of the run.
    const golden::Replacements replacements = {
        { reports::displayFormats().date(date), QStringLiteral("<today>") },
        { reports::displayFormats().date(date.addDays(30)), QStringLiteral("<today + 30>") },
    };
    struct Case
    {
        const char *country;
        const char *envelope;
        const char *golden;
    };
    // One case per layout, each with a different envelope side, so both sides and both layouts are
    // covered.
    for (const Case &c : { Case { "UK", "Right side", "test-page-m-right" },
                           Case { "US", "Left side", "test-page-us-left" } }) {
        context.CountryCode = QString::fromLatin1(c.country);
        writeDataFile(keys::InvoiceFileName,
                      QByteArray("[Invoice]\nTerms=30\nEnvelope=") + c.envelope + "\n");
        testPrint([](TfmDocumentdata &window) {
            window.mFreeText->setPlainText(QStringLiteral("Thank you for your order"));
        });
        // Compares every produced page, item by item, against the golden file of that name.
        golden::expectMatchesGolden(preview.produced, QString::fromLatin1(c.golden), replacements);
    }
}
