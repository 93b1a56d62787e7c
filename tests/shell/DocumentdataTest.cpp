/*
 * Checks the document data window, TfmDocumentdata, which shows the Invoice and Printing sections
 * of the invoice settings file and writes them back when it closes. Tests write a file, build a
 * window, read the controls through shown, close the window through runAndClose or mnBack, and
 * read the file back with stored, storedInvoice or storedPrinting. Terms, numbering, rounding,
 * envelope and customer numbering reach the context when the window opens. Margins reach it when a
 * margin box loses focus and again at close. Number boxes are checked at close against the locale
 * set by setNumberLocale, and a box that holds no valid number gets a fallback.
 */
#include "Documentdata.h"

#include "Accessibility.h"
#include "HelpSystem.h"
#include "SettingsKeys.h"
#include "SettingsWindowFixture.h"
#include "Start.h"
#include "TextEscaping.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>

using namespace shell;
namespace keys = shell::settings;

namespace {

// Fixture with readers for the two sections the window writes.
class DocumentdataTest : public SettingsWindowTest
{
protected:
    // Both readers look in the same invoice file; only the section differs.
    QString storedInvoice(const QString &key) const
    {
        return stored(keys::InvoiceFileName, keys::InvoiceSection, key);
    }
    QString storedPrinting(const QString &key) const
    {
        return stored(keys::InvoiceFileName, keys::PrintingSection, key);
    }

    // What a box shows: an edit's or memo's text, "checked" or "unchecked", the radio choice.
    static QString shown(const TfmDocumentdata &w, const QString &control)
    {
        // The envelope choice is two radio buttons with no widget of this name, so it is read from
        // the left button.
        if (control == QLatin1String("rgEnvelope"))
            return w.rgEnvelopeLeftSide->isChecked() ? QStringLiteral("Left side")
                                                     : QStringLiteral("Right side");
        // Any other name is looked up and read according to its widget type.
        QWidget *widget = w.findChild<QWidget *>(control);
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            return edit->text();
        if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
            return memo->toPlainText();
        if (auto *box = qobject_cast<QCheckBox *>(widget))
            return box->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
        // An unknown name records a failure but still returns an empty text, so the remaining
        // cases keep running.
        ADD_FAILURE() << "no control " << control.toStdString();
        return {};
    }

    // Sends a focus-out event straight to the box. This triggers the window's handling for leaving
    // the box without the box needing real focus or an active window.
    static void leave(QWidget *edit)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
};

// One key's round trip: its section, the value in the file, the control, what that control shows
// and what closing writes.
struct KeyCase
{
    QString section;
    QString key;
    QString inFile; // the value as the file holds it
    QString control;
    QString shownAs; // what the control shows
    QString storedAs; // what closing stores
};

} // namespace

