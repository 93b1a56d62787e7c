#pragma once

#include "DataSource.h"
#include "Form.h"
#include "Session.h"
#include "Table.h"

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

// The product register: every product in a grid sorted by code or description, the current one
// in the edit panel below it. Product codes are always typed by the user. The sales statistics
// of all products can be reset. Closing saves the product shown.
class TfmArtReg : public ui::Form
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
    // Saves the product shown and removes the products without code and description. Throws
    // when the save fails (the message was shown); the window then stays open.
    void FormClose();
    void done(int result) override;

    QMenuBar *MainMenu1 = nullptr;
    QAction *mnBack = nullptr;
    QAction *mnPrint = nullptr;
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

    // The session first: it outlives the table opened in it.
    db::Session sArtReg { QStringLiteral("sArtReg") };
    db::Table dbArtReg { sArtReg };
    ui::DataSource dsArtReg;

private:
    void createControls();
    void FormCreate();
    bool commitEdits(); // what was typed into the edit fields, written to the record
    void dbArtRegBeforePost();
    db::PostErrorAction dbArtRegPostError(const db::EngineError &error);

    shell::ProgramContext &m_context;
    bool m_closed = false;
};

} // namespace registers
