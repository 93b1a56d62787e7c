#include "CustomerNumbers.h"
#include "DataTool.h"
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
    return data::runDataTool(QCoreApplication::arguments().mid(1), out, err,
                             registers::importNumbering);
}
