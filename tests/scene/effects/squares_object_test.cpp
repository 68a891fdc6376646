/*
 * Checks a field of animated squares: how it is read from records, how many squares are built, how
 * they grow, fade and are reborn, and what is drawn. The Field helper writes a record with the
 * wanted size and properties, reads it back and attaches it to the scene; BeforePlay then builds
 * the squares and Action advances them by one frame. Positions and colours are random, so tests
 * that follow or compare squares seed the script random before building. Stored properties stay as
 * read, and limits apply when the field is built or drawn.
 */
#include "scene/effects/squares_object.h"

#include "base/core/bytes.h"
#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/effects/effect_kinds.h"
#include "scene/script/interpreter.h"
#include "scene/effects/support/effect_record.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

namespace lumora::scene {
namespace {

constexpr std::uint32_t kVersion = 0x00090000;

QByteArray Record(const QByteArray& text) { return test::EffectRecord(kSquaresKindCode, text); }

class SquaresTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSceneEffectKinds(); }

    std::unique_ptr<TDGObjSquares> Read(const QByteArray& bytes)
    {
        base::ByteReader reader(bytes);
        std::unique_ptr<TDGObjBase> object = scene.ReadAnObject(reader, kVersion);
        auto* squares = dynamic_cast<TDGObjSquares*>(object.get());
        if (!squares)
            return nullptr;
        // Ownership passes to the typed pointer only after the cast has succeeded. A refused
        // record or an object of another kind gives null, and in the second case the base pointer
        // still frees the object.
        object.release();
        return std::unique_ptr<TDGObjSquares>(squares);
    }
    std::unique_ptr<TDGObjSquares> Field(int width, int height, const QByteArray& lines)
    {
        auto squares = Read(Record("Name:S\rWidth:" + QByteArray::number(width) + "\rHeight:" +
                                   QByteArray::number(height) + "\r" + lines));
        // A refused record stays null here, so callers can check for it.
        if (squares)
            squares->SetParentScene(&scene);
        return squares;
    }

    TDGScene scene;
};

TEST_F(SquaresTest, ReadsTheHandLaidRecord)
{
    // The length is given because the bytes contain NULs, at which a plain string conversion would
    // stop. It adds up 7 bytes before the text, 79 of text and the closing NUL. The size field,
    // low byte first, is hex 50 or 80, the text plus its NUL.
    const QByteArray bytes("\xFF\xFF\x18\x00\x00\x50\x00"
                           "Name:S\rWidth:100\rNumSquare:2\rColor:$000000FF\rSpeed:-3\rRandom:0\rMerge:0\rThick:x\r\x00",
                           7 + 79 + 1);
    auto squares = Read(bytes);
    ASSERT_NE(squares, nullptr);
    EXPECT_EQ(squares->FStyle, kSquaresKindCode);
    EXPECT_EQ(squares->FID, -1);
    EXPECT_EQ(squares->FName, QStringLiteral("S"));
    EXPECT_EQ(squares->FWidth, 100);
    EXPECT_EQ(squares->FNumSquare, 2); // stored as read, built as 4
    EXPECT_EQ(squares->FColor, 0x0000FFu); // red in the low byte
    EXPECT_EQ(squares->FSpeed, -3);
    EXPECT_FALSE(squares->FRandomColor);
    EXPECT_FALSE(squares->FMerge);
    EXPECT_EQ(squares->FThick, 0);
}

// NumSquare 500 and Thick -2 come back unchanged, although a field is built with at most 100
// squares. Only the end of the text is compared, since the common properties come before it.
TEST_F(SquaresTest, PropertyTextReadsBackAsWritten)
{
    auto squares = Field(120, 90, "NumSquare:500\rColor:$00123456\rSpeed:7\rRandom:1\rMerge:0\rThick:-2\r");
    ASSERT_NE(squares, nullptr);
    const QString text = squares->GetPropsText();
    EXPECT_TRUE(text.endsWith(QStringLiteral("NumSquare:500\rColor:$00123456\rSpeed:7\rRandom:1\rMerge:0\rThick:-2\r")))
        << text.toStdString();
    QByteArray written;
    ASSERT_TRUE(squares->Write(written));
    auto again = Read(written);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetPropsText(), text);
}

TEST_F(SquaresTest, TruncatedOrGarbledRecordsAreRefused)
{
    const QByteArray good = Record("Name:S\rWidth:50\rHeight:50\rNumSquare:9\r");
    for (qsizetype cut = 0; cut < good.size(); ++cut) {
        const QByteArray part = good.left(cut);
        base::ByteReader reader(part);
        EXPECT_EQ(scene.ReadAnObject(reader, kVersion), nullptr) << "cut at " << cut;
    }
    QByteArray garbled = good;
    // Bytes 5 and 6 hold the text size, low byte first, so the record now claims 0x7FFF or 32767
    // bytes of text and must be refused instead of read past its end.
    garbled[5] = char(0xFF); // a text size past the bytes
    garbled[6] = char(0x7F);
    base::ByteReader reader(garbled);
    EXPECT_EQ(scene.ReadAnObject(reader, kVersion), nullptr);
}

