// The lexicon page: its word lines, group rows and category grid as tables; the page over a
// small lexicon laid out for the test (ranges and codes that point nowhere) and over the
// built-in "Lexicon.oda" (tiles and list, search, the selection, adding to the word list, the
// state kept for the run).

#include "lessons/vocabulary/lexicon_page.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "database/memo_text.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "database/table_component.h"
#include "lessons/vocabulary/word_lists.h"
#include "platform/core/folders.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace lumora::lessons {
namespace {

using services::FakeShell;

TEST(LexiconText, WordLines)
{
    // The first colon parts word from meaning, so "a:b:c" gives "a" and "b:c". The first backslash
    // ends the text; what follows counts as a picture only when it is a number as a whole: "\12"
    // gives 12, while "\3\4" and "\x" give 0 and are still cut from the meaning.
    const struct {
        const char16_t* line;
        const char16_t* word;
        const char16_t* meaning;
        int picture;
        // The row keeps its line break even with an empty meaning, and a bracketed part is put in
        // ~I...~i with its brackets inside the marks.
        const char16_t* row;
    } cases[] = {
        {u"apple : quả táo (loại quả) \\12", u"apple", u"quả táo (loại quả)", 12, u"~Mapple~m\r\nquả táo ~I(loại quả)~i"},
        {u"banana", u"banana", u"", 0, u"~Mbanana~m\r\n"},
        {u"word:", u"word", u"", 0, u"~Mword~m\r\n"},
        {u"a:b:c", u"a", u"b:c", 0, u"~Ma~m\r\nb:c"},
        {u"\\7", u"", u"", 7, u"~M~m\r\n"},
        {u"cat:con mèo\\3\\4", u"cat", u"con mèo", 0, u"~Mcat~m\r\ncon mèo"},
        {u"dog:con chó\\x", u"dog", u"con chó", 0, u"~Mdog~m\r\ncon chó"},
    };
    for (const auto& c : cases) {
        const TLexWordLine line = ParseLexWordLine(QString::fromUtf16(c.line));
        EXPECT_EQ(line.Word, QString::fromUtf16(c.word)) << QString::fromUtf16(c.line).toStdString();
        EXPECT_EQ(line.Meaning, QString::fromUtf16(c.meaning)) << QString::fromUtf16(c.line).toStdString();
        EXPECT_EQ(line.Picture, c.picture) << QString::fromUtf16(c.line).toStdString();
        EXPECT_EQ(LexWordRowText(line), QString::fromUtf16(c.row)) << QString::fromUtf16(c.line).toStdString();
    }
    // A row of the chosen words is one line: the line break becomes ": " and the blanks around the
    // meaning go.
    EXPECT_EQ(LexSelectionRowText(QStringLiteral("~Mapple~m\r\n quả táo ")), QStringLiteral("~Mapple~m: quả táo"));
    // The word is read back from between ~M and ~m, so its case and inner blanks have to survive
    // the formatting.
    EXPECT_EQ(LexWordOfRow(QStringLiteral("~MIce Cream~m\r\nkem")), QStringLiteral("Ice Cream"));
}

TEST(LexiconText, GroupRowsAndCodes)
{
    // A group name with a colon is split after it: "dog:" stands in ~M, and the rest, leading
    // blank included, in ~N. Without a colon the whole name stands in ~M.
    EXPECT_EQ(LexGroupRowText(QStringLiteral("dog: domestic dog"), QStringLiteral("a pet")),
              QStringLiteral("~Mdog:~m~N domestic dog~n\r\na pet"));
    EXPECT_EQ(LexGroupRowText(QStringLiteral("Birds"), QStringLiteral("chim")), QStringLiteral("~MBirds~m\r\nchim"));
    // The first letter alone decides, A..N giving 1..14, so "N9" is 14 whatever its digit. "@" and
    // "O" are the characters just outside that range, and 0 stands for no category.
    const struct {
        const char* code;
        int category;
    } codes[] = {{"A1", 1}, {"N9", 14}, {"B", 2}, {"", 0}, {"Z", 0}, {"a", 0}, {"O1", 0}, {"@", 0}};
    for (const auto& c : codes)
        EXPECT_EQ(LexCategoryOfCode(QString::fromLatin1(c.code)), c.category) << c.code;
}

TEST(LexiconText, CategoryGrid)
{
    // In the first case neither side of the panel is the limit: (700 - 50) div 4 - 5 would allow
    // 157 high and (1200 - 20) div 4 - 5 would allow 290 wide, yet the button stays at 230 x 116.
    const struct {
        float w, h;
        int columns, width, height;
    } cases[] = {
        {1200, 700, 4, 230, 116},
        {900, 500, 3, 169, 85},   // (500 - 50) div 5 - 5 high
        {1000, 400, 4, 163, 82},  // (400 - 50) div 4 - 5 high
        {700, 900, 3, 221, 111},  // too wide for the panel: (700 - 20) div 3 - 5
        {60, 60, 3, 1, 1},        // a panel lower than the margins: never below one pixel
    };
    for (const auto& c : cases) {
        const TLexGrid g = LexCategoryGrid(c.w, c.h);
        EXPECT_EQ(g.Columns, c.columns) << c.w << "x" << c.h;
        EXPECT_EQ(g.Width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(g.Height, c.height) << c.w << "x" << c.h;
        // Each button takes 5 pixels of gap with it: at 1200 x 700 that is 4 * (230 + 5) = 940.
        EXPECT_EQ(g.GridWidth, g.Columns * (g.Width + 5));
        // The integer division plus one gives the rows for 14 buttons: 4 rows in 4 columns, 5 rows
        // in 3. At 1200 x 700 the height is (116 + 5) * 4 + 50 = 534.
        EXPECT_EQ(g.GridHeight, (g.Height + 5) * (14 / g.Columns + 1) + 50);
    }
}

// One record of a lexicon laid out for a test.
struct LexRecord {
    // The records are written as positional brace lists, so a change in the order of these fields
    // changes what smallLexicon() means.
    QString setOf;
    // from and to are record numbers, counted from 1 with both ends included; to below from means
    // no children.
    int from = 0, to = 0, picID = 0;
    QString code, desc, words;
};

// Fills a plain table beside the target and packs it into the archive at path. The function has to
// return void for the ASSERT_ macros, and a failed one leaves this function but not its caller.
void writeLexicon(const QString& path, const std::vector<LexRecord>& records)
{
    auto s = std::make_unique<database::TODFStructure>();
    s->Add(database::ftWideString, QStringLiteral("SetOf"), 100);
    s->Add(database::ftMemo, QStringLiteral("Desc"), 10);
    s->Add(database::ftLongInt, QStringLiteral("From"), 4);
    s->Add(database::ftLongInt, QStringLiteral("To"), 4);
    s->Add(database::ftLongInt, QStringLiteral("PicID"), 4);
    s->Add(database::ftString, QStringLiteral("Code"), 8);
    s->Add(database::ftMemo, QStringLiteral("Words"), 10);
    s->UpdatePosition();
    // The object that creates the table lives for one statement, so it is gone before TODFObj
    // opens the same file by name.
    const QString table = QFileInfo(path).path() + QStringLiteral("/lexicon_src.odf");
    { database::TODFFile fresh(table, std::move(s)); }
    database::TODFObj obj;
    obj.SetFilename(table);
    obj.SetOpenMode(database::TODFOpenMode::omReadWrite);
    obj.SetActive(true);
    ASSERT_TRUE(obj.Active());
    for (const LexRecord& r : records) {
        database::TODFFile* t = obj.ODF();
        ASSERT_TRUE(t->AppendBlank());
        // A new record is the last one, so the count is its number. Element i of the vector thus
        // becomes record i + 1, which the from and to values rely on.
        const std::uint32_t rec = t->Reccount();
        t->Go(rec);
        t->setFu(QStringLiteral("SetOf"), r.setOf);
        t->setFl(QStringLiteral("From"), r.from);
        t->setFl(QStringLiteral("To"), r.to);
        t->setFl(QStringLiteral("PicID"), r.picID);
        t->setFs(QStringLiteral("Code"), r.code.toLatin1());
        ASSERT_TRUE(t->Flush());
        // An empty memo is not written at all; the field stays as AppendBlank left it.
        if (!r.desc.isEmpty())
            database::WriteMemoString(&obj, rec, QStringLiteral("Desc"), r.desc);
        if (!r.words.isEmpty())
            database::WriteMemoString(&obj, rec, QStringLiteral("Words"), r.words);
    }
    // The archive is made from the finished table, so it has to come after the loop.
    ASSERT_TRUE(obj.ODF()->CreateArchive(path));
}

// A temporary home (and, when asked, a program-data folder of its own) with the data module
// and a recording main form; the page on a form.
struct LexiconFixture {
    QTemporaryDir home;
    QTemporaryDir programData;
    // Both variables are read by member initialisers, which run before the constructor body
    // overwrites them.
    QByteArray savedHome = qgetenv("HOME");
    QByteArray savedData = qgetenv(os::kProgramDataVariable);
    std::unique_ptr<services::TLMDataObj> dm;
    FakeShell shell;
    ui::TForm form;
    TLMVocLexiconFrm* page = nullptr;

    // Without a lexicon the program-data variable is left alone, and the page finds the built-in
    // table. The folders are set before the data module is made, so that it starts out with them.
    explicit LexiconFixture(const std::optional<std::vector<LexRecord>>& lexicon = std::nullopt)
    {
        qputenv("HOME", home.path().toLocal8Bit());
        if (lexicon) {
            writeLexicon(programData.filePath(kLexiconTable), *lexicon);
            qputenv(os::kProgramDataVariable, programData.path().toLocal8Bit());
        }
        dm = std::make_unique<services::TLMDataObj>();
        services::SetLumMainFrm(&shell);
        // This state outlives a page and a fixture; without the reset a test would open at the
        // place where the previous one ended.
        LexiconMemory() = TLexiconMemory{};
        form.SetSize(1200, 760);
    }
    // The page goes first, while the shell and the data module are still there. The shell is a
    // member of this fixture, so the global pointer to it is cleared before it dies.
    ~LexiconFixture()
    {
        closePage();
        services::SetLumMainFrm(nullptr);
        dm.reset();
        qputenv("HOME", savedHome);
        qputenv(os::kProgramDataVariable, savedData);
    }
    // A second call deletes the open page before making the next, which is how a test leaves the
    // page and comes back. Earlier page pointers are invalid afterwards. The first Realign gives
    // the page its client size before Setup runs.
    TLMVocLexiconFrm* open()
    {
        closePage();
        page = new TLMVocLexiconFrm(&form);
        page->SetParent(&form);
        page->SetAlign(ui::TAlignLayout::Client);
        form.Realign();
        page->Setup();
        form.Realign();
        return page;
    }
    // Deleting a null pointer does nothing, so this may run before any page was opened or twice in
    // a row.
    void closePage()
    {
        delete page;
        page = nullptr;
    }
    // The picture is saved for a person to look at; no test compares it.
    QString png(const QString& name) { return lumora::test::SaveTestOutput(form.PaintToImage(), name); }
};

// 14 categories, subjects 15..17 ("A1", "B1" and one without a code), groups 18..20 and two
// records with ranges that point beyond the table or run backwards.
std::vector<LexRecord> smallLexicon()
{
    // Index and record number differ by one: r[0] is record 1. The categories start with the range
    // 0..-1, which is empty, and three of them get another range below.
    std::vector<LexRecord> r;
    for (int i = 1; i <= 14; ++i)
        r.push_back({QStringLiteral("Category %1").arg(i), 0, -1, 0, {}, QStringLiteral("mô tả %1").arg(i), {}});
    r[0].from = 15;
    r[0].to = 15;
    r[1].from = 16;
    r[1].to = 99; // beyond the table: clamped
    r[2].from = 17;
    r[2].to = 16; // backwards: no subjects
    // The letter of the code leads from a subject back to its category (A is 1, B is 2), the
    // opposite way to the ranges above.
    r.push_back({QStringLiteral("Pets"), 18, 19, 0, QStringLiteral("A1"), QStringLiteral("Vật nuôi"), {}});
    r.push_back({QStringLiteral("Trees"), 20, 500, 0, QStringLiteral("B1"), QStringLiteral("Cây"), {}});
    // Shares group 18 with "Pets"; without a code it can be listed by the search but not opened
    // from there.
    r.push_back({QStringLiteral("Lost"), 18, 18, 0, QString(), QStringLiteral("Không mã"), {}});
    // One group covers the odd word lines: a picture number, a bracketed part and a word without a
    // meaning.
    r.push_back({QStringLiteral("dog: hound"), 0, 0, 1, {}, QStringLiteral("chó"),
                 QStringLiteral("dog:con chó\\1\r\npuppy:chó con (nhỏ)\r\nhound")});
    r.push_back({QStringLiteral("Cats"), 0, 0, 1, {}, QStringLiteral("mèo"), QStringLiteral("cat:con mèo\r\nkitten:mèo con")});
    r.push_back({QStringLiteral("oak"), 0, 0, 2, {}, QStringLiteral("sồi"), QStringLiteral("oak:cây sồi")});
    return r;
}

TEST(LexiconPage, RangesAndCodesFromTheTableStayInsideIt)
{
    LexiconFixture f(smallLexicon());
    TLMVocLexiconFrm* page = f.open();
    ASSERT_TRUE(page->odfLexicon->Active());
    // The range 16..99 is cut at the table's 20 records and nothing else, so the group records
    // 18..20 are returned too. Parents 0 and 21 are no records and have no children.
    EXPECT_EQ(LexChildren(page->odfLexicon.get(), 2), (std::vector<int>{16, 17, 18, 19, 20}));
    EXPECT_TRUE(LexChildren(page->odfLexicon.get(), 3).empty());
    EXPECT_TRUE(LexChildren(page->odfLexicon.get(), 0).empty());
    EXPECT_TRUE(LexChildren(page->odfLexicon.get(), 21).empty());

    // A category without subjects opens empty; a kept subject beyond the tiles opens the first.
    page->OpenCategory(3, 0, 0);
    EXPECT_EQ(page->View(), 1);
    EXPECT_TRUE(page->FGroupItems.empty());
    page->OpenCategory(1, 7, 3);
    ASSERT_EQ(page->FGroupItems.size(), 1u);
    // CurrentSubjectID is the position among the tiles, counted from 0, while CurrentSubject is
    // the record number.
    EXPECT_EQ(page->CurrentSubjectID, 0);
    EXPECT_EQ(page->CurrentSubject, 15);
    EXPECT_EQ(page->lbSubject->Text(), QStringLiteral("~BPets"));
    // Three lines are the first group alone; both groups of "Pets" together would give five.
    ASSERT_EQ(page->listWords->Count(), 3);
    EXPECT_EQ(page->listWords->GetItem(1), QStringLiteral("~Mpuppy~m\r\nchó con ~I(nhỏ)~i"));
    EXPECT_EQ(page->listWords->GetListItem(0)->Data, 1); // the picture number
    EXPECT_EQ(page->listWords->GetListItem(0)->Number, 1); // the group's kind icon
    // A column narrower than a character still measures a row (and ends).
    page->listWords->SetColumnWidth(3);
    int h = 0;
    page->listWordsMeasureItem(*page->listWords->GetListItem(1), h);
    EXPECT_GT(h, 0);
    EXPECT_LT(h, 2000);
    page->listWords->SetColumnWidth(300);
    // Not a category record: nothing happens.
    page->OpenCategory(15, 0, 0);
    page->OpenCategory(0, 0, 0);
    EXPECT_EQ(page->CurrentCategory, 1);

    // The search lists the subjects the table has; a subject whose code names no category
    // is not shown anywhere.
    page->cmdSearchClick();
    EXPECT_EQ(page->View(), 2);
    // The search takes a fixed span of record numbers from 15 on, cut at the table's end, so the
    // group records 18..20 appear as rows here. Row n is record 15 + n.
    ASSERT_EQ(page->listSearch->Count(), 6); // records 15..20
    page->listSearch->SetItemIndex(2); // "Lost", no code
    page->listSearchChanged();
    page->cmdShowSearchedClick();
    EXPECT_EQ(page->View(), 2);
    page->listSearch->SetItemIndex(1); // "Trees", code B1
    page->listSearchChanged();
    page->cmdShowSearchedClick();
    EXPECT_EQ(page->View(), 1);
    EXPECT_EQ(page->CurrentCategory, 2);
    // Record 16 is the first child of category 2, hence position 0.
    EXPECT_EQ(page->CurrentSubjectID, 0);
}

TEST(LexiconPage, ASecondGroupOfATileKeepsTheSubjectAndTheIconShowsAll)
{
    LexiconFixture f(smallLexicon());
    TLMVocLexiconFrm* page = f.open();
    page->OpenCategory(1, 0, 0);
    ASSERT_EQ(page->FGroupItems.size(), 1u);
    TLMVocLexGroupItem* tile = page->FGroupItems[0];
    ASSERT_EQ(tile->listGroup->Count(), 2);
    EXPECT_EQ(tile->listGroup->GetItem(0), QStringLiteral("~Mdog:~m~N hound~n\r\nchó"));
    EXPECT_EQ(tile->listGroup->GetItem(1), QStringLiteral("~MCats~m\r\nmèo"));
    // Setting the index is enough here: the tile's list reports the change itself, and the page's
    // labels and words follow.
    tile->listGroup->SetItemIndex(1);
    EXPECT_EQ(page->lbSubject->Text(), QStringLiteral("~BPets"));
    EXPECT_EQ(page->lbGroup->Text(), QStringLiteral("Cats"));
    EXPECT_EQ(page->CurrentGroup, 1);
    ASSERT_EQ(page->listWords->Count(), 2);
    tile->cmdIconClick();
    EXPECT_EQ(page->lbGroup->Text(), QStringLiteral("All"));
    // The three words of the first group and the two of "Cats".
    EXPECT_EQ(page->listWords->Count(), 5);
}

TEST(LexiconPage, SelectionAndAddingToTheWordList)
{
    LexiconFixture f(smallLexicon());
    TLMVocLexiconFrm* page = f.open();
    page->OpenCategory(1, 0, 0);
    // Adding one word needs a selected row, adding all needs just a filled list, and clearing
    // needs something already chosen.
    EXPECT_FALSE(page->cmdAdd->Enabled());
    EXPECT_TRUE(page->cmdAddAll->Enabled());
    EXPECT_FALSE(page->cmdClear->Enabled());

    // Nothing selected: the page says so and asks nothing.
    page->cmdAddToVocsClick();
    ASSERT_EQ(f.shell.shown.size(), 1u);
    // The fake shell records an information message with a leading "i", a question without it. A
    // question also leaves its answer callback in proc.
    EXPECT_EQ(f.shell.shown[0], u'i' + kLexNothingSelected);
    EXPECT_FALSE(f.shell.proc);

    page->listWords->SetItemIndex(1);
    page->listWordsChanged();
    EXPECT_TRUE(page->cmdAdd->Enabled());
    page->cmdAddClick();
    page->cmdAddAllClick();
    // One word plus all three of the group: "puppy" is now there twice, as adding does not look
    // for duplicates.
    ASSERT_EQ(page->listYourWords->Count(), 4);
    EXPECT_EQ(page->listYourWords->GetItem(0), QStringLiteral("~Mpuppy~m: chó con ~I(nhỏ)~i"));
    page->listYourWords->SetItemIndex(0);
    page->listYourWordsChanged();
    EXPECT_TRUE(page->cmdRemove->Enabled());
    // Takes out the first "puppy", leaving dog, puppy and hound; with the phrase below there are
    // four again.
    page->cmdRemoveClick();
    // A phrase longer than the word list's field goes in whole: the rest stands before the meaning.
    page->listYourWords->AddItem(QStringLiteral("~Ma very long phrase of more than forty chars~m: một cụm từ dài"), true);
    ASSERT_EQ(page->listYourWords->Count(), 4);
    f.shell.shown.clear();
    page->cmdAddToVocsClick();
    ASSERT_EQ(f.shell.shown.size(), 1u);
    EXPECT_EQ(f.shell.shown[0], kLexAddQuestion);
    ASSERT_TRUE(f.shell.proc);
    // The test answers the question by calling the callback itself. "No" has to leave the
    // selection as it is, so the same callback can then be tried with "yes", which stores the
    // words and empties the list.
    f.shell.proc(services::mrNo);
    EXPECT_EQ(page->listYourWords->Count(), 4);
    f.shell.proc(services::mrYes);
    EXPECT_EQ(f.shell.shown.back(), u'i' + kLexAddedMessage);
    EXPECT_EQ(page->listYourWords->Count(), 0);
    EXPECT_FALSE(page->cmdClear->Enabled());

    // The rows are read back from the stored word list, not from the page, and come in the order
    // of the selection.
    const std::unique_ptr<database::TODFObj> list = PrepareAddVocabulary();
    ASSERT_TRUE(list);
    const std::vector<TVocEntry> rows = ReadVocabulary(list.get());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Word, QStringLiteral("dog"));
    EXPECT_EQ(rows[0].Meaning, QStringLiteral("con chó"));
    EXPECT_EQ(rows[2].Word, QStringLiteral("hound"));
    EXPECT_EQ(rows[2].Meaning, QString());
    // The expected split comes from the fitting function itself, so this checks that the page uses
    // it, not where it cuts.
    const TVocText fitted = FitVocabularyText(QStringLiteral("a very long phrase of more than forty chars"),
                                              QStringLiteral("một cụm từ dài"));
    EXPECT_EQ(rows[3].Word, fitted.Word);
    EXPECT_EQ(rows[3].Meaning, fitted.Meaning);
    // Comparing the year alone keeps a run across midnight from failing, except at the turn of the
    // year.
    EXPECT_EQ(rows[0].Date.Year, QDate::currentDate().year());
}

TEST(LexiconPage, TheBuiltInLexiconInBothLayoutsAndTheStateKeptForTheRun)
{
    LexiconFixture f;
    TLMVocLexiconFrm* page = f.open();
    ASSERT_TRUE(page->odfLexicon->Active()) << "the built-in Lexicon.oda";
    EXPECT_EQ(page->View(), 0);
    EXPECT_EQ(page->Grid.Columns, 4);
    EXPECT_EQ(page->FButtons[0]->Text(), QStringLiteral("Animals"));
    f.png(QStringLiteral("lexicon_categories"));

    page->cmdCat_01Click(page->FButtons[0]);
    ASSERT_EQ(page->FGroupItems.size(), 9u);
    EXPECT_EQ(page->FGroupItems[1]->lbTitle->Text(), QStringLiteral("~BBirds~b"));
    EXPECT_EQ(page->FGroupItems[1]->lbDesc->Text(), QStringLiteral("Các loài chim"));
    EXPECT_GT(page->listWords->Count(), 1);
    EXPECT_GT(page->FGroupItems[1]->listGroup->Count(), 2);
    f.png(QStringLiteral("lexicon_tiles"));

    // The third tile's second group; then the list layout shows the same place.
    page->FGroupItems[2]->listGroup->SetItemIndex(1);
    // A choice in any tile moves the whole page there: the third tile is position 2, its second
    // group position 1.
    EXPECT_EQ(page->CurrentSubjectID, 2);
    EXPECT_EQ(page->CurrentGroup, 1);
    EXPECT_EQ(page->lbSubject->Text(), QStringLiteral("~BFish"));
    page->cmdLayoutClick();
    EXPECT_FALSE(page->UseContainer);
    EXPECT_TRUE(page->cmdLayout->IsPressed());
    // The list layout gives up the tiles; the place is carried over by the two positions, not by a
    // tile.
    EXPECT_TRUE(page->FGroupItems.empty());
    EXPECT_EQ(page->listSubjects->Count(), 9);
    EXPECT_EQ(page->listSubjects->ItemIndex(), 2);
    EXPECT_EQ(page->listGroups->ItemIndex(), 1);
    EXPECT_EQ(page->lbSubject->Text(), QStringLiteral("~BFish"));
    f.png(QStringLiteral("lexicon_list"));

    page->listWords->SetItemIndex(0);
    page->cmdAddClick();
    // Copied as text, because the page it comes from is deleted by the next open().
    const QString selection = page->listYourWords->Text();
    ASSERT_FALSE(selection.isEmpty());

    // The next page of the run opens where this one was.
    TLMVocLexiconFrm* again = f.open();
    EXPECT_EQ(again->View(), 1);
    EXPECT_FALSE(again->UseContainer);
    EXPECT_EQ(again->CurrentCategory, 1);
    EXPECT_EQ(again->listSubjects->ItemIndex(), 2);
    EXPECT_EQ(again->listGroups->ItemIndex(), 1);
    EXPECT_EQ(again->listYourWords->Text(), selection);
    // The new page has taken the kept selection over, so the memory no longer holds a second copy
    // of it.
    EXPECT_TRUE(LexiconMemory().Selection.isEmpty());

    // The search lists every subject.
    again->cmdSearchClick();
    // Both ends of the span count, hence the + 1. The built-in table reaches its end, unlike the
    // small one, where the span is cut short.
    EXPECT_EQ(again->listSearch->Count(), kLexLastSubject - kLexFirstSubject + 1);
    again->listSearch->SetItemIndex(20);
    again->listSearchChanged();
    EXPECT_TRUE(again->cmdShowSearched->Enabled());
    EXPECT_GT(again->listSearchGroup->Count(), 0);
    f.png(QStringLiteral("lexicon_search"));
    again->cmdShowSearchedClick();
    EXPECT_EQ(again->View(), 1);
    // Row 20 of the search is the record 20 after the first subject, which ties the row order to
    // the record order.
    EXPECT_EQ(again->CurrentSubject, kLexFirstSubject + 20);
}

} // namespace
} // namespace lumora::lessons
