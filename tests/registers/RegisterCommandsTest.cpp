/*
 * Checks two kinds of commands: installCommands wires the main window's database items to open
 * each register, and the customer and product registers' Print items open their list printouts.
 * Each dialog is tracked through a QPointer and closed by the scripted callback. It must already
 * be destroyed when trigger returns, which the test checks by the pointer having gone null.
 */
#include "RegisterFixture.h"

#include "Artreg.h"
#include "CustReg.h"
#include "RegisterCommands.h"
#include "Start.h"

#include <QAction>
#include <QPointer>

TEST_F(RegisterTest, TheMainWindowsDatabaseCommandsOpenTheRegistersAfresh)
{
    shell::TfmStart start(context);
    // The register items are looked up only after installCommands has run.
    registers::installCommands(start, context);
    struct Case
    {
        const char *item, *form, *caption;
    };
    for (const Case &c : { Case { "mnCustomers", "TfmCustreg", "Orvalen - customers" },
                           Case { "mnProducts", "TfmArtReg", "Orvalen - products" },
                           Case { "mnTaxes", "TfmTaxes", "Orvalen - taxes" } }) {
        QAction *item = start.menuItem(str(c.item));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled()) << c.item;
        QList<QPointer<QDialog>> seen;
        // Two runs show that the item opens a window again after the first one has been released.
        for (int run = 0; run < 2; ++run) {
            runner.expectDialog(str(c.form), [&](QDialog &d) {
                seen << QPointer<QDialog>(&d);
                EXPECT_EQ(d.windowTitle(), str(c.caption));
                d.close();
                return d.result();
            });
            item->trigger();
        }
        ASSERT_EQ(seen.size(), 2);
        // A QPointer goes null once its QDialog is deleted.
        EXPECT_TRUE(seen[0].isNull()); // released
        EXPECT_TRUE(seen[1].isNull());
    }
    EXPECT_TRUE(runner.finished());
    // No message box may appear on any of the runs.
    EXPECT_EQ(messages(), QString());
}

// Print in the customer and product registers opens their list printouts, released afterwards.
TEST_F(RegisterTest, PrintOpensTheListPrintouts)
{
    registers::TfmCustreg customers(context);
    registers::TfmArtReg products(context);
    struct Case
    {
        QAction *print;
        const char *form;
    };
    for (const Case &c :
         { Case { customers.mnPrint, "TfmCustOut" }, Case { products.mnPrint, "TfmArtut" } }) {
        // ASSERT stops the test at once, since triggering a disabled item would prove nothing.
        ASSERT_TRUE(c.print->isEnabled()) << c.form;
        QPointer<QDialog> shown;
        runner.expectDialog(str(c.form), [&](QDialog &d) {
            shown = &d;
            d.close();
            return d.result();
        });
        c.print->trigger();
        EXPECT_TRUE(runner.finished()) << c.form;
        EXPECT_TRUE(shown.isNull()) << c.form; // released
    }
}
