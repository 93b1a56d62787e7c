/*
 * Runs the invoice editor through a document's life: New, Open, Print, Abort and Close.
 * Construction opens the working rows, the customer and IHead tables and the store, then reads the
 * settings and the day's counter into the shared program context. Actions clear TRow and the head
 * and recompute the total, while the EditorState flags decide which questions closing and
 * switching documents ask. Field changes the code makes run under Quiet, so markChanged ignores
 * them. done runs FormClose at most once per showing, tracked by m_closed.
 */
#include "Invoice.h"

#include "Country.h"
#include "DateText.h"
#include "DbGrid.h"
#include "EInvoicePdf.h"
#include "EInvoiceSource.h"
#include "FormParts.h"
#include "HelpSystem.h"
#include "ProgramContext.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"
#include "TableDefs.h"
#include "TableMaintenance.h"
#include "TextEscaping.h"
#include "WorkingTables.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace invoicing {

namespace keys = shell::settings;

TfmInvoice::TfmInvoice(shell::ProgramContext &context, QWidget *parent)
    : ui::Form(*context.runner, QStringLiteral("TfmInvoice"), parent)
    , m_context(context)
{
    // The default layout factory captures this window's context and rows table; it runs only when
    // printing, and a test may assign its own afterwards.
    makeLayout = [this] { return createInvoiceLayout(m_context, dbTRow); };
    FormCreate();
}

TfmInvoice::~TfmInvoice()
{
    // The working rows live as long as the running copy: what this window leaves behind is its
    // own and goes with it.
    try {
        // Closed before its contents in the memory database are emptied; an engine error from
        // either step is swallowed, since an exception leaving a destructor would end the program.
        dbTRow.close();
        db::TableMaintenance::emptyTable(db::Session::defaultSession(),
                                         db::Session::memoryDatabaseName(), data::Tables::TRow);
    } catch (const db::EngineError &) {
        // nothing to leave behind
    }
}

void TfmInvoice::FormCreate()
{
    // The state is reset whole first; with SavedFlag and PrintedFlag true, an empty editor asks
    // neither to print nor to save when it closes.
    state = EditorState {};
    state.SavedFlag = true;
    state.PrintedFlag = true;
    setHelpContext(3);
    setCentredOnScreen(true);
    setHelpFile(m_context.helpFile());

    // Controls must exist before the steps below that touch edInvDate, lbDays, mTotal and ImLogo.
    createControls();
    cbDocument->setCurrentIndex(0);
    openTables();

    {
        Quiet quiet(*this);
        edInvDate->setDate(QDate::currentDate());
    }
    LockHead();
    edCustAddressLine3->setVisible(m_context.CountryCode != sys::CountryUS);

    readSettings();
    loadLogo();
    showTerms();
    mTotal->setPlainText(m_freeText);
}

void TfmInvoice::openTables()
{
    const QString &folder = m_context.DataFolder;
    const data::TablePasswords &passwords = m_context.passwords;

    // dbq1 is pointed at the same working database as TRow, so its queries see the rows on screen.
    const QString working = data::workingTableDatabase(data::Tables::TRow);
    dbTRow.setDatabaseName(working);
    dbTRow.setTableName(data::Tables::TRow);
    dbTRow.open();
    dbq1.setDatabaseName(working);

    sCustomer.addPassword(passwords.customers);
    dbCustomer.setDatabaseName(folder);
    dbCustomer.setTableName(data::Tables::Customers);
    dbCustomer.setIndexName(QStringLiteral("Customer no."));
    dbCustomer.open();

    sIHead.addPassword(passwords.iHead);
    dbIHead.setDatabaseName(folder);
    dbIHead.setTableName(data::Tables::IHead);
    dbIHead.setIndexName(QStringLiteral("Invoice no"));
    dbIHead.open();
    dsIHead.setDataset(&dbIHead);

    store = std::make_unique<InvoiceStore>(folder, passwords);
}

