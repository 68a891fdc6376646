// The reader's word page over a book table and its reading vocabulary in a temporary folder:
// the rows and their stored text, the question before an update or a delete (answered
// through the recording main form), look-ups from the page, a store that fails, and the
// copy into the learner's working word list.
#include "lessons/reading/reader_words.h"

#include "chapter_table.h"

#include "lessons/reading/reading_vocabulary.h"
#include "lessons/vocabulary/word_lists.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/list_control.h"
#include "controls/single_line_edit.h"
#include "database/memo_text.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "platform/core/keys.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "support/file_size_limit.h"
#include "support/test_environment.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace lumora::lessons {
namespace {

// A main form that records the look-ups and the messages, and keeps the last question's answer.
struct RecordingShell : services::FakeShell {
    // Grows over a whole test and is never emptied, so an expected list has to name the earlier
    // look-ups of the same test too.
    std::vector<QString> looked;
    void SearchEDic(const QString& word, int, bool, bool, bool) override { looked.push_back(word); }
    // Answers the question asked last (once).
    void answer(services::TModalResult result)
    {
        // An ASSERT in a helper leaves the helper and not the test: with no question pending the
        // failure is recorded, nothing is answered, and the test goes on.
        ASSERT_TRUE(proc);
        // The callback is moved out and the member cleared before the call. If the answer leads to
        // another question, its callback is stored in proc and would be lost by clearing
        // afterwards.
        auto p = std::move(proc);
        proc = nullptr;
        p(result);
    }
};

class ReaderWords : public ::testing::Test {
protected:
    // The shell is registered and the data path set before the page is built, and the page comes
    // after the layout and the view it is given.
    void SetUp() override
    {
        services::SetLumMainFrm(&shell);
        dm.AppAlias->SetPath(qEnvironmentVariable("LUMORA_PROGRAM_DATA"));
        form.SetClientSize(320, 560);
        layoutVocs = new ui::TLayout(&form);
        layoutVocs->SetParent(&form);
        layoutVocs->SetAlign(ui::TAlignLayout::Client);
        docRead = new editor::TDocumentView(&form);
        docRead->SetParent(&form);
        docRead->SetBounds(0, 0, 10, 10);
        // Hidden and tiny by default, since most tests work on the rows alone; showPage gives it a
        // size and a text where selections are needed.
        docRead->SetVisible(false);
        words = std::make_unique<TReaderWordList>(&form, layoutVocs, docRead);
        makeBook(5);
    }
    void TearDown() override
    {
        // The page goes first, while the form, the view and the book it was given still exist.
        words.reset();
        book.SetActive(false);
        // The shell is a member of the fixture, so the global pointer has to be cleared before it
        // is destroyed.
        services::SetLumMainFrm(nullptr);
    }

    void makeBook(int records)
    {
        test::OpenChapterTable(book, dir.filePath(QStringLiteral("Book.odf")), records);
    }
    // The page view shown with that text, laid out and painted once.
    void showPage(const QString& tagged)
    {
        // Shown and enlarged before the text is set; the painted picture is thrown away, the call
        // being there so that selections and pointer positions find a finished layout.
        docRead->SetVisible(true);
        docRead->SetBounds(0, 0, 300, 100);
        docRead->SetFormatText(tagged);
        (void)form.PaintToImage();
    }
    // The vocabulary lies beside the book under the same base name: Book.odf has Book.erv.
    QString erv() const { return dir.filePath(QStringLiteral("Book.erv")); }

