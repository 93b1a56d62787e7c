/*
 * Builds the invoice register window in code. A titled panel holds the multi-select head grid, a
 * strip holds the "Show invoices" choice, two labels and three buttons, and a titled panel holds
 * the row grid. The rows follow the current head through the master link on ID. FormCreate opens
 * both tables filtered to heads not in the archive and creates a ReceivablesStore for changes.
 * Archiving and deleting go through the store and then refresh both tables. Printing copies the
 * selected heads and their rows into working tables, previews the list report over them, and
 * empties the tables afterwards.
 */
#include "InvRegister.h"

#include "DbGrid.h"
#include "FormParts.h"
#include "ProgramContext.h"
#include "TableDefs.h"
#include "WorkingTables.h"
#include "qrInvList.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace receivables {

namespace {

// These are fixed pixel heights for the heads panel, the button strip and each panel's title; the
// rows panel takes whatever height is left.
const int MainHeight = 200;
const int ButtonsHeight = 77;
const int TitleHeight = 28;

// These are the column positions in gdInvHead and must match the order given to setColumns;
// gdInvHeadTitleClick compares the clicked column against them.
enum HeadColumn { Document, InvoiceNo, InvoiceDate, Total, Customer };

// The filter of each "Show invoices" item; empty: filtering off.
QString filterOf(int item)
{
    // The item is a button id of rgFakturorItems, which equals the Show value because the buttons
    // are added with ids 0 to 3 in Show's order; All and any unknown id give no filter.
    switch (item) {
    case TfmInvRegister::NotInArchive:
        return QStringLiteral("Archived = NULL");
    case TfmInvRegister::OnlyInArchive:
        return QStringLiteral("Archived <> NULL");
    case TfmInvRegister::Unprinted:
        return QStringLiteral("Printed = False");
    default:
        return QString();
    }
}

} // namespace

TfmInvRegister::TfmInvRegister(shell::ProgramContext &context, QWidget *parent)
    : ui::MenuForm(*context.runner, QStringLiteral("TfmInvRegister"), parent)
    , m_context(context)
{
    // The grids are attached to their data sources here, before FormCreate opens the tables.
    createControls();
    FormCreate();
}

TfmInvRegister::~TfmInvRegister()
{
    // FormClose is guarded, so this does nothing if done has already run.
    FormClose();
}

QColor TfmInvRegister::headColour(const QVariant &printed, const QVariant &archived)
{
    // A null Printed value counts as unprinted, so blue takes precedence over any archive date.
    if (printed.isNull() || !printed.toBool())
        return QColor(Qt::blue);
    const QDate date = archived.toDate();
    // An archive date that is null, invalid or not later than the zero date counts as not
    // archived; such a printed head is shown in black.
    if (archived.isNull() || !date.isValid() || date <= db::zeroDate())
        return QColor(Qt::black);
    return QColor(Qt::gray);
}

QFrame *
TfmInvRegister::createTitledPanel(const QString &name, const QString &title, QLabel *&titleLabel)
{
    auto *panel = new QFrame(this);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    // titleLabel is an out-parameter, so the caller's member (lbInvoices or lbRows) ends up
    // pointing at the label the panel owns.
    titleLabel = new QLabel(title, panel);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(16);
    font.setBold(true);
    titleLabel->setFont(font);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFixedHeight(TitleHeight);
    layout->addWidget(titleLabel);
    return panel;
}

