/*
 * Checks the platform helpers that adapt the program to its machine and locale: country codes from
 * a number, a locale or the --country option; short date texts with four-digit years that parse
 * back; currency and fixed amounts that format and read back in each locale; the program, data and
 * help folders; the mapping of drive letters to folders and their settings file; and the version
 * fields. Most groups are table driven: a list of cases is walked and each mismatch is reported
 * with the input that caused it. Locales are built from fixed codes, so the machine's own locale
 * setting plays no part.
 */
#include "Country.h"
#include "CountryOption.h"
#include "DateText.h"
#include "DriveSettings.h"
#include "Drives.h"
#include "Folders.h"
#include "MoneyText.h"
#include "UserFormats.h"
#include "VersionInfo.h"

#include "TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

using namespace sys;

namespace {

// Builds a locale from a code such as "en_US"; "C" gives the C locale.
QLocale locale(const char *name)
{
    return QLocale(QString::fromLatin1(name));
}

// Case tables hold UTF-8 literals with signs such as currency symbols, which need this conversion.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// ASSERT_TRUE inside this helper returns only from the helper; the calling test goes on.
void writeFile(const QString &path, const char *content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// ---- Country ----

TEST(Country, FromCountryNumberAndLayoutFamily)
{
    // Only 1 gives the US layout; numbers other than the five known ones, zero and negatives
    // included, map to "Other".
    struct Case
    {
        int number;
        const char *code;
        bool usLayout;
    };
    const Case cases[] = {
        { 1, "US", true },   { 27, "ZA", false },    { 44, "UK", false },   { 61, "AU", false },
        { 64, "NZ", false }, { 46, "Other", false }, { 0, "Other", false }, { -1, "Other", false },
    };
    for (const Case &c : cases) {
        const QString code = countryCodeFromNumber(c.number);
        EXPECT_EQ(code, text(c.code)) << c.number;
        EXPECT_EQ(isUsLayout(code), c.usLayout) << c.number;
    }
}

TEST(Country, FromLocaleTerritory)
{
    // Only the territory counts: es_US is US like en_US, while Canada, Ireland and the C locale
    // fall into Other.
    const std::pair<const char *, const char *> cases[] = {
        { "en_US", "US" },    { "es_US", "US" },    { "en_ZA", "ZA" }, { "af_ZA", "ZA" },
        { "en_GB", "UK" },    { "en_AU", "AU" },    { "en_NZ", "NZ" }, { "sv_SE", "Other" },
        { "en_CA", "Other" }, { "en_IE", "Other" }, { "C", "Other" },
    };
    for (const auto &[name, code] : cases)
        EXPECT_EQ(countryCodeFromLocale(locale(name)), text(code)) << name;
}

TEST(Country, CommandLineNumberOverridesTheLocale)
{
    // A given number wins over the locale; with none the locale decides.
    EXPECT_EQ(countryCode(46, locale("en_US")), QStringLiteral("Other"));
    EXPECT_EQ(countryCode(1, locale("sv_SE")), QStringLiteral("US"));
    EXPECT_EQ(countryCode(std::nullopt, locale("en_GB")), QStringLiteral("UK"));
}

TEST(Country, CommandLineOption)
{
    struct Case
    {
        QStringList arguments;
        std::optional<int> number;
        const char *errorMentions; // nullptr: no error
    };
    // Puts a program name first, as real argument lists begin with one.
    const auto args = [](std::initializer_list<const char *> list) {
        QStringList result { QStringLiteral("orvalen") };
        for (const char *a : list)
            result.append(QString::fromLatin1(a));
        return result;
    };
    // A value may follow the option or be joined by "="; spaces around it are trimmed; the last
    // --country wins, even over an earlier bad one; an option that only starts with --country is
    // ignored; a missing, negative, fractional or too large value gives no number and an error
    // naming the option or the quoted value.
    const Case cases[] = {
        { args({}), std::nullopt, nullptr },
        { args({ "--country", "44" }), 44, nullptr },
        { args({ "--country=61" }), 61, nullptr },
        { args({ "--other", "--country", " 27 " }), 27, nullptr },
        { args({ "--country", "1", "--country", "64" }), 64, nullptr },
        { args({ "--countryside", "1" }), std::nullopt, nullptr },
        { args({ "--country" }), std::nullopt, "--country" },
        { args({ "--country=" }), std::nullopt, "--country" },
        { args({ "--country", "abc" }), std::nullopt, "\"abc\"" },
        { args({ "--country", "-5" }), std::nullopt, "\"-5\"" },
        { args({ "--country", "4.4" }), std::nullopt, "\"4.4\"" },
        { args({ "--country", "99999999999" }), std::nullopt, "\"99999999999\"" },
        { args({ "--country", "abc", "--country", "1" }), 1, nullptr }, // the last one counts
    };
    for (const Case &c : cases) {
        const QString described = c.arguments.join(QLatin1Char(' '));
        // Preset, so a case without error proves the function clears it.
        QString error = QStringLiteral("left over");
        EXPECT_EQ(countryNumberOption(c.arguments, &error), c.number) << described.toStdString();
        if (c.errorMentions)
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.errorMentions)))
                << described.toStdString() << ": " << error.toStdString();
        else
            EXPECT_TRUE(error.isEmpty()) << described.toStdString();
    }
    // Without a place for the message a bad value still reads as no number.
    EXPECT_EQ(countryNumberOption(args({ "--country" })), std::nullopt);
}

