/*
 * Drives an animation object frame by frame against a real scene and checks two traces: the x
 * values it writes to its target and the lines its macros log. The fixture wires the animation to
 * the target's XPos and gives it a process macro that logs the percent and an end macro that logs
 * "end". Tests set properties by code or by text, start a run through pcActive, then call Action()
 * once per frame. Further tests cover a target freed mid-run, an animation that drives its own
 * properties, and reading, writing and listing its properties.
 */
#include "scene/effects/property_animation_object.h"

#include "base/core/bytes.h"
#include "base/core/string_list.h"
#include "base/draw/dib_context.h"
#include "scene/core/property_names.h"
#include "scene/effects/effect_kinds.h"
#include "scene/effects/support/effects_scene.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/picture_object.h"
#include "scene/script/support/script_stage.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora::scene {
namespace {

using effects_test::kVersion;
using effects_test::Record;

// The scene owns both objects; target and anim are raw pointers kept for direct access. A test
// that frees the target must clear target itself, while targetRef turns null on its own.
class AnimationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterSceneObjectKinds();
        RegisterSceneEffectKinds();
    }
    void SetUp() override
    {
        auto t = std::make_unique<TDGObjDraw>();
        t->FName = QStringLiteral("T");
        t->SetParentScene(&scene());
        target = t.get();
        targetRef = ObjRef(target);
        scene().AddObject(std::move(t));
        auto a = std::make_unique<TDGObjAnimation>();
        a->FName = QStringLiteral("A");
        a->SetParentScene(&scene());
        anim = a.get();
        scene().AddObject(std::move(a));
        anim->FAffectObjName = QStringLiteral("T");
        anim->FPropname = QStringLiteral("XPos");
        auto process = std::make_unique<TMacroList>(QStringLiteral("Log $Percent"));
        // A macro text that does not compile would leave the log without percents, so setup stops
        // here instead of letting later log checks fail for an unclear reason.
        ASSERT_NE(process->Compiled(), nullptr);
        ASSERT_TRUE(anim->SetCustomMacro(1, process));
        auto end = std::make_unique<TMacroList>(QStringLiteral("Log \"end\""));
        ASSERT_TRUE(anim->SetMacro(ecEnd, end));
        anim->BindMacros();
        scene().SetPlaying(true);
    }
    TDGScene& scene() { return stage.scene; }
    QString Log() const { return stage.log.join(QLatin1Char(' ')); }
    // Reads a numeric property back through GetValue. Starting from -1 keeps an unanswered code
    // from passing for a real 0.
    double Number(int code) const
    {
        double number = -1;
        QString text;
        TDGObjBase* other = nullptr;
        anim->GetValue(code, number, text, other);
        return number;
    }
    // The target's x after the activation and after each of frames frames.
    std::vector<float> Run(int frames)
    {
        std::vector<float> xs;
        // Activation already writes the first value, so the result holds frames + 1 entries:
        // Run(5) gives six, with the start value at index 0.
        anim->SetValue(pcActive, 1, {}, nullptr);
        xs.push_back(target ? target->Fx : -1);
        for (int i = 0; i < frames; ++i) {
            anim->Action();
            // Goes through targetRef because a frame may leave the target gone; -1 then stands in
            // for x.
            xs.push_back(targetRef.Get() ? target->Fx : -1);
        }
        return xs;
    }

    // Reduces a logged line to its bare value so that expected logs stay short: the part after the
    // first ": " is kept, then enclosing quotes and a trailing ".00" are dropped. A line ending in
    // ": 20.00" becomes 20, and one ending in ": "end"" becomes end.
    test::ScriptStage stage{[](const QString& line) {
        QString value = line.mid(line.indexOf(QLatin1StringView(": ")) + 2);
        if (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        if (value.endsWith(QLatin1StringView(".00")))
            value.chop(3);
        return value;
    }};
    TDGObjDraw* target = nullptr;
    // Declared after stage, so it is destroyed before the scene it refers into.
    ObjRef targetRef;
    TDGObjAnimation* anim = nullptr;
};

