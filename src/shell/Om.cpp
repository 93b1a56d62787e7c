#include "Om.h"

#include "Emblem.h"
#include "VersionInfo.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace shell {

TAboutBox::TAboutBox(ui::ModalRunner &runner, QWidget *parent)
    : ui::Form(runner, QStringLiteral("TAboutBox"), parent)
{
    setWindowTitle(QStringLiteral("About"));
    setCentredOnScreen(true);
    setFixedSize(214, 239);

    auto *Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setGeometry(4, 4, 206, 200);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Orvalen emblem"));
    Image1->setGeometry(2, 2, 202, 135);
    Image1->setScaledContents(true);
    // The emblem is drawn at twice the label's size in each direction (404×270 for 202×135), and
    // scaled contents shrink it to fit.
    Image1->setPixmap(QPixmap::fromImage(emblemPicture(QSize(404, 270))));

    lbVersion = new QLabel(QStringLiteral("Version 1.0"), Panel1);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setGeometry(8, 142, 190, 20);
    lbVersion->setAlignment(Qt::AlignCenter);

    lbCopyright = new QLabel(Panel1);
    lbCopyright->setObjectName(QStringLiteral("lbCopyright"));
    lbCopyright->setGeometry(8, 164, 190, 32);
    lbCopyright->setAlignment(Qt::AlignCenter);
    lbCopyright->setWordWrap(true);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(70, 208, 75, 25);
    OKButton->setDefault(true);
    // OK accepts the dialog and is the default button, so Enter also closes it.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    FormCreate();
}

void TAboutBox::FormCreate()
{
    // The version information holds up to ten named values; the window shows the product with
    // its version and the copyright of those present, and keeps its design texts otherwise.
    QString product;
    QString version;
    QString copyright;
    // FileVersion always wins over ProductVersion, whatever the order. If ProductVersion comes
    // first it fills version and a later FileVersion overwrites it; if FileVersion comes first,
    // ProductVersion is skipped because version is no longer empty.
    for (const sys::VersionValue &value : sys::versionInfo()) {
        if (value.value.isEmpty())
            continue;
        if (value.name == QLatin1String("ProductName"))
            product = value.value;
        else if (value.name == QLatin1String("FileVersion"))
            version = value.value;
        else if (value.name == QLatin1String("ProductVersion") && version.isEmpty())
            version = value.value;
        else if (value.name == QLatin1String("LegalCopyright"))
            copyright = value.value;
    }
    if (!version.isEmpty())
        lbVersion->setText((product.isEmpty() ? QString() : product + QLatin1Char(' '))
                           + QStringLiteral("Version ") + version);
    lbCopyright->setText(copyright);
}

} // namespace shell
