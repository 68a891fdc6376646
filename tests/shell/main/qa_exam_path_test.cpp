// A teacher's path across tasks 9 and 8 on the real main form: from the start screen a new Q&A
// library, three questions written by hand with a bold, an italic and an underlined part, ten
// more pasted into the import frame; then an exam of five questions designed from that library,
// with its title and time, saved. After leaving to the start screen (both pages freed) the
// library opens again with its thirteen entries and their formatting, and the design loads with
// its five questions.

#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "lessons/exams/exam_design_page.h"
#include "lessons/exams/qa_editors.h"
#include "lessons/exams/qa_import_frame.h"
#include "lessons/exams/qa_library_page.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/list_control.h"
#include "controls/single_line_edit.h"
#include "controls/spin_box.h"
#include "database/list/table_list.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "editor/document_facades.h"
#include "editor/format_editor.h"
#include "exercises/qa_exercise.h"

#include "main_form_fixture.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lessons::TLMQADesignFrm;
using lessons::TLMQALibraryFrm;

void click(base::TDexButton* button)
{
    ASSERT_TRUE(button->Visible() && button->Enabled());
    button->OnClick(button);
}

// A question as the teacher writes it: its text, the part given a style with that style's
// button (0 bold, 1 italic, 2 underline), its answers and the right one (from 1).
struct Written {
    QString text;
    QString styled;
    int style;
    QStringList answers;
    int correct;
    QString stored; // the question as the library keeps it
};

const Written kWritten[] = {
    {QStringLiteral("My brother ___ football every Sunday."), QStringLiteral("every Sunday"), 0,
     {QStringLiteral("play"), QStringLiteral("plays"), QStringLiteral("playing"), QStringLiteral("played")}, 2,
     QStringLiteral("My brother ___ football ~Bevery Sunday~b.")},
    {QStringLiteral("We have lived in Hanoi ___ 2015."), QStringLiteral("have lived"), 1,
     {QStringLiteral("for"), QStringLiteral("since"), QStringLiteral("from"), QStringLiteral("during")}, 2,
     QStringLiteral("We ~Ihave lived~i in Hanoi ___ 2015.")},
    {QStringLiteral("If it rains tomorrow, we ___ at home."), QStringLiteral("tomorrow"), 2,
     {QStringLiteral("stay"), QStringLiteral("will stay"), QStringLiteral("stayed"), QStringLiteral("would stay")}, 2,
     QStringLiteral("If it rains ~Utomorrow~u, we ___ at home.")},
};

// Ten questions pasted in the import frame's form.
const char* const kPasted = "[Q] She is interested ___ learning English.\n[ ] on\n[X] in\n[ ] at\n[ ] for\n"
                            "[Q] There isn't ___ milk left in the fridge.\n[ ] some\n[ ] many\n[X] any\n[ ] a few\n"
                            "[Q] He ___ his homework when his mother came home.\n[ ] does\n[X] was doing\n[ ] has done\n[ ] do\n"
                            "[Q] This is ___ book I have ever read.\n[ ] the good\n[ ] better\n[X] the best\n[ ] best\n"
                            "[Q] My father used to ___ to work by bicycle.\n[X] go\n[ ] going\n[ ] goes\n[ ] went\n"
                            "[Q] The letter ___ yesterday.\n[ ] sent\n[ ] is sent\n[X] was sent\n[ ] sends\n"
                            "[Q] I'm looking forward to ___ you soon.\n[ ] see\n[X] seeing\n[ ] saw\n[ ] be seen\n"
                            "[Q] Lan speaks English very ___.\n[ ] good\n[X] well\n[ ] best\n[ ] better\n"
                            "[Q] Would you mind ___ the window?\n[ ] open\n[ ] to open\n[X] opening\n[ ] opened\n"
                            "[Q] How ___ money do you need?\n[X] much\n[ ] many\n[ ] a lot\n[ ] lots\n";

