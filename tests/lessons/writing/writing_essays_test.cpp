// The sample-essays page over a small essays table made here: the search key rule and the
// marked search rows, the essay a stored "Essays" value opens, the topics of a level and the
// search within them, the letter strip, the large font kept for the run, the columns of a
// wide page and the contents list pinned or sliding.

#include "lessons/writing/writing_essays.h"

#include "lessons/common/module_config.h"
#include "lessons/common/sliding_list.h"
#include "lessons/common/word_clicks.h"
#include "lessons/writing/writing_tables.h"

#include "services/common_routines.h"
#include "services/data_module.h"

#include "../../../tools/document_source.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/list_model.h"
#include "controls/single_line_edit.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "database/table_component.h"
#include "dictionaries/module/abc_selector.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "editor/model/editor_info.h"
#include "platform/core/keys.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include "support/byte_mutator.h"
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

// A record's number is its place in kEssays plus 1, so the topic of record 5 is kEssays[4].
struct Essay {
    int Level;
    const char* Topic;
};

// Records 1-7; level 2 holds records 3, 4 and 5, two of them with "ing".
const Essay kEssays[] = {
    {1, "My Family"},         {1, "Going to School"},      {2, "Learning Online"},     {2, "A Festival I Enjoy"},
    {2, "Shopping at a Market"}, {3, "Working While Studying"}, {1, "The Tree in Our Yard"},
};

// "Essays.oda": "Level" byte, "Topic" UTF-16 text, "Content" a document naming the topic.
void makeEssays(const QString& folder, const std::vector<Essay>& essays)
{
    auto st = std::make_unique<database::TODFStructure>();
    st->Add(database::ftByte, QStringLiteral("Level"), 1);
    st->Add(database::ftWideString, QStringLiteral("Topic"), 101);
    st->Add(database::ftMemo, QStringLiteral("Content"), 10);
    // Called once the three fields are in and before the structure is moved into the file.
    st->UpdatePosition();
    database::TODFFile t(QDir(folder).filePath(QString::fromLatin1(kEssaysTable)), std::move(st));
    // ASSERT works here because the function returns nothing. On failure it ends this helper, not
    // the test that called it.
    ASSERT_EQ(t.odfState, 0);
    for (const Essay& e : essays) {
        ASSERT_TRUE(t.AppendBlank());
        t.setFb(QStringLiteral("Level"), std::uint8_t(e.Level));
        t.setFu(QStringLiteral("Topic"), QString::fromUtf8(e.Topic));
        QString error;
        // The text names the topic and the level, so each record gets its own document. Tests that
        // select by position count in this sentence.
        const QByteArray block = tools::BuildDocumentBlock(
            {QStringLiteral("#font Cambria|13|-|202020"),
             QStringLiteral("<f1>An essay about %1 for the learners of level %2.").arg(QString::fromUtf8(e.Topic)).arg(e.Level)},
            1, error);
        ASSERT_FALSE(block.isEmpty()) << error.toStdString();
        // The document is stored compressed under mkCFText; 0 means that it was saved.
        ASSERT_EQ(t.SaveToMemo(QStringLiteral("Content"), base::CompressBuffer(block), database::mkCFText), 0);
    }
    // The page reads the table through its path, so the records must be in the file before it
    // opens.
    ASSERT_TRUE(t.Flush());
}

