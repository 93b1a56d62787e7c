/*
 * Builds the company-data settings window: ten labelled edits for the company data printed on
 * invoices on the left, and an e-invoice group with nine edits and a combo box on the right.
 * FormCreate lays the company rows out for the context's country, loads the settings file, fills
 * the company edits from the context and the e-invoice edits from the file. FormClose writes the
 * company values, writes the e-invoice values only where they hold something or their key is
 * already in the file, saves, copies the company values into the context and releases the file.
 * The rows() and eInvoiceRows() tables pair each edit with its key, so loading and saving use the
 * same pairs.
 */
#include "Company.h"

#include "Country.h"
#include "FormParts.h"
#include "ProgramContext.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace shell {

namespace keys = settings;

namespace {

// The panel's fixed size in pixels, which is also the window's client size.
const QSize PanelSize(719, 283);
const int CompanyWidth
    = 389; // the printed data's part of the panel, the e-invoice section beside it
const int LabelLeft = 65;
const int EditLeft = 177;
const int EditWidth = 121;
const int FirstTop = 32;
const int RowHeight = 24;
const int LabelDrop = 3; // a label stands this much lower than its edit

} // namespace

TfmCompany::TfmCompany(ProgramContext &context, QWidget *parent)
    : SettingsForm(context, QStringLiteral("TfmCompany"), parent)
{
    setWindowTitle(QStringLiteral("Orvalen - company data"));
    setCentredOnScreen(true);

    // A help menu for the context's help file, opening the company-data topic.
    addMenu(m_context.help, m_context.helpFile(), QStringLiteral("IDH_CompanyData"));
    Panel1 = ui::placePanel(this, QStringLiteral("Panel1"), QRect(QPoint(), PanelSize));
    addFixedClient(Panel1, PanelSize);

    lbRubrik = ui::placeLabel(Panel1, QStringLiteral("lbRubrik"),
                              QStringLiteral("This is company data to be printed on the invoices"),
                              QRect(2, 6, PanelSize.width() - 4, 22));
    // The heading keeps the label's font but at 16 px.
    QFont headingFont = lbRubrik->font();
    headingFont.setPixelSize(16);
    lbRubrik->setFont(headingFont);
    lbRubrik->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    const auto addRow = [this](QLabel *&label, QLineEdit *&edit, const QString &labelName,
                               const QString &caption, const QString &editName, int row) {
        // The starting top of a row: the Zip row, row 4, starts at 32 + 4 × 24 = 128;
        // applyCountryLayout may move it later.
        const int top = FirstTop + row * RowHeight;
        edit = ui::placeEdit(Panel1, editName, QRect(EditLeft, top, EditWidth, 21));
        // The edit is created first so the label can be tied to it.
        label
            = ui::placeLabel(Panel1, labelName, caption, QPoint(LabelLeft, top + LabelDrop), edit);
    };
    addRow(lbCompanyName, edCompanyname, QStringLiteral("lbCompanyName"), QStringLiteral("Name:"),
           QStringLiteral("edCompanyname"), 0);
    addRow(lbCompanyShortName, edCompanyShortName, QStringLiteral("lbCompanyShortName"),
           QStringLiteral("Shortname:"), QStringLiteral("edCompanyShortName"), 1);
    addRow(lbCompanyAddress, edCompanyAddress, QStringLiteral("lbCompanyAddress"),
           QStringLiteral("Address:"), QStringLiteral("edCompanyAddress"), 2);
    addRow(lbCompanyCity, edCompanyCity, QStringLiteral("lbCompanyCity"), QStringLiteral("City:"),
           QStringLiteral("edCompanyCity"), 3);
    addRow(lbCompanyZip, edCompanyZip, QStringLiteral("lbCompanyZip"), QStringLiteral("Zip:"),
           QStringLiteral("edCompanyZip"), 4);
    addRow(lbCompanyState, edCompanyState, QStringLiteral("lbCompanyState"),
           QStringLiteral("State:"), QStringLiteral("edCompanyState"), 5);
    addRow(lbCompanyPhone, edCompanyPhone, QStringLiteral("lbCompanyPhone"),
           QStringLiteral("Phone:"), QStringLiteral("edCompanyPhone"), 6);
    addRow(lbCompanyFax, edCompanyFax, QStringLiteral("lbCompanyFax"), QStringLiteral("Fax:"),
           QStringLiteral("edCompanyFax"), 7);
    addRow(lbCompanyEmail, edCompanyEmail, QStringLiteral("lbCompanyEmail"),
           QStringLiteral("E-mail:"), QStringLiteral("edCompanyEmail"), 8);
    addRow(lbCompanyBank, edCompanyBank, QStringLiteral("lbCompanyBank"), QStringLiteral("Bank:"),
           QStringLiteral("edCompanyBank"), 9);
    buildEInvoiceSection();

    // Called only after all the controls exist, since it lays them out and fills them.
    FormCreate();
}