TEST_F(DocumentdataTest, EveryKeyIsShownAndStoredBack)
{
    const QString invoice = keys::InvoiceSection;
    const QString printing = keys::PrintingSection;
    // Conversions covered: the file's 0x1E shows and stores as 30. An escaped \r\n becomes a line
    // break in the memo and is escaped again on storing. Autonum 2 checks the box and is stored
    // back as 1. LastCustNo 41 shows as the next number, 42, but stores as 41. An empty
    // Reminder3Text stays empty.
    const QList<KeyCase> cases = {
        { invoice, QStringLiteral("Terms"), QStringLiteral("0x1E"), QStringLiteral("edTerms"),
          QStringLiteral("30"), QStringLiteral("30") },
        { invoice, QStringLiteral("Free Text"), QStringLiteral("Bank giro 123\\r\\nThank you!"),
          QStringLiteral("mFreeText"), QStringLiteral("Bank giro 123\nThank you!"),
          QStringLiteral("Bank giro 123\\r\\nThank you!") },
        { invoice, QStringLiteral("Autonum"), QStringLiteral("2"), QStringLiteral("cbAuto"),
          QStringLiteral("checked"), QStringLiteral("1") },
        { invoice, QStringLiteral("Rounding"), QStringLiteral("1"), QStringLiteral("cbRound"),
          QStringLiteral("checked"), QStringLiteral("1") },
        { invoice, QStringLiteral("Envelope"), QStringLiteral("Left side"),
          QStringLiteral("rgEnvelope"), QStringLiteral("Left side"), QStringLiteral("Left side") },
        { invoice, QStringLiteral("AutoCust"), QStringLiteral("1"), QStringLiteral("cbAutoCustNo"),
          QStringLiteral("checked"), QStringLiteral("1") },
        { invoice, QStringLiteral("LastCustNo"), QStringLiteral("41"),
          QStringLiteral("edNextCustNo"), QStringLiteral("42"), QStringLiteral("41") },
        { invoice, QStringLiteral("Reminder1Days"), QStringLiteral("10"),
          QStringLiteral("edRemind1Days"), QStringLiteral("10"), QStringLiteral("10") },
        { invoice, QStringLiteral("Reminder2Days"), QStringLiteral("25"),
          QStringLiteral("edRemind2Days"), QStringLiteral("25"), QStringLiteral("25") },
        { invoice, QStringLiteral("Reminder3Days"), QStringLiteral("40"),
          QStringLiteral("edRemind3Days"), QStringLiteral("40"), QStringLiteral("40") },
        { invoice, QStringLiteral("Reminder1Text"), QStringLiteral("Please pay."),
          QStringLiteral("mRemind1Text"), QStringLiteral("Please pay."),
          QStringLiteral("Please pay.") },
        { invoice, QStringLiteral("Reminder2Text"), QStringLiteral("Pay\\r\\nnow."),
          QStringLiteral("mRemind2Text"), QStringLiteral("Pay\nnow."),
          QStringLiteral("Pay\\r\\nnow.") },
        { invoice, QStringLiteral("Reminder3Text"), QString(), QStringLiteral("mRemind3Text"),
          QString(), QString() },
        { invoice, QStringLiteral("Interestrate"), QStringLiteral("8.5"),
          QStringLiteral("edInterestrate"), QStringLiteral("8.5"), QStringLiteral("8.5") },
        { invoice, QStringLiteral("InvoiceCharge"), QStringLiteral("25"),
          QStringLiteral("edInvCharge"), QStringLiteral("25"), QStringLiteral("25") },
        { invoice, QStringLiteral("Threshold"), QStringLiteral("0.50"),
          QStringLiteral("edThreshold"), QStringLiteral("0.50"), QStringLiteral("0.50") },
        { printing, QStringLiteral("Topmargin"), QStringLiteral("20"),
          QStringLiteral("edTopMargin"), QStringLiteral("20"), QStringLiteral("20") },
        { printing, QStringLiteral("Bottommargin"), QStringLiteral("25"),
          QStringLiteral("edBottomMargin"), QStringLiteral("25"), QStringLiteral("25") },
    };
    // Builds the file as an Invoice header followed by its keys, then a Printing header followed
    // by its keys, each key on its own key=value line. Reminder3Text is written with an empty
    // value, so the key exists. It therefore stays empty, whereas a missing key gets the default
    // text, as the next test shows.
    QByteArray file;
    for (const QString &section : { invoice, printing }) {
        file += "[" + section.toUtf8() + "]\n";
        for (const KeyCase &c : cases)
            if (c.section == section)
                file += c.key.toUtf8() + "=" + c.inFile.toUtf8() + "\n";
    }
    writeDataFile(keys::InvoiceFileName, file);

    TfmDocumentdata window(context);
    // With en_US, decimals such as "8.5" and "0.50" are valid at close, whatever the machine's own
    // locale is.
    window.setNumberLocale(QLocale(QStringLiteral("en_US")));
    for (const KeyCase &c : cases)
        EXPECT_EQ(shown(window, c.control), c.shownAs) << c.key.toStdString();
    // the program context takes the invoice settings at once
    EXPECT_EQ(context.Terms, 30);
    EXPECT_TRUE(context.Autonum);
    EXPECT_TRUE(context.Rounding);
    EXPECT_EQ(context.EnvelopeSide, QStringLiteral("Left side"));
    EXPECT_TRUE(context.AutoCust);
    // The context gets LastCustNo as stored, 41, not the 42 the box shows.
    EXPECT_EQ(context.LastCustNo, 41);

    ASSERT_TRUE(runAndClose(window));
    // Every key is written back in its stored form: Threshold stays "0.50", not a reformatted
    // number, and Reminder3Text stays an empty value.
    for (const KeyCase &c : cases)
        EXPECT_EQ(stored(keys::InvoiceFileName, c.section, c.key), c.storedAs)
            << c.key.toStdString();
    // The margins have reached the context by the time the close is done.
    EXPECT_EQ(context.TopMargin, 20);
    EXPECT_EQ(context.BottomMargin, 25);
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DocumentdataTest, AMissingFileShowsTheDefaultsAndIsCreatedAtClose)
{
    context.Terms = 14; // left from an earlier window: the file's default replaces it
    context.EnvelopeSide = QStringLiteral("Left side");
    TfmDocumentdata window(context);
    // A missing Terms shows 0, and at open that 0 also replaces the 14 in the context.
    EXPECT_EQ(window.edTerms->text(), QStringLiteral("0"));
    EXPECT_TRUE(window.mFreeText->toPlainText().isEmpty());
    // Right side is the default envelope, and it replaces the Left side left in the context.
    EXPECT_TRUE(window.rgEnvelopeRightSide->isChecked());
    // With no LastCustNo the next number shows 1, that is last 0 plus one. The box and its label
    // are hidden while automatic customer numbers are off.
    EXPECT_EQ(window.edNextCustNo->text(), QStringLiteral("1"));
    EXPECT_TRUE(window.lbNextCustNo->isHidden());
    EXPECT_TRUE(window.edNextCustNo->isHidden());
    // Missing reminder texts get the three ReminderTextDefaults texts in order.
    EXPECT_EQ(window.mRemind1Text->toPlainText(), keys::ReminderTextDefaults[0]);
    EXPECT_EQ(window.mRemind2Text->toPlainText(), keys::ReminderTextDefaults[1]);
    EXPECT_EQ(window.mRemind3Text->toPlainText(), keys::ReminderTextDefaults[2]);
    // A missing interest rate shows empty; closing stores it as 0.
    EXPECT_TRUE(window.edInterestrate->text().isEmpty());
    // Top and bottom margins default to 10 and 15.
    EXPECT_EQ(window.edTopMargin->text(), QStringLiteral("10"));
    EXPECT_EQ(window.edBottomMargin->text(), QStringLiteral("15"));
    EXPECT_EQ(context.Terms, 0);
    EXPECT_EQ(context.EnvelopeSide, QStringLiteral("Right side"));

    ASSERT_TRUE(runAndClose(window));
    // Closing creates the file with every key. The unchecked boxes are written as 0, the empty
    // interest rate as 0, and the next customer number 1 as LastCustNo 0.
    const QList<QPair<QString, QString>> expected = {
        { QStringLiteral("Terms"), QStringLiteral("0") },
        { QStringLiteral("Free Text"), QString() },
        { QStringLiteral("Autonum"), QStringLiteral("0") },
        { QStringLiteral("Rounding"), QStringLiteral("0") },
        { QStringLiteral("Envelope"), QStringLiteral("Right side") },
        { QStringLiteral("AutoCust"), QStringLiteral("0") },
        { QStringLiteral("LastCustNo"), QStringLiteral("0") },
        { QStringLiteral("Reminder1Days"), QStringLiteral("0") },
        { QStringLiteral("Reminder2Days"), QStringLiteral("0") },
        { QStringLiteral("Reminder3Days"), QStringLiteral("0") },
        { QStringLiteral("Reminder1Text"), keys::ReminderTextDefaults[0] },
        { QStringLiteral("Reminder2Text"), keys::ReminderTextDefaults[1] },
        { QStringLiteral("Reminder3Text"), keys::ReminderTextDefaults[2] },
        { QStringLiteral("Interestrate"), QStringLiteral("0") },
        { QStringLiteral("InvoiceCharge"), QStringLiteral("0") },
        { QStringLiteral("Threshold"), QStringLiteral("0") },
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(storedInvoice(key), value) << key.toStdString();
    EXPECT_EQ(storedPrinting(QStringLiteral("Topmargin")), QStringLiteral("10"));
    EXPECT_EQ(storedPrinting(QStringLiteral("Bottommargin")), QStringLiteral("15"));
}

TEST_F(DocumentdataTest, BoxesThatHoldNoNumberGetTheirFallbacksAtClose)
{
    // One typed value, the key it lands in, the stored text and the box's text after the close.
    struct Case
    {
        QString control;
        QString typed;
        QString section;
        QString key;
        QString storedAs;
        QString shownAfter; // the box shows the fallback it stored
    };
    const QString invoice = keys::InvoiceSection;
    const QString printing = keys::PrintingSection;
    // Worked cases: an empty Terms stores and shows 0. " 7" stores 7 while the box keeps " 7". An
    // empty next-number box stores -1, one less than the box, and then shows 0. "100" stores 99.
    // "two" and "abc" fall back to 0. "1.5" in Bottommargin is not a whole number and falls back
    // to 15, the same as an empty box.
    const QList<Case> cases = {
        { QStringLiteral("edTerms"), QString(), invoice, QStringLiteral("Terms"),
          QStringLiteral("0"), QStringLiteral("0") },
        { QStringLiteral("edTerms"), QStringLiteral(" 7"), invoice, QStringLiteral("Terms"),
          QStringLiteral("7"), QStringLiteral(" 7") },
        { QStringLiteral("edNextCustNo"), QString(), invoice, QStringLiteral("LastCustNo"),
          QStringLiteral("-1"), QStringLiteral("0") },
        { QStringLiteral("edNextCustNo"), QStringLiteral("100"), invoice,
          QStringLiteral("LastCustNo"), QStringLiteral("99"), QStringLiteral("100") },
        { QStringLiteral("edRemind2Days"), QStringLiteral("two"), invoice,
          QStringLiteral("Reminder2Days"), QStringLiteral("0"), QStringLiteral("0") },
        { QStringLiteral("edInterestrate"), QStringLiteral("abc"), invoice,
          QStringLiteral("Interestrate"), QStringLiteral("0"), QStringLiteral("0") },
        { QStringLiteral("edInterestrate"), QStringLiteral("8.5"), invoice,
          QStringLiteral("Interestrate"), QStringLiteral("8.5"), QStringLiteral("8.5") },
        { QStringLiteral("edInterestrate"), QString(), invoice, QStringLiteral("Interestrate"),
          QStringLiteral("0"), QStringLiteral("0") },
        // a thousands separator is no decimal number: finance charging could not read it
        { QStringLiteral("edInvCharge"), QStringLiteral("1,000"), invoice,
          QStringLiteral("InvoiceCharge"), QStringLiteral("0"), QStringLiteral("0") },
        { QStringLiteral("edThreshold"), QStringLiteral("-2.25"), invoice,
          QStringLiteral("Threshold"), QStringLiteral("-2.25"), QStringLiteral("-2.25") },
        { QStringLiteral("edTopMargin"), QStringLiteral("x"), printing, QStringLiteral("Topmargin"),
          QStringLiteral("10"), QStringLiteral("10") },
        { QStringLiteral("edBottomMargin"), QString(), printing, QStringLiteral("Bottommargin"),
          QStringLiteral("15"), QStringLiteral("15") },
        { QStringLiteral("edBottomMargin"), QStringLiteral("1.5"), printing,
          QStringLiteral("Bottommargin"), QStringLiteral("15"), QStringLiteral("15") },
    };
    // Each case gets a new window, opened on the file the previous case left. Only the typed box's
    // key and text are compared.
    for (const Case &c : cases) {
        TfmDocumentdata window(context);
        // In en_US, "8.5" and "-2.25" are valid decimals and "1,000" is not.
        window.setNumberLocale(QLocale(QStringLiteral("en_US")));
        auto *edit = window.findChild<QLineEdit *>(c.control);
        ASSERT_NE(edit, nullptr) << c.control.toStdString();
        // The text is set while the window runs, before the close that checks and stores it.
        ASSERT_TRUE(runAndClose(window, [&] { edit->setText(c.typed); }));
        const std::string what = c.control.toStdString() + " typed '" + c.typed.toStdString() + "'";
        EXPECT_EQ(stored(keys::InvoiceFileName, c.section, c.key), c.storedAs) << what;
        EXPECT_EQ(edit->text(), c.shownAfter) << what;
    }
    // Fallback margins reach the context too. The last margin cases leave 10 at the top and 15 at
    // the bottom.
    EXPECT_EQ(context.TopMargin, 10);
    EXPECT_EQ(context.BottomMargin, 15);
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DocumentdataTest, DecimalNumbersAreCheckedInTheUsersFormat)
{
    // Each case is a locale, the typed text and the stored text. A decimal is valid only with the
    // locale's own separator: in de_DE "8,5" is stored as typed and "8.5" gives 0; in en_GB it is
    // the other way round.
    const QList<std::tuple<QString, QString, QString>> cases = {
        { QStringLiteral("de_DE"), QStringLiteral("8,5"), QStringLiteral("8,5") },
        { QStringLiteral("de_DE"), QStringLiteral("8.5"), QStringLiteral("0") },
        { QStringLiteral("en_GB"), QStringLiteral("8,5"), QStringLiteral("0") },
        { QStringLiteral("en_GB"), QStringLiteral("8.5"), QStringLiteral("8.5") },
    };
    for (const auto &[locale, typed, storedAs] : cases) {
        TfmDocumentdata window(context);
        // The locale is set after the window is built but before the close, which is when the
        // number is checked.
        window.setNumberLocale(QLocale(locale));
        ASSERT_TRUE(runAndClose(window, [&] { window.edInterestrate->setText(typed); }));
        EXPECT_EQ(storedInvoice(QStringLiteral("Interestrate")), storedAs)
            << locale.toStdString() << " " << typed.toStdString();
    }
}

TEST_F(DocumentdataTest, MaskedBoxesTakeAtMostTheirDigits)
{
    // AutoCust=1 shows the next-number box, and LastCustNo 99999 makes the next number the
    // six-digit 100000.
    writeDataFile(keys::InvoiceFileName, "[Invoice]\nAutoCust=1\nLastCustNo=99999\n");
    TfmDocumentdata window(context);
    // a number from the file longer than the mask is shown and stored whole, never cut
    EXPECT_EQ(window.edNextCustNo->text(), QStringLiteral("100000"));

    // Each entry is the box, the keys typed and the text the box ends with. Terms takes two
    // digits, so "123" gives "12". The next customer number takes five, so "1234567" gives
    // "12345". Non-digits are dropped: "a7-" gives "7".
    const QList<std::tuple<QLineEdit *, QString, QString>> typing = {
        { window.edTerms, QStringLiteral("123"), QStringLiteral("12") },
        { window.edTerms, QStringLiteral("a7-"), QStringLiteral("7") },
        { window.edNextCustNo, QStringLiteral("1234567"), QStringLiteral("12345") },
        { window.edNextCustNo, QStringLiteral("x42"), QStringLiteral("42") },
    };
    // Each case clears the box first, then types with keyClicks, which sends key events one
    // character at a time the way a user types.
    for (const auto &[edit, keys, result] : typing) {
        edit->clear();
        QTest::keyClicks(edit, keys);
        EXPECT_EQ(edit->text(), result)
            << edit->objectName().toStdString() << " " << keys.toStdString();
    }
}

TEST_F(DocumentdataTest, ALetterInAMemoComesBackAsTyped)
{
    // The letter holds a blank line, a tab, quotes, a backslash, a non-breaking space and a euro
    // sign, so it tests line endings, escaping and non-ASCII text together.
    const QString letter = QStringLiteral("Dear customer,\n\n"
                                          "\tPlease pay to \"Acme\\Bank\" account 12-34.\n"
                                          "Price\u00a0list: 100 \u20ac\n"
                                          "\n"
                                          "Regards");
    {
        // The block ends this window before the file is checked and before a second window opens
        // on the same file.
        TfmDocumentdata window(context);
        ASSERT_TRUE(runAndClose(window, [&] {
            window.mFreeText->setPlainText(letter);
            window.mRemind3Text->setPlainText(letter);
        }));
    }
    // The expected stored form turns each \n into \r\n and then passes the text through
    // EscapeText.
    QString windowsLines = letter;
    windowsLines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    EXPECT_EQ(storedInvoice(QStringLiteral("Free Text")), EscapeText(windowsLines));
    EXPECT_EQ(storedInvoice(QStringLiteral("Reminder3Text")), EscapeText(windowsLines));
    // one line in the file, whatever the letter holds
    EXPECT_EQ(readDataFile(keys::InvoiceFileName).count("Free Text="), 1);
    // No line in the file begins with "Regards", so the letter's last line did not spill onto a
    // line of its own.
    const QList<QByteArray> lines = readDataFile(keys::InvoiceFileName).split('\n');
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [](const QByteArray &l) { return l.startsWith("Regards"); }));

    // every character as typed, the non-breaking space included
    TfmDocumentdata again(context);
    for (const QPlainTextEdit *memo : { again.mFreeText, again.mRemind3Text }) {
        // toRawText keeps the non-breaking space, which QTextDocument::toPlainText would turn into
        // a plain space. Paragraph separators are then mapped back to \n for the comparison.
        QString shownText = memo->document()->toRawText();
        shownText.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        EXPECT_EQ(shownText, letter) << memo->objectName().toStdString();
    }
}

