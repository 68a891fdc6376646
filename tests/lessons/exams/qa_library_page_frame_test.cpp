// The library page over a real temporary library: a new library's first entry, saving with
// the checks and the shared request, a Cancel that keeps the entry on screen, the import of
// pasted questions and the archives that may not be edited; the page's pictures, the delete
// button on the list row, the scrolling question box and the keyboard's room, the request's
// formatting tool and the spelling of the request and passage editors.

#include "lessons/exams/qa_library_page.h"

#include "lessons/exams/qa_editors.h"
#include "lessons/exams/qa_import_frame.h"

#include "base/image/dib_object.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/multi_line_edit.h"
#include "database/list/table_list.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "dictionaries/core/dict_search.h"
#include "dictionaries/core/fake_dict_table.h"
#include "editor/composite_editor.h"
#include "editor/format_editor.h"
#include "editor/model/editor_lines.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/switch.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "support/test_environment.h"
#include "support/test_output.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lumora::lessons {
namespace {

// Puts a real library page on a form, with a fake shell and a library file in a temporary folder,
// and drives it through its click handlers and editors. Each test changes the screen, saves or
// imports, and then reads the records back through stored(), so what was written is checked apart
// from what is shown. Record numbers start at 1, and a CurrentIndex of 0 stands for a new entry
// not yet saved. A ReqIdx of 0 means that the record holds its own request; another value is the
// number of the record that holds it. The save question is answered by the answer field, while the
// delete question waits until the test calls shell.proc.
struct LibraryPage : ::testing::Test {
    // Members are built in the order they are declared and destroyed in reverse, so the fresh home
    // is in place before the shell, the data module and the form, and outlives them.
    test::FreshHome home;
    services::FakeShell shell;
    services::TLMDataObj dm;
    ui::TForm form;
    TLMQALibraryFrm* page = nullptr;
    QTemporaryDir dir;
    // Cancel is the default, so a save question that a test did not expect keeps the entry where
    // it is; asked counts how often the question came.
    ui::TModalResult answer = ui::mrCancel;
    int asked = 0;

    void SetUp() override
    {
        // The shell is registered before the page is built, and TearDown takes it out again
        // because the registered pointer refers to a member that dies with the fixture.
        services::SetLumMainFrm(&shell);
        form.SetClientSize(1180, 720);
        form.SetFill(QColor(0xE8, 0xE0, 0xD4));
        page = new TLMQALibraryFrm(&form);
        page->SetParent(&form);
        page->SetAlign(ui::TAlignLayout::Client);
        // Replaces the save question with a direct reply, so no test waits for a dialog.
        page->AskSave = [this](const QString&) {
            ++asked;
            return answer;
        };
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an
        // open, empty library.
        ASSERT_TRUE(page->CreateQALibraryFile(dir.filePath(QStringLiteral("mine.odf"))));
    }
    void TearDown() override { services::SetLumMainFrm(nullptr); }

