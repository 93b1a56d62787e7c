/*
 * Runs the backup and restore window, which starts by showing only its Backup and Restore buttons.
 * Backup measures the data folder against the capacity in the drive settings. Depending on the
 * result, it shows either a too-large note or the diskette prompt with Start backup. Both Start
 * actions first take the data folder exclusively. `ExclusiveDataUse` then holds it until its scope
 * ends, and the copy runs with a progress window while the panel is disabled. Restore copies into
 * a new folder, locks that folder before it replaces the data folder, and hands the program's lock
 * over to it only when nothing failed.
 */
#include "Backup.h"

#include "BackupFiles.h"
#include "DataFolderLock.h"
#include "DataOnServer.h"
#include "DriveSettings.h"
#include "FormParts.h"
#include "ProgramContext.h"
#include "ProgressWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace maintenance {

namespace {

const QSize PanelSize(491, 150); // the window's 499 x 204 less its frame, caption and menu
// Joins the lines of every message, including each entry of a failure list.
const QString LineBreak = QStringLiteral("\n\r");

// While it lives, the data folder is this copy's alone; afterwards it is shared again.
class ExclusiveDataUse
{
public:
    // Takes no lock itself. The caller must already hold the exclusive lock, as `takeDataFolder`
    // gives it.
    explicit ExclusiveDataUse(sys::DataFolderLock &lock)
        : m_lock(lock)
    {
    }
    // Runs on every exit from the scope, including early returns and exceptions, so the folder is
    // shared again.
    ~ExclusiveDataUse() { m_lock.downgrade(); }
    ExclusiveDataUse(const ExclusiveDataUse &) = delete;
    ExclusiveDataUse &operator=(const ExclusiveDataUse &) = delete;

private:
    sys::DataFolderLock &m_lock;
};

// The memo does not scroll or wrap, so each line must fit the given rectangle to be fully seen.
QPlainTextEdit *
memo(QWidget *parent, const QString &name, const QStringList &lines, const QRect &place)
{
    auto *memo = new QPlainTextEdit(lines.join(QLatin1Char('\n')), parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setGeometry(place);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->document()->setDocumentMargin(1);
    return memo;
}

} // namespace

TfmBackup::TfmBackup(shell::ProgramContext &context, QWidget *parent)
    : ui::MenuForm(*context.runner, QStringLiteral("TfmBackup"), parent)
    , m_context(context)
{
    setWindowTitle(QStringLiteral("Backup - Restore"));

    addMenu(m_context.help, m_context.helpFile(), QStringLiteral("IDH_Backup"));
    Back1->setObjectName(QStringLiteral("Back1"));
    pnMain = ui::placePanel(this, QStringLiteral("pnMain"), QRect(QPoint(), PanelSize));
    addFixedClient(pnMain, PanelSize);

    // All four buttons share the top row at 89 by 25. Each Start button sits exactly over its
    // first-step button, so only one of each pair is shown at a time.
    const auto button = [this](const QString &name, const QString &caption, int left) {
        return ui::placeButton(pnMain, name, caption, QRect(left, 8, 89, 25));
    };
    btnBackup = button(QStringLiteral("btnBackup"), QStringLiteral("Backup"), 80);
    btnStartBackup = button(QStringLiteral("btnStartBackup"), QStringLiteral("Start backup"), 80);
    btnRestore = button(QStringLiteral("btnRestore"), QStringLiteral("Restore"), 326);
    btnStartRestore
        = button(QStringLiteral("btnStartRestore"), QStringLiteral("Start restore"), 326);

    lbBackupLead = ui::placeLabel(pnMain, QStringLiteral("lbBackupLead"),
                                  QStringLiteral("Your datafiles occupies:"), QPoint(8, 40));
    lbSize = ui::placeLabel(pnMain, QStringLiteral("lbSize"), QString(), QPoint(160, 40));
    lbSize->setMinimumWidth(120);

    Memo1 = memo(pnMain, QStringLiteral("Memo1"),
                 { QStringLiteral("This is too much for a diskette."),
                   QStringLiteral("You have to delete invoices from "),
                   QStringLiteral("the archive or use another method for "),
                   QStringLiteral("backup.") },
                 QRect(13, 64, 225, 73));
    // Memo2 lies over Memo1's place, and `btnBackupClick` shows exactly one of them.
    Memo2 = memo(pnMain, QStringLiteral("Memo2"),
                 { QStringLiteral("Insert an empty, formatted diskette "),
                   QStringLiteral("and press \"Start backup\".") },
                 QRect(13, 64, 225, 41));
    Memo3 = memo(pnMain, QStringLiteral("Memo3"),
                 { QStringLiteral("Insert the backup diskette and press "),
                   QStringLiteral("\"Start restore\".") },
                 QRect(251, 64, 225, 41));

    lbBackupProgress = ui::placeLabel(pnMain, QStringLiteral("lbBackupProgress"),
                                      QStringLiteral("Backup in progress"), QPoint(56, 112));
    lbRestoreProgress = ui::placeLabel(pnMain, QStringLiteral("lbRestoreProgress"),
                                       QStringLiteral("Restore in progress"), QPoint(304, 112));
    for (QLabel *progress : { lbBackupProgress, lbRestoreProgress }) {
        QPalette red = progress->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        progress->setPalette(red);
    }

    on(btnBackup, &QPushButton::clicked, [this] { btnBackupClick(); });
    on(btnStartBackup, &QPushButton::clicked, [this] { btnStartBackupClick(); });
    on(btnRestore, &QPushButton::clicked, [this] { btnRestoreClick(); });
    on(btnStartRestore, &QPushButton::clicked, [this] { btnStartRestoreClick(); });

    // Called last, because it hides controls that must already exist.
    FormCreate();
}

TfmBackup::~TfmBackup() = default;

void TfmBackup::FormCreate()
{
    setHelpContext(36);
    setHelpFile(m_context.helpFile());
    m_capacity = sys::readBackupCapacity(
        QDir(m_context.ProgramFolder).filePath(sys::DriveSettingsFileName));
    // Looks only at pnMain's direct children, so labels, memos and Start buttons begin hidden.
    for (QWidget *control : pnMain->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        control->setVisible(control == btnBackup || control == btnRestore);
}

void TfmBackup::keepPainted()
{
    // Repaints during long work without handling clicks or keys, so no second action can start
    // meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// On failure the user sees the lock's own reason, and nothing has been locked.
bool TfmBackup::takeDataFolder()
{
    QString reason;
    if (m_context.dataLock->lockExclusive(m_context.DataFolder, &reason))
        return true;
    error(reason);
    return false;
}

void TfmBackup::btnBackupClick()
{
    // A non-empty text means the data cannot be backed up from here. It is shown in place of the
    // backup steps.
    if (const QString onServer = dataOnServer(m_context.DataFolder, FolderWork::Backup);
        !onServer.isEmpty()) {
        information(onServer);
        return;
    }
    m_dataSize = 0;
    m_dataSize = maintenance::dataSize(m_context.DataFolder, [this] { keepPainted(); });
    // The size is compared in the same unit the label shows divided by 1000. For example,
    // 1,500,000 against a capacity of 1,440,000 shows Memo1 and no Start backup. The label then
    // reads "1500 kB", and anything under 1000 reads "0 kB".
    const bool tooLarge = m_dataSize > m_capacity;
    Memo1->setVisible(tooLarge);
    Memo2->setVisible(!tooLarge);
    btnStartBackup->setVisible(!tooLarge);
    btnBackup->hide();
    btnRestore->hide();
    lbSize->setText(QString::number(m_dataSize / 1000) + QStringLiteral(" kB"));
    lbBackupLead->show();
    lbSize->show();
}

void TfmBackup::btnStartBackupClick()
{
    const QString medium = m_context.drives.a;
    if (!takeDataFolder())
        return;
    CopyFailures failures;
    {
        // From here to the end of the block the folder is exclusive. It is shared again before any
        // result message appears.
        const ExclusiveDataUse alone(*m_context.dataLock);
        // what a stopped backup or restore left takes no room from this one
        removeUnfinishedBackup(medium);
        removeUnfinishedRestore(m_context.DataFolder);
        if (m_dataSize > freeSpace(medium)) { // no medium has no free space
            information(
                QStringLiteral("Too little room on the diskette! Change to an empty diskette."));
            // Leaving the block here still downgrades the lock.
            return;
        }
        lbBackupProgress->show();
        pnMain->setEnabled(false);
        // Re-enables the panel and hides the red label on every way out, including cancelling.
        const auto done = qScopeGuard([this] {
            pnMain->setEnabled(true);
            lbBackupProgress->hide();
        });
        // Lets the red label and the disabled panel appear before the copy takes over.
        keepPainted();
        ui::ProgressWindow progress(runner(), QStringLiteral("Orvalen - backup"), this);
        try {
            failures
                = backUp(m_context.DataFolder, medium, m_context.passwords, progress.progress());
        } catch (const sys::Stopped &) {
            progress.hide();
            information(QStringLiteral("Backup cancelled.") + LineBreak
                        + QStringLiteral("The diskette keeps its earlier backup as it was."));
            return;
        }
    }
    // Failures are reported only after the lock is downgraded and the panel is enabled again.
    if (!failures.isEmpty()) {
        error(QStringLiteral("Backup failed! These files could not be copied:") + LineBreak
              + failures.join(LineBreak) + LineBreak
              + QStringLiteral("The diskette keeps its earlier backup as it was."));
        return;
    }
    information(QStringLiteral("Backup finished.") + LineBreak
                + QStringLiteral("Remove the diskette."));
    // The window closes only after a backup with no failures; every other outcome leaves it open.
    close();
}

void TfmBackup::btnRestoreClick()
{
    if (const QString onServer = dataOnServer(m_context.DataFolder, FolderWork::Restore);
        !onServer.isEmpty()) {
        information(onServer);
        return;
    }
    btnRestore->hide();
    btnBackup->hide();
    btnStartRestore->show();
    Memo3->show();
}

void TfmBackup::btnStartRestoreClick()
{
    const QString medium = m_context.drives.a;
    // Checked before locking, so an empty diskette never takes the data folder.
    if (restorableFiles(medium).isEmpty()) {
        information(QStringLiteral("There is no backup on the diskette! Nothing was restored."));
        return;
    }
    if (!takeDataFolder())
        return;
    CopyFailures failures;
    {
        const ExclusiveDataUse alone(*m_context.dataLock);
        removeUnfinishedBackup(medium); // the restore's own half-built folder goes as it starts
        lbRestoreProgress->show();
        pnMain->setEnabled(false);
        const auto done = qScopeGuard([this] {
            pnMain->setEnabled(true);
            lbRestoreProgress->hide();
        });
        keepPainted();
        // The new folder is locked before it takes the data folder's place, so no other copy
        // starting meanwhile can use it; the program's lock then moves over to it.
        sys::DataFolderLock newFolderLock;
        ui::ProgressWindow progress(runner(), QStringLiteral("Orvalen - restore"), this);
        try {
            failures = restore(
                medium, m_context.DataFolder,
                [&](const QString &newFolder) {
                    QString reason;
                    if (!newFolderLock.lockExclusive(newFolder, &reason))
                        throw std::runtime_error(reason.toStdString());
                },
                progress.progress());
        } catch (const sys::Stopped &) {
            progress.hide();
            information(QStringLiteral("Restore cancelled.") + LineBreak
                        + QStringLiteral("Your data is as it was."));
            return;
        }
        // The takeover happens inside the block, so the closing `ExclusiveDataUse` downgrades the
        // lock that now covers the restored folder. On failure the program keeps its lock on the
        // data it had.
        if (failures.isEmpty())
            m_context.dataLock->takeOver(newFolderLock, m_context.DataFolder);
    }
    if (!failures.isEmpty()) {
        error(QStringLiteral("Restore failed! These files could not be copied:") + LineBreak
              + failures.join(LineBreak) + LineBreak + QStringLiteral("Your data is as it was."));
        return;
    }
    information(QStringLiteral("Restore finished.") + LineBreak
                + QStringLiteral("Remove the diskette."));
    // The restart request follows the finished message as a separate dialog, and then the window
    // closes.
    information(QStringLiteral("Please close and restart the program!"));
    close();
}

} // namespace maintenance
