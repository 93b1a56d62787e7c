#pragma once

#include <QString>

namespace printouts {

// Where the PDF printer writes its files, set in the settings file "OrvalenP.ini" in the program
// folder:
//
//   [Printers]
//   PdfFolder=/home/anna/Printouts
//
// A relative folder is taken from the program folder. A missing or unreadable file, or an empty
// value, gives the "Printouts" folder in the user's documents.
QString pdfFolderSetting(const QString &programFolder);

} // namespace printouts