TEST_F(AnimationTest, DrivenFramesWriteTheValuesAndEndOnce)
{
    // One complete run. xs needs frames + 1 entries, and log is the expected percents in order,
    // closed by "end".
    struct Case {
        const char* name;
        int duration;
        float start, stop;
        int interpolation;
        bool inverse;
        float scroll;
        bool locked;
        int frames;
        std::vector<float> xs;
        const char* log;
    };
    // Linear steps are (stop - start) / duration: 100 / 10 adds 10 a frame. The first case runs
    // one frame past its duration to show that nothing more is written or logged. An unlocked
    // target gets the scroll added, so 10 becomes 210 at scroll 200, while a locked one does not.
    // The quadratic case squares the progress, 100 * (2/5)^2 = 16 at frame 2, yet its percent
    // stays linear at 40.
    const Case cases[] = {
        {"linear", 10, 0, 100, 0, false, 0, false, 11,
         {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100},
         "0 10 20 30 40 50 60 70 80 90 100 end"},
        {"scrolled", 5, 0, 50, 0, false, 200, false, 5, {200, 210, 220, 230, 240, 250}, "0 20 40 60 80 100 end"},
        {"locked", 5, 0, 50, 0, false, 200, true, 5, {0, 10, 20, 30, 40, 50}, "0 20 40 60 80 100 end"},
        {"quadratic", 5, 0, 100, 1, false, 0, false, 5, {0, 4, 16, 36, 64, 100}, "0 20 40 60 80 100 end"},
        {"inverse", 5, 0, 50, 0, true, 0, false, 5, {50, 40, 30, 20, 10, 0}, "100 80 60 40 20 0 end"},
    };
    // The same animation serves all cases and keeps its settings between them, so each property
    // that varies is set again before the start.
    for (const Case& c : cases) {
        stage.log.clear();
        // No case expects -7, so the first entry shows that activation itself wrote the property.
        target->Fx = -7;
        target->FLocked = c.locked;
        scene().SetScrollPos(QPointF(c.scroll, 0));
        anim->SetValue(pcDuration, c.duration, {}, nullptr);
        anim->SetValue(pcStartValue, c.start, {}, nullptr);
        anim->SetValue(pcStopValue, c.stop, {}, nullptr);
        anim->SetValue(pcInterpolation, c.interpolation, {}, nullptr);
        anim->SetValue(pcInverse, c.inverse, {}, nullptr);
        const std::vector<float> xs = Run(c.frames);
        ASSERT_EQ(xs.size(), c.xs.size()) << c.name;
        for (std::size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], c.xs[i], 1e-3) << c.name << " " << i;
        EXPECT_EQ(Log(), QString::fromLatin1(c.log)) << c.name;
        EXPECT_FALSE(anim->FActive) << c.name;
    }
}

