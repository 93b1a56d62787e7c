/*
 * Runs the data tool's e-invoice command. It strips the format flags from the arguments and checks
 * that exactly a folder and an invoice number remain. It then loads the table passwords, finds the
 * stored printed invoice and builds its electronic invoice from the folder's company and customer
 * data. The result goes to `out` as UBL, or as CII with --cii. Usage errors, a missing invoice and
 * missing data give exit code 2; exceptions from the tables or elsewhere give 1.
 */
#include "EInvoiceCommand.h"

#include "CiiWriter.h"
#include "EInvoiceSource.h"
#include "EngineError.h"
#include "UblWriter.h"

#include <QFileInfo>

namespace einvoice {

int runEInvoiceCommand(const QStringList &arguments,
                       const QString &passwordFile,
                       QTextStream &out,
                       QTextStream &err)
{
    QStringList plain = arguments;
    // removeAll drops every copy of a flag wherever it stands, so "F 12 --cii --cii" leaves
    // exactly "F 12".
    const bool cii = plain.removeAll(QStringLiteral("--cii")) > 0;
    const bool ubl = plain.removeAll(QStringLiteral("--ubl")) > 0;
    // Giving neither flag is allowed: cii stays false and the XML is written as UBL.
    if (plain.size() != 2 || (cii && ubl)) {
        err << "orvalen-data: 'einvoice' needs a folder and an invoice number, and --ubl or --cii\n"
               "Usage: orvalen-data [--passwords FILE] einvoice FOLDER INVOICE-NO [--ubl|--cii]\n";
        return 2;
    }
    const QString folder = plain.at(0);
    const QString number = plain.at(1);
    if (!QFileInfo(folder).isDir()) {
        err << "orvalen-data: The folder " << folder << " does not exist\n";
        return 2;
    }
    try {
        // An empty password file name falls back to the folder's default one.
        const data::TablePasswords passwords = data::TablePasswords::load(
            passwordFile.isEmpty() ? data::defaultPasswordFile(folder) : passwordFile);
        const std::optional<invoicing::Document> document
            = openStoredInvoice(folder, passwords, number);
        if (!document) {
            err << "orvalen-data: No printed invoice numbered " << number << " in " << folder
                << '\n';
            return 2;
        }
        const BuildResult result = buildFromFolder(*document, folder, passwords);
        if (!result.complete()) {
            err << "orvalen-data: The electronic invoice cannot be made. It lacks:\n";
            for (const QString &item : result.missing)
                err << "- " << item << '\n';
            return 2;
        }
        const QByteArray xml = cii ? writeCii(result.invoice) : writeUbl(result.invoice);
        // Flushing before and after keeps the XML in order behind anything already queued, and on
        // the device before the exit code is returned.
        out.flush();
        out << QString::fromUtf8(xml);
        out.flush();
        return 0;
    } catch (const db::EngineError &e) {
        err << "orvalen-data: " << e.message() << '\n';
        return 1;
    } catch (const std::exception &e) {
        err << "orvalen-data: " << QString::fromLocal8Bit(e.what()) << '\n';
        return 1;
    }
}

} // namespace einvoice
