/*
 * Drives animations by hand, one tick at a time, and compares what they report with exact expected
 * lists. The lowest layer is TAnimationModel, which turns ticks into values and reports them
 * through OnProcess and OnFinish. TDGAnimator wraps a model, fills it from a semicolon text or
 * from script keys, and writes its values to a target by property code. TAnimatorList ticks
 * several animators per frame and has to survive their removal in the middle of a walk. The usual
 * order is to configure, then Start, BeforePlay or Turn, which already reports the first value,
 * and then tick; so a run of N ticks yields N + 1 values.
 */
#include "scene/core/value_animator.h"

#include "scene/core/property_names.h"
#include "support/byte_mutator.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace lumora::scene {
namespace {

// A scene object as far as an animator sees it: number properties by code, a scroll offset,
// and a hook standing for the move macro that a value can run.
struct TFakeTarget : TAnimationTarget {
    // Holds only the latest value per code, and a test may fill it beforehand to give the object a
    // current position. The separate log below keeps the order and the repeats, which a map would
    // lose.
    std::map<int, double> values;
    std::vector<std::pair<int, double>> sets;
    QPointF offset;
    bool playing = true;
    // Runs inside SetNumberValue, so while an animator is still in the middle of its tick. That is
    // what lets a test remove animators at the worst moment.
    std::function<void(int, double)> onSet;

