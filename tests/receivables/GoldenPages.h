#pragma once

#include "PageRenderer.h"
#include "Pages.h"

#include <QDir>

#include <QFile>
#include <QString>
#include <QTextStream>

#include <gtest/gtest.h>

// Golden page texts: every printed text of the produced pages with its page, position (mm, one
// decimal), font and alignment, one line each, compared with a file kept beside the tests.
// Run with ORVALEN_REGENERATE_GOLDEN=1 to write the files anew, then review them in the diff;
// with ORVALEN_GOLDEN_PDF=FOLDER the pages are also written there as PDF files, to be looked at.
inline QString pageText(const reports::Pages &pages)
{
    QString out;
    QTextStream stream(&out);
    for (int p = 0; p < pages.count(); ++p) {
        const reports::Page &page = pages.pages[p];
        stream << "page " << p + 1 << " " << QString::number(page.size.width(), 'f', 1) << " x "
               << QString::number(page.size.height(), 'f', 1) << "\n";
        for (const reports::TextItem &item : page.texts()) {
            const reports::FontSpec &f = item.font;
            const char *align = (item.flags & Qt::AlignRight) ? "right"
                : (item.flags & Qt::AlignHCenter)             ? "centre"
                                                              : "left";
            stream << QString::number(item.rect.left(), 'f', 1) << " "
                   << QString::number(item.rect.top(), 'f', 1) << " | " << f.family << " "
                   << f.pointSize << (f.bold ? " bold" : "") << (f.italic ? " italic" : "") << " "
                   << align << " | " << QString(item.text).replace(QLatin1Char('\n'), QStringLiteral("\\n"))
                   << "\n";
        }
    }
    return out;
}

inline void expectGoldenPages(const reports::Pages &pages, const QString &name)
{
    const QString path = QStringLiteral(ORVALEN_GOLDEN_DIR "/") + name + QStringLiteral(".txt");
    const QString actual = pageText(pages);
    if (const QString pdfFolder = qEnvironmentVariable("ORVALEN_GOLDEN_PDF"); !pdfFolder.isEmpty())
        reports::writePdf(pages, QDir(pdfFolder).filePath(name + QStringLiteral(".pdf")));
    if (qEnvironmentVariableIsSet("ORVALEN_REGENERATE_GOLDEN")) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(actual.toUtf8());
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly))
        << path.toStdString() << " is missing: run with ORVALEN_REGENERATE_GOLDEN=1";
    EXPECT_EQ(QString::fromUtf8(file.readAll()).toStdString(), actual.toStdString()) << name.toStdString();
}
