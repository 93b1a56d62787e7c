/*
 * Reads and writes an INI-style settings file. Parsing turns the text into leading lines and named
 * sections whose lines keep their order, so comments and non-value lines survive a save. Section
 * and key lookups ignore letter case. Writes change the in-memory contents at once and also record
 * a Change. save and update take a SettingsLock, read the file from disk again, apply only the
 * recorded changes and write the result through QSaveFile, so keys that were changed on disk since
 * reading are kept.
 */
#include "SettingsFile.h"

#include "DateText.h"
#include "FileError.h"
#include "SettingsLock.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <utility>

namespace shell {

namespace {

// Used for both section names and keys, so "Main" and "MAIN" are the same section.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// "[Name]" with spaces allowed around the line and the name.
bool isSectionLine(const QString &trimmed)
{
    // Requiring two characters keeps a lone "[" from counting; "[]" is a section with an empty
    // name.
    return trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('['))
        && trimmed.endsWith(QLatin1Char(']'));
}

// Any character outside 0-9, a-f and A-F fails, so "0x-1" and "0x 1F" are rejected. An empty view
// also fails.
bool isHexDigits(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return !text.isEmpty();
}

// out is written only on success, so a caller's default survives a failed parse. Examples: " 42 "
// gives 42, "0x1F" gives 31, and "0x1G", "12abc" and "0xFFFFFFFF" (outside int's range) all fail.
bool parseInteger(const QString &value, int &out)
{
    const QString text = value.trimmed();
    bool ok = false;
    if (text.size() > 2 && text.at(0) == QLatin1Char('0')
        && (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X'))) {
        const QStringView digits = QStringView(text).mid(2);
        if (!isHexDigits(digits))
            return false;
        const int parsed = digits.toInt(&ok, 16);
        if (ok)
            out = parsed;
        return ok;
    }
    const int parsed = text.toInt(&ok, 10);
    if (ok)
        out = parsed;
    return ok;
}

// The characters of Windows-1252 from 0x80 to 0x9F; the rest of its bytes are Latin-1. The five
// bytes it leaves undefined read as the control characters of the same code.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252.
QString decodeSettingsText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Fallback: each byte becomes one character. Bytes 0x80 to 0x9F are looked up at index code −
    // 0x80 (0x9F gives index 31, the last entry); every other byte keeps its own code.
    text.clear();
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        text += QChar(code >= 0x80 && code < 0xA0 ? Windows1252High[code - 0x80] : char16_t(code));
    }
    return text;
}

// CR and LF become spaces so that a value cannot spill onto new lines, which parse would read as
// new keys or sections. For example, "a\r\nb" becomes "a  b".
QString oneLine(QString value)
{
    for (QChar &c : value) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return value;
}

} // namespace

// The file is read immediately; a missing file gives empty contents, and an unopenable one throws
// FileError.
SettingsFile::SettingsFile(QString path)
    : m_path(std::move(path))
{
    m_contents = readFromDisk();
}

SettingsFile::Contents SettingsFile::readFromDisk() const
{
    QFile file(m_path);
    // A missing file is not an error: the contents start empty and the first save creates the
    // file.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(m_path, file.errorString()));
    return Contents::parse(decodeSettingsText(file.readAll()));
}

SettingsFile::Contents SettingsFile::Contents::parse(const QString &source)
{
    QString text = source;
    if (text.startsWith(QChar(0xFEFF))) // a byte order mark written by some editors
        text.remove(0, 1);

    Contents contents;
    Section *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Every CR before the line's end belongs to the line end ("\r\r\n" of a file copied twice
        // in text mode); a value that kept them lost one at every save of other keys.
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue; // blank lines are not kept; text() separates the sections with one
        if (isSectionLine(trimmed)) {
            // Example: "  [ Main ]  " is trimmed, the brackets are dropped and the inside is
            // trimmed again, giving the name "Main".
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            // A section that appears twice is one section: its lines join the first.
            current = &contents.sectionForWriting(name);
            continue;
        }
        // Lines before the first section are kept verbatim and written back first. Even if they
        // contain "=", findValue never finds them.
        if (!current) {
            contents.leadingLines.append(line);
            continue;
        }
        // The line is split at the first "=": "Path=a=b" gives key "Path" and value "a=b". The key
        // is trimmed but the value is not, so spaces after "=" are kept. Comments and lines
        // without "=" are stored whole with isValue false.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const bool isComment = trimmed.startsWith(QLatin1Char(';'));
        if (equals < 0 || isComment)
            current->lines.append(Line { QString(), line, false });
        else
            current->lines.append(Line { line.left(equals).trimmed(), line.mid(equals + 1), true });
    }
    return contents;
}

QString SettingsFile::Contents::text() const
{
    QString text;
    for (const QString &line : leadingLines)
        text += line + QLatin1Char('\n');
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const Section &section = sections.at(i);
        // A blank line goes before every section except the first when there are no leading lines.
        // Every line ends in LF alone.
        if (i > 0 || !leadingLines.isEmpty())
            text += QLatin1Char('\n');
        text += QLatin1Char('[') + section.name + QStringLiteral("]\n");
        for (const Line &line : section.lines) {
            if (line.isValue)
                text += line.key + QLatin1Char('=');
            text += line.value + QLatin1Char('\n');
        }
    }
    return text;
}

