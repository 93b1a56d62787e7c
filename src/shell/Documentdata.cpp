/*
 * Builds the program setup window as five fixed panels, fills them from the invoice settings file
 * and the program context, and writes everything back on close. The constructor builds the panels,
 * connects the handlers and then calls FormCreate, which opens the file with loadSettings and
 * keeps it in m_ini until FormClose saves and drops it. While the window is open, only the
 * customer numbering box, the envelope buttons and leaving a margin box change the program
 * context. FormClose first replaces every box that holds no number with its fallback, then writes
 * all values and saves. The test print fills a sample page, metric or US, from the same context.
 */
#include "Documentdata.h"

#include "DateText.h"
#include "FileError.h"
#include "FormParts.h"
#include "ProgramContext.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"
#include "TextEscaping.h"
#include "qrTestM.h"
#include "qrTestUS.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTextDocument>

#include <optional>

namespace shell {

namespace keys = settings;

namespace {

// The panels fill this area exactly: the invoice panel is 530 wide and the right column starts at
// x 531 with width 218, so 531 + 218 = 749; the invoice and reminder panels stack 185 + 288 = 473
// high.
const QSize ClientSize(749, 473);

// An edit that takes at most this many digits as typed; a longer value from the file is shown
// whole, so that closing does not store a cut number.
QLineEdit *addDigitsEdit(QWidget *parent, const QString &name, const QRect &place, int digits)
{
    QLineEdit *edit = ui::placeEdit(parent, name, place);
    // With digits 2 the pattern is [0-9]{0,2}, so typing accepts 0 to 99 and no sign; the
    // validator only checks typing, not setText.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), edit));
    return edit;
}

QPlainTextEdit *
addMemo(QWidget *parent, const QString &name, const QString &purpose, const QRect &place)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setAccessibleName(purpose);
    memo->setGeometry(place);
    // Tab moves to the next box instead of putting a tab character into the text.
    memo->setTabChangesFocus(true);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // the lines wrap
    return memo;
}

// A memo's lines, every character as typed (the plain text of the document would turn
// non-breaking spaces into spaces).
QStringList memoLines(const QPlainTextEdit *memo)
{
    QString text = memo->document()->toRawText();
    // The raw text separates blocks with U+2029 and soft breaks with U+2028; both become '\n', so
    // the split gives one entry per line.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
        .replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

// A memo's lines are stored with Windows line breaks, as the settings files have always held
// them; a text read back may end in a line break, which adds no empty line.
QString memoText(const QPlainTextEdit *memo)
{
    // Lines "a" and "b" become "a\r\nb"; an empty memo gives an empty string.
    return memoLines(memo).join(QStringLiteral("\r\n"));
}

void showText(QPlainTextEdit *memo, const QString &text)
{
    // Any of the three break styles is accepted. "a\r\nb\r\n" splits to "a", "b" and "", and the
    // trailing empty entry is dropped. A lone "" is kept because the list then has only one entry.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    memo->setPlainText(lines.join(QLatin1Char('\n')));
}

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are ignored, so " 12 " gives 12. "12a", an empty text and a value beyond
    // the int range all fail and give nullopt.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The edit's whole number; a text that is not one is replaced by the fallback.
int wholeNumberOr(QLineEdit *edit, int fallback)
{
    if (const std::optional<int> value = wholeNumber(edit->text()))
        return *value;
    // The box shows the fallback, so the user sees the value that is actually stored.
    edit->setText(QString::number(fallback));
    return fallback;
}

} // namespace

TfmDocumentdata::TfmDocumentdata(ProgramContext &context, QWidget *parent)
    : SettingsForm(context, QStringLiteral("TfmDocumentdata"), parent)
{
    setWindowTitle(QStringLiteral("Orvalen - program setup"));
    setCentredOnScreen(true);

    addMenu(m_context.help, m_context.helpFile(), QStringLiteral("IDH_DocumentBase"));
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    addFixedClient(client, ClientSize);

    buildInvoicePanel(client);
    buildReminderPanel(client);
    buildCustomerPanel(client);
    buildInterestPanel(client);
    buildPrintingPanel(client);

    // clicked comes only from the user, not from setChecked, so loading the values in FormCreate
    // does not run these handlers.
    on(cbAutoCustNo, &QCheckBox::clicked, [this] { cbAutoCustNoClick(); });
    on(rgEnvelopeLeftSide, &QRadioButton::clicked, [this] { rgEnvelopeClick(); });
    on(rgEnvelopeRightSide, &QRadioButton::clicked, [this] { rgEnvelopeClick(); });
    on(btnTestPrint, &QPushButton::clicked, [this] { btnTestPrintClick(); });
    // leaving a margin box, by any means, takes its value
    edTopMargin->installEventFilter(this);
    edBottomMargin->installEventFilter(this);

    // Runs last because it fills widgets that the build steps above create.
    FormCreate();
}

TfmDocumentdata::~TfmDocumentdata() = default;

void TfmDocumentdata::buildInvoicePanel(QWidget *client)
{
    pnlInvoice = ui::placePanel(client, QStringLiteral("pnlInvoice"), QRect(0, 0, 530, 185),
                                QStringLiteral("Invoices"));

    // The two radio buttons share this group box as parent, so Qt makes them exclusive. Their
    // captions are the same texts that envelopeText stores.
    rgEnvelope = new QGroupBox(QStringLiteral("Window on envelope"), pnlInvoice);
    rgEnvelope->setObjectName(QStringLiteral("rgEnvelope"));
    rgEnvelope->setGeometry(16, 26, 161, 66);
    rgEnvelopeLeftSide = new QRadioButton(keys::EnvelopeLeftSide, rgEnvelope);
    rgEnvelopeLeftSide->setObjectName(QStringLiteral("rgEnvelopeLeftSide"));
    rgEnvelopeLeftSide->setGeometry(10, 20, 140, 20);
    rgEnvelopeRightSide = new QRadioButton(keys::EnvelopeRightSide, rgEnvelope);
    rgEnvelopeRightSide->setObjectName(QStringLiteral("rgEnvelopeRightSide"));
    rgEnvelopeRightSide->setGeometry(10, 41, 140, 20);

    cbAuto = new QCheckBox(QStringLiteral("Automatic invoice numbers"), pnlInvoice);
    cbAuto->setObjectName(QStringLiteral("cbAuto"));
    cbAuto->setGeometry(200, 28, 220, 20);
    cbRound = new QCheckBox(QStringLiteral("Rounding of total on invoice"), pnlInvoice);
    cbRound->setObjectName(QStringLiteral("cbRound"));
    cbRound->setGeometry(200, 50, 220, 20);
    cbEInvoice = new QCheckBox(QStringLiteral("E-invoices in PDF"), pnlInvoice);
    cbEInvoice->setObjectName(QStringLiteral("cbEInvoice"));
    cbEInvoice->setGeometry(330, 72, 190, 20);
    cbEInvoice->setToolTip(QStringLiteral("An invoice printed to the PDF printer is also an "
                                          "electronic invoice: a Factur-X PDF and a UBL file"));

    // Terms accept at most two typed digits, 0 to 99 days.
    edTerms = addDigitsEdit(pnlInvoice, QStringLiteral("edTerms"), QRect(240, 72, 28, 21), 2);
    ui::placeLabel(pnlInvoice, QStringLiteral("lbTerms"), QStringLiteral("Terms:"), QPoint(200, 76),
                   edTerms);
    ui::placeLabel(pnlInvoice, QStringLiteral("lbTermsDays"), QStringLiteral("(days)"),
                   QPoint(274, 76));

    mFreeText = addMemo(pnlInvoice, QStringLiteral("mFreeText"), QStringLiteral("Free text"),
                        QRect(16, 116, 497, 49));
    ui::placeLabel(pnlInvoice, QStringLiteral("lbFreeText"), QStringLiteral("Free text:"),
                   QPoint(16, 99), mFreeText);
}

void TfmDocumentdata::buildReminderPanel(QWidget *client)
{
    pnlReminder = ui::placePanel(client, QStringLiteral("pnlReminder"), QRect(0, 185, 530, 288),
                                 QStringLiteral("Reminding"));
    const QString captions[]
        = { QStringLiteral("First reminder after:"), QStringLiteral("Second reminder after:"),
            QStringLiteral("Third reminder after:") };
    const QString purposes[]
        = { QStringLiteral("First reminder text"), QStringLiteral("Second reminder text"),
            QStringLiteral("Third reminder text") };
    // These hold the addresses of the member pointers, so the loop assigns edRemind1Days and the
    // other fields directly.
    QLineEdit **days[] = { &edRemind1Days, &edRemind2Days, &edRemind3Days };
    QPlainTextEdit **texts[] = { &mRemind1Text, &mRemind2Text, &mRemind3Text };
    for (int i = 0; i < 3; ++i) {
        // Rows sit 86 pixels apart, at tops 26, 112 and 198. The last memo ends at 198 + 24 + 49 =
        // 271, inside the panel's 288.
        const int top = 26 + i * 86;
        const QString n = QString::number(i + 1);
        *days[i] = ui::placeEdit(pnlReminder, QStringLiteral("edRemind%1Days").arg(n),
                                 QRect(140, top, 28, 21));
        ui::placeLabel(pnlReminder, QStringLiteral("lbRemind%1Days").arg(n), captions[i],
                       QPoint(16, top + 4), *days[i]);
        ui::placeLabel(pnlReminder, QStringLiteral("lbRemind%1DaysUnit").arg(n),
                       QStringLiteral("(days)"), QPoint(174, top + 4));
        ui::placeLabel(pnlReminder, QStringLiteral("lbRemind%1Text").arg(n),
                       QStringLiteral("Text:"), QPoint(16, top + 27));
        *texts[i] = addMemo(pnlReminder, QStringLiteral("mRemind%1Text").arg(n), purposes[i],
                            QRect(44, top + 24, 470, 49));
    }
}

void TfmDocumentdata::buildCustomerPanel(QWidget *client)
{
    pnlCustomer = ui::placePanel(client, QStringLiteral("pnlCustomer"), QRect(531, 0, 218, 73),
                                 QStringLiteral("Customers"));
    cbAutoCustNo = new QCheckBox(QStringLiteral("Automatic customer numbers"), pnlCustomer);
    cbAutoCustNo->setObjectName(QStringLiteral("cbAutoCustNo"));
    cbAutoCustNo->setGeometry(8, 22, 200, 20);
    // Five typed digits at most, so up to 99999 can be typed.
    edNextCustNo
        = addDigitsEdit(pnlCustomer, QStringLiteral("edNextCustNo"), QRect(140, 45, 50, 21), 5);
    // The label is kept in a member so showNextCustNo can hide it together with the edit.
    lbNextCustNo
        = ui::placeLabel(pnlCustomer, QStringLiteral("lbNextCustNo"),
                         QStringLiteral("Next customer number:"), QPoint(8, 49), edNextCustNo);
}

void TfmDocumentdata::buildInterestPanel(QWidget *client)
{
    pnlInterest = ui::placePanel(client, QStringLiteral("pnlInterest"), QRect(531, 73, 218, 153),
                                 QStringLiteral("Finance charging"));
    // These three boxes take any text; FormClose checks them against the user's number format.
    edInterestrate
        = ui::placeEdit(pnlInterest, QStringLiteral("edInterestrate"), QRect(100, 28, 64, 21));
    ui::placeLabel(pnlInterest, QStringLiteral("lbInterestrate"), QStringLiteral("Interest rate:"),
                   QPoint(8, 32), edInterestrate);
    ui::placeLabel(pnlInterest, QStringLiteral("lbInterestPercent"), QStringLiteral("(%)"),
                   QPoint(170, 32));
    edInvCharge = ui::placeEdit(pnlInterest, QStringLiteral("edInvCharge"), QRect(100, 58, 64, 21));
    ui::placeLabel(pnlInterest, QStringLiteral("lbInvCharge"), QStringLiteral("Invoice charge:"),
                   QPoint(8, 62), edInvCharge);
    edThreshold = ui::placeEdit(pnlInterest, QStringLiteral("edThreshold"), QRect(100, 88, 64, 21));
    ui::placeLabel(pnlInterest, QStringLiteral("lbThreshold"), QStringLiteral("Lowest amount:"),
                   QPoint(8, 92), edThreshold);
    ui::placeLabel(pnlInterest, QStringLiteral("lbThresholdNote"),
                   QStringLiteral("(no charges below this amount)"), QPoint(8, 116));
}

void TfmDocumentdata::buildPrintingPanel(QWidget *client)
{
    pnlPrinting = ui::placePanel(client, QStringLiteral("pnlPrinting"), QRect(531, 226, 218, 121),
                                 QStringLiteral("Printing"));
    edTopMargin = ui::placeEdit(pnlPrinting, QStringLiteral("edTopMargin"), QRect(146, 28, 32, 21));
    ui::placeLabel(pnlPrinting, QStringLiteral("lbTopMargin"),
                   QStringLiteral("Printers top margin:"), QPoint(8, 32), edTopMargin);
    edBottomMargin
        = ui::placeEdit(pnlPrinting, QStringLiteral("edBottomMargin"), QRect(146, 56, 32, 21));
    ui::placeLabel(pnlPrinting, QStringLiteral("lbBottomMargin"),
                   QStringLiteral("Printers bottom margin:"), QPoint(8, 60), edBottomMargin);
    btnTestPrint = new QPushButton(QStringLiteral("Printing test"), pnlPrinting);
    btnTestPrint->setObjectName(QStringLiteral("btnTestPrint"));
    btnTestPrint->setGeometry(59, 88, 100, 25);
    btnTestPrint->setAutoDefault(false); // Enter in a box does not print
}

// The index matches keys::ReminderDaysKeys, so entry i is read and written under key i.
std::array<QLineEdit *, 3> TfmDocumentdata::reminderDays() const
{
    return { edRemind1Days, edRemind2Days, edRemind3Days };
}

std::array<QPlainTextEdit *, 3> TfmDocumentdata::reminderTexts() const
{
    return { mRemind1Text, mRemind2Text, mRemind3Text };
}

// loadSettings must run before m_ini is dereferenced on the next lines.
void TfmDocumentdata::FormCreate()
{
    setHelpContext(5);
    setHelpFile(m_context.helpFile());

    loadSettings(keys::InvoiceFileName);
    const SettingsFile &ini = *m_ini;
    const QString &invoice = keys::InvoiceSection;

    m_context.Terms = ini.readInteger(invoice, keys::TermsKey, keys::TermsDefault);
    edTerms->setText(QString::number(m_context.Terms));
    showText(mFreeText,
             UnescapeText(ini.readString(invoice, keys::FreeTextKey, keys::FreeTextDefault)));
    m_context.Autonum = ini.readBool(invoice, keys::AutonumKey, keys::AutonumDefault);
    cbAuto->setChecked(m_context.Autonum);
    m_context.Rounding = ini.readBool(invoice, keys::RoundingKey, keys::RoundingDefault);
    cbRound->setChecked(m_context.Rounding);
    // without the key: on where the company's country makes electronic invoices the law
    const SettingsFile company(QDir(m_context.DataFolder).filePath(keys::CompanyFileName));
    m_eInvoiceDefault = keys::eInvoiceDefault(
        company.readString(keys::EInvoiceSection, keys::EInvoiceCountryKey, QString()));
    cbEInvoice->setChecked(ini.readBool(invoice, keys::EInvoiceKey, m_eInvoiceDefault));
    // Records whether the file holds the key at all, so FormClose can leave the key out while the
    // user has not chosen.
    m_eInvoiceKeyExists = ini.valueExists(invoice, keys::EInvoiceKey);
    m_context.EnvelopeSide = ini.readString(invoice, keys::EnvelopeKey, keys::EnvelopeDefault);
    // Any stored text other than the left-side caption shows the right-side button.
    if (m_context.EnvelopeSide == keys::EnvelopeLeftSide)
        rgEnvelopeLeftSide->setChecked(true);
    else
        rgEnvelopeRightSide->setChecked(true);
    m_context.AutoCust = ini.readBool(invoice, keys::AutoCustKey, keys::AutoCustDefault);
    cbAutoCustNo->setChecked(m_context.AutoCust);
    m_context.LastCustNo = ini.readInteger(invoice, keys::LastCustNoKey, keys::LastCustNoDefault);
    // The file holds the last number handed out, and the box shows the next one: 41 shows 42. The
    // addition is done in 64 bits, so INT_MAX shows 2147483648 without wrapping.
    edNextCustNo->setText(QString::number(qint64(m_context.LastCustNo) + 1));

    for (int i = 0; i < 3; ++i)
        reminderDays()[i]->setText(QString::number(
            ini.readInteger(invoice, keys::ReminderDaysKeys[i], keys::ReminderDaysDefault)));
    for (int i = 0; i < 3; ++i) {
        const QString &key = keys::ReminderTextKeys[i];
        // A key that is present, even with an empty text, wins over the default, so a text the
        // user emptied stays empty when the window opens again.
        showText(reminderTexts()[i],
                 ini.valueExists(invoice, key) ? UnescapeText(ini.readString(invoice, key, {}))
                                               : keys::ReminderTextDefaults[i]);
    }

    // Decimals are shown as the stored text, not parsed here.
    edInterestrate->setText(
        ini.readString(invoice, keys::InterestrateKey, keys::DecimalDefaultForSetup));
    edInvCharge->setText(
        ini.readString(invoice, keys::InvoiceChargeKey, keys::DecimalDefaultForSetup));
    edThreshold->setText(ini.readString(invoice, keys::ThresholdKey, keys::DecimalDefaultForSetup));

    // Only the boxes are filled; the context's margins change only on leaving a box or on close.
    edTopMargin->setText(QString::number(
        ini.readInteger(keys::PrintingSection, keys::TopmarginKey, keys::TopmarginDefault)));
    edBottomMargin->setText(QString::number(
        ini.readInteger(keys::PrintingSection, keys::BottommarginKey, keys::BottommarginDefault)));

    showNextCustNo(m_context.AutoCust);
}

void TfmDocumentdata::showNextCustNo(bool visible)
{
    lbNextCustNo->setVisible(visible);
    edNextCustNo->setVisible(visible);
}

QString TfmDocumentdata::envelopeText() const
{
    return rgEnvelopeLeftSide->isChecked() ? keys::EnvelopeLeftSide : keys::EnvelopeRightSide;
}

void TfmDocumentdata::cbAutoCustNoClick()
{
    m_context.AutoCust = cbAutoCustNo->isChecked();
    showNextCustNo(m_context.AutoCust);
}

void TfmDocumentdata::rgEnvelopeClick()
{
    m_context.EnvelopeSide = envelopeText();
}

void TfmDocumentdata::edTopMarginExit()
{
    m_context.TopMargin = wholeNumberOr(edTopMargin, keys::TopmarginDefault);
}

void TfmDocumentdata::edBottomMarginExit()
{
    m_context.BottomMargin = wholeNumberOr(edBottomMargin, keys::BottommarginDefault);
}

// FocusOut on either margin box runs its exit handler. The event always goes on to the base
// filter, so the focus still moves.
bool TfmDocumentdata::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == edTopMargin)
            guarded([this] { edTopMarginExit(); });
        else if (watched == edBottomMargin)
            guarded([this] { edBottomMarginExit(); });
    }
    return ui::Form::eventFilter(watched, event);
}

