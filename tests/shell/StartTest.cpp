/*
 * Drives the main start window through its start-up routine, FormCreate, with a scripted
 * environment of arguments, working folder, screen width and locale. Each test then checks how the
 * program context, the data folder, the settings files, the database tables, the menus and the
 * help system end up. The fixture supplies a temporary program folder, a scripted runner that
 * records messages and answers dialogs, and a help system tied to that runner, all reached through
 * one ProgramContext. A global PostgresServer environment is registered for the server test. The
 * destructor clears the text and display formats that start-up sets for the whole process, so one
 * test's locale cannot reach the next.
 */
#include "Start.h"
#include "DataFolderLock.h"
#include "DisplayFormats.h"
#include "Field.h"
#include "FreshInstallation.h"
#include "HelpSystem.h"
#include "HelpWindow.h"
#include "Om.h"
#include "PostgresServer.h"
#include "ScriptedRunner.h"
#include "ServerDatabase.h"
#include "ServerMigration.h"
#include "SettingsKeys.h"
#include "Table.h"
#include "TempFolder.h"
#include "UpdateModule.h"
#include "Version1Tables.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextStream>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace shell;

namespace {

// Registering at static initialisation hands the server object to gtest, which sets it up before
// any test runs. The returned pointer is not used.
[[maybe_unused]] const auto *const serverEnvironment
    = ::testing::AddGlobalTestEnvironment(new PostgresServer);

class StartTest : public ::testing::Test
{
protected:
    // Start-up reports through the runner and the help system it finds in the context, so both are
    // attached before any TfmStart is made.
    StartTest()
    {
        context.runner = &runner;
        context.help = &help;
    }
    ~StartTest() override
    {
        // Start-up stores these formats globally, so they are reset after each test.
        db::setTextFormat({});
        db::setDisplayFormats({});
    }

    QString dataFolder() const { return program.file(QStringLiteral("Databases")); }

    // Builds the start-up inputs: the program name as first argument, followed by any extra
    // options, the temporary folder as current directory, and callbacks returning the chosen
    // screen width and a UK English locale.
    StartupEnvironment environment(int screenWidth = 1024, QStringList arguments = {}) const
    {
        StartupEnvironment e;
        e.arguments = QStringList { QStringLiteral("orvalen") } + arguments;
        e.currentDirectory = program.path();
        e.screenWidth = [screenWidth] { return screenWidth; };
        e.locale = [] { return QLocale(QLocale::English, QLocale::UnitedKingdom); };
        return e;
    }

