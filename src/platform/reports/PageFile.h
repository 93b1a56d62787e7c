#pragma once

#include "Pages.h"

#include <QString>
#include <QStringList>

namespace reports {

// The report engine's own file of produced pages: a header with the page count, then the pages.

// Throws std::runtime_error with a clear text when the file cannot be written or read.
void savePages(const Pages &pages, const QString &fileName);
Pages loadPages(const QString &fileName);

// Keeps the pages firstPage..lastPage (1-based, inclusive; all pages when firstPage is 0) of a
// saved file and saves them as a new file whose header carries the new page count.
// A range that holds no page (first after last, or beyond the end) gives a file of 0 pages.
void ExtractPages(const QString &sourceFile, const QString &targetFile, int firstPage, int lastPage);

// Appends the pages of the files, in list order, into one file. Returns 0 when done, -1 when no
// target name is given, -2 when there is no list, -3 when the list is empty.
int JoinPageFiles(const QString &targetFile, const QStringList *files);

} // namespace reports
