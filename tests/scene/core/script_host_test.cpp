#include "scene/core/script_host.h"

#include "base/core/general_types.h"
#include "database/vietnamese.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/support/recording_script_host.h"
#include "scene/core/support/stub_kinds.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace lumora::scene {
namespace {

// A scene that counts the returns of its outermost runs.
class CountingScene : public TDGScene {
public:
    int OutermostReturns = 0;
    void OutermostRunReturned() override { ++OutermostReturns; }
};

// A scene with one object whose click macro is text, bound and ready to run.
struct OneMacro {
    test::RecordingScriptHost host;
    CountingScene scene;
    TDGObjBase* ball = nullptr;

    explicit OneMacro(const QString& text)
    {
        auto object = std::make_unique<test::TPictureStub>();
        object->FName = QStringLiteral("Ball");
        ball = object.get();
        scene.AddObject(std::move(object));
        SetClick(*ball, text);
    }
    void SetClick(TDGObjBase& object, const QString& text)
    {
        std::unique_ptr<TMacroList> macro = std::make_unique<TMacroList>(text);
        object.SetMacro(ecClick, macro);
        object.BindMacros();
    }
    RunResult Click() { return scene.RunMacro(ball, ecClick, ball->Macro(ecClick)); }
};

TEST(ScriptHostRuns, CopyBackOnlyFromACompletedRun)
{
    struct Case {
        const char* text;
        RunResult result;
        bool copied;
    };
    const Case cases[] = {
        {"handled:1\nsetKey:x\nappValue:7", RunResult::Completed, true},
        {"handled:1\nsetKey:x\nappValue:7\nerror", RunResult::RuntimeError, false},
        {"watchdog", RunResult::Watchdog, false},
        {"sceneGone", RunResult::SceneEnding, false},
    };
    for (const Case& c : cases) {
        OneMacro m(QString::fromLatin1(c.text));
        // Stopped runs leave what the macro had set so far in its variables.
        m.host.On(QStringLiteral("watchdog"), [](TDGScene&, TDGObjBase*) { return RunResult::Watchdog; });
        m.host.On(QStringLiteral("sceneGone"), [](TDGScene&, TDGObjBase*) { return RunResult::SceneEnding; });
        // Before the run the event values hold the event's parameters (a swipe's x).
        m.scene.EventValue1 = 120;
        m.scene.EventValue2 = 3;
        m.scene.EventString = QStringLiteral("old");
        EXPECT_EQ(m.Click(), c.result) << c.text;
        EXPECT_EQ(m.scene.EventValue1, c.copied ? 1 : 120) << c.text;
        EXPECT_EQ(m.scene.EventValue2, c.copied ? 7 : 3) << c.text;
        EXPECT_EQ(m.scene.EventString, c.copied ? QStringLiteral("x") : QStringLiteral("old")) << c.text;
        EXPECT_EQ(m.scene.OutermostReturns, 1) << c.text;
    }
}

TEST(ScriptHostRuns, CompletedRunThatSetsNothingLeavesTheValues)
{
    OneMacro m(QStringLiteral("nothing"));
    m.scene.EventValue1 = 5;
    m.scene.EventValue2 = 6;
    m.scene.EventString = QStringLiteral("k");
    EXPECT_EQ(m.Click(), RunResult::Completed);
    EXPECT_EQ(m.scene.EventValue1, 5);
    EXPECT_EQ(m.scene.EventValue2, 6);
    EXPECT_EQ(m.scene.EventString, QStringLiteral("k"));
}

TEST(ScriptHostRuns, EndingSceneStartsNoRunAndStopsTheRunningOne)
{
    OneMacro m(QStringLiteral("outer"));
    TDGObjBase& other = *m.scene.Object(0);
    int nested = -1;
    m.host.On(QStringLiteral("outer"), [&](TDGScene& scene, TDGObjBase*) {
        // The macro replaces its scene: the scene is marked ending and the replacement waits.
        scene.SetEnding(true);
        nested = static_cast<int>(scene.RunMacro(&other, ecClick, other.Macro(ecClick)));
        EXPECT_EQ(m.scene.OutermostReturns, 0); // the outer run is still active
        return RunResult::SceneEnding;
    });
    EXPECT_EQ(m.Click(), RunResult::SceneEnding);
    EXPECT_EQ(nested, static_cast<int>(RunResult::NotRun));
    EXPECT_EQ(m.host.Log.size(), 1u);
    EXPECT_EQ(m.scene.OutermostReturns, 1);
    EXPECT_EQ(m.Click(), RunResult::NotRun);

    // A run stops at the statement after its scene was marked, and hands nothing back.
    m.scene.SetEnding(false);
    m.SetClick(*m.ball, QStringLiteral("setKey:a\nending\nsetKey:b"));
    m.scene.EventString = QStringLiteral("old");
    EXPECT_EQ(m.Click(), RunResult::SceneEnding);
    EXPECT_EQ(m.scene.EventString, QStringLiteral("old"));
}

TEST(ScriptHostRuns, MacroReplacingItsOwnListRunsToItsEnd)
{
    OneMacro m(QStringLiteral("replace"));
    m.host.On(QStringLiteral("replace"), [&](TDGScene&, TDGObjBase* sender) {
        m.SetClick(*sender, QStringLiteral("new"));
        sender->ClearMacros();
        m.SetClick(*sender, QStringLiteral("newer"));
        return RunResult::Completed;
    });
    EXPECT_EQ(m.Click(), RunResult::Completed);
    EXPECT_TRUE(m.host.Log.at(0).macroAlive);
    EXPECT_EQ(m.ball->Macro(ecClick)->Source(), QStringLiteral("newer"));
    EXPECT_EQ(m.Click(), RunResult::Completed);
    EXPECT_TRUE(m.host.Log.at(1).macroAlive);
    EXPECT_EQ(m.host.Log.at(1).sender, QStringLiteral("Ball"));
}

TEST(ScriptHostRunLater, BodiesRunInOrderAfterTheRunsAndOncePerDrain)
{
    OneMacro m(QStringLiteral("start"));
    std::vector<QString> ran;
    std::function<void()> again;
    again = [&] {
        ran.push_back(QStringLiteral("again"));
        m.scene.RunLater(again); // a body that restarts itself waits for the next drain
    };
    m.host.On(QStringLiteral("start"), [&](TDGScene& scene, TDGObjBase*) {
        EXPECT_TRUE(scene.RunLater([&] { ran.push_back(QStringLiteral("first")); }));
        EXPECT_TRUE(scene.RunLater(again));
        scene.DrainRunLater(); // inside a run: nothing runs beside the macro
        EXPECT_TRUE(ran.empty());
        return RunResult::Completed;
    });
    m.Click();
    EXPECT_EQ(m.scene.PendingRunLater(), 2);
    m.scene.DrainRunLater();
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("again")}));
    m.scene.DrainRunLater();
    EXPECT_EQ(ran.size(), 3u);
    m.scene.ClearRunLater();
    m.scene.DrainRunLater();
    EXPECT_EQ(ran.size(), 3u);
}