TEST_F(DocumentdataTest, AFreeTextEndingInALineBreakAddsNoEmptyLine)
{
    // The value ends in an escaped \r\n, and the memo shows two lines with no empty third line.
    writeDataFile(keys::InvoiceFileName, "[Invoice]\nFree Text=one\\r\\ntwo\\r\\n\n");
    TfmDocumentdata window(context);
    EXPECT_EQ(window.mFreeText->toPlainText(), QStringLiteral("one\ntwo"));
}

TEST_F(DocumentdataTest, ClicksAndLeftMarginsReachTheProgramContextAtOnce)
{
    TfmDocumentdata window(context);
    // The callback runs inside the modal window, so the context can be checked after each click,
    // before any close.
    runner.expectDialog(QStringLiteral("TfmDocumentdata"), [&](QDialog &) {
        // A click on either radio button changes EnvelopeSide immediately.
        QTest::mouseClick(window.rgEnvelopeLeftSide, Qt::LeftButton);
        EXPECT_EQ(context.EnvelopeSide, QStringLiteral("Left side"));
        QTest::mouseClick(window.rgEnvelopeRightSide, Qt::LeftButton);
        EXPECT_EQ(context.EnvelopeSide, QStringLiteral("Right side"));

        // Checking automatic customer numbers sets AutoCust and shows the next-number box and its
        // label; unchecking hides them again.
        QTest::mouseClick(window.cbAutoCustNo, Qt::LeftButton);
        EXPECT_TRUE(context.AutoCust);
        EXPECT_TRUE(window.edNextCustNo->isVisible());
        EXPECT_TRUE(window.lbNextCustNo->isVisible());
        QTest::mouseClick(window.cbAutoCustNo, Qt::LeftButton);
        EXPECT_FALSE(context.AutoCust);
        EXPECT_FALSE(window.edNextCustNo->isVisible());

        // On leaving a margin box, an invalid value is replaced by its fallback, 10 at the top and
        // 15 at the bottom, and the fallback goes to the context. A valid value, such as 22, goes
        // to the context as typed.
        window.edTopMargin->setText(QStringLiteral("x"));
        leave(window.edTopMargin);
        EXPECT_EQ(window.edTopMargin->text(), QStringLiteral("10"));
        EXPECT_EQ(context.TopMargin, 10);
        window.edTopMargin->setText(QStringLiteral("22"));
        leave(window.edTopMargin);
        EXPECT_EQ(context.TopMargin, 22);
        window.edBottomMargin->setText(QStringLiteral("y"));
        leave(window.edBottomMargin);
        EXPECT_EQ(window.edBottomMargin->text(), QStringLiteral("15"));
        EXPECT_EQ(context.BottomMargin, 15);
        window.edBottomMargin->setText(QStringLiteral("30"));
        leave(window.edBottomMargin);
        EXPECT_EQ(context.BottomMargin, 30);

        // the other values wait for the close
        window.edTerms->setText(QStringLiteral("45"));
        window.cbAuto->setChecked(true);
        // Terms stays at the 0 taken when the window opened, because no file was written before
        // this test.
        EXPECT_EQ(context.Terms, 0);
        EXPECT_FALSE(context.Autonum);
        window.mnBack->trigger();
        return window.result();
    });
    window.showModal();
    EXPECT_FALSE(window.isVisible());
    // The last click, Right side, and the last margins left by focus-out are what the close
    // writes.
    EXPECT_EQ(storedInvoice(QStringLiteral("Envelope")), QStringLiteral("Right side"));
    EXPECT_EQ(storedPrinting(QStringLiteral("Topmargin")), QStringLiteral("22"));
    EXPECT_EQ(storedPrinting(QStringLiteral("Bottommargin")), QStringLiteral("30"));
    EXPECT_EQ(storedInvoice(QStringLiteral("Terms")), QStringLiteral("45"));
    EXPECT_EQ(context.Terms, 0); // reaches the other windows through the file
}

