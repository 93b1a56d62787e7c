/*
 * Checks how the PDF folder is read from the settings file in a program folder. The default
 * folder, ending in /Printouts, is returned when there is no file, the value is empty, the key
 * sits in another section, or the file cannot be read. Otherwise the value is used with any
 * trailing slash dropped. Section and key match regardless of case, and a relative path is
 * resolved inside the program folder.
 */
#include "PrinterSettings.h"
#include "Printers.h"
#include "TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace printouts;

namespace {

QString str(const char *text)
{
    return QString::fromUtf8(text);
}

void writeSettings(const TempFolder &program, const QByteArray &text)
{
    // Opening write-only replaces the file's content, so each case in the loop sees only its own
    // settings.
    QFile file(program.file(str("OrvalenP.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(PrinterSettingsTest, ThePdfFolderComesFromTheProgramSettings)
{
    TempFolder program;
    const QString standard = ui::PdfPrinter::defaultFolder();
    EXPECT_TRUE(standard.endsWith(str("/Printouts")));
    EXPECT_EQ(pdfFolderSetting(program.path()), standard); // no settings file

    struct Case
    {
        QByteArray settings;
        QString folder;
    };
    const QList<Case> cases = {
        { "[Printers]\nPdfFolder=/srv/printouts\n", str("/srv/printouts") },
        { "[printers]\npdffolder=/srv/printouts/\n", str("/srv/printouts") },
        { "[Printers]\nPdfFolder=PDF/Invoices\n",
          program.file(str("PDF/Invoices")) }, // beside the program
        { "[Printers]\nPdfFolder=\n", standard },
        { "[Drives]\nA=/media/usb\n", standard },
    };
    for (const Case &c : cases) {
        writeSettings(program, c.settings);
        EXPECT_EQ(pdfFolderSetting(program.path()), c.folder) << c.settings.constData();
    }
}

TEST(PrinterSettingsTest, AnUnreadableSettingsFileGivesTheDefault)
{
    TempFolder program;
    QDir(program.path()).mkdir(str("OrvalenP.ini")); // a folder where the file should be
    EXPECT_EQ(pdfFolderSetting(program.path()), ui::PdfPrinter::defaultFolder());
}
