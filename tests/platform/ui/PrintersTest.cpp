/*
 * Tests the printers in ui. PdfPrinter writes each print as a new PDF file in its folder, named
 * after the document and the time, and SystemPrinter stands for a named system queue.
 * PrinterList::installed gathers both kinds. The tests feed these printers reports::Pages, built
 * by hand or by a Report, and then read the written PDF back as Latin-1 text. They count its page
 * objects or media boxes with regular expressions. A progress callback gets one sys::ProgressStep
 * per page, and returning false from it ends the print with sys::Stopped. Each test works in its
 * own TempFolder.
 */
#include "Printers.h"
#include "PageRenderer.h"
#include "Report.h"
#include "TempFolder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ui;

namespace {

QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// Builds a two-page document titled "Invoice 12", with one text item per page ("Page 1", "Page
// 2"). Printing it in three copies therefore gives 2 x 3 = 6 pages.
reports::Pages twoPages()
{
    reports::Pages pages;
    pages.title = str("Invoice 12");
    for (int n = 1; n <= 2; ++n) {
        reports::Page page;
        reports::TextItem text;
        text.rect = QRectF(20, 20, 60, 6);
        text.text = QStringLiteral("Page %1").arg(n);
        page.items << text;
        pages.pages << page;
    }
    return pages;
}

// The pages of a PDF file, counted by its page objects.
int pdfPageCount(const QString &file)
{
    // An unreadable file gives -1 rather than 0, so a missing PDF cannot pass a count check by
    // accident.
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 maps each byte to one character, so binary streams inside the PDF cannot break the
    // text search.
    const QString text = QString::fromLatin1(pdf.readAll());
    // The [^s] after "/Page" skips the "/Pages" tree node, so only real page objects are counted.
    return int(text.count(QRegularExpression(str("/Type\\s*/Page[^s]"))));
}

// Lists only the .pdf files, sorted by name, so the tests can count prints and spot stray files.
QStringList pdfFiles(const QString &folder)
{
    return QDir(folder).entryList({ str("*.pdf") }, QDir::Files, QDir::Name);
}

} // namespace

TEST(PrintersTest, APdfPrintIsANewFileNamedAfterTheDocumentAndTheTime)
{
    TempFolder temp;
    // The folder lies two levels below a folder that does not yet exist, so the first print has to
    // create it.
    const QString folder = temp.file(str("Documents/Printouts")); // made when missing
    PdfPrinter printer(folder);
    EXPECT_EQ(printer.name(), str("PDF file"));
    // The PDF printer reports that it can make copies; the unknown system printer further down
    // reports that it cannot.
    EXPECT_TRUE(printer.canMakeCopies());

    printer.print(twoPages(), 1, str("Invoice 12"));
    // lastFile holds the full path of the file the last print wrote.
    const QFileInfo written(printer.lastFile());
    EXPECT_EQ(written.absolutePath(), QFileInfo(folder).absoluteFilePath());
    // The expected name is the document name, a space, the date as yyyy-MM-dd, a space, six digits
    // for hhmmss, and ".pdf".
    EXPECT_TRUE(QRegularExpression(str("^Invoice 12 \\d{4}-\\d\\d-\\d\\d \\d{6}\\.pdf$"))
                    .match(written.fileName())
                    .hasMatch())
        << written.fileName().toStdString();
    // One copy of the two pages gives two page objects.
    EXPECT_EQ(pdfPageCount(written.filePath()), 2);

    // copies follow each other in the one file, collated
    printer.print(twoPages(), 3, str("Invoice 12"));
    // Three collated copies of two pages go into one new file with 2 x 3 = 6 pages, beside the
    // first file rather than over it.
    EXPECT_NE(printer.lastFile(), written.filePath()); // never over an earlier print
    EXPECT_EQ(pdfPageCount(printer.lastFile()), 6);
    EXPECT_EQ(pdfFiles(folder).size(), 2);
}

