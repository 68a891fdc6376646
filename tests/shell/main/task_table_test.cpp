// Every task id of the main form on the real form over the shipped program data: each opens its
// module frame under its title, from its start screen button and from its side menu entry, and
// whichever module is current the references panel, the tables menu and the word pictures stay
// reachable; the ids that have no module open nothing and keep the title; the listening task
// opens the first installed course.

#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "dictionaries/module/dict_manager.h"
#include "dictionaries/module/ev_dic_frm.h"
#include "dictionaries/module/reference_frm.h"
#include "dictionaries/module/show_pic_form.h"
#include "dictionaries/reference_views/irr_verbs_frm.h"
#include "lessons/listening/listening_frame.h"
#include "lessons/listening/listening_manager.h"

#include "lessons/listening/course_fixtures.h"
#include "main_form_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

using namespace lumora;
using lumora::lessons::ListeningManager;
using lumora::shell::TLMStartFrm;
using lumora::shell::TLumMainFrm;
using lumora::shell::TTaskMenuItem;

// The class of a frame without its namespaces.
QString className(const services::TLMChildFrm& frame)
{
    // Set by the demangler: 0 means success, and any other value makes the raw type name the
    // result.
    int status = 0;
    // The demangler returns a buffer from malloc, so the pointer is given std::free as its deleter
    // instead of the default delete.
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(frame).name(), nullptr, nullptr, &status), std::free);
    const QString full = QString::fromLatin1(status == 0 && name ? name.get() : typeid(frame).name());
    // Section -1 is the part after the last separator: "lumora::lessons::TLMSpeakingFrm" gives
    // "TLMSpeakingFrm". A name with no "::" comes back whole.
    return full.section(QStringLiteral("::"), -1);
}

// One expected module: Frame is compared with the run-time class name from className, Title with
// the frame's own title as written and, in capitals, with the main form's title label.
struct TTaskRow {
    int ID;
    const char* Frame;
    const char* Title;
};

// The table is checked in both directions: each row needs a start screen button and an enabled
// menu entry, and each start screen button needs a row. A task button added to the start screen
// therefore needs a line here too.
const TTaskRow kTasks[] = {
    {services::kTaskVocabulary, "TLMVocabularyFrm", "Vocabulary Study"},
    {services::kTaskGrammar, "TLMGrammarFrm", "Grammar for Advancers"},
    {services::kTaskReading, "TLMReadingFrm", "Reading Books"},
    {services::kTaskWriting, "TLMWritingFrm", "Writing Assistant"},
    {services::kTaskAdvancedConversations, "TLMConversationFrm", "Advanced Conversations"},
    {services::kTaskExamDesign, "TLMQADesignFrm", "Design Q&A Exams"},
    {services::kTaskQALibrary, "TLMQALibraryFrm", "Create Q&A Library"},
    {services::kTaskExamTest, "TLMQATestFrm", "Exam Tests (Q&A)"},
    {services::kTaskCrossword, "TLMCrosswordFrm", "Crossword Puzzle"},
    {services::kTaskBeginnerGrammar, "TLMABCGramFrm", "Grammar for Beginners"},
    {services::kTaskPronunciations, "TLMPronunciationFrm", "Pronunciations"},
    {services::kTaskBasicConversations, "TLMSpeakingFrm", "Basic Conversations"},
};

// Gives null when no button carries the id, so callers assert on the result before using it.
base::TDexButton* startButton(const TLMStartFrm& start, int id)
{
    for (const auto& b : start.TaskButtons())
        if (b.TaskID == id)
            return b.Button;
    return nullptr;
}

// The result counts header rows as well, because ChooseMenuItem, TaskMenu and GetListItem are all
// given it as a position in the whole menu. Headers are only passed over as matches; -1 means no
// entry has the id.
int menuIndex(const TLumMainFrm& form, int id)
{
    const auto& menu = form.TaskMenu();
    for (std::size_t i = 0; i < menu.size(); ++i)
        if (!menu[i].Header && menu[i].Data == id)
            return int(i);
    return -1;
}

