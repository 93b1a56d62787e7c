/*
 * Lets tests read a page's display list for its text items in drawing order, and turns a document
 * name into a piece usable in a file name.
 */
#include "Pages.h"

#include <QStringList>

namespace reports {

QList<TextItem> Page::texts() const
{
    QList<TextItem> result;
    for (const PageItem &item : items)
        if (const auto *text = std::get_if<TextItem>(&item))
            result.append(*text);
    return result;
}

QStringList Page::textLines() const
{
    QStringList result;
    for (const PageItem &item : items)
        if (const auto *text = std::get_if<TextItem>(&item))
            result.append(text->text);
    return result;
}

const TextItem *Page::findText(const QString &text) const
{
    for (const PageItem &item : items)
        if (const auto *found = std::get_if<TextItem>(&item); found && found->text == text)
            return found;
    return nullptr;
}

QString fileNamePart(const QString &documentName)
{
    QString name;
    for (const QChar c : documentName)
        name += (c == QLatin1Char('/') || c == QLatin1Char('\\')
                 || c.category() == QChar::Other_Control)
            ? QLatin1Char('_')
            : c;
    // Slashes, backslashes and control characters are already underscores here; trimming comes
    // before dropping the dots, so "  .report" gives "report", and a name of only spaces or dots
    // gives "Printout".
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("Printout") : name;
}

} // namespace reports
