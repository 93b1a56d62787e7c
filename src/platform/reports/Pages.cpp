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

} // namespace reports
