/*
 * Exercises the tax-rate register TfmTaxes together with its printout TfmqrTaxPrint. open() builds
 * a new printout and a new window over the same data each time it is called. back() triggers Back
 * and reports whether the window actually closed, which it does not when a rate is refused. The
 * tests cover which rates survive closing, paper and margins by country, the logo, and the printed
 * pages checked against a golden file.
 */
#include "RegisterFixture.h"

#include "DisplayFormats.h"
#include "GoldenPages.h"
#include "Taxes.h"
#include "UserFormats.h"
#include "WindowPicture.h"
#include "qrTaxPrint.h"

#include <QAction>
#include <QImage>
#include <QPushButton>

namespace {
const QString Taxes = QStringLiteral("Taxes");
// Fields read back for each rate, giving texts such as "VAT 20 %|20".
const QStringList Rate = { QStringLiteral("Description"), QStringLiteral("Percent") };
} // namespace

class TaxesTest : public RegisterTest
{
protected:
    // The window is built with a reference to the printout, so it is destroyed first.
    ~TaxesTest() override
    {
        window.reset();
        printout.reset();
    }

    registers::TfmTaxes &open()
    {
        // The old window goes before the printout it was built with is replaced.
        window.reset();
        printout = std::make_unique<registers::TfmqrTaxPrint>(context);
        window = std::make_unique<registers::TfmTaxes>(context, *printout);
        window->show();
        return *window;
    }
    bool back()
    {
        window->mnBack->trigger();
        // A window still visible after Back means closing was refused.
        return !window->isVisible();
    }

    std::unique_ptr<registers::TfmqrTaxPrint> printout;
    std::unique_ptr<registers::TfmTaxes> window;
};

TEST_F(TaxesTest, RatesWithoutADescriptionGoWhenTheWindowCloses)
{
    // Back on an empty table leaves it empty; Delete post there does nothing
    registers::TfmTaxes &empty = open();
    EXPECT_EQ(empty.windowTitle(), QStringLiteral("Orvalen - taxes"));
    EXPECT_EQ(empty.helpContext(), 6);
    // Delete on an empty table must neither fail nor show a message.
    empty.btnRadera->click();
    EXPECT_TRUE(back());
    EXPECT_EQ(records(Taxes, Rate), QStringList());

    add(Taxes, { { "Description", "VAT 20 %" }, { "Percent", "20" } });
    add(Taxes, { { "Description", "Reduced" }, { "Percent", "7" } });
    registers::TfmTaxes &w = open();
    saveWindowPicture(w, QStringLiteral("TfmTaxes"));
    // Moves to the second rate, Reduced, which is then cleared.
    w.dbTaxes.next();
    type(w.dbedDescription, QString()); // cleared: goes, whatever its percent
    // New posts the edited row and starts another one.
    w.btnNy->click();
    type(w.dbedDescription, QStringLiteral("Zero"));
    type(w.dbedPercent, QStringLiteral("0"));
    w.btnNy->click();
    type(w.dbedPercent, QStringLiteral("12")); // a percent without a description goes too
    EXPECT_TRUE(back());
    EXPECT_EQ(messages(), QString());
    // Reduced (emptied description) and the row with only a percent are both gone; no message was
    // shown.
    EXPECT_EQ(records(Taxes, Rate),
              (QStringList { QStringLiteral("VAT 20 %|20"), QStringLiteral("Zero|0") }));

    // a percent that is no number is refused and kept on screen
    registers::TfmTaxes &again = open();
    type(again.dbedPercent, QStringLiteral("abc"));
    // One message; the text stays so the user can correct it.
    EXPECT_FALSE(back());
    EXPECT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(again.dbedPercent->text(), QStringLiteral("abc"));
    type(again.dbedPercent, QStringLiteral("21"));
    EXPECT_TRUE(back());
    // The corrected percent is stored on the first rate.
    EXPECT_EQ(records(Taxes, Rate).first(), QStringLiteral("VAT 20 %|21"));
}

TEST_F(TaxesTest, TheListPrintsOnLetterInTheUnitedStatesAndOnA4Elsewhere)
{
    add(Taxes, { { "Description", "VAT 20 %" }, { "Percent", "20" } });
    context.Company.Name = QStringLiteral("Orvalen Trading");
    context.TopMargin = 12;
    context.BottomMargin = 18;
    struct Case
    {
        QString country;
        QPageSize::PageSizeId paper;
    };
    for (const Case &c : { Case { QStringLiteral("US"), QPageSize::Letter },
                           Case { QStringLiteral("UK"), QPageSize::A4 },
                           Case { QStringLiteral("Other"), QPageSize::A4 } }) {
        SCOPED_TRACE(c.country.toStdString());
        context.CountryCode = c.country;
        registers::TfmTaxes &w = open();
        // Letter only for US, A4 for the rest. Top and bottom margins come from the context (12
        // and 18); left 15 and right 10 do not.
        EXPECT_EQ(printout->report().page.paper, c.paper);
        EXPECT_EQ(printout->report().page.margins, QMarginsF(15, 12, 10, 18));
        EXPECT_TRUE(printout->Logga->image.isNull()); // no Logo.bmp: the box stays blank

        // the rate being typed is printed as the window shows it
        type(w.dbedDescription, QStringLiteral("VAT 25 %"));
        // Cleared so that only this print is counted.
        preview.shown.clear();
        w.mnPrint->trigger();
        ASSERT_EQ(preview.shown.size(), 1);
        const reports::Page &page = preview.shown[0].pages.at(0);
        // Page size in millimetres, allowed half a millimetre either way.
        const QSizeF paper = QPageSize(c.paper).size(QPageSize::Millimeter);
        EXPECT_NEAR(page.size.width(), paper.width(), 0.5);
        EXPECT_NEAR(page.size.height(), paper.height(), 0.5);
        const QStringList lines = page.textLines();
        // VAT 25 % shows the unposted edit on the page; 20 is the percent.
        for (const char *text : { "Taxes", "(used in invoicing)", "Orvalen Trading", "Description",
                                  "%", "VAT 25 %", "20" })
            EXPECT_TRUE(lines.contains(str(text))) << text;
        EXPECT_TRUE(back());
    }

    // A logo saved into the data folder is loaded by the printout of the next open.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(QDir(context.DataFolder).filePath(QStringLiteral("Logo.bmp")), "BMP"));
    open();
    EXPECT_FALSE(printout->Logga->image.isNull());
}

// The printed list item by item, as reviewed in tests/golden/.
TEST_F(TaxesTest, ThePrintedListMatchesItsGoldenFile)
{
    // Fixed US formats, so dates and numbers match the golden file wherever the test runs.
    reports::setDisplayFormats(
        sys::userDisplayFormats(QLocale(QLocale::English, QLocale::UnitedStates)));
    context.CountryCode = QStringLiteral("US");
    context.Company.Name = QStringLiteral("Orvalen Trading Inc");
    add(Taxes, { { "Description", "State sales tax" }, { "Percent", "6.25" } });
    add(Taxes, { { "Description", "County sales tax" }, { "Percent", "1" } });
    add(Taxes, { { "Description", "Exempt" }, { "Percent", "0" } });
    registers::TfmTaxes &w = open();
    w.mnPrint->trigger();
    ASSERT_EQ(preview.shown.size(), 1);
    golden::expectMatchesGolden(
        preview.shown[0], QStringLiteral("tax-list-us"),
        { { reports::displayFormats().date(QDate::currentDate()), QStringLiteral("<today>") } });
    EXPECT_TRUE(back());
}
