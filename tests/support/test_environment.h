#pragma once
// What the entry points of the test executables share: a fresh HOME, so no test ever sees or
// writes the real user's files, and the run of every test under an application object.

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace lumora::test {

// A temporary folder made HOME for as long as it lives (and removed with it); the HOME before
// it comes back when it goes, so a test may make its own inside the executable's. The per-user
// folders Qt asks for (QStandardPaths) follow HOME only when the XDG variables are unset, so
// they are unset too.
class FreshHome {
public:
    FreshHome();
    ~FreshHome();
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;
    // false when the folder could not be made (HOME is then left alone).
    bool isValid() const { return m_dir.isValid(); }

private:
    QByteArray m_previous;
    bool m_hadPrevious = false;
    QTemporaryDir m_dir;
};

// Runs every test of the executable in a fresh HOME, with an application object of kind App
// (QCoreApplication below the control tree, QApplication for it) made first; `started`,
// when given, runs once the application object exists. 2 when no fresh HOME could be made.
template <class App>
int RunAllTests(int argc, char** argv, void (*started)() = nullptr)
{
    ::testing::InitGoogleTest(&argc, argv);
    const FreshHome home;
    if (!home.isValid())
        return 2;
    App app(argc, argv);
    if (started)
        started();
    return RUN_ALL_TESTS();
}

} // namespace lumora::test
