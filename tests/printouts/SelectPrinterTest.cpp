/*
 * Drives the printer selection window through a scripted runner. Each test builds the window for a
 * printout of four pages, or one where noted. It then lets run() play the user's steps while the
 * window is modal and checks what the window handed back in its public fields. The fixture's list
 * holds a printer that makes copies at index 0 and one that does not at index 1. The status text
 * and the fallback to a default printer are checked against these. Messages the window would show
 * are recorded by the runner, so error texts can be compared exactly.
 */
#include "Accessibility.h"
#include "RecordingPrinter.h"
#include "ScriptedRunner.h"
#include "qrselect.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace printouts;

namespace {

QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// The printer window for a printout of four pages, with a printer that makes copies itself
// and one that does not.
class SelectPrinterTest : public ::testing::Test
{
protected:
    SelectPrinterTest()
    {
        // Tests pick printers by index, so the order in which they are added fixes which one is 0
        // and which is 1.
        printers.add(std::make_unique<RecordingPrinter>(str("Office laser"), true));
        printers.add(std::make_unique<RecordingPrinter>(str("Receipt printer"), false));
    }

    // Runs the window; the step is what the user does, and returns the window's result.
    int run(TfrmSelectPrinter &window, const std::function<void(TfrmSelectPrinter &)> &step)
    {
        // The handler is registered before showModal because the step has to run while the window
        // is open. Whatever result the dialog holds when the step ends is handed back.
        runner.expectDialog(str("TfrmSelectPrinter"), [&](QDialog &dialog) {
            step(window);
            return dialog.result();
        });
        const int result = window.showModal();
        // Checks that the runner has no expected dialog left over, so a window that never opened
        // does not pass silently.
        EXPECT_TRUE(runner.finished());
        return result;
    }

    ScriptedRunner runner;
    ui::PrinterList printers;
};

} // namespace

TEST_F(SelectPrinterTest, TheWindowHasItsDesignedControls)
{
    TfrmSelectPrinter window(runner, &printers, 4);
    EXPECT_EQ(window.formName(), str("TfrmSelectPrinter"));
    EXPECT_EQ(window.windowTitle(), str("Print"));
    EXPECT_EQ(window.size(), QSize(414, 203));
    // Each widget is paired with its object name and caption. The '&' marks the mnemonic letter,
    // which the buddy checks below tie to an input control.
    const QList<std::tuple<QWidget *, const char *, const char *>> captions = {
        { window.Label1, "Label1", "&Printer" },
        { window.GroupBox1, "GroupBox1", "Print range" },
        { window.AllPagesRb, "AllPagesRb", "&All" },
        { window.RangeRb, "RangeRb", "Pages" },
        { window.Label2, "Label2", "&from:" },
        { window.Label3, "Label3", "&to:" },
        { window.GroupBox2, "GroupBox2", "Copies" },
        { window.Label4, "Label4", "Number of &copies:" },
        { window.BitBtn1, "BitBtn1", "&OK" },
        { window.BitBtn2, "BitBtn2", "&Abort" },
    };
    for (const auto &[widget, name, caption] : captions) {
        EXPECT_EQ(widget->objectName(), str(name));
        QString text;
        // Labels, buttons and group boxes keep their caption in different properties, so the
        // widget's type decides which one is read. Any other widget yields an empty text.
        if (const auto *label = qobject_cast<QLabel *>(widget))
            text = label->text();
        else if (const auto *button = qobject_cast<QAbstractButton *>(widget))
            text = button->text();
        else if (const auto *group = qobject_cast<QGroupBox *>(widget))
            text = group->title();
        EXPECT_EQ(text, str(caption)) << name;
    }
    EXPECT_EQ(window.Label1->buddy(), window.cbPrinters);
    EXPECT_EQ(window.Label2->buddy(), window.FromEdt);
    EXPECT_EQ(window.Label3->buddy(), window.ToEdt);
    EXPECT_EQ(window.Label4->buddy(), window.CopiesSe);
    EXPECT_EQ(window.cbPrinters->width(), 273);
    EXPECT_FALSE(window.cbPrinters->isEditable());
    EXPECT_EQ(window.CopiesSe->minimum(), 1);
    EXPECT_EQ(window.CopiesSe->maximum(), 99);
    EXPECT_TRUE(window.BitBtn1->isDefault());
    expectAccessibleNames(&window);
}

