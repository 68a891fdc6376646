// The learner's path through the lexicon on the real main form over the program data, in a
// home of its own: task 2, "Learn by Subjects", the category grid of the built-in lexicon,
// "Food and Drink", the fruit tile, two words chosen and added to the working word list
// after the question; the words are in the list on disk. A picture of each step goes to the
// test output.

#include "vocabulary_path.h"

#include "lessons/vocabulary/lexicon_page.h"
#include "lessons/vocabulary/word_lists.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "dictionaries/module/dict_manager.h"
#include "controls/list_control.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout.h"
#include "services/message_frame.h"

#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace lumora;
using lumora::lessons::TLMVocabularyFrm;
using lumora::lessons::TLMVocLexiconFrm;

constexpr int kLexiconPage = 2; // "Learn by Subjects"

TEST(VocabularyLexiconPath, WordsOfASubjectGoIntoTheWordList)
{
    const test::FreshHome home;
    ASSERT_TRUE(home.isValid());
    test::VocabularyRunMemory memory(lessons::LexiconMemory());
    test::MainFormFixture f;

    TLMVocabularyFrm* module = test::OpenVocabulary(f.form);
    ASSERT_NE(module, nullptr);
    auto* page = test::ShowVocabularyPage<TLMVocLexiconFrm>(module, kLexiconPage);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->odfLexicon->Active()) << "the build has made no Lexicon.oda";
    EXPECT_EQ(page->View(), 0);
    EXPECT_TRUE(page->layoutCategory->Visible());
    for (base::TDexButton* b : page->FButtons)
        EXPECT_FALSE(b->Text().isEmpty());
    f.save("vocabulary_lexicon_path_1_categories");

    // Food and Drink, then its fruit.
    base::TDexButton* food = page->FButtons[3];
    EXPECT_EQ(food->Text(), QStringLiteral("Food and Drink"));
    food->OnClick(food);
    EXPECT_EQ(page->View(), 1);
    ASSERT_GE(page->FGroupItems.size(), 2u);
    lessons::TLMVocLexGroupItem* fruit = page->FGroupItems[1];
    EXPECT_EQ(fruit->lbTitle->Text(), QStringLiteral("~BFruit~b"));
    EXPECT_EQ(fruit->lbDesc->Text(), QStringLiteral("Trái cây"));
    fruit->cmdIconClick();
    EXPECT_EQ(page->lbGroup->Text(), QStringLiteral("All"));
    ASSERT_GT(page->listWords->Count(), 10);
    // The apple has a picture in the dictionary's pack: its row shows the thumbnail.
    int apple = -1;
    for (int i = 0; i < page->listWords->Count() && apple < 0; ++i)
        if (lessons::LexWordOfRow(page->listWords->GetItem(i)) == QStringLiteral("apple"))
            apple = i;
    ASSERT_GE(apple, 0);
    if (dictionaries::DictManager() && dictionaries::DictManager()->PicturesAvailable()) {
        const controls::TQRTListItem* row = page->listWords->GetListItem(apple);
        EXPECT_GT(row->Data, 0);
        EXPECT_GT(row->Indent, 40);
        EXPECT_GE(row->Height, TLMVocLexiconFrm::kThumbSize / 2);
    }
    f.save("vocabulary_lexicon_path_2_fruit");

    // Two words into the selection, then into the word list.
    std::vector<QString> chosen;
    for (int row : {0, 1}) {
        page->listWords->SetItemIndex(row);
        page->listWordsDblClick();
        chosen.push_back(lessons::LexWordOfRow(page->listWords->GetItem(row)));
    }
    ASSERT_EQ(page->listYourWords->Count(), 2);
    page->cmdAddToVocs->OnClick(page->cmdAddToVocs);
    services::TLMMessageFrm* question = f.form.MessageBox();
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(question->Visible());
    f.save("vocabulary_lexicon_path_3_question");
    question->cmdYes()->OnClick(question->cmdYes());
    EXPECT_EQ(page->listYourWords->Count(), 0);

    const std::unique_ptr<database::TODFObj> list = lessons::PrepareAddVocabulary();
    ASSERT_TRUE(list);
    const std::vector<lessons::TVocEntry> rows = lessons::ReadVocabulary(list.get());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Word, chosen[0]);
    EXPECT_EQ(rows[1].Word, chosen[1]);
    EXPECT_FALSE(rows[0].Meaning.isEmpty());
}

} // namespace
