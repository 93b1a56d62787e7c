#pragma once

#include "Form.h"
#include "ProgramContext.h"
#include "ScriptedRunner.h"
#include "SettingsFile.h"
#include "TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

// A program folder of its own with an empty data folder, the scripted runner and a program
// context as start-up leaves it (country "UK", the M layout).
class SettingsWindowTest : public ::testing::Test
{
protected:
    SettingsWindowTest()
    {
        context.runner = &runner;
        context.CountryCode = QStringLiteral("UK");
        context.ProgramFolder = program.path();
        context.DataFolder = program.file(QStringLiteral("Databases"));
        context.HelpFolder = program.file(QStringLiteral("Help"));
        QDir().mkpath(context.DataFolder);
    }

    QString dataFile(const QString &name) const { return QDir(context.DataFolder).filePath(name); }

    void writeDataFile(const QString &name, const QByteArray &content) const
    {
        QFile file(dataFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray readDataFile(const QString &name) const
    {
        QFile file(dataFile(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A stored value as the file holds it; "<none>" when the key is missing.
    QString stored(const QString &file, const QString &section, const QString &key) const
    {
        return shell::SettingsFile(dataFile(file))
            .readString(section, key, QStringLiteral("<none>"));
    }

    // Runs the window modally through the runner: the user acts on it, then "Back" closes it.
    // Returns whether the window closed.
    template<typename Window>
    bool runAndClose(Window &window, const std::function<void()> &user = {})
    {
        bool closed = false;
        runner.expectDialog(window.formName(), [&](QDialog &) {
            if (user)
                user();
            window.mnBack->trigger();
            closed = !window.isVisible();
            return window.result();
        });
        window.showModal();
        return closed;
    }

    TempFolder program;
    ScriptedRunner runner;
    shell::ProgramContext context;
};
