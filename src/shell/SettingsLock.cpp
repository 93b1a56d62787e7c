#include "SettingsLock.h"

#include "FileError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool tryLock(int fd)
{
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The open lock file is still the one at the path (not removed by the writer before us).
bool stillInPlace(int fd, const QByteArray &path)
{
    struct stat opened
    {
    };
    struct stat named
    {
    };
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

SettingsLock::SettingsLock(const QString &settingsPath, int timeoutMs)
    : m_lockPath(settingsPath + QStringLiteral(".lock"))
{
    const QByteArray path = QFile::encodeName(m_lockPath);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            // Named after the settings file: that is the file the user knows and wanted written.
            throw FileError(QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(settingsPath, systemReason(errno)));
        if (tryLock(fd)) {
            if (stillInPlace(fd, path)) {
                m_fd = fd;
                return;
            }
            ::close(fd); // removed by the writer before us: lock the new one
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EAGAIN && error != EACCES)
            throw FileError(QStringLiteral("Cannot lock file \"%1\". %2")
                                .arg(settingsPath, systemReason(error)));
        if (waited.elapsed() > timeoutMs)
            throw FileError(
                QStringLiteral("Cannot write file \"%1\". Another program is writing it.")
                    .arg(settingsPath));
        QThread::msleep(5);
    }
}

SettingsLock::~SettingsLock()
{
    ::unlink(QFile::encodeName(m_lockPath).constData());
    ::close(m_fd); // releases the lock
}

} // namespace shell
