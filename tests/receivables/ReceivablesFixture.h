/*
 * Shared base for the receivables tests: a temporary program folder with a freshly installed data
 * folder, a program context that sends dialogs and messages to a ScriptedRunner, and helpers that
 * write and read the stored invoice heads and rows directly. table() opens each table once,
 * lazily, on a private session with that table's password, and refreshes it on every call so the
 * helpers see what the windows have written meanwhile. addHead returns the stored head's ID, which
 * addRow, headField and rowCount then take.
 */
#pragma once

#include "FreshInstallation.h"
#include "ProgramContext.h"
#include "ScriptedRunner.h"
#include "Table.h"
#include "TempFolder.h"
#include "WindowPicture.h"

#include <QDate>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

// Turns UTF-8 literals into a QStringList, so expected lists can be written inline.
inline QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *text : list)
        out << QString::fromUtf8(text);
    return out;
}

// Lets googletest print QString values in failure messages as quoted text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// A stored invoice head as a test writes it; an empty optional leaves the field empty.
struct Head
{
    QString invoiceNo = QStringLiteral("1001");
    QString customer = QStringLiteral("Acme Ltd");
    QString total = QStringLiteral("1000");
    QString document = QStringLiteral("Invoice");
    bool printed = true;
    std::optional<QString> rest = std::nullopt;
    QDate invoiceDate = QDate(2026, 3, 1);
    QDate due = QDate(2026, 3, 31);
    // An empty QDate marks a head that is not archived; such heads appear in the open view.
    QDate archived = QDate();
};

// A fresh data folder and a program context filled by hand, with helpers that write and read
// the stored invoices behind the windows' backs.
class ReceivablesTest : public ::testing::Test
{
protected:
    ReceivablesTest()
    {
        // Every dialog and message the windows run goes through this runner, which plays back the
        // answers a test has scripted.
        context.runner = &runner;
        context.CountryCode = QStringLiteral("UK");
        context.ProgramFolder = program.path();
        context.DataFolder = program.file(QStringLiteral("Databases"));
        context.HelpFolder = program.file(QStringLiteral("Help"));
        // installFresh receives context.passwords, which table() later asks for each table's
        // password.
        data::installFresh(context.DataFolder, context.passwords);
    }

    db::Table &table(const QString &name)
    {
        // Every name other than "IHead" uses the m_rows slot; the helpers pass only "IHead" and
        // "IRow".
        auto &slot = name == QLatin1String("IHead") ? m_heads : m_rows;
        if (!slot) {
            // The password is added to the session before the table is first opened.
            m_session.addPassword(context.passwords.forTable(name));
            slot = std::make_unique<db::Table>(m_session);
            slot->setDatabaseName(context.DataFolder);
            slot->setTableName(name);
            slot->open();
        }
        // Refreshed on every call, so the cached table shows rows written by the windows since it
        // was opened.
        slot->refresh();
        return *slot;
    }

    qint64 addHead(const Head &h)
    {
        db::Table &t = table(QStringLiteral("IHead"));
        t.append();
        t.fieldByName(QStringLiteral("Document")).setAsString(h.document);
        t.fieldByName(QStringLiteral("Invoice no")).setAsString(h.invoiceNo);
        t.fieldByName(QStringLiteral("Customer")).setAsString(h.customer);
        t.fieldByName(QStringLiteral("Total")).setAsString(h.total);
        t.fieldByName(QStringLiteral("Printed")).setAsBoolean(h.printed);
        if (h.rest)
            t.fieldByName(QStringLiteral("Rest")).setAsString(*h.rest);
        t.fieldByName(QStringLiteral("Invoice date")).setAsDate(h.invoiceDate);
        t.fieldByName(QStringLiteral("Due")).setAsDate(h.due);
        t.fieldByName(QStringLiteral("Archived")).setAsDate(h.archived);
        t.post();
        // The ID is read after post, from the record just stored.
        return t.fieldByName(QStringLiteral("ID")).asInteger();
    }

    void addRow(qint64 id,
                const QString &item,
                const QString &code,
                const QString &description,
                const QString &sum = QStringLiteral("10"))
    {
        db::Table &t = table(QStringLiteral("IRow"));
        t.append();
        t.fieldByName(QStringLiteral("ID")).setAsInteger(id);
        t.fieldByName(QStringLiteral("Item")).setAsString(item);
        t.fieldByName(QStringLiteral("Code")).setAsString(code);
        t.fieldByName(QStringLiteral("Description")).setAsString(description);
        // Quantity 1, with Price and Sum both set to sum, so each row's sum equals its price.
        t.fieldByName(QStringLiteral("Qty")).setAsFloat(1);
        t.fieldByName(QStringLiteral("Unit")).setAsString(QStringLiteral("pcs"));
        t.fieldByName(QStringLiteral("Price")).setAsString(sum);
        t.fieldByName(QStringLiteral("Sum")).setAsString(sum);
        t.post();
    }

    // One field of the head with this ID as text ("" when empty; money with two decimals).
    QString headField(qint64 id, const QString &field)
    {
        db::Table &t = table(QStringLiteral("IHead"));
        // locate also moves the current record; a missing head gives "<no head>", which tells it
        // apart from an empty field "".
        if (!t.locate(QStringLiteral("ID"), id))
            return QStringLiteral("<no head>");
        const db::Field f = t.fieldByName(field);
        if (f.isNull())
            return QString();
        if (f.type() == db::FieldType::Currency)
            return f.asCurrency().toText(2);
        if (f.type() == db::FieldType::Date)
            return f.asDate().toString(Qt::ISODate);
        return f.asString();
    }

    int rowCount(qint64 id)
    {
        db::Table &t = table(QStringLiteral("IRow"));
        int n = 0;
        // Scans every row and counts those whose ID matches, so 0 means the head has no stored
        // rows.
        for (t.first(); !t.eof(); t.next())
            n += t.fieldByName(QStringLiteral("ID")).asInteger() == id ? 1 : 0;
        return n;
    }

    static void grab(QWidget &window, const QString &name) { saveWindowPicture(window, name); }

    TempFolder program;
    ScriptedRunner runner;
    shell::ProgramContext context;

private:
    db::Session m_session { QStringLiteral("sTestReceivables") };
    std::unique_ptr<db::Table> m_heads;
    std::unique_ptr<db::Table> m_rows;
};
