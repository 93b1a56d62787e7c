/*
 * Tells a table file's kind from its first bytes and turns a password into the key text an
 * encrypted file is attached with. inspect reads the first 16 bytes: none means an empty file, the
 * SQLite header means a plain table, and anything else is taken as the salt of an encrypted one.
 * keyFor derives a 32-byte key from the password and that salt, then caches the finished clause
 * for the process behind one mutex. newSalt makes the salt of a new file.
 */
#include "TableKeys.h"

#include "EngineError.h"

#include <QByteArrayView>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>

namespace db::TableKeys {

namespace {

// The key derivation of the file format's defaults: PBKDF2-HMAC-SHA1, 64000 rounds, 256 bits.
constexpr int KdfIterations = 64000;
constexpr int KeyBytes = 32;
constexpr int SaltBytes = 16;

// The mutex covers only lookups and inserts of the cache, never the derivation itself.
QMutex cacheMutex;
QHash<QByteArray, QByteArray> &cache()
{
    static QHash<QByteArray, QByteArray> keys;
    return keys;
}

} // namespace

FileKind inspect(const QString &path, QByteArray *salt)
{
    QFile file(path);
    if (!file.exists())
        return FileKind::Missing;
    if (!file.open(QIODevice::ReadOnly))
        throw EngineError(
            ErrorCode::SqlError,
            QStringLiteral("Cannot open the table file %1: %2").arg(path, file.errorString()));
    // A file shorter than 16 bytes still yields its bytes here, and anything but the header then
    // counts as Encrypted.
    const QByteArray head = file.read(SaltBytes);
    if (head.isEmpty())
        return FileKind::Empty;
    if (head == QByteArray("SQLite format 3\0", 16))
        return FileKind::Plain;
    if (salt)
        *salt = head;
    return FileKind::Encrypted;
}

bool looksEncrypted(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The smallest page of an encrypted file is 512 bytes; the first pages are enough to tell.
    const QByteArray pages = file.read(64 * 1024);
    if (pages.size() < 512)
        return false;
    std::array<qsizetype, 256> counts {};
    // Counting starts after the salt. Example: a full 64 KiB read gives size 65520, so at most
    // 1965 zero bytes and at least 200 distinct byte values pass.
    for (const char c : QByteArrayView(pages).sliced(SaltBytes))
        ++counts[static_cast<unsigned char>(c)];
    const qsizetype size = pages.size() - SaltBytes;
    const auto distinct
        = std::count_if(counts.begin(), counts.end(), [](qsizetype n) { return n > 0; });
    // Ciphertext has a zero byte in 256 (0.4 %) and every byte value in a few hundred bytes;
    // 3 % zeros or fewer than 200 values are far beyond what random pages show.
    return counts[0] * 100 <= size * 3 && distinct >= 200;
}

QByteArray keyFor(const QString &password, const QByteArray &salt)
{
    const QByteArray secret = password.toUtf8();
    // The cache key is the salt, a zero byte, then the UTF-8 password, so a clause is reused only
    // for the same salt and password.
    QByteArray cacheKey = salt;
    cacheKey.append('\0').append(secret);
    {
        QMutexLocker lock(&cacheMutex);
        if (auto it = cache().constFind(cacheKey); it != cache().constEnd())
            return it.value();
    }
    unsigned char key[KeyBytes];
    if (PKCS5_PBKDF2_HMAC_SHA1(secret.constData(), int(secret.size()),
                               reinterpret_cast<const unsigned char *>(salt.constData()),
                               int(salt.size()), KdfIterations, KeyBytes, key)
        != 1)
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Key derivation failed"));
    // The clause is x' followed by 64 hex digits of key and 32 of salt, then the closing quote.
    QByteArray clause = "x'";
    clause += QByteArray(reinterpret_cast<const char *>(key), KeyBytes).toHex();
    clause += salt.toHex();
    clause += '\'';
    // The lock is not held while deriving, so two opens racing on one pair both derive, and the
    // second insert replaces an equal clause.
    QMutexLocker lock(&cacheMutex);
    cache().insert(cacheKey, clause);
    return clause;
}

QByteArray newSalt()
{
    QByteArray salt(SaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), SaltBytes) != 1)
        throw EngineError(ErrorCode::SqlError, QStringLiteral("No random salt could be made"));
    return salt;
}

} // namespace db::TableKeys
