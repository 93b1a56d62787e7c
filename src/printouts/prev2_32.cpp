/*
 * Shows produced report pages in a modal preview: a toolbar, a PageViewer and a status bar of page
 * and state panels with a progress bar. TQRMDIPreviewInterface creates the dialog, runs it modally
 * and destroys it afterwards. On the first program-made show, FormShow arms m_firstPageAvailable,
 * and the page-available handler uses it to fit the zoom once before filling the title and status.
 * Keys reach handleKey through an event filter on the children and through keyPressEvent. Printing
 * either produces the report again on the printer, or prints the pages already shown by way of
 * saved, cut and joined temporary page files.
 */
#include "prev2_32.h"

#include "PageFile.h"
#include "PageViewer.h"
#include "PreviewPictures.h"
#include "Printers.h"
#include "ProgressWindow.h"
#include "qrselect.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace printouts {

namespace {

// A temporary page file in the system's temporary folder, removed when it goes out of scope.
class TemporaryPageFile
{
public:
    // QTemporaryFile replaces the trailing X's with unique characters; open creates the file, or
    // the constructor throws with the folder and the reason.
    TemporaryPageFile()
        : m_file(QDir::tempPath() + QStringLiteral("/QRPXXXXXX"))
    {
        if (!m_file.open())
            throw std::runtime_error(QStringLiteral("No temporary file can be made in %1: %2")
                                         .arg(QDir::tempPath(), m_file.errorString())
                                         .toStdString());
        m_file.close(); // the page file functions write it by its name
    }

    QString name() const { return m_file.fileName(); }

private:
    QTemporaryFile m_file; // removes the file by its name, also when it was written anew
};

QPushButton *
toolButton(const QString &name, const QString &caption, QWidget *parent, int left, int width)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Each button is 22 high at y = 1, inside the toolbar's fixed 24 pixels.
    button->setGeometry(left, 1, width, 22);
    button->setAutoDefault(false); // Enter does not print or page by accident
    return button;
}

QLabel *statusPanel(const QString &name, int width)
{
    auto *panel = new QLabel;
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // at least the design's width; a longer text ("Page 1 of 12500") widens it instead of being cut
    panel->setMinimumWidth(width);
    return panel;
}

} // namespace

// ---- TQRMDIPreviewInterface ----

TQRMDIPreviewInterface::TQRMDIPreviewInterface(ui::ModalRunner &runner, ui::PrinterList *printers)
    : m_runner(runner)
    , m_printers(printers)
{
}

void TQRMDIPreviewInterface::show(reports::Report &report, const reports::Pages &pages)
{
    // The viewer keeps its own copy of the pages, and the unique_ptr destroys the dialog when show
    // returns.
    auto preview = std::make_unique<TfrmNetScapePreview>(m_runner, m_printers, &report, pages);
    preview->showModal();
    // released once its pending events are handled
    QCoreApplication::sendPostedEvents(preview.get());
}

// ---- TfrmNetScapePreview ----

