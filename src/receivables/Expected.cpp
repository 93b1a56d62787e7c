#include "Expected.h"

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

} // namespace

TfmExpected::TfmExpected(shell::ProgramContext &context, QWidget *parent)
    : ui::Form(*context.runner, QStringLiteral("TfmExpected"), parent)
    , m_context(context)
{
    setWindowTitle(QStringLiteral("Quick sum"));
    setFixedSize(296, 131);

    Label1 = new QLabel(QStringLiteral("Printed, unsettled invoices"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont heading(QStringLiteral("Century Schoolbook"));
    heading.setPointSize(16);
    heading.setBold(true);
    Label1->setFont(heading);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setGeometry(0, 0, width(), 30);

    Label2 = new QLabel(QStringLiteral("Sum:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(48, 32);
    Label2->adjustSize();

    lbSumma2 = new QLabel(QStringLiteral(" "), this);
    lbSumma2->setObjectName(QStringLiteral("lbSumma2"));
    lbSumma2->setGeometry(88, Label2->y(), width() - 88 - 8, Label2->height());

    btnStang = new QPushButton(QStringLiteral("Close"), this);
    btnStang->setObjectName(QStringLiteral("btnStang"));
    btnStang->setGeometry((width() - 75) / 2, height() - 25 - 12, 75, 25);
    btnStang->setDefault(true);
    on(btnStang, &QPushButton::clicked, [this] { btnStangClick(); });

    FormCreate();
}

TfmExpected::~TfmExpected()
{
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
    if (m_closed)
        return;
    qFH.close();
    sFH.removePassword(m_context.passwords.iHead);
    m_closed = true;
}

void TfmExpected::setLocale(const QLocale &locale)
{
    m_locale = locale;
}

db::Currency TfmExpected::runSum(const QStringList &sql, const QString &column)
{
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
}

bool TfmExpected::event(QEvent *event)
{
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
    FormClose();
    ui::Form::done(result);
}

} // namespace receivables
