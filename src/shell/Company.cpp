#include "Company.h"

#include "Country.h"
#include "FormParts.h"
#include "HelpSystem.h"
#include "ProgramContext.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QVBoxLayout>

namespace shell {

namespace keys = settings;

namespace {

const QSize PanelSize(389, 283);
const int LabelLeft = 65;
const int EditLeft = 177;
const int EditWidth = 121;
const int FirstTop = 32;
const int RowHeight = 24;
const int LabelDrop = 3; // a label stands this much lower than its edit

} // namespace

TfmCompany::TfmCompany(ProgramContext &context, QWidget *parent)
    : ui::Form(*context.runner, QStringLiteral("TfmCompany"), parent)
    , m_context(context)
{
    setWindowTitle(QStringLiteral("Orvalen - company data"));
    setCentredOnScreen(true);

    const ui::BackHelpMenu menu = ui::addBackHelpMenu(*this, m_context.help, m_context.helpFile(),
                                                      QStringLiteral("IDH_CompanyData"));
    MainMenu1 = menu.bar;
    mnBack = menu.back;
    mnHelp = menu.help;

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedSize(PanelSize);
    menu.layout->addWidget(Panel1);
    menu.layout->setSizeConstraint(QLayout::SetFixedSize);

    lbRubrik
        = new QLabel(QStringLiteral("This is company data to be printed on the invoices"), Panel1);
    lbRubrik->setObjectName(QStringLiteral("lbRubrik"));
    QFont headingFont = lbRubrik->font();
    headingFont.setPixelSize(16);
    lbRubrik->setFont(headingFont);
    lbRubrik->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbRubrik->setGeometry(2, 6, PanelSize.width() - 4, 22);

    const auto addRow = [this](QLabel *&label, QLineEdit *&edit, const QString &labelName,
                               const QString &caption, const QString &editName, int row) {
        const int top = FirstTop + row * RowHeight;
        edit = new QLineEdit(Panel1);
        edit->setObjectName(editName);
        edit->setGeometry(EditLeft, top, EditWidth, 21);
        label = new QLabel(caption, Panel1);
        label->setObjectName(labelName);
        label->move(LabelLeft, top + LabelDrop);
        label->adjustSize();
        label->setBuddy(edit);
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

    FormCreate();
}

TfmCompany::~TfmCompany() = default;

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
    const bool hasZip = country != sys::CountryNewZealand;
    const bool hasState = us || country == sys::CountryAustralia || country == sys::CountryUK;
    lbCompanyZip->setText(us ? QStringLiteral("Zip:") : QStringLiteral("Postcode:"));
    lbCompanyZip->adjustSize();
    lbCompanyState->setText(country == sys::CountryUK ? QStringLiteral("County:")
                                                      : QStringLiteral("State:"));
    lbCompanyState->adjustSize();

    // the visible rows close up under each other; a hidden row keeps its place
    int top = FirstTop;
    for (const Row &row : rows()) {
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
    applyCountryLayout();
    setHelpContext(4);
    setHelpFile(m_context.helpFile());
    m_ini = std::make_unique<SettingsFile>(
        QDir(m_context.DataFolder).filePath(keys::CompanyFileName));
    for (const Row &row : rows()) {
        row.edit->setText(m_context.Company.*row.field);
        row.edit->setCursorPosition(0); // a long text shows its beginning
    }
}

void TfmCompany::mnHelpClick()
{
    if (m_context.help)
        m_context.help->showTopic(m_context.helpFile(), QStringLiteral("IDH_CompanyData"));
}

void TfmCompany::FormClose()
{
    // hidden rows are written too, with the value they were filled with
    for (const Row &row : rows())
        m_ini->writeString(keys::CompanySection, row.key, row.edit->text());
    m_ini->save();
    for (const Row &row : rows())
        m_context.Company.*row.field = row.edit->text();
    m_ini.reset();
}

void TfmCompany::done(int result)
{
    // already stored: a second close only closes
    if (!m_ini || guarded([this] { FormClose(); }))
        ui::Form::done(result);
}

} // namespace shell
