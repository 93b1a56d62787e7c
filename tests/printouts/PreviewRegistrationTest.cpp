/*
 * Checks that start-up registers the preview object handed to it as the program's report preview,
 * keeps it registered while the start-up object lives and clears it when that object is destroyed.
 * The fixture wires a scripted dialog runner, a help system and a printer list into the program
 * context. It also supplies a start-up environment rooted in a fresh temporary program folder. A
 * second case shows the registration happens even when an earlier start-up step reports an error.
 */
#include "HelpSystem.h"
#include "Printers.h"
#include "ProgramContext.h"
#include "Report.h"
#include "ScriptedRunner.h"
#include "Start.h"
#include "TempFolder.h"
#include "prev2_32.h"

#include <QDir>
#include <QPointer>

#include <gtest/gtest.h>

using namespace printouts;

namespace {

QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// Start-up in a fresh program folder, with the program's preview handed to the main window.
class PreviewRegistrationTest : public ::testing::Test
{
protected:
    // The context only points at the fixture's own members, so every TfmStart built from it must
    // be gone before the fixture is.
    PreviewRegistrationTest()
    {
        context.runner = &runner;
        context.help = &help;
        context.printers = &printers;
    }

    // Built anew on each call: the program folder is the current directory, and the screen width
    // and locale are fixed, so start-up sees the same conditions on every run.
    shell::StartupEnvironment environment() const
    {
        shell::StartupEnvironment e;
        e.arguments = QStringList { str("orvalen") };
        e.currentDirectory = program.path();
        e.screenWidth = [] { return 1024; };
        e.locale = [] { return QLocale(QLocale::English, QLocale::UnitedKingdom); };
        return e;
    }

    TempFolder program;
    ScriptedRunner runner;
    // Members are initialised in declaration order, so runner must stay declared above help, which
    // is built from it.
    ui::HelpSystem help { runner };
    ui::PrinterList printers;
    shell::ProgramContext context;
};

} // namespace

TEST_F(PreviewRegistrationTest, StartUpRegistersTheProgramsPreviewUntilTheMainWindowGoes)
{
    {
        // The inner block ends this start-up object's life before the final check of the test.
        shell::TfmStart start(context);
        auto preview = std::make_unique<TQRMDIPreviewInterface>(runner, &printers);
        TQRMDIPreviewInterface *registered = preview.get();
        start.setPreviewInterface(std::move(preview));
        // Handing the preview over does not register it yet; only FormCreate does.
        EXPECT_EQ(reports::previewInterface(), nullptr);
        start.FormCreate(environment());
        EXPECT_TRUE(runner.messages.isEmpty());
        EXPECT_EQ(reports::previewInterface(), registered);

        // a report previewed from now on shows in the program's preview
        reports::Report report(str("qrList"));
        report.addBand(reports::BandType::Title, str("Title"), 20)
            .add<reports::Label>(str("lbTitle"), QRectF(0, 0, 50, 6), str("Customers"));
        // Queued before the preview runs; the handler checks the title, rejects the window and
        // returns that result as the modal result.
        runner.expectDialog(str("TfrmNetScapePreview"), [](QDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), str("Preview - page 1"));
            dialog.reject();
            return dialog.result();
        });
        report.preview();
        EXPECT_TRUE(runner.finished());
    }
    // With the start-up object destroyed, nothing is registered any more.
    EXPECT_EQ(reports::previewInterface(), nullptr);
}

TEST_F(PreviewRegistrationTest, ThePreviewIsRegisteredAlsoWhenAnEarlierStepFails)
{
    // a settings file that cannot be read stops the start-up steps early
    QDir().mkpath(program.file(str("Databases/OrvalenI.ini")));
    shell::TfmStart start(context);
    auto preview = std::make_unique<TQRMDIPreviewInterface>(runner, &printers);
    TQRMDIPreviewInterface *registered = preview.get();
    start.setPreviewInterface(std::move(preview));
    start.FormCreate(environment());
    // Exactly one error from the failed step, yet the preview is registered all the same.
    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(runner.messages[0].kind, ui::MessageKind::Error);
    EXPECT_EQ(reports::previewInterface(), registered);
}
