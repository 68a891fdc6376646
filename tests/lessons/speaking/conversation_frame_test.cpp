// The advanced conversations over small chapter, item and sentence tables made here: the
// chapter kept across runs and the page within a run (with stand-in pages that record what
// the frame asks of them), the chapter menu, the docking rule and the page layout, the
// practice page over the dialogues; the key sentences page with its items, its sound objects
// with and without the sentence pack, the pack's download from a loopback server and its
// removal, and the look-up of bold words only.

#include "lessons/speaking/conversation_frame.h"
#include "lessons/speaking/key_sentences_page.h"

#include "lessons/common/module_config.h"
#include "lessons/common/sliding_list.h"
#include "lessons/common/table_fixture.h"

#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "services/sound_fixture.h"
#include "services/sound_player.h"
#include "services/zip_fixture.h"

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
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/model/objects.h"
#include "exercises/tracker.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include "support/loopback_http.h"
#include "support/test_environment.h"
#include "support/test_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lumora::lessons {
namespace {

using lumora::test::SpinUntil;
using lumora::test::TScriptedHttpServer;
using TRequest = TScriptedHttpServer::TRequest;

// A document block from tagged source lines, compressed as document memos are stored.
QByteArray documentMemo(const QStringList& lines)
{
    // The build failure is checked with EXPECT and not ASSERT because ASSERT returns without a
    // value, which does not compile in a function that returns a QByteArray. On failure the reason
    // from error is printed and the helper still returns something.
    QString error;
    const QByteArray block = tools::BuildDocumentBlock(lines, 1, error);
    EXPECT_FALSE(block.isEmpty()) << error.toStdString();
    return base::CompressBuffer(block);
}

using lessons::table_fixture::newTable;

// "Convers.oda": one record a chapter, its title and its items.
void makeChapters(const QString& folder, const std::vector<std::pair<QString, QString>>& chapters)
{
    // The twenty-seven item test calls this again on the same folder and expects record 1 to be
    // its own chapter, so a second call has to replace the earlier table rather than add to it.
    auto t = newTable(QDir(folder).filePath(QString::fromLatin1(kConversationTable)),
                      {{database::ftString, "Chapter", 60}, {database::ftMemo, "Picture", 10},
                       {database::ftString, "Items", 200}, {database::ftWord, "Complete", 2}});
    for (const auto& [title, items] : chapters) {
        // A failed ASSERT here leaves this helper only; the calling test or SetUp goes on and
        // fails later on the records it does not find.
        ASSERT_TRUE(t->AppendBlank());
        t->SetStringValue(QStringLiteral("Chapter"), title);
        t->SetStringValue(QStringLiteral("Items"), items);
    }
    // Flushed here because the frame reads the table from its file, not through this object.
    ASSERT_TRUE(t->Flush());
}

// "CNSItems.oda": item n titled "Item n"; item 1 holds the sound objects of sentences 1, 2
// and 9 and a bold and a regular word.
void makeItems(const QString& folder, int count)
{
    auto t = newTable(QDir(folder).filePath(QString::fromLatin1(kKeySentenceItemTable)),
                      {{database::ftString, "Title", 60}, {database::ftMemo, "Content", 10}});
    // Records count from 1, so the title "Item n", the record number and the number in a chapter's
    // item text agree. The text "3,,4," therefore shows as "Item 3" and "Item 4".
    for (int n = 1; n <= count; ++n) {
        ASSERT_TRUE(t->AppendBlank());
        t->SetStringValue(QStringLiteral("Title"), QStringLiteral("Item %1").arg(n));
        const QStringList lines =
            n == 1 ? QStringList{QStringLiteral("#font Arial|12|b|000000"),
                                 QStringLiteral("<snd 1> <f1>menu<f0> please"), QStringLiteral("<snd 2> Two"),
                                 QStringLiteral("<snd 9> Nine")}
                   : QStringList{QStringLiteral("Item %1 text").arg(n)};
        // SaveToMemo answers 0 on success. Items from 2 on hold plain text without a snd tag,
        // which is why their document has no objects.
        ASSERT_EQ(t->SaveToMemo(QStringLiteral("Content"), documentMemo(lines), 10), 0);
    }
    ASSERT_TRUE(t->Flush());
}

// The sentence pack as an archive: records 1..count with a short tone each.
QByteArray sentencePack(const QString& work, int count)
{
    // The bytes serve in two ways: installPack writes them straight to the pack's file, and the
    // download tests wrap them with zipOf as an entry of the served archive.
    return lessons::table_fixture::soundPack(work, QStringLiteral("CNSSents"), count);
}

// What the frame asked of its stand-in pages.
struct PageLog {
    std::vector<std::pair<int, QString>> dialogs, completion; // chapter, the table's "Chapter" there
    int hides = 0;
    int practicersMade = 0;
    std::vector<QString> prepared;
    std::vector<bool> closed;
    std::function<void()> onPractice;
};

void installStandIns(PageLog& log)
{
    // The returned lambda holds a reference to one of the log's vectors, so the log must outlive
    // the pages. It reads the title at the table's current record, which shows whether the frame
    // had moved the table to chapter n before it called the page.
    auto record = [](std::vector<std::pair<int, QString>>& into) {
        return [&into](database::TODFObj* chapters, int n) {
            into.emplace_back(n, chapters->ODF()->StringValue(QStringLiteral("Chapter")));
        };
    };
    // record is captured by value since the factory runs long after installStandIns has returned,
    // while log is captured by reference and belongs to the fixture. The factory is shared by all
    // frames, so TearDown has to clear it.
    TLMConversationFrm::DialogsPageFactory() = [&log, record](ui::TComponent* owner) {
        TConvDialogsPage page;
        page.Frame = new ui::TFrame(owner);
        page.LoadChapter = record(log.dialogs);
        page.HideDialog = [&log] { ++log.hides; };
        page.DialogName = [] { return QStringLiteral("D1a"); };
        // Keeps the frame's callback, so that a test can start the practice by calling
        // log.onPractice() without a real dialogue page.
        page.SetOnPractice = [&log](std::function<void()> run) { log.onPractice = std::move(run); };
        // Counts how often the frame asks for a practice page; a frame that made a new one at each
        // start would show up as a count above 1.
        page.CreatePracticer = [&log](ui::TComponent* practiceOwner) {
            ++log.practicersMade;
            TConvPracticePage practice;
            practice.Frame = new ui::TFrame(practiceOwner);
            practice.PreparePractice = [&log](const QString& name) { log.prepared.push_back(name); };
            practice.ClosePractice = [&log](bool notify) { log.closed.push_back(notify); };
            return practice;
        };
        return page;
    };
    TLMConversationFrm::CompletionPageFactory() = [&log, record](ui::TComponent* owner) {
        TConvPage page;
        page.Frame = new ui::TFrame(owner);
        page.LoadChapter = record(log.completion);
        return page;
    };
}

class ConversationFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        services::SetLumMainFrm(&shell);
        // A stored chapter would decide which chapter open() shows, so each test starts without a
        // configuration file.
        QFile::remove(dm.ConfigFilename);
        // The paths are set before the folders are made and the tables written, since dataFolder()
        // and sentencePackFile() are worked out from the aliases.
        dm.AppAlias->SetPath(dir.filePath(QStringLiteral("app")));
        dm.DataAlias->SetPath(dir.filePath(QStringLiteral("data")));
        QDir().mkpath(dm.AppAlias->Path());
        QDir().mkpath(dataFolder());
        // The shipped interface pack, for the pictures and the chapter menu.
        QFile::copy(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/LMGUI.rsf"),
                    QDir(dm.AppAlias->Path()).filePath(QStringLiteral("LMGUI.rsf")));
        // Reports 2^40, that is 1,099,511,627,776, for whatever path is asked, so the result of a
        // download does not hang on the disk of the machine. The cast comes before the shift
        // because 1 << 40 does not fit a 32-bit int.
        dm.FreeSpace = [](const QString&) { return std::int64_t(1) << 40; };
        // "3,,4," has an empty place in the middle and a trailing comma on purpose: the menu test
        // expects it to give two items, not four.
        makeChapters(dm.AppAlias->Path(), {{QStringLiteral("At a Restaurant"), QStringLiteral("1,2")},
                                           {QStringLiteral("At the Doctor's"), QStringLiteral("3,,4,")},
                                           {QStringLiteral("A Job Interview"), QStringLiteral("5")}});
        makeItems(dm.AppAlias->Path(), 5);
        // The page choice outlives a frame, so without this a test would open on the page the test
        // before it left.
        TLMConversationFrm::PageChoice() = TLMConversationFrm::kIntroPage;
        installStandIns(log);
        // 1200 is above the docking limit of 1000, so tests that do not resize run with the menu
        // docked.
        form.SetClientSize(1200, 700);
    }
    void TearDown() override
    {
        // The frame goes first, while the shell, the log and the factories its pages came from are
        // still in place. The later lines put back the shared state for the next test.
        frame.reset();
        TLMConversationFrm::DialogsPageFactory() = nullptr;
        TLMConversationFrm::CompletionPageFactory() = nullptr;
        TLMConversationFrm::PageChoice() = TLMConversationFrm::kIntroPage;
        QFile::remove(dm.ConfigFilename);
        services::SetLumMainFrm(nullptr);
    }
    void open()
    {
        // Made without an owner, so the unique_ptr alone deletes it and frame.reset() can stand
        // for closing the module. SetParent only places it in the form.
        frame = std::make_unique<TLMConversationFrm>(nullptr);
        frame->SetParent(&form);
        frame->SetBounds(0, 0, form.ClientWidth(), form.ClientHeight());
    }
    void resize(float w)
    {
        form.SetClientSize(w, 700);
        // The frame's bounds are set by hand in open(), so a new form size has to be passed on
        // here as well.
        frame->SetBounds(0, 0, w, 700);
    }
    TLMConvIntroFrm& intro() const { return *frame->Introduction(); }
    QString sentencePackFile() const { return dm.DataAlias->GetFullPath(QLatin1String(kSentencePackTable)); }
    QString dataFolder() const { return QFileInfo(sentencePackFile()).path(); }
    // May be called before open() or with the page already open; the tests use both. The file is
    // closed, and so written out, when f leaves scope.
    void installPack(int count)
    {
        const QByteArray bytes = sentencePack(dir.path(), count);
        QFile f(sentencePackFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The configuration lies in the home folder: each test has its own.
    lumora::test::FreshHome home;
    QTemporaryDir dir;
    services::FakeShell shell;
    services::TLMDataObj dm;
    ui::TForm form;
    PageLog log;
    std::unique_ptr<TLMConversationFrm> frame;
};

TEST(ConversationItems, AnItemsTextGivesOnlyRecordsOfTheTable)
{
    struct Case {
        const char* items;
        std::vector<std::uint32_t> records;
    };
    // The table is taken to have 5 records. "3,9" gives 3 because 9 is past the end, "0" gives
    // nothing because records start at 1, and "-1,2" drops the whole "-1" rather than reading it
    // as 1. Line breaks separate like commas, and blanks around a number are ignored.
    const Case cases[] = {
        {"1,2,3", {1, 2, 3}}, {"1,,3", {1, 3}}, {"3,9", {3}},   {"0", {}},      {"2\r\n4", {2, 4}},
        {"a", {}},            {" 5 ,", {5}},    {"-1,2", {2}}, {"4\n\n5", {4, 5}}, {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        EXPECT_EQ(ChapterItemRecords(QString::fromLatin1(c.items), 5), c.records);
    }
}

TEST_F(ConversationFrame, TheChapterIsKeptAcrossRunsAndThePageOnlyWithinARun)
{
    // The first start: no configuration and the intro page as page choice, so chapter 1 opens on
    // its key sentences.
    open();
    EXPECT_EQ(frame->Title, QStringLiteral("Advanced Conversations"));
    EXPECT_EQ(frame->Chapter(), 1);
    EXPECT_TRUE(intro().Visible());
    EXPECT_FALSE(frame->cmdIntro->Enabled());
    EXPECT_EQ(frame->lbTitle->Text(), QStringLiteral("~MChapter 1: ~m At a Restaurant"));
    // Every page got the chapter with the table on its record.
    EXPECT_EQ(log.dialogs, (std::vector<std::pair<int, QString>>{{1, QStringLiteral("At a Restaurant")}}));
    // The two pages are compared with each other, so both have had exactly one load, of chapter 1.
    EXPECT_EQ(log.completion, log.dialogs);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("conversation_frame_first_start"));

    frame->MenuHottrack(QStringLiteral("3"));
    frame->cmdCompleteClick();
    EXPECT_TRUE(frame->Completion().Frame->Visible());
    EXPECT_FALSE(intro().Visible());
    frame.reset();
    // Read after the frame is gone. The default 0 differs from the expected 3, so a chapter that
    // was never stored cannot pass.
    EXPECT_EQ(ReadModuleInt(QLatin1String(kKeyConversation), 0), 3);

    // Reopened in the same run: the chapter and the page chosen last.
    open();
    EXPECT_EQ(frame->Chapter(), 3);
    EXPECT_TRUE(frame->Completion().Frame->Visible());
    // The button of the page on show is disabled, as with cmdIntro above.
    EXPECT_FALSE(frame->cmdComplete->Enabled());
    EXPECT_EQ(log.completion.back(), (std::pair{3, QStringLiteral("A Job Interview")}));
    frame.reset();

    // After a restart (the page choice is that of a new run): the chapter with its key sentences.
    TLMConversationFrm::PageChoice() = TLMConversationFrm::kIntroPage;
    open();
    EXPECT_EQ(frame->Chapter(), 3);
    EXPECT_TRUE(intro().Visible());
    EXPECT_FALSE(frame->Completion().Frame->Visible());
}

TEST_F(ConversationFrame, AStoredChapterTheTableDoesNotHoldOpensTheFirst)
{
    // The table has three chapters, so 0 and -1 lie below the range, 4 is the first past it and 99
    // is far past it.
    for (const int stored : {0, -1, 4, 99}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(WriteModuleInt(QLatin1String(kKeyConversation), stored));
        // Emptied so that the check below sees the loads of this round alone. It expects exactly
        // one, which also shows that the stored number was not passed to the page before chapter 1
        // was.
        log.dialogs.clear();
        open();
        EXPECT_EQ(frame->Chapter(), 1);
        EXPECT_EQ(log.dialogs, (std::vector<std::pair<int, QString>>{{1, QStringLiteral("At a Restaurant")}}));
        frame.reset();
    }
}

TEST_F(ConversationFrame, TheMenuChangesTheChapterOnlyForAChapterOfTheTable)
{
    open();
    // At 900 the menu is not docked but slides in over the page, so opening and closing it can be
    // observed.
    resize(900);
    // Starts away from the key sentences; otherwise the check at the end, that a new chapter
    // returns to them, would pass without any page change.
    frame->cmdDialogsClick();
    ASSERT_TRUE(frame->Dialogs().Frame->Visible());
    struct Case {
        const char* id;
        bool closes;
        int chapter;
        // Counted from the start of the test: open() makes the first load, the next five choices
        // add none, and "2" brings it to 2.
        std::size_t loads;
    };
    // The same chapter only closes the menu; what is no chapter of the table does nothing.
    const Case cases[] = {{"1", true, 1, 1},   {"x", false, 1, 1},  {"0", false, 1, 1},
                          {"4", false, 1, 1},  {"-2", false, 1, 1}, {"2", true, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        frame->cmdShowListClick();
        // The list and its shadow have separate animations, and both are moved on by hand instead
        // of waiting for time to pass. OnScreen() is read after that, when the slide is done.
        frame->List().aniList()->Advance(1);
        frame->List().aniShadow()->Advance(1);
        ASSERT_TRUE(frame->List().OnScreen());
        frame->MenuHottrack(QString::fromLatin1(c.id));
        frame->List().aniList()->Advance(1);
        frame->List().aniShadow()->Advance(1);
        EXPECT_EQ(frame->List().OnScreen(), !c.closes);
        // A refused choice leaves the menu open. It is closed through the shadow here, because
        // cmdShowListClick toggles and would close the menu in the next round instead of opening
        // it.
        if (!c.closes)
            frame->ShadowMouseDown();
        frame->List().aniList()->Advance(1);
        frame->List().aniShadow()->Advance(1);
        EXPECT_EQ(frame->Chapter(), c.chapter);
        EXPECT_EQ(log.dialogs.size(), c.loads);
    }
    // A new chapter starts on its key sentences; the dialogue was stopped on the way.
    EXPECT_TRUE(intro().Visible());
    EXPECT_FALSE(frame->Dialogs().Frame->Visible());
    // A lower bound, since the dialogue may be hidden more than once on the way; what matters is
    // that it was stopped.
    EXPECT_GE(log.hides, 1);
    EXPECT_EQ(frame->lbTitle->Text(), QStringLiteral("~MChapter 2: ~m At the Doctor's"));
    // Its items: "3,,4," lists two.
    EXPECT_EQ(intro().ListItems->Count(), 2);
    EXPECT_EQ(intro().ListItems->GetItem(1), QStringLiteral("Item 4"));
}

TEST_F(ConversationFrame, TheMenuDocksAbove1000AndThePagesKeepTheirWidthRange)
{
    open();
    // 1000 itself is still undocked and 1001 is docked. The last step goes back to 800 to show
    // that the menu also undocks when the window shrinks, and it leaves the narrow layout for the
    // pictures below.
    for (const auto& [w, docked] : {std::pair{1000.0f, false}, std::pair{1001.0f, true}, std::pair{800.0f, false}}) {
        SCOPED_TRACE(w);
        resize(w);
        EXPECT_EQ(frame->ShowListVisible(), docked);
        EXPECT_EQ(frame->panList->Visible(), docked);
        EXPECT_EQ(frame->cmdShowList->Visible(), !docked);
        EXPECT_FLOAT_EQ(frame->layoutMain->Position().x(), docked ? TLMConversationFrm::kListWidth : 0.0f);
        // The title starts at 52 while the menu button is shown and at 8 once the docked menu has
        // replaced it.
        EXPECT_FLOAT_EQ(frame->lbTitle->Position().x(), docked ? 8.0f : 52.0f);
    }
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("conversation_frame_narrow"));
    frame->cmdShowListClick();
    frame->List().aniList()->Advance(1);
    frame->List().aniShadow()->Advance(1);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("conversation_frame_menu_slid_in"));
    // The second click on the same button slides the menu out again.
    frame->cmdShowListClick();
    frame->List().aniList()->Advance(1);
    frame->List().aniShadow()->Advance(1);
    EXPECT_FALSE(frame->List().OnScreen());

    // The dialogue and completion pages: the content width within 700 ... 1024, centred when
    // narrower than the content, 16 from the top and the bottom.
    for (const float w : {900.0f, 600.0f, 1400.0f}) {
        SCOPED_TRACE(w);
        resize(w);
        // Read from the layout and not taken from w, because a docked menu uses part of the
        // window's width.
        const float content = frame->layoutContent->Width();
        const float expected = std::clamp(content, 700.0f, 1024.0f);
        for (const ui::TFrame* page : {frame->Dialogs().Frame, frame->Completion().Frame}) {
            EXPECT_FLOAT_EQ(page->Width(), expected);
            // For example, a content width of 1100 gives a page of 1024 at x = (1100 - 1024) / 2 =
            // 38, and 850 gives a page of 850 at 0. With 650 the page keeps its 700, starts at 0
            // and runs past the right edge.
            EXPECT_FLOAT_EQ(page->Position().x(), expected < content ? (content - expected) / 2 : 0.0f);
            EXPECT_FLOAT_EQ(page->Position().y(), 16.0f);
            EXPECT_FLOAT_EQ(page->Height(), frame->layoutContent->Height() - 32);
        }
    }
    resize(1280);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("conversation_frame_docked"));
}

