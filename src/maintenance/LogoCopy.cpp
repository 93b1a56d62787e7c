/*
 * Builds a fixed-size window that searches a typed path for the logotype picture, previews it, and
 * copies it into the data folder when the user clicks Yes. The constructor lays out the controls
 * and wires the three buttons, and FormCreate then hides every result control. A search sets
 * m_source only when it found a picture and that picture loads. Yes reads m_source, checks the
 * picture once more and replaces the data folder's logotype through installPicture. No, and every
 * new search, call hideFound, which clears m_source, so Yes can only install what the latest
 * search showed.
 */
#include "LogoCopy.h"

#include "Drives.h"
#include "FormParts.h"
#include "LogoSearch.h"
#include "ProgramContext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>

namespace maintenance {

namespace {

const QSize ClientSize(580, 318); // the window's 588 x 372 less its frame, caption and menu
const QString PictureName = QStringLiteral("Logotype.bmp");

// Copies the picture in place of the data folder's logotype in one step: a failed copy leaves
// the old one as it was. The reason when it fails.
QString installPicture(const QString &source, const QString &target)
{
    // The source is opened before the target, so an unreadable picture returns before any
    // temporary target file is made.
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return from.errorString();
    // Returning at any point before commit() lets the QSaveFile destructor throw away its
    // temporary file, so the target is replaced only once every byte is written.
    QSaveFile to(target);
    if (!to.open(QIODevice::WriteOnly))
        return to.errorString();
    const QByteArray bytes = from.readAll();
    // readAll alone does not report a failed read, so the device's error state is checked before
    // anything is written.
    if (from.error() != QFileDevice::NoError)
        return from.errorString();
    // A short write and a failed commit both report through the target's error text; an empty
    // result means the copy succeeded.
    if (to.write(bytes) != bytes.size() || !to.commit())
        return to.errorString();
    return QString();
}

} // namespace

TfmLogoCopy::TfmLogoCopy(shell::ProgramContext &context, QWidget *parent)
    : ui::MenuForm(*context.runner, QStringLiteral("TfmLogoCopy"), parent)
    , m_context(context)
{
    setWindowTitle(QStringLiteral("Install logotype"));

    // The help menu opens the topic IDH_LogoIn of the program's help file.
    addMenu(m_context.help, m_context.helpFile(), QStringLiteral("IDH_LogoIn"));
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    addFixedClient(client, ClientSize);

    Label1 = ui::placeLabel(client, QStringLiteral("Label1"),
                            QStringLiteral("Find logotype in path:"), QPoint(8, 12));
    edDrive = ui::placeEdit(client, QStringLiteral("edDrive"), QRect(128, 8, 121, 21));
    Label1->setBuddy(edDrive);
    btnSearch = ui::placeButton(client, QStringLiteral("btnSearch"), QStringLiteral("Search"),
                                QRect(264, 6, 75, 25));

    Memo1 = new QPlainTextEdit(
        QStringLiteral(
            "You can specify the path as thorough as \nyou wish but the drive is usually enough."),
        client);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // With no frame and the window colour set below as its base, the read-only hint looks like a
    // plain label beside the search button.
    Memo1->setFrameStyle(QFrame::NoFrame);
    Memo1->setGeometry(360, 0, 209, 41);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QPalette windowColour = Memo1->palette();
    windowColour.setColor(QPalette::Base, windowColour.color(QPalette::Window));
    Memo1->setPalette(windowColour);

    Label3 = ui::placeLabel(client, QStringLiteral("Label3"),
                            QStringLiteral("No logotype found in that path."), QPoint(104, 48));
    Image1 = new QLabel(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 80, 400, 200);
    // A picture of any size is stretched to fill the 400 x 200 box, so the preview shows its
    // proportions only when it has that shape.
    Image1->setScaledContents(true);
    Image1->setAccessibleName(QStringLiteral("Logotype"));

    Label2 = ui::placeLabel(client, QStringLiteral("Label2"),
                            QStringLiteral("Install this picture?"), QPoint(424, 136));
    QFont larger = Label2->font();
    larger.setPixelSize(16);
    Label2->setFont(larger);
    // After a font change, adjustSize grows the label to the larger text so it is not cut off.
    Label2->adjustSize();
    btnYes = ui::placeButton(client, QStringLiteral("btnYes"), QStringLiteral("Yes"),
                             QRect(456, 160, 75, 25));
    btnNo = ui::placeButton(client, QStringLiteral("btnNo"), QStringLiteral("No"),
                            QRect(456, 192, 75, 25));
    Label4 = ui::placeLabel(client, QStringLiteral("Label4"), QStringLiteral("Logotype installed!"),
                            QPoint(144, 296));
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    Label4->adjustSize();

    on(btnSearch, &QPushButton::clicked, [this] { btnSearchClick(); });
    on(btnYes, &QPushButton::clicked, [this] { btnYesClick(); });
    on(btnNo, &QPushButton::clicked, [this] { btnNoClick(); });

    // FormCreate runs last because it needs every control created above.
    FormCreate();
}

TfmLogoCopy::~TfmLogoCopy() = default;

void TfmLogoCopy::FormCreate()
{
    edDrive->setText(QStringLiteral("C:"));
    // Image1 is left visible but has no pixmap yet, so it shows nothing.
    for (QWidget *control : { static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label4),
                              static_cast<QWidget *>(Label2), static_cast<QWidget *>(btnYes),
                              static_cast<QWidget *>(btnNo) })
        control->hide();
    // Sets help context 60 and the program's help file.
    setHelpContext(60);
    setHelpFile(m_context.helpFile());
}

