/*
 * Drives the exercise model base through CountingKind, a small subclass that supplies the virtual
 * methods and counts the layout calls it receives. The state test walks tables of operations,
 * while the others change origin, size, visibility or picture and watch the refresh events,
 * counters and canvas. Hints, scoring and redo share one hint count, so those methods have to
 * agree on when it grows and when it returns to zero.
 */
#include "controls/exercise_model.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

namespace lumora::controls {
namespace {

// The smallest kind: two typed answers; it counts the calls the base makes.
class CountingKind : public TExerciseModel {
public:
    // The two edits sit in rows at y 0 and y 30, each 100 wide. Their order matters, because Hint
    // and Type address them by index.
    explicit CountingKind(const QRectF& r = QRectF(0, 0, 200, 100)) : TExerciseModel(r)
    {
        for (int i = 0; i < 2; ++i) {
            auto* edit = Children().Add(std::make_unique<TExerciseEdit>(QRectF(0, 30 * i, 100, 20)));
            edit->SetAnswer(i == 0 ? QStringLiteral("went\\goes") : QStringLiteral("home"));
        }
    }
    void UpdateControl() override { ++updates; }
    void UpdateScrollbar() override { ++scrollbars; }
    void Hint() override
    {
        // This guard also bounds the index below: after two hints FHintCount is 2 and CanHint is
        // false, so Items(2) is never asked for.
        if (!CanHint())
            return;
        Children().Items(FHintCount)->DoAnswer();
        ++FHintCount;
        DoRefresh();
    }
    void ReDo() override
    {
        for (int i = 0; i < Children().Count(); ++i)
            Children().Items(i)->Reset();
        // Without this a redone exercise would still lose points for the earlier hints, and the
        // next hint would skip the first field.
        FHintCount = 0;
        FState = TExerciseState::esDoing;
        DoRefresh();
    }
    float Done() override
    {
        if (!CanDone())
            return 0;
        int right = 0;
        // Every field is checked, even after a wrong one, because Check also colours the field and
        // closes it.
        for (int i = 0; i < Children().Count(); ++i)
            right += Children().Items(i)->Check() ? 1 : 0;
        FState = TExerciseState::esDone;
        DoRefresh();
        // A hinted field still checks as right, so its point is taken back here: two hints on two
        // fields give (2 - 2) / 2 = 0. An empty exercise scores 0 instead of dividing by zero.
        return Children().Count() ? float(right - FHintCount) / float(Children().Count()) : 0.0f;
    }
    void Answer() override
    {
        for (int i = 0; i < Children().Count(); ++i)
            Children().Items(i)->DoAnswer();
        FState = TExerciseState::esAnswered;
        DoRefresh();
    }
    void Type(int i, const char* text) { Children().Items(i)->SetText(QString::fromUtf8(text)); }
    int updates = 0;
    int scrollbars = 0;
};

TEST(ExerciseModel, StateTransitionsTable)
{
    // These names are local to the test, and model.Type still finds the member function because it
    // is looked up in the class.
    enum Op { Type, Hint, Done, Answer, ReDo };
    struct Step {
        Op op;
        TExerciseState state;
        bool canHint, canDone;
        float score; // for Done
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"done right", {{Type, TExerciseState::esDoing, true, true, 0}, {Done, TExerciseState::esDone, false, false, 1.0f}}},
        {"hints cost a point each",
         {{Hint, TExerciseState::esDoing, true, true, 0},
          {Hint, TExerciseState::esDoing, false, true, 0},
          {Hint, TExerciseState::esDoing, false, true, 0}, // a third is refused
          {Done, TExerciseState::esDone, false, false, 0.0f}}},
        {"answer then redo",
         {{Answer, TExerciseState::esAnswered, false, false, 0},
          {Done, TExerciseState::esAnswered, false, false, 0.0f}, // refused while answered
          {ReDo, TExerciseState::esDoing, true, true, 0},
          {Done, TExerciseState::esDone, false, false, 0.0f}}},
        {"done, redo, done again",
         {{Type, TExerciseState::esDoing, true, true, 0},
          {Done, TExerciseState::esDone, false, false, 1.0f},
          {Hint, TExerciseState::esDone, false, false, 0},
          {ReDo, TExerciseState::esDoing, true, true, 0},
          {Done, TExerciseState::esDone, false, false, 0.0f}}},
    };
    for (const auto& c : cases) {
        CountingKind model;
        EXPECT_EQ(model.Status(), TExerciseState::esDoing) << c.name;
        int stepNo = 0;
        for (const Step& s : c.steps) {
            // A value no step expects, so a Done step that failed to set the score could not pass
            // by chance.
            float score = -99;
            switch (s.op) {
            case Type:
                model.Type(0, "Went");
                model.Type(1, "home");
                break;
            case Hint: model.Hint(); break;
            case Done: score = model.Done(); break;
            case Answer: model.Answer(); break;
            case ReDo: model.ReDo(); break;
            }
            EXPECT_EQ(model.Status(), s.state) << c.name << " step " << stepNo;
            EXPECT_EQ(model.Doing(), s.state == TExerciseState::esDoing) << c.name << " step " << stepNo;
            EXPECT_EQ(model.CanHint(), s.canHint) << c.name << " step " << stepNo;
            EXPECT_EQ(model.CanDone(), s.canDone) << c.name << " step " << stepNo;
            if (s.op == Done) {
                EXPECT_FLOAT_EQ(score, s.score) << c.name << " step " << stepNo;
            }
            ++stepNo;
        }
    }
}

TEST(ExerciseModel, OriginChangesOnlyWhenARoundedCoordinateChanges)
{
    // Coordinates are compared after rounding: 10.2 and 10.4 both give 10, while 10.6 gives 11.
    // With halves going to even, 10.5 stays at 10 but 11.5 becomes 12.
    const struct {
        QPointF from, to;
        bool changes;
    } cases[] = {
        {{0, 10.2}, {0, 10.4}, false},
        {{0, 10.4}, {0, 10.6}, true},
        {{0, 10.0}, {0, 10.5}, false}, // halves go to the even neighbour
        {{0, 11.0}, {0, 11.5}, true},
        {{3.4, 0}, {3.6, 0}, true},
    };
    for (const auto& c : cases) {
        CountingKind model;
        model.SetOrigin(c.from);
        int refreshes = 0, origins = 0;
        // The handlers are attached after the first SetOrigin, so only the second move is counted.
        model.OnRefreshEvent = [&](TExerciseModel*) { ++refreshes; };
        model.OnOriginChanged = [&](TExerciseModel*) { ++origins; };
        model.SetOrigin(c.to);
        EXPECT_EQ(refreshes, c.changes ? 1 : 0) << c.to.y();
        EXPECT_EQ(origins, c.changes ? 1 : 0) << c.to.y();
        // An ignored move leaves the stored origin as it was, fraction included: 10.2 does not
        // become 10.4.
        EXPECT_EQ(model.Origin(), c.changes ? c.to : c.from);
    }
}

TEST(ExerciseModel, ResizeWhileHiddenLaysOutOnceWhenShown)
{
    CountingKind model;
    model.Resize(QRectF(5, 5, 200, 100));
    EXPECT_EQ(model.updates, 0) << "same size (the region always starts at 0,0)";
    model.Resize(QRectF(0, 0, 300, 150));
    EXPECT_EQ(model.updates, 1);
    EXPECT_EQ(model.scrollbars, 1);
    EXPECT_EQ(model.DibCanvas().CanvasWidth(), 300);

    int refreshes = 0;
    model.OnRefreshEvent = [&](TExerciseModel*) { ++refreshes; };
    model.SetVisible(false);
    // Hiding shrinks the canvas to 256 by 256, so showing the model has to bring back the full
    // size, here the one set while it was hidden.
    EXPECT_EQ(model.DibCanvas().CanvasWidth(), 256);
    EXPECT_EQ(model.DibCanvas().CanvasHeight(), 256);
    model.Resize(QRectF(0, 0, 320, 160));
    EXPECT_EQ(model.updates, 1) << "nothing laid out while hidden";
    model.SetVisible(true);
    EXPECT_EQ(model.updates, 2);
    EXPECT_EQ(model.scrollbars, 2);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(model.DibCanvas().CanvasWidth(), 320);
    EXPECT_EQ(model.DibCanvas().CanvasHeight(), 160);
    model.SetVisible(false);
    model.SetVisible(true);
    EXPECT_EQ(model.updates, 2) << "no size change pending";
    // Showing asks for a repaint even when no layout is due, so refreshes grows while updates
    // stays at 2.
    EXPECT_EQ(refreshes, 2);
}

TEST(ExerciseModel, EnableUpdateLaysOutOnTheSwitchOn)
{
    CountingKind model;
    model.SetEnableUpdate(false);
    EXPECT_EQ(model.updates, 0);
    model.SetEnableUpdate(true);
    EXPECT_EQ(model.updates, 1);
    // Only the change from off to on lays out; setting the same value again does nothing.
    model.SetEnableUpdate(true);
    EXPECT_EQ(model.updates, 1);
}

TEST(ExerciseModel, RequestHeightAndFieldRepaintsReachTheControl)
{
    CountingKind model;
    EXPECT_EQ(model.RequestHeight(), 0);
    auto picture = std::make_unique<QImage>(40, 61, QImage::Format_ARGB32_Premultiplied);
    // At ratio 2 the 61 pixel rows count as 30.5 units of height, which is what gets rounded
    // before the 16 is added. With no picture the height is 0, not 16.
    picture->setDevicePixelRatio(2.0);
    model.SetRequestBitmap(std::move(picture));
    EXPECT_EQ(model.RequestHeight(), 30 + 16) << "61 / 2 = 30.5 rounds to the even 30";
    model.SetRequestBitmap(nullptr);
    EXPECT_EQ(model.RequestHeight(), 0);

    int refreshes = 0;
    model.OnRefreshEvent = [&](TExerciseModel*) { ++refreshes; };
    auto* box = model.Children().Add(std::make_unique<TExerciseCheck>(QRectF(150, 0, 20, 20)));
    // The press goes straight to the box, not through the list, so the refresh shows that adding a
    // field links its repaint to the model's event.
    box->MouseDown({}, 155, 5);
    EXPECT_EQ(refreshes, 1);
    TExerciseFill fill{TBrushKind::Solid, 0xFFEEEEEEu};
    model.SetFill(fill);
    EXPECT_EQ(refreshes, 2);
}

TEST(ExerciseModel, RequestPictureScrollsWithTheContent)
{
    CountingKind model;
    model.PrepareContext();
    auto picture = std::make_unique<QImage>(40, 20, QImage::Format_ARGB32_Premultiplied);
    picture->fill(Qt::red);
    model.SetRequestBitmap(std::move(picture));
    // With the origin 12 down, picture row 12 lands on surface row 0 and the last row, 19, on row
    // 7. Row 5 is therefore red and row 9 white, and x 45 lies beyond the 40 wide picture.
    model.SetOrigin(QPointF(0, 12));
    base::TDibCanvas& canvas = model.DibCanvas();
    ASSERT_TRUE(canvas.BeginScene());
    canvas.Canvas()->Clear(0xFFFFFFFFu);
    model.DrawRequest(canvas);
    canvas.EndScene();
    const QImage& surface = *canvas.Bitmap();
    EXPECT_EQ(surface.pixelColor(5, 5), QColor(Qt::red)) << "rows 12..19 of the picture show at the top";
    EXPECT_EQ(surface.pixelColor(5, 9), QColor(Qt::white));
    EXPECT_EQ(surface.pixelColor(45, 2), QColor(Qt::white));
}

TEST(ExerciseModel, DestructionReportsEveryFieldToTheOwner)
{
    int deleted = 0;
    {
        // The inner scope ends the model's life while the counter its handler refers to still
        // exists.
        CountingKind model;
        model.Children().OnDeleteControl = [&](TExerciseCommonEdit*) { ++deleted; };
    }
    EXPECT_EQ(deleted, 2);
}

} // namespace
} // namespace lumora::controls