struct TaskTableFixture : lumora::test::MainFormFixture {
    void backToStart()
    {
        // An ASSERT in a void helper like this one leaves only the helper, so the calling test
        // carries on after a failure.
        form.TaskSelected(services::kTaskStart);
        ASSERT_NE(opened<TLMStartFrm>(), nullptr);
    }
    void expectModule(const TTaskRow& row)
    {
        // Asking for the base class accepts any module, so a wrong one is reported by its class
        // name below rather than as a null pointer.
        services::TLMChildFrm* frame = opened<services::TLMChildFrm>();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(form.CurrentTaskID(), row.ID);
        EXPECT_EQ(className(*frame).toStdString(), row.Frame);
        EXPECT_EQ(frame->Title.toStdString(), row.Title);
        // The frame keeps the mixed-case title while the form shows capitals: "Exam Tests (Q&A)"
        // becomes "EXAM TESTS (Q&A)".
        EXPECT_EQ(form.lbTaskTitle->Text(), QString::fromLatin1(row.Title).toUpper());
        EXPECT_TRUE(frame->Visible());
        EXPECT_EQ(frame->Parent(), form.layoutContent);
    }
    // Over the current module: a word looked up shows in the references panel, the tables menu
    // opens its first table, and a word picture shows.
    void expectReferencesReachable()
    {
        namespace dict = lumora::dictionaries;
        form.SearchEDic(QStringLiteral("cheap"), 0, false, false, true);
        // With this dictionary inactive only the word check is left out; the tables and the
        // picture are still checked.
        if (form.References()->Manager().EVDic()->Active()) {
            auto* view = dynamic_cast<dict::TLMEVDicFrm*>(form.References()->View(dict::rkEVDic));
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->EWordDisplaying(), QStringLiteral("cheap"));
        }
        form.cmdTables->OnClick(form.cmdTables);
        EXPECT_TRUE(form.ltPopups->Visible());
        EXPECT_TRUE(form.menuTables->Visible());
        form.ShowTable(0);
        ASSERT_NE(form.IrrVerbs(), nullptr);
        EXPECT_TRUE(form.IrrVerbs()->Visible());
        // Closes the popup layer again, so the next module's check of it starts from a hidden
        // layer.
        form.ltPopupsClick(form.ltPopups);
        EXPECT_FALSE(form.ltPopups->Visible());
        form.ShowIllustration(0, nullptr, QStringLiteral("cheap"), 0);
        ASSERT_NE(form.ShowPic(), nullptr);
        EXPECT_TRUE(form.ShowPic()->IsShown());
        // The picture is hidden before the next module opens, so that a later IsShown check can't
        // pass on a picture left from this one.
        form.ShowPic()->Hide();
    }
};

// One form serves all the rows, so each of the two routes ends by going back to the start screen;
// otherwise the second route could pass on the frame the first one had opened.
TEST(TaskTable, EveryTaskOpensItsModuleFromTheStartScreenAndTheSideMenu)
{
    TaskTableFixture f;
    for (const TTaskRow& row : kTasks) {
        SCOPED_TRACE(row.Title);
        base::TDexButton* button = startButton(*f.form.Starter(), row.ID);
        ASSERT_NE(button, nullptr);
        // The handler is tested before the call because it is invoked directly, without a real
        // mouse click.
        ASSERT_TRUE(button->OnClick);
        button->OnClick(button);
        f.expectModule(row);
        f.save(qPrintable(QStringLiteral("task_table_%1_1366x768").arg(row.ID)));
        f.expectReferencesReachable();
        f.backToStart();

        const int index = menuIndex(f.form, row.ID);
        ASSERT_GE(index, 0);
        EXPECT_TRUE(f.form.TaskMenu()[std::size_t(index)].Enabled);
        f.form.ShowMenu();
        f.form.ChooseMenuItem(index);
        EXPECT_FALSE(f.form.MenuShown());
        f.expectModule(row);
        f.backToStart();
    }
    // Every task button of the start screen is one of the table's.
    for (const auto& b : f.form.Starter()->TaskButtons()) {
        // The loop above goes from table to buttons; this one goes from buttons to table and
        // prints the id of a button that has no row.
        bool known = false;
        for (const TTaskRow& row : kTasks)
            known = known || row.ID == b.TaskID;
        EXPECT_TRUE(known) << b.TaskID;
    }
}