TEST_F(SelectPrinterTest, ItOpensOnAllPagesOfThePrintoutAndThePreselectedPrinter)
{
    TfrmSelectPrinter window(runner, &printers, 4);
    // Index 1 lies within the two-printer list, so it is taken as is rather than falling back to
    // the default printer.
    window.preselectedPrinter = 1;
    run(window, [](TfrmSelectPrinter &w) {
        EXPECT_EQ(w.cbPrinters->count(), 2);
        EXPECT_EQ(w.cbPrinters->itemText(0), str("Office laser"));
        EXPECT_EQ(w.cbPrinters->itemText(1), str("Receipt printer"));
        EXPECT_EQ(w.cbPrinters->currentIndex(), 1);
        EXPECT_TRUE(w.AllPagesRb->isChecked());
        // The caption counts the printout's pages. Here it reads 4; for a single page, the last
        // test expects "All (1 page)".
        EXPECT_EQ(w.AllPagesRb->text(), str("All 4 pages"));
        EXPECT_EQ(w.FromEdt->text(), str("1"));
        EXPECT_EQ(w.ToEdt->text(), str("4"));
        EXPECT_FALSE(w.FromEdt->isEnabled());
        EXPECT_FALSE(w.ToEdt->isEnabled());
        EXPECT_EQ(w.CopiesSe->value(), 1);
        w.BitBtn2->click();
    });
    EXPECT_EQ(window.copies, 1); // a window shown always asks for one copy at least
}

TEST_F(SelectPrinterTest, ThePreviousCopiesAreOfferedAndKeptWithinRange)
{
    // Pairs of the copies set before opening and the value the spin box shows. Below 1 becomes 1,
    // above 99 becomes 99, and 7 stays.
    const QList<std::pair<int, int>> cases = { { 0, 1 }, { -3, 1 }, { 7, 7 }, { 150, 99 } };
    for (const auto &[given, shown] : cases) {
        TfrmSelectPrinter window(runner, &printers, 4);
        window.copies = given;
        run(window, [shown](TfrmSelectPrinter &w) {
            EXPECT_EQ(w.CopiesSe->value(), shown);
            // Values outside 1..99 set from code are clamped too, so the limits hold for
            // programmatic changes as well as typing.
            w.CopiesSe->setValue(0);
            EXPECT_EQ(w.CopiesSe->value(), 1);
            w.CopiesSe->setValue(100);
            EXPECT_EQ(w.CopiesSe->value(), 99);
            w.BitBtn2->click();
        });
    }
}

TEST_F(SelectPrinterTest, OnlyPagesEnablesThePageBoxes)
{
    TfrmSelectPrinter window(runner, &printers, 4);
    run(window, [](TfrmSelectPrinter &w) {
        const auto clickOn = [](QRadioButton *button) {
            // Clicks near the button's left edge at half its height, so the click falls within the
            // button itself.
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        };
        clickOn(w.RangeRb);
        EXPECT_TRUE(w.RangeRb->isChecked());
        EXPECT_TRUE(w.FromEdt->isEnabled());
        EXPECT_TRUE(w.ToEdt->isEnabled());
        clickOn(w.AllPagesRb);
        EXPECT_TRUE(w.AllPagesRb->isChecked());
        EXPECT_FALSE(w.FromEdt->isEnabled());
        EXPECT_FALSE(w.ToEdt->isEnabled());
        w.BitBtn2->click();
    });
}

TEST_F(SelectPrinterTest, APageBoxHoldsDigitsOnly)
{
    TfrmSelectPrinter window(runner, &printers, 4);
    run(window, [](TfrmSelectPrinter &w) {
        w.RangeRb->click();
        for (QLineEdit *edit : { w.FromEdt, w.ToEdt }) {
            edit->clear();
            // Typed digits are kept, the next letter empties the box, and typing then continues
            // from an empty text.
            QTest::keyClicks(edit, str("12"));
            EXPECT_EQ(edit->text(), str("12"));
            QTest::keyClick(edit, Qt::Key_A);
            EXPECT_EQ(edit->text(), QString()) << edit->objectName().toStdString();
            QTest::keyClicks(edit, str("3"));
            EXPECT_EQ(edit->text(), str("3"));
        }
        // Text set from code goes through the same rule. Anything but plain digits, including a
        // sign, a space or a decimal point, leaves the box empty.
        for (const char *text : { "2a", "-1", " 3", "1.5", "\xd9\xa3" /* Arabic-Indic three */ }) {
            w.FromEdt->setText(str(text));
            EXPECT_EQ(w.FromEdt->text(), QString()) << text;
        }
        w.BitBtn2->click();
    });
}

TEST_F(SelectPrinterTest, TheStatusTellsWhetherThePrinterMakesCopies)
{
    TfrmSelectPrinter window(runner, &printers, 4);
    run(window, [](TfrmSelectPrinter &w) {
        EXPECT_EQ(w.StatusLbl->text(), str("Printer can handle multiple printouts"));
        // Changing the combo box updates the status at once, without pressing OK.
        w.cbPrinters->setCurrentIndex(1);
        EXPECT_EQ(w.StatusLbl->text(), str("Printer can only handle single printouts"));
        w.cbPrinters->setCurrentIndex(0);
        EXPECT_EQ(w.StatusLbl->text(), str("Printer can handle multiple printouts"));
        w.BitBtn2->click();
    });
    // Even after cancelling, chosenPrinter reports the combo box's current index.
    EXPECT_EQ(window.chosenPrinter(), 0);
}