    void type(const QString& word, const QString& meaning)
    {
        words->edWord->SetText(word);
        words->edMeaning->SetText(meaning);
    }
    // Goes through the button's handler, so the page's own rules apply: a word with a colon is
    // refused, and a word already listed leaves a question open in the shell with the row
    // unchanged until it is answered.
    void add(const QString& word, const QString& meaning)
    {
        type(word, meaning);
        words->cmdAddClick();
    }
    // The rows as the list holds them, with their ~N and ~n marks. WordListText gives the same
    // rows without marks, joined by backslashes.
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < words->ListWords->Count(); ++i)
            out << words->ListWords->GetItem(i);
        return out;
    }
    // The chapter stored and shown again.
    void storeAndReload(int record = 2)
    {
        // True is no proof of a write: an unchanged list and a failed store return it as well.
        // Tests that care check Modified or read the file.
        ASSERT_TRUE(words->SaveChapterWords());
        // Emptied first, so that rows seen afterwards have been loaded and are not left over.
        words->ClearWords();
        words->LoadChapterWords(&book, record);
    }

    // Members are destroyed in reverse order: the book and the page go before the form, the shell
    // and the folder, and this one goes last.
    lumora::test::FreshHome home;
    QTemporaryDir dir;
    RecordingShell shell;
    services::TLMDataObj dm;
    ui::TForm form;
    ui::TLayout* layoutVocs = nullptr;
    editor::TDocumentView* docRead = nullptr;
    std::unique_ptr<TReaderWordList> words;
    database::TODFObj book;
};

TEST(ReaderWordRows, RowsPlainTextsAndStoredPieces)
{
    EXPECT_EQ(ReaderWordRow(QStringLiteral("bike"), QStringLiteral("xe đạp")), QStringLiteral("~Nbike:~n xe đạp"));
    EXPECT_EQ(ReaderPlainRow(QStringLiteral("~Nbike:~n xe đạp")), QStringLiteral("bike: xe đạp"));
    // Marks are dropped wherever they stand, not just as the pair that ReaderWordRow writes.
    EXPECT_EQ(ReaderPlainRow(QStringLiteral("~nA~N")), QStringLiteral("A"));
    // A stored piece is split at its first colon, so "ratio: 1:2" gives the word ratio and the
    // meaning 1:2. Blanks after that colon shrink to one, an empty meaning keeps its blank, and a
    // piece without a colon passes unchanged.
    struct Piece {
        const char16_t* piece;
        const char16_t* row;
    } pieces[] = {
        {u"bike: xe đạp", u"~Nbike:~n xe đạp"},
        {u"bike:   xe đạp", u"~Nbike:~n xe đạp"},
        {u"bike:", u"~Nbike:~n "},
        {u"ratio: 1:2", u"~Nratio:~n 1:2"},
        {u"no colon here", u"no colon here"},
    };
    for (const Piece& p : pieces)
        EXPECT_EQ(ReaderPieceRow(QString::fromUtf16(p.piece)), QString::fromUtf16(p.row));
    // A backslash separates the stored pieces and a tilde starts a mark, so neither may survive in
    // typed text; look-alike characters take their places.
    EXPECT_EQ(ReaderRowText(QStringLiteral("a\\b~c")), QStringLiteral("a/b\u223Cc"));
}

TEST_F(ReaderWords, AddedRowsStoreAndReloadWithOneBlankAfterTheColon)
{
    words->LoadChapterWords(&book, 2);
    EXPECT_FALSE(words->HasRows());
    EXPECT_FALSE(words->cmdVocAdd->Enabled());
    // The blanks around both texts are trimmed before the row is built.
    add(QStringLiteral("  bicycle "), QStringLiteral("  xe đạp "));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("~Nbicycle:~n xe đạp")});
    EXPECT_TRUE(words->Modified());
    EXPECT_TRUE(words->cmdVocAdd->Enabled());
    EXPECT_EQ(words->edWord->Text(), QString());
    EXPECT_EQ(words->edMeaning->Text(), QString());
    // Enter in the meaning edit adds a word with no meaning.
    type(QStringLiteral("ride"), QString());
    std::uint16_t key = ui::vkReturn;
    words->edMeaningKeyDown(key);
    // The handler sets the key to 0 to mark Enter as used.
    EXPECT_EQ(key, 0);
    add(QStringLiteral("wheel"), QStringLiteral("bánh xe"));
    // The word without a meaning is stored as "ride: " with its trailing blank, the same form that
    // the other rows have.
    EXPECT_EQ(words->WordListText(), QStringLiteral("bicycle: xe đạp\\ride: \\wheel: bánh xe"));

    // Repeated because a blank added on storing and kept on loading would make the row one
    // character longer each round; a single round could miss the growth.
    for (int round = 0; round < 3; ++round) {
        storeAndReload();
        EXPECT_FALSE(words->Modified());
        EXPECT_EQ(rows(), (QStringList{QStringLiteral("~Nbicycle:~n xe đạp"), QStringLiteral("~Nride:~n "),
                                       QStringLiteral("~Nwheel:~n bánh xe")}));
        // A changed list is what makes a store: the rows read back are not stored again.
        words->SaveChapterWords();
    }
    // Reads the stored text past the page, so an error made alike in the page's saving and loading
    // cannot hide.
    EXPECT_EQ(LoadReadingWords(&book, 2), QStringLiteral("bicycle: xe đạp\\ride: \\wheel: bánh xe"));
    EXPECT_TRUE(words->cmdVocAdd->Enabled());
    EXPECT_FALSE(words->cmdWordDelete->Visible());
    // Another chapter has its own list.
    words->LoadChapterWords(&book, 3);
    EXPECT_FALSE(words->HasRows());
}

