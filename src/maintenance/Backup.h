#pragma once

#include "MenuForm.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace shell {
struct ProgramContext;
}

namespace maintenance {

// Backup and restore of the data to and from the medium in drive A:. Backup first shows the
// data's size and whether it fits the medium; Start backup copies it when the medium has room.
// Restore replaces the data by the medium's backup and asks for a restart. While either copies,
// the data folder is this copy's alone and the progress window shows the file at hand; Cancel
// stops either before anything is put in place. A copy that fails is reported by name and loses
// nothing.
class TfmBackup : public ui::MenuForm
{
    Q_OBJECT

public:
    explicit TfmBackup(shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmBackup() override;

    void btnBackupClick();
    void btnStartBackupClick();
    void btnRestoreClick();
    void btnStartRestoreClick();

    // The size of the data found by the last Backup, in bytes.
    qint64 dataSize() const { return m_dataSize; }
    // How many bytes the medium holds (a setting; the diskette's by default).
    qint64 capacity() const { return m_capacity; }

    QAction *&Back1 = mnBack; // the menu's Back, by the design's name
    QFrame *pnMain = nullptr;
    QPushButton *btnBackup = nullptr;
    QPushButton *btnStartBackup = nullptr;
    QPushButton *btnRestore = nullptr;
    QPushButton *btnStartRestore = nullptr;
    QLabel *lbBackupLead = nullptr;
    QLabel *lbSize = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPlainTextEdit *Memo3 = nullptr;
    QLabel *lbBackupProgress = nullptr;
    QLabel *lbRestoreProgress = nullptr;

private:
    void FormCreate();
    // Takes the data folder for this copy alone; false (and the reason shown) when it is in use.
    bool takeDataFolder();
    // Lets the window repaint between two files without taking the user's input.
    void keepPainted();

    shell::ProgramContext &m_context;
    qint64 m_dataSize = 0;
    qint64 m_capacity = 0;
};

} // namespace maintenance
