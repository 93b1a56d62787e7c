#pragma once

#include "SettingsForm.h"

#include <array>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace shell {

struct CompanyData;

// The own company's data that every printout shows in its head or foot: name, short name,
// address, phone, fax, e-mail and bank. The rows follow the user's country (Zip and State,
// Postcode and County, or fewer rows). Beside them, the section "E-invoice" holds what electronic
// invoices say of the company beyond that (VAT and legal identifiers, IBAN and BIC, the Peppol
// address, the country code, the currency and the category of untaxed rows); it prints nowhere.
// Closing the window, in any way, stores the values in OrvalenC.ini and in the program context;
// when the file cannot be written the error is shown and the window stays open.
class TfmCompany : public SettingsForm
{
    Q_OBJECT

public:
    explicit TfmCompany(ProgramContext &context, QWidget *parent = nullptr);
    ~TfmCompany() override;

    // Writes the file, then the program context. Throws FileError when the file cannot be
    // written; the program context then keeps its old values.
    void FormClose() override;

    QFrame *Panel1 = nullptr;
    QLabel *lbRubrik = nullptr;

    QLabel *lbCompanyName = nullptr;
    QLabel *lbCompanyShortName = nullptr;
    QLabel *lbCompanyAddress = nullptr;
    QLabel *lbCompanyCity = nullptr;
    QLabel *lbCompanyZip = nullptr;
    QLabel *lbCompanyState = nullptr;
    QLabel *lbCompanyPhone = nullptr;
    QLabel *lbCompanyFax = nullptr;
    QLabel *lbCompanyEmail = nullptr;
    QLabel *lbCompanyBank = nullptr;

    QLineEdit *edCompanyname = nullptr;
    QLineEdit *edCompanyShortName = nullptr;
    QLineEdit *edCompanyAddress = nullptr;
    QLineEdit *edCompanyCity = nullptr;
    QLineEdit *edCompanyZip = nullptr;
    QLineEdit *edCompanyState = nullptr;
    QLineEdit *edCompanyPhone = nullptr;
    QLineEdit *edCompanyFax = nullptr;
    QLineEdit *edCompanyEmail = nullptr;
    QLineEdit *edCompanyBank = nullptr;

    QGroupBox *gbEInvoice = nullptr;
    QLineEdit *edVatId = nullptr;
    QLineEdit *edLegalId = nullptr;
    QLineEdit *edIban = nullptr;
    QLineEdit *edBic = nullptr;
    QLineEdit *edAddressScheme = nullptr;
    QLineEdit *edElectronicAddress = nullptr;
    QLineEdit *edCountryCode = nullptr;
    QLineEdit *edCurrency = nullptr;
    QComboBox *cbUntaxed = nullptr; // the category letter is stored
    QLineEdit *edExemption = nullptr;

private:
    // One row of the window: its label and edit, the program context's field and the key.
    struct Row
    {
        QLabel *label;
        QLineEdit *edit;
        QString CompanyData::*field;
        QString key;
    };
    std::array<Row, 10> rows() const;
    // The e-invoice section's edits with their keys in section "E-invoice".
    std::array<std::pair<QLineEdit *, QString>, 9> eInvoiceRows() const;
    void buildEInvoiceSection();

    void FormCreate();
    void applyCountryLayout();
};

} // namespace shell