void TfmDocumentdata::btnTestPrintClick()
{
    // the layout lives for this one print and is released also when the preview fails
    if (!m_context.usLayout()) {
        TfmqrTestM layout(m_context);
        SetTestValuesM(layout);
        layout.qrtestM.preview();
    } else {
        TfmqrTestUS layout(m_context);
        SetTestValuesUS(layout);
        layout.qrTestUS.preview();
    }
}

void TfmDocumentdata::setTestValues(TestLayout &layout, const QString &invoiceNo) const
{
    const CompanyData &company = m_context.Company;
    const QDate today = QDate::currentDate();
    layout.qrlbInvoice->caption = QStringLiteral("TESTPRINT");
    layout.qrlbInvoiceNo->caption = invoiceNo;
    layout.qrlbDate2->caption = reports::displayFormats().date(today);
    // The due date is today plus the terms: Terms 30 on 1 March gives 31 March.
    layout.qrlbDueDate2->caption = reports::displayFormats().date(today.addDays(m_context.Terms));
    layout.qrlbShortName->caption = company.Shortname;
    layout.qrlbCust->caption = QStringLiteral("Customer");
    layout.qrlbAddressRow1->caption = QStringLiteral("Address line1");
    layout.qrlbTotal2->caption = QStringLiteral("000");
    layout.qrlbTerms2->caption = QString::number(m_context.Terms);
    // memoLines keeps non-breaking spaces, so the test page wraps the free text as real invoices
    // would.
    layout.QRMemo1->lines = memoLines(mFreeText);

    const QString logo = QDir(m_context.DataFolder).filePath(QStringLiteral("Logo.bmp"));
    // Without Logo.bmp the page simply has no logo. A file that exists but cannot be read stops
    // the test print with a FileError.
    if (QFileInfo::exists(logo)) {
        QImage picture;
        if (!picture.load(logo))
            throw FileError(QStringLiteral("The logotype picture \"%1\" cannot be read.")
                                .arg(QDir::toNativeSeparators(logo)));
        layout.showLogo(picture);
    }
}

