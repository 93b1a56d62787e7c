// The settings file reader: any bytes as a settings file (UTF-8 or the Windows code page), its
// values read as texts, numbers, truth values and dates in the program's locales, unescaped; then
// one key written and saved, after which every other key must read as before.

#include "FuzzCheck.h"
#include "SettingsFile.h"
#include "TextEscaping.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

using Key = QPair<QString, QString>;

const QString WrittenSection = QStringLiteral("FuzzWritten");
const QString WrittenKey = QStringLiteral("Value");
const QString Missing = QStringLiteral("\x01missing");

QString temporaryFolder()
{
    // /dev/shm keeps the file in memory where it exists.
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/orvalen-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/orvalen-fuzz-XXXXXX"));
    return folder.path();
}

// The section and key names the text seems to hold, read loosely: what matters is that the names
// asked for include those in the file.
QList<Key> candidateKeys(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    QList<Key> keys = { { QStringLiteral("Invoice"), QStringLiteral("Free Text") },
                        { QStringLiteral("Invoice"), QStringLiteral("LastDate") },
                        { QStringLiteral("Company"), QStringLiteral("Name") } };
    QString section;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
        } else if (const qsizetype equals = line.indexOf(QLatin1Char('=')); equals >= 0) {
            keys.append({ section, line.left(equals).trimmed() });
        }
        if (keys.size() > 40)
            break;
    }
    return keys;
}

bool isWrittenKey(const Key &key)
{
    return key.first.compare(WrittenSection, Qt::CaseInsensitive) == 0
        && key.second.compare(WrittenKey, Qt::CaseInsensitive) == 0;
}

void readEveryWay(const shell::SettingsFile &file, const QList<Key> &keys)
{
    static const QList<QLocale> locales = {
        QLocale(QStringLiteral("en_US")), QLocale(QStringLiteral("en_ZA")),
        QLocale(QStringLiteral("en_GB")), QLocale(QStringLiteral("de_DE")),
        QLocale(QStringLiteral("sv_SE")), QLocale::c(),
    };
    for (const Key &key : keys) {
        file.sectionExists(key.first);
        const QString value = file.readString(key.first, key.second, Missing);
        FUZZ_CHECK(file.valueExists(key.first, key.second) == (value != Missing), value);
        file.readInteger(key.first, key.second, -1);
        file.readBool(key.first, key.second, true);
        for (const QLocale &locale : locales)
            file.readDate(key.first, key.second, QDate(), locale);
        shell::UnescapeText(value);
        FUZZ_CHECK(shell::UnescapeText(shell::EscapeText(value)) == value, value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = temporaryFolder() + QStringLiteral("/Fuzz.ini");
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || out.write(bytes) != bytes.size())
            fuzzFailure("the temporary settings file cannot be written", path);
    }

    const QList<Key> keys = candidateKeys(bytes);
    shell::SettingsFile file(path);
    readEveryWay(file, keys);

    QList<QString> before;
    for (const Key &key : keys)
        before.append(file.readString(key.first, key.second, Missing));

    // A value with line breaks and escapes, made from the file's own text.
    const QString written = QString::fromUtf8(bytes.left(200));
    file.writeString(WrittenSection, WrittenKey, written);
    file.save();

    const shell::SettingsFile reread(path);
    for (const shell::SettingsFile *f : { &std::as_const(file), &reread }) {
        QString expected = written;
        expected.replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\r'), QLatin1Char(' '));
        FUZZ_CHECK(f->readString(WrittenSection, WrittenKey, Missing) == expected,
                   f->readString(WrittenSection, WrittenKey, Missing));
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (isWrittenKey(keys[i]))
                continue;
            const QString after = f->readString(keys[i].first, keys[i].second, Missing);
            FUZZ_CHECK(after == before[i],
                       QStringLiteral("[%1] %2: '%3' became '%4'")
                           .arg(keys[i].first, keys[i].second, before[i], after));
        }
    }
    readEveryWay(reread, keys);
    return 0;
}
