// The beginner grammar course over small lesson and sentence tables made here: the word-line
// parse, the games' word text, the card grid and the game view's fit as tables; the lesson kept
// across runs within the course's range, the title line, the vocabulary button; the sentence
// pack downloaded from a loopback server (whole, missing, not an archive) and removed after
// its question; the download reminder once; bold look-ups; the lesson's word cards with their
// sound requests, and a game played from a scene made with the scene tool.

#include "lessons/common/game_view.h"
#include "lessons/vocabulary/abc_grammar_frame.h"
#include "lessons/vocabulary/abc_vocabulary_frame.h"
#include "lessons/vocabulary/voc_card.h"

#include "lessons/common/module_config.h"

#include "abc_fixtures.h"

#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "services/sound_fixture.h"
#include "services/sound_player.h"
#include "services/zip_fixture.h"

#include "../../../tools/document_source.h"
#include "scene_source.h"

#include "base/core/general_types.h"
#include "base/core/path_alias.h"
#include "base/image/dib_object.h"
#include "base/input/gesture.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "database/memo_text.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "scene/viewer/viewer.h"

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

// The rules of a word line: the word ends at the colon, the kind keeps its brackets, the meaning
// follows, and a number after a backslash names the picture. Without a colon the word stays empty
// and the text up to the ")" becomes the kind.
TEST(ABCWordLines, ALineGivesWordKindMeaningAndPicture)
{
    struct Case {
        QString line;
        TVocLine want;
    };
    // What follows the backslash never reaches the meaning, even when it is no single number:
    // "\abc" and "\3\4" both give picture 0 and leave "con mèo" and "con chó" whole.
    const Case cases[] = {
        {QStringLiteral("house: (n) ngôi nhà\\12"), {QStringLiteral("house"), QStringLiteral("(n)"), QStringLiteral("ngôi nhà"), 12}},
        {QStringLiteral("house: (n) ngôi nhà"), {QStringLiteral("house"), QStringLiteral("(n)"), QStringLiteral("ngôi nhà"), 0}},
        // The meaning may follow the ")" at once.
        {QStringLiteral("home:(n)nhà"), {QStringLiteral("home"), QStringLiteral("(n)"), QStringLiteral("nhà"), 0}},
        {QStringLiteral("no colon (v) chạy"), {QString(), QStringLiteral("no colon (v)"), QStringLiteral("chạy"), 0}},
        {QStringLiteral("run: chạy"), {QStringLiteral("run"), QString(), QStringLiteral("chạy"), 0}},
        {QStringLiteral("cat: (n) con mèo\\abc"), {QStringLiteral("cat"), QStringLiteral("(n)"), QStringLiteral("con mèo"), 0}},
        {QStringLiteral("dog: con chó\\3\\4"), {QStringLiteral("dog"), QString(), QStringLiteral("con chó"), 0}},
        {QStringLiteral("dog: con chó\\7"), {QStringLiteral("dog"), QString(), QStringLiteral("con chó"), 7}},
    };
    for (const Case& c : cases) {
        // The checks below do not stop the loop, so the trace tells which line a failure belongs
        // to.
        SCOPED_TRACE(c.line.toStdString());
        const TVocLine got = ParseVocLine(c.line);
        EXPECT_EQ(got.Word, c.want.Word);
        EXPECT_EQ(got.Kind, c.want.Kind);
        EXPECT_EQ(got.Meaning, c.want.Meaning);
        EXPECT_EQ(got.Picture, c.want.Picture);
    }
}

TEST(ABCWordLines, BlankLinesMakeNoCardAndTheIndexCountsCards)
{
    // The text handed to the games has one fixed form whatever line ends the list came with: no
    // space after the colon, "\r\n" at each end, and the card's index after the backslash. "four"
    // stands on the fourth line of the list but gets 2, because the blank third line makes no
    // card.
    const QString wanted = QStringLiteral("one:một\\0\r\ntwo:hai\\1\r\nfour:bốn\\2\r\n");
    for (const QString& end : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
        const QString list = QStringLiteral("one: một") + end + QStringLiteral("two: hai") + end + end +
                             QStringLiteral("four: bốn") + end;
        const std::vector<TVocLine> cards = ParseVocList(list);
        ASSERT_EQ(cards.size(), 3u);
        EXPECT_EQ(SceneWordText(cards), wanted);
    }
    // A line holding nothing but spaces counts as blank too.
    EXPECT_TRUE(ParseVocList(QStringLiteral("\r\n  \r\n")).empty());
    // A stray surrogate of a damaged memo still leaves one card a line.
    const QString damaged = QStringLiteral("one: m") + QChar(char16_t(0xD800)) + QStringLiteral("\r\ntwo: hai");
    EXPECT_EQ(ParseVocList(damaged).size(), 2u);
}

