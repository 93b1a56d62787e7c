/*
 * Turns a report's design into pages: each printable appends its display items at its band's
 * origin, and Report::Producer walks the bands over the report's dataset to place them page by
 * page. A run starts a page with the page header (on page 1 only when asked), the title on page 1
 * and the column header, prints the detail bands and their sub-details once per record, then the
 * summary, and closes each page by stacking the page footers onto the bottom margin. A band grows
 * with its printables' needed heights; a body band that does not fit moves to a new page unless it
 * would be the page's first body band. Previews go through one program-wide registered interface.
 */
#include "Report.h"

#include "Dataset.h"
#include "PageRenderer.h"

#include <stdexcept>

namespace reports {

// ---- printables ------------------------------------------------------------------------------

Printable::Printable(const QString &name, const QRectF &geometry)
    : name(name)
    , geometry(geometry)
{
}

// The base printable never grows, so heightOf leaves its band at the design height.
double Printable::neededHeight(const ProduceContext &) const
{
    return geometry.height();
}

double TextPrintable::neededHeight(const ProduceContext &context) const
{
    const QString content = text(context);
    // One unwrapped line keeps its design height without being measured; otherwise the measured
    // lines count, never less than the design height, e.g. three lines at 4.2 mm spacing in a 5 mm
    // box need 12.6 mm.
    if (!wordWrap && !content.contains(QLatin1Char('\n')))
        return geometry.height();
    const double lines = textSize(content, font, wordWrap ? geometry.width() : 0).height();
    return qMax(geometry.height(), lines);
}

void TextPrintable::produce(const ProduceContext &context,
                            const QPointF &bandOrigin,
                            QList<PageItem> &items) const
{
    TextItem item;
    item.text = text(context);
    // An empty text adds no item, though neededHeight still holds the band's room for it.
    if (item.text.isEmpty())
        return;
    item.rect = geometry.translated(bandOrigin);
    // The box takes the text's own width, kept at the aligned edge: a 30 mm box from 70 to 100 mm
    // holding a 12 mm right-aligned text becomes 88 to 100 mm; centred keeps the middle, otherwise
    // the left edge stays.
    if (autoSize && !wordWrap) {
        const double width = textSize(item.text, font).width();
        if (alignment & Qt::AlignRight)
            item.rect.setLeft(item.rect.right() - width);
        else if (alignment & Qt::AlignHCenter)
            item.rect = QRectF(item.rect.center().x() - width / 2, item.rect.top(), width,
                               item.rect.height());
        else
            item.rect.setWidth(width);
    }
    // The item's box takes the grown height, so bottom and centred alignment in the renderer work
    // within the room the band was given.
    item.rect.setHeight(neededHeight(context));
    item.font = font;
    item.color = color;
    // The renderer reads word wrap from this flag and then wraps at the box's width.
    item.flags = int(alignment) | (wordWrap ? int(Qt::TextWordWrap) : 0);
    items.append(item);
}

Label::Label(const QString &name, const QRectF &geometry, const QString &caption)
    : TextPrintable(name, geometry)
    , caption(caption)
{
}

DataText::DataText(const QString &name,
                   const QRectF &geometry,
                   db::Dataset *dataset,
                   const QString &field)
    : TextPrintable(name, geometry)
    , dataset(dataset)
    , field(field)
{
}

QString DataText::text(const ProduceContext &) const
{
    // An empty dataset has no current record: every field reads as empty.
    if (!dataset || !dataset->isActive())
        return QString();
    // A null field reads as empty; currency and dates go through the program's display formats,
    // any other type as its string form.
    const db::Field value = dataset->fieldByName(field);
    if (value.isNull())
        return QString();
    switch (value.type()) {
    case db::FieldType::Currency:
        return displayFormats().currency(value.asCurrency());
    case db::FieldType::Date:
        return displayFormats().date(value.asDate());
    default:
        return value.asString();
    }
}

Memo::Memo(const QString &name, const QRectF &geometry)
    : TextPrintable(name, geometry)
{
    // A memo always wraps, but it grows only when autoStretch is set.
    wordWrap = true;
}

double Memo::neededHeight(const ProduceContext &context) const
{
    return autoStretch ? TextPrintable::neededHeight(context) : geometry.height();
}

QString PageNumber::text(const ProduceContext &context) const
{
    // The number comes from the run's page counter, which startPage raises before any band of the
    // page prints, so the first page shows 1.
    return prefix + QString::number(context.pageNumber);
}

QString SystemDate::text(const ProduceContext &context) const
{
    // The date is fixed when the run begins, so every page of one run shows the same day.
    return prefix + displayFormats().date(context.today);
}

void Picture::produce(const ProduceContext &,
                      const QPointF &bandOrigin,
                      QList<PageItem> &items) const
{
    if (image.isNull())
        return;
    QRectF box = geometry.translated(bandOrigin);
    // Without stretch the picture keeps its aspect ratio, fitted and centred in its box: a 200 by
    // 100 pixel picture in a 40 by 40 mm box becomes 40 by 20 mm, 10 mm below the box's top.
    if (!stretch) {
        const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        box = QRectF(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                     fitted.width(), fitted.height());
    }
    items.append(ImageItem { box, image });
}

Shape::Shape(const QString &name, const QRectF &geometry, Kind kind)
    : Printable(name, geometry)
    , kind(kind)
{
}

void Shape::produce(const ProduceContext &, const QPointF &bandOrigin, QList<PageItem> &items) const
{
    // Lines run through the box's middle from edge to edge; rectangles and ellipses fill the whole
    // box.
    const QRectF box = geometry.translated(bandOrigin);
    switch (kind) {
    case Kind::HorizontalLine:
        items.append(LineItem {
            { box.left(), box.center().y() }, { box.right(), box.center().y() }, penWidth, color });
        break;
    case Kind::VerticalLine:
        items.append(LineItem {
            { box.center().x(), box.top() }, { box.center().x(), box.bottom() }, penWidth, color });
        break;
    case Kind::Rectangle:
    case Kind::Ellipse:
        items.append(RectItem { box, fill, color, penWidth, kind == Kind::Ellipse });
        break;
    }
}

// ---- bands and the report --------------------------------------------------------------------

Band::Band(BandType type, const QString &name, double height)
    : type(type)
    , name(name)
    , height(height)
{
}

// The first printable of that name, or null when there is none.
Printable *Band::find(const QString &name) const
{
    for (const auto &printable : m_printables)
        if (printable->name == name)
            return printable.get();
    return nullptr;
}

QSizeF PageSetup::paperSize() const
{
    // A non-empty custom size wins over the named paper; either is taken as given and swapped for
    // landscape.
    const QSizeF size
        = customSize.isEmpty() ? QPageSize(paper).size(QPageSize::Millimeter) : customSize;
    return landscape ? size.transposed() : size;
}

Report::Report(const QString &name)
    : name(name)
{
}

Report::~Report() = default;

// Bands of one type print in the order they were added, since bandsOf keeps this order.
Band &Report::addBand(BandType type, const QString &name, double height)
{
    m_bands.push_back(std::make_unique<Band>(type, name, height));
    return *m_bands.back();
}

Band *Report::band(const QString &name) const
{
    for (const auto &b : m_bands)
        if (b->name == name)
            return b.get();
    return nullptr;
}

// Lays the bands out on pages, one report run.
class Report::Producer
{
public:
    explicit Producer(Report &report)
        : m_report(report)
        , m_paper(report.page.paperSize())
        , m_margins(report.page.margins)
        , m_today(QDate::currentDate())
    {
    }

