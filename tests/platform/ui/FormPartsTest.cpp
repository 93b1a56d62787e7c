/*
 * Tests the helpers that build form parts: the Back/Help menu, a label placed before its field, a
 * captioned panel, centring a window on the screen and the yes/no warning. Each test gets a fresh
 * temporary folder holding a small help index and one page, a ScriptedRunner that records shown
 * messages and plays back queued answers and dialog scripts, and a HelpSystem built on that
 * runner. The menu test drives a modal form through the runner, so the checks inside the dialog
 * script run while showModal is still waiting.
 */
#include "FormParts.h"
#include "Form.h"
#include "HelpSystem.h"
#include "ScriptedRunner.h"
#include "TempFolder.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class FormPartsTest : public ::testing::Test
{
protected:
    // The index maps topic IDH_Customers to customers.html and that page is written beside it, so
    // triggering Help in the first test has a real page to open; a failed open stops the setup
    // before any test body runs.
    void SetUp() override
    {
        QFile f(folder.file(QStringLiteral("Test.hlp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("title=Test Help\ncontents=contents.html\ntopic IDH_Customers=customers.html\n");
        f.close();
        QFile page(folder.file(QStringLiteral("customers.html")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><head><title>Customers</title></head><body>Customers</body></html>");
    }

    // Members are built in declaration order, and help takes runner in its initializer, so runner
    // must stay declared above help.
    TempFolder folder;
    ScriptedRunner runner;
    ui::HelpSystem help { runner };
};

} // namespace

TEST_F(FormPartsTest, BackClosesTheWindowAndHelpOpensItsTopic)
{
    ui::Form form(runner, QStringLiteral("TfmTest"));
    const ui::BackHelpMenu menu = ui::addBackHelpMenu(
        form, &help, folder.file(QStringLiteral("Test.hlp")), QStringLiteral("IDH_Customers"));
    menu.layout->addWidget(new QLabel(QStringLiteral("client")));
    EXPECT_EQ(menu.bar->objectName(), QStringLiteral("MainMenu1"));
    EXPECT_EQ(menu.back->objectName(), QStringLiteral("mnBack"));
    EXPECT_EQ(menu.back->text(), QStringLiteral("Back"));
    EXPECT_EQ(menu.help->text(), QStringLiteral("Help"));
    EXPECT_EQ(form.layout(), menu.layout);
    EXPECT_EQ(menu.layout->menuBar(), menu.bar);

    bool closedByBack = false;
    // When the TfmTest dialog is shown, this script runs inside the modal loop: it opens help,
    // checks the page, triggers Back, records whether the dialog was hidden and returns the
    // dialog's result for showModal to hand back.
    runner.expectDialog(QStringLiteral("TfmTest"), [&](QDialog &dialog) {
        menu.help->trigger();
        EXPECT_EQ(help.currentPage(), QStringLiteral("customers.html"));
        menu.back->trigger();
        closedByBack = !dialog.isVisible();
        return dialog.result();
    });
    // Back is expected to close the dialog as Rejected rather than Accepted.
    EXPECT_EQ(form.showModal(), QDialog::Rejected);
    EXPECT_TRUE(closedByBack);
    // An empty message list shows that opening the topic raised no error box.
    EXPECT_TRUE(runner.messages.isEmpty());

    // a window whose closing item reads "Close", and one without a help system
    ui::Form picker(runner, QStringLiteral("TfmPicker"));
    // With no help system and no file, and a fifth argument captioning the closing item "Close",
    // the item's object name follows the caption as mnClose.
    const ui::BackHelpMenu closeMenu = ui::addBackHelpMenu(
        picker, nullptr, QString(), QStringLiteral("IDH_GetCust"), QStringLiteral("Close"));
    EXPECT_EQ(closeMenu.back->objectName(), QStringLiteral("mnClose"));
    closeMenu.help->trigger(); // nothing to open, nothing shown
    EXPECT_TRUE(runner.messages.isEmpty());
}

TEST_F(FormPartsTest, ALabelBeforeItsFieldEndsClearOfIt)
{
    QWidget window;
    window.resize(400, 100);
    QLineEdit *edit = ui::placeEdit(&window, QStringLiteral("edName"), QRect(120, 10, 100, 21), 20);
    EXPECT_EQ(edit->geometry(), QRect(120, 10, 100, 21));
    EXPECT_EQ(edit->maxLength(), 20);

    QLabel *label
        = ui::placeLabel(&window, QStringLiteral("lbName"), QStringLiteral("&Name:"), QPoint(0, 0));
    // With a margin of 8 and the field at x 120, the label must lie between x 8 and 117, sit 3
    // pixels below the field's top and name the field as its buddy.
    ui::placeLabelBefore(label, edit, 8);
    EXPECT_LE(label->geometry().right(), edit->x() - 3);
    EXPECT_GE(label->x(), 8);
    EXPECT_EQ(label->y(), edit->y() + 3);
    EXPECT_EQ(label->buddy(), edit);

    // a caption too long for the room shrinks rather than running into the field
    QLabel *longLabel
        = ui::placeLabel(&window, QStringLiteral("lbLong"),
                         QStringLiteral("A very long caption for a narrow room:"), QPoint(0, 40));
    QLineEdit *narrow = ui::placeEdit(&window, QStringLiteral("edNarrow"), QRect(90, 40, 100, 21));
    const int before = longLabel->font().pointSize();
    // The field at x 90 leaves room for the label only from 8 to 87, which is too narrow for this
    // caption, so the helper is expected to reduce the font size instead of moving the label left
    // of the margin.
    ui::placeLabelBefore(longLabel, narrow, 8);
    EXPECT_LT(longLabel->font().pointSizeF(), before);
    EXPECT_GE(longLabel->x(), 8);
}

TEST_F(FormPartsTest, APanelWithAHeadingAndAWindowCentredOnTheScreen)
{
    QWidget window;
    QFrame *panel = ui::placePanel(&window, QStringLiteral("pnlInvoice"), QRect(5, 5, 300, 120),
                                   QStringLiteral("Invoices"));
    EXPECT_EQ(panel->geometry(), QRect(5, 5, 300, 120));
    const auto *heading = panel->findChild<QLabel *>(QStringLiteral("pnlInvoiceHeading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), QStringLiteral("Invoices"));
    EXPECT_TRUE(heading->font().bold());
    // A panel with no heading text is expected to have no child widgets, not even an empty heading
    // label.
    EXPECT_EQ(
        ui::placePanel(&window, QStringLiteral("pnlPlain"), QRect(0, 0, 10, 10))->children().size(),
        0);

    QWidget top;
    top.resize(300, 200);
    ui::centreOnScreen(top);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = top.frameGeometry();
    // A tolerance of 1 allows for the half-pixel rounding when an odd leftover width or height is
    // split between the two sides.
    EXPECT_NEAR(frame.center().x(), area.center().x(), 1);
    EXPECT_NEAR(frame.center().y(), area.center().y(), 1);
}

TEST_F(FormPartsTest, AWarningAsksYesOrNo)
{
    ui::Form form(runner, QStringLiteral("TfmTest"));
    // Answers are used in the order they are queued, so the first warning gets yes and the second
    // gets no.
    runner.answer(true);
    runner.answer(false);
    EXPECT_TRUE(form.warningYesNo(QStringLiteral("Save the invoice?")));
    EXPECT_FALSE(form.warningYesNo(QStringLiteral("Print the invoice?")));
    ASSERT_EQ(runner.messages.size(), 2);
    EXPECT_EQ(runner.messages[0].kind, ui::MessageKind::WarningQuestion);
    EXPECT_EQ(runner.messages[1].text, QStringLiteral("Print the invoice?"));
    // The runner must report finished once both queued answers have been used.
    EXPECT_TRUE(runner.finished());
}
