// The QPainter canvas: state kept between operations, clipping, drawing outside a scene,
// and the recorder keeping what each operation saw.

#include "base/draw/canvas_painter.h"
#include "base/draw/canvas_recording.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPainter>

using namespace lumora::base;

TEST(PainterCanvas, StateSurvivesScenesAndSaveRestore)
{
    QImage img = MakeBitmap(20, 20);
    EXPECT_EQ(img.logicalDpiY(), 96);
    TPainterCanvas c(&img);
    EXPECT_EQ(c.Painter(), nullptr); // outside a scene

    // A draw outside a scene still lands, under the matrix set before.
    c.SetMatrix(QTransform::fromTranslate(10, 0));
    c.Fill.Color = 0xFFFF0000u;
    c.FillRect(QRectF(0, 0, 2, 2), 1);
    EXPECT_EQ(img.pixel(10, 0), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);

    ASSERT_TRUE(c.BeginScene());
    EXPECT_NE(c.Painter(), nullptr);
    c.SaveState();
    c.SetMatrix(QTransform());
    c.Fill.Color = 0xFF0000FFu;
    c.IntersectClipRect(QRectF(0, 0, 5, 20));
    c.FillRect(QRectF(0, 10, 10, 2), 1); // clipped to x < 5
    c.RestoreState();
    EXPECT_EQ(c.Fill.Color, 0xFFFF0000u);
    EXPECT_FALSE(c.HasClip());
    c.FillRect(QRectF(0, 15, 2, 2), 1); // translated again, unclipped
    c.EndScene();
    EXPECT_EQ(img.pixel(4, 10), 0xFF0000FFu);
    EXPECT_EQ(qAlpha(img.pixel(5, 10)), 0);
    EXPECT_EQ(img.pixel(11, 16), 0xFFFF0000u);

    c.BeginScene();
    c.Clear(0);
    c.EndScene();
    EXPECT_EQ(qAlpha(img.pixel(11, 16)), 0);
}

TEST(PainterCanvas, TextRunsInTurnsOfFontsDrawAsEachSetAnew)
{
    // Runs in the font the painter already has, in another font, after a restored state and
    // after text in a rectangle set a font of its own: the pixels of a painter given each
    // run's font anew. Also on a bitmap that is not at 96 dpi (its fonts are sized for it).
    QFont a(QStringLiteral("DejaVu Sans"));
    a.setPointSizeF(11);
    QFont b = a;
    b.setBold(true);
    QFont c = a;
    c.setPointSizeF(15);
    struct Run {
        const QFont* font;
        bool restoreBefore, rectBefore;
    } runs[] = {{&a, false, false}, {&a, false, false}, {&b, false, false}, {&a, false, false},
                {&a, true, false},  {&c, false, true},  {&c, false, false}, {&b, true, true}};
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        auto blank = [dpi] {
            QImage img(320, 240, QImage::Format_ARGB32_Premultiplied);
            img.setDotsPerMeterX(qRound(dpi / 0.0254));
            img.setDotsPerMeterY(qRound(dpi / 0.0254));
            img.fill(Qt::white);
            return img;
        };
        QImage ours = blank(), anew = blank();
        {
            TPainterCanvas canvas(&ours);
            canvas.BeginScene();
            QPainter p(&anew);
            double y = 0;
            for (const Run& r : runs) {
                QFont device = *r.font;
                device.setPointSizeF(r.font->pointSizeF() * 96.0 / dpi);
                if (r.restoreBefore) {
                    canvas.SaveState();
                    canvas.FillText(QPointF(200, y), QStringLiteral("saved"), c, 0xFF0000FFu, 1);
                    canvas.RestoreState();
                    QFont dc = c;
                    dc.setPointSizeF(c.pointSizeF() * 96.0 / dpi);
                    p.setFont(dc);
                    p.setPen(QColor::fromRgba(0xFF0000FFu));
                    p.drawText(QPointF(200, y + QFontMetricsF(dc, &anew).ascent()), QStringLiteral("saved"));
                }
                if (r.rectBefore) {
                    const QRectF box(240, y, 80, 20);
                    canvas.FillTextInRect(box, QStringLiteral("box"), b, 0xFF008000u, 1, Qt::AlignLeft);
                    QFont db = b;
                    db.setPointSizeF(b.pointSizeF() * 96.0 / dpi);
                    p.setFont(db);
                    p.setPen(QColor::fromRgba(0xFF008000u));
                    p.drawText(box, Qt::AlignLeft, QStringLiteral("box"));
                }
                canvas.FillText(QPointF(4, y), QStringLiteral("Tra từ: look"), *r.font, 0xFF000000u, 1);
                p.setFont(device);
                p.setPen(Qt::black);
                p.drawText(QPointF(4, y + QFontMetricsF(device, &anew).ascent()), QStringLiteral("Tra từ: look"));
                y += 28;
            }
            canvas.EndScene();
        }
        EXPECT_TRUE(ours == anew);
    }
}

