// The common-errors page over a small table made here: the word index and the key words, the
// rows of the contents list, the row it opens on and keeps, an entry chosen from the list and
// from the search panel (beside the content and as a pop-up), and the look-up of the words.

#include "lessons/writing/writing_errors.h"

#include "lessons/common/module_config.h"
#include "lessons/common/sliding_list.h"
#include "lessons/writing/writing_tables.h"

#include "services/data_module.h"
#include "services/fake_shell.h"

#include "../../../tools/document_source.h"

#include "base/core/general_types.h"
#include "base/core/path_alias.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/list_model.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "editor/document_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include "support/test_environment.h"
#include "support/test_output.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lumora::lessons {
namespace {

// The flags count from 0 while the records count from 1, so the flag of record n is entries[n -
// 1]. A line gives a row when its number lies in 1..5 and the flag there is true.
TEST(ErrorWordIndex, OnlyLinesNamingAnEntryGiveASearchRow)
{
    // Rows of the list (records 1..5): heading, entry, entry, heading, entry; record 6 would
    // be the index itself.
    const std::vector<bool> entries = {false, true, true, false, true};
    struct Case {
        const char* line;
        int record; // 0: no row
    };
    // "word:6" is one past the five flags and "word:1" and "word:4" are headings, so none of them
    // gives a row. Spaces around the word and the number are dropped. "a:b:5" is refused for its
    // second colon although 5 is an entry. In "x\rword:5" the lone CR ends a line, so "x" is
    // dropped and "word:5" still counts.
    const Case cases[] = {
        {"word:2", 2},   {"  word : 3 ", 3}, {"word:", 0},  {"word:x", 0},  {"word:0", 0},
        {"word:9999", 0}, {"word:6", 0},      {"word:1", 0}, {"word:4", 0},  {"word", 0},
        {"word:-2", 0},  {"word:5", 5},      {"a:b:5", 0},  {"", 0},    {"x\rword:5", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto rows = ErrorSearchRows(QString::fromLatin1(c.line), entries);
        if (c.record == 0) {
            EXPECT_TRUE(rows.empty());
        } else {
            // ASSERT and not EXPECT, because rows[0] below must not be read from an empty vector.
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0], (TErrorSearchRow{QStringLiteral("word"), c.record}));
        }
    }
    // Lines joined by CR LF keep the index's order.
    EXPECT_EQ(ErrorSearchRows(QStringLiteral("since:3\r\nfor:2\r\nago:5"), entries),
              (std::vector<TErrorSearchRow>{{QStringLiteral("since"), 3}, {QStringLiteral("for"), 2},
                                            {QStringLiteral("ago"), 5}}));
}

