#pragma once

#include "RegisterForm.h"

namespace registers {

// The product register: every product in a grid sorted by code or description, the current one
// in the edit panel below it. Product codes are always typed by the user. The sales statistics
// of all products can be reset. Closing saves the product shown and removes the products
// without code and description.
class TfmArtReg : public RegisterForm
{
    Q_OBJECT

public:
    explicit TfmArtReg(shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmArtReg() override;

    void btnNyClick();
    void btnRaderaClick();
    void gdArtRegTitleClick(int column);
    void mnStatisticsClick();
    void mnHelpClick();

    QMenuBar *MainMenu1 = nullptr;
    QAction *mnBack = nullptr;
    QAction *mnPrint = nullptr;
    QAction *mnImport = nullptr;
    QAction *mnStatistics = nullptr;
    QAction *mnHelp = nullptr;

    QWidget *pnlMain = nullptr;
    ui::DbGrid *gdArtReg = nullptr;
    QFrame *pnlEdit = nullptr;

    ui::DbEdit *DBEdit1 = nullptr; // Code
    ui::DbEdit *DBEdit2 = nullptr; // Description
    ui::DbEdit *DBEdit3 = nullptr; // Unit
    ui::DbEdit *DBEdit4 = nullptr; // Price
    ui::DbEdit *DBEdit5 = nullptr; // Total sales
    ui::DbEdit *DBEdit6 = nullptr; // Periods sales
    ui::DbEdit *DBEdit7 = nullptr; // Registered
    ui::DbEdit *DBEdit8 = nullptr; // Last invoice
    QPushButton *btnNy = nullptr;
    QPushButton *btnRadera = nullptr;

    db::Session &sArtReg = session();
    db::Table &dbArtReg = table();
    ui::DataSource &dsArtReg = source();

protected:
    void titleClicked(int column) override { gdArtRegTitleClick(column); }

private:
    void createControls();
    void FormCreate();
};

} // namespace registers