// Sets up one folder with the seven essays for each test and leaves the making of the page to
// open(), so that a test can first change the stored value, the table or the form's width.
class EssaysPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(dm.ConfigFilename);
        dm.AppAlias->SetPath(dir.filePath(QStringLiteral("app")));
        QDir().mkpath(dm.AppAlias->Path());
        QFile::copy(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/LMGUI.rsf"),
                    QDir(dm.AppAlias->Path()).filePath(QStringLiteral("LMGUI.rsf")));
        makeEssays(dm.AppAlias->Path(), std::vector<Essay>(std::begin(kEssays), std::end(kEssays)));
        // The large font choice belongs to the class and not to one page, so it would otherwise
        // carry over from one test to the next.
        TWritingEssaysFrm::SetRunLargeFont(false);
        form.SetClientSize(1200, 700);
    }
    void TearDown() override
    {
        // Freeing the page stores the essay shown, so this comes before the settings file is
        // removed.
        page.reset();
        TWritingEssaysFrm::SetRunLargeFont(false);
        QFile::remove(dm.ConfigFilename);
    }
    // Takes the size the form has at this moment. A test for another width sets the form's size
    // first.
    void open()
    {
        page = std::make_unique<TWritingEssaysFrm>(nullptr);
        page->SetParent(&form);
        page->SetBounds(0, 0, form.ClientWidth(), form.ClientHeight());
    }
    void resize(float w)
    {
        form.SetClientSize(w, 700);
        page->SetBounds(0, 0, w, 700);
    }
    // Brings the sliding list and its shadow to the end of their movement without waiting for time
    // to pass.
    void settle()
    {
        page->List().aniList()->Advance(1);
        page->List().aniShadow()->Advance(1);
    }
    // Collects the record numbers behind the rows, which tell topics apart whatever text or marks
    // the rows show.
    std::vector<int> rowData(controls::TQRTListControl* list) const
    {
        std::vector<int> data;
        for (int i = 0; i < list->Count(); ++i)
            data.push_back(list->GetListItem(i)->Data);
        return data;
    }

    // The page is declared last and so destroyed first, while its form, the data object and the
    // folders still exist.
    lumora::test::FreshHome home;
    QTemporaryDir dir;
    services::TLMDataObj dm;
    ui::TForm form;
    std::unique_ptr<TWritingEssaysFrm> page;
};