// Commas alone divide the words: the spaces inside "look forward to" stay, those around a word go.
TEST(ErrorKeyWords, CommasWithOrWithoutASpaceSeparateTheWords)
{
    // A comma with nothing beside it gives no empty word, so "since," is one word and ",, ," is
    // none.
    const struct {
        const char* words;
        QStringList out;
    } cases[] = {
        {"a, an,the", {"a", "an", "the"}},
        {"look forward to, interested in", {"look forward to", "interested in"}},
        {"since,", {"since"}},
        {"", {}},
        {",, ,", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorKeyWords(QString::fromLatin1(c.words)), c.out) << c.words;
}

// Makes an empty table file whose field names are the ones makeErrors fills in. The structure is
// moved into the file object, so st is empty once the file is made.
std::unique_ptr<database::TODFFile> newTable(const QString& path)
{
    auto st = std::make_unique<database::TODFStructure>();
    st->Add(database::ftByte, QStringLiteral("Level"), 1);
    st->Add(database::ftWideString, QStringLiteral("Title"), 101);
    st->Add(database::ftMemo, QStringLiteral("Content"), 10);
    st->Add(database::ftMemo, QStringLiteral("Words"), 10);
    // Runs after the last Add and before the file takes the structure, so that it covers all four
    // fields.
    st->UpdatePosition();
    auto t = std::make_unique<database::TODFFile>(path, std::move(st));
    // EXPECT is used because ASSERT returns without a value and so does not compile in a function
    // that returns one. 0 is the state of a file that was made well.
    EXPECT_EQ(t->odfState, 0);
    return t;
}

// Level 0 makes a heading, a level above 0 an entry with a document. Words holds key words divided
// by commas; when it is empty no memo is written for the record.
struct Record {
    int Level;
    QString Title;
    QString Words;
};

// "CErrors.oda" with a document for each entry ("Text of <title>") and the index record.
void makeErrors(const QString& folder, const std::vector<Record>& records, const QString& index)
{
    // A failed ASSERT leaves this helper only: the failure is recorded, but the caller runs on
    // with the table as far as it was built.
    auto t = newTable(QDir(folder).filePath(QString::fromLatin1(kErrorsTable)));
    for (const Record& r : records) {
        ASSERT_TRUE(t->AppendBlank());
        t->setFb(QStringLiteral("Level"), std::uint8_t(r.Level));
        t->setFu(QStringLiteral("Title"), r.Title);
        // Headings get a title but no document, which leaves their "Content" memo unwritten.
        if (r.Level > 0) {
            QString error;
            // The first line describes font 1, the second is the text. The <f1> and <f0> marks
            // switch fonts and are not part of the text, so the page reads back "Text of A or an".
            const QByteArray block =
                tools::BuildDocumentBlock({QStringLiteral("#font Segoe UI|12|b|000000"),
                                           QStringLiteral("<f1>Text<f0> of ") + r.Title},
                                          1, error);
            ASSERT_FALSE(block.isEmpty()) << error.toStdString();
            // The block is compressed before it is stored as mkCFText, and SaveToMemo answers 0 on
            // success.
            ASSERT_EQ(t->SaveToMemo(QStringLiteral("Content"), base::CompressBuffer(block), database::mkCFText), 0);
        }
        if (!r.Words.isEmpty()) {
            ASSERT_EQ(t->SaveToMemo(QStringLiteral("Words"), r.Words.toLatin1(), database::mkText), 0);
        }
    }
    // The index goes in last, as a level 0 record without a title whose "Words" memo holds the
    // lines. After the five records of kRecords it is record 6, and the page must leave it out of
    // the list.
    ASSERT_TRUE(t->AppendBlank());
    t->setFb(QStringLiteral("Level"), 0);
    if (!index.isEmpty()) {
        ASSERT_EQ(t->SaveToMemo(QStringLiteral("Words"), index.toLatin1(), database::mkText), 0);
    }
    // Written out here because the page opens the same file by its path later.
    ASSERT_TRUE(t->Flush());
}

// Records count from 1 and list rows from 0, so "Since and for" is record 5 but row 4. The index
// and the Data of a search row use record numbers; ShowRow, RowShown and the stored value use
// rows.
const std::vector<Record> kRecords = {
    {0, QStringLiteral("Articles"), {}},
    {1, QStringLiteral("A or an"), QStringLiteral("a, an,article")},
    {1, QStringLiteral("The before names"), QStringLiteral("the")},
    {0, QStringLiteral("Tenses"), {}},
    {1, QStringLiteral("Since and for"), QStringLiteral("since, for")},
};
// Records 1..5 above, 6 the index: "zero" and "heading" and "self" and "far" name no entry.
const QString kIndex = QStringLiteral("a:2\r\nan:2\r\narticle:2\r\nfar:9999\r\nfor:5\r\nheading:4\r\n"
                                      "self:6\r\nsince:5\r\nthe:3\r\nzero:0\r\nnone");

// Gives each test its own folder, table and settings. The page is not made in SetUp, so a test can
// first change the table or the stored row and then call open().
class ErrorsPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        services::SetLumMainFrm(&shell);
        QFile::remove(dm.ConfigFilename);
        // The path must be set before makeErrors and open(), since the table is written to this
        // folder and read from it.
        dm.AppAlias->SetPath(dir.filePath(QStringLiteral("app")));
        QDir().mkpath(dm.AppAlias->Path());
        QFile::copy(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/LMGUI.rsf"),
                    QDir(dm.AppAlias->Path()).filePath(QStringLiteral("LMGUI.rsf")));
        makeErrors(dm.AppAlias->Path(), kRecords, kIndex);
        form.SetClientSize(1200, 700);
    }
    void TearDown() override
    {
        // The page goes first: freeing it writes the row shown to the settings, which would bring
        // the file back after its removal. The shell is also still in place while the page is torn
        // down.
        page.reset();
        QFile::remove(dm.ConfigFilename);
        services::SetLumMainFrm(nullptr);
    }
    void open(float w = 1200, float h = 700)
    {
        form.SetClientSize(w, h);
        // The new page is built before the assignment frees an old one. A test that opens twice
        // therefore calls page.reset() first, so that the old page has stored its row before the
        // new one reads it.
        page = std::make_unique<TWritingErrorFrm>(nullptr);
        page->SetParent(&form);
        page->SetBounds(0, 0, w, h);
    }
    // Changes form and page together, as open() does, so that the page lays itself out again for
    // the new width.
    void resize(float w, float h = 700)
    {
        form.SetClientSize(w, h);
        page->SetBounds(0, 0, w, h);
    }
    QStringList words() const
    {
        QStringList out;
        for (int i = 0; i < page->listWords->Count(); ++i)
            out << page->listWords->GetItem(i);
        return out;
    }
    QImage drawn() { return form.PaintToImage(); }

    // Members are destroyed from the last to the first: the page before its form, and both before
    // the data object, the shell and the folders they use.
    lumora::test::FreshHome home;
    QTemporaryDir dir;
    services::FakeShell shell;
    services::TLMDataObj dm;
    ui::TForm form;
    std::unique_ptr<TWritingErrorFrm> page;
};

