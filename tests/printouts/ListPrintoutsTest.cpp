/*
 * Tests the customer and product lists of printouts::TfmCustOut and printouts::TfmArtut. Rows
 * picked in the grid are copied by printouts::PrintTable into an in-memory table in the grid's
 * order, and from there they become pages shown through the registered preview. The fixture builds
 * a fresh data folder and a ProgramContext, puts in a CapturingPreview and default display
 * formats, and restores both when it ends. The ScriptedRunner collects messages and answers the
 * dialogs a test expects. The tests cover empty picks, order, the life of the print table,
 * stopping, golden page texts, and one full run from the preview to the PDF printer.
 */
#include "ArtUt.h"
#include "CustOut.h"
#include "DbGrid.h"
#include "FreshInstallation.h"
#include "GoldenPages.h"
#include "PrintTable.h"
#include "Printers.h"
#include "ProgramContext.h"
#include "ProgressUser.h"
#include "Report.h"
#include "ScriptedRunner.h"
#include "Session.h"
#include "Table.h"
#include "TableMaintenance.h"
#include "TempFolder.h"
#include "prev2_32.h"
#include "qrselect.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

// googletest finds this overload when it prints a QString in a failure message, so the text shows
// up quoted instead of as raw bytes.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Values = std::initializer_list<std::pair<const char *, QVariant>>;

// The preview: keeps the pages of every report it is shown.
class CapturingPreview : public reports::PreviewInterface
{
public:
    // Keeps every report shown, in the order shown, so tests can read the last one or one by its
    // index.
    QList<reports::Pages> shown;
    void show(reports::Report &, const reports::Pages &pages) override { shown.append(pages); }
};

// A fresh program folder with its data, a program context as start-up fills it, and the
// preview that keeps what it is shown. Dates print as ISO dates and money with two decimals.
class ListPrintoutsTest : public ::testing::Test
{
protected:
    // The runner is set before any window is opened from this context. installFresh creates the
    // databases and fills in the table passwords.
    ListPrintoutsTest()
    {
        context.runner = &runner;
        context.CountryCode = QStringLiteral("UK");
        context.ProgramFolder = program.path();
        context.DataFolder = program.file(QStringLiteral("Databases"));
        context.HelpFolder = program.file(QStringLiteral("Help"));
        context.Company.Name = QStringLiteral("Orvalen Trading Ltd");
        data::installFresh(context.DataFolder, context.passwords);
        // Every report now goes to the capturing preview. The machine's display formats are saved
        // and replaced by the defaults, so page texts do not depend on where the test runs.
        reports::registerPreviewInterface(&preview);
        savedFormats = reports::displayFormats();
        reports::setDisplayFormats(reports::DisplayFormats {});
    }
    ~ListPrintoutsTest() override
    {
        // Restored in the reverse order of setup, and the preview is unregistered so that no later
        // test reaches this fixture's freed preview.
        reports::setDisplayFormats(savedFormats);
        reports::registerPreviewInterface(nullptr);
    }

    void add(const QString &table, Values values)
    {
        // Opens its own session with the table's password, appends one record, sets each named
        // field, and posts it. The record is stored before any window opens the table.
        db::Session session(QStringLiteral("sTestAdd"));
        session.addPassword(context.passwords.forTable(table));
        db::Table t(session);
        t.setDatabaseName(context.DataFolder);
        t.setTableName(table);
        t.open();
        t.append();
        for (const auto &[field, value] : values)
            t.fieldByName(QString::fromUtf8(field)).setValue(value);
        t.post();
    }

    void addCustomers();

    // Ctrl+click on a row of a grid that is shown.
    static void pick(ui::DbGrid &grid, int row)
    {
        // The Ctrl modifier adds the row to the selection rather than replacing it. The click
        // lands on the centre of column 1 of that view row, so which record is hit depends on the
        // grid's current sort.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          grid.visualRect(grid.model()->index(row, 1)).center());
    }

    // Every text of the last list shown whose item stands at this left edge (mm on the page).
    QStringList column(double left) const
    {
        // Goes through every page of the last report shown, in page order, and keeps the texts
        // whose left edge lies within 0.01 of the given value.
        QStringList texts;
        for (const reports::Page &page : preview.shown.last().pages)
            for (const reports::TextItem &text : page.texts())
                if (qAbs(text.rect.left() - left) < 0.01)
                    texts << text.text;
        return texts;
    }

