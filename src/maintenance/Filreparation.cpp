/*
 * Runs the file repair window, which checks and repairs every table file of the data folder in
 * turn and lists each table's outcome. Start first refuses when the tables lie on a server and
 * takes the data folder exclusively. It then runs FindFiles under a progress window and afterwards
 * downgrades the lock, on every path. FindFiles points dbRep at each table and calls repairOne,
 * which lends sRep the table's password for that table only. Each outcome goes into mmResults as
 * "name: result", and results() reads these lines back.
 */
#include "Filreparation.h"

#include "DataFolderLock.h"
#include "DataOnServer.h"
#include "EngineError.h"
#include "FreshInstallation.h"
#include "HelpSystem.h"
#include "ProgramContext.h"
#include "ProgressWindow.h"
#include "TableMaintenance.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace maintenance {

namespace {

const QSize ClientSize(723, 446); // the window's 731 x 480 less its frame and caption

// The encrypted tables' files, by their exact names, and their passwords.
QString passwordOf(const QString &fileName, const data::TablePasswords &passwords)
{
    // Names match exactly, letter case included, so a table file named in another case gets the
    // empty password and none is added.
    if (fileName == QLatin1String("Products.DAT"))
        return passwords.products;
    if (fileName == QLatin1String("IHead.DAT"))
        return passwords.iHead;
    // the customers' e-invoice data is kept under the customers' password
    if (fileName == QLatin1String("Customers.DAT")
        || fileName == QLatin1String("CustomerEInvoice.DAT"))
        return passwords.customers;
    if (fileName == QLatin1String("IRow.DAT"))
        return passwords.iRow;
    return QString();
}

} // namespace

