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

    QMenuBar *MainMenu1 = nullptr;
    QAction *mnBack = nullptr;
    QAction *mnHelp = nullptr;
    ui::DbNavigator *dbnArtSok = nullptr;
    ui::DbGrid *gdArtsok = nullptr;

    db::Session sArtsok { QStringLiteral("sArtsok") };
    db::Table dbArtsok { sArtsok };
    ui::DataSource dsArtsok;

protected:
    void fetch() override { FetchProduct(); }

private:
    TfmInvoice &m_editor;
    shell::ProgramContext &m_context;
};

} // namespace invoicing
