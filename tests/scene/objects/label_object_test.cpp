/*
 * Drives label objects through their whole life: reading and writing records, ticking, script
 * values, presses, layout, hit tests and drawing. Most tests share a fixture whose scene reads
 * records and serves as parent to hand-built labels, with one font object added to it on demand.
 * The tests often write fields directly, which runs no setter, and then call Changed,
 * PrepareImage, RebuildImage or BeforePlay to make the label act on them. Fraction layout is
 * checked apart from labels, against a surface with fixed metrics that records what is written.
 * Drawing tests render to an off-screen context and count or compare pixels.
 */
#include "scene/objects/label_object.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/font/dib_font.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/support/recording_script_host.h"
#include "scene/core/support/service_stubs.h"
#include "scene/objects/label_layout.h"
#include "scene/objects/object_kinds.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <vector>

namespace lumora::scene {
namespace {

constexpr std::uint32_t kVersion = 0x00090000;

// An object record laid out byte by byte: image id -1, kind 30, no macros, then the property
// text with its 16-bit size (text + NUL) and the NUL.
QByteArray Record(const QByteArray& text)
{
    // The length 5 is given because the last two bytes are NUL, and a length taken from the C
    // string would stop before them. 0xFFFF is -1 in 16 bits and 0x1E is 30.
    QByteArray out("\xFF\xFF" "\x1E" "\x00\x00", 5);
    const int size = int(text.size()) + 1;
    // The low byte goes first: a text of 300 bytes has size 301, 0x012D, written as 2D 01. The
    // size counts the NUL, and only 16 bits are kept, so a text must stay below 65535 bytes.
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

// Each test gets a fresh fixture and so a fresh scene. Labels a test holds itself are locals of
// the test body, so they are destroyed before the scene they point to.
class LabelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSceneObjectKinds(); }

    // Gives null when the record is refused. The result has the base type, so callers cast it to
    // TDGObjLabel, which also checks that the right kind was made.
    std::unique_ptr<TDGObjBase> Read(const QByteArray& bytes)
    {
        base::ByteReader reader(bytes);
        return scene.ReadAnObject(reader, kVersion);
    }
    // A label of the scene (not owned by it), sized and placed.
    std::unique_ptr<TDGObjLabel> Label(const QString& text, int width = 120, int height = 30)
    {
        auto label = std::make_unique<TDGObjLabel>();
        label->SetParentScene(&scene);
        label->FTextID = text;
        label->SetSize(width, height);
        label->UpdateLocalRect();
        return label;
    }
    // The bitmap-font object "Font" of the scene, with the synthetic test font.
    test::TFontObjStub& FontObject()
    {
        // The stub is made on the first call and handed to the scene, which then owns it. The raw
        // pointer is taken before the move, and later calls return the same object, so a scene has
        // at most one "Font" from here.
        if (!fontObject) {
            auto stub = std::make_unique<test::TFontObjStub>();
            stub->FName = QStringLiteral("Font");
            fontObject = stub.get();
            scene.AddObject(std::move(stub));
        }
        return *fontObject;
    }
    // A label writing in the bitmap font of the font object.
    std::unique_ptr<TDGObjLabel> DibLabel(const QString& text, int width = 120, int height = 30)
    {
        // The font object has to be in the scene before DibFontChanged runs, and FFontName has to
        // equal the stub's FName, as the name is the only link set up between the two.
        FontObject();
        auto label = Label(text, width, height);
        label->FFontName = QStringLiteral("Font");
        label->FUseDibFont = true;
        label->DibFontChanged();
        return label;
    }

