// The word-list page over real word lists in a temporary home: the date texts, the day and
// month views, adding (with the duplicate question and the dictionary check), modifying and
// deleting that only ever touch the row whose editing began, the random dictionary word, and
// the drawer's lists.
#include "lessons/vocabulary/user_page.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/multi_line_edit.h"
#include "controls/single_line_edit.h"
#include "database/memo_text.h"
#include "database/table_component.h"
#include "dictionaries/core/dict_table.h"
#include "dictionaries/module/dict_manager.h"
#include "platform/core/keys.h"
#include "platform/ui/animation.h"
#include "platform/ui/calendar.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/multi_view.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <set>

namespace lumora::lessons {
namespace {

using services::FakeShell;

// One row for writeList. The tests fill it by position as {day, word, meaning, deleted, raw}, so a
// new field belongs at the end, with a default, or the existing initialisers change meaning.
struct Row {
    QDate day;
    QString word, meaning;
    bool deleted = false;
    // Carries a date that QDate cannot hold, such as {2026, 1, 32}, so a test can put a bad date
    // on disk.
    database::TODFDate raw{}; // used when day is invalid
};

// A temporary home with its data module and a recording main form; the page on a form.
struct PageFixture {
    // Members are destroyed in reverse order, so the folder declared first is removed last, after
    // the data module and the form that may still use files in it.
    QTemporaryDir home;
    // Read by the member initialiser, which runs before the constructor body points HOME
    // elsewhere; the destructor puts this value back.
    QByteArray savedHome = qgetenv("HOME");
    // Held by pointer so that it can be made in the constructor body, after HOME has changed. A
    // plain member would be constructed before that, under the real home.
    std::unique_ptr<services::TLMDataObj> dm;
    FakeShell shell;
    ui::TForm form;
    // Null until openPage. Deleted through closePage, which a test may call itself to look at what
    // the page leaves behind.
    TLMVocUserFrm* page = nullptr;

    PageFixture()
    {
        qputenv("HOME", home.path().toLocal8Bit());
        dm = std::make_unique<services::TLMDataObj>();
        services::SetLumMainFrm(&shell);
        // This memory outlives a page and is shared by the tests of the process; without the
        // reset, the day, view and board of an earlier test would show up in the next one.
        VocUserMemory() = TVocUserMemory{};
        form.SetSize(1024, 700);
    }
    ~PageFixture()
    {
        // The page goes first, while the form, the shell and the data module are still there. Only
        // then is the main form unset.
        closePage();
        services::SetLumMainFrm(nullptr);
        qputenv("HOME", savedHome);
    }
    QString userFile(const QString& name) const { return dm->UserAlias->GetFullPath(name); }