TfrmNetScapePreview::TfrmNetScapePreview(ui::ModalRunner &runner,
                                         ui::PrinterList *printers,
                                         reports::Report *report,
                                         const reports::Pages &pages,
                                         Status status,
                                         QWidget *parent)
    : ui::Form(runner, QStringLiteral("TfrmNetScapePreview"), parent)
    , m_printers(printers)
    , m_report(report)
    , m_status(status)
    , m_printerIndex(printers ? printers->defaultIndex() : 0)
{
    setWindowTitle(pages.title.isEmpty() ? QStringLiteral("Preview") : pages.title);
    // Only the title, system menu and close button are asked for, so the frame offers no minimize
    // or maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setHelpContext(543);
    resize(792, 536);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::NoFrame);
    Panel1->setFixedHeight(24);
    btnPrint = toolButton(QStringLiteral("btnPrint"), QStringLiteral("&Print"), Panel1, 3, 110);
    btnPrevPage = toolButton(QStringLiteral("btnPrevPage"), QStringLiteral("Previous page"), Panel1,
                             112, 108);
    btnNextPage
        = toolButton(QStringLiteral("btnNextPage"), QStringLiteral("Next page"), Panel1, 221, 110);
    btnZoomIn
        = toolButton(QStringLiteral("btnZoomIn"), QStringLiteral("Zoom in"), Panel1, 332, 109);
    btnZoomOut
        = toolButton(QStringLiteral("btnZoomOut"), QStringLiteral("Zoom out"), Panel1, 442, 111);
    btnClose = toolButton(QStringLiteral("btnClose"), QStringLiteral("Close"), Panel1, 554, 75);
    btnPrint->setIcon(previewPicture(PreviewPicture::Print));
    btnPrevPage->setIcon(previewPicture(PreviewPicture::PreviousPage));
    btnNextPage->setIcon(previewPicture(PreviewPicture::NextPage));
    btnZoomIn->setIcon(previewPicture(PreviewPicture::ZoomIn));
    btnZoomOut->setIcon(previewPicture(PreviewPicture::ZoomOut));

    QRPreview1 = new PageViewer(this);
    QRPreview1->setObjectName(QStringLiteral("QRPreview1"));
    QRPreview1->setAccessibleName(QStringLiteral("Page"));
    QRPreview1->setPages(pages);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // Two text panels are added here; the progress bar's panel is added third, in FormCreate.
    m_statusPanels[0] = statusPanel(QStringLiteral("StatusPanel0"), 100);
    m_statusPanels[1] = statusPanel(QStringLiteral("StatusPanel1"), 100);
    StatusBar->addWidget(m_statusPanels[0]);
    StatusBar->addWidget(m_statusPanels[1]);
    // The progress bar gets its parent when FormCreate puts it into its panel's layout.
    ProgressBar = new QProgressBar;
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    // Stretch 1 gives the viewer all the height the toolbar and the status bar leave.
    layout->addWidget(QRPreview1, 1);
    layout->addWidget(StatusBar);

    on(btnPrint, &QPushButton::clicked, [this] { btnPrintClick(); });
    on(btnPrevPage, &QPushButton::clicked, [this] { btnPrevPageClick(); });
    on(btnNextPage, &QPushButton::clicked, [this] { btnNextPageClick(); });
    on(btnZoomIn, &QPushButton::clicked, [this] { btnZoomInClick(); });
    on(btnZoomOut, &QPushButton::clicked, [this] { btnZoomOutClick(); });
    on(btnClose, &QPushButton::clicked, [this] { btnCloseClick(); });

    FormCreate();

    // the window sees every key before its controls do
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