    // Fills the first question with four answers, the second one correct. Pass false for
    // withRequest to leave the request as it is: the text is inserted at the caret, so asking for
    // it twice would add the sentence a second time.
    void writeEntry(const char* question, bool withRequest)
    {
        if (withRequest)
            page->docRequest->InsertTextAtCaret(QStringLiteral("Choose the best answer."));
        page->Questions().front()->SetDataText(QString::fromUtf8(question), QStringLiteral("a\r\nb\r\nc\r\nd"), 2);
        page->edName->SetText(page->edName->Text());
    }
    // Reads the file, not the editors. A record that cannot be read comes back as an empty entry
    // instead of stopping the test, so a check of the record count beside it tells a missing
    // record from an empty one.
    TQALibraryEntry stored(std::uint32_t r) { return ReadQALibraryEntry(page->Data, r).value_or(TQALibraryEntry{}); }
    // Entries of one question each, imported from a pasted text, sharing the request on screen.
    void importEntries(int count)
    {
        QString text;
        for (int i = 1; i <= count; ++i)
            text += QStringLiteral("[Q] Question %1?\n[X] yes\n[ ] no\n[ ] maybe\n").arg(i);
        // Inserted only when the box is empty, so that a request the test has already typed is the
        // one shared.
        if (page->docRequest->PlainText().isEmpty())
            page->docRequest->InsertTextAtCaret(QStringLiteral("Choose the best answer."));
        // The request typed above can leave the entry on screen changed; answering No lets the
        // import go on without storing it, which would add a record to the count below.
        answer = ui::mrNo;
        page->FImporter->SetImportText(text);
        page->FImporter->cmdImportClick();
        // Holds only when the library was empty before the call. A failure here returns from this
        // helper alone and not from the test, so callers check the outcome again.
        ASSERT_EQ(page->Data->ODF()->Reccount(), std::uint32_t(count));
    }
    // Sends the text as single key presses, since the marking of a word is tied to typing the
    // break after it. Key and character are fresh for each press, so nothing done to them by a
    // handler carries over.
    static void type(editor::TFormatEditor* doc, const QString& text)
    {
        for (QChar c : text) {
            std::uint16_t key = 0;
            QChar ch = c;
            doc->KeyDown(key, ch, {});
        }
    }
    // The spelling mark is the top bit of the character's format byte; the mask leaves the other
    // bits out of the result. The index counts from 0.
    static bool marked(editor::TFormatEditor* doc, int i) { return (doc->EditorInfo()->FormatBuffer()[i] & 0x80) != 0; }
};

// The name is proposed for the first record before any record exists, and setting up the empty
// entry does not count as a change. A lone question cannot be removed; adding a second makes the
// first removable.
TEST_F(LibraryPage, NewLibraryStartsOneEmptyQuestionNamedFromZero)
{
    EXPECT_FALSE(page->sbQuestions->Visible());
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
    // There is no earlier record to take a request from, so the first entry has to bring its own.
    page->swReuseReq->SetIsChecked(false);
    page->cmdSaveClick();  // nothing written: an empty question
    // Both the request and the question are empty at this point; the last message shown is the one
    // about the request.
    EXPECT_EQ(shell.shown.back(), kQALibNoRequest);
    writeEntry("She ___ to school.", true);
    page->cmdSaveClick();
    ASSERT_EQ(page->Data->ODF()->Reccount(), 1u);
    EXPECT_EQ(stored(1).ReqIdx, 0);
    EXPECT_FALSE(stored(1).Request.isEmpty());
    // A successful save turns reuse back on and starts the next entry, which is why the second one
    // can be written without a request.
    EXPECT_TRUE(page->swReuseReq->IsChecked());
    EXPECT_EQ(page->edName->Text(), QStringLiteral("00000002"));

    writeEntry("They ___ at home.", false);
    page->cmdSaveClick();
    ASSERT_EQ(page->Data->ODF()->Reccount(), 2u);
    // The second record keeps only the number 1; ReadQARequest follows it and must return the same
    // bytes that record 1 holds.
    EXPECT_EQ(stored(2).ReqIdx, 1);
    EXPECT_EQ(ReadQARequest(page->Data, 2), stored(1).Request);
    EXPECT_EQ(ParseQAContent(stored(2).Content).front().Correct, 2);
    test::SaveTestOutput(form.PaintToImage(), QStringLiteral("qa_library_page_saved"));
}

// Two records are needed so that there is somewhere to go. With Cancel, ShowEntry returns false
// and leaves the number and the edited name alone, and QueryClose refuses as well. With Yes the
// same QueryClose stores the entry first and then agrees.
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
    // Kept from before the edit, so the check below can tell a newly stored request from the old
    // one.
    const QByteArray firstRequest = stored(1).Request;
    ASSERT_TRUE(page->ShowEntry(1));
    // Reuse is on although this record owns its request. The edited text must still go into the
    // record itself: a reference would have record 1 point to record 1.
    ASSERT_TRUE(page->swReuseReq->IsChecked());
    page->docRequest->InsertTextAtCaret(QStringLiteral(" Now."));
    // An emptied passage has to overwrite the stored one; were an empty editor taken for
    // "unchanged", the old passage would survive the save.
    page->docPassage->Document()->Clear();
    page->edName->SetText(page->edName->Text());
    ASSERT_TRUE(page->SaveEntry());
    EXPECT_EQ(stored(1).ReqIdx, 0);
    EXPECT_NE(stored(1).Request, firstRequest);
    EXPECT_TRUE(stored(1).Passage.isEmpty());