void TfmInvRegister::createControls()
{
    setWindowTitle(QStringLiteral("Orvalen - invoices"));
    // The size is fixed because the button and label geometries below are absolute pixels worked
    // out from the 800-pixel width.
    setFixedSize(800, 570);

    QVBoxLayout *layout
        = addMenu(m_context.help, m_context.helpFile(), QStringLiteral("IDH_Invoices"));

    // ---- The heads ----
    pnlMain = createTitledPanel(QStringLiteral("pnlMain"), QStringLiteral("Invoices"), lbInvoices);
    pnlMain->setFixedHeight(MainHeight);
    dsInvHead.setDataset(&dbInvHead);
    dsInvHead.setAutoEdit(false);
    gdInvHead = new ui::DbGrid(dsInvHead, runner(), pnlMain);
    gdInvHead->setObjectName(QStringLiteral("gdInvHead"));
    gdInvHead->setReadOnly(true);
    gdInvHead->setFindByTyping(true);
    gdInvHead->setRowSelect(true);
    // Multi-select fills selectedBookmarks, which printing reads.
    gdInvHead->setMultiSelect(true);
    gdInvHead->setFitColumns(true);
    gdInvHead->setColumns({
        { .fieldName = QStringLiteral("Document"), .title = QStringLiteral("Document") },
        { .fieldName = QStringLiteral("Invoice no"), .title = QStringLiteral("Invoice no") },
        { .fieldName = QStringLiteral("Invoice date"),
          .title = QStringLiteral("Invoice date"),
          .width = 100 },
        { .fieldName = QStringLiteral("Total"), .title = QStringLiteral("Total"), .width = 72 },
        { .fieldName = QStringLiteral("Customer"),
          .title = QStringLiteral("Customer"),
          .width = 505 },
    });
    // Each row is coloured from its Printed and Archived values. values.value returns a null
    // QVariant for an index out of range, which headColour shows as blue.
    gdInvHead->setRowTextColor([this](int, const QList<QVariant> &values) {
        return headColour(values.value(dbInvHead.fieldIndex(QStringLiteral("Printed"))),
                          values.value(dbInvHead.fieldIndex(QStringLiteral("Archived"))));
    });
    pnlMain->layout()->addWidget(gdInvHead);

    // ---- Explanations, the choice of heads and the buttons ----
    pnlButtons = new QFrame(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlButtons->setFixedHeight(ButtonsHeight);

    rgFakturor = new QGroupBox(QStringLiteral("Show invoices"), pnlButtons);
    rgFakturor->setObjectName(QStringLiteral("rgFakturor"));
    rgFakturor->setGeometry(8, 2, 250, 72);
    rgFakturorItems = new QButtonGroup(rgFakturor);
    const QStringList items = { QStringLiteral("All"), QStringLiteral("Not in archive"),
                                QStringLiteral("Only in archive"), QStringLiteral("Unprinted") };
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new QRadioButton(items[i], rgFakturor);
        item->setObjectName(QStringLiteral("rgFakturor%1").arg(i));
        // two columns, filled row by row
        item->setGeometry(10 + (i % 2) * 118, 20 + (i / 2) * 24, 115, 20);
        // The button id equals the Show value, which rgFakturorClick and filterOf both rely on.
        rgFakturorItems->addButton(item, i);
    }
    // This matches the filter FormCreate sets, so the checked item and the view agree from the
    // start.
    rgFakturorItems->button(NotInArchive)->setChecked(true);

    lbForklar
        = new QLabel(QStringLiteral("Blue = unprinted, gray = archived (settled)"), pnlButtons);
    lbForklar->setObjectName(QStringLiteral("lbForklar"));
    lbForklar->setAlignment(Qt::AlignCenter);
    lbForklar->setGeometry(262, 16, 360, 18);
    Label3 = new QLabel(QStringLiteral("(Click on the column title to sort)"), pnlButtons);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setGeometry(262, 40, 360, 18);

    const auto button = [this](const QString &name, const QString &caption, int row) {
        auto *b = new QPushButton(caption, pnlButtons);
        b->setObjectName(name);
        // The buttons are right-aligned: 800 - 150 - 12 = 638 leaves 12 pixels to the window's
        // edge, and the rows start at y 1, 25 pixels apart (1, 26, 51).
        b->setGeometry(800 - 150 - 12, 1 + row * 25, 150, 25);
        // Without auto-default, none of these buttons becomes the dialog's default button for
        // Enter.
        b->setAutoDefault(false);
        return b;
    };
    btnArkivera
        = button(QStringLiteral("btnArkivera"), QStringLiteral("Invoice To/From archive"), 0);
    btnRadera = button(QStringLiteral("btnRadera"), QStringLiteral("Delete invoice"), 1);
    btnSkrivUtFaktura = button(QStringLiteral("btnSkrivUtFaktura"), QStringLiteral("Print"), 2);

    // ---- The rows of the selected head ----
    pnlRows = createTitledPanel(QStringLiteral("pnlRows"), QStringLiteral("Invoice rows"), lbRows);
    dsInvRow.setDataset(&dbInvRow);
    dsInvRow.setAutoEdit(false);
    gdInvRow = new ui::DbGrid(dsInvRow, runner(), pnlRows);
    gdInvRow->setObjectName(QStringLiteral("gdInvRow"));
    gdInvRow->setReadOnly(true);
    gdInvRow->setRowSelect(true);
    gdInvRow->setFitColumns(true);
    gdInvRow->setColumns({
        { .fieldName = QStringLiteral("Item"), .title = QStringLiteral("Item") },
        { .fieldName = QStringLiteral("Code"), .title = QStringLiteral("Code") },
        { .fieldName = QStringLiteral("Description"), .title = QStringLiteral("Description") },
        { .fieldName = QStringLiteral("Qty"), .title = QStringLiteral("Qty") },
        { .fieldName = QStringLiteral("Unit"), .title = QStringLiteral("Unit") },
        { .fieldName = QStringLiteral("Price"), .title = QStringLiteral("Price") },
        { .fieldName = QStringLiteral("Sum"), .title = QStringLiteral("Sum") },
    });
    pnlRows->layout()->addWidget(gdInvRow);

    layout->addWidget(pnlMain);
    layout->addWidget(pnlButtons);
    // Only the rows panel stretches; the other two keep their fixed heights.
    layout->addWidget(pnlRows, 1);

    // idClicked passes the button id, which is the Show value that rgFakturorClick expects.
    connect(rgFakturorItems, &QButtonGroup::idClicked, this,
            [this](int item) { guarded([this, item] { rgFakturorClick(item); }); });
    connect(gdInvHead, &ui::DbGrid::titleClicked, this,
            [this](int column) { guarded([this, column] { gdInvHeadTitleClick(column); }); });
    on(btnArkivera, &QPushButton::clicked, [this] { btnArkiveraClick(); });
    on(btnRadera, &QPushButton::clicked, [this] { btnRaderaClick(); });
    on(btnSkrivUtFaktura, &QPushButton::clicked, [this] { btnSkrivUtFakturaClick(); });
}