void TfrmNetScapePreview::FormCreate()
{
    // the progress bar fills the third panel of the status bar
    auto *progressPanel = new QWidget;
    progressPanel->setObjectName(QStringLiteral("StatusPanel2"));
    progressPanel->setFixedWidth(50);
    auto *panelLayout = new QHBoxLayout(progressPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(ProgressBar);
    StatusBar->addWidget(progressPanel);

    // The preview covers the whole work area of the desktop; the window manager keeps it
    // clear of the panels and task bars.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmNetScapePreview::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Spontaneous shows come from the window system, for example on restoring; only the program's
    // own show resets the zoom and status.
    if (event->spontaneous())
        return;
    guarded([this] {
        FormShow();
        // the report comes produced whole: all its pages are available at once
        if (QRPreview1->pageCount() > 0)
            QRPreview1PageAvailable(QRPreview1->pageCount());
        else
            UpdateInfo();
    });
}

void TfrmNetScapePreview::FormShow()
{
    // The next page-available call fits the zoom; later calls leave the user's zoom alone.
    m_firstPageAvailable = true;
}

QString TfrmNetScapePreview::statusPanelText(int panel) const
{
    // Only the two text panels have text; any other index gives an empty string.
    return panel >= 0 && panel < 2 ? m_statusPanels[panel]->text() : QString();
}

void TfrmNetScapePreview::QRPreview1PageAvailable(int pageCount)
{
    if (m_firstPageAvailable) {
        m_firstPageAvailable = false;
        // The fitted zoom follows the view's size until a zoom button sets a zoom.
        QRPreview1->zoomToFit();
    }
    setWindowTitle(pageCount == 1 ? QStringLiteral("Preview - page 1")
                                  : QStringLiteral("Preview - %1 pages").arg(pageCount));
    switch (m_status) {
    case Status::NotStarted:
        m_statusText = QStringLiteral("Ready");
        break;
    case Status::Producing:
        m_statusText = QStringLiteral("Busy");
        break;
    case Status::Done:
        m_statusText = QStringLiteral("Finished");
        break;
    }
    UpdateInfo();
}

void TfrmNetScapePreview::QRPreview1ProgressUpdate(int progress)
{
    // A full 100 resets the bar to empty; other values are clamped, so 150 shows 100 and -5 shows
    // 0.
    ProgressBar->setValue(progress == 100 ? 0 : qBound(0, progress, 100));
}

void TfrmNetScapePreview::UpdateInfo()
{
    const int count = QRPreview1->pageCount();
    const int page = count > 0 ? QRPreview1->pageNumber() : 0;
    // On page 3 of 3, for example, Previous is enabled and Next is disabled.
    btnPrevPage->setEnabled(page > 1);
    btnNextPage->setEnabled(page < count);
    m_statusPanels[0]->setText(m_statusText);
    m_statusPanels[1]->setText(QStringLiteral("Page %1 of %2").arg(page).arg(count));
}

void TfrmNetScapePreview::goToPage(int page)
{
    QRPreview1->setPageNumber(page); // a page outside the report is ignored
    QApplication::processEvents();
    UpdateInfo();
}

void TfrmNetScapePreview::btnPrevPageClick()
{
    QApplication::processEvents();
    if (QRPreview1->pageNumber() > 1)
        QRPreview1->setPageNumber(QRPreview1->pageNumber() - 1);
    UpdateInfo();
}

void TfrmNetScapePreview::btnNextPageClick()
{
    QApplication::processEvents();
    if (QRPreview1->pageNumber() < QRPreview1->pageCount())
        QRPreview1->setPageNumber(QRPreview1->pageNumber() + 1);
    UpdateInfo();
}

void TfrmNetScapePreview::btnZoomInClick()
{
    // Near the top, for example at 1995, the sum of 2005 lies above MaxZoom and setZoom ignores
    // it.
    QRPreview1->setZoom(QRPreview1->zoom() + 10);
}

void TfrmNetScapePreview::btnZoomOutClick()
{
    // Zoom 12 goes to 2, which is still inside MinZoom; 10 and below stay as they are.
    if (QRPreview1->zoom() > 10)
        QRPreview1->setZoom(QRPreview1->zoom() - 10);
}

void TfrmNetScapePreview::btnCloseClick()
{
    close();
}

bool TfrmNetScapePreview::handleKey(const QKeyEvent &key)
{
    // The keypad flag is dropped so keypad arrows and Page keys work like the main ones.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const auto scrollByTenth = [](QScrollBar *bar, int direction) {
        // One press moves a tenth of the range, so a range of 0 to 1000 moves 100; setValue clamps
        // at the ends.
        bar->setValue(bar->value() + direction * qRound((bar->maximum() - bar->minimum()) / 10.0));
    };
    if (modifiers == Qt::AltModifier) {
        switch (key.key()) {
        case Qt::Key_Left:
            scrollByTenth(QRPreview1->horizontalScrollBar(), -1);
            return true;
        case Qt::Key_Right:
            scrollByTenth(QRPreview1->horizontalScrollBar(), 1);
            return true;
        case Qt::Key_Up:
            scrollByTenth(QRPreview1->verticalScrollBar(), -1);
            return true;
        case Qt::Key_Down:
            scrollByTenth(QRPreview1->verticalScrollBar(), 1);
            return true;
        default:
            return false;
        }
    }
    // Keys with Ctrl, Shift or other combinations go on to the controls.
    if (modifiers != Qt::NoModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Escape:
        btnCloseClick();
        return true;
    case Qt::Key_PageUp:
        btnPrevPageClick();
        return true;
    case Qt::Key_PageDown:
        btnNextPageClick();
        return true;
    case Qt::Key_Home:
        goToPage(1);
        return true;
    case Qt::Key_End:
        // With no pages this asks for page 0, which setPageNumber ignores.
        goToPage(QRPreview1->pageCount());
        return true;
    default:
        return false;
    }
}

bool TfrmNetScapePreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        bool handled = false;
        // A handled key returns true and never reaches the child; any other key goes on to the
        // base filter.
        guarded([&] { handled = handleKey(static_cast<const QKeyEvent &>(*event)); });
        if (handled)
            return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void TfrmNetScapePreview::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    guarded([&] { handled = handleKey(*event); });
    if (!handled)
        ui::Form::keyPressEvent(event);
}

// ---- Printing ----