TEST_F(ReaderWords, TypedBackslashesTildesAndColonsCannotBreakTheStoredText)
{
    words->LoadChapterWords(&book, 1);
    // The meaning holds a separator and a ~n mark. Stored as typed, the one row would come back as
    // three pieces, cut at the two backslashes.
    add(QStringLiteral("either\\or"), QStringLiteral("hoặc \\ ~nhoặc"));
    EXPECT_EQ(words->WordListText(), QStringLiteral("either/or: hoặc / \u223Cnhoặc"));
    // A word with a colon would come back split at it: refused, the edit keeps the text.
    add(QStringLiteral("a:b"), QStringLiteral("m"));
    EXPECT_EQ(shell.shown, std::vector<QString>{kReaderWordHasColon});
    EXPECT_EQ(words->edWord->Text(), QStringLiteral("a:b"));
    EXPECT_EQ(words->ListWords->Count(), 1);
    storeAndReload(1);
    EXPECT_EQ(words->WordListText(), QStringLiteral("either/or: hoặc / \u223Cnhoặc"));
    EXPECT_EQ(words->ListWords->Count(), 1);
}

// Words are compared without regard to case. After a Yes the row keeps its place but takes the new
// spelling as well as the new meaning: Bicycle becomes bicycle, still ahead of wheel.
TEST_F(ReaderWords, TheSameWordInOtherCaseAsksBeforeItsMeaningIsReplaced)
{
    words->LoadChapterWords(&book, 2);
    add(QStringLiteral("Bicycle"), QStringLiteral("xe đạp"));
    add(QStringLiteral("wheel"), QStringLiteral("bánh xe"));
    // Emptied so that the count below covers the question alone.
    shell.shown.clear();

    add(QStringLiteral("BICYCLE"), QStringLiteral("chiếc xe đạp"));
    ASSERT_EQ(shell.shown.size(), 1u);
    EXPECT_EQ(shell.shown[0], QStringLiteral("Từ \"BICYCLE\" đã có trong danh sách rồi. Bạn có muốn cập nhật lại "
                                             "ghi chú nghĩa của nó không?"));
    shell.answer(services::mrNo);
    EXPECT_EQ(words->WordListText(), QStringLiteral("Bicycle: xe đạp\\wheel: bánh xe"));

    add(QStringLiteral("bicycle"), QStringLiteral("chiếc xe đạp"));
    shell.answer(services::mrYes);
    EXPECT_EQ(words->WordListText(), QStringLiteral("bicycle: chiếc xe đạp\\wheel: bánh xe"));

    // An answer about a list that has gone changes nothing.
    add(QStringLiteral("wheel"), QStringLiteral("vô lăng"));
    // The chapter changes while the question is still open, so the Yes arrives when chapter 3's
    // empty list is on the page.
    words->LoadChapterWords(&book, 3);
    shell.answer(services::mrYes);
    EXPECT_FALSE(words->HasRows());
}

