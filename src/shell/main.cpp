// The program's entry point: checks for a display, then shows the main form.
#include "equation/equation.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/media/media_player.h"
#include "platform/ui/rectangle.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char* g_program = "lumora";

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
    // Canvas text draws its "~E" equations with the equation editor's row.
    lumora::equation::RegisterEquationRow();
    for (const QString& message : heldMessages())
        std::fprintf(stderr, "%s\n", qPrintable(message));
    heldMessages().clear();
    QApplication::setApplicationName(QStringLiteral("Lumora"));

    using namespace lumora::ui;
    TForm form;
    TForm::SetMainForm(&form);
    form.SetCaption(QStringLiteral("Lumora"));
    form.SetClientSize(1024, 768);
    auto* banner = new TRectangle(&form);
    banner->SetParent(&form);
    banner->SetAlign(TAlignLayout::Top);
    banner->SetHeight(64);
    banner->SetFill(QColor(0x1E, 0x5A, 0x96));
    banner->SetStroke(Qt::transparent);
    auto* title = new TLabel(&form);
    title->SetParent(banner);
    title->SetAlign(TAlignLayout::Client);
    title->SetMargins(TBounds(24, 0, 24, 0));
    title->SetFont(TFontSpec{QStringLiteral("DejaVu Sans"), 28, fsBold});
    title->SetFontColor(Qt::white);
    title->SetText(QStringLiteral("Lumora"));
    form.Show();
    // Closing the main form closes its window, the last one: the event loop ends, and the
    // form frees its controls on the way out of main.
    return app.exec();
}