    void writeFile(const QString &path, const QByteArray &content)
    {
        // Missing parent folders are made first, so settings files can go into a data folder
        // start-up has not created yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    TempFolder program;
    ScriptedRunner runner;
    ui::HelpSystem help { runner };
    ProgramContext context;
};

} // namespace

TEST_F(StartTest, CountryNumbersGiveTheCountryCodes)
{
    // Dialling codes given with --country map to country codes, and an unlisted number such as 46
    // becomes "Other". Only US selects the US layout.
    const QList<QPair<QString, QString>> cases
        = { { QStringLiteral("1"), QStringLiteral("US") },
            { QStringLiteral("27"), QStringLiteral("ZA") },
            { QStringLiteral("44"), QStringLiteral("UK") },
            { QStringLiteral("61"), QStringLiteral("AU") },
            { QStringLiteral("64"), QStringLiteral("NZ") },
            { QStringLiteral("46"), QStringLiteral("Other") } };
    for (const auto &[number, code] : cases) {
        // Each case gets a new start window, so nothing carries over from the previous country.
        TfmStart start(context);
        start.FormCreate(environment(1024, { QStringLiteral("--country"), number }));
        EXPECT_EQ(context.CountryCode, code) << number.toStdString();
        EXPECT_EQ(context.usLayout(), code == QLatin1String("US"));
    }
    TfmStart start(context);
    start.FormCreate(environment()); // no option: the locale's (United Kingdom)
    EXPECT_EQ(context.CountryCode, QStringLiteral("UK"));
    // No case produced a message.
    EXPECT_TRUE(runner.messages.isEmpty());
}

TEST_F(StartTest, StartUpSetsTheUsersDateAndMoneyFormats)
{
    TfmStart start(context);
    StartupEnvironment e = environment();
    // With a US locale a date shows month first without padding, and a negative amount shows in
    // parentheses. fromScaled(-12345000) displays as ($1,234.50), so the scaled integer carries
    // four decimal places.
    e.locale = [] { return QLocale(QLocale::English, QLocale::UnitedStates); };
    start.FormCreate(e);
    EXPECT_EQ(db::displayFormats().date(QDate(2026, 12, 5)), QStringLiteral("12/5/2026"));
    EXPECT_EQ(db::displayFormats().currency(db::Currency::fromScaled(-12345000)),
              QStringLiteral("($1,234.50)"));
    EXPECT_EQ(db::textFormat().dateFormat, QStringLiteral("M/d/yyyy"));
}

TEST_F(StartTest, AFreshStartMakesTheDataFolderAndReadsDefaults)
{
    TfmStart start(context);
    // From an empty program folder, start-up makes the data folder, installs fresh tables and a
    // default image there, takes setting defaults because no settings files exist, and points help
    // at the Help folder.
    start.FormCreate(environment());
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(context.ProgramFolder, QDir::cleanPath(program.path()));
    EXPECT_EQ(context.DataFolder, dataFolder());
    EXPECT_EQ(context.HelpFolder, program.file(QStringLiteral("Help")));
    EXPECT_EQ(context.EnvelopeSide, QStringLiteral("Right side"));
    EXPECT_EQ(context.TopMargin, 10);
    EXPECT_EQ(context.BottomMargin, 15);
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("/Customers.DAT")));
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("/Standard.bmp")));
    EXPECT_EQ(help.applicationHelpFile(), program.file(QStringLiteral("Help/Orvalen.hlp")));
}

TEST_F(StartTest, SettingsFilesFillTheProgramContext)
{
    writeFile(dataFolder() + QStringLiteral("/OrvalenI.ini"),
              "[Invoice]\nEnvelope=Left side\n[Printing]\nTopmargin=0x14\nBottommargin=abc\n");
    writeFile(dataFolder() + QStringLiteral("/OrvalenC.ini"),
              "[company]\nname=Acme Ltd\nBANK=Bank 123\n");
    TfmStart start(context);
    start.FormCreate(environment());
    EXPECT_EQ(context.EnvelopeSide, QStringLiteral("Left side"));
    EXPECT_EQ(context.TopMargin, 20);
    EXPECT_EQ(context.BottomMargin, 15);
    EXPECT_EQ(context.Company.Name, QStringLiteral("Acme Ltd"));
    EXPECT_EQ(context.Company.Bank, QStringLiteral("Bank 123"));
    // A key missing from the company file leaves its field empty.
    EXPECT_TRUE(context.Company.Shortname.isEmpty());
}

TEST_F(StartTest, ANarrowScreenIsWarnedAbout)
{
    // The two widths sit on either side of the limit: only a width below 800 gives the warning.
    for (const int width : { 799, 800 }) {
        runner.messages.clear();
        TfmStart start(context);
        start.FormCreate(environment(width));
        if (width < 800)
            EXPECT_EQ(runner.messageTexts(),
                      QStringList { QStringLiteral("This program does not work well\r\rwith less "
                                                   "screen resolution than 800 x 600") });
        else
            EXPECT_TRUE(runner.messages.isEmpty());
    }
}

TEST_F(StartTest, AnErrorInAStepIsShownAndSkipsTheRest)
{
    // a settings file that cannot be read stops start-up at step 3
    QDir().mkpath(dataFolder() + QStringLiteral("/OrvalenI.ini"));
    writeFile(dataFolder() + QStringLiteral("/OrvalenC.ini"), "[Company]\nName=Acme Ltd\n");
    TfmStart start(context);
    // Width 640 would also warn, yet only one message appears, so the error at step 3 stopped
    // start-up before the screen check.
    start.FormCreate(environment(640));
    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(runner.messages[0].kind, ui::MessageKind::Error);
    EXPECT_TRUE(runner.messages[0].text.contains(QStringLiteral("OrvalenI.ini")))
        << runner.messages[0].text.toStdString();
    EXPECT_TRUE(context.Company.Name.isEmpty()); // step 4 did not run
    EXPECT_TRUE(help.applicationHelpFile().isEmpty()); // nor step 7
    // Even after a failed start-up the main window can be shown.
    start.show(); // the main window opens all the same
    EXPECT_TRUE(start.isVisible());
}

