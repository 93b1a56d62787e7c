#pragma once

#include <QStringList>
#include <QTextStream>

namespace einvoice {

// The data tool's command "einvoice FOLDER INVOICE-NO [--ubl|--cii]": writes the electronic
// invoice of a stored printed invoice to `out`, in UBL (Peppol BIS 3.0, the default) or CII.
// `arguments` are those after the command's name; `passwordFile` empty for the default one.
// Returns the data tool's exit code: 0 written, 1 the tables failed, 2 wrong arguments, no such
// invoice or data missing (each missing item named on `err`).
int runEInvoiceCommand(const QStringList &arguments,
                       const QString &passwordFile,
                       QTextStream &out,
                       QTextStream &err);

} // namespace einvoice