    Pages run()
    {
        m_pages.title = m_report.title;
        m_pages.pdfAddition = m_report.pdfAddition;
        // The counter restarts at 0 for each run; a beforePrint handler that clears printReport
        // gives pages with a title but no page.
        m_report.m_currentPage = 0;
        bool printReport = true;
        if (m_report.beforePrint)
            m_report.beforePrint(m_report, printReport);
        if (!printReport)
            return m_pages;

        startPage();
        // Without an active dataset no detail or sub-detail band prints, but headers, summary and
        // footers still make one page.
        if (db::Dataset *records = m_report.dataset; records && records->isActive()) {
            // Each record prints every detail band, then every sub-detail band, which walks its
            // own dataset from its first record.
            for (records->first(); !records->eof(); records->next()) {
                printBodyBands(BandType::Detail);
                for (Band *sub : bandsOf(BandType::SubDetail))
                    printSubDetail(*sub);
            }
        }
        printBodyBands(BandType::Summary);
        finishPage();
        // finishPage always appends the last page, so a run that prints gives at least one page.
        return std::move(m_pages);
    }

private:
    ProduceContext context() const
    {
        return ProduceContext { m_report, m_report.m_currentPage, m_today };
    }

    std::vector<Band *> bandsOf(BandType type) const
    {
        std::vector<Band *> result;
        for (const auto &band : m_report.m_bands)
            if (band->type == type)
                result.push_back(band.get());
        return result;
    }