TEST_F(StartTest, ACopyStartedWhileAnotherRestoresTheDataEndsAfterTheMessage)
{
    QDir().mkpath(dataFolder());
    // another copy, a process of its own, holds the folder for a restore until told to stop
    int ready[2];
    int stop[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(stop), 0);
    const pid_t restoring = ::fork();
    ASSERT_GE(restoring, 0);
    if (restoring == 0) {
        ::close(stop[1]); // so the parent's close ends the wait
        sys::DataFolderLock lock;
        // The child reports '1' only if it took the lock. _exit leaves without running the
        // parent's copied teardown, and the exit code tells whether the lock and the pipe exchange
        // worked.
        const char held = lock.lockExclusive(dataFolder()) ? '1' : '0';
        char done = 0;
        // read() on stop returns 0 at end of file once every write end is closed, which counts as
        // being told to stop.
        const bool told = ::write(ready[1], &held, 1) == 1 && ::read(stop[0], &done, 1) >= 0;
        ::_exit(told && held == '1' ? 0 : 1);
    }
    char held = 0;
    // The parent blocks until the child holds the lock, so the start below is sure to meet it.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, '1');

    {
        TfmStart start(context);
        start.FormCreate(environment());
        // The start neither takes the folder nor creates any table, and it shows exactly one
        // message.
        EXPECT_FALSE(start.holdsDataFolder());
        EXPECT_EQ(runner.messageTexts(),
                  QStringList { QStringLiteral(
                      "Another copy of the program is backing up, restoring or repairing the "
                      "data right now. Start the program again when it is done.") });
        // nothing was made in the folder being restored
        EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("/Customers.DAT")));
    }

    ::close(stop[1]);
    int status = -1;
    // Waiting for the child makes sure it has ended before the second start, and its exit status
    // confirms that it held the lock.
    ASSERT_EQ(::waitpid(restoring, &status, 0), restoring);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(stop[0]);

    // once the restore is done the program starts as always
    runner.messages.clear();
    TfmStart start(context);
    start.FormCreate(environment());
    EXPECT_TRUE(start.holdsDataFolder());
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(StartTest, VersionOneTablesAreUpgradedOnceInOrder)
{
    QDir().mkpath(dataFolder());
    // Every table from versionTestedTables is created in its version 1 layout before the first
    // start.
    for (const QString &table : data::versionTestedTables())
        createVersion1Table(dataFolder(), table);
    {
        TfmStart start(context);
        start.FormCreate(environment());
    }
    const QStringList expected
        = { QStringLiteral("Customers database is upgraded from version 1 to 2"),
            QStringLiteral("Invoice database is upgraded from version 1 to 2"),
            QStringLiteral("Products database is upgraded from version 1 to 2"),
            QStringLiteral("Temp. file for invoicing is upgraded from version 1 to version 2"),
            QStringLiteral("Database for invoice rows is upgraded from version 1 to version 2"),
            QStringLiteral(
                "Database for printig invoice rows is upgraded from version 1 to version 2") };
    // The upgrades run in this fixed order. Each is reported by a message and a beep, six of each.
    EXPECT_EQ(runner.messageTexts(), expected);
    EXPECT_EQ(runner.beeps, 6);
    runner.messages.clear();
    // A second start finds version 2 tables and reports nothing.
    TfmStart again(context);
    again.FormCreate(environment());
    EXPECT_TRUE(runner.messages.isEmpty()); // the next start leaves them alone
}