// A field has between 4 and 100 squares. A script maximum replaces NumSquare under the same
// limits, so 500 gives 100 and 3 gives 4, and setting it builds the field at once, without
// BeforePlay.
TEST_F(SquaresTest, CountsAreBoundedWhenTheFieldIsBuilt)
{
    struct Case {
        const char* lines;
        int scriptMaximum; // 0: none
        std::size_t built;
    };
    const Case cases[] = {
        {"NumSquare:2\r", 0, 4},
        {"NumSquare:500\r", 0, 100},
        {"NumSquare:10\r", 500, 100},
        {"NumSquare:10\r", 3, 4},
        {"NumSquare:33\r", 0, 33},
    };
    for (const Case& c : cases) {
        auto squares = Field(100, 100, c.lines);
        ASSERT_NE(squares, nullptr);
        if (c.scriptMaximum)
            squares->SetValue(pcMaximum, c.scriptMaximum, {}, nullptr);
        else
            squares->BeforePlay();
        EXPECT_EQ(squares->Squares().size(), c.built) << c.lines << " " << c.scriptMaximum;
    }
}

// One side of 0 is enough to leave the field empty. Action and Draw must then cope with having no
// squares, and the recorder must see no drawing at all.
TEST_F(SquaresTest, AFieldWithoutSizeBuildsAndDrawsNothing)
{
    for (auto [w, h] : {std::pair{0, 50}, std::pair{50, 0}}) {
        auto squares = Field(w, h, "");
        ASSERT_NE(squares, nullptr);
        squares->BeforePlay();
        EXPECT_TRUE(squares->Squares().empty());
        squares->Action();
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        auto context = base::TDGDibContext::CreateFrom(&image);
        auto recorder = std::make_unique<base::TRecordingCanvas>(&image);
        base::TRecordingCanvas* canvas = recorder.get();
        context->AttachCanvas(std::move(recorder));
        squares->Draw(*context);
        EXPECT_TRUE(canvas->Ops.empty());
    }
}

// Square 0 of a seeded field, followed frame by frame: it grows (or shrinks) by the speed,
// fades by 2 % a frame and is reborn once it leaves 1..width.
TEST_F(SquaresTest, ASquareGrowsFadesAndIsReborn)
{
    struct Case {
        int speed;
        bool merge;
        int startOpacity, opacityStep;
    };
    // With Merge on, a growing square starts at opacity 20 and gains 2 a frame, and a shrinking
    // one starts at 100 and loses 2. With Merge off it stays at 100 whatever the speed.
    const Case cases[] = {{2, true, 20, 2}, {-3, true, 100, -2}, {4, false, 100, 0}};
    for (const Case& c : cases) {
        SeedScriptRandom(7);
        auto squares = Field(100, 60, "Speed:" + QByteArray::number(c.speed) + "\rMerge:" + (c.merge ? "1" : "0") + "\r");
        ASSERT_NE(squares, nullptr);
        squares->BeforePlay();
        // Taken by value, so it keeps the starting size and position while Action changes the
        // field's own square.
        TDGObjSquareItem square = squares->Squares()[0];
        const int start = square.FSize;
        ASSERT_GE(start, 1);
        ASSERT_LE(start, c.speed > 0 ? 50 : 100);
        if (c.merge) {
            EXPECT_EQ(square.FOpacity, c.startOpacity);
        }
        int expected = start;
        int opacity = c.startOpacity;
        bool reborn = false;
        for (int frame = 1; frame <= 200 && !reborn; ++frame) {
            squares->Action();
            expected += c.speed;
            opacity = std::clamp(opacity + c.opacityStep, 5, 100);
            const TDGObjSquareItem& now = squares->Squares()[0];
            // The size is worked out alongside the object to tell when rebirth is due. From 50 at
            // speed 2, frame 25 gives 100, which still counts as inside, and frame 26 gives 102,
            // so the square is reborn. Even from size 1 this takes 50 frames, so 200 are plenty.
            if (expected <= 0 || expected > 100) {
                reborn = true;
                EXPECT_GE(now.FSize, 1);
                EXPECT_EQ(now.FOpacity, c.merge ? c.startOpacity : 100) << "frame " << frame;
            } else {
                EXPECT_EQ(now.FSize, expected) << "speed " << c.speed << " frame " << frame;
                EXPECT_EQ(now.FOpacity, c.merge ? opacity : 100) << "speed " << c.speed << " frame " << frame;
                EXPECT_EQ(now.Fx, square.Fx);
            }
        }
        EXPECT_TRUE(reborn) << "speed " << c.speed;
    }
}

