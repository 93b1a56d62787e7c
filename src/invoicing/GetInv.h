#pragma once

#include "PickerForm.h"

#include <QColor>

class QLabel;

namespace shell {
struct ProgramContext;
}

namespace invoicing {

class TfmInvoice;

// The finder of stored invoices: every head of the editor's IHead table, coloured by whether it
// was printed and archived; the chosen one is opened in the editor.
class TfmGetInv : public ui::PickerForm
{
    Q_OBJECT

public:
    TfmGetInv(TfmInvoice &editor, shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmGetInv() override;

    void gdFaktsokTitleClick(int column);
    void FetchInvoice(); // opens the current head in the editor and closes

    // Blue: never printed; black: printed; gray: printed and archived.
    static QColor headColour(const QVariant &printed, const QVariant &archived);

    QLabel *lbForklar = nullptr;
    ui::DbGrid *&gdFaktsok = grid;
    ui::DbNavigator *&dbnfaktsok = navigator;

protected:
    void fetch() override { FetchInvoice(); }
    void titleClick(int column) override { gdFaktsokTitleClick(column); }

private:
    TfmInvoice &m_editor;
};

} // namespace invoicing
