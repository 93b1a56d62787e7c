/*
 * Reads the PDF printer's folder from the settings file in the program folder; a blank value or an
 * unreadable file gives the default folder.
 */
#include "PrinterSettings.h"

#include "Printers.h"
#include "SettingsFile.h"

#include <QDir>

namespace printouts {

QString pdfFolderSetting(const QString &programFolder)
{
    const QDir program(programFolder);
    QString folder;
    try {
        const shell::SettingsFile settings(program.filePath(QStringLiteral("OrvalenP.ini")));
        folder = settings
                     .readString(QStringLiteral("Printers"), QStringLiteral("PdfFolder"), QString())
                     .trimmed();
    } catch (const std::exception &) {
        // a settings file that cannot be read gives the defaults
    }
    if (folder.isEmpty())
        return ui::PdfPrinter::defaultFolder();
    // A relative value is taken from the program folder and tidied, so "out/../pdf" becomes the
    // program folder's "pdf"; an absolute value is only tidied.
    return QDir::cleanPath(program.absoluteFilePath(folder));
}

} // namespace printouts
