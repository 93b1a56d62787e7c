#pragma once

#include "FreshInstallation.h"
#include "Invoice.h"
#include "ProgramContext.h"
#include "Report.h"
#include "ScriptedRunner.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"
#include "Table.h"
#include "TempFolder.h"
#include "UserFormats.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// A print layout that records what the editor filled in and reports a real print as the
// program's layouts do.
class RecordingLayout : public invoicing::InvoiceLayout
{
public:
    explicit RecordingLayout(QList<invoicing::InvoicePrintValues> &filled)
        : m_filled(filled)
    {
        m_report.afterPrint = [this](reports::Report &) {
            if (onPrinted)
                onPrinted();
        };
    }
    void setValues(const invoicing::InvoicePrintValues &values) override
    {
        m_filled.append(values);
    }

private:
    QList<invoicing::InvoicePrintValues> &m_filled;
};

// The preview: the user either prints the whole report from it or just closes it.
class ScriptedPreview : public reports::PreviewInterface
{
public:
    bool print = false;
    int shown = 0;
    bool carriedPdfAddition = false; // the pages shown last carry an electronic invoice
    void show(reports::Report &report, const reports::Pages &pages) override
    {
        ++shown;
        carriedPdfAddition = pages.pdfAddition != nullptr;
        if (print) {
            report.produce();
            report.runAfterPrint();
        }
    }
};

// One field of a row of the invoice.
struct RowValues
{
    QString description = {};
    double qty = 0;
    QString price = {}; // "" leaves it empty
    QString code = {};
    QString unit = {};
};

// A fresh data folder, the invoice settings, a program context filled by hand and the editor.
class InvoiceTest : public ::testing::Test
{
protected:
    InvoiceTest()
    {
        context.runner = &runner;
        context.CountryCode = QStringLiteral("UK");
        context.ProgramFolder = program.path();
        context.DataFolder = program.file(QStringLiteral("Databases"));
        context.HelpFolder = program.file(QStringLiteral("Help"));
        data::installFresh(context.DataFolder, context.passwords);
        reports::registerPreviewInterface(&preview);
        // amounts in the program's money format, as a user in the United States sees them
        db::setDisplayFormats(
            sys::userDisplayFormats(QLocale(QLocale::English, QLocale::UnitedStates)));
    }
    ~InvoiceTest() override
    {
        window.reset();
        reports::registerPreviewInterface(nullptr);
        db::setDisplayFormats({});
        db::setTextFormat({}); // a case that starts the program leaves the user's text format
    }

    QString iniPath() const
    {
        return QDir(context.DataFolder).filePath(shell::settings::InvoiceFileName);
    }

    void writeSetting(const QString &key, const QString &value)
    {
        shell::SettingsFile ini(iniPath());
        ini.writeString(shell::settings::InvoiceSection, key, value);
        ini.save();
    }
    QString setting(const QString &key) const
    {
        return shell::SettingsFile(iniPath()).readString(shell::settings::InvoiceSection, key,
                                                         QStringLiteral("<none>"));
    }

    invoicing::TfmInvoice &open()
    {
        window = std::make_unique<invoicing::TfmInvoice>(context);
        window->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        window->makeLayout = [this] { return std::make_unique<RecordingLayout>(filled); };
        window->show();
        return *window;
    }

    // The window active, for keys and clicks.
    void activate()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void addRows(const QList<RowValues> &rows)
    {
        db::Table &t = window->dbTRow;
        for (const RowValues &r : rows) {
            t.append();
            t.fieldByName(QStringLiteral("Description")).setAsString(r.description);
            if (r.qty != 0)
                t.fieldByName(QStringLiteral("Qty")).setAsFloat(r.qty);
            if (!r.price.isEmpty())
                t.fieldByName(QStringLiteral("Price")).setAsString(r.price);
            t.fieldByName(QStringLiteral("Code")).setAsString(r.code);
            t.fieldByName(QStringLiteral("Unit")).setAsString(r.unit);
            t.post();
        }
        t.first();
    }

    // A row's field as the table holds it, with four decimals for money.
    QString rowField(int row, const char *name)
    {
        db::Table &t = window->dbTRow;
        const QVariant v = t.rowValues(row).value(t.fieldIndex(QString::fromLatin1(name)));
        if (v.isNull())
            return QString();
        if (QByteArray(name) == "Price" || QByteArray(name) == "Sum")
            return db::Currency::fromDouble(v.toDouble()).toText(4);
        return v.toString();
    }

    void addCustomer(
        const QStringList &values) // number, company, reference, line 1, line 2, city, state, zip
    {
        db::Session session(QStringLiteral("sTestCustomers"));
        session.addPassword(context.passwords.customers);
        db::Table t(session);
        t.setDatabaseName(context.DataFolder);
        t.setTableName(QStringLiteral("Customers"));
        t.open();
        t.append();
        const char *fields[] = { "Cust. no",       "Company", "Reference", "Address line 1",
                                 "Address line 2", "City",    "State",     "Zip" };
        for (int i = 0; i < values.size(); ++i)
            t.fieldByName(QString::fromLatin1(fields[i])).setAsString(values[i]);
        t.post();
    }

    void addProduct(const QString &code)
    {
        db::Session session(QStringLiteral("sTestProducts"));
        session.addPassword(context.passwords.products);
        db::Table t(session);
        t.setDatabaseName(context.DataFolder);
        t.setTableName(QStringLiteral("Products"));
        t.open();
        t.append();
        t.fieldByName(QStringLiteral("Code")).setAsString(code);
        t.post();
    }

    // Every record of a table, each as "field=value" for the fields asked for.
    QStringList records(const QString &table, const QStringList &fields, const QString &filter = {})
    {
        db::Session session(QStringLiteral("sTestRead"));
        session.addPassword(context.passwords.forTable(table));
        db::Table t(session);
        t.setDatabaseName(context.DataFolder);
        t.setTableName(table);
        if (!filter.isEmpty()) {
            t.setFilter(filter);
            t.setFiltered(true);
        }
        t.open();
        QStringList out;
        for (t.first(); !t.eof(); t.next()) {
            QStringList parts;
            for (const QString &f : fields) {
                const db::Field field = t.fieldByName(f);
                QString text = field.isNull() ? QString() : field.asString();
                if (field.type() == db::FieldType::Currency && !field.isNull())
                    text = field.asCurrency().toText(2);
                parts << text;
            }
            out << parts.join(QLatin1Char('|'));
        }
        return out;
    }

    // Selects the stored head with this ID and opens it, as the finder does.
    void openStored(qint64 id)
    {
        window->showFinder = [this, id] {
            ASSERT_TRUE(window->dbIHead.locate(QStringLiteral("ID"), id));
            window->OpenInvoice();
        };
        window->btnOpenClick();
    }

    void close() { window->mnBack->trigger(); }

    TempFolder program;
    ScriptedRunner runner;
    shell::ProgramContext context;
    ScriptedPreview preview;
    QList<invoicing::InvoicePrintValues> filled;
    std::unique_ptr<invoicing::TfmInvoice> window;
};
