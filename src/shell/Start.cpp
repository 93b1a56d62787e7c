/*
 * The program's main window: it builds the menu, opens the company, setup and about windows and
 * the help topics, and runs start-up. Items are made disabled by addItem, and only those bound by
 * setCommand become usable, each command going through ui::runGuarded. FormCreate settles country
 * and formats and the program and data folders, takes the shared data lock, installs or upgrades
 * tables, and reads the printing and company settings into m_context, which later commands use.
 * The preview interface given to setPreviewInterface is registered at the end of FormCreate and
 * unregistered by the destructor while it is still the registered one.
 */
#include "Start.h"

#include "Company.h"
#include "Country.h"
#include "CountryOption.h"
#include "DateText.h"
#include "Documentdata.h"
#include "DriveSettings.h"
#include "Emblem.h"
#include "Folders.h"
#include "FreshInstallation.h"
#include "HelpSystem.h"
#include "Messages.h"
#include "Om.h"
#include "ProgressWindow.h"
#include "Report.h"
#include "ServerMigration.h"
#include "Session.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"
#include "TableMaintenance.h"
#include "UpdateModule.h"
#include "UserFormats.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

#include <stdexcept>

namespace shell {

// Only builds widgets and the menu; the emblem is placed by centreImage, on resize and in
// FormCreate, not here.
TfmStart::TfmStart(ProgramContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("TfmStart"));
    setWindowTitle(QStringLiteral("Orvalen"));
    resize(800, 570);

    auto *pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setAccessibleName(QStringLiteral("Orvalen"));
    setCentralWidget(pnlMain);
    Image1 = new QLabel(pnlMain);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Orvalen emblem"));
    Image1->setPixmap(QPixmap::fromImage(emblemPicture()));
    Image1->adjustSize();

    buildMenu();
}

TfmStart::~TfmStart()
{
    // Unregisters only while the registered interface is this window's own, which m_preview
    // destroys with the window; an interface registered by someone else stays.
    if (m_preview && reports::previewInterface() == m_preview.get())
        reports::registerPreviewInterface(nullptr);
}

void TfmStart::setPreviewInterface(std::unique_ptr<reports::PreviewInterface> preview)
{
    // Takes ownership; FormCreate registers it at its end, so it must be set before FormCreate to
    // be used.
    m_preview = std::move(preview);
}

QAction *TfmStart::addItem(QMenu *menu, const QString &name, const QString &caption)
{
    // A null menu puts the item straight on the menu bar, as for Exit; every item goes into
    // m_items so menuItem can find it by object name.
    QAction *item = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
    item->setObjectName(name);
    item->setEnabled(false); // enabled when its window is there (setCommand)
    m_items << item;
    return item;
}

void TfmStart::buildMenu()
{
    // Every item starts disabled; the setCommand calls at the end enable the six that have a
    // window or action, and the others stay disabled.
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    addItem(nullptr, QStringLiteral("mnExit"), QStringLiteral("Exit"));

    QMenu *invoicing = bar->addMenu(QStringLiteral("Invoicing"));
    invoicing->setObjectName(QStringLiteral("mnInvoicing"));
    addItem(invoicing, QStringLiteral("mnWriteInvoice"), QStringLiteral("Write invoice"));
    addItem(invoicing, QStringLiteral("mnPayments"), QStringLiteral("Register payments"));
    addItem(invoicing, QStringLiteral("mnReminders"), QStringLiteral("Reminders"));
    addItem(invoicing, QStringLiteral("mnFinanceCharging"), QStringLiteral("Finance charging"));
    addItem(invoicing, QStringLiteral("mnQuicksum"), QStringLiteral("Quick sum"));

    QMenu *databases = bar->addMenu(QStringLiteral("Databases"));
    databases->setObjectName(QStringLiteral("mnDatabases"));
    addItem(databases, QStringLiteral("mnCustomers"), QStringLiteral("Customers"));
    addItem(databases, QStringLiteral("mnProducts"), QStringLiteral("Products"));
    addItem(databases, QStringLiteral("mnInvoices"), QStringLiteral("Invoices"));
    addItem(databases, QStringLiteral("mnTaxes"), QStringLiteral("Taxes"));

    QMenu *system = bar->addMenu(QStringLiteral("System"));
    system->setObjectName(QStringLiteral("mnSystem"));
    addItem(system, QStringLiteral("mnCompany"), QStringLiteral("Company data"));
    addItem(system, QStringLiteral("mnSetup"), QStringLiteral("Program setup"));
    addItem(system, QStringLiteral("mnLogoIn"), QStringLiteral("Logotype installation"));
    addItem(system, QStringLiteral("mnProgup"), QStringLiteral("Program update"));
    addItem(system, QStringLiteral("mnFilerep"), QStringLiteral("File repair"));
    addItem(system, QStringLiteral("mnBackup"), QStringLiteral("Backup"));

    QMenu *help = bar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnHelp"));
    addItem(help, QStringLiteral("mnAbouI"), QStringLiteral("About Orvalen"));
    addItem(help, QStringLiteral("mnHelptexts"), QStringLiteral("Help texts"));
    addItem(help, QStringLiteral("mnFirst"), QStringLiteral("First start"));

    // The commands whose windows are there; every other command stays disabled.
    setCommand(QStringLiteral("mnExit"), [this] { mnExitClick(); });
    setCommand(QStringLiteral("mnAbouI"), [this] { mnAbouIClick(); });
    setCommand(QStringLiteral("mnHelptexts"), [this] { mnHelptextsClick(); });
    setCommand(QStringLiteral("mnFirst"), [this] { mnFirstClick(); });
    setCommand(QStringLiteral("mnCompany"), [this] {
        // The window is made inside runWindow's guarded block, so an error while constructing it
        // takes the same path as one while it shows.
        runWindow([this] { return std::make_unique<TfmCompany>(m_context, this); });
    });
    setCommand(QStringLiteral("mnSetup"), [this] {
        runWindow([this] { return std::make_unique<TfmDocumentdata>(m_context, this); });
    });
}

