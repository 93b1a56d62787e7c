#pragma once

#include "Currency.h"

#include <QDate>
#include <QList>
#include <QString>

// An invoice as the European standard for electronic invoices (EN 16931) sees it: the terms both
// syntaxes (CII in Factur-X, UBL for Peppol) write, built from a stored document. Amounts are
// positive for a credit invoice too: its type says that it credits.
namespace einvoice {

// The document types written.
inline constexpr int CommercialInvoice = 380;
inline constexpr int CreditNote = 381;

// The VAT categories the program uses (UNCL 5305).
inline const QString StandardRated = QStringLiteral("S");
inline const QString ZeroRated = QStringLiteral("Z");
inline const QString Exempt = QStringLiteral("E");
inline const QString ReverseCharge = QStringLiteral("AE");
inline const QString Export = QStringLiteral("G");
inline const QString NotSubject = QStringLiteral("O");

struct PostalAddress
{
    QString line1;
    QString line2;
    QString line3;
    QString city;
    QString postcode;
    QString subdivision; // state or county
    QString countryCode; // ISO 3166-1 alpha-2
};

struct Party
{
    QString name;
    QString tradingName;
    QString vatId;
    QString legalId; // the seller's legal registration identifier
    QString addressScheme; // the electronic address's scheme (Peppol EAS code, "EM" for e-mail)
    QString electronicAddress;
    PostalAddress address;
    QString phone;
    QString email;
};

struct Line
{
    int id = 0;
    QString name; // the row's description
    QString sellerCode; // the product code
    double quantity = 0;
    QString unitCode; // UN/ECE Recommendation 20
    db::Currency netPrice; // four decimals at most, never negative
    db::Currency amount; // quantity x price, to cents, as printed
    QString category;
    double rate = 0; // percent
};

// One VAT category and rate: its taxable amount and its tax.
struct VatBreakdown
{
    QString category;
    double rate = 0;
    db::Currency basis;
    db::Currency tax; // to cents
    QString exemptionReason; // the exempt category's reason
};

struct Totals
{
    db::Currency lines; // sum of the line amounts
    db::Currency taxExclusive;
    db::Currency tax;
    db::Currency taxInclusive;
    db::Currency paid; // a receipt: paid in full
    db::Currency rounding; // what brings the payable amount to the printed total
    db::Currency payable;
};

struct EInvoice
{
    QString number;
    int typeCode = CommercialInvoice;
    QDate issueDate;
    QDate dueDate; // none for a receipt
    QString currency;
    QString buyerReference;
    QString paymentTerms;
    QString iban;
    QString bic;
    Party seller;
    Party buyer;
    QList<Line> lines;
    QList<VatBreakdown> vat;
    Totals totals;
};

// The texts both syntaxes write: an amount with two decimals, a price with up to four, a
// quantity and a rate without needless zeros, a date as yyyyMMdd or yyyy-MM-dd.
QString amountText(db::Currency amount);
QString priceText(db::Currency price);
QString decimalText(double value);

} // namespace einvoice
