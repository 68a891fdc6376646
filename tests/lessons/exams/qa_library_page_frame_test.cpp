// The library page over a real temporary library: a new library's first entry, saving with
// the checks and the shared request, a Cancel that keeps the entry on screen, the import of
// pasted questions and the archives that may not be edited.

#include "lessons/exams/qa_library_page.h"

#include "lessons/exams/qa_editors.h"
#include "lessons/exams/qa_import_frame.h"

#include "controls/multi_line_edit.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "editor/format_editor.h"
#include "platform/ui/form.h"
#include "platform/ui/switch.h"
#include "services/fake_shell.h"
#include "support/test_output.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lumora::lessons {
namespace {

struct LibraryPage : ::testing::Test {
    services::FakeShell shell;
    ui::TForm form;
    TLMQALibraryFrm* page = nullptr;
    QTemporaryDir dir;
    ui::TModalResult answer = ui::mrCancel;
    int asked = 0;

    void SetUp() override
    {
        services::SetLumMainFrm(&shell);
        form.SetClientSize(1180, 720);
        form.SetFill(QColor(0xE8, 0xE0, 0xD4));
        page = new TLMQALibraryFrm(&form);
        page->SetParent(&form);
        page->SetAlign(ui::TAlignLayout::Client);
        page->AskSave = [this](const QString&) {
            ++asked;
            return answer;
        };
        ASSERT_TRUE(page->CreateQALibraryFile(dir.filePath(QStringLiteral("mine.odf"))));
    }
    void TearDown() override { services::SetLumMainFrm(nullptr); }

