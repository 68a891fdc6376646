/*
 * Checks how a cursor entry is turned into frames, how steps move through them and what is drawn.
 * Entries are built over small pictures, selected with SetCursor, advanced with Action and drawn
 * onto a canvas that records its bitmap draws, so the tests compare rectangles and not pixels. An
 * entry holds a plain pointer to its picture, so the tests keep the pictures alive for as long as
 * the cursors use them. The tests also pin that the cursor works on its own adjusted values and
 * leaves the caller's entry as it was.
 */
#include "scene/core/dib_cursor.h"

#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"

#include <QImage>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace lumora::scene {
namespace {

// An opaque picture of one colour. With frameTable 0 it has no frames of its own and the entry's
// count divides it; with a positive value the picture carries its own frame table.
std::unique_ptr<base::TDibObject> Strip(int w, int h, int frameTable = 0)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF336699);
    auto dib = std::make_unique<base::TDibObject>();
    dib->AssignBitmap(image);
    if (frameTable > 0)
        dib->CreateFrames(frameTable, true);
    return dib;
}

// A drawing context whose draws are recorded.
struct Surface {
    // The context takes over the canvas, so the raw pointer is valid only as long as the context
    // lives.
    base::TDGDibContext context{64, 64};
    base::TRecordingCanvas* canvas = nullptr;
    Surface()
    {
        auto recording = std::make_unique<base::TRecordingCanvas>(nullptr, QSize(64, 64));
        // Read before the move below, which leaves recording empty.
        canvas = recording.get();
        context.AttachCanvas(std::move(recording));
    }
};