    TempFolder program;
    ScriptedRunner runner;
    shell::ProgramContext context;
    CapturingPreview preview;
    reports::DisplayFormats savedFormats;
};

} // namespace

// Customers with every kind of value, one without a last invoice.
void ListPrintoutsTest::addCustomers()
{
    // The first customer has every field filled in. The second has no second address line, state,
    // fax, mobile, e-mail, note or last invoice, and zero sales.
    add(QStringLiteral("Customers"),
        { { "Cust. no", QStringLiteral("1001") },
          { "Company", QStringLiteral("Brown & Sons") },
          { "Reference", QStringLiteral("Mary Brown") },
          { "Address line 1", QStringLiteral("12 Mill Lane") },
          { "Address line 2", QStringLiteral("Unit 4") },
          { "City", QStringLiteral("Otley") },
          { "Zip", QStringLiteral("LS21 1AA") },
          { "State", QStringLiteral("West Yorkshire") },
          { "Phone", QStringLiteral("0113 496 0001") },
          { "Fax", QStringLiteral("0113 496 0002") },
          { "Mobile", QStringLiteral("07700 900001") },
          { "E-mail", QStringLiteral("mary@brown.example") },
          { "Total sales", 12345.5 },
          { "Periods sales", 250.0 },
          { "Registered", QDate(2019, 4, 1) },
          { "Last invoice", QDate(2026, 2, 27) },
          { "Note", QStringLiteral("Key acct") } });
    add(QStringLiteral("Customers"),
        { { "Cust. no", QStringLiteral("1002") },
          { "Company", QStringLiteral("Adams Bakery") },
          { "Reference", QStringLiteral("Tom Adams") },
          { "Address line 1", QStringLiteral("3 Bridge St") },
          { "City", QStringLiteral("Leeds") },
          { "Zip", QStringLiteral("LS1 4AB") },
          { "Phone", QStringLiteral("0113 496 0101") },
          { "Total sales", 0.0 },
          { "Periods sales", 0.0 },
          { "Registered", QDate(2026, 1, 15) } });
}

// ---- gathering ----

TEST_F(ListPrintoutsTest, NothingToPrintWithAnEmptyRegisterNoSelectionOrASelectionAlreadyUsed)
{
    {
        // The windows are scoped so they close before any record exists. Their 4 + 3 buttons each
        // give "Nothing to print" once, which makes 7 messages.
        printouts::TfmCustOut window(context);
        for (QPushButton *button :
             { window.btnTelefon, window.btnAdress, window.btnForsaljning, window.btnAllt })
            button->click();
        printouts::TfmArtut products(context);
        for (QPushButton *button : { products.btnPris, products.btnForsaljning, products.btnAllt })
            button->click();
    }
    EXPECT_EQ(runner.messageTexts(), QStringList(7, QStringLiteral("Nothing to print")));
    EXPECT_TRUE(preview.shown.isEmpty());
    // Cleared here so the count below covers only the second half of the test.
    runner.messages.clear();

    addCustomers();
    add(QStringLiteral("Products"), { { "Code", QStringLiteral("P1") } });
    printouts::TfmCustOut window(context);
    window.show();
    // Nothing is picked yet, so this gives the first of four messages.
    window.btnTelefon->click(); // nothing picked
    pick(*window.gdCustOut, 0);
    // This one prints. The next button, with nothing picked any more, gives a message.
    window.btnAdress->click(); // printed: the selection is used up
    EXPECT_TRUE(window.gdCustOut->selectedBookmarks().isEmpty());
    window.btnForsaljning->click();

    printouts::TfmArtut products(context);
    products.show();
    // Again nothing is picked. After btnAllt prints, btnPris finds the pick used up. The two
    // messages here and the two above make four.
    products.btnForsaljning->click();
    pick(*products.gdArtUt, 0);
    products.btnAllt->click();
    products.btnPris->click();

    EXPECT_EQ(runner.messageTexts(), QStringList(4, QStringLiteral("Nothing to print")));
    ASSERT_EQ(preview.shown.size(), 2);
    EXPECT_EQ(preview.shown[0].title, QStringLiteral("Customers - addresses"));
    EXPECT_EQ(preview.shown[1].title, QStringLiteral("Products - all data"));
}