TEST(ABCWordCards, TheGridCentresWholeColumnsAndTheGameViewKeeps32To15)
{
    struct GridCase {
        QSizeF box;
        int count;
        std::vector<QPointF> want;
    };
    const QSizeF card(100, 80);
    // Columns are 108 apart, the card's 100 and a gap of 8, and rows are 80 apart with no gap. A
    // single row in a height of 400 starts at (400 - 80) / 2 = 160. Four cards need two rows, 160
    // in a box of 100, so they start at 8 instead of being centred above the top edge. A width of
    // 124 is the least that gives a column: (124 - 16) div 108 = 1.
    const GridCase grids[] = {
        // (340 - 16) div 108 = 3 columns, one row of two centred in 400 high.
        {QSizeF(340, 400), 2, {{8, 160}, {116, 160}}},
        {QSizeF(340, 100), 4, {{8, 8}, {116, 8}, {224, 8}, {8, 88}}},
        // Narrower than a card and 24: nothing placed.
        {QSizeF(123, 400), 3, {}},
        {QSizeF(124, 400), 1, {{8, 160}}},
    };
    for (const GridCase& g : grids) {
        SCOPED_TRACE(g.box.width());
        EXPECT_EQ(CardGrid(g.box, card, g.count), g.want);
    }
    struct FitCase {
        QSizeF layout;
        QRectF want;
    };
    // The tighter side decides and the other is centred. At 1000 by 400 the height limits: 400 *
    // 32 / 15 = 853.33 fits the width and leaves 73.33 on either side. At 600 by 800 the width
    // limits: 600 * 15 / 32 = 281.25 high, starting at 259.375. An empty layout gives an empty
    // rectangle.
    const FitCase fits[] = {
        {QSizeF(1000, 400), QRectF((1000 - 400.0 * 32 / 15) / 2, 0, 400.0 * 32 / 15, 400)},
        {QSizeF(600, 800), QRectF(0, (800 - 281.25) / 2, 600, 281.25)},
        {QSizeF(0, 0), QRectF(0, 0, 0, 0)},
    };
    for (const FitCase& f : fits) {
        SCOPED_TRACE(f.layout.width());
        EXPECT_EQ(GameViewBounds(f.layout), f.want);
    }
    // The width once more as a plain number, so that the check does not rest on the same formula
    // as the table above.
    EXPECT_NEAR(GameViewBounds(QSizeF(1000, 400)).width(), 853.33, 0.01);
}

// Bold marks of either case go, "~M" and "~N" become bold; the marks keep their case.
TEST(ABCLessonTitles, OnlyTheVisibleTextIsUpperCase)
{
    // The stored "~B" and "~b" vanish, and "~m" and "~n" both turn into "~B", so the marks left in
    // the title part are the pair around "TO BE". Comparing as std::string lets a failure print
    // the titles readably.
    EXPECT_EQ(ABCLessonTitle(3, QStringLiteral("~Bthe~b verb ~mto be~n")).toStdString(),
              QStringLiteral("~C0076B8~BLESSON 3:~b ~CA93000THE VERB ~BTO BE~B").toStdString());
}

// ---------------------------------------------------------------- the frame

using abc_fixtures::kWordList;
using abc_fixtures::makeLessons;
using abc_fixtures::sentencePack;
using abc_fixtures::zipOf;

// A shell that notes what the frame asks of it. The tests hold it as a local variable, so they
// free the frame and set the fixture's shell again before it goes out of scope.
struct Lookup : services::FakeShell {
    std::vector<QString> words;
    std::vector<bool> references;
    // Only the word is kept; the other arguments are left out of what these tests promise.
    void SearchEDic(const QString& w, int, bool, bool, bool) override { words.push_back(w); }
    void ShowReferences(bool show) override { references.push_back(show); }
};