reports::Pages TfrmNetScapePreview::produce(reports::Report &report, const sys::Progress &progress)
{
    // Each page begun reports to the progress, and a Cancel throws Stopped out of report.produce.
    // The hook holds the progress by reference, so the scope guard clears it on return and on
    // throw.
    report.pageBegun = [&progress](int page) {
        if (!sys::tell(progress, { QStringLiteral("Making page %L1").arg(page), 0, 0, true }))
            throw sys::Stopped();
    };
    const auto unhook = qScopeGuard([&report] { report.pageBegun = {}; });
    return report.produce();
}

void TfrmNetScapePreview::btnPrintClick()
{
    TfrmSelectPrinter select(runner(), m_printers, QRPreview1->pageCount());
    select.preselectedPrinter = m_printerIndex;
    if (select.showModal() != QDialog::Accepted)
        return;
    m_printerIndex = select.chosenPrinter();
    // The chosen printer is remembered for the next print from this preview.
    ui::Printer *printer = m_printers ? m_printers->at(m_printerIndex) : nullptr;
    if (!printer)
        return; // no printer installed: nothing can print
    // A long document shows how far the printing is; Cancel stops it before the next page, and
    // the document is then not printed at all (nor a PDF file of it kept).
    ui::ProgressWindow window(runner(), QStringLiteral("Orvalen - printing"), this);
    const sys::Progress progress = window.progress();
    try {
        // A first page of 0 with a report prints the whole report anew; every other choice prints
        // from the pages shown.
        if (select.firstPage == 0 && m_report)
            printWholeReport(*printer, select.copies, progress);
        else
            printPages(*printer, select.firstPage, select.lastPage, select.copies, progress);
    } catch (const sys::Stopped &) {
        // A stop ends the print quietly; other exceptions leave this method.
        return;
    }
}

void TfrmNetScapePreview::printWholeReport(ui::Printer &printer,
                                           int copies,
                                           const sys::Progress &progress)
{
    // Zero or one copy is passed on as it is.
    if (copies < 2) {
        printReport(printer, copies, progress);
    } else if (!printer.canMakeCopies()) {
        // When the printer cannot make copies, 3 copies mean three productions, three print jobs
        // and three after-print runs.
        for (int copy = 0; copy < copies; ++copy)
            printReport(printer, 1, progress);
    } else {
        printReport(printer, copies, progress);
    }
}

void TfrmNetScapePreview::printReport(ui::Printer &printer,
                                      int copies,
                                      const sys::Progress &progress)
{
    // The report is produced again on the printer: its before-print handlers run again, and its
    // after-print handler once the printer has the document.
    const reports::Pages pages = produce(*m_report, progress);
    if (pages.pages.isEmpty())
        return; // the report's own handler cancelled it: nothing was printed
    printer.print(pages, copies, documentName(pages), progress);
    m_report->runAfterPrint(); // not when the printing was stopped
}

void TfrmNetScapePreview::printPages(
    ui::Printer &printer, int firstPage, int lastPage, int copies, const sys::Progress &progress)
{
    // The pages shown are printed as they are, through saved page files; the report is not
    // produced again, so its after-print handler does not run.
    const TemporaryPageFile allPages;
    const TemporaryPageFile rangePages;
    const TemporaryPageFile joinedPages;
    reports::savePages(QRPreview1->pages(), allPages.name());
    reports::ExtractPages(allPages.name(), rangePages.name(), firstPage, lastPage);
    QString toPrint = rangePages.name();
    // For pages 2 to 4 in 3 copies, the joined file holds 2, 3, 4, 2, 3, 4 and is printed as a
    // single copy.
    if (copies >= 2) {
        // the range as many times as copies: the copies come out collated
        QStringList files;
        for (int copy = 0; copy < copies; ++copy)
            files << rangePages.name();
        if (reports::JoinPageFiles(joinedPages.name(), &files) != 0)
            throw std::runtime_error(
                "The copies of the pages could not be put together for printing.");
        toPrint = joinedPages.name();
    }
    const reports::Pages pages = reports::loadPages(toPrint);
    if (!pages.pages.isEmpty())
        printer.print(pages, 1, documentName(QRPreview1->pages()), progress);
}

QString TfrmNetScapePreview::documentName(const reports::Pages &pages) const
{
    // The title is used first, then the report's name, then an empty string.
    if (!pages.title.isEmpty())
        return pages.title;
    return m_report ? m_report->name : QString();
}

} // namespace printouts
