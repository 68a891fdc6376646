// Task 9 on the real main form: the start screen's button opens the Q&A library page; the
// learner creates a library, writes a question by hand and saves it, pastes ten questions into the import frame and imports them,
// leaves the task, comes back and finds the library again through the open dialog.
#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "lessons/exams/qa_editors.h"
#include "lessons/exams/qa_import_frame.h"
#include "lessons/exams/qa_library_page.h"
#include "services/data_module.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/multi_line_edit.h"
#include "database/list/table_list.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "editor/format_editor.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"
#include "support/test_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::TLMQALibraryFrm;

// Finds the button by its task id, clicks it and completes the page switch before returning. The
// result is null if no button has the id or if the form shows another kind of page, so callers
// check it before use.
lessons::TLMQALibraryFrm* openTask(shell::TLumMainFrm& form)
{
    base::TDexButton* start = nullptr;
    for (const auto& b : form.Starter()->TaskButtons())
        if (b.TaskID == services::kTaskQALibrary)
            start = b.Button;
    if (!start)
        return nullptr;
    start->OnClick(start);
    // A pending switch is completed by calling the timer's tick directly instead of waiting for
    // it.
    if (form.Waiting()->Enabled())
        form.WaitingTimer(nullptr);
    // Deferred deletions need an explicit push, since no event loop is running at this point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dynamic_cast<TLMQALibraryFrm*>(form.ChildWin());
}

TEST(QALibraryTask, ALibraryOfImportedQuestionsIsFoundAgain)
{
    const QString lumoraFolder = os::homeFolder() + QStringLiteral("/Lumora");
    const bool homeHadLumora = QDir(lumoraFolder).exists();
    {
        // Declared first and so destroyed last: the library file's folder outlasts the form that
        // works on it.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Lớp 7.odf"));
        services::TLMDataObj dm;
        shell::TLumMainFrm form;
        form.SetClientSize(1366, 768);
        form.Setup(nullptr, {});

        TLMQALibraryFrm* page = openTask(form);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Title, lessons::kQALibraryTitle);
        EXPECT_TRUE(page->lbHelp->Visible());
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("main_form_qa_library_start_1366x768"));

        // Stands in for the file dialog and has to be set before the click that needs a file name.
        // It captures the name by reference, which holds because the name outlives the form and
        // its page.
        page->FileChooser = [&](const editor::TEditorFileRequest&) { return file; };
        page->cmdNewClick();
        ASSERT_TRUE(page->Data->Active());
        EXPECT_EQ(page->edName->Text(), QStringLiteral("00000001"));
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("main_form_qa_library_new_1366x768"));

        page->docRequest->InsertTextAtCaret(QStringLiteral("Choose the best answer."));
        page->edName->SetText(QStringLiteral("Tay 1"));
        // The answers are one string split by line breaks, and the right one is counted from 1, so
        // 3 means "c".
        page->Questions().front()->SetDataText(QStringLiteral("She ~Bgoes~b to school."), QStringLiteral("a\r\nb\r\nc"), 3);
        page->cmdSaveClick();
        ASSERT_EQ(page->Data->ODF()->Reccount(), 1u);
        // After a save the editor proposes the next name by raising the number at the end: "Tay 1"
        // gives "Tay 2".
        EXPECT_EQ(page->edName->Text(), QStringLiteral("Tay 2"));

        QString text;
        // Each block marks its second answer as right. The handwritten question is entry 1, so
        // Question i becomes entry i + 1.
        for (int i = 1; i <= 10; ++i)
            text += QStringLiteral("[Q] Question %1?\n[ ] a\n[X] b\n[ ] c\n[ ] d\n").arg(i);
        page->cmdImportTextClick();
        page->FImporter->SetImportText(text);
        // Any question about saving is answered No, so the draft named "Tay 2" adds no entry and
        // the count is 1 + 10 = 11.
        page->AskSave = [](const QString&) { return ui::mrNo; };
        page->FImporter->cmdImportClick();
        ASSERT_EQ(page->Data->ODF()->Reccount(), 11u);
        // The page ends on the last imported entry. The names continue from the saved one, so
        // Question 1 is "Tay 2" and Question 10 is "Tay 11".
        EXPECT_EQ(page->CurrentIndex, 11u);
        EXPECT_EQ(page->edName->Text(), QStringLiteral("Tay 11"));
        // The pasted text carries no request, yet the imported entry has the same one as the first
        // entry.
        EXPECT_EQ(lessons::ReadQARequest(page->Data, 11), lessons::ReadQARequest(page->Data, 1));
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("main_form_qa_library_imported_1366x768"));

        // Leaving the task and coming back: the library opens again with its ten entries.
        {
            // Becomes null when the page is destroyed; the bounded loop gives the deletion time
            // without risking an endless wait.
            ui::TWeakRef<ui::TComponent> gone(page);
            form.ViewTask(services::kTaskStart);
            form.WaitingTimer(nullptr);
            for (int i = 0; i < 50 && gone.Get(); ++i)
                QCoreApplication::processEvents();
            ASSERT_EQ(gone.Get(), nullptr);
        }
        // The old pointer is dead by now, and the file chooser went with the page, so both are set
        // anew.
        page = openTask(form);
        ASSERT_NE(page, nullptr);
        page->FileChooser = [&](const editor::TEditorFileRequest& request) {
            // Opening must ask for an existing file, not for a name to save under.
            EXPECT_FALSE(request.save);
            return file;
        };
        page->cmdOpenClick();
        ASSERT_TRUE(page->Data->Active());
        EXPECT_EQ(page->Data->ODF()->Reccount(), 11u);
        EXPECT_EQ(page->CurrentIndex, 1u);
        EXPECT_EQ(page->edName->Text(), QStringLiteral("Tay 1"));
        ASSERT_EQ(page->Questions().size(), 1u);
        EXPECT_EQ(page->Questions().front()->GetCorrectAnswer(), 3);
        // Entry 8 is Question 7, because the handwritten question comes first.
        EXPECT_EQ(lessons::ParseQAContent(lessons::ReadQALibraryEntry(page->Data, 8)->Content).front().Question,
                  QStringLiteral("Question 7?"));
        EXPECT_FALSE(page->lbHelp->Visible());
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("main_form_qa_library_reopened_1366x768"));
    }
    // Runs after the block, when the form and the data module that use the folder are gone.
    if (!homeHadLumora)
        QDir(lumoraFolder).removeRecursively();
}

} // namespace
