/*
 * Maps a CSV file's columns to register fields, previews the mapped rows, and runs the register
 * import either as a dry run or for real. The constructor builds the controls and then the
 * preview. Changing a column's field updates the mapping, resets every field box and the preview,
 * and clears the report. Check asks the import for its plan and lists each row's outcome. Import
 * repeats that check, asks the user according to the counts, then applies and accepts.
 * importIntoRegister picks and reads the file and runs this window modally over the register.
 */
#include "Import.h"

#include "CustomerNumbers.h"
#include "EngineError.h"
#include "FormParts.h"
#include "ModalRunner.h"
#include "ProgramContext.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>

namespace registers {

namespace {

const QSize WindowSize(760, 600);

} // namespace

TfmImport::TfmImport(shell::ProgramContext &context,
                     db::Session &session,
                     data::RegisterImport import,
                     const QString &fileName,
                     QWidget *parent)
    : ui::Form(*context.runner, QStringLiteral("TfmImport"), parent)
    , m_context(context)
    , m_session(session)
    , m_import(std::move(import))
{
    // Only customers get automatic numbering; for products m_numbering is passed to plan and apply
    // as default-constructed.
    if (m_import.target() == data::ImportRegister::Customers)
        m_numbering = importNumbering(m_context.DataFolder);
    // The controls must exist before fillPreview, which fills grdPreview.
    createControls(fileName);
    fillPreview();
}

TfmImport::~TfmImport() = default;

void TfmImport::createControls(const QString &fileName)
{
    setWindowTitle(m_import.target() == data::ImportRegister::Customers
                       ? QStringLiteral("Orvalen - import customers")
                       : QStringLiteral("Orvalen - import products"));
    setFixedSize(WindowSize);
    const data::CsvTable &file = m_import.file();

    // The separator goes in through a two-argument arg, so the encoding fills %3 and the separator
    // fills %4.
    lbFile = ui::placeLabel(this, QStringLiteral("lbFile"),
                            QStringLiteral("%1: %2 rows, %3, separated by \"%4\"")
                                .arg(QFileInfo(fileName).fileName())
                                .arg(file.rows.size())
                                .arg(file.encoding, file.separator),
                            QRect(10, 8, 740, 20));

    // One row per header column: the column's title, a field box, and the first data row's value.
    grdColumns = new QTableWidget(int(file.header.size()), 3, this);
    grdColumns->setObjectName(QStringLiteral("grdColumns"));
    grdColumns->setGeometry(10, 50, 360, 200);
    grdColumns->setHorizontalHeaderLabels({ QStringLiteral("Column in the file"),
                                            QStringLiteral("Field"),
                                            QStringLiteral("First value") });
    grdColumns->verticalHeader()->hide();
    grdColumns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdColumns->setSelectionMode(QAbstractItemView::NoSelection);
    ui::placeLabelAbove(grdColumns, QStringLiteral("lbColumns"),
                        QStringLiteral("&Columns and the fields they go to"));
    for (int column = 0; column < file.header.size(); ++column) {
        grdColumns->setItem(column, 0, new QTableWidgetItem(file.header.at(column)));
        auto *field = new QComboBox(grdColumns);
        field->setObjectName(QStringLiteral("cbField%1").arg(column));
        field->addItem(QStringLiteral("(not imported)"), -1);
        for (int f = 0; f < m_import.fields().size(); ++f)
            field->addItem(m_import.fields().at(f), f);
        // Item 0 is "(not imported)" with data -1, and item f+1 holds field f. So a mapping of -1
        // selects index 0, and a mapping of 2 selects index 3.
        field->setCurrentIndex(m_import.mapping().at(column) + 1);
        grdColumns->setCellWidget(column, 1, field);
        // activated fires only on a user's choice, not on setCurrentIndex, so resetting the boxes
        // in cbFieldChange does not call back into it.
        on(field, &QComboBox::activated,
           [this, column, field] { cbFieldChange(column, field->currentData().toInt()); });
        // A file without data rows, or a first row shorter than the header, leaves this cell
        // empty.
        const QString first = file.rows.isEmpty() || column >= file.rows.first().size()
            ? QString()
            : file.rows.first().at(column);
        grdColumns->setItem(column, 2, new QTableWidgetItem(first.simplified()));
    }
    grdColumns->resizeColumnsToContents();
    grdColumns->horizontalHeader()->setStretchLastSection(true);

    grdPreview = new QTableWidget(this);
    grdPreview->setObjectName(QStringLiteral("grdPreview"));
    grdPreview->setGeometry(10, 280, 740, 265);
    grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::placeLabelAbove(grdPreview, QStringLiteral("lbPreview"),
                        QStringLiteral("&Preview of the first rows as they will be imported"));

    lstReport = new QListWidget(this);
    lstReport->setObjectName(QStringLiteral("lstReport"));
    lstReport->setGeometry(380, 50, 370, 200);
    ui::placeLabelAbove(lstReport, QStringLiteral("lbReport"),
                        QStringLiteral("&What each row will do"));
    lbSummary = ui::placeLabel(this, QStringLiteral("lbSummary"),
                               QStringLiteral("Check tells what each row will do."),
                               QRect(380, 252, 370, 20));

    btnCheck = ui::placeButton(this, QStringLiteral("btnCheck"), QStringLiteral("C&heck"),
                               QRect(430, 560, 100, 28));
    btnImport = ui::placeButton(this, QStringLiteral("btnImport"), QStringLiteral("&Import"),
                                QRect(540, 560, 100, 28));
    btnCancel = ui::placeButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"),
                                QRect(650, 560, 100, 28));
    on(btnCheck, &QPushButton::clicked, [this] { btnCheckClick(); });
    on(btnImport, &QPushButton::clicked, [this] { btnImportClick(); });
    on(btnCancel, &QPushButton::clicked, [this] { reject(); });
}

