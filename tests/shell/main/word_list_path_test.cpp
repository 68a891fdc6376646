// The learner's path to their own word list on the real main form over the program data, in
// a home of its own: task 2, "Your Vocabulary", a new list, five words added, one modified,
// one deleted; after the program ends and starts again, the list is the working one and shows
// the four words as they were left. Timers, the fade-in and the paper's flight are driven by
// hand. A picture of each step goes to the test output.

#include "vocabulary_path.h"

#include "lessons/vocabulary/user_page.h"
#include "lessons/vocabulary/word_lists.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/list_control.h"
#include "controls/multi_line_edit.h"
#include "controls/single_line_edit.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/multi_view.h"

#include "support/event_loop.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace lumora;
using lumora::lessons::TLMVocabularyFrm;
using lumora::lessons::TLMVocUserFrm;

void addWord(TLMVocUserFrm* page, const QString& word, const QString& meaning)
{
    page->edWord->SetText(word);
    page->edMeanings->SetText(meaning);
    ASSERT_TRUE(page->cmdAdd->Visible() && page->cmdAdd->Enabled()) << word.toStdString();
    page->cmdAdd->OnClick(page->cmdAdd);
    page->tornAni->Advance(1);
    page->moveAni->Advance(1);
}

std::vector<QString> shownWords(const TLMVocUserFrm* page)
{
    std::vector<QString> out;
    for (const auto& w : page->WordList())
        out.push_back(w->VocWord + u'|' + w->VocMeaning);
    return out;
}

TEST(WordListPath, AListMadeOnThePageKeepsItsWordsIntoTheNextStart)
{
    const QString evDic = qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/EVDic.oda");
    ASSERT_TRUE(QFileInfo::exists(evDic)) << "the build has made no EVDic.oda";
    const test::FreshHome home;
    ASSERT_TRUE(home.isValid());
    // Each run leaves the program's folder in the home as it found it: made here, it keeps the
    // first run's list for the second.
    ASSERT_TRUE(QDir::home().mkpath(QStringLiteral("Lumora")));
    test::VocabularyRunMemory memory(lessons::VocUserMemory());
    const std::vector<QString> left = {QStringLiteral("apple|quả táo"), QStringLiteral("river|dòng sông lớn"),
                                       QStringLiteral("school|trường học"), QStringLiteral("green|màu xanh lá")};
    {
        test::MainFormFixture run;
        auto* page = test::OpenVocabularyPage<TLMVocUserFrm>(run.form, TLMVocabularyFrm::kUserPage);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Filename(), QStringLiteral("user"));
        run.save("word_list_path_1_page");

        // A new list from the settings drawer.
        page->cmdSettings->OnClick(page->cmdSettings);
        page->popupSettings->SlideAnimation()->Advance(1);
        page->cmdNewFile->OnClick(page->cmdNewFile);
        page->edFile->SetText(QStringLiteral("Travel"));
        ASSERT_TRUE(page->cmdNewOK->Enabled());
        page->cmdNewOK->OnClick(page->cmdNewOK);
        run.save("word_list_path_2_new_list");
        page->popupSettings->Hide();
        page->popupSettings->SlideAnimation()->Advance(1);
        EXPECT_EQ(page->Filename(), QStringLiteral("Travel"));
        EXPECT_TRUE(page->WordList().empty());

        for (const auto& [w, m] : {std::pair{"apple", "quả táo"}, {"river", "dòng sông"}, {"house", "ngôi nhà"},
                                  {"school", "trường học"}, {"green", "màu xanh lá"}})
            addWord(page, QString::fromUtf8(w), QString::fromUtf8(m));
        ASSERT_EQ(page->ListVocs->Count(), 5);
        // The rows of the words added are laid out (and drawn).
        EXPECT_GT(page->ListVocs->GetItemRect(4).top(), page->ListVocs->GetItemRect(3).top());
        run.save("word_list_path_3_five_words");

        // "river" gets a longer meaning; "house" goes.
        page->ListVocs->SetItemIndex(1);
        page->ListVocs->OnDblClick(page->ListVocs);
        ASSERT_TRUE(page->cmdModify->Visible());
        page->edMeanings->SetText(QStringLiteral("dòng sông lớn"));
        page->cmdModify->OnClick(page->cmdModify);
        run.save("word_list_path_4_modified");
        page->ListVocs->SetItemIndex(2);
        ASSERT_TRUE(page->cmdDelWord->Visible());
        page->cmdDelWord->OnClick(page->cmdDelWord);
        EXPECT_EQ(shownWords(page), left);
        run.save("word_list_path_5_deleted");
    }
    // A new start of the program: nothing of the last run is left in memory.
    lumora::test::RunDeferredDeletes();
    memory.Forget();
    {
        test::MainFormFixture run;
        EXPECT_EQ(lessons::GetVocabularyFilename(), QStringLiteral("Travel"));
        auto* page = test::OpenVocabularyPage<TLMVocUserFrm>(run.form, TLMVocabularyFrm::kUserPage);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Filename(), QStringLiteral("Travel"));
        EXPECT_EQ(shownWords(page), left);
        run.save("word_list_path_6_next_start");
    }
}

} // namespace