TEST(PainterCanvas, TextKeepsItsFontWhateverSetAnotherBetween)
{
    // The canvas sets a run's font on its painter only when it changed; a font set in between
    // by a text in a rectangle or by a caller on the painter must not carry over.
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPointSize(9);
    QFont big(small);
    big.setPointSize(30);
    const QString text = QStringLiteral("Hgy");
    struct Case {
        const char* name;
        void (*between)(TPainterCanvas&, const QFont&);
    };
    const Case cases[] = {
        {"nothing", [](TPainterCanvas&, const QFont&) {}},
        {"a text in a rectangle",
         [](TPainterCanvas& c, const QFont& f) {
             c.FillTextInRect(QRectF(0, 60, 80, 40), QStringLiteral("W"), f, 0xFF000000u, 1, Qt::AlignLeft);
         }},
        {"the caller on the painter", [](TPainterCanvas& c, const QFont& f) { c.Painter()->setFont(f); }},
        {"a scene ended", [](TPainterCanvas& c, const QFont&) {
             c.EndScene();
             c.BeginScene();
         }},
    };
    QImage expected = MakeBitmap(80, 100);
    {
        TPainterCanvas c(&expected);
        c.BeginScene();
        c.FillText(QPointF(2, 30), text, small, 0xFF000000u, 1);
        c.EndScene();
    }
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QImage img = MakeBitmap(80, 100);
        TPainterCanvas c(&img);
        ASSERT_TRUE(c.BeginScene());
        c.FillText(QPointF(2, 0), text, small, 0xFF000000u, 1);
        k.between(c, big);
        c.FillText(QPointF(2, 30), text, small, 0xFF000000u, 1);
        c.EndScene();
        EXPECT_TRUE(img.copy(0, 30, 80, 30) == expected.copy(0, 30, 80, 30));
    }
}

TEST(PainterCanvas, NullOrEmptyTargetsDrawNothing)
{
    TPainterCanvas none(nullptr);
    EXPECT_FALSE(none.BeginScene());
    none.FillRect(QRectF(0, 0, 5, 5), 1);
    none.Clear(0xFFFFFFFFu);
    QImage empty;
    TPainterCanvas e(&empty);
    EXPECT_FALSE(e.BeginScene());
    EXPECT_EQ(e.Width(), 0);
    EXPECT_TRUE(MakeBitmap(0, 5).isNull());
}

TEST(PainterCanvas, SamplingFlagPicksNearestOrSmooth)
{
    QImage src = MakeBitmap(2, 1);
    src.setPixel(0, 0, 0xFF000000u);
    src.setPixel(1, 0, 0xFFFFFFFFu);
    QImage fast = MakeBitmap(8, 1), smooth = MakeBitmap(8, 1);
    {
        TPainterCanvas c(&fast);
        c.DrawBitmap(src, QRectF(0, 0, 2, 1), QRectF(0, 0, 8, 1), 1, true);
        TPainterCanvas s(&smooth);
        s.DrawBitmap(src, QRectF(0, 0, 2, 1), QRectF(0, 0, 8, 1), 1, false);
    }
    // Nearest pixel: a hard edge in the middle; smooth: a grey ramp.
    EXPECT_EQ(fast.pixel(3, 0), 0xFF000000u);
    EXPECT_EQ(fast.pixel(4, 0), 0xFFFFFFFFu);
    const int mid = qRed(smooth.pixel(3, 0));
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 255);
}

TEST(RecordingCanvas, KeepsWhatEachOperationSaw)
{
    TRecordingCanvas rec(nullptr, QSize(300, 200));
    EXPECT_EQ(rec.Width(), 300);
    EXPECT_EQ(rec.Height(), 200);
    rec.MultiplyMatrix(QTransform::fromScale(2, 2));
    rec.MultiplyMatrix(QTransform::fromTranslate(5, 0)); // applied before the scale
    rec.Stroke.Color = 0xFF00FF00u;
    rec.IntersectClipRect(QRectF(0, 0, 10, 10));
    rec.DrawLine(QPointF(0, 0), QPointF(1, 0), 0.5f);
    const TCanvasOp& op = rec.Ops.back();
    EXPECT_EQ(op.DeviceP1(), QPointF(10, 0));
    EXPECT_EQ(op.Stroke.Color, 0xFF00FF00u);
    EXPECT_TRUE(op.Clipped);
    EXPECT_EQ(op.Clip.boundingRect(), QRectF(10, 0, 20, 20));
    QFont f(QStringLiteral("DejaVu Sans"));
    rec.FillText(QPointF(1, 2), QStringLiteral("ab"), f, 0xFF000000u, 1);
    rec.FillTextInRect(QRectF(0, 0, 5, 5), QStringLiteral("cd"), f, 0xFF000000u, 1, Qt::AlignCenter);
    EXPECT_EQ(rec.AllText(), "abcd");
    EXPECT_EQ(rec.OfKind(TCanvasOpKind::TextInRect).size(), 1u);
}
