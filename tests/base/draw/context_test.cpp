// Drawing context: geometry of the picture draws through the recording canvas, a few
// pixel checks where pixels are the point, the opacity ramp and the text decorations.

#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "draw/canvas_fixtures.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

using namespace lumora::base;

namespace {

// Builds a picture of one colour. The geometry tests use only its size; the pixel test that needs
// to tell left from right paints its own. The caller owns the result.
std::unique_ptr<TDibObject> MakeDib(int w, int h, QColor color = Qt::red)
{
    QImage img = MakeBitmap(w, h);
    img.fill(color);
    auto dib = std::make_unique<TDibObject>();
    dib->AssignBitmap(img, true);
    return dib;
}

// A context whose canvas records; the returned pointer stays owned by the context.
struct RecordingContext {
    // The context has to exist before the recorder is attached, since the recorder is put over its
    // bitmap. The context owns the recorder, so rec must not be deleted here.
    TDGDibContext ctx{200, 200};
    TRecordingCanvas* rec = nullptr;
    RecordingContext() { rec = lumora::canvastest::AttachRecorder(ctx); }
    // Needs at least one recorded operation, because back() on an empty container is undefined.
    // Tests that may have drawn nothing check the count first.
    const TCanvasOp& Last() const { return rec->Ops.back(); }
};

using lumora::canvastest::ExpectRectNear;

void ExpectPointNear(const QPointF& a, const QPointF& b, double eps = 1e-4)
{
    EXPECT_NEAR(a.x(), b.x(), eps);
    EXPECT_NEAR(a.y(), b.y(), eps);
}

// Compares the six affine entries with a tolerance, since matrices built from sines and cosines
// rarely match bit for bit. The perspective entries are left out.
bool MatrixNear(const QTransform& a, const QTransform& b)
{
    auto n = [](double x, double y) { return std::abs(x - y) < 1e-6; };
    return n(a.m11(), b.m11()) && n(a.m12(), b.m12()) && n(a.m21(), b.m21()) && n(a.m22(), b.m22())
        && n(a.dx(), b.dx()) && n(a.dy(), b.dy());
}

} // namespace

TEST(ContextGeometry, RotateNegativeAngleEqualsPositiveTurn)
{
    auto dib = MakeDib(100, 50);
    RecordingContext a, b;
    a.ctx.DrawRotate(dib.get(), 10, 20, -90, 100);
    b.ctx.DrawRotate(dib.get(), 10, 20, 270, 100);
    ASSERT_EQ(a.rec->Ops.size(), 1u);
    // Equal rectangles alone would not do: a quarter turn the wrong way could cover a similar
    // area, while the matrix also fixes where the corners go.
    EXPECT_TRUE(MatrixNear(a.Last().Matrix, b.Last().Matrix));
    ExpectRectNear(a.Last().DeviceRect(), b.Last().DeviceRect());
}

TEST(ContextGeometry, RotateAtZeroCoversThePictureAndSamplesAllOfIt)
{
    auto dib = MakeDib(100, 50);
    RecordingContext r;
    r.ctx.DrawRotate(dib.get(), 10, 20, QPointF(1, 1), QPointF(0.5, 0.5), 0, 60);
    const TCanvasOp& op = r.Last();
    // At angle 0 the pivot has no effect, so the picture covers its plain rectangle. Opacity
    // arrives in percent, 60 becoming 0.6, and the rotating draw asks for smooth sampling rather
    // than the fast kind.
    ExpectRectNear(op.DeviceRect(), QRectF(10, 20, 100, 50));
    ExpectRectNear(op.Src, QRectF(0, 0, 100, 50));
    EXPECT_FALSE(op.HighSpeed);
    EXPECT_FLOAT_EQ(op.Opacity, 0.6f);
}

TEST(ContextGeometry, RotateTurnsAboutThePivot)
{
    auto dib = MakeDib(100, 50);
    RecordingContext r;
    r.ctx.DrawRotate(dib.get(), 10, 20, QPointF(1, 1), QPointF(0, 0), 90, 100);
    // Pivot at the picture's top-left: (10, 20) stays; the picture now hangs down-left.
    const TCanvasOp& op = r.Last();
    ExpectPointNear(op.Matrix.map(QPointF(0, 0)), QPointF(10, 20));
    // A clockwise quarter turn on the y-down screen sends (x, y) to (10 - y, 20 + x). With x up to
    // 100 and y up to 50 that spans -40 to 10 across and 20 to 120 down.
    ExpectRectNear(op.DeviceRect(), QRectF(-40, 20, 50, 100));
}

