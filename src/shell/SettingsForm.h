#pragma once

#include "MenuForm.h"

#include <memory>

namespace shell {

struct ProgramContext;
class SettingsFile;

// A window that shows settings of a file of the data folder: the file is loaded as the window
// is made (loadSettings), and closing the window, in any way, stores the values (FormClose);
// when the file cannot be written the error is shown and the window stays open.
class SettingsForm : public ui::MenuForm
{
    Q_OBJECT

public:
    SettingsForm(ProgramContext &context, const QString &formName, QWidget *parent = nullptr);
    ~SettingsForm() override;

    // Stores the values and writes the file, then lets the loaded file go. Throws FileError when
    // the file cannot be written; the loaded file then stays, so closing can be tried again.
    virtual void FormClose() = 0;

    // Closes only when FormClose succeeded; once stored, a second close only closes.
    void done(int result) override;

protected:
    // Loads the named file of the data folder.
    void loadSettings(const QString &fileName);

    ProgramContext &m_context;
    std::unique_ptr<SettingsFile> m_ini; // the loaded file, from creation to close
};

} // namespace shell