    // Writes rows into list `name` (made when missing) before the page opens it.
    void writeList(const QString& name, const std::vector<Row>& rows)
    {
        // The table is local and closes on return, so the page opens the list afterwards without a
        // second handle on it. A failing ASSERT here leaves this helper alone; the calling test
        // goes on.
        database::TODFObj t;
        t.SetFilename(PrepareVocFile(name));
        t.SetOpenMode(database::TODFOpenMode::omReadWrite);
        t.SetActive(true);
        ASSERT_TRUE(t.Active());
        for (const Row& r : rows) {
            // AppendVocabulary takes a real date, so a row with an invalid day is first filed
            // under 1 January 2026 and gets its raw date below. The result is the new record's
            // number, counted from 1.
            const std::int32_t rec = AppendVocabulary(&t, r.day.isValid() ? r.day : QDate(2026, 1, 1), r.word, r.meaning);
            ASSERT_GT(rec, 0);
            // The field writes and the deletion mark that follow act on the current record, so the
            // new one has to be made current first.
            t.ODF()->Go(std::uint32_t(rec));
            if (!r.day.isValid())
                t.ODF()->setFd(QStringLiteral("Date"), r.raw);
            if (r.deleted)
                t.ODF()->SetDeleted(true);
            t.ODF()->Flush();
        }
    }
    // Every row of the list as "word|meaning", "-" in front of a deleted one.
    std::vector<QString> readList(const QString& name)
    {
        // The page's own table is closed while a second one reads the file, and opened again after
        // the loop, so the page can go on being used after a check.
        if (page)
            page->odfVoc->SetActive(false);
        std::vector<QString> out;
        database::TODFObj t;
        t.SetFilename(userFile(name + QStringLiteral(".odf")));
        t.SetActive(true);
        if (!t.Active())
            return out;
        // Record numbers run from 1 to Reccount, deleted rows included; they are marked, not
        // removed. A deleted "beta" with the meaning "b" therefore still comes out, as "-beta|b".
        for (std::uint32_t r = 1; r <= t.ODF()->Reccount(); ++r) {
            t.ODF()->Go(r);
            const bool deleted = t.ODF()->Deleted();
            const QString word = t.ODF()->StringValue(QStringLiteral("Word"));
            out.push_back((deleted ? QStringLiteral("-") : QString()) + word + u'|' +
                          database::ReadMemoString(&t, r, QStringLiteral("Meaning")));
        }
        if (page)
            page->odfVoc->SetActive(true);
        return out;
    }
    void openPage(const QDate& day, bool month = false)
    {
        // The page starts from the remembered day and view, so both are set before it is made. The
        // day is stored as a count: 5 January 2026 is Julian day 2461046, which gives 46027.
        VocUserMemory().Day = double(day.toJulianDay() - 2415019);
        VocUserMemory().Month = month;
        page = new TLMVocUserFrm(&form);
        page->SetParent(&form);
        page->SetAlign(ui::TAlignLayout::Client);
        page->Setup();
    }
    void closePage()
    {
        // Deleting the page makes it write its day, view and board into VocUserMemory. Clearing
        // the pointer lets the fixture's destructor call this again after a test already has,
        // since deleting null does nothing.
        delete page;
        page = nullptr;
    }
    std::vector<QString> shownWords() const
    {
        std::vector<QString> out;
        for (const auto& w : page->WordList())
            out.push_back(w->VocWord);
        return out;
    }
    void landPaper()
    {
        // An added word joins the list when its paper lands. One step of each animation, tornAni
        // before moveAni, brings it down, so no test has to wait for a clock.
        page->tornAni->Advance(1);
        page->moveAni->Advance(1);
    }
    void type(const QString& word, const QString& meaning)
    {
        // Setting the word can already have an effect: a word that is in the shown list gets its
        // row selected, as the duplicate test relies on.
        page->edWord->SetText(word);
        page->edMeanings->SetText(meaning);
    }
    void editRow(int index)
    {
        // EditSelectedWord works on the list's selected row, so the index must be set before the
        // call.
        page->ListVocs->SetItemIndex(index);
        page->EditSelectedWord();
    }
};

TEST(VocUserPage, DayOrdinalsAndDateTexts)
{
    // 11, 12 and 13 are the exceptions to the last-digit rule: 21 ends in "st" and 22 in "nd", but
    // 11 and 12 both take "th".
    const std::pair<int, const char*> table[] = {{1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},
                                                 {11, "th"}, {12, "th"}, {13, "th"}, {21, "st"},
                                                 {22, "nd"}, {23, "rd"}, {31, "st"}};
    for (const auto& [day, suffix] : table)
        EXPECT_EQ(DayOrdinalSuffix(day), QString::fromLatin1(suffix)) << day;
    EXPECT_EQ(VocDateText(QDate(2026, 1, 31), false), QStringLiteral("January 31st, 2026"));
    EXPECT_EQ(VocDateText(QDate(2026, 2, 12), false), QStringLiteral("February 12th, 2026"));
    // With the month flag set the day is left out altogether, so 31 January and 5 January would
    // give the same text.
    EXPECT_EQ(VocDateText(QDate(2026, 1, 31), true), QStringLiteral("January, 2026"));
}

TEST(VocUserPage, DayAndMonthViewsSkipDeletedRowsAndInvalidDates)
{
    PageFixture f;
    // Each row has its part: apple lies on the opened day, pear is deleted, plum is in another
    // month, fig has the impossible date 32 January, and kiwi shares apple's month but has an
    // earlier day and a later place in the file.
    f.writeList(QStringLiteral("user"), {
                                            {QDate(2026, 1, 31), "apple", "táo"},
                                            {QDate(2026, 1, 20), "pear", "lê", true},
                                            {QDate(2026, 2, 1), "plum", "mận"},
                                            {QDate(), "fig", "sung", false, {2026, 1, 32}},
                                            {QDate(2026, 1, 5), "kiwi", "kiwi"},
                                        });
    f.openPage(QDate(2026, 1, 31));
    EXPECT_EQ(f.shownWords(), (std::vector<QString>{"apple"}));
    EXPECT_EQ(f.page->ListVocs->GetItem(0), QStringLiteral("~Mapple~m: táo"));
    EXPECT_EQ(f.page->lbCount->Text(), QStringLiteral("~B1"));
    EXPECT_EQ(f.page->lbDateTitle->Text(), QStringLiteral("~BWords of January 31st, 2026"));
    EXPECT_EQ(f.page->lbMonth->Text(), QStringLiteral("~BJANUARY"));
    EXPECT_EQ(f.page->lbDay->Text(), QStringLiteral("~B31"));
    EXPECT_EQ(f.page->lbDOW->Text(), QStringLiteral("SATURDAY"));
    // The dates of the list: each valid day once, in the order of first appearance.
    ASSERT_EQ(f.page->ListReview->Count(), 3);
    // 20 January is absent because its one row, pear, is deleted, and fig's 32 January is no valid
    // day. That leaves three dates out of five rows.
    EXPECT_EQ(f.page->ListReview->GetItem(0), QStringLiteral("31 Jan 2026"));
    EXPECT_EQ(f.page->ListReview->GetItem(1), QStringLiteral("01 Feb 2026"));
    EXPECT_EQ(f.page->ListReview->GetItem(2), QStringLiteral("05 Jan 2026"));

    f.page->ShowMonthWords();
    EXPECT_TRUE(f.page->Month());
    // The words keep the order of the file, not of their dates: apple of the 31st comes before
    // kiwi of the 5th.
    EXPECT_EQ(f.shownWords(), (std::vector<QString>{"apple", "kiwi"}));
    EXPECT_EQ(f.page->lbDateTitle->Text(), QStringLiteral("~BWords of January, 2026"));
    // A day of the picker switches to it (and back to the day view).
    f.page->DatePicked(QDate(2026, 2, 1));
    EXPECT_FALSE(f.page->Month());
    EXPECT_EQ(f.shownWords(), (std::vector<QString>{"plum"}));
    // A row of the date list does the same.
    f.page->ListReview->SetItemIndex(2);
    // SelectDateRow acts on the selected row; row 2 is "05 Jan 2026" from the check above.
    f.page->SelectDateRow();
    EXPECT_EQ(f.page->CurrentDate(), QDate(2026, 1, 5));
    EXPECT_EQ(f.shownWords(), (std::vector<QString>{"kiwi"}));

    // The next page of the run opens where this one was left.
    f.page->ShowMonthWords();
    f.closePage();
    // Going to the month view does not move the current day, so the 5th is remembered together
    // with the month flag, as 46027.
    EXPECT_EQ(VocUserMemory().Day, double(QDate(2026, 1, 5).toJulianDay() - 2415019));
    EXPECT_TRUE(VocUserMemory().Month);
}

TEST(VocUserPage, ModifyingWritesOnlyTheRowWhoseEditingBegan)
{
    // The last two rows hold the list's own display signs. A row is shown as "~Mword~m: meaning",
    // so a colon in "a:b" or a "~B" in a meaning would spoil any code that took the word or
    // meaning back from the shown text.
    const std::vector<Row> rows = {
        {QDate(2026, 3, 2), "beta", "b"},
        {QDate(2026, 3, 2), "alpha", "a"},
        {QDate(2026, 3, 2), "a:b", "x ~B y"},
        {QDate(2026, 3, 2), "London", "Luân Đôn"},
    };
    // What readList gives for these rows when nothing has been written; the cases that must leave
    // the disk alone compare with it.
    const std::vector<QString> original = {"beta|b", "alpha|a", "a:b|x ~B y", "London|Luân Đôn"};
    {
        SCOPED_TRACE("a word deleted above the edited one");
        // Every case has its own fixture and so its own home and list file; the trace text tells
        // which of them failed.
        PageFixture f;
        f.writeList(QStringLiteral("user"), rows);
        f.openPage(QDate(2026, 3, 2));
        f.editRow(1);
        // The page is compared by the address of the word object, not by its row number, which
        // changes when a row above is deleted.
        EXPECT_EQ(f.page->EditedWord(), f.page->WordList()[1].get());
        EXPECT_EQ(f.page->edWord->Text(), QStringLiteral("alpha"));
        EXPECT_TRUE(f.page->cmdModify->Visible());
        EXPECT_FALSE(f.page->cmdAdd->Visible());
        EXPECT_EQ(f.page->lbBoardTitle->Text(), QStringLiteral("~BModify word"));
        // Deleting beta moves alpha from row 1 to row 0 while it is being edited. A page that
        // remembered the number 1 would now write over "a:b"; the expected rows show the change
        // landing in alpha's own record.
        f.page->ListVocs->SetItemIndex(0);
        f.page->DeleteCurrentWord();
        f.page->edWord->SetText(QStringLiteral("alphabet"));
        f.page->ModifyWord();
        EXPECT_EQ(f.readList(QStringLiteral("user")),
                  (std::vector<QString>{"-beta|b", "alphabet|a", "a:b|x ~B y", "London|Luân Đôn"}));
        EXPECT_EQ(f.page->ListVocs->GetItem(0), QStringLiteral("~Malphabet~m: a"));
        // A finished modification ends the editing state, and the board title goes back to that of
        // a new word.
        EXPECT_EQ(f.page->EditedWord(), nullptr);
        EXPECT_EQ(f.page->lbBoardTitle->Text(), QStringLiteral("~BNew word"));
    }
    {
        SCOPED_TRACE("the list refilled while editing");
        PageFixture f;
        f.writeList(QStringLiteral("user"), rows);
        f.openPage(QDate(2026, 3, 2));
        f.editRow(1);
        // Filling the list again replaces its word objects, so editing has to end here; a kept
        // pointer would refer to a word that is gone.
        f.page->ShowMonthWords();
        EXPECT_EQ(f.page->EditedWord(), nullptr);
        EXPECT_FALSE(f.page->cmdModify->Visible());
        f.type(QStringLiteral("gamma"), QStringLiteral("g"));
        // With no edited word ModifyWord must write nothing, even though row 1 was chosen before
        // and the edits hold text.
        f.page->ModifyWord();
        EXPECT_EQ(f.readList(QStringLiteral("user")), original);
    }
    {
        SCOPED_TRACE("the edited word deleted");
        PageFixture f;
        f.writeList(QStringLiteral("user"), rows);
        f.openPage(QDate(2026, 3, 2));
        f.editRow(1);
        f.page->DeleteCurrentWord(); // row 1 is still the selected one
        EXPECT_EQ(f.page->EditedWord(), nullptr);
        f.type(QStringLiteral("gamma"), QStringLiteral("g"));
        // The typed text must neither revive the deleted record nor slip into the neighbour that
        // took its place in the list.
        f.page->ModifyWord();
        EXPECT_EQ(f.readList(QStringLiteral("user")),
                  (std::vector<QString>{"beta|b", "-alpha|a", "a:b|x ~B y", "London|Luân Đôn"}));
    }
    {
        SCOPED_TRACE("edits left unchanged change nothing on disk");
        PageFixture f;
        f.writeList(QStringLiteral("user"), rows);
        f.openPage(QDate(2026, 3, 2));
        // Rows 2 and 3 are the ones with a colon, a "~B" and accented letters. Loading them into
        // the edits and storing them again has to give back the same text, character for
        // character.
        for (int i : {2, 3}) {
            f.editRow(i);
            EXPECT_EQ(f.page->edMeanings->Text(), f.page->WordList()[std::size_t(i)]->VocMeaning);
            f.page->ModifyWord();
        }
        EXPECT_EQ(f.readList(QStringLiteral("user")), original);
    }
}

TEST(VocUserPage, KeysEditAddAndDeleteWhereThePointerWouldToo)
{
    PageFixture f;
    f.writeList(QStringLiteral("user"), {{QDate(2026, 3, 2), "beta", "b"}, {QDate(2026, 3, 2), "alpha", "a"}});
    f.openPage(QDate(2026, 3, 2));
    // Hands the key straight to the control's KeyDown, past the form's own routing. The character
    // stays null, so the control has just the key code to go by.
    auto key = [](ui::TControl* c, std::uint16_t k, ui::TShiftState shift = 0) {
        QChar ch;
        c->KeyDown(k, ch, shift);
    };
    // A click on a row only chooses it; Enter on it begins modifying it.
    f.page->ListVocs->SetItemIndex(1);
    // Both handlers are called directly, in the order of a real click, to show that a mouse click
    // alone leaves EditedWord null.
    f.page->ListVocs->OnMouseDown(f.page->ListVocs, ui::TMouseButton::Left, 0, 100, 10);
    f.page->ListVocs->OnClick(f.page->ListVocs);
    EXPECT_EQ(f.page->EditedWord(), nullptr);
    key(f.page->ListVocs, ui::vkReturn);
    EXPECT_EQ(f.page->EditedWord(), f.page->WordList()[1].get());
    // Enter in the meaning edit modifies while modifying.
    f.page->edMeanings->SetText(QStringLiteral("chữ cái đầu"));
    key(f.page->edMeanings, ui::vkReturn);
    EXPECT_EQ(f.page->EditedWord(), nullptr);
    EXPECT_EQ(f.page->WordList()[1]->VocMeaning, QStringLiteral("chữ cái đầu"));
    // Enter in the word edit goes on to the meaning; there it adds.
    f.page->edWord->SetText(QStringLiteral("gamma"));
    // The next check is about focus moving from one edit to the other, so it means something only
    // if the word edit really has the focus at the start.
    ASSERT_TRUE(f.page->edWord->SetFocus());
    key(f.page->edWord, ui::vkReturn);
    EXPECT_TRUE(f.page->edMeanings->IsFocused());
    f.page->edMeanings->SetText(QStringLiteral("g"));
    key(f.page->edMeanings, ui::vkReturn);
    // The new word is not in the shown list until the paper has landed; checking shownWords before
    // this would miss gamma.
    f.landPaper();
    EXPECT_EQ(f.shownWords(), (std::vector<QString>{"beta", "alpha", "gamma"}));
    // Delete in the list deletes the chosen word.
    f.page->ListVocs->SetItemIndex(0);
    key(f.page->ListVocs, ui::vkDelete);
    EXPECT_EQ(f.shownWords(), (std::vector<QString>{"alpha", "gamma"}));
    // Deleting through the key marks the row on disk just as the button would: beta keeps its
    // record, with the mark, and the added gamma stands at the end.
    EXPECT_EQ(f.readList(QStringLiteral("user")),
              (std::vector<QString>{"-beta|b", "alpha|chữ cái đầu", "gamma|g"}));
}

TEST(VocUserPage, AddingAWordAlreadyShownAsksAndFilesASecondRowOnYes)
{
    PageFixture f;
    // No list was written beforehand, so the page starts on an empty one in the new home.
    f.openPage(QDate(2026, 4, 7));
    ASSERT_EQ(f.page->ListReview->Count(), 0);
    // The blanks around the meaning are there on purpose: the row read back below is "apple|quả
    // táo", without them.
    f.type(QStringLiteral("apple"), QStringLiteral("  quả táo "));
    EXPECT_TRUE(f.page->cmdAdd->Enabled());
    f.page->AddClicked();
    EXPECT_TRUE(f.page->PaperFlying());
    f.landPaper();
    EXPECT_FALSE(f.page->PaperFlying());
    EXPECT_EQ(f.page->ListVocs->Count(), 1);
    EXPECT_EQ(f.page->lbCount->Text(), QStringLiteral("~B1"));
    // The first word of the day puts the day into the date list.
    EXPECT_EQ(f.page->ListReview->Count(), 1);
    EXPECT_TRUE(f.page->edWord->Text().isEmpty());

    // Typing it again selects its row; adding asks first.
    f.type(QStringLiteral("APPLE"), QStringLiteral("táo"));
    // The match ignores case, so "APPLE" finds the row of "apple". What gets stored is still the
    // text as typed, as the second row shows.
    EXPECT_EQ(f.page->ListVocs->ItemIndex(), 0);
    // Cleared so that the count of one below covers this question alone.
    f.shell.shown.clear();
    f.page->AddClicked();
    ASSERT_EQ(f.shell.shown.size(), 1u);
    EXPECT_EQ(f.shell.shown[0], QStringLiteral("Từ đã có trong danh sách. Bạn muốn thêm từ này một lần nữa?"));
    // The shell keeps the callback of the question; calling it stands for the user's answer. After
    // No the file still has one row and the edits keep their text, so the next AddClicked can ask
    // again.
    f.shell.proc(services::mrNo);
    EXPECT_EQ(f.readList(QStringLiteral("user")).size(), 1u);
    f.page->AddClicked();
    f.shell.proc(services::mrYes);
    f.landPaper();
    EXPECT_EQ(f.readList(QStringLiteral("user")), (std::vector<QString>{"apple|quả táo", "APPLE|táo"}));
    EXPECT_EQ(f.page->ListVocs->Count(), 2);
    EXPECT_EQ(f.page->lbCount->Text(), QStringLiteral("~B2"));
    // The day was put into the date list by its first word; a second word on the same day must not
    // list it twice.
    EXPECT_EQ(f.page->ListReview->Count(), 1);

    // A word holds no backslash (it separates a sticker's remembered fields).
    f.page->edWord->SetText(QStringLiteral("back\\slash"));
    EXPECT_EQ(f.page->edWord->Text(), QStringLiteral("backslash"));

    // A second word added while a paper flies: both land, in order.
    f.type(QStringLiteral("pear"), QStringLiteral("lê"));
    f.page->AddClicked();
    f.type(QStringLiteral("plum"), QStringLiteral("mận"));
    f.page->AddClicked();
    // One landing is enough for both papers: pear and plum follow the two apples as rows 2 and 3.
    f.landPaper();
    ASSERT_EQ(f.page->ListVocs->Count(), 4);
    EXPECT_EQ(f.page->ListVocs->GetItem(2), QStringLiteral("~Mpear~m: lê"));
    EXPECT_EQ(f.page->ListVocs->GetItem(3), QStringLiteral("~Mplum~m: mận"));
    // Rows that landed are laid out, one below the other.
    EXPECT_GT(f.page->ListVocs->GetItemRect(3).top(), f.page->ListVocs->GetItemRect(2).top());
}

// A dictionary table held in memory: word, attributes, whether it has meanings, sound number.
class FakeDictTable : public dictionaries::TDictTable {
public:
    // The defaults describe a row with a meaning and a sound but no attributes, so a test spells
    // out just what differs.
    struct Rec {
        QString word;
        std::int64_t attributes = 0;
        bool meaning = true;
        std::int64_t sound = 1;
    };
    std::vector<Rec> recs;
    // Record numbers start at 1, so 0 means that no record is current, and recs is read at cur -
    // 1.
    int cur = 0;
    bool Active() const override { return true; }
    int RecCount() const override { return int(recs.size()); }
    bool Go(int rec) override
    {
        // A number out of range leaves the current record as it was; with 1000 records, both 0 and
        // 1001 are refused.
        if (rec < 1 || rec > RecCount())
            return false;
        cur = rec;
        return true;
    }
    int RecNo() const override { return cur; }
    // Both searches find nothing, so this table serves code that moves by record number.
    int Seek(const QString&) override { return 0; }
    int SeekNear(const QString&) override { return 0; }
    QString Text(const QString& field) const override
    {
        return cur > 0 && field == dictionaries::kFieldWord ? recs[std::size_t(cur - 1)].word : QString();
    }
    std::int64_t Number(const QString& field) const override
    {
        // Without a current record there is no recs entry to read; index cur - 1 would be -1. A
        // field the table does not know also gives 0.
        if (cur <= 0)
            return 0;
        const Rec& r = recs[std::size_t(cur - 1)];
        return field == dictionaries::kFieldAttributes ? r.attributes
               : field == dictionaries::kFieldSoundPos ? r.sound
                                                       : 0;
    }
    QByteArray Memo(const QString&) override { return {}; }
    bool HasMemo(const QString& field) const override
    {
        return cur > 0 && field == dictionaries::kFieldMeanings && recs[std::size_t(cur - 1)].meaning;
    }
    std::uint8_t MemoKind(const QString&) const override { return 0; }
};

TEST(VocUserPage, TheRandomWordOfAKindComesOnlyFromFittingRowsAndAlwaysEnds)
{
    constexpr std::int32_t kMusic = 0x1000000;
    FakeDictTable table;
    for (int i = 1; i <= 1000; ++i)
        table.recs.push_back({QStringLiteral("w%1").arg(i), i % 7 == 0 ? kMusic >> 1 : 0});
    // Fitting rows: music, a meaning, a sound. Near misses around them.
    table.recs[99] = {"drum", kMusic | 4};
    table.recs[999] = {"flute", kMusic}; // the last record
    // Each of these two has the right kind and fails in one respect, the first without a meaning,
    // the second with sound number 0.
    table.recs[199] = {"noMeaning", kMusic, false};
    table.recs[299] = {"noSound", kMusic, true, 0};
    std::set<QString> drawn;
    // Fixed seeds make every run the same. Two rows out of 1000 fit, and over forty draws both
    // must turn up and nothing else, the last record included.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        TLessonRandom random(seed);
        const int rec = DrawDictionaryWord(table, kMusic, random);
        ASSERT_GT(rec, 0);
        // The draw leaves the table on the record it returns, which is why Word can be read right
        // after it.
        EXPECT_EQ(table.RecNo(), rec);
        drawn.insert(table.Word());
    }
    EXPECT_EQ(drawn, (std::set<QString>{"drum", "flute"}));

