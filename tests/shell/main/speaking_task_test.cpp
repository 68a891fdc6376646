// Task 16 on the real main form over the shipped program data: the start screen's Basic
// Conversations button and the side menu open the module on its instructions; the phrases
// page shows a lesson of the shipped phrase lessons and its speaker button plays the phrase;
// the dialogues page lists the built practice dialogues from a loopback content server, and
// one downloaded opens and plays.
// The main form's and the module's timers are driven by hand, the sound on the silent sink
// with a driven clock.

#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "lessons/common/module_frame.h"
#include "lessons/speaking/instructions_page.h"
#include "lessons/speaking/dialog_sounds.h"
#include "lessons/speaking/dialog_thumb_item.h"
#include "lessons/speaking/phrases_page.h"
#include "lessons/speaking/server_dialogues.h"
#include "lessons/speaking/speak_practice.h"
#include "lessons/speaking/speaking_frame.h"

#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/sound_player.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "editor/document_view.h"
#include "platform/audio/audio.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout.h"

#include "support/event_loop.h"
#include "support/loopback_http.h"
#include "support/test_output.h"
#include "main_form_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::TLMSpeakingFrm;
using lumora::lessons::TLMSpeakMoreDlgFrm;
using lumora::lessons::TLMSpeakInsFrm;
using lumora::lessons::TLMSpeakPhraseFrm;
using lumora::shell::TLumMainFrm;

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

// The driven sound first: it outlives the form.
struct SpeakingFixture : DrivenSound, lumora::test::MainFormFixture {
    TLMSpeakingFrm* opened() { return MainFormFixture::opened<TLMSpeakingFrm>(); }
    // The module's page timer and fade-in, run to their ends.
    static void showPage(TLMSpeakingFrm* s)
    {
        s->WaitingTimer(s->Waiting);
        s->aniAppear->Advance(5);
    }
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

TEST(SpeakingTask, APracticeDialogueOfTheContentServerIsDownloadedOpenedAndPlayed)
{
    const QString served = qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/../server");
    if (!QFileInfo::exists(served + QStringLiteral("/QRTApps/LumoraXT/Speaking/Dialogs.list")))
        GTEST_SKIP() << "the practice dialogues are not built (espeak-ng missing)";
    SpeakingFixture f;
    lumora::test::TStaticHttpServer server(served);
    ASSERT_NE(server.Port(), 0);
    services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    TLMSpeakMoreDlgFrm::ForgetListText();
    const QString dialogs = f.dm.DialogAlias->Folder();
    struct Cleanup {
        QString folder;
        ~Cleanup()
        {
            TLMSpeakMoreDlgFrm::ForgetListText();
            services::SetServerHost(QString());
            QDir(folder).removeRecursively();
        }
    } cleanup{dialogs};

    f.form.TaskSelected(services::kTaskBasicConversations);
    TLMSpeakingFrm* s = f.opened();
    ASSERT_NE(s, nullptr);
    SpeakingFixture::showPage(s);
    click(s->cmdServerDialogs);
    SpeakingFixture::showPage(s);
    auto* page = dynamic_cast<TLMSpeakMoreDlgFrm*>(s->CurrentChild());
    ASSERT_NE(page, nullptr);
    page->InternetCheck = [](std::function<void(bool)> done) { done(true); };

    // The server's list becomes the grid of the built dialogues.
    page->WaitingTimer();
    ASSERT_TRUE(lumora::test::WaitUntil([&] { return page->ListLoaded() || page->layoutError->Visible(); }, 20000));
    ASSERT_TRUE(page->ListLoaded());
    ASSERT_GE(page->Items().size(), 6u);
    lessons::TDialogThumbItem* first = page->ItemByNumber(1);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsReady());
    f.save("speaking_task_server_dialogues");

    // A tap downloads the dialogue, which opens in the practice page and is kept.
    page->OpenTile(first);
    if (page->timeWaitDownload->Enabled())
        page->timeWaitDownloadTimer();
    ASSERT_TRUE(lumora::test::WaitUntil([&] { return !page->Downloading(); }, 30000));
    ASSERT_TRUE(page->DialogReady());
    EXPECT_TRUE(first->IsReady());
    EXPECT_TRUE(QFileInfo::exists(dialogs + u'/' + first->Filename()));
    lessons::TLMSpeakPracticeFrm* practice = page->Practicer();
    ASSERT_NE(practice, nullptr);
    EXPECT_TRUE(practice->Visible());
    ASSERT_GE(practice->Dialog->Count(), 2);
    EXPECT_GE(practice->Dialog->RoleCount(), 2);
    f.save("speaking_task_server_dialogue_open");

    // Play runs the whole dialogue on the driven clock to its end.
    practice->cmdPlayClick();
    EXPECT_TRUE(practice->Dialog->Playing());
    for (int i = 0; i < 1200 && practice->Dialog->Playing(); ++i) {
        audio::AdvanceClock(100);
        practice->Dialog->TrackPlayer()->PlayTimerTick();
    }
    EXPECT_FALSE(practice->Dialog->Playing());
}

} // namespace