TEST_F(SelectPrinterTest, OkHandsOverThePrinterPagesAndCopies)
{
    struct Case
    {
        bool range;
        const char *from;
        const char *to;
        int copies;
        int printer;
        int firstPage;
        int lastPage;
    };
    // Fields: whether Pages is picked, the box texts, copies, printer index, and the pages
    // expected back. Reversed pages (4 to 2) and a start page of 0 are handed over as typed,
    // unchecked.
    const QList<Case> cases = {
        { false, "2", "3", 1, 0, 0, 0 }, // "All" ignores the page boxes
        { true, "2", "3", 5, 1, 2, 3 },
        { true, "4", "2", 2, 0, 4, 2 },
        { true, "0", "4", 1, 1, 0, 4 },
    };
    for (const Case &c : cases) {
        TfrmSelectPrinter window(runner, &printers, 4);
        const int result = run(window, [&c](TfrmSelectPrinter &w) {
            w.cbPrinters->setCurrentIndex(c.printer);
            if (c.range)
                w.RangeRb->click();
            w.FromEdt->setText(str(c.from));
            w.ToEdt->setText(str(c.to));
            w.CopiesSe->setValue(c.copies);
            QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(window.chosenPrinter(), c.printer);
        EXPECT_EQ(window.firstPage, c.firstPage) << c.from;
        EXPECT_EQ(window.lastPage, c.lastPage) << c.to;
        EXPECT_EQ(window.copies, c.copies);
    }
    // None of the valid cases may produce a message.
    EXPECT_TRUE(runner.messages.isEmpty());
}

TEST_F(SelectPrinterTest, APageBoxThatIsNoNumberIsReportedAndTheWindowStaysOpen)
{
    struct Case
    {
        const char *from;
        const char *to;
        const char *message;
    };
    // An empty box and a number beyond the range of int both fail conversion with the same
    // message, quoting the text.
    const QList<Case> cases = {
        { "", "3", "'' is not a valid integer value" },
        { "2", "", "'' is not a valid integer value" },
        { "99999999999", "3", "'99999999999' is not a valid integer value" },
    };
    for (const Case &c : cases) {
        // The runner belongs to the fixture and is shared across windows, so its messages are
        // cleared for each case.
        runner.messages.clear();
        TfrmSelectPrinter window(runner, &printers, 4);
        bool stillOpen = false;
        const int result = run(window, [&c, &stillOpen](TfrmSelectPrinter &w) {
            w.RangeRb->click();
            w.FromEdt->setText(str(c.from));
            w.ToEdt->setText(str(c.to));
            w.BitBtn1->click();
            // Read inside the step while the modal loop still runs, so it shows whether a failed
            // OK left the window up.
            stillOpen = w.isVisible();
        });
        EXPECT_NE(result, QDialog::Accepted);
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(runner.messages.size(), 1);
        EXPECT_EQ(runner.messages[0].kind, ui::MessageKind::Error);
        EXPECT_EQ(runner.messages[0].text, str(c.message));
        // Pages stay at 0: a failed OK hands nothing over.
        EXPECT_EQ(window.firstPage, 0);
        EXPECT_EQ(window.lastPage, 0);
    }
}

TEST_F(SelectPrinterTest, AbortAndEscapeCloseWithCancel)
{
    // Escape sent to the combo box must reach the dialog and reject it just as Abort does.
    for (bool escape : { false, true }) {
        TfrmSelectPrinter window(runner, &printers, 4);
        const int result = run(window, [escape](TfrmSelectPrinter &w) {
            w.CopiesSe->setValue(3);
            if (escape)
                QTest::keyClick(w.cbPrinters, Qt::Key_Escape);
            else
                w.BitBtn2->click();
            EXPECT_FALSE(w.isVisible());
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(window.firstPage, 0);
        EXPECT_EQ(window.copies, 1); // OK was not pressed: nothing taken over
    }
}

TEST_F(SelectPrinterTest, AnUnknownPreselectionFallsBackToTheDefaultPrinter)
{
    printers.setDefaultIndex(1);
    // Both -1 and 2 lie outside the two-printer list, so the list's default index 1 is used, and
    // the status text follows it.
    for (int preselected : { -1, 2 }) {
        TfrmSelectPrinter window(runner, &printers, 4);
        window.preselectedPrinter = preselected;
        run(window, [](TfrmSelectPrinter &w) {
            EXPECT_EQ(w.cbPrinters->currentIndex(), 1);
            EXPECT_EQ(w.StatusLbl->text(), str("Printer can only handle single printouts"));
            w.BitBtn2->click();
        });
    }
}

TEST_F(SelectPrinterTest, WithoutPrintersTheListIsEmpty)
{
    // A null printer list is accepted. The window then offers nothing to choose and reports -1.
    TfrmSelectPrinter window(runner, nullptr, 1);
    run(window, [](TfrmSelectPrinter &w) {
        EXPECT_EQ(w.cbPrinters->count(), 0);
        EXPECT_EQ(w.StatusLbl->text(), str("Printer can only handle single printouts"));
        EXPECT_EQ(w.AllPagesRb->text(), str("All (1 page)"));
        w.BitBtn1->click();
    });
    EXPECT_EQ(window.chosenPrinter(), -1);
}
