#pragma once

#include "Pages.h"

#include <QAbstractScrollArea>

namespace printouts {

// Shows one produced page at a zoom, with scroll bars when it is larger than the view.
// Zoom is in per cent: 100 shows the paper at its real size on a 96 dpi screen.
class PageViewer : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int MinZoom = 2;
    static constexpr int MaxZoom = 2000;

    explicit PageViewer(QWidget *parent = nullptr);

    void setPages(const reports::Pages &pages);
    const reports::Pages &pages() const { return m_pages; }
    int pageCount() const { return m_pages.count(); }

    int pageNumber() const { return m_pageNumber; } // 1-based
    void setPageNumber(int number); // outside 1..page count: ignored

    int zoom() const { return m_zoom; }
    void setZoom(int zoom); // outside MinZoom..MaxZoom: ignored
    // The largest zoom at which the whole page fits the view, at 95 per cent; it follows the
    // view's size until the zoom is set otherwise.
    void zoomToFit();

    // The page's size in pixels at the current zoom.
    QSize pagePixels() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int fittingZoom() const;
    void applyZoom(int zoom);
    void updateScrollBars();
    QRect pageRect() const; // where the page stands in the viewport

    reports::Pages m_pages;
    int m_pageNumber = 1;
    int m_zoom = 100;
    bool m_fitting = false;
};

} // namespace printouts