TfmCompany::~TfmCompany() = default;

void TfmCompany::buildEInvoiceSection()
{
    gbEInvoice = new QGroupBox(QStringLiteral("E-invoice"), Panel1);
    gbEInvoice->setObjectName(QStringLiteral("gbEInvoice"));
    // The group starts where the company part ends: 719 − 389 − 8 = 322 px wide, 252 high.
    gbEInvoice->setGeometry(CompanyWidth, 28, PanelSize.width() - CompanyWidth - 8, 252);
    const int labelLeft = 10;
    const int editLeft = 130;
    // 322 − 130 − 10 = 182 px for each edit.
    const int editWidth = gbEInvoice->width() - editLeft - 10;
    int top = 20;
    // The last of the ten rows starts at 20 + 9 × 23 = 227 and ends at 248, inside the group's
    // 252.
    const int step = 23; // ten rows in the height of the company's rows
    // The label's name is "lb" plus the edit's name without its first two letters: "edVatId" gives
    // "lbVatId", "cbUntaxed" gives "lbUntaxed". Rows stack in the order the calls are made.
    const auto addRow = [&](QWidget *edit, const QString &name, const QString &caption) {
        edit->setObjectName(name);
        edit->setGeometry(editLeft, top, editWidth, 21);
        ui::placeLabel(gbEInvoice, QStringLiteral("lb") + name.mid(2), caption,
                       QPoint(labelLeft, top + LabelDrop), edit);
        top += step;
    };
    const auto edit = [&](QLineEdit *&member, const QString &name, const QString &caption) {
        member = new QLineEdit(gbEInvoice);
        addRow(member, name, caption);
    };
    edit(edVatId, QStringLiteral("edVatId"), QStringLiteral("VAT id:"));
    edit(edLegalId, QStringLiteral("edLegalId"), QStringLiteral("Legal id:"));
    edit(edIban, QStringLiteral("edIban"), QStringLiteral("IBAN:"));
    edit(edBic, QStringLiteral("edBic"), QStringLiteral("BIC:"));
    edit(edAddressScheme, QStringLiteral("edAddressScheme"), QStringLiteral("Address scheme:"));
    edAddressScheme->setToolTip(
        QStringLiteral("The Peppol scheme of the electronic address, e.g. 0208, 0009, 9925, EM"));
    edit(edElectronicAddress, QStringLiteral("edElectronicAddress"),
         QStringLiteral("Electronic address:"));
    edit(edCountryCode, QStringLiteral("edCountryCode"), QStringLiteral("Country code:"));
    // Two letters at most; the currency below takes three.
    edCountryCode->setMaxLength(2);
    edCountryCode->setToolTip(QStringLiteral("Two letters, e.g. BE, FR, DE, GB"));
    edit(edCurrency, QStringLiteral("edCurrency"), QStringLiteral("Currency:"));
    edCurrency->setMaxLength(3);
    edCurrency->setPlaceholderText(QStringLiteral("that of the country"));
    // The combo's data is the code Z, E or O, and that code, not the shown text, is what is read
    // and written.
    cbUntaxed = new QComboBox(gbEInvoice);
    cbUntaxed->addItem(QStringLiteral("Z - zero-rated"), QStringLiteral("Z"));
    cbUntaxed->addItem(QStringLiteral("E - exempt"), QStringLiteral("E"));
    cbUntaxed->addItem(QStringLiteral("O - not subject to VAT"), QStringLiteral("O"));
    addRow(cbUntaxed, QStringLiteral("cbUntaxed"), QStringLiteral("Untaxed rows:"));
    edit(edExemption, QStringLiteral("edExemption"), QStringLiteral("Exemption reason:"));
}

// Each e-invoice edit with its key in the e-invoice section; the untaxed combo is not in it and is
// read and written on its own.
std::array<std::pair<QLineEdit *, QString>, 9> TfmCompany::eInvoiceRows() const
{
    return { {
        { edVatId, keys::EInvoiceVatIdKey },
        { edLegalId, keys::EInvoiceLegalIdKey },
        { edIban, keys::EInvoiceIbanKey },
        { edBic, keys::EInvoiceBicKey },
        { edAddressScheme, keys::EInvoiceAddressSchemeKey },
        { edElectronicAddress, keys::EInvoiceAddressKey },
        { edCountryCode, keys::EInvoiceCountryKey },
        { edCurrency, keys::EInvoiceCurrencyKey },
        { edExemption, keys::EInvoiceExemptionKey },
    } };
}