QAction *TfmStart::menuItem(const QString &name) const
{
    for (QAction *item : m_items)
        if (item->objectName() == name)
            return item;
    return nullptr;
}

void TfmStart::setCommand(const QString &name, const std::function<void()> &command)
{
    // The name must be one added by addItem: the found item is used without a null check.
    QAction *item = menuItem(name);
    item->setEnabled(true);
    // The command is copied into the slot, so the caller's function object need not live on; with
    // this as context, the connection ends when the window is destroyed.
    connect(item, &QAction::triggered, this,
            [this, command] { ui::runGuarded(*m_context.runner, command, this); });
}

void TfmStart::runWindow(const std::function<std::unique_ptr<ui::Form>()> &make)
{
    // make runs inside the guarded call too, so a throwing constructor and a failing showModal are
    // handled alike; the window is destroyed when the lambda returns.
    ui::runGuarded(
        *m_context.runner,
        [&] {
            std::unique_ptr<ui::Form> window = make();
            window->showModal();
            // released once its pending events are handled; unique_ptr releases it on an error too
            QCoreApplication::sendPostedEvents(window.get());
        },
        this);
}

void TfmStart::mnExitClick()
{
    if (ui::confirm(*m_context.runner, QStringLiteral("Exit program?"), this))
        close();
}

void TfmStart::mnAbouIClick()
{
    runWindow([this] { return std::make_unique<TAboutBox>(*m_context.runner, this); });
}

void TfmStart::mnHelptextsClick()
{
    if (m_context.help)
        m_context.help->showTopic(m_context.helpFile(), QStringLiteral("IDH_Program"));
}

void TfmStart::mnFirstClick()
{
    if (m_context.help)
        m_context.help->showTopic(m_context.helpFile(), QStringLiteral("IDH_First"));
}

void TfmStart::centreImage()
{
    // the window's outer size, as the emblem has always been placed
    const QSize outer = frameGeometry().size();
    // Image1 is a child of the central widget, so the centre in window coordinates is shifted by
    // that widget's origin. Example: outer 800 x 570, picture 200 x 170, origin (0, 22): x = (800
    // - 200) / 2 = 300, y = (570 - 170) / 2 - 22 = 178.
    const QPoint origin = centralWidget()->mapTo(this, QPoint(0, 0));
    // qMax keeps the picture at the top left when it is larger than the window, instead of moving
    // it to negative positions.
    Image1->move(qMax(0, (outer.width() - Image1->width()) / 2 - origin.x()),
                 qMax(0, (outer.height() - Image1->height()) / 2 - origin.y()));
}

void TfmStart::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    centreImage();
}

