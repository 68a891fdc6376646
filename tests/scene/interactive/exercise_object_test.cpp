/*
 * Tests the exercise object through a fake model that records what reaches it. Most tests put a
 * TestExercise into the fixture's scene, call Play, send presses or run frames, and then read the
 * object, the fake's records or the macro log. Tests of property text, value ranges, copying and
 * drawing use an object outside the scene instead. Drawing is checked against recorded canvas
 * operations, because these expose the exact source rectangle and matrix, and in one test against
 * pixels. After Play the scene owns the objects and tests hold raw pointers, so a test that
 * deletes an object must take its references first.
 */
#include "scene/interactive/exercise_object.h"

#include "base/canvas/dib_canvas.h"
#include "base/core/bytes.h"
#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "controls/exercise_model.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/objects/scroll_bar_object.h"
#include "scene/interactive/interactive_kinds.h"
#include "scene/objects/object_kinds.h"
#include "scene/interactive/support/retiring_stage.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace lumora::scene {
namespace {

constexpr int kVersion = 0x00090000;
// Has to fit in one byte, as Record writes it with a single char.
constexpr int kTestKind = 47;

// A model with a page of given height: it reports its scroll range, keeps its origin inside
// it (raising the end of a swipe there), records the commands it gets and every origin set,
// and draws a sentence on a coloured band.
class FakeModel : public controls::TExerciseModel {
public:
    explicit FakeModel(const QRectF& region) : TExerciseModel(region) {}

    int PageHeight = 0;
    float Mark = 0.75f;
    std::vector<std::string> Calls;
    std::vector<double> OriginsY;
    int Draws = 0;

