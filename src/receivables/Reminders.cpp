/*
 * Lists printed, unpaid invoices that are due for a reminder and prints reminders for them, three
 * at most per invoice. The list query joins invoice heads with their REMINDERS dates and keeps
 * rows due before LimitDate, and a calculated Delayed field counts the days since Due. Print loads
 * the selected head into qReminders2, works out the next level from the saved dates and switches
 * to the print face with that level's text. Yes builds a layout and previews it, and only a real
 * print stores the date and reloads the list. Skip sets Reminder = 4 on the head so the query
 * leaves the invoice out.
 */
#include "Reminders.h"

#include "DateText.h"
#include "DbEdit.h"
#include "DbGrid.h"
#include "FormParts.h"
#include "ProgramContext.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"
#include "TextEscaping.h"
#include "qrReminderM.h"
#include "qrReminderUS.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace receivables {

namespace keys = shell::settings;

namespace {

const int EditHeight = 21;
// Label row and box row of the strip and the print face; captions stand above their boxes.
const int LabelTop = 5;
const int BoxTop = 25;

// The list: who may still be reminded. Before the ORDER BY, the three parts the window's every
// run shares. An invoice without a customer name is listed: only a name beginning with STANDARD
// marks a standard invoice.
const QString SelectLine = QStringLiteral(
    "SELECT i.\"Invoice no\", i.\"Invoice date\", i.Customer, i.Total, i.Rest, i.Due, "
    "r.\"Date 1\", r.\"Date 2\", r.\"Date 3\", i.ID");
// The left join keeps invoices never reminded, with empty reminder dates.
const QString FromLine
    = QStringLiteral("FROM IHEAD i LEFT OUTER JOIN REMINDERS r ON (i.\"Invoice no\" = r.Source)");
// Invoices with no Paid mark or with a rest above zero, and with an invoice number.
const QString WhereLine
    = QStringLiteral("WHERE i.Document = \"Invoice\" AND ((i.Paid = NULL) OR (i.Rest > 0)) AND "
                     "(i.\"Invoice no\" <> NULL)");
// LIMIT is bound to LimitDate; a Reminder of 4, set by Skip, or more keeps an invoice out.
const QString AndLine = QStringLiteral(
    "AND (i.Archived = NULL) AND (i.Due < :LIMIT) AND ((i.Reminder < 4) OR (i.Reminder = NULL)) "
    "AND ((i.Customer = NULL) OR (UPPER(i.Customer) NOT LIKE \"STANDARD%\"))");
const QString ByDue = QStringLiteral("i.Due");

// Every box on the print face is for display only.
QLineEdit *box(const QString &name, QWidget *parent, const QRect &geometry)
{
    QLineEdit *edit = ui::placeEdit(parent, name, geometry);
    edit->setReadOnly(true);
    return edit;
}

QPushButton *button(const QString &name,
                    const QString &caption,
                    const QString &hint,
                    QWidget *parent,
                    const QRect &geometry)
{
    QPushButton *b = ui::placeButton(parent, name, caption, geometry);
    b->setToolTip(hint);
    return b;
}

// A narrow box shows the beginning of its text.
void showText(QLineEdit *box, const QString &text)
{
    box->setText(text);
    box->setCursorPosition(0);
}

// A reminder date counts once it lies after the zero date.
bool dateSet(db::Dataset &dataset, const char *field)
{
    const db::Field f = dataset.fieldByName(QString::fromLatin1(field));
    return !f.isNull() && f.asDate() > db::zeroDate();
}

} // namespace

// The query as four lines, only the last varying: ByDue ends it with ORDER BY i.Due.
QStringList reminderListSql(const QString &orderBy)
{
    return { SelectLine, FromLine, WhereLine, AndLine + QStringLiteral(" ORDER BY ") + orderBy };
}

TfmReminders::TfmReminders(shell::ProgramContext &context, QWidget *parent)
    : HeadListForm(context, QStringLiteral("TfmReminders"), QStringLiteral("sIHeadR"), parent)
{
    FormCreate();
}

TfmReminders::~TfmReminders() = default;

