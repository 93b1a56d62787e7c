#pragma once

#include "RegisterForm.h"

class QLabel;

namespace registers {

class TfmqrTaxPrint;

// The tax register: the tax rates (a description and a percentage) the invoice editor's tax
// picker offers, kept in a list with two edit fields below it and printed as a list. Closing
// removes the rates without a description.
class TfmTaxes : public RegisterForm
{
    Q_OBJECT

public:
    // The list printout prints this window's table.
    TfmTaxes(shell::ProgramContext &context, TfmqrTaxPrint &printout, QWidget *parent = nullptr);
    ~TfmTaxes() override;

    void btnNyClick();
    void btnRaderaClick();
    void mnBackClick();
    void mnPrintClick();
    void mnHjalpClick();

    QMenuBar *MainMenu1 = nullptr;
    QAction *mnBack = nullptr;
    QAction *mnPrint = nullptr;
    QAction *mnHjalp = nullptr;
    QWidget *Panel1 = nullptr;
    ui::DbGrid *gdTaxes = nullptr;
    QLabel *lbMomssats = nullptr;
    ui::DbEdit *dbedDescription = nullptr;
    QLabel *Label1 = nullptr;
    ui::DbEdit *dbedPercent = nullptr;
    QPushButton *btnNy = nullptr;
    QPushButton *btnRadera = nullptr;
    QLabel *lbInstruktion1 = nullptr;
    QLabel *lbInstruktion2 = nullptr;

    db::Table &dbTaxes = table(); // the default session: the table has no password
    ui::DataSource &dsTaxes = source();

private:
    void createControls();

    TfmqrTaxPrint &m_printout;
};

} // namespace registers