TEST(EssaySearch, TheKeyMustBeThreeLettersAndNoPartOfTheCommonWords)
{
    struct Case {
        const char* text;
        bool usable;
    };
    // The common words are searched as one text joined by commas, so a piece that runs across a
    // comma, such as "ho," or "who,are", is refused as well. "thes" is not a piece of it and
    // passes. "tr" fails for its length alone.
    const Case cases[] = {
        {"the", false}, {"THE", false}, {"ho,", false}, {"e,w", false}, {"who,are", false},
        {"tr", false},  {"", false},    {"tree", true}, {"Tree", true}, {"ing", true},
        {"a~b", true},  {"thes", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The typed text goes through EssaySearchKey first. That "THE" is refused like "the" shows
        // that case does not count.
        EXPECT_EQ(EssaySearchKeyUsable(EssaySearchKey(QString::fromUtf8(c.text))), c.usable);
    }
}

TEST(EssaySearch, EveryOccurrenceOfTheKeyIsMarkedAndNoTildeBecomesACode)
{
    struct Case {
        const char* topic;
        const char* key;
        const char* shown;
    };
    // In "SINGING" the two finds touch, and each gets its own ~B and ~b. A tilde of the topic or
    // key is shown as U+223C, so the "~B" in "A ~B trick" stays text and does not start bold. The
    // tildes left in the result are the marks put in.
    const Case cases[] = {
        {"Learning English", "ing", "Learn~Bing~b English"},
        // Any case is found; the key is shown as typed, in lower case.
        {"SINGING in the rain", "ing", "S~Bing~b~Bing~b in the rain"},
        {"No match here", "xyz", "No match here"},
        {"Life ~ at home", "~ a", "Life ~B\u223C a~bt home"},
        {"A ~B trick", "tri", "A \u223CB ~Btri~bck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        EXPECT_EQ(MarkEssayKey(QString::fromUtf8(c.topic), QString::fromUtf8(c.key)), QString::fromUtf8(c.shown));
    }
}

TEST(EssayLayout, ColumnsStartWhenHalfTheWidthReaches400)
{
    // A column is half the width plus 25, and the half is held at 500. 901 gives 450.5 and,
    // rounded up, 476; 1600 gives 500 + 25 = 525. 799 gives 399.5, which is below 400 before any
    // rounding, so there are no columns and the answer is 0.
    const struct {
        float width;
        int column;
    } cases[] = {{0, 0}, {799, 0}, {800, 425}, {901, 476}, {1000, 525}, {1600, 525}};
    for (const auto& c : cases)
        EXPECT_EQ(EssayColumnWidth(c.width), c.column) << c.width;
}

TEST(EssayTitle, TheTopicInCapitalsWithItsStoredQuotesAsRightQuotes)
{
    // Character 146 is the right single quote in Windows-1252 but a control character in Unicode,
    // so the title must turn it into U+2019. The ~B in front makes the title bold.
    EXPECT_EQ(EssayTitleText(QStringLiteral("My mother") + QChar(146) + QStringLiteral("s garden")),
              QStringLiteral("~BMY MOTHER\u2019S GARDEN"));
}

TEST_F(EssaysPage, TheStoredEssayOpensAndAValueOutsideTheTableOpensTheNearestEnd)
{
    // Values below 1 open record 1 and values above 7 open record 7: 8 and 9999 both end at 7.
    const struct {
        int stored;
        int shown;
    } cases[] = {{0, 1}, {-3, 1}, {5, 5}, {7, 7}, {8, 7}, {9999, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(WriteModuleInt(QLatin1String(kKeyEssays), c.stored));
        open();
        EXPECT_EQ(page->CurrentIndex(), c.shown);
        // shown is a record number from 1, while the array starts at 0.
        EXPECT_EQ(page->lbTitle->Text(), EssayTitleText(QString::fromUtf8(kEssays[c.shown - 1].Topic)));
        // Level 1 is listed whatever the essay shown.
        EXPECT_EQ(page->LevelShown(), 1);
        EXPECT_TRUE(page->cmdLevel1->IsPressed());
        // The essay is stored when the page is freed, so the page must go before the value is
        // read. A stored 9999 has then become 7.
        page.reset();
        EXPECT_EQ(ReadModuleInt(QLatin1String(kKeyEssays), 0), c.shown);
    }
    // The last round left a 7 behind. Without the file there is no stored value, and record 1
    // opens.
    QFile::remove(dm.ConfigFilename);
    open();
    EXPECT_EQ(page->CurrentIndex(), 1);
}

TEST_F(EssaysPage, WithoutItsTableThePageShowsNothingAndRemembersNothing)
{
    ASSERT_TRUE(QFile::remove(QDir(dm.AppAlias->Path()).filePath(QString::fromLatin1(kEssaysTable))));
    ASSERT_TRUE(WriteModuleInt(QLatin1String(kKeyEssays), 3));
    open();
    EXPECT_EQ(page->CurrentIndex(), 0);
    EXPECT_EQ(page->listContent->Count(), 0);
    // Record 3 exists in the usual table, but with no table the call must leave 0, which stands
    // for no essay.
    page->ShowEssay(3);
    EXPECT_EQ(page->CurrentIndex(), 0);
}

TEST_F(EssaysPage, ALevelListsItsTopicsInRecordOrderWithTheLevelIcon)
{
    open();
    // Record 7 is a level 1 essay stored after those of other levels, so the rows jump from 2 to
    // 7. The order is that of the table, not of the alphabet.
    EXPECT_EQ(rowData(page->listContent), (std::vector<int>{1, 2, 7}));
    page->cmdLevel2->Click();
    EXPECT_EQ(page->LevelShown(), 2);
    EXPECT_TRUE(page->cmdLevel2->IsPressed());
    EXPECT_FALSE(page->cmdLevel1->IsPressed());
    EXPECT_EQ(rowData(page->listContent), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(page->listContent->GetItem(2), QStringLiteral("Shopping at a Market"));
    // The icon number is the level itself, here 2.
    EXPECT_EQ(page->listContent->GetListItem(2)->Number, 2);
    // A click on a topic shows its essay.
    page->listContent->SetItemIndex(1);
    EXPECT_EQ(page->CurrentIndex(), 4);
    EXPECT_EQ(page->lbTitle->Text(), QStringLiteral("~BA FESTIVAL I ENJOY"));
    // Records outside the table show nothing.
    for (const int record : {0, -1, 8})
        page->ShowEssay(record);
    EXPECT_EQ(page->CurrentIndex(), 4);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("writing_essays_level2"));
}

TEST_F(EssaysPage, ASearchListsTheMatchingTopicsOfTheLevelShownAndOpensTheOneChosen)
{
    open();
    // The level is chosen before the search opens, because the search covers only the level that
    // is listed.
    page->ListLevel(2);
    page->cmdSearch->Click();
    EXPECT_TRUE(page->layoutSearch->Visible());
    EXPECT_FALSE(page->layoutContents->Visible());
    EXPECT_FALSE(page->cmdStartSearch->Enabled());

    // The button follows each change of the text. "ING" stands last on purpose, as it stays in the
    // edit for the search below.
    const struct {
        const char* text;
        bool enabled;
    } keys[] = {{"the", false}, {"ho,", false}, {"tree", true}, {"in", false}, {"ING", true}};
    for (const auto& k : keys) {
        page->edSearch->SetText(QString::fromUtf8(k.text));
        EXPECT_EQ(page->cmdStartSearch->Enabled(), k.enabled) << k.text;
    }
    // Enter runs the search and goes no further into the edit.
    std::uint16_t key = ui::vkReturn;
    QChar none(0);
    page->edSearch->KeyDown(key, none, 0);
    // The text is unchanged, so the key press was used up by the search and not typed into the
    // edit.
    EXPECT_EQ(page->edSearch->Text(), QStringLiteral("ING"));
    // "Going to School" and "Working While Studying" hold "ing" too, but they are of levels 1 and
    // 3 and must not be listed.
    ASSERT_EQ(rowData(page->listSearch), (std::vector<int>{3, 5}));
    EXPECT_EQ(page->listSearch->GetItem(0), QStringLiteral("Learn~Bing~b Online"));
    EXPECT_EQ(page->listSearch->GetItem(1), QStringLiteral("Shopp~Bing~b at a Market"));
    EXPECT_EQ(page->listSearch->GetListItem(1)->Number, 2);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("writing_essays_search"));

    // Row 1 of the results is record 5, so a result opens by its record number and not by its
    // place in the list.
    page->listSearch->SetItemIndex(1);
    EXPECT_EQ(page->CurrentIndex(), 5);
    EXPECT_EQ(page->lbTitle->Text(), QStringLiteral("~BSHOPPING AT A MARKET"));

    // A key no topic holds, and one with a tilde, list nothing.
    for (const char* text : {"xyz", "i~ng"}) {
        page->edSearch->SetText(QString::fromUtf8(text));
        page->cmdStartSearch->Click();
        EXPECT_EQ(page->listSearch->Count(), 0) << text;
    }
    page->cmdBackList->Click();
    EXPECT_TRUE(page->layoutContents->Visible());
    EXPECT_FALSE(page->layoutSearch->Visible());
}

TEST_F(EssaysPage, TheLetterStripSelectsTheFirstTopicFromTheLetterWithoutOpeningIt)
{
    open();
    controls::TQRTListControl* letters = page->ABCSelector1->List();
    // Finds the letter by its text, so the test does not depend on where it stands in the strip. A
    // missing letter is reported as a failure instead of passing unnoticed.
    const auto pick = [&](const QString& letter) {
        for (int i = 0; i < letters->Count(); ++i)
            if (letters->GetItem(i).compare(letter, Qt::CaseInsensitive) == 0) {
                letters->SetItemIndex(i);
                return;
            }
        ADD_FAILURE() << "no letter " << letter.toStdString();
    };
    // The level 1 rows are "My Family", "Going to School" and "The Tree in Our Yard", so T selects
    // row 2 and G row 1.
    pick(QStringLiteral("T"));
    EXPECT_EQ(page->listContent->ItemIndex(), 2);
    pick(QStringLiteral("G"));
    EXPECT_EQ(page->listContent->ItemIndex(), 1);
    // The rows were selected but essay 1 is still shown: choosing a letter must not act like
    // choosing a topic.
    EXPECT_EQ(page->CurrentIndex(), 1);
    // A letter no topic starts with leaves the selection.
    page->LetterClick(QStringLiteral("z"));
    EXPECT_EQ(page->listContent->ItemIndex(), 1);
    // A click on the row found shows its essay although the row is already selected.
    const QPointF at = page->listContent->Model().GetItemRect(1).center();
    page->listContent->OnMouseClicked(page->listContent, float(at.x()), float(at.y()), 0);
    EXPECT_EQ(page->CurrentIndex(), 2);
}

TEST_F(EssaysPage, TheLargeFontLastsForTheRun)
{
    open();
    EXPECT_FALSE(page->LargeFont());
    // The button of the size in use is disabled and the other one enabled, so the pair also shows
    // which size is active.
    EXPECT_FALSE(page->cmdNormal->Enabled());
    EXPECT_TRUE(page->cmdLarge->Enabled());
    editor::TCharFormatHelper f;
    f.ftFaceName = QStringLiteral("Cambria");
    f.ftEmSize = 13;
    // The page's font handler is called directly. It works out ftHeight from ftEmSize, here 13
    // plus DocFontSizeDelta.
    page->docContent->FOnCreateFont(page->docContent, f);
    EXPECT_EQ(f.ftHeight, 13 + services::DocFontSizeDelta);

    page->cmdLarge->Click();
    EXPECT_TRUE(page->LargeFont());
    EXPECT_TRUE(page->cmdNormal->Enabled());
    EXPECT_FALSE(page->cmdLarge->Enabled());
    page->docContent->FOnCreateFont(page->docContent, f);
    // The large font adds 2. The same f is passed again and the height does not pile up, because
    // it is worked out anew from ftEmSize, which stays 13.
    EXPECT_EQ(f.ftHeight, 13 + services::DocFontSizeDelta + 2);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("writing_essays_large"));
    // The first page is gone before the next is made, so the large font can only come from the
    // value kept for the run.
    page.reset();

    open();
    EXPECT_TRUE(page->LargeFont());
    EXPECT_TRUE(page->cmdNormal->Enabled());
    EXPECT_FALSE(page->cmdLarge->Enabled());
    page->cmdNormal->Click();
    page.reset();
    open();
    EXPECT_FALSE(page->LargeFont());
}

TEST_F(EssaysPage, AWidePageHasColumnsAndThePinnedListANarrowOneSlidesTheList)
{
    // Set before open(), which gives the page the size of the form.
    form.SetClientSize(1400, 700);
    open();
    EXPECT_TRUE(page->ShowListVisible());
    EXPECT_FALSE(page->cmdShowList->Visible());
    EXPECT_TRUE(page->docContent->UsingFixColumnWidth());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("writing_essays_wide"));

    resize(700);
    EXPECT_FALSE(page->ShowListVisible());
    EXPECT_TRUE(page->cmdShowList->Visible());
    EXPECT_FALSE(page->docContent->UsingFixColumnWidth());
    page->cmdShowList->Click();
    // A click only starts the slide, so the animations must be run to their end before OnScreen
    // means anything.
    settle();
    EXPECT_TRUE(page->List().OnScreen());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("writing_essays_narrow_list"));
    // Choosing a topic slides the list away.
    page->listContent->SetItemIndex(2);
    settle();
    EXPECT_EQ(page->CurrentIndex(), 7);
    EXPECT_FALSE(page->List().OnScreen());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("writing_essays_narrow"));
}

