#pragma once

#include "Form.h"

class QLabel;
class QPushButton;

namespace shell {

// The About window: the emblem, the version and the copyright from the program's version
// information.
class TAboutBox : public ui::Form
{
    Q_OBJECT

public:
    explicit TAboutBox(ui::ModalRunner &runner, QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *lbVersion = nullptr;
    QLabel *lbCopyright = nullptr;
    QPushButton *OKButton = nullptr;

private:
    void FormCreate();
};

} // namespace shell
