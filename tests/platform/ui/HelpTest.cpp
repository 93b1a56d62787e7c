/*
 * Tests the help system and its window against a small help index written into a temporary folder.
 * The index maps topic names and numeric contexts to HTML pages, and one context points to an
 * anchor inside a page. The tests check lookup by topic and by context, the fallbacks and error
 * messages, the window's contents list, back and forward history and search, and the F1 key
 * resolving a context from the focused control or else from its form. Every test sets the
 * application help file and installs the F1 handler before it runs.
 */
#include "Accessibility.h"
#include "Form.h"
#include "HelpSystem.h"
#include "HelpWindow.h"
#include "ScriptedRunner.h"
#include "TempFolder.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class HelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The index opens with a line starting with #, which the loader must accept, and context
        // 16 points to the kind anchor within invoice.html.
        write(
            QStringLiteral("Test.hlp"),
            "# topics and contexts\ntitle=Test Help\ncontents=contents.html\n"
            "topic IDH_Invoice=invoice.html\ncontext 3=invoice.html\ncontext 16=invoice.html#kind\n"
            "topic IDH_Customers=customers.html\n");
        write(QStringLiteral("contents.html"),
              "<html><head><title>Contents</title></head><body>All pages</body></html>");
        write(QStringLiteral("invoice.html"),
              "<html><head><title>Writing an invoice</title></head><body><h1>Invoice</h1>"
              "<p>Type the customer number.</p><a name=\"kind\"></a><p>The document "
              "kind.</p></body></html>");
        write(QStringLiteral("customers.html"),
              "<html><head><title>Customers</title></head><body>The customer register keeps every "
              "customer.</body></html>");
        help.setApplicationHelpFile(file());
        help.installF1Handler();
    }

    // Because the ASSERT is inside a helper, a failed open returns only from write, and the test
    // still runs.
    void write(const QString &name, const QByteArray &text)
    {
        QFile f(folder.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QString file() const { return folder.file(QStringLiteral("Test.hlp")); }

    TempFolder folder;
    ScriptedRunner runner;
    ui::HelpSystem help { runner };
};

} // namespace

TEST_F(HelpTest, TopicsAndContextsOpenTheirPages)
{
    EXPECT_TRUE(help.showTopic(file(), QStringLiteral("idh_customers"))); // names without case
    EXPECT_EQ(help.currentPage(), QStringLiteral("customers.html"));
    EXPECT_EQ(help.window()->currentPage(), QStringLiteral("customers.html"));
    EXPECT_TRUE(help.window()->browser()->toPlainText().contains(QStringLiteral("every customer")));

    EXPECT_TRUE(help.showContext(file(), 16));
    EXPECT_EQ(help.window()->currentPage(), QStringLiteral("invoice.html#kind"));
    // A context that is not in the index still counts as success and opens the contents page.
    EXPECT_TRUE(help.showContext(file(), 999)); // an unknown context: the contents
    EXPECT_EQ(help.currentPage(), QStringLiteral("contents.html"));

    EXPECT_FALSE(help.showTopic(file(), QStringLiteral("IDH_Missing")));
    EXPECT_FALSE(
        help.showTopic(folder.file(QStringLiteral("None.hlp")), QStringLiteral("IDH_Invoice")));
    // Each failed lookup adds exactly one message in call order: a missing topic names the topic,
    // and a missing file names its full path.
    EXPECT_EQ(runner.messageTexts(),
              (QStringList { QStringLiteral("The help topic IDH_Missing does not exist."),
                             QStringLiteral("Cannot find the help file %1.")
                                 .arg(folder.file(QStringLiteral("None.hlp"))) }));
}

TEST_F(HelpTest, TheWindowHasContentsHistoryAndSearch)
{
    help.showTopic(file(), QStringLiteral("IDH_Invoice"));
    help.showTopic(file(), QStringLiteral("IDH_Customers"));
    ui::HelpWindow *window = help.window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Test Help"));
    // The list is expected to hold three entries, one per page named in the index, even though
    // invoice.html is reached by one topic and two contexts; entry 1 is that page's title.
    EXPECT_EQ(window->contentsList()->count(), 3);
    EXPECT_EQ(window->contentsList()->item(1)->text(), QStringLiteral("Writing an invoice"));

    window->findChild<QToolButton *>(QStringLiteral("btnBack"))->click();
    EXPECT_EQ(window->currentPage(), QStringLiteral("invoice.html"));
    window->findChild<QToolButton *>(QStringLiteral("btnForward"))->click();
    EXPECT_EQ(window->currentPage(), QStringLiteral("customers.html"));

    // Search ignores case and requires every word: only the invoice page has both customer and
    // number, while the contents page has neither word.
    EXPECT_EQ(window->search(QStringLiteral("customer NUMBER")),
              QStringList { QStringLiteral("Writing an invoice") });
    EXPECT_EQ(window->search(QStringLiteral("customer")).size(), 2);
    EXPECT_TRUE(window->search(QStringLiteral("nowhere")).isEmpty());
    expectAccessibleNames(window);
}

TEST_F(HelpTest, F1OpensTheFocusedControlsContextElseTheWindows)
{
    ui::Form form(runner, QStringLiteral("TfmTest"));
    form.setHelpFile(file());
    form.setHelpContext(3);
    auto *kind = new QLineEdit(&form);
    ui::setHelpContext(kind, 16);
    auto *other = new QLineEdit(&form);
    other->move(0, 40);
    form.show();
    QApplication::setActiveWindow(&form);

    kind->setFocus();
    QTest::keyClick(kind, Qt::Key_F1);
    EXPECT_EQ(help.currentPage(), QStringLiteral("invoice.html#kind"));
    // Opening another topic between key presses resets the current page, so each check proves that
    // the F1 press itself changed it.
    help.showTopic(file(), QStringLiteral("IDH_Customers"));
    other->setFocus();
    QTest::keyClick(other, Qt::Key_F1);
    EXPECT_EQ(help.currentPage(), QStringLiteral("invoice.html"));
    // Context 42 is not in the index, so F1 is expected to fall back to the form's context 3
    // rather than to the contents page that showContext would open.
    ui::setHelpContext(other, 42); // a context without a page of its own: the window's
    help.showTopic(file(), QStringLiteral("IDH_Customers"));
    QTest::keyClick(other, Qt::Key_F1);
    EXPECT_EQ(help.currentPage(), QStringLiteral("invoice.html"));
}
