/*
 * Works out what is still owed on printed invoices and shows it as one sum and as a chart by age.
 * The constructor lays out fixed-size widgets. FormCreate then points qFH at the data folder and
 * adds the invoice head password to sFH. FormClose undoes both exactly once, from done or the
 * destructor. Each show or activation reruns FormActivate, which runs two single-sum queries and
 * one five-column age query through the same query object, closing it after each.
 */
#include "Expected.h"

#include "AgeChart.h"
#include "MoneyText.h"
#include "ProgramContext.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace receivables {

namespace {

// Printed, unarchived invoices without a registered payment: their totals.
const QStringList InvoicedSql = {
    QStringLiteral("Select SUM(Total)AS Summerat FROM IHEAD"),
    QStringLiteral(" WHERE"),
    QStringLiteral(" ((Archived = :Nolldatum) OR (Archived = NULL))"),
    QStringLiteral(" AND (Printed = True)"),
    QStringLiteral(" And (Rest = NULL)"),
    QStringLiteral(" AND (Document = \"Invoice\")"),
};

// Printed, unarchived invoices: their rests (an empty rest adds nothing).
const QStringList RestSql = {
    QStringLiteral("Select SUM(Rest)AS Kvar FROM IHEAD"),
    QStringLiteral(" WHERE"),
    QStringLiteral(" ((Archived = :Nolldatum) OR (Archived = NULL))"),
    QStringLiteral(" AND (Printed = True)"),
    QStringLiteral(" AND (Document = \"Invoice\")"),
};

// What the two sums count, by how many days past due it is: the rest of an invoice with a
// registered payment, else its total. Invoices without a due date are not yet due.
const QStringList AgeSql = {
    QStringLiteral("Select"),
    QStringLiteral(" SUM(CASE WHEN (Due >= :Today) OR (Due = NULL) THEN COALESCE(Rest, Total)"),
    QStringLiteral("  ELSE 0 END) AS NotDue,"),
    QStringLiteral(" SUM(CASE WHEN (Due < :Today) AND (Due >= :Day30) THEN COALESCE(Rest, Total)"),
    QStringLiteral("  ELSE 0 END) AS Days1to30,"),
    QStringLiteral(" SUM(CASE WHEN (Due < :Day30) AND (Due >= :Day60) THEN COALESCE(Rest, Total)"),
    QStringLiteral("  ELSE 0 END) AS Days31to60,"),
    QStringLiteral(" SUM(CASE WHEN (Due < :Day60) AND (Due >= :Day90) THEN COALESCE(Rest, Total)"),
    QStringLiteral("  ELSE 0 END) AS Days61to90,"),
    QStringLiteral(" SUM(CASE WHEN Due < :Day90 THEN COALESCE(Rest, Total) ELSE 0 END) AS Over90"),
    QStringLiteral(" FROM IHEAD"),
    QStringLiteral(" WHERE"),
    QStringLiteral(" ((Archived = :Nolldatum) OR (Archived = NULL))"),
    QStringLiteral(" AND (Printed = True)"),
    QStringLiteral(" AND (Document = \"Invoice\")"),
};

// The numbers keep their place at the left; the chart stands beside them.
const int NumbersWidth = 296;
// The window is 740 by 250 pixels: 296 for the numbers on the left, 444 for the chart.
const QSize WindowSize(NumbersWidth + 444, 250);

} // namespace

// The labels follow the column order of AgeSql, because FormActivate hands AgeSums to the chart by
// field index.
QStringList TfmExpected::ageCategories()
{
    return { QStringLiteral("Not due"), QStringLiteral("1-30"), QStringLiteral("31-60"),
             QStringLiteral("61-90"), QStringLiteral("Over 90") };
}

