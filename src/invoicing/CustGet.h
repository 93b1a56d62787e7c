#pragma once

#include "PickerForm.h"

namespace shell {
struct ProgramContext;
}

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

    QAction *&mnClose = mnBack; // the menu's item that closes is "Close"
    ui::DbNavigator *&dbnCustGet = navigator;
    ui::DbGrid *&gdCustGet = grid;
    db::Session &sCustGet = session();
    db::Table &dbCustGet = table();
    ui::DataSource &dsCustGet = source();

protected:
    void fetch() override { FetchCustomer(); }
    void titleClick(int column) override { gdCustGetTitleClick(column); }

private:
    TfmInvoice &m_editor;
};

} // namespace invoicing
