// Task 6 on the real main form over the shipped conversation tables, its packs downloaded from
// a loopback server serving the built content server tree: the start screen's button opens the
// advanced conversations on the first chapter's key sentences, and a key sentence is heard once
// the sentence pack has come; the chapter menu's items carry the chapter numbers and lead to
// another chapter. The dialogues page once the dialogue pack has come: the chapter's first
// dialogue heard line by line, its role practice with a capture device fed from WAV blocks and
// its replay; a completion written, and found again after leaving the task. Every state is
// drawn.

#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "lessons/common/module_config.h"
#include "lessons/speaking/completion_page.h"
#include "lessons/speaking/completion_store.h"
#include "lessons/speaking/conversation_dialogues.h"
#include "lessons/speaking/conversation_frame.h"
#include "lessons/speaking/conversation_practice.h"
#include "lessons/speaking/dialog_sounds.h"
#include "lessons/speaking/key_sentences_page.h"
#include "lessons/speaking/role_play_view.h"

#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/recorder.h"
#include "services/sound_player.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/model/objects.h"
#include "exercises/filling.h"
#include "exercises/tracker.h"
#include "platform/audio/audio.h"
#include "platform/audio/capture.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"

#include "services/sound_fixture.h"
#include "support/loopback_http.h"
#include "support/test_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace lumora;
using lumora::lessons::TLMConversationFrm;
using lumora::lessons::TLMConvDialogFrm;
using lumora::lessons::TLMConvIntroFrm;
using lumora::lessons::TLMConvPracticeFrm;

QString serverTree()
{
    return QDir(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/../server")).absolutePath();
}

// Each take of the microphone speaks a turn; the test hands over the newest take's buffers.
struct SpeakingMicrophone {
    audio::TWaveCaptureDevice* take = nullptr;
    SpeakingMicrophone()
    {
        audio::RecordFree();
        audio::SetCaptureDeviceFactory([this] {
            auto device = std::make_unique<audio::TWaveCaptureDevice>(services::testing::spokenTurn(), 1000);
            take = device.get();
            return device;
        });
    }
    ~SpeakingMicrophone()
    {
        audio::RecordFree();
        audio::SetCaptureDeviceFactory(nullptr);
    }
};

// The main form on the start screen, its content server a loopback server serving the built
// tree, sound on the silent sink with a driven clock. What the task writes in HOME goes when
// the test ends.
class ConversationTask : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* pack : {"CNSSents.zip", "CNSDlgs.zip"})
            if (!QFileInfo::exists(serverTree() + QStringLiteral("/QRTApps/LumoraXT/") + QLatin1String(pack)))
                GTEST_SKIP() << "the build has not made the pack " << pack;
        audio::SetOutputMode(audio::TOutputMode::SilentDriven);
        ASSERT_EQ(services::InitBassAudio(), 0);
        audioStarted = true;
        homeHadLumora = QDir(lumoraFolder).exists();
        server = std::make_unique<lumora::test::TStaticHttpServer>(serverTree());
        ASSERT_NE(server->Port(), 0);
        dm = std::make_unique<services::TLMDataObj>();
        QFile::remove(dm->ConfigFilename);
        TLMConversationFrm::PageChoice() = TLMConversationFrm::kIntroPage;
        form = std::make_unique<shell::TLumMainFrm>();
        form->SetClientSize(1366, 768);
        form->Setup(nullptr, {});
        // The set-up reads the host from the configuration: the test's server is named after it.
        services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server->Port()));
    }
    void TearDown() override
    {
        // The recorder goes with the form, before the microphone does.
        form.reset();
        mic.reset();
        if (dm) {
            for (const char* written : {"CNSSents.oda", "CNSDlgs.oda"})
                QFile::remove(dm->DataAlias->GetFullPath(QLatin1String(written)));
            for (const char* written : {"Completions.odf", "Completions.odm"})
                QFile::remove(dm->UserAlias->GetFullPath(QLatin1String(written)));
            QFile::remove(dm->ConfigFilename);
        }
        services::SetServerHost(QString());
        dm.reset();
        server.reset();
        if (!homeHadLumora)
            QDir(lumoraFolder).removeRecursively();
        if (audioStarted)
            services::FreeBassAudio();
    }

    // The start screen's button of task 6: the task's frame once the form has switched.
    TLMConversationFrm* openTask()
    {
        base::TDexButton* start = nullptr;
        for (const auto& b : form->Starter()->TaskButtons())
            if (b.TaskID == services::kTaskAdvancedConversations)
                start = b.Button;
        if (!start)
            return nullptr;
        start->OnClick(start);
        if (form->Waiting()->Enabled())
            form->WaitingTimer(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dynamic_cast<TLMConversationFrm*>(form->ChildWin());
    }
    // Back to the start screen: true once the event loop has freed the task's frame.
    bool leaveTask(TLMConversationFrm* frame)
    {
        ui::TWeakRef<ui::TComponent> gone(frame);
        form->ViewTask(services::kTaskStart);
        form->WaitingTimer(nullptr);
        for (int i = 0; i < 50 && gone.Get(); ++i)
            QCoreApplication::processEvents();
        return gone.Get() == nullptr;
    }
    void save(const QString& name) { lumora::test::SaveTestOutput(form->PaintToImage(), name); }

    const QString lumoraFolder = os::homeFolder() + QStringLiteral("/Lumora");
    bool homeHadLumora = true;
    bool audioStarted = false;
    std::unique_ptr<lumora::test::TStaticHttpServer> server;
    std::unique_ptr<services::TLMDataObj> dm;
    std::unique_ptr<shell::TLumMainFrm> form;
    std::unique_ptr<SpeakingMicrophone> mic;
};