TfmExpected::TfmExpected(shell::ProgramContext &context, QWidget *parent)
    : ui::Form(*context.runner, QStringLiteral("TfmExpected"), parent)
    , m_context(context)
{
    setWindowTitle(QStringLiteral("Quick sum"));
    setFixedSize(WindowSize);

    Label1 = new QLabel(QStringLiteral("Printed, unsettled invoices"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont heading(QStringLiteral("Century Schoolbook"));
    heading.setPointSize(16);
    heading.setBold(true);
    Label1->setFont(heading);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setGeometry(0, 0, NumbersWidth, 30);

    Label2 = new QLabel(QStringLiteral("Sum:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(48, 32);
    Label2->adjustSize();

    lbSumma2 = new QLabel(QStringLiteral(" "), this);
    lbSumma2->setObjectName(QStringLiteral("lbSumma2"));
    // Runs after Label2's adjustSize, so it takes that label's row and height; it is 200 pixels
    // wide and ends 8 pixels short of the chart.
    lbSumma2->setGeometry(88, Label2->y(), NumbersWidth - 88 - 8, Label2->height());

    btnStang = new QPushButton(QStringLiteral("Close"), this);
    btnStang->setObjectName(QStringLiteral("btnStang"));
    // Centred in the numbers column at x 110 and 12 pixels above the bottom; height() is already
    // the fixed 250 here.
    btnStang->setGeometry((NumbersWidth - 75) / 2, height() - 25 - 12, 75, 25);
    btnStang->setDefault(true);
    on(btnStang, &QPushButton::clicked, [this] { btnStangClick(); });

    chAge = new AgeChart(QStringLiteral("Owed, by days past due"), this);
    chAge->setObjectName(QStringLiteral("chAge"));
    // The chart fills the rest: 444 pixels wide, the full height.
    chAge->setGeometry(NumbersWidth, 0, width() - NumbersWidth, height());

    // Runs after every widget exists, as the last step of construction.
    FormCreate();
}

TfmExpected::~TfmExpected()
{
    // FormClose checks m_closed, so it does nothing here when done has already run it.
    FormClose();
}

void TfmExpected::FormCreate()
{
    qFH.setDatabaseName(m_context.DataFolder);
    sFH.addPassword(m_context.passwords.iHead);
    setHelpContext(59);
    setHelpFile(m_context.helpFile());
}

void TfmExpected::FormClose()
{
    // The query is closed and the password removed only once, whichever of done and the destructor
    // comes first.
    if (m_closed)
        return;
    qFH.close();
    sFH.removePassword(m_context.passwords.iHead);
    m_closed = true;
}

void TfmExpected::setLocale(const QLocale &locale)
{
    // Only stored here; the labels and chart use it from the next FormActivate on.
    m_locale = locale;
}

db::Currency TfmExpected::runSum(const QStringList &sql, const QString &column)
{
    // Each sum reuses qFH in the same order: set, bind, open, read the single column, close. The
    // next query therefore starts from a closed dataset.
    qFH.setSql(sql);
    // an archive date of the zero date counts as no archive date
    qFH.paramByName(QStringLiteral("Nolldatum")).setAsDate(db::zeroDate());
    qFH.open();
    const db::Currency sum = qFH.fieldByName(column).asCurrency(); // empty (no rows) reads 0
    qFH.close();
    return sum;
}

void TfmExpected::FormActivate()
{
    Summerat = runSum(InvoicedSql, QStringLiteral("Summerat"));
    Kvar = runSum(RestSql, QStringLiteral("Kvar"));
    lbSumma2->setText(sys::currencyText(Sum(), m_locale));

    // today is read once, so all four bounds come from the same day. The buckets are half-open: an
    // invoice due exactly 30 days ago equals Day30 and counts in 1-30, while one due 31 days ago
    // counts in 31-60.
    const QDate today = QDate::currentDate();
    qFH.setSql(AgeSql);
    qFH.paramByName(QStringLiteral("Nolldatum")).setAsDate(db::zeroDate());
    qFH.paramByName(QStringLiteral("Today")).setAsDate(today);
    qFH.paramByName(QStringLiteral("Day30")).setAsDate(today.addDays(-30));
    qFH.paramByName(QStringLiteral("Day60")).setAsDate(today.addDays(-60));
    qFH.paramByName(QStringLiteral("Day90")).setAsDate(today.addDays(-90));
    qFH.open();
    // Cleared before refilling, so AgeSums holds exactly one sum per column of this query.
    AgeSums.clear();
    for (int i = 0; i < qFH.fieldCount(); ++i)
        AgeSums << qFH.field(i).asCurrency();
    qFH.close();
    chAge->setBars(ageCategories(), AgeSums, m_locale);
}

bool TfmExpected::event(QEvent *event)
{
    // Both events recompute everything, so the figures are fresh whenever the window is shown or
    // regains focus.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        guarded([this] { FormActivate(); });
    return ui::Form::event(event);
}

void TfmExpected::btnStangClick()
{
    close();
}

void TfmExpected::done(int result)
{
    // Releases the query and the password before the base class ends the dialog.
    FormClose();
    ui::Form::done(result);
}

} // namespace receivables