TEST_F(DocumentdataTest, AFileThatCannotBeWrittenKeepsTheWindowOpen)
{
    // Terms and Topmargin start at known values, so the stored 60 and 18 can only come from the
    // final close.
    writeDataFile(keys::InvoiceFileName, "[Invoice]\nTerms=30\n[Printing]\nTopmargin=12\n");
    TfmDocumentdata window(context);
    runner.expectDialog(QStringLiteral("TfmDocumentdata"), [&](QDialog &) {
        window.edTerms->setText(QStringLiteral("60"));
        window.edTopMargin->setText(QStringLiteral("18"));
        // the file replaced by a folder: nothing can be written in its place
        EXPECT_TRUE(QFile::remove(dataFile(keys::InvoiceFileName)));
        EXPECT_TRUE(QDir().mkdir(dataFile(keys::InvoiceFileName)));

        // The failed close leaves the window visible and shows one error that names the file's
        // path.
        window.mnBack->trigger();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(runner.messages.size(), 1);
        if (!runner.messages.isEmpty()) {
            EXPECT_EQ(runner.messages[0].kind, ui::MessageKind::Error);
            EXPECT_TRUE(runner.messages[0].text.contains(dataFile(keys::InvoiceFileName)))
                << runner.messages[0].text.toStdString();
        }
        EXPECT_EQ(context.TopMargin, 18); // taken before the write, and kept

        // the system's close button too
        window.close();
        // The window stays open here too, with a second error message.
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(runner.messages.size(), 2);

        // once the file can be written, closing stores every value
        EXPECT_TRUE(QDir().rmdir(dataFile(keys::InvoiceFileName)));
        window.mnBack->trigger();
        EXPECT_FALSE(window.isVisible());
        return window.result();
    });
    window.showModal();
    // The successful close adds no third message.
    EXPECT_EQ(runner.messages.size(), 2);
    // The values typed before both failures are the ones stored.
    EXPECT_EQ(storedInvoice(QStringLiteral("Terms")), QStringLiteral("60"));
    EXPECT_EQ(storedPrinting(QStringLiteral("Topmargin")), QStringLiteral("18"));
}

