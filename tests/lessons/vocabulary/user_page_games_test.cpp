// The games of the word-list page: which words fit which game, the items handed to the scene,
// the messages for too few words, the viewer's 32 : 15 place, the word sounds answered for the
// scene's buffer requests, a game that does not open, and the three shipped scenes played
// through the page to their end under a driven clock with clicks and keys, checked by the
// events and scores they raise.
#include "lessons/common/game_view.h"
#include "lessons/vocabulary/user_page.h"

#include "lessons/vocabulary/word_lists.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "database/table_component.h"
#include "platform/audio/audio.h"
#include "platform/core/timer.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/multi_view.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/objects/object_kinds.h"
#include "scene/script/script_host_impl.h"
#include "scene/viewer/player.h"
#include "scene/viewer/viewer.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "support/loopback_http.h"
#include "support/test_output.h"

#include "dictionaries/core/fake_dict_table.h"
#include "dictionaries/module/dict_manager.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lumora::lessons {
namespace {

using services::FakeShell;

struct Word {
    const char* word;
    const char* meaning;
};

// Builds a word list without a dictionary: SoundReady is set by hand. The words are numbered from
// 1, while the game items count places from 0.
std::vector<std::unique_ptr<TLMVocWord>> MakeWords(const std::vector<Word>& words, bool ready = true)
{
    std::vector<std::unique_ptr<TLMVocWord>> out;
    for (const Word& w : words) {
        out.push_back(std::make_unique<TLMVocWord>(QString::fromUtf8(w.word), QString::fromUtf8(w.meaning),
                                                   std::int32_t(out.size() + 1)));
        out.back()->SoundReady = ready;
    }
    return out;
}

TEST(VocUserGames, WhichWordsFitWhichGame)
{
    struct Case {
        const char* word;
        bool learning, matching, retyping;
    };
    // The rows sit on the limits. Learning wants at least 3 characters, no part over 14 and at
    // most 28 in all. Matching takes even a two-letter word and ignores the parts, but stops after
    // 27. Retyping wants 3 to 14 in all, with blanks counted. In the row of 29 both parts are 14
    // long, so only the total rules it out for learning.
    const Case cases[] = {
        {"", false, false, false},
        {"go", false, true, false},
        {"cat", true, true, true},
        {"fourteenletter", true, true, true},          // 14
        {"fifteenletters!", false, true, false},       // 15, one part
        {"ice cream maker", true, true, false},        // 15 with blanks, parts of 3 to 5
        {"extraordinarily hard", false, true, false},  // a part of 15
        {"abcdefghijklmn abcdefghijklm", true, false, false}, // 28: parts 14 and 13
        {"abcdefghijklmn abcdefghijklmn", false, false, false}, // 29
        {"abcdefghijklmnopqrstuvwxyz0", false, true, false},    // 27, one part
    };
    for (const Case& c : cases) {
        const QString w = QString::fromUtf8(c.word);
        EXPECT_EQ(WordFitsGame(w, vgLearning), c.learning) << c.word;
        EXPECT_EQ(WordFitsGame(w, vgMatching), c.matching) << c.word;
        EXPECT_EQ(WordFitsGame(w, vgRetyping), c.retyping) << c.word;
    }
    // Kinds outside the three games fit no word, and an unknown kind has an empty scene name.
    EXPECT_FALSE(WordFitsGame(QStringLiteral("cat"), 0));
    EXPECT_FALSE(WordFitsGame(QStringLiteral("cat"), 4));
    EXPECT_EQ(VocGameScene(vgLearning), QStringLiteral("Learning.gmf"));
    EXPECT_EQ(VocGameScene(vgMatching), QStringLiteral("Matching.gmf"));
    EXPECT_EQ(VocGameScene(vgRetyping), QStringLiteral("Retyping.gmf"));
    EXPECT_EQ(VocGameScene(7), QString());
}

TEST(VocUserGames, ItemsAreTheFittingWordsWithTheirPlaceInTheWholeList)
{
    struct Case {
        std::vector<Word> words;
        int kind;
        const char* items;
        int count;
    };
    // An item is word, ":", meaning, "\" and the zero-based place in the whole list. Lines are
    // joined by "\r\n" with none after the last. Words left out keep their number: with "go"
    // skipped at place 0, "cat" still gets 1.
    const Case cases[] = {
        // A two-letter word is too short to learn; the phrase's parts are short enough.
        {{{"go", "đi"}, {"cat", "con mèo"}, {"ice cream", "kem"}}, vgLearning, "cat:con mèo\\1\r\nice cream:kem\\2", 2},
        // ":" and "\" stay as they are; the number after the last "\" is the place in the list.
        {{{"abcdefghijklmnopq", "dài"}, {"note", "ghi chú: nhỏ\\to"}}, vgRetyping, "note:ghi chú: nhỏ\\to\\1", 1},
        {{{"one", "một"}, {"two", "hai"}, {"threeeeeeeeeeeeee", "ba"}, {"four", "bốn"}, {"fiveeeeeeeeeeeeee", "năm"}},
         vgRetyping, "one:một\\0\r\ntwo:hai\\1\r\nfour:bốn\\3", 3},
        {{}, vgLearning, "", 0},
        {{{"a very long phrase of forty characters!", "dài"}}, vgLearning, "", 0},
        {{{"a", "một"}}, vgMatching, "a:một\\0", 1},
    };
    for (const Case& c : cases) {
        auto words = MakeWords(c.words);
        // Both results start with values that no row expects, so the function has to set them
        // itself, also for an empty list.
        int count = -1;
        bool ready = false;
        EXPECT_EQ(VocGameItems(words, c.kind, count, ready), QString::fromUtf8(c.items)) << c.items;
        EXPECT_EQ(count, c.count) << c.items;
        // With nothing missing the set counts as ready, even when it has no items.
        EXPECT_TRUE(ready) << c.items;
    }
    // One fitting word without its sound at hand makes the set not ready; a word that does
    // not fit does not count.
    auto words = MakeWords({{"cat", "mèo"}, {"dog", "chó"}, {"go", "đi"}});
    // "go" is too short for learning, so its missing sound must not matter. "dog" below fits, and
    // its missing sound alone turns the set not ready.
    words[2]->SoundReady = false;
    int count = 0;
    bool ready = false;
    VocGameItems(words, vgLearning, count, ready);
    EXPECT_TRUE(ready);
    words[1]->SoundReady = false;
    VocGameItems(words, vgLearning, count, ready);
    EXPECT_FALSE(ready);
}

TEST(VocUserGames, NotEnoughWordsMessagesByListSize)
{
    const QString two = QStringLiteral("Bạn cần có ít nhất 2 từ trong danh sách để học bằng chức năng này!");
    const QString noValid =
        QStringLiteral("Không có từ hợp lệ nào để học bằng chức năng này (từ hợp lệ là từ không quá dài).");
    const QString five = QStringLiteral("Bạn cần có ít nhất 5 từ trong danh sách để học bằng chức năng này!");
    const QString fiveValid =
        QStringLiteral("Bạn cần ít nhất 5 từ hợp lệ để học bằng chức năng này (từ hợp lệ là từ không quá dài).");
    // The key is the game and the size of the whole list, not the number of fitting words.
    // Matching and retyping ask for more words up to a list of 4, and from 5 on say that too few
    // of them are valid. Learning changes its text as soon as the list has one word.
    const std::pair<std::pair<int, int>, QString> table[] = {
        {{vgLearning, 0}, two},       {{vgLearning, 1}, noValid},  {{vgLearning, 9}, noValid},
        {{vgMatching, 0}, five},      {{vgMatching, 4}, five},     {{vgMatching, 5}, fiveValid},
        {{vgRetyping, 4}, five},      {{vgRetyping, 5}, fiveValid}, {{vgRetyping, 30}, fiveValid},
    };
    for (const auto& [key, text] : table)
        EXPECT_EQ(NotEnoughWordsText(key.first, key.second), text) << key.first << " " << key.second;
    EXPECT_EQ(VocGameWordsNeeded(vgLearning), 2);
    EXPECT_EQ(VocGameWordsNeeded(vgMatching), 5);
    EXPECT_EQ(VocGameWordsNeeded(vgRetyping), 5);
}

TEST(VocUserGames, ThePlayerIsFittedAt32To15)
{
    struct Case {
        float w, h;
        QRectF bounds;
    };
    // An area wider than it is high gets the full height, and the sides may stick out: 553 x 32 /
    // 15 = 1179.73, so x = (745 - 1179.73) / 2 = -217.37. A square or taller area gets the full
    // width: 400 x 15 / 32 = 187.5, so y = (600 - 187.5) / 2 = 206.25.
    const Case cases[] = {
        {745, 553, QRectF(-217.3667f, 0, 1179.7333f, 553)},
        {1280, 600, QRectF(0, 0, 1280, 600)},
        {400, 600, QRectF(0, 206.25f, 400, 187.5f)},
        {500, 500, QRectF(0, 132.8125f, 500, 234.375f)},
    };
    // The tolerance absorbs the rounding of float sizes and of thirds such as 1179.7333.
    for (const Case& c : cases) {
        const QRectF r = GameViewBounds(QSizeF(c.w, c.h));
        EXPECT_NEAR(r.x(), c.bounds.x(), 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(r.y(), c.bounds.y(), 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(r.width(), c.bounds.width(), 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(r.height(), c.bounds.height(), 0.01) << c.w << "x" << c.h;
    }
}

// GetValue fills a number, a text and an object reference together; only the text is of use here.
std::string TextOf(const scene::TDGObjBase& object)
{
    double number = 0;
    QString text;
    scene::TDGObjBase* other = nullptr;
    object.GetValue(scene::pcText, number, text, other);
    return text.toStdString();
}

// The page on a form in a home of its own, its list written before it opens; the scene
// kinds and the script host as the program starts them; a driven clock for the player.
struct GamePage {
    // Declared first, so it is destroyed last: the directory is removed only after the data object
    // that may use files in it is gone.
    QTemporaryDir home;
    // Read by the member initialiser, before the constructor body replaces HOME; the destructor
    // puts it back.
    QByteArray savedHome = qgetenv("HOME");
    std::unique_ptr<services::TLMDataObj> dm;
    FakeShell shell;
    std::unique_ptr<ui::TForm> form;
    TLMVocUserFrm* page = nullptr;
    qint64 now = 1000;
    // Event number and value in the order raised. In the scenes played below, 100 asks for the
    // keyboard, 101 is a right answer, 102 a wrong one and 103 the end with the score. For 101 and
    // 102 the matching game sends the word's place in the list as the value.
    std::vector<std::pair<int, int>> events;
    // The list place sent with each sound request, so a test can tell which word the scene wanted
    // spoken.
    std::vector<int> requests;
    int internetChecks = 0;

    explicit GamePage(const std::vector<Word>& words, float width = 1024, float height = 700)
    {
        // HOME must change before the data object and the word file are set up, so that anything
        // looked up from it lands in the temporary directory and not in the real one.
        qputenv("HOME", home.path().toLocal8Bit());
        dm = std::make_unique<services::TLMDataObj>();
        services::SetLumMainFrm(&shell);
        scene::RegisterSceneObjectKinds();
        scene::RegisterSceneScriptHost();
        // This memory is shared by all pages in the process; without the reset, a day left by an
        // earlier test would carry over.
        VocUserMemory() = TVocUserMemory{};
        const QDate day(2026, 3, 14);
        {
            // The table lives in a block of its own, so it is closed before the page opens the
            // same word file.
            database::TODFObj t;
            t.SetFilename(PrepareVocFile(QStringLiteral("user")));
            t.SetOpenMode(database::TODFOpenMode::omReadWrite);
            t.SetActive(true);
            for (const Word& w : words)
                AppendVocabulary(&t, day, QString::fromUtf8(w.word), QString::fromUtf8(w.meaning));
        }
        // Turns the Julian day into days since 30 December 1899, whose Julian day is 2415019; 14
        // March 2026 becomes 46095. It must be the day the words were filed under, and it is set
        // before the page is built so that the page opens on that list.
        VocUserMemory().Day = double(day.toJulianDay() - 2415019);
        form = std::make_unique<ui::TForm>();
        form->SetClientSize(width, height);
        page = new TLMVocUserFrm(form.get());
        page->SetParent(form.get());
        page->SetAlign(ui::TAlignLayout::Client);
        page->Setup();
        // Answers "no internet" at once, inside the call, so no test depends on the network. The
        // counter shows whether the page asked at all.
        page->InternetCheck = [this](std::function<void(bool)> done) {
            ++internetChecks;
            done(false);
        };
        // The scene's events and requests are seen on their way to the page.
        auto userEvent = page->Player->OnUserEvent;
        // The page's own handler is kept by value and called after recording, so the page reacts
        // just as it would without the test listening.
        page->Player->OnUserEvent = [this, userEvent](scene::TDGScene& s, scene::TDGObjBase* o, int a, int b) {
            events.emplace_back(a, b);
            userEvent(s, o, a, b);
        };
        auto require = page->Player->OnRequireBuffer;
        page->Player->OnRequireBuffer = [this, require](scene::TDGScene& s, const QString& id, const QString& data,
                                                        QByteArray& buffer) {
            requests.push_back(data.toInt());
            return require(s, id, data, buffer);
        };
        // The player has to exist before the next lines, since player() dereferences it.
        page->Player->CreatePlayer();
        player().SetClock([this] { return now; });
        // An empty function keeps the player from processing other messages in the middle of a
        // frame, so only the calls made by the test move the game.
        player().SetProcessMessages([] {});
    }
    ~GamePage()
    {
        // The form goes first and takes the page along while the shell, the data object and the
        // members captured by the handlers still exist. Only then are the shell and the script
        // host unhooked.
        form.reset();
        services::SetLumMainFrm(nullptr);
        scene::SetScriptHost(nullptr);
        qputenv("HOME", savedHome);
    }
    scene::TDGPlayer& player() { return *page->Player->Player(); }
    scene::TDGScene& scene() { return player().MainScene(); }
    // A missing name is reported but does not end the test: the caller gets null, which text()
    // turns into an empty string and visible() into false.
    scene::TDGObjBase* object(const char* name)
    {
        scene::TDGObjBase* o = scene().GetObjectName(QString::fromLatin1(name));
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    std::string text(const char* name)
    {
        scene::TDGObjBase* o = object(name);
        return o ? TextOf(*o) : std::string();
    }
    bool visible(const char* name)
    {
        scene::TDGObjBase* o = object(name);
        return o && o->GetObjectVisible();
    }
    // Presses a game button and lets the show timer tick once.
    void start(base::TDexButton* button)
    {
        // The handler is called directly, without a mouse event. When the game cannot start, the
        // show timer stays off and the block below is skipped.
        button->OnClick(button);
        if (page->timeShowTask->Enabled()) {
            EXPECT_TRUE(page->panLoading->Visible());
            EXPECT_FALSE(page->panTitle->Enabled()) << "no other task while the scene loads";
            EXPECT_FALSE(page->layoutInput->Visible());
            // The scene is opened by this tick and not by the click, which leaves a moment with
            // the loading panel shown and the title strip disabled. The checks above look at
            // exactly that moment.
            page->timeShowTask->OnTimer(page->timeShowTask);
        }
        Frame();
    }
    void Frame()
    {
        // The clock moves before the timer handler runs, so the player finds one full frame
        // interval elapsed. Audio is advanced by the same amount to keep in step.
        now += scene::TDGPlayer::kFrameInterval;
        player().Timer()->OnTimer(player().Timer());
        audio::AdvanceClock(scene::TDGPlayer::kFrameInterval);
    }
    void click(const char* name)
    {
        scene::TDGObjBase* o = object(name);
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(o->GetObjectVisible()) << name;
        const QSizeF scale = player().SceneScale();
        // Aims at the middle of the object, scaled from scene units to the player's. An object at
        // x 100 with width 40 is hit at 60 when the scale is 0.5.
        const QPointF at((o->Fx + o->FWidth / 2) * scale.width(), (o->Fy + o->FHeight / 2) * scale.height());
        player().GestureDown(at);
        player().GestureUp(at, scene::TMouseGestureInfo{});
        // One frame after the release lets the scene react before the test reads its texts.
        Frame();
    }
    void type(const QString& t)
    {
        // All characters arrive within one frame, so the scene must not lose keys that come faster
        // than it draws.
        for (QChar c : t)
            player().KeyPress(c);
        Frame();
    }
    int count(int event) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.first == event;
        return n;
    }
    int lastValue(int event) const
    {
        // Searches from the newest event backwards; -1 means the event was never raised.
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->first == event)
                return it->second;
        return -1;
    }
    void save(const char* name) { lumora::test::SaveTestOutput(form->PaintToImage(), QString::fromLatin1(name)); }
};

// Exactly the five words that matching and retyping need, each a single part of 5 or 6 letters, so
// all of them fit every game.
const std::vector<Word> kFiveWords = {
    {"apple", "quả táo"}, {"river", "dòng sông"}, {"house", "ngôi nhà"}, {"school", "trường học"}, {"green", "màu xanh lá"},
};

// Lets a test find the answer from the meaning a scene shows. Meanings must be unique in the list,
// as a repeated one would keep only its last word.
std::map<std::string, std::string> WordOfMeaning(const std::vector<Word>& words)
{
    std::map<std::string, std::string> out;
    for (const Word& w : words)
        out[w.meaning] = w.word;
    return out;
}

TEST(VocUserGames, TooFewWordsLeaveThePageAsItWas)
{
    struct Case {
        std::vector<Word> words;
        int kind;
        const char* message;
    };
    const Case cases[] = {
        {{}, vgLearning, "Bạn cần có ít nhất 2 từ trong danh sách để học bằng chức năng này!"},
        {{{"a very long phrase of forty characters!", "dài"}}, vgLearning,
         "Không có từ hợp lệ nào để học bằng chức năng này (từ hợp lệ là từ không quá dài)."},
        {{{"one", "một"}, {"two", "hai"}, {"threeeeeeeeeeeeee", "ba"}, {"four", "bốn"}, {"fiveeeeeeeeeeeeee", "năm"}},
         vgRetyping, "Bạn cần ít nhất 5 từ hợp lệ để học bằng chức năng này (từ hợp lệ là từ không quá dài)."},
        {{{"one", "một"}, {"two", "hai"}}, vgMatching, "Bạn cần có ít nhất 5 từ trong danh sách để học bằng chức năng này!"},
    };
    for (const Case& c : cases) {
        // A new page for each case, because the shell collects messages and exactly one is
        // expected.
        GamePage f(c.words);
        base::TDexButton* button = c.kind == vgLearning ? f.page->cmdLearn
                                   : c.kind == vgMatching ? f.page->cmdMatch
                                                          : f.page->cmdRetype;
        // Not start(), which would also tick the timer and run a frame: here the click alone must
        // give the message and leave the show timer off.
        button->OnClick(button);
        ASSERT_EQ(f.shell.shown.size(), 1u) << c.message;
        EXPECT_EQ(f.shell.shown[0], QString::fromUtf8(c.message));
        EXPECT_FALSE(f.page->timeShowTask->Enabled());
        EXPECT_TRUE(f.page->InputMode());
        EXPECT_TRUE(f.page->layoutInput->Visible());
        EXPECT_FALSE(f.page->layoutLearning->Visible());
        // A disabled button marks the current mode. Input mode never ended, so its button stays
        // disabled and the game's button can still be pressed.
        EXPECT_FALSE(f.page->cmdInput->Enabled());
        EXPECT_TRUE(button->Enabled());
    }
}

TEST(VocUserGames, BufferRequestsAnswerAFreshCopyOfTheWordSoundOnly)
{
    GamePage f(kFiveWords);
    ASSERT_EQ(f.page->WordList().size(), 5u);
    f.page->WordList()[1]->SoundBuffer = QByteArray("ID3-river-sound");
    QByteArray first, second;
    EXPECT_TRUE(f.page->PlayerRequireBuffer(1, 1, first));
    EXPECT_TRUE(f.page->PlayerRequireBuffer(1, 1, second));
    EXPECT_EQ(first, QByteArray("ID3-river-sound"));
    EXPECT_EQ(second, first);
    // Each request hands bytes of its own: the scene may free or keep them.
    EXPECT_NE(first.constData(), second.constData());
    EXPECT_NE(first.constData(), f.page->WordList()[1]->SoundBuffer.constData());
    // Refused are a negative place, 5 as the first past the end of five words, 6, and kinds other
    // than 1. The last pair is a valid request for "apple", whose sound has not been loaded.
    const std::pair<int, int> none[] = {{1, -1}, {1, 5}, {1, 6}, {2, 1}, {0, 1}, {1, 0}};
    for (const auto& [kind, index] : none) {
        QByteArray buffer("old");
        EXPECT_FALSE(f.page->PlayerRequireBuffer(kind, index, buffer)) << kind << " " << index;
    }
    // Through the viewer's handler: numbers as the scene sends them, text that is no number.
    QByteArray buffer;
    f.page->Player->Play();
    EXPECT_TRUE(f.page->Player->OnRequireBuffer(f.scene(), QStringLiteral("1"), QStringLiteral("1"), buffer));
    // Text that is not a whole number is refused. Reading "x" or "1.5" as 0 would turn a bad
    // request into one for another kind or word.
    EXPECT_FALSE(f.page->Player->OnRequireBuffer(f.scene(), QStringLiteral("x"), QStringLiteral("1"), buffer));
    EXPECT_FALSE(f.page->Player->OnRequireBuffer(f.scene(), QStringLiteral("1"), QStringLiteral("1.5"), buffer));
}

TEST(VocUserGames, AGameThatDoesNotOpenGoesBackToInputMode)
{
    GamePage f(kFiveWords);
    QTemporaryDir empty;
    base::TPathAlias elsewhere;
    // An empty directory stands behind the alias, so the scene file cannot be found while the rest
    // of the start runs normally.
    elsewhere.SetPath(empty.path());
    f.page->Player->SetAlias(&elsewhere);
    f.start(f.page->cmdRetype);
    ASSERT_FALSE(f.shell.shown.empty());
    // Only the newest message is compared, since other messages may come before it when the words
    // have no sound at hand.
    EXPECT_EQ(f.shell.shown.back(), kVocGameOpenFailed);
    EXPECT_TRUE(f.page->InputMode());
    EXPECT_EQ(f.page->GameKind(), 0);
    EXPECT_TRUE(f.page->layoutInput->Visible());
    EXPECT_FALSE(f.page->layoutLearning->Visible());
    EXPECT_FALSE(f.page->panLoading->Visible());
    EXPECT_TRUE(f.page->panTitle->Enabled());
    EXPECT_FALSE(f.page->cmdInput->Enabled());
    EXPECT_TRUE(f.page->cmdRetype->Enabled());
    // The local alias is destroyed before the page, so the viewer is given the program's alias
    // again and keeps no pointer to a dead object during teardown.
    f.page->Player->SetAlias(f.dm->AppAlias);
}

TEST(VocUserGames, RetypingIsPlayedToItsScoreThroughThePage)
{
    GamePage f(kFiveWords);
    // One sound out of five is not enough: the other four words are still without theirs, so the
    // page checks for internet and shows the offline message.
    f.page->WordList()[0]->SoundBuffer = QByteArray("ID3-apple");
    f.start(f.page->cmdRetype);
    ASSERT_EQ(f.page->GameKind(), vgRetyping);
    EXPECT_TRUE(f.shell.shown.size() == 1 && f.shell.shown[0] == kVocGameNoSoundOffline)
        << "no sound at hand and no internet: the learner is told, the game starts anyway";
    EXPECT_EQ(f.internetChecks, 1);
    EXPECT_FALSE(f.page->InputMode());
    EXPECT_TRUE(f.page->layoutLearning->Visible());
    EXPECT_FALSE(f.page->layoutInput->Visible());
    EXPECT_FALSE(f.page->panLoading->Visible());
    EXPECT_FALSE(f.page->cmdSettings->Visible());
    EXPECT_FALSE(f.page->cmdRetype->Enabled());
    EXPECT_TRUE(f.page->cmdInput->Enabled() && f.page->cmdLearn->Enabled() && f.page->cmdMatch->Enabled());
    EXPECT_EQ(f.count(100), 1) << "the scene asks for the keyboard when it starts";
    EXPECT_TRUE(f.page->Player->IsFocused());
    EXPECT_EQ(f.text("Note"), "Một số từ chưa có phát âm trên máy này.");
    f.save("vocabulary_games_retyping_start");

    // Every word comes once; the first typed wrong, the others right.
    const auto wordOf = WordOfMeaning(kFiveWords);
    // The scene chooses the order, so the words asked are collected and compared after sorting.
    std::vector<std::string> asked;
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(f.text("Progress"), "Từ " + std::to_string(n + 1) + "/5");
        const std::string meaning = f.text("Meaning");
        ASSERT_EQ(wordOf.count(meaning), 1u) << meaning;
        asked.push_back(wordOf.at(meaning));
        // The newest sound request must be for the word now asked. The scene sends a place in the
        // list, so the expected number is looked up through the meaning on show.
        EXPECT_EQ(f.requests.back(), int(std::find_if(kFiveWords.begin(), kFiveWords.end(), [&](const Word& w) {
                                             return meaning == w.meaning;
                                         }) - kFiveWords.begin()));
        f.click("Answer");
        // Right answers are typed in capitals, which shows that upper and lower case count as the
        // same.
        f.type(n == 0 ? QStringLiteral("wrong") : QString::fromStdString(wordOf.at(meaning)).toUpper());
        f.click("Check");
        if (n == 0)
            EXPECT_EQ(f.text("Result"), "Chưa đúng. Từ đúng là: " + wordOf.at(meaning));
        else
            EXPECT_EQ(f.text("Result"), "Đúng rồi! " + wordOf.at(meaning) + ": " + meaning);
        f.click("Next");
    }
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"apple", "green", "house", "river", "school"}));
    EXPECT_EQ(f.count(101), 4);
    EXPECT_EQ(f.count(102), 1);
    EXPECT_EQ(f.count(103), 1);
    // The value sent with the end event is the score: five words less the one typed wrong. The
    // final text must show the same number.
    EXPECT_EQ(f.lastValue(103), 4);
    EXPECT_TRUE(f.visible("Final"));
    EXPECT_EQ(f.text("Final"), "Hoàn thành! Bạn gõ đúng 4/5 từ.");
    f.save("vocabulary_games_retyping_end");

    // Back to input mode.
    f.page->cmdInput->OnClick(f.page->cmdInput);
    EXPECT_TRUE(f.page->InputMode());
    // Leaving for input mode also stops the scene instead of only hiding it.
    EXPECT_FALSE(f.page->Player->Playing());
    EXPECT_TRUE(f.page->layoutInput->Visible());
    EXPECT_FALSE(f.page->layoutLearning->Visible());
    EXPECT_TRUE(f.page->cmdSettings->Visible());
    EXPECT_FALSE(f.page->cmdInput->Enabled());
    EXPECT_TRUE(f.page->cmdRetype->Enabled());
}