TfmFilreparation::TfmFilreparation(shell::ProgramContext &context, QWidget *parent)
    : ui::Form(*context.runner, QStringLiteral("TfmFilreparation"), parent)
    , m_context(context)
{
    setWindowTitle(QStringLiteral("File repair"));
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedSize(ClientSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    // SetFixedSize gives the window the panel's fixed size, so the pixel geometries below stay
    // valid.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    lbOBS = new QLabel(
        QStringLiteral(
            "NOTE! This function must not be used when the program is open on any other computer!"),
        Panel1);
    lbOBS->setObjectName(QStringLiteral("lbOBS"));
    QFont bold = font();
    bold.setPixelSize(16);
    bold.setBold(true);
    lbOBS->setFont(bold);
    lbOBS->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // 723 - 2 = 721 pixels wide from x = 1, which keeps the label inside the panel's one-pixel
    // raised border.
    lbOBS->setGeometry(1, 1, ClientSize.width() - 2, 20);

    lbKontroll
        = new QLabel(QStringLiteral("Check that the program not is used by anyone else!"), Panel1);
    lbKontroll->setObjectName(QStringLiteral("lbKontroll"));
    lbKontroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbKontroll->setGeometry(1, 21, ClientSize.width() - 2, 17);

    Memo1 = new QPlainTextEdit(QStringLiteral("This function checks the databases and fixes "
                                              "existing errors. Most errors (not all) are fixed."),
                               Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setGeometry(1, 38, ClientSize.width() - 2, 28);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Buttons are 25 high, placed at 76, 106 and 136, which leaves a 5-pixel gap between each
    // pair.
    const auto button = [this](const QString &name, const QString &caption, int top) {
        auto *button = new QPushButton(caption, Panel1);
        button->setObjectName(name);
        button->setGeometry(15, top, 75, 25);
        return button;
    };
    btnStart = button(QStringLiteral("btnStart"), QStringLiteral("Start"), 76);
    btnAvsluta = button(QStringLiteral("btnAvsluta"), QStringLiteral("Back"), 106);
    btnHjalp = button(QStringLiteral("btnHjalp"), QStringLiteral("Help"), 136);

    lbFilvisa = new QLabel(Panel1);
    lbFilvisa->setObjectName(QStringLiteral("lbFilvisa"));
    lbFilvisa->setGeometry(120, 115, 501, 14);
    lbResultatvisa = new QLabel(Panel1);
    lbResultatvisa->setObjectName(QStringLiteral("lbResultatvisa"));
    lbResultatvisa->setGeometry(120, 130, 300, 16);

    mmResults = new QPlainTextEdit(Panel1);
    mmResults->setObjectName(QStringLiteral("mmResults"));
    mmResults->setReadOnly(true);
    mmResults->setAccessibleName(QStringLiteral("Results"));
    mmResults->setGeometry(120, 160, 590, 270);

    on(btnStart, &QPushButton::clicked, [this] { btnStartClick(); });
    on(btnAvsluta, &QPushButton::clicked, [this] { close(); });
    on(btnHjalp, &QPushButton::clicked, [this] { btnHjalpClick(); });

    // Help settings are set only after every widget exists.
    FormCreate();
}

TfmFilreparation::~TfmFilreparation() = default;

void TfmFilreparation::FormCreate()
{
    setHelpContext(64);
    setHelpFile(m_context.helpFile());
}

void TfmFilreparation::btnHjalpClick()
{
    if (m_context.help)
        m_context.help->showTopic(m_context.helpFile(), QStringLiteral("IDH_FileRepair"));
}

QStringList TfmFilreparation::results() const
{
    // An empty memo gives an empty list rather than the single empty string that split would
    // return.
    const QString text = mmResults->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TfmFilreparation::btnStartClick()
{
    // The server check comes before the lock, so a server setup never takes the data folder.
    if (const QString onServer = dataOnServer(m_context.DataFolder, FolderWork::Repair);
        !onServer.isEmpty()) {
        information(onServer);
        return;
    }
    QString reason;
    // Exclusive use is required because a repair replaces table files; on failure the reason is
    // shown and nothing is touched.
    if (!m_context.dataLock->lockExclusive(m_context.DataFolder, &reason)) {
        error(reason);
        return;
    }
    mmResults->clear();
    btnStart->setEnabled(false);
    bool finished = false;
    try {
        // The progress window lives only inside the try, so it is gone before the final status is
        // written.
        ui::ProgressWindow window(runner(), QStringLiteral("Orvalen - file repair"), this);
        finished = FindFiles(m_context.DataFolder, window.progress());
    } catch (...) {
        btnStart->setEnabled(true);
        m_context.dataLock->downgrade();
        throw;
    }
    btnStart->setEnabled(true);
    m_context.dataLock->downgrade();
    // finished is false only when the progress was told to stop; tables already listed stay
    // checked.
    lbFilvisa->setText(finished
                           ? QStringLiteral("DONE")
                           : QStringLiteral("STOPPED: the tables not listed were not checked"));
    lbResultatvisa->clear();
}

QString TfmFilreparation::repairOne(const QString &path)
{
    const QString password = passwordOf(QFileInfo(path).fileName(), m_context.passwords);
    // The password is added only for this table and removed afterwards, so sRep does not carry it
    // into the next table.
    if (!password.isEmpty())
        sRep.addPassword(password);
    QString result;
    try {
        // A true result from repairTable is reported as OK; on false, verifyTable's verdict after
        // the repair decides between fixed and still damaged.
        if (db::TableMaintenance::repairTable(sRep, path))
            result = QStringLiteral("Database OK");
        else if (db::TableMaintenance::verifyTable(sRep, path))
            result = QStringLiteral("Database fixed");
        else
            result = QStringLiteral("Database still damaged");
    } catch (const db::EngineError &e) {
        // the other tables are still worth repairing
        result = QStringLiteral("Repair failed: ") + e.message();
    }
    // Also reached after an EngineError, because that error is caught above.
    if (!password.isEmpty())
        sRep.removePassword(password);
    return result;
}

bool TfmFilreparation::FindFiles(const QString &folder, const sys::Progress &progress)
{
    const QStringList paths = data::tableFiles(folder);
    // The step count is the number of tables already done. For example, with 5 tables the third is
    // announced as 2 of 5.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString &path = paths.at(i);
        const QString name = QFileInfo(path).fileName();
        // Between two tables every table is whole: checked and repaired, or not yet touched. A
        // table's repair, which replaces its file, goes on to its end.
        if (!sys::tell(progress,
                       { QStringLiteral("Checking %1").arg(name), i, paths.size(), true }))
            return false;
        // cleanPath drops a trailing slash, so the folder "/data/" shows as "/data/Products.DAT".
        const QString shown = QDir::cleanPath(folder) + QLatin1Char('/') + name;
        lbFilvisa->setText(shown);
        // repaint paints the label at once, since the loop does not return to the event loop
        // between tables.
        lbFilvisa->repaint();
        // dbRep must name this folder and table before repairOne runs.
        dbRep.setDatabaseName(folder);
        dbRep.setTableName(QFileInfo(path).completeBaseName());
        const QString result = repairOne(path);
        lbResultatvisa->setText(result);
        lbResultatvisa->repaint();
        mmResults->appendPlainText(name + QStringLiteral(": ") + result);
    }
    // True only when every table was visited; an empty folder gives true with nothing listed.
    return true;
}

} // namespace maintenance
