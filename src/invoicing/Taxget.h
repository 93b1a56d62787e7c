#pragma once

#include "PickerForm.h"

class QPushButton;

namespace shell {
struct ProgramContext;
}

namespace invoicing {

class TfmInvoice;

// The tax picker: the tax codes in an editable list; the chosen one turns the editor's current
// row into a tax row.
class TfmTaxget : public ui::PickerForm
{
    Q_OBJECT

public:
    TfmTaxget(TfmInvoice &editor, shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmTaxget() override;

    void FetchTax();

    ui::DbGrid *&gdTaxes = grid;
    QPushButton *btnClose = nullptr;

    db::Table &dbTaxes = table(); // in the default session, open for the window's life
    ui::DataSource &dsTaxes = source();

protected:
    void fetch() override { FetchTax(); }
    void resizeEvent(QResizeEvent *event) override;

private:
    TfmInvoice &m_editor;
};

} // namespace invoicing