// Compares contents, since the left side is a std::string. Returns -1 for an unknown word, so
// callers check the result before using it as an index.
int IndexOfWord(const std::vector<Word>& words, const std::string& word)
{
    for (std::size_t i = 0; i < words.size(); ++i)
        if (word == words[i].word)
            return int(i);
    return -1;
}

TEST(VocUserGames, LearningShowsEachWordAndAsksItBack)
{
    // "go" is too short to learn: it is no item, and the others keep their places.
    const std::vector<Word> words = {{"apple", "quả táo"}, {"go", "đi"}, {"river", "dòng sông"}, {"house", "ngôi nhà"}};
    GamePage f(words);
    // With every sound marked ready before the start, the page has no reason to check for internet
    // or show a message; both are verified below.
    for (const auto& w : f.page->WordList())
        w->SoundReady = true;
    f.start(f.page->cmdLearn);
    ASSERT_EQ(f.page->GameKind(), vgLearning);
    EXPECT_EQ(f.page->WordListText(), QStringLiteral("apple:quả táo\\0\r\nriver:dòng sông\\2\r\nhouse:ngôi nhà\\3"));
    EXPECT_TRUE(f.shell.shown.empty()) << "every sound at hand: no message";
    EXPECT_EQ(f.internetChecks, 0);
    EXPECT_EQ(f.text("Note"), "");
    EXPECT_FALSE(f.page->cmdLearn->Enabled());
    f.save("vocabulary_games_learning_start");

    std::vector<std::string> learnt;
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(f.text("Progress"), "Từ " + std::to_string(n + 1) + "/3");
        const std::string word = f.text("Word");
        // Looked up in the whole list, "go" included, because the scene's sound requests use those
        // places: "river" is 2, although it is only the second item.
        const int index = IndexOfWord(words, word);
        ASSERT_GE(index, 0) << word;
        learnt.push_back(word);
        EXPECT_TRUE(f.visible("Word"));
        EXPECT_EQ(f.text("Meaning"), words[std::size_t(index)].meaning);
        EXPECT_EQ(f.requests.back(), index) << "the word is spoken as it is shown";
        EXPECT_FALSE(f.visible("Choice1"));
        f.click("Next");
        // Asked back: the meaning and two words of the list, one of them the right one.
        EXPECT_FALSE(f.visible("Word"));
        EXPECT_EQ(f.text("Meaning"), words[std::size_t(index)].meaning);
        const std::string a = f.text("Choice1"), b = f.text("Choice2");
        ASSERT_TRUE(a == word || b == word) << a << " " << b;
        EXPECT_NE(a, b);
        // The other choice must also be a word of the list, not made-up text.
        EXPECT_GE(IndexOfWord(words, a == word ? b : a), 0);
        // Only the second word is answered wrong, which gives the expected two right and one
        // wrong.
        const bool wrong = n == 1;
        // Picks the right choice normally and the other one when a mistake is wanted. If Choice1
        // holds the word and wrong is true, the comparison gives false and Choice2 is clicked.
        f.click((a == word) != wrong ? "Choice1" : "Choice2");
        EXPECT_EQ(f.text("Result"), wrong ? "Chưa đúng. Từ đúng là: " + word
                                          : "Đúng rồi! " + word + ": " + words[std::size_t(index)].meaning);
        // A second click does not count again.
        f.click("Choice1");
        f.click("Next");
    }
    std::sort(learnt.begin(), learnt.end());
    EXPECT_EQ(learnt, (std::vector<std::string>{"apple", "house", "river"}));
    // Three answers gave three events, so the extra click on Choice1 after each answer raised
    // neither a right nor a wrong one.
    EXPECT_EQ(f.count(101), 2);
    EXPECT_EQ(f.count(102), 1);
    ASSERT_EQ(f.count(103), 1);
    EXPECT_EQ(f.lastValue(103), 2);
    EXPECT_EQ(f.text("Final"), "Hoàn thành! Bạn nhớ đúng 2/3 từ.");
    f.save("vocabulary_games_learning_end");
}

