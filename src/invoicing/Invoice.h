#pragma once

#include "Currency.h"
#include "DataSource.h"
#include "Form.h"
#include "InvoiceLayout.h"
#include "InvoiceNumbering.h"
#include "InvoicePrintValues.h"
#include "InvoiceStore.h"
#include "Query.h"
#include "Session.h"
#include "Table.h"

#include <QLocale>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

namespace shell {
struct ProgramContext;
class SettingsFile;
} // namespace shell

namespace ui {
class DbGrid;
}

namespace invoicing {

// Who drives the editor: the user, or finance charging with its interest invoice.
enum class EditorMode { Ordinary, Finance };

// What the editor knows of the document on screen, in one place.
struct EditorState
{
    EditorMode Mode = EditorMode::Ordinary; // Finance from NewFinanceInvoice until the window goes
    bool PrintedFlag = false; // sent to the printer (the layout's after-print sets it)
    bool SavedFlag = false; // nothing is left to save
    bool OpenedFlag = false; // loaded from the stored invoices
    bool StandardFlag = false; // the loaded document is a standard invoice
    bool WasPrintedFlag = false; // the loaded document had been printed before
    bool LockedFlag = false; // loaded printed and not standard: shown locked, never stored again
    // Changed by the user (or a picker) since it was started or opened: an opened document
    // counts as saved until it is changed.
    bool ChangedFlag = false;
    // This window handed out automatic invoice numbers, so its close records the counter.
    bool NumbersHandedOut = false;