TEST_F(ListPrintoutsTest, RecordsPrintInTheGridsOrderNotTheOrderOfTheClicks)
{
    const QStringList companies
        = { QStringLiteral("Delta"), QStringLiteral("Alpha"), QStringLiteral("Echo"),
            QStringLiteral("Charlie"), QStringLiteral("Bravo") };
    const QStringList references
        = { QStringLiteral("Ann"), QStringLiteral("Eve"), QStringLiteral("Bob"),
            QStringLiteral("Dan"), QStringLiteral("Cid") };
    // Customer numbers run from 501 down to 497, so sorting by number (497 Bravo, 498 Charlie, 499
    // Echo, 500 Alpha, 501 Delta) differs from sorting by company and by reference.
    for (int i = 0; i < companies.size(); ++i)
        add(QStringLiteral("Customers"),
            { { "Cust. no", QString::number(501 - i) },
              { "Company", companies[i] },
              { "Reference", references[i] } });
    printouts::TfmCustOut window(context);
    window.show();
    ASSERT_EQ(window.dbCustOut.indexName(), QStringLiteral("Company"));
    // The left edge that column() matches for the company texts on the page.
    const double companyColumn = 25 + 87.9;
    struct Case
    {
        int title; // -1: as opened
        QList<int> clicks; // rows, in click order
        QStringList printed; // companies, in print order
    };
    // Example for the second case: sorted by reference the rows are Delta, Echo, Bravo, Charlie,
    // Alpha. Clicks 3, 1, 0, 4 pick Charlie, Echo, Delta and Alpha, which print as Delta, Echo,
    // Charlie, Alpha.
    const QList<Case> cases = {
        { -1,
          { 4, 0, 2 },
          { QStringLiteral("Alpha"), QStringLiteral("Charlie"), QStringLiteral("Echo") } },
        { 2,
          { 3, 1, 0, 4 },
          { QStringLiteral("Delta"), QStringLiteral("Echo"), QStringLiteral("Charlie"),
            QStringLiteral("Alpha") } },
        { 0,
          { 0, 4, 2 },
          { QStringLiteral("Bravo"), QStringLiteral("Echo"), QStringLiteral("Delta") } },
    };
    // by company; by reference (Ann Bob Cid Dan Eve); by number (497 Bravo 498 Charlie 499 Echo
    // ...)
    for (const Case &c : cases) {
        if (c.title >= 0)
            emit window.gdCustOut->titleClicked(c.title);
        for (int row : c.clicks)
            pick(*window.gdCustOut, row);
        // Printing uses up the pick, so each case starts with nothing picked and makes its own
        // clicks.
        window.btnTelefon->click();
        EXPECT_EQ(column(companyColumn), c.printed) << c.title;
    }
    // Each case printed something, so no "Nothing to print" or other message may appear.
    EXPECT_TRUE(runner.messages.isEmpty());
}

TEST_F(ListPrintoutsTest, PrintTableIsMadeAfreshInMemoryWithTheFieldsOfItsSourceAndDroppedOnClose)
{
    add(QStringLiteral("Customers"),
        { { "Cust. no", QStringLiteral("7") }, { "Company", QStringLiteral("Acme") } });
    add(QStringLiteral("Products"),
        { { "Code", QStringLiteral("P7") }, { "Description", QStringLiteral("Widget") } });
    // left behind by an earlier list with the other register's fields
    db::TableStructure products;
    // A print table with only the products' Code field is left behind. Opening the customer list
    // has to replace it rather than reuse it.
    products.fields = { { QStringLiteral("Code"), db::FieldType::Text, 20 } };
    printouts::PrintTable::create(products);

    {
        printouts::TfmCustOut window(context);
        window.show();
        pick(*window.gdCustOut, 0);
        window.btnAllt->click();
        ASSERT_EQ(preview.shown.size(), 1);
        EXPECT_TRUE(preview.shown[0].pages[0].findText(QStringLiteral("Acme")));
        // The table now has the customer fields, such as Periods sales, and not the product field
        // Description.
        EXPECT_GE(window.dbPrint.fieldIndex(QStringLiteral("Periods sales")), 0);
        EXPECT_LT(window.dbPrint.fieldIndex(QStringLiteral("Description")), 0);
        // Going Back drops the print table at once.
        window.mnBack->trigger();
        EXPECT_FALSE(printouts::PrintTable::exists());
    }
    {
        printouts::TfmArtut window(context);
        window.show();
        pick(*window.gdArtUt, 0);
        window.btnPris->click();
        ASSERT_EQ(preview.shown.size(), 2);
        EXPECT_TRUE(preview.shown[1].pages[0].findText(QStringLiteral("Widget")));
        EXPECT_LT(window.dbPrint.fieldIndex(QStringLiteral("Company")), 0);
    }
    // The product window was destroyed without Back, and the table must still be gone. The checks
    // below also look at the data folder.
    EXPECT_FALSE(printouts::PrintTable::exists()); // also when released without Back
    // nothing of it in the shared data folder
    EXPECT_TRUE(
        QDir(context.DataFolder).entryList({ QStringLiteral("Printfil*") }, QDir::Files).isEmpty());
    EXPECT_TRUE(runner.messages.isEmpty());
}