    // Deleting the only entry leaves a new one being written.
    page->cmdDeleteClick();
    // The click only asks. The record is removed when the test passes Yes to the shell's stored
    // callback, so the count is checked after that.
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
    // Typing the request changed the entry on screen; No drops that unsaved entry, while its
    // request still goes to the imported ones.
    answer = ui::mrNo;
    page->FImporter->cmdImportClick();
    ASSERT_EQ(page->Data->ODF()->Reccount(), 2u);
    EXPECT_FALSE(stored(1).Request.isEmpty());
    // The request is stored once, in the first imported record, and the second refers to it by
    // number.
    EXPECT_EQ(stored(2).ReqIdx, 1);
    // The editors show the last imported entry, so a save goes to it.
    EXPECT_EQ(page->CurrentIndex, 2u);
    EXPECT_EQ(page->edName->Text(), QStringLiteral("00000002"));
    EXPECT_TRUE(page->FImporter->ImportText().isEmpty());
    // Only the shown entry's editors are drawn, not the ones it replaced.
    int shown = 0;
    for (ui::TControl* c : page->Container->Controls())
        if (dynamic_cast<TQAGUIQuesControl*>(c) && c->Visible())
            ++shown;
    EXPECT_EQ(shown, int(page->Questions().size()));
    test::SaveTestOutput(form.PaintToImage(), QStringLiteral("qa_library_page_imported"));
}

