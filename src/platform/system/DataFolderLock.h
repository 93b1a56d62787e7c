#pragma once

#include <QString>

namespace sys {

// The lock that keeps the data folder whole while it is backed up, restored or repaired.
// Every running copy of the program holds it shared from start-up on; backup, restore and
// repair take it exclusively for as long as they work, which they can only while no other copy
// holds it. It is an open-file-description lock on the file "Orvalen.lock" in the data folder, so
// two copies on one machine exclude each other as copies on two machines sharing the folder do.
class DataFolderLock
{
public:
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

    static QString lockFileName() { return QStringLiteral("Orvalen.lock"); }

    // Takes the lock of the folder shared; false, with the reason, when another copy holds it
    // exclusively or the lock file cannot be opened. A lock held before is given up first.
    bool lockShared(const QString &folder, QString *reason = nullptr);
    // Takes the lock of the folder exclusively (turning a shared lock this object holds on the
    // same folder into an exclusive one); false, with the reason, when anyone else holds it.
    // On false a shared lock this object held stays.
    bool lockExclusive(const QString &folder, QString *reason = nullptr);
    // Turns an exclusive lock into a shared one; there is no moment without the lock.
    void downgrade();
    void release();

    bool isHeld() const { return m_fd >= 0 && m_mode != Mode::None; }
    bool isExclusive() const { return m_mode == Mode::Exclusive; }
    const QString &folder() const { return m_folder; }

    // Takes over the lock the other object holds, for a folder that has moved to `folderNowAt`
    // (a new data folder swapped into the old one's place); what this object held is let go.
    void takeOver(DataFolderLock &other, const QString &folderNowAt);

private:
    enum class Mode { None, Shared, Exclusive };
    bool open(const QString &folder, QString *reason);
    bool setLock(Mode mode);

    int m_fd = -1;
    QString m_folder;
    Mode m_mode = Mode::None;
};

} // namespace sys
