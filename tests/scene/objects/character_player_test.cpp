/*
 * Steps a character player one DoAction at a time and checks which gesture and frame it shows,
 * then its settings, handlers and drawing. StageGestures builds a set of gestures, StageFile packs
 * it into character file bytes, and most tests load those bytes into a fresh TDibCharacter before
 * calling Play. Steps and OnScreen turn a run of DoAction calls into text such as "Once.1 Once.2
 * RestPose.1", so a whole sequence is compared as one string. The later tests let handlers change
 * or free the player in the middle of a step, and read pixels back from a bitmap.
 */
#include "scene/objects/character_player.h"

#include "base/draw/dib_context.h"
#include "scene/objects/support/character_fixture.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace lumora::scene {
namespace {

using test::FrameDef;
using test::GestureDef;

// Three frames of one step each, with no displacement. The colours differ so that the drawing test
// can tell from a single pixel which frame was painted.
const std::vector<FrameDef> kThree{{1, 0, 0, qRgb(220, 40, 40)}, {1, 0, 0, qRgb(40, 220, 40)},
                                    {1, 0, 0, qRgb(40, 40, 220)}};

// The gestures every step case plays from.
std::vector<GestureDef> StageGestures()
{
    // Order and count matter here: LoadingStartsTheRestGesture expects 15 gestures and "Rock" at
    // index 4, counted from 0. In the second field 0 plays once, 1 goes back and forth and 2
    // repeats; the flag after it lets a gesture play back before it ends. The two names that
    // follow are the gesture needed before this one and the gesture that comes after it.
    return {
        {"RestPose", 2, false, "", "", {{1, 0, 0, qRgb(90, 90, 90)}}, 0},
        {"Once", 0, false, "", "", kThree, 0},
        {"OnceBack", 0, true, "", "", kThree, 0},
        {"OnceNext", 0, false, "", "Once", kThree, 0},
        {"Rock", 1, false, "", "", kThree, 0},
        {"Loop", 2, false, "", "", kThree, 0},
        {"Slow", 0, false, "", "", {{3, 0, 0, qRgb(1, 1, 1)}, {1, 0, 0, qRgb(2, 2, 2)}}, 0},
        {"Sit", 2, true, "", "", kThree, 0},
        {"Wave", 0, false, "", "", kThree, 0},
        {"Jump", 0, false, "", "", kThree, 0},
        {"Turn", 0, false, "", "", kThree, 0},
        {"Talk", 0, false, "Turn", "", kThree, 0},
        {"CycA", 0, false, "CycB", "", kThree, 0},
        {"CycB", 0, false, "CycA", "", kThree, 0},
        {"Walk", 2, false, "", "", {{1, 4, 0, qRgb(200, 120, 0)}, {1, 4, 0, qRgb(120, 200, 0)}}, 0},
    };
}

QByteArray StageFile(std::uint32_t version = kCharFileVersion1)
{
    return test::CharacterFile(version, StageGestures());
}

// The frame on screen after a step: gesture name and frame number.
QString OnScreen(const TDibCharacter& c)
{
    const TGesture* g = c.CurrentGesture();
    // With no gesture or no drawing the answer is "-", so a blank screen can be compared like any
    // other state.
    if (!g || !g->FDrawing)
        return QStringLiteral("-");
    return QStringLiteral("%1.%2").arg(g->GestureName).arg(g->FDrawing->FIndex);
}

// Each entry is read after its DoAction, so what Play puts on screen before the first step is not
// listed.
QString Steps(TDibCharacter& c, int n)
{
    QStringList seen;
    for (int i = 0; i < n; ++i) {
        c.DoAction();
        seen << OnScreen(c);
    }
    return seen.join(' ');
}

TEST(CharacterPlayerTest, LoadingStartsTheRestGesture)
{
    TDibCharacter c;
    c.LoadFromBytes(StageFile());
    EXPECT_TRUE(c.Active());
    // The rest gesture does not count as playing, although it is already on screen.
    EXPECT_FALSE(c.Playing());
    ASSERT_TRUE(c.RestGesture());
    EXPECT_EQ(c.GestureCount(), 15);
    EXPECT_EQ(c.GetGestureName(4), "Rock");
    EXPECT_EQ(c.GetGestureStyle(4), 1);
    // An index past the end gives an empty name instead of failing.
    EXPECT_EQ(c.GetGestureName(99), "");

    // No rest gesture: nothing on screen while nothing plays; a refused file stays inactive.
    TDibCharacter bare;
    bare.LoadFromBytes(test::CharacterFile(kCharFileVersion1, {GestureDef{"Wave", 0, false, "", "", kThree, 0}}));
    EXPECT_TRUE(bare.Active());
    EXPECT_EQ(OnScreen(bare), "-");
    TDibCharacter refused;
    refused.LoadFromBytes(QByteArray(80, 'x'));
    EXPECT_FALSE(refused.Active());
    EXPECT_EQ(refused.GestureCount(), 0);
}

// One row per behaviour: what is done before stepping, the steps, what is on screen after each.
TEST(CharacterPlayerTest, StepTable)
{
    // The last three fields have defaults, so a row of four values has a null "between" and its
    // second half is skipped.
    struct Case {
        const char* what;
        std::function<void(TDibCharacter&)> before;
        int steps;
        const char* seen;
        std::function<void(TDibCharacter&)> between = nullptr;
        int moreSteps = 0;
        const char* moreSeen = "";
    };
    const auto play = [](const char* name, bool queue = false) {
        return [=](TDibCharacter& c) { c.Play(QString::fromLatin1(name), queue); };
    };
    // A gesture that ends is replaced within the same step, so its last frame is not seen: "Once"
    // shows 1 and 2, and the third step already shows RestPose.1. A gesture started inside a step
    // shows frame 1 in that step and again in the next, hence "Jump.1 Jump.1". One started by Play
    // between steps shows it once. With minimum speed the three-step frame of "Slow" lasts a
    // single step.
    const std::vector<Case> cases{
        {"repeat", play("Loop"), 6, "Loop.1 Loop.2 Loop.3 Loop.1 Loop.2 Loop.3"},
        {"back and forth shows the ends twice", play("Rock"), 9,
         "Rock.1 Rock.2 Rock.3 Rock.3 Rock.2 Rock.1 Rock.1 Rock.2 Rock.3"},
        {"once, then the rest gesture", play("Once"), 4, "Once.1 Once.2 RestPose.1 RestPose.1"},
        {"once, played back", play("OnceBack"), 6, "OnceBack.1 OnceBack.2 OnceBack.3 OnceBack.3 OnceBack.2 RestPose.1"},
        {"once, then its next gesture", play("OnceNext"), 4, "OnceNext.1 OnceNext.2 Once.1 Once.1"},
        {"a frame of three steps", play("Slow"), 4, "Slow.1 Slow.1 Slow.1 RestPose.1"},
        {"minimum speed", [](TDibCharacter& c) { c.SetMinimumSpeed(true); c.Play("Slow", false); }, 2,
         "Slow.1 RestPose.1"},
        {"a queued name waits behind a repeating gesture", play("Sit"), 2, "Sit.1 Sit.2", play("Wave", true), 4,
         "Sit.3 Sit.1 Sit.2 Sit.3"},
        {"a name not queued plays the repeating gesture back first", play("Sit"), 2, "Sit.1 Sit.2", play("Wave"), 3,
         "Sit.3 Sit.2 Wave.1"},
        {"a queued name starts when a single pass ends", play("Once"), 1, "Once.1", play("Jump", true), 3,
         "Once.2 Jump.1 Jump.1"},
        {"the current name in other letter case does nothing", play("Loop"), 2, "Loop.1 Loop.2", play("lOOP"), 2,
         "Loop.3 Loop.1"},
        {"an unknown name stops the player", play("Loop"), 1, "Loop.1", play("Nope"), 2, "Loop.1 Loop.1"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // A new player for each row, so no queue, speed setting or current gesture carries over.
        TDibCharacter c;
        c.LoadFromBytes(StageFile());
        row.before(c);
        EXPECT_EQ(Steps(c, row.steps), row.seen);
        if (row.between) {
            row.between(c);
            EXPECT_EQ(Steps(c, row.moreSteps), row.moreSeen);
        }
    }
}

TEST(CharacterPlayerTest, QueueDropsLeadingRestPoses)
{
    // Once ends in the third step, which is when the queue is read. Both spellings of the rest
    // gesture are then dropped: with Jump behind them Jump starts at once, and without it the
    // queue is simply empty and the rest gesture is current.
    for (bool withJump : {true, false}) {
        TDibCharacter c;
        c.LoadFromBytes(StageFile());
        c.Play("Once", false);
        c.Play("RestPose", true);
        c.Play("RESTPOSE", true);
        if (withJump)
            c.Play("Jump", true);
        Steps(c, 3);
        EXPECT_TRUE(c.Commands().isEmpty());
        EXPECT_EQ(c.CurrentCommand(), withJump ? "Jump" : "RestPose");
    }
}

TEST(CharacterPlayerTest, PreviousGestures)
{
    TDibCharacter c;
    c.LoadFromBytes(StageFile());
    c.Play("Talk", false);
    EXPECT_EQ(c.CurrentCommand(), "Turn");
    // Turn was just played: Talk itself starts.
    c.ForcePlay("Talk");
    EXPECT_EQ(c.CurrentCommand(), "Talk");

    // Each needs the other first: the walk ends and the name counts as not found.
    TDibCharacter cycle;
    cycle.LoadFromBytes(StageFile());
    cycle.Play("CycA", false);
    // The failed walk leaves the player inactive, but not for good: the next Play with a usable
    // name makes it active again.
    EXPECT_FALSE(cycle.Active());
    EXPECT_FALSE(cycle.Playing());
    cycle.Play("Loop", false);
    EXPECT_TRUE(cycle.Active());
    EXPECT_EQ(cycle.CurrentCommand(), "Loop");
}

TEST(CharacterPlayerTest, DisplacementStopsAtTheBoundary)
{
    TDibCharacter c;
    c.LoadFromBytes(StageFile());
    std::vector<int> codes;
    c.SetOnNotify([&](TDibCharacter&, int code) { codes.push_back(code); });
    // Displacement is scaled too: Walk moves 4 per frame, so at scale 2 each move is 8. The first
    // step shows frame 1 without moving, which gives 95, 103, 111.
    c.SetScaleX(2);
    c.SetPos(QPointF(95, 0));
    c.SetBoundary(1000);
    c.Play("Walk", false);
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i) {
        c.DoAction();
        xs.push_back(c.XPos());
    }
    EXPECT_EQ(xs, (std::vector<float>{95, 103, 111}));

    c.SetPos(QPointF(95, 0));
    c.SetBoundary(100);
    // Drops the codes of the first three steps, so that front() is the first code sent by the step
    // that meets the boundary.
    codes.clear();
    // The move would go from 95 to 103, past the boundary of 100. It is not made at all, rather
    // than cut to 100, and Walk gives way to the rest gesture.
    c.DoAction();
    EXPECT_EQ(c.XPos(), 95);
    EXPECT_EQ(codes.front(), kCharNotifyBoundary);
    EXPECT_EQ(c.CurrentCommand(), "RestPose");
}

TEST(CharacterPlayerTest, ScaleSetters)
{
    TDibCharacter c;
    c.LoadFromBytes(StageFile());
    // The scale is held between 0.01 and 5, so 7 becomes 5 and an 8 pixel wide frame gives a width
    // of 40. Until SetProportional(false), setting X sets Y as well.
    c.SetScaleX(7);
    EXPECT_FLOAT_EQ(c.ScaleX(), 5);
    EXPECT_FLOAT_EQ(c.ScaleY(), 5);
    EXPECT_EQ(c.Width(), 40);
    c.SetScaleX(0);
    EXPECT_FLOAT_EQ(c.ScaleX(), 0.01f);
    c.SetProportional(false);
    c.SetScaleY(2.5f);
    EXPECT_FLOAT_EQ(c.ScaleX(), 0.01f);
    EXPECT_EQ(c.Height(), 20);
    // Only the sign of the flip is kept: -3 is stored as -1.
    c.SetFlipX(-3);
    EXPECT_EQ(c.FlipX(), -1);
}

TEST(CharacterPlayerTest, ReplacingTheKeptSetKeepsTheCurrentGesture)
{
    TDibCharacter c;
    c.LoadFromBytes(StageFile());
    // Names are trimmed and unknown ones skipped.
    c.CreatePermanetGestures(" Sit , Nope,Talk");
    EXPECT_EQ(c.PermanentGestureCount(), 3); // Sit, Talk and Talk's previous gesture Turn
    // Sit would otherwise play back before giving way, as in StepTable. With this off, Wave.1
    // follows Sit.2 directly further down.
    c.SetReturnable(false);
    c.Play("Sit", false);
    c.DoAction();
    // Sit is playing and is not in the new set. Its frames must outlive the set they came from,
    // which the ten steps below check over several rounds.
    c.CreatePermanetGestures("Wave");
    EXPECT_EQ(c.PermanentGestureCount(), 1);
    EXPECT_EQ(Steps(c, 10), "Sit.2 Sit.3 Sit.1 Sit.2 Sit.3 Sit.1 Sit.2 Sit.3 Sit.1 Sit.2");
    c.Play("Wave", false);
    EXPECT_EQ(Steps(c, 2), "Wave.1 Wave.2");
    c.CreatePermanetGestures("");
    EXPECT_EQ(c.PermanentGestureCount(), 0);
    // Nothing is compared here: the steps only have to run to the end of Wave after the kept set
    // was emptied.
    Steps(c, 4);
}

// Handlers run in the middle of a step and may change anything, the player's life included.
TEST(CharacterPlayerTest, HandlersThatChangeThePlayerFinishTheStep)
{
    struct Case {
        const char* what;
        int code; // notification that acts (0: the frame handler)
        // Takes the owning pointer and not the player, so that a row can free the player from
        // inside its own handler.
        std::function<void(std::unique_ptr<TDibCharacter>&)> act;
    };
    // Version 3, while the player starts from a version 1 file, so loading it in mid-step also
    // changes the file format.
    const QByteArray other = test::CharacterFile(kCharFileVersion3, StageGestures());
    const std::vector<Case> cases{
        {"plays another gesture", kCharNotifyStep, [](auto& c) { c->ForcePlay("Once"); }},
        {"queues and plays back", kCharNotifyStep, [](auto& c) { c->Play("Wave", false); c->Return(); }},
        {"replaces the kept set", kCharNotifyStep, [](auto& c) { c->CreatePermanetGestures("Loop,Once"); }},
        {"loads another file", kCharNotifyStep, [&](auto& c) { c->LoadFromBytes(other); }},
        {"frees the player", kCharNotifyStep, [](auto& c) { c.reset(); }},
        {"frees the player when a gesture ends", kCharNotifyEnded, [](auto& c) { c.reset(); }},
        {"frees the player on a new frame", 0, [](auto& c) { c.reset(); }},
        {"loads another file on a new frame", 0, [&](auto& c) { c->LoadFromBytes(other); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        auto c = std::make_unique<TDibCharacter>();
        c->LoadFromBytes(StageFile());
        c->CreatePermanetGestures("Loop");
        int calls = 0;
        const auto act = [&] {
            // Only the first three calls act. Later calls are still counted, but the player can
            // then run on undisturbed.
            if (++calls <= 3)
                row.act(c);
        };
        if (row.code == 0)
            c->SetOnCharAction([&](TDibCharacter&, int) { act(); });
        else
            c->SetOnNotify([&](TDibCharacter&, int code) {
                if (code == row.code)
                    act();
            });
        c->Play("Once", false);
        // The handler may have reset the pointer during DoAction, so it is tested again before
        // drawing and before the next round.
        for (int i = 0; i < 12 && c; ++i) {
            c->DoAction();
            if (c) {
                base::TDGDibContext context(32, 32);
                context.BeginScene();
                c->DrawOn(context);
                context.EndScene();
                (void)c->AlphaAt(2, 2);
            }
        }
        // Without this a row whose notification is not sent would pass without testing anything.
        EXPECT_GT(calls, 0);
    }
}

TEST(CharacterPlayerTest, DrawsTheFrameOnScreen)
{
    base::TDGDibContext context(120, 40);
    context.Bitmap()->fill(Qt::white);
    context.BeginScene();
    // Keeps the characters alive past EndScene, so the result does not depend on when the context
    // reads their images.
    std::vector<std::unique_ptr<TDibCharacter>> shown;
    int x = 4;
    for (std::uint32_t version : {kCharFileVersion1, kCharFileVersion3}) {
        for (int frames : {1, 3}) {
            auto c = std::make_unique<TDibCharacter>();
            c->LoadFromBytes(StageFile(version));
            c->Play("Loop", false);
            for (int i = 0; i < frames; ++i)
                c->DoAction();
            c->SetScaleX(2);
            c->SetPos(QPointF(x, 4));
            c->DrawOn(context);
            // A second, unscaled copy below the first: the scaled one covers 16 by 16 pixels from
            // y 4, this one 8 by 8 from y 24.
            c->DrawExOn(context, x, 24, 0, 0, 8, 8, 1, 1, 100);
            EXPECT_EQ(c->AlphaAt(3, 3), 255);
            // 9 lies outside the 8 pixel wide frame, though the character is drawn 16 wide: the
            // position is in frame pixels, not screen pixels.
            EXPECT_EQ(c->AlphaAt(9, 3), 0);
            x += 28;
            shown.push_back(std::move(c));
        }
    }
    context.EndScene();
    const QImage& image = *context.Bitmap();
    lumora::test::SaveTestOutput(image, QStringLiteral("character_player_frames"));
    // Four characters stand 28 pixels apart, two per file version. Columns 0 and 2 took one step
    // and their right-hand neighbours three, so each round checks one version.
    for (int column : {0, 2}) {
        const int left = 4 + 28 * column;
        EXPECT_EQ(image.pixel(left + 8, 12), kThree[0].colour) << column; // first frame, drawn at twice the size
        EXPECT_EQ(image.pixel(left + 28 + 8, 12), kThree[2].colour) << column; // third frame
        EXPECT_EQ(image.pixel(left + 28 + 4, 28), kThree[2].colour) << column;
        // Row 38 is below both copies, which end at 20 and 32, so the white background must still
        // be there.
        EXPECT_EQ(image.pixel(left + 8, 38), qRgb(255, 255, 255)) << column;
    }
}

} // namespace
} // namespace lumora::scene