void TfmInvoice::readSettings()
{
    const QString iniPath = QDir(m_context.DataFolder).filePath(keys::InvoiceFileName);
    m_ini = std::make_unique<shell::SettingsFile>(iniPath);
    m_counter = std::make_unique<InvoiceCounter>(iniPath, m_context.DataFolder);
    const QString &section = keys::InvoiceSection;
    m_context.Terms = m_ini->readInteger(section, keys::TermsKey, keys::TermsDefault);
    m_context.Autonum = m_ini->readBool(section, keys::AutonumKey, keys::AutonumDefault);
    m_context.Rounding = m_ini->readBool(section, keys::RoundingKey, keys::RoundingDefault);
    // LastDate and LastNo come from the counter, not from the settings file; LastNo may be reset
    // just below.
    std::tie(m_context.LastDate, m_context.LastNo) = m_counter->stored();
    m_context.EnvelopeSide
        = m_ini->readString(section, keys::EnvelopeKey, keys::EnvelopeDefaultForInvoice);
    // automatic numbers count from 1 again on every new day
    if (m_context.Autonum && QDate::currentDate() != m_context.LastDate)
        m_context.LastNo = 0;
    // printValues later splits this unescaped text into lines.
    m_freeText
        = shell::UnescapeText(m_ini->readString(section, keys::FreeTextKey, keys::FreeTextDefault));
}

void TfmInvoice::loadLogo()
{
    const QDir folder(m_context.DataFolder);
    // Logo.bmp wins over Standard.bmp; a file that exists but does not load as a picture is
    // skipped for the next name.
    for (const QString &name : { QStringLiteral("Logo.bmp"), QStringLiteral("Standard.bmp") }) {
        const QString path = folder.filePath(name);
        if (!QFile::exists(path))
            continue;
        QPixmap picture(path);
        if (!picture.isNull()) {
            ImLogo->setPixmap(picture);
            return;
        }
    }
    ImLogo->clear(); // neither file: an empty white box
}

void TfmInvoice::setLocale(const QLocale &locale)
{
    m_locale = locale;
    // Both date fields take the locale's short format, and the total is recomputed so money shows
    // in the new locale as well.
    edInvDate->setDisplayFormat(sys::shortDateFormat(m_locale));
    edDueDate->setDisplayFormat(sys::shortDateFormat(m_locale));
    Totalsums();
}

void TfmInvoice::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    m_closed = false; // finance charging shows the editor again: each showing closes in full
    btnNewInvoice->setFocus();
}

void TfmInvoice::keyPressEvent(QKeyEvent *event)
{
    // Esc cancels a new row in the grid; a second one must not close the document's window
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    ui::Form::keyPressEvent(event);
}

void TfmInvoice::showHelpTopic(const QString &topic)
{
    if (m_context.help)
        m_context.help->showTopic(m_context.helpFile(), topic);
}

void TfmInvoice::mnHelpClick()
{
    showHelpTopic(QStringLiteral("IDH_WriteInvoice"));
}