TEST_F(StartTest, OtherVersionsAreLeftAlone)
{
    QDir().mkpath(dataFolder());
    // Tables at major version 0, 2 or 3, and the row tables at 2, must not be touched by the
    // version 1 upgrade.
    const QList<QPair<QString, int>> tables = { { data::Tables::Customers, 0 },
                                                { data::Tables::IHead, 2 },
                                                { data::Tables::Products, 3 } };
    for (const auto &[table, major] : tables)
        createVersion1Table(dataFolder(), table, major);
    for (const QString &table : { data::Tables::TRow, data::Tables::IRow, data::Tables::Printrow })
        createVersion1Table(dataFolder(), table, 2);
    TfmStart start(context);
    start.FormCreate(environment());
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
    db::Session session;
    for (const auto &[table, major] : tables) {
        // The tables are password protected, so the session gets each table's password from the
        // context before reading its version and structure. Both must be unchanged.
        session.addPassword(context.passwords.forTable(table));
        EXPECT_EQ(db::TableMaintenance::readVersion(session, dataFolder(), table).major, major);
        EXPECT_EQ(db::TableMaintenance::readStructure(session, dataFolder(), table).fields,
                  version1Structure(table).fields);
    }
}

TEST_F(StartTest, TheMenuHoldsEveryCommandAndExitAsks)
{
    TfmStart start(context);
    start.FormCreate(environment());
    const QStringList names = { QStringLiteral("mnExit"),
                                QStringLiteral("mnWriteInvoice"),
                                QStringLiteral("mnPayments"),
                                QStringLiteral("mnReminders"),
                                QStringLiteral("mnFinanceCharging"),
                                QStringLiteral("mnQuicksum"),
                                QStringLiteral("mnCustomers"),
                                QStringLiteral("mnProducts"),
                                QStringLiteral("mnInvoices"),
                                QStringLiteral("mnTaxes"),
                                QStringLiteral("mnCompany"),
                                QStringLiteral("mnSetup"),
                                QStringLiteral("mnLogoIn"),
                                QStringLiteral("mnProgup"),
                                QStringLiteral("mnFilerep"),
                                QStringLiteral("mnBackup"),
                                QStringLiteral("mnAbouI"),
                                QStringLiteral("mnHelptexts"),
                                QStringLiteral("mnFirst") };
    // Each menu command is looked up by its object name.
    for (const QString &name : names)
        EXPECT_NE(start.menuItem(name), nullptr) << name.toStdString();
    QStringList topLevel;
    for (QAction *a : start.menuBar()->actions())
        topLevel << a->text();
    // The top-level menus must appear in this order.
    EXPECT_EQ(topLevel,
              (QStringList { QStringLiteral("Exit"), QStringLiteral("Invoicing"),
                             QStringLiteral("Databases"), QStringLiteral("System"),
                             QStringLiteral("Help") }));

    start.show();
    // The runner answers the exit question with no, so the window stays open. Answered with yes,
    // the second trigger closes it.
    runner.answer(false);
    start.menuItem(QStringLiteral("mnExit"))->trigger();
    EXPECT_EQ(runner.messageTexts(), QStringList { QStringLiteral("Exit program?") });
    EXPECT_TRUE(start.isVisible());
    runner.answer(true);
    start.menuItem(QStringLiteral("mnExit"))->trigger();
    EXPECT_FALSE(start.isVisible());
}

TEST_F(StartTest, AWindowRunFromTheMenuIsReleasedAndMadeAfresh)
{
    TfmStart start(context);
    start.FormCreate(environment());
    QList<QPointer<QDialog>> seen;
    // Two handlers for the about box are queued, one per menu run. Each records the dialog, checks
    // its title and version label, and closes it with OK.
    for (int run = 0; run < 2; ++run)
        runner.expectDialog(QStringLiteral("TAboutBox"), [&seen](QDialog &d) {
            seen << QPointer<QDialog>(&d);
            auto *about = static_cast<TAboutBox *>(&d);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("About"));
            EXPECT_TRUE(about->lbVersion->text().contains(QStringLiteral("Version")));
            about->OKButton->click();
            return d.result();
        });
    start.menuItem(QStringLiteral("mnAbouI"))->trigger();
    ASSERT_EQ(seen.size(), 1);
    // The QPointer turning null shows that the dialog was deleted once its run ended.
    EXPECT_TRUE(seen[0].isNull()); // released
    start.menuItem(QStringLiteral("mnAbouI"))->trigger();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[1].isNull());
    EXPECT_TRUE(runner.finished());

    // a window that fails while it runs is released too, and the error is shown
    QPointer<QDialog> failing;
    // This handler throws while the dialog runs. The menu command must still delete the dialog and
    // show the exception text as a message.
    runner.expectDialog(QStringLiteral("TAboutBox"), [&failing](QDialog &d) -> int {
        failing = &d;
        throw std::runtime_error("the printer is on fire");
    });
    start.menuItem(QStringLiteral("mnAbouI"))->trigger();
    EXPECT_TRUE(failing.isNull());
    EXPECT_EQ(runner.messageTexts().last(), QStringLiteral("the printer is on fire"));
}