// Gives each test its own program and data folders, the three-lesson table, a recording shell and
// replaced card hooks. Tests first store a lesson number or install a pack and then call open(),
// since what the new frame shows depends on both.
class ABCGrammar : public ::testing::Test {
protected:
    void SetUp() override
    {
        services::SetLumMainFrm(&shell);
        // A lesson number kept in the settings by an earlier test would otherwise decide which
        // lesson opens.
        QFile::remove(dm.ConfigFilename);
        // The aliases are the program's own: the tests after these find them as they were.
        savedApp = dm.AppAlias->Path();
        savedData = dm.DataAlias->Path();
        dm.AppAlias->SetPath(dir.filePath(QStringLiteral("app")));
        dm.DataAlias->SetPath(dir.filePath(QStringLiteral("data")));
        // Neither the copy nor the table writer below creates its folder, so both folders must
        // stand first. dataFolder() asks the data alias, which is why it is called only after the
        // alias has its new path.
        QDir().mkpath(dm.AppAlias->Path());
        QDir().mkpath(dataFolder());
        // The program alias now points at an empty folder, so the shipped interface pack has to be
        // brought into it.
        QFile::copy(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/LMGUI.rsf"),
                    QDir(dm.AppAlias->Path()).filePath(QStringLiteral("LMGUI.rsf")));
        // Reports 2 to the 40th bytes free, so a download does not depend on the disk of the
        // machine. The cast comes before the shift because 40 places are too many for a 32-bit
        // int.
        dm.FreeSpace = [](const QString&) { return std::int64_t(1) << 40; };
        makeLessons(dm.AppAlias->Path());
        // Notes every word asked for and has a sound for "one" and "four" only; "two" gets an
        // empty array and so stands for a word without a sound. The hook holds this fixture, so
        // TearDown must clear it.
        TLMVocCard::SoundSource() = [this](const QString& word) {
            asked.push_back(word);
            return word == QStringLiteral("four") || word == QStringLiteral("one") ? QByteArray("mp3:" + word.toUtf8())
                                                                                  : QByteArray();
        };
        // These hooks are shared by all cards and outlive the fixture, so their values are kept
        // here for TearDown to put back.
        savedPictures = TLMVocCard::PictureSource();
        savedFetch = TLMVocCard::SoundFetch();
        // Without a picture a card shows its meaning as text, which the card test relies on.
        TLMVocCard::PictureSource() = [](int, QSizeF) { return QImage(); };
        form.SetClientSize(1200, 700);
    }
    void TearDown() override
    {
        // The frame goes first, while the shell, the aliases and the hooks it may use are still in
        // place. TearDown also runs after a failed ASSERT, so the shared state is put back even
        // when a test stops early.
        frame.reset();
        TLMVocCard::SoundSource() = nullptr;
        TLMVocCard::PictureSource() = savedPictures;
        TLMVocCard::SoundFetch() = savedFetch;
        QFile::remove(dm.ConfigFilename);
        dm.AppAlias->SetPath(savedApp);
        dm.DataAlias->SetPath(savedData);
        services::SetLumMainFrm(nullptr);
    }
    void open()
    {
        // The assignment builds the new frame before it frees the one held, so tests that open a
        // second time reset the pointer first and never have two frames alive at once.
        frame = std::make_unique<TLMABCGramFrm>(nullptr);
        frame->SetParent(&form);
        frame->SetBounds(0, 0, form.ClientWidth(), form.ClientHeight());
    }
    QString packFile() const { return dm.DataAlias->GetFullPath(QStringLiteral("ABCSents.oda")); }
    // Taken from the pack's own path, so SetUp creates the very folder that installPack writes to.
    QString dataFolder() const { return QFileInfo(packFile()).path(); }
    // Call it before open() for a frame that is to start with its sounds. The file is closed, and
    // so completely written, when the function returns.
    void installPack(int count)
    {
        const QByteArray bytes = sentencePack(dir.path(), count);
        QFile f(packFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The click only puts up the loading panel; the timer's handler makes the page, and calling it
    // directly spares the test the wait. The reference is good until the page is closed or the
    // frame is freed. The checks are EXPECTs because ASSERT cannot be used in a function that
    // returns a value.
    TLMABCVocFrm& openVocabulary()
    {
        frame->cmdVoc->Click();
        EXPECT_TRUE(frame->panLoading->Visible());
        frame->WaitingTimer();
        EXPECT_NE(frame->VocForm(), nullptr);
        return *frame->VocForm();
    }

    // Members are destroyed in reverse order, so the home folder is set up before the data module
    // is built and outlasts it, while the frame, declared last, goes before the form and the
    // module.
    lumora::test::FreshHome home;
    QTemporaryDir dir;
    services::FakeShell shell;
    services::TLMDataObj dm;
    ui::TForm form;
    std::vector<QString> asked;
    std::function<QImage(int, QSizeF)> savedPictures;
    QString savedApp, savedData;
    TLMVocCard::TSoundFetch savedFetch;
    std::unique_ptr<TLMABCGramFrm> frame;
};

TEST_F(ABCGrammar, TheStoredLessonIsKeptWithinTheCourse)
{
    // Record 0 means that no lesson is shown. 0 and -5 are raised to lesson 1.
    struct Case {
        int stored;
        int record;
    };
    // 61 and above stand for lesson 60, which this table of three does not hold.
    for (const Case c : {Case{0, 1}, Case{-5, 1}, Case{3, 3}, Case{2, 2}, Case{61, 0}}) {
        SCOPED_TRACE(c.stored);
        // Written before open(), because the frame takes up the stored lesson when it is opened.
        ASSERT_TRUE(WriteModuleInt(kABCGrammarKey, c.stored));
        open();
        EXPECT_EQ(frame->CurrentRecord(), c.record);
        if (c.record) {
            EXPECT_EQ(frame->lbLesTitle->Text(), ABCLessonTitle(c.record, QStringLiteral("Numbers ~Mpart~N %1").arg(c.record)));
            // Lesson 2 has no word list.
            EXPECT_EQ(frame->cmdVoc->Visible(), c.record != 2);
        }
        // Freed before the next number is stored, so nothing this frame may save can replace it.
        frame.reset();
    }
    ASSERT_TRUE(WriteModuleInt(kABCGrammarKey, 1));
    open();
    // Text that is no number leaves the lesson as it is.
    frame->UnitsHottrack(QStringLiteral("x"));
    EXPECT_EQ(frame->CurrentRecord(), 1);
    frame->UnitsHottrack(QStringLiteral("3"));
    EXPECT_EQ(frame->CurrentRecord(), 3);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("abc_grammar_lesson"));
    frame.reset();
    // Read after the frame has gone, as a later run would find it; the default of 0 cannot be
    // mistaken for the expected 3.
    EXPECT_EQ(ReadModuleInt(kABCGrammarKey, 0), 3);
}

TEST_F(ABCGrammar, OnlyABoldSelectionOfUpTo19CharactersIsLookedUp)
{
    Lookup lookup;
    services::SetLumMainFrm(&lookup);
    open();
    // The lesson's sentence has 37 characters, so it lies well within the first 80. The text is
    // read from position 0, which makes an index in it a position in the document as well.
    const QString text = frame->Doc->GetText(0, 80);
    struct Case {
        const char* word;
        bool looked;
    };
    for (const Case c : {Case{"twenty", true}, Case{"extraordinarily", true}, Case{"please", false}, Case{"Say", false}}) {
        const auto at = text.indexOf(QString::fromLatin1(c.word));
        ASSERT_GE(at, 0) << c.word;
        frame->Doc->SetSelect(at, qsizetype(std::strlen(c.word)));
        frame->DocTextClick();
    }
    // Compared once after the loop: this proves the order of the look-ups and also that the two
    // plain words added none.
    EXPECT_EQ(lookup.words, (std::vector<QString>{QStringLiteral("twenty"), QStringLiteral("extraordinarily")}));
    lookup.words.clear();
    // 20 characters: the bold word and the plain text after it.
    const auto at = text.indexOf(QStringLiteral("extraordinarily"));
    // The word starts at 15, so the selection ends at 35, still inside the sentence of 37
    // characters.
    frame->Doc->SetSelect(at, 20);
    frame->DocTextClick();
    EXPECT_TRUE(lookup.words.empty());
    frame.reset();
    services::SetLumMainFrm(&shell);
}

TEST_F(ABCGrammar, ASentenceWithoutThePackRemindsOnceAndRemovalAsksFirst)
{
    open();
    EXPECT_TRUE(frame->cmdDownload->Visible());
    EXPECT_FALSE(frame->cmdRemoveSounds->Visible());
    frame->DocHyperLink(1);
    frame->DocHyperLink(2);
    // Two sentences were asked for, and the list holds a single message.
    EXPECT_EQ(shell.shown, std::vector<QString>{kABCRemindSounds});
    // The pack is installed while no frame is open, so the next one finds it from the start.
    frame.reset();

    installPack(3);
    shell.shown.clear();
    open();
    ASSERT_TRUE(frame->cmdRemoveSounds->Visible());
    frame->DocHyperLink(2);
    EXPECT_TRUE(frame->Player->Playing());
    // The pack holds three records; a number beyond them stops the sentence that was playing.
    frame->DocHyperLink(9);
    EXPECT_FALSE(frame->Player->Playing());
    // A sentence plays again, so each answer below has a sound either to leave alone or to stop.
    frame->DocHyperLink(1);
    // "No" has to come first, since "Yes" deletes the pack that both rounds need.
    for (const ui::TModalResult answer : {ui::mrNo, ui::mrYes}) {
        SCOPED_TRACE(answer);
        shell.shown.clear();
        frame->cmdRemoveSounds->Click();
        EXPECT_EQ(shell.shown, std::vector<QString>{kABCConfirmRemove});
        ASSERT_TRUE(shell.proc);
        // The click only asks. The shell has kept the callback, and the file goes when that is
        // called with "Yes".
        shell.proc(answer);
        const bool removed = answer == ui::mrYes;
        EXPECT_EQ(QFileInfo::exists(packFile()), !removed);
        EXPECT_EQ(frame->Player->Playing(), !removed);
        EXPECT_EQ(frame->cmdDownload->Visible(), removed);
    }
    EXPECT_FALSE(frame->Player->Ready());
    // The reminder was not shown in this frame yet: it comes once now.
    shell.shown.clear();
    frame->DocHyperLink(1);
    frame->DocHyperLink(1);
    EXPECT_EQ(shell.shown, std::vector<QString>{kABCRemindSounds});
}

// Points the services at a loopback server for as long as it lives and clears the host afterwards.
// The server is a member, so it already has its port when the constructor's body reads it.
struct PackServer {
    TScriptedHttpServer server;
    PackServer() { services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port())); }
    ~PackServer() { services::SetServerHost(QString()); }
    void serve(const QByteArray& body, int status)
    {
        // The handler runs later, from the event loop, when serve() has returned, so it holds its
        // own copies of the body and the status.
        server.On("/QRTApps/LumoraXT/ABCSents.zip", [body, status](const TRequest& r, QTcpSocket* s) {
            s->write(TScriptedHttpServer::Answer(r, status, body, body.size()));
            return true;
        });
    }
};