    // "Anyone": rows without the not-preferred sound bit.
    FakeDictTable one;
    one.recs = {{"only", dictionaries::kAttrSoundNotPreferred}};
    TLessonRandom random(3);
    // Kind 0 stands for any kind, but the one row has the not-preferred bit, so nothing fits and
    // the result is 0. With the bit cleared, record 1 is drawn.
    EXPECT_EQ(DrawDictionaryWord(one, 0, random), 0);
    one.recs[0].attributes = 0;
    EXPECT_EQ(DrawDictionaryWord(one, 0, random), 1);
    // No row of the kind: the draw ends with none.
    EXPECT_EQ(DrawDictionaryWord(table, 0x2000000, random), 0);
}

TEST(VocUserPage, NoFittingDictionaryWordLeavesTheEditsWithAMessage)
{
    PageFixture f;
    f.openPage(QDate(2026, 4, 7));
    f.type(QStringLiteral("half"), QStringLiteral("nửa"));
    f.shell.shown.clear();
    // This test opens no dictionary, so there is no word to draw. The edits may be overwritten
    // only once a word is found; here they keep the half-typed entry and the user gets one
    // message.
    f.page->AutoWord();
    EXPECT_EQ(f.shell.shown, (std::vector<QString>{kNoWordOfKind}));
    EXPECT_EQ(f.page->edWord->Text(), QStringLiteral("half"));
    EXPECT_EQ(f.page->edMeanings->Text(), QStringLiteral("nửa"));
}

TEST(VocUserPage, ThePopUpsChooseTheWordKindAndTheDay)
{
    PageFixture f;
    f.openPage(QDate(2026, 4, 7));
    f.page->ShowFilters();
    EXPECT_TRUE(f.page->ltPopups->Visible());
    EXPECT_TRUE(f.page->panFilters->Visible());
    // The kinds and the date picker share the layer ltPopups, so showing one must hide the other.
    EXPECT_FALSE(f.page->TheDate->Visible());
    ASSERT_EQ(f.page->ListFilter->Count(), 16);
    EXPECT_EQ(f.page->ListFilter->GetItem(14), QStringLiteral("Music"));
    EXPECT_FALSE(f.page->ListFilter->GetListItem(1)->Enabled); // a separator
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("voc_user_page_kinds"));
    // Choosing the row is enough: the filter is taken and the layer closes without a further call.
    // The value is the same bit that the music rows of the draw test carry.
    f.page->ListFilter->SetItemIndex(14);
    EXPECT_EQ(f.page->CurrentFilter(), 0x1000000);
    EXPECT_FALSE(f.page->ltPopups->Visible());