    void writeEntry(const char* question, bool withRequest)
    {
        if (withRequest)
            page->docRequest->InsertTextAtCaret(QStringLiteral("Choose the best answer."));
        page->Questions().front()->SetDataText(QString::fromUtf8(question), QStringLiteral("a\r\nb\r\nc\r\nd"), 2);
        page->edName->SetText(page->edName->Text());
    }
    TQALibraryEntry stored(std::uint32_t r) { return ReadQALibraryEntry(page->Data, r).value_or(TQALibraryEntry{}); }
};

TEST_F(LibraryPage, NewLibraryStartsOneEmptyQuestionNamedFromZero)
{
    EXPECT_EQ(page->Data->ODF()->Reccount(), 0u);
    EXPECT_EQ(page->edName->Text(), QStringLiteral("00000001"));
    ASSERT_EQ(page->Questions().size(), 1u);
    EXPECT_EQ(page->Questions().front()->Answers().size(), 4u);
    EXPECT_FALSE(page->Questions().front()->CanRemove());
    EXPECT_FALSE(page->IsModified);
    page->cmdAddQuestionClick();
    EXPECT_TRUE(page->Questions().front()->CanRemove());
    test::SaveTestOutput(form.PaintToImage(), QStringLiteral("qa_library_page_new"));
}

TEST_F(LibraryPage, SavingStoresTheRequestOnceAndTheNextEntryReusesIt)
{
    page->swReuseReq->SetIsChecked(false);
    page->cmdSaveClick();  // nothing written: an empty question
    EXPECT_EQ(shell.shown.back(), kQALibNoRequest);
    writeEntry("She ___ to school.", true);
    page->cmdSaveClick();
    ASSERT_EQ(page->Data->ODF()->Reccount(), 1u);
    EXPECT_EQ(stored(1).ReqIdx, 0);
    EXPECT_FALSE(stored(1).Request.isEmpty());
    EXPECT_TRUE(page->swReuseReq->IsChecked());
    EXPECT_EQ(page->edName->Text(), QStringLiteral("00000002"));

    writeEntry("They ___ at home.", false);
    page->cmdSaveClick();
    ASSERT_EQ(page->Data->ODF()->Reccount(), 2u);
    EXPECT_EQ(stored(2).ReqIdx, 1);
    EXPECT_EQ(ReadQARequest(page->Data, 2), stored(1).Request);
    EXPECT_EQ(ParseQAContent(stored(2).Content).front().Correct, 2);
    test::SaveTestOutput(form.PaintToImage(), QStringLiteral("qa_library_page_saved"));
}

TEST_F(LibraryPage, CancelKeepsTheChangedEntryOnScreen)
{
    writeEntry("One?", true);
    page->cmdSaveClick();
    writeEntry("Two?", false);
    page->cmdSaveClick();
    ASSERT_TRUE(page->ShowEntry(1));
    page->edName->SetText(QStringLiteral("Bài 1"));
    ASSERT_TRUE(page->IsModified);
    EXPECT_FALSE(page->ShowEntry(2));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(page->CurrentIndex, 1u);
    EXPECT_EQ(page->edName->Text(), QStringLiteral("Bài 1"));
    EXPECT_FALSE(page->QueryClose());
    answer = ui::mrYes;
    EXPECT_TRUE(page->QueryClose());
    EXPECT_EQ(stored(1).Name, QStringLiteral("Bài 1"));
}

TEST_F(LibraryPage, AnEntrysOwnRequestAndEmptiedPassageAreStoredAsEdited)
{
    writeEntry("One?", true);
    page->docPassage->Document()->InsertTextAtCaret(QStringLiteral("A passage."));
    page->cmdSaveClick();
    ASSERT_FALSE(stored(1).Passage.isEmpty());
    const QByteArray firstRequest = stored(1).Request;
    ASSERT_TRUE(page->ShowEntry(1));
    ASSERT_TRUE(page->swReuseReq->IsChecked());
    page->docRequest->InsertTextAtCaret(QStringLiteral(" Now."));
    page->docPassage->Document()->Clear();
    page->edName->SetText(page->edName->Text());
    ASSERT_TRUE(page->SaveEntry());
    EXPECT_EQ(stored(1).ReqIdx, 0);
    EXPECT_NE(stored(1).Request, firstRequest);
    EXPECT_TRUE(stored(1).Passage.isEmpty());

    // Deleting the only entry leaves a new one being written.
    page->cmdDeleteClick();
    EXPECT_EQ(shell.shown.back(), kQALibAskDelete);
    shell.proc(ui::mrYes);
    EXPECT_EQ(page->Data->ODF()->Reccount(), 0u);
    EXPECT_EQ(page->CurrentIndex, 0u);
}

TEST_F(LibraryPage, ImportedQuestionsBecomeEntriesWithTheRequestOnScreen)
{
    page->docRequest->InsertTextAtCaret(QStringLiteral("Choose."));
    page->cmdImportTextClick();
    page->FImporter->SetImportText(QStringLiteral("[Q] One?\n[X] a\n[ ] b\n[ ] c\n[Q] Two?\n[ ] a\n[X] b\n[ ] c\n"));
    answer = ui::mrNo;
    page->FImporter->cmdImportClick();
    ASSERT_EQ(page->Data->ODF()->Reccount(), 2u);
    EXPECT_FALSE(stored(1).Request.isEmpty());
    EXPECT_EQ(stored(2).ReqIdx, 1);
    // The editors show the last imported entry, so a save goes to it.
    EXPECT_EQ(page->CurrentIndex, 2u);
    EXPECT_EQ(page->edName->Text(), QStringLiteral("00000002"));
    EXPECT_TRUE(page->FImporter->ImportText().isEmpty());
    test::SaveTestOutput(form.PaintToImage(), QStringLiteral("qa_library_page_imported"));
}

TEST_F(LibraryPage, AnArchiveBankIsNotOpenedForEditing)
{
    EXPECT_FALSE(page->OpenLibrary(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/QA_A.oda")));
    EXPECT_EQ(shell.shown.back(), kQALibReadOnly);
    EXPECT_FALSE(page->OpenLibrary(dir.filePath(QStringLiteral("none.odf"))));
    EXPECT_EQ(shell.shown.back(), kQALibNotOpened);
}

} // namespace
} // namespace lumora::lessons
