// Entry point of the test executables below the control tree: a QCoreApplication, so no
// platform plugin and no window, and a fresh HOME (test_environment.h). Executables on this
// entry point link QtCore alone: a library that reaches for QtGui fails to link them.
#include "support/test_environment.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    return lumora::test::RunAllTests<QCoreApplication>(argc, argv);
}
