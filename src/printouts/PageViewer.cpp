/*
 * Shows one page of a set of rendered report pages in a scroll area, at a zoom in percent or
 * fitted to the view. Page sizes in millimetres become pixels at 96 dots per inch times the zoom.
 * The scroll bars span the page plus a grey border minus the viewport, and a page smaller than the
 * view on one axis is centred on that axis instead of scrolled. In fit mode the zoom is worked out
 * again on every resize; setZoom leaves that mode.
 */
#include "PageViewer.h"

#include "PageRenderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace printouts {

namespace {

constexpr double MmPerInch = 25.4;
constexpr double ScreenDpi = 96;
constexpr int Border = 10; // grey room around the page, in pixels
constexpr double FitShare = 0.95; // a fitted page leaves a little of the view free

// One axis of the view: the scroll range, and where the page starts in the viewport.
int scrollRange(int pageExtent, int viewExtent)
{
    // Example: an A4 page at zoom 100 is 794 pixels wide. With the 10-pixel border on both sides
    // in a 600-pixel view, the bar runs from 0 to 214; a view of 814 pixels or more gives 0.
    return qMax(0, pageExtent + 2 * Border - viewExtent);
}

int pageStart(int pageExtent, int viewExtent, int scrollPosition)
{
    // A zero range means the page and its border fit, so the page is centred. Otherwise, at
    // position 0 its edge sits 10 pixels in, and at 214 in the example it starts at -204, ending
    // 10 pixels short of the 600-pixel view's edge.
    if (scrollRange(pageExtent, viewExtent) == 0)
        return (viewExtent - pageExtent) / 2;
    return Border - scrollPosition;
}

} // namespace

PageViewer::PageViewer(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PageViewer::setPages(const reports::Pages &pages)
{
    m_pages = pages;
    m_pageNumber = 1;
    updateScrollBars();
    viewport()->update();
}

void PageViewer::setPageNumber(int number)
{
    if (number < 1 || number > pageCount() || number == m_pageNumber)
        return;
    m_pageNumber = number;
    updateScrollBars(); // pages may differ in size
    viewport()->update();
}

QSize PageViewer::pagePixels() const
{
    const QSizeF mm = pageCount() > 0 ? m_pages.pages.at(m_pageNumber - 1).size : QSizeF(210, 297);
    const double pixelsPerMm = ScreenDpi / MmPerInch * m_zoom / 100.0;
    return QSize(qRound(mm.width() * pixelsPerMm), qRound(mm.height() * pixelsPerMm));
}

void PageViewer::setZoom(int zoom)
{
    if (zoom < MinZoom || zoom > MaxZoom)
        return;
    m_fitting = false;
    applyZoom(zoom);
}

void PageViewer::zoomToFit()
{
    m_fitting = true;
    applyZoom(fittingZoom());
}

int PageViewer::fittingZoom() const
{
    const QSizeF mm = pageCount() > 0 ? m_pages.pages.at(m_pageNumber - 1).size : QSizeF(210, 297);
    // Measured as if no scroll bars were shown, so the fitted zoom does not depend on whether they
    // currently are.
    const QSize view = maximumViewportSize();
    const double pixelsPerMm = ScreenDpi / MmPerInch / 100.0; // at zoom 1
    const double byWidth = view.width() / (mm.width() * pixelsPerMm);
    const double byHeight = view.height() / (mm.height() * pixelsPerMm);
    // Example: A4 in an 800 by 600 view gives 100.8 by width and 53.4 by height. The smaller one
    // times 0.95 is 50.8, which is floored to zoom 50.
    const int zoom = int(std::floor(qMin(byWidth, byHeight) * FitShare));
    return qBound(MinZoom, zoom, MaxZoom);
}

void PageViewer::applyZoom(int zoom)
{
    // keep the same part of the page in view
    const auto share = [](const QScrollBar *bar) {
        // The position is kept as a share of the old range, 0 when there was nothing to scroll. It
        // is applied again at that share of the new range after updateScrollBars.
        return bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0.0;
    };
    const double across = share(horizontalScrollBar());
    const double down = share(verticalScrollBar());
    m_zoom = zoom;
    updateScrollBars();
    horizontalScrollBar()->setValue(qRound(across * horizontalScrollBar()->maximum()));
    verticalScrollBar()->setValue(qRound(down * verticalScrollBar()->maximum()));
    viewport()->update();
}

void PageViewer::updateScrollBars()
{
    const QSize page = pagePixels();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, scrollRange(page.width(), view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, scrollRange(page.height(), view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(20);
}

QRect PageViewer::pageRect() const
{
    const QSize page = pagePixels();
    const QSize view = viewport()->size();
    return QRect(pageStart(page.width(), view.width(), horizontalScrollBar()->value()),
                 pageStart(page.height(), view.height(), verticalScrollBar()->value()),
                 page.width(), page.height());
}

void PageViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The zoom is set directly rather than through applyZoom, so the scroll positions are not kept
    // as shares.
    if (m_fitting)
        m_zoom = fittingZoom();
    updateScrollBars();
}

void PageViewer::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setClipRect(event->rect());
    if (pageCount() == 0)
        return;
    const QRect page = pageRect();
    painter.fillRect(page.translated(3, 3), QColor(64, 64, 64)); // shadow
    painter.fillRect(page, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Save and restore keep any change the renderer makes to the painter from reaching the frame
    // drawn next.
    painter.save();
    reports::renderPage(painter, m_pages.pages.at(m_pageNumber - 1), QRectF(page));
    painter.restore();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // The rectangle is shrunk by one pixel so the one-pixel outline falls on the page's last row
    // and column, not outside them.
    painter.drawRect(page.adjusted(0, 0, -1, -1));
}

} // namespace printouts
