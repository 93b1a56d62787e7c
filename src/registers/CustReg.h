#pragma once

#include "RegisterForm.h"

#include <memory>

class QLabel;

namespace registers {

class CustomerEInvoiceFields;
class CustomerNumbers;

// The customer register: every customer in a grid sorted by company, reference or number, the
// current one in the edit panel below it. New customers can get their numbers automatically;
// the sales statistics of all customers can be reset; one customer's invoices can be listed.
// Closing saves the customer shown and removes the customers without company and reference.
class TfmCustreg : public RegisterForm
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

    QMenuBar *MainMenu1 = nullptr;
    QAction *mnBack = nullptr;
    QAction *mnPrint = nullptr;
    QAction *mnImport = nullptr;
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

    db::Session &sCustReg = session();
    db::Table &dbCustReg = table();
    ui::DataSource &dsCustReg = source();

protected:
    void titleClicked(int column) override { gdCustregTitleClick(column); }
    // nothing typed: every field empty, but for the number New may have filled in
    bool isBlankNewRecord() override;
    // gives back an abandoned automatic number
    void afterCleanup() override;

private:
    void createControls();
    void layOutForCountry();
    void FormCreate();
    void dbCustRegBeforePost();
    void connectEInvoiceFields();

    std::unique_ptr<CustomerNumbers> m_numbers; // with automatic customer numbers only
    std::unique_ptr<CustomerEInvoiceFields> m_eInvoice; // the section "E-invoice"
    QString m_deletedNumber; // the customer being deleted, whose e-invoice record goes too
    bool m_insertByNew = false; // the record being inserted was started by New
    QString m_newNumber; // the number New gave the record it started
};

} // namespace registers
