/*
 * Exercises the escaping of multi-line texts and the settings file class, which reads and writes
 * sectioned key=value files. Each test builds its input in a fresh temporary folder. The local
 * helpers write and read raw bytes, so a test can check the exact content a save produces without
 * going through the class under test. A typical test loads a file into a SettingsFile, reads typed
 * values with defaults, writes changes, calls save(), then loads the path again to confirm what
 * persisted. The later tests cover save() or loading throwing FileError, and concurrent writers
 * working through separate objects or child processes.
 */
#include "SettingsFile.h"
#include "FileError.h"
#include "SettingsKeys.h"
#include "TextEscaping.h"

#include "ChildProcesses.h"
#include "TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace shell;
namespace keys = shell::settings;

namespace {

// Converts a UTF-8 literal, so expected values with non-ASCII letters compare equal to the QString
// the class returns.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper returns from this helper only: on a failed open the calling
    // test keeps running with no file written.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A path that cannot be opened reads as an empty array, so a test comparing content sees a
    // mismatch rather than an exception.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Fixed locales keep the short date format independent of the machine. As the date test shows,
// en_US writes month first without padding and en_GB writes day first with two digits.
const QLocale usLocale(QStringLiteral("en_US"));
const QLocale ukLocale(QStringLiteral("en_GB"));

} // namespace

// ---- Escaping of multi-line texts ----

TEST(TextEscaping, EscapesAndUnescapes)
{
    // Each plain text escapes to its stored form, and the stored form unescapes back.
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("abc"), QStringLiteral("abc") },
        { QStringLiteral("Line 1\r\nLine 2"), QStringLiteral("Line 1\\r\\nLine 2") },
        { QStringLiteral("say \"hi\""), QStringLiteral("say \\\"hi\\\"") },
        { QStringLiteral("C:\\dir\\"), QStringLiteral("C:\\\\dir\\\\") },
        { QStringLiteral("\a\b\t\v\f"), QStringLiteral("\\a\\b\\t\\v\\f") },
        { QString(QChar(0)), QStringLiteral("\\x00") },
        { QString(QChar(1)), QStringLiteral("\\x01") },
        { QString(QChar(27)), QStringLiteral("\\x1B") },
        { QString(QChar(31)), QStringLiteral("\\x1F") },
        { QStringLiteral("it's ok?"), QStringLiteral("it's ok?") }, // ' and ? stay
        { text("ÿ é € x"), text("ÿ é € x") },
        { QString(), QString() },
    };
    // Each pair is checked in both directions, so an escape the unescaper cannot undo fails here.
    // The stored text is printed to identify the failing case.
    for (const auto &[plain, stored] : cases) {
        EXPECT_EQ(EscapeText(plain), stored) << stored.toStdString();
        EXPECT_EQ(UnescapeText(stored), plain) << stored.toStdString();
    }
}

TEST(TextEscaping, UnescapesEveryKindOfEscape)
{
    // Unescaping follows C-style escapes. \x takes at most two hex digits and an octal escape at
    // most three digits. An unknown, incomplete or dangling backslash stays as written, so "\x414"
    // gives "A4", "\8" stays "\8", and "\777" reads as code 255.
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("\\x41"), QStringLiteral("A") },
        { QStringLiteral("\\x4G"), QString(QChar(4)) + QLatin1Char('G') },
        { QStringLiteral("\\x4"), QString(QChar(4)) },
        { QStringLiteral("\\x414"), QStringLiteral("A4") }, // two hex digits at most
        { QStringLiteral("\\x1b"), QString(QChar(27)) },
        { QStringLiteral("\\xZ"), QStringLiteral("\\xZ") },
        { QStringLiteral("ab\\x"), QStringLiteral("ab\\x") },
        { QStringLiteral("\\x\\n"), QStringLiteral("\\x\n") }, // what follows \x is read on
        { QStringLiteral("\\101"), QStringLiteral("A") },
        { QStringLiteral("\\1012"), QStringLiteral("A2") }, // three octal digits at most
        { QStringLiteral("\\0"), QString(QChar(0)) },
        { QStringLiteral("\\08"), QString(QChar(0)) + QLatin1Char('8') },
        { QStringLiteral("\\777"), QString(QChar(255)) },
        { QStringLiteral("\\q"), QStringLiteral("\\q") },
        { QStringLiteral("\\8"), QStringLiteral("\\8") },
        { QStringLiteral("ab\\"), QStringLiteral("ab\\") },
        { QStringLiteral("\\"), QStringLiteral("\\") },
        { QStringLiteral("\\'\\?\\\"\\\\"), QStringLiteral("'?\"\\") },
        { QStringLiteral("\\a\\b\\f\\n\\r\\t\\v"), QStringLiteral("\a\b\f\n\r\t\v") },
    };
    for (const auto &[stored, plain] : cases)
        EXPECT_EQ(UnescapeText(stored), plain) << stored.toStdString();
}

