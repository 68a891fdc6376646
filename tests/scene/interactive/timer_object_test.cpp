/*
 * Runs timers inside a test scene stepped frame by frame and checks on which frames their macros
 * fire. AddTimer puts a timer with a logging macro into the scene, Play starts the scene,
 * SetActive starts the count, and Firings turns the growth of the log into a list of frame
 * numbers. Other tests feed stored records to the reader, or use a timer outside the scene for its
 * script properties and its copy.
 */
#include "scene/interactive/timer_object.h"

#include "scene/core/property_names.h"
#include "scene/interactive/support/interactive_stage.h"
#include "scene/objects/support/kind_record.h"

#include <gtest/gtest.h>

#include <memory>

namespace lumora::scene {
namespace {

class TimerTest : public test::InteractiveStage {
protected:
    // The interval is narrowed to 16 bits, the width of the field. A null macro leaves the timer
    // without an event, so it then leaves no trace in the log and only its FActive shows that it
    // ran out.
    TDGObjTimer* AddTimer(int interval, bool autoDie, const char* macro = "Log \"t\"")
    {
        auto t = std::make_unique<TDGObjTimer>();
        t->FName = QStringLiteral("T");
        t->FInterval = std::int16_t(interval);
        t->FAutoDie = autoDie;
        TDGObjTimer* raw = Add(std::move(t));
        if (macro)
            On(*raw, ecUser, QString::fromUtf8(macro));
        return raw;
    }
    // The frames (from 1) on which the timer fired, over n frames.
    QString Firings(int n)
    {
        // The log is compared before and after each single frame, so a frame counts once however
        // many lines it adds and whichever timer wrote them. Numbering starts again at 1 with each
        // call, while the timers keep their counts between calls.
        QStringList fired;
        for (int i = 1; i <= n; ++i) {
            const auto before = stage.log.size();
            Frames(1);
            if (stage.log.size() > before)
                fired << QString::number(i);
        }
        return fired.join(QLatin1Char(' '));
    }
};

TEST_F(TimerTest, ReadsTheHandLaidRecordInactiveAndWritesItBack)
{
    struct Case {
        const char* text;
        int interval;
        bool autoDie;
    };
    // Text that is no number gives 10, a missing Interval gives 100, and 99999 is cut to 32767,
    // the largest 16-bit value. A negative interval is kept as read, and a missing AutoDie means
    // true. The first row stores Active:1, yet the timer must still come out inactive.
    const Case cases[] = {
        {"Name:T\rActive:1\rInterval:3\rAutoDie:0\r", 3, false},
        {"Name:T\rInterval:x\r", 10, true},
        {"Name:T\rInterval:-4\rAutoDie:1\r", -4, true},
        {"Name:T\rInterval:99999\r", 32767, true},
        {"Name:T\r", 100, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TDGObjBase> object = test::ReadRecord(scene(), test::KindRecord(kTimerKindCode, c.text));
        auto* t = dynamic_cast<TDGObjTimer*>(object.get());
        ASSERT_NE(t, nullptr) << c.text;
        EXPECT_EQ(t->FInterval, c.interval) << c.text;
        EXPECT_EQ(t->FAutoDie, c.autoDie) << c.text;
        EXPECT_FALSE(t->FActive) << c.text;
        EXPECT_EQ(t->FID, -1);
        EXPECT_EQ(t->macroUserName, QStringLiteral("OnTimer"));
        EXPECT_TRUE(t->GetPropsText().endsWith(QStringLiteral("Interval:%1\rAutoDie:%2\r")
                                                   .arg(c.interval)
                                                   .arg(c.autoDie ? 1 : 0)));
        QByteArray written;
        ASSERT_TRUE(t->Write(written));
        std::unique_ptr<TDGObjBase> second = test::ReadRecord(scene(), written);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetPropsText(), t->GetPropsText());
    }
}

TEST_F(TimerTest, RefusesTruncatedAndGarbledRecords)
{
    test::ExpectTruncationsRefused(scene(), test::KindRecord(kTimerKindCode, "Name:T\rInterval:3\rAutoDie:0\r"));
}

TEST_F(TimerTest, FiresEveryIntervalFramesUnderTheSceneClock)
{
    struct Case {
        const char* name;
        int interval;
        bool autoDie;
        const char* fired; // frames after activation
    };
    const Case cases[] = {
        {"interval 3 repeating", 3, false, "3 6 9"},
        {"interval 3 one-shot", 3, true, "3"},
        {"interval 1", 1, false, "1 2 3 4 5 6 7 8 9 10"},
        {"interval 0 fires every frame", 0, false, "1 2 3 4 5 6 7 8 9 10"},
        {"interval -2 fires every frame", -2, false, "1 2 3 4 5 6 7 8 9 10"},
    };
    for (const Case& c : cases) {
        TDGObjTimer* t = AddTimer(c.interval, c.autoDie);
        Play();
        t->SetActive(true);
        EXPECT_EQ(Firings(10), QString::fromLatin1(c.fired)) << c.name;
        EXPECT_EQ(t->FActive, !c.autoDie) << c.name;
        scene().DeleteObject(t);
        Frames(1);
    }
}

TEST_F(TimerTest, RestartsOnReactivationAndPausesWhileHidden)
{
    TDGObjTimer* t = AddTimer(3, false);
    Play();
    t->SetActive(true);
    EXPECT_EQ(Firings(2), QString());
    t->SetActive(false);
    // One frame of the first count was left. Had the count gone on, the timer would fire on frame
    // 1 of the next call and not on frame 3.
    t->SetActive(true); // the count starts again from 3
    EXPECT_EQ(Firings(4), QStringLiteral("3"));
    t->SetEnabled(false);
    EXPECT_EQ(Firings(5), QString());
    t->SetEnabled(true); // two frames left from before
    EXPECT_EQ(Firings(3), QStringLiteral("2"));
    // Setting the interval leaves the running count (2 left) alone; the next count is 5.
    t->SetValue(pcInterval, 5, {}, nullptr);
    EXPECT_EQ(Firings(7), QStringLiteral("2 7"));
}

TEST_F(TimerTest, MacroMayRestartOrFreeTheOneShot)
{
    // Without a macro it still counts and dies.
    TDGObjTimer* silent = AddTimer(2, true, nullptr);
    // The macro switches its own one-shot timer on again, so it fires on 2, 4 and 6. The repeating
    // timer G would be due on 3 and 6, but it buries itself on 3, which is why the log holds a
    // single g.
    TDGObjTimer* again = AddTimer(2, true, "Log \"t\"\r\nSet A.Active 1");
    again->FName = QStringLiteral("A");
    TDGObjTimer* gone = AddTimer(3, false, "Log \"g\"\r\nBury G");
    gone->FName = QStringLiteral("G");
    Play();
    silent->SetActive(true);
    again->SetActive(true);
    gone->SetActive(true);
    EXPECT_EQ(Firings(6), QStringLiteral("2 3 4 6"));
    EXPECT_EQ(Log(), QStringLiteral("t g t t"));
    EXPECT_FALSE(silent->FActive);
    EXPECT_TRUE(again->FActive);
}

TEST_F(TimerTest, ScriptPropertiesAndCopy)
{
    TDGObjTimer t;
    struct Case {
        int code;
        double value;
        double read;
    };
    // Scripts get stricter limits than records: 7.6 is rounded to 8, and 0 and -3 become 1. The
    // last interval row and the last AutoDie row leave 32767 and true behind, which the copy below
    // is compared with.
    const Case cases[] = {
        {pcInterval, 7.6, 8}, {pcInterval, 0, 1}, {pcInterval, -3, 1}, {pcInterval, 1e9, 32767},
        {pcAutoDie, 0, 0},    {pcAutoDie, 2, 1},
    };
    for (const Case& c : cases) {
        t.SetValue(c.code, c.value, {}, nullptr);
        double number = -1;
        QString text;
        TDGObjBase* object = nullptr;
        EXPECT_EQ(t.GetValue(c.code, number, text, object), kValueNumber);
        EXPECT_EQ(number, c.read) << c.code << " " << c.value;
    }
    t.SetActive(true);
    TDGObjTimer copy;
    copy.CopyFrom(t);
    EXPECT_EQ(copy.FStyle, kTimerKindCode);
    EXPECT_EQ(copy.FInterval, t.FInterval);
    EXPECT_TRUE(copy.FAutoDie);
    EXPECT_TRUE(copy.FActive);
    EXPECT_EQ(copy.CountTime, 0);
    TDGObjBase::TGestureInfo gesture;
    EXPECT_FALSE(t.MouseDown(gesture, 0, 0));
    EXPECT_FALSE(t.MouseUp(gesture, 0, 0));
    EXPECT_FALSE(t.MouseMove(0, 0));
}

} // namespace
} // namespace lumora::scene