TEST(VocUserGames, MatchingPairsEveryWordWithItsMeaningInRoundsOfFive)
{
    // Seven words do not divide into rounds of five. The second round has two words left and fills
    // up with three already seen, which makes ten pairs in all.
    const std::vector<Word> words = {{"apple", "quả táo"}, {"river", "dòng sông"},   {"house", "ngôi nhà"},
                                     {"school", "trường học"}, {"green", "màu xanh lá"}, {"bread", "bánh mì"},
                                     {"window", "cửa sổ"}};
    GamePage f(words);
    f.start(f.page->cmdMatch);
    ASSERT_EQ(f.page->GameKind(), vgMatching);
    EXPECT_EQ(f.count(100), 1);
    f.save("vocabulary_games_matching_start");
    const auto wordOf = WordOfMeaning(words);
    const char* const wordSlots[] = {"W1", "W2", "W3", "W4", "W5"};
    const char* const meaningSlots[] = {"M1", "M2", "M3", "M4", "M5"};
    std::set<std::string> seen;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(f.text("Progress"), "Lượt " + std::to_string(round + 1) + "/2");
        // Every meaning on the right belongs to one word on the left.
        std::map<std::string, const char*> slotOfMeaning;
        // Maps each word to the slot that shows its meaning, since the two columns need not be in
        // the same order. at() throws if a slot shows text that is no meaning from the list.
        for (const char* m : meaningSlots)
            slotOfMeaning[wordOf.at(f.text(m))] = m;
        for (const char* w : wordSlots)
            ASSERT_EQ(slotOfMeaning.count(f.text(w)), 1u) << f.text(w);
        if (round == 0) {
            // A meaning before any word, then a wrong pair.
            f.click("M1");
            EXPECT_EQ(f.text("Result"), "Hãy chọn một từ trước.");
            f.click("W1");
            EXPECT_EQ(f.requests.back(), IndexOfWord(words, f.text("W1"))) << "a word picked is spoken";
            // The meaning of the word in W2, clicked while W1 is picked, is sure to be a wrong
            // pair.
            const char* other = slotOfMeaning.at(f.text("W2"));
            f.click(other);
            EXPECT_EQ(f.text("Result"), "Chưa đúng, hãy thử lại.");
            EXPECT_EQ(f.count(102), 1);
            // The wrong event names the word that was picked, not the one the meaning belongs to.
            EXPECT_EQ(f.lastValue(102), IndexOfWord(words, f.text("W1")));
        }
        // Goes through all five words again, including W1 after its mistake, so each round ends
        // with every pair made.
        for (const char* w : wordSlots) {
            const std::string word = f.text(w);
            seen.insert(word);
            f.click(w);
            f.click(slotOfMeaning.at(word));
            EXPECT_EQ(f.lastValue(101), IndexOfWord(words, word));
        }
        if (round == 0) {
            EXPECT_EQ(f.text("Result"), "Xong lượt này! Bấm Tiếp để sang lượt sau.");
            f.click("Next");
        }
    }
    EXPECT_EQ(seen.size(), words.size()) << "the last round takes the words left";
    EXPECT_EQ(f.count(101), 10);
    EXPECT_EQ(f.count(102), 1);
    ASSERT_EQ(f.count(103), 1);
    // The score counts pairs made at the first try. W1 of the first round was matched in the end,
    // so there are ten right events but only nine points.
    EXPECT_EQ(f.lastValue(103), 9);
    EXPECT_EQ(f.text("Final"), "Hoàn thành! Bạn ghép đúng ngay 9/10 từ.");
    f.save("vocabulary_games_matching_end");

    // Another game from this one starts at once, the pressed button marking it.
    f.start(f.page->cmdRetype);
    EXPECT_EQ(f.page->GameKind(), vgRetyping);
    EXPECT_FALSE(f.page->cmdRetype->Enabled());
    EXPECT_TRUE(f.page->cmdMatch->Enabled());
    // Retyping has no rounds: all seven words fit it and are asked one after another.
    EXPECT_EQ(f.text("Progress"), "Từ 1/7");
}