TEST_F(ConversationFrame, ThePracticeIsMadeOnceAndCoversTheContentUntilAnotherPage)
{
    open();
    frame->cmdDialogsClick();
    // Opening the frame must have handed the dialogue page a callback; calling an empty
    // std::function in the loop would throw.
    ASSERT_TRUE(log.onPractice);
    // Two rounds, left once by the key sentences and once by the completion page, so both ways out
    // close the practice and the second start has to reuse the first page.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        log.onPractice();
        ASSERT_NE(frame->Practice().Frame, nullptr);
        EXPECT_TRUE(frame->Practice().Frame->Visible());
        EXPECT_FALSE(frame->Dialogs().Frame->Visible());
        EXPECT_EQ(frame->Practice().Frame->LocalRect(), frame->layoutContent->LocalRect());
        EXPECT_EQ(log.prepared.back(), QStringLiteral("D1a"));
        (round == 0 ? frame->cmdIntroClick() : frame->cmdCompleteClick());
        EXPECT_FALSE(frame->Practice().Frame->Visible());
        // Leaving by a page button closes the practice with notify false.
        EXPECT_EQ(log.closed.back(), false);
        frame->cmdDialogsClick();
    }
    EXPECT_EQ(log.practicersMade, 1);
}

TEST_F(ConversationFrame, TheFirstItemOfAChapterShowsWithItsLetterAndItsDocument)
{
    open();
    TLMConvIntroFrm& page = intro();
    ASSERT_EQ(page.ListItems->Count(), 2);
    EXPECT_EQ(page.ItemIndex(), 0);
    EXPECT_EQ(page.lbIndex->Text(), QStringLiteral("~BA~b"));
    EXPECT_EQ(page.lbTitle->Text(), QStringLiteral("Item 1"));
    // Three, one for each snd tag in item 1; the bold word is not an object.
    EXPECT_EQ(page.Doc->ObjectCount(), 3);
    page.ListItems->SetItemIndex(1);
    EXPECT_EQ(page.lbIndex->Text(), QStringLiteral("~BB~b"));
    EXPECT_EQ(page.lbTitle->Text(), QStringLiteral("Item 2"));
    EXPECT_EQ(page.Doc->ObjectCount(), 0);

    // Twenty-seven items run past "Z" without harm.
    makeChapters(dm.AppAlias->Path(), {{QStringLiteral("Many"), QStringLiteral("1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1")}});
    // The table is made active just for this direct call of LoadChapter, which reads record 1 of
    // the rewritten file, and is closed again after it.
    frame->odfConvers->SetActive(true);
    page.LoadChapter(frame->odfConvers, 1);
    frame->odfConvers->SetActive(false);
    ASSERT_EQ(page.ListItems->Count(), 27);
    page.ListItems->SetItemIndex(26);
    // The letter is counted on from "A" by the item's index: 65 + 26 = 91, the character "[".
    EXPECT_EQ(page.lbIndex->Text(), QStringLiteral("~B[~b"));
}

