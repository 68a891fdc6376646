// The animated image button: frame sequences of the three loop styles, presses, late
// ticks, limits and the picture shown.

#include "controls/animate_button.h"

#include "picture_fixtures.h"
#include "platform/ui/form.h"
#include "support/test_output.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::controls;

namespace {

// An image list of `n` square frames, frame i in a grey of 20 * i.
void FillFrames(base::TDEXImage& list, int side, int n)
{
    std::vector<QColor> greys;
    for (int i = 0; i < n; ++i) greys.emplace_back(20 * i, 20 * i, 20 * i);
    controlstest::FillSquares(list, side, greys);
}

std::vector<int> Frames(TAnimateButton& b, int steps)
{
    std::vector<int> out{b.FrameIndex()};
    for (int i = 0; i < steps; ++i) {
        b.Step();
        out.push_back(b.FrameIndex());
    }
    return out;
}

TEST(AnimateButton, LoopStyles)
{
    base::TDEXImage pictures;
    FillFrames(pictures, 16, 10);
    using S = TAnimateButtonSpriteStyle;
    struct Case {
        int from, to;
        S style;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {1, 4, S::abssReturn, {1, 2, 3, 4, 3, 2, 1, 2, 3}},
        {0, 4, S::abssCycle, {0, 1, 2, 3, 4, 0, 1}},
        {4, 0, S::abssCycle, {4, 3, 2, 1, 0, 4, 3}},
        {4, 1, S::abssReturn, {4, 3, 2, 1, 2, 3, 4, 3}},
        {0, 3, S::abssOnce, {0, 1, 2, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        TAnimateButton b;
        b.SetImage(&pictures);
        int ends = 0;
        b.OnAnimationEnd = [&](ui::TObject*) { ++ends; };
        b.Animate(c.from, c.to, 120, c.style);
        EXPECT_TRUE(b.Animating());
        EXPECT_EQ(Frames(b, int(c.frames.size()) - 1), c.frames) << c.from << ".." << c.to;
        if (c.style == S::abssOnce) {
            EXPECT_EQ(ends, 1);
            EXPECT_FALSE(b.Animating());
        }
    }
}

TEST(AnimateButton, PressesRestartsAndLimits)
{
    base::TDEXImage pictures;
    FillFrames(pictures, 16, 5);
    TAnimateButton b;
    b.SetImage(&pictures);
    EXPECT_EQ(b.LocalRect(), QRectF(0, 0, 16, 16)); // the picture's size
    b.StateNormal = {0, 3, 100, TAnimateButtonSpriteStyle::abssCycle};
    b.StatePressed = {4, 4, 30, TAnimateButtonSpriteStyle::abssReturn};
    b.StartAnimation();
    b.Step();
    b.StartAnimation(); // the same range: goes on
    EXPECT_EQ(b.FrameIndex(), 1);
    // A pressed range of one frame shows it without a timer.
    b.MouseDown(ui::TMouseButton::Right, 0, 1, 1);
    EXPECT_EQ(b.FrameIndex(), 4);
    EXPECT_FALSE(b.Animating());
    b.MouseUp(ui::TMouseButton::Right, 0, 1, 1);
    EXPECT_EQ(b.FrameIndex(), 0);
    EXPECT_TRUE(b.Animating());
    // Frames beyond the list run to its last picture.
    b.Animate(2, 40, 50, TAnimateButtonSpriteStyle::abssOnce);
    EXPECT_EQ(Frames(b, 3), (std::vector<int>{2, 3, 4, 4}));
    b.SetFrameIndex(99);
    EXPECT_EQ(b.FrameIndex(), 4);
    b.StopAnimation();
    EXPECT_EQ(b.FrameIndex(), 0);
    EXPECT_FALSE(b.Animating());
}

TEST(AnimateButton, LateTicksAdvanceByTheElapsedTime)
{
    std::int64_t now = 0;
    TAnimateButton b(nullptr, [&] { return now; });
    b.Animate(0, 9, 100, TAnimateButtonSpriteStyle::abssCycle);
    now = 100;
    b.Tick();
    EXPECT_EQ(b.FrameIndex(), 1);
    now = 450; // a tick 250 ms late: two more frames are due, not one
    b.Tick();
    EXPECT_EQ(b.FrameIndex(), 4);
    now = 460; // early: still one frame, the timer's own pace
    b.Tick();
    EXPECT_EQ(b.FrameIndex(), 5);
}

TEST(AnimateButton, ShowsItsFrameAndForgetsAFreedList)
{
    ui::TForm form;
    form.SetClientSize(40, 40);
    auto* pictures = new base::TDEXImage(&form);
    FillFrames(*pictures, 20, 5);
    auto* b = new TAnimateButton(&form);
    b->SetParent(&form);
    b->SetImage(pictures);
    b->SetFrameIndex(3);
    const QImage image = form.PaintToImage();
    lumora::test::SaveTestOutput(image, QStringLiteral("animate_button"));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(60, 60, 60));
    delete pictures;
    EXPECT_EQ(b->Image(), nullptr);
    form.PaintToImage(); // empty, but working
    b->StartAnimation();
}

} // namespace
