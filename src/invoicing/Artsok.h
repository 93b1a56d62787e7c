#pragma once

#include "PickerForm.h"

namespace shell {
struct ProgramContext;
}

namespace invoicing {

class TfmInvoice;

// The product picker: the product register in a list, searched as the user types; the chosen
// product fills the editor's current row.
class TfmArtsok : public ui::PickerForm
{
    Q_OBJECT

public:
    TfmArtsok(TfmInvoice &editor, shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmArtsok() override;

    void gdArtsokTitleClick(int column);
    void FetchProduct();

    ui::DbNavigator *&dbnArtSok = navigator;
    ui::DbGrid *&gdArtsok = grid;
    db::Session &sArtsok = session();
    db::Table &dbArtsok = table();
    ui::DataSource &dsArtsok = source();

protected:
    void fetch() override { FetchProduct(); }
    void titleClick(int column) override { gdArtsokTitleClick(column); }

private:
    TfmInvoice &m_editor;
};

} // namespace invoicing
