/*
 * Shared fixture for the maintenance tests. Each test gets a temporary program folder, a scripted
 * runner and a program context pointing into that folder. Helpers write and read files there.
 * customers() and addCustomer() open the Customers table in the data folder through the database
 * layer, and installTables creates that table empty.
 */
#pragma once

#include "FreshInstallation.h"
#include "ProgramContext.h"
#include "ScriptedRunner.h"
#include "Session.h"
#include "Table.h"
#include "TableDefs.h"
#include "TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print QString values in failure output as quoted text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// A program folder of its own with a data folder "Databases", a drive A: folder "A" beside it,
// the scripted runner and a program context as start-up leaves it.
class MaintenanceTest : public ::testing::Test
{
protected:
    // Drive C: is the program folder itself and drive A: is its subfolder A. Only the data folder
    // is created here, so Help and A exist only if a test makes them.
    MaintenanceTest()
    {
        context.runner = &runner;
        context.CountryCode = QStringLiteral("UK");
        context.ProgramFolder = program.path();
        context.DataFolder = program.file(QStringLiteral("Databases"));
        context.HelpFolder = program.file(QStringLiteral("Help"));
        context.drives.a = program.file(QStringLiteral("A"));
        context.drives.c = program.path();
        QDir().mkpath(context.DataFolder);
    }

    // Every table, empty, as a fresh installation makes them.
    void installTables() { data::installFresh(context.DataFolder, context.passwords); }

    // Parent folders are made first. WriteOnly truncates an existing file. An ASSERT in a void
    // helper returns only from the helper, so the test goes on after a failed open.
    static void writeFile(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(content);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    QString dataFile(const QString &name) const { return QDir(context.DataFolder).filePath(name); }
    QString mediumFile(const QString &name) const { return QDir(context.drives.a).filePath(name); }

    // The company names of the customers, in the order of entry.
    QStringList customers()
    {
        // Each call opens its own session and table with the customers password and walks the rows
        // from first to end.
        db::Session session(QStringLiteral("sCheck"));
        session.addPassword(context.passwords.customers);
        db::Table table(session);
        table.setDatabaseName(context.DataFolder);
        table.setTableName(data::Tables::Customers);
        table.open();
        QStringList names;
        for (table.first(); !table.eof(); table.next())
            names << table.fieldByName(QStringLiteral("Company")).asString();
        return names;
    }
    void addCustomer(const QString &number, const QString &company)
    {
        db::Session session(QStringLiteral("sAdd"));
        session.addPassword(context.passwords.customers);
        db::Table table(session);
        table.setDatabaseName(context.DataFolder);
        table.setTableName(data::Tables::Customers);
        table.open();
        // The new row is stored only by post(), after both fields are set.
        table.append();
        table.fieldByName(QStringLiteral("Cust. no")).setAsString(number);
        table.fieldByName(QStringLiteral("Company")).setAsString(company);
        table.post();
    }

    TempFolder program;
    ScriptedRunner runner;
    shell::ProgramContext context;
};