// Each company row's label, edit, CompanyData member and settings key, in the order the rows stand
// on screen, which applyCountryLayout relies on.
std::array<TfmCompany::Row, 10> TfmCompany::rows() const
{
    return { {
        { lbCompanyName, edCompanyname, &CompanyData::Name, keys::CompanyNameKey },
        { lbCompanyShortName, edCompanyShortName, &CompanyData::Shortname,
          keys::CompanyShortnameKey },
        { lbCompanyAddress, edCompanyAddress, &CompanyData::Address, keys::CompanyAddressKey },
        { lbCompanyCity, edCompanyCity, &CompanyData::City, keys::CompanyCityKey },
        { lbCompanyZip, edCompanyZip, &CompanyData::Zip, keys::CompanyZipKey },
        { lbCompanyState, edCompanyState, &CompanyData::State, keys::CompanyStateKey },
        { lbCompanyPhone, edCompanyPhone, &CompanyData::Phone, keys::CompanyPhoneKey },
        { lbCompanyFax, edCompanyFax, &CompanyData::Fax, keys::CompanyFaxKey },
        { lbCompanyEmail, edCompanyEmail, &CompanyData::Email, keys::CompanyEmailKey },
        { lbCompanyBank, edCompanyBank, &CompanyData::Bank, keys::CompanyBankKey },
    } };
}

void TfmCompany::applyCountryLayout()
{
    const QString &country = m_context.CountryCode;
    const bool us = country == sys::CountryUS;
    // Only New Zealand hides the zip row; the state row shows only for the US, Australia and the
    // UK.
    const bool hasZip = country != sys::CountryNewZealand;
    const bool hasState = us || country == sys::CountryAustralia || country == sys::CountryUK;
    lbCompanyZip->setText(us ? QStringLiteral("Zip:") : QStringLiteral("Postcode:"));
    // Resized so a longer caption such as "Postcode:" is not cut off.
    lbCompanyZip->adjustSize();
    lbCompanyState->setText(country == sys::CountryUK ? QStringLiteral("County:")
                                                      : QStringLiteral("State:"));
    lbCompanyState->adjustSize();

    // the visible rows close up under each other; a hidden row keeps its place
    int top = FirstTop;
    for (const Row &row : rows()) {
        // For New Zealand both Zip and State are hidden, so Phone moves up into row 4, at 32 + 4 ×
        // 24 = 128.
        const bool visible
            = (row.edit != edCompanyZip || hasZip) && (row.edit != edCompanyState || hasState);
        row.label->setVisible(visible);
        row.edit->setVisible(visible);
        if (!visible)
            continue;
        row.edit->move(EditLeft, top);
        row.label->move(LabelLeft, top + LabelDrop);
        top += RowHeight;
    }
}

void TfmCompany::FormCreate()
{
    // The layout is set before the edits are filled.
    applyCountryLayout();
    setHelpContext(4);
    setHelpFile(m_context.helpFile());
    // The file is loaded first, because m_ini is read below.
    loadSettings(keys::CompanyFileName);
    for (const Row &row : rows()) {
        // The member pointer picks the field: &CompanyData::City reads Company.City.
        row.edit->setText(m_context.Company.*row.field);
        row.edit->setCursorPosition(0); // a long text shows its beginning
    }
    // the e-invoice data is in no program context: it is read when an invoice is printed
    for (const auto &[edit, key] : eInvoiceRows()) {
        // A key missing from the file leaves its edit empty.
        edit->setText(m_ini->readString(keys::EInvoiceSection, key, QString()));
        edit->setCursorPosition(0);
    }
    const QString untaxed = m_ini->readString(keys::EInvoiceSection, keys::EInvoiceUntaxedKey,
                                              keys::EInvoiceUntaxedDefault);
    // The stored code is trimmed and upper-cased, so " e" selects index 1; a code not in the list
    // gives -1 from findData and so the first item, Z.
    cbUntaxed->setCurrentIndex(qMax(0, cbUntaxed->findData(untaxed.trimmed().toUpper())));
}

void TfmCompany::FormClose()
{
    // hidden rows are written too, with the value they were filled with
    for (const Row &row : rows())
        m_ini->writeString(keys::CompanySection, row.key, row.edit->text());
    // the e-invoice keys are written once they hold something, so a company without electronic
    // invoices keeps its file as it was
    const auto writeEInvoice
        = [this](const QString &key, const QString &value, const QString &unset) {
              // A value that has been set once is written again even when cleared, so an emptied
              // field replaces the old value instead of leaving it in the file.
              if (value != unset || m_ini->valueExists(keys::EInvoiceSection, key))
                  m_ini->writeString(keys::EInvoiceSection, key, value);
          };
    for (const auto &[edit, key] : eInvoiceRows())
        writeEInvoice(key, edit->text(), QString());
    // The combo is written only when it differs from the default or its key is already present.
    writeEInvoice(keys::EInvoiceUntaxedKey, cbUntaxed->currentData().toString(),
                  keys::EInvoiceUntaxedDefault);
    // The file is saved before the context takes the new values.
    m_ini->save();
    for (const Row &row : rows())
        m_context.Company.*row.field = row.edit->text();
    // m_ini is released, so the file must be loaded again before it is read or written.
    m_ini.reset();
}

} // namespace shell
