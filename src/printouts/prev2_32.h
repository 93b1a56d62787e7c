#pragma once

#include "Form.h"
#include "Pages.h"
#include "Progress.h"
#include "Report.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace ui {
class Printer;
class PrinterList;
} // namespace ui

namespace printouts {

class PageViewer;

// The program's preview, registered with the report engine at start-up: every report the
// program previews is shown in a TfrmNetScapePreview, run modally and released on closing.
class TQRMDIPreviewInterface : public reports::PreviewInterface
{
public:
    // printers: the installed printers (not owned; may be null when there are none).
    TQRMDIPreviewInterface(ui::ModalRunner &runner, ui::PrinterList *printers);

    void show(reports::Report &report, const reports::Pages &pages) override;

private:
    ui::ModalRunner &m_runner;
    ui::PrinterList *m_printers;
};

// Shows a report's produced pages: paging, zoom, scrolling, and printing on the printer and
// pages the user chooses. Printing does not close the window.
class TfrmNetScapePreview : public ui::Form
{
    Q_OBJECT

public:
    // How far the pages shown are produced.
    enum class Status { NotStarted, Producing, Done };

    // Produces the report, telling the progress each page begun; stopped, sys::Stopped is thrown.
    static reports::Pages produce(reports::Report &report, const sys::Progress &progress);

    // report: the report the pages come from, produced again for a whole-report print (not
    // owned; null for pages without a report, which always print as saved pages).
    // printers: the installed printers (not owned; may be null).
    TfrmNetScapePreview(ui::ModalRunner &runner,
                        ui::PrinterList *printers,
                        reports::Report *report,
                        const reports::Pages &pages,
                        Status status = Status::Done,
                        QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnPrevPage = nullptr;
    QPushButton *btnNextPage = nullptr;
    QPushButton *btnZoomIn = nullptr;
    QPushButton *btnZoomOut = nullptr;
    QPushButton *btnClose = nullptr;
    PageViewer *QRPreview1 = nullptr;
    QStatusBar *StatusBar = nullptr;
    QProgressBar *ProgressBar = nullptr;

    const QString &statusText() const { return m_statusText; }
    QString statusPanelText(int panel) const; // the first two panels of the status bar
    int printerIndex() const
    {
        return m_printerIndex;
    } // the printer printed on last, else the default

    // The viewer's events: pages available so far, and production progress 0..100.
    void QRPreview1PageAvailable(int pageCount);
    void QRPreview1ProgressUpdate(int progress);

    void btnPrintClick();
    void btnPrevPageClick();
    void btnNextPageClick();
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void UpdateInfo();
    bool handleKey(const QKeyEvent &key); // true when the key was the window's
    void goToPage(int page);
    // Each tells the progress its pages; stopped, sys::Stopped is thrown and nothing is printed.
    void printWholeReport(ui::Printer &printer, int copies, const sys::Progress &progress);
    void printReport(ui::Printer &printer, int copies, const sys::Progress &progress);
    void printPages(ui::Printer &printer,
                    int firstPage,
                    int lastPage,
                    int copies,
                    const sys::Progress &progress);
    QString documentName(const reports::Pages &pages) const;

    ui::PrinterList *m_printers;
    reports::Report *m_report;
    Status m_status;
    QString m_statusText;
    int m_printerIndex = 0;
    bool m_firstPageAvailable = false;
    QLabel *m_statusPanels[2] = { nullptr, nullptr };
};

} // namespace printouts