const SettingsFile::Section *SettingsFile::Contents::findSection(const QString &name) const
{
    for (const Section &section : sections) {
        if (sameName(section.name, name))
            return &section;
    }
    return nullptr;
}

// The reference stays valid only until another section is appended. parse takes a fresh one at
// each section line, which keeps its current pointer valid.
SettingsFile::Section &SettingsFile::Contents::sectionForWriting(const QString &name)
{
    for (Section &section : sections) {
        if (sameName(section.name, name))
            return section;
    }
    // A new section goes at the end, with the name spelled as the caller gave it.
    sections.append(Section { name, {} });
    return sections.last();
}

const SettingsFile::Line *SettingsFile::Contents::findValue(const QString &section,
                                                            const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    // When a key appears twice in a section, the first occurrence is the one read and written.
    for (const Line &line : s->lines) {
        if (line.isValue && sameName(line.key, key))
            return &line;
    }
    return nullptr;
}

void SettingsFile::Contents::setValue(const QString &section,
                                      const QString &key,
                                      const QString &value)
{
    Section &s = sectionForWriting(section);
    for (Line &line : s.lines) {
        if (line.isValue && sameName(line.key, key)) {
            line.value = value;
            return;
        }
    }
    // A new key is appended at the end of its section, which is created first if it does not
    // exist.
    s.lines.append(Line { key, value, true });
}

bool SettingsFile::sectionExists(const QString &section) const
{
    return m_contents.findSection(section) != nullptr;
}

// Keys come out in file order, with duplicates included as often as they appear.
QStringList SettingsFile::sectionKeys(const QString &section) const
{
    QStringList keys;
    if (const Section *found = m_contents.findSection(section))
        for (const Line &line : found->lines)
            if (line.isValue)
                keys << line.key;
    return keys;
}

bool SettingsFile::valueExists(const QString &section, const QString &key) const
{
    return m_contents.findValue(section, key) != nullptr;
}

QString SettingsFile::readString(const QString &section,
                                 const QString &key,
                                 const QString &defaultValue) const
{
    const Line *line = m_contents.findValue(section, key);
    return line ? line->value : defaultValue;
}

int SettingsFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const Line *line = m_contents.findValue(section, key);
    int value = defaultValue;
    // A value that does not parse, such as "yes", gives the default. Through readBool, any nonzero
    // number such as "2" reads as true.
    if (line && parseInteger(line->value, value))
        return value;
    return defaultValue;
}

bool SettingsFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QDate SettingsFile::readDate(const QString &section,
                             const QString &key,
                             const QDate &defaultValue,
                             const QLocale &locale) const
{
    const Line *line = m_contents.findValue(section, key);
    if (!line)
        return defaultValue;
    const QDate date = sys::parseShortDate(line->value, locale);
    return date.isValid() ? date : defaultValue;
}

// The contents change at once, so reads see unsaved writes. m_changes keeps one entry per section
// and key, ignoring case, and the last value wins.
void SettingsFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString line = oneLine(value);
    m_contents.setValue(section, key, line);
    for (Change &change : m_changes) {
        if (sameName(change.section, section) && sameName(change.key, key)) {
            change.value = line;
            return;
        }
    }
    m_changes.append(Change { section, key, line });
}

void SettingsFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void SettingsFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsFile::writeDate(const QString &section,
                             const QString &key,
                             const QDate &value,
                             const QLocale &locale)
{
    writeString(section, key, sys::formatShortDate(value, locale));
}

void SettingsFile::save()
{
    const SettingsLock lock(m_path);
    writeChanges();
}

// The lock is taken before the file is read and held until the changes are written, so the whole
// read-change-write happens under one lock.
void SettingsFile::update(const QString &path, const std::function<void(SettingsFile &)> &change)
{
    const SettingsLock lock(path);
    SettingsFile file(path);
    change(file);
    file.writeChanges();
}

// Both callers hold the SettingsLock. Re-reading the disk keeps other writers' keys; only keys
// written through this object are overwritten.
void SettingsFile::writeChanges()
{
    Contents now = readFromDisk();
    for (const Change &change : std::as_const(m_changes))
        now.setValue(change.section, change.key, change.value);

    // QSaveFile writes a temporary file beside the target and renames it over the target only
    // when everything was written.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(m_path, file.errorString()));
    // Output is always UTF-8, so a file read as Windows-1252 is stored as UTF-8 from its first
    // save on.
    const QByteArray bytes = now.text().toUtf8();
    // A short write or a failed commit throws before the rename, so the target file stays as it
    // was. m_changes is cleared only after success, so a later save tries the same changes again.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw FileError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(m_path, file.errorString()));
    m_contents = std::move(now);
    m_changes.clear();
}

} // namespace shell