TEST_F(ReaderWords, TypingChoosesTheRowOfTheWordAndPickingARowFillsTheEdits)
{
    // Written straight to the vocabulary, past the page, because a row without a colon cannot be
    // made with the edits.
    ASSERT_TRUE(SaveReadingWords(&book, 4, QStringLiteral("bike: xe đạp\\just a note\\ratio: 1:2")));
    words->LoadChapterWords(&book, 4);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("~Nbike:~n xe đạp"), QStringLiteral("just a note"),
                                   QStringLiteral("~Nratio:~n 1:2")}));
    EXPECT_FALSE(words->Modified());
    words->edWord->SetText(QStringLiteral("RATIO"));
    // Setting the text is enough to move the choice, and the case of the word does not matter.
    EXPECT_EQ(words->ListWords->ItemIndex(), 2);
    EXPECT_TRUE(words->cmdSearch->Enabled());
    // The add button wants a word and a meaning that is more than blanks, while the search button
    // needs just the word. Enter in the meaning edit is less strict and adds a word without a
    // meaning.
    EXPECT_FALSE(words->cmdAdd->Enabled());
    words->edMeaning->SetText(QStringLiteral(" "));
    EXPECT_FALSE(words->cmdAdd->Enabled());
    words->edMeaning->SetText(QStringLiteral("tỉ lệ"));
    EXPECT_TRUE(words->cmdAdd->Enabled());
    words->edWord->SetText(QString());
    EXPECT_FALSE(words->cmdAdd->Enabled());
    EXPECT_FALSE(words->cmdSearch->Enabled());

    words->ListWords->SetItemIndex(2);
    // The handler is called by hand, as setting the index does not stand for a click.
    words->ListWordsMouseClicked();
    EXPECT_EQ(words->edWord->Text(), QStringLiteral("ratio"));
    EXPECT_EQ(words->edMeaning->Text(), QStringLiteral("1:2"));
    words->ListWords->SetItemIndex(1);
    // A row without a colon has no meaning to offer, so picking it must leave this edit alone.
    words->edMeaning->SetText(QStringLiteral("kept"));
    words->ListWordsMouseClicked();
    EXPECT_EQ(words->edWord->Text(), QStringLiteral("just a note"));
    EXPECT_EQ(words->edMeaning->Text(), QStringLiteral("kept"));
    // A read-only book's reader disables adding until the edits set it again.
    words->SetReadOnly(true);
    EXPECT_FALSE(words->cmdAdd->Enabled());
}

TEST_F(ReaderWords, DeletingAsksFirstAndTakesOnlyTheRowAskedAbout)
{
    ASSERT_TRUE(SaveReadingWords(&book, 2, QStringLiteral("a: 1\\b: 2")));
    words->LoadChapterWords(&book, 2);
    words->ListWords->SetItemIndex(0);
    // Placing the delete button is the work of this handler, so it runs after the index is set and
    // before the positions are checked.
    words->ListWordsChanged();
    ASSERT_TRUE(words->cmdWordDelete->Visible());
    // The rectangle is relative to the list, so the list's own position is added below. The button
    // ends at the list's right edge and is one unit lower than the row.
    const QRectF row = words->ListWords->GetItemRect(0);
    EXPECT_FLOAT_EQ(words->cmdWordDelete->Position().x() + words->cmdWordDelete->Width(),
                    words->ListWords->Position().x() + words->ListWords->Width());
    EXPECT_FLOAT_EQ(words->cmdWordDelete->Position().y(), words->ListWords->Position().y() + row.top());
    EXPECT_FLOAT_EQ(words->cmdWordDelete->Height(), row.height() - 1);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("reader_words_chosen_row"));

    words->cmdWordDeleteClick();
    // The button disappears as soon as the question is asked, whatever the answer will be.
    EXPECT_FALSE(words->cmdWordDelete->Visible());
    EXPECT_EQ(shell.shown, std::vector<QString>{kReaderDeleteWord});
    shell.answer(services::mrNo);
    EXPECT_EQ(words->ListWords->Count(), 2);
    EXPECT_FALSE(words->Modified());

    std::uint16_t key = ui::vkDelete;
    // The Delete key leads to the same question as the button.
    words->ListWordsKeyDown(key);
    // The row changed while the question was open: nothing goes.
    words->ListWords->Model().SetItem(0, QStringLiteral("~Nc:~n 3"));
    shell.answer(services::mrYes);
    EXPECT_EQ(words->ListWords->Count(), 2);

    // The last row goes first, so the other one keeps index 0.
    words->ListWords->SetItemIndex(1);
    words->DeleteWord();
    shell.answer(services::mrYes);
    words->ListWords->SetItemIndex(0);
    words->DeleteWord();
    shell.answer(services::mrYes);
    EXPECT_FALSE(words->HasRows());
    // An emptied list still counts as changed; otherwise it would not be stored and the old rows
    // would return on the next load.
    EXPECT_TRUE(words->Modified());
    EXPECT_FALSE(words->cmdVocAdd->Enabled());
    storeAndReload();
    EXPECT_FALSE(words->HasRows());
    EXPECT_EQ(LoadReadingWords(&book, 2), QString());
}

