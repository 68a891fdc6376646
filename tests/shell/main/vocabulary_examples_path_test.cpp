// The learner's path to the example sentences on the real main form over the program data:
// task 2, "Examples", a sentence of the shipped dictionary with its word blanked and six words
// to choose from; a wrong word, then the right one, which lands in the list of learned
// sentences, and the next sentence. Timers, the fade-in and the flight are driven by hand. A
// picture of each step goes to the test output.

#include "vocabulary_path.h"

#include "lessons/common/random_source.h"
#include "lessons/vocabulary/example_page.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/df_checkbox.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "services/sound_player.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::TLMVocabularyFrm;
using lumora::lessons::TLMVocExampleFrm;

controls::TDFCheckbox* choice(TLMVocExampleFrm* page, bool right)
{
    for (controls::TDFCheckbox* b : page->cmdWords)
        if (b->Visible() && lessons::IsExampleAnswer(b->Text(), page->CurrentWord) == right)
            return b;
    return nullptr;
}

int shownChoices(TLMVocExampleFrm* page)
{
    int n = 0;
    for (controls::TDFCheckbox* b : page->cmdWords)
        n += b->Visible() ? 1 : 0;
    return n;
}

TEST(VocabularyExamplesPath, ASentenceOfTheDictionaryIsSolvedAndLearned)
{
    const QString evDic = qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/EVDic.oda");
    ASSERT_TRUE(QFileInfo::exists(evDic)) << "the build has made no EVDic.oda";
    test::VocabularyRunMemory memory(TLMVocExampleFrm::KeptState());
    lessons::LessonRandom().Seed(2027);

    test::MainFormFixture f;
    TLMVocabularyFrm* module = test::OpenVocabulary(f.form);
    ASSERT_NE(module, nullptr);
    auto* page = test::ShowVocabularyPage<TLMVocExampleFrm>(module, TLMVocExampleFrm::kPageIndex);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(module->cmdExamples->Enabled()); // the button of the page shown
    EXPECT_TRUE(page->StartWait->Enabled());
    page->StartWaitTimer(page->StartWait);

    // A sentence of the dictionary with its word blanked, its translation and six words.
    ASSERT_FALSE(page->NoExample());
    ASSERT_FALSE(page->CurrentWord.isEmpty());
    EXPECT_TRUE(page->lbExample->Text().contains(QStringLiteral("_____")));
    EXPECT_GE(page->CurrentExample.count(u' '), 6);
    EXPECT_TRUE(page->lbMeaning->Text().startsWith(QStringLiteral("~I")));
    EXPECT_GT(page->lbMeaning->Text().size(), 3);
    EXPECT_EQ(shownChoices(page), 6);
    EXPECT_EQ(page->lbResult->Text(), QStringLiteral("~BResult 0/0"));
    f.save("vocabulary_examples_path_1_sentence");

    const QString solved = page->CurrentWord;
    const QString sentence = page->CurrentExample;
    page->cmdWord1Click(choice(page, false));
    page->cmdWord1Click(choice(page, true));
    EXPECT_EQ(page->lbResult->Text(), QStringLiteral("~BResult 0/1"));
    f.save("vocabulary_examples_path_2_flight");
    page->aniWordY->Stop();
    page->FloatAnimation1->Stop();
    // The answer is spoken when its sound can be had; the next sentence follows its end.
    if (page->Speaker->Playing())
        page->SpeakerStop(page->Speaker);

    ASSERT_EQ(page->ListWords->Count(), 1);
    EXPECT_EQ(page->ListWords->GetItem(0), QStringLiteral("~M") + solved + lessons::kRowBreak + sentence);
    EXPECT_EQ(shownChoices(page), 6);
    EXPECT_TRUE(page->CountResult);
    page->cmdWord1Click(choice(page, true));
    page->aniWordY->Stop();
    page->FloatAnimation1->Stop();
    if (page->Speaker->Playing())
        page->SpeakerStop(page->Speaker);
    EXPECT_EQ(page->lbResult->Text(), QStringLiteral("~BResult 1/2"));
    EXPECT_EQ(page->ListWords->Count(), 2);
    f.save("vocabulary_examples_path_3_learned");

    // Another page and back: the score and the learned sentences are still there.
    test::ShowVocabularyPage(module, TLMVocabularyFrm::kInstructionsPage);
    page = test::ShowVocabularyPage<TLMVocExampleFrm>(module, TLMVocExampleFrm::kPageIndex);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->lbResult->Text(), QStringLiteral("~BResult 1/2"));
    EXPECT_EQ(page->ListWords->Count(), 2);
}

} // namespace
