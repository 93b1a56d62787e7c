#include "CustomerNumbers.h"
#include "DataTool.h"
#include "EInvoiceCommand.h"
#include "UserFormats.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // An import reads numbers and dates as the user types them.
    sys::applyUserFormats();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // "einvoice FOLDER INVOICE-NO [--ubl|--cii]", after the password file if one is given
    const bool withPasswords = arguments.value(0) == QLatin1String("--passwords");
    const QStringList command = arguments.mid(withPasswords ? 2 : 0);
    if (command.value(0) == QLatin1String("einvoice"))
        return einvoice::runEInvoiceCommand(
            command.mid(1), withPasswords ? arguments.value(1) : QString(), out, err);
    return data::runDataTool(arguments, out, err, registers::importNumbering);
}