// The copy reads the register in the order it is stored and places each record by its place in
// the view: the print table must come out in the view's order (ties of a case-blind index by
// entry), hold only picked records that are in the view, keep every value as stored (an empty date
// stays empty), and leave the register's cursor where it was.
TEST_F(ListPrintoutsTest, GatheringCopiesThePickedRecordsOfTheViewInItsOrderAsStored)
{
    // Company names that differ only in case. Under the case-blind Company index the view reads
    // A(2) a(5) b(1) b(3) C(4) d(6), with ties kept in entry order.
    const QStringList companies = { QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("b"),
                                    QStringLiteral("C"), QStringLiteral("a"), QStringLiteral("d") };
    for (int i = 0; i < companies.size(); ++i)
        add(QStringLiteral("Customers"),
            { { "Cust. no", QString::number(i + 1) },
              { "Company", companies[i] },
              { "Total sales", 12.5 * i },
              { "Registered", QDate(2020, 1, 1 + i) },
              { "Warning", i % 2 == 1 } });

    // Sets up the register the way the list window would see it, using its own read-only session.
    db::Session session(QStringLiteral("sTestCopy"));
    session.addPassword(context.passwords.forTable(QStringLiteral("Customers")));
    db::Table source(session);
    source.setDatabaseName(context.DataFolder);
    source.setTableName(QStringLiteral("Customers"));
    source.setReadOnly(true);
    source.setIndexName(QStringLiteral("Company"));
    source.open();
    // Picks every record except d. Record 4 (C) is picked as well, and the filter below then
    // leaves it out.
    QSet<db::Bookmark> picked;
    for (source.first(); !source.eof(); source.next())
        if (source.fieldByName(QStringLiteral("Company")).asString() != QStringLiteral("d"))
            picked.insert(source.bookmark()); // "C" too, which the filter then leaves out
    source.setFilter(QStringLiteral("Company <> 'C'"));
    source.setFiltered(true);
    // Moves the cursor to a record in the middle of the filtered view, so the check below can show
    // that copying does not move it.
    source.setRecNo(3);
    const db::Bookmark current = source.bookmark();

    // The print table is created with the register's structure and opened from the in-memory
    // database.
    printouts::PrintTable::create(source.structure());
    db::Table print;
    print.setDatabaseName(db::Session::memoryDatabaseName());
    print.setTableName(printouts::PrintTable::name());
    print.open();
    // Expected result: the filtered view without d gives records 2, 5, 1, 3. Each record keeps its
    // currency, date and boolean values, and Last invoice and Reference, never set, stay null.
    printouts::PrintTable::copy(source, picked, print);

    QStringList numbers;
    for (print.first(); !print.eof(); print.next()) {
        const int i = print.fieldByName(QStringLiteral("Cust. no")).asString().toInt() - 1;
        numbers << QString::number(i + 1);
        EXPECT_EQ(print.fieldByName(QStringLiteral("Company")).asString(), companies[i]);
        EXPECT_EQ(print.fieldByName(QStringLiteral("Total sales")).asCurrency(),
                  db::Currency::fromDouble(12.5 * i));
        EXPECT_EQ(print.fieldByName(QStringLiteral("Registered")).asDate(), QDate(2020, 1, 1 + i));
        EXPECT_EQ(print.fieldByName(QStringLiteral("Warning")).asBoolean(), i % 2 == 1);
        EXPECT_TRUE(print.fieldByName(QStringLiteral("Last invoice")).isNull());
        EXPECT_TRUE(print.fieldByName(QStringLiteral("Reference")).isNull());
    }
    EXPECT_EQ(numbers,
              QStringList({ QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("1"),
                            QStringLiteral("3") }));
    // The register's cursor is back on the record it was on before the copy.
    EXPECT_EQ(source.bookmark(), current);

    // a second list empties the print table first
    printouts::PrintTable::copy(source, { current }, print);
    // Copying only the current record gives one row, not five, so the earlier rows were removed
    // first.
    EXPECT_EQ(print.recordCount(), 1);
    print.close();
    // The table is closed before it is dropped.
    printouts::PrintTable::drop();
}

