/*
 * Catches exceptions thrown while an event is delivered, so a failing handler shows an error
 * instead of ending the program.
 */
#include "Application.h"

#include "EngineError.h"
#include "Messages.h"

#include <cstdio>

namespace ui {

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::AbortError &) {
        // An abort is dropped without any message, and the event counts as handled.
        return true;
    } catch (const std::exception &e) {
        if (m_runner)
            showException(*m_runner, e, activeWindow());
        else
            std::fprintf(stderr, "%s\n", qPrintable(exceptionText(e)));
        return true;
    }
}

} // namespace ui
