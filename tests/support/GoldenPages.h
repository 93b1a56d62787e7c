#pragma once

#include "Pages.h"

#include <QList>
#include <QPair>
#include <QString>

// Golden page texts: a printout's produced pages written as text (every item with its position
// and size in millimetres, texts with their font) and compared with a file under tests/golden/
// that is reviewed in the diff like code. ORVALEN_UPDATE_GOLDEN=1 in the environment writes the
// files from what the printouts produce now, instead of comparing; ORVALEN_GOLDEN_PDF=FOLDER also
// writes each compared printout there as PDF, to be looked at.
namespace golden {

// A text that changes from run to run (today's date) and the placeholder it is written as.
using Replacements = QList<QPair<QString, QString>>;

QString pagesText(const reports::Pages &pages, const Replacements &replacements = {});

// Fails the running test, naming the first line that differs, when the pages do not match the
// golden file tests/golden/<name>.txt (or when the file is missing).
void expectMatchesGolden(const reports::Pages &pages,
                         const QString &name,
                         const Replacements &replacements = {});

} // namespace golden
