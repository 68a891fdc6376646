// The keyword page: the ten group rules over a hand-made table, the list's icons, the search,
// the selected words and their flying tag, the next-word draw with a seeded source, the
// automatic play on timers and a tag flight driven by hand, the layouts and the state kept for
// the next page of the run.

#include "lessons/vocabulary/keywords_page.h"

#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/number_timer_edit.h"
#include "database/list/table_list.h"
#include "database/odf_file.h"
#include "database/odf_format.h"
#include "database/odf_structure.h"
#include "database/table_component.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "services/data_module.h"

#include "services/fake_shell.h"
#include "support/test_output.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

using namespace lumora;
using lessons::KeywordInGroup;
using lessons::KeywordsMemory;
using lessons::TKeywordsMemory;
using lessons::TLMVocKeywordsFrm;

// One record of the hand-made table. Sound 0 marks a word without sound, and the Meanings memo has
// no member here because the tests leave it unset.
struct KeywordRow {
    const char* Word;
    std::int32_t Attr;
    int Lang;
    std::int32_t Sound;
};

// Twelve records in alphabetical order, covering every group rule: bit 64 alone, "Lang" with
// and without group bits, a word without sound, and two words equal but for case.
const std::vector<KeywordRow> kRows = {
    {"about", 128, 0, 11},     {"animal", 4, 0, 12},  {"bed", 8, 0, 13},      {"elevator", 8, 1, 14},
    {"family", 32, 0, 15},     {"go", 1 | 64, 0, 16}, {"happy", 0, 0, 17},    {"idea", 2, 0, 0},
    {"lift", 64, 2, 18},       {"piece of cake", 256, 0, 19}, {"Polish", 16, 0, 20}, {"polish", 64, 0, 21},
};

// Writes the rows in the given order, so row i becomes record i + 1; recordOf counts on this. It
// returns void because the ASSERT macros require that.
void makeKeywordTable(const QString& path, const std::vector<KeywordRow>& rows)
{
    auto st = std::make_unique<database::TODFStructure>();
    st->Add(database::ftString, QStringLiteral("Word"), 40);
    st->Add(database::ftMemo, QStringLiteral("Meanings"), 10);
    st->Add(database::ftLongInt, QStringLiteral("SoundPos"), 4);
    st->Add(database::ftLongInt, QStringLiteral("Attr"), 4);
    st->Add(database::ftByte, QStringLiteral("Lang"), 1);
    // Called once the last field has been added and before the structure goes to the file object.
    st->UpdatePosition();
    // The file object takes over the structure, so st is empty from here on.
    database::TODFFile t(path, std::move(st));
    ASSERT_EQ(t.odfState, 0);
    for (const KeywordRow& r : rows) {
        // The setters below write into the record just appended, so each row needs its own
        // AppendBlank first.
        ASSERT_TRUE(t.AppendBlank());
        t.SetStringValue(QStringLiteral("Word"), QString::fromLatin1(r.Word));
        t.setFl(QStringLiteral("SoundPos"), r.Sound);
        t.setFl(QStringLiteral("Attr"), r.Attr);
        t.setFb(QStringLiteral("Lang"), std::uint8_t(r.Lang));
    }
    // The page reads this file through a different table object, so the records must be on disk
    // before this one goes away.
    ASSERT_TRUE(t.Flush());
}

// A page on a form over the hand-made table, a fresh run's memory, a recording main form.
struct PageFixture {
    // Declared first and so destroyed last: the folder with the table file is removed only after
    // the table object is gone.
    QTemporaryDir dir;
    services::FakeShell shell;
    // The page gets only a raw pointer to this table. The fixture keeps it, so the same table
    // serves every page opened in one test.
    std::unique_ptr<database::TODFObj> table = std::make_unique<database::TODFObj>();
    ui::TForm form;
    TLMVocKeywordsFrm* page = nullptr;
    // A fixed seed makes the draws of the automatic play the same in every run.
    lessons::TLessonRandom random{7};