struct PathFixture : lumora::test::MainFormFixture {
    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("Lớp 8 - Ngữ pháp.odf"));
    const QString design = dir.filePath(QStringLiteral("Kiểm tra 15 phút.qaf"));

    // Task id from the start screen's button.
    void startTask(int id)
    {
        base::TDexButton* start = nullptr;
        for (const auto& b : form.Starter()->TaskButtons())
            if (b.TaskID == id)
                start = b.Button;
        ASSERT_NE(start, nullptr) << id;
        click(start);
    }
    TLMQALibraryFrm* libraryPage()
    {
        startTask(services::kTaskQALibrary);
        TLMQALibraryFrm* page = opened<TLMQALibraryFrm>();
        if (page) {
            page->FileChooser = [this](const editor::TEditorFileRequest&) { return library; };
            page->AskSave = [](const QString&) { return ui::mrNo; };
        }
        return page;
    }
    TLMQADesignFrm* designPage()
    {
        TLMQADesignFrm* page = opened<TLMQADesignFrm>();
        if (page)
            page->FileChooser = [this](lessons::TQADesignFileKind kind) {
                return kind == lessons::TQADesignFileKind::Library ? library : design;
            };
        return page;
    }
    // Back to the start screen: the task's page is freed.
    void leave(ui::TComponent* page)
    {
        ui::TWeakRef<ui::TComponent> gone(page);
        form.TaskSelected(services::kTaskStart);
        opened<shell::TLMStartFrm>();
        for (int i = 0; i < 50 && gone.Get(); ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(gone.Get(), nullptr);
        ASSERT_NE(dynamic_cast<shell::TLMStartFrm*>(form.ChildWin()), nullptr);
    }
};

void write(lessons::TQAGUIQuesControl* q, const Written& w)
{
    q->docQuestion->InsertTextAtCaret(w.text);
    editor::TDocumentCharacters& chars = q->docQuestion->Characters();
    chars.SetSelStart(int(w.text.indexOf(w.styled)));
    chars.SetSelLength(int(w.styled.size()));
    base::TDexButton* const styles[] = {q->cmdBold, q->cmdItalic, q->cmdUnderline};
    styles[w.style]->OnClick(styles[w.style]);
    ASSERT_EQ(q->Answers().size(), std::size_t(w.answers.size()));
    for (int i = 0; i < w.answers.size(); ++i)
        q->Answers()[std::size_t(i)]->SetAnswerText(w.answers[i]);
    q->Answers()[std::size_t(w.correct - 1)]->SetCorrect(true);
}