    TDGScene scene;
    // Borrowed from the scene, and null until FontObject is first called.
    test::TFontObjStub* fontObject = nullptr;
};

double Number(const TDGObjBase& object, int code)
{
    // Starts at 0, so a code for which GetValue writes no number reads as 0.
    double number = 0;
    QString text;
    TDGObjBase* other = nullptr;
    object.GetValue(code, number, text, other);
    return number;
}

// A label walks its motion path one point a tick, and a scroll carries its bounce region.
TEST_F(LabelTest, WalksItsPathAndTakesItsRegionAlongOnAScroll)
{
    auto label = Label(QStringLiteral("Hi"));
    label->FActive = true;
    // The path runs from x 0 to x 2 in steps of 1: the first tick gives 1, and after two more the
    // label stands at 2 with the walk over.
    label->FPathObj.CreateLinear(0, 0, 2, 0, 1);
    label->StartPathMoving();
    label->Action();
    EXPECT_EQ(label->Fx, 1);
    label->Action();
    label->Action();
    EXPECT_EQ(label->Fx, 2);
    EXPECT_FALSE(label->FPathMoving);

    label->SetValue(pcRegionLeft, 10, {}, nullptr);
    // The scroll moves label and region by the same amount: the left edge goes from 10 to 15 and
    // the label from 2 to 7.
    label->ChangePosition(5, 0);
    EXPECT_EQ(Number(*label, pcRegionLeft), 15);
    EXPECT_EQ(label->Fx, 7);
    // A locked label ignores the scroll, region included: the edge stays at 15 instead of going to
    // 20.
    label->FLocked = true;
    label->ChangePosition(5, 0);
    EXPECT_EQ(Number(*label, pcRegionLeft), 15);
}

TEST_F(LabelTest, ANewLabelHasItsDefaults)
{
    TDGObjLabel label;
    EXPECT_EQ(label.FStyle, 30);
    EXPECT_EQ(label.FID, -1);
    EXPECT_EQ(label.FFontName, QStringLiteral("Arial"));
    EXPECT_EQ(label.FFontSize, 14);
    EXPECT_TRUE(label.FFontBold);
    EXPECT_EQ(label.FFontColor, 0x00FFFFFFu);
    // The current colour is a field of its own that starts equal to the font colour. Tests that
    // assign FFontColor directly assign this one too, since one field does not follow the other.
    EXPECT_EQ(label.FCurrentColor, 0x00FFFFFFu);
    EXPECT_EQ(label.FAlign, 1);
    EXPECT_TRUE(label.FWrapText);
    EXPECT_EQ(label.FRegion, QRectF(QPointF(0, 0), QPointF(640, 400)));
    EXPECT_EQ(label.FDelta, 0);
}

TEST_F(LabelTest, ReadsTheHandLaidRecordKeepingWhatWorksAndMendingWhatBreaks)
{
    // Properties end in a carriage return. The values are of three sorts: text that is no number,
    // numbers out of range, and good ones that must come through unchanged.
    const QByteArray text = "Name:L\rWidth:100\rHeight:20\rFontSize:x\rAngle:x\rDAngle:x\rMinAngle:x\r"
                            "ScaleX:0\rScaleY:6\rSkewDis:90\rBorderSize:-5\rSOpacity:150\rAlign:70000\r"
                            "Orient:300\rAlphaSens:1\rValue:2.456\rFontColor:$000000FF\rSkew:1\r";
    std::unique_ptr<TDGObjBase> object = Read(Record(text));
    auto* label = dynamic_cast<TDGObjLabel*>(object.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->FName, QStringLiteral("L"));
    EXPECT_EQ(label->FWidth, 100);
    EXPECT_EQ(label->FFontSize, 10);   // no number: 10
    EXPECT_EQ(label->FAngle, 1);       // no number: 1
    // The fallback for text that is no number depends on the property: the size gets 10, the angle
    // and its step get 1, the lower limit gets 0.
    EXPECT_EQ(label->FDelta, 1);
    EXPECT_EQ(label->FMinAngle, 0);
    EXPECT_FLOAT_EQ(label->FScaleX, 0.01f); // 0 would divide by zero
    EXPECT_EQ(label->FScaleY, 6);           // beyond what a script sets, but it works
    EXPECT_EQ(label->FSkewDistance, 89);
    EXPECT_EQ(label->FBorderSize, 0);
    EXPECT_EQ(label->FShadOpacity, 100);
    EXPECT_EQ(label->FAlign, 32767);
    EXPECT_EQ(label->FSkewOrient, 255);
    EXPECT_TRUE(label->FAlphaSensitive);
    // Reading keeps all the decimals; the rounding to two happens only when the property text is
    // written.
    EXPECT_DOUBLE_EQ(label->FValue, 2.456);
    EXPECT_EQ(label->FFontColor, 0x000000FFu);
    // Reading the font colour sets the current colour as well, so a label just read draws in its
    // own colour.
    EXPECT_EQ(label->FCurrentColor, 0x000000FFu);
    // Hit tests of the mended values finish with a finite answer.
    for (float x : {-10.0f, 0.0f, 50.0f, 99.0f, 150.0f})
        (void)label->PtInObject(x, 10);
    // The answers of the loop above are dropped on purpose: what counts is that the calls return
    // and that the scale and skew leave a finite width.
    EXPECT_TRUE(std::isfinite(label->FLocalRect.width()));
}

TEST_F(LabelTest, PropertyTextReadsBackAndRoundsFloatsToTwoDecimals)
{
    auto label = Label(QStringLiteral("Xin chào"));
    label->FName = QStringLiteral("Greeting");
    label->FValue = 2.456;
    label->FUseDibFont = true;
    label->FFontName = QStringLiteral("Font");
    label->FShadOffs = -3;
    label->FDecimalSepChar = QStringLiteral(",");
    label->FRegion = QRectF(QPointF(10, 20), QPointF(300, 200));
    label->FCenter = QPointF(0.25, 1);
    label->FAngle = 12.5f;
    label->FDelta = -2;
    label->FRocking = true;
    label->FScaleX = 1.5f;
    label->FSkew = true;
    label->FSkewOrient = 1;
    label->FSkewDistance = -30;
    label->FFill = true;
    label->FFillColor = 0x123456;
    label->FBorderSize = 3;
    label->FUseFraction = true;
    label->FLineWidth = 4;
    label->FAutoScale = 1.25f;
    const QString props = label->GetPropsText();
    // The leading carriage return pins the start of the name, so a property whose name merely ends
    // in "Value" cannot match.
    EXPECT_TRUE(props.contains(QStringLiteral("\rValue:2.46\r")));
    EXPECT_TRUE(props.contains(QStringLiteral("\rFontSize:14\r")));
    EXPECT_TRUE(props.endsWith(QStringLiteral("UseFraction:1\rLineWidth:4\r")));

    QByteArray written;
    ASSERT_TRUE(label->Write(written));
    std::unique_ptr<TDGObjBase> again = Read(written);
    auto* copy = dynamic_cast<TDGObjLabel*>(again.get());
    ASSERT_NE(copy, nullptr);
    // The copy differs from its source here: 2.456 went out as 2.46 and is read back as that.
    EXPECT_DOUBLE_EQ(copy->FValue, 2.46);
    EXPECT_EQ(copy->FRegion, label->FRegion);
    EXPECT_EQ(copy->FCenter, label->FCenter);
    EXPECT_EQ(copy->FSkewOrient, 1);
    EXPECT_EQ(copy->FDecimalSepChar, QStringLiteral(","));
    EXPECT_EQ(copy->FTextID, QStringLiteral("Xin chào"));
    // Writing the copy again must give the same text, as 2.46 rounds to itself. This also covers
    // the fields in the text that have no check of their own above.
    EXPECT_EQ(copy->GetPropsText(), props);
}

TEST_F(LabelTest, TruncatedAndGarbledRecordsAreRefused)
{
    const QByteArray good = Record("Name:L\rWidth:100\rFontSize:12\rAngle:5\r");
    ASSERT_NE(Read(good), nullptr);
    // Cuts the record at every length from 0 to one byte short, so the cuts fall in the header,
    // the size, the text and just before the NUL.
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_EQ(Read(good.left(n)), nullptr) << n;
    QByteArray longer = good;
    // Bytes 5 and 6 are the text size, right after the five header bytes. FF 7F, low byte first,
    // is 32767. Writing to the copy leaves the good record as it was.
    longer[5] = char(0xFF); // a text size beyond the bytes
    longer[6] = char(0x7F);
    EXPECT_EQ(Read(longer), nullptr);
    // Garbled values read into working ones.
    std::unique_ptr<TDGObjBase> garbled =
        Read(Record("\x01\x02:\rFontSize:-9\rScaleX:nan\rScaleY:-inf\rSkewDis:1e99\r"));
    auto* label = dynamic_cast<TDGObjLabel*>(garbled.get());
    ASSERT_NE(label, nullptr);
    // A number that is too small is raised to 1, unlike text that is no number, which gives 10.
    EXPECT_EQ(label->FFontSize, 1);
    // NaN fails every comparison, so it would fail this check too: passing shows that a real
    // number took its place.
    EXPECT_GE(label->FScaleX, 0.01f);
    EXPECT_GE(label->FScaleY, 0.01f);
    EXPECT_LE(std::abs(label->FSkewDistance), 89.0f);
}

// One run of ticks. The expected angles hold FAngle after each tick, and their count sets how many
// ticks are run.
struct TickCase {
    const char* name;
    float angle, delta, minAngle, maxAngle;
    bool rocking;
    std::vector<float> angles;
};

TEST_F(LabelTest, TurnsAndRocksPerTick)
{
    // A full turn wraps to 0: 350 + 10 gives 0, and without rocking the limits -5 and 5 play no
    // part. Rocking steps first and compares afterwards, so 4 + 2 = 6 passes the limit of 5, is
    // kept, and only the next tick goes back to 4. With equal limits there is nothing to rock
    // between and the label turns on: 120, 240, 0, 120.
    const std::vector<TickCase> cases = {
        {"turning", 320, 10, -5, 5, false, {330, 340, 350, 0, 10}},
        {"turning back", -320, -10, -5, 5, false, {-330, -340, -350, 0, -10}},
        {"rocking", 0, 2, -5, 5, true, {2, 4, 6, 4, 2, 0, -2, -4, -6, -4}},
        {"rocking without room", 0, 120, 5, 5, true, {120, 240, 0, 120}},
    };
    for (const TickCase& c : cases) {
        auto label = Label(QStringLiteral("A"));
        label->FAngle = c.angle;
        label->FDelta = c.delta;
        label->FMinAngle = c.minAngle;
        label->FMaxAngle = c.maxAngle;
        label->FRocking = c.rocking;
        std::vector<float> seen;
        for (std::size_t i = 0; i < c.angles.size(); ++i) {
            label->Action();
            seen.push_back(label->FAngle);
        }
        // Exact comparison of floats is fine here because all the angles are small whole numbers.
        // Keep new cases to such values.
        EXPECT_EQ(seen, c.angles) << c.name;
    }
}

TEST_F(LabelTest, BouncesAtTheRegionAndFiresOnCollide)
{
    test::RecordingScriptHost host;
    auto owned = Label(QStringLiteral("A"), 20, 10);
    TDGObjLabel* label = owned.get();
    label->FName = QStringLiteral("L");
    // The scene owns the label from here on, and label only borrows it. It needs its name and its
    // place in the scene for the macro "delete:L" below to refer to it.
    scene.AddObject(std::move(owned));
    label->FRegion = QRectF(QPointF(0, 0), QPointF(100, 400));
    label->Fx = 96;
    label->Fy = 50;
    label->FDx = 3;
    label->FDelta = 10;
    auto macro = std::make_unique<TMacroList>(QStringLiteral("collided"));
    ASSERT_TRUE(label->SetMacro(ecCollide, macro));
    // BindMacros follows SetMacro before the next tick, here and again when the macro is replaced.
    label->BindMacros();
    // The position is what is compared with the region, not the far edge: at 99 the label, 20
    // wide, reaches 119 and still counts as inside 100.
    label->Action(); // 99: inside
    EXPECT_EQ(label->Fx, 99);
    EXPECT_TRUE(host.Log.empty());
    label->Action(); // 102: past the right edge
    EXPECT_EQ(label->Fx, 102);
    EXPECT_EQ(label->FDx, -3);
    // A bounce reverses the turning along with the movement.
    EXPECT_EQ(label->FDelta, -10);
    ASSERT_EQ(host.Log.size(), 1u);
    EXPECT_EQ(host.Log[0].code, ecCollide);
    label->Action(); // 99: the position is not pulled back, and inside again
    EXPECT_EQ(label->Fx, 99);
    EXPECT_EQ(host.Log.size(), 1u);

    // A collide macro that deletes the label ends the tick safely.
    label->Fx = 101;
    // The earlier bounce left the step at -3, which would lead inward to 98. With 3 the tick
    // reaches 104 and collides.
    label->FDx = 3;
    auto deleting = std::make_unique<TMacroList>(QStringLiteral("delete:L"));
    ASSERT_TRUE(label->SetMacro(ecCollide, deleting));
    label->BindMacros();
    label->Action();
    // The label may be gone after that tick, so only the host's log is looked at from here on.
    EXPECT_EQ(host.Log.size(), 2u);
}

TEST_F(LabelTest, ScriptValuesAreHeldToTheirRanges)
{
    struct Case {
        int code;
        double set;
        double expected;
    };
    // Each row sets a value and names what must be read back. Scales are held to 0.01 to 5 here,
    // whereas a record may bring in 6. The two angle steps pass through unchanged.
    const std::vector<Case> cases = {
        {pcLineWidth, 1, 2},        {pcLineWidth, 5, 5},          {pcBorderSize, 20, 10},
        {pcBorderSize, -4, 0},      {pcShadowOpacity, 150, 100},  {pcScaleX, 0, 0.01},
        {pcScaleY, 9, 5},           {pcSkewDistance, 90, 89},     {pcSkewDistance, -120, -89},
        {pcSize, 0, 1},             {pcSize, 1e9, 32767},         {pcOrientation, 256, 255},
        {pcAlignment, 1e9, 32767},  {pcDAngle, 7, 7},             {pcAngleIncrease, 3, 3},
    };
    for (const Case& c : cases) {
        auto label = Label(QStringLiteral("A"));
        label->SetValue(c.code, c.set, QString(), nullptr);
        // A tolerance is needed because the label holds scales as float, and 0.01 as a float is
        // not quite the double 0.01.
        EXPECT_NEAR(Number(*label, c.code), c.expected, 1e-6) << c.code << " " << c.set;
    }
    auto label = Label(QStringLiteral("A"));
    label->FProportional = true;
    label->SetValue(pcScaleX, 2, QString(), nullptr);
    // With FProportional on, setting one scale sets the other too.
    EXPECT_EQ(label->FScaleY, 2);
    label->SetValue(pcDecimalSepChar, 0, QStringLiteral(";x"), nullptr);
    // Only the first character of the text is taken, and the empty text set next leaves the
    // separator as it is.
    EXPECT_EQ(label->FDecimalSepChar, QStringLiteral(";"));
    label->SetValue(pcDecimalSepChar, 0, QString(), nullptr);
    EXPECT_EQ(label->FDecimalSepChar, QStringLiteral(";"));
    // AlphaSensitive is the property text's only: the code goes to the base.
    label->SetValue(pcAlphaSensitive, 1, QString(), nullptr);
    EXPECT_FALSE(label->FAlphaSensitive);
}

TEST_F(LabelTest, PressHighlightsAndScalesAndReleasePutsTheScaleBackToOne)
{
    auto label = Label(QStringLiteral("Bấm"), 80, 30);
    label->SetSensitive(true);
    label->FAutoScale = 1.2f;
    label->FScaleX = 1.5f;
    label->FSelColor = 0x0000FF;
    label->FFontColor = label->FCurrentColor = 0xFFFFFF;
    TDGObjBase::TGestureInfo gesture;
    ASSERT_TRUE(label->MouseDown(gesture, 40, 15));
    // The press puts the scale at FAutoScale itself, it does not multiply: 1.5 becomes 1.2, not
    // 1.8.
    EXPECT_FLOAT_EQ(label->FScaleX, 1.2f);
    EXPECT_EQ(label->FCurrentColor, 0x0000FFu);
    label->MouseUp(gesture, 40, 15);
    // The 1.5 from before the press is not remembered. The colour, by contrast, does return to the
    // font colour.
    EXPECT_EQ(label->FScaleX, 1);
    EXPECT_EQ(label->FCurrentColor, 0xFFFFFFu);
}

// ---- layout ----

// Fixed metrics: every character 5 wide, the space 3, lines 10 high; writes are recorded.
class FixedSurface : public TLabelTextSurface {
public:
    struct Write {
        float x, y;
        QString text;
        // Compares floats exactly, which works because the fixed metrics give only whole and half
        // positions.
        bool operator==(const Write&) const = default;
    };
    float TextWidth(const QString& text) override
    {
        float w = 0;
        for (QChar c : text)
            w += c == QLatin1Char(' ') ? 3 : 5;
        return w;
    }
    float LineHeight() override { return 10; }
    void TextOut(float x, float y, const QString& text) override { writes.push_back({x, y, text}); }
    void FillBar(const QRectF& rect) override { bars.push_back(rect); }
    std::vector<Write> writes;
    std::vector<QRectF> bars;
};

TEST(LabelLayout, StackedFractions)
{
    // The options read, in order, as width, height, alignment across (0 left, 1 centre, 2 right),
    // alignment down (2 is bottom) and bar thickness.
    struct Case {
        const char* text;
        bool wrap;
        TFractionOptions options;
        // The width of the line when wrap is off, the height of the text when it is on.
        float result;
        std::vector<FixedSurface::Write> writes;
        std::vector<QRectF> bars;
    };
    // For "3/4 cup" the denominator lies at 10 + 2 = 12, below the numerator's line and the bar,
    // and the total is 14 + 18 = 32. Right alignment keeps 4 free at the edge: 100 - 19 - 4 = 77.
    // There the "1", 5 wide in a box of 16, is centred at 5.5. A space follows the last word even
    // when the text has none.
    const std::vector<Case> cases = {
        // "3/4 cup" on one line from the left: box 5 + 6 = 11, advance 14; "cup " 18 wide,
        // half a line lower.
        {"3/4 cup", false, {100, 40, 0, 0, 2}, 32,
         {{3, 0, "3"}, {3, 12, "4"}, {14, 5, "cup "}}, {QRectF(0, 10, 11, 2)}},
        // Centred: starts at (100 - 32) / 2.
        {"3/4 cup", false, {100, 40, 1, 0, 2}, 32,
         {{37, 0, "3"}, {37, 12, "4"}, {48, 5, "cup "}}, {QRectF(34, 10, 11, 2)}},
        // The wider denominator sets the box: 10 + 6.
        {"1/10", false, {100, 40, 2, 0, 3}, 19,
         {{100 - 19 - 4 + 5.5f, 0, "1"}, {100 - 19 - 4 + 3, 13, "10"}}, {QRectF(77, 10, 16, 3)}},
        // Wrapped: a first word wider than the label stands alone, no empty line before it;
        // the fraction line is two lines high.
        {"abcdefgh 1/2 ab", true, {30, 60, 0, 0, 2}, 30,
         {{0, 0, "abcdefgh "}, {3, 10, "1"}, {3, 22, "2"}, {14, 15, "ab "}}, {QRectF(0, 20, 11, 2)}},
        // Wrapped at the bottom: 60 - (10 + 20).
        {"ab 1/2", true, {20, 60, 0, 2, 2}, 30,
         {{0, 30, "ab "}, {3, 40, "1"}, {3, 52, "2"}}, {QRectF(0, 50, 11, 2)}},
    };
    for (const Case& c : cases) {
        FixedSurface surface;
        const QString text = QString::fromUtf8(c.text);
        // The first pass only measures: it must give the same result as drawing and write no text.
        // Drawing then uses the same surface, so the recorded writes come from that pass alone.
        const float measured = c.wrap ? DrawFractionText(surface, c.options, text, false)
                                      : DrawFractionLine(surface, c.options, text, false, 0, 0);
        EXPECT_EQ(measured, c.result) << c.text;
        EXPECT_TRUE(surface.writes.empty());
        const float drawn = c.wrap ? DrawFractionText(surface, c.options, text, true)
                                   : DrawFractionLine(surface, c.options, text, true, 0, 0);
        EXPECT_EQ(drawn, c.result) << c.text;
        EXPECT_EQ(surface.writes, c.writes) << c.text;
        EXPECT_EQ(surface.bars, c.bars) << c.text;
    }
}

TEST_F(LabelTest, ShowsNumbersWithItsSeparator)
{
    struct Case {
        double value;
        const char* separator;
        const char* shown;
    };
    // The sum 0.1 + 0.2 is slightly more than 0.3 as a double, and the extra digits must not show.
    const std::vector<Case> cases = {{1234.5, ",", "1234,5"}, {1234.5, "", "1234,5"}, {0.1 + 0.2, ".", "0.3"}};
    for (const Case& c : cases) {
        auto label = Label(QStringLiteral("ignored"));
        label->FUseValue = true;
        label->FValue = c.value;
        label->FDecimalSepChar = QString::fromUtf8(c.separator);
        EXPECT_EQ(label->DisplayText(), QString::fromUtf8(c.shown));
    }
}

TEST_F(LabelTest, ShortBitmapFontTextsDrawDirect)
{
    // The limit lies between nine and ten characters. A direct label has no text image, a longer
    // one has, and both have a font.
    for (const auto& [text, direct] : std::vector<std::pair<QString, bool>>{
             {QStringLiteral("123456789"), true}, {QStringLiteral("1234567890"), false}}) {
        auto label = DibLabel(text);
        label->FWrapText = false;
        label->PrepareImage();
        EXPECT_EQ(label->DrawsDirect(), direct) << qPrintable(text);
        EXPECT_EQ(label->TextImage() != nullptr, !direct) << qPrintable(text);
        EXPECT_NE(label->FontInUse(), nullptr);
    }
    // A direct label whose text grows keeps writing straight onto the scene until rebuilt.
    auto growing = DibLabel(QStringLiteral("9"));
    growing->FWrapText = false;
    // Black, because the default white would leave no trace on the white bitmap.
    growing->FCurrentColor = 0;
    growing->PrepareImage();
    // Twelve characters are past the limit, but the choice between direct and image was made in
    // PrepareImage and a new text does not reopen it.
    growing->SetTextID(QStringLiteral("123456789012"));
    EXPECT_EQ(growing->TextImage(), nullptr);
    base::TDGDibContext context(130, 40);
    context.Bitmap()->fill(Qt::white);
    context.BeginScene();
    growing->Draw(context);
    context.EndScene();
    int ink = 0;
    // Counts the pixels that are no longer white along row 5, which must cross the glyphs of the
    // test font.
    for (int x = 0; x < 120; ++x)
        ink += context.Bitmap()->pixel(x, 5) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 0);