TEST_F(ConversationTask, AKeySentenceIsHeardOnceTheSoundPackIsDownloaded)
{
    TLMConversationFrm* frame = openTask();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Chapter(), 1);
    EXPECT_EQ(frame->lbTitle->Text(), QStringLiteral("~MChapter 1: ~m At a Restaurant"));
    // Wide: the chapter menu stands docked, one hot item a chapter carrying its number.
    EXPECT_TRUE(frame->ShowListVisible());
    exercises::TTrackerModel& menu = frame->Menu->Tracker();
    ASSERT_GE(menu.ItemCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(menu.GetItem(i)->Text, QString::number(i + 1));

    TLMConvIntroFrm* page = frame->Introduction();
    ASSERT_TRUE(page->Visible());
    ASSERT_GE(page->ListItems->Count(), 3);
    EXPECT_EQ(page->lbIndex->Text(), QStringLiteral("~BA~b"));
    EXPECT_EQ(page->lbTitle->Text(), QStringLiteral("Booking a table"));
    ASSERT_GT(page->Doc->ObjectCount(), 0);
    EXPECT_TRUE(page->cmdDownload->Visible());
    save(QStringLiteral("main_form_conversations_1366x768"));

    page->cmdDownload->Click();
    // The end state, not the download's running: a check and a quick download can both end
    // between two looks.
    ASSERT_TRUE(lumora::test::SpinUntil([&] { return page->cmdRemoveSounds->Visible() && !page->Downloading(); }));
    EXPECT_TRUE(QFileInfo::exists(dm->DataAlias->GetFullPath(QStringLiteral("CNSSents.oda"))));
    EXPECT_FALSE(QFileInfo::exists(dm->DataAlias->GetFullPath(QStringLiteral("CNSSents.zip"))));

    page->Doc->GetObjectHandle(0)->OnClick(0, 0);
    EXPECT_EQ(page->SentencePlaying(), 1);
    EXPECT_TRUE(page->Player->Playing());
    EXPECT_GT(page->Player->Length(), 500u);
    save(QStringLiteral("main_form_conversations_sentence_1366x768"));

    // The chapter's completion exercises take the page area.
    frame->cmdComplete->OnClick(frame->cmdComplete);
    EXPECT_TRUE(frame->Completion().Frame->Visible());
    EXPECT_FALSE(page->Visible());
    save(QStringLiteral("main_form_conversations_completion_1366x768"));

    frame->MenuHottrack(QStringLiteral("4"));
    EXPECT_TRUE(page->Visible());
    EXPECT_EQ(frame->lbTitle->Text(), QStringLiteral("~MChapter 4: ~m Travelling"));
    EXPECT_EQ(page->lbTitle->Text(), QStringLiteral("At the airport"));
    save(QStringLiteral("main_form_conversations_travelling_1366x768"));

    // Leaving the task frees the frame from the event loop, which keeps the chapter.
    ASSERT_TRUE(leaveTask(frame));
    EXPECT_EQ(lessons::ReadModuleInt(QLatin1String(lessons::kKeyConversation), 0), 4);
}

