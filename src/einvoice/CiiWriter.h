#pragma once

#include "EInvoice.h"

#include <QByteArray>

namespace einvoice {

// The invoice in the UN/CEFACT Cross Industry Invoice syntax (D16B), profile EN 16931: the XML
// a Factur-X PDF embeds as factur-x.xml.
QByteArray writeCii(const EInvoice &invoice);

} // namespace einvoice