    // A transform needs the image.
    auto turned = DibLabel(QStringLiteral("123"));
    turned->FWrapText = false;
    turned->FAngle = 10;
    EXPECT_FALSE(turned->DrawsDirect());
}

TEST_F(LabelTest, AutoSizeFitsTheText)
{
    auto label = DibLabel(QStringLiteral("Hello"), 10, 10);
    label->FWrapText = false;
    base::TDibFont* font = label->FontInUse();
    ASSERT_NE(font, nullptr);
    label->FAutoSize = true;
    // Setting FAutoSize alone resizes nothing; Changed does the fitting. The size is the rounded
    // text size plus 4 each way.
    label->Changed();
    EXPECT_EQ(label->FWidth, int(std::lround(font->TextWidth(QStringLiteral("Hello")))) + 4);
    EXPECT_EQ(label->FHeight, font->TextHeight() + 4);

    auto empty = DibLabel(QString(), 33, 22);
    empty->FAutoSize = true;
    empty->Changed();
    // With no text to fit, the label keeps its 33 by 22 rather than shrinking to the margin.
    EXPECT_EQ(empty->FWidth, 33);
    EXPECT_EQ(empty->FHeight, 22);
}

TEST_F(LabelTest, CanAddTextAtTheBoundary)
{
    auto label = DibLabel(QStringLiteral("ab"));
    label->FWrapText = false;
    const int width = label->LabelTextWidth();
    const int joined = int(std::lround(label->FontInUse()->TextWidth(QStringLiteral("abcd"))));
    EXPECT_TRUE(label->CanAddText(QString()));
    label->SetSize(joined, 30);
    EXPECT_FALSE(label->CanAddText(QStringLiteral("cd"))); // equal does not fit
    label->SetSize(joined + 1, 30);
    EXPECT_TRUE(label->CanAddText(QStringLiteral("cd")));
    // Shows that "cd" really adds width, so the answers above turn on the added text and not on
    // what the label already held.
    EXPECT_GT(joined, width);

    label->FWrapText = true;
    const int lineHeight = label->LabelTextHeight();
    // With wrapping on, the height decides. The width leaves 3 to spare so that "abcd" stays on
    // one line and only the height is at its limit.
    label->SetSize(joined + 3, lineHeight);
    EXPECT_TRUE(label->CanAddText(QStringLiteral("cd"))); // equal fits
    label->SetSize(joined + 3, lineHeight - 1);
    EXPECT_FALSE(label->CanAddText(QStringLiteral("cd")));
}

