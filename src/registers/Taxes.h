#pragma once

#include "DataSource.h"
#include "Form.h"
#include "Table.h"

class QAction;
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

class TfmqrTaxPrint;

// The tax register: the tax rates (a description and a percentage) the invoice editor's tax
// picker offers, kept in a list with two edit fields below it and printed as a list. Closing
// removes the rates without a description.
class TfmTaxes : public ui::Form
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
    // Saves the rate shown and removes the rates without a description. Throws when the save
    // fails; the window then stays open.
    void FormClose();
    void done(int result) override;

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

    db::Table dbTaxes; // the default session: the table has no password
    ui::DataSource dsTaxes;

private:
    void createControls();
    bool saveCurrent(); // what was typed, written and saved; false when the user must mend it

    shell::ProgramContext &m_context;
    TfmqrTaxPrint &m_printout;
    bool m_closed = false;
};

} // namespace registers