TEST_F(ConversationFrame, ASentenceWithoutThePackWarnsAndOnlyASentenceOfThePackPlays)
{
    open();
    TLMConvIntroFrm& page = intro();
    ASSERT_EQ(page.Doc->ObjectCount(), 3);
    EXPECT_TRUE(page.cmdDownload->Visible());
    EXPECT_FALSE(page.cmdRemoveSounds->Visible());
    // Objects count from 0 in the order of the text, so object 0 is sentence 1, object 1 is
    // sentence 2 and object 2 is sentence 9.
    editor::TObjectItem* first = page.Doc->GetObjectHandle(0);
    first->OnClick(0, 0);
    EXPECT_EQ(shell.shown, std::vector<QString>{kConvNeedSounds});
    EXPECT_FALSE(first->IsOpen);
    EXPECT_FALSE(page.Player->Playing());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("conversation_key_sentences_no_pack"));

    // The pack appears while the page is open and nothing tells the page so. The next click on a
    // sentence has to find it by itself.
    installPack(3);
    struct Case {
        int object;
        int sentence;
        bool plays;
    };
    // Sentence 9 is no record of a pack of three: it plays nothing and the object is idle again.
    for (const Case& c : {Case{1, 2, true}, Case{2, 0, false}, Case{0, 1, true}}) {
        SCOPED_TRACE(c.object);
        shell.shown.clear();
        editor::TObjectItem* o = page.Doc->GetObjectHandle(c.object);
        o->OnClick(0, 0);
        EXPECT_EQ(shell.shown, std::vector<QString>{});
        // 0 stands for no sentence. The idle case comes between two that play, so it also shows
        // that a click on sentence 9 ends sentence 2, and that sentence 1 can start after it.
        EXPECT_EQ(page.SentencePlaying(), c.sentence);
        EXPECT_EQ(page.Player->Playing(), c.plays);
        EXPECT_EQ(o->IsOpen, c.plays);
    }
    // The two buttons have changed places as a result of the clicks, without a reload of the page.
    EXPECT_TRUE(page.cmdRemoveSounds->Visible());
    EXPECT_FALSE(page.cmdDownload->Visible());

    // The sentence ends: the object shows idle again.
    page.Player->Stop();
    EXPECT_FALSE(page.Doc->GetObjectHandle(0)->IsOpen);
}