TEST_F(ABCGrammar, ThePackDownloadsUnderItsOwnNameAndOnlyATableLands)
{
    PackServer pack;
    open();
    // Answers yes at once, so no real connection is looked for.
    frame->InternetCheck = [](std::function<void(bool)> done) { done(true); };
    const QString data = dataFolder();
    struct Case {
        const char* what;
        QByteArray body;
        int status;
        bool lands;
    };
    const QByteArray table = sentencePack(dir.path(), 3);
    // The one case that lands is last: the others expect an empty folder and a visible download
    // button, and both are gone once a pack is there. The third has the right name with junk
    // inside and the fourth a real table under another name, so the content decides and the name
    // does not.
    const Case cases[] = {
        {"missing", QByteArray("<html>not found</html>"), 404, false},
        {"not an archive", QByteArray("<html><body>Service unavailable</body></html>"), 200, false},
        {"an archive without a table", zipOf(dir.path(), {{QStringLiteral("ABCSents.oda"), QByteArray("junk")}}), 200, false},
        {"a table named otherwise", zipOf(dir.path(), {{QStringLiteral("user.odf"), table}}), 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell.shown.clear();
        pack.serve(c.body, c.status);
        frame->cmdDownload->Click();
        // Must hold before the wait below, which would otherwise end at once and prove nothing.
        ASSERT_TRUE(frame->Downloading());
        EXPECT_TRUE(frame->ltDownload->Visible());
        EXPECT_FALSE(frame->cmdDownload->Visible());
        ASSERT_TRUE(SpinUntil([&] { return !frame->Downloading(); }));
        EXPECT_FALSE(frame->ltDownload->Visible());
        EXPECT_EQ(shell.shown, c.lands ? std::vector<QString>{} : std::vector<QString>{kABCDownloadFailed});
        // The whole folder is compared, so a temporary file or a zip left behind fails the test
        // too.
        EXPECT_EQ(QDir(data).entryList(QDir::Files), c.lands ? QStringList{QStringLiteral("ABCSents.oda")} : QStringList{});
        EXPECT_EQ(frame->cmdRemoveSounds->Visible(), c.lands);
        EXPECT_EQ(frame->cmdDownload->Visible(), !c.lands);
    }
    frame->DocHyperLink(3);
    EXPECT_TRUE(frame->Player->Playing());

    // Leaving the task while a download runs stops it.
    QFile::remove(packFile());
    // A new frame finds no pack and offers the download again. The connection check belongs to the
    // frame, so it has to be replaced once more.
    frame.reset();
    open();
    frame->InternetCheck = [](std::function<void(bool)> done) { done(true); };
    frame->cmdDownload->Click();
    ASSERT_TRUE(frame->Downloading());
    shell.shown.clear();
    // The server still serves the good table of the last case, so a download that went on would
    // leave a file. Stopped this way, it leaves none and shows no failure message.
    EXPECT_TRUE(frame->QueryClose());
    ASSERT_TRUE(SpinUntil([&] { return !frame->Downloading(); }));
    EXPECT_EQ(QDir(data).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(shell.shown, std::vector<QString>{});
}

TEST_F(ABCGrammar, TheLessonsWordsStandAsCardsThatSpeakAndFeedTheGames)
{
    Lookup lookup;
    services::SetLumMainFrm(&lookup);
    ASSERT_TRUE(WriteModuleInt(kABCGrammarKey, 1));
    open();
    TLMABCVocFrm& voc = openVocabulary();
    EXPECT_EQ(voc.LessonIndex(), 1);
    EXPECT_EQ(voc.lbLesTitle->Text(), QStringLiteral("~BLESSON 1"));
    EXPECT_FALSE(frame->panMain->Visible());
    ASSERT_EQ(voc.Cards().size(), 3u);
    // Names count from 1 with two digits, while the indexes given to the games count from 0.
    EXPECT_EQ(voc.Cards()[2]->Name(), QStringLiteral("card_03"));
    EXPECT_EQ(voc.Cards()[2]->lbWord->Text(), QStringLiteral("~Bfour"));
    EXPECT_EQ(voc.Cards()[2]->lbKind->Text(), QStringLiteral("~I(num)"));
    // No picture to show: the meaning stands on the card.
    EXPECT_EQ(voc.Cards()[2]->lbMeaning->Text(), QStringLiteral("bốn"));
    EXPECT_EQ(voc.WordText(), QStringLiteral("one:một\\0\r\ntwo:hai\\1\r\nfour:bốn\\2\r\n"));
    EXPECT_TRUE(voc.NotesAvailable());
    EXPECT_TRUE(voc.panNotes->Visible());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("abc_vocabulary_cards"));

    // The scene's requests: only card indexes. A word its pack holds is answered at once; one
    // from the content server answers none until its fetch has come, and is fetched once.
    std::vector<std::pair<QString, std::function<void(QByteArray)>>> fetches;
    // Answers "one" before returning, like a word at hand, and holds back the callback of any
    // other word, so the test decides when a fetch ends and with what.
    TLMVocCard::SoundFetch() = [&fetches](const QString& word, QObject*, std::function<void(QByteArray)> done) {
        if (word == QStringLiteral("one")) {
            done(QByteArray("pack:one"));
            return true;
        }
        fetches.emplace_back(word, std::move(done));
        return true;
    };
    // Starts with a byte in it, so the empty results below show that a request clears what the
    // buffer held.
    QByteArray buffer("x");
    // A first argument other than 1 is refused. With 1 the request counts as handled even for -1
    // and 3, just outside the three cards, and gives no bytes.
    EXPECT_FALSE(voc.PlayerRequireBuffer(2, 0, buffer));
    EXPECT_TRUE(voc.PlayerRequireBuffer(1, -1, buffer));
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_TRUE(voc.PlayerRequireBuffer(1, 3, buffer));
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_TRUE(voc.PlayerRequireBuffer(1, 0, buffer));
    EXPECT_EQ(buffer, QByteArray("pack:one"));
    // The second request comes while the first fetch is still open and must not start another.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(voc.PlayerRequireBuffer(1, 2, buffer));
        EXPECT_TRUE(buffer.isEmpty());
    }
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0].first, QStringLiteral("four"));
    // A failed fetch is tried again at the next request.
    fetches[0].second(QByteArray());
    EXPECT_TRUE(voc.PlayerRequireBuffer(1, 2, buffer));
    EXPECT_TRUE(buffer.isEmpty());
    ASSERT_EQ(fetches.size(), 2u);
    fetches[1].second(QByteArray("server:four"));
    EXPECT_TRUE(voc.PlayerRequireBuffer(1, 2, buffer));
    EXPECT_EQ(buffer, QByteArray("server:four"));
    EXPECT_EQ(fetches.size(), 2u);
    // The fetch hook took all these words, so the plain sound source was never asked.
    EXPECT_TRUE(asked.empty());
    // The replaced hook refers to the local list of fetches, so it must not outlive this test;
    // from here on words go to the sound source again.
    TLMVocCard::SoundFetch() = savedFetch;

    // A tap on a card speaks it; a drag scrolls and speaks nothing.
    std::uint32_t now = 1000;
    // The recognizer reads this clock variable, so the time between press and release is set by
    // hand.
    base::TGestureRecognizer gestures(nullptr, [&now] { return now; });
    voc.SetGestureRecognizer(&gestures);
    const QRectF second = voc.Cards()[1]->BoundsRect();
    voc.WordListMouseDown(float(second.center().x()), float(second.center().y()));
    now += 80;
    voc.WordListMouseUp(float(second.center().x()), float(second.center().y()));
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("two")});
    voc.WordListMouseDown(float(second.center().x()), float(second.center().y()));
    now += 80;
    // Moving by 40 before the release turns the press into a drag, so the count stays at one.
    voc.WordListMouseMove(float(second.center().x()), float(second.center().y() + 40));
    voc.WordListMouseUp(float(second.center().x()), float(second.center().y() + 40));
    EXPECT_EQ(asked.size(), 1u);
    // The recognizer is a local variable, so the page must let go of it.
    voc.SetGestureRecognizer(nullptr);

    // A word without a sound is asked for again; its card still rocks.
    asked.clear();
    // An empty answer is not remembered, so two calls ask twice.
    voc.Cards()[1]->Speak(voc.Speaker);
    voc.Cards()[1]->Speak(voc.Speaker);
    EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("two"), QStringLiteral("two")}));
    EXPECT_TRUE(voc.Cards()[1]->Rocker->Running());

    // Narrow, the notes give way.
    voc.SetBounds(0, 0, 500, 700);
    EXPECT_FALSE(voc.panNotes->Visible());
    voc.SetBounds(0, 0, 1200, 700);
    EXPECT_TRUE(voc.panNotes->Visible());

    voc.cmdBack->Click();
    EXPECT_EQ(frame->VocForm(), nullptr);
    EXPECT_TRUE(frame->panMain->Visible());
    // The references are hidden while the words are open and shown again on the way back, in that
    // order.
    EXPECT_EQ(lookup.references, (std::vector<bool>{false, true}));
    frame.reset();
    services::SetLumMainFrm(&shell);
}

