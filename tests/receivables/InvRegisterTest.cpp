/*
 * Tests the invoice register window: its layout, the four views of heads with their row colours,
 * sorting by column title, archiving and deleting. Each test writes heads and rows through the
 * fixture first, and only then does open() build and show the window, so the window reads what is
 * stored. shown() walks the window's head table in its current order and names each row's colour
 * from TfmInvRegister::headColour applied to Printed and Archived. select() moves the current
 * head, and the row table follows it.
 */
#include "ReceivablesFixture.h"

#include "DbGrid.h"
#include "InvRegister.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

using receivables::TfmInvRegister;

namespace {

class InvRegisterTest : public ReceivablesTest
{
protected:
    TfmInvRegister &open()
    {
        window = std::make_unique<TfmInvRegister>(context);
        window->show();
        return *window;
    }
    // The window was built from the fixture's context, so it is destroyed before the fixture's
    // members.
    ~InvRegisterTest() override { window.reset(); }

    // The invoice numbers of the heads shown, in order, each with its row colour's name.
    QStringList shown()
    {
        // Any colour other than blue or gray is reported as "black".
        QStringList out;
        db::Table &t = window->dbInvHead;
        for (int i = 0; i < t.recordCount(); ++i) {
            const QList<QVariant> values = t.rowValues(i);
            const QColor colour = TfmInvRegister::headColour(
                values.value(t.fieldIndex(QStringLiteral("Printed"))),
                values.value(t.fieldIndex(QStringLiteral("Archived"))));
            const QString name = colour == QColor(Qt::blue) ? QStringLiteral("blue")
                : colour == QColor(Qt::gray)                ? QStringLiteral("gray")
                                                            : QStringLiteral("black");
            out << values.value(t.fieldIndex(QStringLiteral("Invoice no"))).toString()
                    + QLatin1Char(' ') + name;
        }
        return out;
    }
    void select(const QString &invoiceNo)
    {
        // Inside this void helper, a failed ASSERT ends the helper and fails the test when no head
        // has the number.
        ASSERT_TRUE(window->dbInvHead.locate(QStringLiteral("Invoice no"), invoiceNo));
    }

    // Four heads: printed open, printed archived, unprinted open, unprinted archived by hand.
    void addFourHeads()
    {
        // The invoice dates run backwards through the list, from day 4 to day 1, so ascending date
        // order is U-arch, U-open, P-arch, P-open.
        const struct
        {
            const char *no;
            bool printed;
            QDate archived;
            int day;
        } heads[] = { { "P-open", true, {}, 4 },
                      { "P-arch", true, QDate(2026, 4, 1), 3 },
                      { "U-open", false, {}, 2 },
                      { "U-arch", false, QDate(2026, 4, 2), 1 } };
        for (const auto &h : heads) {
            Head head;
            head.invoiceNo = QString::fromLatin1(h.no);
            head.printed = h.printed;
            head.archived = h.archived;
            head.invoiceDate = QDate(2026, 3, h.day);
            // The customer names follow the day, "Customer 1" to "Customer 4", so sorting by
            // customer gives the same order as sorting by date.
            head.customer = QStringLiteral("Customer %1").arg(h.day);
            addHead(head);
        }
    }

    std::unique_ptr<TfmInvRegister> window;
};

} // namespace