TEST_F(ConversationFrame, RemovingThePackAsksStopsTheSentenceAndOffersTheDownloadAtOnce)
{
    installPack(3);
    open();
    TLMConvIntroFrm& page = intro();
    ASSERT_TRUE(page.cmdRemoveSounds->Visible());
    // A sentence is kept playing so that the removal meets a pack in use.
    page.Doc->GetObjectHandle(0)->OnClick(0, 0);
    ASSERT_TRUE(page.Player->Playing());
    // The refusal comes first because it must change nothing: the file, the sound and the buttons
    // are still there for the second round, which removes them.
    for (const ui::TModalResult answer : {ui::mrNo, ui::mrYes}) {
        SCOPED_TRACE(answer);
        shell.shown.clear();
        page.cmdRemoveSounds->Click();
        EXPECT_EQ(shell.shown, std::vector<QString>{kConvConfirmRemove});
        ASSERT_TRUE(shell.proc);
        // The shell keeps the question's callback instead of showing a dialog; calling it here is
        // the user's answer.
        shell.proc(answer);
        const bool removed = answer == ui::mrYes;
        EXPECT_EQ(QFileInfo::exists(sentencePackFile()), !removed);
        EXPECT_EQ(page.Player->Playing(), !removed);
        EXPECT_EQ(page.cmdDownload->Visible(), removed);
        EXPECT_EQ(page.cmdRemoveSounds->Visible(), !removed);
    }
    EXPECT_FALSE(page.Player->Ready());
    EXPECT_FALSE(page.Doc->GetObjectHandle(0)->IsOpen);
}

