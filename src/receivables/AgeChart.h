#pragma once

#include "Currency.h"

#include <QChartView>
#include <QList>
#include <QLocale>
#include <QStringList>

class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QGraphicsSimpleTextItem;
class QValueAxis;

namespace receivables {

// A bar chart of sums of money: one bar for each category, the bar's sum written over it in the
// program's money format (Qt Charts' own bar labels know no money format).
class AgeChart : public QChartView
{
    Q_OBJECT

public:
    explicit AgeChart(const QString &title, QWidget *parent = nullptr);

    void
    setBars(const QStringList &categories, const QList<db::Currency> &sums, const QLocale &locale);
    // The texts written over the bars, in order.
    QStringList barTexts() const;

private:
    void placeTexts();

    QBarSeries *m_series = nullptr;
    QBarSet *m_set = nullptr;
    QBarCategoryAxis *m_categories = nullptr;
    QValueAxis *m_values = nullptr;
    QList<QGraphicsSimpleTextItem *> m_texts;
    QList<double> m_sums;
};

} // namespace receivables
