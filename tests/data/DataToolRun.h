#pragma once

// Running the data tool as its user does, for the tests of its commands.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline ToolRun runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QString::fromUtf8(ORVALEN_DATA_TOOL), arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
             QString::fromUtf8(process.readAllStandardError()) };
}