TEST_F(EssaysPage, AShortSelectionIsLookedUpAndARightOrCtrlClickSpeaks)
{
    open();
    std::vector<QString> looked;
    std::vector<QPointF> spoken;
    // Both hooks are replaced, so the words and points are collected here and no dictionary or
    // speech is started.
    page->LookUp = [&](const QString& word) { looked.push_back(word); };
    page->SpeakAt = [&](QPointF point) { spoken.push_back(point); };
    // "An essay about My Family for the learners of level 1."
    page->docContent->SetSelText(3, 8);
    const QString word = page->docContent->SelText().trimmed();
    ASSERT_FALSE(word.isEmpty());
    page->DocTextClick();
    // The first 45 characters hold 44 after trimming. The check below makes sure that this is
    // still longer than kLookUpLength, or the case would prove nothing.
    page->docContent->SetSelText(0, 45);
    ASSERT_GT(page->docContent->SelText().trimmed().size(), kLookUpLength);
    page->DocTextClick();
    page->docContent->SetSelText(3, 3);
    ASSERT_TRUE(page->docContent->SelText().trimmed().isEmpty());
    page->DocTextClick();
    // Of the three clicks only the first gives a word: the second selection is too long and the
    // third is empty.
    EXPECT_EQ(looked, (std::vector<QString>{word}));

    // Shift with the left button is here to show that not just any modifier key makes a press
    // speak.
    const struct {
        ui::TMouseButton button;
        ui::TShiftState shift;
        bool speaks;
    } presses[] = {{ui::TMouseButton::Left, 0, false},
                   {ui::TMouseButton::Right, 0, true},
                   {ui::TMouseButton::Left, ui::ssCtrl, true},
                   {ui::TMouseButton::Left, ui::ssShift, false}};
    for (const auto& p : presses) {
        spoken.clear();
        page->DocMouseDown(p.button, p.shift, 40, 20);
        EXPECT_EQ(spoken.size(), p.speaks ? 1u : 0u);
    }
    spoken.clear();
    // A long press has no button or modifier to test and speaks once by itself.
    page->DocLongPressed();
    EXPECT_EQ(spoken.size(), 1u);
}