bool TfmInvoice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ImLogo && event->type() == QEvent::MouseButtonPress) {
        guarded([this] { showHelpTopic(QStringLiteral("IDH_LogoType")); });
        return true;
    }
    // A right click anywhere in the rows grid's viewport opens the product picker, if one is set,
    // and never reaches the grid.
    if (watched == gdInvoiceRows->viewport() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        if (showProductPicker) // gdInvoiceRowsMouseDown
            guarded(showProductPicker);
        return true;
    }
    if (watched == edCustNo) {
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            if (showCustomerPicker)
                guarded(showCustomerPicker);
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // F10 or Space in the customer-number field opens the picker; the event is swallowed,
            // so the space is never typed into the field.
            if (key == Qt::Key_F10 || key == Qt::Key_Space) {
                if (showCustomerPicker)
                    guarded(showCustomerPicker);
                return true;
            }
        }
    }
    if (event->type() == QEvent::FocusOut) {
        // a popup (the calendar) or another window taking the focus is no leaving
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a focus change for another reason, such as Tab or a click, runs the field's exit
        // handler.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (watched == edCustNo)
                guarded([this] { edCustNoExit(); });
            else if (watched == edInvDate)
                guarded([this] { edInvDateExit(); });
            else if (watched == edDueDate)
                guarded([this] { edDueDateExit(); });
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is intercepted for any head control, the rows grid included, since headControls
        // lists it.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && headControls().contains(watched)) {
            // Enter moves on as Tab does; from the last head field into the rows
            if (watched == edOurReference)
                gdInvoiceRows->setFocus(Qt::TabFocusReason);
            else
                focusNextChild();
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

QList<QWidget *> TfmInvoice::headControls() const
{
    return { cbDocument,         edInvNo,         edInvDate,          edDueDate,
             edCustNo,           edCust,          edCustAddressLine1, edCustAddressLine2,
             edCustAddressLine3, edYourReference, edOurReference,     gdInvoiceRows };
}

void TfmInvoice::LockHead()
{
    for (QWidget *w : headControls())
        w->setEnabled(false);
}

void TfmInvoice::UnlockHead()
{
    for (QWidget *w : headControls())
        w->setEnabled(true);
}

void TfmInvoice::markChanged()
{
    // Changes made while a Quiet guard is alive (m_quiet above zero) leave ChangedFlag alone.
    if (m_quiet == 0)
        state.ChangedFlag = true;
}

bool TfmInvoice::isReceipt() const
{
    return cbDocument->currentText() == KindReceipt;
}

QString TfmInvoice::documentKind() const
{
    return cbDocument->currentText();
}

void TfmInvoice::EmptyInvoice()
{
    Quiet quiet(*this);
    // A row left in insert or edit is cancelled first, so emptyTable and refresh act on a browsing
    // table.
    if (dbTRow.state() != db::DatasetState::Browse)
        dbTRow.cancel();
    dbTRow.emptyTable();
    dbTRow.refresh();
}

void TfmInvoice::EmptyHead()
{
    Quiet quiet(*this);
    for (QLineEdit *edit : { edInvNo, edCustNo, edCust, edCustAddressLine1, edCustAddressLine2,
                             edCustAddressLine3, edYourReference, edOurReference })
        edit->clear();
}

void TfmInvoice::setDueDateFromTerms()
{
    Quiet quiet(*this);
    // Example: Terms 30 puts the due date 30 days after the invoice date; Terms 0 makes the two
    // dates equal.
    edDueDate->setDate(edInvDate->date().addDays(m_context.Terms));
}

void TfmInvoice::btnNewInvoiceClick()
{
    // An unsaved, unlocked document is offered for saving; a refused cell edit cancels New
    // altogether, while declining to save discards the document.
    if (!state.SavedFlag && !state.LockedFlag) {
        if (!commitRows())
            return;
        if (warningYesNo(QStringLiteral("Save the invoice?")))
            SaveInvoice();
    }
    m_financeDocument = false;
    InvoiceTotal = db::Currency();
    UnlockHead();
    EmptyInvoice();
    EmptyHead();
    Totalsums();
    // Terms is read back from the settings file, so payment days changed on the previous document
    // through its due date do not carry over.
    m_context.Terms = m_ini->readInteger(keys::InvoiceSection, keys::TermsKey, keys::TermsDefault);
    showTerms();
    if (m_context.Autonum) {
        Quiet quiet(*this);
        edInvNo->setText(NextInvoiceNo());
    }
    setDueDateFromTerms();
    // Every flag except Mode and NumbersHandedOut is cleared: the new document counts as unsaved,
    // unprinted and unchanged.
    state.SavedFlag = false;
    state.PrintedFlag = false;
    state.StandardFlag = false;
    state.OpenedFlag = false;
    state.WasPrintedFlag = false;
    state.LockedFlag = false;
    state.ChangedFlag = false;
    cbDocument->setFocus();
}

void TfmInvoice::cbDocumentChange()
{
    const bool receipt = isReceipt();
    // A receipt has no due date or terms, so the due-date label and field and the three terms
    // labels hide together.
    for (QWidget *w : { static_cast<QWidget *>(lbDueDate), static_cast<QWidget *>(edDueDate),
                        static_cast<QWidget *>(lbTerms), static_cast<QWidget *>(lbDays),
                        static_cast<QWidget *>(lbDaysNet) })
        w->setVisible(!receipt);
    lbInvDate->setText(receipt ? QStringLiteral("Date:") : QStringLiteral("Invoice date:"));
    lbInvDate->setFont(font());
    ui::placeLabelBefore(lbInvDate, edInvDate, 2);
    // the sign of the total follows the kind at once, so what is printed or stored next agrees
    Totalsums();
}

void TfmInvoice::edInvDateExit()
{
    Quiet quiet(*this);
    // A receipt falls due on its own date; any other kind takes the invoice date plus Terms.
    if (isReceipt())
        edDueDate->setDate(edInvDate->date());
    else
        setDueDateFromTerms();
}

void TfmInvoice::showTerms()
{
    // "Terms: 30 days net", each part after the one before
    lbDays->setText(QString::number(m_context.Terms));
    lbDays->adjustSize();
    // Each label follows the one before it with a 3-pixel gap, but lbDays never starts left of x
    // 40 and lbDaysNet never left of x 58.
    lbDays->move(std::max(40, lbTerms->x() + lbTerms->width() + 3), lbTerms->y());
    lbDaysNet->move(std::max(58, lbDays->x() + lbDays->width() + 3), lbTerms->y());
}

void TfmInvoice::edDueDateExit()
{
    // whole days, negative when the due date is earlier; the settings file keeps its own Terms
    m_context.Terms = int(edInvDate->date().daysTo(edDueDate->date()));
    showTerms();
}

void TfmInvoice::edCustNoExit()
{
    // An unknown customer number leaves the head unchanged and the focus wherever it went.
    if (!dbCustomer.findKey({ edCustNo->text() }))
        return;
    fillAddress(dbCustomer);
    edInvDate->setFocus();
}

void TfmInvoice::fillAddress(db::Dataset &customer)
{
    const auto text = [&customer](const char *name) {
        return customer.fieldByName(QString::fromLatin1(name)).asString();
    };
    const QString &country = m_context.CountryCode;
    // Built as "City, State Zip"; the US, Australian and UK addresses use it.
    const QString cityStateZip
        = text("City") + QStringLiteral(", ") + text("State") + QLatin1Char(' ') + text("Zip");
    edCustAddressLine1->setText(text("Address line 1"));
    if (country == sys::CountryUS) {
        edCustAddressLine2->setText(cityStateZip); // line 3 stays as it is, hidden
    } else {
        edCustAddressLine2->setText(text("Address line 2"));
        if (country == sys::CountryAustralia || country == sys::CountryUK)
            edCustAddressLine3->setText(cityStateZip);
        else if (country == sys::CountryNewZealand)
            edCustAddressLine3->setText(text("City"));
        else if (country == sys::CountrySouthAfrica)
            edCustAddressLine3->setText(text("City") + QLatin1Char(' ') + text("Zip"));
        else
            edCustAddressLine3->setText(text("Zip") + QLatin1Char(' ') + text("City"));
    }
    edCust->setText(text("Company"));
    edYourReference->setText(text("Reference"));
    // Filling counts as the user's change unless a Quiet guard is alive, so a picked customer
    // makes an opened document ask to be saved.
    markChanged();
}

InvoicePrintValues TfmInvoice::printValues() const
{
    InvoicePrintValues values;
    values.documentKind = documentKind();
    values.invoiceNo = edInvNo->text();
    values.invoiceDate = edInvDate->date();
    values.dueDate = edDueDate->date();
    values.customerNo = edCustNo->text();
    values.customer = edCust->text();
    values.addressLine1 = edCustAddressLine1->text();
    values.addressLine2 = edCustAddressLine2->text();
    values.addressLine3 = edCustAddressLine3->text();
    values.yourReference = edYourReference->text();
    values.ourReference = edOurReference->text();
    values.totalText = edTotal->text();
    values.terms = m_context.Terms;
    // The free text splits at line feeds, and a trailing carriage return is cut from each line, so
    // both line-end styles print alike.
    values.freeText = m_freeText.split(QLatin1Char('\n'));
    for (QString &line : values.freeText)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return values;
}

void TfmInvoice::SetValuesM(InvoiceLayout &layout)
{
    layout.setValues(printValues());
}

void TfmInvoice::SetValuesUS(InvoiceLayout &layout)
{
    layout.setValues(printValues()); // the US layout has no third address line to print
}

void TfmInvoice::btnPrintClick()
{
    if (!commitRows())
        return;
    // Cleared so that only onPrinted, called by the layout after it prints, can set it again; a
    // preview closed without printing leaves it false.
    state.PrintedFlag = false;
    m_context.Terms = int(edInvDate->date().daysTo(edDueDate->date()));
    {
        // The layout lives only in this block, so the onPrinted callback that captures this window
        // goes with it.
        std::unique_ptr<InvoiceLayout> layout = makeLayout();
        if (m_context.usLayout())
            SetValuesUS(*layout);
        else
            SetValuesM(*layout);
        layout->onPrinted = [this] { state.PrintedFlag = true; };
        // When e-invoice data is missing and the user declines, nothing is previewed and the
        // document stays on screen.
        if (!addElectronicInvoice(layout->report()))
            return;
        layout->report().preview();
    }
    if (state.PrintedFlag) {
        // stored and, at its first print, counted in the sales: one transaction
        if (!state.LockedFlag) {
            // Sales are counted only when the loaded document had not been printed before, so a
            // reprint counts nothing a second time.
            SaveInvoice(!state.WasPrintedFlag);
            // Becomes true only when the finance document itself was stored; once true, it stays
            // true.
            FinanceInvoicePrinted = FinanceInvoicePrinted || (m_financeDocument && state.SavedFlag);
        }
        m_financeDocument = false;
        // After a print the editor clears and locks; the user goes on with New or Open.
        EmptyInvoice();
        EmptyHead();
        Totalsums();
        LockHead();
    }
}

bool TfmInvoice::addElectronicInvoice(reports::Report &report)
{
    if (!einvoice::eInvoicingOn(m_context.DataFolder))
        return true;
    const einvoice::BuildResult built
        = einvoice::buildFromFolder(currentDocument(), m_context.DataFolder, m_context.passwords);
    // Yes prints without the electronic invoice; No stops the print.
    if (!built.complete())
        return warningYesNo(einvoice::missingDataMessage(built.missing));
    report.pdfAddition = std::make_shared<einvoice::EInvoicePdf>(built.invoice);
    return true;
}

void TfmInvoice::btnOpenClick()
{
    // Unlike New, this asks through asksToSave, so an opened document left unchanged is not
    // offered for saving.
    if (state.asksToSave()) {
        if (!commitRows())
            return;
        if (warningYesNo(QStringLiteral("Save the invoice?")))
            SaveInvoice();
    }
    EmptyHead();
    EmptyInvoice();
    if (showFinder)
        showFinder();
    if (state.LockedFlag)
        LockHead();
}

void TfmInvoice::btnAbortClick()
{
    EmptyInvoice();
    EmptyHead();
    // Marked saved so that neither closing nor New asks about the discarded document; in finance
    // charging the window closes at once.
    state.SavedFlag = true;
    if (state.Mode == EditorMode::Finance) {
        close();
        return;
    }
    state.PrintedFlag = true; // closing asks nothing
}

void TfmInvoice::NewFinanceInvoice(int terms, const QString &invoiceNo)
{
    // Unlike New, the terms and the number come from the caller and the settings file is not read.
    state.Mode = EditorMode::Finance;
    FinanceInvoicePrinted = false;
    m_financeDocument = true;
    InvoiceTotal = db::Currency();
    UnlockHead();
    EmptyInvoice();
    EmptyHead();
    Totalsums();
    m_context.Terms = terms;
    showTerms();
    {
        Quiet quiet(*this);
        edInvNo->setText(invoiceNo);
    }
    setDueDateFromTerms();
    state.SavedFlag = false;
    state.PrintedFlag = false;
    state.StandardFlag = false;
    state.OpenedFlag = false;
    state.WasPrintedFlag = false;
    state.LockedFlag = false; // a new document, whatever was shown before
    state.ChangedFlag = false;
}

bool TfmInvoice::FormClose()
{
    const QDate today = QDate::currentDate();
    // Finance charging and standard invoices get no questions; otherwise a refused cell edit keeps
    // the window open.
    if (state.Mode != EditorMode::Finance && !state.StandardFlag) {
        if (!state.LockedFlag && !commitRows())
            return false;
        // btnPrintClick runs its whole print-and-store path here, and the save question below sees
        // the flags it leaves.
        if (!state.PrintedFlag && !state.LockedFlag
            && warningYesNo(QStringLiteral("Print the invoice?")))
            btnPrintClick();
        if (state.asksToSave() && warningYesNo(QStringLiteral("Save the invoice?")))
            SaveInvoice();
    }
    // The day's counter is written whenever this window counts: always outside finance charging
    // and standard invoices, and whenever numbers were handed out.
    if ((state.Mode != EditorMode::Finance && !state.StandardFlag) || state.NumbersHandedOut) {
        m_context.LastDate = today;
        m_counter->record(today, m_context.LastNo);
    }
    EmptyInvoice();
    EmptyHead();
    // The passwords added in openTables are removed, so the sessions no longer hold them after
    // this showing.
    sIHead.removePassword(m_context.passwords.iHead);
    sCustomer.removePassword(m_context.passwords.customers);
    m_closed = true;
    return true;
}

void TfmInvoice::done(int result)
{
    // one close procedure for each showing of the window
    bool close = m_closed;
    // If FormClose returns false or throws inside guarded, close stays false and the window stays
    // open.
    if (!close)
        guarded([&] { close = FormClose(); });
    if (close)
        ui::Form::done(result);
}

} // namespace invoicing
