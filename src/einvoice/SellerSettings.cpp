/*
 * Reads the company's settings file in the data folder into SellerSettings and CompanyData. It
 * also resolves two values an invoice needs: the currency, from the setting or else from the
 * country, and a unit's code, from the user's table, the built-in table or "C62". Keys of the
 * user's unit and tax category sections are stored trimmed and lower-cased. unitCode normalises
 * the unit it looks up the same way, so both sides match.
 */
#include "SellerSettings.h"

#include "SettingsFile.h"
#include "SettingsKeys.h"

#include <QDir>

namespace einvoice {

namespace keys = shell::settings;

namespace {

// Gives a country's currency: the euro list is checked first, then the table. An unknown code
// gives an empty string; " de " becomes "DE" and gives "EUR", while "JP" gives "".
QString currencyOfCountry(const QString &countryCode)
{
    static const QHash<QString, QString> currencies = {
        { QStringLiteral("GB"), QStringLiteral("GBP") },
        { QStringLiteral("US"), QStringLiteral("USD") },
        { QStringLiteral("ZA"), QStringLiteral("ZAR") },
        { QStringLiteral("AU"), QStringLiteral("AUD") },
        { QStringLiteral("NZ"), QStringLiteral("NZD") },
        { QStringLiteral("SE"), QStringLiteral("SEK") },
        { QStringLiteral("DK"), QStringLiteral("DKK") },
        { QStringLiteral("NO"), QStringLiteral("NOK") },
        { QStringLiteral("CH"), QStringLiteral("CHF") },
        { QStringLiteral("PL"), QStringLiteral("PLN") },
        { QStringLiteral("CZ"), QStringLiteral("CZK") },
        { QStringLiteral("HU"), QStringLiteral("HUF") },
        { QStringLiteral("RO"), QStringLiteral("RON") },
        { QStringLiteral("IS"), QStringLiteral("ISK") },
    };
    // Built once and split on single spaces into two-letter codes.
    static const QStringList euro
        = QStringLiteral("AT BE BG CY DE EE ES FI FR GR HR IE IT LT LU LV MT NL PT SI SK")
              .split(QLatin1Char(' '));
    const QString code = countryCode.trimmed().toUpper();
    if (euro.contains(code))
        return QStringLiteral("EUR");
    return currencies.value(code);
}

} // namespace

QString SellerSettings::currencyToUse() const
{
    // A currency that is set wins even if it differs from the country's own.
    const QString set = currency.trimmed().toUpper();
    return set.isEmpty() ? currencyOfCountry(countryCode) : set;
}

QString SellerSettings::unitCode(const QString &unit) const
{
    static const QHash<QString, QString> builtIn = {
        { QStringLiteral("pcs"), QStringLiteral("H87") },
        { QStringLiteral("pc"), QStringLiteral("H87") },
        { QStringLiteral("st"), QStringLiteral("H87") },
        { QStringLiteral("h"), QStringLiteral("HUR") },
        { QStringLiteral("hr"), QStringLiteral("HUR") },
        { QStringLiteral("hrs"), QStringLiteral("HUR") },
        { QStringLiteral("day"), QStringLiteral("DAY") },
        { QStringLiteral("days"), QStringLiteral("DAY") },
        { QStringLiteral("kg"), QStringLiteral("KGM") },
        { QStringLiteral("g"), QStringLiteral("GRM") },
        { QStringLiteral("m"), QStringLiteral("MTR") },
        { QStringLiteral("km"), QStringLiteral("KMT") },
        { QStringLiteral("m2"), QStringLiteral("MTK") },
        { QStringLiteral("m3"), QStringLiteral("MTQ") },
        { QStringLiteral("l"), QStringLiteral("LTR") },
        { QStringLiteral("month"), QStringLiteral("MON") },
    };
    // "Hrs " becomes "hrs" before either table is searched.
    const QString key = unit.trimmed().toLower();
    const QString set = unitCodes.value(key);
    // A user entry with an empty code falls through to the built-in table.
    if (!set.isEmpty())
        return set;
    // A unit in neither table, such as "box", gives "C62".
    return builtIn.value(key, QStringLiteral("C62"));
}

SellerSettings readSellerSettings(const QString &dataFolder)
{
    const shell::SettingsFile ini(QDir(dataFolder).filePath(keys::CompanyFileName));
    // Every key in the e-invoice section is trimmed and reads as empty when absent.
    const auto text = [&ini](const QString &key) {
        return ini.readString(keys::EInvoiceSection, key, QString()).trimmed();
    };
    SellerSettings seller;
    seller.vatId = text(keys::EInvoiceVatIdKey);
    seller.legalId = text(keys::EInvoiceLegalIdKey);
    // Spaces are stripped, so an IBAN written in groups of four is stored as one run.
    seller.iban = text(keys::EInvoiceIbanKey).remove(QLatin1Char(' '));
    seller.bic = text(keys::EInvoiceBicKey);
    seller.addressScheme = text(keys::EInvoiceAddressSchemeKey);
    seller.electronicAddress = text(keys::EInvoiceAddressKey);
    seller.countryCode = text(keys::EInvoiceCountryKey).toUpper();
    seller.currency = text(keys::EInvoiceCurrencyKey).toUpper();
    const QString untaxed = text(keys::EInvoiceUntaxedKey).toUpper();
    // An empty setting takes the default from SettingsKeys, not the struct's own initial value.
    seller.untaxedCategory = untaxed.isEmpty() ? keys::EInvoiceUntaxedDefault : untaxed;
    seller.exemptionReason = text(keys::EInvoiceExemptionKey);
    // Unit codes keep the case they were written in, while tax categories below are upper-cased.
    for (const QString &unit : ini.sectionKeys(keys::EInvoiceUnitsSection))
        seller.unitCodes.insert(
            unit.trimmed().toLower(),
            ini.readString(keys::EInvoiceUnitsSection, unit, QString()).trimmed());
    for (const QString &tax : ini.sectionKeys(keys::EInvoiceTaxCategoriesSection))
        seller.taxCategories.insert(
            tax.trimmed().toLower(),
            ini.readString(keys::EInvoiceTaxCategoriesSection, tax, QString()).trimmed().toUpper());
    return seller;
}

shell::CompanyData readCompanyData(const QString &dataFolder)
{
    const shell::SettingsFile ini(QDir(dataFolder).filePath(keys::CompanyFileName));
    // The loop pairs fields[i] with CompanyKeys[i], so both lists must keep the same order and
    // length.
    QString shell::CompanyData::*const fields[] = {
        &shell::CompanyData::Name,  &shell::CompanyData::Shortname, &shell::CompanyData::Address,
        &shell::CompanyData::City,  &shell::CompanyData::Zip,       &shell::CompanyData::State,
        &shell::CompanyData::Phone, &shell::CompanyData::Fax,       &shell::CompanyData::Email,
        &shell::CompanyData::Bank,
    };
    shell::CompanyData company;
    // A missing key reads as CompanyValueDefault.
    for (std::size_t i = 0; i < keys::CompanyKeys.size(); ++i)
        company.*fields[i]
            = ini.readString(keys::CompanySection, keys::CompanyKeys[i], keys::CompanyValueDefault);
    return company;
}

} // namespace einvoice