void TfmInvRegister::FormCreate()
{
    setHelpContext(10);
    setHelpFile(m_context.helpFile());
    // Each password is added to its session before any table opens in that session.
    sInvHead.addPassword(m_context.passwords.iHead);
    dbInvHead.setDatabaseName(m_context.DataFolder);
    dbInvHead.setTableName(data::Tables::IHead);
    dbInvHead.setIndexName(QStringLiteral("Invoice date"));
    // The view starts on NotInArchive, matching the checked radio button.
    dbInvHead.setFilter(filterOf(NotInArchive));
    dbInvHead.setFiltered(true);
    sInvRow.addPassword(m_context.passwords.iRow);
    dbInvRow.setDatabaseName(m_context.DataFolder);
    dbInvRow.setTableName(data::Tables::IRow);
    dbInvRow.setIndexName(QStringLiteral("ID"));
    // The row table is tied to the head table on ID, so it holds only the rows of the current
    // head.
    dbInvRow.setMasterSource(&dbInvHead, { QStringLiteral("ID") });
    openTables();
    // The store has its own session, so its locks and transactions are separate from these
    // browsing tables, which reloadViews refreshes after each change.
    m_store = std::make_unique<ReceivablesStore>(m_context.DataFolder, m_context.passwords);
}

void TfmInvRegister::openTables()
{
    // The head table opens before the row table, which uses it as master; closeTables reverses the
    // order.
    dbInvHead.open();
    dbInvRow.open();
}

