// The program's entry point: checks for a display, then starts through the splash.
#include "editor/model/editor_paras.h"
#include "equation/equation.h"
#include "scene/effects/effect_kinds.h"
#include "scene/interactive/interactive_kinds.h"
#include "scene/objects/object_kinds.h"
#include "scene/script/script_host_impl.h"
#include "shell/forms/document_editor_form.h"
#include "shell/main/splash.h"
#include "services/sound_player.h"

#include "platform/ui/form.h"
#include "platform/ui/media/media_player.h"
#include "platform/ui/style_hints.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char* g_program = "lumora";
QElapsedTimer g_started;

void sayNoDisplay()
{
    std::fprintf(stderr, "Lumora needs a display: start it from a desktop session, or run it "
                         "under a virtual display with: xvfb-run -a %s\n", g_program);
}

// While the platform starts, Qt's messages are held back: when no display can be opened
// (DISPLAY names a server that is not there, say), Qt would print several lines and abort;
// the user gets the one line above instead. Otherwise the held messages are printed.
std::vector<QString>& heldMessages()
{
    static std::vector<QString> held;
    return held;
}

void startupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        sayNoDisplay();
        std::_Exit(1);
    }
    heldMessages().push_back(message);
}

bool haveDisplay()
{
    // An explicit platform (offscreen, vnc, ...) is the user's choice: let Qt try it.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv)
{
    g_started.start();
    if (argc > 0 && argv[0])
        g_program = argv[0];
    if (!haveDisplay()) {
        sayNoDisplay();
        return 1;
    }
    // Before Qt's first multimedia use: sounds and videos share one media backend.
    lumora::ui::ChooseMediaBackend();
    const QtMessageHandler previous = qInstallMessageHandler(startupMessageHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    // The layers below the control tree read the style's answers from here on.
    lumora::ui::ApplyStyleHints();
    // Canvas text draws its "~E" equations with the equation editor's row.
    lumora::equation::RegisterEquationRow();
    // Paragraph bullets draw the glyph table's outlines.
    lumora::editor::UseGlyphTableBullets();
    // Scenes run their macros through the scripting language.
    lumora::scene::RegisterSceneScriptHost();
    lumora::scene::RegisterSceneObjectKinds();
    lumora::scene::RegisterSceneEffectKinds();
    lumora::scene::RegisterSceneInteractiveKinds();
    for (const QString& message : heldMessages())
        std::fprintf(stderr, "%s\n", qPrintable(message));
    heldMessages().clear();
    QApplication::setApplicationName(QStringLiteral("Lumora"));

    // `--editor [file]` opens the document editor in a window of its own instead of the
    // start screen.
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 2 && args.at(1) == u"--editor") {
        auto* editorForm = new lumora::shell::TDocumentEditorFrm();
        if (args.size() >= 3)
            editorForm->OpenFile(args.at(2));
        editorForm->Show();
        const int code = app.exec();
        delete editorForm;
        lumora::services::FreeBassAudio();
        return code;
    }

    // The program main makes only the splash; the splash makes the data module and the
    // main form and hands over to them. A second start is not refused (see
    // CountRunningInstances).
    if (lumora::shell::CountRunningInstances(QStringLiteral("lumora")) >= 2)
        return 0;
    auto* splash = new lumora::shell::TLMSplashFrm();
    // The start-up timing (scripts/startup-time.py): the time from main to the shown main
    // form goes to stderr and the program ends at once.
    if (qEnvironmentVariableIsSet("LUMORA_STARTUP_REPORT")) {
        splash->OnMainFormShown = [](lumora::shell::TLumMainFrm*) {
            std::fprintf(stderr, "lumora: main form shown after %lld ms\n", static_cast<long long>(g_started.elapsed()));
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        };
    }
    splash->Show();
    const int code = app.exec();
    // The forms and the data module go with the event loop; the sound library last.
    lumora::shell::FreeStartedForms();
    lumora::services::FreeBassAudio();
    return code;
}
