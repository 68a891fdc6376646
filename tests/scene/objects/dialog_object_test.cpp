#include "scene/objects/dialog_object.h"
#include "scene/objects/group_object.h"

#include "base/draw/dib_context.h"
#include "platform/audio/audio.h"
#include "scene/core/property_names.h"
#include "scene/core/scene_sounds.h"
#include "scene/core/scene_tables.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/support/kind_record.h"
#include "scene/script/support/script_stage.h"
#include "services/sound_fixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <vector>

namespace lumora::scene {
namespace {

using test::KindRecord;
using test::ReadRecord;

// A mono 8 kHz tone of the given length.
QByteArray Wav(double seconds)
{
    std::vector<std::int16_t> v;
    services::testing::tone(v, 8000, seconds, 3000);
    return services::testing::makeWav(8000, 1, v);
}

// A "Record:" line: sound id, TAB, OnPlay, TAB, OnFinish.
QByteArray Item(int sound, const char* onPlay = "", const char* onFinish = "")
{
    return "Record:" + QByteArray::number(sound) + '\t' + onPlay + '\t' + onFinish + '\r';
}

// Each item logs "p<i>" as it starts and "f<i>" as it finishes.
QByteArray LoggingItem(int index, int sound)
{
    const QByteArray n = QByteArray::number(index);
    return Item(sound, ("Log \"p" + n + "\"").constData(), ("Log \"f" + n + "\"").constData());
}

class DialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSceneObjectKinds(); }

    // The dialogue "D" of the stage's scene, read from a hand-laid record, its macros
    // compiled as the scene starts playing; its OnEnd logs "end".
    TDGObjDialog* Add(const QByteArray& lines)
    {
        std::unique_ptr<TDGObjBase> object = ReadRecord(stage.scene, KindRecord(35, "Name:D\r" + lines));
        auto* dialog = dynamic_cast<TDGObjDialog*>(object.get());
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        auto end = std::make_unique<TMacroList>(QStringLiteral("Log \"end\""));
        dialog->SetMacro(ecEnd, end);
        stage.scene.SetPlaying(false);
        stage.scene.AddObject(std::move(object));
        stage.scene.BeforePlay();
        stage.scene.SetPlaying(true);
        return dialog;
    }
    // One frame of the player: the action step, then 30 ms of the sound clock.
    void Frame()
    {
        stage.scene.DoAction(&context);
        audio::AdvanceClock(30);
        ++frame;
    }
    // The values logged since the last call.
    QStringList Log()
    {
        QStringList out = stage.log;
        stage.log.clear();
        return out;
    }

    // Log lines come as "<line>: <value>"; the tests read the values.
    std::string Joined() { return Log().join(QLatin1Char(' ')).toStdString(); }

    test::ScriptStage stage{[](const QString& line) { return line.section(QStringLiteral(": "), 1).remove(QLatin1Char('"')); }};
    base::TDGDibContext context{16, 16};
    int frame = 0;
};

TEST_F(DialogTest, ReadsTheHandLaidRecordStoppedWithItsItems)
{
    const QByteArray bytes = KindRecord(35, "Name:D\rActive:1\rInterval:4\r"
                                            "Record:2\tLog \"a\"\x1bLog \"b\"\t\r"
                                            "Record:-1\t\t\rRecord:\r");
    std::unique_ptr<TDGObjBase> object = ReadRecord(stage.scene, bytes);
    auto* d = dynamic_cast<TDGObjDialog*>(object.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->FStyle, 35);
    EXPECT_FALSE(d->FActive);
    EXPECT_EQ(d->FInterval, 4);
    ASSERT_EQ(d->Count(), 2); // an empty "Record:" adds no item
    EXPECT_EQ(d->GetActions(0)->SoundID, 2);
    EXPECT_EQ(d->GetActions(0)->OnPlay, QStringLiteral("Log \"a\"\r\nLog \"b\""));
    EXPECT_EQ(d->GetActions(0)->OnFinish, QString());
    EXPECT_EQ(d->GetActions(1)->SoundID, -1);
    EXPECT_EQ(d->GetActions(2), nullptr);
    test::ExpectTruncationsRefused(stage.scene, bytes);
}

