#pragma once

#include "DataSource.h"
#include "HeadListForm.h"
#include "Query.h"
#include "ReminderLayout.h"

#include <QDate>

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class DbEdit;
}

namespace receivables {

// The reminder list's statement as the window runs it, in the order of orderBy (a field of the
// list, "i.Due" when it opens); :LIMIT is the last due date that is overdue.
QStringList reminderListSql(const QString &orderBy = QStringLiteral("i.Due"));

// The reminders window: the printed invoices that are overdue and unpaid, each with the dates of
// the reminders printed for it, and the printing of the next reminder (up to three). A reminder
// counts, and its date is recorded in Reminders, only once it has been sent to a printer.
//
// Two faces: the list (grid, and the strip of the selected invoice with Skip and Print) and the
// print face (the prepared reminder, its editable text, Yes and No).
//
// The list carries each head's ID: invoice numbers need not be unique, so Skip and the head a
// reminder prints from are found by ID. The reminder dates stay recorded by invoice number.
class TfmReminders : public HeadListForm
{
    Q_OBJECT

public:
    explicit TfmReminders(shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmReminders() override;

    // ---- Handlers ----
    void btnSkipClick();
    void btnPrintClick();
    void btnYesClick();
    void btnNoClick();
    void gdIHeadTitleClick(int column);
    void qRemindersCalcFields(db::Dataset &dataset);

    // ---- Routines ----
    void PrepareReminder();
    void SaveReminderDate(int level);
    ReminderPrintValues reminderValues();
    void SetReminderValuesM(ReminderLayout &layout);
    void SetReminderValuesUS(ReminderLayout &layout);

    // ---- State ----
    int ReminderLevel = 0; // the level (1 to 4) of the reminder being prepared
    bool ReminderPrinted = false; // the layout sent the reminder to a printer
    QDate Today; // the day the window was opened
    QDate LimitDate; // listed: due before this day
    std::array<int, 3> ReminderDays {}; // ReminderNDays: level N is due on the due date plus these

    // ---- Controls ----
    ui::DbGrid *gdIHead = nullptr;
    QFrame *pnlInvoice = nullptr;
    QLabel *lbInvoiceNo = nullptr;
    ui::DbEdit *dbedInvoiceNo = nullptr;
    QLabel *lbInvoiceDate = nullptr;
    ui::DbEdit *dbedInvoiceDate = nullptr;
    QLabel *lbDue = nullptr;
    ui::DbEdit *dbedDue = nullptr;
    QLabel *lbCustomer = nullptr;
    ui::DbEdit *dbedCustomer = nullptr;
    QLabel *lbTotal = nullptr;
    ui::DbEdit *dbedTotal = nullptr;
    QLabel *lbRest = nullptr;
    ui::DbEdit *dbedRest = nullptr;
    QLabel *lbDelayed = nullptr;
    ui::DbEdit *dbedDelayed = nullptr;
    QLabel *lbSelected = nullptr;
    QPushButton *btnSkip = nullptr;
    QPushButton *btnPrint = nullptr;

    QFrame *pnlPrint = nullptr;
    QLabel *lbCust = nullptr;
    QLineEdit *edCust = nullptr;
    QLabel *lbInvNo = nullptr;
    QLineEdit *edInvNo = nullptr;
    QLabel *lbInvDate = nullptr;
    QLineEdit *edInvDate = nullptr;
    QLabel *lbD = nullptr;
    QLineEdit *edD = nullptr;
    QLabel *lbTot = nullptr;
    QLineEdit *edTot = nullptr;
    QLabel *lbRes = nullptr;
    QLineEdit *edRes = nullptr;
    QLabel *lbDel = nullptr;
    QLineEdit *edDel = nullptr;
    QLabel *lbRemPrinted = nullptr;
    QLineEdit *edRemPrinted = nullptr;
    QLabel *lbLastRem = nullptr;
    QLineEdit *edLastRem = nullptr;
    QLabel *lbProposed = nullptr;
    QLineEdit *edProp1 = nullptr;
    QLineEdit *edProp2 = nullptr;
    QLineEdit *edProp3 = nullptr;
    QLabel *lbHint = nullptr;
    QFrame *pnlThis = nullptr;
    QLabel *lbThis = nullptr;
    QLabel *lbNo = nullptr;
    QLineEdit *edNo = nullptr;
    QLabel *lbText = nullptr;
    QPlainTextEdit *mText = nullptr;
    QLabel *lbPrint = nullptr;
    QPushButton *btnYes = nullptr;
    QPushButton *btnNo = nullptr;

    // ---- Tables ----
    // The session first: it outlives the queries run in it.
    db::Session &sIHeadR = session();
    db::Query qReminders { sIHeadR }; // the list
    db::Query qReminders2 { sIHeadR }; // the full head of the selected invoice
    db::Query qReminders3; // the reminder dates (default session: no password)
    ui::DataSource dsReminders;

protected:
    void layOut() override;

private:
    void FormCreate();
    void createListFace();
    void createPrintFace();
    // Runs the list again: the three-line text ending in this order.
    void reloadList(const QString &orderBy);
    void showListFace(bool list);

    qint64 m_selectedID = 0; // the head the prepared reminder is for
    QString m_selectedNo; // its invoice number: the reminder dates are recorded under it
};

} // namespace receivables
