// The learner's path to the keyword lists on the real main form over the program data: task 2,
// "Keywords", the built-in table of about three thousand words in its ten groups; a word
// chosen, heard, added to the selected words; the automatic player's first word; the page left
// for another while a word is still playing. Timers, the fade-in and the tag's flight are
// driven by hand. A picture of each step goes to the test output.

#include "vocabulary_path.h"

#include "lessons/vocabulary/keywords_page.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/number_timer_edit.h"
#include "database/list/table_list.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "dictionaries/module/dict_manager.h"
#include "editor/document_view.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "services/sound_player.h"

#include "support/event_loop.h"
#include "support/loopback_http.h"
#include "support/test_environment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::TLMVocabularyFrm;
using lumora::lessons::TLMVocKeywordsFrm;

TEST(KeywordsPath, TheBuiltInKeywordsAreListedGroupedSpokenAndCollected)
{
    const QString data = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    ASSERT_TRUE(QFileInfo::exists(data + QStringLiteral("/Keywords.oda"))) << "the build has made no Keywords.oda";
    ASSERT_TRUE(QFileInfo::exists(data + QStringLiteral("/EVDic.oda"))) << "the build has made no EVDic.oda";
    const test::FreshHome home;
    ASSERT_TRUE(home.isValid());
    test::VocabularyRunMemory memory(lessons::KeywordsMemory());

    test::MainFormFixture run;
    TLMVocabularyFrm* module = test::OpenVocabulary(run.form);
    ASSERT_NE(module, nullptr);
    auto* page = test::ShowVocabularyPage<TLMVocKeywordsFrm>(module, TLMVocKeywordsFrm::kPageIndex);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(module->cmdKeywords->Enabled());

    // About three thousand words, the first one shown, every group with words of its own.
    database::TODFFile* table = page->odfKeywords->ODF();
    ASSERT_NE(table, nullptr);
    EXPECT_GE(table->Reccount(), 2900u);
    EXPECT_LE(table->Reccount(), 3100u);
    EXPECT_EQ(page->CurrentWordIndex(), 1);
    EXPECT_GT(page->docMain->GetTextLength(), 10u);
    run.save("keywords_path_1_page");
    for (int g = 0; g < lessons::kKeywordGroupCount; ++g) {
        page->cmdCat[std::size_t(g)]->OnClick(page->cmdCat[std::size_t(g)]);
        EXPECT_GE(page->SubWordList->Count(), g == lessons::kKeywordGroupCount - 1 ? 40 : 20)
            << lessons::kKeywordGroups[std::size_t(g)].Caption;
    }
    // The American/British pairs: "lift" is British, and its second panel says which word
    // the American say.
    bool lift = false;
    for (int i = 0; i < page->SubWordList->Count(); ++i)
        if (page->SubWordList->GetItem(i) == QStringLiteral("lift")) {
            page->SubWordList->SetItemIndex(i);
            page->SubWordListMouseClicked();
            lift = true;
        }
    ASSERT_TRUE(lift);
    EXPECT_EQ(page->SubWord(), QStringLiteral("lift"));
    const int liftRecord = page->CurrentSubWordIndex();
    EXPECT_TRUE(page->cmdSubSound->Visible());
    EXPECT_TRUE(page->cmdSearch->Visible());
    // It is heard in its own British recording, not the dictionary's American one.
    dictionaries::TDictManager* dict = dictionaries::DictManager();
    ASSERT_NE(dict, nullptr);
    const std::int64_t american = dict->LastWordSpoken();
    page->cmdSubSoundClick();
    EXPECT_TRUE(page->British->Ready());
    EXPECT_TRUE(page->British->Playing());
    EXPECT_EQ(dict->LastWordSpoken(), american);
    run.save("keywords_path_2_american_british");

    // A word found by typing, heard from the dictionary's sound pack and added.
    page->edSearch->SetText(QStringLiteral("weath"));
    page->edSearchChanged();
    EXPECT_EQ(page->MainWord(), QStringLiteral("weather"));
    EXPECT_TRUE(page->cmdMainSound->Visible());
    table->Go(std::uint32_t(page->CurrentWordIndex()));
    const std::int32_t sound = table->fl(QStringLiteral("SoundPos"));
    ASSERT_GT(sound, 0);
    EXPECT_TRUE(dict->SoundReady(sound));
    page->WordListClick();
    EXPECT_EQ(dict->LastWordSpoken(), sound);
    EXPECT_FALSE(page->British->Playing());
    page->cmdAddClick();
    page->FloatAnimation2->Advance(1);
    page->FloatAnimation1->Advance(1);
    EXPECT_EQ(page->SelectedWords(), QStringList{"weather"});
    run.save("keywords_path_3_selected");

    // The automatic player starts after eleven seconds and shows a word in the second panel.
    for (int i = 0; i < TLMVocKeywordsFrm::kFirstWaitTicks; ++i)
        page->firstWaitTimer();
    EXPECT_TRUE(page->timerSpeak->Enabled());
    const QString before = page->SubWord();
    for (int i = 0; i < TLMVocKeywordsFrm::kSpeakTicks; ++i)
        page->timerSpeakTimer();
    EXPECT_NE(page->SubWord(), before);
    run.save("keywords_path_4_auto_play");

    // Another page while words still play, the dictionary's and the page's own: the keyword
    // page goes with its player, the dictionary's sound plays on and ends.
    page->cmdMainSoundClick();
    EXPECT_EQ(dict->LastWordSpoken(), sound);
    page->ShowSubWord(liftRecord, true);
    EXPECT_TRUE(page->British->Playing());
    page->cmdMainSoundClick();
    EXPECT_EQ(test::ShowVocabularyPage<TLMVocKeywordsFrm>(module, TLMVocabularyFrm::kInstructionsPage), nullptr);
    EXPECT_TRUE(lumora::test::SpinUntil([&] { return !dict->Speaker().Playing(); }));
    lumora::test::RunDeferredDeletes();
    EXPECT_EQ(lessons::KeywordsMemory().Selected, QStringLiteral("weather"));
}

} // namespace
