#pragma once

#include "DataSource.h"
#include "PickerForm.h"
#include "Session.h"
#include "Table.h"

class QAction;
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
class TfmCustGet : public ui::PickerForm
{
    Q_OBJECT

public:
    TfmCustGet(TfmInvoice &editor, shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmCustGet() override;

    void gdCustGetTitleClick(int column);
    void FetchCustomer();

    QMenuBar *MainMenu1 = nullptr;
    QAction *mnClose = nullptr;
    QAction *mnHelp = nullptr;
    ui::DbNavigator *dbnCustGet = nullptr;
    ui::DbGrid *gdCustGet = nullptr;

    db::Session sCustGet { QStringLiteral("sCustGet") };
    db::Table dbCustGet { sCustGet };
    ui::DataSource dsCustGet;

protected:
    void fetch() override { FetchCustomer(); }

private:
    TfmInvoice &m_editor;
    shell::ProgramContext &m_context;
};

} // namespace invoicing