void TfmDocumentdata::SetTestValuesM(TfmqrTestM &layout) const
{
    // Seven zeros on the metric page, nine on the US page, with three and two address rows. The
    // footer flag differs between the two.
    setTestValues(layout, QStringLiteral("0000000"));
    layout.qrlbAddressRow2->caption = QStringLiteral("Address line2");
    layout.qrlbAddressRow3->caption = QStringLiteral("Address line3");
    layout.fillCompanyFooter(m_context.Company, false);
}

void TfmDocumentdata::SetTestValuesUS(TfmqrTestUS &layout) const
{
    setTestValues(layout, QStringLiteral("000000000"));
    layout.qrlbAddressrow2->caption = QStringLiteral("Address line2");
    layout.fillCompanyFooter(m_context.Company, true);
}

void TfmDocumentdata::FormClose()
{
    // Every value goes into m_ini first; nothing reaches the disk until save.
    SettingsFile &ini = *m_ini;
    const QString &invoice = keys::InvoiceSection;

    // 1. terms
    ini.writeInteger(invoice, keys::TermsKey, wholeNumberOr(edTerms, 0));
    // 2. free text
    ini.writeString(invoice, keys::FreeTextKey, EscapeText(memoText(mFreeText)));
    // 3. numbering and rounding
    ini.writeBool(invoice, keys::AutonumKey, cbAuto->isChecked());
    ini.writeBool(invoice, keys::RoundingKey, cbRound->isChecked());
    // the default follows the company's country until the user chooses
    if (m_eInvoiceKeyExists || cbEInvoice->isChecked() != m_eInvoiceDefault)
        ini.writeBool(invoice, keys::EInvoiceKey, cbEInvoice->isChecked());
    // 4. envelope
    ini.writeString(invoice, keys::EnvelopeKey, envelopeText());
    // 5. customer numbers: the file keeps the last number handed out
    const int nextCustNo = wholeNumberOr(edNextCustNo, 0);
    ini.writeBool(invoice, keys::AutoCustKey, cbAutoCustNo->isChecked());
    // The subtraction is done in 64 bits and clamped to INT_MIN, so the stored value always fits
    // an int.
    ini.writeInteger(invoice, keys::LastCustNoKey,
                     int(qMax<qint64>(qint64(nextCustNo) - 1, INT_MIN)));
    // 6. reminder days
    for (int i = 0; i < 3; ++i)
        ini.writeInteger(invoice, keys::ReminderDaysKeys[i], wholeNumberOr(reminderDays()[i], 0));
    // 7. reminder texts
    for (int i = 0; i < 3; ++i)
        ini.writeString(invoice, keys::ReminderTextKeys[i],
                        EscapeText(memoText(reminderTexts()[i])));
    // 8. finance charging, stored as typed once it is a number in the user's format
    QLocale numbers = m_numberLocale;
    // With group separators refused, "1,000" in an English locale fails and is replaced by "0".
    numbers.setNumberOptions(numbers.numberOptions() | QLocale::RejectGroupSeparator);
    const std::pair<QLineEdit *, QString> decimals[] = { { edInterestrate, keys::InterestrateKey },
                                                         { edInvCharge, keys::InvoiceChargeKey },
                                                         { edThreshold, keys::ThresholdKey } };
    for (const auto &[edit, key] : decimals) {
        bool ok = false;
        // The value is used only as a check. The text is stored as typed, so "8,5" in a
        // comma-decimal locale stays "8,5".
        numbers.toDouble(edit->text(), &ok);
        if (!ok)
            edit->setText(QStringLiteral("0"));
        ini.writeString(invoice, key, edit->text());
    }
    // 9. margins
    m_context.TopMargin = wholeNumberOr(edTopMargin, keys::TopmarginDefault);
    m_context.BottomMargin = wholeNumberOr(edBottomMargin, keys::BottommarginDefault);
    ini.writeInteger(keys::PrintingSection, keys::TopmarginKey, m_context.TopMargin);
    ini.writeInteger(keys::PrintingSection, keys::BottommarginKey, m_context.BottomMargin);
    // 10. the file
    ini.save();
    // If save throws, this reset is not reached, so the file stays loaded and a later close can
    // try again.
    m_ini.reset();
}

} // namespace shell