TEST_F(LabelTest, WordAtNeedsABitmapFont)
{
    auto platform = Label(QStringLiteral("một hai"));
    EXPECT_EQ(platform->WordAt(QPoint(2, 5)), QString());
    auto label = DibLabel(QStringLiteral("abc def"));
    label->FAlign = 0;
    const int first = int(label->FontInUse()->TextWidth(QStringLiteral("abc ")));
    label->SetSize(first + 2, 40); // "def" goes to the second line
    // The label is moved off the origin while the points below stay near 0, so WordAt has to take
    // them relative to the label.
    label->Fx = 30;
    label->Fy = 20;
    // Read after SetSize, as the top of the text is what the two lines are counted from: 2 below
    // it falls in the first line, 12 below it in the second.
    const int top = label->FAscent;
    EXPECT_EQ(label->WordAt(QPoint(1, top + 2)), QStringLiteral("abc"));
    EXPECT_EQ(label->WordAt(QPoint(1, top + 12)), QStringLiteral("def"));
}

TEST_F(LabelTest, AlphaSensitiveHitsOnlyTheInkedPart)
{
    auto label = DibLabel(QStringLiteral("I"), 60, 30);
    label->FAlphaSensitive = true;
    label->SetSensitive(true);
    // The sensitive region follows the image, so the image is rebuilt after each change of
    // FAlphaSensitive.
    label->RebuildImage();
    ASSERT_NE(label->TextImage(), nullptr);
    const QRectF ink = label->SensRegion();
    // The default alignment centres the "I", which leaves empty space on both sides of the ink.
    // The left edge of the region counts as a hit, one pixel further left does not.
    EXPECT_GT(ink.left(), 0);
    EXPECT_LT(ink.right(), 60);
    EXPECT_TRUE(label->PtInObject(float(ink.left()), float(ink.top())));
    EXPECT_FALSE(label->PtInObject(float(ink.left()) - 1, float(ink.top())));
    label->FAlphaSensitive = false;
    label->RebuildImage();
    EXPECT_EQ(label->SensRegion(), QRectF(0, 0, 60, 30));
    EXPECT_TRUE(label->PtInObject(1, 1));
}

