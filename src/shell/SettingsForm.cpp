/*
 * Loads a data-folder settings file for the window and lets it close only after its values are
 * stored.
 */
#include "SettingsForm.h"

#include "ProgramContext.h"
#include "SettingsFile.h"

#include <QDir>

namespace shell {

SettingsForm::SettingsForm(ProgramContext &context, const QString &formName, QWidget *parent)
    : ui::MenuForm(*context.runner, formName, parent)
    , m_context(context)
{
}

SettingsForm::~SettingsForm() = default;

void SettingsForm::loadSettings(const QString &fileName)
{
    m_ini = std::make_unique<SettingsFile>(QDir(m_context.DataFolder).filePath(fileName));
}

void SettingsForm::done(int result)
{
    // A null m_ini means FormClose already stored and released the file.
    if (!m_ini || guarded([this] { FormClose(); }))
        ui::MenuForm::done(result);
}

} // namespace shell