// Both calls fail, but with different messages, so the last one shown tells a bank that may not be
// edited from a file that is not there.
TEST_F(LibraryPage, AnArchiveBankIsNotOpenedForEditing)
{
    EXPECT_FALSE(page->OpenLibrary(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/QA_A.oda")));
    EXPECT_EQ(shell.shown.back(), kQALibReadOnly);
    EXPECT_FALSE(page->OpenLibrary(dir.filePath(QStringLiteral("none.odf"))));
    EXPECT_EQ(shell.shown.back(), kQALibNotOpened);
}

TEST_F(LibraryPage, QuickImportOfBlanksKeepsThePanelOpen)
{
    page->cmdAddQuestionClick();
    // The index counts from 0, so the target is the question just added; the first stays empty,
    // which shows at the end that the text went to the right one.
    page->OpenQuickImport(1);
    ASSERT_TRUE(page->panImport->Visible());
    page->edImport->SetText(QStringLiteral("   \r\n  "));
    // Blanks alone give no question, so the panel stays open and the question is left as it was.
    page->cmdStartImportClick();
    EXPECT_TRUE(page->panImport->Visible());
    EXPECT_TRUE(page->Questions()[1]->GetData().Question.isEmpty());
    // The first line becomes the question, and the lines after it are the answers.
    page->edImport->SetText(QStringLiteral("Where ___ you live?\r\ndo\r\ndoes\r\nare"));
    test::SaveTestOutput(form.PaintToImage(), QStringLiteral("qa_library_page_quick_import"));
    page->cmdStartImportClick();
    EXPECT_FALSE(page->panImport->Visible());
    EXPECT_EQ(page->Questions()[1]->GetData().Question, QStringLiteral("Where ___ you live?"));
    EXPECT_TRUE(page->Questions()[0]->GetData().Question.isEmpty());
    EXPECT_TRUE(page->IsModified);
}

TEST_F(LibraryPage, PicturesComeFromTheInterfacePack)
{
    ASSERT_NE(page->Background(), nullptr);
    ASSERT_NE(page->Paper(), nullptr);
    EXPECT_GT(page->Paper()->CapInsets.Left, 0);
    for (base::TDexButton* b : {page->cmdNew, page->cmdOpen, page->cmdSave, page->cmdImportText, page->cmdDelete,
                                page->cmdReqFormat}) {
        EXPECT_FALSE(b->Glyph()->Empty());
    }
    for (base::TDEXImage* list : {page->dexChecks, page->dexBold, page->dexItalic, page->dexUnderline, page->dexDelete,
                                  page->dexImport, page->dexAdd})
        EXPECT_FALSE(list->IsEmpty());
    // The correct-answer box has its unchecked and checked faces.
    EXPECT_EQ(page->dexChecks->Count(), 2);
    // The button must point at the page's own image list and not merely hold some picture.
    EXPECT_EQ(page->cmdAddQuestion->Image(), page->dexAdd);
    test::SaveTestOutput(form.PaintToImage(), QStringLiteral("qa_library_page_pictures"));
}

TEST_F(LibraryPage, TheDeleteButtonStandsOnTheCurrentRowWhileItIsInView)
{
    // Thirty rows are more than the list shows at once, which the scrolling below needs. The
    // import leaves the last record current, with its row in view.
    importEntries(30);
    ASSERT_EQ(page->CurrentIndex, 30u);
    ASSERT_TRUE(page->cmdDelete->Visible());
    const QRectF row = page->List->ItemRect(30);
    // The button is a child of the list, so its position and the row's rectangle share the same
    // coordinates and can be compared directly.
    EXPECT_EQ(page->cmdDelete->Parent(), page->List);
    EXPECT_GE(page->cmdDelete->Position().y(), row.top());
    EXPECT_LE(page->cmdDelete->Position().y() + page->cmdDelete->Height(), row.bottom());
    EXPECT_GT(page->cmdDelete->Position().x(), page->List->Width() / 2);
    test::SaveTestOutput(form.PaintToImage(), QStringLiteral("qa_library_page_delete_button"));

    // Back at the top, row 30 is out of view. The button has to hide although the entry is still
    // current, or it would stand over another row.
    page->List->SetOrigin(0);
    EXPECT_FALSE(page->cmdDelete->Visible());
    page->List->SetSelIndex(2);
    ASSERT_EQ(page->CurrentIndex, 2u);
    EXPECT_TRUE(page->cmdDelete->Visible());
    // Centred on the row: its top is the row's middle less half its own height, with one pixel
    // allowed for rounding.
    EXPECT_NEAR(page->cmdDelete->Position().y(), page->List->ItemRect(2).center().y() - page->cmdDelete->Height() / 2, 1);

    page->cmdDeleteClick();
    shell.proc(ui::mrYes);
    EXPECT_EQ(page->Data->ODF()->Reccount(), 29u);
    // Record 3 has moved down to 2, so the number stays while the entry behind it changes; the
    // name on screen must be that of the record now stored there.
    EXPECT_EQ(page->CurrentIndex, 2u);
    EXPECT_EQ(page->edName->Text(), stored(2).Name);
}

// Deleting a record moves the numbers after it down: the request the page reuses follows
// its record, and a request that lived in the deleted record is stored again from the screen.
TEST_F(LibraryPage, DeletingKeepsTheRequestOnScreenPointingAtARealRecord)
{
    writeEntry("One?", true);
    page->cmdSaveClick();
    // With reuse off the second entry stores a request of its own, so deleting that record takes
    // the request away with it.
    page->swReuseReq->SetIsChecked(false);
    page->docRequest->InsertTextAtCaret(QStringLiteral(" Again."));
    writeEntry("Two?", false);
    page->cmdSaveClick();
    ASSERT_EQ(page->Data->ODF()->Reccount(), 2u);
    ASSERT_EQ(stored(2).ReqIdx, 0);
    ASSERT_TRUE(page->ShowEntry(2));
    // CurrentRequest is the number of the record that holds the request on screen: here 2, the
    // very record about to be deleted.
    ASSERT_EQ(page->CurrentRequest, 2u);

    // The last record goes: the page writes a new entry that reuses the request on screen.
    page->cmdDeleteClick();
    shell.proc(ui::mrYes);
    ASSERT_EQ(page->Data->ODF()->Reccount(), 1u);
    EXPECT_EQ(page->CurrentIndex, 0u);
    writeEntry("Three?", false);
    ASSERT_TRUE(page->SaveEntry());
    ASSERT_EQ(page->Data->ODF()->Reccount(), 2u);
    // Reuse would have written the number 2, whose request went with the deleted record. The text
    // on screen is stored in the new record instead, so ReqIdx is 0 and the request is not empty.
    EXPECT_EQ(stored(2).ReqIdx, 0);
    EXPECT_FALSE(stored(2).Request.isEmpty());

    // While a new entry is written, the button deletes the list's row and the new entry stays.
    page->StartNewEntry();
    writeEntry("Four?", false);
    // The list still has row 2 selected while the editors hold an unsaved entry, so the selected
    // row and the entry on screen are two different things here.
    ASSERT_EQ(page->List->SelIndex(), 2u);
    ASSERT_EQ(page->CurrentRequest, 2u);
    ASSERT_TRUE(page->cmdDelete->Visible());
    page->cmdDeleteClick();
    shell.proc(ui::mrYes);
    ASSERT_EQ(page->Data->ODF()->Reccount(), 1u);
    EXPECT_EQ(page->CurrentIndex, 0u);
    EXPECT_EQ(page->Questions().front()->GetData().Question, QStringLiteral("Four?"));
    // Deleting the row does not touch the entry being written, so no save question may come up,
    // and "Four?" is still there.
    EXPECT_EQ(asked, 0);
    ASSERT_TRUE(page->SaveEntry());
    EXPECT_EQ(stored(2).ReqIdx, 0);
    EXPECT_FALSE(stored(2).Request.isEmpty());
}

TEST_F(LibraryPage, TheQuestionBoxScrollsWithRoomForTheKeyboard)
{
    for (int i = 0; i < 5; ++i)
        page->cmdAddQuestionClick();
    // The box must be able to scroll by more than 120, or the wheel step below would be cut short
    // at the end.
    ASSERT_GT(page->ContainerScrollMax(), 120.0f);
    TQAGUIQuesControl* first = page->Questions().front();
    EXPECT_EQ(first->Position().y(), 0);
    // The wheel over a question's text goes on to the box: the text has nothing to scroll.
    const QPointF over = first->docQuestion->LocalToAbsolute(QPointF(20, 10));
    form.HandleMouseWheel({}, -120, over);
    EXPECT_EQ(page->ContainerScroll(), 120.0f);
    // Scrolling moves the questions up by the same amount: at 120 the first one stands at -120.
    EXPECT_EQ(first->Position().y(), -120.0f);
    // The bar follows, and moving it scrolls the box.
    ASSERT_TRUE(page->sbQuestions->Visible());
    EXPECT_EQ(page->sbQuestions->Max(), page->ContainerScrollMax());
    EXPECT_EQ(page->sbQuestions->Value(), 120.0f);
    page->sbQuestions->SetValue(40);
    EXPECT_EQ(page->ContainerScroll(), 40.0f);
    EXPECT_EQ(first->Position().y(), -40.0f);
    // Far beyond the end on purpose: the position is held at the maximum.
    page->ScrollContainer(100000);
    EXPECT_EQ(page->ContainerScroll(), page->ContainerScrollMax());
    // Taken before the keyboard appears, as the base for the enlarged range and for the check
    // after it is gone.
    const float max = page->ContainerScrollMax();
    test::SaveTestOutput(form.PaintToImage(), QStringLiteral("qa_library_page_scrolled"));

    // The keyboard covers the lower 300 pixels: the box may scroll that much further, and the
    // last answer that gets the focus rises above it.
    const QRectF keyboard(0, form.ClientHeight() - 300, form.ClientWidth(), 300);
    // Only the part of the box below the keyboard's top edge counts, which differs from the
    // keyboard's 300 pixels when the box does not end at the form's lower edge.
    const float covered = float(page->Container->AbsoluteRect().bottom() - keyboard.top());
    ASSERT_GT(covered, 0);
    page->ScrollContainer(-100000);
    // Starts at -1 so that the 0 expected below can only have been written by the call.
    float need = -1;
    EXPECT_TRUE(page->KeyboardShown(keyboard, need));
    EXPECT_EQ(need, 0);
    EXPECT_NEAR(page->ContainerScrollMax(), max + covered, 0.5);
    TQAGUIAnsControl* last = page->Questions().back()->Answers().back();
    // The keyboard is reported again after the focus has moved, since it is that call which
    // scrolls the focused answer into the free part; half a pixel is allowed for rounding.
    last->edContent->SetFocus();
    ASSERT_EQ(form.Focused(), last->edContent);
    page->KeyboardShown(keyboard, need);
    EXPECT_LE(last->edContent->AbsoluteRect().bottom(), keyboard.top() + 0.5);
    test::SaveTestOutput(form.PaintToImage(), QStringLiteral("qa_library_page_keyboard"));
    page->KeyboardHidden();
    EXPECT_FALSE(page->KeyboardVisible());
    // The extra room goes with the keyboard, so a position inside it has to come back within the
    // earlier maximum.
    EXPECT_LE(page->ContainerScroll(), max);

    // Another entry starts at the top of the box.
    page->ScrollContainer(200);
    writeEntry("One?", true);
    // Six questions are on screen and writeEntry fills only the first. The others get data too, so
    // that the save goes through and the next entry begins.
    for (TQAGUIQuesControl* q : page->Questions())
        q->SetDataText(QStringLiteral("Q?"), QStringLiteral("a\r\nb\r\nc"), 1);
    page->cmdSaveClick();
    EXPECT_EQ(page->ContainerScroll(), 0);
}

TEST_F(LibraryPage, TheRequestHasItsFormattingToolAndTheEditorsTheirFaces)
{
    EXPECT_EQ(page->docRequest->TypingFormat().FaceName(), QStringLiteral("Segoe UI"));
    EXPECT_TRUE(editor::TFormatEditor::StyleOf(page->docRequest->TypingFormat(), 1));
    EXPECT_EQ(page->docPassage->Document()->TypingFormat().FaceName(), QStringLiteral("Merriweather"));
    EXPECT_FALSE(editor::TFormatEditor::StyleOf(page->docPassage->Document()->TypingFormat(), 1));
    page->cmdReqFormatClick();
    EXPECT_TRUE(page->docRequest->QuickToolOpen());
    test::SaveTestOutput(form.PaintToImage(), QStringLiteral("qa_library_page_request_tool"));
    // Closed again before the save below, so the rest of the test runs without the tool open.
    page->docRequest->CloseQuickTool();
    // A new entry's cleared passage keeps the face.
    writeEntry("One?", true);
    page->cmdSaveClick();
    EXPECT_EQ(page->docPassage->Document()->TypingFormat().FaceName(), QStringLiteral("Merriweather"));
}

TEST_F(LibraryPage, RequestAndPassageMarkUnknownWords)
{
    std::vector<dictionaries::test::FakeRecord> words;
    // Holds the correctly spelled words of both texts, so "teh", "goez" and "shcool" are the only
    // unknown ones. The list is in lower case, while "Choose" and "She" are typed with a capital
    // and must still be found.
    for (const char* w : {"she", "goes", "to", "school", "choose", "the", "best", "answer"})
        words.push_back({QString::fromLatin1(w)});
    dictionaries::test::FakeDictTable table(words);
    dictionaries::TDictSearch search(&table);
    page->SetSpellingSearch(&search);

    // A word-break marks the word before it in either editor.
    for (editor::TFormatEditor* doc : {page->docRequest, page->docPassage->Document()}) {
        // "Choose" and its blank take 0 to 6, so "teh" is at 7 to 9. The closing blank matters: it
        // has "best" checked too, and that word must stay unmarked.
        type(doc, QStringLiteral("Choose teh best "));
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(marked(doc, i), i >= 7 && i < 10) << i;
        doc->Clear();
    }

    // The whole passage, a batch a step, with the progress in place of the button.
    editor::TFormatEditor* passage = page->docPassage->Document();
    // Inserted in one piece and ending without a break, so the last word is left to the full
    // check. "goez" is at 4 to 7 and "shcool" at 12 to 17, the last of the 18 characters.
    passage->InsertTextAtCaret(QStringLiteral("She goez to shcool"));
    page->cmdCheckSpellingClick();
    ASSERT_TRUE(page->SpellingRunning());
    EXPECT_FALSE(page->cmdCheckSpelling->Visible());
    EXPECT_TRUE(page->ltSpelling->Visible());
    test::SaveTestOutput(form.PaintToImage(), QStringLiteral("qa_library_page_spelling"));
    int steps = 0;
    // SpellingStep returns false when the work is done; the limit of 100 turns a run that does not
    // end into a failure instead of a hang.
    while (page->SpellingStep())
        ASSERT_LT(++steps, 100);
    EXPECT_TRUE(page->cmdCheckSpelling->Visible());
    EXPECT_FALSE(page->ltSpelling->Visible());
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(marked(passage, i), (i >= 4 && i < 8) || (i >= 12 && i < 18)) << i;
    // The marks are not stored with the passage.
    writeEntry("One?", true);
    ASSERT_TRUE(page->SaveEntry());
    // Leaves the saved entry first, so that showing record 1 loads the passage from the file and
    // not from an editor that still carries the marks.
    page->StartNewEntry();
    ASSERT_TRUE(page->ShowEntry(1));
    for (int i = 0; i < 18; ++i)
        EXPECT_FALSE(marked(page->docPassage->Document(), i)) << i;
    test::SaveTestOutput(form.PaintToImage(), QStringLiteral("qa_library_page_spelled"));
}

} // namespace
} // namespace lumora::lessons
