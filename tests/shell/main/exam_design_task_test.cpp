// Task 8 on the real main form over the shipped banks: the start screen opens the exam design
// page on the level A bank; the learner picks bank B, adds entries by hand, at random and in
// sequence (agreeing in the main form's message box), gives a title, a time and a request,
// sees the answers, saves the design, leaves the task and loads the design again.

#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "lessons/exams/exam_design_page.h"
#include "services/data_module.h"
#include "services/message_frame.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/list_control.h"
#include "controls/single_line_edit.h"
#include "controls/spin_box.h"
#include "database/list/table_list.h"
#include "database/table_component.h"
#include "editor/format_editor.h"
#include "exercises/qa_exercise.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"

#include "support/test_output.h"
#include "main_form_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::TLMQADesignFrm;
using lumora::shell::TLumMainFrm;

struct DesignTaskFixture : lumora::test::MainFormFixture {
    QTemporaryDir dir;

    TLMQADesignFrm* opened()
    {
        auto* page = MainFormFixture::opened<TLMQADesignFrm>();
        if (page)
            page->FileChooser = [this](lessons::TQADesignFileKind) { return dir.filePath(QStringLiteral("exam.qaf")); };
        return page;
    }
    void agree()
    {
        ASSERT_NE(form.MessageBox(), nullptr);
        ASSERT_TRUE(form.MessageBox()->Visible());
        form.MessageBox()->cmdYes()->OnClick(form.MessageBox()->cmdYes());
    }
};

QStringList names(const TLMQADesignFrm* page)
{
    QStringList list;
    for (const auto& item : page->Items())
        list << item->FName;
    return list;
}

TEST(ExamDesignTask, ABanksEntriesBecomeASavedDesignThatLoadsAgain)
{
    DesignTaskFixture f;
    base::TDexButton* start = nullptr;
    for (const auto& b : f.form.Starter()->TaskButtons())
        if (b.TaskID == services::kTaskExamDesign)
            start = b.Button;
    if (start)
        test::ClickButton(start);
    else
        f.form.TaskSelected(services::kTaskExamDesign);
    TLMQADesignFrm* page = f.opened();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Title, lessons::kQADesignTitle);
    ASSERT_TRUE(page->Library()->Active());
    EXPECT_FALSE(page->cmdA->Enabled());

    test::ClickButton(page->cmdB);
    EXPECT_FALSE(page->cmdB->Enabled());
    EXPECT_TRUE(page->cmdA->Enabled());
    const std::uint32_t n = page->Library()->ODF()->Reccount();
    ASSERT_GE(n, 3u);
    EXPECT_EQ(page->List->RowCount(), n);

    // By hand: the second entry.
    page->List->SetSelIndex(2);
    test::ClickButton(page->cmdAdd);
    ASSERT_EQ(page->Items().size(), 1u);

    // At random, up to ten questions, then in sequence from the first entry.
    page->edCount->SetValue(10);
    test::ClickButton(page->cmdRandom);
    f.agree();
    int questions = 0;
    for (const auto& item : page->Items())
        questions += item->FQACount;
    EXPECT_LE(questions, 10);
    EXPECT_FALSE(page->Items().empty());
    page->List->SetSelIndex(1);
    test::ClickButton(page->cmdSequence);
    f.agree();
    ASSERT_FALSE(page->Items().empty());
    const QStringList chosen = names(page);

    page->edTitle->SetText(QStringLiteral("Kiểm tra giữa kỳ"));
    page->edTime->SetValue(30);
    page->docReq->Clear();
    page->docReq->InsertTextAtCaret(QStringLiteral("Choose the best answer."));
    exercises::TQAExerciseModel& view = page->QAExercises->QAModel();
    ASSERT_GT(view.Count(), 0);
    for (int i = 0; i < view.Count(); ++i) {
        const exercises::TQAQuestionItem& q = *view.GetItem(i);
        EXPECT_EQ(q.CurrentSelect, q.CorrectIsValid() ? q.Correct - 1 : -1) << i;
    }
    f.save("exam_design_task_design");
    test::ClickButton(page->cmdSave);
    ASSERT_TRUE(QFile::exists(f.dir.filePath(QStringLiteral("exam.qaf"))));

    // Away to the start screen and back: a fresh page, then the design loaded.
    f.form.TaskSelected(services::kTaskStart);
    f.opened();
    f.form.TaskSelected(services::kTaskExamDesign);
    page = f.opened();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Items().empty());
    test::ClickButton(page->cmdLoad);
    EXPECT_EQ(names(page), chosen);
    EXPECT_EQ(page->edTitle->Text(), QStringLiteral("Kiểm tra giữa kỳ"));
    EXPECT_EQ(page->edTime->Value(), 30);
    EXPECT_EQ(page->docReq->PlainText().trimmed(), QStringLiteral("Choose the best answer."));
    f.save("exam_design_task_loaded");
}

} // namespace