// ---- Date text ----

TEST(DateText, ShortFormatHasAFourDigitYear)
{
    // Each format keeps the locale's order and separators but always has a four-digit year.
    const std::pair<const char *, const char *> cases[] = {
        { "en_US", "M/d/yyyy" },       { "en_GB", "dd/MM/yyyy" }, { "sv_SE", "yyyy-MM-dd" },
        { "de_DE", "dd.MM.yyyy" },     { "en_AU", "d/M/yyyy" },   { "ko_KR", "yyyy. M. d." },
        { "bg_BG", "d.MM.yyyy 'г'." }, // quoted literal text stays
        { "C", "dd/MM/yyyy" }, // a spelled month ("d MMM yyyy") becomes digits
    };
    for (const auto &[name, format] : cases)
        EXPECT_EQ(shortDateFormat(locale(name)), text(format)) << name;
}

TEST(DateText, FormatsAndParsesBackInFixedLocales)
{
    const QDate dates[]
        = { QDate(2026, 1, 2), QDate(1999, 12, 31), QDate(2000, 2, 29), QDate(2026, 11, 30) };
    // Every date shown in these locales parses back to the same date, a leap day included.
    for (const char *name : { "en_US", "en_GB", "sv_SE", "de_DE", "ko_KR", "bg_BG" }) {
        for (const QDate &date : dates) {
            const QString shown = formatShortDate(date, locale(name));
            EXPECT_EQ(parseShortDate(shown, locale(name)), date)
                << name << " " << shown.toStdString();
        }
    }
    EXPECT_EQ(formatShortDate(QDate(2026, 1, 2), locale("en_US")), QStringLiteral("1/2/2026"));
    EXPECT_EQ(formatShortDate(QDate(2026, 1, 2), locale("en_GB")), QStringLiteral("02/01/2026"));
    EXPECT_EQ(formatShortDate(QDate(2026, 1, 2), locale("sv_SE")), QStringLiteral("2026-01-02"));
    // An invalid date shows as empty text.
    EXPECT_EQ(formatShortDate(QDate(), locale("en_US")), QString());
}