TEST(ContextGeometry, ScaleRotateAboutCornerAndCentre)
{
    auto dib = MakeDib(40, 30);
    RecordingContext r;
    r.ctx.DrawScaleRotate(dib.get(), 10, 10, 2, 2, 0, QPointF(1, 1), QPointF(0, 0), 100);
    // Doubling about the top-left corner leaves (10, 10) in place and turns 40 x 30 into 80 x 60.
    ExpectRectNear(r.Last().DeviceRect(), QRectF(10, 10, 80, 60));
    ExpectRectNear(r.Last().Src, QRectF(0, 0, 40, 30));

    r.ctx.DrawScaleRotate(dib.get(), 10, 10, 2, 2, 0, QPointF(1, 1), QPointF(0.5, 0.5), 100);
    const QRectF dr = r.Last().DeviceRect();
    // With the pivot in the middle, the centre of the unscaled picture, (30, 25), is what stays
    // fixed while the size doubles.
    ExpectPointNear(dr.center(), QPointF(10 + 20, 10 + 15));
    EXPECT_NEAR(dr.width(), 80, 1e-4);
}

TEST(ContextGeometry, ScaleKeepsTheCentrePointAndResetsTheMatrix)
{
    auto dib = MakeDib(40, 20);
    RecordingContext r;
    // A caller's matrix is set on purpose: DrawScale has to drop it, or the result would be
    // shifted by 100 both ways.
    r.ctx.Canvas()->SetMatrix(QTransform::fromTranslate(100, 100));
    r.ctx.DrawScale(dib.get(), 10, 10, 0.5f, 3.0f, 100, QPointF(0.5, 0.5));
    const TCanvasOp& op = r.Last();
    EXPECT_TRUE(op.Matrix.isIdentity());
    // The centre stays at (10 + 20, 10 + 10) = (30, 20). The size becomes 40 * 0.5 = 20 by 20 * 3
    // = 60, so the corner moves to (30 - 10, 20 - 30) = (20, -10).
    ExpectRectNear(op.DeviceRect(), QRectF(20, -10, 20, 60));

    // A flip mirrors inside the same rectangle.
    r.ctx.DrawScale(dib.get(), 10, 10, 0.5f, 3.0f, 100, QPointF(0.5, 0.5), QPointF(-1, 1));
    ExpectRectNear(r.Last().DeviceRect(), QRectF(20, -10, 20, 60));
    // The rectangle is the same with or without the flip, so the negative x scale is the evidence
    // that a mirror took place.
    EXPECT_LT(r.Last().Matrix.m11(), 0);
}

TEST(ContextGeometry, DibFlipMirrorsInPlace)
{
    auto dib = MakeDib(30, 20);
    RecordingContext r;
    r.ctx.DrawDib(dib.get(), QPointF(5, 7), QPointF(0, 0), QSizeF(30, 20), QPointF(1, 1), 100);
    // Copied now because Last() refers to another operation after the next draw.
    const QRectF plain = r.Last().DeviceRect();
    EXPECT_TRUE(r.Last().HighSpeed);
    r.ctx.DrawDib(dib.get(), QPointF(5, 7), QPointF(0, 0), QSizeF(30, 20), QPointF(-1, 1), 100);
    ExpectRectNear(r.Last().DeviceRect(), plain);
    ExpectRectNear(plain, QRectF(5, 7, 30, 20));
    // The picture's left column lands on the right edge.
    ExpectPointNear(r.Last().Matrix.map(QPointF(0, 0)), QPointF(35, 7));
}

TEST(ContextGeometry, SkewWithoutAnglesIgnoresTheOrigin)
{
    auto dib = MakeDib(30, 20);
    RecordingContext r;
    // With both angles zero the point (13, 17) must not shift the picture. The fast sampling flag
    // checked below tells that the unskewed draw was taken.
    r.ctx.DrawSkew(dib.get(), QPointF(5, 6), QPointF(13, 17), QSizeF(0, 0), 100);
    ExpectRectNear(r.Last().DeviceRect(), QRectF(5, 6, 30, 20));
    EXPECT_TRUE(r.Last().HighSpeed); // the placed draw
}

TEST(ContextGeometry, SkewShiftsEachRowAndLeavesIdentity)
{
    auto dib = MakeDib(30, 20);
    RecordingContext r;
    r.ctx.DrawSkew(dib.get(), QPointF(5, 6), QPointF(0, 0), QSizeF(45, 0), 100);
    ASSERT_EQ(r.rec->Ops.size(), 1u); // one draw, not one per row
    const TCanvasOp& op = r.Last();
    // The tangent of 45 degrees is 1, so row i moves i pixels right: row 7 starts at (12, 13).
    // Rows at the start, middle and end show that one shear matrix serves the whole picture.
    for (int i : {0, 1, 7, 19})
        ExpectPointNear(op.Matrix.map(QPointF(0, i)), QPointF(5 + i, 6 + i));
    EXPECT_TRUE(r.ctx.Canvas()->Matrix().isIdentity());

    // orgPt stays in place: image point orgPt lands on pt + orgPt.
    r.ctx.DrawSkew(dib.get(), QPointF(5, 6), QPointF(10, 8), QSizeF(30, 20), 100);
    // The skew is taken about orgPt, so that point has no shift of its own whatever the angles: (5
    // + 10, 6 + 8) = (15, 14).
    ExpectPointNear(r.Last().Matrix.map(QPointF(10, 8)), QPointF(15, 14));
}