TEST_F(DialogTest, ItemLinesComeBackInOrderWithTheirMacros)
{
    TDGObjDialog d;
    d.SetParentScene(&stage.scene);
    d.ReadItemText(QStringLiteral("3\tA\x1b" "B\tC"));
    d.ReadItemText(QStringLiteral("-1\t\t"));
    d.GetActions(0)->Tag = 7;
    // Line breaks of every form and TABs inside a macro stay on the item's one line.
    auto& odd = *d.FActions.emplace_back(std::make_unique<TDialogItem>());
    odd.SoundID = 1;
    odd.OnPlay = QStringLiteral("x\ry\nz\tw");
    EXPECT_EQ(d.GetItemsText(), QStringLiteral("Record:3\tA\x1b" "B\tC\r"
                                               "Record:-1\t\t\r"
                                               "Record:1\tx\x1by\x1bz w\t\r"));
    QByteArray record;
    ASSERT_TRUE(d.Write(record));
    std::unique_ptr<TDGObjBase> back = ReadRecord(stage.scene, record);
    auto* e = dynamic_cast<TDGObjDialog*>(back.get());
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->Count(), 3);
    EXPECT_EQ(e->GetActions(0)->OnPlay, QStringLiteral("A\r\nB"));
    EXPECT_EQ(e->GetActions(0)->OnFinish, QStringLiteral("C"));
    EXPECT_EQ(e->GetActions(0)->Tag, 0); // not stored
    EXPECT_EQ(e->GetActions(2)->OnPlay, QStringLiteral("x\r\ny\r\nz w"));
    EXPECT_EQ(e->GetItemsText(), d.GetItemsText().replace(QStringLiteral("x\x1by"), QStringLiteral("x\x1by")));
    EXPECT_EQ(e->FName, d.FName);
}

TEST_F(DialogTest, PropertyCodesOfTheItems)
{
    stage.scene.AddSound(Wav(0.05))->SoundName = QStringLiteral("Hello");
    stage.scene.AddSound(Wav(0.05))->SoundName = QStringLiteral("Bye");
    TDGObjDialog d;
    d.SetParentScene(&stage.scene);
    for (const char* line : {"0\t\t", "1\t\t", "-1\t\t"})
        d.ReadItemText(QString::fromLatin1(line));
    struct Case {
        int code;
        double number;
        const char* text;
        int getCode;
        double expected;
        const char* expectedText;
    };
    const Case cases[] = {
        {pcInterval, -3, "", pcInterval, 0, ""},
        {pcInterval, 40000, "", pcInterval, 0, ""},       // bit 15 set
        {pcInterval, 70000, "", pcInterval, 4464, ""},    // the low 16 bits
        {pcInterval, 12.5, "", pcInterval, 12, ""},       // halves to even
        {pcItemIndex, 99, "", pcItemData, -1, ""},
        {pcItemIndex, 99, "", pcText, 0, ""},
        {pcItemIndex, 1, "", pcText, 0, "Bye"},
        {pcItemData, 5, "", pcItemData, 1, ""},           // beyond the sound table: ignored
        {pcItemData, -1, "", pcItemData, -1, ""},
        {pcText, 0, "Hello", pcItemData, 0, ""},
        {pcText, 0, "nobody", pcItemData, -1, ""},
        {pcItemTag, 42, "", pcItemTag, 42, ""},
        {pcItemIndex, -1, "", pcItemTag, 0, ""},
        {pcPausing, 2, "", pcPausing, 1, ""},
        {pcCount, 9, "", pcCount, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " value " << c.number << " " << c.text);
        d.SetValue(c.code, c.number, QString::fromLatin1(c.text), nullptr);
        double number = -99;
        QString text;
        TDGObjBase* object = nullptr;
        d.GetValue(c.getCode, number, text, object);
        if (c.getCode == pcText)
            EXPECT_EQ(text, QString::fromLatin1(c.expectedText));
        else
            EXPECT_EQ(number, c.expected);
    }
}