TEST(TextEscaping, RoundTripsEveryCodeAndMultiLineText)
{
    // Builds every code from 0 to 255 once, then the same run doubled, plus a memo with CRLF,
    // quotes, a backslash and a tab. Each must round-trip exactly.
    QString all;
    for (int code = 0; code < 256; ++code)
        all += QChar(code);
    const QString memo
        = QStringLiteral("Thank you!\r\n\r\nPay within \"30\" days to\r\nBank\\Giro 123\t-");
    for (const QString &plain : { all, all + all, memo }) {
        const QString stored = EscapeText(plain);
        // A stored value has to fit on one line of the file, so every character of the escaped
        // text must be code 32 or above.
        for (const QChar c : stored)
            EXPECT_GE(c.unicode(), 32) << "a control character stays in the stored text";
        EXPECT_EQ(UnescapeText(stored), plain);
    }
}

// ---- Settings files ----

TEST(SettingsFile, MissingFileReadsAsDefaults)
{
    TempFolder folder;
    // Not even the data folder exists.
    const SettingsFile file(folder.file(QStringLiteral("Databases/") + keys::InvoiceFileName));
    // Loading a path whose folder does not even exist is no error. The file reads as having no
    // sections, and each read below returns the default passed to it.
    EXPECT_FALSE(file.sectionExists(keys::InvoiceSection));
    EXPECT_EQ(file.readString(keys::InvoiceSection, keys::EnvelopeKey, keys::EnvelopeDefault),
              QStringLiteral("Right side"));
    EXPECT_EQ(file.readInteger(keys::PrintingSection, keys::TopmarginKey, keys::TopmarginDefault),
              10);
    EXPECT_EQ(
        file.readInteger(keys::PrintingSection, keys::BottommarginKey, keys::BottommarginDefault),
        15);
    EXPECT_EQ(file.readInteger(keys::InvoiceSection, keys::TermsKey, keys::TermsDefault), 0);
    EXPECT_FALSE(file.readBool(keys::InvoiceSection, keys::AutonumKey, keys::AutonumDefault));
    // The default for the last invoice date is an invalid QDate.
    EXPECT_FALSE(
        file.readDate(keys::InvoiceSection, keys::LastDateKey, keys::LastDateDefault).isValid());
    // The first reminder text default is compared whole, character for character.
    EXPECT_EQ(file.readString(keys::InvoiceSection, keys::ReminderTextKeys[0],
                              keys::ReminderTextDefaults[0]),
              QStringLiteral("We have not been able to register payment for the invoice listed "
                             "above and assume there has been an oversight.We would appreciate "
                             "payment in the coming days."));
}