TEST_F(DocumentdataTest, TheMainMenuOpensTheWindowAndHelpOpensItsTopic)
{
    context.HelpFolder = QStringLiteral(ORVALEN_HELP_SOURCE);
    ui::HelpSystem help(runner);
    context.help = &help;
    TfmStart start(context);
    // The main window's mnSetup item opens this window.
    QAction *item = start.menuItem(QStringLiteral("mnSetup"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());

    runner.expectDialog(QStringLiteral("TfmDocumentdata"), [&](QDialog &dialog) {
        auto &window = static_cast<TfmDocumentdata &>(dialog);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvalen - program setup"));
        // Help context 5 and the context's help file link the window to its topic,
        // IDH_DOCUMENTBASE, which is checked after the dialog.
        EXPECT_EQ(window.helpContext(), 5);
        EXPECT_EQ(window.helpFile(), context.helpFile());
        window.mnHelp->trigger();
        window.edTerms->setText(QStringLiteral("21"));
        window.mnBack->trigger();
        return window.result();
    });
    item->trigger();
    EXPECT_TRUE(runner.finished());
    ui::HelpFile file;
    ASSERT_TRUE(ui::HelpFile::load(context.helpFile(), file));
    EXPECT_EQ(help.currentPage(), file.topics.value(QStringLiteral("IDH_DOCUMENTBASE")));
    // A change made on this path is stored like one made in a window built directly.
    EXPECT_EQ(storedInvoice(QStringLiteral("Terms")), QStringLiteral("21"));
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DocumentdataTest, EveryControlHasANameAScreenReaderReads)
{
    // AutoCust=1 makes the next-number box and its label visible, so they are included in the
    // check.
    writeDataFile(keys::InvoiceFileName, "[Invoice]\nAutoCust=1\n");
    TfmDocumentdata window(context);
    window.show();
    expectAccessibleNames(&window);
    // The width is fixed at 749; the height may grow but is at least 473.
    EXPECT_EQ(window.size().width(), 749);
    EXPECT_GE(window.size().height(), 473);
    // the captions read for the boxes
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lbTerms"))->buddy(), window.edTerms);
    EXPECT_EQ(window.lbNextCustNo->buddy(), window.edNextCustNo);
    // The second reminder memo carries its own accessible name.
    EXPECT_EQ(window.mRemind2Text->accessibleName(), QStringLiteral("Second reminder text"));
}
