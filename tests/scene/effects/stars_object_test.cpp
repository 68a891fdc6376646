/*
 * Drives the star field kind from stored records, script setters, frame steps and drawing, and
 * checks the resulting stars and pixels. The fixture's Read turns record bytes into an object;
 * Field goes on to place it in the scene and build its stars. The tests then step it with Action
 * or change it with SetValue and look at the star list, the recorded script calls or an off-screen
 * bitmap. Tests whose outcome depends on random placement seed the script random generator before
 * the stars are built.
 */
#include "scene/effects/stars_object.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/support/recording_script_host.h"
#include "scene/effects/effect_kinds.h"
#include "scene/script/interpreter.h"
#include "scene/effects/support/effect_record.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>

namespace lumora::scene {
namespace {

constexpr std::uint32_t kVersion = 0x00090000;

QByteArray Record(const QByteArray& text) { return test::EffectRecord(kStarsKindCode, text); }

// The fill writes the colour as a raw pixel of a premultiplied image, so a translucent colour
// would have to come already multiplied by its alpha. The callers pass opaque qRgb values, for
// which both forms are the same.
std::shared_ptr<base::TDibObject> Dot(QRgb color, int w = 8, int h = 8)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    auto dib = std::make_shared<base::TDibObject>(true);
    dib->AssignBitmap(image);
    return dib;
}

class StarsTest : public ::testing::Test {
protected:
    // Runs once for the suite, before the first fixture and its scene are constructed.
    static void SetUpTestSuite() { RegisterSceneEffectKinds(); }

    // Returns null both when the record is refused and when it holds another kind. Ownership moves
    // only after the cast has succeeded; until then the base pointer still frees the object.
    std::unique_ptr<TDGObjStars> Read(const QByteArray& bytes)
    {
        base::ByteReader reader(bytes);
        std::unique_ptr<TDGObjBase> object = scene.ReadAnObject(reader, kVersion);
        auto* stars = dynamic_cast<TDGObjStars*>(object.get());
        if (!stars)
            return nullptr;
        object.release();
        return std::unique_ptr<TDGObjStars>(stars);
    }
    // A field of the scene at (0, 0) with the base's size lines and the kind's lines.
    std::unique_ptr<TDGObjStars> Field(int width, int height, const QByteArray& lines)
    {
        auto stars = Read(Record("Name:F\rWidth:" + QByteArray::number(width) + "\rHeight:" +
                                 QByteArray::number(height) + "\r" + lines));
        if (stars) {
            // The object joins the scene before its stars are built, so CreateStars already runs
            // with a parent.
            stars->SetParentScene(&scene);
            stars->CreateStars();
        }
        return stars;
    }

    // Declared before the scene and therefore destroyed after it, so the host outlives the scene
    // that may still call it.
    test::RecordingScriptHost host;
    TDGScene scene;
};

TEST_F(StarsTest, ReadsTheHandLaidRecord)
{
    const QByteArray text("Name:F\rWidth:200\rHeight:100\rNumStar:500\rOrient:7\rSpeed:x\rMinScale:0.3\r"
                          "Sparkle:0\rDelay:0\rFreq:1\rAmplify:0.1\rAngle:15\rStartEmpty:1\r");
    // The explicit length is needed because the header contains NUL bytes: two bytes for id -1,
    // one for the kind, two for no macros. It is written out here instead of using Record, so the
    // layout is checked independently of that helper.
    QByteArray bytes("\xFF\xFF\x16\x00\x00", 5);
    // The text has 129 characters; with its NUL that is 130, which fits the low size byte, so the
    // high byte that follows is 0. Lengthening the text past 254 characters would need a real high
    // byte.
    bytes.append(char(text.size() + 1));
    bytes.append('\0');
    bytes.append(text);
    bytes.append('\0');
    auto stars = Read(bytes);
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->FStyle, kStarsKindCode);
    EXPECT_EQ(stars->FID, -1);
    EXPECT_EQ(stars->FNumStar, 200); // stored 500, the field holds 200
    // Read alone was called, so the stars are already built while the record is read, and from the
    // limited count.
    EXPECT_EQ(stars->Stars().size(), 200u);
    EXPECT_EQ(stars->FOrient, 1);
    // The text "x" is not a number, and the speed reads as 1.
    EXPECT_EQ(stars->FSpeed, 1.0f);
    EXPECT_FLOAT_EQ(stars->FMinScale, 0.3f);
    EXPECT_FALSE(stars->FSparkle);
    // A record may hold a delay of 0, whereas the script setter in ScriptSettersKeepTheirRanges
    // raises 0 to 1.
    EXPECT_EQ(stars->FFrameDelay, 0);
    // The stored 1 is raised to 2, as the stored amplitude 0.1 is raised to 0.5 below.
    EXPECT_EQ(stars->FFreq, 2.0f);
    EXPECT_EQ(stars->FAmplifier, 0.5f);
    EXPECT_EQ(stars->FAngle, 15.0f);
    EXPECT_TRUE(stars->FStartEmpty);
}