TEST(SettingsFile, IntegersAndBooleans)
{
    struct Case
    {
        const char *stored;
        // asBoolean holds the expected readBool result: 1 is true, 0 is false, and -1 means the
        // stored text is no integer, so the caller's default comes back.
        int asInteger; // read with the default 7
        int asBoolean; // read with the default false and with the default true: 0, 1, or -1 for
                       // the default
    };
    // The integer reader accepts an optional sign, surrounding spaces and a 0x or 0X hex prefix.
    // Anything else gives the default: values beyond int range, a negative hex value, trailing
    // letters, decimals, words or an empty value. For example "0x100000000" needs more than 32
    // bits and reads as 7, while "0x7FFFFFFF" is the largest accepted. A boolean is false for a
    // value reading as 0 and true for any other integer.
    const Case cases[] = {
        { "30", 30, 1 },
        { "-5", -5, 1 },
        { "+3", 3, 1 },
        { " 12 ", 12, 1 },
        { "0", 0, 0 },
        { "2", 2, 1 },
        { "0x1E", 30, 1 },
        { "0X1e", 30, 1 },
        { "0x0", 0, 0 },
        { "0x7FFFFFFF", 2147483647, 1 },
        { "0x", 7, -1 },
        { "0xG1", 7, -1 },
        { "0x-1", 7, -1 },
        { "0x100000000", 7, -1 },
        { "99999999999", 7, -1 },
        { "1.5", 7, -1 },
        { "12abc", 7, -1 },
        { "abc", 7, -1 },
        { "yes", 7, -1 },
        { "", 7, -1 },
    };
    TempFolder folder;
    const QString path = folder.file(keys::InvoiceFileName);
    QByteArray content = "[Invoice]\n";
    // Keys K0, K1 and so on are numbered by case index, so the read loop below finds each case's
    // value again.
    for (size_t i = 0; i < std::size(cases); ++i)
        content += "K" + QByteArray::number(qulonglong(i)) + "=" + cases[i].stored + "\n";
    writeFile(path, content);

    const SettingsFile file(path);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString key = QStringLiteral("K") + QString::number(i);
        const Case &c = cases[i];
        EXPECT_EQ(file.readInteger(keys::InvoiceSection, key, 7), c.asInteger) << c.stored;
        EXPECT_EQ(file.readBool(keys::InvoiceSection, key, false), c.asBoolean == 1) << c.stored;
        // Reading with both defaults tells a parsed value from a fallback. A case marked -1 yields
        // false with the false default and true with the true default.
        EXPECT_EQ(file.readBool(keys::InvoiceSection, key, true), c.asBoolean != 0) << c.stored;
    }
}

TEST(SettingsFile, DatesInTheShortDateFormat)
{
    TempFolder folder;
    const QString path = folder.file(keys::InvoiceFileName);
    // Dates are parsed in the given locale's short format, so 2 January 2026 is stored as
    // "1/2/2026" for the US and "02/01/2026" for the UK. An empty value, an impossible day (30
    // February), a word and a missing key all give the fallback.
    writeFile(path, "[Invoice]\nUS=1/2/2026\nUK=02/01/2026\nEmpty=\nBad=2/30/2026\nWord=today\n");
    const SettingsFile file(path);
    const QDate fallback(2000, 1, 1);
    EXPECT_EQ(file.readDate(keys::InvoiceSection, QStringLiteral("US"), fallback, usLocale),
              QDate(2026, 1, 2));
    EXPECT_EQ(file.readDate(keys::InvoiceSection, QStringLiteral("UK"), fallback, ukLocale),
              QDate(2026, 1, 2));
    for (const char *key : { "Empty", "Bad", "Word", "Missing" })
        EXPECT_EQ(file.readDate(keys::InvoiceSection, QString::fromLatin1(key), fallback, usLocale),
                  fallback)
            << key;

    SettingsFile changed(path);
    changed.writeDate(keys::InvoiceSection, keys::LastDateKey, QDate(2026, 1, 2), ukLocale);
    // Writing an invalid QDate stores an empty value, which the reread below turns back into the
    // fallback.
    changed.writeDate(keys::InvoiceSection, QStringLiteral("None"), QDate(), ukLocale);
    changed.save();
    const QByteArray saved = readFile(path);
    // Matching with a newline on both sides proves the key sits on a line of its own with nothing
    // after the value.
    EXPECT_TRUE(saved.contains("\nLastDate=02/01/2026\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\nNone=\n")) << saved.toStdString();
    const SettingsFile reread(path);
    EXPECT_EQ(reread.readDate(keys::InvoiceSection, keys::LastDateKey, QDate(), ukLocale),
              QDate(2026, 1, 2));
    EXPECT_EQ(reread.readDate(keys::InvoiceSection, QStringLiteral("None"), fallback, ukLocale),
              fallback);
}