TEST(ContextGeometry, SkewMultiplyUsesTheCallersMatrixAndRestoresIt)
{
    QImage bmp = MakeBitmap(10, 10);
    RecordingContext r;
    const QTransform callers = QTransform::fromTranslate(50, 60);
    r.ctx.Canvas()->SetMatrix(callers);
    r.ctx.DrawSkewMultiply(&bmp, QPointF(0, 0), QPointF(0, 0), QSizeF(45, 0), 100);
    // Row 4 shifts 4 pixels by the skew, then the caller's translation adds (50, 60), giving (54,
    // 64).
    ExpectPointNear(r.Last().Matrix.map(QPointF(0, 4)), QPointF(54, 64));
    // Unlike DrawSkew, which leaves the identity behind, this draw must hand the caller's matrix
    // back.
    EXPECT_TRUE(MatrixNear(r.ctx.Canvas()->Matrix(), callers));
    r.ctx.DrawSkewMultiply(&bmp, QPointF(0, 0), QPointF(0, 0), QSizeF(0, 0), 100);
    // The caller's matrix counts even when there is no angle to skew by.
    ExpectRectNear(r.Last().DeviceRect(), QRectF(50, 60, 10, 10));
}

TEST(ContextGeometry, WavesDrawOneStripPerColumnOrRow)
{
    auto dib = MakeDib(6, 4);
    // The table repeats 0 to 6, so neighbouring entries differ and a lookup that is off by one
    // shows as a wrong offset.
    TLinePoint lines{};
    for (int i = 0; i < 2049; ++i)
        lines[std::size_t(i)] = std::int16_t(i % 7);
    TGradientMask mask; // 1 at the left edge falling to 0 at the right
    RecordingContext r;
    r.ctx.DrawOnLineX(dib.get(), 10, 20, QRect(), QPoint(1, 1), &lines, 2045, 50, &mask);
    ASSERT_EQ(r.rec->Ops.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const TCanvasOp& op = r.rec->Ops[std::size_t(i)];
        // The table index wraps at 2048. Column 0 reads entry 2045, which holds 2045 % 7 = 1;
        // column 3 reaches 2048 and wraps to entry 0, offset 0.
        const int d = ((i + 2045) % 2048) % 7;
        ExpectRectNear(op.DeviceRect(), QRectF(10 + i, 20 + d, 1, 4));
        ExpectRectNear(op.Src, QRectF(i, 0, 1, 4));
        // The percentage and the mask multiply. The mask is read at the column's share of the
        // width, so column 3 of 6 gets 0.5 * 0.5 = 0.25.
        EXPECT_NEAR(op.Opacity, 0.5 * (1.0 - i / 6.0), 1e-6);
        EXPECT_TRUE(op.HighSpeed);
    }

    RecordingContext y;
    y.ctx.DrawOnLineY(dib.get(), 0, 0, QRect(), QPoint(1, 1), &lines, -3, 100);
    ASSERT_EQ(y.rec->Ops.size(), 4u);
    for (int j = 0; j < 4; ++j) {
        // In C++ the remainder of a negative number is negative or zero, hence the extra 2048. Row
        // 0 with delta -3 reads entry 2045 and moves 1 pixel right.
        const int d = (((j - 3) % 2048 + 2048) % 2048) % 7; // a negative delta wraps
        ExpectRectNear(y.rec->Ops[std::size_t(j)].DeviceRect(), QRectF(d, j, 6, 1));
    }
}

TEST(ContextGeometry, FramesChooseOffsetOrFlipOffset)
{
    auto dib = MakeDib(100, 40);
    // Frame 0: 20 x 10 stored pixels at (40, 0), placed at (4, 3) in a 30 x 16 frame.
    dib->AddFrameInfo(QPoint(40, 0), QPoint(4, 3), QSize(20, 10), QSize(30, 16), "f0");
    const TDexFrameItem* f = dib->GetFrameInfo(0);
    ASSERT_NE(f, nullptr);
    // The mirrored offset is the space on the other side of the stored pixels: 30 - 4 - 20 = 6.
    // The vertical offset stays 3.
    ASSERT_EQ(f->flipOffset, QPoint(6, 3));
    RecordingContext r;
    r.ctx.DrawFrame(dib.get(), QPointF(100, 100), 0, QPointF(1, 1), 100);
    ExpectRectNear(r.Last().DeviceRect(), QRectF(104, 103, 20, 10));
    ExpectRectNear(r.Last().Src, QRectF(40, 0, 20, 10));

    r.ctx.DrawFrame(dib.get(), QPointF(100, 100), 0, QPointF(-1, 1), 100);
    // Mirrored, the part starts at 100 + 6 instead of 100 + 4, and the y offset does not change.
    ExpectRectNear(r.Last().DeviceRect(), QRectF(106, 103, 20, 10));
    // A flip of 0 counts as mirrored: the flip offset is used.
    r.ctx.DrawFrame(dib.get(), QPointF(100, 100), 0, QPointF(0, 1), 100);
    // Tested on the middle of the 20 x 10 part, which a horizontal mirror leaves in place, so only
    // the chosen offset matters: 100 + 6 + 10 = 116 and 100 + 3 + 5 = 108.
    ExpectPointNear(r.Last().Matrix.map(QPointF(10, 5)), QPointF(116, 108));

    // There is one frame, index 0. Indices 1, -1 and 3 must be refused without a draw, so the
    // count may not move.
    const size_t before = r.rec->Ops.size();
    r.ctx.DrawFrame(dib.get(), QPointF(0, 0), 1, QPointF(1, 1), 100);
    r.ctx.DrawFrame(dib.get(), QPointF(0, 0), -1, QPointF(1, 1), 100);
    r.ctx.NormalDrawFrame(dib.get(), QPointF(0, 0), 3, 1.0f);
    EXPECT_EQ(r.rec->Ops.size(), before);

    r.ctx.NormalDrawFrame(dib.get(), QPointF(1, 2), 0, 0.25f);
    // The position adds the frame's offset, (1 + 4, 2 + 3). Opacity is a fraction here, not a
    // percentage as in DrawFrame.
    ExpectRectNear(r.Last().Dst, QRectF(5, 5, 20, 10));
    EXPECT_FLOAT_EQ(r.Last().Opacity, 0.25f);
}

