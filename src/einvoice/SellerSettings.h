#pragma once

#include "ProgramContext.h"

#include <QHash>
#include <QString>

namespace einvoice {

// What an electronic invoice says of the company beyond its printed data: OrvalenC.ini, section
// "E-invoice" (the keys are in SettingsKeys.h), the unit codes of section "E-invoice units" and
// the tax codes' VAT categories of section "E-invoice tax categories".
struct SellerSettings
{
    QString vatId;
    QString legalId;
    QString iban;
    QString bic;
    QString addressScheme;
    QString electronicAddress;
    QString countryCode;
    QString currency; // as set; currency() gives the one to use
    QString untaxedCategory = QStringLiteral("Z");
    QString exemptionReason;
    QHash<QString, QString> unitCodes; // unit text (lower case) -> code, beside the built-in ones
    // A tax code's description (lower case) -> its VAT category: "S" standard-rated (a tax row
    // above 0 % without one), "Z", "E", "AE" reverse charge, "G" export, "O".
    QHash<QString, QString> taxCategories;

    // The currency set, else the one of the country code; empty when neither says.
    QString currencyToUse() const;
    // The UN/ECE Recommendation 20 code of a row's unit text: "C62" (one) for an unknown unit.
    QString unitCode(const QString &unit) const;
};

// Reads the settings from OrvalenC.ini in the data folder; a missing file or key reads as empty.
SellerSettings readSellerSettings(const QString &dataFolder);
// The company's printed data from the same file (section "Company").
shell::CompanyData readCompanyData(const QString &dataFolder);

} // namespace einvoice
