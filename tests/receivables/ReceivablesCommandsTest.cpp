/*
 * Checks that the three receivables menu items start disabled, and that after
 * addReceivablesCommands each one is enabled and opens its own window. Every expected dialog is
 * closed at once and rejected; runner.dialogsRun keeps the order in which they ran, and
 * runner.finished confirms that every scripted dialog was used.
 */
#include "ReceivablesFixture.h"

#include "Expected.h"
#include "InvRegister.h"
#include "ReceivablesCommands.h"
#include "RegPayments.h"
#include "Start.h"

#include <QAction>

TEST_F(ReceivablesTest, MainWindowCommandsOpenTheWindows)
{
    shell::TfmStart start(context);
    const struct
    {
        const char *item;
        const char *form;
    } commands[] = { { "mnPayments", "TfmRegpayments" },
                     { "mnQuicksum", "TfmExpected" },
                     { "mnInvoices", "TfmInvRegister" } };
    for (const auto &c : commands)
        EXPECT_FALSE(start.menuItem(QString::fromLatin1(c.item))->isEnabled()) << c.item;

    receivables::addReceivablesCommands(start);
    for (const auto &c : commands) {
        QAction *item = start.menuItem(QString::fromLatin1(c.item));
        ASSERT_TRUE(item->isEnabled()) << c.item;
        runner.expectDialog(QString::fromLatin1(c.form), [](QDialog &dialog) {
            dialog.close();
            return int(QDialog::Rejected);
        });
        item->trigger();
    }
    EXPECT_TRUE(runner.finished());
    EXPECT_EQ(runner.dialogsRun, texts({ "TfmRegpayments", "TfmExpected", "TfmInvRegister" }));
    EXPECT_TRUE(runner.messages.isEmpty());
}