TEST(SettingsFile, NamesIgnoreLetterCaseAndValuesAreAllAfterTheFirstEquals)
{
    TempFolder folder;
    const QString path = folder.file(keys::InvoiceFileName);
    // Section and key names match regardless of letter case, and spaces around a key name are
    // dropped. A value keeps everything after the first '=', including further '=' signs and
    // spaces, so "  Envelope = Left side" reads as " Left side".
    writeFile(path, "[invoice]\nTERMS=5\n  Envelope = Left side\nFree Text=a=b= c \n");
    SettingsFile file(path);
    EXPECT_TRUE(file.sectionExists(QStringLiteral("INVOICE")));
    EXPECT_EQ(file.readInteger(keys::InvoiceSection, keys::TermsKey, 0), 5);
    EXPECT_EQ(file.readString(QStringLiteral("Invoice"), QStringLiteral("free text"), QString()),
              QStringLiteral("a=b= c "));
    EXPECT_EQ(file.readString(keys::InvoiceSection, keys::EnvelopeKey, QString()),
              QStringLiteral(" Left side"));

    // Writing under other letter case changes the existing key in place.
    file.writeInteger(QStringLiteral("INVOICE"), QStringLiteral("terms"), 6);
    file.save();
    // Saving writes back the loaded lines. The original spellings "[invoice]" and "TERMS" stay,
    // while the Envelope line comes back without the spaces around its name.
    EXPECT_EQ(readFile(path),
              QByteArray("[invoice]\nTERMS=6\nEnvelope= Left side\nFree Text=a=b= c \n"));
}

TEST(SettingsFile, WriteBackKeepsEverythingLoadedAndAppendsNewKeys)
{
    TempFolder folder;
    const QString path = folder.file(keys::InvoiceFileName);
    // CRLF line ends, a byte order mark, lines before any section, comments, a line without '=',
    // a broken section line, blank lines and a section that appears twice.
    writeFile(path,
              "\xEF\xBB\xBF"
              "written by hand\r\n"
              "\r\n"
              "[Invoice]\r\n"
              "Terms=30\r\n"
              "; a comment\r\n"
              "no equals sign here\r\n"
              "[broken\r\n"
              "Free Text=Thanks\\r\\nBye\r\n"
              "\r\n"
              "[Printing]\r\n"
              "Topmargin=12\r\n"
              "[Other]\r\n"
              "X=y\r\n"
              "[INVOICE]\r\n"
              "LastNo=4\r\n");
    SettingsFile file(path);
    // The section header appears twice, the second time as [INVOICE], and the keys of both copies
    // are found, so the two count as one section.
    EXPECT_EQ(file.readInteger(keys::InvoiceSection, keys::TermsKey, 0), 30);
    EXPECT_EQ(file.readInteger(keys::InvoiceSection, keys::LastNoKey, 0), 4);
    // The stored value holds literal backslash escapes. readString returns it raw, and the caller
    // unescapes it.
    EXPECT_EQ(UnescapeText(file.readString(keys::InvoiceSection, keys::FreeTextKey, QString())),
              QStringLiteral("Thanks\r\nBye"));
    // A line without '=' is kept in the file but defines no key.
    EXPECT_FALSE(file.valueExists(keys::InvoiceSection, QStringLiteral("no equals sign here")));

    // The changes cover an existing key, new keys in existing sections and a section the file does
    // not have yet.
    file.writeInteger(keys::InvoiceSection, keys::TermsKey, 14);
    file.writeBool(keys::InvoiceSection, keys::AutonumKey, true);
    file.writeString(keys::InvoiceSection, keys::FreeTextKey,
                     EscapeText(QStringLiteral("A\r\n\"B\"")));
    file.writeInteger(keys::PrintingSection, keys::BottommarginKey, 20);
    file.writeString(keys::CompanySection, keys::CompanyNameKey, text("Åsa Bröd €"));
    file.save();

    // The saved bytes show the write-back rules. The byte order mark is dropped and CRLF becomes
    // LF. Lines before any section, the comment, the keyless line and the broken header stay in
    // place. The duplicate INVOICE header vanishes and its key joins the first copy. New keys
    // follow the last key of their section, a blank line precedes every later section, and the new
    // section comes last with its text in UTF-8.
    EXPECT_EQ(readFile(path),
              QByteArray("written by hand\n"
                         "\n"
                         "[Invoice]\n"
                         "Terms=14\n"
                         "; a comment\n"
                         "no equals sign here\n"
                         "[broken\n"
                         "Free Text=A\\r\\n\\\"B\\\"\n"
                         "LastNo=4\n"
                         "Autonum=1\n"
                         "\n"
                         "[Printing]\n"
                         "Topmargin=12\n"
                         "Bottommargin=20\n"
                         "\n"
                         "[Other]\n"
                         "X=y\n"
                         "\n"
                         "[Company]\n"
                         "Name=\xC3\x85sa Br\xC3\xB6"
                         "d \xE2\x82\xAC\n"));

    // A reread confirms that changed and untouched values alike survive the rewrite.
    const SettingsFile reread(path);
    EXPECT_EQ(reread.readInteger(keys::InvoiceSection, keys::TermsKey, 0), 14);
    EXPECT_TRUE(reread.readBool(keys::InvoiceSection, keys::AutonumKey, false));
    EXPECT_EQ(UnescapeText(reread.readString(keys::InvoiceSection, keys::FreeTextKey, QString())),
              QStringLiteral("A\r\n\"B\""));
    EXPECT_EQ(reread.readInteger(keys::PrintingSection, keys::TopmarginKey, 0), 12);
    EXPECT_EQ(reread.readString(QStringLiteral("Other"), QStringLiteral("X"), QString()),
              QStringLiteral("y"));
    EXPECT_EQ(reread.readString(keys::CompanySection, keys::CompanyNameKey, QString()),
              text("Åsa Bröd €"));
}

