#pragma once

#include "DataSource.h"
#include "MenuForm.h"
#include "ReceivablesStore.h"
#include "Session.h"
#include "Table.h"

#include <QColor>

#include <memory>

class QAction;
class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QRadioButton;

namespace shell {
struct ProgramContext;
}

namespace ui {
class DbGrid;
}

namespace receivables {

// The invoice register: the stored heads (all, not archived, archived or unprinted) with the rows
// of the selected one below them. A head can be moved into or out of the archive by hand, deleted
// with its rows, and the selected heads printed as a list with their rows.
class TfmInvRegister : public ui::MenuForm
{
    Q_OBJECT

public:
    explicit TfmInvRegister(shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmInvRegister() override;

    // The items of "Show invoices", in their order.
    enum Show { All, NotInArchive, OnlyInArchive, Unprinted };

    void rgFakturorClick(int item);
    void gdInvHeadTitleClick(int column);
    void btnArkiveraClick();
    void btnRaderaClick();
    void btnSkrivUtFakturaClick();
    // Copies the selected heads, in the order they were selected, and their rows into the
    // working tables the list printout reads; then clears the selection.
    void FillPrintTables(db::Table &printHead, db::Table &printRow);
    void done(int result) override;

    // Blue: never printed; gray: printed and archived; black: printed and open.
    static QColor headColour(const QVariant &printed, const QVariant &archived);

    QFrame *pnlMain = nullptr;
    QLabel *lbInvoices = nullptr;
    ui::DbGrid *gdInvHead = nullptr;
    QFrame *pnlButtons = nullptr;
    QLabel *lbForklar = nullptr;
    QLabel *Label3 = nullptr;
    QGroupBox *rgFakturor = nullptr;
    QButtonGroup *rgFakturorItems = nullptr;
    QPushButton *btnArkivera = nullptr;
    QPushButton *btnRadera = nullptr;
    QPushButton *btnSkrivUtFaktura = nullptr;
    QFrame *pnlRows = nullptr;
    QLabel *lbRows = nullptr;
    ui::DbGrid *gdInvRow = nullptr;

    // Sessions first: they outlive the tables opened in them.
    db::Session sInvHead { QStringLiteral("sInvHead") };
    db::Session sInvRow { QStringLiteral("sInvRow") };
    db::Table dbInvHead { sInvHead };
    ui::DataSource dsInvHead;
    db::Table dbInvRow { sInvRow };
    ui::DataSource dsInvRow;

private:
    void createControls();
    QFrame *createTitledPanel(const QString &name, const QString &title, QLabel *&titleLabel);
    void FormCreate();
    void FormClose();
    void openTables();
    void closeTables();
    bool currentHead(qint64 &id);
    void reloadViews();

    shell::ProgramContext &m_context;
    std::unique_ptr<ReceivablesStore> m_store;
    bool m_closed = false;
};

} // namespace receivables