TEST(QAExamPath, ALibraryWrittenAndImportedBecomesADesignAndBothAreFoundAgain)
{
    PathFixture f;
    const QString request = QStringLiteral("Choose the best answer to complete each sentence.");

    // Task 9: a new library, three questions written by hand, ten pasted.
    TLMQALibraryFrm* lib = f.libraryPage();
    ASSERT_NE(lib, nullptr);
    click(lib->cmdNew);
    ASSERT_TRUE(lib->Data->Active());
    lib->docRequest->InsertTextAtCaret(request);
    for (const Written& w : kWritten) {
        ASSERT_EQ(lib->Questions().size(), 1u);
        write(lib->Questions().front(), w);
        if (&w == &kWritten[0])
            f.save("qa_exam_path_written");
        click(lib->cmdSave);
    }
    ASSERT_EQ(lib->Data->ODF()->Reccount(), 3u);
    click(lib->cmdImportText);
    ASSERT_NE(lib->FImporter, nullptr);
    lib->FImporter->SetImportText(QString::fromUtf8(kPasted));
    lib->FImporter->cmdImportClick();
    ASSERT_EQ(lib->Data->ODF()->Reccount(), 13u);
    EXPECT_EQ(lib->List->RowCount(), 13u);
    f.save("qa_exam_path_library");
    f.leave(lib);

    // Task 8: five questions of that library by hand, a title and a time, saved.
    f.form.TaskSelected(services::kTaskExamDesign);
    TLMQADesignFrm* exam = f.designPage();
    ASSERT_NE(exam, nullptr);
    click(exam->cmdLib);
    ASSERT_TRUE(exam->Library()->Active());
    EXPECT_EQ(exam->List->RowCount(), 13u);
    EXPECT_TRUE(exam->cmdA->Enabled() && exam->cmdB->Enabled() && exam->cmdC->Enabled());
    exam->List->SelectRange(1, 3);
    click(exam->cmdAdd);
    for (std::uint32_t r : {6u, 12u}) {
        exam->List->SetSelIndex(r);
        click(exam->cmdAdd);
    }
    ASSERT_EQ(exam->Items().size(), 5u);
    // The first entry's request came with it; the imported ones share it.
    EXPECT_EQ(exam->docReq->PlainText().trimmed(), request);
    exam->edTitle->SetText(QStringLiteral("KIỂM TRA 15 PHÚT - NGỮ PHÁP"));
    exam->edTime->SetValue(15);
    exercises::TQAExerciseModel& view = exam->QAExercises->QAModel();
    ASSERT_EQ(view.Count(), 5);
    EXPECT_EQ(view.GetItem(0)->CurrentSelect, kWritten[0].correct - 1); // the answers shown
    f.save("qa_exam_path_design");
    click(exam->cmdSave);
    ASSERT_TRUE(QFile::exists(f.design));
    QStringList chosen;
    for (const auto& item : exam->Items())
        chosen << item->FName;
    EXPECT_EQ(chosen, QStringList({"00000001", "00000002", "00000003", "00000006", "00000012"}));
    f.leave(exam);

    // Both found again: the library with its entries and their formatting...
    lib = f.libraryPage();
    ASSERT_NE(lib, nullptr);
    click(lib->cmdOpen);
    ASSERT_TRUE(lib->Data->Active());
    ASSERT_EQ(lib->Data->ODF()->Reccount(), 13u);
    for (std::uint32_t r = 1; r <= 3; ++r) {
        const Written& w = kWritten[r - 1];
        SCOPED_TRACE(w.stored.toStdString());
        lib->List->SetSelIndex(r);
        ASSERT_EQ(lib->CurrentIndex, r);
        ASSERT_EQ(lib->Questions().size(), 1u);
        const auto data = lib->Questions().front()->GetData();
        EXPECT_EQ(data.Question, w.stored);
        EXPECT_EQ(data.Answers, w.answers);
        EXPECT_EQ(data.Correct, w.correct);
    }
    const auto imported = lessons::ReadQALibraryEntry(lib->Data, 13);
    ASSERT_TRUE(imported);
    EXPECT_EQ(lessons::ParseQAContent(imported->Content).front().Question, QStringLiteral("How ___ money do you need?"));
    lib->List->SetSelIndex(2);
    // The editors of the entries shown before are freed from the event loop.
    QCoreApplication::processEvents();
    f.save("qa_exam_path_library_again");
    f.leave(lib);

    // ... and the design with its five questions.
    f.form.TaskSelected(services::kTaskExamDesign);
    exam = f.designPage();
    ASSERT_NE(exam, nullptr);
    EXPECT_TRUE(exam->Items().empty());
    click(exam->cmdLoad);
    QStringList loaded;
    for (const auto& item : exam->Items())
        loaded << item->FName;
    EXPECT_EQ(loaded, chosen);
    EXPECT_EQ(exam->edTitle->Text(), QStringLiteral("KIỂM TRA 15 PHÚT - NGỮ PHÁP"));
    EXPECT_EQ(exam->edTime->Value(), 15);
    EXPECT_EQ(exam->docReq->PlainText().trimmed(), request);
    ASSERT_EQ(exam->QAExercises->QAModel().Count(), 5);
    const auto questions = lessons::ParseQAContent(exam->Items().front()->FContent);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions.front().Question, kWritten[0].stored);
    f.save("qa_exam_path_design_loaded");
}

} // namespace