void TfmStart::installWhenEmpty()
{
    // A fresh installation only where there is no table at all; existing data is never touched.
    // Tables on a database server are put there by the data tool (orvalen-data migrate).
    if (db::Session::onServer(m_context.DataFolder)
        || !data::tableFiles(m_context.DataFolder).isEmpty())
        return;
    // FormCreate calls this after the shared data lock is taken; the new tables get the context's
    // passwords.
    data::installFresh(m_context.DataFolder, m_context.passwords);
    const QString standard = QDir(m_context.DataFolder).filePath(QStringLiteral("Standard.bmp"));
    // An existing Standard.bmp is kept, so only a missing one is written from the built-in
    // logotype.
    if (!QFileInfo::exists(standard))
        standardLogotype().save(standard, "BMP");
}

void TfmStart::testVersions()
{
    const bool onServer = db::Session::onServer(m_context.DataFolder);
    for (const QString &table : data::versionTestedTables()) {
        // the server holds no working table: each copy makes its own in memory, as defined now
        if (onServer && data::isWorkingTable(table))
            continue;
        const QString password = m_context.passwords.forTable(table);
        // A table's password is added to the version session only for its own test and is removed
        // on both exits below; an empty password is neither added nor removed.
        if (!password.isEmpty())
            dbsVersions.addPassword(password);
        try {
            dbTestVersion.setDatabaseName(m_context.DataFolder);
            dbTestVersion.setTableName(table);
            const auto version
                = db::TableMaintenance::readVersion(dbsVersions, m_context.DataFolder, table);
            // Only tables whose major version is 1, the first structure, are upgraded; the module
            // reports its messages with a beep and an information box.
            if (version.major == 1) {
                auto module = std::make_unique<data::TdmUpdateVersions>(
                    m_context.DataFolder, m_context.passwords, [this](const QString &message) {
                        m_context.runner->beep();
                        ui::information(*m_context.runner, message, this);
                    });
                data::runUpgrade(*module, table);
            }
        } catch (...) {
            // Removes the password before the error goes on, so the session does not keep it when
            // start-up stops here.
            if (!password.isEmpty())
                dbsVersions.removePassword(password);
            throw;
        }
        if (!password.isEmpty())
            dbsVersions.removePassword(password);
    }
    // Runs after every table in the list has been tested and upgraded.
    data::addNewTables(m_context.DataFolder, m_context.passwords);
    // The first start after an upgrade builds the new indexes, which takes a while: a progress
    // window tells so (before the main window shows) while the work runs beside it.
    ui::ProgressWindow window(*m_context.runner, QStringLiteral("Orvalen - starting"));
    window.runInBackground([this](const sys::Progress &progress) {
        data::updateIndexes(m_context.DataFolder, m_context.passwords, progress);
    });
}

bool TfmStart::holdsDataFolder() const
{
    // True only when a data lock exists, is held, and names DataFolder; DataFolder is cleaned
    // before the comparison.
    return m_context.dataLock && m_context.dataLock->isHeld()
        && m_context.dataLock->folder() == QDir::cleanPath(m_context.DataFolder);
}