TEST_F(StartTest, HelpJumpsReachTheirPages)
{
    // the program's own help texts, as the program folder holds them
    QDir().mkpath(program.file(QStringLiteral("Help")));
    // The help pages are copied from the folder named by ORVALEN_HELP_SOURCE into the program's
    // Help folder.
    for (const QFileInfo &page :
         QDir(QStringLiteral(ORVALEN_HELP_SOURCE)).entryInfoList(QDir::Files))
        QFile::copy(page.absoluteFilePath(),
                    program.file(QStringLiteral("Help/") + page.fileName()));
    TfmStart start(context);
    start.FormCreate(environment());
    ui::HelpFile file;
    // The loaded help file maps topic names to pages, which gives the pages each menu jump should
    // open.
    ASSERT_TRUE(ui::HelpFile::load(context.helpFile(), file));

    start.menuItem(QStringLiteral("mnHelptexts"))->trigger();
    EXPECT_EQ(help.currentPage(), file.topics.value(QStringLiteral("IDH_PROGRAM")));
    start.menuItem(QStringLiteral("mnFirst"))->trigger();
    EXPECT_EQ(help.currentPage(), file.topics.value(QStringLiteral("IDH_FIRST")));
    ASSERT_NE(help.window(), nullptr);
    EXPECT_TRUE(help.window()->isVisible());
    EXPECT_TRUE(runner.messages.isEmpty());

    // every named topic and numeric context leads to a page that exists
    for (const QString &page : file.pages)
        EXPECT_TRUE(QFileInfo::exists(program.file(QStringLiteral("Help/") + page)))
            << page.toStdString();
    // An unknown topic returns false and is reported as a warning, not an error.
    EXPECT_FALSE(help.showTopic(context.helpFile(), QStringLiteral("IDH_NoSuchTopic")));
    EXPECT_EQ(runner.messages.last().kind, ui::MessageKind::Warning);
}

// An installed program (its help installed beside it under the prefix) keeps its program folder
// in the user's data location; OrvalenP.ini is read from the system's settings folder, then the
// user's, which may point the data at an office's shared folder.
TEST_F(StartTest, AnInstalledProgramKeepsItsFoldersInTheUsersDataLocation)
{
    // Builds an install tree inside the temporary folder: an executable folder, help under share,
    // and a home data location.
    QDir().mkpath(program.file(QStringLiteral("usr/bin")));
    QDir().mkpath(program.file(QStringLiteral("usr/share/orvalen/help")));
    const QString home = program.file(QStringLiteral("home/.local/share"));
    StartupEnvironment e = environment();
    e.currentDirectory = program.file(QStringLiteral("usr/bin")); // not written to
    e.executableFolder = program.file(QStringLiteral("usr/bin"));
    e.dataHome = home;
    e.systemSettingsFolder = program.file(QStringLiteral("etc/orvalen"));
    {
        TfmStart start(context);
        start.FormCreate(e);
        EXPECT_TRUE(runner.messages.isEmpty())
            << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
        // The program folder becomes a folder under the home data location, with the data folder
        // inside it. Help is taken from the share folder beside the executable, and nothing is
        // created in the current directory.
        EXPECT_EQ(context.ProgramFolder, home + QStringLiteral("/Orvalen"));
        EXPECT_EQ(context.DataFolder, home + QStringLiteral("/Orvalen/Databases"));
        EXPECT_EQ(context.HelpFolder, program.file(QStringLiteral("usr/share/orvalen/help")));
        EXPECT_TRUE(QFileInfo::exists(context.DataFolder + QStringLiteral("/Customers.DAT")));
        EXPECT_FALSE(QFileInfo::exists(e.currentDirectory + QStringLiteral("/Databases")));
    }

    // The office's file names the shared folder and a password; the user's file another
    // password, which counts over the office's.
    const QString shared = program.file(QStringLiteral("office/Databases"));
    // The system file sets the data folder and two passwords. The user's file, read after it,
    // replaces only the IHead password, so Customers keeps the office's value.
    writeFile(e.systemSettingsFolder + QStringLiteral("/OrvalenP.ini"),
              "[Folders]\nData=" + shared.toUtf8()
                  + "\n[Passwords]\nCustomers=Office1\nIHead=Office2\n");
    writeFile(home + QStringLiteral("/Orvalen/OrvalenP.ini"), "[Passwords]\nIHead=Mine\n");
    TfmStart start(context);
    start.FormCreate(e);
    EXPECT_EQ(context.DataFolder, shared);
    EXPECT_EQ(context.passwords.customers, QStringLiteral("Office1"));
    EXPECT_EQ(context.passwords.iHead, QStringLiteral("Mine"));
    // The shared folder receives a fresh installation.
    EXPECT_TRUE(QFileInfo::exists(shared + QStringLiteral("/Customers.DAT")));
}