    double bandWidth() const { return m_paper.width() - m_margins.left() - m_margins.right(); }
    double bodyBottom() const { return m_paper.height() - m_margins.bottom() - m_footerRoom; }

    // A band's height now: its design height, grown by as much as its printables grow.
    double heightOf(const Band &band) const
    {
        const ProduceContext now = context();
        double height = band.height;
        // Each enabled printable's growth over its design height is added to the band's height,
        // and the largest growth wins, not their sum: a 10 mm band whose 5 mm memo needs 12 mm
        // becomes 17 mm.
        for (const auto &printable : band.printables())
            if (printable->enabled)
                height = qMax(height,
                              band.height + printable->neededHeight(now)
                                  - printable->geometry.height());
        return height;
    }

    // Whether the band prints this time: switched on, and not left out by its handler.
    static bool wanted(Band &band)
    {
        // The handler runs every time the band comes up, so a detail band's handler runs once per
        // record.
        if (!band.enabled)
            return false;
        bool printBand = true;
        if (band.beforePrint)
            band.beforePrint(band, printBand);
        return printBand;
    }

    void place(const Band &band, double top, double height)
    {
        const QRectF area(m_margins.left(), top, bandWidth(), height);
        QList<PageItem> &items = m_page.items;
        // Drawing order puts the band's colour under its frame lines and both under the
        // printables; the colour has no outline.
        if (band.color.alpha() != 0)
            items.append(RectItem { area, band.color, Qt::transparent, 0, false });
        const BandFrame &frame = band.frame;
        if (frame.top)
            items.append(LineItem { area.topLeft(), area.topRight(), frame.width, Qt::black });
        if (frame.bottom)
            items.append(
                LineItem { area.bottomLeft(), area.bottomRight(), frame.width, Qt::black });
        if (frame.left)
            items.append(LineItem { area.topLeft(), area.bottomLeft(), frame.width, Qt::black });
        if (frame.right)
            items.append(LineItem { area.topRight(), area.bottomRight(), frame.width, Qt::black });
        const ProduceContext now = context();
        for (const auto &printable : band.printables())
            if (printable->enabled)
                printable->produce(now, area.topLeft(), items);
    }

    // The page header, title and column header: printed where the page begins, without a check.
    void printHeaderBands(BandType type)
    {
        // Header bands do not check for room; they take it wherever the page begins.
        for (Band *band : bandsOf(type)) {
            if (!wanted(*band))
                continue;
            const double height = heightOf(*band);
            place(*band, m_y, height);
            m_y += height;
        }
    }

    void printBodyBands(BandType type)
    {
        for (Band *band : bandsOf(type))
            printBody(*band);
    }

    void printSubDetail(Band &band)
    {
        db::Dataset *records = band.dataset;
        if (!band.enabled || !records || !records->isActive())
            return;
        // With printIfEmpty an empty dataset still prints the band once.
        if (band.printIfEmpty && records->isEmpty()) {
            printBody(band);
            return;
        }
        for (records->first(); !records->eof(); records->next())
            printBody(band);
    }