TEST_F(AnimationTest, SettersStartsThatFailAndStoppingWhereItStands)
{
    // Both 3 and the text "0" read back as 5.
    anim->SetValue(pcDuration, 3, {}, nullptr);
    EXPECT_EQ(Number(pcDuration), 5);
    anim->SetPropText(QStringLiteral("Duration"), QStringLiteral("0"));
    EXPECT_EQ(Number(pcDuration), 5);
    anim->SetPropText(QStringLiteral("AniType"), QStringLiteral("2"));
    // Out-of-range choices are ignored, not clamped: 7 leaves the type at 2, and 11 below leaves
    // the interpolation at 4.
    anim->SetPropText(QStringLiteral("AniType"), QStringLiteral("7"));
    anim->SetPropText(QStringLiteral("Interpolation"), QStringLiteral("4"));
    anim->SetPropText(QStringLiteral("Interpolation"), QStringLiteral("11"));
    EXPECT_EQ(Number(pcAnimationType), 2);
    EXPECT_EQ(Number(pcInterpolation), 4);
    // Back to linear, which the values 30 and 64 further down depend on.
    anim->SetValue(pcInterpolation, 0, {}, nullptr);
    anim->SetValue(pcAnimationType, 0, {}, nullptr);

    // A missing target or property: the start fails silently.
    for (const char* name : {"", "Nobody"}) {
        anim->FAffectObjName = QString::fromLatin1(name);
        anim->SetValue(pcActive, 1, {}, nullptr);
        EXPECT_FALSE(anim->FActive) << name;
    }
    anim->FAffectObjName = QStringLiteral("T");
    anim->FPropname.clear();
    anim->SetValue(pcActive, 1, {}, nullptr);
    EXPECT_FALSE(anim->FActive);
    // Neither macro ran: a start that fails logs no percent and no "end".
    EXPECT_EQ(Log(), QString());

    // Deactivated while running: the target keeps its value, OnEnd fires once.
    anim->FPropname = QStringLiteral("XPos");
    anim->SetValue(pcDuration, 10, {}, nullptr);
    anim->SetValue(pcStopValue, 100, {}, nullptr);
    // From 0 to 100 in ten frames is 10 a frame, so x stands at 30 after three.
    Run(3);
    stage.log.clear();
    anim->SetValue(pcActive, 0, {}, nullptr);
    // One more frame after the stop must neither move x on to 40 nor log a second "end".
    anim->Action();
    EXPECT_FLOAT_EQ(target->Fx, 30);
    EXPECT_EQ(Log(), QStringLiteral("end"));

    // Start from current: the second run starts where the property stands.
    anim->SetValue(pcStartFromCurrent, 1, {}, nullptr);
    target->Fx = 60;
    stage.log.clear();
    // The remaining way is split over the full duration: 60 + (100 - 60) / 10 = 64 after one
    // frame. The run is left unfinished on purpose, as the copy below needs a running source.
    const std::vector<float> xs = Run(1);
    EXPECT_FLOAT_EQ(xs[0], 60);
    EXPECT_FLOAT_EQ(xs[1], 64);

    // A copy of a running object is inactive.
    auto copy = scene().CreateNewFrom(anim);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->FActive);
    EXPECT_TRUE(anim->FActive);
    EXPECT_EQ(dynamic_cast<TDGObjAnimation&>(*copy).FAffectObjName, QStringLiteral("T"));
}

TEST_F(AnimationTest, AFreedTargetEndsTheRunAndIsNeverWrittenAgain)
{
    anim->SetValue(pcDuration, 10, {}, nullptr);
    anim->SetValue(pcStopValue, 100, {}, nullptr);
    Run(3);
    stage.log.clear();
    scene().SetPlaying(false);
    scene().DeleteThis(target);
    scene().FreeQueuedObjects();
    scene().SetPlaying(true);
    ASSERT_EQ(targetRef.Get(), nullptr);
    // The object is gone, so the raw pointer must not be used again.
    target = nullptr;
    for (int i = 0; i < 3; ++i)
        anim->Action();
    EXPECT_FALSE(anim->FActive);
    // Just "end" and no percent: the run closes without processing another value.
    EXPECT_EQ(Log(), QStringLiteral("end"));
}

TEST_F(AnimationTest, StepsThatSwitchTheObjectItselfEndCleanly)
{
    // The animation drives its own Active: the first value 0 switches it off inside its
    // own start, which takes effect once the start is over.
    anim->FAffectObjName = QStringLiteral("A");
    anim->FPropname = QStringLiteral("Active");
    anim->SetValue(pcDuration, 5, {}, nullptr);
    anim->SetValue(pcStartValue, 0, {}, nullptr);
    anim->SetValue(pcStopValue, 1, {}, nullptr);
    anim->SetValue(pcActive, 1, {}, nullptr);
    for (int i = 0; i < 10; ++i)
        anim->Action();
    EXPECT_FALSE(anim->FActive);
    EXPECT_FALSE(anim->Model().Running());
    // The process macro still runs for the first value before the end, and the ten frames add
    // nothing.
    EXPECT_EQ(Log(), QStringLiteral("0 end"));

    // Its own Duration: the run still ends within the frames it had.
    stage.log.clear();
    anim->FPropname = QStringLiteral("Duration");
    anim->SetValue(pcStartValue, 5, {}, nullptr);
    anim->SetValue(pcStopValue, 40, {}, nullptr);
    anim->SetValue(pcActive, 1, {}, nullptr);
    int frames = 0;
    // The run lengthens its own Duration as it goes. The cap of 100 turns a run that never catches
    // up with its end into a failure instead of a hang.
    while (anim->FActive && frames < 100) {
        anim->Action();
        ++frames;
    }
    EXPECT_FALSE(anim->FActive);
    EXPECT_LT(frames, 100);
    EXPECT_TRUE(Log().endsWith(QStringLiteral("end")));
}