void TfmInvRegister::closeTables()
{
    dbInvRow.close();
    dbInvHead.close();
}

void TfmInvRegister::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    // The store goes first, cancelling any edit it left open, before the browsing tables close and
    // the passwords are removed.
    m_store.reset();
    closeTables();
    sInvHead.removePassword(m_context.passwords.iHead);
    sInvRow.removePassword(m_context.passwords.iRow);
}

void TfmInvRegister::done(int result)
{
    FormClose();
    ui::Form::done(result);
}

void TfmInvRegister::rgFakturorClick(int item)
{
    // The radio button is made to match when this is called directly rather than through a click.
    if (rgFakturorItems->checkedId() != item)
        rgFakturorItems->button(item)->setChecked(true);
    // The tables stay open, so the pages they have read stay at hand; the order stays as it was
    // and the view starts at its first head. Of the two changes, the one made while the filter is
    // off costs nothing, so the view is read once.
    const QString filter = filterOf(item);
    if (filter.isEmpty()) {
        dbInvHead.setFiltered(false);
        dbInvHead.setFilter(filter);
    } else {
        dbInvHead.setFilter(filter);
        dbInvHead.setFiltered(true);
    }
}

void TfmInvRegister::gdInvHeadTitleClick(int column)
{
    // For example, column 4 (Customer) selects the Customer index, while column 0 (Document) and
    // column 3 (Total) fall back to Invoice date.
    const char *index = column == InvoiceNo ? "Invoice no"
        : column == Customer                ? "Customer"
                                            : "Invoice date"; // Invoice date, Document, Total
    dbInvHead.setIndexName(QString::fromLatin1(index));
}

bool TfmInvRegister::currentHead(qint64 &id)
{
    // There is no current head when the table is closed or the filter shows none; the callers then
    // do nothing.
    if (!dbInvHead.isActive() || dbInvHead.isEmpty())
        return false;
    id = dbInvHead.fieldByName(QStringLiteral("ID")).asInteger();
    return true;
}

void TfmInvRegister::reloadViews()
{
    // the head may have left the view; the cursor goes to its neighbour and the rows follow
    dbInvHead.refresh();
    dbInvRow.refresh();
}

void TfmInvRegister::btnArkiveraClick()
{
    qint64 id = 0;
    if (!currentHead(id))
        return;
    // If the head is gone or stays locked the store throws, and the views are not refreshed.
    m_store->toggleArchive(id, QDate::currentDate());
    reloadViews();
}

void TfmInvRegister::btnRaderaClick()
{
    qint64 id = 0;
    if (!currentHead(id))
        return;
    // The confirmation comes after the current head is read, so nothing is asked on an empty list.
    if (!confirm(QStringLiteral("Delete the invoice?")))
        return;
    // The store deletes the head and its rows in one transaction.
    m_store->deleteInvoice(id);
    reloadViews();
}