TEST_F(ABCGrammar, APictureCardKeepsItsSizeAndATextCardTakesHalfItsImage)
{
    base::TDibObject image;
    image.SetSize(200, 100);
    // Knows picture 12 only and returns a thumbnail half as high as the room offered, so the
    // checks show that the card keeps its design size whatever the thumbnail measures.
    TLMVocCard::PictureSource() = [](int picture, QSizeF fit) {
        if (picture != 12)
            return QImage();
        QImage thumb(int(fit.width()), int(fit.height()) / 2, QImage::Format_ARGB32);
        thumb.fill(Qt::red);
        return thumb;
    };
    TLMVocCard card(nullptr);
    card.SetPictureParams(QStringLiteral("house"), QStringLiteral("(n)"), 12, &image);
    EXPECT_TRUE(card.HasPicture());
    EXPECT_TRUE(card.Pic->Visible());
    EXPECT_FALSE(card.lbMeaning->Visible());
    EXPECT_EQ(card.Width(), TLMVocCard::kDesignWidth);
    EXPECT_EQ(card.Height(), TLMVocCard::kDesignHeight);
    // The same card again, with a picture that cannot be had: the earlier success must not linger.
    card.SetPictureParams(QStringLiteral("house"), QStringLiteral("(n)"), 3, &image);
    EXPECT_FALSE(card.HasPicture());
    card.SetTextParams(QStringLiteral("house"), QStringLiteral("(n)"), QStringLiteral("ngôi nhà"), &image);
    EXPECT_FALSE(card.Pic->Visible());
    EXPECT_TRUE(card.lbMeaning->Visible());
    // Half of the 200 by 100 image.
    EXPECT_EQ(card.Width(), 100);
    EXPECT_EQ(card.Height(), 50);
    // The sound is asked for by the word as parsed, whatever markup the label shows.
    card.SetTextParams(QStringLiteral("a~Ib"), QString(), QString(), &image);
    EXPECT_EQ(card.lbWord->Text(), QStringLiteral("~Ba~Ib"));
    card.PrepareSound();
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("a~Ib")});
}