TEST(ContextGeometry, FramePartIsClippedToTheStoredPixels)
{
    auto dib = MakeDib(100, 40);
    dib->AddFrameInfo(QPoint(40, 0), QPoint(5, 0), QSize(20, 10), QSize(30, 10), "f0");
    RecordingContext r;
    struct Case {
        QPoint org;
        QSize size;
        bool drawn;
        QRectF dst; // device
        QRectF src;
    };
    // The stored pixels fill 5 to 25 of the frame's width, and a request is cut to that span. A
    // request for 0 to 15 keeps 5 to 15, drawn 5 pixels in from x = 100. One starting at 10 skips
    // 5 stored columns, so the source begins at 40 + 5 = 45 and lands at 100 itself.
    const Case cases[] = {
        // From the frame's left edge up to a width: the stored part from 5 to 15.
        {{0, 0}, {15, 10}, true, {105, 50, 10, 10}, {40, 0, 10, 10}},
        // Wider than the stored pixels: capped at their size.
        {{0, 0}, {30, 10}, true, {105, 50, 20, 10}, {40, 0, 20, 10}},
        // Not reaching the stored pixels at all.
        {{0, 0}, {4, 10}, false, {}, {}},
        // Starting inside them.
        {{10, 0}, {5, 10}, true, {100, 50, 5, 10}, {45, 0, 5, 10}},
    };
    for (const Case& c : cases) {
        // The recorder is shared by all cases, so the check is on growth. Where nothing is drawn,
        // Last() would still show the case before.
        const size_t before = r.rec->Ops.size();
        r.ctx.DrawFrameEx(dib.get(), QPointF(100, 50), 0, c.org, c.size, QPoint(1, 1), 100);
        ASSERT_EQ(r.rec->Ops.size(), before + (c.drawn ? 1 : 0)) << c.org.x() << "," << c.size.width();
        if (c.drawn) {
            ExpectRectNear(r.Last().DeviceRect(), c.dst);
            ExpectRectNear(r.Last().Src, c.src);
        }
    }
}

TEST(ContextGeometry, FrameRotationTurnsAboutTheWholeFrame)
{
    auto dib = MakeDib(100, 40);
    dib->AddFrameInfo(QPoint(40, 0), QPoint(5, 3), QSize(20, 10), QSize(30, 16), "f0");
    RecordingContext r;
    r.ctx.DrawFrameRotate(dib.get(), 0, 10, 20, 0, QPointF(0.5, 0.5), 100);
    ExpectRectNear(r.Last().DeviceRect(), QRectF(15, 23, 20, 10));
    ExpectRectNear(r.Last().Src, QRectF(40, 0, 20, 10));

    // The pivot is the middle of the whole frame: (10 + 15, 20 + 8).
    r.ctx.DrawFrameRotate(dib.get(), 0, 10, 20, 180, QPointF(0.5, 0.5), 100);
    // Seen from the stored pixels, the frame's middle (15, 8) is (10, 5), after taking off the
    // offset (5, 3). As the pivot it must land on (25, 28) at any angle.
    ExpectPointNear(r.Last().Matrix.map(QPointF(-5 + 15, -3 + 8)), QPointF(25, 28));
    // The stored pixels span 15 to 35 and 23 to 33, centred on that pivot, so half a turn covers
    // the same rectangle.
    ExpectRectNear(r.Last().DeviceRect(), QRectF(15, 23, 20, 10));

    // Scaling applies along the screen axes after turning: a quarter turn and sx 2
    // widths the picture's height.
    r.ctx.DrawFrameScaleRotate(dib.get(), 0, 0, 0, 2, 1, 90, QPointF(0, 0), 100);
    const QRectF dr = r.Last().DeviceRect();
    // The quarter turn makes 20 x 10 into 10 x 20, then sx doubles the width to 20. Scaling before
    // turning would give 10 x 40 instead.
    EXPECT_NEAR(dr.width(), 20, 1e-4);
    EXPECT_NEAR(dr.height(), 20, 1e-4);

    const size_t before = r.rec->Ops.size();
    auto plain = MakeDib(10, 10);
    r.ctx.DrawFrameRotate(plain.get(), 0, 0, 0, 0, QPointF(0.5, 0.5), 100); // needs frames
    EXPECT_EQ(r.rec->Ops.size(), before);
}

