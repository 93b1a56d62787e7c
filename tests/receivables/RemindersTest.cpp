/*
 * Tests of the reminders window, driven through its buttons against a test database set up by the
 * ReceivablesTest fixture. Settings written before open() decide which overdue invoices are
 * listed, the proposed dates and the reminder texts. The helpers read the list from qReminders,
 * select a row by moving that query's cursor, and drive the Print panel, where preview.print
 * decides whether Yes prints or only previews. Results are checked in the Reminders and IHead
 * tables through records(), in the texts the preview showed, and in the message runner's texts.
 */
#include "Reminders.h"

#include "DateText.h"
#include "DbEdit.h"
#include "DbGrid.h"
#include "RemindersFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using receivables::TfmReminders;

namespace {

// Compared word for word with what the window shows on a fourth Print, including the \r\n breaks
// and the doubled space.
const QString ThreeReminders = QStringLiteral(
    "You have already printed 3 reminders for this invoice!\r\nSkip it to remove from it the list "
    "and take other\r\n actions  to get it settled.");

class RemindersTest : public ReceivablesTest
{
protected:
    // Replaces any earlier window, so a test can open a fresh one after changing data; the window
    // stays in the fixture so the tests can reach its widgets.
    TfmReminders &open()
    {
        window = std::make_unique<TfmReminders>(context);
        window->show();
        return *window;
    }
    // The invoice numbers listed, in the list's order.
    QStringList listed()
    {
        QStringList numbers;
        // Reads each row by its index through rowValues, not with the first/next walk that
        // select() uses.
        db::Query &q = window->qReminders;
        for (int row = 0; row < q.recordCount(); ++row)
            numbers
                << q.rowValues(row).value(q.fieldIndex(QStringLiteral("Invoice no"))).toString();
        return numbers;
    }
    void select(const QString &number)
    {
        db::Query &q = window->qReminders;
        // Leaves the query on the first row with a matching number by returning from inside the
        // loop. With duplicate numbers that is the earlier row, and a number not on the list fails
        // the test.
        for (q.first(); !q.eof(); q.next())
            if (q.fieldByName(QStringLiteral("Invoice no")).asString() == number)
                return;
        FAIL() << "not listed: " << number.toStdString();
    }
    // Print, then Yes with the preview printing or only closing.
    void printReminder(bool toPrinter)
    {
        // Must be set before the click, because Yes hands the report to the preview, which then
        // prints or only closes.
        preview.print = toPrinter;
        window->btnPrint->click();
        // As an ASSERT inside a helper, a failure here ends only this helper; the calling test
        // goes on.
        ASSERT_TRUE(window->pnlPrint->isVisibleTo(window.get()));
        window->btnYes->click();
        EXPECT_FALSE(window->pnlPrint->isVisibleTo(window.get()));
    }
    QStringList reminderRows()
    {
        // Each row comes back as "Source|Date 1|Date 2|Date 3", with empty fields where no date is
        // set, as in "57|<today>||".
        return records(data::Tables::Reminders,
                       { QStringLiteral("Source"), QStringLiteral("Date 1"),
                         QStringLiteral("Date 2"), QStringLiteral("Date 3") });
    }

    std::unique_ptr<TfmReminders> window;
};

} // namespace