TEST_F(ConversationFrame, OnlyABoldWordIsLookedUp)
{
    // Takes the place of the fixture's shell to record the words looked up. It lives on this
    // function's stack, while the frame lives until TearDown, so the fixture's shell has to be put
    // back before the test ends.
    struct Lookup : services::FakeShell {
        std::vector<QString> words;
        void SearchEDic(const QString& w, int, bool, bool, bool) override { words.push_back(w); }
    } lookup;
    services::SetLumMainFrm(&lookup);
    open();
    TLMConvIntroFrm& page = intro();
    const QString text = page.Doc->GetText(0, 40);
    const auto at = text.indexOf(QStringLiteral("menu"));
    const auto plain = text.indexOf(QStringLiteral("please"));
    ASSERT_GE(at, 0);
    ASSERT_GE(plain, 0);
    // Position and length: 4 covers "menu", which is bold, and 6 below covers "please", which is
    // not. Both go through the same DocTextClick, so the font alone makes the difference.
    page.Doc->SetSelect(at, 4);
    page.DocTextClick();
    page.Doc->SetSelect(plain, 6);
    page.DocTextClick();
    EXPECT_EQ(lookup.words, std::vector<QString>{QStringLiteral("menu")});
    services::SetLumMainFrm(&shell);

    // A right click or Ctrl speaks the word under the pointer; a plain click does not.
    std::vector<QPointF> spoken;
    // Replaces the speaking itself, so the points can be compared without any sound. (1, 2) is
    // missing from the expected list because it came from a left click without Ctrl.
    page.SpeakAt = [&](QPointF p) { spoken.push_back(p); };
    page.DocMouseDown(ui::TMouseButton::Left, 0, 1, 2);
    page.DocMouseDown(ui::TMouseButton::Right, 0, 3, 4);
    page.DocMouseDown(ui::TMouseButton::Left, ui::ssCtrl, 5, 6);
    EXPECT_EQ(spoken, (std::vector<QPointF>{{3, 4}, {5, 6}}));
}