TEST(DateText, ParsingAcceptsOnlyRealDates)
{
    struct Case
    {
        const char *locale;
        const char *text;
        QDate date; // invalid: not a date
    };
    // Parsing trims spaces and accepts missing leading zeros, but checks the calendar (no leap day
    // outside a leap year, no month 13, no day 31 in February) and refuses two-digit years,
    // trailing text, other separators, empty input and a leading minus.
    const Case cases[] = {
        { "en_US", "01/02/2026", QDate(2026, 1, 2) },
        { "en_US", " 1/2/2026 ", QDate(2026, 1, 2) },
        { "en_GB", "1/2/2026", QDate(2026, 2, 1) }, // leading zeros may be left out
        { "sv_SE", "2026-1-2", QDate(2026, 1, 2) },
        { "en_US", "2/29/2024", QDate(2024, 2, 29) },
        { "en_US", "2/29/2026", QDate() },
        { "en_US", "2/30/2026", QDate() },
        { "en_US", "13/1/2026", QDate() },
        { "en_GB", "31/02/2026", QDate() },
        { "en_GB", "12/31/2026", QDate() },
        { "en_US", "1/2/26", QDate() }, // the year has four digits
        { "en_US", "1/2/2026x", QDate() },
        { "en_US", "1.2.2026", QDate() },
        { "en_US", "", QDate() },
        { "en_US", "abc", QDate() },
        { "sv_SE", "-2026-9-1", QDate() }, // no year before Christ
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseShortDate(text(c.text), locale(c.locale)), c.date)
            << c.locale << " \"" << c.text << "\"";
}

TEST(DateText, ASpelledMonthBecomesDigitsThatParseBack)
{
    const QDate date(2026, 12, 15);
    // The C locale's spelled-month format turns into day, month and year digits that parse back.
    EXPECT_EQ(formatShortDate(date, QLocale::c()), QStringLiteral("15/12/2026"));
    EXPECT_EQ(parseShortDate(QStringLiteral("15/12/2026"), QLocale::c()), date);
}

// ---- User formats ----

TEST(UserFormats, DatesAndAmountsShowInTheLocalesFormats)
{
    struct Case
    {
        const char *locale;
        const char *date;
        const char *amount;
    };
    const Case cases[] = {
        { "en_US", "12/5/2026", "$1,234.50" },
        { "en_GB", "05/12/2026", "\u00a31,234.50" },
        { "C", "05/12/2026", "1234.50" }, // no currency of its own: two decimals, no sign
    };
    for (const Case &c : cases) {
        const db::DisplayFormats formats = userDisplayFormats(locale(c.locale));
        EXPECT_EQ(formats.date(QDate(2026, 12, 5)), QString::fromUtf8(c.date)) << c.locale;
        // fromScaled counts ten-thousandths: 12345000 is 1234.5000, shown with two decimals.
        EXPECT_EQ(formats.currency(db::Currency::fromScaled(12345000)), QString::fromUtf8(c.amount))
            << c.locale;
        // Typed dates are read with the same short format they are shown in.
        EXPECT_EQ(userTextFormat(locale(c.locale)).dateFormat, shortDateFormat(locale(c.locale)));
    }
}

// ---- Money text ----

TEST(MoneyText, CurrencyAndFixedTexts)
{
    struct Case
    {
        const char *locale;
        qint64 scaled;
        const char *currency;
        const char *fixed;
    };
    // Amounts are held in ten-thousandths and rounded to cents half to even: 1250 is 0.125 and
    // gives 0.12, 1350 is 0.135 and gives 0.14, 50 gives 0.00. en_US shows negatives in brackets;
    // fixed text has no symbol and no grouping but keeps the locale's decimal sign.
    const Case cases[] = {
        { "en_US", 12345000, "$1,234.50", "1234.50" },
        { "en_US", -12345000, "($1,234.50)", "-1234.50" },
        { "en_US", 0, "$0.00", "0.00" },
        { "en_US", 1250, "$0.12", "0.12" }, // half a cent goes to the even cent
        { "en_US", 1350, "$0.14", "0.14" },
        { "en_US", 50, "$0.00", "0.00" },
        { "en_GB", 12345671250, "£1,234,567.12", "1234567.12" },
        { "en_GB", 123456789012300, "£12,345,678,901.23", "12345678901.23" },
        { "sv_SE", -12345000, "−1\u00A0234,50\u00A0kr", "-1234,50" },
        { "de_DE", -1250, "-0,12\u00A0€", "-0,12" }, // a no-break space before the symbol
    };
    for (const Case &c : cases) {
        const db::Currency amount = db::Currency::fromScaled(c.scaled);
        EXPECT_EQ(currencyText(amount, locale(c.locale)), text(c.currency))
            << c.locale << " " << c.scaled;
        EXPECT_EQ(fixedText(amount, locale(c.locale)), text(c.fixed))
            << c.locale << " " << c.scaled;
    }
}