// Which invoices are listed, with the first reminder due ten days after the due date.
TEST_F(RemindersTest, ListsPrintedOverdueUnpaidInvoices)
{
    // With 10 days, an invoice due exactly 10 days ago (due10) is not listed yet, while one due 11
    // days ago (due11) is.
    writeSetting(QStringLiteral("Reminder1Days"), QStringLiteral("10"));
    const QDate overdue = daysAgo(30);
    struct Case
    {
        Head head;
        bool listed;
    };
    // Listed: a part-paid invoice with 40 left, a customer merely containing "Standard", and a
    // head with no customer. Left out: zero or negative rest, credit invoices, receipts, archived
    // heads, Reminder 4, and a customer beginning with "Standard".
    const Case cases[] = {
        { { .number = QStringLiteral("due10"),
            .due = daysAgo(10),
            .customer = QStringLiteral("A") },
          false },
        { { .number = QStringLiteral("due11"),
            .due = daysAgo(11),
            .customer = QStringLiteral("A") },
          true },
        { { .number = QStringLiteral("part"),
            .due = overdue,
            .customer = QStringLiteral("A"),
            .total = 100,
            .paid = overdue,
            .rest = 40.0 },
          true },
        { { .number = QStringLiteral("rest0"), .due = overdue, .paid = overdue, .rest = 0.0 },
          false },
        { { .number = QStringLiteral("restneg"), .due = overdue, .paid = overdue, .rest = -5.0 },
          false },
        { { .document = QStringLiteral("Credit invoice"),
            .number = QStringLiteral("credit"),
            .due = overdue,
            .total = -20 },
          false },
        { { .document = QStringLiteral("Receipt"),
            .number = QStringLiteral("receipt"),
            .due = overdue,
            .total = 20 },
          false },
        { { .number = QStringLiteral("archived"), .due = overdue, .archived = overdue }, false },
        { { .number = QStringLiteral("skipped"), .due = overdue, .reminder = 4 }, false },
        { { .number = QStringLiteral("standard"),
            .due = overdue,
            .customer = QStringLiteral("Standard shop") },
          false },
        { { .number = QStringLiteral("mrstd"),
            .due = overdue,
            .customer = QStringLiteral("Mr Standard") },
          true },
        // no customer name: not a standard invoice, so it is reminded
        { { .number = QStringLiteral("noname"), .due = overdue }, true },
    };
    QStringList expected;
    for (const Case &c : cases) {
        addHead(c.head);
        if (c.listed)
            expected << c.head.number;
    }
    open();
    QStringList got = listed();
    // Both lists are sorted because this test checks which invoices are listed, not their order.
    got.sort();
    expected.sort();
    EXPECT_EQ(got, expected);
    // the days delayed are counted today
    select(QStringLiteral("due11"));
    // Delayed counts the days from the due date to today: due 11 days ago gives "11".
    EXPECT_EQ(window->dbedDelayed->text(), QStringLiteral("11"));
}

// Three reminders, each recorded once it was printed; a reminder only previewed leaves no trace;
// after the third the window refuses a fourth.
TEST_F(RemindersTest, LevelsFollowTheRecordedDates)
{
    // The stored text holds the escape letters \r\n, not a line break; the window turns them into
    // the break that the check of mText expects.
    writeSetting(QStringLiteral("Reminder1Text"), QStringLiteral("First.\\r\\nPlease pay."));
    writeSetting(QStringLiteral("Reminder2Text"), QStringLiteral("Second."));
    writeSetting(QStringLiteral("Reminder3Text"), QStringLiteral("Third."));
    addHead({ .number = QStringLiteral("57"),
              .invoiceDate = daysAgo(60),
              .due = daysAgo(30),
              .customer = QStringLiteral("Brown & Sons"),
              .total = 1000 });
    open();
    const QString today = sys::formatShortDate(QDate::currentDate());

    // With preview.print false nothing is recorded, so the next Print still offers level 1.
    printReminder(false); // previewed only
    EXPECT_TRUE(reminderRows().isEmpty());
    EXPECT_EQ(window->edNo->text(), QStringLiteral("1"));
    EXPECT_EQ(window->mText->toPlainText(), QStringLiteral("First.\nPlease pay."));
    EXPECT_TRUE(preview.showed(QStringLiteral("REMINDER 1")));
    // The reminder is numbered as the invoice number plus "-R" and the level.
    EXPECT_TRUE(preview.showed(QStringLiteral("57-R1")));

    printReminder(true);
    // The first printed reminder fills only Date 1 with today, and the invoice stays on the list
    // for the next level.
    EXPECT_EQ(reminderRows(),
              QStringList { QStringLiteral("57|%1||").arg(iso(QDate::currentDate())) });
    EXPECT_EQ(listed(), QStringList { QStringLiteral("57") });

    // The panel now shows level 2, one reminder printed and today as the last one. No closes the
    // panel, shows the grid again and records nothing.
    window->btnPrint->click();
    EXPECT_EQ(window->edNo->text(), QStringLiteral("2"));
    EXPECT_EQ(window->edRemPrinted->text(), QStringLiteral("1"));
    EXPECT_EQ(window->edLastRem->text(), today);
    EXPECT_EQ(window->mText->toPlainText(), QStringLiteral("Second."));
    window->btnNo->click();
    EXPECT_TRUE(window->gdIHead->isVisibleTo(window.get()));
    EXPECT_EQ(reminderRows().size(), 1);

    printReminder(true);
    printReminder(true);
    const QString day = iso(QDate::currentDate());
    // Levels 2 and 3, printed the same day, fill Date 2 and Date 3 with today as well.
    EXPECT_EQ(reminderRows(), QStringList { QStringLiteral("57|%1|%1|%1").arg(day) });
    EXPECT_TRUE(preview.showed(QStringLiteral("REMINDER 3")));
    EXPECT_TRUE(preview.showed(QStringLiteral("57-R3")));
    EXPECT_TRUE(preview.showed(QStringLiteral("Third.")));

    // The preview count taken here shows that the fourth Print produces no report, only the
    // ThreeReminders message.
    const int shown = preview.shown;
    window->btnPrint->click();
    EXPECT_EQ(runner.messageTexts(), QStringList { ThreeReminders });
    EXPECT_FALSE(window->pnlPrint->isVisibleTo(window.get()));
    EXPECT_EQ(preview.shown, shown);
}