TEST_F(ABCGrammar, AGameOfTheProgramDataPlaysAndAMissingOneReturnsToTheCards)
{
    // A small game standing in for the learning scene: the host's contract only.
    ASSERT_TRUE(abc_fixtures::writeGameScene(dir.path(), QDir(dm.AppAlias->Path()).filePath(QStringLiteral("Learning.gmf"))));
    ASSERT_TRUE(WriteModuleInt(kABCGrammarKey, 1));
    open();
    TLMABCVocFrm& voc = openVocabulary();
    voc.cmdLearn->Click();
    EXPECT_FALSE(voc.cmdLearn->Enabled());
    EXPECT_TRUE(voc.cmdWordList->Enabled());
    // The click only notes which game is wanted; the timer's handler loads and starts it.
    EXPECT_EQ(voc.PendingGame(), 1);
    voc.WaitingTimer();
    ASSERT_TRUE(voc.Player->Playing());
    EXPECT_TRUE(voc.layoutLearning->Visible());
    EXPECT_FALSE(voc.layoutList->Visible());
    const QRectF want = GameViewBounds(QSizeF(voc.layoutLearning->Width(), voc.layoutLearning->Height()));
    EXPECT_NEAR(voc.Player->BoundsRect().x(), want.x(), 0.01);
    EXPECT_NEAR(voc.Player->BoundsRect().y(), want.y(), 0.01);
    EXPECT_NEAR(voc.Player->BoundsRect().width(), want.width(), 0.01);
    EXPECT_NEAR(voc.Player->BoundsRect().height(), want.height(), 0.01);
    // The running scene asks for a word's sound through the viewer.
    QByteArray buffer;
    // Gets the sound ready before the scene asks for it; a word still on its way would give an
    // empty buffer.
    voc.Cards()[0]->PrepareSound();
    // The scene passes its arguments as text: "1" and "0" are the same request as
    // PlayerRequireBuffer(1, 0).
    EXPECT_TRUE(voc.Player->Player()->MainScene().RequireBuffer(QStringLiteral("1"), QStringLiteral("0"), buffer));
    EXPECT_EQ(buffer, QByteArray("mp3:one"));
    voc.PlayerUserEvent(100);
    // The host's activation reaches the game.
    frame->ActiveChanged(false);
    EXPECT_TRUE(voc.Player->Pausing());
    frame->ActiveChanged(true);
    EXPECT_FALSE(voc.Player->Pausing());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("abc_vocabulary_game"));

    // No matching game in the program data: said so, and the cards again.
    voc.cmdMatch->Click();
    voc.WaitingTimer();
    EXPECT_EQ(shell.shown, std::vector<QString>{kABCGameNotOpened});
    EXPECT_TRUE(voc.layoutList->Visible());
    EXPECT_FALSE(voc.layoutLearning->Visible());
    // Back on the cards both games can be chosen again, and the word list's button is the disabled
    // one, as it stands for the page now shown.
    EXPECT_TRUE(voc.cmdLearn->Enabled());
    EXPECT_TRUE(voc.cmdMatch->Enabled());
    EXPECT_FALSE(voc.cmdWordList->Enabled());
}

} // namespace
} // namespace lumora::lessons