TEST_F(ReaderWords, SelectionsOfUpToThirtyCharactersAreLookedUpAndTaken)
{
    // Ten letters, a blank, ten letters, a blank and eight letters make exactly the longest text
    // that is accepted.
    const QString thirty = QStringLiteral("abcdefghij abcdefghij abcdefgh");
    ASSERT_EQ(thirty.size(), 30);
    showPage(QStringLiteral("<f0>") + thirty + QStringLiteral("x and more words<e0:0>"));
    // The view's selection takes in the character at its end.
    docRead->SetSelect(0, 30);
    ASSERT_EQ(docRead->SelText(), thirty + u'x');
    words->docReadTextClick();
    EXPECT_TRUE(shell.looked.empty());
    EXPECT_EQ(words->edWord->Text(), QString());
    // Positions 0 to 29 take in the 30 characters that are still accepted.
    docRead->SetSelect(0, 29);
    ASSERT_EQ(docRead->SelText(), thirty);
    words->docReadTextClick();
    EXPECT_EQ(shell.looked, std::vector<QString>{thirty});
    EXPECT_EQ(words->edWord->Text(), thirty);
    // Equal ends count as no selection here: the number of look-ups stays at 1.
    docRead->SetSelect(0, 0);
    words->docReadTextClick();
    EXPECT_EQ(shell.looked.size(), 1u);

    // The search button and a double click on a row look up the word alone.
    words->edWord->SetText(QStringLiteral("  wheel "));
    words->cmdSearchClick();
    EXPECT_EQ(words->edWord->Text(), QStringLiteral("wheel"));
    ASSERT_TRUE(SaveReadingWords(&book, 1, QStringLiteral("bicycle: xe đạp")));
    words->LoadChapterWords(&book, 1);
    words->ListWords->SetItemIndex(0);
    words->ListWordsDblClick();
    std::uint16_t key = ui::vkReturn;
    // Enter on a row does what the double click does, hence bicycle twice in the list below.
    words->ListWordsKeyDown(key);
    EXPECT_EQ(shell.looked, (std::vector<QString>{thirty, QStringLiteral("wheel"), QStringLiteral("bicycle"),
                                                  QStringLiteral("bicycle")}));
}

TEST_F(ReaderWords, ALongPressTakesTheWordUnderThePointer)
{
    showPage(QStringLiteral("<f0>Pedal<e0:0>"));
    // The press and release leave the pointer over the word; the long press itself is then
    // reported by hand, with nothing selected.
    docRead->MouseDown(ui::TMouseButton::Left, 0, 6, 8);
    docRead->MouseUp(ui::TMouseButton::Left, 0, 6, 8);
    words->docReadLongPressed();
    EXPECT_EQ(shell.looked, std::vector<QString>{QStringLiteral("Pedal")});
    EXPECT_EQ(words->edWord->Text(), QStringLiteral("Pedal"));
}

