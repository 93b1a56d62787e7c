#include "Form.h"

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

int Form::showModal()
{
    return m_runner.runDialog(*this);
}

void setHelpContext(QWidget *widget, int context)
{
    widget->setProperty(HelpContextProperty, context);
}

int helpContextOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *form = qobject_cast<const Form *>(w); form && form->helpContext() != 0)
            return form->helpContext();
        const QVariant context = w->property(HelpContextProperty);
        if (context.isValid() && context.toInt() != 0)
            return context.toInt();
    }
    return 0;
}

} // namespace ui
