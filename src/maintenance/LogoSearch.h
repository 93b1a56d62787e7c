#pragma once

#include <QString>

#include <functional>

namespace maintenance {

// Looks for a file of the given name (letter case ignored) in the folder and below it, depth
// first: the folder's own files first, then each subfolder in name order, all the way down,
// before the next one. The first hit wins. Spaces around the folder are ignored; folders reached
// through symbolic links are not entered, so a link cannot lead the search in circles.
// `afterEachEntry` runs after each subfolder (the window stays responsive). Returns the found
// file's path, or an empty text.
QString searchFolderTree(const QString &fileName,
                         const QString &folder,
                         const std::function<void()> &afterEachEntry = {});

} // namespace maintenance
