/*
 * Lists one customer's saved invoices from IHEAD in a read-only grid, ordered by due date, and
 * previews their printed list. The constructor builds the menu, grid and Print button, points the
 * query at the data folder and adds the IHEAD password to the session. Every show and every
 * activation of the window reruns the query for CustomerNo, so the opener sets CustomerNo and
 * CompanyName before the window is shown. done runs FormClose once, which closes the query,
 * removes the password and sets m_closed so later activations no longer rerun the query.
 */
#include "CustInvoices.h"

#include "DbGrid.h"
#include "FormParts.h"
#include "ProgramContext.h"
#include "qrCustInv.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace registers {

TfmCustInvoices::TfmCustInvoices(shell::ProgramContext &context, QWidget *parent)
    : ui::MenuForm(*context.runner, QStringLiteral("TfmCustInvoices"), parent)
    , m_context(context)
{
    setWindowTitle(QStringLiteral("Orvalen - customers invoices"));
    resize(800, 571);

    QVBoxLayout *layout
        = addMenu(m_context.help, m_context.helpFile(), QStringLiteral("IDH_CustInvoices"));
    pnlmain = new QWidget(this);
    pnlmain->setObjectName(QStringLiteral("pnlmain"));
    layout->addWidget(pnlmain);

    // every column of the query, titled by its name
    gdInvoices = new ui::DbGrid(dsInvoices, runner(), pnlmain);
    gdInvoices->setObjectName(QStringLiteral("gdInvoices"));
    gdInvoices->setAccessibleName(QStringLiteral("Invoices"));
    gdInvoices->setReadOnly(true);
    btnPrint = new QPushButton(QStringLiteral("Print"), pnlmain);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setAutoDefault(false);

    on(btnPrint, &QPushButton::clicked, [this] { btnPrintClick(); });

    // FormCreate
    qInvoices.setDatabaseName(m_context.DataFolder);
    // Added here and removed in FormClose, so the password stays in the session only while the
    // window is open.
    sInvoices.addPassword(m_context.passwords.iHead);
    dsInvoices.setDataset(&qInvoices);
    setHelpContext(39);
    setHelpFile(m_context.helpFile());
}

TfmCustInvoices::~TfmCustInvoices() = default;

void TfmCustInvoices::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    // the grid over two thirds of the window's height, the button centred 5 pixels under it
    gdInvoices->setGeometry(0, 0, pnlmain->width(), height() * 2 / 3);
    // At least 75 by 25; in a panel 800 wide a 75-wide button starts at (800 - 75) / 2 = 362.
    const QSize button = btnPrint->sizeHint().expandedTo(QSize(75, 25));
    btnPrint->setGeometry((pnlmain->width() - button.width()) / 2, gdInvoices->height() + 5,
                          button.width(), button.height());
}

void TfmCustInvoices::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // The first show already runs the query, so CustomerNo must be set before showModal.
    guarded([this] { FormActivate(); });
}

void TfmCustInvoices::changeEvent(QEvent *event)
{
    ui::Form::changeEvent(event);
    // ActivationChange also arrives when the window loses focus; isActiveWindow limits the rerun
    // to regaining it, and m_closed stops it once FormClose has closed the query and dropped the
    // password.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_closed)
        guarded([this] { FormActivate(); });
}

void TfmCustInvoices::FormActivate()
{
    // Closed before its SQL is rebuilt, so each activation opens a fresh result.
    qInvoices.close();
    qInvoices.clearSql();
    qInvoices.addSql(
        QStringLiteral("SELECT \"Invoice no\", \"Invoice date\", Total, Due, Paid, Delay"));
    qInvoices.addSql(QStringLiteral("FROM IHEAD "));
    qInvoices.addSql(QStringLiteral("WHERE \"Customer no\" = :CustNo ORDER BY Due"));
    // The number goes in as a bound parameter, not as part of the SQL text.
    qInvoices.paramByName(QStringLiteral("CustNo")).setAsString(CustomerNo);
    qInvoices.open();
}

void TfmCustInvoices::btnPrintClick()
{
    // Without a printout the button does nothing.
    if (!printout)
        return;
    printout->qrlbCustomerNo->caption = CustomerNo;
    printout->qrlbCompany->caption = CompanyName;
    printout->report().preview();
    FormActivate(); // active again after the preview: the list afresh, from its first row
}

void TfmCustInvoices::mnBackClick()
{
    close();
}

void TfmCustInvoices::FormClose()
{
    qInvoices.close();
    sInvoices.removePassword(m_context.passwords.iHead);
    m_closed = true;
}

void TfmCustInvoices::done(int result)
{
    // FormClose sets m_closed, so a second call to done skips it.
    if (!m_closed)
        guarded([this] { FormClose(); });
    ui::Form::done(result);
}

void showCustomerInvoices(shell::ProgramContext &context,
                          QWidget *parent,
                          const QString &customerNo,
                          const QString &companyName)
{
    // The list is made first and the printout after it; locals are destroyed in reverse order, so
    // the printout goes before the list it was built with.
    TfmCustInvoices list(context, parent);
    TfmqrCustInv printout(context, list);
    // Set before showModal, because showEvent runs the query with CustomerNo.
    list.CompanyName = companyName;
    list.CustomerNo = customerNo;
    list.showModal();
}

} // namespace registers
