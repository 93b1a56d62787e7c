/*
 * Checks that installCommands adds four maintenance menu items to the main window, each enabled.
 * Triggering an item must open the dialog class paired with it. The runner is told which dialog to
 * expect and closes it with its current result. finished() confirms that dialog came, and no
 * message may appear along the way.
 */
#include "MaintenanceCommands.h"

#include "MaintenanceFixture.h"
#include "Start.h"

#include <QAction>

TEST_F(MaintenanceTest, TheMainWindowsMaintenanceCommandsOpenTheirWindows)
{
    shell::TfmStart mainWindow(context);
    maintenance::installCommands(mainWindow, context);
    const QList<QPair<QString, QString>> commands = {
        { QStringLiteral("mnBackup"), QStringLiteral("TfmBackup") },
        { QStringLiteral("mnFilerep"), QStringLiteral("TfmFilreparation") },
        { QStringLiteral("mnLogoIn"), QStringLiteral("TfmLogoCopy") },
        { QStringLiteral("mnProgup"), QStringLiteral("TfmUpdate") },
    };
    for (const auto &[item, window] : commands) {
        SCOPED_TRACE(item.toStdString());
        QAction *action = mainWindow.menuItem(item);
        ASSERT_TRUE(action);
        EXPECT_TRUE(action->isEnabled());
        runner.expectDialog(window, [](QDialog &dialog) { return dialog.result(); });
        action->trigger();
        EXPECT_TRUE(runner.finished());
    }
    EXPECT_TRUE(runner.messageTexts().isEmpty());
}
