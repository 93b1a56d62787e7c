/*
 * Stores rendered pages in a binary file and reads them back, and builds page ranges and joined
 * files out of such files. A file holds a magic number, a format version, the title and the page
 * count, then for each page its size, its item count and its items. Each item is tagged with a
 * kind byte followed by its fields in a fixed order, so writeItem and readItem must keep the same
 * field order for every kind. Loading checks the stream and throws on a mismatch. Saving goes
 * through QSaveFile, so a failed save leaves any earlier file as it was.
 */
#include "PageFile.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace reports {

namespace {

// "ORVP": the first four bytes of every page file.
constexpr quint32 Magic = 0x4F525650;
constexpr quint16 FormatVersion = 1;
// The stream version is pinned, and both reader and writer set it, so the encoding of Qt types
// does not change with the Qt version in use.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;

// These values are stored in files, so existing ones must keep their numbers.
enum class ItemKind : quint8 { Text = 1, Line = 2, Rect = 3, Image = 4 };

std::runtime_error fileError(const QString &message)
{
    return std::runtime_error(message.toStdString());
}

QByteArray pngBytes(const QImage &image)
{
    // A null image is stored as an empty byte array, which readItem turns back into a null image.
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void writeFont(QDataStream &out, const FontSpec &font)
{
    // The field order must match readFont exactly.
    out << font.family << font.pointSize << font.bold << font.italic << font.underline;
}

void readFont(QDataStream &in, FontSpec &font)
{
    in >> font.family >> font.pointSize >> font.bold >> font.italic >> font.underline;
}

void writeItem(QDataStream &out, const PageItem &item)
{
    if (const auto *text = std::get_if<TextItem>(&item)) {
        out << quint8(ItemKind::Text) << text->rect << text->text;
        writeFont(out, text->font);
        // The flags are widened to qint32 so the stored size is fixed whatever the type of flags.
        out << text->color << qint32(text->flags);
    } else if (const auto *line = std::get_if<LineItem>(&item)) {
        out << quint8(ItemKind::Line) << line->from << line->to << line->width << line->color;
    } else if (const auto *rect = std::get_if<RectItem>(&item)) {
        out << quint8(ItemKind::Rect) << rect->rect << rect->fill << rect->pen << rect->penWidth
            << rect->ellipse;
    } else if (const auto *image = std::get_if<ImageItem>(&item)) {
        out << quint8(ItemKind::Image) << image->rect << pngBytes(image->image);
    }
}

// False when the item is of no kind this program writes.
bool readItem(QDataStream &in, PageItem &item)
{
    quint8 kind = 0;
    in >> kind;
    // An unknown kind byte matches no case and falls through to false; a read that failed leaves
    // kind at 0, which is also unknown.
    switch (ItemKind(kind)) {
    case ItemKind::Text: {
        TextItem text;
        qint32 flags = 0;
        in >> text.rect >> text.text;
        readFont(in, text.font);
        in >> text.color >> flags;
        text.flags = flags;
        item = text;
        return true;
    }
    case ItemKind::Line: {
        LineItem line;
        in >> line.from >> line.to >> line.width >> line.color;
        item = line;
        return true;
    }
    case ItemKind::Rect: {
        RectItem rect;
        in >> rect.rect >> rect.fill >> rect.pen >> rect.penWidth >> rect.ellipse;
        item = rect;
        return true;
    }
    case ItemKind::Image: {
        ImageItem image;
        QByteArray png;
        in >> image.rect >> png;
        if (!png.isEmpty())
            image.image = QImage::fromData(png, "PNG");
        item = image;
        return true;
    }
    }
    return false;
}

} // namespace

void savePages(const Pages &pages, const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw fileError(
            QStringLiteral("Cannot write the page file %1: %2").arg(fileName, file.errorString()));
    QDataStream out(&file);
    out.setVersion(StreamVersion);
    // The counts are stored as qint32 so the stored width is fixed.
    out << Magic << FormatVersion << pages.title << qint32(pages.count());
    for (const Page &page : pages.pages) {
        out << page.size << qint32(page.items.size());
        for (const PageItem &item : page.items)
            writeItem(out, item);
    }
    // The stream status is checked once at the end; commit() runs only if the stream is OK, and on
    // any failure the temporary file is discarded and an error is thrown.
    if (out.status() != QDataStream::Ok || !file.commit())
        throw fileError(
            QStringLiteral("Cannot write the page file %1: %2").arg(fileName, file.errorString()));
}

Pages loadPages(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw fileError(
            QStringLiteral("Cannot read the page file %1: %2").arg(fileName, file.errorString()));
    QDataStream in(&file);
    in.setVersion(StreamVersion);

    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    // A file too short for the header fails the status check, just like a wrong magic number.
    if (in.status() != QDataStream::Ok || magic != Magic)
        throw fileError(QStringLiteral("%1 is not a page file of this program").arg(fileName));
    // Versions up to the current one are accepted; only newer files are refused.
    if (version > FormatVersion)
        throw fileError(
            QStringLiteral("The page file %1 was written by a newer version of the program")
                .arg(fileName));

    const auto damaged = [&fileName] {
        return fileError(QStringLiteral("The page file %1 is damaged").arg(fileName));
    };
    Pages pages;
    qint32 pageCount = 0;
    in >> pages.title >> pageCount;
    // A negative page count is treated as damage.
    if (pageCount < 0)
        throw damaged();
    // Counts are trusted only as far as the data really follows, so a damaged count fails
    // at the end of the file instead of reserving memory for it.
    for (qint32 p = 0; p < pageCount; ++p) {
        Page page;
        qint32 itemCount = 0;
        in >> page.size >> itemCount;
        if (in.status() != QDataStream::Ok || itemCount < 0)
            throw damaged();
        for (qint32 i = 0; i < itemCount; ++i) {
            PageItem item;
            // Both the item's kind and the stream status are checked after every item, so a
            // truncated file fails at the first item it cannot read.
            if (!readItem(in, item) || in.status() != QDataStream::Ok)
                throw damaged();
            page.items.append(std::move(item));
        }
        pages.pages.append(std::move(page));
    }
    if (in.status() != QDataStream::Ok)
        throw damaged();
    return pages;
}

void ExtractPages(const QString &sourceFile, const QString &targetFile, int firstPage, int lastPage)
{
    const Pages source = loadPages(sourceFile);
    Pages target;
    target.title = source.title;
    // A firstPage of 0 copies every page and ignores lastPage.
    if (firstPage == 0) {
        target.pages = source.pages;
    } else {
        // Example: with 3 pages, a first of -2 becomes 1 and a last of 10 becomes 3, so pages 1 to
        // 3 are copied; a first above the last leaves the target with no pages, and it is still
        // saved.
        const int first = qMax(firstPage, 1);
        const int last = qMin(lastPage, source.count());
        for (int number = first; number <= last; ++number)
            target.pages.append(source.pages[number - 1]);
    }
    savePages(target, targetFile);
}

// The return codes are -1 for an empty target name, -2 for no list, -3 for an empty list and 0
// when done; failures to load or save throw instead.
int JoinPageFiles(const QString &targetFile, const QStringList *files)
{
    if (targetFile.isEmpty())
        return -1;
    if (!files)
        return -2;
    if (files->isEmpty())
        return -3;
    Pages joined;
    for (const QString &file : *files) {
        const Pages part = loadPages(file);
        // The title comes from the first file that has a non-empty title.
        if (joined.title.isEmpty())
            joined.title = part.title;
        joined.pages.append(part.pages);
    }
    savePages(joined, targetFile);
    return 0;
}

} // namespace reports