TEST(TaskTable, IdsWithoutAModuleOpenNothingAndKeepTheTitle)
{
    TaskTableFixture f;
    // A module is opened first so that there is a title to keep and a frame whose disappearance
    // can be seen.
    f.form.TaskSelected(services::kTaskVocabulary);
    ASSERT_NE(f.opened<services::TLMChildFrm>(), nullptr);
    const QString title = f.form.lbTaskTitle->Text();
    const int ids[] = {1, 11, 13, services::kTaskMovies, services::kTaskNoListening, 7000, 7999, 18, 21, 999};
    for (int id : ids) {
        SCOPED_TRACE(id);
        f.form.TaskSelected(id);
        EXPECT_EQ(f.opened<services::TLMChildFrm>(), nullptr);
        // The current id still follows the request, even though no frame is opened for it.
        EXPECT_EQ(f.form.CurrentTaskID(), id);
        EXPECT_EQ(f.form.lbTaskTitle->Text(), title);
    }
    // The movies' menu entry is chosen like any other and opens nothing either: the start
    // screen is only hidden (it is kept), the title stays; the listening placeholder cannot be
    // chosen.
    f.backToStart();
    const int movies = menuIndex(f.form, services::kTaskMovies);
    ASSERT_GE(movies, 0);
    f.form.ShowMenu();
    f.form.ChooseMenuItem(movies);
    services::TLMChildFrm* left = f.opened<services::TLMChildFrm>();
    // Either no frame is left or the hidden start screen is; a visible start screen or any other
    // frame fails.
    EXPECT_TRUE(left == nullptr || (left == f.form.Starter() && !left->Visible()));
    EXPECT_EQ(f.form.CurrentTaskID(), services::kTaskMovies);
    EXPECT_EQ(f.form.lbTaskTitle->Text(), QStringLiteral("START"));
    f.backToStart();
    const int none = menuIndex(f.form, services::kTaskNoListening);
    ASSERT_GE(none, 0);
    EXPECT_FALSE(f.form.TaskMenu()[std::size_t(none)].Enabled);
    EXPECT_EQ(f.form.toolList->GetListItem(none)->TextColor, f.form.toolList->Model().NumberColor());
    f.form.ShowMenu();
    f.form.ChooseMenuItem(none);
    // Choosing a disabled entry leaves the menu open, unlike a successful choice, so the test
    // closes it itself.
    EXPECT_TRUE(f.form.MenuShown());
    f.form.HideMenu();
    EXPECT_EQ(f.form.CurrentTaskID(), services::kTaskStart);
    f.save("task_table_start_after_the_placeholder");
}

TEST(TaskTable, TheListeningTaskOpensTheFirstInstalledCourse)
{
    TaskTableFixture f;
    const QString folder = ListeningManager().Path() + QStringLiteral("/A-First");
    // Tested before anything is written: an installed course could come first in the list and take
    // the place of the one built here.
    const bool hadCourses = ListeningManager().GetCount() > 0;
    if (hadCourses)
        GTEST_SKIP() << "courses are installed in the test home";
    lumora::lessons::test::CourseBytes dat(0);
    dat.text(9, "First Course");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The first element is spelled as a std::pair to fix the list's type; the other two braces
    // convert to it. Only Listen.dat gets built course bytes, the other two just short filler
    // text.
    for (const auto& [file, bytes] : {std::pair{"Listen.dat", dat.b}, {"Listen.oda", QByteArray("table")},
                                      {"Listen.rsf", QByteArray("pictures")}}) {
        // The file object ends with each pass, which flushes and closes it before the course list
        // is read.
        QFile out(folder + u'/' + QLatin1String(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // The manager's list is refreshed before the form is told of the change; the clean-up at the
    // end keeps the same order.
    ListeningManager().GetListeningList();
    f.form.ListeningsChanged();

    // The id that opens nothing without courses now leads to the first course.
    f.form.TaskSelected(services::kTaskNoListening);
    auto* frame = f.opened<lumora::lessons::TLMListeningFrm>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Title, QStringLiteral("First Course"));
    f.backToStart();
    // The menu lists the first course under the base id, not under the id used above.
    const int index = menuIndex(f.form, services::kTaskListeningBase);
    ASSERT_GE(index, 0);
    f.form.ShowMenu();
    f.form.ChooseMenuItem(index);
    ASSERT_NE(f.opened<lumora::lessons::TLMListeningFrm>(), nullptr);
    EXPECT_EQ(f.form.lbTaskTitle->Text(), QStringLiteral("FIRST COURSE"));
    f.backToStart();

    QDir(folder).removeRecursively();
    ListeningManager().GetListeningList();
    f.form.ListeningsChanged();
}

} // namespace
