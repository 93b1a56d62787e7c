/*
 * Draws a bar chart with one bar set and writes each bar's sum as a separate text item above it.
 * The constructor builds the chart, its series and both axes, and hands them to the view. setBars
 * replaces all bars, categories and texts at once. placeTexts moves the texts again whenever the
 * plot area changes. m_texts and m_sums are kept index for index with the bars, so placeTexts
 * depends on setBars filling both together.
 */
#include "AgeChart.h"

#include "MoneyText.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsSimpleTextItem>
#include <QValueAxis>

#include <algorithm>

namespace receivables {

AgeChart::AgeChart(const QString &title, QWidget *parent)
    : QChartView(parent)
{
    auto *chart = new QChart();
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));

    m_set = new QBarSet(title);
    m_set->setColor(QColor(0x3a, 0x6e, 0xa5));
    m_series = new QBarSeries();
    m_series->append(m_set);
    m_series->setBarWidth(0.7);
    chart->addSeries(m_series);

    m_categories = new QBarCategoryAxis();
    QFont small = m_categories->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_categories->setLabelsFont(small);
    chart->addAxis(m_categories, Qt::AlignBottom);
    m_series->attachAxis(m_categories);
    m_values = new QValueAxis();
    m_values->setLabelsVisible(false); // the sums stand on the bars
    chart->addAxis(m_values, Qt::AlignLeft);
    m_series->attachAxis(m_values);

    // the view lets go of the chart it made for itself without deleting it
    QChart *own = this->chart();
    setChart(chart);
    delete own;
    setRenderHint(QPainter::Antialiasing);
    // The text positions depend on the plot area, so they are placed again after each resize or
    // axis change, not only by setBars.
    connect(chart, &QChart::plotAreaChanged, this, [this] { placeTexts(); });
}

void AgeChart::setBars(const QStringList &categories,
                       const QList<db::Currency> &sums,
                       const QLocale &locale)
{
    // Everything from the previous call is cleared before filling, so old bars, categories and
    // texts never mix with new ones; the old text items are deleted, not merely dropped from the
    // list.
    m_set->remove(0, m_set->count());
    m_categories->clear();
    m_categories->append(categories);
    qDeleteAll(m_texts);
    m_texts.clear();
    m_sums.clear();

    // low and high start at 0, so the range always includes the zero line. For sums 120 and -30
    // the range is -30 to 138; when every sum is 0 or below, the top is 1.0.
    double low = 0;
    double high = 0;
    for (const db::Currency &sum : sums) {
        const double value = sum.toDouble();
        m_sums << value;
        m_set->append(value);
        low = std::min(low, value);
        high = std::max(high, value);
        // Each text is parented to the chart and also kept in m_texts, so the next setBars can
        // delete it.
        auto *text = new QGraphicsSimpleTextItem(sys::currencyText(sum, locale), chart());
        text->setZValue(10);
        m_texts << text;
    }
    // Room above the highest bar for its sum.
    m_values->setRange(low, high > 0 ? high * 1.15 : 1.0);
    placeTexts();
}

QStringList AgeChart::barTexts() const
{
    QStringList texts;
    for (const QGraphicsSimpleTextItem *text : m_texts)
        texts << text->text();
    return texts;
}

// Each sum centred just above its bar (above the zero line for an empty or negative bar).
void AgeChart::placeTexts()
{
    for (qsizetype i = 0; i < m_texts.size(); ++i) {
        // The point (bar index, sum) is mapped to scene coordinates through the series' axes. A
        // negative sum is clamped to 0, so its text sits at the zero line.
        const QPointF top
            = chart()->mapToPosition(QPointF(double(i), std::max(0.0, m_sums.at(i))), m_series);
        const QRectF box = m_texts.at(i)->boundingRect();
        // Centred on the bar and lifted by its own height plus 2 pixels.
        m_texts.at(i)->setPos(top.x() - box.width() / 2, top.y() - box.height() - 2);
    }
}

} // namespace receivables
