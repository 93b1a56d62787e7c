#pragma once

#include <QDate>
#include <QString>

#include <array>

// The two settings files of the data folder, their sections, keys and defaults.
namespace shell::settings {

// ---- Files in the data folder ----
inline const QString InvoiceFileName = QStringLiteral("OrvalenI.ini");
inline const QString CompanyFileName = QStringLiteral("OrvalenC.ini");

// ---- OrvalenI.ini, section "Invoice" ----
inline const QString InvoiceSection = QStringLiteral("Invoice");

// Payment terms in days: due date = invoice date + terms.
inline const QString TermsKey = QStringLiteral("Terms");
inline constexpr int TermsDefault = 0;
// Automatic invoice numbers.
inline const QString AutonumKey = QStringLiteral("Autonum");
inline constexpr bool AutonumDefault = false;
// Round the total shown and printed on invoices.
inline const QString RoundingKey = QStringLiteral("Rounding");
inline constexpr bool RoundingDefault = false;
// The day of the last automatic invoice number; by default no date (an invalid QDate).
inline const QString LastDateKey = QStringLiteral("LastDate");
inline const QDate LastDateDefault {};
// How many automatic invoice numbers were given out on LastDate.
inline const QString LastNoKey = QStringLiteral("LastNo");
inline constexpr int LastNoDefault = 0;
// The side of the envelope window, which decides where the address block prints.
inline const QString EnvelopeKey = QStringLiteral("Envelope");
inline const QString EnvelopeLeftSide = QStringLiteral("Left side");
inline const QString EnvelopeRightSide = QStringLiteral("Right side");
// Start-up and the setup window read "Right side" when the key is missing; the invoice editor
// reads an empty text.
inline const QString EnvelopeDefault = EnvelopeRightSide;
inline const QString EnvelopeDefaultForInvoice;
// Free text at the foot of every invoice; stored escaped.
inline const QString FreeTextKey = QStringLiteral("Free Text");
inline const QString FreeTextDefault;
// Automatic customer numbers, and the last one handed out (the next is LastCustNo + 1).
inline const QString AutoCustKey = QStringLiteral("AutoCust");
inline constexpr bool AutoCustDefault = false;
inline const QString LastCustNoKey = QStringLiteral("LastCustNo");
inline constexpr int LastCustNoDefault = 0;
// Printing an invoice to the PDF printer also writes its electronic invoice (a Factur-X PDF and
// a UBL file). Without the key: on where the company's country makes it the law.
inline const QString EInvoiceKey = QStringLiteral("EInvoice");
// Belgium, France and Germany require electronic invoices between businesses.
inline bool eInvoiceDefault(const QString &companyCountryCode)
{
    const QString code = companyCountryCode.trimmed().toUpper();
    return code == QLatin1String("BE") || code == QLatin1String("FR")
        || code == QLatin1String("DE");
}

// Days after the due date on which the first, second and third reminder is due.
inline const std::array<QString, 3> ReminderDaysKeys
    = { QStringLiteral("Reminder1Days"), QStringLiteral("Reminder2Days"),
        QStringLiteral("Reminder3Days") };
inline constexpr int ReminderDaysDefault = 0;

// The texts printed on the first, second and third reminder; stored escaped. The setup window
// offers ReminderTextDefaults when a key is missing; the reminders window reads an empty text.
inline const std::array<QString, 3> ReminderTextKeys
    = { QStringLiteral("Reminder1Text"), QStringLiteral("Reminder2Text"),
        QStringLiteral("Reminder3Text") };
inline const std::array<QString, 3> ReminderTextDefaults = {
    QStringLiteral("We have not been able to register payment for the invoice listed above and "
                   "assume there has been an oversight.We would appreciate payment in the coming "
                   "days."),
    QStringLiteral("The invoice listed above has not been paid in spite of a reminder. Please let "
                   "us know if there is any question regarding it. Please note that we reserve "
                   "the right to charge interest on overdue sums as well as invoice charge."),
    QStringLiteral("This is the last (third) and final reminder on the invoice listed above. We "
                   "reserve the right to take whatever legal action deemed necessary if the debt "
                   "is not settled in the nearest future."),
};

// Decimal numbers stored as the text the user typed: the yearly interest rate in percent, the
// invoice charge of a finance invoice, and the interest an invoice must exceed to be charged.
// The setup window reads an empty text when a key is missing, finance charging reads "0".
inline const QString InterestrateKey = QStringLiteral("Interestrate");
inline const QString InvoiceChargeKey = QStringLiteral("InvoiceCharge");
inline const QString ThresholdKey = QStringLiteral("Threshold");
inline const QString DecimalDefaultForSetup;
inline const QString DecimalDefaultForFinance = QStringLiteral("0");

// ---- OrvalenI.ini, section "Printing" ----
inline const QString PrintingSection = QStringLiteral("Printing");

// Top and bottom margins of every printout, millimetres.
inline const QString TopmarginKey = QStringLiteral("Topmargin");
inline constexpr int TopmarginDefault = 10;
inline const QString BottommarginKey = QStringLiteral("Bottommargin");
inline constexpr int BottommarginDefault = 15;

// ---- OrvalenC.ini, section "Company" ----
inline const QString CompanySection = QStringLiteral("Company");

// The own company's data: ten texts, each empty by default.
inline const QString CompanyNameKey = QStringLiteral("Name");
inline const QString CompanyShortnameKey = QStringLiteral("Shortname");
inline const QString CompanyAddressKey = QStringLiteral("Address");
inline const QString CompanyCityKey = QStringLiteral("City");
inline const QString CompanyZipKey = QStringLiteral("Zip");
inline const QString CompanyStateKey = QStringLiteral("State");
inline const QString CompanyPhoneKey = QStringLiteral("Phone");
inline const QString CompanyFaxKey = QStringLiteral("Fax");
inline const QString CompanyEmailKey = QStringLiteral("Email");
inline const QString CompanyBankKey = QStringLiteral("Bank");
inline const std::array<QString, 10> CompanyKeys = {
    CompanyNameKey,  CompanyShortnameKey, CompanyAddressKey, CompanyCityKey,  CompanyZipKey,
    CompanyStateKey, CompanyPhoneKey,     CompanyFaxKey,     CompanyEmailKey, CompanyBankKey,
};
inline const QString CompanyValueDefault;

// ---- OrvalenC.ini, section "E-invoice": what an electronic invoice says of the company ----
inline const QString EInvoiceSection = QStringLiteral("E-invoice");

inline const QString EInvoiceVatIdKey = QStringLiteral("VAT id");
inline const QString EInvoiceLegalIdKey = QStringLiteral("Legal id");
inline const QString EInvoiceIbanKey = QStringLiteral("IBAN");
inline const QString EInvoiceBicKey = QStringLiteral("BIC");
// The Peppol electronic address: its scheme (a code of the EAS list, "0088", "9925", ...) and id.
inline const QString EInvoiceAddressSchemeKey = QStringLiteral("Address scheme");
inline const QString EInvoiceAddressKey = QStringLiteral("Electronic address");
// ISO 3166-1 two-letter code of the company's country ("BE", "FR", "DE", "GB", ...).
inline const QString EInvoiceCountryKey = QStringLiteral("Country code");
// ISO 4217 code of the invoices' currency; without it, the currency of the country code.
inline const QString EInvoiceCurrencyKey = QStringLiteral("Currency");
// The VAT category of rows under no tax row and of 0 % tax rows: "Z" zero-rated (default),
// "E" exempt (with the reason below) or "O" not subject to VAT.
inline const QString EInvoiceUntaxedKey = QStringLiteral("Untaxed category");
inline const QString EInvoiceUntaxedDefault = QStringLiteral("Z");
inline const QString EInvoiceExemptionKey = QStringLiteral("Exemption reason");
inline const std::array<QString, 10> EInvoiceKeys = {
    EInvoiceVatIdKey,         EInvoiceLegalIdKey,   EInvoiceIbanKey,    EInvoiceBicKey,
    EInvoiceAddressSchemeKey, EInvoiceAddressKey,   EInvoiceCountryKey, EInvoiceCurrencyKey,
    EInvoiceUntaxedKey,       EInvoiceExemptionKey,
};

// ---- OrvalenC.ini, section "E-invoice units": a row's unit text = its UN/ECE Rec. 20 code ----
// Units not named here nor among the built-in ones ("pcs" H87, "h" HUR, ...) are "C62" (one).
inline const QString EInvoiceUnitsSection = QStringLiteral("E-invoice units");

// ---- OrvalenC.ini, section "E-invoice tax categories": a tax code's description = its VAT
// category (S, Z, E, AE reverse charge, G export, O); a tax code not named is "S" above 0 %, the
// untaxed category at 0 % ----
inline const QString EInvoiceTaxCategoriesSection = QStringLiteral("E-invoice tax categories");

} // namespace shell::settings
