// Task 5 on the real main form over the shipped program data: the start screen's Writing
// Assistant button opens the module on its instructions; a writing lesson is chosen; a common
// error is chosen and another found through the word search; an essay of level 2 is shown in
// the large font; leaving the module and coming back shows the page and the lesson left.
// The main form's and the module's timers are driven by hand.

#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "lessons/writing/writing_errors.h"
#include "lessons/writing/writing_essays.h"
#include "lessons/writing/writing_frame.h"
#include "lessons/writing/writing_instructions.h"
#include "lessons/writing/writing_lessons.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "editor/document_view.h"
#include "platform/ui/animation.h"

#include "support/event_loop.h"
#include "main_form_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::TLMWritingFrm;
using lumora::lessons::TWritingContentFrm;

struct WritingFixture : lumora::test::MainFormFixture {
    // A new run: the module opens on its instructions, the essays in the normal font.
    WritingFixture() { newRun(); }
    ~WritingFixture() { newRun(); }
    static void newRun()
    {
        TLMWritingFrm::RememberedPage() = TLMWritingFrm::kInstructionsPage;
        lessons::TWritingEssaysFrm::SetRunLargeFont(false);
    }
    TLMWritingFrm* opened() { return MainFormFixture::opened<TLMWritingFrm>(); }
    // The module's page timer and fade-in, run to their ends.
    static void showPage(TLMWritingFrm* w)
    {
        w->WaitingTimer(w->Waiting);
        w->aniAppear->Advance(5);
    }
};

void click(base::TDexButton* button)
{
    ASSERT_TRUE(button->Visible() && button->Enabled());
    button->OnClick(button);
}

QString textOf(editor::TDocumentView* doc)
{
    return doc->GetText(0, std::int64_t(doc->TextLength()));
}

TEST(WritingTask, FromTheStartScreenThroughThePagesAndBackToTheLessonLeft)
{
    WritingFixture f;
    base::TDexButton* start = nullptr;
    for (const auto& b : f.form.Starter()->TaskButtons())
        if (b.TaskID == services::kTaskWriting)
            start = b.Button;
    ASSERT_NE(start, nullptr);
    click(start);
    TLMWritingFrm* w = f.opened();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(f.form.lbTaskTitle->Text(), QStringLiteral("WRITING ASSISTANT"));
    WritingFixture::showPage(w);
    ASSERT_NE(dynamic_cast<lessons::TWritingInstFrm*>(w->CurrentChild()), nullptr);
    f.save("writing_task_instructions");

    // The lessons: the first lesson of the shipped table opens; another one is chosen.
    click(w->cmdWriting);
    WritingFixture::showPage(w);
    auto* page = dynamic_cast<TWritingContentFrm*>(w->CurrentChild());
    ASSERT_NE(page, nullptr);
    ASSERT_GE(page->listContent->Count(), 12);
    int chosen = -1;
    for (int row = page->listContent->Count() - 1; row >= 0 && chosen < 0; --row)
        if (page->Lines()[std::size_t(row)].Level == 3)
            chosen = row;
    ASSERT_GT(chosen, 0);
    page->listContent->SetItemIndex(chosen);
    EXPECT_EQ(page->CurrentRow(), chosen);
    // A sub-lesson's title names its chapter and its lesson.
    EXPECT_EQ(page->lbTitle->Text().count(QStringLiteral(" — ")), 2);
    EXPECT_FALSE(textOf(page->docContent).isEmpty());
    f.save("writing_task_lesson");
    const QString lesson = textOf(page->docContent);

    // The common errors: an entry chosen from the contents shows its key words; a word of the
    // search panel shows the entry that explains it.
    click(w->cmdErrors);
    WritingFixture::showPage(w);
    auto* errors = dynamic_cast<lessons::TWritingErrorFrm*>(w->CurrentChild());
    ASSERT_NE(errors, nullptr);
    ASSERT_GE(errors->listContent->Count(), 60);
    int entry = -1;
    for (int row = errors->listContent->Count() - 1; row > 0 && entry < 0; --row)
        if (errors->listContent->GetListItem(row)->Enabled)
            entry = row;
    ASSERT_GT(entry, 0);
    errors->listContent->SetItemIndex(entry);
    EXPECT_EQ(errors->RowShown(), entry);
    EXPECT_FALSE(textOf(errors->docContent).isEmpty());
    EXPECT_GT(errors->listWords->Count(), 0);
    ASSERT_GT(errors->listSearch->Count(), 60);
    const int word = errors->listSearch->Count() / 2;
    const int explained = errors->listSearch->GetListItem(word)->Data - 1;
    ASSERT_NE(explained, entry);
    errors->listSearch->SetItemIndex(word);
    EXPECT_EQ(errors->RowShown(), explained);
    EXPECT_EQ(errors->listContent->ItemIndex(), explained);
    f.save("writing_task_errors");

    // The sample essays: one of level 2 in the large font.
    click(w->cmdEssays);
    WritingFixture::showPage(w);
    auto* essays = dynamic_cast<lessons::TWritingEssaysFrm*>(w->CurrentChild());
    ASSERT_NE(essays, nullptr);
    essays->cmdLevel2->OnClick(essays->cmdLevel2);
    EXPECT_EQ(essays->LevelShown(), 2);
    ASSERT_GE(essays->listContent->Count(), 2);
    essays->listContentClick(1);
    EXPECT_EQ(essays->CurrentIndex(), essays->listContent->GetListItem(1)->Data);
    const QString essay = textOf(essays->docContent);
    EXPECT_GT(essay.size(), 300);
    click(essays->cmdLarge);
    EXPECT_TRUE(essays->LargeFont());
    EXPECT_FALSE(essays->cmdLarge->Enabled());
    EXPECT_TRUE(essays->cmdNormal->Enabled());
    EXPECT_EQ(textOf(essays->docContent), essay);
    f.save("writing_task_essay_large");

    // Back on the lessons, then away to the start screen and back: the lessons page again,
    // on the lesson left.
    click(w->cmdWriting);
    WritingFixture::showPage(w);
    const ui::TWeakRef<TLMWritingFrm> left(w);
    f.form.TaskSelected(services::kTaskStart);
    ASSERT_NE(f.MainFormFixture::opened<shell::TLMStartFrm>(), nullptr);
    // The frame left goes from the event loop, keeping its page and its lesson.
    ASSERT_TRUE(lumora::test::WaitUntil([&] { return !left; }));
    f.form.TaskSelected(services::kTaskWriting);
    w = f.opened();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->cmdWriting->Enabled());
    WritingFixture::showPage(w);
    page = dynamic_cast<TWritingContentFrm*>(w->CurrentChild());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->CurrentRow(), chosen);
    EXPECT_EQ(textOf(page->docContent), lesson);
    f.save("writing_task_lesson_again");
}

} // namespace