TEST_F(DialogTest, DeletedSoundsMoveLaterIdsDown)
{
    TDGObjDialog d;
    for (int id : {3, 4, 5, 6, -1})
        d.ReadItemText(QString::number(id) + QStringLiteral("\t\t"));
    d.SoundRemoved(4);
    std::vector<int> ids;
    for (int i = 0; i < d.Count(); ++i)
        ids.push_back(int(d.GetItemData(i)));
    EXPECT_EQ(ids, (std::vector<int>{3, 4, 4, 5, -1}));
}

// The scene tells its dialogues, and those inside groups, when it deletes a sound entry.
TEST_F(DialogTest, TheSceneTellsDialoguesAtAnyDepthOfADeletedSound)
{
    TDGScene& scene = stage.scene;
    for (int i = 0; i < 3; ++i)
        scene.AddSound(QByteArray("sound"));
    auto top = std::make_unique<TDGObjDialog>();
    top->ReadItemText(QStringLiteral("2\t\t"));
    TDGObjDialog* topDialog = top.get();
    scene.AddObject(std::move(top));
    auto group = std::make_unique<TDGObjGroup>();
    auto dialog = std::make_unique<TDGObjDialog>();
    dialog->ReadItemText(QStringLiteral("1\t\t"));
    TDGObjDialog* innerDialog = dialog.get();
    std::unique_ptr<TDGObjBase> inner = std::move(dialog);
    ASSERT_TRUE(group->AddObject(inner));
    scene.AddObject(std::move(group));
    scene.RemoveSound(0);
    EXPECT_EQ(topDialog->GetItemData(0), 1);
    EXPECT_EQ(innerDialog->GetItemData(0), 0);
}