// Gathering a long list tells how far it is; stopped, it leaves the print table empty.
TEST_F(ListPrintoutsTest, AStoppedGatheringLeavesThePrintTableEmpty)
{
    db::Session session(QStringLiteral("sTestMany"));
    session.addPassword(context.passwords.forTable(QStringLiteral("Customers")));
    db::Table source(session);
    source.setDatabaseName(context.DataFolder);
    source.setTableName(QStringLiteral("Customers"));
    source.open();
    // The 2500 records are written inside one transaction and committed together.
    session.startTransaction();
    for (int i = 1; i <= 2500; ++i) {
        source.append();
        source.fieldByName(QStringLiteral("Cust. no")).setAsString(QString::number(i));
        source.fieldByName(QStringLiteral("Company"))
            .setAsString(QStringLiteral("Company %1").arg(i));
        source.post();
    }
    session.commit();
    // Picks every record in the view.
    const QList<db::Bookmark> all = source.viewBookmarks();
    const QSet<db::Bookmark> picked(all.cbegin(), all.cend());

    printouts::PrintTable::create(source.structure());
    db::Table print;
    print.setDatabaseName(db::Session::memoryDatabaseName());
    print.setTableName(printouts::PrintTable::name());
    print.open();
    QList<sys::ProgressStep> steps;
    // Progress comes at the start, after every 1000 records, and at the end, giving done values of
    // 0, 1000, 2000 and 2500. Every step can stop, and each has a total of 2500.
    printouts::PrintTable::copy(source, picked, print, [&](const sys::ProgressStep &step) {
        steps << step;
        return true;
    });
    EXPECT_EQ(print.recordCount(), 2500);
    QList<qint64> done;
    for (const sys::ProgressStep &step : steps) {
        done << step.done;
        EXPECT_EQ(step.total, 2500);
        EXPECT_TRUE(step.canStop);
    }
    EXPECT_EQ(done, (QList<qint64> { 0, 1000, 2000, 2500 }));
    // The step text uses thousands separators for both counts.
    EXPECT_EQ(steps.at(1).what, QStringLiteral("Gathering the list: 1,000 of 2,500 records"));

    // stopped halfway, after a list was gathered before: nothing is left of either
    steps.clear();
    // The first step (done 0) goes on and the second (done 1000) stops the copy. That makes two
    // steps, and the 2500 rows from before are gone as well.
    EXPECT_THROW(printouts::PrintTable::copy(source, picked, print,
                                             [&](const sys::ProgressStep &step) {
                                                 steps << step;
                                                 return step.done < 1000;
                                             }),
                 sys::Stopped);
    EXPECT_EQ(steps.size(), 2);
    EXPECT_EQ(print.recordCount(), 0);
    print.close();
    printouts::PrintTable::drop();
}

// Cancel in the progress window of a list, while it is gathered or while its pages are made:
// no list is shown, the print table is left empty, the rows picked stay picked, and the list can
// be printed from them afterwards.
TEST_F(ListPrintoutsTest, ACancelledListShowsNothingAndKeepsThePick)
{
    // Both customers are picked before each of the two Cancel attempts. The click that is
    // cancelled must leave the pick as it was.
    addCustomers();
    printouts::TfmCustOut window(context);
    window.show();
    pick(*window.gdCustOut, 0);
    pick(*window.gdCustOut, 1);
    for (const QString &step :
         { QStringLiteral("Gathering the list"), QStringLiteral("Making page") }) {
        SCOPED_TRACE(step.toStdString());
        {
            // The user object is scoped so it is gone before the checks. Its cancelled flag must
            // already be set when the click returns.
            ProgressUser user(true, QStringLiteral("progress-list"), step);
            window.btnAdress->click();
            EXPECT_TRUE(user.cancelled);
        }
        EXPECT_TRUE(preview.shown.isEmpty());
        EXPECT_TRUE(runner.messages.isEmpty());
        EXPECT_EQ(window.gdCustOut->selectedBookmarks().size(), 2);
        // A new handle on the in-memory print table shows that it is empty, whichever step was
        // cancelled.
        db::Table print;
        print.setDatabaseName(db::Session::memoryDatabaseName());
        print.setTableName(printouts::PrintTable::name());
        print.open();
        EXPECT_EQ(print.recordCount(), 0);
    }

    // Printing from the same, unchanged pick now works, and a list that is made uses the pick up.
    window.btnAdress->click();
    EXPECT_TRUE(window.gdCustOut->selectedBookmarks().isEmpty()); // a list made uses the pick up
    ASSERT_EQ(preview.shown.size(), 1);
    QStringList texts;
    for (const reports::TextItem &text : preview.shown.last().pages.first().texts())
        texts << text.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Brown & Sons")))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Adams Bakery")))
        << texts.join(QLatin1Char('|')).toStdString();
}