    explicit PageFixture(const std::vector<KeywordRow>& rows = kRows, float width = 1024)
    {
        services::SetLumMainFrm(&shell);
        // This memory is shared by the whole process. Without a fresh value, the group, words and
        // selection left by an earlier test would show up in the first page of this one.
        KeywordsMemory() = TKeywordsMemory{};
        const QString path = QDir(dir.path()).filePath(QStringLiteral("Keywords.odf"));
        makeKeywordTable(path, rows);
        table->SetFilename(path);
        form.SetSize(width, 720);
        open();
    }
    ~PageFixture()
    {
        // The page goes first, while the shell is still registered. The memory is reset last,
        // which also wipes whatever the closing page left in it.
        close();
        services::SetLumMainFrm(nullptr);
        KeywordsMemory() = TKeywordsMemory{};
    }
    void open()
    {
        page = new TLMVocKeywordsFrm(&form);
        page->SetParent(&form);
        page->SetAlign(ui::TAlignLayout::Client);
        // The table and the random source are set before Setup, because Setup already shows a word
        // and lists a group from the table.
        page->odfKeywords = table.get();
        page->Random = &random;
        page->Setup();
    }
    void close()
    {
        // Deleting the page ends only the page. Form, table and shared memory stay, so open can
        // build the next page over them.
        delete page;
        page = nullptr;
    }
    QStringList groupWords() const
    {
        QStringList words;
        for (int i = 0; i < page->SubWordList->Count(); ++i)
            words << page->SubWordList->GetItem(i);
        return words;
    }
    // Finds the record number, counted from 1, in kRows and not in the rows given to the fixture.
    // The comparison minds letter case, so "Polish" is 11 and "polish" is 12; an unknown word
    // gives 0.
    int recordOf(const char* word) const
    {
        for (std::size_t i = 0; i < kRows.size(); ++i)
            if (QLatin1String(kRows[i].Word) == QLatin1String(word))
                return int(i) + 1;
        return 0;
    }
    // Goes through the word list's selection, the way a user picks a word, so the page's reaction
    // to a changed selection is tested as well.
    void showMain(const char* word) { page->WordList->SetSelIndex(std::uint32_t(recordOf(word))); }
    // Takes both animations of the flying tag to their end in one step, so no test waits for real
    // time.
    void land()
    {
        page->FloatAnimation2->Advance(1);
        page->FloatAnimation1->Advance(1);
    }
};

