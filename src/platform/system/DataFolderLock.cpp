/*
 * Keeps a POSIX open-file-description lock on the first byte of the lock file in the data folder.
 * open gets a descriptor for a folder, keeping the one already open for the same cleaned path.
 * setLock switches that byte between shared, exclusive and unlocked without waiting. release
 * closes the descriptor, which drops any lock. lockShared always starts afresh, while
 * lockExclusive upgrades in place on the same folder, so a failed upgrade leaves the shared lock
 * as it was.
 */
#include "DataFolderLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace sys {

DataFolderLock::~DataFolderLock()
{
    release();
}

bool DataFolderLock::open(const QString &folder, QString *reason)
{
    // Paths are compared after cleaning, so "data/" and "data" count as one folder and keep the
    // open descriptor.
    const QString clean = QDir::cleanPath(folder);
    if (m_fd >= 0 && clean == m_folder)
        return true;
    release();
    const QByteArray path = QFile::encodeName(QDir(clean).filePath(lockFileName()));
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        if (reason)
            *reason = QStringLiteral("The lock file of the data folder %1 cannot be opened: %2")
                          .arg(QDir::toNativeSeparators(clean),
                               QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_folder = clean;
    m_mode = Mode::None;
    return true;
}

bool DataFolderLock::setLock(Mode mode)
{
    struct flock lock = {};
    lock.l_type = mode == Mode::Exclusive ? F_WRLCK : mode == Mode::Shared ? F_RDLCK : F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    // F_OFD_SETLK fails at once instead of waiting when another description holds a conflicting
    // lock; on failure m_mode keeps its old value.
    if (::fcntl(m_fd, F_OFD_SETLK, &lock) != 0)
        return false;
    m_mode = mode;
    return true;
}

bool DataFolderLock::lockShared(const QString &folder, QString *reason)
{
    release();
    if (!open(folder, reason))
        return false;
    if (setLock(Mode::Shared))
        return true;
    if (reason)
        *reason = QStringLiteral(
            "Another copy of the program is backing up, restoring or repairing the data "
            "right now. Start the program again when it is done.");
    release();
    return false;
}

bool DataFolderLock::lockExclusive(const QString &folder, QString *reason)
{
    const bool sameFolder = m_fd >= 0 && QDir::cleanPath(folder) == m_folder;
    if (!sameFolder && !open(folder, reason))
        return false;
    if (setLock(Mode::Exclusive))
        return true;
    if (reason)
        *reason = QStringLiteral(
            "The data is in use by another copy of the program, on this or another "
            "computer. Close the program there and try again.");
    // A descriptor that this call opened is closed again, so a failed call leaves nothing open
    // behind it.
    if (!sameFolder)
        release();
    return false;
}

void DataFolderLock::downgrade()
{
    if (m_fd >= 0 && m_mode == Mode::Exclusive)
        setLock(Mode::Shared); // a lock is always free to become shared
}

void DataFolderLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the description ends its lock
    m_fd = -1;
    m_folder.clear();
    m_mode = Mode::None;
}

void DataFolderLock::takeOver(DataFolderLock &other, const QString &folderNowAt)
{
    release();
    // Swapping hands other this object's released state, a descriptor of -1 and mode None.
    std::swap(m_fd, other.m_fd);
    std::swap(m_mode, other.m_mode);
    m_folder = QDir::cleanPath(folderNowAt);
    other.m_folder.clear();
}

} // namespace sys
