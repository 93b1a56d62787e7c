#pragma once

#include "Pages.h"

#include <QString>
#include <QStringList>

namespace reports {

// The report engine's own file of produced pages: a header (a magic number, the format's version,
// the title and the page count), then each page: its size and its items with every field, the
// pictures as PNG.

// Throws std::runtime_error with a clear text when the file cannot be written or read.
void savePages(const Pages &pages, const QString &fileName);
Pages loadPages(const QString &fileName);

// Keeps the pages firstPage..lastPage (1-based, inclusive; all pages when firstPage is 0) of a
// saved file and saves them as a new file whose header carries the new page count.
// A range that holds no page (first after last, or beyond the end) gives a file of 0 pages; a
// range reaching past either end keeps the pages it does hold. Throws as loadPages and savePages.
void ExtractPages(const QString &sourceFile,
                  const QString &targetFile,
                  int firstPage,
                  int lastPage);

// Appends the pages of the files, in list order, into one file (titled as the first file with a
// title). Returns 0 when done, -1 when no target name is given, -2 when there is no list, -3
// when the list is empty; a file that cannot be read throws as loadPages, leaving the target as
// it was.
int JoinPageFiles(const QString &targetFile, const QStringList *files);

} // namespace reports