void TfmReminders::FormCreate()
{
    // Start state: nothing printed and no level until PrepareReminder sets one.
    ReminderPrinted = false;
    ReminderLevel = 0;
    Today = QDate::currentDate();
    {
        // The settings file is read in its own block and dropped once the three day counts are in;
        // a missing key gives ReminderDaysDefault.
        const shell::SettingsFile ini(QDir(m_context.DataFolder).filePath(keys::InvoiceFileName));
        for (int n = 0; n < 3; ++n)
            ReminderDays[n] = ini.readInteger(keys::InvoiceSection, keys::ReminderDaysKeys[n],
                                              keys::ReminderDaysDefault);
    }
    // Only invoices due before today minus the first interval are listed: with 14 days, one due 15
    // days ago is listed and one due 14 days ago is not.
    LimitDate = Today.addDays(-ReminderDays[0]);
    closeOnClose({ &qReminders, &qReminders2 });
    addClient(QStringLiteral("Orvalen - reminders"), QStringLiteral("IDH_Reminders"));

    // The list with the days delayed counted today.
    qReminders.addCalculatedField(
        db::FieldDef { .name = QStringLiteral("Delayed"), .type = db::FieldType::Integer });
    // Delayed is worked out for each row from Today, which is set above before the query opens.
    qReminders.onCalcFields = [this](db::Dataset &dataset) { qRemindersCalcFields(dataset); };
    dsReminders.setDataset(&qReminders);
    dsReminders.setAutoEdit(false);
    createListFace();
    createPrintFace();

    qReminders.setDatabaseName(m_context.DataFolder);
    qReminders.setSql(reminderListSql());
    qReminders.paramByName(QStringLiteral("LIMIT")).setAsDate(LimitDate);
    qReminders.open();
    // qReminders2 and qReminders3 only get the folder here; btnPrintClick and SaveReminderDate set
    // their statements when they are used.
    qReminders2.setDatabaseName(m_context.DataFolder);
    qReminders3.setDatabaseName(m_context.DataFolder);

    setHelpContext(38);
    // Starts on the list face; layOut then sizes the grid, the strip and the print face.
    showListFace(true);
    layOut();
}

// ---- building ---------------------------------------------------------------------------------

void TfmReminders::createListFace()
{
    gdIHead = addList(
        dsReminders, QStringLiteral("gdIHead"),
        {
            column(QStringLiteral("Invoice no")),
            dateColumn(QStringLiteral("Invoice date"), 80),
            dateColumn(QStringLiteral("Due"), 80),
            column(QStringLiteral("Customer"), 200),
            column(QStringLiteral("Total"), 80),
            column(QStringLiteral("Rest"), 80),
            column(QStringLiteral("Delayed"), 60),
            dateColumn(QStringLiteral("Date 1"), 80),
            dateColumn(QStringLiteral("Date 2"), 80),
            dateColumn(QStringLiteral("Date 3"), 80),
            { .fieldName = QStringLiteral("ID"), .title = QStringLiteral("ID"), .visible = false },
        });
    gdIHead->setFitColumns(true); // every date column in sight at the window's width
    connect(gdIHead, &ui::DbGrid::titleClicked, this,
            [this](int column) { guarded([this, column] { gdIHeadTitleClick(column); }); });

    pnlInvoice = new QFrame(client);
    pnlInvoice->setObjectName(QStringLiteral("pnlInvoice"));
    pnlInvoice->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Holds references to the members, so the loop below assigns each label and box straight into
    // its field.
    struct StripBox
    {
        QLabel *&label;
        ui::DbEdit *&edit;
        const char *name;
        const char *caption;
        const char *field;
        int left;
        int width;
    };
    // Each left is the one before plus its width plus 5: 5 + 100 + 5 = 110, then 110 + 60 + 5 =
    // 175.
    const StripBox boxes[] = {
        { lbInvoiceNo, dbedInvoiceNo, "InvoiceNo", "Invoice no", "Invoice no", 5, 100 },
        { lbInvoiceDate, dbedInvoiceDate, "InvoiceDate", "Invoice date", "Invoice date", 110, 60 },
        { lbDue, dbedDue, "Due", "Due", "Due", 175, 60 },
        { lbCustomer, dbedCustomer, "Customer", "Customer", "Customer", 240, 300 },
        { lbTotal, dbedTotal, "Total", "Total", "Total", 545, 100 },
        { lbRest, dbedRest, "Rest", "Rest", "Rest", 650, 100 },
        { lbDelayed, dbedDelayed, "Delayed", "Del.", "Delayed", 755, 25 },
    };
    for (const StripBox &b : boxes) {
        const QString name = QString::fromLatin1(b.name);
        b.label = ui::placeLabel(pnlInvoice, QStringLiteral("lb") + name,
                                 QString::fromLatin1(b.caption), { b.left, LabelTop });
        // Bound to the list's data source, these boxes follow the selected row; PrepareReminder
        // copies their shown text to the print face.
        b.edit = new ui::DbEdit(dsReminders, QString::fromLatin1(b.field), runner(), pnlInvoice);
        b.edit->setObjectName(QStringLiteral("dbed") + name);
        b.edit->setGeometry(b.left, BoxTop, b.width, EditHeight);
        b.edit->setReadOnly(true);
        b.edit->setFocusPolicy(Qt::NoFocus);
    }
    lbSelected = ui::placeLabel(pnlInvoice, QStringLiteral("lbSelected"),
                                QStringLiteral("Selected invoice"), { 0, 50 });
    // Centred over 690 pixels; Skip and Print meet at 345, half of that.
    lbSelected->move((690 - lbSelected->width()) / 2, 50);
    btnSkip = button(QStringLiteral("btnSkip"), QStringLiteral("Skip"),
                     QStringLiteral("No reminders for this invoice"), pnlInvoice,
                     { 345 - 75, 75, 75, 25 });
    btnPrint = button(QStringLiteral("btnPrint"), QStringLiteral("Print"),
                      QStringLiteral("Print reminder for this invoice"), pnlInvoice,
                      { 345, 75, 75, 25 });
    on(btnSkip, &QPushButton::clicked, [this] { btnSkipClick(); });
    on(btnPrint, &QPushButton::clicked, [this] { btnPrintClick(); });
}