// The table has six records, and the last, the index, must not show up as a sixth row.
TEST_F(ErrorsPage, TheListShowsEveryRecordButTheIndexWithHeadingsThatCannotBeChosen)
{
    open();
    controls::TQRTListControl& list = *page->listContent;
    // Stops the test on a wrong count, as the loop below takes five rows for granted.
    ASSERT_EQ(list.Count(), 5);
    struct Row {
        const char* text;
        bool enabled;
        int indent, number;
    };
    // A heading stands between ~M and ~m, is disabled, has indent 4 and no icon number. An entry
    // keeps its plain title, is indented by 28 and carries kEntryIcon.
    const Row rows[] = {{"~MArticles~m", false, 4, 0},
                        {"A or an", true, 28, TWritingErrorFrm::kEntryIcon},
                        {"The before names", true, 28, TWritingErrorFrm::kEntryIcon},
                        {"~MTenses~m", false, 4, 0},
                        {"Since and for", true, 28, TWritingErrorFrm::kEntryIcon}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const controls::TQRTListItem& item = *list.GetListItem(i);
        EXPECT_EQ(item.Content, QString::fromLatin1(rows[i].text));
        EXPECT_EQ(item.Enabled, rows[i].enabled);
        EXPECT_EQ(item.Indent, rows[i].indent);
        EXPECT_EQ(item.Number, rows[i].number);
        if (!rows[i].enabled) {
            EXPECT_EQ(item.Color, base::TColor(TWritingErrorFrm::kHeadingColour));
        }
    }
    // A heading is not chosen.
    list.SetItemIndex(3);
    EXPECT_EQ(page->RowShown(), 1);

    // The search panel: the index lines that name an entry, in the index's order.
    QStringList search;
    // Data holds the record number from the index line, not a list row: "the" has 3, which is row
    // 2.
    std::vector<int> data;
    for (int i = 0; i < page->listSearch->Count(); ++i) {
        search << page->listSearch->GetItem(i);
        data.push_back(page->listSearch->GetListItem(i)->Data);
    }
    // Of the eleven index lines six remain. "far", "heading", "self", "zero" and "none" drop out,
    // as their numbers are past the table, a heading, the index itself, zero or absent.
    EXPECT_EQ(search, (QStringList{"a", "an", "article", "for", "since", "the"}));
    EXPECT_EQ(data, (std::vector<int>{2, 2, 2, 5, 5, 3}));
}

