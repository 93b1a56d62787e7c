#pragma once

#include "MenuForm.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace shell {
struct ProgramContext;
}

namespace maintenance {

// Logotype installation: finds "Logotype.bmp" below the path the user types (a drive name such
// as "C:" stands for its folder), shows it, and on Yes installs it as "Logo.bmp" in the data
// folder, where every printout finds it.
class TfmLogoCopy : public ui::MenuForm
{
    Q_OBJECT

public:
    explicit TfmLogoCopy(shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmLogoCopy() override;

    void btnSearchClick();
    void btnYesClick();
    void btnNoClick();

    // The picture found by the last search; empty when it found none.
    const QString &sourcePath() const { return m_source; }

    QLabel *Label1 = nullptr;
    QLineEdit *edDrive = nullptr;
    QPushButton *btnSearch = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *btnYes = nullptr;
    QPushButton *btnNo = nullptr;
    QLabel *Label4 = nullptr;

private:
    void FormCreate();
    void hideFound();

    shell::ProgramContext &m_context;
    QString m_source;
};

} // namespace maintenance
