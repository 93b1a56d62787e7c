#include "Printers.h"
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
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(pdf.readAll());
    return int(text.count(QRegularExpression(str("/Type\\s*/Page[^s]"))));
}

QStringList pdfFiles(const QString &folder)
{
    return QDir(folder).entryList({ str("*.pdf") }, QDir::Files, QDir::Name);
}

} // namespace

TEST(PrintersTest, APdfPrintIsANewFileNamedAfterTheDocumentAndTheTime)
{
    TempFolder temp;
    const QString folder = temp.file(str("Documents/Printouts")); // made when missing
    PdfPrinter printer(folder);
    EXPECT_EQ(printer.name(), str("PDF file"));
    EXPECT_TRUE(printer.canMakeCopies());

    printer.print(twoPages(), 1, str("Invoice 12"));
    const QFileInfo written(printer.lastFile());
    EXPECT_EQ(written.absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_TRUE(QRegularExpression(str("^Invoice 12 \\d{4}-\\d\\d-\\d\\d \\d{6}\\.pdf$"))
                    .match(written.fileName())
                    .hasMatch())
        << written.fileName().toStdString();
    EXPECT_EQ(pdfPageCount(written.filePath()), 2);

    // copies follow each other in the one file, collated
    printer.print(twoPages(), 3, str("Invoice 12"));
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
    const QList<std::pair<QString, QString>> cases = {
        { str("../../etc/passwd\x01"), str("_.._etc_passwd_ ") },
        { str("..\\Reminders\tMay"), str("_Reminders_May ") },
        { str(".hidden"), str("hidden ") },
        { QString(), str("Printout ") },
        { str("   "), str("Printout ") },
    };
    for (const auto &[document, start] : cases) {
        printer.print(twoPages(), 1, document);
        const QFileInfo written(printer.lastFile());
        EXPECT_EQ(written.absolutePath(), QFileInfo(folder).absoluteFilePath())
            << document.toStdString();
        EXPECT_TRUE(written.fileName().startsWith(start)) << written.fileName().toStdString();
    }
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files).size(), 0); // nothing beside the folder
}

TEST(PrintersTest, NothingToPrintWritesNoFile)
{
    TempFolder temp;
    PdfPrinter printer(temp.path());
    printer.print(reports::Pages {}, 2, str("Empty"));
    EXPECT_TRUE(printer.lastFile().isEmpty());
    EXPECT_TRUE(pdfFiles(temp.path()).isEmpty());
}

TEST(PrintersTest, APdfFolderThatCannotBeMadeIsReported)
{
    TempFolder temp;
    QFile blocker(temp.file(str("taken")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PdfPrinter printer(temp.file(str("taken/Printouts")));
    try {
        printer.print(twoPages(), 1, str("Invoice 12"));
        FAIL() << "printed into a folder that cannot exist";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(temp.file(str("taken/Printouts"))))
            << e.what();
    }
    EXPECT_TRUE(printer.lastFile().isEmpty());
}

TEST(PrintersTest, AnUnknownSystemPrinterMakesNoCopiesAndCannotPrint)
{
    SystemPrinter printer(str("No such printer 4711"));
    EXPECT_EQ(printer.name(), str("No such printer 4711"));
    EXPECT_FALSE(printer.canMakeCopies());
    EXPECT_THROW(printer.print(twoPages(), 1, str("Invoice 12")), std::runtime_error);
    EXPECT_NO_THROW(printer.print(reports::Pages {}, 1, str("Invoice 12"))); // nothing to send
}

TEST(PrintersTest, TheInstalledPrintersComeInTheSystemsOrderThenThePdfPrinter)
{
    TempFolder temp;
    const std::unique_ptr<PrinterList> list = PrinterList::installed(temp.path());
    const QStringList system = QPrinterInfo::availablePrinterNames();
    ASSERT_EQ(list->count(), system.size() + 1);
    EXPECT_EQ(list->names(), system + QStringList { str("PDF file") });
    const auto *pdf = dynamic_cast<PdfPrinter *>(list->at(list->count() - 1));
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->folder(), temp.path());
    const int systemDefault = system.indexOf(QPrinterInfo::defaultPrinterName());
    EXPECT_EQ(list->defaultIndex(),
              systemDefault >= 0 ? systemDefault : 0); // the PDF printer when alone
    EXPECT_EQ(list->at(-1), nullptr);
    EXPECT_EQ(list->at(list->count()), nullptr);
}