TEST_F(ErrorsPage, TheStoredRowOpensTheNextEntryAndWraps)
{
    // The search starts at the stored row and goes down: 3 is a heading, so 4 opens. 5 is past the
    // last row and wraps to the top, where row 0 is a heading, so 1 opens. Negative values also
    // end at 1.
    const struct {
        int stored; // -100: none stored
        int row;
    } cases[] = {{-100, 1}, {0, 1}, {-3, 1}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 1}, {99, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The page of the round before stored its row when it was freed, so the case with nothing
        // stored needs the file removed.
        QFile::remove(dm.ConfigFilename);
        if (c.stored != -100) {
            ASSERT_TRUE(WriteModuleInt(QLatin1String(kKeyCommonErrors), c.stored));
        }
        open();
        EXPECT_EQ(page->RowShown(), c.row);
        EXPECT_EQ(page->listContent->ItemIndex(), c.row);
        // Freed before the read below, because the row is written when the page goes.
        page.reset();
        // Freeing the page keeps the row shown.
        EXPECT_EQ(ReadModuleInt(QLatin1String(kKeyCommonErrors), -1), c.row);
    }
}

TEST_F(ErrorsPage, ATableWithoutEntriesShowsNothingAndKeepsTheStoredRow)
{
    // SetUp has already made a table with entries. It is removed so that the new one starts empty
    // instead of meeting the old file.
    QFile::remove(QDir(dm.AppAlias->Path()).filePath(QString::fromLatin1(kErrorsTable)));
    makeErrors(dm.AppAlias->Path(), {{0, QStringLiteral("Articles"), {}}, {0, QStringLiteral("Tenses"), {}}},
               QStringLiteral("a:1"));
    ASSERT_TRUE(WriteModuleInt(QLatin1String(kKeyCommonErrors), 4));
    open();
    EXPECT_EQ(page->listContent->Count(), 2);
    EXPECT_EQ(page->listContent->ItemIndex(), -1);
    EXPECT_EQ(page->RowShown(), -1);
    EXPECT_EQ(page->listSearch->Count(), 0);
    EXPECT_TRUE(page->lbTitle->Text().isEmpty());
    page.reset();
    // With no row shown there is nothing to store, so the 4 survives and is not replaced by -1.
    EXPECT_EQ(ReadModuleInt(QLatin1String(kKeyCommonErrors), -1), 4);
}

TEST_F(ErrorsPage, AMissingTableLeavesTheListsEmpty)
{
    QFile::remove(QDir(dm.AppAlias->Path()).filePath(QString::fromLatin1(kErrorsTable)));
    open();
    EXPECT_EQ(page->listContent->Count(), 0);
    EXPECT_EQ(page->listSearch->Count(), 0);
    EXPECT_EQ(page->RowShown(), -1);
    // Asking for a row of an empty list must change nothing.
    page->ShowRow(0);
    EXPECT_EQ(page->RowShown(), -1);
}

TEST_F(ErrorsPage, ChoosingAnEntryShowsItsDocumentTitleAndKeyWords)
{
    open();
    EXPECT_EQ(page->lbTitle->Text(), QStringLiteral("A or an"));
    EXPECT_EQ(words(), (QStringList{"a", "an", "article"}));
    // Forty characters are asked for and only the start is compared, so the end of the document
    // does not matter.
    EXPECT_TRUE(page->docContent->GetText(0, 40).startsWith(QStringLiteral("Text of A or an")));
    // The key-word list is as high as its rows + 8 and centred beside the document.
    const float h = page->listWords->Height();
    EXPECT_FLOAT_EQ(h, float(page->listWords->Model().MaxHeight()) + 8);
    // The middle of the list must fall on the middle of the layout. In a layout 400 high a list
    // 100 high starts at 150, and both middles are 200. Half a unit is allowed for rounding.
    EXPECT_NEAR(page->listWords->Position().y() + h / 2, page->layoutWords->Height() / 2, 0.5);
    lumora::test::SaveTestOutput(drawn(), QStringLiteral("writing_errors_wide"));

    // Row 4 is record 5, so title, key words and document must all change together.
    page->listContent->SetItemIndex(4);
    EXPECT_EQ(page->RowShown(), 4);
    EXPECT_EQ(page->lbTitle->Text(), QStringLiteral("Since and for"));
    EXPECT_EQ(words(), (QStringList{"since", "for"}));
    EXPECT_TRUE(page->docContent->GetText(0, 40).startsWith(QStringLiteral("Text of Since and for")));
}