// The preview shows the fields the columns go to, with the file's texts under them.
void TfmImport::fillPreview()
{
    const data::CsvTable &file = m_import.file();
    QList<int> columns;
    QStringList titles;
    // Only mapped columns appear, in file order and titled by their field; columns records which
    // file column each preview column reads.
    for (int column = 0; column < m_import.mapping().size(); ++column) {
        const int field = m_import.mapping().at(column);
        if (field < 0)
            continue;
        columns << column;
        titles << m_import.fields().at(field);
    }
    // At most PreviewRows rows are shown: a file of 4 rows shows 4, and a file of 500 shows 10.
    const int rows = int(std::min<qsizetype>(file.rows.size(), PreviewRows));
    grdPreview->clear();
    grdPreview->setColumnCount(int(columns.size()));
    grdPreview->setRowCount(rows);
    grdPreview->setHorizontalHeaderLabels(titles);
    QStringList lines;
    for (int row = 0; row < rows; ++row) {
        // Each row is headed by the number kept for it in file.lines, not by its position in the
        // grid.
        lines << QString::number(file.lines.at(row));
        const QStringList &cells = file.rows.at(row);
        for (int i = 0; i < columns.size(); ++i) {
            const int column = columns.at(i);
            // A row shorter than the header shows an empty cell.
            const QString text = column < cells.size() ? cells.at(column) : QString();
            grdPreview->setItem(row, i, new QTableWidgetItem(text.simplified()));
        }
    }
    grdPreview->setVerticalHeaderLabels(lines);
    grdPreview->resizeColumnsToContents();
}

void TfmImport::cbFieldChange(int column, int field)
{
    m_import.setMapping(column, field);
    // A field taken from another column leaves that one not imported.
    for (int c = 0; c < m_import.mapping().size(); ++c) {
        auto *box = qobject_cast<QComboBox *>(grdColumns->cellWidget(c, 1));
        // Every box is set from the mapping as setMapping left it, not only the one the user
        // changed.
        box->setCurrentIndex(m_import.mapping().at(c) + 1);
    }
    fillPreview();
    // The report belonged to the old mapping, so it stays empty until the next Check.
    lstReport->clear();
    lbSummary->setText(QStringLiteral("Check tells what each row will do."));
}

QString TfmImport::recordName(int count) const
{
    if (m_import.target() == data::ImportRegister::Customers)
        return count == 1 ? QStringLiteral("customer") : QStringLiteral("customers");
    return count == 1 ? QStringLiteral("product") : QStringLiteral("products");
}

data::ImportCounts TfmImport::check()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor however the scope ends, including when plan throws.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // plan works out each row's outcome and writes nothing; the report and counts come from it.
    const QList<data::ImportRow> rows = m_import.plan(m_session, m_context.DataFolder, m_numbering);
    QStringList lines;
    lines.reserve(rows.size());
    for (const data::ImportRow &row : rows)
        lines << data::RegisterImport::describe(row);
    lstReport->clear();
    lstReport->addItems(lines);
    const data::ImportCounts counts = data::RegisterImport::count(rows);
    lbSummary->setText(QStringLiteral("%1 to add, %2 to update, %3 refused")
                           .arg(counts.added)
                           .arg(counts.updated)
                           .arg(counts.refused));
    return counts;
}

void TfmImport::btnCheckClick()
{
    check();
}

void TfmImport::btnImportClick()
{
    // Import runs the check again first, so the counts and the report match the mapping as it is
    // now.
    const data::ImportCounts counts = check();
    const int passing = counts.added + counts.updated;
    if (passing == 0) {
        warning(QStringLiteral("No row of the file can be imported."));
        return;
    }
    // With refused rows the user must agree to leave them out; otherwise a plain confirmation is
    // asked, such as "Add 3 customers and update 1?".
    if (counts.refused > 0) {
        if (!warningYesNo(QStringLiteral("%1 rows are refused and will be left out (see the "
                                         "list). Import the other %2?")
                              .arg(counts.refused)
                              .arg(passing)))
            return;
    } else if (!confirm(QStringLiteral("Add %1 %2 and update %3?")
                            .arg(counts.added)
                            .arg(recordName(counts.added))
                            .arg(counts.updated))) {
        return;
    }
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // apply's counts are kept so imported() can report them after the window closes.
        m_imported = m_import.apply(m_session, m_context.DataFolder, m_numbering);
    }
    information(QStringLiteral("Imported: %1 added, %2 updated.")
                    .arg(m_imported.added)
                    .arg(m_imported.updated));
    accept();
}

bool importIntoRegister(shell::ProgramContext &context,
                        db::Session &session,
                        data::ImportRegister target,
                        ui::Form &register_)
{
    QFileDialog dialog(&register_, QStringLiteral("Import from a CSV file"), QDir::homePath(),
                       QStringLiteral("CSV files (*.csv *.txt);;All files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A cancelled dialog, or one with no file chosen, imports nothing.
    if (context.runner->runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString path = dialog.selectedFiles().constFirst();
    data::CsvTable file;
    try {
        file = data::readCsvFile(path);
    } catch (const data::CsvError &e) {
        register_.error(e.message());
        return false;
    }
    TfmImport window(context, session, data::RegisterImport(target, std::move(file)), path,
                     &register_);
    // True only when btnImportClick accepted the window after apply.
    return window.showModal() == QDialog::Accepted;
}

} // namespace registers