// The text may be changed for this reminder only; the proposed dates and the hint follow the
// day counts of the settings.
TEST_F(RemindersTest, ProposedDatesHintAndEditedText)
{
    // Due 10 days ago with days 5, 20 and 40: level 1 was proposed for 5 days ago, level 2 falls
    // 10 days ahead and level 3 falls 30 days ahead.
    writeSetting(QStringLiteral("Reminder1Days"), QStringLiteral("5"));
    writeSetting(QStringLiteral("Reminder2Days"), QStringLiteral("20"));
    writeSetting(QStringLiteral("Reminder3Days"), QStringLiteral("40"));
    writeSetting(QStringLiteral("Reminder1Text"), QStringLiteral("Standard text."));
    const QDate due = daysAgo(10);
    addHead({ .number = QStringLiteral("70"),
              .due = due,
              .customer = QStringLiteral("Crane"),
              .total = 50 });
    // A second, part-paid invoice is on the list when the pictures are grabbed.
    addHead({ .number = QStringLiteral("71"),
              .invoiceDate = daysAgo(45),
              .due = daysAgo(15),
              .customer = QStringLiteral("Delta Trading"),
              .total = 1234.5,
              .paid = daysAgo(3),
              .rest = 234.5 });
    open();
    grab(*window, QStringLiteral("reminders-list"));

    select(QStringLiteral("70"));
    window->btnPrint->click();
    grab(*window, QStringLiteral("reminders-print"));
    EXPECT_EQ(window->edProp1->text(), sys::formatShortDate(due.addDays(5)));
    EXPECT_EQ(window->edProp2->text(), sys::formatShortDate(due.addDays(20)));
    EXPECT_EQ(window->edProp3->text(), sys::formatShortDate(due.addDays(40)));
    EXPECT_FALSE(window->lbHint->isVisibleTo(window.get())); // level 1 was due 5 days ago
    // The typed text replaces the setting's text for this print, and the preview shows it.
    window->mText->setPlainText(QStringLiteral("Written for Crane alone."));
    preview.print = true;
    window->btnYes->click();
    EXPECT_TRUE(preview.showed(QStringLiteral("Written for Crane alone.")));

    // level 2 is due in ten days: the hint shows, and printing is still possible
    select(QStringLiteral("70"));
    window->btnPrint->click();
    EXPECT_EQ(window->edNo->text(), QStringLiteral("2"));
    EXPECT_TRUE(window->lbHint->isVisibleTo(window.get()));
    window->btnYes->click();
    // Section 2 of the row is Date 2, set to today even though the proposed date for level 2 lies
    // ahead.
    EXPECT_EQ(reminderRows().value(0).section(QLatin1Char('|'), 2, 2), iso(QDate::currentDate()));
    // the settings keep their text
    select(QStringLiteral("70"));
    window->btnPrint->click();
    EXPECT_TRUE(window->lbHint->isVisibleTo(window.get()));
    window->btnNo->click();
}

