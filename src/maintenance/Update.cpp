/*
 * Provides the program-update window, with an embedded browser in a profile of its own beside a
 * panel of buttons, instructions and a busy bar, and two free functions that set up the browser
 * and find the site address. FormCreate reads the address once. The start of a page load shows the
 * bar and starts the timer; the end of the load, or Abort, hides the bar and stops the timer. Each
 * timer tick moves the bar by ten. Every download the profile requests goes through saveDownload,
 * which accepts it only into a path chosen in a save dialog.
 */
#include "Update.h"

#include "DriveSettings.h"
#include "FormParts.h"
#include "ProgramContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <unistd.h>

namespace maintenance {

namespace {

const QString DefaultAddress = QStringLiteral("https://www.orvalen.com/");

// Both %1 markers take the same argument, so the address appears twice in the text.
QString memoText(const QUrl &address)
{
    const QString site = address.toDisplayString();
    return QStringLiteral(
               "Update the program at any time: download the new version and install it, with the "
               "button above or with any web browser at\n%1\n\n"
               "The new version replaces the old one and leaves your data as it is: just go on "
               "working, with the new functions.\n\n"
               "Sign on for the newsletter at\n%1\nto be told when an update is available.")
        .arg(site);
}

} // namespace

void prepareBrowser()
{
    // An effective user id of 0 means root; the variable is set here because it must be in place
    // before the browser process starts.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // the browser draws with the application's shared graphics contexts
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

QUrl updateAddress(const QString &programFolder)
{
    // The settings file is looked for only directly in the program folder.
    const QString file = QDir(programFolder).filePath(sys::DriveSettingsFileName);
    if (QFileInfo(file).isFile()) {
        const QSettings settings(file, QSettings::IniFormat);
        // A missing key gives an empty text and so an invalid address; StrictMode also rejects
        // malformed text.
        const QUrl address(settings.value(QStringLiteral("Update/Address")).toString().trimmed(),
                           QUrl::StrictMode);
        // An address without a scheme is relative and is rejected, so the default is used instead.
        if (address.isValid() && !address.isRelative())
            return address;
    }
    return QUrl(DefaultAddress);
}

TfmUpdate::TfmUpdate(shell::ProgramContext &context, QWidget *parent)
    : ui::MenuForm(*context.runner, QStringLiteral("TfmUpdate"), parent)
    , m_context(context)
{
    setWindowTitle(QStringLiteral("Update program"));
    resize(800, 570);

    // addMenu returns the layout below the menu bar, and the two panels are added to it.
    QVBoxLayout *layout
        = addMenu(m_context.help, m_context.helpFile(), QStringLiteral("IDH_ProgUpdate"));
    Hemsidemeny->setObjectName(QStringLiteral("Hemsidemeny"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The left panel keeps a fixed 185-pixel width, and the stretch factor 1 gives the browser
    // panel all remaining space.
    Panel1->setFixedWidth(185);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *panels = new QHBoxLayout;
    panels->setSpacing(0);
    layout->addLayout(panels);
    panels->addWidget(Panel1);
    panels->addWidget(Panel2, 1);

    btnABandBA = ui::placeButton(Panel1, QStringLiteral("btnABandBA"),
                                 QStringLiteral("Connect to Orvalen"), QRect(15, 10, 150, 25));
    btnAvbryt = ui::placeButton(Panel1, QStringLiteral("btnAvbryt"), QStringLiteral("Abort"),
                                QRect(15, 35, 150, 25));
    btnAvbryt->setToolTip(QStringLiteral("Use at error"));

    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setGeometry(16, 64, 150, 265);
    // the instructions wrap to the box and scroll down; a sideways bar would only take a line
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QPalette windowColour = Memo1->palette();
    windowColour.setColor(QPalette::Base, windowColour.color(QPalette::Window));
    Memo1->setPalette(windowColour);

    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    // The filter lets eventFilter see the bar's focus loss.
    ProgressBar1->installEventFilter(this);
    auto *panel1Layout = new QVBoxLayout(Panel1);
    panel1Layout->setContentsMargins(1, 1, 1, 1);
    // The stretch above the bar pins it to the bottom of the left panel; the buttons and text
    // above are placed at fixed positions.
    panel1Layout->addStretch(1);
    panel1Layout->addWidget(ProgressBar1);
    ProgressBar1->setFixedHeight(16);

    m_profile = new QWebEngineProfile(this); // off the record: nothing of the site stays on disk
    m_profile->setHttpCacheType(QWebEngineProfile::NoCache); // every page fresh from the site
    WebBrowser1 = new QWebEngineView(Panel2);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setToolTip(QStringLiteral("Internet site"));
    // The page uses the window's own profile, so downloads started in this view arrive at
    // m_profile's downloadRequested signal.
    WebBrowser1->setPage(new QWebEnginePage(m_profile, WebBrowser1));
    auto *panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->setContentsMargins(1, 1, 1, 1);
    panel2Layout->addWidget(WebBrowser1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A one-second tick and steps of ten take the bar from 0 to 100 in ten seconds.
    Timer1->setInterval(1000);

    on(btnABandBA, &QPushButton::clicked, [this] { btnABandBAClick(); });
    on(btnAvbryt, &QPushButton::clicked, [this] { btnAvbrytClick(); });
    on(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
    on(WebBrowser1, &QWebEngineView::loadStarted, [this] { WebBrowser1BeforeNavigate2(); });
    on(WebBrowser1, &QWebEngineView::loadFinished, [this] { WebBrowser1DocumentComplete(); });
    connect(
        m_profile, &QWebEngineProfile::downloadRequested, this,
        [this](QWebEngineDownloadRequest *download) { guarded([&] { saveDownload(download); }); });

    FormCreate();
}

TfmUpdate::~TfmUpdate()
{
    // The timer is stopped first so that no tick reaches the bar while the window is being
    // destroyed.
    Timer1->stop();
    delete WebBrowser1; // the page goes before the profile it uses
    WebBrowser1 = nullptr;
}

void TfmUpdate::FormCreate()
{
    setHelpFile(m_context.helpFile());
    setHelpContext(63);
    // The address is read once per window, when the window opens.
    m_address = updateAddress(m_context.ProgramFolder);
    Memo1->setPlainText(memoText(m_address));
    ProgressBar1->hide();
}

void TfmUpdate::btnABandBAClick()
{
    // The blank page clears the previous page from the view before the site is loaded.
    WebBrowser1->load(QUrl(QStringLiteral("about:blank")));
    WebBrowser1->load(m_address); // the profile keeps no cache: the page comes from the site
}

void TfmUpdate::btnAvbrytClick()
{
    // Only the busy bar and its timer stop; the page load itself is left running.
    ProgressBar1->hide();
    Timer1->stop();
}

void TfmUpdate::WebBrowser1BeforeNavigate2()
{
    ProgressBar1->show();
    // The bar's value is not reset here, so it continues from wherever it last stood.
    Timer1->start();
}

void TfmUpdate::WebBrowser1DocumentComplete()
{
    // The page is not refreshed here: a refresh completes a document again, which would load
    // every page twice and then for ever.
    ProgressBar1->hide();
    Timer1->stop();
}

void TfmUpdate::Timer1Timer()
{
    // Example: 90 becomes 100, and 100 + 10 = 110 is above the maximum, so the bar falls back to
    // 0; it cycles through eleven values.
    const int next = ProgressBar1->value() + 10;
    ProgressBar1->setValue(next > ProgressBar1->maximum() ? ProgressBar1->minimum() : next);
}

void TfmUpdate::ProgressBar1Exit()
{
    ProgressBar1->setValue(0);
}

bool TfmUpdate::eventFilter(QObject *watched, QEvent *event)
{
    // Every event is still passed on to the base class; only the bar's focus loss is acted on
    // here.
    if (watched == ProgressBar1 && event->type() == QEvent::FocusOut)
        ProgressBar1Exit();
    return ui::MenuForm::eventFilter(watched, event);
}

void TfmUpdate::saveDownload(QWebEngineDownloadRequest *download)
{
    // A download is only ever saved where the user says; the program never runs it.
    QFileDialog dialog(this, QStringLiteral("Save the download"),
                       QDir::home().filePath(download->downloadFileName()));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A cancelled dialog, or one with no file selected, cancels the download, so nothing is
    // written.
    if (runner().runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo target(dialog.selectedFiles().constFirst());
    // The chosen path is split into its folder and its file name, and both are set before accept()
    // starts the transfer.
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    download->accept();
}

} // namespace maintenance