    // Never negative, which std::clamp in SetOrigin relies on: a page of 400 in a height of 100
    // gives 300, a page of 50 gives 0.
    int MaxScroll() const { return std::max(0, PageHeight - int(Height())); }
    int GetExerciseHeight() const override { return PageHeight; }
    // Setting PageHeight alone tells nobody, so a test that changes it must call this before it
    // looks at the bar. The last argument is true only for a range above 0.
    void UpdateScrollbar() override
    {
        if (OnScrollbarUpdate)
            OnScrollbarUpdate(this, MaxScroll(), int(FOrigin.y()), MaxScroll() > 0);
    }
    // The order matters: the origin is stored before DoOriginChanged, so a listener reads the new
    // value, and the swipe is ended last, only if the request was cut. With a range of 900, a
    // request for 950 stores 900 and ends the swipe, while exactly 900 does not.
    void SetOrigin(QPointF value) override
    {
        const double y = std::clamp(value.y(), 0.0, double(MaxScroll()));
        OriginsY.push_back(y);
        FOrigin = QPointF(0, y);
        DoOriginChanged();
        if (y != value.y())
            DoStopSwiping();
    }
    void DrawControl(base::TDibCanvas& canvas) override
    {
        // Counted before the canvas check, so Draws is the number of calls, even those that find
        // no canvas.
        ++Draws;
        base::TCanvas* c = canvas.Canvas();
        if (!c)
            return;
        c->Fill.Color = 0xFFFFF4D6u;
        c->FillRect(QRectF(0, 0, Width(), Height()), 1);
        c->Fill.Color = 0xFF2E6FB5u;
        c->FillRect(QRectF(0, 0, Width(), 24), 1);
        // Only the sentence follows the origin; the sheet and the 24 pixel band above it stay
        // fixed.
        TextOut(canvas, 8, 40 - float(FOrigin.y()), QStringLiteral("She ___ (go) to school every day."), 0,
                0xFF202020u);
    }
    void Hint() override { Calls.push_back("Hint"); }
    void ReDo() override
    {
        Calls.push_back("ReDo");
        FState = controls::TExerciseState::esDoing;
    }
    // The returned mark is what the status test expects to find in pcResultMark afterwards.
    float Done() override
    {
        Calls.push_back("Done");
        FState = controls::TExerciseState::esDone;
        return Mark;
    }
    void Answer() override
    {
        Calls.push_back("Answer");
        FState = controls::TExerciseState::esAnswered;
    }
    void RaiseChanged()
    {
        if (OnChanged)
            OnChanged(this);
    }
};

class TestExercise : public TDGObjExercise {
public:
    // The size comes before InitModel because CreateModel builds the model's region from FWidth
    // and FHeight. The call has to stand in this constructor: from a base constructor a virtual
    // call would not reach the override below.
    TestExercise()
    {
        FStyle = kTestKind;
        FWidth = 200;
        FHeight = 100;
        InitModel();
    }
    std::unique_ptr<controls::TExerciseModel> CreateModel() override
    {
        return std::make_unique<FakeModel>(QRectF(0, 0, FWidth, FHeight));
    }
    // The cast is unchecked. It holds because CreateModel makes nothing but a FakeModel, and it
    // needs a model to exist.
    FakeModel& Fake() const { return static_cast<FakeModel&>(*Model()); }
    int Taps = 0;
    // Counts and then passes the tap on, so the real click handling still runs and the click macro
    // can reach the log.
    void CheckClick(float x, float y) override
    {
        ++Taps;
        TDGObjExercise::CheckClick(x, y);
    }
};

// An object record laid out byte by byte: image id -1, the kind, no macros, the property text
// with its 16-bit size (text + NUL) and the NUL.
QByteArray Record(const QByteArray& text)
{
    QByteArray out("\xFF\xFF", 2);
    out.append(char(kTestKind));
    // The length is given because the bytes are NULs: without it the text would end at the first
    // one and nothing would be appended.
    out.append("\x00\x00", 2);
    // The size counts the closing NUL and is stored low byte first: a text of 299 bytes gives 300,
    // written as 2C 01. It must stay within 65535 to fit the two bytes.
    const int size = int(text.size()) + 1;
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

class ExerciseObjectTest : public test::RetiringStage {
protected:
    template <class Kind>
    Kind* Add(std::unique_ptr<Kind> object)
    {
        // Taken before the move, since the unique_ptr is empty afterwards. The scene owns the
        // object from then on, and the pointer is valid only until the object is deleted there.
        Kind* raw = object.get();
        object->SetParentScene(&scene());
        scene().AddObject(std::move(object));
        return raw;
    }
    // Each object made here is named Ex, which the scroll bar test uses as a name that exists but
    // is no bar.
    TestExercise* AddExercise(float x = 0, float y = 0, int w = 200, int h = 100)
    {
        auto object = std::make_unique<TestExercise>();
        object->FName = QStringLiteral("Ex");
        object->Fx = x;
        object->Fy = y;
        object->SetSize(w, h);
        return Add(std::move(object));
    }
};

TEST_F(ExerciseObjectTest, PressesAreTakenWhereTheTurnedOrSkewedObjectIsDrawn)
{
    // The last flag marks a tap, the second a swipe, whose vertical speed is the fourth value; a
    // negative speed moves the finger up and the page forward.
    const TMouseGestureInfo tap{false, false, 0, 0, true};
    const TMouseGestureInfo swipe{false, true, 0, -500, false};
    struct Case {
        const char* text;
        float x, y, angle;
        bool skew;
        float skewDistance;
        QPointF press;
        TMouseGestureInfo gesture;
        bool taken;
        const char* log;
    };
    // The presses that miss a turned or skewed shape lie inside its plain rectangle, so a test
    // against that rectangle alone would fail. For the skew, row 95 is 45 below the middle row 50
    // and moves 45 right, covering x 45 to 245: 240 hits and 10 misses.
    const Case cases[] = {
        {"plain tap", 0, 0, 0, false, 0, {50, 50}, tap, true, "click"},
        {"away from the origin", 300, 200, 0, false, 0, {310, 290}, tap, true, "click"},
        {"outside", 300, 200, 0, false, 0, {290, 250}, tap, false, ""},
        // Turned a quarter about its middle (200, 150): it covers x 150..250, y 50..250.
        {"turned, inside", 100, 100, 90, false, 0, {160, 240}, tap, true, "click"},
        {"turned, outside the turned shape", 100, 100, 90, false, 0, {280, 120}, tap, false, ""},
        // A horizontal skew of 45 degrees about the middle row moves the bottom row 50 right.
        {"skewed, inside the skewed shape", 0, 0, 0, true, 45, {240, 95}, tap, true, "click"},
        {"skewed, outside it", 0, 0, 0, true, 45, {10, 95}, tap, false, ""},
        {"a swipe is no tap", 0, 0, 0, false, 0, {50, 50}, swipe, true, ""},
    };
    for (const Case& c : cases) {
        // The log is compared with the output of a single case, so every pass starts afresh.
        Retire();
        TestExercise* ex = AddExercise(c.x, c.y);
        ex->SetAngle(c.angle);
        ex->SetSkew(c.skew);
        ex->SetSkewDistance(c.skewDistance);
        On(*ex, ecClick, QStringLiteral("Log \"click\""));
        Play();
        scene().MouseDown(float(c.press.x()), float(c.press.y()));
        EXPECT_EQ(ex->Pressed(), c.taken) << c.text;
        EXPECT_EQ(scene().CaptureObject() == ex, c.taken) << c.text;
        scene().MouseUp(c.gesture, float(c.press.x()), float(c.press.y()));
        EXPECT_EQ(Log(), QLatin1StringView(c.log)) << c.text;
        // Holds for a missed press too: after the release no case may leave the object pressed or
        // holding the capture.
        EXPECT_FALSE(ex->Pressed()) << c.text;
        EXPECT_NE(scene().CaptureObject(), ex) << c.text;
    }
}

TEST_F(ExerciseObjectTest, AnObjectStoppedOrHiddenDuringAPressFiresNoClick)
{
    for (const bool hide : {false, true}) {
        Retire();
        TestExercise* ex = AddExercise();
        On(*ex, ecClick, QStringLiteral("Log \"click\""));
        Play();
        scene().MouseDown(50, 50);
        ASSERT_TRUE(ex->Pressed());
        if (hide)
            ex->SetEnabled(false);
        else
            ex->SetActive(false);
        EXPECT_FALSE(ex->Pressed()) << hide;
        EXPECT_EQ(scene().CaptureObject(), nullptr) << hide;
        // A tap at the very point of the press, which would click if the press were still alive.
        scene().MouseUp({false, false, 0, 0, true}, 50, 50);
        EXPECT_EQ(Log(), QString()) << hide;
        // Stronger than the empty log: CheckClick itself was not reached, so it is not merely the
        // macro that stayed silent.
        EXPECT_EQ(ex->Taps, 0) << hide;
    }
}

TEST_F(ExerciseObjectTest, DraggingPansOnlyWhenThereIsSomethingToScroll)
{
    // With a height of 100 these pages give a range of 0 and of 900.
    for (const int page : {100, 1000}) {
        Retire();
        TestExercise* ex = AddExercise();
        ex->Fake().PageHeight = page;
        Play();
        ASSERT_EQ(ex->MaxScrolling(), page - 100);
        scene().MouseDown(100, 80);
        scene().MouseMove(100, 60);
        scene().MouseMove(100, 30);
        // The two moves add up to 80 - 30 = 50, so each one must count from the previous point and
        // not from the press.
        EXPECT_DOUBLE_EQ(ex->Origin().y(), page > 100 ? 50 : 0) << page;
        scene().MouseUp({}, 100, 30);
        EXPECT_FALSE(ex->Pressed()) << page;
        EXPECT_EQ(scene().CaptureObject(), nullptr) << page;
    }
}

TEST_F(ExerciseObjectTest, ASwipeGoesOnWithAStepThatFallsEveryFrame)
{
    TestExercise* ex = AddExercise();
    ex->Fake().PageHeight = 1000;
    Play();
    scene().MouseDown(100, 50);
    scene().MouseUp({false, true, 0, -500, false}, 100, 50);
    ASSERT_TRUE(ex->Swiping());
    // Drops the origins set by the press and release, so that index 0 is the first swipe step.
    ex->Fake().OriginsY.clear();
    Frames(40);
    const std::vector<double>& y = ex->Fake().OriginsY;
    // The speed of 500 gives a first step of 500 / 100 = 5, and each later step is 0.2 shorter: 5,
    // 4.8, down to 0.2 makes 25 steps. The other 15 of the 40 frames must set no origin at all.
    ASSERT_EQ(y.size(), 25u);
    EXPECT_NEAR(y[0], 5, 1e-6);
    EXPECT_NEAR(y[1] - y[0], 4.8, 1e-5);
    EXPECT_NEAR(y[2] - y[1], 4.6, 1e-5);
    EXPECT_NEAR(y.back() - y[y.size() - 2], 0.2, 1e-5);
    // The sum of the 25 steps: 0.2 * (1 + 2 + ... + 25) = 0.2 * 325 = 65.
    EXPECT_NEAR(y.back(), 65, 1e-4);
    EXPECT_FALSE(ex->Swiping());

    // A fling beyond the fastest swipe is taken at that speed; the end of the range stops it.
    scene().MouseDown(100, 50);
    scene().MouseUp({false, true, 0, -1e7f, false}, 100, 50);
    ex->Fake().OriginsY.clear();
    Frames(1);
    ASSERT_EQ(ex->Fake().OriginsY.size(), 1u);
    EXPECT_NEAR(ex->Fake().OriginsY[0], 65 + kExerciseMaxSwipeVelocity / 100, 1e-4);
    Frames(20);
    // The range is 1000 - 100 = 900. The fake cuts the step that would pass it and raises the end
    // of the swipe, which is why Swiping is false below.
    EXPECT_DOUBLE_EQ(ex->Origin().y(), 900);
    EXPECT_FALSE(ex->Swiping());

    // A new press stops a running swipe.
    scene().MouseDown(100, 50);
    // Positive, so it runs back from 900, where there is room to move.
    scene().MouseUp({false, true, 0, 1000, false}, 100, 50);
    ASSERT_TRUE(ex->Swiping());
    scene().MouseDown(100, 50);
    EXPECT_FALSE(ex->Swiping());
}

TEST_F(ExerciseObjectTest, StatusCommandsReachTheModelAndKeepTheMark)
{
    TestExercise* ex = AddExercise();
    Play();
    struct Case {
        const char* command;
        const char* call; // empty: none
        const char* status;
        double mark;
    };
    // The rows run in order on one object, so each expected status and mark builds on the row
    // before. Commands match whatever their case and surrounding blanks, but only as a whole:
    // "Done later" calls nothing and leaves Done and 0.75 in place. Redo takes the mark back to 0.
    const Case cases[] = {
        {"  done ", "Done", "Done", 0.75},
        {"Redo", "ReDo", "Doing", 0},
        {"ANSWER", "Answer", "Answered", 0},
        {"\tHint", "Hint", "Answered", 0},
        {"bogus", "", "Answered", 0},
        {"done", "Done", "Done", 0.75},
        {"Done later", "", "Done", 0.75},
    };
    for (const Case& c : cases) {
        ex->Fake().Calls.clear();
        ex->SetValue(pcStatus, 0, QString::fromLatin1(c.command), nullptr);
        const std::vector<std::string> expected = *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
        EXPECT_EQ(ex->Fake().Calls, expected) << c.command;
        // Starts at a value no row expects, so a GetValue that leaves it untouched is noticed.
        double number = -1;
        QString text;
        TDGObjBase* object = nullptr;
        EXPECT_EQ(ex->GetValue(pcStatus, number, text, object), kValueText);
        EXPECT_EQ(text, QLatin1StringView(c.status)) << c.command;
        EXPECT_EQ(ex->GetValue(pcResultMark, number, text, object), kValueNumber);
        EXPECT_NEAR(number, c.mark, 1e-6) << c.command;
    }
    double number = -1;
    QString text;
    TDGObjBase* object = nullptr;
    ex->GetValue(pcCanDone, number, text, object);
    EXPECT_EQ(number, 0); // done: no further check
    ex->SetExerciseStatus(QStringLiteral("redo"));
    ex->GetValue(pcCanDone, number, text, object);
    EXPECT_EQ(number, 1);
}

TEST_F(ExerciseObjectTest, PropertyTextReadsBackAsWrittenAndFallsBackOnBadNumbers)
{
    const QByteArray text = "Name:Ex\rWidth:320\rHeight:180\rFontname:Tahoma\rSize:16\rBold:1\rItalic:0\r"
                            "FontColor:$00FF0000\rUseDibFont:1\rScrollbar:Bar\rAngle:15.00\rSkew:1\rOrient:1\r"
                            "SkewDis:120.00\r";
    const QByteArray record = Record(text);
    TestExercise ex;
    // Skips the image id and the kind, 2 + 1 bytes: Read starts at the macro part and expects its
    // caller to have consumed them.
    base::ByteReader in(record.constData() + 3, record.size() - 3);
    ASSERT_TRUE(ex.Read(&scene(), nullptr, in, kVersion));
    EXPECT_EQ(ex.FWidth, 320);
    EXPECT_EQ(ex.FontName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(ex.FontSize(), 16);
    EXPECT_TRUE(ex.FontBold());
    EXPECT_EQ(ex.FontColor(), base::TColor(0x00FF0000));
    EXPECT_TRUE(ex.Model()->UseDibFont());
    // The font colour has to arrive in the model as well as in the object, as the model does the
    // drawing.
    EXPECT_EQ(ex.Model()->TextColor, base::TColor(0x00FF0000));
    EXPECT_EQ(ex.ScrollbarName(), QStringLiteral("Bar"));
    EXPECT_FLOAT_EQ(ex.Angle(), 15);
    EXPECT_TRUE(ex.Skew());
    EXPECT_EQ(ex.SkewOrientation(), 1);
    EXPECT_FLOAT_EQ(ex.SkewDistance(), 120); // kept as stored
    ASSERT_NE(ex.ContentDib(), nullptr);
    EXPECT_EQ(ex.ContentDib()->Width(), 320);

    // Written and read again: the same text.
    EXPECT_EQ(ex.FStyle, kTestKind);
    QByteArray written;
    ASSERT_TRUE(ex.Write(written));
    TestExercise again;
    // Write begins with the same 3 bytes as Record, hence the same offset.
    base::ByteReader back(written.constData() + 3, written.size() - 3);
    ASSERT_TRUE(again.Read(&scene(), nullptr, back, kVersion));
    EXPECT_EQ(again.GetPropsText(), ex.GetPropsText());
    const QString props = ex.GetPropsText();
    // Pins the order of the properties and not just their presence; the check below does the same
    // for the tail of the text.
    EXPECT_TRUE(props.contains(QStringLiteral("\rFontname:Tahoma\rSize:16\rBold:1\rItalic:0\rFontColor:")));
    EXPECT_TRUE(props.endsWith(QStringLiteral("\rUseDibFont:1\rScrollbar:Bar\rAngle:15.00\rSkew:1\rOrient:1\rSkewDis:120.00\r")));

    // Numbers that are none take their defaults.
    TestExercise bad;
    // The first pair names its type so that the list's element type can be deduced; the bare
    // braces after it could not supply one.
    for (const auto& [key, value] : {std::pair{"Size", "big"}, {"Orient", "x"}, {"Angle", "north"}, {"SkewDis", "?"}})
        bad.SetPropText(QString::fromLatin1(key), QString::fromLatin1(value));
    EXPECT_EQ(bad.FontSize(), 10);
    EXPECT_EQ(bad.SkewOrientation(), 0);
    EXPECT_EQ(bad.Angle(), 0);
    EXPECT_EQ(bad.SkewDistance(), 0);
    // Case matters: another spelling goes to the object base, which ignores it.
    bad.SetPropText(QStringLiteral("fontname"), QStringLiteral("Courier"));
    EXPECT_EQ(bad.FontName(), QStringLiteral("Arial"));
}

TEST_F(ExerciseObjectTest, ScriptValuesAreKeptToTheirRanges)
{
    TestExercise ex;
    // The row order matters: NAN must leave the value alone, so it is expected to read 30 from the
    // row before. Script values are cut to 89 either way, unlike property text, which keeps 120 as
    // stored.
    const std::pair<double, float> skews[] = {{120, 89}, {-95, -89}, {30, 30}, {NAN, 30}};
    for (const auto& [value, stored] : skews) {
        ex.SetValue(pcSkewDistance, value, {}, nullptr);
        EXPECT_FLOAT_EQ(ex.SkewDistance(), stored) << value;
    }
    ex.SetValue(pcOrientation, 257, {}, nullptr);
    EXPECT_EQ(ex.SkewOrientation(), 1);
    // A NaN that got in here would spread to every point mapped through the angle.
    ex.SetValue(pcAngle, NAN, {}, nullptr);
    EXPECT_EQ(ex.Angle(), 0);
    ex.SetValue(pcFontName, 0, QStringLiteral("Verdana"), nullptr);
    ex.SetValue(pcSize, 13.5, {}, nullptr); // halves to even
    ex.SetValue(pcBold, 1, {}, nullptr);
    EXPECT_EQ(ex.FontName(), QStringLiteral("Verdana"));
    EXPECT_EQ(ex.FontSize(), 14);
    EXPECT_TRUE(ex.FontBold());
    double number = 0;
    QString text;
    TDGObjBase* object = nullptr;
    EXPECT_EQ(ex.GetValue(pcFontName, number, text, object), kValueText);
    EXPECT_EQ(text, QStringLiteral("Verdana"));

    // A skew distance stored beyond 89 degrees is used as 89: the object stays finite
    // (orientation 1 skews vertically).
    ex.SetPropText(QStringLiteral("Skew"), QStringLiteral("1"));
    ex.SetPropText(QStringLiteral("SkewDis"), QStringLiteral("90.00"));
    ex.UpdateLocalRect();
    EXPECT_TRUE(std::isfinite(ex.FLocalRect.height()));
    // A vertical skew adds width * tan(angle) to the height: 100 + 200 * tan(89 degrees) is about
    // 11558, between bounds of about 7738 and 23018. Being finite is not enough, as the computed
    // tangent of 90 degrees is a huge but finite number; the upper bound shows that 89 was used.
    EXPECT_GT(ex.FLocalRect.height(), 100 + 200 * std::tan(88.5 * M_PI / 180));
    EXPECT_LT(ex.FLocalRect.height(), 100 + 200 * std::tan(89.5 * M_PI / 180));
}

TEST_F(ExerciseObjectTest, ACopyHasTheSettingsButNotTheBitmapFontSwitch)
{
    TestExercise source;
    source.SetPropText(QStringLiteral("UseDibFont"), QStringLiteral("1"));
    source.SetFontName(QStringLiteral("Tahoma"));
    source.SetFontSize(18);
    source.SetFontItalic(true);
    source.SetFontColor(0x00336699);
    source.SetAngle(12);
    source.SetSkew(true);
    source.SetSkewOrientation(1);
    source.SetSkewDistance(10);
    source.SetScrollbarName(QStringLiteral("Bar"));
    TestExercise copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.FontName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(copy.FontSize(), 18);
    EXPECT_TRUE(copy.FontItalic());
    EXPECT_EQ(copy.FontColor(), base::TColor(0x00336699));
    EXPECT_FLOAT_EQ(copy.Angle(), 12);
    EXPECT_TRUE(copy.Skew());
    EXPECT_EQ(copy.SkewOrientation(), 1);
    EXPECT_FLOAT_EQ(copy.SkewDistance(), 10);
    EXPECT_EQ(copy.ScrollbarName(), QStringLiteral("Bar"));
    EXPECT_FALSE(copy.UseDibFont());
    EXPECT_FALSE(copy.FUseExternalDibFont);
    // True although the copy never went through Play.
    EXPECT_TRUE(copy.Initialized());
    // Each object owns its model, so the settings are carried over into a second one.
    EXPECT_NE(copy.Model(), source.Model());
    // Only the bar's name is copied. The link is a separate matter, made by looking the name up in
    // a scene, and this object is in none.
    EXPECT_EQ(copy.Scrollbar(), nullptr);
}

TEST_F(ExerciseObjectTest, AVerticalScrollBarStandsAtTheRightEdgeAndShowsOnlyWithARange)
{
    auto barObject = std::make_unique<TDGObjScrollbar>();
    barObject->FName = QStringLiteral("Bar");
    barObject->SetSize(16, 40);
    TDGObjScrollbar* bar = Add(std::move(barObject));
    TestExercise* ex = AddExercise(40, 30);
    ex->SetPropText(QStringLiteral("Scrollbar"), QStringLiteral("Bar"));
    Play();
    ASSERT_EQ(ex->Scrollbar(), bar);
    EXPECT_EQ(bar->RelatedObject(), ex);
    // The left edge 40 plus the width 200. The bar also takes the object's top and its height of
    // 100 in place of its own 40.
    EXPECT_FLOAT_EQ(bar->Fx, 240);
    EXPECT_FLOAT_EQ(bar->Fy, 30);
    EXPECT_EQ(bar->FHeight, 100);
    EXPECT_FALSE(bar->FEnabled); // nothing to scroll yet

    ex->Fake().PageHeight = 400;
    ex->Model()->UpdateScrollbar();
    EXPECT_TRUE(bar->FEnabled);
    // 400 - 100, as reported by the fake's UpdateScrollbar.
    EXPECT_EQ(bar->FMax, 300);
    ex->SetPosition(60, 50);
    // The bar follows a move at once, without a frame in between: 60 + 200.
    EXPECT_FLOAT_EQ(bar->Fx, 260);
    EXPECT_FLOAT_EQ(bar->Fy, 50);
    ex->SetOrigin(QPointF(0, 120));
    ex->Model()->UpdateScrollbar();
    EXPECT_FLOAT_EQ(bar->FPosition, 120);

    // Renaming to a name that is no scroll bar unlinks, silently.
    ex->SetValue(pcScrollbar, 0, QStringLiteral("Ex"), nullptr);
    EXPECT_EQ(ex->Scrollbar(), nullptr);
}

TEST_F(ExerciseObjectTest, ABarStandingAfterTheObjectIsLinkedBothWays)
{
    TestExercise* ex = AddExercise();
    ex->SetPropText(QStringLiteral("Scrollbar"), QStringLiteral("Bar"));
    auto barObject = std::make_unique<TDGObjScrollbar>();
    barObject->FName = QStringLiteral("Bar");
    TDGObjScrollbar* bar = Add(std::move(barObject));
    Play();
    // The bar comes later in the scene than the exercise, so the link is only required once a
    // frame has run.
    Frames(1);
    EXPECT_EQ(ex->Scrollbar(), bar);
    EXPECT_EQ(bar->RelatedObject(), ex);
}

TEST_F(ExerciseObjectTest, EitherSideOfTheScrollBarLinkMayGoFirst)
{
    for (const bool barFirst : {true, false}) {
        Retire();
        auto barObject = std::make_unique<TDGObjScrollbar>();
        barObject->FName = QStringLiteral("Bar");
        TDGObjScrollbar* bar = Add(std::move(barObject));
        TestExercise* ex = AddExercise();
        ex->Fake().PageHeight = 500;
        ex->SetPropText(QStringLiteral("Scrollbar"), QStringLiteral("Bar"));
        Play();
        ASSERT_EQ(ex->Scrollbar(), bar);
        // Taken before the deletion: afterwards one of the raw pointers dangles, and only the
        // references can tell that the object is gone.
        const ObjRef barRef = bar->Ref();
        const ObjRef exRef = ex->Ref();
        // One branch is cast because the two pointer types have no common type by themselves.
        scene().DeleteThis(barFirst ? static_cast<TDGObjBase*>(bar) : ex);
        Frames(1);
        if (barFirst) {
            // An assertion that ends the test, since the steps below mean nothing while the bar
            // still exists.
            ASSERT_EQ(barRef.Get(), nullptr);
            EXPECT_EQ(ex->Scrollbar(), nullptr);
            scene().MouseDown(100, 80);
            scene().MouseMove(100, 20);
            scene().MouseUp({false, true, 0, -2000, false}, 100, 20);
            Frames(5);
            // Moving the object places a linked bar, so this must find the link cleared.
            ex->SetPosition(10, 10);
            // The drag alone gives 80 - 20 = 60. Anything above it shows that the swipe ran on
            // without the bar.
            EXPECT_GT(ex->Origin().y(), 60);
        } else {
            // From here ex dangles, and only the bar may be used.
            ASSERT_EQ(exRef.Get(), nullptr);
            EXPECT_EQ(bar->RelatedObject(), nullptr);
            // The learner holds the bar's track: it scrolls nothing that is gone.
            scene().MouseDown(bar->Fx + 4, bar->Fy + float(bar->FHeight) - 20);
            Frames(3);
            scene().MouseUp({}, bar->Fx + 4, bar->Fy + float(bar->FHeight) - 20);
            bar->SetPosition(50.0);
        }
    }
}

TEST_F(ExerciseObjectTest, HugeSizesKeepTheContentImageBounded)
{
    TestExercise ex;
    ex.SetPropText(QStringLiteral("Width"), QStringLiteral("100000"));
    ex.SetPropText(QStringLiteral("Height"), QStringLiteral("300"));
    ex.SizeChanged();
    ASSERT_NE(ex.ContentDib(), nullptr);
    // Each side is limited by itself: the width is cut while the height of 300 stays, so the image
    // no longer has the object's proportions and drawing has to stretch it.
    EXPECT_EQ(ex.ContentDib()->Width(), kExerciseContentMaxSide);
    EXPECT_EQ(ex.ContentDib()->Height(), 300);

    // The image is still stretched over the whole object.
    QImage target(64, 64, QImage::Format_ARGB32_Premultiplied);
    auto context = base::TDGDibContext::CreateFrom(&target);
    auto recording = std::make_unique<base::TRecordingCanvas>(&target);
    // Kept before the canvas is moved into the context, which owns it and must outlive this
    // pointer. The target is declared first and so outlives both.
    base::TRecordingCanvas* canvas = recording.get();
    context->AttachCanvas(std::move(recording));
    ex.Draw(*context);
    const auto bitmaps = canvas->OfKind(base::TCanvasOpKind::Bitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].Src, QRectF(0, 0, kExerciseContentMaxSide, 300));
    EXPECT_EQ(bitmaps[0].DeviceRect(), QRectF(0, 0, 100000, 300));
}

TEST_F(ExerciseObjectTest, DrawingSamplesTheWholeContentTurnedAndSkewed)
{
    TestExercise ex;
    ex.Fx = 30;
    ex.Fy = 20;
    ex.SizeChanged();
    QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
    auto context = base::TDGDibContext::CreateFrom(&target);
    auto recording = std::make_unique<base::TRecordingCanvas>(&target);
    base::TRecordingCanvas* canvas = recording.get();
    context->AttachCanvas(std::move(recording));

    ex.Draw(*context);
    auto bitmaps = canvas->OfKind(base::TCanvasOpKind::Bitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].Src, QRectF(0, 0, 200, 100)); // the last column and row too
    EXPECT_EQ(bitmaps[0].DeviceRect(), QRectF(30, 20, 200, 100));
    EXPECT_FLOAT_EQ(bitmaps[0].Opacity, 1);

    // A horizontal skew of 20 degrees about the middle row.
    canvas->Ops.clear();
    ex.SetSkew(true);
    ex.SetSkewDistance(20);
    ex.Draw(*context);
    bitmaps = canvas->OfKind(base::TCanvasOpKind::Bitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].Src, QRectF(0, 0, 200, 100));
    const double t = std::tan(20 * M_PI / 180);
    const QPointF topLeft = bitmaps[0].Matrix.map(QPointF(0, 0));
    const QPointF bottomLeft = bitmaps[0].Matrix.map(QPointF(0, 100));
    // The top row lies 50 above the middle and shifts left by 50 * tan(20 degrees), about 18.2, to
    // x 11.8. The bottom row shifts as far right, to 48.2, and the middle row stays at 30.
    EXPECT_NEAR(topLeft.x(), 30 - 50 * t, 1e-4);
    EXPECT_NEAR(bottomLeft.x(), 30 + 50 * t, 1e-4);
    EXPECT_NEAR(bitmaps[0].Matrix.map(QPointF(0, 50)).x(), 30, 1e-4);
    // The hit test undoes exactly the drawn matrix.
    const QPointF inside = bitmaps[0].Matrix.map(QPointF(199.5, 99.5));
    EXPECT_TRUE(ex.PtInObject(float(inside.x()), float(inside.y())));