void TfmReminders::createPrintFace()
{
    pnlPrint = new QFrame(client);
    pnlPrint->setObjectName(QStringLiteral("pnlPrint"));
    pnlPrint->setFrameStyle(QFrame::Panel | QFrame::Raised);
    struct FaceBox
    {
        QLabel *&label;
        QLineEdit *&edit;
        const char *labelName;
        const char *editName;
        const char *caption;
        int left;
        int width;
    };
    const FaceBox boxes[] = {
        { lbCust, edCust, "lbCust", "edCust", "Customer", 5, 300 },
        { lbInvNo, edInvNo, "lbInvNo", "edInvNo", "Invoice", 310, 100 },
        { lbInvDate, edInvDate, "lbInvDate", "edInvDate", "Invoice date", 415, 60 },
        { lbD, edD, "lbD", "edD", "Due", 480, 60 },
        { lbTot, edTot, "lbTot", "edTot", "Total", 545, 100 },
        { lbRes, edRes, "lbRes", "edRes", "Rest", 650, 100 },
        { lbDel, edDel, "lbDel", "edDel", "Del.", 755, 25 },
    };
    for (const FaceBox &b : boxes) {
        b.label = ui::placeLabel(pnlPrint, QString::fromLatin1(b.labelName),
                                 QString::fromLatin1(b.caption), { b.left, LabelTop });
        b.edit = box(QString::fromLatin1(b.editName), pnlPrint,
                     { b.left, BoxTop, b.width, EditHeight });
    }
    lbRemPrinted = ui::placeLabel(pnlPrint, QStringLiteral("lbRemPrinted"),
                                  QStringLiteral("Reminders printed:"), { 5, 68 });
    edRemPrinted = box(QStringLiteral("edRemPrinted"), pnlPrint, { 100, 60, 20, EditHeight });
    lbLastRem = ui::placeLabel(pnlPrint, QStringLiteral("lbLastRem"),
                               QStringLiteral("Last reminder:"), { 125, 68 });
    edLastRem = box(QStringLiteral("edLastRem"), pnlPrint, { 195, 60, 60, EditHeight });
    lbProposed = ui::placeLabel(pnlPrint, QStringLiteral("lbProposed"),
                                QStringLiteral("Dates for proposed reminders:"), { 5, 108 });
    edProp1 = box(QStringLiteral("edProp1"), pnlPrint, { 150, 100, 60, EditHeight });
    // ends before its first box, in a smaller font where the caption is wider than the room
    ui::placeLabelBefore(lbProposed, edProp1, 5);
    // Keeps only the horizontal place from placeLabelBefore and puts the top back to 108, in line
    // with its boxes.
    lbProposed->move(lbProposed->x(), 108);
    edProp2 = box(QStringLiteral("edProp2"), pnlPrint, { 215, 100, 60, EditHeight });
    edProp3 = box(QStringLiteral("edProp3"), pnlPrint, { 280, 100, 60, EditHeight });
    lbHint = ui::placeLabel(pnlPrint, QStringLiteral("lbHint"),
                            QStringLiteral("HINT: Not time for reminder yet!"), { 350, 100 });
    // Sized once in its italic font and hidden until PrepareReminder finds the reminder early.
    QFont hintFont = lbHint->font();
    hintFont.setItalic(true);
    hintFont.setPixelSize(13);
    lbHint->setFont(hintFont);
    lbHint->adjustSize();
    lbHint->hide();

    pnlThis = new QFrame(pnlPrint);
    pnlThis->setObjectName(QStringLiteral("pnlThis"));
    pnlThis->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlThis->setLineWidth(3);
    pnlThis->setGeometry(200, 150, 400, 300);
    lbThis = new QLabel(QStringLiteral("This reminder"), pnlThis);
    lbThis->setObjectName(QStringLiteral("lbThis"));
    lbThis->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbThis->setGeometry(3, 3, pnlThis->width() - 6, lbThis->sizeHint().height());
    lbNo = ui::placeLabel(pnlThis, QStringLiteral("lbNo"), QStringLiteral("No."), { 5, 28 });
    edNo = box(QStringLiteral("edNo"), pnlThis, { 34, 20, 20, EditHeight });
    lbText = ui::placeLabel(pnlThis, QStringLiteral("lbText"), QStringLiteral("Text:"), { 5, 48 });
    mText = new QPlainTextEdit(pnlThis);
    mText->setObjectName(QStringLiteral("mText"));
    mText->setGeometry(34, 40, pnlThis->width() - 68, 200);
    lbPrint
        = ui::placeLabel(pnlThis, QStringLiteral("lbPrint"), QStringLiteral("Print?"), { 0, 245 });
    // Print? is centred 5 pixels under the memo's bottom edge; Yes and No stand 20 pixels lower,
    // meeting in the middle.
    lbPrint->move((pnlThis->width() - lbPrint->width()) / 2, mText->geometry().bottom() + 1 + 5);
    const int middle = pnlThis->width() / 2;
    btnYes = button(QStringLiteral("btnYes"), QStringLiteral("Yes"), QString(), pnlThis,
                    { middle - 75, lbPrint->y() + 20, 75, 25 });
    btnNo = button(QStringLiteral("btnNo"), QStringLiteral("No"), QString(), pnlThis,
                   { middle, lbPrint->y() + 20, 75, 25 });
    on(btnYes, &QPushButton::clicked, [this] { btnYesClick(); });
    on(btnNo, &QPushButton::clicked, [this] { btnNoClick(); });
}