TEST(DibCursorTest, FrameCountsFromScriptsGiveFramesAtLeastOnePixelWide)
{
    const auto strip = Strip(30, 10);
    const auto framed = Strip(40, 10, 4);
    // Counts below 1 become 1, and counts above the width become the width: 50 frames over 30
    // pixels give 30 frames of 1 pixel. A picture with its own table ignores the entry's count, so
    // 2 still gives 4 frames of 10.
    struct Case {
        const base::TDibObject* dib;
        int frames;
        int storedFrames;
        int width;
    } cases[] = {
        {strip.get(), 3, 3, 10},    {strip.get(), 1, 1, 30},     {strip.get(), 0, 1, 30},
        {strip.get(), -2, 1, 30},   {strip.get(), 50, 30, 1},    {strip.get(), 70000, 30, 1},
        {framed.get(), 2, 4, 10},   {framed.get(), 0, 4, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frames " << c.frames << (c.dib == framed.get() ? " framed" : " strip"));
        // Stored through the entry maker, and stored as the script gave it (cut to the field).
        const TDibCursorInfoItem made = TDibCursorInfoItem::MakeEntry(c.dib, c.frames, 1, 0, 0);
        // The cast bypasses MakeEntry and wraps large counts: 70000 becomes 70000 - 65536 = 4464,
        // which is still more than 30 pixels and ends up as 30.
        const TDibCursorInfoItem raw{c.dib, std::int16_t(c.frames), 1, 0, 0};
        for (const TDibCursorInfoItem& entry : {made, raw}) {
            TDibCursor cursor;
            cursor.SetCursor(&entry);
            ASSERT_NE(cursor.Info(), nullptr);
            // The raw entry keeps its odd count, so it is SetCursor that must correct what Info
            // reports.
            EXPECT_EQ(cursor.Info()->dciFrames, c.storedFrames);
            EXPECT_EQ(cursor.Width(), c.width);
            EXPECT_EQ(cursor.Height(), 10);
        }
        if (c.dib == strip.get()) {
            EXPECT_EQ(made.dciFrames, c.storedFrames);
        }
    }
}

TEST(DibCursorTest, SpeedGivesTheFrameSequenceOverActionSteps)
{
    const auto strip = Strip(30, 10);
    // speed is the number of Action calls per frame: with 2 the frame changes on every second
    // call. Anything below 1 acts as 1, down to the smallest 32-bit value.
    struct Case {
        int speed;
        std::vector<int> frames;
    } cases[] = {
        {1, {1, 2, 0, 1, 2, 0}},
        {2, {0, 1, 1, 2, 2, 0}},
        {0, {1, 2, 0, 1, 2, 0}},
        {-5, {1, 2, 0, 1, 2, 0}},
        {std::numeric_limits<std::int32_t>::min(), {1, 2, 0, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        const TDibCursorInfoItem entry = TDibCursorInfoItem::MakeEntry(strip.get(), 3, c.speed, 0, 0);
        TDibCursor cursor;
        cursor.SetCursor(&entry);
        EXPECT_EQ(cursor.CurrentFrame(), 0);
        std::vector<int> seen;
        for (int i = 0; i < 6; ++i) {
            // Without a context, Action still advances the animation. The frame is read after the
            // step, so at speed 1 the first one seen is 1, and the third step wraps to 0.
            cursor.Action(nullptr);
            seen.push_back(cursor.CurrentFrame());
        }
        EXPECT_EQ(seen, c.frames);
    }
}

TEST(DibCursorTest, DrawsTheCurrentFrameWithItsHotSpotAtThePosition)
{
    const auto strip = Strip(30, 10);
    const auto framed = Strip(40, 10, 4);
    // src is the expected cut from the picture: after 2 steps frame 2 starts at x 20, and after 3
    // steps a strip of three is back at 0. The framed picture reaches its frame 3 at x 30 although
    // the entry asks for 1 frame.
    struct Case {
        const base::TDibObject* dib;
        int frames;
        int steps;
        QRectF src;
    } cases[] = {
        {strip.get(), 3, 0, QRectF(0, 0, 10, 10)},
        {strip.get(), 3, 2, QRectF(20, 0, 10, 10)},
        {strip.get(), 3, 3, QRectF(0, 0, 10, 10)},
        {framed.get(), 1, 3, QRectF(30, 0, 10, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, " << c.steps << " steps");
        const TDibCursorInfoItem entry = TDibCursorInfoItem::MakeEntry(c.dib, c.frames, 1, 7, 4);
        TDibCursor cursor;
        cursor.SetCursor(&entry);
        cursor.SetPosition(20, 30);
        Surface surface;
        for (int i = 0; i < c.steps; ++i)
            cursor.Action(nullptr);
        cursor.DrawOn(&surface.context);
        const auto bitmaps = surface.canvas->OfKind(base::TCanvasOpKind::Bitmap);
        ASSERT_EQ(bitmaps.size(), 1u);
        EXPECT_EQ(bitmaps[0].Src, c.src);
        // The hot spot is subtracted from the position: 20 - 7 = 13 and 30 - 4 = 26.
        EXPECT_EQ(bitmaps[0].DeviceRect(), QRectF(13, 26, 10, 10));
        EXPECT_FLOAT_EQ(bitmaps[0].Opacity, 1.0f);
    }
}

TEST(DibCursorTest, NothingIsDrawnWithoutAPicture)
{
    const auto strip = Strip(30, 10);
    const auto empty = std::make_unique<base::TDibObject>();
    const TDibCursorInfoItem shown = TDibCursorInfoItem::MakeEntry(strip.get(), 3, 1, 0, 0);
    const TDibCursorInfoItem blank = TDibCursorInfoItem::MakeEntry(empty.get(), 0, 1, 0, 0);
    const TDibCursorInfoItem none = TDibCursorInfoItem::MakeEntry(nullptr, 0, 1, 0, 0);
    // The count stays 1 even with an empty or null picture.
    EXPECT_EQ(blank.dciFrames, 1);
    EXPECT_EQ(none.dciFrames, 1);

    // What is done to the cursor between selecting the entry and drawing: InvalidDib drops only
    // the picture, while SelectNone drops the whole entry.
    enum class Then { Nothing, InvalidDib, SelectNone };
    struct Case {
        const TDibCursorInfoItem* entry;
        Then then;
        size_t draws;
    } cases[] = {
        {&shown, Then::Nothing, 1}, {&shown, Then::InvalidDib, 0}, {&shown, Then::SelectNone, 0},
        {&blank, Then::Nothing, 0}, {&none, Then::Nothing, 0},
    };
    for (const Case& c : cases) {
        TDibCursor cursor;
        cursor.SetCursor(c.entry);
        if (c.then == Then::InvalidDib)
            cursor.InvalidDib();
        if (c.then == Then::SelectNone)
            cursor.SetCursor(nullptr);
        Surface surface;
        // Given a context, Action also draws, so DrawOn is not called here.
        cursor.Action(&surface.context);
        EXPECT_EQ(surface.canvas->OfKind(base::TCanvasOpKind::Bitmap).size(), c.draws);
        // Forgetting the picture keeps the entry selected; the table's entry is untouched.
        EXPECT_EQ(cursor.Info() != nullptr, c.then != Then::SelectNone);
    }
    EXPECT_EQ(shown.dciDib, strip.get());
}

} // namespace
} // namespace lumora::scene
