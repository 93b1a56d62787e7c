#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace ui {

class HelpWindow;
class ModalRunner;

// A help file: the mapping file ("Orvalen.hlp") that names the pages of the help texts for
// the named topics ("IDH_...") and the numeric help contexts.
struct HelpFile
{
    QString path; // the mapping file
    QString title;
    QString contents; // the contents page
    QHash<QString, QString> topics; // by upper-case topic name
    QHash<int, QString> contexts;
    QStringList pages; // every page named, in order of first mention

    static bool load(const QString &path, HelpFile &file, QString *error = nullptr);
    QString folder() const;
};

// Opens help: jumps to named topics and numeric contexts, and answers F1 with the focused
// control's context, else its window's.
class HelpSystem : public QObject
{
    Q_OBJECT

public:
    explicit HelpSystem(ModalRunner &runner, QObject *parent = nullptr);
    ~HelpSystem() override;

    // The application's help file, used where a window has none.
    void setApplicationHelpFile(const QString &path) { m_applicationHelpFile = path; }
    const QString &applicationHelpFile() const { return m_applicationHelpFile; }

    bool showTopic(const QString &helpFile, const QString &topic);
    bool showContext(const QString &helpFile, int context);
    bool showContents(const QString &helpFile);

    // Handles F1 for every window of the application.
    void installF1Handler();
    bool eventFilter(QObject *watched, QEvent *event) override;

    HelpWindow *window() const;
    // The page shown last, as named in the mapping file ("write-invoice.html#kind"); empty if none.
    const QString &currentPage() const { return m_currentPage; }

private:
    const HelpFile *file(const QString &path);
    bool showPage(const HelpFile &file, const QString &page);

    ModalRunner &m_runner;
    QString m_applicationHelpFile;
    QHash<QString, HelpFile> m_files;
    QPointer<HelpWindow> m_window;
    QString m_currentPage;
};

} // namespace ui