    void printBody(Band &band)
    {
        if (!wanted(band))
            return;
        // forceNewPage is skipped while the page holds no body band, so it never leaves an empty
        // page.
        if (band.forceNewPage && m_bodyOnPage)
            newPage();
        double height = heightOf(band);
        // A band is moved only when the page already holds body bands; on a fresh page it prints
        // even when too tall, so it never starts new pages forever. Its height is measured again
        // because texts such as page numbers may change on the new page.
        if (m_y + height > bodyBottom() + Tolerance && m_bodyOnPage) {
            newPage();
            height = heightOf(band);
        }
        // A bottom-aligned band sits on the body's bottom but never above the running position:
        // with the bottom at 270 mm, a 20 mm band and the position at 100 mm, it starts at 250 mm.
        const double top = band.alignToBottom ? qMax(m_y, bodyBottom() - height) : m_y;
        place(band, top, height);
        m_y = top + height;
        m_bodyOnPage = true;
    }

    void startPage()
    {
        // pageBegun gets the new page's number before any band of it is built.
        ++m_report.m_currentPage;
        if (m_report.pageBegun)
            m_report.pageBegun(m_report.m_currentPage);
        m_page = Page { m_paper, {} };
        m_y = m_margins.top();
        m_bodyOnPage = false;
        // The footer's room as it stands; its handler runs when it prints at the page's end.
        m_footerRoom = 0;
        // The room counts enabled footers, not their handlers' answers, which come only at the
        // page's end; a footer its handler leaves out still keeps its room free.
        for (Band *footer : bandsOf(BandType::PageFooter))
            if (footer->enabled)
                m_footerRoom += heightOf(*footer);

        const bool firstPage = m_report.m_currentPage == 1;
        // The page header comes before the title on page 1, and the column header follows both.
        if (!firstPage || m_report.printHeaderOnFirstPage)
            printHeaderBands(BandType::PageHeader);
        if (firstPage)
            printHeaderBands(BandType::Title);
        printHeaderBands(BandType::ColumnHeader);
    }

    void finishPage()
    {
        std::vector<std::pair<Band *, double>> footers;
        double total = 0;
        // Footer heights are measured at the page's end and stacked so that the last footer ends
        // on the bottom margin.
        for (Band *footer : bandsOf(BandType::PageFooter)) {
            if (!wanted(*footer))
                continue;
            footers.emplace_back(footer, heightOf(*footer));
            total += footers.back().second;
        }
        double top = m_paper.height() - m_margins.bottom() - total;
        for (const auto &[footer, height] : footers) {
            place(*footer, top, height);
            top += height;
        }
        // The page is moved out; startPage gives the next page a fresh one.
        m_pages.pages.append(std::move(m_page));
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    // Room that rounding in millimetre sums may take without moving a band to a new page.
    static constexpr double Tolerance = 1e-6;

    Report &m_report;
    const QSizeF m_paper;
    const QMarginsF m_margins;
    const QDate m_today;
    Pages m_pages;
    Page m_page;
    double m_y = 0; // where the next band goes, mm from the paper's top
    double m_footerRoom = 0; // kept free above the bottom margin for the page footer
    bool m_bodyOnPage = false; // a band besides the page's headers is on the page
};

Pages Report::produce()
{
    // Each run gets a fresh Producer; only the page counter lives on in the report.
    return Producer(*this).run();
}

void Report::runAfterPrint()
{
    // Producing pages does not call afterPrint; the caller runs it when printing is done.
    if (afterPrint)
        afterPrint(*this);
}

// ---- program-wide settings -------------------------------------------------------------------

namespace {

// One preview for the whole program: registering replaces the previous one, and null removes it.
PreviewInterface *registeredPreview = nullptr;

} // namespace

void registerPreviewInterface(PreviewInterface *preview)
{
    registeredPreview = preview;
}

PreviewInterface *previewInterface()
{
    return registeredPreview;
}

void Report::preview()
{
    // Checked before producing, so no pages are produced that cannot be shown.
    if (!previewInterface())
        throw std::runtime_error("No preview is registered");
    preview(produce());
}

void Report::preview(const Pages &pages)
{
    PreviewInterface *shower = previewInterface();
    if (!shower)
        throw std::runtime_error("No preview is registered");
    shower->show(*this, pages);
}

} // namespace reports