TEST(ContextGeometry, AbsentOrEmptyPicturesDrawNothing)
{
    // One recorder collects the calls below, so a single stray draw from any of them makes the
    // final check fail.
    RecordingContext r;
    TDibObject empty;
    TLinePoint lines{};
    r.ctx.DrawDib(nullptr, 0, 0, 100);
    r.ctx.DrawDib(&empty, 0, 0, 100);
    r.ctx.DrawRotate(&empty, 0, 0, 10, 100);
    r.ctx.DrawScale(&empty, 0, 0, 1, 1, 100, QPointF(0, 0));
    r.ctx.DrawSkew(&empty, QPointF(), QPointF(), QSizeF(10, 0), 100);
    r.ctx.DrawOnLineX(&empty, 0, 0, QRect(), QPoint(1, 1), &lines, 0, 100, nullptr);
    r.ctx.NormalDrawDib(&empty, QPointF(), QPointF(), QSizeF(1, 1), 1);
    r.ctx.DrawFrame(nullptr, QPointF(), 0, QPointF(1, 1), 100);
    EXPECT_TRUE(r.rec->Ops.empty());
}

TEST(ContextSurface, CreateAndReplaceBitmaps)
{
    // A context of no size is a valid state: it has no canvas but does not count as invalid.
    TDGDibContext a(0, 0);
    EXPECT_FALSE(a.Invalid());
    EXPECT_EQ(a.Canvas(), nullptr);

    TDGDibContext b(30, 20);
    EXPECT_EQ(b.Width(), 30);
    EXPECT_EQ(b.Height(), 20);
    EXPECT_EQ(b.PixelFormat(), QImage::Format_ARGB32_Premultiplied);
    ASSERT_NE(b.Canvas(), nullptr);

    QImage other = MakeBitmap(7, 9);
    b.SetBitmap(&other);
    EXPECT_EQ(b.Width(), 7);
    // The context works on the caller's image itself, not on a copy, so that image has to live as
    // long as it is in use.
    EXPECT_EQ(b.Bitmap(), &other);
    b.SetBitmap(nullptr);
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.PixelFormat(), QImage::Format_Invalid);
    EXPECT_EQ(b.Canvas(), nullptr);

    auto c = TDGDibContext::CreateFrom(nullptr);
    EXPECT_EQ(c->Width(), 0);
    EXPECT_FALSE(c->Invalid());
    c->FillRect(QRectF(0, 0, 5, 5), 0xFF, 100); // no canvas: nothing, no crash
}

TEST(ContextSurface, FillsAndLinesSetTheirState)
{
    RecordingContext r;
    TCanvas* c = r.ctx.Canvas();
    c->SetMatrix(QTransform::fromTranslate(3, 3));
    // The negative thickness is raised to 0. Colours have red in the low byte, so 0x0000FF becomes
    // opaque red in ARGB; the 50 percent does not go into the stroke's alpha.
    r.ctx.Line(0, 0, 10, 0, -2, 0x0000FF, 50);
    EXPECT_EQ(r.Last().Kind, TCanvasOpKind::Line);
    EXPECT_FLOAT_EQ(r.Last().Stroke.Thickness, 0.0f);
    EXPECT_EQ(r.Last().Stroke.Color, 0xFFFF0000u); // red, opaque
    EXPECT_FALSE(r.Last().Matrix.isIdentity()); // lines keep the caller's matrix

    r.ctx.FillRect(QRectF(1, 2, 3, 4), 0x00FF00, 100);
    EXPECT_EQ(r.Last().Kind, TCanvasOpKind::FillRect);
    // Fills ignore the translation set above, while the line before it was drawn under that
    // matrix.
    EXPECT_TRUE(r.Last().Matrix.isIdentity());
    EXPECT_EQ(r.Last().Fill.Color, 0xFF00FF00u);

    r.ctx.Rectangle(QRectF(0, 0, 10, 10), 3, 0xFF0000, 100);
    const auto rects = r.rec->OfKind(TCanvasOpKind::Rect);
    ASSERT_EQ(rects.size(), 3u);
    // A width of 3 is drawn as three nested one-pixel frames. Frame k is inset by k + 0.5, which
    // puts its stroke on whole pixels: frame 2 starts at 2.5 and measures 10 - 5 = 5.
    ExpectRectNear(rects[0].Dst, QRectF(0.5, 0.5, 9, 9));
    ExpectRectNear(rects[2].Dst, QRectF(2.5, 2.5, 5, 5));
    EXPECT_EQ(rects[0].Stroke.Join, TStrokeJoin::Miter);
    EXPECT_EQ(rects[0].Stroke.Cap, TStrokeCap::Flat);
    const size_t n = r.rec->Ops.size();
    r.ctx.Rectangle(QRectF(0, 0, 10, 10), 0, 0, 100);
    EXPECT_EQ(r.rec->Ops.size(), n);
}