// An office whose data the data tool moved to a database server, named in OrvalenP.ini: the
// program starts on it, makes no table in the folder, and its tables are the server's.
TEST_F(StartTest, WithAServerNamedTheDataFoldersTablesAreTheServers)
{
    ServerDatabase office;
    ASSERT_TRUE(office.connection);
    {
        TempFolder moved;
        const data::TablePasswords passwords;
        // A separate folder is filled with fresh tables and one customer, S1, and then migrated to
        // the server as the data tool would do it.
        data::installFresh(moved.path(), passwords);
        db::Session session(QStringLiteral("sMoved"));
        session.addPassword(passwords.customers);
        db::Table customers(session);
        customers.setDatabaseName(moved.path());
        customers.setTableName(QStringLiteral("Customers"));
        customers.open();
        customers.append();
        customers.fieldByName(QStringLiteral("Cust. no")).setAsString(QStringLiteral("S1"));
        customers.fieldByName(QStringLiteral("Company"))
            .setAsString(QStringLiteral("On the server"));
        customers.post();
        customers.close();
        QString report;
        QTextStream out(&report);
        // The migration report goes into a string that the test does not check.
        data::migrateFolderToServer(moved.path(), passwords, *office.connection, {}, out);
    }
    // The server's password file is written into the program folder, and the settings file names
    // it together with the server address, the user and a disabled SSL mode.
    ASSERT_FALSE(office.writePasswordFile(program.path()).isEmpty());
    writeFile(
        program.file(QStringLiteral("OrvalenP.ini")),
        QStringLiteral("[Database]\nServer=%1\nUser=%2\nSslMode=disable\nPasswordFile=pgpass\n")
            .arg(office.address(), PostgresServer::instance()->user())
            .toUtf8());
    // The server setting is global to the session class, so the guard clears it when the test
    // ends, even after a failed assertion.
    const auto noServer = qScopeGuard([] { db::Session::setServer({}); });

    TfmStart start(context);
    start.FormCreate(environment());
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(context.DataFolder, dataFolder());
    EXPECT_TRUE(db::Session::onServer(context.DataFolder));
    // Start-up installed no table files in the data folder, since its tables are on the server.
    EXPECT_TRUE(data::tableFiles(dataFolder()).isEmpty()); // no fresh installation there

    db::Session session(QStringLiteral("sCustReg"));
    db::Table customers(session);
    customers.setDatabaseName(context.DataFolder);
    customers.setTableName(QStringLiteral("Customers"));
    customers.open();
    // Opening Customers through the data folder finds the customer written before the migration.
    ASSERT_TRUE(customers.locate(QStringLiteral("Cust. no"), QStringLiteral("S1")));
    EXPECT_EQ(customers.fieldByName(QStringLiteral("Company")).asString(),
              QStringLiteral("On the server"));
}
