#pragma once

#include "PrintoutWindow.h"

namespace printouts {

// The product printouts: products picked in the grid print as a price list, a sales list or a
// list of all their data, on A4 in every country.
class TfmArtut : public PrintoutWindow
{
    Q_OBJECT

public:
    explicit TfmArtut(shell::ProgramContext &context, QWidget *parent = nullptr);

    db::Session &sArtUt = m_session;
    db::Table &dbArtUt = m_source;
    ui::DataSource &dsArtUt = m_sourceData;
    db::Table &dbPrint = m_print;
    ui::DbGrid *gdArtUt = nullptr;
    QPushButton *btnPris = nullptr;
    QPushButton *btnForsaljning = nullptr;
    QPushButton *btnAllt = nullptr;
};

// The product register's Print command: the window shown modally and released.
void showProductPrintouts(shell::ProgramContext &context, QWidget *parent = nullptr);

} // namespace printouts
