#pragma once

#include "DataSource.h"
#include "PickerForm.h"
#include "Table.h"

class QPushButton;

namespace shell {
struct ProgramContext;
}

namespace ui {
class DbGrid;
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

    ui::DbGrid *gdTaxes = nullptr;
    QPushButton *btnClose = nullptr;

    db::Table dbTaxes; // open for the window's life
    ui::DataSource dsTaxes;

protected:
    void fetch() override { FetchTax(); }
    void resizeEvent(QResizeEvent *event) override;

private:
    TfmInvoice &m_editor;
};

} // namespace invoicing