TEST(SettingsFile, CarriageReturnsBeforeALineEndAreNoPartOfTheValue)
{
    TempFolder folder;
    const QString path = folder.file(keys::InvoiceFileName);
    // Extra carriage returns before a line feed are stripped from section and value lines, while a
    // lone carriage return inside a value, as in "a\rb", is kept.
    writeFile(path, "[Invoice]\r\r\nLastNo=7\r\r\r\nFree Text=a\rb\r\r\n");
    SettingsFile file(path);
    EXPECT_EQ(file.readString(keys::InvoiceSection, keys::LastNoKey, QString()),
              QStringLiteral("7"));
    EXPECT_EQ(file.readInteger(keys::InvoiceSection, keys::LastNoKey, 0), 7);
    EXPECT_EQ(file.readString(keys::InvoiceSection, keys::FreeTextKey, QString()),
              QStringLiteral("a\rb"));

    // Saving another key leaves these reading the same, however often it is done.
    for (int i = 0; i < 2; ++i) {
        // Two rounds check that a save adds or drops no carriage returns on the lines it did not
        // change.
        file.writeInteger(keys::InvoiceSection, keys::TermsKey, 30 + i);
        file.save();
        const SettingsFile reread(path);
        EXPECT_EQ(reread.readString(keys::InvoiceSection, keys::LastNoKey, QString()),
                  QStringLiteral("7"));
        EXPECT_EQ(reread.readString(keys::InvoiceSection, keys::FreeTextKey, QString()),
                  QStringLiteral("a\rb"));
    }
}

TEST(SettingsFile, ValueWithALineBreakCannotAddKeysOrSections)
{
    TempFolder folder;
    // The file does not exist yet, so save() has to create it.
    const QString path = folder.file(keys::CompanyFileName);
    SettingsFile file(path);
    // Raw line breaks in a value would start new lines in the file, so the writer turns each CR
    // and each LF into a space. "Evil\r\n[Invoice]\nTerms=99" is stored as "Evil  [Invoice]
    // Terms=99", with two spaces for the CRLF, and no Invoice section appears.
    file.writeString(keys::CompanySection, keys::CompanyNameKey,
                     QStringLiteral("Evil\r\n[Invoice]\nTerms=99"));
    file.save();
    const SettingsFile reread(path);
    EXPECT_FALSE(reread.sectionExists(keys::InvoiceSection));
    EXPECT_EQ(reread.readString(keys::CompanySection, keys::CompanyNameKey, QString()),
              QStringLiteral("Evil  [Invoice] Terms=99"));
}