TEST_F(SquaresTest, StandingSquaresKeepTheirSize)
{
    SeedScriptRandom(3);
    auto squares = Field(80, 80, "Speed:0\r");
    squares->BeforePlay();
    const std::vector<TDGObjSquareItem> before = squares->Squares();
    for (int i = 0; i < 50; ++i)
        squares->Action();
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(squares->Squares()[i].FSize, before[i].FSize);
        EXPECT_EQ(squares->Squares()[i].Fx, before[i].Fx);
    }
}

// Setting the colour repaints squares that already exist, but randomly coloured ones keep theirs.
// In both cases the property itself reads back the new value.
TEST_F(SquaresTest, ScriptColourRecoloursUnlessRandom)
{
    for (bool random : {false, true}) {
        SeedScriptRandom(11);
        auto squares = Field(60, 60, QByteArray("Color:$FFFFFF\rRandom:") + (random ? "1" : "0") + "\r");
        squares->BeforePlay();
        const std::vector<TDGObjSquareItem> before = squares->Squares();
        squares->SetValue(pcColor, 0x0000FF, {}, nullptr);
        double number = 0;
        QString text;
        TDGObjBase* object = nullptr;
        squares->GetValue(pcColor, number, text, object);
        EXPECT_EQ(number, 0x0000FF);
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(squares->Squares()[i].FColor, random ? before[i].FColor : 0x0000FFu);
    }
}

// A huge stored outline width costs no more frames than fill each square.
TEST_F(SquaresTest, AWideOutlineStopsWhenTheSquareIsFilled)
{
    SeedScriptRandom(5);
    auto squares = Field(100, 100, "Thick:30000\rSpeed:-1\r");
    squares->BeforePlay();
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    auto context = base::TDGDibContext::CreateFrom(&image);
    auto recorder = std::make_unique<base::TRecordingCanvas>(&image);
    base::TRecordingCanvas* canvas = recorder.get();
    context->AttachCanvas(std::move(recorder));
    squares->Draw(*context);
    // An outline is made of nested frames, and a square of size s is full after s / 2 of them,
    // rounded up: size 7 takes 4. The sum over the squares caps the rectangles drawn, whatever
    // Thick says, while each square still needs at least one.
    std::size_t limit = 0;
    for (const TDGObjSquareItem& square : squares->Squares())
        limit += std::size_t(square.FSize + 1) / 2;
    EXPECT_LE(canvas->OfKind(base::TCanvasOpKind::Rect).size(), limit);
    EXPECT_GE(canvas->OfKind(base::TCanvasOpKind::Rect).size(), squares->Squares().size());
}

TEST_F(SquaresTest, DrawsItsSquaresAtTheirCorners)
{
    SeedScriptRandom(21);
    auto squares = Field(150, 100, "NumSquare:4\rColor:$000000FF\rRandom:0\rMerge:0\rThick:1\rSpeed:0\r");
    squares->Fx = 20;
    squares->Fy = 10;
    squares->BeforePlay();
    squares->Action();
    base::TDGDibContext context(200, 130);
    context.Bitmap()->fill(Qt::black);
    context.BeginScene();
    squares->Draw(context);
    context.EndScene();
    const QImage& image = *context.Bitmap();
    lumora::test::SaveTestOutput(image, QStringLiteral("squares_object_field"));
    for (const TDGObjSquareItem& square : squares->Squares()) {
        // A square's Fx and Fy mark the position just past its right and bottom sides, relative to
        // the field at (20, 10). With Fx 50 and size 10 it covers x 60 to 69. Corners outside the
        // image are skipped, as they have no pixel to read.
        const int right = 20 + square.Fx - 1;
        const int bottom = 10 + square.Fy - 1;
        const int left = right - square.FSize + 1;
        if (left >= 0 && bottom < image.height() && right < image.width()) {
            // Overlaps do no harm: all squares share one opaque red, so the corner pixel is the
            // same whichever square is drawn last.
            EXPECT_EQ(image.pixel(left, bottom), qRgb(255, 0, 0)) << left << "," << bottom;
        }
    }
}

// BeforePlay is called on neither object, so the twelve squares must come from CopyFrom itself,
// which builds them from the copied settings.
TEST_F(SquaresTest, CopyTakesTheSettingsAndBuildsItsOwnField)
{
    auto squares = Field(70, 70, "NumSquare:12\rSpeed:-4\rThick:3\rRandom:0\r");
    TDGObjSquares copy;
    copy.CopyFrom(*squares);
    EXPECT_EQ(copy.FStyle, kSquaresKindCode);
    EXPECT_EQ(copy.FNumSquare, 12);
    EXPECT_EQ(copy.FSpeed, -4);
    EXPECT_EQ(copy.FThick, 3);
    EXPECT_FALSE(copy.FRandomColor);
    EXPECT_EQ(copy.Squares().size(), 12u);
}

// An outline of 0 becomes 1 when Changed is called, though reading the record leaves it at 0.
TEST_F(SquaresTest, ChangedRaisesTheOutline)
{
    auto squares = Field(70, 70, "Thick:0\r");
    squares->Changed();
    EXPECT_EQ(squares->FThick, 1);
}

} // namespace
} // namespace lumora::scene