    std::optional<double> NumberValue(int code) const override
    {
        // A code that was never set reads as no value, not as 0, so an animator can tell a missing
        // property from one that stands at zero.
        const auto it = values.find(code);
        return it == values.end() ? std::nullopt : std::optional<double>(it->second);
    }
    void SetNumberValue(int code, double value) override
    {
        values[code] = value;
        sets.emplace_back(code, value);
        // The hook comes last, after the value is stored and logged, so a hook that removes the
        // calling animator still leaves this write in the log.
        if (onSet)
            onSet(code, value);
    }
    QPointF ViewOffset() const override { return offset; }
    bool InPlayingScene() const override { return playing; }
};

// Records what a model reports.
struct TRecorder {
    std::vector<float> values;
    int finishes = 0;
    // The handlers capture this recorder by address, so it must stay in place and alive for as
    // long as the model can report. Attach it before Start, since Start reports a value itself and
    // that value is part of the expected lists.
    void Attach(TAnimationModel& m)
    {
        m.OnProcess = [this](TAnimationModel&, float v, float) { values.push_back(v); };
        m.OnFinish = [this](TAnimationModel&) { ++finishes; };
    }
};

TEST(AnimationModel, DurationWritesKeepEveryRunFinite)
{
    // Durations are held between 5 and 16777216, which is 2^24, the point up to which a float
    // holds every whole number; 16777217 already has no float of its own. The written type is 64
    // bits wide, and -5000000000 and 99999999999 do not fit in 32, so the bound has to be applied
    // before the value is narrowed.
    const struct {
        std::int64_t written;
        std::uint32_t stored;
    } cases[] = {{10, 10}, {5, 5}, {4, 5}, {3, 5}, {1, 5}, {0, 5}, {-1, 5}, {-5000000000LL, 5},
                 {16777216, 16777216}, {16777217, 16777216}, {99999999999LL, 16777216}};
    for (const auto& c : cases) {
        TAnimationModel m;
        m.SetDuration(c.written);
        EXPECT_EQ(m.Duration(), c.stored) << c.written;
        // Assign goes through the same bound.
        TAnimationModel copy;
        copy.Assign(m);
        EXPECT_EQ(copy.Duration(), c.stored) << c.written;
    }
}

TEST(AnimationModel, RunsTurnAndEndAsLoopAndAutoReverseSay)
{
    // Linear from 0 to 10 over 5 ticks: every tick moves the value by 2.
    const struct {
        const char* name;
        bool loop, autoReverse, backwards;
        // Runs that end get more ticks than they need: "forward" ends on its fifth tick and gets
        // seven, so the list also shows that the two extra ticks report nothing.
        int ticks;
        std::vector<float> values; // the value reported by Start, then by each tick
        int finishes;
        bool running;
        float time;
    } cases[] = {
        {"forward", false, false, false, 7, {0, 2, 4, 6, 8, 10}, 1, false, 5},
        {"backward", false, false, true, 6, {10, 8, 6, 4, 2, 0}, 1, false, 0},
        {"auto-reverse", false, true, false, 12, {0, 2, 4, 6, 8, 10, 8, 6, 4, 2, 0}, 1, false, 0},
        {"auto-reverse loop", true, true, false, 12, {0, 2, 4, 6, 8, 10, 8, 6, 4, 2, 0, 2, 4}, 0, true, 2},
        {"loop", true, false, false, 7, {0, 2, 4, 6, 8, 0, 2, 4}, 0, true, 2},
        {"loop backward", true, false, true, 6, {10, 8, 6, 4, 2, 10, 8}, 0, true, 4},
    };
    // The start value is never set here; the expected lists rely on its default of 0. Looping
    // without auto-reverse jumps as soon as the end is reached, so the end value is not reported:
    // the fifth tick of "loop" gives 0, not 10. With auto-reverse the turning point is reported
    // once: 8, 10, 8.
    for (const auto& c : cases) {
        TAnimationModel m;
        TRecorder r;
        r.Attach(m);
        m.SetDuration(5);
        m.SetStopValue(10);
        m.SetLoop(c.loop);
        m.SetAutoReverse(c.autoReverse);
        m.SetInverse(c.backwards);
        m.Start();
        for (int i = 0; i < c.ticks; ++i)
            m.ProcessTick(1);
        // The values are multiples of 2 that a float holds exactly, so whole vectors can be
        // compared without a tolerance.
        EXPECT_EQ(r.values, c.values) << c.name;
        EXPECT_EQ(r.finishes, c.finishes) << c.name;
        EXPECT_EQ(m.Running(), c.running) << c.name;
        EXPECT_EQ(m.Time(), c.time) << c.name;
        if (!c.running) {
            EXPECT_EQ(m.Inverse(), c.backwards) << c.name; // an ended run leaves its direction as it began
        }
    }
}

// Two ticks into a run of five the value is 4. Stop still reports the stop value, so the target
// ends at 10, while StopAtCurrent leaves it at 4. Both end the run and both report one finish.
TEST(AnimationModel, StopsInTheMiddle)
{
    for (const bool atCurrent : {false, true}) {
        TAnimationModel m;
        TRecorder r;
        r.Attach(m);
        m.SetDuration(5);
        m.SetStopValue(10);
        m.Start();
        m.ProcessTick(1);
        m.ProcessTick(1);
        atCurrent ? m.StopAtCurrent() : m.Stop();
        const std::vector<float> expected =
            atCurrent ? std::vector<float>{0, 2, 4} : std::vector<float>{0, 2, 4, 10};
        EXPECT_EQ(r.values, expected) << atCurrent;
        EXPECT_EQ(r.finishes, 1);
        EXPECT_FALSE(m.Running());
        // A stopped model stays still and does not finish again.
        m.ProcessTick(1);
        m.Stop();
        m.StopAtCurrent();
        EXPECT_EQ(r.values.size(), expected.size());
        EXPECT_EQ(r.finishes, 1);
    }
}

TEST(AnimationModel, PausedOrBadTicksDoNotAdvance)
{
    TAnimationModel m;
    m.SetDuration(5);
    m.Start();
    m.SetPause(true);
    m.ProcessTick(1);
    EXPECT_EQ(m.Time(), 0);
    m.SetPause(false);
    // NaN compares false with everything, so a check such as "delta <= 0" alone would let it
    // through and leave the time NaN for good. An infinite tick would otherwise end the run at
    // once, which is why Running is checked as well.
    for (const float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        m.ProcessTick(bad);
    EXPECT_EQ(m.Time(), 0);
    EXPECT_TRUE(m.Running());
}

// Auto-reverse flips Inverse during the run. After five ticks the value is 10, and the sixth turns
// back to time 4. If Start kept the flipped direction, the new run would begin at the far end with
// 10; the expected restart is at time 0 with the value 0.
TEST(AnimationModel, RestartOfARunningAutoReverseRunTakesBackItsDirection)
{
    TAnimationModel m;
    TRecorder r;
    r.Attach(m);
    m.SetDuration(5);
    m.SetStopValue(10);
    m.SetAutoReverse(true);
    m.Start();
    for (int i = 0; i < 6; ++i)
        m.ProcessTick(1); // turned at the end, one tick back
    ASSERT_TRUE(m.Inverse());
    m.Start();
    EXPECT_FALSE(m.Inverse());
    EXPECT_EQ(m.Time(), 0);
    EXPECT_EQ(r.values.back(), 0);
}

TEST(AnimationModel, EasesTheValueAndTakesTheStartFromTheTarget)
{
    TAnimationModel m;
    m.SetDuration(10);
    m.SetInterpolation(1); // quadratic, eased in
    m.SetStopValue(100);
    m.SetStartFromCurrent(true);
    // Asked by Start when StartFromCurrent is set; what the handler writes into the reference
    // becomes the start value, so 20 replaces the default.
    m.OnGetFirstFrame = [](TAnimationModel&, float& start) { start = 20; };
    std::vector<std::pair<float, float>> seen;
    m.OnProcess = [&](TAnimationModel&, float v, float p) { seen.emplace_back(v, p); };
    m.Start();
    for (int i = 0; i < 5; ++i)
        m.ProcessTick(1);
    // Halfway, at time 5 of 10, the quadratic curve gives 0.5 * 0.5 = 0.25, and the value is 20 +
    // (100 - 20) * 0.25 = 40. The handler gets the eased share as its third argument, not the
    // plain share of time.
    EXPECT_EQ(m.StartValue(), 20);
    EXPECT_FLOAT_EQ(seen.back().second, 0.25f);
    EXPECT_FLOAT_EQ(seen.back().first, 40.0f);
    // A first frame that is not finite keeps the start.
    m.OnGetFirstFrame = [](TAnimationModel&, float& start) { start = std::numeric_limits<float>::quiet_NaN(); };
    m.Start();
    EXPECT_EQ(m.StartValue(), 20);
}

// Type takes 0 to 2 and interpolation 0 to 10. A number outside is ignored, not moved to the
// nearest bound: after 2, writing -1 leaves 2 where a clamp would give 0.
TEST(AnimationModel, ChecksTypeAndInterpolationAndAssignsSettings)
{
    TAnimationModel m;
    m.SetAnimationType(2);
    m.SetAnimationType(3);
    m.SetAnimationType(-1);
    m.SetInterpolation(10);
    m.SetInterpolation(11);
    EXPECT_EQ(m.AnimationType(), 2);
    EXPECT_EQ(m.Interpolation(), 10);
    m.SetDuration(40);
    m.SetLoop(true);
    m.SetAutoReverse(true);
    m.SetInverse(true);
    m.SetStartValue(3);
    m.SetStopValue(4);
    m.SetStartFromCurrent(true);
    TAnimationModel copy;
    copy.Assign(m);
    EXPECT_EQ(copy.Duration(), 40u);
    EXPECT_TRUE(copy.Loop() && copy.AutoReverse() && copy.Inverse() && copy.StartFromCurrent());
    EXPECT_EQ(copy.AnimationType(), 2);
    EXPECT_EQ(copy.Interpolation(), 10);
    EXPECT_EQ(copy.StartValue(), 3);
    EXPECT_EQ(copy.StopValue(), 4);
    EXPECT_FALSE(copy.Running());
}

TEST(AnimationModel, FinishHandlerStartsAFreshRun)
{
    // A handler that restarts the model with other settings (as a turbulent swing does) gets
    // a clean run: nothing of the ended run is applied after it.
    TAnimationModel m;
    std::vector<float> values;
    int finishes = 0;
    m.OnProcess = [&](TAnimationModel&, float v, float) { values.push_back(v); };
    m.OnFinish = [&](TAnimationModel& sender) {
        // Only the first finish restarts the model, so the chain ends after one extra run instead
        // of restarting at every end.
        if (++finishes == 1) {
            sender.SetAutoReverse(false);
            sender.SetInverse(false);
            sender.Start();
        }
    };
    m.SetDuration(5);
    m.SetStopValue(10);
    m.SetAutoReverse(true);
    m.SetInverse(true);
    // With both flags set the run begins at 10, takes five ticks down to 0, turns, and takes five
    // more up to 10. The tenth tick therefore finishes it, and the handler starts the new run from
    // inside that tick.
    m.Start();
    for (int i = 0; i < 10; ++i)
        m.ProcessTick(1); // back to 0, forward to the stop: the run ends and restarts
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(m.Running());
    EXPECT_FALSE(m.Inverse());
    // Time 0 shows that the tick which ended the old run added nothing to the new one. The next
    // tick then gives 2, the first step of a plain forward run.
    EXPECT_EQ(m.Time(), 0);
    m.ProcessTick(1);
    EXPECT_EQ(values.back(), 2);
}

TEST(AnimationModel, FinishesOnceWhenAValueStopsTheRunAgain)
{
    TAnimationModel m;
    int finishes = 0;
    m.OnProcess = [&](TAnimationModel& sender, float, float) { sender.StopAtCurrent(); };
    m.OnFinish = [&](TAnimationModel&) { ++finishes; };
    m.SetDuration(5);
    m.Start(); // the first value already stops it
    EXPECT_EQ(finishes, 1);
    // The handler is taken off for this Start, because otherwise the first value would stop the
    // run again. The new handler is set only once the model is running, so that Stop reports its
    // last value into a nested Stop; the finish must still be counted once.
    m.OnProcess = nullptr;
    m.Start();
    m.OnProcess = [&](TAnimationModel& sender, float, float) { sender.Stop(); };
    m.Stop();
    EXPECT_EQ(finishes, 2);
    m.Start();
    for (int i = 0; i < 5; ++i)
        m.ProcessTick(1); // the last tick's value runs Stop on a run that has already ended
    EXPECT_EQ(finishes, 3);
    // The last value of a stopped run starts a new one: that run goes on, and the ended run
    // does not report a finish that would end it.
    bool restarted = false;
    // The last value is reported when Running is already false, and the handler tells it by that
    // from the values of a live run. The flag limits it to one restart. The count stays at 3
    // because the stopped run gives up its own finish once a new run has begun.
    m.OnProcess = [&](TAnimationModel& sender, float, float) {
        if (!sender.Running() && !restarted) {
            restarted = true;
            sender.Start();
        }
    };
    m.Start();
    m.Stop();
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(m.Running());
    EXPECT_EQ(finishes, 3);
}

// ---- the animator ----

TEST(Animator, DataTextRoundTripsAndReadsByPosition)
{
    // Fields are found by position alone: name, property, active flag, start, stop,
    // start-from-current flag, duration and auto-reverse flag come first, and interpolation is
    // last. Each field ends with a semicolon, the last one too, so adding or moving a field
    // changes how stored texts are read.
    const QString stored = QStringLiteral("Move1;XPos;1;10.00;200.00;0;30;1;0;0;3;");
    TFakeTarget target;
    auto a = TDGAnimator::CreateFromDataText(&target, stored);
    EXPECT_EQ(a->Name(), QStringLiteral("Move1"));
    EXPECT_EQ(a->PropertyName(), QStringLiteral("XPos"));
    EXPECT_TRUE(a->Active());
    EXPECT_EQ(a->Model().Duration(), 30u);
    EXPECT_TRUE(a->Model().AutoReverse());
    EXPECT_EQ(a->Model().Interpolation(), 3);
    EXPECT_EQ(a->GetDataString(), stored);

    // All rows go through the same animator, so each starts from what the previous one left and
    // their order matters. The row with 7 and 12 shows 2 and 10 because the row before it set
    // them. A text that ends early leaves the remaining fields alone, which is why the empty text
    // changes nothing. An unreadable duration such as "many" becomes 10, while a readable one that
    // is too small becomes 5.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Fade;Opacity;", "Fade;Opacity;1;10.00;200.00;0;30;1;0;0;3;"},                 // the rest kept
        {"A;XPos;0;1,5;-2.25;1;3;0;1;2;10;", "A;XPos;0;1.50;-2.25;1;5;0;1;2;10;"},       // comma read, 3 -> 5
        {"A;XPos;1;x;NAN;0;1;0;0;7;12;", "A;XPos;1;0.00;0.00;0;5;0;0;2;10;"},            // defaults, 7 and 12 ignored
        {"A;XPos;1;0;0;0;-1;0;0;;;", "A;XPos;1;0.00;0.00;0;5;0;0;0;0;"},                 // empty numbers are 0
        {"A;XPos;1;0;0;0;99999999999;0;0;0;0;", "A;XPos;1;0.00;0.00;0;16777216;0;0;0;0;"},
        {"A;XPos;1;0;0;0;many;0;0;0;0;", "A;XPos;1;0.00;0.00;0;10;0;0;0;0;"},
        {"", "A;XPos;1;0.00;0.00;0;10;0;0;0;0;"},
    };
    for (const auto& c : cases) {
        a->SetDataString(QString::fromLatin1(c.text));
        EXPECT_EQ(a->GetDataString(), QString::fromLatin1(c.expected)) << c.text;
    }
}

TEST(Animator, DamagedDataTextsKeepEveryBound)
{
    const QByteArray stored("Move1;XPos;1;10.00;200.00;0;30;1;0;0;3;");
    // Latin-1 maps each byte to one character, so a damaged byte reaches the parser as it is,
    // where UTF-8 decoding could replace it. A failed ASSERT leaves only this lambda, not the test
    // function.
    const int runs = lumora::test::runCorruption(stored, 3000, [](const QByteArray& bytes) {
        auto a = TDGAnimator::CreateFromDataText(nullptr, QString::fromLatin1(bytes));
        const TAnimationModel& m = a->Model();
        ASSERT_GE(m.Duration(), 5u);
        ASSERT_LE(m.Duration(), 16777216u);
        ASSERT_TRUE(m.AnimationType() >= 0 && m.AnimationType() <= 2);
        ASSERT_TRUE(m.Interpolation() >= 0 && m.Interpolation() <= 10);
        ASSERT_TRUE(std::isfinite(m.StartValue()) && std::isfinite(m.StopValue()));
        const QString written = a->GetDataString();
        // Compares the second writing with the first, not with the damaged input: once a text has
        // been read and written, another round must not change it. A bound applied on reading but
        // not on writing would show here.
        ASSERT_EQ(TDGAnimator::CreateFromDataText(nullptr, written)->GetDataString(), written);
    });
    EXPECT_EQ(runs, 3000);
}

TEST(Animator, DataTextIsTheSameUnderACommaLocale)
{
    // The user's locale (Qt's default, and the C library's where the machine has one with a
    // decimal comma) never reaches the stored text.
    const QLocale savedLocale;
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because later setlocale calls may overwrite the buffer that the
    // returned pointer refers to. Both locale settings belong to the whole process, so they are
    // put back below before the result is checked.
    const std::string savedNumeric = current ? current : "C";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "vi_VN.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name))
            break;
    TFakeTarget target;
    const QString stored = QStringLiteral("Move1;XPos;1;10.25;-200.50;0;30;1;0;0;3;");
    auto a = TDGAnimator::CreateFromDataText(&target, stored);
    const QString written = a->GetDataString();
    QLocale::setDefault(savedLocale);
    std::setlocale(LC_NUMERIC, savedNumeric.c_str());
    EXPECT_EQ(written, stored);
}

TEST(Animator, ScriptKeysIgnoreCaseAndKeepValuesFinite)
{
    TDGAnimator a(nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The rows share one animator, so a readBack may come from an earlier row: inf for "start"
    // keeps 12.5, and Type 5 keeps 2. Durations are rounded with halves going to the even number,
    // 12.5 to 12 and 13.5 to 14, and then bounded. A NaN duration gives the minimum of 5 and does
    // not keep the old value. Flags read back as 0 or 1, whatever non-zero number was written.
    const struct {
        const char* key;
        double number;
        bool known;
        double readBack;
    } cases[] = {
        {"Start", 12.5, true, 12.5},      {"start", inf, true, 12.5},   {"STOP", 7, true, 7},
        {"Stop", nan, true, 7},           {"loop", 2, true, 1},         {"AutoReverse", 0, true, 0},
        {"StartFromCurrent", -1, true, 1}, {"Duration", 3, true, 5},     {"duration", 12.5, true, 12},
        {"Duration", 13.5, true, 14},     {"Duration", nan, true, 5},   {"Duration", 1e20, true, 16777216},
        {"Type", 2, true, 2},             {"Type", 5, true, 2},         {"Interpolation", 9.6, true, 10},
        {"Interpolation", -inf, true, 10}, {"Speed", 4, false, 0},      {"", 1, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(a.SetValueString(QString::fromLatin1(c.key), c.number), c.known) << c.key;
        EXPECT_EQ(a.GetValueString(QString::fromLatin1(c.key)), c.readBack) << c.key << " " << c.number;
    }
}

TEST(Animator, ValuesBeyondTheFloatRangeStayFinite)
{
    // Both limits exceed the float maximum of about 3.4e38 and are pulled back to it. The distance
    // between them is then twice that maximum, which a float cannot hold, so computing stop -
    // start in float would give infinity. The loop over the writes checks the values between the
    // ends for this.
    TFakeTarget target;
    auto a = TDGAnimator::CreateFromDataText(&target, u"A;Width;1;-1e300;1e39;0;5;0;0;0;0;");
    EXPECT_EQ(a->Model().StartValue(), -std::numeric_limits<float>::max());
    EXPECT_EQ(a->Model().StopValue(), std::numeric_limits<float>::max());
    a->BeforePlay();
    for (int i = 0; i < 5; ++i)
        a->Action();
    ASSERT_EQ(target.sets.size(), 6u);
    for (const auto& s : target.sets)
        EXPECT_TRUE(std::isfinite(s.second)) << s.second;
    EXPECT_EQ(target.sets.back().second, std::numeric_limits<float>::max());
}

TEST(Animator, RunsItsPropertyToTheStopAndBecomesInactive)
{
    TFakeTarget target;
    auto a = TDGAnimator::CreateFromDataText(&target, u"Fade;Opacity;1;0.00;1.00;0;10;0;0;0;0;");
    a->BeforePlay();
    EXPECT_EQ(a->PropertyCode(), pcOpacity);
    for (int i = 0; i < 10; ++i)
        a->Action();
    // BeforePlay writes the start value and each of the ten actions writes one more, so index 5 is
    // the value after the fifth action, half of the way.
    ASSERT_EQ(target.sets.size(), 11u);
    EXPECT_EQ(target.sets.front(), std::make_pair(int(pcOpacity), 0.0));
    EXPECT_FLOAT_EQ(float(target.sets[5].second), 0.5f);
    EXPECT_EQ(target.sets.back(), std::make_pair(int(pcOpacity), 1.0));
    EXPECT_FALSE(a->Active());
    EXPECT_FALSE(a->Model().Running());
    a->Action();
    EXPECT_EQ(target.sets.size(), 11u);
}

TEST(Animator, PositionsMoveInViewCoordinates)
{
    // Start and stop are stored relative to the view, and the scroll is added on writing: 10 + 100
    // = 110 and 200 + 100 = 300. When starting from the current place, the object's 150 first
    // loses the scroll, giving 50, and gets it back on writing. Without that subtraction the
    // object would jump to 250. The vertical 40 must not affect XPos.
    const struct {
        QPointF offset; // a scrolled scene, or (0, 0) for a locked object
        bool fromCurrent;
        double first, last;
    } cases[] = {
        {{100, 0}, false, 110, 300},
        {{0, 0}, false, 10, 200},
        {{100, 40}, true, 150, 300}, // the start is the object's place, less the scroll
    };
    for (const auto& c : cases) {
        TFakeTarget target;
        target.offset = c.offset;
        target.values[pcXPos] = 150;
        auto a = TDGAnimator::CreateFromDataText(
            &target, c.fromCurrent ? u"M;xpos;1;10.00;200.00;1;10;0;0;0;0;" : u"M;XPos;1;10.00;200.00;0;10;0;0;0;0;");
        a->BeforePlay();
        for (int i = 0; i < 10; ++i)
            a->Action();
        EXPECT_EQ(target.sets.front().second, c.first);
        EXPECT_EQ(target.sets.back().second, c.last);
    }
    // YPos takes the vertical scroll.
    TFakeTarget target;
    target.offset = {7, 30};
    auto a = TDGAnimator::CreateFromDataText(&target, u"M;YPos;1;0.00;5.00;0;5;0;0;0;0;");
    a->BeforePlay();
    EXPECT_EQ(target.sets.front(), std::make_pair(int(pcYPos), 30.0));
}

// The cases differ on purpose. An empty name gives code -1 and switches the animator off. An
// unknown name gives code 0 and still runs to its end, but writes nothing to the target. Without a
// target the animator switches off too.
TEST(Animator, EmptyOrUnknownPropertyNames)
{
    TFakeTarget target;
    auto empty = TDGAnimator::CreateFromDataText(&target, u"A;;1;0;10;0;10;0;0;0;0;");
    empty->BeforePlay();
    EXPECT_EQ(empty->PropertyCode(), -1);
    EXPECT_FALSE(empty->Active());
    EXPECT_FALSE(empty->Model().Running());

    auto unknown = TDGAnimator::CreateFromDataText(&target, u"B;Wobble;1;0;10;0;5;0;0;0;0;");
    unknown->BeforePlay();
    EXPECT_EQ(unknown->PropertyCode(), 0);
    EXPECT_TRUE(unknown->Model().Running());
    for (int i = 0; i < 5; ++i)
        unknown->Action();
    EXPECT_TRUE(target.sets.empty());
    EXPECT_FALSE(unknown->Active());

    auto orphan = TDGAnimator::CreateFromDataText(nullptr, u"C;XPos;1;0;10;0;5;0;0;0;0;");
    orphan->BeforePlay();
    EXPECT_FALSE(orphan->Active());
}

TEST(Animator, TurningOnAndOff)
{
    TFakeTarget target;
    auto a = TDGAnimator::CreateFromDataText(&target, u"A;XPos;0;0;10;0;10;0;0;0;0;");
    // Turn starts the model by itself when the scene is playing, so no BeforePlay is needed.
    // Turning off ends the run without the jump to the stop value, and so adds no write.
    a->Turn(true);
    EXPECT_TRUE(a->Active());
    EXPECT_TRUE(a->Model().Running());
    a->Action();
    const auto setsWhileOn = target.sets.size();
    a->Turn(false);
    EXPECT_FALSE(a->Active());
    EXPECT_FALSE(a->Model().Running());
    EXPECT_EQ(target.sets.size(), setsWhileOn); // stopped where it was
    // Designing: on, but nothing runs.
    target.playing = false;
    a->Turn(true);
    EXPECT_TRUE(a->Active());
    EXPECT_FALSE(a->Model().Running());
    // An animator without a property name cannot be turned on in a playing scene.
    target.playing = true;
    a->Turn(false);
    a->SetPropertyName(QString());
    a->Turn(true);
    EXPECT_FALSE(a->Active());
}

// ---- the object's list ----

TEST(AnimatorList, FindsAndRemovesByName)
{
    TFakeTarget target;
    TAnimatorList list;
    list.Add(TDGAnimator::CreateFromDataText(&target, u"Move;XPos;1;0;1;0;5;0;0;0;0;"));
    list.Add(TDGAnimator::CreateFromDataText(&target, u"Fade;Opacity;1;0;1;0;5;0;0;0;0;"));
    EXPECT_EQ(list.Find(u"FADE"), list.At(1));
    EXPECT_EQ(list.Find(u"Spin"), nullptr);
    EXPECT_FALSE(list.Remove(u"Spin"));
    EXPECT_TRUE(list.Remove(u"move"));
    // Removal closes the gap: "Fade" moves from index 1 to 0, so an index kept across a Remove may
    // point at another animator or past the end, where At gives null.
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.At(0)->Name(), QStringLiteral("Fade"));
    EXPECT_EQ(list.At(1), nullptr);
}

TEST(AnimatorList, MacrosRemovingAnimatorsDuringTheFrame)
{
    // The move macro a value runs may remove the ticking animator, another one, or all of
    // them; the walk ends, nothing removed is ticked again, and nothing is used after free
    // (the sanitizer build checks the last).
    enum class TWhat { Itself, Next, Previous, All };
    const struct {
        TWhat what;
        std::vector<int> ticked; // the codes set during the last two frames, in order
        std::size_t left;
    } cases[] = {
        {TWhat::Itself, {pcXPos, pcYPos, pcWidth, pcXPos, pcYPos, pcWidth}, 2},
        {TWhat::Next, {pcXPos, pcYPos, pcWidth, pcXPos, pcWidth}, 2},
        {TWhat::Previous, {pcXPos, pcYPos, pcWidth, pcXPos, pcYPos, pcWidth}, 2},
        {TWhat::All, {pcXPos, pcYPos, pcWidth, pcXPos}, 0},
    };
    for (const auto& c : cases) {
        // Declared before the list, so it is destroyed after it: the animators hold the target's
        // address and must not outlive it.
        TFakeTarget target;
        TAnimatorList list;
        list.Add(TDGAnimator::CreateFromDataText(&target, u"X;XPos;1;0;1;0;5;0;0;0;0;"));
        list.Add(TDGAnimator::CreateFromDataText(&target, u"Y;YPos;1;0;1;0;5;0;0;0;0;"));
        list.Add(TDGAnimator::CreateFromDataText(&target, u"W;Width;1;0;1;0;5;0;0;0;0;"));
        list.BeforePlay();
        // Each run takes five ticks. Three frames bring it to 0.6, the first recorded frame gives
        // 0.8 and the second gives 1, so the hook fires in the last frame. Clearing the log
        // afterwards leaves just those two frames in it.
        for (int frame = 0; frame < 3; ++frame)
            list.Action();
        target.sets.clear();
        // In the run's last frame (a value of 1), where the run also ends and finishes.
        bool fired = false;
        target.onSet = [&](int code, double value) {
            // The removal is triggered by the first animator's value, or by the second's in the
            // Previous case. There X goes while Y is ticking, and W slides from index 2 to 1, the
            // place just visited. A walk that simply stepped to the next index would skip W; the
            // expected list still ends with pcWidth.
            if (fired || value != 1 || code != (c.what == TWhat::Previous ? pcYPos : pcXPos))
                return;
            fired = true;
            switch (c.what) {
            case TWhat::Itself: list.Remove(u"X"); break;
            case TWhat::Next: list.Remove(u"Y"); break;
            case TWhat::Previous: list.Remove(u"X"); break;
            case TWhat::All: list.Clear(); break;
            }
        };
        list.Action();
        list.Action();
        std::vector<int> codes;
        for (const auto& s : target.sets)
            codes.push_back(s.first);
        EXPECT_EQ(codes, c.ticked) << int(c.what);
        EXPECT_EQ(list.Count(), c.left) << int(c.what);
        for (std::size_t i = 0; i < list.Count(); ++i)
            EXPECT_FALSE(list.At(i)->Active()); // the rest ran to their end
    }
}

} // namespace
} // namespace lumora::scene
