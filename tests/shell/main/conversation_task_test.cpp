// Task 6 on the real main form over the shipped conversation tables: the start screen's button
// opens the advanced conversations on the first chapter's key sentences; the sentence sound
// pack is downloaded from a loopback server serving the built content server tree, and a key
// sentence is then heard; the chapter menu's items carry the chapter numbers and lead to
// another chapter. Every state is drawn.

#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "lessons/common/module_config.h"
#include "lessons/speaking/conversation_frame.h"
#include "lessons/speaking/key_sentences_page.h"

#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/sound_player.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/model/objects.h"
#include "exercises/tracker.h"
#include "platform/audio/audio.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"

#include "support/loopback_http.h"
#include "support/test_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::TLMConversationFrm;
using lumora::lessons::TLMConvIntroFrm;

QString serverTree()
{
    return QDir(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/../server")).absolutePath();
}

TEST(ConversationTask, AKeySentenceIsHeardOnceTheSoundPackIsDownloaded)
{
    if (!QFileInfo::exists(serverTree() + QStringLiteral("/QRTApps/LumoraXT/CNSSents.zip")))
        GTEST_SKIP() << "the build has not made the sentence pack";
    // The sentence plays on the silent sink.
    audio::SetOutputMode(audio::TOutputMode::SilentDriven);
    ASSERT_EQ(services::InitBassAudio(), 0);
    const QString lumoraFolder = os::homeFolder() + QStringLiteral("/Lumora");
    const bool homeHadLumora = QDir(lumoraFolder).exists();
    {
        lumora::test::TStaticHttpServer server(serverTree());
        ASSERT_NE(server.Port(), 0);
        services::TLMDataObj dm;
        QFile::remove(dm.ConfigFilename);
        TLMConversationFrm::PageChoice() = TLMConversationFrm::kIntroPage;
        shell::TLumMainFrm form;
        form.SetClientSize(1366, 768);
        form.Setup(nullptr, {});
        // The set-up reads the host from the configuration: the test's server is named after it.
        services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port()));

        base::TDexButton* start = nullptr;
        for (const auto& b : form.Starter()->TaskButtons())
            if (b.TaskID == services::kTaskAdvancedConversations)
                start = b.Button;
        ASSERT_NE(start, nullptr);
        start->OnClick(start);
        if (form.Waiting()->Enabled())
            form.WaitingTimer(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* frame = dynamic_cast<TLMConversationFrm*>(form.ChildWin());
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
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("main_form_conversations_1366x768"));

        page->cmdDownload->Click();
        ASSERT_TRUE(lumora::test::SpinUntil([&] { return page->Downloading(); }));
        ASSERT_TRUE(lumora::test::SpinUntil([&] { return !page->Downloading(); }));
        EXPECT_TRUE(page->cmdRemoveSounds->Visible());
        EXPECT_TRUE(QFileInfo::exists(dm.DataAlias->GetFullPath(QStringLiteral("CNSSents.oda"))));
        EXPECT_FALSE(QFileInfo::exists(dm.DataAlias->GetFullPath(QStringLiteral("CNSSents.zip"))));

        page->Doc->GetObjectHandle(0)->OnClick(0, 0);
        EXPECT_EQ(page->SentencePlaying(), 1);
        EXPECT_TRUE(page->Player->Playing());
        EXPECT_GT(page->Player->Length(), 500u);
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("main_form_conversations_sentence_1366x768"));

        // The chapter's completion exercises take the page area.
        frame->cmdComplete->OnClick(frame->cmdComplete);
        EXPECT_TRUE(frame->Completion().Frame->Visible());
        EXPECT_FALSE(page->Visible());
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("main_form_conversations_completion_1366x768"));

        frame->MenuHottrack(QStringLiteral("4"));
        EXPECT_TRUE(page->Visible());
        EXPECT_EQ(frame->lbTitle->Text(), QStringLiteral("~MChapter 4: ~m Travelling"));
        EXPECT_EQ(page->lbTitle->Text(), QStringLiteral("At the airport"));
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("main_form_conversations_travelling_1366x768"));

        // Leaving the task frees the frame from the event loop, which keeps the chapter.
        ui::TWeakRef<ui::TComponent> gone(frame);
        form.ViewTask(services::kTaskStart);
        form.WaitingTimer(nullptr);
        for (int i = 0; i < 50 && gone.Get(); ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(gone.Get(), nullptr);
        EXPECT_EQ(lessons::ReadModuleInt(QLatin1String(lessons::kKeyConversation), 0), 4);
        QFile::remove(dm.DataAlias->GetFullPath(QStringLiteral("CNSSents.oda")));
        QFile::remove(dm.ConfigFilename);
        services::SetServerHost(QString());
    }
    if (!homeHadLumora)
        QDir(lumoraFolder).removeRecursively();
    services::FreeBassAudio();
}

} // namespace
