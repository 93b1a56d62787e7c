#pragma once

#include "EInvoice.h"
#include "InvoiceStore.h"
#include "ProgramContext.h"
#include "SellerSettings.h"

#include <QStringList>

namespace einvoice {

// What an electronic invoice says of the customer: their e-invoice record (CustomerEInvoice) and
// their postal address from the customer register, when the customer number is found there.
struct BuyerData
{
    bool registered = false; // found in the customer register
    QString vatId;
    QString addressScheme;
    QString electronicAddress;
    QString countryCode;
    QString buyerReference;
    PostalAddress address; // from the register; the invoice's address lines otherwise
    QString phone;
    QString email;
};

// The electronic invoice of a document, or what is missing for it: each missing item names
// where to enter it ("the customer's country code (Customers, E-invoice)").
struct BuildResult
{
    EInvoice invoice;
    QStringList missing;
    bool complete() const { return missing.isEmpty(); }
};

// Builds the invoice of a stored (or about to be stored) document. Its lines are the ordinary
// rows; a tax row taxes the ordinary rows between it and the previous tax row at its percent;
// rows under the last tax row, and rows of a 0 % tax row, take the seller's untaxed category.
// The amount due is the total as printed (rounded to cents, or to whole units with
// `roundedTotal`): a difference from the standard's sums is the rounding amount. A credit
// invoice is written with positive amounts; a receipt is paid in full.
BuildResult buildEInvoice(const invoicing::Document &document,
                          const shell::CompanyData &company,
                          const SellerSettings &seller,
                          const BuyerData &buyer,
                          bool roundedTotal);

// The message that names what is missing, and asks whether to print without the e-invoice.
QString missingDataMessage(const QStringList &missing);

} // namespace einvoice