namespace {

// The fields are copied by name, so the print tables must have fields with these names; ID ties
// each printed row to its head.
const QStringList PrintHeadFields
    = { QStringLiteral("ID"),           QStringLiteral("Document"), QStringLiteral("Invoice no"),
        QStringLiteral("Invoice date"), QStringLiteral("Customer"), QStringLiteral("Total") };
const QStringList PrintRowFields
    = { QStringLiteral("ID"),          QStringLiteral("Item"), QStringLiteral("Code"),
        QStringLiteral("Description"), QStringLiteral("Qty"),  QStringLiteral("Unit"),
        QStringLiteral("Price"),       QStringLiteral("Sum") };

void appendCopy(db::Dataset &from, db::Table &to, const QStringList &fields)
{
    // Each call appends and posts exactly one record.
    to.append();
    for (const QString &name : fields)
        to.fieldByName(name).setValue(from.fieldByName(name).value());
    to.post();
}

// Empties the working tables when the printout is done, also when it failed.
class PrintTables
{
public:
    PrintTables()
    {
        // in the in-memory database of this running copy: two users printing lists at once
        // never empty or mix each other's
        for (db::Table *t : { &head, &rows }) {
            // The head table goes to Printhead and the row table to Printrow.
            const QString name = t == &head ? data::Tables::Printhead : data::Tables::Printrow;
            t->setDatabaseName(data::workingTableDatabase(name));
            t->setTableName(name);
        }
        // The rows are indexed on ID, so they come back grouped by their head's ID.
        rows.setIndexName(QStringLiteral("ID"));
        head.open();
        rows.open();
    }
    // Exceptions are swallowed because a destructor that throws during stack unwinding would
    // terminate the program.
    ~PrintTables()
    {
        try {
            // The rows are emptied before the heads.
            rows.emptyTable();
            head.emptyTable();
        } catch (const std::exception &) {
            // in memory; nothing to report that the user could act on
        }
    }
    db::Table head;
    db::Table rows;
};

} // namespace

void TfmInvRegister::btnSkrivUtFakturaClick()
{
    // With nothing selected, no tables are opened and no message is shown.
    if (gdInvHead->selectedBookmarks().isEmpty())
        return;
    PrintTables tables;
    // FillPrintTables may leave the tables empty or throw; in either case the destructor of
    // `tables` empties them.
    FillPrintTables(tables.head, tables.rows);
    // No head was copied (the view was empty, or every selected head was deleted meanwhile), so
    // there is nothing to preview.
    if (tables.head.isEmpty())
        return;
    // The report reads the working tables, which stay open in `tables` until this function
    // returns.
    TfmqrInvList layout(m_context);
    layout.report().preview();
}

void TfmInvRegister::FillPrintTables(db::Table &printHead, db::Table &printRow)
{
    // An empty view shows a message and copies nothing.
    if (dbInvHead.isEmpty()) {
        information(QStringLiteral("Inget att skriva ut"));
        return;
    }
    // Leftovers are cleared, rows before heads.
    printRow.emptyTable();
    printHead.emptyTable();
    const QList<db::Bookmark> selected = gdInvHead->selectedBookmarks();
    // The current head is remembered so the cursor can return to it after visiting each selected
    // head.
    const db::Bookmark current = dbInvHead.bookmark();
    // the grids wait until the copying is done; the rows still follow each head
    dbInvHead.disableControls();
    dbInvRow.disableControls();
    try {
        // Heads are copied in selection order, each followed by its rows; for example, two
        // selected heads with 3 and 2 rows give 2 printed heads and 5 printed rows.
        for (const db::Bookmark head : selected) {
            if (!dbInvHead.bookmarkValid(head))
                continue; // deleted meanwhile by another user
            dbInvHead.gotoBookmark(head);
            appendCopy(dbInvHead, printHead, PrintHeadFields);
            // Through the master link, dbInvRow holds only the current head's rows, so this walk
            // from first to eof copies just those.
            for (dbInvRow.first(); !dbInvRow.eof(); dbInvRow.next())
                appendCopy(dbInvRow, printRow, PrintRowFields);
        }
        // If the remembered head was deleted meanwhile, the cursor stays on the last copied head.
        if (dbInvHead.bookmarkValid(current))
            dbInvHead.gotoBookmark(current);
    } catch (...) {
        // The controls are enabled again on failure too, rows first, before the error passes on.
        dbInvRow.enableControls();
        dbInvHead.enableControls();
        throw;
    }
    dbInvRow.enableControls();
    dbInvHead.enableControls();
    // The selection is cleared only on success, so a failed copy keeps it for another try.
    gdInvHead->clearSelection();
}

} // namespace receivables
