#pragma once

#include "PrintoutWindow.h"

namespace printouts {

// The customer printouts: customers picked in the grid print as a phone list, an address
// list, a sales list or a list of all their data.
class TfmCustOut : public PrintoutWindow
{
    Q_OBJECT

public:
    explicit TfmCustOut(shell::ProgramContext &context, QWidget *parent = nullptr);

    db::Session &sCustOut = m_session;
    db::Table &dbCustOut = m_source;
    ui::DataSource &dsCustOut = m_sourceData;
    db::Table &dbPrint = m_print;
    ui::DbGrid *gdCustOut = nullptr;
    QPushButton *btnTelefon = nullptr;
    QPushButton *btnAdress = nullptr;
    QPushButton *btnForsaljning = nullptr;
    QPushButton *btnAllt = nullptr;
};

// The customer register's Print command: the window shown modally and released.
void showCustomerPrintouts(shell::ProgramContext &context, QWidget *parent = nullptr);

} // namespace printouts