TEST(ContextSurface, RectangleFramesEndWhenTheRectangleIsUsedUp)
{
    struct Case {
        QRectF rect;
        int width;
        size_t frames;
    };
    // Frame k exists while 2k is less than the shorter side, so a huge width cannot loop on. Sides
    // of 10 allow k = 0 to 4, five frames; a height of 5 allows three, the last with no height. A
    // rectangle with no width gives none, and one with swapped corners counts like its upright
    // form.
    for (const Case& c : {Case{QRectF(0, 0, 10, 10), 30000, 5}, Case{QRectF(0, 0, 10, 4), 3, 2},
                          Case{QRectF(0, 0, 10, 5), 9, 3}, Case{QRectF(0, 0, 0, 8), 4, 0},
                          Case{QRectF(QPointF(10, 10), QPointF(0, 0)), 30000, 5}}) {
        RecordingContext r;
        r.ctx.Rectangle(c.rect, c.width, 0xFF0000, 100);
        EXPECT_EQ(r.rec->OfKind(TCanvasOpKind::Rect).size(), c.frames) << c.width;
    }
}

TEST(ContextGeometry, DibSourcePartIsClippedToThePicture)
{
    auto dib = MakeDib(30, 20);
    struct Case {
        QPointF org;
        QSizeF size;
        QRectF src, dst; // empty src: nothing drawn
    };
    // Source and target are trimmed together. From (20, 5) only 10 x 15 pixels remain in the 30 x
    // 20 picture. From (-5, -2) the first 5 columns and 2 rows fall outside, so the target starts
    // at (5, 2). An origin of 30 lies just past the last column and leaves nothing.
    const Case cases[] = {
        {QPointF(0, 0), QSizeF(30, 20), QRectF(0, 0, 30, 20), QRectF(0, 0, 30, 20)},
        {QPointF(20, 5), QSizeF(30, 20), QRectF(20, 5, 10, 15), QRectF(0, 0, 10, 15)},
        {QPointF(-5, -2), QSizeF(10, 10), QRectF(0, 0, 5, 8), QRectF(5, 2, 5, 8)},
        {QPointF(30, 0), QSizeF(10, 10), QRectF(), QRectF()},
        {QPointF(0, 40), QSizeF(10, 10), QRectF(), QRectF()},
        {QPointF(-20, 0), QSizeF(10, 10), QRectF(), QRectF()},
    };
    for (const Case& c : cases) {
        RecordingContext r;
        r.ctx.DrawDib(dib.get(), QPointF(5, 7), c.org, c.size, QPointF(1, 1), 100);
        if (c.src.isEmpty()) {
            EXPECT_TRUE(r.rec->Ops.empty()) << c.org.x() << "," << c.org.y();
            continue;
        }
        ASSERT_EQ(r.rec->Ops.size(), 1u);
        ExpectRectNear(r.Last().Src, c.src);
        ExpectRectNear(r.Last().Dst, c.dst);
        // The visible part stays where the whole request would have put it.
        ExpectPointNear(r.Last().DeviceRect().topLeft(), QPointF(5, 7) + c.dst.topLeft());
    }
}

// ---- pixels ----

TEST(ContextPixels, FlippedDibMirrorsInTheSameRectangle)
{
    QImage pic = MakeBitmap(10, 4);
    pic.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has ended before the image is handed to
        // the picture object.
        QPainter p(&pic);
        p.fillRect(0, 0, 5, 4, Qt::red);
        p.fillRect(5, 0, 5, 4, Qt::blue);
    }
    TDibObject dib;
    dib.AssignBitmap(pic, true);
    TDGDibContext ctx(30, 20);
    ctx.BeginScene();
    ctx.DrawDib(&dib, QPointF(5, 5), QPointF(0, 0), QSizeF(10, 4), QPointF(-1, 1), 100);
    ctx.EndScene();
    const QImage& out = *ctx.Bitmap();
    // Mirrored, the blue half comes first. The picture fills columns 5 to 14, so the transparent
    // pixels at 4 and 15 show that the flip did not move it by one.
    EXPECT_EQ(out.pixel(5, 6), QColor(Qt::blue).rgba());
    EXPECT_EQ(out.pixel(14, 6), QColor(Qt::red).rgba());
    EXPECT_EQ(qAlpha(out.pixel(4, 6)), 0);
    EXPECT_EQ(qAlpha(out.pixel(15, 6)), 0);
}

