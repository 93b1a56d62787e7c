#pragma once

#include "DisplayFormats.h"
#include "Pages.h"

#include <QDate>
#include <QImage>
#include <QMarginsF>
#include <QPageSize>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class Dataset;
}

namespace reports {

class Band;
class Report;

// What a printable needs while it produces its items.
struct ProduceContext
{
    Report &report;
    int pageNumber = 1;
    QDate today;
};

// Something placed on a band: a label, a field's text, a memo, a picture, a line or a shape,
// the page number or the date. Positions and sizes in millimetres from the band's top left.
class Printable
{
public:
    explicit Printable(const QString &name, const QRectF &geometry);
    virtual ~Printable() = default;

    QString name;
    QRectF geometry;
    bool enabled = true; // a printable that is switched off does not print

    // The height this printable needs: its box's height, or more for a text that grows with
    // its lines (a memo, a word-wrapped text). A band grows by as much as its printables grow.
    virtual double neededHeight(const ProduceContext &context) const;
    // Appends its items, placed at the band's origin on the page.
    virtual void produce(const ProduceContext &context,
                         const QPointF &bandOrigin,
                         QList<PageItem> &items) const = 0;
};

// A text: a caption (Label), a field of a dataset (DataText), the page number or today's date.
class TextPrintable : public Printable
{
public:
    using Printable::Printable;
    FontSpec font;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    // A word-wrapped text, or one with line breaks, grows downwards when its lines need more
    // room than the box; the produced text item carries the final box. An empty text prints
    // nothing.
    bool wordWrap = false;
    // With auto size the box takes the width of its text (from its left edge, or its right edge
    // when right-aligned), as the labels of the designed layouts do.
    bool autoSize = false;

    virtual QString text(const ProduceContext &context) const = 0;
    double neededHeight(const ProduceContext &context) const override;
    void produce(const ProduceContext &context,
                 const QPointF &bandOrigin,
                 QList<PageItem> &items) const override;
};

class Label : public TextPrintable
{
public:
    Label(const QString &name, const QRectF &geometry, const QString &caption = QString());
    QString caption;
    QString text(const ProduceContext &) const override { return caption; }
};

// A field of the current record of a dataset, in the field's display format: a currency field
// with two decimals, a date in the short date format (see setDisplayFormats), others as text.
// An empty field, or a dataset that is missing, closed or empty, prints nothing.
class DataText : public TextPrintable
{
public:
    DataText(const QString &name,
             const QRectF &geometry,
             db::Dataset *dataset,
             const QString &field);
    db::Dataset *dataset;
    QString field;
    QString text(const ProduceContext &context) const override;
};

// Lines of text that grow the band downwards when they need more room than the box. Word wrap
// is on from the start; without auto stretch the memo keeps its box's height.
class Memo : public TextPrintable
{
public:
    Memo(const QString &name, const QRectF &geometry);
    QStringList lines;
    bool autoStretch = true;
    QString text(const ProduceContext &) const override { return lines.join(QLatin1Char('\n')); }
    double neededHeight(const ProduceContext &context) const override;
};

class PageNumber : public TextPrintable
{
public:
    using TextPrintable::TextPrintable;
    QString prefix;
    QString text(const ProduceContext &context) const override;
};

class SystemDate : public TextPrintable
{
public:
    using TextPrintable::TextPrintable;
    QString prefix;
    QString text(const ProduceContext &context) const override;
};

// A picture stretched into its box (or, when not, kept in proportion, as large as the box
// allows and centred in it). An empty picture prints nothing.
class Picture : public Printable
{
public:
    using Printable::Printable;
    QImage image;
    bool stretch = true;
    void produce(const ProduceContext &context,
                 const QPointF &bandOrigin,
                 QList<PageItem> &items) const override;
};

// A line across the middle of its box (horizontal or vertical), or a rectangle or an ellipse
// filling it.
class Shape : public Printable
{
public:
    enum class Kind { HorizontalLine, VerticalLine, Rectangle, Ellipse };
    Shape(const QString &name, const QRectF &geometry, Kind kind);
    Kind kind;
    double penWidth = 0.25; // mm
    QColor color = Qt::black;
    QColor fill = Qt::transparent;
    void produce(const ProduceContext &context,
                 const QPointF &bandOrigin,
                 QList<PageItem> &items) const override;
};

enum class BandType { Title, PageHeader, ColumnHeader, Detail, SubDetail, Summary, PageFooter };

struct BandFrame
{
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;
    double width = 0.25; // mm
};

class Band
{
public:
    Band(BandType type, const QString &name, double height);

    BandType type;
    QString name;
    double height; // mm, at least; memos may grow it
    BandFrame frame;
    QColor color = Qt::transparent;
    bool enabled = true;
    bool forceNewPage = false; // start a new page before this band
    bool alignToBottom = false; // summary or footer pushed to the bottom of the page
    db::Dataset *dataset
        = nullptr; // a sub-detail band's records (a detail of the report's dataset)
    // A sub-detail band whose dataset has no records for the current master record prints once
    // all the same: its data texts print nothing, its labels, lines and frame print as designed.
    bool printIfEmpty = false;

