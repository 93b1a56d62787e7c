#include "RecordLock.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace db {

QString LockFile::lockFilePath(const QString &tablePath)
{
    const QFileInfo info(tablePath);
    return info.dir().filePath(info.completeBaseName() + QLatin1String(".LCK"));
}

LockFile::LockFile(const QString &tablePath)
{
    const QByteArray path = lockFilePath(tablePath).toLocal8Bit();
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) // a read-only folder: shared locks still work on a read-only descriptor
        m_fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
}

LockFile::~LockFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LockFile::tryLock(qint64 offset, bool exclusive, qint64 length)
{
    if (m_fd < 0)
        return true; // no lock file can exist here, so nobody else can lock either
    struct flock lock = {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = length;
    if (::fcntl(m_fd, F_OFD_SETLK, &lock) == 0)
        return true;
    // A read-only descriptor cannot hold a write lock; such a user cannot write either.
    return errno == EBADF;
}

void LockFile::unlock(qint64 offset, qint64 length)
{
    if (m_fd < 0)
        return;
    struct flock lock = {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = length;
    ::fcntl(m_fd, F_OFD_SETLK, &lock);
}

} // namespace db

#include "EngineError.h"
#include "Session.h"

#include <QThread>

namespace db {

ExclusiveTableUse::ExclusiveTableUse(Session &session,
                                     const QString &tablePath,
                                     const QString &tableName)
    : ExclusiveTableUse(session, std::make_unique<LockFile>(tablePath), tableName)
{
}

ExclusiveTableUse::ExclusiveTableUse(Session &session,
                                     std::unique_ptr<TableLocks> locks,
                                     const QString &tableName)
    : m_lock(std::move(locks))
{
    // the session's own released files let go first: the table may be rebuilt or removed
    session.detachIdle();
    for (int attempt = 0; attempt <= session.lockRetryCount(); ++attempt) {
        if (m_lock->tryLock(TableLocks::TableItself, true))
            return;
        if (attempt < session.lockRetryCount())
            QThread::msleep(session.lockWaitTime());
    }
    throw EngineError(ErrorCode::TableLocked,
                      QStringLiteral("Table '%1' is in use").arg(tableName));
}

} // namespace db