TEST(ContextPixels, RectangleLineWidthPaintsNestedRings)
{
    TDGDibContext ctx(20, 20);
    ctx.BeginScene();
    ctx.Rectangle(2, 2, 14, 14, 3, 0x0000FF, 100);
    ctx.EndScene();
    const QImage& out = *ctx.Bitmap();
    // The right and bottom coordinates are exclusive: 2 to 14 covers pixels 2 to 13. The rings
    // take columns 2, 3 and 4 on the left and rows 13, 12 and 11 at the bottom.
    for (int i : {2, 3, 4}) {
        EXPECT_EQ(out.pixel(i, 8), 0xFFFF0000u) << i;      // left side of ring i
        EXPECT_EQ(out.pixel(8, 15 - i), 0xFFFF0000u) << i; // bottom side
    }
    EXPECT_EQ(qAlpha(out.pixel(1, 8)), 0);
    // Column 5 is the first inside the innermost ring and must stay unpainted, as this draws
    // borders and no fill.
    EXPECT_EQ(qAlpha(out.pixel(5, 8)), 0);
    EXPECT_EQ(qAlpha(out.pixel(14, 8)), 0);
    EXPECT_EQ(out.pixel(2, 2), 0xFFFF0000u); // square corner
}

TEST(ContextPixels, ScrollContentLeavesTransparentStrip)
{
    TDGDibContext ctx(12, 6);
    ctx.Bitmap()->fill(Qt::green);
    ctx.Bitmap()->setPixel(0, 0, QColor(Qt::red).rgba());
    // Everything moves 5 pixels right within the same size. The red pixel marks the old corner,
    // now at (5, 0); columns 0 to 4 must be cleared rather than keep a stale copy.
    ctx.ScrollContent(5, 0);
    const QImage& out = *ctx.Bitmap();
    EXPECT_EQ(out.size(), QSize(12, 6));
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(qAlpha(out.pixel(x, 3)), 0) << x;
    EXPECT_EQ(out.pixel(5, 0), QColor(Qt::red).rgba());
    EXPECT_EQ(out.pixel(11, 3), QColor(Qt::green).rgba());
    EXPECT_FALSE(ctx.Invalid());
}

// ---- the opacity ramp ----

TEST(GradientMask, ValuesAlongTheRamp)
{
    // The default ramp falls from 1 at position 0 to 0 at position 1. Positions outside it hold
    // the value of the nearer end.
    TGradientMask m;
    struct {
        float at, expected;
    } const rows[] = {{-0.5f, 1}, {0, 1}, {0.25f, 0.75f}, {1, 0}, {2, 0}};
    for (auto r : rows)
        EXPECT_FLOAT_EQ(m.GetValue(r.at), r.expected) << r.at;

    TGradientMask ramp;
    ramp.StartValue = 0.2f;
    ramp.EndValue = 0.8f;
    ramp.MinPos = 0.5f;
    ramp.MaxPos = 0.5f; // no width: a step, never a division by zero
    EXPECT_FLOAT_EQ(ramp.GetValue(0.4f), 0.2f);
    // When both ends meet, the position itself still belongs to the start value, and the end value
    // begins just after it.
    EXPECT_FLOAT_EQ(ramp.GetValue(0.5f), 0.2f);
    EXPECT_FLOAT_EQ(ramp.GetValue(0.6f), 0.8f);

    TGradientMask copy;
    copy.Assign(&ramp);
    EXPECT_FLOAT_EQ(copy.MinPos, 0.5f);
    // Assigning null keeps the current values instead of going back to the defaults.
    copy.Assign(nullptr);
    EXPECT_FLOAT_EQ(copy.EndValue, 0.8f);
}

// ---- text decorations ----

namespace {

// Gathers the heights in drawing order from the line operations alone, so a test can compare order
// and spacing in one step.
std::vector<double> LineYs(const TRecordingCanvas& rec)
{
    std::vector<double> ys;
    for (const TCanvasOp& op : rec.Ops)
        if (op.Kind == TCanvasOpKind::Line)
            ys.push_back(op.P1.y());
    return ys;
}

} // namespace

TEST(TextDecorations, UnderlineStylesLayLinesAndDashes)
{
    struct Row {
        int style;
        int thickness;
        std::vector<double> ys; // centres relative to y0 = y + height + gap
        TStrokeDash dash;
    };
    // With y 20, height 15 and gap 2, y0 is 37, so the first row expects lines at 38 and 39. A
    // thickness of 0 draws like 1 in style 3, and a number with no style of its own, 77, gives one
    // solid line.
    const Row rows[] = {
        {1, 1, {1, 2}, TStrokeDash::Solid},
        {2, 1, {1}, TStrokeDash::Solid},
        {2, 2, {1, 2}, TStrokeDash::Solid},
        {3, 1, {1, 2, 4, 5}, TStrokeDash::Solid},
        {3, 0, {1, 2, 4, 5}, TStrokeDash::Solid},
        {4, 1, {1, 3}, TStrokeDash::Solid},
        {5, 1, {1, 2}, TStrokeDash::Dash},
        {8, 1, {1}, TStrokeDash::Dot},
        {9, 1, {1, 2}, TStrokeDash::DashDot},
        {12, 1, {1}, TStrokeDash::DashDotDot},
        {77, 1, {1}, TStrokeDash::Solid},
    };
    for (const Row& row : rows) {
        TRecordingCanvas rec;
        DrawTextUnderline(&rec, 10, 20, 30, 15, std::uint16_t(row.style), 2, row.thickness, 0xFF, 50);
        std::vector<double> expected;
        for (double d : row.ys)
            expected.push_back(37 + d);
        EXPECT_EQ(LineYs(rec), expected) << "style " << row.style;
        // Guards the reads of Ops[0] below, which would be undefined on an empty list.
        ASSERT_FALSE(rec.Ops.empty());
        EXPECT_EQ(rec.Ops[0].Stroke.Dash, row.dash) << row.style;
        EXPECT_EQ(rec.Ops[0].Stroke.Color, 0xFFFF0000u);
        EXPECT_FLOAT_EQ(rec.Ops[0].Opacity, 0.5f);
        EXPECT_DOUBLE_EQ(rec.Ops[0].P1.x(), 10);
        // The line runs half a pixel past its width: 10 + 30 + 0.5.
        EXPECT_DOUBLE_EQ(rec.Ops[0].P2.x(), 40.5);
        EXPECT_EQ(rec.Stroke.Dash, row.dash); // left so for the caller
    }
}