TEST_F(ErrorsPage, TheSearchPanelStandsBesideTheContentOrPopsUpOnANarrowPage)
{
    open();
    // Wide: the panel at the right, 10 from the edge, down to 20 above the bottom.
    ASSERT_FALSE(page->SearchIsPopUp());
    EXPECT_TRUE(page->panSearch->Visible());
    const float W = page->panMain->Width();
    EXPECT_FLOAT_EQ(page->panSearch->Position().x() + page->panSearch->Width(), W - 10);
    EXPECT_FLOAT_EQ(page->panSearch->Position().y() + page->panSearch->Height(), page->panMain->Height() - 20);
    // The content ends 30 before the panel. On a page 900 wide with a panel 250 wide, the panel
    // starts at 640 and the content is 610 wide.
    EXPECT_FLOAT_EQ(page->layoutContent->Width(), page->panSearch->Position().x() - 30);
    // Choosing a word beside the content shows its entry and leaves the panel.
    page->listSearch->SetItemIndex(5);
    EXPECT_EQ(page->RowShown(), 2);
    EXPECT_EQ(page->listContent->ItemIndex(), 2);
    EXPECT_TRUE(page->panSearch->Visible());

    // Narrow: the list floats and the panel waits behind the search button.
    resize(560);
    ASSERT_TRUE(page->SearchIsPopUp());
    EXPECT_FALSE(page->List().Pinned());
    EXPECT_FALSE(page->panSearch->Visible());
    EXPECT_FLOAT_EQ(page->layoutContent->Width(), page->panMain->Width() - 30);
    lumora::test::SaveTestOutput(drawn(), QStringLiteral("writing_errors_narrow"));
    page->cmdShowSearchClick();
    ASSERT_TRUE(page->panSearch->Visible());
    lumora::test::SaveTestOutput(drawn(), QStringLiteral("writing_errors_search_popup"));
    // Search row 3 is "for", which names record 5, so row 4 is shown.
    page->listSearch->SetItemIndex(3);
    EXPECT_EQ(page->RowShown(), 4);
    EXPECT_EQ(page->lbTitle->Text(), QStringLiteral("Since and for"));
    EXPECT_FALSE(page->panSearch->Visible());
    // A word of the entry shown, and the word chosen last, close the pop-up too.
    for (const int word : {4, 4}) {
        page->cmdShowSearchClick();
        ASSERT_TRUE(page->panSearch->Visible());
        page->listSearch->SetItemIndex(word);
        EXPECT_EQ(page->RowShown(), 4);
        EXPECT_FALSE(page->panSearch->Visible());
    }
    // The button closes the pop-up again.
    page->cmdShowSearchClick();
    page->cmdShowSearchClick();
    EXPECT_FALSE(page->panSearch->Visible());

    // Wide again: the panel is back beside the content.
    resize(1200);
    EXPECT_FALSE(page->SearchIsPopUp());
    EXPECT_TRUE(page->panSearch->Visible());
}

TEST_F(ErrorsPage, TheFloatingListSlidesAwayWhenAnEntryIsChosen)
{
    open(900);
    ASSERT_FALSE(page->List().Pinned());
    page->cmdShowListClick();
    // The animations are moved on by hand, so the test does not wait for a timer. List and shadow
    // are separate and both must be advanced before OnScreen is checked.
    page->List().aniList()->Advance(1);
    page->List().aniShadow()->Advance(1);
    ASSERT_TRUE(page->List().OnScreen());
    lumora::test::SaveTestOutput(drawn(), QStringLiteral("writing_errors_floating_list"));
    page->listContent->SetItemIndex(2);
    page->List().aniList()->Advance(1);
    page->List().aniShadow()->Advance(1);
    EXPECT_EQ(page->RowShown(), 2);
    EXPECT_FALSE(page->List().OnScreen());

    // Wider than the list + 650: pinned beside the content.
    resize(TWritingErrorFrm::kListWidth + 651);
    EXPECT_TRUE(page->List().Pinned());
    EXPECT_FALSE(page->cmdShowList->Visible());
    resize(TWritingErrorFrm::kListWidth + 650);
    EXPECT_FALSE(page->List().Pinned());
}