// ---- the lists against their golden page texts ----

struct GoldenCase
{
    // The name of the golden file that the pages are compared with.
    const char *golden;
    // The country code put into the context before the records are added.
    const char *country;
    // True chooses the product window and its three buttons, false the customer window and its
    // four.
    bool products;
    // The index into that window's button list, in the order the list is built in the test.
    int button;
};

class ListGoldenTest : public ListPrintoutsTest, public ::testing::WithParamInterface<GoldenCase>
{
};

TEST_P(ListGoldenTest, PagesMatchTheGoldenFile)
{
    const GoldenCase &c = GetParam();
    // Each run starts from a new fixture, so the country is set before any window exists.
    context.CountryCode = QString::fromLatin1(c.country);
    addCustomers();
    add(QStringLiteral("Products"),
        { { "Code", QStringLiteral("WID-100") },
          { "Description", QStringLiteral("Widget, large") },
          { "Unit", QStringLiteral("pcs") },
          { "Price", 19.95 },
          { "Total sales", 1500.0 },
          { "Periods sales", 120.5 },
          { "Registered", QDate(2020, 6, 1) },
          { "Last invoice", QDate(2026, 3, 2) } });
    add(QStringLiteral("Products"),
        { { "Code", QStringLiteral("SRV-1") },
          { "Description", QStringLiteral("Service hour") },
          { "Unit", QStringLiteral("h") },
          { "Price", 65.0 },
          { "Registered", QDate(2025, 11, 30) } });

    if (c.products) {
        printouts::TfmArtut window(context);
        window.show();
        pick(*window.gdArtUt, 0);
        pick(*window.gdArtUt, 1);
        QList<QPushButton *> buttons = { window.btnPris, window.btnForsaljning, window.btnAllt };
        buttons[c.button]->click();
    } else {
        printouts::TfmCustOut window(context);
        window.show();
        // Row 1 is picked before row 0. The golden text shows the grid's order, not the order of
        // the clicks.
        pick(*window.gdCustOut, 1);
        pick(*window.gdCustOut, 0);
        QList<QPushButton *> buttons
            = { window.btnTelefon, window.btnAdress, window.btnForsaljning, window.btnAllt };
        buttons[c.button]->click();
    }
    ASSERT_EQ(preview.shown.size(), 1);
    // Today's date is replaced by <today> before comparing, so the golden files do not change from
    // day to day.
    golden::expectMatchesGolden(
        preview.shown[0], QString::fromLatin1(c.golden),
        { { QDate::currentDate().toString(Qt::ISODate), QStringLiteral("<today>") } });
}

// Each product golden serves both UK and US, so the product lists are expected to be the same for
// both countries.
INSTANTIATE_TEST_SUITE_P(
    Lists,
    ListGoldenTest,
    ::testing::Values(GoldenCase { "custout-phone-m", "UK", false, 0 },
                      GoldenCase { "custout-phone-us", "US", false, 0 },
                      GoldenCase { "custout-address-m", "UK", false, 1 },
                      GoldenCase { "custout-address-us", "US", false, 1 },
                      GoldenCase { "custout-address-nz", "NZ", false, 1 },
                      GoldenCase { "custout-address-za", "ZA", false, 1 },
                      GoldenCase { "custout-sales-m", "UK", false, 2 },
                      GoldenCase { "custout-sales-us", "US", false, 2 },
                      GoldenCase { "custout-all-m", "UK", false, 3 },
                      GoldenCase { "custout-all-us", "US", false, 3 },
                      GoldenCase { "custout-all-nz", "NZ", false, 3 },
                      GoldenCase { "artut-prices", "UK", true, 0 },
                      GoldenCase { "artut-prices", "US", true, 0 },
                      GoldenCase { "artut-sales", "UK", true, 1 },
                      GoldenCase { "artut-sales", "US", true, 1 },
                      GoldenCase { "artut-all", "UK", true, 2 },
                      GoldenCase { "artut-all", "US", true, 2 }),
    [](const ::testing::TestParamInfo<GoldenCase> &info) {
        // googletest names may contain only letters, digits and underscores, so the hyphens are
        // removed. The country is added because the product goldens repeat: "artut-prices" with
        // "UK" becomes "artutpricesUK".
        return QString::fromLatin1(info.param.golden).remove(QLatin1Char('-')).toStdString()
            + info.param.country;
    });