TEST(MoneyText, AmountsReadAsTypedAndAsShown)
{
    struct Case
    {
        const char *locale;
        const char *text;
        std::optional<qint64> scaled; // none: not an amount
    };
    // Typed and shown amounts both read: grouping must fall every three digits, brackets and a
    // minus both mean negative, a symbol alone or a doubled minus is no amount, and extra digits
    // round to ten-thousandths half to even.
    const Case cases[] = {
        { "en_US", "1,234.5", 12345000 },
        { "en_US", "1234.5", 12345000 },
        { "en_US", "$1,234.50", 12345000 },
        { "en_US", "($1,234.50)", -12345000 },
        { "en_US", "-$0.13", -1300 },
        { "en_US", "1,234,567", 12345670000 },
        { "en_US", "0.00005", 0 }, // half a ten-thousandth goes to the even one
        { "en_US", "1234,50", std::nullopt }, // a comma that does not group thousands
        { "en_US", "12,34.5", std::nullopt },
        { "en_US", "$", std::nullopt },
        { "en_US", "--5", std::nullopt },
        { "en_US", "abc", std::nullopt },
        { "en_US", "-900,000,000,000,000", -9000000000000000000LL }, // the largest a field shows
        { "en_US", "900000000000000.0001", std::nullopt },
        { "en_US", "9223$37203685477.5499", std::nullopt },
        { "en_GB", "(\u00a32.00)", -20000 },
        { "de_DE", "1234,50", 12345000 },
        { "de_DE", "1.234,50", 12345000 },
        { "de_DE", "1.234,50\u00a0\u20ac", 12345000 },
        { "de_DE", "1234.50", 12345000 }, // a point that does not group is still a decimal point
        { "de_DE", "-0,12\u00a0\u20ac", -1200 },
        { "sv_SE", "\u22121\u00a0234,50\u00a0kr", -12345000 },
        { "sv_SE", "1 234,5", 12345000 },
        { "sv_SE", "12 34,5", std::nullopt },
        { "C", "1234.50", 12345000 },
    };
    for (const Case &c : cases) {
        db::Currency amount;
        const bool read = db::parseCurrencyText(QString::fromUtf8(c.text), amount,
                                                userTextFormat(locale(c.locale)));
        EXPECT_EQ(read, c.scaled.has_value()) << c.locale << " " << c.text;
        if (read && c.scaled) {
            EXPECT_EQ(amount.scaled(), *c.scaled) << c.locale << " " << c.text;
        }
    }
    // what the program shows reads back as the amount shown
    for (const char *name :
         { "en_US", "en_GB", "en_ZA", "en_AU", "en_NZ", "de_DE", "sv_SE", "fr_FR" }) {
        for (const qint64 scaled : { 12345000LL, -12345000LL, 1234567891200LL, 0LL }) {
            const db::Currency shown = db::Currency::fromScaled(scaled);
            for (const QString &text :
                 { currencyText(shown, locale(name)), fixedText(shown, locale(name)) }) {
                db::Currency amount;
                EXPECT_TRUE(db::parseCurrencyText(text, amount, userTextFormat(locale(name)))
                            && amount == shown)
                    << name << " " << text.toStdString();
            }
        }
    }
}

// ---- Folders ----

TEST(Folders, DataAndHelpStandBesideTheProgram)
{
    // A trailing slash is dropped, and the root gives an empty program folder, so data and help
    // still begin with a slash.
    const std::pair<const char *, const char *> cases[] = {
        { "/opt/orvalen", "/opt/orvalen" },
        { "/opt/orvalen/", "/opt/orvalen" },
        { "/", "" },
    };
    for (const auto &[given, program] : cases) {
        const Folders folders = foldersAt(text(given));
        EXPECT_EQ(folders.program, text(program)) << given;
        EXPECT_EQ(folders.data, text(program) + QStringLiteral("/Databases")) << given;
        EXPECT_EQ(folders.help, text(program) + QStringLiteral("/Help")) << given;
    }
}

