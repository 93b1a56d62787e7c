#pragma once

#include "PickerForm.h"

#include <QColor>

class QAction;
class QLabel;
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

    QMenuBar *MainMenu1 = nullptr;
    QAction *mnBack = nullptr;
    QAction *mnHelp = nullptr;
    QLabel *lbForklar = nullptr;
    ui::DbGrid *gdFaktsok = nullptr;
    ui::DbNavigator *dbnfaktsok = nullptr;

protected:
    void fetch() override { FetchInvoice(); }

private:
    TfmInvoice &m_editor;
};

} // namespace invoicing
