// The editor's controls, placed as the printed invoice places what they hold: the head, the
// rows, the sums, the company's foot and the column of buttons.

#include "Invoice.h"

#include "Country.h"
#include "DateText.h"
#include "DbGrid.h"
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

namespace invoicing {

namespace {

// Pixel sizes: the panels stack at tops 0, 190, 405 and 485 and end at 545, and the button column
// runs from x 729 to 797 in body, next to the 725-wide panels.
const int PanelWidth = 725;
const int HeadHeight = 190;
const int DetailHeight = 215;
const int SumHeight = 80;
const int FootHeight = 60;
const int EditHeight = 21;
const int ButtonLeft = 729;
const int ButtonWidth = 68;
const int ButtonHeight = 25;

// Raised panel painted white; without setAutoFillBackground Qt would not paint the palette's
// Window colour and the panel would show the parent's background.
QFrame *whitePanel(const QString &name, QWidget *parent, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    panel->setGeometry(geometry);
    return panel;
}

// Places a line edit limited to maxLength characters and attaches the given help context number.
QLineEdit *lineEdit(
    const QString &name, QWidget *parent, const QRect &geometry, int maxLength, int helpContext)
{
    QLineEdit *edit = ui::placeEdit(parent, name, geometry, maxLength);
    ui::setHelpContext(edit, helpContext);
    return edit;
}

} // namespace

// Builds the editor top to bottom: menu, head, rows, sums, foot, then the button column, tab
// order, event filters and handlers. Because handlers are connected last, the first index that
// addItems gives cbDocument reaches neither cbDocumentChange nor markChanged. gdInvoiceRows is
// first used in the tab order, after createGrid has run.
void TfmInvoice::createControls()
{
    setWindowTitle(QStringLiteral("Orvalen"));
    setFixedSize(800, 570);

    // body holds every panel and button and goes into the layout returned with the menu; the
    // geometries below are relative to body.
    const ui::BackHelpMenu menu = ui::addBackHelpMenu(*this, m_context.help, m_context.helpFile(),
                                                      QStringLiteral("IDH_WriteInvoice"));
    MainMenu1 = menu.bar;
    mnBack = menu.back;
    mnHelp = menu.help;
    auto *body = new QWidget(this);
    menu.layout->addWidget(body);

    // ---- The head, laid out like the printed invoice ----
    pnlHead = whitePanel(QStringLiteral("pnlHead"), body, QRect(0, 0, PanelWidth, HeadHeight));

    // The logo label stretches its picture to the 150 by 75 box; its events pass through this
    // form's eventFilter.
    ImLogo = new QLabel(pnlHead);
    ImLogo->setObjectName(QStringLiteral("ImLogo"));
    ImLogo->setGeometry(50, 5, 150, 75);
    ImLogo->setAlignment(Qt::AlignCenter);
    ImLogo->setScaledContents(true);
    ImLogo->setAccessibleName(QStringLiteral("Logotype"));
    ImLogo->installEventFilter(this);

    // The kinds keep this order in the list. The bold copy of the combo's font is reused for the
    // total further down.
    cbDocument = new QComboBox(pnlHead);
    cbDocument->setObjectName(QStringLiteral("cbDocument"));
    cbDocument->addItems({ KindInvoice, KindCredit, KindReceipt });
    cbDocument->setGeometry(500, 15, 150, EditHeight);
    QFont bold = cbDocument->font();
    bold.setBold(true);
    cbDocument->setFont(bold);
    cbDocument->setAccessibleName(QStringLiteral("Document kind"));
    cbDocument->view()->setAccessibleName(QStringLiteral("Document kinds"));
    ui::setHelpContext(cbDocument, 16);

    // Help context numbers follow the head: 16 kind, 17 number, 18 and 19 the dates, 20 customer
    // number, 21 customer, 22 shared by all three address lines, 23 and 24 the references.
    edInvNo = lineEdit(QStringLiteral("edInvNo"), pnlHead, QRect(500, 41, 150, EditHeight), 15, 17);
    edInvNo->setAccessibleName(QStringLiteral("Invoice number"));

    edCustNo
        = lineEdit(QStringLiteral("edCustNo"), pnlHead, QRect(520, 65, 130, EditHeight), 25, 20);
    edCustNo->setToolTip(QStringLiteral("Get customer with F10, SPACE or right mouse button"));
    lbCustNo = ui::placeLabel(pnlHead, QStringLiteral("lbCustNo"), QStringLiteral("Customer no:"),
                              { 450, 73 });
    ui::placeLabelBefore(lbCustNo, edCustNo, 400);

    // The customer and its three address lines are 250 wide at tops 100, 121, 142 and 163, one
    // EditHeight apart, so they touch without overlapping.
    edCust = lineEdit(QStringLiteral("edCust"), pnlHead, QRect(400, 100, 250, EditHeight), 50, 21);
    edCust->setAccessibleName(QStringLiteral("Customer"));
    edCustAddressLine1 = lineEdit(QStringLiteral("edCustAddressLine1"), pnlHead,
                                  QRect(400, 121, 250, EditHeight), 50, 22);
    edCustAddressLine2 = lineEdit(QStringLiteral("edCustAddressLine2"), pnlHead,
                                  QRect(400, 142, 250, EditHeight), 50, 22);
    edCustAddressLine3 = lineEdit(QStringLiteral("edCustAddressLine3"), pnlHead,
                                  QRect(400, 163, 250, EditHeight), 50, 22);
    edCustAddressLine1->setAccessibleName(QStringLiteral("Address line 1"));
    edCustAddressLine2->setAccessibleName(QStringLiteral("Address line 2"));
    edCustAddressLine3->setAccessibleName(QStringLiteral("Address line 3"));

    // Both date edits stand at x 75, 100 wide, with a calendar popup and the short date format of
    // m_locale; the lambda captures this to reach pnlHead and m_locale.
    const auto dateEdit = [this](const QString &name, int top, int helpContext) {
        auto *edit = new QDateEdit(pnlHead);
        edit->setObjectName(name);
        edit->setGeometry(75, top, 100, EditHeight);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(sys::shortDateFormat(m_locale));
        ui::setHelpContext(edit, helpContext);
        return edit;
    };
    edInvDate = dateEdit(QStringLiteral("edInvDate"), 92, 18);
    lbInvDate = ui::placeLabel(pnlHead, QStringLiteral("lbInvDate"),
                               QStringLiteral("Invoice date:"), { 5, 96 });
    ui::placeLabelBefore(lbInvDate, edInvDate, 2);
    edDueDate = dateEdit(QStringLiteral("edDueDate"), 113, 19);
    lbDueDate = ui::placeLabel(pnlHead, QStringLiteral("lbDueDate"), QStringLiteral("Due date:"),
                               { 5, 117 });
    ui::placeLabelBefore(lbDueDate, edDueDate, 2);

    edYourReference = lineEdit(QStringLiteral("edYourReference"), pnlHead,
                               QRect(85, 138, 150, EditHeight), 25, 23);
    lbYourReference = ui::placeLabel(pnlHead, QStringLiteral("lbYourReference"),
                                     QStringLiteral("Your reference:"), { 5, 142 });
    ui::placeLabelBefore(lbYourReference, edYourReference, 2);
    edOurReference = lineEdit(QStringLiteral("edOurReference"), pnlHead,
                              QRect(85, 159, 150, EditHeight), 25, 24);
    lbOurReference = ui::placeLabel(pnlHead, QStringLiteral("lbOurReference"),
                                    QStringLiteral("Our reference:"), { 5, 163 });
    ui::placeLabelBefore(lbOurReference, edOurReference, 2);

    // ---- The rows ----
    pnlDetail = whitePanel(QStringLiteral("pnlDetail"), body,
                           QRect(0, HeadHeight, PanelWidth, DetailHeight));
    createGrid();

    // ---- Terms and total ----
    pnlSum = whitePanel(QStringLiteral("pnlSum"), body,
                        QRect(0, HeadHeight + DetailHeight, PanelWidth, SumHeight));
    lbTerms = ui::placeLabel(pnlSum, QStringLiteral("lbTerms"), QStringLiteral("Terms:"), { 5, 5 });
    lbDays = ui::placeLabel(pnlSum, QStringLiteral("lbDays"), QStringLiteral("0"), { 40, 5 });
    lbDaysNet = ui::placeLabel(pnlSum, QStringLiteral("lbDaysNet"), QStringLiteral("days net"),
                               { 58, 5 });
    // The total is read-only and bold; ClickFocus lets a click put the cursor in it while Tab
    // passes it by.
    edTotal = new QLineEdit(pnlSum);
    edTotal->setObjectName(QStringLiteral("edTotal"));
    edTotal->setGeometry(517, 5, 150, EditHeight);
    edTotal->setReadOnly(true);
    edTotal->setFocusPolicy(Qt::ClickFocus);
    edTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edTotal->setFont(bold);
    ui::setHelpContext(edTotal, 207);
    lbTotal
        = ui::placeLabel(pnlSum, QStringLiteral("lbTotal"), QStringLiteral("Total:"), { 480, 9 });
    ui::placeLabelBefore(lbTotal, edTotal, 400);
    // The free text takes the panel's lower part: top 80 - 47 = 33, height 45, ending at 78, and
    // 721 wide from x 2; it never takes focus and has no vertical scroll bar.
    mTotal = new QPlainTextEdit(pnlSum);
    mTotal->setObjectName(QStringLiteral("mTotal"));
    mTotal->setGeometry(2, SumHeight - 47, PanelWidth - 4, 45);
    mTotal->setReadOnly(true);
    mTotal->setFrameStyle(QFrame::NoFrame);
    mTotal->setFocusPolicy(Qt::NoFocus);
    mTotal->setAccessibleName(QStringLiteral("Free text"));
    mTotal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // ---- The company, as on the printed foot ----
    pnlFoot = whitePanel(QStringLiteral("pnlFoot"), body,
                         QRect(0, HeadHeight + DetailHeight + SumHeight, PanelWidth, FootHeight));
    layOutFoot();

    // ---- Buttons, one column right of the head ----
    const auto button = [body](const QString &name, const QString &caption, int row) {
        // Each button's top is 5 + row * 25, so row 0 is at 5 and row 10 at 255. Rows 4 and 7 stay
        // empty, separating the document buttons, the row buttons and the three table buttons.
        auto *b = new QPushButton(caption, body);
        b->setObjectName(name);
        b->setGeometry(ButtonLeft, 5 + row * ButtonHeight, ButtonWidth, ButtonHeight);
        b->setFocusPolicy(Qt::ClickFocus); // no tab stop
        b->setAutoDefault(false);
        // the captions fit the narrow column
        QFont font = b->font();
        // Measures the caption without its '&' marks, which are not drawn, against 62 pixels (68 -
        // 6) and shrinks the font until it fits or ui::smallerFont returns false; the loop body is
        // empty because the condition does the work.
        while (QFontMetrics(font).horizontalAdvance(b->text().remove(QLatin1Char('&')))
                   > ButtonWidth - 6
               && ui::smallerFont(font)) {}
        b->setFont(font);
        return b;
    };
    btnNewInvoice = button(QStringLiteral("btnNewInvoice"), QStringLiteral("&New"), 0);
    btnOpen = button(QStringLiteral("btnOpen"), QStringLiteral("&Open saved"), 1);
    btnPrint = button(QStringLiteral("btnPrint"), QStringLiteral("&Print"), 2);
    btnAbort = button(QStringLiteral("btnAbort"), QStringLiteral("&Abort"), 3);
    btnAddRow = button(QStringLiteral("btnAddRow"), QStringLiteral("Add row"), 5);
    btnDeleterow = button(QStringLiteral("btnDeleterow"), QStringLiteral("Delete row"), 6);
    btnCustomers = button(QStringLiteral("btnCustomers"), QStringLiteral("Customers"), 8);
    btnProducts = button(QStringLiteral("btnProducts"), QStringLiteral("Products"), 9);
    btnTaxes = button(QStringLiteral("btnTaxes"), QStringLiteral("Taxes"), 10);
    // These five buttons get a help context and on click open their named help topic; each lambda
    // captures its own copy of the topic.
    const struct
    {
        QPushButton *button;
        const char *topic;
        int context;
    } helpButtons[] = { { btnAddRow, "IDH_InvoiceAddRow", 43 },
                        { btnDeleterow, "IDH_InvoiceDeleteRow", 42 },
                        { btnCustomers, "IDH_InvoicingCustomers", 46 },
                        { btnProducts, "IDH_InvoicingProducts", 44 },
                        { btnTaxes, "IDH_InvoicingTaxes", 58 } };
    for (const auto &h : helpButtons) {
        ui::setHelpContext(h.button, h.context);
        const QString topic = QString::fromLatin1(h.topic);
        on(h.button, &QPushButton::clicked, [this, topic] { showHelpTopic(topic); });
    }

    // ---- Tab order through the head into the grid ----
    setTabOrder(cbDocument, edInvNo);
    // The chain from cbDocument goes down the right-hand customer column, then over to the dates
    // and references on the left, and ends in the row grid; the buttons take focus only by click.
    setTabOrder(edInvNo, edCustNo);
    setTabOrder(edCustNo, edCust);
    setTabOrder(edCust, edCustAddressLine1);
    setTabOrder(edCustAddressLine1, edCustAddressLine2);
    setTabOrder(edCustAddressLine2, edCustAddressLine3);
    setTabOrder(edCustAddressLine3, edInvDate);
    setTabOrder(edInvDate, edDueDate);
    setTabOrder(edDueDate, edYourReference);
    setTabOrder(edYourReference, edOurReference);
    setTabOrder(edOurReference, gdInvoiceRows);

    // Every head control except the grid gets this form's event filter. Installing it on edCustNo
    // again does not double it: Qt moves an already installed filter, so it still runs once per
    // event.
    for (QWidget *w : headControls())
        if (w != gdInvoiceRows)
            w->installEventFilter(this);
    edCustNo->installEventFilter(this);

    // ---- Handlers ----
    on(btnNewInvoice, &QPushButton::clicked, [this] { btnNewInvoiceClick(); });
    on(btnOpen, &QPushButton::clicked, [this] { btnOpenClick(); });
    on(btnPrint, &QPushButton::clicked, [this] { btnPrintClick(); });
    on(btnAbort, &QPushButton::clicked, [this] { btnAbortClick(); });
    on(cbDocument, &QComboBox::currentIndexChanged, [this] {
        cbDocumentChange();
        markChanged();
    });
    // textEdited fires only when the user types, not when code sets the text, whereas dateChanged
    // and currentIndexChanged also fire on changes made by code. The form is the context object,
    // so the connections end with it.
    for (QLineEdit *edit : { edInvNo, edCustNo, edCust, edCustAddressLine1, edCustAddressLine2,
                             edCustAddressLine3, edYourReference, edOurReference })
        connect(edit, &QLineEdit::textEdited, this, [this] { markChanged(); });
    for (QDateEdit *edit : { edInvDate, edDueDate })
        connect(edit, &QDateEdit::dateChanged, this, [this] { markChanged(); });
}

// Lays the company data out as the printed foot: name, address and city with zip on the left,
// phone, fax and e-mail in the middle, bank at the right. Labels are placed first and moved once
// their widths are known.
void TfmInvoice::layOutFoot()
{
    const shell::CompanyData &company = m_context.Company;
    lbCompanyName
        = ui::placeLabel(pnlFoot, QStringLiteral("lbCompanyName"), company.Name, { 10, 5 });
    lbCompanyAddress
        = ui::placeLabel(pnlFoot, QStringLiteral("lbCompanyAddress"), company.Address, { 10, 17 });
    lbCompanyCity
        = ui::placeLabel(pnlFoot, QStringLiteral("lbCompanyCity"), company.City, { 10, 29 });
    // The zip follows the city after ", ": with an 80-wide city label it starts at x 90; with no
    // city it starts at x 10, still led by the comma.
    lbCompanyZip = ui::placeLabel(
        pnlFoot, QStringLiteral("lbCompanyZip"), QStringLiteral(", ") + company.Zip,
        { 10 + (company.City.isEmpty() ? 0 : lbCompanyCity->width()), 29 });
    lbCompanyZip->setVisible(!company.Zip.isEmpty());
    lbPhone
        = ui::placeLabel(pnlFoot, QStringLiteral("lbPhone"), QStringLiteral("Phone"), { 300, 5 });
    lbCompanyPhone
        = ui::placeLabel(pnlFoot, QStringLiteral("lbCompanyPhone"), company.Phone, { 335, 5 });
    lbFax = ui::placeLabel(pnlFoot, QStringLiteral("lbFax"), QStringLiteral("Fax"), { 300, 17 });
    lbCompanyFax
        = ui::placeLabel(pnlFoot, QStringLiteral("lbCompanyFax"), company.Fax, { 335, 17 });
    lbCompanyEmail
        = ui::placeLabel(pnlFoot, QStringLiteral("lbCompanyEmail"), company.Email, { 335, 29 });
    // the values start after their captions, however wide the font makes them
    const int valueLeft
        = std::max({ 335, lbPhone->x() + lbPhone->width() + 4, lbFax->x() + lbFax->width() + 4 });
    // Example: a 40-wide "Phone" caption gives 300 + 40 + 4 = 344, so the phone, fax and e-mail
    // values all move to 344; narrower captions leave them at 335.
    for (QLabel *value : { lbCompanyPhone, lbCompanyFax, lbCompanyEmail })
        value->move(valueLeft, value->y());
    lbPhone->setVisible(!company.Phone.isEmpty());
    lbFax->setVisible(!company.Fax.isEmpty());

    // "Bank" and the bank text end 15 pixels before the panel's right edge
    lbCompanyBank
        = ui::placeLabel(pnlFoot, QStringLiteral("lbCompanyBank"), company.Bank, { 0, 5 });
    // The text is placed at 0 only to learn its width: a 200-wide bank text moves to 725 - 15 -
    // 200 = 510, and a 30-wide caption to 510 - 30 - 4 = 476.
    lbCompanyBank->move(PanelWidth - 15 - lbCompanyBank->width(), 5);
    lbBank = ui::placeLabel(pnlFoot, QStringLiteral("lbBank"), QStringLiteral("Bank"), { 0, 5 });
    lbBank->move(lbCompanyBank->x() - lbBank->width() - 4, 5);
    lbBank->setVisible(!company.Bank.isEmpty());
}

} // namespace invoicing