// Invoice numbers need not be unique: the reminder prints the selected head, and Skip marks only
// that head.
TEST_F(RemindersTest, SameNumberTwiceSkipAndPrintTheSelectedHead)
{
    addHead({ .number = QStringLiteral("80"),
              .due = daysAgo(40),
              .customer = QStringLiteral("First Customer"),
              .address1 = QStringLiteral("1 First Road"),
              .total = 100 });
    // addHead returns the new head's ID; the final check takes the first head's ID to be one less.
    const qint64 second = addHead({ .number = QStringLiteral("80"),
                                    .due = daysAgo(20),
                                    .customer = QStringLiteral("Second Customer"),
                                    .address1 = QStringLiteral("2 Second Road"),
                                    .total = 200 });
    open();
    ASSERT_EQ(listed().size(), 2);
    // The list is ordered by due date, oldest first, so the last row is the head due 20 days ago.
    window->qReminders.last(); // due 20 days ago: the second head
    window->btnPrint->click();
    EXPECT_EQ(window->edCust->text(), QStringLiteral("Second Customer"));
    window->btnYes->click();
    EXPECT_TRUE(preview.showed(QStringLiteral("Second Customer")));
    EXPECT_TRUE(preview.showed(QStringLiteral("2 Second Road")));
    EXPECT_FALSE(preview.showed(QStringLiteral("First Customer")));

    // A declined question leaves the head alone, so both rows stay listed.
    runner.answer(false);
    window->qReminders.last();
    window->btnSkip->click();
    EXPECT_EQ(listed().size(), 2);

    // When confirmed, Skip writes Reminder 4 to the selected head only. The "skipped" case above
    // shows that 4 keeps a head off the list, which leaves the head due 40 days ago as the single
    // row.
    runner.answer(true);
    window->qReminders.last();
    window->btnSkip->click();
    EXPECT_EQ(
        runner.messageTexts(),
        QStringList(2, QStringLiteral("Remove this invoice from the list of delayed payments?")));
    EXPECT_EQ(listed(), QStringList { QStringLiteral("80") });
    EXPECT_EQ(window->qReminders.fieldByName(QStringLiteral("Customer")).asString(),
              QStringLiteral("First Customer"));
    EXPECT_EQ(
        records(data::Tables::IHead, { QStringLiteral("ID"), QStringLiteral("Reminder") }),
        QStringList({ QStringLiteral("%1|").arg(second - 1), QStringLiteral("%1|4").arg(second) }));
}

TEST_F(RemindersTest, TitleClicksSort)
{
    addHead({ .number = QStringLiteral("1"),
              .invoiceDate = daysAgo(50),
              .due = daysAgo(10),
              .customer = QStringLiteral("Crane"),
              .total = 30 });
    addHead({ .number = QStringLiteral("2"),
              .invoiceDate = daysAgo(60),
              .due = daysAgo(20),
              .customer = QStringLiteral("Acme"),
              .total = 10 });
    addHead({ .number = QStringLiteral("3"),
              .invoiceDate = daysAgo(40),
              .due = daysAgo(30),
              .customer = QStringLiteral("Bolt"),
              .total = 20 });
    open();
    // The list opens ordered by due date, oldest first: 3 (30 days), 2 (20 days), 1 (10 days).
    EXPECT_EQ(listed(), QStringLiteral("3 2 1").split(QLatin1Char(' ')));
    // Finds the grid column by title and calls the window's title-click handler directly; an
    // unknown title fails the test.
    const auto click = [this](const char *title) {
        const QList<ui::DbGridColumn> columns = window->gdIHead->columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].title == QString::fromLatin1(title))
                return window->gdIHeadTitleClick(c);
        FAIL() << title;
    };
    struct Case
    {
        const char *title;
        const char *order;
    };
    // The cases run in turn, so each expected order depends on the one before. Customer gives
    // Acme, Bolt, Crane (2 3 1); Total gives 10, 20, 30, the same order; invoice date gives 60, 50
    // and 40 days ago (2 1 3).
    const Case cases[] = {
        { "Customer", "2 3 1" },   { "Rest", "2 3 1" }, // not run again: the order stays
        { "Date 1", "2 3 1" }, // nor here
        { "Invoice no", "2 1 3" }, // by invoice date
        { "Total", "2 3 1" },      { "Invoice date", "2 1 3" },
        { "Delayed", "3 2 1" }, // by due date
    };
    for (const Case &c : cases) {
        click(c.title);
        EXPECT_EQ(listed(), QString::fromLatin1(c.order).split(QLatin1Char(' '))) << c.title;
    }
}

TEST_F(RemindersTest, EmptyListSkipAndPrintDoNothing)
{
    // Nothing is listed, so neither Skip nor Print may ask a question or open the panel.
    open();
    window->btnSkip->click();
    window->btnPrint->click();
    EXPECT_TRUE(runner.messageTexts().isEmpty());
    EXPECT_FALSE(window->pnlPrint->isVisibleTo(window.get()));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvalen - reminders"));
    EXPECT_EQ(window->helpContext(), 38);
}