TEST_F(ReaderWords, AFailedStoreIsShownAndKeepsTheListForTheNextTry)
{
    words->LoadChapterWords(&book, 2);
    add(QStringLiteral("bicycle"), QStringLiteral("xe đạp"));
    // A folder of the file's name cannot be written as a file, not even by the superuser.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Book.erv/inside")));
    shell.shown.clear();
    // Still true although nothing was written: the result lets the reader move on, and the failure
    // shows in the message and in Modified.
    EXPECT_TRUE(words->SaveChapterWords());
    ASSERT_EQ(shell.shown.size(), 1u);
    EXPECT_EQ(shell.shown[0], kReadingVocUnreadable.arg(QStringLiteral("Book.erv")));
    EXPECT_TRUE(words->Modified());
    EXPECT_EQ(words->ListWords->Count(), 1);

    // The learner goes on to another chapter all the same: the list is kept, shown again
    // when its chapter comes back, and the next save stores it.
    words->ClearWords();
    words->LoadChapterWords(&book, 3);
    EXPECT_FALSE(words->HasRows());
    words->LoadChapterWords(&book, 2);
    EXPECT_EQ(words->WordListText(), QStringLiteral("bicycle: xe đạp"));
    EXPECT_TRUE(words->Modified());
    // With the folder gone the file can be written again.
    ASSERT_TRUE(QDir(erv()).removeRecursively());
    words->LoadChapterWords(&book, 3);
    shell.shown.clear();
    // Chapter 3 is on the page now, yet the save also stores the list still waiting for chapter 2.
    words->SaveChapterWords();
    EXPECT_TRUE(shell.shown.empty());
    EXPECT_EQ(LoadReadingWords(&book, 2), QStringLiteral("bicycle: xe đạp"));
}

TEST_F(ReaderWords, AListIsNeverWrittenIntoTheNextBook)
{
    words->LoadChapterWords(&book, 2);
    add(QStringLiteral("bicycle"), QStringLiteral("xe đạp"));
    const QString first = book.FullPath(book.Filename());
    // The reader's component opens another book before the page is stored.
    QFile::copy(first, dir.filePath(QStringLiteral("Other.odf")));
    // Both files have a record 2, so the record number alone cannot tell whose list is on the
    // page; the book's file has to count too.
    book.SetActive(false);
    book.SetFilename(dir.filePath(QStringLiteral("Other.odf")));
    book.SetActive(true);
    words->SaveChapterWords();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Other.erv"))));
    words->LoadChapterWords(&book, 2);
    EXPECT_FALSE(words->HasRows());
    // Back in the first book, the list is there and stored.
    book.SetActive(false);
    book.SetFilename(first);
    book.SetActive(true);
    words->LoadChapterWords(&book, 2);
    EXPECT_EQ(words->WordListText(), QStringLiteral("bicycle: xe đạp"));
    words->SaveChapterWords();
    EXPECT_EQ(LoadReadingWords(&book, 2), QStringLiteral("bicycle: xe đạp"));
}

TEST_F(ReaderWords, AStoreCutByAFullDiskLeavesThePreviousFile)
{
    ASSERT_TRUE(SaveReadingWords(&book, 2, QStringLiteral("kept: giữ lại")));
    words->LoadChapterWords(&book, 2);
    // Long enough that the new file cannot fit into the 100 bytes allowed below, whatever else is
    // stored with it.
    add(QStringLiteral("bicycle"), QString(400, u'x'));
    lumora::test::ExpectFullDiskKeepsTheOldFile(erv(), 100, [&] {
        words->SaveChapterWords();
        // Success is read from Modified, because the result of SaveChapterWords is true after a
        // failed store too.
        return !words->Modified();
    });
    EXPECT_TRUE(words->Modified());
    EXPECT_EQ(LoadReadingWords(&book, 2), QStringLiteral("kept: giữ lại"));
}

