// Task 14 on the real main form over small lesson tables and a small learning game put in the
// program data folder: the start screen's button opens the beginner grammar course on the kept
// lesson, the lesson's VOCABULARY opens its word cards, a card speaks, the learning game starts
// and a sound it asks for is answered; back to the lesson. Every state is drawn.

#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "lessons/common/module_config.h"
#include "lessons/vocabulary/abc_grammar_frame.h"
#include "lessons/vocabulary/abc_vocabulary_frame.h"

#include "services/data_module.h"
#include "services/sound_player.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "exercises/tracker.h"
#include "platform/ui/layout.h"
#include "scene/viewer/viewer.h"

#include "../../lessons/vocabulary/abc_fixtures.h"
#include "main_form_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::TLMABCGramFrm;
using lumora::lessons::TLMABCVocFrm;
using lumora::lessons::TLMVocCard;

TEST(BeginnerGrammarTask, ALearnerOpensALessonItsWordsAndALearningGame)
{
    lumora::test::MainFormFixture f;
    QTemporaryDir dir;
    // The program data of this test: the shipped interface pack, the lessons and the game.
    const QString shipped = f.dm.AppAlias->Path();
    f.dm.AppAlias->SetPath(dir.filePath(QStringLiteral("app")));
    f.dm.DataAlias->SetPath(dir.filePath(QStringLiteral("data")));
    QDir().mkpath(f.dm.AppAlias->Path());
    QDir().mkpath(QFileInfo(f.dm.DataAlias->GetFullPath(QStringLiteral("x"))).path());
    ASSERT_TRUE(QFile::copy(QDir(shipped).filePath(QStringLiteral("LMGUI.rsf")),
                            QDir(f.dm.AppAlias->Path()).filePath(QStringLiteral("LMGUI.rsf"))));
    lumora::lessons::abc_fixtures::makeLessons(f.dm.AppAlias->Path());
    ASSERT_TRUE(lumora::lessons::abc_fixtures::writeGameScene(
        dir.path(), QDir(f.dm.AppAlias->Path()).filePath(QStringLiteral("Learning.gmf"))));
    ASSERT_TRUE(lumora::lessons::WriteModuleInt(lumora::lessons::kABCGrammarKey, 1));
    std::vector<QString> asked;
    TLMVocCard::SoundSource() = [&asked](const QString& word) {
        asked.push_back(word);
        return QByteArray("mp3:" + word.toUtf8());
    };

    base::TDexButton* start = nullptr;
    for (const auto& b : f.form.Starter()->TaskButtons())
        if (b.TaskID == services::kTaskBeginnerGrammar)
            start = b.Button;
    ASSERT_NE(start, nullptr);
    test::ClickButton(start);
    TLMABCGramFrm* g = f.opened<TLMABCGramFrm>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(f.form.lbTaskTitle->Text(), QStringLiteral("GRAMMAR FOR BEGINNERS"));
    EXPECT_EQ(g->CurrentRecord(), 1);
    EXPECT_TRUE(g->lbLesTitle->Text().contains(QStringLiteral("LESSON 1:")));
    f.save("beginner_grammar_task_lesson");

    test::ClickButton(g->cmdVoc);
    g->WaitingTimer();
    TLMABCVocFrm* voc = g->VocForm();
    ASSERT_NE(voc, nullptr);
    ASSERT_EQ(voc->Cards().size(), 3u);
    voc->Cards()[0]->Speak(voc->Speaker);
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("one")});
    f.save("beginner_grammar_task_cards");

    test::ClickButton(voc->cmdLearn);
    voc->WaitingTimer();
    ASSERT_TRUE(voc->Player->Playing());
    QByteArray buffer;
    EXPECT_TRUE(voc->Player->Player()->MainScene().RequireBuffer(QStringLiteral("1"), QStringLiteral("0"), buffer));
    EXPECT_EQ(buffer, QByteArray("mp3:one"));
    f.save("beginner_grammar_task_game");

    test::ClickButton(voc->cmdBack);
    EXPECT_EQ(g->VocForm(), nullptr);
    EXPECT_TRUE(g->panMain->Visible());
    TLMVocCard::SoundSource() = nullptr;
    lumora::lessons::WriteModuleInt(lumora::lessons::kABCGrammarKey, 0);
}

// The same path on the program's own data: the course's first lesson, its menu of lessons,
// the cards of its word list and the learning game the word lists play.
TEST(BeginnerGrammarTask, TheBuiltInCourseOpensItsFirstLessonWordsAndGame)
{
    lumora::test::MainFormFixture f;
    ASSERT_TRUE(lumora::lessons::WriteModuleInt(lumora::lessons::kABCGrammarKey, 1));
    f.form.TaskSelected(services::kTaskBeginnerGrammar);
    TLMABCGramFrm* g = f.opened<TLMABCGramFrm>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->CurrentRecord(), 1);
    EXPECT_TRUE(g->lbLesTitle->Text().contains(QStringLiteral("LESSON 1:")));
    EXPECT_GE(g->Units->Tracker().ItemCount(), 20);
    ASSERT_TRUE(g->cmdVoc->Visible());
    f.save("beginner_grammar_builtin_lesson");

    test::ClickButton(g->cmdVoc);
    g->WaitingTimer();
    TLMABCVocFrm* voc = g->VocForm();
    ASSERT_NE(voc, nullptr);
    EXPECT_GE(voc->Cards().size(), 10u);
    f.save("beginner_grammar_builtin_cards");

    test::ClickButton(voc->cmdLearn);
    voc->WaitingTimer();
    ASSERT_TRUE(voc->Player->Playing());
    f.save("beginner_grammar_builtin_game");
    test::ClickButton(voc->cmdBack);
    EXPECT_EQ(g->VocForm(), nullptr);
    lumora::lessons::WriteModuleInt(lumora::lessons::kABCGrammarKey, 0);
}

} // namespace