TEST(VocUserGames, TheViewerFollowsTheLearningAreaAndTheActivation)
{
    // The page's title strip is 48 high: the learning area is 745 x 553.
    GamePage f(kFiveWords, 745, 601);
    // 601 less the title strip's 48 leaves the 553 high area whose numbers were already checked
    // for GameViewBounds; here the real control must follow them.
    f.start(f.page->cmdMatch);
    ASSERT_EQ(f.page->GameKind(), vgMatching);
    ASSERT_NEAR(f.page->layoutLearning->Width(), 745, 0.01);
    ASSERT_NEAR(f.page->layoutLearning->Height(), 553, 0.01);
    EXPECT_NEAR(f.page->Player->Width(), 1179.73, 0.01);
    EXPECT_NEAR(f.page->Player->Height(), 553, 0.01);
    EXPECT_NEAR(f.page->Player->Position().x(), -217.37, 0.01);
    EXPECT_NEAR(f.page->Player->Position().y(), 0, 0.01);
    // Taller than wide: the full width, centred from top to bottom.
    f.form->SetClientSize(500, 748);
    EXPECT_NEAR(f.page->Player->Width(), 500, 0.01);
    EXPECT_NEAR(f.page->Player->Height(), 234.375, 0.01);
    // The area is now 500 x 700, the form's height less the strip. The player is 500 x 15 / 32 =
    // 234.375 high, which leaves 232.81 above and below.
    EXPECT_NEAR(f.page->Player->Position().y(), (700 - 234.375) / 2, 0.01);

    f.page->ActiveChanged(false);
    EXPECT_TRUE(f.page->Player->Pausing());
    f.page->ActiveChanged(true);
    EXPECT_FALSE(f.page->Player->Pausing());
    // Coming back to the page must return the keyboard to the player as well, or typing would no
    // longer reach the game.
    EXPECT_TRUE(f.page->Player->IsFocused());
}

