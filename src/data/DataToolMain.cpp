/*
 * Runs the data tool on the command-line arguments, printing to stdout and stderr.
 */
#include "DataTool.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return data::runDataTool(QCoreApplication::arguments().mid(1), out, err);
}