    f.page->ShowDatePicker();
    EXPECT_TRUE(f.page->TheDate->Visible());
    EXPECT_EQ(f.page->TheDate->Date(), QDate(2026, 4, 7));
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("voc_user_page_date_picker"));
    f.page->DatePicked(QDate(2026, 4, 7)); // the day shown: the picker stays
    EXPECT_TRUE(f.page->ltPopups->Visible());
    // A different day is a real choice, so the layer closes and the page moves on to the 9th.
    f.page->DatePicked(QDate(2026, 4, 9));
    EXPECT_FALSE(f.page->ltPopups->Visible());
    EXPECT_EQ(f.page->lbDateTitle->Text(), QStringLiteral("~BWords of April 9th, 2026"));
}

TEST(VocUserPage, EveryWordOfAnEntryMustBeInTheDictionary)
{
    const QString data = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    // The test needs the built dictionary file, so it is skipped, not failed, where the variable
    // is unset or the file does not exist.
    if (data.isEmpty() || !QFileInfo::exists(data + QStringLiteral("/EVDic.oda")))
        GTEST_SKIP() << "the build has not made EVDic.oda";
    PageFixture f;
    dictionaries::TDictManager dict;
    dict.Open(data, QString());
    ASSERT_TRUE(dict.EVDic()->Active());
    f.openPage(QDate(2026, 4, 7));
    f.shell.shown.clear();
    // The two blanks leave an empty piece between the words, which must not be looked up and
    // reported as an unknown word.
    EXPECT_TRUE(f.page->CheckWordsInDictionary(QStringLiteral("black  cat")));
    EXPECT_TRUE(f.shell.shown.empty());
    // One known and one unknown word: the message has to name the unknown one, and a single
    // unknown word is enough to refuse the whole entry.
    f.type(QStringLiteral("black Qzxvq"), QStringLiteral("?"));
    f.page->AddWord();
    EXPECT_EQ(f.shell.shown,
              (std::vector<QString>{QStringLiteral("The word ~BQzxvq~b doesn't exist in the dictionary.")}));
    EXPECT_TRUE(f.page->WordList().empty());
    // Checked on disk as well as in the page, since a refused word must not have been filed before
    // the check.
    EXPECT_TRUE(f.readList(QStringLiteral("user")).empty());
}

