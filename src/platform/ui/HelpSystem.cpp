/*
 * Reads help mapping files and opens their pages in a single help window; it also answers F1
 * across the whole application. Each mapping file is parsed once into a HelpFile and kept by path.
 * showTopic, showContext and showContents look a page up in it and pass it to showPage, which
 * creates the window on first use and reuses it afterwards. The F1 filter takes the help file of
 * the nearest enclosing Form that names one, else the application's, and then the first context on
 * the control's chain that the file maps.
 */
#include "HelpSystem.h"

#include "Form.h"
#include "HelpWindow.h"
#include "Messages.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextStream>

namespace ui {

bool HelpFile::load(const QString &path, HelpFile &file, QString *error)
{
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("Cannot find the help file %1.").arg(path);
        return false;
    }
    // The output is reset before parsing so that a reused HelpFile keeps nothing from an earlier
    // load.
    file = HelpFile();
    file.path = path;
    QTextStream in(&input);
    const auto addPage = [&file](const QString &page) {
        // Only the part before '#' counts as the page, so "a.html#x" and "a.html#y" are listed
        // once, as a.html, in order of first mention.
        const QString name = page.section(QLatin1Char('#'), 0, 0);
        if (!name.isEmpty() && !file.pages.contains(name))
            file.pages << name;
    };
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Blank lines and lines that start with '#' are comments, and lines without '=' are
        // skipped. A repeated key replaces the earlier value.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("title")) {
            file.title = value;
        } else if (key == QLatin1String("contents")) {
            file.contents = value;
            addPage(value);
        } else if (key.startsWith(QLatin1String("topic "))) {
            // Topic names are stored in upper case to match the upper-cased lookup in showTopic,
            // so case does not matter; e.g. "topic idh_start = start.html" is found as IDH_START.
            file.topics.insert(key.mid(6).trimmed().toUpper(), value);
            addPage(value);
        } else if (key.startsWith(QLatin1String("context "))) {
            bool ok = false;
            // A context whose number does not parse is dropped.
            const int context = key.mid(8).trimmed().toInt(&ok);
            if (ok) {
                file.contexts.insert(context, value);
                addPage(value);
            }
        }
    }
    return true;
}

QString HelpFile::folder() const
{
    return QFileInfo(path).absolutePath();
}

HelpSystem::HelpSystem(ModalRunner &runner, QObject *parent)
    : QObject(parent)
    , m_runner(runner)
{
}

HelpWindow *HelpSystem::window() const
{
    return m_window.data();
}

HelpSystem::~HelpSystem()
{
    delete m_window;
}

const HelpFile *HelpSystem::file(const QString &path)
{
    // Files are cached by the path string exactly as given. A failed load is not cached, so every
    // later request retries it and warns again.
    if (auto it = m_files.constFind(path); it != m_files.constEnd())
        return &it.value();
    HelpFile loaded;
    QString problem;
    if (!HelpFile::load(path, loaded, &problem)) {
        warning(m_runner, problem, QApplication::activeWindow());
        return nullptr;
    }
    return &m_files.insert(path, loaded).value();
}

bool HelpSystem::showPage(const HelpFile &file, const QString &page)
{
    // The window is created without a parent and deleted in the destructor; if it is destroyed
    // earlier, the QPointer goes null and a new window is made.
    if (!m_window)
        m_window = new HelpWindow(file);
    else
        m_window->setHelpFile(file);
    m_window->showPage(page);
    m_window->show();
    m_window->raise();
    // Records the page as it is named in the mapping file, anchor included.
    m_currentPage = page;
    return true;
}

bool HelpSystem::showTopic(const QString &helpFile, const QString &topic)
{
    const HelpFile *f = file(helpFile);
    if (!f)
        return false;
    const QString page = f->topics.value(topic.toUpper());
    if (page.isEmpty()) {
        warning(m_runner, QStringLiteral("The help topic %1 does not exist.").arg(topic),
                QApplication::activeWindow());
        return false;
    }
    return showPage(*f, page);
}

bool HelpSystem::showContext(const QString &helpFile, int context)
{
    const HelpFile *f = file(helpFile);
    if (!f)
        return false;
    const QString page = f->contexts.value(context);
    if (page.isEmpty()) // an unknown context opens the contents, as a help viewer does
        return showPage(*f, f->contents);
    return showPage(*f, page);
}

bool HelpSystem::showContents(const QString &helpFile)
{
    const HelpFile *f = file(helpFile);
    return f && showPage(*f, f->contents);
}

void HelpSystem::installF1Handler()
{
    qApp->installEventFilter(this);
}

bool HelpSystem::eventFilter(QObject *watched, QEvent *event)
{
    // Every event other than an F1 key press passes on untouched.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F1)
        return false;
    // The target is the focused widget, else the watched object if it is a widget, else the active
    // window.
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = qobject_cast<QWidget *>(watched);
    if (!target)
        target = QApplication::activeWindow();
    QString helpFile = m_applicationHelpFile;
    // The nearest Form up the chain that names a help file takes precedence over the application's
    // file.
    for (QWidget *w = target; w; w = w->parentWidget())
        if (const auto *form = qobject_cast<Form *>(w); form && !form->helpFile().isEmpty()) {
            helpFile = form->helpFile();
            break;
        }
    // Without any help file, F1 is not consumed and goes on to the widget as usual.
    if (helpFile.isEmpty())
        return false;
    // The control's context where the help file has a page for it, else its window's.
    const HelpFile *f = file(helpFile);
    // An unreadable file has already been warned about in file(); the key is still consumed so
    // nothing else handles it.
    if (!f)
        return true;
    // The control's own context comes first, then each parent's, and the first one the file maps
    // is opened.
    for (const int context : helpContextsOf(target))
        if (f->contexts.contains(context)) {
            showContext(helpFile, context);
            return true;
        }
    // When no context on the chain is mapped, F1 opens the contents page.
    showContents(helpFile);
    return true;
}

} // namespace ui