// The set's players see the driven clock move on by 100 ms.
void tick(lessons::TDialogSounds& d)
{
    audio::AdvanceClock(100);
    for (services::TBassSoundPlayer* p : {d.TrackPlayer(), d.StreamPlayer()})
        if (p->MediaPlaying())
            p->PlayTimerTick();
}

TEST_F(ConversationTask, ADialogueIsHeardAndPractisedAndACompletionWrittenIsFoundAgain)
{
    mic = std::make_unique<SpeakingMicrophone>();
    TLMConversationFrm* frame = openTask();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->Chapter(), 1);

    // The dialogues page asks for its pack, which comes from the content server.
    frame->cmdDialogs->OnClick(frame->cmdDialogs);
    auto* dialogs = dynamic_cast<TLMConvDialogFrm*>(frame->Dialogs().Frame);
    ASSERT_NE(dialogs, nullptr);
    ASSERT_TRUE(dialogs->Visible());
    EXPECT_FALSE(frame->Introduction()->Visible());
    ASSERT_TRUE(dialogs->cmdDownload->Visible());
    save(QStringLiteral("main_form_conversations_dialogues_pack_1366x768"));
    // The internet check comes before the download: the page is waited on until the table is in.
    dialogs->cmdDownloadClick();
    ASSERT_TRUE(lumora::test::SpinUntil([&] { return dialogs->DataAvailable() && !dialogs->Downloading(); }));
    EXPECT_TRUE(QFileInfo::exists(dm->DataAlias->GetFullPath(QStringLiteral("CNSDlgs.oda"))));
    EXPECT_FALSE(QFileInfo::exists(dm->DataAlias->GetFullPath(QStringLiteral("CNSDlgs.zip"))));
    ASSERT_GE(dialogs->DialogButtonCount(), 1);
    EXPECT_EQ(dialogs->DialogName, QStringLiteral("1"));
    EXPECT_FALSE(dialogs->DialogButton(0)->Enabled()) << "the first dialogue is the one shown";
    lessons::TDialogSounds* d = dialogs->SampleDialog;
    ASSERT_GE(d->Count(), 2);
    save(QStringLiteral("main_form_conversations_dialogue_1366x768"));

    // Each line link plays its line alone, to its end.
    for (int k = 0; k < d->Count(); ++k) {
        SCOPED_TRACE(k);
        dialogs->docDialogHyperLink(k + 1);
        ASSERT_TRUE(d->Playing());
        if (k == 0)
            save(QStringLiteral("main_form_conversations_dialogue_line_1366x768"));
        for (int t = 0; t < 30000 && d->Playing(); t += 100) {
            ASSERT_EQ(d->CurrentItem(), d->GetItems(k));
            tick(*d);
        }
        EXPECT_FALSE(d->Playing());
        EXPECT_TRUE(dialogs->cmdPlay->Enabled());
    }

    // The learner takes Linh's role; the set's normalising is stepped here.
    d->NormalizeTimer()->SetInterval(3600 * 1000);
    dialogs->cmdPracticeClick();
    auto* practice = dynamic_cast<TLMConvPracticeFrm*>(frame->Practice().Frame);
    ASSERT_NE(practice, nullptr);
    ASSERT_TRUE(practice->Visible());
    EXPECT_FALSE(dialogs->Visible());
    lessons::TRolePlayView& view = *practice->View;
    EXPECT_TRUE(view.layoutChooser->Visible());
    save(QStringLiteral("main_form_conversations_roles_1366x768"));
    lessons::TRoleButton* linh = nullptr;
    for (lessons::TRoleButton* b : view.Person)
        if (b->Visible() && b->RoleNumber() == 1)
            linh = b;
    ASSERT_NE(linh, nullptr);
    view.ChooseRole(linh);
    view.StartPractice();
    ASSERT_TRUE(d->Practicing());

    // Linh's turns are recorded, each ended by the quiet after the speech; the others play.
    std::vector<int> played, recorded;
    for (int step = 0; step < 100000 && d->Practicing(); ++step) {
        if (d->Recorder()->Recording()) {
            const int line = d->RecordingItem()->FIndex;
            if (recorded.empty())
                save(QStringLiteral("main_form_conversations_practice_1366x768"));
            ASSERT_TRUE(recorded.empty() || recorded.back() != line);
            recorded.push_back(line);
            for (int i = 0; i < 100000 && d->Recorder()->Recording() && mic->take && mic->take->Pump(); ++i)
                QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            ASSERT_FALSE(d->Recorder()->Recording() && d->RecordingItem()->FIndex == line) << "the quiet ends the turn";
            continue;
        }
        if (d->TrackPlayer()->MediaPlaying() && (played.empty() || played.back() != d->CurrentRecordIndex()))
            played.push_back(d->CurrentRecordIndex());
        tick(*d);
    }
    ASSERT_TRUE(d->Finished());
    std::vector<int> linhs, others;
    for (int k = 0; k < d->Count(); ++k)
        (d->GetItems(k)->FInfo.dsiID == 1 ? linhs : others).push_back(k);
    EXPECT_EQ(recorded, linhs);
    EXPECT_EQ(played, others);

    // The recordings are evened out, then the replay is offered: the track for the others,
    // the learner's own takes for Linh.
    for (int i = 0; i < 1000 && d->Normalizing(); ++i)
        d->NormalizeTick();
    ASSERT_FALSE(d->Normalizing());
    ASSERT_TRUE(view.layoutReplay->Visible());
    ASSERT_TRUE(view.cmdReplay->Enabled());
    save(QStringLiteral("main_form_conversations_replay_offered_1366x768"));
    view.ReplayClick();
    ASSERT_TRUE(d->RecordingPlaying());
    EXPECT_FALSE(view.cmdReplay->Enabled());
    std::vector<int> fromFile;
    for (int t = 0; t < 120000 && d->Playing(); t += 100) {
        if (d->StreamPlayer()->MediaPlaying() && (fromFile.empty() || fromFile.back() != d->CurrentIndex()))
            fromFile.push_back(d->CurrentIndex());
        tick(*d);
    }
    EXPECT_FALSE(d->Playing());
    EXPECT_EQ(fromFile, linhs);
    EXPECT_TRUE(view.cmdReplay->Enabled());

    // A completion: text in exercise A's blanks, kept when exercise B is chosen.
    frame->cmdComplete->OnClick(frame->cmdComplete);
    auto* completion = dynamic_cast<lessons::TLMConvCompleteFrm*>(frame->Completion().Frame);
    ASSERT_NE(completion, nullptr);
    ASSERT_TRUE(completion->Visible());
    EXPECT_FALSE(practice->Visible());
    EXPECT_FALSE(d->Playing());
    ASSERT_EQ(completion->CompleteIndex(), 0);
    const int exerciseA = completion->CompleteRecno();
    ASSERT_GT(exerciseA, 0);
    exercises::TExerFillingModel& filling = completion->Filler->Filling();
    const qsizetype blanks = filling.GetEditContents().count(QStringLiteral("\r\n"));
    ASSERT_GE(blanks, 2);
    QString text;
    for (qsizetype i = 0; i < blanks; ++i)
        text += QStringLiteral("Could we have a table by the window, please? (%1)\r\n").arg(i + 1);
    filling.SetEditContents(text);
    ASSERT_EQ(filling.GetEditContents(), text);
    save(QStringLiteral("main_form_conversations_completion_written_1366x768"));
    completion->CompleteButtons()[1]->Click();
    EXPECT_EQ(completion->CompleteIndex(), 1);
    EXPECT_EQ(lessons::TCompletionStore().Find(std::uint16_t(exerciseA)), text);
    save(QStringLiteral("main_form_conversations_completion_b_1366x768"));

    // Quit to the start screen and come back: the same chapter, exercise A with its text.
    ASSERT_TRUE(leaveTask(frame));
    EXPECT_TRUE(form->Starter()->Visible());
    save(QStringLiteral("main_form_conversations_left_1366x768"));
    frame = openTask();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Chapter(), 1);
    completion = dynamic_cast<lessons::TLMConvCompleteFrm*>(frame->Completion().Frame);
    ASSERT_NE(completion, nullptr);
    ASSERT_TRUE(completion->Visible()) << "the page chosen last comes back";
    EXPECT_EQ(completion->CompleteRecno(), exerciseA);
    EXPECT_EQ(completion->Filler->Filling().GetEditContents(), text);
    save(QStringLiteral("main_form_conversations_found_again_1366x768"));
    ASSERT_TRUE(leaveTask(frame));
}


} // namespace
