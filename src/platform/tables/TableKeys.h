#pragma once

#include <QByteArray>
#include <QString>

namespace db {

// The encryption keys of the table files. A password's key is derived from it and the file's
// salt (PBKDF2, as the SQLCipher shell does with PRAGMA key), once per process: the derivation
// costs tens of milliseconds, so every later open uses the cached raw key.
namespace TableKeys {

enum class FileKind { Missing, Empty, Plain, Encrypted };

FileKind inspect(const QString &path, QByteArray *salt = nullptr);

// Whether a file that is not a plain table can be an encrypted one: its pages read as random
// bytes. A plain table whose header was destroyed still shows the zero bytes every table page
// has (free space, small numbers), so it is told from a table no password opens.
bool looksEncrypted(const QString &path);

// The KEY text for ATTACH: a raw key with the salt ("x'...'"), derived from the password.
QByteArray keyFor(const QString &password, const QByteArray &salt);

// A fresh random salt for a new encrypted file.
QByteArray newSalt();

} // namespace TableKeys
} // namespace db
