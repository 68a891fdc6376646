// Task 12 on the real main form over the shipped program data: the start screen's crossword
// button opens the crossword frame behind "Loading . . ."; its timer starts the shipped scene,
// which a learner plays: a clue chosen, its word typed and checked, heard through the host's
// word sound, and looked up in the references panel. The scene's clock is driven by hand.

#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "lessons/writing/crossword_frame.h"

#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "dictionaries/module/ev_dic_frm.h"
#include "dictionaries/module/reference_frm.h"
#include "platform/audio/audio.h"
#include "platform/core/timer.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_sounds.h"
#include "scene/objects/object_kinds.h"
#include "scene/script/script_host_impl.h"
#include "scene/viewer/player.h"
#include "scene/viewer/viewer.h"

#include "support/driven_game.h"
#include "support/event_loop.h"
#include "main_form_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::TLMCrosswordFrm;

QString textOf(const scene::TDGObjBase* object)
{
    double number = 0;
    QString text;
    scene::TDGObjBase* other = nullptr;
    object->GetValue(scene::pcText, number, text, other);
    return text;
}

TEST(CrosswordTask, FromTheStartScreenAWordIsFoundHeardAndLookedUp)
{
    scene::RegisterSceneScriptHost();
    scene::RegisterSceneObjectKinds();
    lumora::test::MainFormFixture f;
    base::TDexButton* start = nullptr;
    for (const auto& b : f.form.Starter()->TaskButtons())
        if (b.TaskID == services::kTaskCrossword)
            start = b.Button;
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->Visible() && start->Enabled());
    start->OnClick(start);
    TLMCrosswordFrm* frame = f.opened<TLMCrosswordFrm>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(f.form.lbTaskTitle->Text(), QStringLiteral("CROSSWORD PUZZLE"));
    EXPECT_TRUE(frame->panLoading->Visible());
    EXPECT_FALSE(frame->Player->Visible());

    // The first tick starts the scene under a driven clock.
    frame->Player->CreatePlayer();
    test::TDrivenGame game(*frame->Player->Player());
    scene::TDGPlayer& player = game.Player();
    frame->Timer1Timer(frame->Timer1);
    ASSERT_TRUE(frame->Player->Visible());
    EXPECT_FALSE(frame->ltError->Visible());
    // The player keeps 32 : 15 within the frame, centred.
    EXPECT_NEAR(frame->Player->Width() / frame->Player->Height(), 32.0 / 15.0, 1e-4);
    EXPECT_NEAR(frame->Player->Position().x() * 2 + frame->Player->Width(), frame->Width(), 1e-3);
    const auto step = [&] { game.Frame(); };
    scene::TDGScene& s = player.MainScene();
    const auto click = [&](const char* name) { game.Press(name); };
    step();
    f.save("crossword_task_start");

    // Across 1, "rẻ": cheap.
    click("Clue1");
    for (QChar c : QStringLiteral("cheap"))
        player.KeyPress(c);
    step();
    click("Check");
    EXPECT_EQ(textOf(s.GetObjectName(QStringLiteral("Result"))), QStringLiteral("Đúng rồi! cheap: rẻ"));
    EXPECT_EQ(textOf(s.GetObjectName(QStringLiteral("Cell_1_2"))), QStringLiteral("C"));
    EXPECT_EQ(textOf(s.GetObjectName(QStringLiteral("Cell_1_6"))), QStringLiteral("P"));
    // The host handed the word's dictionary sound, which plays.
    EXPECT_GT(s.SoundManager().Count(), 0);

    // The look-up goes to the references panel's English-Vietnamese view.
    click("LookUp");
    auto* view = dynamic_cast<dictionaries::TLMEVDicFrm*>(f.form.References()->View(dictionaries::rkEVDic));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->EWordDisplaying(), QStringLiteral("cheap"));
    f.save("crossword_task_word_found");

    // Leaving the task closes the scene with the frame.
    const ui::TWeakRef<TLMCrosswordFrm> left(frame);
    f.form.TaskSelected(services::kTaskStart);
    ASSERT_NE(f.opened<shell::TLMStartFrm>(), nullptr);
    // The frame left goes from the event loop.
    EXPECT_TRUE(lumora::test::WaitUntil([&] { return !left; }));
    scene::SetScriptHost(nullptr);
}

} // namespace