// The grid takes the top two thirds of the client area, the strip the rest; the print face
// covers it all.
void TfmReminders::layOut()
{
    const int width = client->width();
    const int height = client->height();
    const int gridHeight = listHeight();
    gdIHead->setGeometry(0, 0, width, gridHeight);
    pnlInvoice->setGeometry(0, gridHeight, width, height - gridHeight);
    pnlPrint->setGeometry(0, 0, width, height * 3 / 2);
}

// The list face and the print face are never shown together.
void TfmReminders::showListFace(bool list)
{
    gdIHead->setVisible(list);
    pnlInvoice->setVisible(list);
    pnlPrint->setVisible(!list);
}

// ---- the list ---------------------------------------------------------------------------------

void TfmReminders::qRemindersCalcFields(db::Dataset &dataset)
{
    // A null Due leaves Delayed empty; otherwise it counts the days from Due to Today, so a date
    // due 10 days ago gives 10.
    const db::Field due = dataset.fieldByName(QStringLiteral("Due"));
    if (!due.isNull())
        dataset.fieldByName(QStringLiteral("Delayed")).setAsInteger(due.asDate().daysTo(Today));
}

void TfmReminders::reloadList(const QString &orderBy)
{
    // The LIMIT parameter is bound again for the new statement before the list reopens.
    qReminders.setSql(reminderListSql(orderBy));
    qReminders.paramByName(QStringLiteral("LIMIT")).setAsDate(LimitDate);
    qReminders.open();
}