// A word whose sound is neither loaded nor in a pack is not waited for inside the scene's
// frame: the request is answered with nothing at once while the sound comes from the server in
// the background, and the next request hands it over.
TEST(VocUserGames, ASoundNotAtHandIsFetchedInTheBackgroundForTheNextRequest)
{
    test::TScriptedHttpServer server;
    const QByteArray mp3("ID3-apple-from-the-server");
    server.On("/DicSounds/012/00012345.mp3",
              test::TScriptedHttpServer::BodyHandler(mp3, test::TScriptedHttpServer::TBodyAnswer::Whole));
    QTemporaryDir data;
    dictionaries::TDictManager dict;
    dict.Open(data.path(), data.path());
    dict.SetServerBaseUrl(server.Url(QStringLiteral("/")));
    dictionaries::test::FakeRecord apple(QStringLiteral("apple"));
    // A sound position of 12345 is asked from the server as file 00012345.mp3 in folder 012, the
    // path the scripted answer is registered for.
    apple.SoundPos = 12345;
    dictionaries::test::FakeDictTable table({apple});
    // Connected before the page is built, because the page finds out which words have a sound
    // while it loads its list.
    dict.SetDicDatabase(&table);
    {
        // "kiwi" is not in the dictionary table, so it is the word without a sound. The inner
        // block destroys the page before the table is disconnected.
        GamePage f({{"apple", "quả táo"}, {"kiwi", "quả kiwi"}});
        ASSERT_TRUE(f.page->WordList()[0]->HasSound);
        ASSERT_FALSE(f.page->WordList()[0]->SoundReady);
        QByteArray buffer;
        EXPECT_FALSE(f.page->PlayerRequireBuffer(1, 0, buffer));
        EXPECT_TRUE(dict.SoundFetching()) << "answered at once, fetched behind";
        // The wait has a limit, so a fetch that never ends fails the test instead of hanging it.
        ASSERT_TRUE(test::SpinUntil([&] { return !dict.SoundFetching(); }, 10000));
        EXPECT_TRUE(f.page->PlayerRequireBuffer(1, 0, buffer));
        EXPECT_EQ(buffer, mp3);
        // Kept by the word: the next request asks nobody.
        EXPECT_TRUE(f.page->PlayerRequireBuffer(1, 0, buffer));
        EXPECT_FALSE(f.page->PlayerRequireBuffer(1, 1, buffer)) << "a word without a sound";
        EXPECT_FALSE(dict.SoundFetching());
        // A single logged request for three calls about "apple" shows that the later answers came
        // from the word's own buffer.
        EXPECT_EQ(server.Log().size(), 1);
    }
    // The table was declared after the dictionary and is destroyed before it, so it is
    // disconnected here while both still exist.
    dict.SetDicDatabase(nullptr);
}

} // namespace
} // namespace lumora::lessons
