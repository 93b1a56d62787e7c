#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>

namespace reports {

// Produced pages: a display list per page, every measure in millimetres from the paper's top
// left corner. The preview, the printers and PDF draw them with one renderer; tests read them.
// Items compare equal field by field (pictures by their format and pixels).

struct FontSpec
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec &) const = default;
};

struct TextItem
{
    QRectF rect;
    QString text;
    FontSpec font;
    QColor color = Qt::black;
    int flags = Qt::AlignLeft | Qt::AlignTop; // Qt::Alignment, plus Qt::TextWordWrap

    bool operator==(const TextItem &) const = default;
};

struct LineItem
{
    QPointF from;
    QPointF to;
    double width = 0.25; // mm
    QColor color = Qt::black;

    bool operator==(const LineItem &) const = default;
};

struct RectItem
{
    QRectF rect;
    QColor fill = Qt::transparent; // transparent: not filled
    QColor pen = Qt::black; // transparent: no outline
    double penWidth = 0.25; // mm
    bool ellipse = false;

    bool operator==(const RectItem &) const = default;
};

struct ImageItem
{
    QRectF rect;
    QImage image;

    bool operator==(const ImageItem &) const = default;
};

using PageItem = std::variant<TextItem, LineItem, RectItem, ImageItem>;

struct Page
{
    QSizeF size { 210, 297 }; // mm
    QList<PageItem> items;

    QList<TextItem> texts() const; // every text, in drawing order
    QStringList textLines() const; // every text's content, in drawing order
    const TextItem *findText(const QString &text) const; // the first item with exactly this text

    bool operator==(const Page &) const = default;
};

// What a PDF file of the pages carries beyond them (an electronic invoice). Only the PDF printer
// uses it: it writes the pages in PDF/A and hands the file to finish(). Paper printers and page
// files leave it out.
class PdfAddition
{
public:
    virtual ~PdfAddition() = default;
    // Completes the PDF file just written; throws std::runtime_error with a clear text.
    virtual void finish(const QString &pdfFile) const = 0;
};

struct Pages
{
    QString title;
    QList<Page> pages;
    std::shared_ptr<const PdfAddition> pdfAddition;

    int count() const { return int(pages.size()); }

    bool operator==(const Pages &) const = default;
};

// A document's name as part of a file name: no folder separators, no control characters, no
// leading dot that would hide the file; "Printout" when nothing is left.
QString fileNamePart(const QString &documentName);

} // namespace reports