// The content server of the tests: "CNSSents.zip" at the base address, answered whole or cut.
struct PackServer {
    TScriptedHttpServer server;
    // QPointer turns null when a socket is deleted, so a connection closed by the other side
    // leaves no dangling pointer here.
    std::vector<QPointer<QTcpSocket>> held;
    // Points the downloads of the whole process at this server, on whatever port it got; the
    // destructor takes that back. The object has to exist before a download starts.
    PackServer() { services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port())); }
    ~PackServer() { services::SetServerHost(QString()); }
    enum class TAnswer { Whole, Cut, Held };
    void serve(const QByteArray& body, TAnswer answer)
    {
        // The body and the answer are captured by value, since requests arrive after serve() has
        // returned and its arguments are gone.
        server.On("/QRTApps/LumoraXT/CNSSents.zip", [this, body, answer](const TRequest& r, QTcpSocket* s) {
            // A HEAD request gets the full answer in all three modes, so Cut and Held fail in the
            // transfer of the body and not before it.
            if (r.Method == "HEAD" || answer == TAnswer::Whole) {
                s->write(TScriptedHttpServer::Answer(r, 200, body, body.size()));
                return true;
            }
            if (answer == TAnswer::Cut) {
                // Half of the body goes out while the full size is still given as its length, so
                // the transfer ends short of what was announced.
                s->write(TScriptedHttpServer::Answer(r, 200, body.left(body.size() / 2), body.size()));
                return true;
            }
            // A few bytes are sent and flushed so that the download is under way, then the socket
            // is kept and the rest never follows. A test can wait for held to fill to know that
            // the request has arrived.
            s->write(TScriptedHttpServer::Answer(r, 200, body.left(10), body.size()));
            s->flush();
            held.push_back(s);
            return false;
        });
    }
};