void TfmStart::FormCreate(const StartupEnvironment &environment)
{
    // Steps 1 to 8 share one guarded block: a step that throws ends it, so, for example, a refused
    // data lock skips the settings, the company data and the table upgrades.
    ui::runGuarded(
        *m_context.runner,
        [&] {
            // 1. the country
            QString optionError;
            const std::optional<int> number
                = sys::countryNumberOption(environment.arguments, &optionError);
            // A bad country option only brings a warning; start-up goes on with whatever number
            // was read, if any.
            if (!optionError.isEmpty())
                ui::warning(*m_context.runner, optionError, this);
            m_context.CountryCode = sys::countryCode(number, environment.locale());
            // dates and amounts are typed, shown and printed in the user's formats
            sys::applyUserFormats(environment.locale());

            // 2. the folders, and a fresh installation where no table exists yet
            const std::optional<sys::Folders> installed
                = sys::installedFolders(environment.executableFolder, environment.dataHome);
            QStringList settingsFiles; // OrvalenP.ini, the later file's keys counting
            // An installed program adds the system OrvalenP.ini first; a copy run from its own
            // folder uses the current directory as its program folder and that folder's Help
            // subfolder.
            if (installed) {
                m_context.ProgramFolder = installed->program;
                m_context.HelpFolder = installed->help;
                settingsFiles << QDir(environment.systemSettingsFolder)
                                     .filePath(QStringLiteral("OrvalenP.ini"));
            } else {
                m_context.ProgramFolder = QDir::cleanPath(environment.currentDirectory);
                m_context.HelpFolder = m_context.ProgramFolder + QStringLiteral("/Help");
            }
            m_context.DataFolder = m_context.ProgramFolder + QStringLiteral("/Databases");
            // The password file is looked up in the default Databases folder, before a shared
            // folder can replace DataFolder, since that setting is read from these files.
            settingsFiles << data::defaultPasswordFile(m_context.DataFolder);
            const QString sharedFolder = data::dataFolderSetting(settingsFiles);
            // An empty setting keeps the default folder; otherwise the named folder, cleaned,
            // becomes the data folder.
            if (!sharedFolder.isEmpty())
                m_context.DataFolder = QDir::cleanPath(sharedFolder);
            m_context.passwords = data::TablePasswords::load(settingsFiles);
            // the tables on a database server, when [Database] Server= names one
            db::Session::setServer(data::programServerSetting(settingsFiles), m_context.DataFolder);
            m_context.drives = sys::resolveDrives(
                sys::readDriveSettings(
                    QDir(m_context.ProgramFolder).filePath(sys::DriveSettingsFileName)),
                sys::systemDriveDefaults());
            // this copy uses the data: nobody may back it up, restore or repair it meanwhile,
            // and a fresh installation is made only under the lock
            QDir().mkpath(m_context.DataFolder);
            QString lockProblem;
            // A refused lock becomes an exception carrying lockProblem, so the guarded block stops
            // before installWhenEmpty.
            if (!m_context.dataLock->lockShared(m_context.DataFolder, &lockProblem))
                throw std::runtime_error(lockProblem.toStdString());
            installWhenEmpty();
            db::Session::removeLeftCommitFiles(m_context.DataFolder);

            // 3. printing settings
            {
                // Only read here, in its own block; a missing file gives the defaults ("Right
                // side", margins 10 and 15), and an unreadable one throws FileError and ends
                // start-up.
                const SettingsFile invoice(
                    QDir(m_context.DataFolder).filePath(settings::InvoiceFileName));
                m_context.EnvelopeSide = invoice.readString(
                    settings::InvoiceSection, settings::EnvelopeKey, settings::EnvelopeDefault);
                m_context.TopMargin = invoice.readInteger(
                    settings::PrintingSection, settings::TopmarginKey, settings::TopmarginDefault);
                m_context.BottomMargin
                    = invoice.readInteger(settings::PrintingSection, settings::BottommarginKey,
                                          settings::BottommarginDefault);
            }

            // 4. the own company
            {
                const SettingsFile company(
                    QDir(m_context.DataFolder).filePath(settings::CompanyFileName));
                // Every company value defaults to an empty text; the literal key names are the
                // same texts as settings::CompanyKeys, so a renamed key must change in both
                // places.
                const auto read = [&company](const QString &key) {
                    return company.readString(settings::CompanySection, key, QString());
                };
                CompanyData &c = m_context.Company;
                c.Name = read(QStringLiteral("Name"));
                c.Shortname = read(QStringLiteral("Shortname"));
                c.Address = read(QStringLiteral("Address"));
                c.City = read(QStringLiteral("City"));
                c.Zip = read(QStringLiteral("Zip"));
                c.State = read(QStringLiteral("State"));
                c.Phone = read(QStringLiteral("Phone"));
                c.Fax = read(QStringLiteral("Fax"));
                c.Email = read(QStringLiteral("Email"));
                c.Bank = read(QStringLiteral("Bank"));
            }

            // 5. the screen
            if (environment.screenWidth && environment.screenWidth() < 800)
                ui::information(*m_context.runner,
                                QStringLiteral("This program does not work well\r\rwith less "
                                               "screen resolution than 800 x 600"),
                                this);

            // 6. the emblem in the middle
            centreImage();

            // 7. help
            ui::setHelpContext(this, 1);
            // The help file is set only when a help system exists, as with the help menu commands.
            if (m_context.help)
                m_context.help->setApplicationHelpFile(m_context.helpFile());

            // 8. tables still in the first structure are upgraded
            testVersions();
        },
        this);

    // 9. the program's own preview shows every report. It is registered even when an earlier
    // step failed: the engine has no preview of its own, so without it nothing could print.
    if (m_preview)
        reports::registerPreviewInterface(m_preview.get());
}

} // namespace shell