TEST(ScriptHostRunLater, OnlyTheScenesThreadQueues)
{
    TDGScene scene;
    bool ran = false;
    bool queued = true;
    std::thread worker([&] { queued = scene.RunLater([&] { ran = true; }); });
    worker.join();
    EXPECT_FALSE(queued);
    EXPECT_EQ(scene.PendingRunLater(), 0);
    scene.DrainRunLater();
    EXPECT_FALSE(ran);
}

TEST(ScriptHostRunLater, BodiesOfAnEndingSceneAreDropped)
{
    TDGScene scene;
    int ran = 0;
    scene.RunLater([&] {
        ++ran;
        scene.SetEnding(true);
    });
    scene.RunLater([&] { ++ran; });
    scene.DrainRunLater();
    EXPECT_EQ(ran, 1);
}

TEST(ScriptHostRuns, MacroCopiesItsOwnObjectInTheMiddleOfAWalk)
{
    Kinds().clear();
    ASSERT_EQ(Kinds().add(test::kPictureKind, test::PictureStubKind()), KindRegistry::AddResult::Added);
    OneMacro m(QStringLiteral("copy:Ball\ncopy:Ball"));
    for (int i = 0; i < 40; ++i) { // enough objects for the list to grow under the walk
        auto object = std::make_unique<test::TPictureStub>();
        object->FName = QStringLiteral("Other%1").arg(i);
        m.scene.AddObject(std::move(object));
    }
    int visited = 0;
    m.scene.ForEachObject([&](TDGObjBase& o) {
        ++visited;
        m.scene.RunMacro(&o, ecClick, o.Macro(ecClick));
    });
    EXPECT_EQ(visited, 41); // the copies came after the snapshot
    EXPECT_EQ(m.scene.ObjectCount(), 43);
    ASSERT_EQ(m.host.Log.size(), 1u);
    EXPECT_EQ(m.host.Log[0].senderAfter, QStringLiteral("Ball"));
    EXPECT_NE(m.scene.ObjectOfName(u"Ball_copy"), nullptr);
    Kinds().clear();
}