QByteArray zipOf(const QString& work, const std::vector<lumora::test::TZipEntry>& entries)
{
    // Written to the work folder and not to the data folder, whose file list the download tests
    // compare exactly. Each call overwrites the same file, so the bytes are read back at once.
    const QString path = QDir(work).filePath(QStringLiteral("served.zip"));
    EXPECT_TRUE(lumora::test::WriteZip(path, entries));
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(ConversationFrame, ThePackDownloadsUnderItsOwnNameAndOnlyATableReplacesIt)
{
    PackServer pack;
    open();
    TLMConvIntroFrm& page = intro();
    // Answers at once and on the same call, so Downloading() can be checked right after the click
    // without waiting.
    page.InternetCheck = [](std::function<void(bool)> done) { done(true); };
    const QString data = dataFolder();
    struct Case {
        const char* what;
        QByteArray body;
        PackServer::TAnswer answer;
        bool lands;
    };
    const QByteArray table = sentencePack(dir.path(), 3);
    const Case cases[] = {
        // The first entry lands as the pack, whatever the archive calls it.
        {"a table named otherwise", zipOf(dir.path(), {{QStringLiteral("Completions.odf"), table}}),
         PackServer::TAnswer::Whole, true},
        {"no table", zipOf(dir.path(), {{QStringLiteral("CNSSents.oda"), QByteArray("<html>not found</html>")}}),
         PackServer::TAnswer::Whole, false},
        {"cut short", zipOf(dir.path(), {{QStringLiteral("CNSSents.oda"), table}}), PackServer::TAnswer::Cut, false},
        {"an HTML page", QByteArray("<html><body>Service unavailable</body></html>"), PackServer::TAnswer::Whole, false},
    };
    // The one good archive comes first, so the three bad ones that follow are tried against a pack
    // already in place and must leave it there.
    bool hadPack = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell.shown.clear();
        pack.serve(c.body, c.answer);
        if (hadPack) {
            // A pack in place offers its removal only; the test starts the download itself.
            page.cmdDownloadClick();
        } else {
            page.cmdDownload->Click();
        }
        ASSERT_TRUE(page.Downloading());
        EXPECT_TRUE(page.ltDownload->Visible());
        EXPECT_FALSE(page.cmdDownload->Visible());
        if (c.lands)
            lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("conversation_key_sentences_downloading"));
        // The server answers in this same process, so the wait has to keep the event loop running;
        // a plain sleep would stall both sides.
        ASSERT_TRUE(SpinUntil([&] { return !page.Downloading(); }));
        EXPECT_FALSE(page.ltDownload->Visible());
        EXPECT_EQ(shell.shown, c.lands ? std::vector<QString>{} : std::vector<QString>{kConvDownloadFailed});
        // An older pack stays; nothing else is left in the Data folder.
        hadPack = hadPack || c.lands;
        // The exact list of files is compared, so a partial download or an unpacked rest left
        // behind would fail too.
        EXPECT_EQ(QDir(data).entryList(QDir::Files), hadPack ? QStringList{QStringLiteral("CNSSents.oda")} : QStringList{});
        EXPECT_EQ(page.cmdRemoveSounds->Visible(), hadPack);
        EXPECT_EQ(page.cmdDownload->Visible(), !hadPack);
    }
    // After three failed downloads the pack from the first case still plays: object 1 is sentence
    // 2, a record of the pack of three.
    page.Doc->GetObjectHandle(1)->OnClick(0, 0);
    EXPECT_EQ(page.SentencePlaying(), 2);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("conversation_key_sentences_pack"));
}

