/*
 * Tests the report page file. savePages writes a Pages value (a title plus pages of text, line,
 * rectangle and image items) and loadPages reads it back equal. Failures are thrown as
 * std::runtime_error with the file name in the message. ExtractPages copies a page range into a
 * new file, and JoinPageFiles appends files into one target and answers with a code. Helper files
 * hold one numbered text line per page, so page order can be read back through textLines().
 */
#include "platform/reports/PageFile.h"

#include "TempFolder.h"

#include <QDataStream>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace reports;
using namespace Qt::StringLiterals;

namespace {

// Two pages of different paper holding every kind of item with none of its fields at default.
Pages everyKindOfItem()
{
    // A transparent picture with one opaque red pixel and one half-transparent blue pixel, so any
    // loss of colour or alpha shows in the pixel checks.
    QImage logo(3, 2, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    logo.setPixelColor(0, 0, QColor(200, 10, 20));
    logo.setPixelColor(2, 1, QColor(0, 0, 255, 128));

    TextItem text;
    text.rect = QRectF(25.5, 10.25, 44.1, 6.4);
    // A non-ASCII dash, Swedish letters and a newline test that the text survives encoding.
    text.text = u"Faktura nr 1 – ÅÄÖ\nsecond line"_s;
    text.font = FontSpec { u"Times New Roman"_s, 8.5, true, true, true };
    text.color = QColor(10, 20, 30);
    text.flags = Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap;

    Page first;
    // Both RectItem forms are included, and an ImageItem with a null QImage, which must also load
    // back equal.
    first.items = { text,
                    LineItem { { 25, 30 }, { 200, 30.5 }, 0.5, Qt::red },
                    RectItem { QRectF(25, 31, 175, 7.1), Qt::lightGray, Qt::blue, 0.3, false },
                    RectItem { QRectF(1, 2, 3, 4), Qt::transparent, Qt::transparent, 0, true },
                    ImageItem { QRectF(26.3, 11.1, 50.3, 25.1), logo },
                    ImageItem { QRectF(1, 1, 1, 1), QImage() } };
    Page second;
    // The second page has no items and only a paper size different from the first page's.
    second.size = QSizeF(297, 210);
    return Pages { u"Invoice 1"_s, { first, second }, nullptr };
}

// A file of numbered pages, each holding the text "Page n".
QString numberedFile(const TempFolder &folder,
                     const QString &name,
                     int count,
                     const QString &prefix = u"Page "_s)
{
    // The title is the file name. Each page holds one left-aligned TextItem, "prefix" followed by
    // its 1-based number.
    Pages pages;
    pages.title = name;
    for (int i = 1; i <= count; ++i) {
        Page page;
        page.items.append(TextItem {
            QRectF(10, 10, 50, 5), prefix + QString::number(i), {}, Qt::black, Qt::AlignLeft });
        pages.pages.append(page);
    }
    const QString file = folder.file(name);
    savePages(pages, file);
    return file;
}

QStringList pageTexts(const QString &file)
{
    QStringList texts;
    // Lines of all pages joined in page order, so both order and count can be compared.
    for (const Page &page : loadPages(file).pages)
        texts << page.textLines();
    return texts;
}

} // namespace

TEST(PageFile, SavedPagesLoadBackEqualInEveryField)
{
    TempFolder folder;
    const Pages pages = everyKindOfItem();
    savePages(pages, folder.file(u"report.qrp"_s));
    const Pages loaded = loadPages(folder.file(u"report.qrp"_s));
    // operator== checks everything. The field checks after it give readable failures where a
    // difference is most likely.
    EXPECT_TRUE(loaded == pages);
    EXPECT_EQ(loaded.title, u"Invoice 1"_s);
    ASSERT_EQ(loaded.count(), 2);
    EXPECT_EQ(loaded.pages[1].size, QSizeF(297, 210));
    // Index 4 of the first page is the ImageItem that holds the logo.
    const auto &image = std::get<ImageItem>(loaded.pages[0].items[4]).image;
    EXPECT_EQ(image.pixelColor(0, 0), QColor(200, 10, 20));
    EXPECT_EQ(image.pixelColor(2, 1), QColor(0, 0, 255, 128));

    // An empty report is a file too.
    savePages(Pages {}, folder.file(u"empty.qrp"_s));
    EXPECT_EQ(loadPages(folder.file(u"empty.qrp"_s)).count(), 0);
}

TEST(PageFile, FilesThatCannotBeReadOrWrittenFailWithTheirName)
{
    TempFolder folder;
    const QString good = folder.file(u"good.qrp"_s);
    savePages(everyKindOfItem(), good);
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = goodFile.readAll();

    const auto write = [&folder](const QString &name, const QByteArray &content) {
        QFile file(folder.file(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return folder.file(name);
    };
    QByteArray newer;
    QDataStream out(&newer, QIODevice::WriteOnly);
    // A leading marker the loader accepts, then format number 99. The case expects this to be
    // reported as a newer version, not as a foreign file.
    out << quint32(0x4F525650) << quint16(99);

    const struct
    {
        const char *what;
        std::function<void()> action;
        QString file;
        const char *message;
    } cases[] = {
        { "missing", [&] { loadPages(folder.file(u"missing.qrp"_s)); },
          folder.file(u"missing.qrp"_s), "Cannot read" },
        { "not a page file", [&] { loadPages(write(u"text.qrp"_s, "hello world")); },
          folder.file(u"text.qrp"_s), "is not a page file" },
        { "cut short", [&] { loadPages(write(u"cut.qrp"_s, bytes.left(bytes.size() / 2))); },
          folder.file(u"cut.qrp"_s), "is damaged" },
        { "newer format", [&] { loadPages(write(u"newer.qrp"_s, newer)); },
          folder.file(u"newer.qrp"_s), "newer version" },
        { "folder missing", [&] { savePages(everyKindOfItem(), folder.file(u"no/such.qrp"_s)); },
          folder.file(u"no/such.qrp"_s), "Cannot write" },
    };
    // Each action must throw. The message must contain both the file's path and the case's phrase.
    // An action that returns is a failure.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.action();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error &e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(c.file)) << e.what();
            EXPECT_TRUE(message.contains(QLatin1String(c.message))) << e.what();
        }
    }
}

TEST(PageFile, ExtractPagesKeepsTheRangeAndCountsItsPages)
{
    TempFolder folder;
    const QString five = numberedFile(folder, u"five.qrp"_s, 5);
    const struct
    {
        int first;
        int last;
        QStringList texts;
    } cases[] = {
        { 2, 3, { u"Page 2"_s, u"Page 3"_s } },
        { 0, 0, { u"Page 1"_s, u"Page 2"_s, u"Page 3"_s, u"Page 4"_s, u"Page 5"_s } },
        { 0, 2, { u"Page 1"_s, u"Page 2"_s, u"Page 3"_s, u"Page 4"_s, u"Page 5"_s } },
        { 5, 5, { u"Page 5"_s } },
        { 4, 9, { u"Page 4"_s, u"Page 5"_s } },
        { 4, 2, {} },
        { 6, 7, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        const QString target = folder.file(u"range.qrp"_s);
        ExtractPages(five, target, c.first, c.last);
        const Pages range = loadPages(target);
        EXPECT_EQ(range.count(), c.texts.size());
        EXPECT_EQ(pageTexts(target), c.texts);
        // five.qrp is both the source's title and its file name, so this check cannot tell which
        // one is kept.
        EXPECT_EQ(range.title, u"five.qrp"_s);
    }
    EXPECT_EQ(pageTexts(five).size(), 5); // the source stays as it was
}

TEST(PageFile, JoinPageFilesAppendsInListOrderAndAnswersWithACode)
{
    TempFolder folder;
    const QString two = numberedFile(folder, u"two.qrp"_s, 2, u"A"_s);
    const QString three = numberedFile(folder, u"three.qrp"_s, 3, u"B"_s);
    const QString target = folder.file(u"joined.qrp"_s);

    const QStringList empty;
    // An empty target gives -1 even when the list is empty, so the target is checked before the
    // list. A null list gives -2 and an empty list gives -3. None of these create the target.
    EXPECT_EQ(JoinPageFiles(QString(), &empty), -1);
    const QStringList files { two, three, two };
    EXPECT_EQ(JoinPageFiles(QString(), &files), -1);
    EXPECT_EQ(JoinPageFiles(target, nullptr), -2);
    EXPECT_EQ(JoinPageFiles(target, &empty), -3);
    EXPECT_FALSE(QFile::exists(target));

    // The same file may appear twice. Pages follow the list order: 2 + 3 + 2 = 7.
    EXPECT_EQ(JoinPageFiles(target, &files), 0);
    EXPECT_EQ(loadPages(target).count(), 7);
    EXPECT_EQ(pageTexts(target),
              QStringList({ u"A1"_s, u"A2"_s, u"B1"_s, u"B2"_s, u"B3"_s, u"A1"_s, u"A2"_s }));

    // Copies of a range, collated: pages 2 to 3 of five, twice.
    const QString five = numberedFile(folder, u"five.qrp"_s, 5);
    ExtractPages(five, folder.file(u"range.qrp"_s), 2, 3);
    const QStringList copies { folder.file(u"range.qrp"_s), folder.file(u"range.qrp"_s) };
    // Joining one extracted range twice gives collated copies: 2, 3, 2, 3.
    EXPECT_EQ(JoinPageFiles(target, &copies), 0);
    EXPECT_EQ(pageTexts(target),
              QStringList({ u"Page 2"_s, u"Page 3"_s, u"Page 2"_s, u"Page 3"_s }));

    const QStringList withMissing { two, folder.file(u"missing.qrp"_s) };
    // The missing source throws, and the target keeps its four pages from the previous join.
    EXPECT_THROW(JoinPageFiles(target, &withMissing), std::runtime_error);
    EXPECT_EQ(loadPages(target).count(), 4); // the target is left as it was
}
