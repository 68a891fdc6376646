// The crossword's frame over the shipped program data: the player's place at 32 : 15, the word
// sounds it hands the scene for record numbers of "CRWWords.oda", the keyboard query, the
// look-ups, a scene that does not open, and the shipped crossword solved through the frame
// under a driven clock with clicks and keys.

#include "lessons/common/game_view.h"
#include "lessons/writing/crossword_frame.h"

#include "base/core/path_alias.h"
#include "base/draw/dib_context.h"
#include "base/imagelist/controls/adv_panel.h"
#include "controls/fx_label.h"
#include "controls/keyboard_service.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "dictionaries/core/dict_sounds.h"
#include "dictionaries/module/dict_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_sounds.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/text_field_object.h"
#include "scene/script/script_host_impl.h"
#include "scene/viewer/player.h"
#include "scene/viewer/viewer.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "support/loopback_http.h"
#include "support/test_output.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lessons::TLMCrosswordFrm;

struct RecordingShell : services::FakeShell {
    std::vector<QString> lookedUp;
    std::vector<bool> references;
    void SearchEDic(const QString& word, int, bool, bool, bool) override { lookedUp.push_back(word); }
    void ShowReferences(bool show) override { references.push_back(show); }
};

QString ProgramData() { return qEnvironmentVariable("LUMORA_PROGRAM_DATA"); }

std::string TextOf(const scene::TDGObjBase& object)
{
    double number = 0;
    QString text;
    scene::TDGObjBase* other = nullptr;
    object.GetValue(scene::pcText, number, text, other);
    return text.toStdString();
}

// The words of the shipped table, in record order.
std::vector<QString> TableWords()
{
    database::TODFFile table(QDir(ProgramData()).filePath(lessons::kCrosswordWords), database::kOdfReadOnly);
    std::vector<QString> words;
    for (std::uint32_t r = 1; table.odfState == 0 && r <= table.Reccount(); ++r) {
        table.Go(r);
        words.push_back(table.StringValue(QStringLiteral("Word")));
    }
    return words;
}

// A frame filling a form, over the program data with its dictionary, the scene kinds and the
// script host; the frame goes before the rest.
struct Crossword {
    explicit Crossword(float width = 1280, float height = 600, bool withDictionary = true)
    {
        scene::RegisterSceneObjectKinds();
        // The scripting language with its functions, as the program starts it.
        scene::RegisterSceneScriptHost();
        services::SetLumMainFrm(&shell);
        if (withDictionary)
            dict.Open(ProgramData(), QString(), ProgramData() + QStringLiteral("/Data"));
        form = std::make_unique<ui::TForm>();
        form->SetClientSize(width, height);
        frame = new TLMCrosswordFrm(form.get());
        frame->SetParent(form.get());
        frame->SetAlign(ui::TAlignLayout::Client);
    }
    ~Crossword()
    {
        form.reset();
        services::SetLumMainFrm(nullptr);
        scene::SetScriptHost(nullptr);
        controls::SetAlwaysShowVirtualKeyboard(false);
    }
    // The timer's tick under a driven clock; the player's frames run only from Frame().
    void start()
    {
        frame->Player->CreatePlayer();
        player().SetClock([this] { return now; });
        player().SetProcessMessages([] {});
        frame->Timer1Timer(frame->Timer1);
    }
    scene::TDGPlayer& player() { return *frame->Player->Player(); }
    scene::TDGScene& scene() { return player().MainScene(); }
    scene::TDGObjBase* object(const QString& name)
    {
        scene::TDGObjBase* o = scene().GetObjectName(name);
        EXPECT_NE(o, nullptr) << name.toStdString();
        return o;
    }
    void Frame()
    {
        now += scene::TDGPlayer::kFrameInterval;
        player().Timer()->OnTimer(player().Timer());
        audio::AdvanceClock(scene::TDGPlayer::kFrameInterval);
    }
    // A click at the middle of a scene object, in the viewer's coordinates.
    void click(const QString& name)
    {
        scene::TDGObjBase* o = object(name);
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(o->GetObjectVisible()) << name.toStdString();
        const QSizeF scale = player().SceneScale();
        const QPointF at((o->Fx + o->FWidth / 2) * scale.width(), (o->Fy + o->FHeight / 2) * scale.height());
        player().GestureDown(at);
        player().GestureUp(at, scene::TMouseGestureInfo{});
        Frame();
    }
    bool request(const QString& id, const QString& data, QByteArray& buffer)
    {
        return frame->Player->OnRequireBuffer(scene(), id, data, buffer);
    }
    QImage shot() { return form->PaintToImage(); }

    services::TLMDataObj dm;
    dictionaries::TDictManager dict;
    RecordingShell shell;
    std::unique_ptr<ui::TForm> form;
    TLMCrosswordFrm* frame = nullptr;
    qint64 now = 1000;
};