TEST_F(ErrorsPage, ASelectionUpToThirtyCharactersIsLookedUpAndAWordUnderThePointerSpoken)
{
    // Records the words passed to the shell in place of a dictionary search.
    struct Lookup : services::FakeShell {
        std::vector<QString> words;
        void SearchEDic(const QString& w, int, bool, bool, bool) override { words.push_back(w); }
    } lookup;
    services::SetLumMainFrm(&lookup);
    open();
    editor::TDocumentView& doc = *page->docContent;
    // The second number is a length: in "Text of A or an", 0 and 4 select "Text", and 5 and 2
    // select "of". The empty selection that follows must look nothing up.
    doc.SetSelect(0, 4);
    page->DocTextClick();
    doc.SetSelect(5, 2);
    page->DocTextClick();
    doc.SetSelect(0, 0);
    page->DocTextClick();
    EXPECT_EQ(lookup.words, (std::vector<QString>{QStringLiteral("Text"), QStringLiteral("of")}));
    // lookup is local to this test, so the fixture's shell is put back before lookup goes out of
    // scope and TearDown frees the page.
    services::SetLumMainFrm(&shell);

    std::vector<QPointF> spoken;
    page->SpeakAt = [&](QPointF p) { spoken.push_back(p); };
    // A plain left press speaks nothing. A right press, or a left press with Ctrl, passes its own
    // position on, hence just (3, 4) and (5, 6).
    page->DocMouseDown(ui::TMouseButton::Left, 0, 1, 2);
    page->DocMouseDown(ui::TMouseButton::Right, 0, 3, 4);
    page->DocMouseDown(ui::TMouseButton::Left, ui::ssCtrl, 5, 6);
    EXPECT_EQ(spoken, (std::vector<QPointF>{{3, 4}, {5, 6}}));
}

TEST_F(ErrorsPage, TheShippedTableHasItsGroupsEntriesKeyWordsAndAWorkingIndex)
{
    // Replaces the small table's folder with the program's data folder, and must come before
    // open(), which reads the table from there.
    dm.AppAlias->SetPath(qEnvironmentVariable("LUMORA_PROGRAM_DATA"));
    ASSERT_TRUE(QFile::exists(dm.AppAlias->GetFullPath(QLatin1String(kErrorsTable))));
    open(1280, 760);
    lumora::test::SaveTestOutput(drawn(), QStringLiteral("writing_errors_shipped"));
    controls::TQRTListControl& list = *page->listContent;
    int entries = 0, headings = 0;
    for (int i = 0; i < list.Count(); ++i)
        (list.GetListItem(i)->Enabled ? entries : headings) += 1;
    // Lower bounds and not exact counts, so that entries can be added to the table without
    // changing this test.
    EXPECT_GE(entries, 60);
    EXPECT_GE(headings, 6);
    EXPECT_FALSE(list.GetListItem(0)->Enabled);
    // Every entry shows a document and key words; every search word shows an entry whose key
    // words hold it.
    for (int i = 0; i < list.Count(); ++i) {
        if (!list.GetListItem(i)->Enabled)
            continue;
        SCOPED_TRACE(list.GetItem(i).toStdString());
        page->ShowRow(i);
        EXPECT_EQ(page->RowShown(), i);
        EXPECT_GT(page->docContent->GetTextLength(), 100u);
        EXPECT_GT(page->listWords->Count(), 0);
    }
    ASSERT_GT(page->listSearch->Count(), entries);
    for (int i = 0; i < page->listSearch->Count(); ++i) {
        const QString word = page->listSearch->GetItem(i);
        // Selecting the word changes the entry shown, so words() below reads the key words of the
        // entry that this index line names.
        page->listSearch->SetItemIndex(i);
        EXPECT_TRUE(words().contains(word)) << word.toStdString();
    }
}

} // namespace
} // namespace lumora::lessons