TEST_F(StarsTest, PropertyTextRoundTripsAndBadRecordsAreRefused)
{
    const QByteArray good = Record("Name:F\rWidth:90\rHeight:60\rNumStar:12\rColor:$000080FF\rSpeed:-2.5\r"
                                   "Perspective:1\rNearEnd:0\rTurbulent:1\rFading:1\rVariSpeed:1\r");
    auto stars = Read(good);
    ASSERT_NE(stars, nullptr);
    QByteArray written;
    ASSERT_TRUE(stars->Write(written));
    auto again = Read(written);
    ASSERT_NE(again, nullptr);
    // The property texts are compared, not the bytes, because numbers are rewritten in a fixed
    // form: -2.5 comes back as -2.50.
    EXPECT_EQ(again->GetPropsText(), stars->GetPropsText());
    EXPECT_TRUE(stars->GetPropsText().contains(QStringLiteral("Speed:-2.50\r"))) << stars->GetPropsText().toStdString();
    // The cuts run from an empty record to one lacking only its last byte, so even a missing
    // closing NUL must be refused.
    for (qsizetype cut = 0; cut < good.size(); ++cut) {
        const QByteArray part = good.left(cut);
        base::ByteReader reader(part);
        EXPECT_EQ(scene.ReadAnObject(reader, kVersion), nullptr) << "cut at " << cut;
    }
}

TEST_F(StarsTest, ScriptSettersKeepTheirRanges)
{
    struct Case {
        int code;
        double set, read;
    };
    const Case cases[] = {
        {pcMaximum, 3, 5},     {pcMinScale, 0.1, 0.25}, {pcMaxScale, 2, 1},   {pcFrequency, 1, 2},
        {pcAmplify, 0.2, 0.5}, {pcFrameDelay, 0, 1},    {pcSpeed, -4, -4},    {pcPausing, 3, 1},
    };
    auto stars = Field(100, 100, "");
    for (const Case& c : cases) {
        stars->SetValue(c.code, c.set, {}, nullptr);
        // None of the expected values is -1, so a getter that leaves the number untouched fails
        // the comparison.
        double number = -1;
        QString text;
        TDGObjBase* object = nullptr;
        EXPECT_EQ(stars->GetValue(c.code, number, text, object), kValueNumber);
        EXPECT_FLOAT_EQ(float(number), float(c.read)) << "code " << c.code;
    }
    // The first case asked for 3 stars and got 5. The later setters, pausing included, leave that
    // count alone, since stars leave only as frames are played.
    EXPECT_EQ(stars->Stars().size(), 5u);
}

