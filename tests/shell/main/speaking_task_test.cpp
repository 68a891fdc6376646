// Task 16 on the real main form over the shipped program data: the start screen's Basic
// Conversations button and the side menu open the module on its instructions; the phrases
// page shows a lesson of the shipped phrase lessons and its speaker button plays the phrase.
// The main form's and the module's timers are driven by hand, the sound on the silent sink
// with a driven clock.

#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "lessons/common/module_frame.h"
#include "lessons/speaking/instructions_page.h"
#include "lessons/speaking/phrases_page.h"
#include "lessons/speaking/speaking_frame.h"

#include "services/data_module.h"
#include "services/sound_player.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "editor/document_view.h"
#include "platform/audio/audio.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"
#include "platform/ui/animation.h"

#include "support/test_output.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::TLMSpeakingFrm;
using lumora::lessons::TLMSpeakInsFrm;
using lumora::lessons::TLMSpeakPhraseFrm;
using lumora::shell::TLumMainFrm;

// The phrases page keeps its lesson in the configuration; a home that had none of ours before
// gets none left behind.
struct HomeKept {
    const QString folder = lumora::os::homeFolder() + QStringLiteral("/Lumora");
    const bool existed = QDir(folder).exists();
    ~HomeKept()
    {
        if (!existed)
            QDir(folder).removeRecursively();
    }
};

// The sound library on the silent sink with a driven clock while the form lives (the form
// starts it in its set-up and leaves it running); the way it was is restored afterwards.
struct DrivenSound {
    const bool wasStarted = audio::IsStarted();
    DrivenSound()
    {
        if (wasStarted)
            services::FreeBassAudio();
        audio::SetOutputMode(audio::TOutputMode::SilentDriven);
    }
    ~DrivenSound()
    {
        services::FreeBassAudio();
        audio::SetOutputMode(audio::TOutputMode::Automatic);
        if (wasStarted)
            services::InitBassAudio();
    }
};

struct SpeakingFixture {
    HomeKept home;
    DrivenSound sound;
    services::TLMDataObj dm;
    TLumMainFrm form;
    SpeakingFixture()
    {
        form.SetClientSize(1366, 768);
        form.Setup(nullptr, {});
    }
    TLMSpeakingFrm* opened()
    {
        if (form.Waiting()->Enabled())
            form.WaitingTimer(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dynamic_cast<TLMSpeakingFrm*>(form.ChildWin());
    }
    // The module's page timer and fade-in, run to their ends.
    static void showPage(TLMSpeakingFrm* s)
    {
        s->WaitingTimer(s->Waiting);
        s->aniAppear->Advance(5);
    }
    void save(const char* name) { lumora::test::SaveTestOutput(form.PaintToImage(), QString::fromLatin1(name)); }
};

void click(base::TDexButton* button)
{
    ASSERT_TRUE(button->Visible() && button->Enabled());
    button->OnClick(button);
}

TEST(SpeakingTask, TheStartScreensButtonOpensTheInstructionsAndAPhraseIsHeard)
{
    SpeakingFixture f;
    base::TDexButton* start = nullptr;
    for (const auto& b : f.form.Starter()->TaskButtons())
        if (b.TaskID == services::kTaskBasicConversations)
            start = b.Button;
    ASSERT_NE(start, nullptr);
    click(start);
    TLMSpeakingFrm* s = f.opened();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(f.form.lbTaskTitle->Text(), QStringLiteral("BASIC CONVERSATIONS"));
    SpeakingFixture::showPage(s);
    auto* instructions = dynamic_cast<TLMSpeakInsFrm*>(s->CurrentChild());
    ASSERT_NE(instructions, nullptr);
    EXPECT_TRUE(instructions->DisplayBoth());
    EXPECT_GT(instructions->docTips->TextLength(), 0u);
    f.save("speaking_task_instructions");

    click(s->cmdPhrases);
    SpeakingFixture::showPage(s);
    auto* phrases = dynamic_cast<TLMSpeakPhraseFrm*>(s->CurrentChild());
    ASSERT_NE(phrases, nullptr);
    ASSERT_GE(phrases->CurrentRow(), 0);
    EXPECT_FALSE(phrases->lbLessonTitle->Text().isEmpty());
    ASSERT_FALSE(phrases->Buttons().empty());
    f.save("speaking_task_phrases");

    base::TDexButton* speaker = phrases->Buttons().front();
    click(speaker);
    ASSERT_TRUE(phrases->Player->Playing());
    EXPECT_EQ(phrases->Player->TextID, QStringLiteral("Speaking"));
    EXPECT_FALSE(speaker->Enabled());
    // The recording ends within a minute of sound: the buttons come back.
    for (int i = 0; i < 600 && phrases->Player->Playing(); ++i) {
        audio::AdvanceClock(100);
        phrases->Player->PlayTimerTick();
    }
    EXPECT_FALSE(phrases->Player->Playing());
    EXPECT_TRUE(speaker->Enabled());
}

TEST(SpeakingTask, TheSideMenuOpensTheModule)
{
    SpeakingFixture f;
    int entry = -1;
    const auto& menu = f.form.TaskMenu();
    for (std::size_t i = 0; i < menu.size(); ++i)
        if (!menu[i].Header && menu[i].Data == services::kTaskBasicConversations)
            entry = int(i);
    ASSERT_GE(entry, 0);
    EXPECT_EQ(menu[std::size_t(entry)].Caption, QStringLiteral("Basic Conversations"));
    f.form.ShowMenu();
    f.form.ChooseMenuItem(entry);
    TLMSpeakingFrm* s = f.opened();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(f.form.CurrentTaskID(), services::kTaskBasicConversations);
    SpeakingFixture::showPage(s);
    EXPECT_NE(dynamic_cast<TLMSpeakInsFrm*>(s->CurrentChild()), nullptr);
    f.save("speaking_task_from_menu");
}

} // namespace