TEST(PrintersTest, AFileOfTheSameNameGetsANumber)
{
    TempFolder temp;
    PdfPrinter printer(temp.path());
    // the names the print could take in the next seconds are taken already
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int second = 0; second < 3; ++second) {
        const QString name = str("List ") + now.addSecs(second).toString(str("yyyy-MM-dd hhmmss"));
        QFile file(temp.file(name + str(".pdf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        taken << name;
    }
    // The print is expected to land within its first two seconds. The name it would have built
    // exists, so " (2)" is added before ".pdf". Example: "List 2025-01-01 120000 (2).pdf".
    printer.print(twoPages(), 1, str("List"));
    const QString name = QFileInfo(printer.lastFile()).fileName();
    EXPECT_TRUE(name == taken[0] + str(" (2).pdf") || name == taken[1] + str(" (2).pdf"))
        << name.toStdString();
    EXPECT_EQ(pdfPageCount(printer.lastFile()), 2);
}

TEST(PrintersTest, TheDocumentNameCannotLeaveThePdfFolder)
{
    TempFolder temp;
    const QString folder = temp.file(str("Printouts"));
    PdfPrinter printer(folder);
    // Each pair is a document name and the start its file name must have. The expected starts show
    // leading dots dropped, and separators and control characters turned into '_'. Trace:
    // "../../etc/passwd\x01" loses its first "..", its "/" and "\x01" become '_', and that gives
    // "_.._etc_passwd_". A missing or blank name becomes "Printout".
    const QList<std::pair<QString, QString>> cases = {
        { str("../../etc/passwd\x01"), str("_.._etc_passwd_ ") },
        { str("..\\Reminders\tMay"), str("_Reminders_May ") },
        { str(".hidden"), str("hidden ") },
        { QString(), str("Printout ") },
        { str("   "), str("Printout ") },
    };
    // The same printer is used for every case, so each print also has to avoid the names of the
    // prints before it.
    for (const auto &[document, start] : cases) {
        printer.print(twoPages(), 1, document);
        const QFileInfo written(printer.lastFile());
        EXPECT_EQ(written.absolutePath(), QFileInfo(folder).absoluteFilePath())
            << document.toStdString();
        EXPECT_TRUE(written.fileName().startsWith(start)) << written.fileName().toStdString();
    }
    // The printouts folder is itself a folder, not a file, so the parent must show no files at
    // all. Any file here would mean a name escaped the folder.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files).size(), 0); // nothing beside the folder
}

// Every page box of a PDF file, in points.
QList<QSizeF> pdfMediaBoxes(const QString &file)
{
    // Returns an empty list for an unreadable file. Otherwise it returns one size per "/MediaBox
    // [0 0 w h]", in the order they appear in the file.
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return {};
    QList<QSizeF> boxes;
    const QRegularExpression box(
        str("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"));
    for (const auto &match : box.globalMatch(QString::fromLatin1(pdf.readAll())))
        boxes << QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
    return boxes;
}

TEST(PrintersTest, APaperOfItsOwnSizeInMillimetresReachesThePdfPage)
{
    reports::Report report;
    // The paper is given in millimetres: 210 x 279.4 is not a named size.
    report.page.customSize = QSizeF(210, 279.4);
    report.addBand(reports::BandType::Title, str("Title"), 10)
        .add<reports::Label>(str("lbTitle"), QRectF(0, 0, 60, 6), str("Invoice list"));
    // The single title band fits on one page, and that page must carry the custom size unchanged.
    const reports::Pages pages = report.produce();
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.pages[0].size, QSizeF(210, 279.4));

    TempFolder temp;
    PdfPrinter printer(temp.path());
    printer.print(pages, 1, str("Invoice list"));
    // 210 mm is 595.3 points, 279.4 mm is 792 points; PDF pages come in whole points
    const QList<QSizeF> boxes = pdfMediaBoxes(printer.lastFile());
    ASSERT_EQ(boxes.size(), 1);
    // The 0.5 tolerance allows the PDF to round 595.3 to a whole number of points.
    EXPECT_NEAR(boxes[0].width(), 595.3, 0.5);
    EXPECT_NEAR(boxes[0].height(), 792, 0.5);

    // A named paper keeps its name; a size near one stays the size it is, upright or turned.
    const struct
    {
        QSizeF size;
        QPageSize::PageSizeId id;
        QPageLayout::Orientation orientation;
    } cases[] = {
        { { 210, 297 }, QPageSize::A4, QPageLayout::Portrait },
        { { 210, 279.4 }, QPageSize::Custom, QPageLayout::Portrait },
        { { 210, 296 }, QPageSize::Custom, QPageLayout::Portrait },
        { { 279.4, 210 }, QPageSize::Custom, QPageLayout::Landscape },
    };
    for (const auto &c : cases) {
        // The cases expect the following. Exactly 210 x 297 is named A4. Being 1 mm short of A4
        // keeps the size Custom. A width larger than the height gives Landscape.
        const QPageLayout layout = reports::paperLayout(c.size);
        EXPECT_EQ(layout.pageSize().id(), c.id) << c.size.width() << " x " << c.size.height();
        EXPECT_EQ(layout.orientation(), c.orientation);
        // The page size is kept upright, so for a landscape paper its height is the width that was
        // asked for. For example, 279.4 x 210 is stored as 210 x 279.4 with Landscape orientation.
        const QSizeF upright = layout.pageSize().size(QPageSize::Millimeter);
        EXPECT_NEAR(layout.orientation() == QPageLayout::Landscape ? upright.height()
                                                                   : upright.width(),
                    c.size.width(), 0.01);
    }
}

TEST(PrintersTest, NothingToPrintWritesNoFile)
{
    TempFolder temp;
    PdfPrinter printer(temp.path());
    // Empty pages in any number of copies leave lastFile empty and write no PDF.
    printer.print(reports::Pages {}, 2, str("Empty"));
    EXPECT_TRUE(printer.lastFile().isEmpty());
    EXPECT_TRUE(pdfFiles(temp.path()).isEmpty());
}

TEST(PrintersTest, APdfFolderThatCannotBeMadeIsReported)
{
    TempFolder temp;
    // A plain file named "taken" stands where a folder is needed, so "taken/Printouts" can never
    // be created.
    QFile blocker(temp.file(str("taken")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PdfPrinter printer(temp.file(str("taken/Printouts")));
    // FAIL is reached only if print returns without throwing. The error message must name the
    // folder that could not be made.
    try {
        printer.print(twoPages(), 1, str("Invoice 12"));
        FAIL() << "printed into a folder that cannot exist";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(temp.file(str("taken/Printouts"))))
            << e.what();
    }
    // A failed print leaves no path behind in lastFile.
    EXPECT_TRUE(printer.lastFile().isEmpty());
}

// A PDF print tells each page; stopped before any page it leaves no file, neither a PDF file
// nor the one it was writing.
TEST(PrintersTest, AStoppedPdfPrintLeavesNoFile)
{
    TempFolder temp;
    PdfPrinter printer(temp.path());
    QStringList told;
    // The callback runs once per printed page across all copies: 2 pages x 3 copies gives six
    // steps. Each step can stop the print and has a total of 6. Returning true lets the print go
    // on.
    printer.print(twoPages(), 3, str("Invoice 12"), [&](const sys::ProgressStep &step) {
        told << step.what;
        EXPECT_TRUE(step.canStop);
        EXPECT_EQ(step.total, 6);
        return true;
    });
    EXPECT_EQ(told.size(), 6);
    EXPECT_EQ(told.first(), str("Printing page 1 of 6"));
    EXPECT_EQ(told.last(), str("Printing page 6 of 6"));
    // The folder holds nothing but PDF files, so no temporary file is left beside the finished
    // one.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), pdfFiles(temp.path()));
    ASSERT_EQ(pdfFiles(temp.path()).size(), 1);
    EXPECT_EQ(pdfPageCount(printer.lastFile()), 6);

    // stopAt 1 stops before the first page, because the callback returns false on its first call;
    // 4 stops midway; 6 stops at the last page. pages == stopAt shows that the callback is not
    // called again after it returns false.
    for (const int stopAt : { 1, 4, 6 }) {
        SCOPED_TRACE(stopAt);
        TempFolder folder;
        PdfPrinter stopped(folder.path());
        int pages = 0;
        EXPECT_THROW(stopped.print(twoPages(), 3, str("Invoice 12"),
                                   [&](const sys::ProgressStep &) { return ++pages < stopAt; }),
                     sys::Stopped);
        EXPECT_EQ(pages, stopAt);
        // No file remains, even when the print was stopped at its very last page.
        EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty())
            << QDir(folder.path()).entryList(QDir::Files).join(str(", ")).toStdString();
        EXPECT_TRUE(stopped.lastFile().isEmpty());
    }
}

TEST(PrintersTest, AnUnknownSystemPrinterMakesNoCopiesAndCannotPrint)
{
    // The printer keeps the name it was given, although no such queue exists.
    SystemPrinter printer(str("No such printer 4711"));
    EXPECT_EQ(printer.name(), str("No such printer 4711"));
    EXPECT_FALSE(printer.canMakeCopies());
    // A print with pages has to fail with std::runtime_error, while empty pages return quietly
    // because there is nothing to send.
    EXPECT_THROW(printer.print(twoPages(), 1, str("Invoice 12")), std::runtime_error);
    EXPECT_NO_THROW(printer.print(reports::Pages {}, 1, str("Invoice 12"))); // nothing to send
}

TEST(PrintersTest, TheInstalledPrintersComeInTheSystemsOrderThenThePdfPrinter)
{
    TempFolder temp;
    // Expects the system's printers in the order QPrinterInfo lists them, followed by one PDF
    // printer. The PDF printer is last and writes into the folder that was passed in.
    const std::unique_ptr<PrinterList> list = PrinterList::installed(temp.path());
    const QStringList system = QPrinterInfo::availablePrinterNames();
    ASSERT_EQ(list->count(), system.size() + 1);
    EXPECT_EQ(list->names(), system + QStringList { str("PDF file") });
    const auto *pdf = dynamic_cast<PdfPrinter *>(list->at(list->count() - 1));
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->folder(), temp.path());
    // defaultIndex is the position of the system default. Without a default it is 0, which is the
    // PDF printer only when there are no system printers.
    const int systemDefault = system.indexOf(QPrinterInfo::defaultPrinterName());
    EXPECT_EQ(list->defaultIndex(),
              systemDefault >= 0 ? systemDefault : 0); // the PDF printer when alone
    // An index below 0, or equal to count, gives nullptr rather than failing.
    EXPECT_EQ(list->at(-1), nullptr);
    EXPECT_EQ(list->at(list->count()), nullptr);
}