TEST(KeywordGroups, RulesAsATable)
{
    struct Case {
        int Mask;
        std::int32_t Attr;
        int Lang;
        bool In;
    };
    // Masks 1 to 256 ask for their bit, and other bits do no harm: 2 | 8 is in group 2. Mask 512
    // takes words without a group bit, where 64 does not count as one. Mask 1024 looks only at
    // Lang, so even 0xFFFF with Lang 0 stays out. Mask 64 is no group at all.
    const Case cases[] = {
        {1, 1, 0, true},     {1, 2, 0, false},    {2, 2 | 8, 0, true},  {128, 128, 0, true},
        {256, 256, 0, true}, {256, 64, 0, false}, {512, 0, 0, true},    {512, 64, 0, true},
        {512, 1, 0, false},  {512, 256, 0, false}, {1024, 0, 1, true},  {1024, 0xFFFF, 0, false},
        {1024, 8, 2, true},  {64, 64, 0, false},   {512, 0, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeywordInGroup(c.Mask, c.Attr, c.Lang), c.In) << c.Mask << " " << c.Attr << " " << c.Lang;
    // The lowest group bit decides, so 2 | 1 gives icon 0. Bit 64 has no icon of its own and is
    // skipped in the count: 128 gives 6 and 256 gives 7. Words without a group bit get 8.
    const std::pair<std::int32_t, int> icons[] = {{1, 0}, {2 | 1, 0}, {4, 2}, {128, 6}, {256 | 64, 7}, {64, 8}, {0, 8}};
    for (const auto& [attr, icon] : icons)
        EXPECT_EQ(lessons::KeywordIconIndex(attr), icon) << attr;
}

TEST(KeywordPage, EachGroupButtonListsItsWords)
{
    PageFixture f;
    // One list for each button, in button order. A word may be in two groups: "lift" has only bit
    // 64 and Lang 2, so it is in the ninth list and in the tenth.
    const std::vector<QStringList> expected = {
        {"go"}, {"idea"}, {"animal"}, {"bed", "elevator"}, {"Polish"}, {"family"}, {"about"},
        {"piece of cake"}, {"happy", "lift", "polish"}, {"elevator", "lift"},
    };
    for (int g = 0; g < lessons::kKeywordGroupCount; ++g) {
        // Calls the button's own click handler, so the wiring from button to group is covered too.
        f.page->cmdCat[std::size_t(g)]->OnClick(f.page->cmdCat[std::size_t(g)]);
        EXPECT_EQ(f.groupWords(), expected[std::size_t(g)]) << g;
        EXPECT_EQ(f.page->CurrentCategory(), lessons::kKeywordGroups[std::size_t(g)].Mask);
        EXPECT_EQ(f.page->lbCategory->Text(), QString::fromLatin1(lessons::kKeywordGroups[std::size_t(g)].Heading));
        // Only the button of the shown group is disabled. Checking all the buttons after each
        // click also shows that the previous one is enabled again.
        for (int b = 0; b < lessons::kKeywordGroupCount; ++b)
            EXPECT_EQ(f.page->cmdCat[std::size_t(b)]->Enabled(), b != g);
    }
    // Rows carry their record, and number 6 only with a sound.
    f.page->ShowGroup(1);
    // The row itself is read next, so the test must stop if the list is empty.
    ASSERT_EQ(f.page->SubWordList->Count(), 1);
    EXPECT_EQ(f.page->SubWordList->GetListItem(0)->Data, f.recordOf("idea"));
    EXPECT_EQ(f.page->SubWordList->GetListItem(0)->Number, 0);
    // ShowGroup takes the button's place, not the mask. Place 0 holds "go", whose sound is 16,
    // while "idea" above has sound 0.
    f.page->ShowGroup(0);
    EXPECT_EQ(f.page->SubWordList->GetListItem(0)->Number, 6);
}

TEST(KeywordPage, SetupShowsTheFirstWordSilentlyAndTheWordListIcons)
{
    PageFixture f;
    EXPECT_EQ(f.page->CurrentWordIndex(), 1);
    EXPECT_EQ(f.page->lbMainWord->Text(), QStringLiteral("~Babout"));
    EXPECT_EQ(f.page->CurrentCategory(), 1);
    // No word stands in the second panel yet, so its sound and search buttons are hidden.
    EXPECT_FALSE(f.page->cmdSubSound->Visible());
    EXPECT_FALSE(f.page->cmdSearch->Visible());
    EXPECT_TRUE(f.page->firstWait->Enabled());
    // Starts at a value that none of the checks expects, so a handler that sets nothing is
    // noticed.
    int icon = -2;
    f.page->WordList->OnGetIconIndex(f.page->WordList, std::uint32_t(f.recordOf("animal")), icon);
    EXPECT_EQ(icon, 2);
    f.page->WordList->OnGetTrailIconIndex(f.page->WordList, 1, icon);
    // Record 1 is the selected row and gets 11; another row with a sound gets 5. A word without
    // sound gets -1 even while it is selected, as "idea" shows below.
    EXPECT_EQ(icon, 11);
    f.page->WordList->OnGetTrailIconIndex(f.page->WordList, 2, icon);
    EXPECT_EQ(icon, 5);
    // A word without sound shows no speaker.
    f.showMain("idea");
    EXPECT_EQ(f.page->lbMainWord->Text(), QStringLiteral("~Bidea"));
    EXPECT_FALSE(f.page->cmdMainSound->Visible());
    f.page->WordList->OnGetTrailIconIndex(f.page->WordList, std::uint32_t(f.recordOf("idea")), icon);
    EXPECT_EQ(icon, -1);
}

TEST(KeywordPage, SearchAndLettersGoToTheNearestWordOrStay)
{
    PageFixture f;
    f.page->edSearch->SetText(QStringLiteral("  fam "));
    // The handler is called by hand after the text is set. The blanks around the text must not
    // matter, and "fam" leads to "family".
    f.page->edSearchChanged();
    EXPECT_EQ(f.page->WordList->SelIndex(), std::uint32_t(f.recordOf("family")));
    EXPECT_EQ(f.page->lbMainWord->Text(), QStringLiteral("~Bfamily"));
    f.page->ABCSelector1CharClick(QStringLiteral("h"));
    EXPECT_EQ(f.page->WordList->SelIndex(), std::uint32_t(f.recordOf("happy")));
    // Beyond the last word: the list stays.
    f.page->ABCSelector1CharClick(QStringLiteral("z"));
    // No word starts with "z" or comes after it, so there is no row to go to and "happy" remains
    // selected.
    EXPECT_EQ(f.page->WordList->SelIndex(), std::uint32_t(f.recordOf("happy")));
}

TEST(KeywordPage, AddingAWordFliesItToTheListOnceOnly)
{
    PageFixture f;
    f.showMain("bed");
    f.page->cmdAddClick();
    EXPECT_TRUE(f.page->wordAni->Visible());
    EXPECT_EQ(f.page->lbWordAni->Text(), QStringLiteral("bed"));
    // While the tag flies the word is not in the list yet. It is added when the flight ends.
    EXPECT_EQ(f.page->ListSelected->Count(), 0);
    f.land();
    EXPECT_FALSE(f.page->wordAni->Visible());
    EXPECT_EQ(f.page->SelectedWords(), QStringList{"bed"});
    // The row carries the record number, so the word can be shown again without a search by its
    // text.
    EXPECT_EQ(f.page->ListSelected->GetListItem(0)->Data, f.recordOf("bed"));
    // The same word again only chooses its row.
    f.showMain("family");
    f.page->cmdAddClick();
    f.land();
    // Clears the choice, so that row 0 being chosen at the end can only come from the second press
    // for "bed".
    f.page->ListSelected->SetItemIndex(-1);
    f.showMain("bed");
    f.page->cmdAddClick();
    // A word already in the list starts no flight, so there is nothing to land here.
    EXPECT_FALSE(f.page->Flying());
    EXPECT_EQ(f.page->SelectedWords(), (QStringList{"bed", "family"}));
    EXPECT_EQ(f.page->ListSelected->ItemIndex(), 0);
}

TEST(KeywordPage, TheTagCarriesTheWordItWasPressedFor)
{
    PageFixture f;
    f.showMain("animal");
    f.page->cmdAddClick();
    // Another word chosen during the flight: the one added lands.
    f.showMain("go");
    f.land();
    // The word is fixed when the button is pressed. If it were read at landing, "go" would be
    // added here.
    EXPECT_EQ(f.page->SelectedWords(), QStringList{"animal"});
    // A second press during a flight lands the first word before its own flight.
    f.page->cmdAddClick();
    // The press just before was for "go", the word still shown, and its tag is in the air when
    // "bed" is chosen.
    f.showMain("bed");
    f.page->cmdAddClick();
    // Checked before land: the second press alone has put "go" into the list, so no word is lost
    // when presses follow quickly.
    EXPECT_EQ(f.page->SelectedWords(), (QStringList{"animal", "go"}));
    f.land();
    EXPECT_EQ(f.page->SelectedWords(), (QStringList{"animal", "go", "bed"}));
}

TEST(KeywordPage, ChoosingAndRemovingSelectedWords)
{
    PageFixture f;
    for (const char* w : {"bed", "go"}) {
        f.showMain(w);
        f.page->cmdAddClick();
        f.land();
    }
    // Adding words does not choose a row, so there is nothing to remove yet.
    EXPECT_FALSE(f.page->cmdRemove->Enabled());
    // The Tag counts the ticks of the automatic play. The 9 is a marker: it must be back at 0
    // after the choice, and again after the removal below.
    f.page->timerSpeak->Tag = 9;
    f.page->ListSelected->SetItemIndex(1);
    f.page->ListSelectedChanged();
    EXPECT_TRUE(f.page->cmdRemove->Enabled());
    EXPECT_EQ(f.page->lbSubWord->Text(), QStringLiteral("~Bgo"));
    EXPECT_EQ(f.page->timerSpeak->Tag, 0);
    EXPECT_TRUE(f.page->cmdSearch->Visible());
    f.page->timerSpeak->Tag = 9;
    // Removes the chosen row, which is row 1 with "go".
    f.page->cmdRemoveClick();
    EXPECT_EQ(f.page->SelectedWords(), QStringList{"bed"});
    EXPECT_EQ(f.page->timerSpeak->Tag, 0);
}

TEST(KeywordNextWord, DrawsEndAndNeverRepeatTheShownWord)
{
    lessons::TLessonRandom random(3);
    const QStringList three = {"cat", "dog", "bird"};
    for (int i = 0; i < 50; ++i) {
        // The shown word is given in capitals, so a comparison that minds letter case would let
        // "dog" through in some of the 50 draws.
        const int row = lessons::DrawOtherRow(three, QStringLiteral("DOG"), random);
        ASSERT_GE(row, 0);
        EXPECT_NE(three[row], QStringLiteral("dog"));
    }
    // Rows equal to the shown word but for case: the draw ends with one of them.
    const QStringList same = {"Polish", "polish", "POLISH"};
    // Every row equals the shown word here. A draw repeated until it finds a different word would
    // not end, so returning any row at all is the point.
    const int row = lessons::DrawOtherRow(same, QStringLiteral("polish"), random);
    EXPECT_GE(row, 0);
    EXPECT_LT(row, 3);
    // Rows count from 0, so -1 stands for nothing to draw. DrawOtherRecord below counts records
    // from 1 and uses 0 for the same.
    EXPECT_EQ(lessons::DrawOtherRow({}, QStringLiteral("x"), random), -1);
    // A table of a single word gives that word; no table gives nothing.
    const auto one = [](int) { return QStringLiteral("only"); };
    EXPECT_EQ(lessons::DrawOtherRecord(1, one, QStringLiteral("only"), random), 1);
    EXPECT_EQ(lessons::DrawOtherRecord(0, one, QStringLiteral("only"), random), 0);
    // Upper and lower case count as equal for plain letters such as those of "DOG", but not for
    // accented ones.
    EXPECT_FALSE(lessons::SameKeyword(QStringLiteral("Ä"), QStringLiteral("ä")));
}

TEST(KeywordPage, AutomaticPlayDrawsAmongThreeSelectedOrTheWholeTable)
{
    PageFixture f;
    for (const char* w : {"bed", "go"}) {
        f.showMain(w);
        f.page->cmdAddClick();
        f.land();
    }
    // Two rows: the whole table.
    std::set<QString> seen;
    for (int i = 0; i < 60; ++i) {
        f.page->ShowNextWord();
        seen.insert(f.page->SubWord());
    }
    // With only two words selected, a draw among the selection could give at most two different
    // words. More than three proves that the whole table was used.
    EXPECT_GT(seen.size(), 3u);
    // The third selected word is the one that switches the draw from the whole table to the
    // selection.
    f.showMain("family");
    f.page->cmdAddClick();
    f.land();
    seen.clear();
    for (int i = 0; i < 60; ++i) {
        const QString before = f.page->SubWord();
        f.page->ShowNextWord();
        // The word shown just before is left out of each draw, so two draws in a row do not give
        // the same word.
        EXPECT_NE(f.page->SubWord(), before);
        seen.insert(f.page->SubWord());
    }
    // Equality of the sets checks two things: nothing outside the selection was drawn, and each of
    // the three words came up.
    EXPECT_EQ(seen, (std::set<QString>{"bed", "go", "family"}));
}

TEST(KeywordPage, AutomaticPlayRunsOnItsTimersAndWaitsAfterAManualChoice)
{
    PageFixture f;
    // Stops one tick short of the limit. The timer handlers are called directly, so nothing
    // depends on real time.
    for (int i = 1; i < TLMVocKeywordsFrm::kFirstWaitTicks; ++i)
        f.page->firstWaitTimer();
    EXPECT_TRUE(f.page->firstWait->Enabled());
    EXPECT_FALSE(f.page->timerSpeak->Enabled());
    f.page->firstWaitTimer();
    EXPECT_FALSE(f.page->firstWait->Enabled());
    EXPECT_TRUE(f.page->timerSpeak->Enabled());
    EXPECT_TRUE(f.page->cmdStop->Enabled());
    EXPECT_FALSE(f.page->cmdPlay->Enabled());
    // The end of the first wait only starts the play. The first word comes after a full
    // kSpeakTicks of the second timer.
    EXPECT_EQ(f.page->CurrentSubWordIndex(), 0);

    for (int i = 1; i < TLMVocKeywordsFrm::kSpeakTicks; ++i)
        f.page->timerSpeakTimer();
    EXPECT_EQ(f.page->CurrentSubWordIndex(), 0);
    f.page->timerSpeakTimer();
    const int first = f.page->CurrentSubWordIndex();
    EXPECT_GT(first, 0);

    // A choice in the main panel at tick 15 postpones the next word by a full 21 ticks.
    for (int i = 0; i < 15; ++i)
        f.page->timerSpeakTimer();
    // Choosing a main word sets the tick count back to 0. Without that, the 15 ticks already
    // counted plus 6 more would bring the next word, well within the 20 ticks of the loop below.
    f.showMain("happy");
    for (int i = 1; i < TLMVocKeywordsFrm::kSpeakTicks; ++i)
        f.page->timerSpeakTimer();
    EXPECT_EQ(f.page->CurrentSubWordIndex(), first);
    f.page->timerSpeakTimer();
    EXPECT_NE(f.page->CurrentSubWordIndex(), first);

    f.page->cmdStopClick();
    EXPECT_FALSE(f.page->timerSpeak->Enabled());
    EXPECT_FALSE(f.page->cmdStop->Enabled());
    EXPECT_TRUE(f.page->cmdPlay->Enabled());
    const int before = f.page->CurrentSubWordIndex();
    f.page->cmdPlayClick();
    EXPECT_TRUE(f.page->timerSpeak->Enabled());
    // Unlike the start after the first wait, the play button shows the next word at once and then
    // counts from 0 again.
    EXPECT_NE(f.page->CurrentSubWordIndex(), before);
    EXPECT_EQ(f.page->timerSpeak->Tag, 0);
}

TEST(KeywordPage, NarrowAndWideLayouts)
{
    for (float width : {1024.f, 1500.f}) {
        PageFixture f(kRows, width);
        f.form.Realign();
        // Called by hand after Realign, so the positions read below belong to the final width.
        f.page->panBackgroundResize();
        const float w = f.page->panBackground->Width();
        // Works out the page's own rule: the layout is wide if at least 200 remains for the
        // selected words beside the main panel, the second panel and the margins of 16.
        const bool wide = w - 16 - TLMVocKeywordsFrm::kSubWidth - (16 + TLMVocKeywordsFrm::kMainWidth + 16) >= 200;
        EXPECT_EQ(wide, width > 1400) << w;
        EXPECT_EQ(f.page->cmdShowSub->Visible(), !wide);
        EXPECT_EQ(f.page->layoutSelect->Visible(), wide);
        EXPECT_TRUE(f.page->panSub->Visible());
        const float right = f.page->panSub->Position().x() + f.page->panSub->Width();
        // The second panel must not run into the main panel in either layout. Half a unit is
        // allowed for rounding.
        EXPECT_GE(f.page->panSub->Position().x(), 16 + TLMVocKeywordsFrm::kMainWidth + 56 - 0.5f);
        if (wide) {
            EXPECT_NEAR(right, w - 16, 0.5f);
        }
        // The group buttons: two rows of five, each (u - 6) by 44.
        const float u = (f.page->layoutButtons->Width() - 24) / 5 + 6;
        // Button 6 is the second of the lower row, so it stands one step u from the left. For a
        // width of 524, u is 500 / 5 + 6 = 106: five buttons of 100 with four gaps of 6.
        EXPECT_NEAR(f.page->cmdCat[6]->Position().x(), u, 0.5f);
        EXPECT_NEAR(f.page->cmdCat[6]->Width(), u - 6, 0.5f);
        EXPECT_GT(f.page->cmdCat[6]->Position().y(), f.page->cmdCat[1]->Position().y());
        for (const char* word : {"bed", "family", "go"}) {
            f.showMain(word);
            f.page->cmdAddClick();
            f.land();
        }
        f.page->ShowSubWord(f.recordOf("elevator"), false);
        // The wide layout has room for both panels at once, so only the narrow one has to switch
        // between them.
        if (!wide) {
            // Adding brought the selected words in place of the second panel; the button
            // toggles between them.
            EXPECT_FALSE(f.page->panSub->Visible());
            EXPECT_TRUE(f.page->layoutSelect->Visible());
            test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("keywords_page_selected"));
            f.page->cmdShowSubClick();
            EXPECT_TRUE(f.page->panSub->Visible());
            EXPECT_FALSE(f.page->layoutSelect->Visible());
        }
        // The picture is only saved for looking at; nothing here compares it.
        test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("keywords_page_%1").arg(int(width)));
    }
}

