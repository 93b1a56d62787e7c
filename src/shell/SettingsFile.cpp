#include "SettingsFile.h"

#include "DateText.h"
#include "FileError.h"

#include <QFile>
#include <QSaveFile>

#include <utility>

namespace shell {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// "[Name]" with spaces allowed around the line and the name.
bool isSectionLine(const QString &trimmed)
{
    return trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('['))
        && trimmed.endsWith(QLatin1Char(']'));
}

bool isHexDigits(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return !text.isEmpty();
}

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

QString oneLine(QString value)
{
    for (QChar &c : value) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return value;
}

} // namespace

SettingsFile::SettingsFile(QString path)
    : m_path(std::move(path))
{
    load();
}

void SettingsFile::load()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(m_path, file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF))) // a byte order mark written by some editors
        text.remove(0, 1);

    Section *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue; // blank lines are not kept; save() separates the sections with one
        if (isSectionLine(trimmed)) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            // A section that appears twice is one section: its lines join the first.
            current = &sectionForWriting(name);
            continue;
        }
        if (!current) {
            m_leadingLines.append(line);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const bool isComment = trimmed.startsWith(QLatin1Char(';'));
        if (equals < 0 || isComment)
            current->lines.append(Line { QString(), line, false });
        else
            current->lines.append(Line { line.left(equals).trimmed(), line.mid(equals + 1), true });
    }
}

const SettingsFile::Section *SettingsFile::findSection(const QString &name) const
{
    for (const Section &section : m_sections) {
        if (sameName(section.name, name))
            return &section;
    }
    return nullptr;
}

SettingsFile::Section *SettingsFile::findSection(const QString &name)
{
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

SettingsFile::Section &SettingsFile::sectionForWriting(const QString &name)
{
    if (Section *section = findSection(name))
        return *section;
    m_sections.append(Section { name, {} });
    return m_sections.last();
}

const SettingsFile::Line *SettingsFile::findValue(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    for (const Line &line : s->lines) {
        if (line.isValue && sameName(line.key, key))
            return &line;
    }
    return nullptr;
}

bool SettingsFile::sectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool SettingsFile::valueExists(const QString &section, const QString &key) const
{
    return findValue(section, key) != nullptr;
}

QString SettingsFile::readString(const QString &section,
                                 const QString &key,
                                 const QString &defaultValue) const
{
    const Line *line = findValue(section, key);
    return line ? line->value : defaultValue;
}

int SettingsFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const Line *line = findValue(section, key);
    int value = defaultValue;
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
    const Line *line = findValue(section, key);
    if (!line)
        return defaultValue;
    const QDate date = sys::parseShortDate(line->value, locale);
    return date.isValid() ? date : defaultValue;
}

void SettingsFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Section &s = sectionForWriting(section);
    for (Line &line : s.lines) {
        if (line.isValue && sameName(line.key, key)) {
            line.value = oneLine(value);
            return;
        }
    }
    s.lines.append(Line { key, oneLine(value), true });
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

void SettingsFile::save() const
{
    QString text;
    for (const QString &line : m_leadingLines)
        text += line + QLatin1Char('\n');
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const Section &section = m_sections.at(i);
        if (i > 0 || !m_leadingLines.isEmpty())
            text += QLatin1Char('\n');
        text += QLatin1Char('[') + section.name + QStringLiteral("]\n");
        for (const Line &line : section.lines) {
            if (line.isValue)
                text += line.key + QLatin1Char('=');
            text += line.value + QLatin1Char('\n');
        }
    }

    // QSaveFile writes a temporary file beside the target and renames it over the target only
    // when everything was written.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(m_path, file.errorString()));
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw FileError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(m_path, file.errorString()));
}

} // namespace shell