TEST(Folders, ProgramFolderIsTheCurrentDirectory)
{
    TempFolder folder;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const Folders folders = foldersAtCurrentDirectory();
    // The current directory is restored straight away, so no check below can leave it changed.
    QDir::setCurrent(previous);
    // Canonical paths compare the folders even when the temporary path passes through a link.
    EXPECT_EQ(QDir(folders.program).canonicalPath(), QDir(folder.path()).canonicalPath());
    EXPECT_EQ(folders.data, folders.program + QStringLiteral("/Databases"));
}

// ---- Drives ----

TEST(Drives, DefaultsUseRemovableMediaThenTheHomeFolder)
{
    const QString home = QStringLiteral("/home/anna");
    const QString stick = QStringLiteral("/media/anna/STICK");
    const QString card = QStringLiteral("/media/anna/CARD");

    // With no media, the first and third drives become folders under home ending in -A and -D, and
    // the second drive is home itself.
    DriveFolders none = defaultDriveFolders(home, {});
    EXPECT_EQ(none.a, QStringLiteral("/home/anna/Orvalen-A"));
    EXPECT_EQ(none.c, home);
    EXPECT_EQ(none.d, QStringLiteral("/home/anna/Orvalen-D"));

    // One medium becomes the first drive; the third stays under home.
    DriveFolders one = defaultDriveFolders(home, { stick });
    EXPECT_EQ(one.a, stick);
    EXPECT_EQ(one.d, QStringLiteral("/home/anna/Orvalen-D"));

    // A second medium becomes the third drive.
    DriveFolders two = defaultDriveFolders(home, { stick, card });
    EXPECT_EQ(two.a, stick);
    EXPECT_EQ(two.d, card);

    const DriveFolders set { QStringLiteral("/mnt/usb"), QString(), QString() };
    // Folders that are set win; empty ones take the defaults.
    const DriveFolders used = resolveDrives(set, two);
    EXPECT_EQ(used.a, QStringLiteral("/mnt/usb"));
    EXPECT_EQ(used.c, home);
    EXPECT_EQ(used.d, card);
}

TEST(Drives, RemovableMediaAreTheFoldersUnderTheMountRoots)
{
    // Both roots lie under the user's name; without a name there are none.
    EXPECT_EQ(mountRoots(QStringLiteral("anna")),
              QStringList({ QStringLiteral("/media/anna"), QStringLiteral("/run/media/anna") }));
    EXPECT_TRUE(mountRoots(QString()).isEmpty());

    TempFolder folder;
    QDir root(folder.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("first/STICK")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("first/CARD")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("second/DISK")));
    writeFile(folder.file(QStringLiteral("first/not-a-medium.txt")), "x");
    // Folders inside each existing root, sorted by name within a root, in the order the roots are
    // given; plain files and missing roots add nothing.
    const QStringList media = removableMedia({ folder.file(QStringLiteral("first")),
                                               folder.file(QStringLiteral("missing")),
                                               folder.file(QStringLiteral("second")) });
    EXPECT_EQ(media,
              QStringList({ folder.file(QStringLiteral("first/CARD")),
                            folder.file(QStringLiteral("first/STICK")),
                            folder.file(QStringLiteral("second/DISK")) }));
}

