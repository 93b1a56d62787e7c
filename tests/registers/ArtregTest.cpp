/*
 * Tests of the products register window, driven through its buttons, menu actions and edits. The
 * results are checked in the Products table, in the messages shown and in the dataset's state.
 * close() triggers Back and reports whether the window actually hid, so a refused close shows as
 * false and the typing can be checked afterwards.
 */
#include "RegisterFixture.h"

#include "Artreg.h"
#include "DbGrid.h"
#include "WindowPicture.h"

#include <QAction>
#include <QPushButton>

namespace {
const QString Products = QStringLiteral("Products");
const QStringList CodeAndDescription = { QStringLiteral("Code"), QStringLiteral("Description") };
} // namespace

class ArtregTest : public RegisterTest
{
protected:
    ~ArtregTest() override { window.reset(); }

    registers::TfmArtReg &open()
    {
        window = std::make_unique<registers::TfmArtReg>(context);
        window->show();
        return *window;
    }
    bool close()
    {
        window->mnBack->trigger();
        return !window->isVisible();
    }

    std::unique_ptr<registers::TfmArtReg> window;
};

TEST_F(ArtregTest, AProductNeedsAnOwnCodeAlsoWhenTheWindowCloses)
{
    add(Products, { { "Code", "B-7" }, { "Description", "Bolts" } });
    registers::TfmArtReg &w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Orvalen - products"));
    EXPECT_EQ(w.helpContext(), 35);

    w.btnNy->click();
    type(w.DBEdit2, QStringLiteral("Washers"));
    type(w.DBEdit4, QStringLiteral("2.5"));
    // With no code, Back is refused with an Error message, and the new record stays in Insert with
    // its typing kept.
    EXPECT_FALSE(close());
    EXPECT_EQ(messages(), QStringLiteral("Code must exist!"));
    EXPECT_EQ(runner.messages.last().kind, ui::MessageKind::Error);
    EXPECT_EQ(w.dbArtReg.state(), db::DatasetState::Insert);
    EXPECT_EQ(w.DBEdit2->text(), QStringLiteral("Washers"));

    // A code already used by B-7 is refused, and the code box is emptied for a new try.
    type(w.DBEdit1, QStringLiteral("B-7"));
    EXPECT_FALSE(close());
    EXPECT_EQ(runner.messageTexts().last(), QStringLiteral("Code already in use!"));
    EXPECT_EQ(w.DBEdit1->text(), QString());

    type(w.DBEdit1, QStringLiteral("W-1"));
    EXPECT_TRUE(close());
    // The typed price is stored with two decimals, as 2.50; B-7 was added without a price and
    // stays empty.
    EXPECT_EQ(
        records(Products,
                { QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Price") }),
        (QStringList { QStringLiteral("B-7|Bolts|"), QStringLiteral("W-1|Washers|2.50") }));

    // New and Back at once leave nothing behind, and nothing is asked
    runner.messages.clear();
    // New followed at once by Back adds no row and asks nothing, so the table still holds two
    // products.
    open();
    window->btnNy->click();
    EXPECT_TRUE(close());
    EXPECT_EQ(messages(), QString());
    EXPECT_EQ(records(Products, CodeAndDescription).size(), 2);
}

TEST_F(ArtregTest, ResetStatisticsAndSortingAndDelete)
{
    // an empty register: nothing to reset, nothing to delete
    registers::TfmArtReg &empty = open();
    // The answer is queued for the reset's question. messages() then shows only that question, so
    // Delete on the empty register asked nothing.
    runner.answer(true);
    empty.mnStatistics->trigger();
    empty.btnRadera->click();
    EXPECT_EQ(messages(),
              QStringLiteral("This adds \"Periods sales\" to \"Total sales\" and resets \"Periods "
                             "sales\".\n\rAll products are reset!\n\rContinue?"));
    EXPECT_TRUE(close());

    add(Products,
        { { "Code", "B" },
          { "Description", "Alpha" },
          { "Total sales", "10.00" },
          { "Periods sales", "2.50" } });
    add(Products, { { "Code", "A" }, { "Description", "Beta" }, { "Unit", "m" } });
    registers::TfmArtReg &w = open();
    // The register opens in code order, so A comes before B.
    EXPECT_EQ(w.dbArtReg.fieldByName(QStringLiteral("Code")).asString(),
              QStringLiteral("A")); // by code
    saveWindowPicture(w, QStringLiteral("TfmArtReg"));

    struct Case
    {
        int column;
        const char *index;
        const char *first;
    };
    // Column 1 sorts by Description, which puts Alpha (code B) first. Columns 0, 2 and 3 all use
    // the Code index, which puts A first.
    for (const Case &c : { Case { 1, "Description", "B" }, Case { 0, "Code", "A" },
                           Case { 2, "Code", "A" }, Case { 3, "Code", "A" } }) {
        emit w.gdArtReg->titleClicked(c.column);
        EXPECT_EQ(w.dbArtReg.indexName(), str(c.index)) << c.column;
        w.dbArtReg.first();
        EXPECT_EQ(w.DBEdit1->text(), str(c.first)) << c.column;
    }

    // Declined, the reset leaves Total sales at 10.00. Accepted, it gives B 10.00 + 2.50 = 12.50,
    // and product A, added without amounts, ends as 0.00|0.00.
    runner.answer(false);
    w.mnStatistics->trigger();
    EXPECT_EQ(records(Products, { QStringLiteral("Total sales") }).first(),
              QStringLiteral("10.00"));
    runner.answer(true);
    w.mnStatistics->trigger();
    EXPECT_EQ(records(Products, { QStringLiteral("Total sales"), QStringLiteral("Periods sales") }),
              (QStringList { QStringLiteral("12.50|0.00"), QStringLiteral("0.00|0.00") }));

    // After the title clicks the register is back in code order on its first record, A, so only
    // B|Alpha remains.
    w.btnRadera->click(); // the current product, A
    EXPECT_TRUE(close());
    EXPECT_EQ(records(Products, CodeAndDescription), QStringList { QStringLiteral("B|Alpha") });
}