TEST(TextDecorations, StrikeOutSitsAtHalfTheHeight)
{
    TRecordingCanvas rec;
    DrawTextStrikeOut(&rec, 0, 100, 20, 15, 1, 0, 1, 0, 100);
    // Half of a height of 15 from 100 is 107.5, and the single line lands on 108. The double style
    // puts its lines one pixel either side of that, at 107 and 109.
    EXPECT_EQ(LineYs(rec), std::vector<double>{108});

    TRecordingCanvas two;
    DrawTextStrikeOut(&two, 0, 100, 20, 15, 2, 0, 1, 0, 100);
    EXPECT_EQ(LineYs(two), (std::vector<double>{107, 109}));

    TRecordingCanvas none;
    DrawTextStrikeOut(&none, 0, 100, 20, 15, 3, 0, 1, 0, 100);
    EXPECT_TRUE(none.Ops.empty());
}

TEST(TextDecorations, ZigzagHasPeriodSix)
{
    TRecordingCanvas rec;
    DrawZigzagLine(&rec, 0, 10, 14, 1, 100, 1);
    // Start and end of each stroke across, with the half-pixel shift taken off, so whole numbers
    // can be compared.
    std::vector<std::pair<double, double>> xs;
    for (const TCanvasOp& op : rec.Ops)
        xs.emplace_back(op.P1.x() - 0.5, op.P2.x() - 0.5);
    // Strokes are 3 wide, and a down and an up stroke make the period of 6. The last one is cut at
    // the width of 14, leaving 12 to 14.
    const std::vector<std::pair<double, double>> expected = {{0, 3}, {3, 6}, {6, 9}, {9, 12}, {12, 14}};
    EXPECT_EQ(xs, expected);
    EXPECT_DOUBLE_EQ(rec.Ops[0].P1.y(), 11.5); // down at y + a
    EXPECT_DOUBLE_EQ(rec.Ops[0].P2.y(), 9.5);  // up at y - a
}

TEST(TextDecorations, BandsBordersAndSamples)
{
    TRecordingCanvas band;
    // An empty band comes first on the same recorder, so the two operations counted next can only
    // be from the second call.
    DrawLineBand(&band, 1, 2, 5, 0, 100, 1);
    EXPECT_TRUE(band.Ops.empty());
    DrawLineBand(&band, 1, 2, 5, 2, 100, 2);
    ASSERT_EQ(band.Ops.size(), 2u);
    EXPECT_DOUBLE_EQ(band.Ops[1].P1.y(), 5 + 1 + 0.5);
    EXPECT_DOUBLE_EQ(band.Ops[1].P1.x(), 2);
    EXPECT_DOUBLE_EQ(band.Ops[1].P2.x(), 10.5);

    TRecordingCanvas border;
    // The border takes the colour from the canvas's stroke, so the caller sets it beforehand.
    border.Stroke.Color = 0xFF123456u;
    DrawRectBorder(&border, QRectF(0, 0, 10, 6), 2, 0.5f);
    ASSERT_EQ(border.Ops.size(), 2u);
    // The second frame is inset by 1.5 on each side, leaving 10 - 3 = 7 by 6 - 3 = 3.
    ExpectRectNear(border.Ops[1].Dst, QRectF(1.5, 1.5, 7, 3));
    EXPECT_EQ(border.Ops[1].Stroke.Color, 0xFF123456u);

    TRecordingCanvas sample;
    DrawUnderlineSample(&sample, QRect(0, 10, 100, 20), 3, 0, 2);
    // Two pairs of lines. At a thickness of 2 the lines of a pair, 1 apart, overlap into one solid
    // band from 40.5 to 43.5.
    EXPECT_EQ(LineYs(sample), (std::vector<double>{41.5, 42.5, 47.5, 48.5}));
    EXPECT_FLOAT_EQ(sample.Ops[0].Stroke.Thickness, 2.0f);
    EXPECT_DOUBLE_EQ(sample.Ops[0].P1.x(), 8);
}