TEST(VocUserPage, ListsAreCreatedSwitchedAndDeletedButNeverTheOpenOne)
{
    PageFixture f;
    f.writeList(QStringLiteral("user"), {{QDate(2026, 5, 1), "one", "một"}});
    f.writeList(QStringLiteral("travel"), {{QDate(2026, 5, 1), "ticket", "vé"}});
    f.openPage(QDate(2026, 5, 1));
    ASSERT_EQ(f.page->ListFiles->Count(), 2);
    // Finds a list's row by name, so the tests need not know the order of the rows. The open list
    // is shown as "~Buser~b"; removing "~b" in either case strips both marks. Gives -1 when no row
    // has the name.
    auto rowOf = [&](const QString& name) {
        for (int i = 0; i < f.page->ListFiles->Count(); ++i)
            if (f.page->ListFiles->GetItem(i).remove(QStringLiteral("~b"), Qt::CaseInsensitive) == name)
                return i;
        return -1;
    };
    EXPECT_EQ(f.page->ListFiles->GetItem(rowOf("user")), QStringLiteral("~Buser~b"));

    // The open list is refused; another list goes with its memo file after Yes.
    f.shell.shown.clear();
    f.page->ListFiles->SetItemIndex(rowOf("user"));
    f.page->DeleteFileRow();
    EXPECT_EQ(f.shell.shown, (std::vector<QString>{QStringLiteral("File đang dùng, không xóa được!")}));
    // The refusal comes as a plain message, and the file has to be there still.
    EXPECT_TRUE(QFileInfo::exists(f.userFile("user.odf")));
    f.page->ListFiles->SetItemIndex(rowOf("travel"));
    EXPECT_TRUE(f.page->cmdDelFile->Visible());
    f.page->DeleteFileRow();
    EXPECT_EQ(f.shell.shown.back(), QStringLiteral("Bạn thực sự muốn xóa file TRAVEL này?"));
    // Nothing is deleted until the answer arrives. The list is two files, the rows in .odf and the
    // memo texts in .odm, and both must go.
    f.shell.proc(services::mrYes);
    EXPECT_FALSE(QFileInfo::exists(f.userFile("travel.odf")));
    EXPECT_FALSE(QFileInfo::exists(f.userFile("travel.odm")));
    EXPECT_EQ(f.page->ListFiles->Count(), 1);

    // A name that cannot be a file is refused in the creation block.
    f.page->ShowNewFileBlock(true);
    // The name would lead out of the folder of the user's lists. The block stays open with the
    // problem shown, and the page keeps its open list.
    f.page->edFile->SetText(QStringLiteral("../words"));
    f.page->CreateNewFile();
    EXPECT_FALSE(f.page->lbFileProblem->Text().isEmpty());
    EXPECT_TRUE(f.page->panNewFile->Visible());
    EXPECT_EQ(f.page->Filename(), QStringLiteral("user"));
    // A new list is made, opened and remembered.
    f.page->edFile->SetText(QStringLiteral("School"));
    f.page->CreateNewFile();
    EXPECT_FALSE(f.page->panNewFile->Visible());
    EXPECT_EQ(f.page->Filename(), QStringLiteral("School"));
    EXPECT_TRUE(QFileInfo::exists(f.userFile("School.odf")));
    EXPECT_TRUE(f.page->WordList().empty());
    // The choice is also stored outside the page, so it can be read back without one.
    EXPECT_EQ(GetVocabularyFilename(), QStringLiteral("School"));
    // The same name in other letters opens the existing list.
    f.page->ShowNewFileBlock(true);
    f.page->edFile->SetText(QStringLiteral("USER"));
    f.page->CreateNewFile();
    EXPECT_EQ(f.page->Filename(), QStringLiteral("user"));
    EXPECT_EQ(f.shownWords(), (std::vector<QString>{"one"}));
    // Where file names are case-sensitive, USER.odf would be a second, empty list beside user.odf;
    // opening the existing one must not make it.
    EXPECT_FALSE(QFileInfo::exists(f.userFile("USER.odf")));
    // Switching by the file list.
    f.page->ListFiles->SetItemIndex(rowOf("School"));
    f.page->SelectFileRow();
    EXPECT_EQ(f.page->Filename(), QStringLiteral("School"));

    f.page->ShowSettings();
    f.page->SetWorkingBlockExpanded(true);
    f.page->ListFiles->SetItemIndex(rowOf("user"));
    // The drawer slides in by an animation; it is advanced by hand so that the picture shows it
    // out. No check follows, the rest only sets up the picture.
    f.page->popupSettings->SlideAnimation()->Advance(1);
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("voc_user_page_drawer"));
}

