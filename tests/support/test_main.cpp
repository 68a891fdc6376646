// Entry point of the test executables on the control tree: a QApplication on the offscreen
// platform (unless the run names another) and a fresh HOME (test_environment.h).
#include "support/test_environment.h"

#include "platform/ui/style_hints.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The style's answers reach the layers below the control tree as in the program.
    return lumora::test::RunAllTests<QApplication>(argc, argv, &lumora::ui::ApplyStyleHints);
}