TEST_F(ConversationFrame, ADownloadWithoutInternetSaysSoAndAPageFreedMeanwhileLeavesNoFile)
{
    PackServer pack;
    pack.serve(zipOf(dir.path(), {{QStringLiteral("CNSSents.oda"), sentencePack(dir.path(), 2)}}), PackServer::TAnswer::Held);
    open();
    intro().InternetCheck = [](std::function<void(bool)> done) { done(false); };
    intro().cmdDownload->Click();
    EXPECT_FALSE(intro().Downloading());
    // The notice is recorded with a leading "i", unlike the warnings and questions in the tests
    // above, so the kind of message is checked with its text.
    EXPECT_EQ(shell.shown, std::vector<QString>{u'i' + kConvNoInternet});
    EXPECT_TRUE(intro().cmdDownload->Visible());

    intro().InternetCheck = [](std::function<void(bool)> done) { done(true); };
    intro().cmdDownload->Click();
    // Waits until the server holds the request, so the page is freed in the middle of a transfer
    // and not before it has begun.
    ASSERT_TRUE(SpinUntil([&] { return !pack.held.empty(); }));
    frame.reset();
    // The condition is never true, so the loop runs for its whole limit. Events still queued for
    // the freed page get their chance to arrive, and a file written late would be seen below.
    SpinUntil([] { return false; }, 200);
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files), QStringList{});
}

} // namespace
} // namespace lumora::lessons
