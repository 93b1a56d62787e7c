#pragma once

#include "Form.h"
#include "RegisterImport.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace db {
class Session;
}

namespace shell {
struct ProgramContext;
}

namespace registers {

// Filling the customer or product register from a CSV file: the file's columns with the field
// each goes to (guessed from the header, changeable), a preview of the first rows as they would
// be imported, a check that reports row by row what would be added, updated or refused and why,
// and Import, which writes every row that passes in one transaction.
class TfmImport : public ui::Form
{
    Q_OBJECT

public:
    TfmImport(shell::ProgramContext &context,
              db::Session &session,
              data::RegisterImport import,
              const QString &fileName,
              QWidget *parent = nullptr);
    ~TfmImport() override;

    // The rows the import wrote, once accepted.
    const data::ImportCounts &imported() const { return m_imported; }

    void cbFieldChange(int column, int field);
    void btnCheckClick();
    void btnImportClick();

    QLabel *lbFile = nullptr;
    QTableWidget *grdColumns = nullptr;
    QTableWidget *grdPreview = nullptr;
    QListWidget *lstReport = nullptr;
    QLabel *lbSummary = nullptr;
    QPushButton *btnCheck = nullptr;
    QPushButton *btnImport = nullptr;
    QPushButton *btnCancel = nullptr;

    static constexpr int PreviewRows = 10;

private:
    void createControls(const QString &fileName);
    void fillPreview();
    // The dry run shown in the report; returns its counts.
    data::ImportCounts check();
    QString recordName(int count) const;

    shell::ProgramContext &m_context;
    db::Session &m_session;
    data::RegisterImport m_import;
    data::CustomerNumbering m_numbering;
    data::ImportCounts m_imported;
};

// Asks for a CSV file and runs the import window on it; true when records were imported.
bool importIntoRegister(shell::ProgramContext &context,
                        db::Session &session,
                        data::ImportRegister target,
                        ui::Form &register_);

} // namespace registers