    // Turned as well: the draw and the hit test still agree.
    canvas->Ops.clear();
    ex.SetAngle(15);
    ex.SetTrans(40);
    ex.Draw(*context);
    bitmaps = canvas->OfKind(base::TCanvasOpKind::Bitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    // SetTrans takes the opacity in percent: 40 draws at 0.4, not at 0.6.
    EXPECT_FLOAT_EQ(bitmaps[0].Opacity, 0.4f);
    for (const QPointF local : {QPointF(1, 1), QPointF(199, 1), QPointF(1, 99), QPointF(150, 60)}) {
        const QPointF scene = bitmaps[0].Matrix.map(local);
        // AbsolutePoint goes from the scene back to the unturned content, the inverse of the drawn
        // matrix; LocalPoint below goes the forward way.
        const QPointF back = ex.AbsolutePoint(float(scene.x()), float(scene.y()));
        EXPECT_NEAR(back.x(), local.x(), 1e-3);
        EXPECT_NEAR(back.y(), local.y(), 1e-3);
    }
    // LocalPoint maps an unturned point to where it is drawn, from the object's corner.
    const QPointF drawn = bitmaps[0].Matrix.map(QPointF(40, 70));
    // LocalPoint takes scene coordinates but answers relative to the object's corner at (30, 20),
    // so the corner is added to its input and taken off the drawn point.
    EXPECT_NEAR((ex.LocalPoint(30 + 40, 20 + 70) - (drawn - QPointF(30, 20))).manhattanLength(), 0, 1e-3);
    // Drawn nowhere while hidden or for a size of 0.
    canvas->Ops.clear();
    ex.SetEnabled(false);
    ex.Draw(*context);
    EXPECT_TRUE(canvas->Ops.empty());
}

TEST_F(ExerciseObjectTest, TheModelDrawsOnlyWhenAskedOnceInitialized)
{
    TestExercise* ex = AddExercise(20, 20);
    // A baseline instead of 0, so the test does not depend on draws made while the object was set
    // up.
    const int atStart = ex->Fake().Draws;
    ex->Model()->DoRefresh();
    EXPECT_EQ(ex->Fake().Draws, atStart); // before play: ignored
    Play();
    const int played = ex->Fake().Draws;
    EXPECT_GT(played, atStart);
    ex->Model()->DoRefresh();
    EXPECT_EQ(ex->Fake().Draws, played + 1);
    Frames(3);
    EXPECT_EQ(ex->Fake().Draws, played + 1); // every frame only the content image

    // Hidden, the content image is given back, and made again when shown and refreshed.
    ex->SetEnabled(false);
    // Code that uses the content image must therefore expect null while the object is hidden.
    EXPECT_EQ(ex->ContentDib(), nullptr);
    EXPECT_FALSE(ex->Model()->Visible());
    ex->SetEnabled(true);
    // The test asks for the image only after this refresh, not straight after enabling.
    ex->RefreshContent();
    EXPECT_NE(ex->ContentDib(), nullptr);
}

TEST_F(ExerciseObjectTest, ChangesRunOnChangedAndTellTheHost)
{
    TestExercise* ex = AddExercise();
    auto macro = Compiled(QStringLiteral("Log \"changed\""));
    ASSERT_TRUE(ex->SetCustomMacro(1, macro));
    ex->BindMacros();
    auto other = Compiled(QStringLiteral("Log \"other\""));
    // Index 1 is the one custom macro the object takes here; index 2 is refused and has an empty
    // name.
    EXPECT_FALSE(ex->SetCustomMacro(2, other));
    EXPECT_EQ(ex->GetCustomMacroName(1), QStringLiteral("OnChanged"));
    EXPECT_EQ(ex->GetCustomMacroPrototype(1), QStringLiteral("OnChanged"));
    EXPECT_EQ(ex->GetCustomMacroName(2), QString());
    int told = 0;
    // Adds 100 for a wrong sender, so a total of 1 proves both a single call and the right object.
    ex->SetOnChanged([&](TDGObjBase& sender) { told += &sender == ex ? 1 : 100; });
    Play();
    ex->Fake().RaiseChanged();
    EXPECT_EQ(Log(), QStringLiteral("changed"));
    EXPECT_EQ(told, 1);
    ex->ClearMacros();
    EXPECT_EQ(ex->GetCustomMacroIndex(1), nullptr);
}

TEST_F(ExerciseObjectTest, DrawsItsContentAndThePlaceholderInAScene)
{
    TestExercise* ex = AddExercise(20, 40, 260, 120);
    ex->SetAngle(-8);
    TestExercise* empty = AddExercise(320, 40, 240, 120);
    Play();
    // Has to follow Play, which makes the model draw and would cover the placeholder.
    empty->DrawPlaceholder(QStringLiteral("No exercise yet"));
    base::TDGDibContext canvas(600, 220);
    canvas.Bitmap()->fill(Qt::white);
    canvas.BeginScene();
    ex->Draw(canvas);
    empty->Draw(canvas);
    canvas.EndScene();
    const QImage& shot = *canvas.Bitmap();
    lumora::test::SaveTestOutput(shot, QStringLiteral("exercise_object_turned_and_placeholder"));
    // The band of the turned content near its middle, the placeholder's caption box.
    const QColor sheet = shot.pixelColor(150, 110);
    EXPECT_NEAR(sheet.red(), 0xFF, 2);
    EXPECT_NEAR(sheet.green(), 0xF4, 2);
    EXPECT_NEAR(sheet.blue(), 0xD6, 2);
    // 5 right of and 4 below the corner of the second object at (320, 40). The white background
    // would fail here with a red of 255.
    const QColor box = shot.pixelColor(325, 44);
    EXPECT_GT(box.blue(), 100);
    EXPECT_LT(box.red(), 60);
}

} // namespace
} // namespace lumora::scene