// ---- the road to paper ----

// A dozen customers and products picked in the sorted grids, each list printed from the
// program's preview on the PDF printer. The PDF files (and the windows as PNG) go to
// ORVALEN_LOOK_DIR when it is set, for a look at them.
TEST_F(ListPrintoutsTest, EveryListPrintsToThePdfPrinterInTheGridsOrderWithTheCompanyAndLogo)
{
    TempFolder printouts;
    const QString lookDir = qEnvironmentVariable("ORVALEN_LOOK_DIR");
    // When ORVALEN_LOOK_DIR is set, the PDFs go there and are kept after the test instead of into
    // a temporary folder.
    const QString outDir = lookDir.isEmpty() ? printouts.path() : lookDir;
    ui::PrinterList printers;
    // The list takes ownership of the PDF printer. The reference is kept so the checks can read
    // lastFile.
    auto pdf = std::make_unique<ui::PdfPrinter>(outDir);
    ui::PdfPrinter &pdfPrinter = *pdf;
    printers.add(std::move(pdf));
    context.printers = &printers;
    // The preview that the program itself uses, which takes the place of the capturing one until
    // the end of this test.
    printouts::TQRMDIPreviewInterface realPreview(runner, &printers);
    reports::registerPreviewInterface(&realPreview);
    // A plain-coloured 400 x 200 logo saved as Logo.bmp in the data folder. The lists are expected
    // to place it on every page.
    QImage logo(400, 200, QImage::Format_RGB32);
    logo.fill(QColor(0x20, 0x60, 0xa0));
    ASSERT_TRUE(logo.save(QDir(context.DataFolder).filePath(QStringLiteral("Logo.bmp")), "BMP"));

    for (int i = 0; i < 12; ++i) {
        // Numbers run from 2000 to 2011 while the letters run from L down to A (u'L' - i). Sorting
        // by number and sorting by name therefore give opposite orders.
        add(QStringLiteral("Customers"),
            { { "Cust. no", QString::number(2000 + i) },
              { "Company", QStringLiteral("Company %1").arg(QChar(u'L' - i)) },
              { "Reference", QStringLiteral("Contact %1").arg(i) },
              { "Address line 1", QStringLiteral("%1 High Street").arg(i + 1) },
              { "City", QStringLiteral("Leeds") },
              { "Zip", QStringLiteral("LS%1 1AA").arg(i) },
              { "Phone", QStringLiteral("0113 496 %1").arg(1000 + i) },
              { "Periods sales", 100.0 * i },
              { "Registered", QDate(2024, 1, 1 + i) } });
        add(QStringLiteral("Products"),
            { { "Code", QStringLiteral("P%1").arg(100 + i) },
              { "Description", QStringLiteral("Product %1").arg(QChar(u'L' - i)) },
              { "Unit", QStringLiteral("pcs") },
              { "Price", 1.5 * (i + 1) } });
    }

    const auto printFromPreview = [this] {
        // Queues the two dialogs that the next button click opens, so it must be called before the
        // click. In the preview, Print is pressed and then Close. In TfrmSelectPrinter, BitBtn1 is
        // clicked.
        runner.expectDialog(QStringLiteral("TfrmNetScapePreview"), [](QDialog &d) {
            auto &preview = static_cast<printouts::TfrmNetScapePreview &>(d);
            preview.btnPrint->click();
            preview.btnClose->click();
            return d.result();
        });
        runner.expectDialog(QStringLiteral("TfrmSelectPrinter"), [](QDialog &d) {
            static_cast<printouts::TfrmSelectPrinter &>(d).BitBtn1->click();
            return d.result();
        });
    };
    // Each list adds one new file, so the file count must equal the number of prints so far.
    // pdftotext then writes the last file's text, laid out, to standard output.
    const auto pdfText = [&](int count) {
        EXPECT_EQ(QDir(outDir).entryList({ QStringLiteral("*.pdf") }, QDir::Files).size(), count);
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   { QStringLiteral("-layout"), pdfPrinter.lastFile(), QStringLiteral("-") });
        EXPECT_TRUE(text.waitForFinished(20000));
        return QString::fromUtf8(text.readAllStandardOutput());
    };
    // Every page of the last PDF carries the company's name and the logo: pdftotext ends each
    // page with a form feed, pdfimages lists each picture with its page number.
    const auto companyAndLogoOnEveryPage = [&](const QString &content) {
        // Splitting at the form feeds gives one entry per page, plus what follows the last form
        // feed.
        QStringList pages = content.split(QLatin1Char('\f'));
        pages.removeLast(); // what follows the last page's form feed
        EXPECT_GE(pages.size(), 2) << "a list of a dozen records fills more than a page";
        for (const QString &page : pages)
            EXPECT_TRUE(page.contains(QStringLiteral("Orvalen Trading Ltd"))) << page.toStdString();
        QProcess images;
        images.start(QStringLiteral("pdfimages"),
                     { QStringLiteral("-list"), pdfPrinter.lastFile() });
        EXPECT_TRUE(images.waitForFinished(20000));
        QSet<int> pagesWithPicture;
        // two heading lines, then one line per picture beginning with its page number
        const QStringList lines
            = QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'));
        // Any line whose first word is not a positive number gives 0 and is skipped, such as the
        // empty line after the last newline.
        for (const QString &line : lines.mid(2))
            if (const int page = line.simplified().section(QLatin1Char(' '), 0, 0).toInt();
                page > 0)
                pagesWithPicture.insert(page);
        // The number of pages with at least one picture must equal the number of pages.
        EXPECT_EQ(pagesWithPicture.size(), pages.size());
    };
    // the first text's place in the printout of each expected text, in order
    const auto inOrder = [](const QString &content, const QStringList &texts) {
        // Each search starts where the previous match was found, so the texts have to appear in
        // the given order.
        qsizetype at = 0;
        for (const QString &t : texts) {
            at = content.indexOf(t, at);
            if (at < 0)
                return false;
        }
        return true;
    };

    int printed = 0;
    {
        printouts::TfmCustOut window(context);
        window.show();
        // In number order, rows 0 to 11 hold customers 2000 to 2011.
        emit window.gdCustOut->titleClicked(0); // by number: 2000 ... 2011
        if (!lookDir.isEmpty())
            window.grab().save(QDir(lookDir).filePath(QStringLiteral("TfmCustOut.png")));
        for (QPushButton *button :
             { window.btnTelefon, window.btnAdress, window.btnForsaljning, window.btnAllt }) {
            // Rows are clicked from last to first. The PDF must still show 2000, 2005 and 2011 in
            // that order. The pick is made again for every button because each print uses it up.
            for (int row = 11; row >= 0; --row)
                pick(*window.gdCustOut, row);
            printFromPreview();
            button->click();
            const QString content = pdfText(++printed);
            EXPECT_TRUE(
                inOrder(content,
                        { QStringLiteral("2000"), QStringLiteral("2005"), QStringLiteral("2011") }))
                << content.toStdString();
            companyAndLogoOnEveryPage(content);
        }
    }
    {
        printouts::TfmArtut window(context);
        window.show();
        // In description order, row 0 holds Product A (P111) and row 11 holds Product L (P100).
        emit window.gdArtUt->titleClicked(
            1); // by description: Product A (P111) ... Product L (P100)
        if (!lookDir.isEmpty())
            window.grab().save(QDir(lookDir).filePath(QStringLiteral("TfmArtut.png")));
        for (QPushButton *button : { window.btnPris, window.btnForsaljning, window.btnAllt }) {
            for (int row = 0; row < 12; ++row)
                pick(*window.gdArtUt, row);
            printFromPreview();
            button->click();
            const QString content = pdfText(++printed);
            EXPECT_TRUE(
                inOrder(content,
                        { QStringLiteral("P111"), QStringLiteral("P105"), QStringLiteral("P100") }))
                << content.toStdString();
        }
    }
    // runner.finished confirms that every dialog queued by printFromPreview was opened and
    // answered.
    EXPECT_TRUE(runner.finished());
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
    // The capturing preview is put back before realPreview, a local of this test, is destroyed.
    reports::registerPreviewInterface(&preview);
}
