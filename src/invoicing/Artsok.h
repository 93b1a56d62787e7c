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

// The product picker: the product register in a list, searched as the user types; the chosen
// product fills the editor's current row.
class TfmArtsok : public ui::Form
{
    Q_OBJECT

public:
    TfmArtsok(TfmInvoice &editor, shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmArtsok() override;

    void edSokChange();
    void gdArtsokTitleClick(int column);
    void FetchProduct();
    void done(int result) override;

    QMenuBar *MainMenu1 = nullptr;
    QAction *mnBack = nullptr;
    QAction *mnHelp = nullptr;
    QFrame *pnlSort = nullptr;
    QLabel *lbSortorder1 = nullptr;
    QLabel *lbSortorder2 = nullptr;
    QLineEdit *edSok = nullptr;
    ui::DbNavigator *dbnArtSok = nullptr;
    ui::DbGrid *gdArtsok = nullptr;

    db::Session sArtsok{QStringLiteral("sArtsok")};
    db::Table dbArtsok{sArtsok};
    ui::DataSource dsArtsok;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void FormClose();

    TfmInvoice &m_editor;
    shell::ProgramContext &m_context;
};

} // namespace invoicing