    // Closing or opening another document asks "Save the invoice?" first.
    bool asksToSave() const { return !SavedFlag && !LockedFlag && !(OpenedFlag && !ChangedFlag); }
};

// The invoice editor: one document at a time (an invoice, a credit invoice or a receipt), its
// head in the window's own fields, its rows in the working table TRow. A document reaches the
// stored invoices (IHead and IRow) when it is printed or when the user saves it; its first print
// also counts it in the customer's and the products' sales.
//
// Invoice.cpp holds the window, the head and the document's life (New, Open saved, Print, Abort,
// Close); InvoiceRows.cpp the rows grid, the row arithmetic and the total; InvoiceStorage.cpp
// hands the document to the invoice store (numbering, storing, reopening, the statistics) and
// back.
class TfmInvoice : public ui::Form
{
    Q_OBJECT

public:
    explicit TfmInvoice(shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmInvoice() override;

    // ---- The document's life ----
    void btnNewInvoiceClick();
    void btnOpenClick();
    void btnPrintClick();
    void btnAbortClick();
    void cbDocumentChange();
    void edInvDateExit();
    void edDueDateExit();
    void edCustNoExit();
    void mnHelpClick();
    // The questions and the writing of LastDate and LastNo when the window closes. False, or what
    // a save throws, keeps the window open.
    bool FormClose();
    void done(int result) override;

    // Finance charging drives the editor with its own payment days and invoice number.
    void NewFinanceInvoice(int terms, const QString &invoiceNo);
    // The document NewFinanceInvoice started was stored as printed (not another one printed
    // after New or Open); finance charging records the charge only then.
    bool FinanceInvoicePrinted = false;

    void EmptyInvoice(); // every row of TRow deleted
    void EmptyHead(); // number, customer, address and references cleared
    void LockHead();
    void UnlockHead();
    // Customer, address lines (by the country's rule) and your reference from the customer's
    // current record; the customer picker fills the head through it as well.
    void fillAddress(db::Dataset &customer);

    // ---- Rows and total (InvoiceRows.cpp) ----
    void AllRows();
    void Totalsums();
    void gdInvoiceRowsColExit(int column);
    // What the rows show is what counts: the cell being edited is written and every row sum, tax
    // row and the total computed again. False when the typed text was refused (its message shown).
    bool commitRows();

    // ---- Storage (InvoiceStorage.cpp) ----
    QString NextInvoiceNo();
    // Stores the document; with `countSales` (its first print) its sales are counted in the same
    // transaction, so a failure stores and counts nothing.
    void SaveInvoice(bool countSales = false);
    void OpenInvoice(); // the current record of dbIHead
    // The document as the head fields and the rows show it.
    Document currentDocument();

    // ---- Printing ----
    InvoicePrintValues printValues() const;
    void SetValuesM(InvoiceLayout &layout);
    void SetValuesUS(InvoiceLayout &layout);
    // With e-invoicing on, the electronic invoice the PDF printer writes with the report; when
    // data for it is missing, false unless the user agrees to print without it.
    bool addElectronicInvoice(reports::Report &report);

    // The cooperating windows set these; unset, nothing opens.
    std::function<void()> showFinder;
    std::function<void()> showCustomerPicker;
    std::function<void()> showProductPicker;
    std::function<void()> showTaxPicker;
    // The print layout of the country; replaceable so a test can print through its own.
    std::function<std::unique_ptr<InvoiceLayout>()> makeLayout;

    // Dates and money show in this locale (the user's).
    void setLocale(const QLocale &locale);

    // ---- State ----
    EditorState state;
    db::Currency InvoiceTotal;
    qint64 OpenedID = 0;

    // ---- Controls ----
    QMenuBar *MainMenu1 = nullptr;
    QAction *mnBack = nullptr;
    QAction *mnHelp = nullptr;

    QFrame *pnlHead = nullptr;
    QLabel *ImLogo = nullptr;
    QComboBox *cbDocument = nullptr;
    QLineEdit *edInvNo = nullptr;
    QLabel *lbCustNo = nullptr;
    QLineEdit *edCustNo = nullptr;
    QLineEdit *edCust = nullptr;
    QLineEdit *edCustAddressLine1 = nullptr;
    QLineEdit *edCustAddressLine2 = nullptr;
    QLineEdit *edCustAddressLine3 = nullptr;
    QLabel *lbInvDate = nullptr;
    QDateEdit *edInvDate = nullptr;
    QLabel *lbDueDate = nullptr;
    QDateEdit *edDueDate = nullptr;
    QLabel *lbYourReference = nullptr;
    QLineEdit *edYourReference = nullptr;
    QLabel *lbOurReference = nullptr;
    QLineEdit *edOurReference = nullptr;

    QFrame *pnlDetail = nullptr;
    ui::DbGrid *gdInvoiceRows = nullptr;

    QFrame *pnlSum = nullptr;
    QLabel *lbTerms = nullptr;
    QLabel *lbDays = nullptr;
    QLabel *lbDaysNet = nullptr;
    QLabel *lbTotal = nullptr;
    QLineEdit *edTotal = nullptr;
    QPlainTextEdit *mTotal = nullptr;

    QFrame *pnlFoot = nullptr;
    QLabel *lbCompanyName = nullptr;
    QLabel *lbCompanyAddress = nullptr;
    QLabel *lbCompanyCity = nullptr;
    QLabel *lbCompanyZip = nullptr;
    QLabel *lbPhone = nullptr;
    QLabel *lbCompanyPhone = nullptr;
    QLabel *lbFax = nullptr;
    QLabel *lbCompanyFax = nullptr;
    QLabel *lbCompanyEmail = nullptr;
    QLabel *lbBank = nullptr;
    QLabel *lbCompanyBank = nullptr;

    QPushButton *btnNewInvoice = nullptr;
    QPushButton *btnOpen = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnAbort = nullptr;
    QPushButton *btnAddRow = nullptr;
    QPushButton *btnDeleterow = nullptr;
    QPushButton *btnCustomers = nullptr;
    QPushButton *btnProducts = nullptr;
    QPushButton *btnTaxes = nullptr;

    // ---- Tables ----
    // Sessions first: they outlive the tables opened in them.
    db::Session sCustomer { QStringLiteral("sCustomer") };
    db::Session sIHead { QStringLiteral("sIHead") };

    // The working rows, private to this running copy of the program (in-memory database).
    db::Table dbTRow;
    ui::DataSource dsTRow;
    db::Query dbq1;
    db::Table dbCustomer { sCustomer };
    db::Table dbIHead { sIHead }; // the finder browses it
    ui::DataSource dsIHead;
    // Stores, opens and counts documents: head, rows and sales in one transaction.
    std::unique_ptr<InvoiceStore> store;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void createGrid();
    void layOutFoot();
    void FormCreate();
    void openTables();
    void readSettings();
    void loadLogo();
    void showHelpTopic(const QString &topic);
    void setDueDateFromTerms();
    void showTerms(); // lbDays shows Terms
    bool isReceipt() const;
    QString documentKind() const;
    QList<QWidget *> headControls() const;
    void markChanged();
    void gdInvoiceRowsKeyDown(QKeyEvent &event, bool &handled);
    void gdInvoiceRowsColEnter(int column);
    void dropTrailingEmptyRow();
    void loadDocument(const Document &document);

    // Programmatic changes of the head and rows are not the user's changes.
    class Quiet
    {
    public:
        explicit Quiet(TfmInvoice &window)
            : m_window(window)
        {
            ++m_window.m_quiet;
        }
        ~Quiet() { --m_window.m_quiet; }
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;

    private:
        TfmInvoice &m_window;
    };

    shell::ProgramContext &m_context;
    QLocale m_locale = QLocale::system();
    std::unique_ptr<shell::SettingsFile> m_ini; // OrvalenI.ini as read at creation
    std::unique_ptr<InvoiceCounter> m_counter;
    QString m_freeText; // [Invoice] Free Text, unescaped
    int m_quiet = 0;
    bool m_pastEnd = false; // AllRows posted a row being added and stands on the last row
    bool m_closed = false; // this showing of the window has run its close procedure
    bool m_financeDocument = false; // the document on screen is the one NewFinanceInvoice started
};

} // namespace invoicing