TEST_F(EssaysPage, ADamagedTableOpensAPageThatShowsWhatItCanRead)
{
    page.reset();
    const QString table = QDir(dm.AppAlias->Path()).filePath(QString::fromLatin1(kEssaysTable));
    QFile in(table);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The sound table is kept in memory, so each round damages a fresh copy and not the result of
    // the round before.
    const QByteArray good = in.readAll();
    in.close();
    const int ran = lumora::test::runCorruption(good, 300, [&](const QByteArray& bytes) {
        QFile out(table);
        // Truncate matters because the damaged bytes may be shorter than the file they replace,
        // and an old tail would otherwise remain. An ASSERT in here leaves only this round of the
        // callback.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        // Closed before the page opens, so that the page reads the complete new bytes.
        out.close();
        open();
        for (int level = 1; level <= 3; ++level)
            page->ListLevel(level);
        for (int record = 1; record <= 8; ++record)
            page->ShowEssay(record);
        // What a damaged table shows cannot be foretold. The round asks only that the calls return
        // and that the index is not negative.
        EXPECT_GE(page->CurrentIndex(), 0);
        // Frees the page within the round, before the next one rewrites the table file.
        page.reset();
    });
    EXPECT_EQ(ran, 300);
}

TEST_F(EssaysPage, TheBuiltInEssaysOfferEveryLevelAndAllRead)
{
    const QString builtIn = qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/") + QString::fromLatin1(kEssaysTable);
    const QString table = QDir(dm.AppAlias->Path()).filePath(QString::fromLatin1(kEssaysTable));
    // QFile::copy does not replace an existing file, so the small table has to go first.
    ASSERT_TRUE(QFile::remove(table));
    ASSERT_TRUE(QFile::copy(builtIn, table));
    form.SetClientSize(1280, 760);
    open();
    // Indexed by level 1 to 3; place 0 is not used.
    int counts[4] = {};
    for (int level = 1; level <= 3; ++level) {
        page->ListLevel(level);
        counts[level] = page->listContent->Count();
        for (int row = 0; row < page->listContent->Count(); ++row) {
            const int record = page->listContent->GetListItem(row)->Data;
            database::TODFObj& essays = *page->odfEssays;
            // The page's own table component is opened for one load and closed again at the end of
            // the round, so that the page finds it inactive as before.
            essays.SetActive(true);
            ASSERT_TRUE(essays.Active());
            // Loads straight from the memo instead of through ShowEssay, because the result tells
            // a document that was read from one that failed.
            EXPECT_EQ(editor::LoadDocumentFromMemo(&essays, std::uint32_t(record), page->docContent,
                                                   QStringLiteral("Content")),
                      editor::TDocumentLoad::Loaded)
                << page->listContent->GetItem(row).toStdString();
            essays.SetActive(false);
        }
    }
    // A lower bound for each level, so that essays can be added to the table freely.
    for (int level = 1; level <= 3; ++level)
        EXPECT_GE(counts[level], 4) << "level " << level;
    page->ListLevel(3);
    page->listContent->SetItemIndex(0);
    // The large font is set for the first picture and taken back before the second, so the two
    // pictures show both sizes.
    page->cmdLargeClick();
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("writing_essays_builtin_level3_large"));
    page->ListLevel(1);
    page->listContent->SetItemIndex(0);
    page->cmdNormalClick();
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("writing_essays_builtin_level1"));
}

} // namespace
} // namespace lumora::lessons
