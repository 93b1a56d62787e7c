#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

namespace shell {

// A settings file in INI form, loaded whole into memory: read and change values, then save()
// writes the changed keys back onto the file as it is on disk by then.
//
//   [Section]
//   Key=value
//
// Section and key names are compared without regard to letter case; the value is everything
// after the first '=' of its line, spaces included. Comment lines, lines before the first section
// and lines without '=' are not read as values but are written back as they were. A missing
// file, section or key reads as the default.
//
// Several windows and several running copies of the program (other workstations on a shared
// folder) may hold the same file. So save() writes only the keys written here, each onto the
// file as it stands now, under a lock that writers take in turn, and a key another copy wrote
// in between stays as that copy wrote it.
//
// Texts are written as UTF-8, which holds every character. A file that is not valid UTF-8 was
// written in the Windows code page and reads as Windows-1252; it is written back as UTF-8.
class SettingsFile
{
public:
    // Loads the file; a missing file reads as empty. Throws FileError when the file exists but
    // cannot be read, so that a later save() cannot overwrite what was never loaded.
    explicit SettingsFile(QString path);

    const QString &path() const { return m_path; }

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // The keys of a section in file order; none for a missing section.
    QStringList sectionKeys(const QString &section) const;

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

    // Writes the keys written since loading (or since the last save) to the file: under the
    // file's write lock it reads the file as it is now, sets those keys in it, and replaces it
    // with a temporary file from the same folder, so a failed write leaves the old file as it
    // was. New sections and keys follow the existing ones. Afterwards this copy reads the file as
    // written, other copies' keys included. Throws FileError.
    void save();

    // Reads the file as it is now, lets `change` read and write it, and writes the changed keys,
    // all under the write lock: a count read and raised there (an invoice or customer number) is
    // never read by another writer in between. Throws FileError.
    static void update(const QString &path, const std::function<void(SettingsFile &)> &change);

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
    // A file's lines, as read: sections and values in file order.
    struct Contents
    {
        QStringList leadingLines; // lines before the first section
        QList<Section> sections;

        static Contents parse(const QString &text);
        QString text() const;
        const Section *findSection(const QString &name) const;
        Section &sectionForWriting(const QString &name);
        const Line *findValue(const QString &section, const QString &key) const;
        void setValue(const QString &section, const QString &key, const QString &value);
    };
    struct Change
    {
        QString section;
        QString key;
        QString value;
    };

    Contents readFromDisk() const;
    void writeChanges(); // under the write lock

    QString m_path;
    Contents m_contents;
    QList<Change> m_changes; // the keys written here and not yet saved, in writing order
};

} // namespace shell