// Sorts by the clicked column's title: Invoice no sorts by invoice date and Delayed by due date,
// while Rest, the reminder dates and an unknown column leave the list as it is.
void TfmReminders::gdIHeadTitleClick(int column)
{
    const QString title = gdIHead->columns().value(column).title;
    QString orderBy;
    if (title == QLatin1String("Invoice date") || title == QLatin1String("Invoice no"))
        orderBy = QStringLiteral("i.\"Invoice date\"");
    else if (title == QLatin1String("Customer"))
        orderBy = QStringLiteral("i.Customer");
    else if (title == QLatin1String("Total"))
        orderBy = QStringLiteral("i.Total");
    else if (title == QLatin1String("Due") || title == QLatin1String("Delayed"))
        orderBy = ByDue;
    else
        return;
    reloadList(orderBy);
}

void TfmReminders::btnSkipClick()
{
    if (isEmpty(qReminders))
        return;
    if (!confirm(QStringLiteral("Remove this invoice from the list of delayed payments?")))
        return;
    const qint64 id = qReminders.fieldByName(QStringLiteral("ID")).asInteger();
    // Reminder = 4 fails the query's Reminder < 4 test, so the reload by due date drops the
    // invoice whatever sort was chosen.
    updateHead(qReminders, QStringLiteral("Reminder = 4"), id);
    reloadList(ByDue);
}

// ---- preparing and printing a reminder --------------------------------------------------------

void TfmReminders::btnPrintClick()
{
    if (isEmpty(qReminders))
        return;
    // ID and number are kept for reminderValues and SaveReminderDate, which run after the print
    // face is shown.
    m_selectedID = qReminders.fieldByName(QStringLiteral("ID")).asInteger();
    m_selectedNo = qReminders.fieldByName(QStringLiteral("Invoice no")).asString();
    // The whole head row, loaded by ID, feeds reminderValues.
    qReminders2.setSql({ QStringLiteral("SELECT *"), QStringLiteral("FROM IHEAD WHERE ID = :ID") });
    qReminders2.paramByName(QStringLiteral("ID")).setAsInteger(m_selectedID);
    qReminders2.open();
    // A third date already set means no fourth reminder; the form stays on the list.
    if (dateSet(qReminders, "Date 3")) {
        warning(QStringLiteral("You have already printed 3 reminders for this invoice!\r\n"
                               "Skip it to remove from it the list and take other\r\n"
                               " actions  to get it settled."));
        return;
    }
    PrepareReminder();
    showListFace(false);
}

void TfmReminders::PrepareReminder()
{
    // The level is one above the latest date set: checking Date 3, 2, 1 in that order, a set Date
    // 2 gives level 3 and shows Date 2 as the last reminder; no date gives level 1.
    db::Dataset &row = qReminders;
    const char *dates[] = { "Date 3", "Date 2", "Date 1" };
    ReminderLevel = 1;
    edLastRem->clear();
    for (int i = 0; i < 3; ++i)
        if (dateSet(row, dates[i])) {
            ReminderLevel = 4 - i;
            showText(edLastRem,
                     sys::formatShortDate(row.fieldByName(QString::fromLatin1(dates[i])).asDate()));
            break;
        }

    // The texts are read afresh for every reminder: the setup window may have changed them.
    if (ReminderLevel <= 3) {
        const shell::SettingsFile ini(QDir(m_context.DataFolder).filePath(keys::InvoiceFileName));
        // Level n reads the n-th text key; the stored text is unescaped into the memo, where the
        // user may still change it.
        mText->setPlainText(shell::UnescapeText(ini.readString(
            keys::InvoiceSection, keys::ReminderTextKeys[ReminderLevel - 1], QString())));
    }

    // The invoice figures are copied as the strip shows them, so both faces show the same
    // formatting.
    showText(edCust, dbedCustomer->text());
    showText(edInvNo, dbedInvoiceNo->text());
    showText(edInvDate, dbedInvoiceDate->text());
    showText(edD, dbedDue->text());
    showText(edTot, dbedTotal->text());
    showText(edRes, dbedRest->text());
    showText(edDel, dbedDelayed->text());

    const QDate due = row.fieldByName(QStringLiteral("Due")).asDate();
    // Reminders printed so far are the level minus one, so level 3 shows 2.
    showText(edRemPrinted, QString::number(ReminderLevel - 1));
    QLineEdit *proposed[] = { edProp1, edProp2, edProp3 };
    // Each proposed date is Due plus its interval: ReminderDays[0], [1] and [2] in turn.
    for (int n = 0; n < 3; ++n)
        showText(proposed[n], sys::formatShortDate(due.addDays(ReminderDays[n])));
    showText(edNo, QString::number(ReminderLevel));

    // The hint shows when today is before Due plus the current level's interval; the level test
    // comes first, so the index level − 1 stays within 0 to 2.
    lbHint->setVisible(ReminderLevel <= 3 && Today < due.addDays(ReminderDays[ReminderLevel - 1]));
}

