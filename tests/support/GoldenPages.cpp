/*
 * Turns produced pages into text, one line for the title, one per page and one indented line per
 * item, and compares it line by line with a golden file or rewrites that file. The helpers in the
 * unnamed namespace each format one piece, so every item line uses the same spellings, and the
 * caller's replacements are applied inside quoted texts before escaping.
 */
#include "GoldenPages.h"

#include "PageRenderer.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <variant>

namespace golden {

namespace {

QString mm(double value)
{
    // One decimal place; a value such as -0.04 formats as "-0.0" and is written "0.0", so a sign
    // flip around zero does not change the golden text.
    QString text = QString::number(value, 'f', 1);
    return text == QLatin1String("-0.0") ? QStringLiteral("0.0") : text;
}

QString rect(const QRectF &r)
{
    return mm(r.left()) + QLatin1Char(' ') + mm(r.top()) + QLatin1Char(' ') + mm(r.width())
        + QLatin1Char(' ') + mm(r.height());
}

QString colour(const QColor &c)
{
    // A fully transparent colour reads "none"; any other is written by QColor::name(), which gives
    // #rrggbb and drops the alpha.
    return c.alpha() == 0 ? QStringLiteral("none") : c.name();
}

QString font(const reports::FontSpec &f)
{
    QString text = QLatin1Char('"') + f.family + QStringLiteral("\" ")
        + QString::number(f.pointSize) + QStringLiteral("pt");
    if (f.bold)
        text += QStringLiteral(" bold");
    if (f.italic)
        text += QStringLiteral(" italic");
    if (f.underline)
        text += QStringLiteral(" underline");
    return text;
}

QString alignment(int flags)
{
    // Right wins over centre when both bits are set, and a text with neither is written as left.
    QString text = flags & Qt::AlignRight ? QStringLiteral("right")
        : flags & Qt::AlignHCenter        ? QStringLiteral("centre")
                                          : QStringLiteral("left");
    if (flags & Qt::TextWordWrap)
        text += QStringLiteral(" wrap");
    return text;
}

QString quoted(QString text, const Replacements &replacements)
{
    // Pairs whose actual text is empty are skipped.
    for (const auto &[actual, placeholder] : replacements)
        if (!actual.isEmpty())
            text.replace(actual, placeholder);
    // Backslashes are doubled before newlines become \n, so a real backslash followed by n stays
    // distinct from a newline; in the other order the inserted backslashes would be doubled too.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString itemLine(const reports::PageItem &item, const Replacements &replacements)
{
    if (const auto *t = std::get_if<reports::TextItem>(&item)) {
        QString line = QStringLiteral("text ") + rect(t->rect) + QLatin1Char(' ') + font(t->font)
            + QLatin1Char(' ') + alignment(t->flags);
        // The colour is written only when it is not black, so most text lines carry no colour
        // field.
        if (t->color != Qt::black)
            line += QLatin1Char(' ') + colour(t->color);
        return line + QLatin1Char(' ') + quoted(t->text, replacements);
    }
    if (const auto *l = std::get_if<reports::LineItem>(&item))
        return QStringLiteral("line %1 %2 to %3 %4 width %5")
            .arg(mm(l->from.x()), mm(l->from.y()), mm(l->to.x()), mm(l->to.y()))
            .arg(l->width);
    if (const auto *r = std::get_if<reports::RectItem>(&item))
        return QStringLiteral("%1 %2 fill %3 pen %4")
            .arg(r->ellipse ? QStringLiteral("ellipse") : QStringLiteral("rect"), rect(r->rect),
                 colour(r->fill), colour(r->pen));
    // An item that is not text, line or rect is read as an image; std::get throws
    // std::bad_variant_access if it holds some other alternative.
    const auto &i = std::get<reports::ImageItem>(item);
    return QStringLiteral("image %1 %2x%3")
        .arg(rect(i.rect))
        .arg(i.image.width())
        .arg(i.image.height());
}

QString goldenPath(const QString &name)
{
    return QDir(QStringLiteral(ORVALEN_GOLDEN_DIR)).filePath(name + QStringLiteral(".txt"));
}

bool updating()
{
    const char *value = std::getenv("ORVALEN_UPDATE_GOLDEN");
    // Only the exact value 1 turns updating on; "true" or "yes" leave the comparison in place.
    return value && QByteArray(value) == "1";
}

} // namespace

QString pagesText(const reports::Pages &pages, const Replacements &replacements)
{
    QStringList lines;
    lines << QStringLiteral("title ") + quoted(pages.title, replacements);
    for (int n = 0; n < pages.count(); ++n) {
        const reports::Page &page = pages.pages.at(n);
        lines << QStringLiteral("page %1 %2 x %3")
                     .arg(n + 1)
                     .arg(mm(page.size.width()), mm(page.size.height()));
        for (const reports::PageItem &item : page.items)
            lines << QStringLiteral("  ") + itemLine(item, replacements);
    }
    // The text ends with a newline, so the written file does too, and on comparison both sides
    // split into a final empty line that matches.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void expectMatchesGolden(const reports::Pages &pages,
                         const QString &name,
                         const Replacements &replacements)
{
    const QString actual = pagesText(pages, replacements);
    // ORVALEN_GOLDEN_PDF=FOLDER also writes the pages as PDF there, to be looked at
    if (const QByteArray folder = qgetenv("ORVALEN_GOLDEN_PDF"); !folder.isEmpty())
        reports::writePdf(
            pages, QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".pdf")));
    QFile file(goldenPath(name));
    // In update mode the produced text replaces the file and the test passes without comparing;
    // the PDF above is still written first.
    if (updating()) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            << "cannot write " << file.fileName().toStdString();
        file.write(actual.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly))
        << "no golden file " << file.fileName().toStdString()
        << " (ORVALEN_UPDATE_GOLDEN=1 writes it from this run)";
    const QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList got = actual.split(QLatin1Char('\n'));
    // Only the first differing line is reported; where one side has fewer lines, its missing lines
    // read "<end of file>" or "<end of pages>".
    for (qsizetype i = 0; i < std::max(expected.size(), got.size()); ++i) {
        const QString want = expected.value(i, QStringLiteral("<end of file>"));
        const QString have = got.value(i, QStringLiteral("<end of pages>"));
        if (want != have) {
            ADD_FAILURE() << name.toStdString() << ": line " << (i + 1)
                          << " differs from the golden file\n"
                          << "  golden:   " << want.toStdString() << "\n"
                          << "  produced: " << have.toStdString() << "\n"
                          << "(ORVALEN_UPDATE_GOLDEN=1 rewrites the golden files; review the diff)";
            return;
        }
    }
}

} // namespace golden
