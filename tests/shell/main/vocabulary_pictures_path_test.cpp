// The learner's path to "Learn by Pictures" on the real main form: task 2, then its page
// button; the grid shows the shipped subjects, one is downloaded from a loopback server
// serving the built content server tree, opens with its picture and words, and an object of
// the picture speaks its word. Leaving and coming back opens the same subject at once.

#include "vocabulary_path.h"

#include "lessons/common/module_config.h"
#include "lessons/vocabulary/pictures_page.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/sound_player.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "exercises/tracker.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout.h"

#include "support/event_loop.h"
#include "support/loopback_http.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::TLMVocabularyFrm;
using lumora::lessons::TLMVocPicturesFrm;

TEST(VocabularyPicturesPath, ASubjectIsDownloadedOpensAndItsObjectsSpeakTheirWords)
{
    const QString tree = QDir(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/../server")).absolutePath();
    if (!QFileInfo::exists(tree + QStringLiteral("/QRTApps/LumoraXT/PicSubjects/Food.oda")))
        GTEST_SKIP() << "the build has not made the picture subjects";
    const test::HomeKept home;
    {
        lumora::test::TStaticHttpServer server(tree);
        ASSERT_NE(server.Port(), 0);
        services::TLMDataObj dm;
        QFile::remove(dm.ConfigFilename);
        const QString pack = dm.DataAlias->GetFullPath(QStringLiteral("Food.oda"));
        QFile::remove(pack);
        TLMVocabularyFrm::KeptPage() = 0;
        shell::TLumMainFrm form;
        form.SetClientSize(1366, 768);
        form.Setup(nullptr, {});
        services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port()));

        TLMVocPicturesFrm* page = test::OpenVocabularyPage<TLMVocPicturesFrm>(form, TLMVocPicturesFrm::kPageIndex);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->lbTitle->Text(), QStringLiteral("LEARNING BY ~BPICTURES~b"));
        ASSERT_EQ(page->Icons().size(), 6u);
        EXPECT_TRUE(page->panList->Visible());
        EXPECT_EQ(page->Icon(3)->SubjectTitle(), QStringLiteral("Food"));
        EXPECT_TRUE(page->Icon(3)->cmdDownload->Visible());
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("main_form_vocabulary_pictures_grid"));

        page->Icon(3)->cmdDownload->OnClick(page->Icon(3)->cmdDownload);
        ASSERT_TRUE(lumora::test::SpinUntil([&] { return page->CurrentIndex == 3; }));
        EXPECT_TRUE(QFileInfo::exists(pack));
        EXPECT_FALSE(page->panDownload->Visible());
        EXPECT_FALSE(page->panList->Visible());
        EXPECT_TRUE(page->layoutMain->Visible());
        EXPECT_GE(page->listWords->Count(), 12);
        EXPECT_TRUE(page->Icon(3)->Selected());

        // An object of the picture: its word plays and its line shows.
        exercises::TTrackerModel& picture = page->Content->Tracker();
        ASSERT_NE(picture.FindItemName(QStringLiteral("apple")), nullptr);
        page->Content->OnHottrack(page->Content, QRect(), QStringLiteral("apple"));
        EXPECT_TRUE(page->Player->MediaPlaying());
        EXPECT_EQ(page->lbPreview->Text(), QStringLiteral("~Mapple~m: ~C682680~I(n)~i~C202020 quả táo"));
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("main_form_vocabulary_pictures_food"));

        // The grid over the open subject offers the way back.
        page->cmdShowList->OnClick(page->cmdShowList);
        EXPECT_TRUE(page->panList->Visible());
        EXPECT_TRUE(page->cmdListBack->Visible());
        page->cmdListBack->OnClick(page->cmdListBack);
        EXPECT_FALSE(page->panList->Visible());

        // Leaving the module and coming back opens the same subject.
        ui::TWeakRef<ui::TComponent> gone(page);
        form.TaskSelected(services::kTaskStart);
        if (form.Waiting()->Enabled())
            form.WaitingTimer(nullptr);
        for (int i = 0; i < 50 && gone.Get(); ++i)
            lumora::test::RunDeferredDeletes();
        ASSERT_EQ(gone.Get(), nullptr);
        EXPECT_EQ(lessons::ReadModuleInt(QString::fromLatin1(lessons::kKeyVocabularyPictures), 0), 3);
        TLMVocabularyFrm::KeptPage() = TLMVocPicturesFrm::kPageIndex;
        page = test::OpenVocabularyPage<TLMVocPicturesFrm>(form, TLMVocPicturesFrm::kPageIndex);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->CurrentIndex, 3);
        EXPECT_FALSE(page->panList->Visible());

        form.TaskSelected(services::kTaskStart);
        if (form.Waiting()->Enabled())
            form.WaitingTimer(nullptr);
        lumora::test::RunDeferredDeletes();
        TLMVocabularyFrm::KeptPage() = 0;
        QFile::remove(pack);
        QFile::remove(dm.ConfigFilename);
        services::SetServerHost(QString());
    }
}

} // namespace