TEST_F(InvRegisterTest, WindowLayout)
{
    TfmInvRegister &w = open();
    EXPECT_EQ(w.formName(), QStringLiteral("TfmInvRegister"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Orvalen - invoices"));
    EXPECT_EQ(w.size(), QSize(800, 570));
    EXPECT_EQ(w.helpContext(), 10);
    EXPECT_EQ(w.pnlMain->height(), 200);
    EXPECT_EQ(w.pnlButtons->height(), 77);
    // The main, button and row panels are stacked with no gaps, and the row panel ends at the
    // window's bottom edge.
    EXPECT_EQ(w.pnlButtons->y(), w.pnlMain->y() + w.pnlMain->height());
    EXPECT_EQ(w.pnlRows->y(), w.pnlButtons->y() + w.pnlButtons->height());
    EXPECT_EQ(w.pnlRows->y() + w.pnlRows->height(), w.height());
    for (QPushButton *b : { w.btnArkivera, w.btnRadera, w.btnSkrivUtFaktura })
        EXPECT_EQ(b->size(), QSize(150, 25)) << b->text().toStdString();
    // The window opens on the NotInArchive view.
    EXPECT_EQ(w.rgFakturorItems->checkedId(), TfmInvRegister::NotInArchive);
    EXPECT_EQ(w.lbForklar->text(), QStringLiteral("Blue = unprinted, gray = archived (settled)"));
    EXPECT_TRUE(w.gdInvHead->multiSelect());
    // empty view: archive does nothing, delete asks nothing
    w.btnArkiveraClick();
    w.btnRaderaClick();
    // Neither button raised any message or question.
    EXPECT_TRUE(runner.messages.isEmpty());
}

TEST_F(InvRegisterTest, ViewsShowTheirHeadsInTheirColours)
{
    addFourHeads();
    open();
    // Saves a picture of the window for the eye; it checks nothing.
    grab(*window, QStringLiteral("InvRegister"));
    const struct
    {
        TfmInvRegister::Show item;
        QStringList heads;
    } views[] = {
        { TfmInvRegister::NotInArchive, texts({ "U-open blue", "P-open black" }) },
        { TfmInvRegister::OnlyInArchive, texts({ "U-arch blue", "P-arch gray" }) },
        { TfmInvRegister::Unprinted, texts({ "U-arch blue", "U-open blue" }) },
        { TfmInvRegister::All,
          texts({ "U-arch blue", "U-open blue", "P-arch gray", "P-open black" }) },
    };
    // The views show heads in ascending invoice date. Unprinted heads are blue even when archived
    // (U-arch); printed heads are gray when archived and black when open.
    EXPECT_EQ(shown(), views[0].heads); // as the window opens
    for (const auto &v : views) {
        window->rgFakturorClick(v.item);
        // Printing v.item labels a failure with the view it happened in.
        EXPECT_EQ(shown(), v.heads) << v.item;
        EXPECT_EQ(window->rgFakturorItems->checkedId(), v.item);
    }
}

TEST_F(InvRegisterTest, SortingKeepsAcrossViews)
{
    addFourHeads();
    open();
    // Column 1 sorts by invoice number, and "P-open" sorts before "U-open", which reverses the
    // date order.
    window->gdInvHeadTitleClick(1); // Invoice no
    EXPECT_EQ(shown(), texts({ "P-open black", "U-open blue" }));
    // Switching views keeps the chosen index.
    window->rgFakturorClick(TfmInvRegister::All);
    EXPECT_EQ(window->dbInvHead.indexName(), QStringLiteral("Invoice no"));
    const struct
    {
        int column;
        const char *index;
    } cases[] = { { 0, "Invoice date" },
                  { 1, "Invoice no" },
                  { 2, "Invoice date" },
                  { 3, "Invoice date" },
                  { 4, "Customer" } };
    // Columns 0, 2 and 3 all sort by invoice date, 1 by invoice number and 4 by customer.
    for (const auto &c : cases) {
        window->gdInvHeadTitleClick(c.column);
        EXPECT_EQ(window->dbInvHead.indexName(), QString::fromLatin1(c.index)) << c.column;
    }
}

TEST_F(InvRegisterTest, ArchiveToggleMovesTheHeadBetweenViews)
{
    addFourHeads();
    open();
    select(QStringLiteral("P-open"));
    // Archiving the open printed head removes it from NotInArchive.
    window->btnArkiveraClick();
    EXPECT_EQ(shown(), texts({ "U-open blue" }));
    window->rgFakturorClick(TfmInvRegister::OnlyInArchive);
    // In the archive it shows gray, after P-arch because its date (day 4) is later.
    EXPECT_EQ(shown(), texts({ "U-arch blue", "P-arch gray", "P-open gray" }));
    select(QStringLiteral("P-open"));
    // The same button on an archived head moves it back, and it reappears black among the open
    // heads.
    window->btnArkiveraClick();
    EXPECT_EQ(shown(), texts({ "U-arch blue", "P-arch gray" }));
    window->rgFakturorClick(TfmInvRegister::NotInArchive);
    EXPECT_EQ(shown(), texts({ "U-open blue", "P-open black" }));
}

TEST_F(InvRegisterTest, DeleteAsksAndRemovesTheHeadWithItsRows)
{
    // An empty Head keeps its defaults: number "1001", dated 2026-03-01; the kept head is "1002",
    // dated 2026-03-09.
    const qint64 doomed = addHead({});
    Head other;
    other.invoiceNo = QStringLiteral("1002");
    other.invoiceDate = QDate(2026, 3, 9);
    const qint64 kept = addHead(other);
    for (const char *item : { "1", "2", "3" })
        addRow(doomed, QString::fromLatin1(item), QStringLiteral("A"), QStringLiteral("Row"));
    addRow(kept, QStringLiteral("1"), QStringLiteral("B"), QStringLiteral("Kept row"));
    open();
    select(QStringLiteral("1001"));
    // The row table follows the current head and shows the three rows of 1001.
    EXPECT_EQ(window->dbInvRow.recordCount(), 3);

    // Refusing the question leaves the head and all three rows stored.
    runner.answer(false);
    window->btnRaderaClick();
    EXPECT_EQ(rowCount(doomed), 3);

    runner.answer(true);
    window->btnRaderaClick();
    // The question is asked once on each click, twice in all.
    EXPECT_EQ(runner.messageTexts(), texts({ "Delete the invoice?", "Delete the invoice?" }));
    // headField returns "<no head>" only when no head has that ID.
    EXPECT_EQ(headField(doomed, QStringLiteral("ID")), QStringLiteral("<no head>"));
    EXPECT_EQ(rowCount(doomed), 0);
    EXPECT_EQ(rowCount(kept), 1);
    EXPECT_EQ(shown(), texts({ "1002 black" }));
    EXPECT_EQ(window->dbInvRow.recordCount(), 1); // the rows follow the head now current
}