TEST(KeywordPage, TheStateIsKeptForTheNextPageOfTheRun)
{
    PageFixture f;
    // Place 3 is the group with mask 8, the value expected in the memory after closing.
    f.page->ShowGroup(3);
    f.showMain("family");
    f.page->cmdAddClick();
    f.land();
    f.page->ShowSubWord(f.recordOf("lift"), false);
    f.close();
    // Read while no page exists, so the value comes from the shared memory alone.
    EXPECT_EQ(KeywordsMemory().Category, 8);
    f.open();
    EXPECT_EQ(f.page->CurrentCategory(), 8);
    EXPECT_EQ(f.groupWords(), (QStringList{"bed", "elevator"}));
    EXPECT_EQ(f.page->lbMainWord->Text(), QStringLiteral("~Bfamily"));
    EXPECT_EQ(f.page->WordList->SelIndex(), std::uint32_t(f.recordOf("family")));
    EXPECT_EQ(f.page->lbSubWord->Text(), QStringLiteral("~Blift"));
    EXPECT_EQ(f.page->SelectedWords(), QStringList{"family"});
    // The record number comes back with the word, not just its text.
    EXPECT_EQ(f.page->ListSelected->GetListItem(0)->Data, f.recordOf("family"));
    // A kept value that is no group gives BASICS; a kept record beyond the table, record 1.
    f.close();
    // The memory is changed between close and open, so only the next Setup sees these values. 64
    // is a bit but no group mask, 99 is beyond the twelve records, and -3 is no record, which
    // leaves the second panel without a word.
    KeywordsMemory().Category = 64;
    KeywordsMemory().WordIndex = 99;
    KeywordsMemory().SubWordIndex = -3;
    f.open();
    EXPECT_EQ(f.page->CurrentCategory(), 1);
    EXPECT_EQ(f.page->CurrentWordIndex(), 1);
    EXPECT_EQ(f.page->CurrentSubWordIndex(), 0);
}

TEST(KeywordPage, AnEmptyTableShowsNothingAndDrawsNothing)
{
    PageFixture f(std::vector<KeywordRow>{});
    // 0 means no word at all. This differs from a kept record that is out of range, which falls
    // back to record 1 when the table has records.
    EXPECT_EQ(f.page->CurrentWordIndex(), 0);
    f.page->ShowNextWord();
    // With no word shown, the press adds nothing and starts nothing; the list is still empty at
    // the end without landing a tag.
    f.page->cmdAddClick();
    f.page->edSearchChanged();
    EXPECT_EQ(f.page->CurrentSubWordIndex(), 0);
    EXPECT_EQ(f.page->ListSelected->Count(), 0);
}

} // namespace
