/*
 * Implements the base window's construction, its centring on show and its modal run. It also
 * stores help contexts as a dynamic property on any widget and looks them up from a control
 * through its parents.
 */
#include "Form.h"

#include "FormParts.h"

#include <QVariant>

namespace ui {

namespace {
const char *const HelpContextProperty = "helpContext";
}

Form::Form(ModalRunner &runner, const QString &formName, QWidget *parent)
    : QDialog(parent)
    , m_runner(runner)
    , m_formName(formName)
{
    setObjectName(formName);
    // a window of the program has no "What's this" button; help is F1
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_centredOnScreen)
        centreOnScreen(*this);
}

int Form::showModal()
{
    return m_runner.runDialog(*this);
}

void setHelpContext(QWidget *widget, int context)
{
    widget->setProperty(HelpContextProperty, context);
}

QList<int> helpContextsOf(const QWidget *widget)
{
    QList<int> contexts;
    // A Form's own helpContext takes precedence over the property on the same widget. Zero means
    // none, so a zero on a widget is skipped and the walk goes on to its parent.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        int context = 0;
        if (const auto *form = qobject_cast<const Form *>(w))
            context = form->helpContext();
        if (context == 0)
            context = w->property(HelpContextProperty).toInt();
        if (context != 0)
            contexts << context;
    }
    return contexts;
}

int helpContextOf(const QWidget *widget)
{
    const QList<int> contexts = helpContextsOf(widget);
    // Zero when no widget on the chain has a context.
    return contexts.isEmpty() ? 0 : contexts.first();
}

} // namespace ui