TEST(CrosswordFrame, ThePlayerStandsAt32To15InTheMiddleOfTheFrame)
{
    struct Case {
        float w, h;
        QRectF player;
    };
    const Case cases[] = {
        {1280, 600, QRectF(0, 0, 1280, 600)},
        {1024, 768, QRectF(-307.2, 0, 1638.4, 768)},
        {600, 800, QRectF(0, 259.375, 600, 281.25)},
        {700, 700, QRectF(0, 185.9375, 700, 328.125)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const QRectF r = lessons::GameViewBounds(QSizeF(c.w, c.h));
        EXPECT_NEAR(r.x(), c.player.x(), 1e-3);
        EXPECT_NEAR(r.y(), c.player.y(), 1e-3);
        EXPECT_NEAR(r.width(), c.player.width(), 1e-3);
        EXPECT_NEAR(r.height(), c.player.height(), 1e-3);
    }
    // The frame keeps its player there as it is resized.
    Crossword f(1024, 768);
    EXPECT_EQ(f.frame->Title, QStringLiteral("Crossword Puzzle"));
    f.start();
    ASSERT_TRUE(f.frame->Player->Visible());
    EXPECT_FALSE(f.frame->panLoading->Visible());
    // Without the on-screen keyboard the scene keeps its own keys hidden.
    if (!os::ScrollBarsAutoShowing()) {
        EXPECT_FALSE(f.object(QStringLiteral("KeyQ"))->GetObjectVisible());
    }
    EXPECT_NEAR(f.frame->Player->Position().x(), -307.2, 1e-3);
    EXPECT_NEAR(f.frame->Player->Width(), 1638.4, 1e-3);
    f.form->SetClientSize(600, 800);
    EXPECT_NEAR(f.frame->Player->Position().y(), 259.375, 1e-3);
    EXPECT_NEAR(f.frame->Player->Height(), 281.25, 1e-3);
    f.Frame();
    // The frame's colour around the player, with its white outline.
    lumora::test::SaveTestOutput(f.shot(), QStringLiteral("crossword_frame_portrait"));
    const QImage shot = f.shot();
    EXPECT_EQ(shot.pixelColor(300, 100).rgb(), QColor(0x2E, 0x3F, 0x53).rgb());
}

TEST(CrosswordFrame, WordSoundsForRecordNumbersWithinTheTableOnly)
{
    const std::vector<QString> words = TableWords();
    ASSERT_GE(words.size(), 200u);
    Crossword f;
    if (f.dict.WordSoundWithoutWaiting(words.front()).isEmpty())
        GTEST_SKIP() << "the build has not made the dictionary's sound pack";
    f.start();
    const QString count = QString::number(words.size());
    const QString beyond = QString::number(words.size() + 1);
    struct Case {
        QString id, data;
        QString word; // empty: no buffer
    };
    // The record before an out-of-range number must not be heard for it.
    const Case cases[] = {
        {QStringLiteral("1"), QStringLiteral("1"), words.front()},
        {QStringLiteral("1"), QStringLiteral("0"), QString()},
        {QStringLiteral("1"), count, words.back()},
        {QStringLiteral("1"), beyond, QString()},
        {QStringLiteral("1"), QStringLiteral("-3"), QString()},
        {QStringLiteral("2"), QStringLiteral("1"), QString()},
        {QStringLiteral("1"), QStringLiteral("x"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString() + " " + c.data.toStdString());
        QByteArray buffer;
        const bool answered = f.request(c.id, c.data, buffer);
        EXPECT_EQ(answered, !c.word.isEmpty());
        if (c.word.isEmpty()) {
            EXPECT_TRUE(buffer.isEmpty());
        } else {
            EXPECT_EQ(buffer, f.dict.GetWordSound(c.word));
        }
    }
    // The table opened for the first request and stays open.
    EXPECT_TRUE(f.frame->odfWords()->Active());
}

TEST(CrosswordFrame, AWordWithoutASoundAnswersNoBuffer)
{
    // A dictionary without tables or packs knows no word's sound, and no server is set to
    // fetch one from: the scene gets no buffer and goes on.
    Crossword f(1280, 600, false);
    f.start();
    for (const char* n : {"1", "2", "200"}) {
        QByteArray buffer;
        EXPECT_FALSE(f.request(QStringLiteral("1"), QString::fromLatin1(n), buffer)) << n;
        EXPECT_TRUE(buffer.isEmpty());
    }
    EXPECT_FALSE(f.dict.SoundFetching());
}

// Without the sound pack the word's sound lives on the content server: the scene's request
// never waits for it. The first request answers no buffer and starts the download in the
// background; once it is in, the next request for that record gets it.
TEST(CrosswordFrame, ASoundFromTheServerIsFetchedInTheBackgroundForTheNextRequest)
{
    const std::vector<QString> words = TableWords();
    ASSERT_FALSE(words.empty());
    Crossword f(1280, 600, false);
    f.dict.Open(ProgramData(), QString());
    const std::int64_t n = f.dict.SoundPosOfWord(words.front());
    if (n <= 0)
        GTEST_SKIP() << "the build has not made the dictionary with its sounds";
    ASSERT_TRUE(f.dict.SoundFromPack(n).isEmpty());
    test::TScriptedHttpServer server;
    const QByteArray mp3 = "ID3 the word's sound";
    const QByteArray path = "/" + dictionaries::SoundServerPath(n).toLatin1();
    server.On(path, test::TScriptedHttpServer::BodyHandler(mp3, test::TScriptedHttpServer::TBodyAnswer::Whole));
    f.dict.SetServerBaseUrl(server.Url(QStringLiteral("/")));
    f.start();

    QByteArray buffer;
    EXPECT_FALSE(f.request(QStringLiteral("1"), QStringLiteral("1"), buffer));
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_TRUE(f.dict.SoundFetching());
    ASSERT_TRUE(test::SpinUntil([&] { return !f.dict.SoundFetching(); }, 10000));
    EXPECT_TRUE(f.request(QStringLiteral("1"), QStringLiteral("1"), buffer));
    EXPECT_EQ(buffer, mp3);
    EXPECT_EQ(server.Log().count(QStringLiteral("GET ") + QString::fromLatin1(path)), 1);
}

TEST(CrosswordFrame, TheKeyboardQueryAndTheLookUps)
{
    Crossword f;
    f.start();
    const bool touch = os::ScrollBarsAutoShowing();
    struct Case {
        const char* name;
        bool touchScrolling, alwaysKeyboard;
        float value; // -5: left unanswered
    };
    const Case cases[] = {
        {"UseKeyboard", false, false, 0},
        {"UseKeyboard", false, true, 1},
        {"UseKeyboard", true, false, 1},
        {"usekeyboard", true, true, -5},
        {"USEKEYBOARD", false, true, -5},
        {"Other", true, true, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        os::SetScrollBarsAutoShowing(c.touchScrolling);
        controls::SetAlwaysShowVirtualKeyboard(c.alwaysKeyboard);
        float value = -5;
        f.frame->Player->OnQueryValue(f.scene(), QString::fromLatin1(c.name), value);
        EXPECT_EQ(value, c.value);
    }
    os::SetScrollBarsAutoShowing(touch);

    // Only string event 255 with a word looks it up, trimmed.
    const struct {
        int number;
        const char* text;
    } events[] = {{254, "apple"}, {255, "   "}, {255, ""}, {255, " apple "}, {1, "bird"}};
    for (const auto& e : events)
        f.frame->Player->OnStringEvent(f.scene(), nullptr, e.number, QString::fromLatin1(e.text));
    EXPECT_EQ(f.shell.lookedUp, std::vector<QString>{QStringLiteral("apple")});
    // The references panel was put away when the frame was made.
    EXPECT_EQ(f.shell.references, std::vector<bool>{false});
}

TEST(CrosswordFrame, ASceneThatDoesNotOpenShowsTheFailure)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray bytes; // null: no file
    } cases[] = {{"missing", QByteArray()}, {"damaged", QByteArray("not a scene file at all")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        if (!c.bytes.isNull()) {
            QFile out(QDir(folder).filePath(lessons::kCrosswordScene));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        base::TPathAlias alias;
        alias.SetPath(folder);
        Crossword f;
        f.frame->Player->SetAlias(&alias);
        EXPECT_TRUE(f.frame->panLoading->Visible());
        f.start();
        EXPECT_FALSE(f.frame->Player->Visible());
        EXPECT_FALSE(f.frame->panLoading->Visible());
        EXPECT_TRUE(f.frame->ltError->Visible());
        EXPECT_EQ(f.frame->lbError->Text(), QStringLiteral("Không mở được game!"));
        EXPECT_FALSE(f.frame->Timer1->Enabled());
        if (!c.bytes.isNull())
            lumora::test::SaveTestOutput(f.shot(), QStringLiteral("crossword_frame_failed"));
    }
}

// The shipped crossword: each clue chosen, its word typed (on the scene's keys for some, on
// the keyboard for the others) and checked; one wrong word first. Every right word fills its
// cells, asks the host for its sound by record number and is heard.
TEST(CrosswordFrame, TheShippedCrosswordIsSolvedThroughTheFrame)
{
    struct Clue {
        const char* word;
        int record;
    };
    const Clue clues[] = {{"cheap", 36}, {"quiet", 123}, {"school", 131}, {"talk", 154}, {"aunt", 187},
                          {"kiss", 91},  {"wolf", 171},  {"cold", 43},    {"cool", 223}, {"water", 166}};
    const std::vector<QString> words = TableWords();
    for (const Clue& c : clues) {
        ASSERT_LE(std::size_t(c.record), words.size());
        EXPECT_EQ(words[std::size_t(c.record - 1)], QString::fromLatin1(c.word)) << "the scene names the word by record";
    }
    Crossword f;
    controls::SetAlwaysShowVirtualKeyboard(true);
    std::vector<std::pair<QString, QString>> requests;
    const auto answer = f.frame->Player->OnRequireBuffer;
    f.frame->Player->OnRequireBuffer = [&](scene::TDGScene& s, const QString& id, const QString& data, QByteArray& b) {
        requests.emplace_back(id, data);
        return answer(s, id, data, b);
    };
    f.start();
    ASSERT_TRUE(f.frame->Player->Visible());
    f.Frame();
    f.Frame();
    auto* field = dynamic_cast<scene::TDGObjTextfield*>(f.object(QStringLiteral("Answer")));
    scene::TDGObjBase* result = f.object(QStringLiteral("Result"));
    ASSERT_TRUE(field && result);
    // With the keyboard in use the scene shows its own keys.
    EXPECT_TRUE(f.object(QStringLiteral("KeyQ"))->GetObjectVisible());
    EXPECT_TRUE(f.object(QStringLiteral("KeyBack"))->GetObjectVisible());
    lumora::test::SaveTestOutput(f.shot(), QStringLiteral("crossword_start"));

    // Checking before a clue was chosen, and a wrong word.
    f.click(QStringLiteral("Check"));
    EXPECT_EQ(TextOf(*result), "Hãy chọn một gợi ý trước.");
    f.click(QStringLiteral("Clue1"));
    EXPECT_EQ(f.scene().FocusedObject(), field);
    for (QChar ch : QStringLiteral("chip"))
        f.player().KeyPress(ch);
    f.Frame();
    f.click(QStringLiteral("Check"));
    EXPECT_EQ(TextOf(*result), "Chưa đúng, hãy thử lại.");
    EXPECT_EQ(TextOf(*f.object(QStringLiteral("Cell_1_2"))), "");
    EXPECT_TRUE(requests.empty());

    const bool sounds = !f.dict.WordSoundWithoutWaiting(QStringLiteral("cheap")).isEmpty();
    for (int i = 0; i < 10; ++i) {
        const Clue& c = clues[i];
        const QString word = QString::fromLatin1(c.word);
        SCOPED_TRACE(c.word);
        f.click(QStringLiteral("Clue%1").arg(i + 1));
        EXPECT_EQ(field->GetText(), QString());
        if (i % 2 == 0) {
            // On the scene's keys, with a slip taken back.
            f.click(QStringLiteral("KeyZ"));
            f.click(QStringLiteral("KeyBack"));
            for (QChar ch : word)
                f.click(QStringLiteral("Key") + ch.toUpper());
        } else {
            for (QChar ch : word)
                f.player().KeyPress(ch);
            f.Frame();
        }
        EXPECT_EQ(field->GetText().toLower(), word);
        const qsizetype before = requests.size();
        f.click(QStringLiteral("Check"));
        ASSERT_EQ(requests.size(), std::size_t(before + 1));
        EXPECT_EQ(requests.back(), std::make_pair(QStringLiteral("1"), QString::number(c.record)));
        if (sounds) {
            EXPECT_GT(f.scene().SoundManager().Count(), 0) << "the word is heard";
        }
        if (i < 9) {
            EXPECT_EQ(TextOf(*result).rfind("Đúng rồi! " + std::string(c.word) + ":", 0), 0u) << TextOf(*result);
        }
        // The look-up hands the word typed to the references panel.
        f.click(QStringLiteral("LookUp"));
        ASSERT_FALSE(f.shell.lookedUp.empty());
        EXPECT_EQ(f.shell.lookedUp.back().toLower(), word);
        for (int k = 0; k < 5; ++k)
            f.Frame();
    }
    EXPECT_EQ(TextOf(*result), "Chúc mừng! Bạn đã giải xong ô chữ.");
    // Every cell holds its letter: the grid reads the words across and down.
    const struct {
        const char* cell;
        const char* letter;
    } grid[] = {{"Cell_1_2", "C"}, {"Cell_1_6", "P"}, {"Cell_4_1", "Q"}, {"Cell_6_8", "L"},
                {"Cell_9_5", "K"}, {"Cell_11_2", "R"}, {"Cell_6_3", "S"}, {"Cell_4_8", "W"}};
    for (const auto& g : grid)
        EXPECT_EQ(TextOf(*f.object(QString::fromLatin1(g.cell))), g.letter) << g.cell;
    lumora::test::SaveTestOutput(f.shot(), QStringLiteral("crossword_end"));
}

} // namespace
