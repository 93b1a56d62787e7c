/*
 * Shared fixture for the receivables tests. Each test gets a fresh data folder installed in a
 * temporary program folder, a program context pointing at it, a scripted runner that collects
 * messages and a scripted preview registered for reports. Tests write heads and settings straight
 * into the data folder through their own database sessions, run the code under test, and read the
 * results back with records. The preview records every page set it is shown and prints when told
 * to. The constructor registers the preview and the destructor unregisters it, so no report
 * reaches the preview after the fixture is gone.
 */
#pragma once

#include "DateText.h"
#include "Field.h"
#include "FreshInstallation.h"
#include "PageRenderer.h"
#include "ProgramContext.h"
#include "Report.h"
#include "ScriptedRunner.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"
#include "Table.h"
#include "TableDefs.h"
#include "TempFolder.h"
#include "UserFormats.h"
#include "WindowPicture.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// The preview: the user either prints the whole report from it or just closes it. It keeps
// what it showed.
class ScriptedPreview : public reports::PreviewInterface
{
public:
    // When true, showing a report also produces it again and runs its after-print step, as
    // pressing print in the preview would.
    bool print = false;
    int shown = 0;
    // Every page set shown, oldest first; showed looks only at the last one.
    QList<reports::Pages> pagesShown;
    void show(reports::Report &report, const reports::Pages &pages) override
    {
        ++shown;
        pagesShown << pages;
        if (print) {
            report.produce();
            report.runAfterPrint();
        }
    }
    bool showed(const QString &text) const
    {
        // False when nothing was shown or the last report had no pages; otherwise searches that
        // report's first page.
        return !pagesShown.isEmpty() && !pagesShown.last().pages.isEmpty()
            && pagesShown.last().pages[0].findText(text) != nullptr;
    }
};

// A stored invoice head, as payments and the editor leave it.
struct Head
{
    QString document = QStringLiteral("Invoice");
    QString number;
    QDate invoiceDate = {};
    QDate due = {};
    QString customer = {};
    QString customerNo = {};
    QString address1 = {};
    double total = 0;
    // Optional fields are written only when set, so unset ones stay null in the table.
    std::optional<QDate> paid = {};
    std::optional<double> rest = {};
    std::optional<int> delay = {};
    std::optional<int> reminder = {};
    std::optional<double> interestCharged = {};
    std::optional<QDate> archived = {};
    // True by default: heads are stored as printed unless a test says otherwise.
    bool printed = true;
};

// A fresh data folder, the invoice settings and a program context filled as start-up fills it.
class ReceivablesTest : public ::testing::Test
{
protected:
    ReceivablesTest()
    {
        // Messages raised by the code under test go to the scripted runner.
        context.runner = &runner;
        context.CountryCode = QStringLiteral("UK");
        context.ProgramFolder = program.path();
        context.DataFolder = program.file(QStringLiteral("Databases"));
        context.HelpFolder = program.file(QStringLiteral("Help"));
        context.Company.Name = QStringLiteral("Acme Ltd");
        context.Company.City = QStringLiteral("Leeds");
        context.Company.Zip = QStringLiteral("LS1 4AB");
        // Creates the tables of a fresh installation in the data folder, using the passwords kept
        // in the context.
        data::installFresh(context.DataFolder, context.passwords);
        // Reports shown during the test go to this fixture's preview.
        reports::registerPreviewInterface(&preview);
        if (qEnvironmentVariableIsSet("ORVALEN_GRAB")) {
            // looked at as the program shows it: its font, its dates and amounts
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPixelSize(11);
            QApplication::setFont(font);
            sys::applyUserFormats(QLocale(QLocale::English, QLocale::UnitedKingdom));
        }
    }
    // Unregistered in the destructor body, before the members go, so the registry never holds a
    // pointer to a destroyed preview.
    ~ReceivablesTest() override { reports::registerPreviewInterface(nullptr); }

    void writeSetting(const QString &key, const QString &value)
    {
        // Opens the invoice settings file in the data folder; each call saves the file before
        // returning.
        shell::SettingsFile ini(
            QDir(context.DataFolder).filePath(shell::settings::InvoiceFileName));
        ini.writeString(shell::settings::InvoiceSection, key, value);
        ini.save();
    }

    // Appends the head; its ID.
    qint64 addHead(const Head &h)
    {
        // A session of its own that closes when the function returns, so the head is posted before
        // the code under test opens the table.
        db::Session session(QStringLiteral("sTestHeads"));
        session.addPassword(context.passwords.iHead);
        db::Table t(session);
        t.setDatabaseName(context.DataFolder);
        t.setTableName(data::Tables::IHead);
        t.open();
        t.append();
        const auto set = [&t](const char *field, const QVariant &value) {
            t.fieldByName(QString::fromLatin1(field)).setValue(value);
        };
        set("Document", h.document);
        set("Invoice no", h.number);
        set("Invoice date", h.invoiceDate);
        set("Due", h.due);
        set("Customer", h.customer);
        set("Customer no", h.customerNo);
        set("Address line 1", h.address1);
        set("Total", h.total);
        set("Printed", h.printed);
        if (h.paid)
            set("Paid", *h.paid);
        if (h.rest)
            set("Rest", *h.rest);
        if (h.delay)
            set("Delay", *h.delay);
        if (h.reminder)
            set("Reminder", *h.reminder);
        if (h.interestCharged)
            set("Interest charged", *h.interestCharged);
        if (h.archived)
            set("Archived", *h.archived);
        t.post();
        // Read after post, from the record just stored.
        return t.fieldByName(QStringLiteral("ID")).asInteger();
    }

    // Every record of a table, each as its fields joined by '|' (dates ISO, money 2 decimals).
    QStringList records(const QString &table, const QStringList &fields)
    {
        db::Session session(QStringLiteral("sTestRead"));
        // The password for whichever table is read.
        session.addPassword(context.passwords.forTable(table));
        db::Table t(session);
        t.setDatabaseName(context.DataFolder);
        t.setTableName(table);
        t.open();
        QStringList out;
        for (t.first(); !t.eof(); t.next()) {
            QStringList parts;
            for (const QString &f : fields) {
                const db::Field field = t.fieldByName(f);
                // Null fields become empty texts, and currency and date fields are reformatted so
                // they compare as fixed texts.
                QString text = field.isNull() ? QString() : field.asString();
                if (field.type() == db::FieldType::Currency && !field.isNull())
                    text = field.asCurrency().toText(2);
                if (field.type() == db::FieldType::Date && !field.isNull())
                    text = field.asDate().toString(Qt::ISODate);
                parts << text;
            }
            out << parts.join(QLatin1Char('|'));
        }
        return out;
    }

    static void grab(QWidget &window, const QString &name) { saveWindowPicture(window, name); }

    // With ORVALEN_GOLDEN_PDF=FOLDER the pages are written there as a PDF, to be looked at.
    static void lookAt(const reports::Pages &pages, const QString &name)
    {
        const QString folder = qEnvironmentVariable("ORVALEN_GOLDEN_PDF");
        // Without the variable, nothing is written.
        if (!folder.isEmpty())
            reports::writePdf(pages, QDir(folder).filePath(name + QStringLiteral(".pdf")));
    }

    static QDate daysAgo(int days) { return QDate::currentDate().addDays(-days); }
    static QString iso(const QDate &date) { return date.toString(Qt::ISODate); }

    // Destroyed last among the members, after the context and the preview that use its paths.
    TempFolder program;
    ScriptedRunner runner;
    shell::ProgramContext context;
    ScriptedPreview preview;
};
