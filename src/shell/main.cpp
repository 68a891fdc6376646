// The program's entry point: checks for a display, then shows the main form.
#include <QApplication>
#include <QWidget>

#include <cstdio>

namespace {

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
    if (!haveDisplay()) {
        std::fprintf(stderr, "Lumora needs a display: start it from a desktop session, or run it "
                             "under a virtual display with: xvfb-run -a %s\n", argv[0]);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Lumora"));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
