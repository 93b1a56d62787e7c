#pragma once

#include <QString>

namespace shell {

// Holds a settings file's write lock: an open-file-description lock on "<file>.lock" beside it,
// so writers in other processes, on other workstations sharing the folder, and in this process
// take turns. The lock file is removed again while the lock is held, so none stays in the data
// folder; a waiter that locked a removed file notices and locks the new one.
class SettingsLock
{
public:
    // Waits up to timeoutMs for the lock. Throws FileError when the lock file cannot be made or
    // another writer keeps the lock that long.
    explicit SettingsLock(const QString &settingsPath, int timeoutMs = 10000);
    ~SettingsLock();

    SettingsLock(const SettingsLock &) = delete;
    SettingsLock &operator=(const SettingsLock &) = delete;

private:
    QString m_lockPath;
    int m_fd = -1;
};

} // namespace shell