void TfmLogoCopy::hideFound()
{
    // With m_source empty, btnYesClick returns at once, so Yes is inert until a search succeeds.
    m_source.clear();
    for (QWidget *control : { static_cast<QWidget *>(Label3), static_cast<QWidget *>(Image1),
                              static_cast<QWidget *>(Label2), static_cast<QWidget *>(btnYes),
                              static_cast<QWidget *>(btnNo), static_cast<QWidget *>(Label4) })
        control->hide();
}

void TfmLogoCopy::btnSearchClick()
{
    // Every search starts afresh: nothing of an earlier hit may be installed by this one's Yes.
    hideFound();
    Image1->clear();
    // The typed text is trimmed and mapped through the context's drive table before the search
    // starts.
    const QString start = sys::mapDrivePath(edDrive->text().trimmed(), m_context.drives);
    // Events are processed after each subfolder so the window repaints during a long search, but
    // user input is excluded, so no second search and no Yes can start in the middle of it.
    const QString found = searchFolderTree(PictureName, start, [] {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // When nothing is found, only the "no logotype" note is shown and m_source stays empty.
    if (found.isEmpty()) {
        Label3->show();
        return;
    }
    const QImage picture(found);
    // A found file that will not decode is reported and leaves m_source empty, so Yes still does
    // nothing.
    if (picture.isNull()) {
        error(QStringLiteral("The picture %1 cannot be loaded.")
                  .arg(QDir::toNativeSeparators(found)));
        return;
    }
    m_source = found;
    Image1->setPixmap(QPixmap::fromImage(picture));
    for (QWidget *control : { static_cast<QWidget *>(Image1), static_cast<QWidget *>(Label2),
                              static_cast<QWidget *>(btnYes), static_cast<QWidget *>(btnNo) })
        control->show();
}

void TfmLogoCopy::btnYesClick()
{
    if (m_source.isEmpty())
        return;
    // The picture is loaded again here because the file may have been changed or removed since the
    // search.
    if (QImage(m_source).isNull()) {
        error(QStringLiteral("The picture %1 cannot be loaded. No logotype was installed.")
                  .arg(QDir::toNativeSeparators(m_source)));
        return;
    }
    // The installed copy is named "Logo.bmp", not the searched name "Logotype.bmp".
    const QString target = QDir(m_context.DataFolder).filePath(QStringLiteral("Logo.bmp"));
    if (const QString problem = installPicture(m_source, target); !problem.isEmpty()) {
        error(QStringLiteral("The logotype could not be installed as %1: %2")
                  .arg(QDir::toNativeSeparators(target), problem));
        return;
    }
    Label4->show();
}

void TfmLogoCopy::btnNoClick()
{
    // No also puts the search path back to its default.
    edDrive->setText(QStringLiteral("C:"));
    hideFound();
}

} // namespace maintenance
