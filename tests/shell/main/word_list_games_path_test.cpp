// The learner's path to the games of their own word list on the real main form over the program
// data, in a home of its own: task 2, "Your Vocabulary", five words added, then the retyping
// game played to its score with the dictionary's word sounds, the learning and matching games
// started from it, and back to the input mode. The player runs on a driven clock; a picture of
// each step goes to the test output.

#include "vocabulary_path.h"

#include "lessons/vocabulary/user_page.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/multi_line_edit.h"
#include "controls/single_line_edit.h"
#include "platform/audio/audio.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/objects/object_kinds.h"
#include "scene/script/script_host_impl.h"
#include "scene/viewer/player.h"
#include "scene/viewer/viewer.h"

#include "support/driven_game.h"
#include "support/event_loop.h"
#include "support/test_environment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace lumora;
using lumora::lessons::TLMVocabularyFrm;
using lumora::lessons::TLMVocUserFrm;

std::string TextOf(scene::TDGScene& s, const char* name)
{
    scene::TDGObjBase* o = s.GetObjectName(QString::fromLatin1(name));
    EXPECT_NE(o, nullptr) << name;
    if (!o)
        return {};
    double number = 0;
    QString text;
    scene::TDGObjBase* other = nullptr;
    o->GetValue(scene::pcText, number, text, other);
    return text.toStdString();
}

TEST(WordListGamesPath, TheGamesOfTheLearnersWordsArePlayedFromTheMainForm)
{
    const QString evDic = qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/EVDic.oda");
    ASSERT_TRUE(QFileInfo::exists(evDic)) << "the build has made no EVDic.oda";
    // The scene kinds and the script language, as the program starts them.
    scene::RegisterSceneObjectKinds();
    scene::RegisterSceneScriptHost();
    const test::FreshHome home;
    ASSERT_TRUE(home.isValid());
    test::VocabularyRunMemory memory(lessons::VocUserMemory());
    test::MainFormFixture run;
    auto* page = test::OpenVocabularyPage<TLMVocUserFrm>(run.form, TLMVocabularyFrm::kUserPage);
    ASSERT_NE(page, nullptr);
    const std::map<std::string, std::string> words = {{"apple", "quả táo"}, {"river", "dòng sông"},
                                                      {"house", "ngôi nhà"}, {"school", "trường học"},
                                                      {"green", "màu xanh lá"}};
    for (const auto& [w, m] : words) {
        page->edWord->SetText(QString::fromStdString(w));
        page->edMeanings->SetText(QString::fromStdString(m));
        ASSERT_TRUE(page->cmdAdd->Enabled()) << w;
        page->cmdAdd->OnClick(page->cmdAdd);
        page->tornAni->Advance(1);
        page->moveAni->Advance(1);
    }
    ASSERT_EQ(page->WordList().size(), 5u);
    std::map<std::string, std::string> wordOf;
    for (const auto& [w, m] : words)
        wordOf[m] = w;

    page->Player->CreatePlayer();
    test::TDrivenGame game(*page->Player->Player());
    scene::TDGPlayer& player = game.Player();
    const auto frame = [&] { game.Frame(); };
    const auto click = [&](const char* name) { game.Press(name); };
    auto start = [&](base::TDexButton* button) {
        button->OnClick(button);
        ASSERT_TRUE(page->timeShowTask->Enabled());
        run.save("word_list_games_path_loading");
        page->timeShowTask->OnTimer(page->timeShowTask);
        frame();
    };
    std::vector<std::pair<int, int>> events;
    auto userEvent = page->Player->OnUserEvent;
    page->Player->OnUserEvent = [&](scene::TDGScene& s, scene::TDGObjBase* o, int a, int b) {
        events.emplace_back(a, b);
        userEvent(s, o, a, b);
    };
    int answered = 0;
    auto require = page->Player->OnRequireBuffer;
    page->Player->OnRequireBuffer = [&](scene::TDGScene& s, const QString& id, const QString& data, QByteArray& b) {
        const bool ok = require(s, id, data, b);
        answered += ok;
        return ok;
    };

    start(page->cmdRetype);
    ASSERT_EQ(page->GameKind(), lessons::vgRetyping);
    ASSERT_TRUE(page->layoutLearning->Visible());
    // The viewer stands 32 : 15 in the learning area, centred.
    EXPECT_NEAR(page->Player->Height(), page->layoutLearning->Height(), 0.01);
    EXPECT_NEAR(page->Player->Width(), page->layoutLearning->Height() * 32 / 15, 0.01);
    EXPECT_NEAR(page->Player->Position().x(), (page->layoutLearning->Width() - page->Player->Width()) / 2, 0.01);
    run.save("word_list_games_path_retyping_start");
    for (int n = 0; n < 5; ++n) {
        const std::string meaning = TextOf(player.MainScene(), "Meaning");
        ASSERT_EQ(wordOf.count(meaning), 1u) << meaning;
        click("Answer");
        for (QChar c : QString::fromStdString(wordOf.at(meaning)))
            player.KeyPress(c);
        frame();
        click("Check");
        click("Next");
    }
    int right = 0, score = -1;
    for (const auto& [event, value] : events) {
        right += event == 101;
        if (event == 103)
            score = value;
    }
    EXPECT_EQ(right, 5);
    EXPECT_EQ(score, 5);
    EXPECT_EQ(TextOf(player.MainScene(), "Final"), "Hoàn thành! Bạn gõ đúng 5/5 từ.");
    // The words the dictionary has a sound for at hand were heard.
    int withSound = 0;
    for (const auto& w : page->WordList())
        withSound += w->HasSound && w->SoundReady;
    if (withSound > 0) {
        EXPECT_GT(answered, 0);
    }
    run.save("word_list_games_path_retyping_end");

    // The other two games, started from this one.
    start(page->cmdLearn);
    ASSERT_EQ(page->GameKind(), lessons::vgLearning);
    EXPECT_EQ(TextOf(player.MainScene(), "Progress"), "Từ 1/5");
    EXPECT_EQ(wordOf.at(TextOf(player.MainScene(), "Meaning")), TextOf(player.MainScene(), "Word"));
    run.save("word_list_games_path_learning_start");
    start(page->cmdMatch);
    ASSERT_EQ(page->GameKind(), lessons::vgMatching);
    EXPECT_EQ(TextOf(player.MainScene(), "Progress"), "Lượt 1/1");
    run.save("word_list_games_path_matching_start");

    page->cmdInput->OnClick(page->cmdInput);
    EXPECT_TRUE(page->InputMode());
    EXPECT_TRUE(page->layoutInput->Visible());
    EXPECT_FALSE(page->Player->Playing());
    run.save("word_list_games_path_input_again");
    scene::SetScriptHost(nullptr);
}

} // namespace
