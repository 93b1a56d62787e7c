#pragma once

#include "DataSource.h"
#include "Form.h"
#include "Session.h"
#include "Table.h"

#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenuBar;
class QPushButton;

namespace shell {
struct ProgramContext;
}

namespace ui {
class DbEdit;
class DbGrid;
} // namespace ui

namespace registers {

class CustomerNumbers;

// The customer register: every customer in a grid sorted by company, reference or number, the
// current one in the edit panel below it. New customers can get their numbers automatically;
// the sales statistics of all customers can be reset; one customer's invoices can be listed.
// Closing saves the customer shown and removes the customers without company and reference.
class TfmCustreg : public ui::Form
{
    Q_OBJECT

public:
    explicit TfmCustreg(shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmCustreg() override;

    void btnNewClick();
    void btnDeleteClick();
    void btnShowClick();
    void gdCustregTitleClick(int column);
    void Resetstatistics1Click();
    void mnHelpClick();
    // Saves the customer shown, gives back an abandoned automatic number and removes the
    // customers without company and reference. Throws when the save fails (the message was
    // shown); the window then stays open.
    void FormClose();
    void done(int result) override;

    QMenuBar *MainMenu1 = nullptr;
    QAction *mnBack = nullptr;
    QAction *mnPrint = nullptr;
    QAction *Resetstatistics1 = nullptr;
    QAction *mnHelp = nullptr;

    QWidget *pnlMain = nullptr;
    ui::DbGrid *gdCustreg = nullptr;
    QFrame *pnlEdit = nullptr;

    ui::DbEdit *DBEdit1 = nullptr; // Cust. no
    ui::DbEdit *DBEdit2 = nullptr; // Company
    ui::DbEdit *DBEdit3 = nullptr; // Reference
    ui::DbEdit *DBEdit4 = nullptr; // Address line 1
    ui::DbEdit *dbedAddressLine2 = nullptr;
    ui::DbEdit *dbedState = nullptr;
    ui::DbEdit *dbedZip = nullptr;
    ui::DbEdit *DBEdit8 = nullptr; // City
    ui::DbEdit *DBEdit12 = nullptr; // E-mail
    ui::DbEdit *dbedPhone = nullptr;
    ui::DbEdit *DBEdit10 = nullptr; // Fax
    ui::DbEdit *DBEdit11 = nullptr; // Mobile
    ui::DbEdit *DBEdit13 = nullptr; // Total sales
    ui::DbEdit *DBEdit14 = nullptr; // Periods sales
    ui::DbEdit *DBEdit15 = nullptr; // Registered
    ui::DbEdit *DBEdit16 = nullptr; // Last invoice
    ui::DbEdit *dbedNote = nullptr;

    QLabel *lbCustNo = nullptr;
    QLabel *lbCompany = nullptr;
    QLabel *lbReference = nullptr;
    QLabel *lbAddressLine1 = nullptr;
    QLabel *lbAddressLine2 = nullptr;
    QLabel *lbState = nullptr;
    QLabel *lbZip = nullptr;
    QLabel *lbCity = nullptr;
    QLabel *lbEmail = nullptr;
    QLabel *lbPhone = nullptr;
    QLabel *lbFax = nullptr;
    QLabel *lbMobile = nullptr;
    QLabel *lbTotalSales = nullptr;
    QLabel *lbPeriodsSales = nullptr;
    QLabel *lbRegistered = nullptr;
    QLabel *lbLastInvoice = nullptr;
    QLabel *lbNote = nullptr;

    QPushButton *btnNew = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnShow = nullptr;

    // The session first: it outlives the table opened in it.
    db::Session sCustReg { QStringLiteral("sCustReg") };
    db::Table dbCustReg { sCustReg };
    ui::DataSource dsCustReg;

private:
    void createControls();
    void layOutForCountry();
    void FormCreate();
    bool commitEdits(); // what was typed into the edit fields, written to the record
    void dbCustRegBeforePost();
    db::PostErrorAction dbCustRegPostError(const db::EngineError &error);
    bool isBlankNewRecord();
    void giveBackAbandonedNumber();

    shell::ProgramContext &m_context;
    std::unique_ptr<CustomerNumbers> m_numbers; // with automatic customer numbers only
    bool m_insertByNew = false; // the record being inserted was started by New
    QString m_newNumber; // the number New gave the record it started
    bool m_closed = false;
};

} // namespace registers