TEST(Drives, DrivePathsMapToTheirFolders)
{
    const DriveFolders drives { QStringLiteral("/media/anna/STICK"), QStringLiteral("/home/anna"),
                                QStringLiteral("/mnt/d/") };
    // Drive letters A, C and D map in either case, with or without a separator after the colon;
    // backslashes become slashes, trailing separators are dropped and no slash is doubled; any
    // other text is returned unchanged.
    const std::pair<const char *, const char *> cases[] = {
        { "A:\\Backup", "/media/anna/STICK/Backup" },
        { "a:/x", "/media/anna/STICK/x" },
        { "A:", "/media/anna/STICK" },
        { "A:\\", "/media/anna/STICK" },
        { "A:\\Backup\\IHead.DAT", "/media/anna/STICK/Backup/IHead.DAT" },
        { "C:\\Orvalen\\Databases", "/home/anna/Orvalen/Databases" },
        { "D:x", "/mnt/d/x" },
        { "B:\\x", "B:\\x" }, // not a drive of the program
        { "/tmp/x", "/tmp/x" },
        { "A", "A" },
        { "", "" },
    };
    for (const auto &[path, mapped] : cases)
        EXPECT_EQ(mapDrivePath(text(path), drives), text(mapped)) << path;

    const DriveFolders rootA { QStringLiteral("/"), QString(), QString() };
    // A root folder is not doubled: "/" with "x" gives "/x".
    EXPECT_EQ(mapDrivePath(QStringLiteral("A:\\x"), rootA), QStringLiteral("/x"));
}

TEST(Drives, SettingsFileGivesTheFoldersItSets)
{
    TempFolder folder;
    const QString file = folder.file(DriveSettingsFileName);
    EXPECT_TRUE(readDriveSettings(file).a.isEmpty()); // missing file

    // Only the [Drives] section counts; an unquoted comma stays part of the value and an unset
    // drive reads as empty.
    writeFile(file, "[Passwords]\nIHead=x\n[Drives]\nA=/mnt/usb\nD=/mnt/b,c\n");
    DriveFolders set = readDriveSettings(file);
    EXPECT_EQ(set.a, QStringLiteral("/mnt/usb"));
    EXPECT_EQ(set.c, QString());
    EXPECT_EQ(set.d, QStringLiteral("/mnt/b,c"));

    // Quotes keep a comma followed by a space inside one value.
    writeFile(file, "[Drives]\nD=\"/mnt/b, c\"\n");
    EXPECT_EQ(readDriveSettings(file).d, QStringLiteral("/mnt/b, c"));
}

// ---- Version information ----

TEST(VersionInfo, TenNamesInOrderAndOnlyPresentValuesShown)
{
    // Each entry is a name and a value; the ten names come in a fixed order.
    const QList<VersionValue> info = versionInfo();
    const QStringList names = {
        QStringLiteral("CompanyName"),      QStringLiteral("FileDescription"),
        QStringLiteral("FileVersion"),      QStringLiteral("InternalName"),
        QStringLiteral("LegalCopyright"),   QStringLiteral("LegalTradeMarks"),
        QStringLiteral("OriginalFilename"), QStringLiteral("ProductName"),
        QStringLiteral("ProductVersion"),   QStringLiteral("Comments"),
    };
    ASSERT_EQ(info.size(), names.size());
    for (qsizetype i = 0; i < info.size(); ++i)
        EXPECT_EQ(info.at(i).name, names.at(i)) << i;

    const QString version = QStringLiteral(ORVALEN_TEST_PROJECT_VERSION);
    // Empty values are skipped, so nine values show in name order; the trademark entry has none.
    EXPECT_EQ(presentVersionValues(info),
              QStringList({ QStringLiteral("Orvalen"), QStringLiteral("Orvalen invoicing"), version,
                            QStringLiteral("orvalen"), QStringLiteral("Copyright (C) 2026 Orvalen"),
                            QStringLiteral("orvalen"), QStringLiteral("Orvalen"), version,
                            QStringLiteral("Invoicing for small businesses") }));

    // A short list shows the skipping alone: only the two present values remain, in their order.
    const QList<VersionValue> sparse = { { QStringLiteral("CompanyName"), QString() },
                                         { QStringLiteral("FileDescription"), QStringLiteral("b") },
                                         { QStringLiteral("FileVersion"), QString() },
                                         { QStringLiteral("InternalName"), QStringLiteral("d") } };
    EXPECT_EQ(presentVersionValues(sparse),
              QStringList({ QStringLiteral("b"), QStringLiteral("d") }));
}