TEST_F(LabelTest, AHugeLabelMakesNoImageAndDrawsNothing)
{
    auto label = Label(QStringLiteral("Lớn"), 100, 30);
    ASSERT_NE(label->TextImage(), nullptr);
    // At 100000 each way an image would need ten thousand million pixels. The label keeps the size
    // it was given but lets go of its image, and gets one again when both sides are back to
    // normal.
    label->SetValue(pcWidth, 100000, QString(), nullptr);
    label->SetValue(pcHeight, 100000, QString(), nullptr);
    EXPECT_EQ(label->FWidth, 100000);
    EXPECT_EQ(label->FHeight, 100000);
    EXPECT_EQ(label->TextImage(), nullptr);
    EXPECT_EQ(label->FDib, nullptr);
    base::TDGDibContext context(50, 50);
    context.Bitmap()->fill(Qt::white);
    context.BeginScene();
    label->Draw(context);
    context.EndScene();
    EXPECT_EQ(context.Bitmap()->pixel(10, 10), qRgb(255, 255, 255));
    label->SetValue(pcWidth, 100, QString(), nullptr);
    label->SetValue(pcHeight, 30, QString(), nullptr);
    EXPECT_NE(label->TextImage(), nullptr);
}

TEST_F(LabelTest, RendersLabelsOnAFrame)
{
    base::TDGDibContext context(320, 200);
    context.Bitmap()->fill(Qt::white);
    std::vector<std::unique_ptr<TDGObjLabel>> labels;
    // Set a label's fields before passing it in, since BeforePlay readies it here. The returned
    // pointer stays good as the vector grows: only the owning pointers move, not the labels.
    auto add = [&](std::unique_ptr<TDGObjLabel> label, float x, float y) {
        label->Fx = x;
        label->Fy = y;
        label->BeforePlay();
        labels.push_back(std::move(label));
        return labels.back().get();
    };
    auto plain = Label(QStringLiteral("Xin chào các bạn"), 150, 40);
    plain->FFontName = QStringLiteral("DejaVu Sans");
    plain->FFontColor = plain->FCurrentColor = 0x00204080;
    plain->FShadow = true;
    plain->FFill = true;
    // Label colours have red in the lowest byte, so this fill shows up in the image as red FF,
    // green F0, blue E0.
    plain->FFillColor = 0x00E0F0FF;
    plain->FBorderSize = 2;
    plain->FBorderColor = 0x00000080;
    TDGObjLabel* first = add(std::move(plain), 5, 5);
    auto outlined = Label(QStringLiteral("Outline"), 120, 36);
    outlined->FFontName = QStringLiteral("DejaVu Sans");
    outlined->FFontColor = outlined->FCurrentColor = 0x0000C0FF;
    outlined->FOutline = true;
    outlined->FOutColor = 0;
    add(std::move(outlined), 170, 5);
    auto turned = Label(QStringLiteral("Turned"), 100, 30);
    turned->FFontName = QStringLiteral("DejaVu Sans");
    turned->FFontColor = turned->FCurrentColor = 0x00008000;
    turned->FAngle = 20;
    add(std::move(turned), 20, 70);
    auto skewed = Label(QStringLiteral("Skewed"), 100, 30);
    skewed->FFontName = QStringLiteral("DejaVu Sans");
    skewed->FFontColor = skewed->FCurrentColor = 0x00800000;
    skewed->FSkew = true;
    skewed->FSkewDistance = 25;
    add(std::move(skewed), 170, 70);
    auto fraction = Label(QStringLiteral("3/4 cup"), 120, 50);
    fraction->FFontName = QStringLiteral("DejaVu Sans");
    fraction->FFontColor = fraction->FCurrentColor = 0;
    fraction->FUseFraction = true;
    fraction->FWrapText = false;
    add(std::move(fraction), 20, 130);
    auto bitmap = DibLabel(QStringLiteral("Bitmap"), 100, 20);
    bitmap->FWrapText = false;
    bitmap->FFontColor = bitmap->FCurrentColor = 0x000000C0;
    TDGObjLabel* direct = add(std::move(bitmap), 170, 140);
    EXPECT_TRUE(direct->DrawsDirect());
    context.BeginScene();
    for (const auto& label : labels)
        label->Draw(context);
    context.EndScene();
    const QImage& image = *context.Bitmap();
    lumora::test::SaveTestOutput(image, QStringLiteral("label_object_frame"));
    // The fill of the first label inside its border, and ink in every label's rectangle.
    EXPECT_EQ(image.pixel(int(first->Fx) + 5, int(first->Fy) + 20), qRgb(0xFF, 0xF0, 0xE0));
    for (const auto& label : labels) {
        // Looks at the upright rectangle of the label, also for the turned and skewed ones. The
        // bounds test comes first so that no pixel outside the image is read.
        int ink = 0;
        for (int y = int(label->Fy); y < int(label->Fy) + label->FHeight; ++y)
            for (int x = int(label->Fx); x < int(label->Fx) + label->FWidth; ++x)
                ink += image.valid(x, y) && image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(ink, 10) << qPrintable(label->FTextID);
    }
}

} // namespace
} // namespace lumora::scene