// Items without sound and an interval of 0 run in one frame; the range is kept to the items.
TEST_F(DialogTest, PlayRangesOfSilentItems)
{
    struct Case {
        const char* what;
        std::function<void(TDGObjDialog&)> start;
        const char* log;
    };
    const std::vector<Case> cases = {
        {"activated", [](TDGObjDialog& d) { d.SetActive(true); }, "p0 f0 p1 f1 p2 f2 end"},
        {"from -5 to 100", [](TDGObjDialog& d) { d.Play(-5, 100); }, "p0 f0 p1 f1 p2 f2 end"},
        {"one item", [](TDGObjDialog& d) { d.Play(1, 1); }, "p1 f1 end"},
        {"an empty range", [](TDGObjDialog& d) { d.Play(2, 1); }, "end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage.scene.Empty();
        TDGObjDialog* d = Add("Interval:0\r" + LoggingItem(0, -1) + LoggingItem(1, -1) + LoggingItem(2, -1));
        ASSERT_NE(d, nullptr);
        c.start(*d);
        Log();
        Frame();
        EXPECT_EQ(Joined(), std::string(c.log));
        EXPECT_FALSE(d->FActive);
        Frame();
        EXPECT_TRUE(Log().isEmpty());
    }
}

TEST_F(DialogTest, ActivatingWithoutItemsFiresNothing)
{
    TDGObjDialog* d = Add("");
    d->SetActive(true);
    EXPECT_FALSE(d->FActive);
    Frame();
    EXPECT_TRUE(Log().isEmpty());
}

// Item 0 waits for its sound, item 1 has none, item 2 names no sound entry: it finishes at
// once instead of waiting for an end that would never come.
TEST_F(DialogTest, ItemsWaitForTheirSoundsAndTheInterval)
{
    stage.scene.AddSound(Wav(0.1));
    TDGObjDialog* d = Add("Interval:2\r" + LoggingItem(0, 0) + LoggingItem(1, -1) + LoggingItem(2, 99));
    ASSERT_NE(d, nullptr);
    d->SetActive(true);
    QStringList timeline;
    while (frame < 40 && d->FActive) {
        Frame();
        for (const QString& line : Log())
            timeline << line + QLatin1Char('@') + QString::number(frame);
    }
    ASSERT_EQ(timeline.size(), 7) << timeline.join(QLatin1Char(' ')).toStdString();
    auto at = [&](int i) { return timeline[i].section(QLatin1Char('@'), 1).toInt(); };
    QStringList texts;
    for (const QString& entry : timeline)
        texts << entry.section(QLatin1Char('@'), 0, 0);
    EXPECT_EQ(texts.join(QLatin1Char(' ')), QStringLiteral("p0 f0 p1 f1 p2 f2 end"));
    EXPECT_EQ(at(0), 1);            // the first frame after the start
    EXPECT_GE(at(1) - at(0), 3);    // 100 ms of sound at 30 ms a frame
    EXPECT_EQ(at(2) - at(1), 1);    // the end is heard before the frame's countdown
    EXPECT_EQ(at(4) - at(2), 2);    // interval
    EXPECT_EQ(at(5), at(4));        // no sound to wait for
    EXPECT_EQ(at(6) - at(5), 2);
    EXPECT_FALSE(d->FActive);
}

TEST_F(DialogTest, PausingHoldsTheCountdown)
{
    TDGObjDialog* d = Add("Interval:1\r" + LoggingItem(0, -1) + LoggingItem(1, -1));
    d->SetActive(true);
    Frame();
    EXPECT_EQ(Joined(), std::string("p0 f0"));
    d->SetValue(pcPausing, 1, {}, nullptr);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(Log().isEmpty());
    d->SetValue(pcPausing, 0, {}, nullptr);
    Frame();
    EXPECT_EQ(Joined(), std::string("p1 f1"));
}

// A long run of silent items takes one frame without nesting a call per item, and an
// OnFinish that starts the dialogue again gives one pass over the items per frame.
TEST_F(DialogTest, SilentItemsChainWithoutRecursion)
{
    QByteArray lines = "Interval:0\r";
    for (int i = 0; i < 10000; ++i)
        lines += Item(-1);
    TDGObjDialog* d = Add(lines);
    d->SetActive(true);
    Frame();
    EXPECT_EQ(Log(), QStringList{QStringLiteral("end")});
    EXPECT_FALSE(d->FActive);

    stage.scene.Empty();
    d = Add("Interval:0\r" + LoggingItem(0, -1) + Item(-1, "Log \"p1\"", "PlayFrames D 0, 1"));
    d->SetActive(true);
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_EQ(Joined(), std::string("p0 f0 p1")) << "frame " << frame;
    }
    EXPECT_TRUE(d->FActive);
}

TEST_F(DialogTest, StoppingStopsItsSoundWithoutTheEndEvent)
{
    stage.scene.AddSound(Wav(2.0));
    TDGObjDialog* d = Add(LoggingItem(0, 0));
    d->SetActive(true);
    Frame();
    EXPECT_EQ(Joined(), std::string("p0"));
    EXPECT_TRUE(d->Speaking);
    d->SetActive(false);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_EQ(stage.scene.SoundManager().Count(), 0);
}

TEST_F(DialogTest, CopiesAreStoppedWithTheItems)
{
    TDGObjDialog* d = Add("Interval:7\r" + LoggingItem(0, -1));
    d->GetActions(0)->Tag = 3;
    d->SetActive(true);
    std::unique_ptr<TDGObjBase> copy = stage.scene.CreateNewFrom(d);
    auto* c = dynamic_cast<TDGObjDialog*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->FActive);
    EXPECT_EQ(c->FInterval, 7);
    ASSERT_EQ(c->Count(), 1);
    EXPECT_EQ(c->GetActions(0)->OnPlay, QStringLiteral("Log \"p0\""));
    EXPECT_EQ(c->GetActions(0)->Tag, 0);
    EXPECT_NE(c->GetActions(0)->macroPlay, nullptr);
}

} // namespace
} // namespace lumora::scene
