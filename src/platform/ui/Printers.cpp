/*
 * Sends rendered report pages to printers. SystemPrinter paints them with QPainter onto an
 * installed QPrinter. PdfPrinter writes them to a new, time-stamped PDF file in a folder.
 * PrinterList gathers every installed printer plus one PDF printer. Both print methods tell the
 * progress about each page, throw sys::Stopped when the user stops, and throw std::runtime_error
 * with a readable message when printing fails. An empty set of pages prints nothing.
 */
#include "Printers.h"

#include "PageRenderer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QStringList>

#include <stdexcept>

namespace ui {

namespace {

std::runtime_error printError(const QString &message)
{
    return std::runtime_error(message.toStdString());
}

// Tells the progress the page about to print; false when the user stopped.
bool tellPage(const sys::Progress &progress, qsizetype page, qsizetype pages)
{
    // page counts from zero but is shown from one: page 0 of 3 reads "Printing page 1 of 3", and
    // %L groups digits by locale.
    return sys::tell(
        progress,
        { QStringLiteral("Printing page %L1 of %L2").arg(page + 1).arg(pages), page, pages, true });
}

} // namespace

// ---- SystemPrinter ----

SystemPrinter::SystemPrinter(const QString &name)
    : m_name(name)
{
}

bool SystemPrinter::canMakeCopies() const
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_name);
    // A printer that is not installed reports that it cannot make copies.
    if (info.isNull())
        return false;
    QPrinter printer(info);
    return printer.supportsMultipleCopies();
}

void SystemPrinter::print(const reports::Pages &pages,
                          int copies,
                          const QString &documentName,
                          const sys::Progress &progress)
{
    if (pages.pages.isEmpty())
        return;
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_name);
    if (info.isNull())
        throw printError(QStringLiteral("The printer \"%1\" is not installed.").arg(m_name));

    reports::keepFreedMemoryForPrinting();
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(documentName);
    // The full page is used, so drawing coordinates cover the whole paper, matching the
    // fullRectPixels rectangle passed to renderPage.
    printer.setFullPage(true);
    // The first page's layout is set before painting begins. Later pages set theirs just before
    // newPage, since pages may differ in paper size.
    printer.setPageLayout(reports::paperLayout(pages.pages.first().size));
    // A count of 1 or less leaves the printer's own copy count untouched.
    if (copies > 1)
        printer.setCopyCount(copies);

    QPainter painter;
    if (!painter.begin(&printer))
        throw printError(QStringLiteral("The printer \"%1\" cannot print now.").arg(m_name));
    for (int i = 0; i < pages.count(); ++i) {
        if (!tellPage(progress, i, pages.count())) {
            printer.abort(); // the job is cancelled, nothing of it printed
            painter.end();
            throw sys::Stopped();
        }
        const reports::Page &page = pages.pages.at(i);
        if (i > 0) {
            printer.setPageLayout(reports::paperLayout(page.size));
            printer.newPage();
        }
        renderPage(painter, page, printer.pageLayout().fullRectPixels(printer.resolution()));
    }
    // A failed end() means the job was not delivered, even though every page was drawn.
    if (!painter.end())
        throw printError(
            QStringLiteral("The document could not be sent to the printer \"%1\".").arg(m_name));
}

// ---- PdfPrinter ----

PdfPrinter::PdfPrinter(const QString &folder)
    : m_folder(folder)
{
}

QString PdfPrinter::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        + QStringLiteral("/Printouts");
}

void PdfPrinter::print(const reports::Pages &pages,
                       int copies,
                       const QString &documentName,
                       const sys::Progress &progress)
{
    if (pages.pages.isEmpty())
        return;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder))
        throw printError(
            QStringLiteral("The folder \"%1\" for PDF files cannot be created.").arg(m_folder));

    const QDir folder(m_folder);
    // The name is the document's file-name part, a space and a time stamp. If that file exists, "
    // (2)", " (3)" and so on are tried until a free name is found.
    const QString base = reports::fileNamePart(documentName) + QLatin1Char(' ')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hhmmss"));
    QString file = folder.filePath(base + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = folder.filePath(QStringLiteral("%1 (%2).pdf").arg(base).arg(n));

    // the copies one after the other in the one file, collated
    reports::Pages document;
    document.title = documentName;
    // A copy count of zero or less still writes one copy. Three copies of a two-page document give
    // six pages ordered 1, 2, 1, 2, 1, 2.
    for (int copy = 0; copy < qMax(1, copies); ++copy)
        document.pages += pages.pages;
    // a document with more in it than its pages (an electronic invoice) is written archivable
    const QString part = file + QStringLiteral(".part");
    // The file is written under a ".part" name and renamed only when complete, so a stopped or
    // failed write never appears under the final name. It is written archivable exactly when
    // pdfAddition is set.
    if (!reports::writePdf(
            document, part, pages.pdfAddition != nullptr,
            [&](qsizetype page, qsizetype count) { return tellPage(progress, page, count); }))
        throw sys::Stopped();
    if (!QFile::rename(part, file)) {
        QFile::remove(part);
        throw printError(QStringLiteral("The PDF file \"%1\" cannot be written.").arg(file));
    }
    // The last file is recorded only after a successful rename.
    m_lastFile = file;
    // finish gets the final file name, after the rename.
    if (pages.pdfAddition)
        pages.pdfAddition->finish(file);
}

// ---- PrinterList ----

std::unique_ptr<PrinterList> PrinterList::installed(const QString &pdfFolder)
{
    auto list = std::make_unique<PrinterList>();
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
        // The default's index is the count before it is added, which is the index it is about to
        // get.
        if (info.printerName() == defaultName)
            list->setDefaultIndex(list->count());
        list->add(std::make_unique<SystemPrinter>(info.printerName()));
    }
    // The PDF printer always comes last, after every installed printer.
    list->add(std::make_unique<PdfPrinter>(pdfFolder));
    return list;
}

Printer *PrinterList::at(int index) const
{
    // An out-of-range index gives nullptr rather than failing.
    return index >= 0 && index < count() ? m_printers[std::size_t(index)].get() : nullptr;
}

QStringList PrinterList::names() const
{
    QStringList result;
    for (const auto &printer : m_printers)
        result << printer->name();
    return result;
}

} // namespace ui
