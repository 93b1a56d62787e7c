#pragma once

#include "Form.h"
#include "Progress.h"
#include "Session.h"
#include "Table.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace shell {
struct ProgramContext;
}

namespace maintenance {

// File repair: every table of the data folder is verified and repaired in turn, and reported
// "Database OK" when it was sound, "Database fixed" when a repair made it sound again. A table
// that stays damaged, or whose repair fails, is reported so. The data folder is this copy's
// alone while it runs; the results of every table stay on screen afterwards. The progress window
// shows the table at hand; Cancel stops the run between two tables, each table whole.
class TfmFilreparation : public ui::Form
{
    Q_OBJECT

public:
    explicit TfmFilreparation(shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmFilreparation() override;

    void btnStartClick();
    void btnHjalpClick();
    // Verifies and repairs every table of the folder itself (not of its subfolders). False when
    // the user stopped it between two tables (the progress tells each table as it starts).
    bool FindFiles(const QString &folder, const sys::Progress &progress = {});

    // The result of each table of the last run: its file name and what happened to it.
    QStringList results() const;

    QFrame *Panel1 = nullptr;
    QLabel *lbOBS = nullptr;
    QLabel *lbKontroll = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *btnAvsluta = nullptr;
    QPushButton *btnHjalp = nullptr;
    QLabel *lbFilvisa = nullptr;
    QLabel *lbResultatvisa = nullptr;
    QPlainTextEdit *mmResults = nullptr; // every table's result of the run

    db::Session sRep { QStringLiteral("sRep") };
    db::Table dbRep { sRep };

private:
    void FormCreate();
    QString repairOne(const QString &path);

    shell::ProgramContext &m_context;
};

} // namespace maintenance