// Stored text from bytes laid out by hand: one character per byte (145-153 the WinAnsi
// punctuation), "&#digits" with an optional closing "#" as the unit of the number's low 16
// bits, an empty or oversized number and 0 as nothing, the first NUL as the end; runs of plain
// bytes are read eight at a time, so the cases put escapes on both sides of such a run.
// Every text reads back as written, also characters below 256 that the stored code page has
// no byte for (code 147 would come back as the curly quote its byte stands for).
TEST(StoredTexts, TextsReadBackAsWritten)
{
    const QString texts[] = {
        QStringLiteral("Name:Ball\r"),
        QString::fromUtf8("Text:\u0093!#\u02dc"),
        QString::fromUtf8("\u0080\u0081\u008d\u009f\u00a0\u00e9 \u2018\u201c\u1ea1 \u20ac"),
    };
    for (const QString& text : texts) {
        QByteArray bytes;
        ASSERT_TRUE(StoredText(text, bytes));
        EXPECT_EQ(TextOfStored(bytes), text) << text.toStdString();
    }
}

TEST(StoredTexts, BytesAndEscapesBecomeTheirCharacters)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"", ""},
        {"Name:Ball\r", "Name:Ball\r"},
        {"a&#7841#b", QString::fromUtf8("a\u1ea1b")},
        {"abcdefgh&#7841ijklmnopq&#", QString::fromUtf8("abcdefgh\u1ea1ijklmnopq")},
        {"&#65&#66#&", "AB&"},
        {"&#0#x&##y&#4294967296#z", "xyz"},
        {"&#65601#", "A"},
        {"&&#38#", "&&"},
        {QByteArray("\x91\x99\xe9\x80 12345678", 13), QString::fromUtf8("\u2018\u2122\u00e9\u0080 12345678")},
        {QByteArray("0123456789\0&#65#", 16), "0123456789"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextOfStored(c.bytes), c.text) << c.bytes.toStdString();
    // Random bytes over the marks of an escape read as decoding and then unescaping them.
    std::mt19937 random(20270101);
    const char alphabet[] = {'&', '#', '0', '1', '9', 'a', '\r', ':', '\0', char(145), char(153), char(200)};
    for (int i = 0; i < 2000; ++i) {
        QByteArray bytes;
        for (int n = int(random() % 40); n > 0; --n)
            bytes += alphabet[random() % sizeof alphabet];
        const qsizetype end = bytes.indexOf('\0');
        EXPECT_EQ(TextOfStored(bytes), database::UnescapeCodes(base::DecodeAnsi(end < 0 ? bytes : bytes.first(end))))
            << bytes.toStdString();
    }
}

TEST(ScriptHostProcedures, CompileProcedureKeepsTheTextsOrFails)
{
    test::RecordingScriptHost host;
    ScriptHost* seam = CurrentScriptHost();
    ASSERT_EQ(seam, &host);
    auto procedure = seam->compileProcedure(QStringLiteral("Move"), QStringLiteral("$dx,$dy"), QStringLiteral("body"));
    ASSERT_NE(procedure, nullptr);
    EXPECT_EQ(static_cast<test::RecordingScriptHost::Procedure&>(*procedure).parameters, QStringLiteral("$dx,$dy"));
    EXPECT_EQ(seam->compileProcedure(QStringLiteral("Bad"), QString(), QStringLiteral("!fail")), nullptr);
}

} // namespace
} // namespace lumora::scene
