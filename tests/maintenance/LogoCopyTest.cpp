/*
 * Tests the logotype window and the folder search behind it. The search walks a folder tree depth
 * first for a file name, ignoring letter case. The window shows a hit as a picture with Yes and
 * No. Yes copies the file to Logo.bmp in the data folder and shows Label4. No puts the path back
 * to C: and hides everything. Each test writes files into the fixture's program folder, which
 * serves as drive C. It then calls the click handlers directly and checks the visible controls
 * through shown() and the reported messages through the scripted runner.
 */
#include "LogoCopy.h"

#include "LogoSearch.h"
#include "MaintenanceFixture.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace maintenance;

namespace {

// A small picture in BMP form, of one colour.
QByteArray bmp(Qt::GlobalColor colour)
{
    // A 40×20 picture saved to an in-memory buffer. A second call with the same colour gives bytes
    // to compare an installed file against.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

class LogoCopyTest : public MaintenanceTest
{
protected:
    // What shows of the found picture, the question and the outcome.
    static QStringList shown(const TfmLogoCopy &window)
    {
        // Uses isHidden rather than isVisible because these windows are never shown, and isVisible
        // would then be false for every control. Names come out in the fixed order of the list
        // below.
        QStringList names;
        for (const QWidget *control :
             { static_cast<QWidget *>(window.Label3), static_cast<QWidget *>(window.Image1),
               static_cast<QWidget *>(window.Label2), static_cast<QWidget *>(window.btnYes),
               static_cast<QWidget *>(window.btnNo), static_cast<QWidget *>(window.Label4) })
            if (!control->isHidden())
                names << control->objectName();
        return names;
    }
    // The controls after a successful search. Label3 appears alone when nothing is found, and
    // Label4 appears only after Yes installs the picture.
    const QStringList Found { QStringLiteral("Image1"), QStringLiteral("Label2"),
                              QStringLiteral("btnYes"), QStringLiteral("btnNo") };
};

} // namespace

TEST_F(LogoCopyTest, TheSearchGoesDepthFirstAndTakesTheFirstHit)
{
    // The layout tells depth first from breadth first. a/deep/er/LOGOTYPE.BMP is three levels down
    // yet must win over b/Logotype.bmp one level down, because a comes before b.
    const QString c = program.file(QStringLiteral("C"));
    writeFile(c + QStringLiteral("/a/deep/er/LOGOTYPE.BMP"), "deep in the first folder");
    writeFile(c + QStringLiteral("/b/Logotype.bmp"), "in the second folder");
    writeFile(c + QStringLiteral("/b/sub/logotype.bmp"), "below the second");
    // Same stem but another extension, so it must not count as a hit.
    writeFile(c + QStringLiteral("/empty/sub/Logotype.txt"), "not the picture");
    struct Case
    {
        const char *what;
        QString start;
        QString found; // relative to C; empty for no hit
    };
    const QList<Case> cases = {
        { "depth first, letter case ignored", c, QStringLiteral("a/deep/er/LOGOTYPE.BMP") },
        { "spaces around the path", QStringLiteral("  ") + c + QStringLiteral("/b  "),
          QStringLiteral("b/Logotype.bmp") },
        { "the folder's own file before its subfolders", c + QStringLiteral("/b"),
          QStringLiteral("b/Logotype.bmp") },
        { "no picture below the path", c + QStringLiteral("/empty"), QString() },
        { "no such folder", c + QStringLiteral("/none"), QString() },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // cleanPath removes any doubled separators or dot segments before the path is made
        // relative to C. An empty result maps to a null QString to match the cases with no hit.
        const QString found = searchFolderTree(QStringLiteral("Logotype.bmp"), k.start);
        EXPECT_EQ(found.isEmpty() ? QString() : QDir(c).relativeFilePath(QDir::cleanPath(found)),
                  k.found);
    }
}

TEST_F(LogoCopyTest, AFoundPictureIsInstalledAsTheDataFoldersLogotype)
{
    // The typed path has spaces around it and uses a backslash. The window must trim it and map C:
    // onto the program folder.
    writeFile(program.file(QStringLiteral("Pictures/Logotype.bmp")), bmp(Qt::blue));
    TfmLogoCopy window(context);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Install logotype"));
    EXPECT_EQ(window.helpContext(), 60);
    EXPECT_EQ(window.edDrive->text(), QStringLiteral("C:"));

    window.edDrive->setText(QStringLiteral(" C:\\Pictures "));
    window.btnSearchClick();
    EXPECT_EQ(shown(window), Found);
    EXPECT_FALSE(window.Image1->pixmap().isNull());
    // Yes must copy the found file byte for byte and report nothing.
    window.btnYesClick();
    EXPECT_EQ(readFile(dataFile(QStringLiteral("Logo.bmp"))), bmp(Qt::blue));
    EXPECT_EQ(shown(window), Found + QStringList { QStringLiteral("Label4") });
    EXPECT_TRUE(runner.messageTexts().isEmpty());

    // No hides all six controls, Label4 included, and puts the path back to C:.
    window.btnNoClick();
    EXPECT_EQ(window.edDrive->text(), QStringLiteral("C:"));
    EXPECT_TRUE(shown(window).isEmpty());
}

// A first install is made and then removed, so Logo.bmp can only come back if the stale path from
// that first search were reused.
TEST_F(LogoCopyTest, ASearchWithoutAHitLeavesNoYesBehind)
{
    writeFile(program.file(QStringLiteral("Pictures/Logotype.bmp")), bmp(Qt::red));
    QDir().mkpath(program.file(QStringLiteral("Empty")));
    TfmLogoCopy window(context);
    window.edDrive->setText(QStringLiteral("C:\\Pictures"));
    window.btnSearchClick();
    window.btnYesClick();
    ASSERT_TRUE(QFile::remove(dataFile(QStringLiteral("Logo.bmp"))));

    window.edDrive->setText(QStringLiteral("C:\\Empty"));
    window.btnSearchClick();
    // A failed search shows only Label3 and clears sourcePath, so a later Yes has nothing to copy.
    EXPECT_EQ(shown(window), QStringList { QStringLiteral("Label3") });
    EXPECT_TRUE(window.sourcePath().isEmpty());
    window.btnYesClick(); // even if it were pressed
    EXPECT_FALSE(QFileInfo::exists(dataFile(QStringLiteral("Logo.bmp"))));
    EXPECT_TRUE(window.Label4->isHidden());
}

TEST_F(LogoCopyTest, APictureThatDoesNotLoadIsNeitherShownNorInstalled)
{
    // A green logo is already installed; every step below must leave it in place.
    writeFile(dataFile(QStringLiteral("Logo.bmp")), bmp(Qt::green));
    writeFile(program.file(QStringLiteral("Pictures/Logotype.bmp")), "not a picture");
    TfmLogoCopy window(context);
    window.edDrive->setText(QStringLiteral("C:\\Pictures"));
    window.btnSearchClick();
    // A file that is not a picture gives exactly one message and shows none of the offer.
    ASSERT_EQ(runner.messageTexts().size(), 1);
    EXPECT_TRUE(runner.messageTexts().first().contains(QStringLiteral("cannot be loaded")));
    EXPECT_TRUE(shown(window).isEmpty());

    // a picture that goes bad between the search and Yes
    writeFile(program.file(QStringLiteral("Pictures/Logotype.bmp")), bmp(Qt::blue));
    window.btnSearchClick();
    // The file is valid at search time but replaced before Yes. Yes must reload it, report a
    // second message and keep the old logo.
    writeFile(program.file(QStringLiteral("Pictures/Logotype.bmp")), "damaged meanwhile");
    window.btnYesClick();
    EXPECT_EQ(runner.messageTexts().size(), 2);
    EXPECT_TRUE(window.Label4->isHidden());
    EXPECT_EQ(readFile(dataFile(QStringLiteral("Logo.bmp"))), bmp(Qt::green));
}

TEST_F(LogoCopyTest, AFailedCopyIsReported)
{
    writeFile(program.file(QStringLiteral("Pictures/Logotype.bmp")), bmp(Qt::blue));
    // A plain file takes the data folder's name, so copying into that folder cannot succeed.
    QDir(context.DataFolder).removeRecursively(); // nowhere to install it
    writeFile(context.DataFolder, "a file where the data folder should be");
    TfmLogoCopy window(context);
    window.edDrive->setText(QStringLiteral("C:\\Pictures"));
    window.btnSearchClick();
    window.btnYesClick();
    ASSERT_EQ(runner.messageTexts().size(), 1);
    EXPECT_TRUE(runner.messageTexts().first().startsWith(
        QStringLiteral("The logotype could not be installed")));
    EXPECT_TRUE(window.Label4->isHidden());
}