TEST(VocUserPage, InputModeWithWordsAndStickers)
{
    PageFixture f;
    f.writeList(QStringLiteral("user"), {
                                            {QDate(2026, 6, 3), "garden", "khu vườn"},
                                            {QDate(2026, 6, 3), "umbrella", "cái ô"},
                                            {QDate(2026, 6, 3), "window", "cửa sổ"},
                                            {QDate(2026, 6, 3), "breakfast", "bữa sáng"},
                                        });
    f.openPage(QDate(2026, 6, 3));
    // Rows 0 and 2, garden and window, go onto the board; the count of two further down refers to
    // them.
    f.page->Board->StickWordOnBoard(0, false);
    f.page->Board->StickWordOnBoard(2, false);
    f.page->Board->ArrangeStickers();
    f.type(QStringLiteral("kitchen"), QStringLiteral("nhà bếp"));
    f.page->ListVocs->SetItemIndex(1);
    EXPECT_TRUE(f.page->cmdStick->Visible());
    EXPECT_TRUE(f.page->cmdDelWord->Visible());
    // The buttons follow the selected row: 20 below the top of cmdStick must be the height of the
    // middle of row 1, measured from the list's own position.
    EXPECT_EQ(f.page->cmdStick->Position().y() + 20,
              f.page->ListVocs->Position().y() + f.page->ListVocs->GetItemRect(1).center().y());
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("voc_user_page_input"));

    // The board and the day live on into the next page of the run.
    f.closePage();
    // Closing the page packs the stickers into BoardText, which is what carries them over to the
    // next page.
    EXPECT_FALSE(VocUserMemory().BoardText.isEmpty());
    f.openPage(QDate(2026, 6, 3));
    EXPECT_EQ(f.page->Board->StickerCount(), 2);
    // The new page takes the text over and empties it, so the stickers are restored once and not
    // again from an old copy.
    EXPECT_TRUE(VocUserMemory().BoardText.isEmpty());
}

} // namespace
} // namespace lumora::lessons