    // Runs before the band prints; clearing printBand leaves the band out this time.
    std::function<void(Band &band, bool &printBand)> beforePrint;

    template<typename T, typename... Args> T *add(Args &&...args)
    {
        auto printable = std::make_unique<T>(std::forward<Args>(args)...);
        T *raw = printable.get();
        m_printables.push_back(std::move(printable));
        return raw;
    }
    Printable *find(const QString &name) const;
    template<typename T> T *find(const QString &name) const
    {
        return dynamic_cast<T *>(find(name));
    }
    const std::vector<std::unique_ptr<Printable>> &printables() const { return m_printables; }

private:
    std::vector<std::unique_ptr<Printable>> m_printables;
};

struct PageSetup
{
    QPageSize::PageSizeId paper = QPageSize::A4;
    // A paper of its own size, width and height in millimetres upright; when set it stands in
    // place of the named paper (for instance 210 x 279.4 for the lists).
    QSizeF customSize;
    bool landscape = false;
    QMarginsF margins { 10, 10, 10, 15 }; // left, top, right, bottom, mm

    QSizeF paperSize() const; // mm, turned for landscape
};

// A banded report. produce() lays its bands out on pages:
//  - page 1: the page header (unless printHeaderOnFirstPage is off), the title, the column header;
//    later pages: the page header and the column header;
//  - one detail band per record of the report's dataset, first to last; after each, one
//    sub-detail band per record of each sub-detail band's dataset;
//  - the summary after the last record (pushed to the page bottom when asked);
//  - the page footer at the bottom of every page.
// A band that does not fit in what is left of the page goes to the next one. A report with no
// records still prints its title, headers, summary and footers.
//
// Bands stack from the top margin down; the page footer stands on the bottom margin and the
// room it needs is kept free on every page. Before a band prints, its beforePrint handler runs
// and may leave the band out, change its printables, or ask for a new page (forceNewPage); a
// new page is started only when something besides the page's headers is on the current one.
// A band taller than a whole page prints anyway, running off the page's foot.
class Report
{
public:
    explicit Report(const QString &name = QString());
    ~Report();

    QString name;
    QString title; // the preview's caption and the printed document's name
    std::shared_ptr<const PdfAddition> pdfAddition; // handed to the produced pages
    PageSetup page;
    db::Dataset *dataset = nullptr;
    bool printHeaderOnFirstPage = true;

    // Runs before the report is produced; clearing printReport produces nothing.
    std::function<void(Report &report, bool &printReport)> beforePrint;
    // Runs after the whole report has been produced on a printer: never for a preview alone and
    // never for a page range (the printing side calls runAfterPrint()).
    std::function<void(Report &report)> afterPrint;
    // Runs as each page is begun while the report is produced, with the page's number: a long
    // report tells how far it is. What it throws stops the production and comes out of produce().
    std::function<void(int page)> pageBegun;

    Band &addBand(BandType type, const QString &name, double height);
    Band *band(const QString &name) const;
    const std::vector<std::unique_ptr<Band>> &bands() const { return m_bands; }
    // A printable of any band by its name.
    template<typename T = Printable> T *find(const QString &printableName) const
    {
        for (const auto &b : m_bands)
            if (Printable *p = b->find(printableName))
                return dynamic_cast<T *>(p);
        return nullptr;
    }

    // Produces the pages, running the before-print handlers. Throws what a handler throws.
    Pages produce();
    void runAfterPrint();

    // The page being produced (1-based), for handlers that need it. A band's handler runs before
    // the band is placed, so a band that then moves on to a new page is told the page it leaves;
    // its page number printables print the new one.
    int currentPage() const { return m_currentPage; }

    // Produces the report and shows it through the registered preview interface; returns when
    // the preview is closed. Throws std::runtime_error when no preview is registered.
    void preview();
    // Shows pages this report produced through the registered preview interface, as preview().
    void preview(const Pages &pages);

private:
    class Producer; // lays the bands out on pages

    std::vector<std::unique_ptr<Band>> m_bands;
    int m_currentPage = 0;
};

// How data texts show dates and currency: the program's display formats, set at start.
using db::DisplayFormats;
using db::displayFormats;
using db::setDisplayFormats;

// The preview the program puts in place of the engine's own: shows a report's produced pages
// and prints from there. Registered once at start-up; preview() fails without one.
class PreviewInterface
{
public:
    virtual ~PreviewInterface() = default;
    virtual void show(Report &report, const Pages &pages) = 0; // returns when closed
};
void registerPreviewInterface(PreviewInterface *preview); // not owned; nullptr removes it
PreviewInterface *previewInterface();

} // namespace reports
