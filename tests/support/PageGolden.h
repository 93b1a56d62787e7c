/*
 * Writes produced pages as a compact text and checks it against a golden file, or rewrites the
 * file when regeneration is asked for. pageText keeps less than a full description: texts give an
 * anchor point, their top and font but no size, colour or wrapping, and lines and rects omit pen,
 * fill and width, so changes to those leave the golden files unchanged.
 */
#pragma once

#include "Pages.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTextStream>

#include <gtest/gtest.h>

// Golden page texts: produced pages as readable text, one line an item, compared with a file
// under tests/<folder>/golden. Run with ORVALEN_REGENERATE_GOLDEN=1 to write the files anew,
// then review them in the diff. Today's date (ISO, as the tests print dates) reads "<today>".
inline QString pageText(const reports::Pages &pages)
{
    const auto mm = [](double value) { return QString::number(value, 'f', 1); };
    // Taken once per call, in the ISO form the tests print dates in, so a text holding today's
    // date still matches on a later day.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QString out;
    QTextStream s(&out);
    s << "title " << pages.title << "\n";
    for (int i = 0; i < pages.count(); ++i) {
        const reports::Page &page = pages.pages[i];
        s << "page " << i + 1 << " " << mm(page.size.width()) << " x " << mm(page.size.height()) << "\n";
        for (const reports::PageItem &item : page.items) {
            if (const auto *text = std::get_if<reports::TextItem>(&item)) {
                const reports::FontSpec &f = text->font;
                QString font = f.family + QLatin1Char(' ') + QString::number(f.pointSize);
                if (f.bold)
                    font += QStringLiteral(" bold");
                if (f.italic)
                    font += QStringLiteral(" italic");
                QString shown = text->text;
                // Only text items get the placeholder; the title is written as it stands.
                shown.replace(today, QStringLiteral("<today>"));
                // a centred or right-aligned text by its centre or right edge
                QString where = mm(text->rect.left());
                // Right alignment is checked before centre, so a text with both bits is placed by
                // its right edge.
                if (text->flags & Qt::AlignRight)
                    where = QStringLiteral("right ") + mm(text->rect.right());
                else if (text->flags & Qt::AlignHCenter)
                    where = QStringLiteral("centre ") + mm(text->rect.center().x());
                s << "  text " << where << " " << mm(text->rect.top()) << " [" << font << "] "
                  << shown << "\n";
            } else if (const auto *line = std::get_if<reports::LineItem>(&item)) {
                s << "  line " << mm(line->from.x()) << " " << mm(line->from.y()) << " - "
                  << mm(line->to.x()) << " " << mm(line->to.y()) << "\n";
            } else if (const auto *rect = std::get_if<reports::RectItem>(&item)) {
                s << "  rect " << mm(rect->rect.left()) << " " << mm(rect->rect.top()) << " "
                  << mm(rect->rect.width()) << " x " << mm(rect->rect.height()) << "\n";
            } else if (const auto *image = std::get_if<reports::ImageItem>(&item)) {
                s << "  image " << mm(image->rect.left()) << " " << mm(image->rect.top()) << " "
                  << mm(image->rect.width()) << " x " << mm(image->rect.height()) << "\n";
            }
        }
    }
    return out;
}

// Compares the pages with tests/<ORVALEN_GOLDEN_DIR>/<name>.txt, or writes it when asked to.
inline void expectGolden(const reports::Pages &pages, const QString &name)
{
    const QString path = QDir(QStringLiteral(ORVALEN_GOLDEN_DIR)).filePath(name + QStringLiteral(".txt"));
    const QString actual = pageText(pages);
    // qEnvironmentVariableIntValue yields 0 when the variable is unset or not a number, so only
    // the value 1 regenerates.
    if (qEnvironmentVariableIntValue("ORVALEN_REGENERATE_GOLDEN") == 1) {
        QDir().mkpath(QStringLiteral(ORVALEN_GOLDEN_DIR));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(actual.toUtf8());
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly))
        << path.toStdString() << " is missing: run with ORVALEN_REGENERATE_GOLDEN=1";
    // The whole text is compared at once, and the failure message carries both texts and the
    // golden name.
    EXPECT_EQ(QString::fromUtf8(file.readAll()).toStdString(), actual.toStdString()) << name.toStdString();
}
