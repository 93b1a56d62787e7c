#pragma once

#include "DataSource.h"
#include "Form.h"
#include "Session.h"
#include "Table.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;

namespace shell {
struct ProgramContext;
}

namespace ui {
class DbGrid;
class DbNavigator;
} // namespace ui

namespace invoicing {

class TfmInvoice;

// The customer picker: the customer register in a list, searched as the user types; the chosen
// customer fills the editor's head.
class TfmCustGet : public ui::Form
{
    Q_OBJECT

public:
    TfmCustGet(TfmInvoice &editor, shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmCustGet() override;

    void edSokChange();
    void gdCustGetTitleClick(int column);
    void FetchCustomer();
    void done(int result) override;

    QMenuBar *MainMenu1 = nullptr;
    QAction *mnClose = nullptr;
    QAction *mnHelp = nullptr;
    QFrame *pnlSort = nullptr;
    QLabel *lbSortorder1 = nullptr;
    QLabel *lbSortorder2 = nullptr;
    QLineEdit *edSok = nullptr;
    ui::DbNavigator *dbnCustGet = nullptr;
    ui::DbGrid *gdCustGet = nullptr;

    db::Session sCustGet{QStringLiteral("sCustGet")};
    db::Table dbCustGet{sCustGet};
    ui::DataSource dsCustGet;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void FormClose();

    TfmInvoice &m_editor;
    shell::ProgramContext &m_context;
};

} // namespace invoicing
