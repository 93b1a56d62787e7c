#pragma once

#include "Currency.h"
#include "Form.h"
#include "Query.h"
#include "Session.h"

#include <QList>
#include <QLocale>

class QLabel;
class QPushButton;

namespace shell {
struct ProgramContext;
}

namespace receivables {

class AgeChart;

// The quick sum: what is still owed on printed invoices. The full totals of the printed,
// unarchived invoices without a registered payment, plus the rests of those with one; credit
// invoices and receipts do not count. Beside the sum, a bar chart of the same money by how long
// it is past due. Worked out afresh whenever the window becomes active.
class TfmExpected : public ui::Form
{
    Q_OBJECT

public:
    explicit TfmExpected(shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmExpected() override;

    void FormActivate();
    void btnStangClick();

    // The two sums and their total, as the last activation found them.
    db::Currency Summerat;
    db::Currency Kvar;
    db::Currency Sum() const { return Summerat + Kvar; }
    // The same money by age: not due yet, 1-30, 31-60, 61-90 and over 90 days past due.
    QList<db::Currency> AgeSums;
    static QStringList ageCategories();

    // Money shows in this locale (the user's).
    void setLocale(const QLocale &locale);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lbSumma2 = nullptr;
    QPushButton *btnStang = nullptr;
    AgeChart *chAge = nullptr;

    // Sessions first: they outlive the queries run in them.
    db::Session sFH { QStringLiteral("sFH") };
    db::Query qFH { sFH };

protected:
    bool event(QEvent *event) override;
    void done(int result) override;

private:
    void FormCreate();
    void FormClose();
    db::Currency runSum(const QStringList &sql, const QString &column);

    shell::ProgramContext &m_context;
    QLocale m_locale = QLocale::system();
    bool m_closed = false;
};

} // namespace receivables
