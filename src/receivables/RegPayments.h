#pragma once

#include "Currency.h"
#include "DataSource.h"
#include "MenuForm.h"
#include "ReceivablesStore.h"
#include "Session.h"
#include "Table.h"

#include <QLocale>

#include <memory>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace shell {
struct ProgramContext;
}

namespace ui {
class DbEdit;
class DbGrid;
} // namespace ui

namespace receivables {

// Registering payments: the printed invoices that are neither archived nor standard invoices,
// and under them the payment of the selected one, its amount and date, what will remain and how
// late it came. Register stores the payment; an invoice paid in full goes to the archive and
// leaves the list.
class TfmRegpayments : public ui::MenuForm
{
    Q_OBJECT

public:
    explicit TfmRegpayments(shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmRegpayments() override;

    void dbedInvoiceNoChange();
    void edAmountExit();
    void edDateExit();
    void btnRegisterClick();
    void gdInvHTitleClick(int column);
    void done(int result) override;

    // Dates and money show and are read in this locale (the user's).
    void setLocale(const QLocale &locale);

    // The view's filter: printed (an invoice number), not archived, not a standard invoice.
    static QString paymentFilter();

    ui::DbGrid *gdInvH = nullptr;
    QFrame *pnl2 = nullptr;
    QLabel *lbInNo = nullptr;
    ui::DbEdit *dbedInvoiceNo = nullptr;
    QLabel *lbAmount = nullptr;
    QLineEdit *edAmount = nullptr;
    QLabel *lbDate = nullptr;
    QLineEdit *edDate = nullptr;
    QLabel *lbRest = nullptr;
    QLineEdit *edRest = nullptr;
    QLabel *lbDelayd = nullptr;
    QLineEdit *edDelayed = nullptr;
    QPushButton *btnRegister = nullptr;

    // Sessions first: they outlive the tables opened in them.
    db::Session sInvH { QStringLiteral("sInvH") };
    db::Table dbInvH { sInvH };
    ui::DataSource dsInvH;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void FormCreate();
    void FormClose();
    db::Currency baseAmount();
    std::optional<db::Currency> readAmount() const;
    QDate readDate() const;
    void showRest(db::Currency amount);

    shell::ProgramContext &m_context;
    QLocale m_locale = QLocale::system();
    std::unique_ptr<ReceivablesStore> m_store;
    bool m_closed = false;
};

} // namespace receivables
