#pragma once

#include "EInvoice.h"

#include <QByteArray>

namespace einvoice {

// The invoice in UBL 2.1 after Peppol BIS Billing 3.0: an Invoice, or a CreditNote for a credit
// invoice, for whoever sends it through a Peppol access point.
QByteArray writeUbl(const EInvoice &invoice);

} // namespace einvoice