TEST(SettingsFile, FailedWriteThrowsAndKeepsTheOldFile)
{
    TempFolder folder;

    // A folder that is a regular file: nothing can be created in it, whoever runs the test.
    const QString notAFolder = folder.file(QStringLiteral("plain-file"));
    writeFile(notAFolder, "x");
    // The path runs through the regular file, so the file can be neither created nor placed in a
    // folder.
    const QString inside = notAFolder + QLatin1Char('/') + keys::InvoiceFileName;
    SettingsFile nowhere(inside);
    nowhere.writeInteger(keys::InvoiceSection, keys::TermsKey, 1);
    try {
        nowhere.save();
        ADD_FAILURE() << "save() into a regular file succeeded";
    } catch (const FileError &error) {
        // The message starts with the quoted target path and a period, followed by the system's
        // reason.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Cannot create file \"") + inside
                                               + QStringLiteral("\". ")))
            << error.what();
    }

    // The file replaced by a folder after loading: the write fails and leaves no temporary file.
    const QString path = folder.file(keys::InvoiceFileName);
    writeFile(path, "[Invoice]\nTerms=30\n");
    SettingsFile replaced(path);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir(folder.path()).mkdir(keys::InvoiceFileName));
    replaced.writeInteger(keys::InvoiceSection, keys::TermsKey, 1);
    EXPECT_THROW(replaced.save(), FileError);
    // Only these two entries are in the folder, so the failed save left no other file behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({ keys::InvoiceFileName, QStringLiteral("plain-file") }));
}

TEST(SettingsFile, ReadOnlyFolderThrowsAndKeepsTheOldFile)
{
    TempFolder folder;
    const QString path = folder.file(keys::InvoiceFileName);
    const QByteArray old = "[Invoice]\nTerms=30\n";
    writeFile(path, old);
    SettingsFile file(path);
    file.writeInteger(keys::InvoiceSection, keys::TermsKey, 14);

    // Dropping the owner's write permission on the folder makes creating a file in it fail, but
    // root ignores permissions. access() therefore checks whether the folder really became
    // read-only before the test expects a throw.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool stillWritable = ::access(QFile::encodeName(folder.path()).constData(), W_OK) == 0;
    if (!stillWritable) {
        try {
            file.save();
            ADD_FAILURE() << "save() into a read-only folder succeeded";
        } catch (const FileError &error) {
            // "Cannot create file "/.../OrvalenI.ini". Permission denied"
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Cannot create file \"") + path
                                                   + QStringLiteral("\". ")))
                << error.what();
        }
        // After the failed save the loaded file is byte for byte what it was.
        EXPECT_EQ(readFile(path), old);
    }
    // Write permission is given back before a possible skip, so the folder is writable again
    // whichever way the test went.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (stillWritable)
        GTEST_SKIP() << "the folder stays writable for this user (root)";
}

TEST(SettingsFile, UnreadableFileThrowsInsteadOfReadingAsEmpty)
{
    // Reading it as empty would let the next save() wipe every setting in it.
    TempFolder folder;
    const QString path = folder.file(keys::InvoiceFileName);
    // A folder with the settings file's name exists but cannot be read as a file. The constructor
    // must throw here rather than treat it like a missing file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(keys::InvoiceFileName));
    EXPECT_THROW(SettingsFile { path }, FileError);
}

TEST(SettingsFile, SaveWritesOnlyTheChangedKeysOntoTheFileAsItIsNow)
{
    TempFolder folder;
    const QString path = folder.file(keys::InvoiceFileName);
    writeFile(path, "[Invoice]\nTerms=30\nLastNo=1\n");
    SettingsFile setup(path); // holds the file while another window writes it
    SettingsFile editor(path);
    // The editor saves a changed key and a new section while setup still holds the older content.
    editor.writeInteger(keys::InvoiceSection, keys::LastNoKey, 2);
    editor.writeString(QStringLiteral("Other"), QStringLiteral("New"), QStringLiteral("x"));
    editor.save();

    // setup changed only Terms. Its save must merge that key into the file as it is on disk now,
    // not write back its stale copy with LastNo=1.
    setup.writeInteger(keys::InvoiceSection, keys::TermsKey, 14);
    setup.save();
    const SettingsFile reread(path);
    EXPECT_EQ(reread.readInteger(keys::InvoiceSection, keys::TermsKey, 0), 14);
    EXPECT_EQ(reread.readInteger(keys::InvoiceSection, keys::LastNoKey, 0), 2);
    EXPECT_EQ(reread.readString(QStringLiteral("Other"), QStringLiteral("New"), QString()),
              QStringLiteral("x"));
    // The saving copy now reads the file as written, and a second save changes nothing else.
    EXPECT_EQ(setup.readInteger(keys::InvoiceSection, keys::LastNoKey, 0), 2);
    // setup has no pending changes after its own save, so its second save must not replace the
    // editor's LastNo=3 with the 2 it last read.
    editor.writeInteger(keys::InvoiceSection, keys::LastNoKey, 3);
    editor.save();
    setup.save();
    EXPECT_EQ(SettingsFile(path).readInteger(keys::InvoiceSection, keys::LastNoKey, 0), 3);
    // Only the settings file is left, so no temporary or extra file remains.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({ keys::InvoiceFileName }));
}