TEST_F(ReaderWords, CopiesTheRowsWithAColonIntoTheWorkingWordListDatedToday)
{
    // The middle piece has no colon and must be left out of the copy; the blanks around the last
    // meaning must be trimmed.
    ASSERT_TRUE(SaveReadingWords(&book, 2, QStringLiteral("bicycle: xe đạp\\a note without colon\\wheel:  bánh xe ")));
    words->LoadChapterWords(&book, 2);
    words->cmdVocAddClick();
    EXPECT_EQ(shell.shown, std::vector<QString>{kReaderCopyWords});
    shell.answer(services::mrNo);
    // After a No the question is asked afresh, so it appears twice in the expected messages,
    // followed by the notice.
    words->cmdVocAddClick();
    shell.answer(services::mrYes);
    EXPECT_EQ(shell.shown, (std::vector<QString>{kReaderCopyWords, kReaderCopyWords, kReaderWordsCopied}));

    // The list is opened anew from its file, so the entries checked are the stored ones.
    database::TODFObj list;
    list.SetFilename(PrepareVocFile(GetVocabularyFilename()));
    list.SetActive(true);
    ASSERT_TRUE(list.Active());
    const std::vector<TVocEntry> entries = ReadVocabulary(&list);
    ASSERT_EQ(entries.size(), 2u);
    const QDate today = QDate::currentDate();
    const database::TODFDate day{std::uint16_t(today.year()), std::uint8_t(today.month()), std::uint8_t(today.day())};
    EXPECT_EQ(entries[0].Word, QStringLiteral("bicycle"));
    EXPECT_EQ(entries[0].Meaning, QStringLiteral("xe đạp"));
    EXPECT_EQ(entries[1].Word, QStringLiteral("wheel"));
    EXPECT_EQ(entries[1].Meaning, QStringLiteral("bánh xe"));
    for (const TVocEntry& e : entries)
        EXPECT_EQ(e.Date, day);
}

TEST_F(ReaderWords, TheControlsOutliveThePageHarmlessly)
{
    ASSERT_TRUE(SaveReadingWords(&book, 2, QStringLiteral("a: 1")));
    words->LoadChapterWords(&book, 2);
    words->cmdVocAddClick();
    // The pointers are taken before the page is destroyed; the controls themselves belong to the
    // form and live on.
    controls::TDibEdit* edMeaning = words->edMeaning;
    controls::TQRTListControl* list = words->ListWords;
    words.reset();
    // An answer that comes later, and the owner's controls going on, reach no page.
    shell.answer(services::mrYes);
    EXPECT_EQ(shell.shown, std::vector<QString>{kReaderCopyWords});
    // Each of these calls would normally reach a handler of the page. The handlers must be
    // detached by now, or they would run on a destroyed object.
    edMeaning->SetText(QStringLiteral("x"));
    list->SetItemIndex(0);
    list->Clear();
}

TEST_F(ReaderWords, ThePageDrawn)
{
    ASSERT_TRUE(SaveReadingWords(&book, 1, QStringLiteral("bicycle: xe đạp\\pedal: bàn đạp\\a note of my own\\"
                                                           "handlebar: tay lái xe đạp")));
    words->LoadChapterWords(&book, 1);
    type(QStringLiteral("wheel"), QStringLiteral("bánh xe"));
    // Checks that each button found its picture: an empty bitmap or a glyph width of 0 would leave
    // it blank on the page.
    for (base::TDexButton* b : {words->cmdSearch, words->cmdAdd, words->cmdVocAdd, words->cmdWordDelete}) {
        ASSERT_TRUE(b->Image());
        EXPECT_FALSE(b->Image()->DEXBitmap()->Empty());
        EXPECT_GT(b->GlyphWidth(), 0);
    }
    const QImage drawn = form.PaintToImage();
    EXPECT_FALSE(drawn.isNull());
    // The picture is stored to be looked at; the test itself asks only that something was drawn.
    lumora::test::SaveTestOutput(drawn, QStringLiteral("reader_words_page"));
}

} // namespace
} // namespace lumora::lessons