// The field's build: size classes of ten stars each (with 100 stars), their speeds, and the
// lanes of the perspective inside the field even when every star has one size class.
TEST_F(StarsTest, BuildsSizeClassesAndLanes)
{
    struct Case {
        const char* lines;
        int width, height;
        std::size_t count;
        float firstClass, lastClass;
    };
    // With 100 stars there are ten classes, and nine steps of 0.05 lead from 0.1 to 0.55. NumStar
    // 2 is raised to 5 stars, and four such steps lead from 0.1 to 0.3, one star to a class. A
    // zero width or height gives an empty field.
    const Case cases[] = {
        {"", 200, 100, 100, 0.1f, 0.55f},
        {"NumStar:2\r", 200, 100, 5, 0.1f, 0.3f},
        {"Perspective:1\rMinScale:0.5\rMaxScale:0.5\r", 200, 100, 100, 0.5f, 0.5f},
        {"Perspective:1\rOrient:1\rNearEnd:0\r", 120, 300, 100, 0.1f, 0.55f},
        {"", 0, 100, 0, 0, 0},
        {"", 100, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SeedScriptRandom(8);
        auto stars = Field(c.width, c.height, c.lines);
        ASSERT_NE(stars, nullptr);
        ASSERT_EQ(stars->Stars().size(), c.count) << c.lines;
        // An empty field has no front or back star to look at.
        if (c.count == 0)
            continue;
        EXPECT_FLOAT_EQ(stars->Stars().front().FMaxScale, c.firstClass) << c.lines;
        EXPECT_FLOAT_EQ(stars->Stars().back().FMaxScale, c.lastClass) << c.lines;
        for (const TStar& star : stars->Stars()) {
            // With equal smallest and largest scales the range between them is zero, and a
            // division by it would show up here as an infinity or NaN.
            EXPECT_TRUE(std::isfinite(star.X) && std::isfinite(star.Y) && std::isfinite(star.FDeltaTrans));
            EXPECT_FLOAT_EQ(star.FCurrentSpeed, star.FMaxScale * stars->FSpeed);
            EXPECT_GE(star.X, -1.0f) << c.lines;
            EXPECT_LE(star.X, float(c.width)) << c.lines;
            EXPECT_GE(star.Y, -1.0f) << c.lines;
            EXPECT_LE(star.Y, float(c.height)) << c.lines;
        }
    }
}

TEST_F(StarsTest, ALeavingStarIsRebornBeforeTheEnteringEdge)
{
    SeedScriptRandom(12);
    auto stars = Field(100, 50, "NumStar:5\rSparkle:0\r");
    // Moving the object does not move stars already placed, so the field is built again around the
    // new left edge.
    stars->Fx = 10;
    stars->CreateStars();
    const float width = float(stars->StarDib(stars->Stars()[0])->FrameWidth());
    bool reborn = false;
    for (int frame = 0; frame < 400 && !reborn; ++frame) {
        const float before = stars->Stars()[0].X;
        stars->Action();
        const TStar& star = stars->Stars()[0];
        // The stars of this field drift right, so a smaller X than in the frame before can only
        // come from a rebirth.
        if (star.X < before) {
            reborn = true;
            // The left edge is at 10, so at 10 - width the whole picture is still outside. A
            // reborn star starts there or up to one field width of 100 further left.
            EXPECT_LE(star.X, 10 - width);
            EXPECT_GE(star.X, 10 - width - 100);
            EXPECT_EQ(star.FScale, star.FMaxScale);
        }
    }
    EXPECT_TRUE(reborn);
}

// Pausing: no star is reborn, the field empties, OnEnd runs once in the frame of the last;
// switching it off builds a full field at once.
TEST_F(StarsTest, PausingEmptiesTheFieldAndEndsOnce)
{
    SeedScriptRandom(13);
    auto stars = Field(60, 40, "NumStar:20\r");
    auto end = std::make_unique<TMacroList>(QStringLiteral("end"));
    stars->SetMacro(ecEnd, end);
    stars->BindMacros();
    stars->EnableEndEvent = false; // the field's end runs whatever this switch says
    stars->SetValue(pcPausing, 1, {}, nullptr);
    int emptiedAt = -1;
    std::size_t before = stars->Stars().size();
    // The loop runs on after the field is empty, so a second OnEnd in a later frame would show in
    // the log.
    for (int frame = 1; frame <= 2000; ++frame) {
        stars->Action();
        EXPECT_LE(stars->Stars().size(), before);
        before = stars->Stars().size();
        if (before == 0 && emptiedAt < 0)
            emptiedAt = frame;
    }
    ASSERT_GT(emptiedAt, 0);
    ASSERT_EQ(host.Log.size(), 1u);
    EXPECT_EQ(host.Log[0].code, ecEnd);
    stars->SetValue(pcPausing, 0, {}, nullptr);
    // No Action lies between the switch and this check, so the setter itself has to refill the
    // field.
    EXPECT_EQ(stars->Stars().size(), 20u);
}

// A leftward field with varied speeds keeps every star moving left, so every star keeps
// coming back.
TEST_F(StarsTest, VariedSpeedsOfALeftwardFieldNeverTurnRound)
{
    SeedScriptRandom(14);
    auto stars = Field(100, 50, "NumStar:30\rSpeed:-3\rVariSpeed:1\r");
    for (int frame = 0; frame < 5000; ++frame)
        stars->Action();
    ASSERT_EQ(stars->Stars().size(), 30u);
    for (const TStar& star : stars->Stars()) {
        EXPECT_LT(star.FCurrentSpeed, 0.0f);
        // Variation may add at most 2 to the leftward speed before scaling: with speed -3 and
        // scale 0.1 the limit is -5 * 0.1 = -0.5. The small term allows for float rounding.
        EXPECT_GE(star.FCurrentSpeed, (stars->FSpeed - 2) * star.FMaxScale - 1e-4f);
        // The right edge is at 100 and a star may be reborn up to another 100 beyond it.
        EXPECT_LE(star.X, 100 + 100 + 1.0f);
    }
}

TEST_F(StarsTest, FadingReachesNothingAcrossTheField)
{
    SeedScriptRandom(15);
    auto stars = Field(120, 40, "NumStar:5\rFading:1\rVariOpacity:0\rSparkle:0\rStartEmpty:1\r");
    // Stars() gives read-only access; the cast lets the test put the star exactly on the left
    // edge, so that it crosses the full width.
    TStar& first = const_cast<TStar&>(stars->Stars()[0]);
    first.X = 0;
    const float start = first.FCurrentOpacity;
    EXPECT_EQ(start, 1.0f);
    // Stops before the step that would carry the star past 120, because a rebirth would reset its
    // opacity. The remaining distance is shorter than one step, hence the tolerance of one
    // FDeltaTrans below.
    while (stars->Stars()[0].X + stars->Stars()[0].FCurrentSpeed <= 120)
        stars->Action();
    EXPECT_NEAR(stars->Stars()[0].FCurrentOpacity, 0.0f, std::abs(stars->Stars()[0].FDeltaTrans) + 1e-4f);
}

TEST_F(StarsTest, TintIsPremultipliedByAlpha)
{
    QImage image(3, 1, QImage::Format_ARGB32_Premultiplied);
    image.setPixel(0, 0, qRgba(10, 20, 30, 255));
    image.setPixel(1, 0, qRgba(10, 20, 30, 128));
    image.setPixel(2, 0, qRgba(0, 0, 0, 0));
    TintStarBitmap(image, 0x0080FF); // red FF, green 80, blue 00
    // An opaque pixel takes the tint exactly; multiplying and shifting by 8 would turn 255 into
    // 254.
    EXPECT_EQ(image.pixel(0, 0), qRgba(255, 128, 0, 255));
    // The raw scan line is read because pixel() would convert the value back from premultiplied
    // form.
    const QRgb half = reinterpret_cast<const QRgb*>(image.constScanLine(0))[1];
    // Works out to red 127, green 64, blue 0 at alpha 128; the pixel's old colour plays no part.
    EXPECT_EQ(half, qRgba(255 * 128 >> 8, 128 * 128 >> 8, 0, 128));
    EXPECT_EQ(reinterpret_cast<const QRgb*>(image.constScanLine(0))[2], 0u);
}

// Stars on scene images keep only the ids: a replaced entry is drawn from its new picture,
// a removed one from the default star.
TEST_F(StarsTest, ScenePicturesAreFetchedAtEachUse)
{
    scene.AddDib(Dot(qRgb(200, 0, 0)));
    scene.AddDib(Dot(qRgb(0, 200, 0)));
    scene.AddDib(Dot(qRgb(0, 0, 200)));
    SeedScriptRandom(16);
    auto stars = Field(100, 60, "UseImage:1\rImages:2,1,x,9\rSpeed:0\rVariOpacity:0\rSparkle:0\r");
    // Of "2,1,x,9" the "x" is no number and 9 lies beyond the three pictures, so both are dropped
    // and the order of the rest is kept.
    EXPECT_EQ(stars->ImageList(), (std::vector<int>{2, 1}));
    ASSERT_FALSE(stars->Stars().empty());
    // Replaced after the field was built, so a star holding on to its old picture would fail the
    // comparison below.
    scene.ReplaceDibEntry(2, Dot(qRgb(250, 250, 0)));
    base::TDGDibContext context(100, 60);
    context.Bitmap()->fill(Qt::black);
    context.BeginScene();
    stars->Draw(context);
    context.EndScene();
    for (const TStar& star : stars->Stars())
        EXPECT_EQ(stars->StarDib(star), scene.GetDib(star.FImageId));
    lumora::test::SaveTestOutput(*context.Bitmap(), QStringLiteral("stars_object_scene_images"));
}

TEST_F(StarsTest, RendersAFieldClippedToTheObject)
{
    scene.AddDib(Dot(qRgb(255, 255, 255), 6, 6));
    SeedScriptRandom(17);
    auto stars = Field(140, 80, "UseImage:1\rImages:0\rNumStar:60\rTurbulent:1\rAngle:10\r");
    stars->Fx = 10;
    stars->Fy = 10;
    stars->CreateStars();
    for (int frame = 0; frame < 20; ++frame)
        stars->Action();
    base::TDGDibContext context(160, 100);
    context.Bitmap()->fill(qRgb(10, 10, 40));
    context.BeginScene();
    stars->Draw(context);
    context.EndScene();
    const QImage& image = *context.Bitmap();
    lumora::test::SaveTestOutput(image, QStringLiteral("stars_object_field"));
    for (int y = 0; y < image.height(); ++y)
        for (int x : {0, 5, 155}) {
            EXPECT_EQ(image.pixel(x, y), qRgb(10, 10, 40)) << x << "," << y;
        }
    // Without this check a field that draws nothing would also pass the clipping test.
    bool any = false;
    for (int y = 10; y < 90 && !any; ++y)
        for (int x = 10; x < 150 && !any; ++x)
            any = image.pixel(x, y) != qRgb(10, 10, 40);
    EXPECT_TRUE(any);
}

TEST_F(StarsTest, ACopyBuildsItsOwnField)
{
    auto stars = Field(80, 80, "NumStar:30\rSpeed:3\rVariSpeed:1\r");
    stars->SetValue(pcPausing, 1, {}, nullptr);
    TDGObjStars copy;
    copy.CopyFrom(*stars);
    EXPECT_EQ(copy.FStyle, kStarsKindCode);
    EXPECT_TRUE(copy.FVariousSpeed);
    // The source is pausing when copied, but the copy starts as a running field with its full 30
    // stars.
    EXPECT_FALSE(copy.FEnding);
    EXPECT_EQ(copy.Stars().size(), 30u);
}

} // namespace
} // namespace lumora::scene
