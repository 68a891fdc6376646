// The LISTENING section of the main form's task menu over the installed courses, and the task
// ids 7000 + i that open course i. Courses are laid into the test home's Listenings folder and
// taken away again, so the other tests see none.

#include "shell/main/main_form.h"

#include "lessons/listening/listening_frame.h"
#include "lessons/listening/listening_manager.h"
#include "services/data_module.h"

#include "lessons/listening/course_fixtures.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"
#include "support/test_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::ListeningManager;
using lumora::shell::TLumMainFrm;
using lumora::shell::TTaskMenuItem;

// The test home is set when the tests start, after static initialisation.
QString lumoraFolder()
{
    return lumora::os::homeFolder() + QStringLiteral("/Lumora");
}

void writeCourse(const QString& folder, const char* name)
{
    lumora::lessons::test::CourseBytes dat(0);
    dat.text(9, name);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const auto& [file, bytes] : {std::pair{"Listen.dat", dat.b}, {"Listen.oda", QByteArray("table")},
                                      {"Listen.rsf", QByteArray("pictures")}}) {
        QFile f(folder + u'/' + QLatin1String(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
}

struct ListeningMenuFixture {
    // Other tests start from a home without our folder.
    const bool homeHadLumora = QDir(lumoraFolder()).exists();
    const QString listenings = lumoraFolder() + QStringLiteral("/Listenings");
    services::TLMDataObj dm;
    TLumMainFrm form;
    ListeningMenuFixture()
    {
        form.SetClientSize(1366, 768);
        form.Setup(nullptr, {});
    }
    ~ListeningMenuFixture()
    {
        for (const char* folder : {"A-Easy", "B-Business", "DemoCourse"})
            QDir(listenings + u'/' + QLatin1String(folder)).removeRecursively();
        ListeningManager().GetListeningList();
        form.ListeningsChanged();
        if (!homeHadLumora)
            QDir(lumoraFolder()).removeRecursively();
    }
    // The entries between the LISTENING header and the next one.
    std::vector<TTaskMenuItem> listeningSection() const
    {
        std::vector<TTaskMenuItem> section;
        bool inside = false;
        for (const TTaskMenuItem& m : form.TaskMenu()) {
            if (m.Header)
                inside = m.Caption == QStringLiteral("~B LISTENING");
            else if (inside)
                section.push_back(m);
        }
        return section;
    }
    // The course's module frame the id opened, null when it opened none.
    lumora::lessons::TLMListeningFrm* open(int id)
    {
        form.ViewTask(id);
        if (form.Waiting()->Enabled())
            form.WaitingTimer(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dynamic_cast<lumora::lessons::TLMListeningFrm*>(form.ChildWin());
    }
};

} // namespace

TEST(ListeningMenu, TheSectionFollowsTheInstalledCoursesAndEachIdOpensItsCourse)
{
    ListeningMenuFixture f;
    ASSERT_EQ(ListeningManager().Path(), f.listenings);
    auto none = f.listeningSection();
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].Caption, QStringLiteral("(no Listenings installed)"));
    EXPECT_EQ(none[0].Data, services::kTaskNoListening);
    EXPECT_FALSE(none[0].Enabled);
    EXPECT_EQ(f.open(7000), nullptr);
    f.open(services::kTaskStart);

    writeCourse(f.listenings + QStringLiteral("/B-Business"), "Business English");
    writeCourse(f.listenings + QStringLiteral("/A-Easy"), "Easy Listening");
    ListeningManager().GetListeningList();
    f.form.ListeningsChanged();
    const auto two = f.listeningSection();
    ASSERT_EQ(two.size(), 2u);
    const struct {
        const char* Caption;
        int Data;
    } expected[] = {{"Easy Listening", 7000}, {"Business English", 7001}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(two[i].Caption, QString::fromLatin1(expected[i].Caption));
        EXPECT_EQ(two[i].Data, expected[i].Data);
        EXPECT_TRUE(two[i].Enabled);
        EXPECT_EQ(two[i].Icon, 5);
    }
    f.form.ShowMenu();
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("main_form_menu_two_listenings_1366x768"));
    f.form.HideMenu();

    for (const auto& c : expected) {
        SCOPED_TRACE(c.Caption);
        auto* frame = f.open(c.Data);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->Title, QString::fromLatin1(c.Caption));
        EXPECT_EQ(f.form.CurrentTaskID(), c.Data);
    }
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("main_form_listening_course_1366x768"));
    EXPECT_EQ(f.open(7002), nullptr);

    // A removal moves the later course up: 7001 no longer opens anything.
    ListeningManager().RemoveListening(QStringLiteral("easy listening"));
    f.form.ListeningsChanged();
    const auto one = f.listeningSection();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].Caption, QStringLiteral("Business English"));
    EXPECT_EQ(one[0].Data, 7000);
    EXPECT_EQ(f.open(7001), nullptr);
    ASSERT_NE(f.open(7000), nullptr);
    EXPECT_EQ(f.form.ChildWin()->Title, QStringLiteral("Business English"));
}

// The built-in demonstration course, installed from its pack on the content server the way a
// downloaded course is, appears in the menu under its own name and opens.
TEST(ListeningMenu, TheDemonstrationCourseInstalledFromItsPackIsListed)
{
    const QString pack = QDir(qEnvironmentVariable("LUMORA_PROGRAM_DATA")
                              + QStringLiteral("/../server/QRTApps/LumoraXT/Listenings"))
                             .absoluteFilePath(QStringLiteral("DemoCourse.zip"));
    if (!QFileInfo::exists(pack))
        GTEST_SKIP() << "the build has not made the course pack";
    ListeningMenuFixture f;
    // The install takes (and deletes) its copy of the download.
    QTemporaryDir download;
    const QString copy = download.filePath(QStringLiteral("dwnfile.zip"));
    ASSERT_TRUE(QFile::copy(pack, copy));
    ASSERT_TRUE(ListeningManager().AddListening(copy, QStringLiteral("DemoCourse")));
    EXPECT_FALSE(QFileInfo::exists(copy));
    f.form.ListeningsChanged();
    const auto section = f.listeningSection();
    ASSERT_EQ(section.size(), 1u);
    EXPECT_EQ(section[0].Caption, QStringLiteral("Demo Course"));
    EXPECT_EQ(section[0].Data, 7000);
    f.form.ShowMenu();
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("main_form_menu_demo_course_1366x768"));
    f.form.HideMenu();
    auto* frame = f.open(7000);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Title, QStringLiteral("Demo Course"));
}
