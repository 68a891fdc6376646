/*
 * Drives an exercise control by calling its mouse, timer and keyboard handlers directly, then
 * checks the model's origin, the overscroll offset, the scroll bar and the painted pixels. One
 * test model clamps its origin and draws lines of text; the other floods its surface with one
 * colour, so that clipping shows. The control builds its model through CreateModel, and input
 * reaches the model as origin changes. Inertia and gestures read two separate hand-set clocks, so
 * a test has to advance the right one before the call that depends on it.
 */
#include "controls/exercise_control.h"

#include "base/input/gesture.h"
#include "controls/edit_scroll_bar.h"
#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <stdexcept>
#include <vector>

namespace lumora::controls {
namespace {

// Lines of text over a content of contentHeight units; the origin stays inside it.
class LinesModel : public TExerciseModel {
public:
    LinesModel(const QRectF& r, int contentHeight) : TExerciseModel(r), content(contentHeight) {}
    int GetExerciseHeight() const override { return content; }
    // The furthest the content can scroll: 5000 units in a 200-unit view give 4800, and content
    // shorter than the view gives 0 rather than a negative limit.
    int MaxOrigin() const { return std::max(0, content - int(Height())); }
    void SetOrigin(QPointF value) override
    {
        // Clamping here is what gives the content its ends: y = 6000 becomes 4800 and y = -10
        // becomes 0. The horizontal part is dropped, so a sideways drag cannot move the text.
        TExerciseModel::SetOrigin(QPointF(0, std::clamp(value.y(), 0.0, double(MaxOrigin()))));
    }
    void UpdateScrollbar() override
    {
        // The callback receives the limit, the origin cut to a whole number, and whether there is
        // anything to scroll. It may be unset, and calling an empty std::function would throw.
        if (OnScrollbarUpdate)
            OnScrollbarUpdate(this, MaxOrigin(), int(Origin().y()), MaxOrigin() > 0);
    }
    void DrawControl(base::TDibCanvas& canvas) override
    {
        // The background goes first because it would cover the text, and the frame last so that
        // lines reaching the edge do not overwrite it.
        DoFillBackground(*canvas.Canvas(), 1);
        for (int line = 0; line * 24 < content; ++line) {
            const float y = float(line * 24 - Origin().y());
            if (y > -24 && y < Height())
                TextOut(canvas, 8, y + 4, QStringLiteral("Câu %1: I went home yesterday.").arg(line + 1), 0,
                        0xFF202060u);
        }
        DoDrawFrame(*canvas.Canvas(), 1);
    }
    int content;
};

// Builds its model in its own constructor, because a virtual call made from the base constructor
// would not reach this CreateModel. By then content is initialised too.
class LinesControl : public TExerciseControl {
public:
    explicit LinesControl(ui::TComponent* owner, int contentHeight = 5000) : TExerciseControl(owner), content(contentHeight)
    {
        // The size has to be set before SetupModel, since CreateModel takes the model's rectangle
        // from LocalRect.
        SetSize(300, 200);
        SetupModel();
    }

protected:
    std::unique_ptr<TExerciseModel> CreateModel() override
    {
        return std::make_unique<LinesModel>(LocalRect(), content);
    }

public:
    std::vector<int> barMoves; // values the user moved the bar to
    void VScrollChanged(int, int value) override
    {
        // Records the value only, without calling the base handler, so a test can tell the user's
        // bar moves from those the model causes.
        barMoves.push_back(value);
    }

private:
    int content;
};

// Places a 300 x 200 control in a taller form and hands it both test clocks. The tests call the
// handlers themselves, so points outside the control, such as y = 620, still arrive.
struct ControlFixture : ::testing::Test {
    explicit ControlFixture(int contentHeight = 5000)
    {
        form.SetClientSize(300, 260);
        control = new LinesControl(&form, contentHeight);
        control->SetParent(&form);
        control->SetClock([this] { return now; });
        control->SetGestureRecognizer(&gestures);
    }
    // Runs the timer as the event loop would, every `gap` ms, until it stops.
    int RunTimer(int gap, std::vector<double>* origins = nullptr, std::vector<int>* offsets = nullptr)
    {
        // The cap ends the loop if the timer never switches itself off, so such an error shows up
        // as a failed check instead of a hang.
        int ticks = 0;
        while (control->SwipeTimer()->Enabled() && ticks < 100000) {
            now += gap;
            control->SwipeTimerTick();
            // Sampled after the tick, so element 0 is the state after the first step and not the
            // starting position.
            if (origins)
                origins->push_back(control->Origin().y());
            if (offsets)
                offsets->push_back(control->BouncingPos().y());
            ++ticks;
        }
        return ticks;
    }
    // The duration decides what the gesture becomes: 100 units in 500 ms only pans, while 180
    // units in 100 ms also counts as a swipe. Time passes before the move, and the release comes
    // at the same instant and place.
    void Drag(float fromY, float toY, int ms)
    {
        control->MouseDown(ui::TMouseButton::Left, ui::ssLeft, 100, fromY);
        gestureNow += std::uint32_t(ms);
        control->MouseMove(ui::ssLeft, 100, toY);
        control->MouseUp(ui::TMouseButton::Left, 0, 100, toY);
    }
    std::int64_t now = 5000;
    std::uint32_t gestureNow = 5000;
    // Declared before form, so it is destroyed after it; the control on that form was given this
    // object's address.
    base::TGestureRecognizer gestures{nullptr, [this] { return gestureNow; }};
    ui::TForm form;
    LinesControl* control = nullptr;
};

TEST_F(ControlFixture, SwipeStepsShrinkByAFifthOfAUnitAndArriveTheSameWhateverTheTicks)
{
    // Each travel is an arithmetic series. For -2500 the steps are 25, 24.8, down to 0.2, which is
    // 125 steps and 0.2 * (125 * 126 / 2) = 1575. All of them stay well below the limit of 4800,
    // so clamping plays no part.
    const struct {
        double velocity;
        double travel; // sum of the steps: v/100, v/100 - 0.2, ... while above 0
    } cases[] = {{-2500, 1575}, {-1000, 255}, {-100, 3}};
    for (const auto& c : cases) {
        std::vector<double> finalOrigins;
        // Steps are 2 ms long: a 7 ms tick does not hold a whole number of them, and a 50 ms tick
        // has to make up 25 at once.
        for (int gap : {2, 7, 50}) {
            control->SetOrigin(QPointF(0, 0));
            control->StartSwipeY(c.velocity);
            std::vector<double> origins;
            RunTimer(gap, &origins);
            EXPECT_FALSE(control->Swiping());
            ASSERT_FALSE(origins.empty());
            if (gap == 2 && c.velocity == -2500) {
                EXPECT_NEAR(origins[0], 25, 1e-3) << "25 units the first 2 ms step";
                EXPECT_NEAR(origins[1], 49.8, 1e-3);
                // The tolerance of one covers floating-point residue, which decides whether a last
                // tiny step still counts as above zero.
                EXPECT_NEAR(double(origins.size()), 125, 1);
            }
            finalOrigins.push_back(control->Origin().y());
        }
        // The model ignores moves that keep the rounded origin, so the last small steps may
        // be lost; what the user sees is the same whatever the ticks.
        for (double o : finalOrigins) {
            EXPECT_EQ(o, finalOrigins[0]) << c.velocity << ": a late tick changes nothing the user sees";
            EXPECT_NEAR(o, c.travel, 1.5) << c.velocity;
        }
    }
    control->SetOrigin(QPointF(0, 2000));
    control->StartSwipeY(2500); // finger down: back towards the top
    RunTimer(2);
    EXPECT_NEAR(control->Origin().y(), 2000 - 1575, 1.5);
}

TEST_F(ControlFixture, BounceFollowsAFifthOfTheOverscrollAndAlwaysComesToRest)
{
    // The offset is a fifth of the drag, rounded and limited: 200 gives 40, 12 gives 2 (from 2.4),
    // and 600 would give 120 but stops at 80. The return goes in equal steps of a fifth of that
    // offset, so 80 falls by 16 a tick.
    const struct {
        float drag; // finger moves down this far from the top end
        int offset;
        std::vector<int> returns;
    } cases[] = {
        {600, 80, {64, 48, 32, 16, 0}}, // limited to 80, not 120
        {200, 40, {32, 24, 16, 8, 0}},
        {12, 2, {1, 0}},  // a fifth of 2 rounds to nothing: one unit a step instead
        {5, 1, {0}},
    };
    for (const auto& c : cases) {
        control->SetOrigin(QPointF(0, 0));
        control->MouseDown(ui::TMouseButton::Left, ui::ssLeft, 100, 20);
        gestureNow += 500;
        control->MouseMove(ui::ssLeft, 100, 20 + c.drag);
        EXPECT_EQ(control->Origin().y(), 0) << "the model keeps its end";
        EXPECT_EQ(control->BouncingPos().y(), c.offset) << c.drag;
        control->MouseUp(ui::TMouseButton::Left, 0, 100, 20 + c.drag);
        EXPECT_TRUE(control->Bouncing());
        std::vector<int> offsets;
        RunTimer(2, nullptr, &offsets);
        EXPECT_EQ(offsets, c.returns) << c.drag;
        EXPECT_FALSE(control->Bouncing());
        EXPECT_FALSE(control->SwipeTimer()->Enabled()) << "no repaint forever";
        gestureNow += 1000;
    }
    // A late tick returns it all at once.
    control->MouseDown(ui::TMouseButton::Left, ui::ssLeft, 100, 20);
    gestureNow += 500;
    control->MouseMove(ui::ssLeft, 100, 620);
    control->MouseUp(ui::TMouseButton::Left, 0, 100, 620);
    // 100 ms is far more than the five steps an offset of 80 needs, so a single tick must reach
    // zero and stop the timer.
    now += 100;
    control->SwipeTimerTick();
    EXPECT_TRUE(control->BouncingPos().isNull());
    EXPECT_FALSE(control->SwipeTimer()->Enabled());
}

TEST_F(ControlFixture, TapsAndDoublePresses)
{
    std::vector<QPointF> taps;
    control->OnMouseClicked = [&](ui::TObject*, float x, float y, ui::TShiftState) { taps.emplace_back(x, y); };
    control->MouseDown(ui::TMouseButton::Left, ui::ssLeft, 40, 50);
    gestureNow += 100;
    control->MouseUp(ui::TMouseButton::Left, 0, 41, 50);
    ASSERT_EQ(taps.size(), 1u);
    // The reported point is where the button was released, x = 41, not where it was pressed.
    EXPECT_EQ(taps[0], QPointF(41, 50));

    gestureNow += 1000;
    control->MouseDown(ui::TMouseButton::Right, ui::ssRight, 40, 50);
    gestureNow += 100;
    control->MouseUp(ui::TMouseButton::Right, 0, 40, 50);
    EXPECT_EQ(taps.size(), 1u) << "a right tap is no click";

    gestureNow += 1000;
    control->SetOrigin(QPointF(0, 100));
    control->MouseDown(ui::TMouseButton::Left, ui::ssLeft | ui::ssDouble, 40, 50);
    // Moving up by 40 would take the origin from 100 to 140 if the double press were treated as a
    // drag.
    control->MouseMove(ui::ssLeft, 40, 10);
    control->MouseUp(ui::TMouseButton::Left, ui::ssDouble, 40, 10);
    EXPECT_EQ(taps.size(), 1u) << "a double press raises no tap";
    EXPECT_EQ(control->Origin().y(), 100) << "and does not pan";
}

TEST_F(ControlFixture, DragPansTheModelAndASwipeStartsInertia)
{
    control->SetOrigin(QPointF(0, 1000));
    Drag(150, 50, 500);
    // The origin moves against the finger: 100 units up adds 100 to it.
    EXPECT_EQ(control->Origin().y(), 1100);
    EXPECT_FALSE(control->Swiping());
    gestureNow += 1000;
    bool swiped = false;
    control->OnSwiping = [&](ui::TObject*, float, float, bool, float, bool swipeY, float vy) {
        swiped = swipeY && vy < 0;
    };
    Drag(190, 10, 100);
    EXPECT_TRUE(swiped);
    EXPECT_TRUE(control->Swiping());
    RunTimer(2);
    // The drag alone brings the origin from 1100 to 1280; anything beyond that comes from inertia.
    EXPECT_GT(control->Origin().y(), 1280);
}

// Content of 150 units in a 200-unit view, so the scroll range is zero. Neither the origin nor the
// overscroll offset may then react to a drag.
struct ShortControlFixture : ControlFixture {
    ShortControlFixture() : ControlFixture(150) {}
};

TEST_F(ShortControlFixture, NothingToScrollNothingPans)
{
    EXPECT_EQ(control->ScrollRange(), 0);
    EXPECT_FALSE(control->Scrollbar()->Visible());
    Drag(150, 50, 500);
    EXPECT_EQ(control->Origin().y(), 0);
    EXPECT_TRUE(control->BouncingPos().isNull());
}

TEST_F(ControlFixture, ScrollbarFollowsTheModelAndItsSizeStaysInBounds)
{
    EXPECT_EQ(control->ScrollRange(), 4800);
    EXPECT_TRUE(control->Scrollbar()->Visible());
    EXPECT_EQ(control->Scrollbar()->Max(), 4800);
    // Sizes are limited to 8..32: 4 is raised, 40 is lowered, and both bounds themselves are
    // accepted.
    const struct {
        int set, kept;
    } cases[] = {{4, 8}, {40, 32}, {20, 20}, {8, 8}, {32, 32}};
    for (const auto& c : cases) {
        control->SetScrollbarSize(c.set);
        EXPECT_EQ(control->ScrollbarSize(), c.kept);
        EXPECT_EQ(control->Scrollbar()->Width(), float(c.kept));
    }
    control->SetStroke(TExerciseStroke{TBrushKind::Solid, base::TStrokeBrush{0xFF000000u, 2}});
    // The bar is inset by the stroke's thickness of 2 so that it does not cover the frame; the
    // first margin stays 0.
    EXPECT_EQ(control->Scrollbar()->Margins(), ui::TBounds(0, 2, 2, 2));
}

TEST_F(ControlFixture, TheThinBarShowsThePageAndPassesOnlyTheUsersMoves)
{
    ui::TSmallScrollBar* bar = control->Scrollbar();
    EXPECT_EQ(bar->Orientation(), ui::TOrientation::Vertical);
    EXPECT_EQ(bar->ViewportSize(), 200) << "the thumb stands for the visible page";
    EXPECT_FALSE(bar->ThumbRect().isEmpty());
    // Setting the value on the bar itself counts as a move by the user and reaches VScrollChanged.
    // The update coming from the model below changes the same value but must add nothing to
    // barMoves.
    bar->SetValue(1000);
    EXPECT_EQ(control->barMoves, std::vector<int>{1000});
    // The model moving the bar is no move of the user's.
    control->SetOrigin(QPointF(0, 2400));
    control->Model()->UpdateScrollbar();
    EXPECT_EQ(bar->Value(), 2400);
    EXPECT_EQ(control->barMoves, std::vector<int>{1000});
    control->SetScrollbarColor(0x0000FF);
    // The number passed in keeps red in its low byte, so 0x0000FF is red, and the bar paints it
    // with an alpha of 160.
    EXPECT_EQ(bar->Color(), QColor(255, 0, 0, 160));
}

TEST_F(ControlFixture, KeyboardMovesTheFocusedEditOnceAndPutsItBackExactly)
{
    auto* edit = new ui::TControl(&form);
    edit->SetParent(&form);
    edit->SetCanFocus(true);
    // The quarter unit checks that the edit is moved by whole units and restored exactly. Its
    // bottom is at 180.25, so a keyboard top at 160 covers 20.25 and moves it by 20; the 0.25 left
    // over moves nothing at the second notice.
    edit->SetBounds(20, 150.25f, 100, 30); // bottom at 180
    form.SetFocused(edit);
    // Both settings matter: the control moves only the edit it was told about, and only while that
    // edit has the form's focus.
    control->SetFocusedControl(edit);

    control->KeyboardShown(QRect(0, 190, 300, 70));
    EXPECT_EQ(edit->Position().y(), 150.25) << "a keyboard below the edit moves nothing";

    control->KeyboardShown(QRect(0, 160, 300, 100));
    EXPECT_EQ(edit->Position().y(), 130.25) << "moved up by the 20 units covered";
    control->KeyboardShown(QRect(0, 160, 300, 100));
    EXPECT_EQ(edit->Position().y(), 130.25) << "a second notice does not move it twice";
    control->KeyboardShown(QRect(0, 120, 300, 140));
    EXPECT_EQ(edit->Position().y(), 90.25) << "a taller keyboard: only what is still covered";
    // The total of both moves, 20 and then 40, which is the distance needed to put the edit back.
    EXPECT_EQ(control->VKScrollHeight(), 60);

    control->KeyboardHidden();
    EXPECT_EQ(edit->Position().y(), 150.25) << "back exactly where it was";
    control->KeyboardHidden();
    EXPECT_EQ(edit->Position().y(), 150.25) << "once";

    control->KeyboardShown(QRect(0, 160, 300, 100));
    auto* other = new ui::TControl(&form);
    other->SetParent(&form);
    other->SetCanFocus(true);
    other->SetBounds(150, 150, 100, 30);
    form.SetFocused(other);
    control->KeyboardShown(QRect(0, 160, 300, 100));
    EXPECT_EQ(edit->Position().y(), 150.25) << "the focus left the edit: it goes back";
    EXPECT_EQ(other->Position().y(), 150) << "a control the exercise did not open is left alone";

    form.SetFocused(edit);
    control->KeyboardShown(QRect(0, 160, 300, 100));
    EXPECT_EQ(edit->Position().y(), 130.25);
    // Freed while still moved up, so the control has to forget its pointer before KeyboardHidden
    // tries to restore the position.
    edit->Free();
    control->KeyboardHidden(); // the moved edit is gone: nothing to restore, no crash
    EXPECT_EQ(control->FocusedControl(), nullptr);
}

// A kind that paints its whole surface one colour, or throws while drawing.
class PaintModel : public TExerciseModel {
public:
    using TExerciseModel::TExerciseModel;
    void DrawControl(base::TDibCanvas& canvas) override
    {
        // Counted before the throw, so a failed draw is included in the total.
        ++draws;
        if (fail)
            throw std::runtime_error("drawing failed");
        canvas.Canvas()->Fill.Color = colour;
        // Fills the whole surface even for a partial redraw, so only the clip set by the refresh
        // can keep the pixels outside the rectangle.
        canvas.Canvas()->FillRect(QRectF(0, 0, 300, 200), 1);
    }
    // Marks one rectangle as the part to redraw and refreshes at once. Both fields must be set
    // before DoRefresh, which clears Validating again even when drawing throws.
    void Invalidate(const QRectF& r)
    {
        FValidateRect = r;
        Validating = true;
        DoRefresh();
    }
    base::TAlphaColor colour = 0xFF0000FFu;
    bool fail = false;
    int draws = 0;
};

class PaintControl : public TExerciseControl {
public:
    explicit PaintControl(ui::TComponent* owner) : TExerciseControl(owner)
    {
        SetSize(300, 200);
        SetupModel();
    }
    // The cast holds because CreateModel below builds nothing but a PaintModel.
    PaintModel& model() { return static_cast<PaintModel&>(*Model()); }

protected:
    std::unique_ptr<TExerciseModel> CreateModel() override { return std::make_unique<PaintModel>(LocalRect()); }
};

TEST(ExerciseControl, PartialRedrawKeepsTheRestAndAFailedDrawLosesOnlyThatRedraw)
{
    ui::TForm form;
    auto* control = new PaintControl(&form);
    PaintModel& model = control->model();
    model.DoRefresh(); // blue everywhere
    model.colour = 0xFFFF0000u;
    model.Invalidate(QRectF(10, 10, 20, 20));
    EXPECT_FALSE(model.Validating) << "cleared after the redraw";
    // Fetched once and read after the later redraws, so the canvas must go on using this same
    // bitmap object.
    const QImage* surface = model.DibCanvas().Bitmap();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(surface->pixelColor(100, 100), QColor(Qt::blue)) << "outside the rectangle nothing is redrawn";

    model.fail = true;
    // The exception must not leave the refresh. A clip left at this 5 x 5 corner would keep (100,
    // 100) blue in the full redraw that follows.
    model.Invalidate(QRectF(0, 0, 5, 5));
    EXPECT_FALSE(model.Validating);
    model.fail = false;
    model.colour = 0xFF00FF00u;
    model.DoRefresh();
    EXPECT_EQ(surface->pixelColor(100, 100), QColor(Qt::green)) << "the canvas works after a failed draw";
    EXPECT_EQ(surface->pixelColor(2, 2), QColor(Qt::green)) << "no clip was left behind";
    // The first full refresh, the partial one, the failed one and the last full one; building the
    // control draws nothing.
    EXPECT_EQ(model.draws, 4);
}

TEST_F(ControlFixture, RightDoublePressIsIgnoredAndLongPressEndsThePress)
{
    control->SetOrigin(QPointF(0, 500));
    control->MouseDown(ui::TMouseButton::Right, ui::ssRight | ui::ssDouble, 40, 150);
    control->MouseMove(ui::ssRight, 40, 50);
    EXPECT_EQ(control->Origin().y(), 500);

    int longPresses = 0;
    control->OnLongPressed = [&](ui::TObject*) { ++longPresses; };
    std::vector<QPointF> taps;
    control->OnMouseClicked = [&](ui::TObject*, float x, float y, ui::TShiftState) { taps.emplace_back(x, y); };
    gestureNow += 1000;
    control->MouseDown(ui::TMouseButton::Left, ui::ssLeft, 40, 150);
    // Plays the recogniser's own timer by hand, moving its clock on by one interval before each
    // tick until the long press is due.
    for (int i = 0; i < base::TGestureRecognizer::kLongPressTicks; ++i) {
        gestureNow += base::TGestureRecognizer::kLongPressInterval;
        gestures.LongPressTick();
    }
    EXPECT_EQ(longPresses, 1);
    control->MouseMove(ui::ssLeft, 40, 50);
    control->MouseUp(ui::TMouseButton::Left, 0, 40, 50);
    EXPECT_EQ(control->Origin().y(), 500) << "the long press ended the press";
    EXPECT_TRUE(taps.empty());
}

TEST_F(ControlFixture, RenderedForm)
{
    control->SetFill(TExerciseFill{TBrushKind::Solid, 0xFFF4F8FFu});
    control->SetStroke(TExerciseStroke{TBrushKind::Solid, base::TStrokeBrush{0xFF3050A0u, 2}});
    control->SetOrigin(QPointF(0, 30));
    const QImage image = form.PaintToImage();
    lumora::test::SaveTestOutput(image, QStringLiteral("exercise_control"));
    // The point lies to the right of the text and inside the frame, so it shows the plain fill.
    EXPECT_EQ(image.pixelColor(280, 110), QColor(0xF4, 0xF8, 0xFF)) << "the model's surface is on screen";
}

} // namespace
} // namespace lumora::controls