void TfmReminders::btnNoClick()
{
    showListFace(true);
}

void TfmReminders::btnYesClick()
{
    // The layout lives in its own block and is freed before the date is saved.
    ReminderPrinted = false;
    {
        std::unique_ptr<ReminderLayout> layout = createReminderLayout(m_context);
        // The same context test as createReminderLayout, so the values suit the layout it made.
        if (m_context.usLayout())
            SetReminderValuesUS(*layout);
        else
            SetReminderValuesM(*layout);
        layout->onPrinted = [this] { ReminderPrinted = true; };
        layout->report().preview();
    }
    // Only a real print sets ReminderPrinted through onPrinted, so a preview alone stores no date.
    if (ReminderPrinted)
        SaveReminderDate(ReminderLevel);
    showListFace(true);
}

ReminderPrintValues TfmReminders::reminderValues()
{
    db::Dataset &head = qReminders2;
    const auto text = [&head](const char *field) {
        return head.fieldByName(QString::fromLatin1(field)).asString();
    };
    ReminderPrintValues values;
    // Level, number and text come from the print face, so the user's changes to the text are
    // printed.
    values.level = edNo->text().toInt();
    values.invoiceNo = edInvNo->text();
    values.text = mText->toPlainText().split(QLatin1Char('\n'));
    values.today = Today;
    // The head fields stay empty when qReminders2 found no row.
    if (head.isActive() && !head.isEmpty()) {
        values.customerNo = text("Customer no");
        values.yourReference = text("Your reference");
        values.ourReference = text("Our reference");
        values.customer = text("Customer");
        values.addressLine1 = text("Address line 1");
        values.addressLine2 = text("Address line 2");
        values.addressLine3 = text("Address line 3");
        values.headInvoiceNo = text("Invoice no");
        values.invoiceDate = head.fieldByName(QStringLiteral("Invoice date")).asDate();
        values.due = head.fieldByName(QStringLiteral("Due")).asDate();
        const db::Field rest = head.fieldByName(QStringLiteral("Rest"));
        // The balance is the rest after a part payment, otherwise the total.
        values.balance = reminderBalance(rest.isNull(), rest.asCurrency(),
                                         head.fieldByName(QStringLiteral("Total")).asCurrency());
    }
    return values;
}

void TfmReminders::SetReminderValuesM(ReminderLayout &layout)
{
    layout.setValues(reminderValues());
}

void TfmReminders::SetReminderValuesUS(ReminderLayout &layout)
{
    // the US layout has no third address row
    ReminderPrintValues values = reminderValues();
    values.addressLine3.clear();
    layout.setValues(values);
}

// Level 1 creates the REMINDERS row keyed by the invoice number; levels 2 and 3 set Date 2 or Date
// 3 of that row. Any other level stores nothing. The list then reloads by due date so the new date
// shows.
void TfmReminders::SaveReminderDate(int level)
{
    if (level < 1 || level > 3)
        return;
    if (level == 1) {
        qReminders3.setSql({ QStringLiteral("INSERT INTO REMINDERS"),
                             QStringLiteral("(Source, \"Date 1\") VALUES(:Number, :Dat)") });
    } else {
        qReminders3.setSql({ QStringLiteral("UPDATE REMINDERS"),
                             QStringLiteral("SET \"Date %1\" = :Dat").arg(level),
                             QStringLiteral("WHERE Source = :Number") });
    }
    qReminders3.paramByName(QStringLiteral("Number")).setAsString(m_selectedNo);
    // The stored reminder date is the form's Today, the same date the reminder prints.
    qReminders3.paramByName(QStringLiteral("Dat")).setAsDate(Today);
    qReminders3.execSql();
    reloadList(ByDue);
}

} // namespace receivables
