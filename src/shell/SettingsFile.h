#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace shell {

// A settings file in INI form, held whole in memory: read and change values, then save() writes
// the whole file back.
//
//   [Section]
//   Key=value
//
// Section and key names are compared without regard to letter case; the value is everything
// after the first '=' of its line, spaces included. Comment lines, lines before the first section
// and lines without '=' are not read as values but are written back as they were. A missing
// file, section or key reads as the default.
//
// Texts are read and written as UTF-8: the program keeps every character of a text, and UTF-8
// holds them all (bytes of another code page that are not UTF-8 read as U+FFFD).
class SettingsFile
{
public:
    // Loads the file; a missing file reads as empty. Throws FileError when the file exists but
    // cannot be read, so that a later save() cannot overwrite what was never loaded.
    explicit SettingsFile(QString path);

    const QString &path() const { return m_path; }

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;

    QString
    readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal digits with an optional sign, or "0x"/"0X" and hexadecimal digits; spaces around
    // the number are ignored. Anything else, or a number beyond int, gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Read as an integer: any number other than 0 is true; no number gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    // In the user's short date format (four-digit year); empty or not a date gives the default.
    QDate readDate(const QString &section,
                   const QString &key,
                   const QDate &defaultValue,
                   const QLocale &locale = QLocale::system()) const;

    // A value holds one line: a line break in it is written as a space, so no value can add
    // lines, keys or sections to the file. Multi-line texts are escaped (EscapeText) first.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    // In the user's short date format; an invalid date is written as an empty value.
    void writeDate(const QString &section,
                   const QString &key,
                   const QDate &value,
                   const QLocale &locale = QLocale::system());

    // Writes every section and key to the file, with the changes; new sections and keys follow
    // the loaded ones. The text goes to a temporary file in the same folder that then replaces
    // the file, so a failed write leaves the old file as it was. Throws FileError.
    void save() const;

private:
    struct Line
    {
        QString key; // empty for a line that holds no value (comment, malformed line)
        QString value; // the value, or the whole line when it holds no value
        bool isValue = false;
    };
    struct Section
    {
        QString name;
        QList<Line> lines;
    };

    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    Section &sectionForWriting(const QString &name);
    const Line *findValue(const QString &section, const QString &key) const;
    void load();

    QString m_path;
    QStringList m_leadingLines; // lines before the first section
    QList<Section> m_sections;
};

} // namespace shell
