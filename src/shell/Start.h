#pragma once

#include "ProgramContext.h"
#include "Session.h"
#include "Table.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;

namespace reports {
class PreviewInterface;
}

namespace ui {
class Form;
}

namespace shell {

// What start-up reads from the machine; the program passes the real values, tests their own.
struct StartupEnvironment
{
    QStringList arguments; // the command line ("--country NUMBER")
    QString currentDirectory; // becomes the program folder
    // An installed program (sys::installedFolders) keeps its program folder in the user's data
    // location and reads OrvalenP.ini from the system's settings folder first.
    QString executableFolder;
    QString dataHome; // $XDG_DATA_HOME
    QString systemSettingsFolder = QStringLiteral("/etc/orvalen");
    std::function<int()> screenWidth; // the primary screen's width in pixels
    std::function<QLocale()> locale = [] { return QLocale::system(); };
};

// The main window: the emblem, the menu, and the start-up of the program.
class TfmStart : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfmStart(ProgramContext &context, QWidget *parent = nullptr);
    ~TfmStart() override;

    // Start-up: country, folders, settings, screen check, help, table versions, the preview. An
    // error in a step is shown in the standard error box and skips the rest up to the preview,
    // which is registered all the same; the window opens all the same, but only when this copy
    // holds the data folder's shared lock (holdsDataFolder): while another copy backs the data
    // up, restores or repairs it, the program ends after the message.
    void FormCreate(const StartupEnvironment &environment);
    bool holdsDataFolder() const;
    // The program's own preview, which start-up registers with the report engine (step 9).
    // The window keeps it, and removes it from the engine when it goes.
    void setPreviewInterface(std::unique_ptr<reports::PreviewInterface> preview);

    // Creates a window, shows it modally and releases it when it returns, also on an error.
    void runWindow(const std::function<std::unique_ptr<ui::Form>()> &make);

    void mnExitClick();
    void mnAbouIClick();
    void mnHelptextsClick();
    void mnFirstClick();

    ProgramContext &context() const { return m_context; }
    QAction *menuItem(const QString &name) const; // by its component name ("mnWriteInvoice")
    // Enables a menu item and runs the command, guarded, when it is chosen. The windows of the
    // subsystems built on the shell come in through it.
    void setCommand(const QString &name, const std::function<void()> &command);

    QLabel *Image1 = nullptr;
    db::Session dbsVersions { QStringLiteral("dbsVersions") };
    db::Table dbTestVersion { dbsVersions };

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenu();
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption);
    void centreImage();
    void installWhenEmpty();
    void testVersions();

    ProgramContext &m_context;
    QList<QAction *> m_items;
    std::unique_ptr<reports::PreviewInterface> m_preview;
};

} // namespace shell
