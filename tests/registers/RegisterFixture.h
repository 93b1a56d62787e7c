#pragma once

#include "DbEdit.h"
#include "FreshInstallation.h"
#include "ProgramContext.h"
#include "Report.h"
#include "ScriptedRunner.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"
#include "Table.h"
#include "TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// The preview: keeps the pages it was shown; the user closes it.
class RecordingPreview : public reports::PreviewInterface
{
public:
    QList<reports::Pages> shown;
    std::function<void()> whileShown; // runs while the preview is open
    void show(reports::Report &, const reports::Pages &pages) override
    {
        shown << pages;
        if (whileShown)
            whileShown();
    }
};

// A fresh program folder with an empty data folder, a program context filled by hand, and what
// the register tests put into the tables and settings and read back from them.
class RegisterTest : public ::testing::Test
{
protected:
    RegisterTest()
    {
        context.runner = &runner;
        context.CountryCode = QStringLiteral("UK");
        context.ProgramFolder = program.path();
        context.DataFolder = program.file(QStringLiteral("Databases"));
        context.HelpFolder = program.file(QStringLiteral("Help"));
        data::installFresh(context.DataFolder, context.passwords);
        reports::registerPreviewInterface(&preview);
    }
    ~RegisterTest() override { reports::registerPreviewInterface(nullptr); }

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

    // Appends one record; the values are given by field name as text.
    void add(const QString &table,
             std::initializer_list<std::pair<const char *, const char *>> values)
    {
        db::Session session(QStringLiteral("sTestAdd"));
        session.addPassword(context.passwords.forTable(table));
        db::Table t(session);
        t.setDatabaseName(context.DataFolder);
        t.setTableName(table);
        t.open();
        t.append();
        for (const auto &[field, value] : values)
            t.fieldByName(str(field)).setAsString(str(value));
        t.post();
    }

    // Every record of a table in the order of entry, each as its fields' texts joined by '|';
    // money with two decimals.
    QStringList records(const QString &table, const QStringList &fields)
    {
        db::Session session(QStringLiteral("sTestRead"));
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
                QString text = field.asString();
                if (field.type() == db::FieldType::Currency && !field.isNull())
                    text = field.asCurrency().toText(2);
                parts << text;
            }
            out << parts.join(QLatin1Char('|'));
        }
        return out;
    }

    // Types into an edit field as the user does, replacing what it shows.
    static void type(ui::DbEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    QString messages() const { return runner.messageTexts().join(QLatin1Char('\n')); }

    TempFolder program;
    ScriptedRunner runner;
    shell::ProgramContext context;
    RecordingPreview preview;
};