TEST(SettingsFile, TwoProcessesWritingAtOnceBothKeepTheirKeys)
{
    TempFolder folder;
    const QString path = folder.file(keys::InvoiceFileName);
    writeFile(path, "[Invoice]\nTerms=30\n");
    // Sixty rounds per process give many overlapping cycles of load, change and save.
    constexpr int Rounds = 60;
    // Each process loads the file, writes its counter and a key of its own, and saves, again and
    // again, while the other does the same.
    const auto writer = [&path](const QString &counterKey, const QString &prefix) {
        for (int round = 1; round <= Rounds; ++round) {
            // A fresh object each round loads the other process's latest keys before writing.
            SettingsFile file(path);
            file.writeInteger(keys::InvoiceSection, counterKey, round);
            // Each round adds a new key under the process's own section, so any lost update shows
            // up as a missing key.
            file.writeString(prefix, QStringLiteral("Key%1").arg(round), text("Müller"));
            file.save();
        }
    };
    const std::pair<QString, QString> roles[2]
        = { { keys::LastNoKey, QStringLiteral("First") },
            { keys::LastCustNoKey, QStringLiteral("Second") } };
    // The index i picks each process's counter key and section name.
    runInChildProcesses(2, [&](int i) {
        writer(roles[i].first, roles[i].second);
        return true;
    });

    const SettingsFile result(path);
    // Neither process wrote Terms, so it must still read 30. Each counter must have reached its
    // last round, and all 120 keys (2 sections of 60) must exist.
    EXPECT_EQ(result.readInteger(keys::InvoiceSection, keys::TermsKey, 0), 30);
    EXPECT_EQ(result.readInteger(keys::InvoiceSection, keys::LastNoKey, 0), Rounds);
    EXPECT_EQ(result.readInteger(keys::InvoiceSection, keys::LastCustNoKey, 0), Rounds);
    for (const auto &[counter, prefix] : roles)
        for (int round = 1; round <= Rounds; ++round)
            EXPECT_EQ(result.readString(prefix, QStringLiteral("Key%1").arg(round), QString()),
                      text("Müller"))
                << prefix.toStdString() << round;
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({ keys::InvoiceFileName }));
}

TEST(SettingsFile, AFileInTheWindowsCodePageReadsAsWindows1252AndIsWrittenBackAsUtf8)
{
    TempFolder folder;
    const QString path = folder.file(keys::CompanyFileName);
    // "Müller", "Straße 5", "€ 20 – “net”" in Windows-1252
    writeFile(path,
              "[Company]\r\nName=M\xFCller\r\nAddress=Stra\xDF"
              "e 5\r\nBank=\x80 20 \x96 \x93net\x94\r\n");
    SettingsFile file(path);
    EXPECT_EQ(file.readString(keys::CompanySection, keys::CompanyNameKey, QString()),
              text("Müller"));
    EXPECT_EQ(file.readString(keys::CompanySection, keys::CompanyAddressKey, QString()),
              text("Straße 5"));
    EXPECT_EQ(file.readString(keys::CompanySection, keys::CompanyBankKey, QString()),
              text("€ 20 – “net”"));

    file.writeString(keys::CompanySection, keys::CompanyCityKey, text("Malmö"));
    file.save();
    // The save writes every line as UTF-8, not only the new City key, and drops the CRLF line
    // ends.
    EXPECT_EQ(readFile(path),
              QByteArray("[Company]\nName=M\xC3\xBCller\nAddress=Stra\xC3\x9F"
                         "e 5\nBank=\xE2\x82\xAC 20 \xE2\x80\x93 \xE2\x80\x9Cnet\xE2\x80\x9D\n"
                         "City=Malm\xC3\xB6\n"));
    // A reread of the file, now in UTF-8, gives the same text.
    EXPECT_EQ(SettingsFile(path).readString(keys::CompanySection, keys::CompanyNameKey, QString()),
              text("Müller"));
}
