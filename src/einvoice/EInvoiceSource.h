#pragma once

#include "EInvoiceBuilder.h"
#include "TablePasswords.h"

#include <QString>

#include <optional>

namespace einvoice {

// The customer's e-invoice record (CustomerEInvoice) and postal address (Customers) of a data
// folder; empty, and not registered, for a number found in neither.
BuyerData readBuyerData(const QString &dataFolder,
                        const data::TablePasswords &passwords,
                        const QString &customerNo);

// Whether invoices print with their total rounded to whole units (OrvalenI.ini).
bool totalsRounded(const QString &dataFolder);

// Whether printing an invoice to the PDF printer also writes its electronic invoice: the
// program setup's setting, by default on where the company's country makes it the law.
bool eInvoicingOn(const QString &dataFolder);

// The electronic invoice of a document about to be printed or stored, from the company's and the
// customer's data of the folder.
BuildResult buildFromFolder(const invoicing::Document &document,
                            const QString &dataFolder,
                            const data::TablePasswords &passwords);

// The stored printed document of that invoice number; none when no printed head has it.
std::optional<invoicing::Document> openStoredInvoice(const QString &dataFolder,
                                                     const data::TablePasswords &passwords,
                                                     const QString &invoiceNo);

} // namespace einvoice