TEST_F(AnimationTest, RecordPropertyTextAndCorruption)
{
    // Mixes good and bad values. Duration 3 is read as 5, Interpolation 11 as 0 and Stop "x" as 0,
    // while the valid entries around them are kept. The second record follows directly, so reading
    // it and reaching the end shows that the first read consumed exactly its own bytes.
    const QByteArray bytes = Record(3, 59,
                                    "Name:Anim\rObjName:T\rProperty:YPos\rDuration:3\rAutoReverse:1\rInverse:0\r"
                                    "Loop:1\rAniType:2\rInterpolation:11\rStart:1.50\rStop:x\rStartCurrent:1\r")
        + Record(-1, 1, "Name:After\r");
    base::ByteReader reader(bytes);
    std::unique_ptr<TDGObjBase> first = scene().ReadAnObject(reader, kVersion);
    std::unique_ptr<TDGObjBase> second = scene().ReadAnObject(reader, kVersion);
    auto* a = dynamic_cast<TDGObjAnimation*>(first.get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(a->FActive);
    EXPECT_EQ(a->FPropname, QStringLiteral("YPos"));
    const TAnimationModel& m = a->Model();
    EXPECT_EQ(m.Duration(), 5u);
    EXPECT_TRUE(m.AutoReverse());
    EXPECT_TRUE(m.Loop());
    EXPECT_EQ(m.AnimationType(), 2);
    EXPECT_EQ(m.Interpolation(), 0);
    EXPECT_FLOAT_EQ(m.StartValue(), 1.5f);
    EXPECT_FLOAT_EQ(m.StopValue(), 0);
    EXPECT_TRUE(m.StartFromCurrent());
    // The text carries the corrected values, not those of the record. Only the ending is compared,
    // since other properties come before it.
    EXPECT_TRUE(a->GetPropsText().endsWith(
        QStringLiteral("ObjName:T\rProperty:YPos\rDuration:5\rAutoReverse:1\rInverse:0\rLoop:1\rAniType:2\r"
                       "Interpolation:0\rStart:1.50\rStop:0.00\rStartCurrent:1\r")));
    QByteArray out;
    ASSERT_TRUE(a->Write(out));
    base::ByteReader again(out);
    std::unique_ptr<TDGObjBase> back = scene().ReadAnObject(again, kVersion);
    ASSERT_NE(back, nullptr);
    QByteArray twice;
    ASSERT_TRUE(back->Write(twice));
    // Compared with the first output rather than the input bytes, which still hold the bad values.
    EXPECT_EQ(twice, out);

    const QByteArray whole = Record(-1, 59, "Name:Anim\rObjName:T\r");
    // Each proper prefix, the empty one included, must be refused.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        base::ByteReader cut(QByteArrayView(whole).first(n));
        EXPECT_EQ(scene().ReadAnObject(cut, kVersion), nullptr) << n;
    }
    for (qsizetype i = 0; i < whole.size(); ++i) {
        QByteArray garbled = whole;
        // XOR with a nonzero mask changes the byte whatever it was. The result is ignored because
        // some changes, such as one inside the name, can still leave a readable record; the read
        // only has to return.
        garbled[i] = char(garbled[i] ^ 0xA5);
        base::ByteReader g(garbled);
        (void)scene().ReadAnObject(g, kVersion);
    }

    base::TDataStringList list;
    a->GetPropsToList(list);
    const int codes[] = {pcAffectObject, pcProperty,   pcDuration,        pcAutoReverse,   pcInverse,      pcLoop,
                         pcStartValue,   pcStopValue,  pcStartFromCurrent, pcAnimationType, pcInterpolation, pcPausing};
    // Keeps the index below from going negative. The last twelve entries are checked, so with 15
    // in the list the comparison starts at index 12 - 9 = 3.
    ASSERT_GE(list.Count(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(list.GetItems(list.Count() - 12 + i), PropertyName(codes[i]));
    EXPECT_EQ(a->GetCustomMacroPrototype(1), QStringLiteral("OnProcess($Value, $Percent)"));
    EXPECT_EQ(a->GetCustomMacroName(2), QString());
}

} // namespace
} // namespace lumora::scene
