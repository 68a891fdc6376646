// The canvas: surface sizes, logical units, system-font and bitmap-font text, justification,
// the symbol family, markup through the real fonts, shapes and bitmaps. Geometry is read
// from the recording canvas; one pixel test checks that markup colours reach the bitmap.

#include "base/draw/canvas_recording.h"
#include "base/canvas/dib_canvas.h"
#include "base/font/font_manager.h"
#include "draw/canvas_fixtures.h"
#include "font/font_fixtures.h"
#include "platform/os/os.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <map>

using namespace lumora::base;

namespace {

// A canvas whose drawing is recorded. The recorder is attached after sizing, since a new
// size makes a new surface.
struct RecordedCanvas {
    TDibCanvas canvas;
    TRecordingCanvas* rec = nullptr;
    explicit RecordedCanvas(float scale = 1, int w = 400, int h = 200)
    {
        canvas.SetCanvasSize(w, h);
        canvas.SetScaleFactor(scale);
        rec = lumora::canvastest::AttachRecorder(*canvas.Context());
    }
    std::vector<TCanvasOp> Texts() const { return rec->OfKind(TCanvasOpKind::Text); }
};

int AscentOf(const QFont& f) { return int(std::trunc(QFontMetricsF(f, &MetricsDevice()).ascent())); }

using lumora::canvastest::ExpectRectNear;

} // namespace

TEST(CanvasSurface, SizesAreClampedAndKeptWhenUnchanged)
{
    struct Case {
        int w, h, ew, eh;
    };
    const Case cases[] = {{0, 5000, 20, 4096}, {-3, 4095, 20, 4095}, {4096, 1, 4096, 1}, {20, 20, 20, 20}};
    for (const Case& c : cases) {
        TDibCanvas canvas;
        canvas.SetCanvasSize(c.w, c.h);
        EXPECT_EQ(canvas.CanvasWidth(), c.ew);
        EXPECT_EQ(canvas.CanvasHeight(), c.eh);
        ASSERT_NE(canvas.Bitmap(), nullptr);
        EXPECT_EQ(canvas.Bitmap()->size(), QSize(c.ew, c.eh));
    }

    TDibCanvas canvas;
    canvas.SetCanvasSize(64, 32);
    canvas.Bitmap()->setPixel(3, 4, 0xFF00FF00u);
    QImage* before = canvas.Bitmap();
    canvas.SetCanvasSize(64, 32);
    EXPECT_EQ(canvas.Bitmap(), before);
    EXPECT_EQ(canvas.Bitmap()->pixel(3, 4), 0xFF00FF00u);
    canvas.SetScaleFactor(2);
    EXPECT_FLOAT_EQ(canvas.Width(), 32);
    EXPECT_FLOAT_EQ(canvas.Height(), 16);
    EXPECT_EQ(canvas.CanvasRect(), QRectF(0, 0, 64, 32));
}

TEST(CanvasSurface, ForeignContextAndNoSurface)
{
    TDGDibContext ctx(50, 40);
    TDibCanvas canvas;
    canvas.SetCanvasContext(&ctx);
    EXPECT_EQ(canvas.CanvasWidth(), 50);
    EXPECT_EQ(canvas.Context(), &ctx);
    canvas.SetCanvasContext(nullptr);
    EXPECT_EQ(canvas.CanvasWidth(), 0);
    EXPECT_FALSE(canvas.BeginScene());
    EXPECT_FLOAT_EQ(canvas.TextOut(0, 0, QStringLiteral("abc")), 0);
    canvas.FillRect(QRectF(0, 0, 5, 5), 0xFF, 1); // nothing, no crash
    EXPECT_GT(canvas.TextWidth(QStringLiteral("abc")), 0); // measuring needs no surface

    QImage own = MakeBitmap(30, 10);
    TDibCanvas over(&own, TCanvasQuality::HighQuality);
    EXPECT_EQ(over.Bitmap(), &own);
    EXPECT_EQ(over.CanvasWidth(), 30);
}

TEST(CanvasText, LogicalUnitsMoveByOriginThenScale)
{
    RecordedCanvas r(2);
    r.canvas.SetViewPort(10, 0);
    const float w = r.canvas.TextOut(5, 3, QStringLiteral("x"));
    const auto texts = r.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_DOUBLE_EQ(texts[0].P1.x(), 30);
    EXPECT_DOUBLE_EQ(texts[0].P1.y(), 6);
    EXPECT_EQ(texts[0].Color, 0xFF000000u);
    EXPECT_NEAR(r.canvas.LastTextPos().x(), 30 + w * 2, 1e-3);

    // Right alignment ends the text at x.
    r.canvas.SetTextAlignment(TDibFontDrawTextOptions{dtoRight});
    const float wr = r.canvas.TextOut(100, 0, QStringLiteral("abc"));
    EXPECT_NEAR(r.Texts().back().P1.x() + wr * 2, (100 + 10) * 2, 1e-3);
    // Baseline alignment puts the baseline at y.
    r.canvas.SetTextAlignment(TDibFontDrawTextOptions{dtoBaseline});
    r.canvas.TextOut(0, 50, QStringLiteral("q"));
    EXPECT_NEAR(r.Texts().back().P1.y(), 100 - r.canvas.Baseline(), 1e-3);
}

TEST(CanvasText, SystemFontSizesAndFamilies)
{
    TDibCanvas canvas;
    canvas.SetScaleFactor(2);
    canvas.SetFont(TCanvasFont{QStringLiteral("Arial"), 12, fsBold});
    const QFont f = canvas.SystemFont();
    EXPECT_EQ(f.family(), lumora::os::mapFontFamily(QStringLiteral("Arial")));
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 24); // 12 points at scale 2: 32 pixels at 96 dpi
    EXPECT_TRUE(f.bold());
    EXPECT_EQ(canvas.Baseline(), AscentOf(f));
    // A space is half of two spaces.
    EXPECT_NEAR(canvas.SpaceWidth() * 2,
                QFontMetricsF(f, &MetricsDevice()).horizontalAdvance(QStringLiteral("  ")) / 2, 1e-3);

    canvas.SetScriptMode(1);
    EXPECT_DOUBLE_EQ(canvas.SystemFont().pointSizeF(), 16); // four points smaller
    canvas.SetFontSize(3);
    EXPECT_GT(canvas.SystemFont().pointSizeF(), 0); // never below a pixel
    // Sizes from damaged documents stay numbers.
    canvas.SetFontSize(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(canvas.Font().Size, 12);
    canvas.SetFontSize(1e30f);
    EXPECT_FLOAT_EQ(canvas.Font().Size, 4096);
}

TEST(CanvasText, TrailingSpacesCountAsSpaceWidths)
{
    TDibCanvas canvas;
    const float word = canvas.TextWidth(QStringLiteral("ab"));
    EXPECT_NEAR(canvas.TextWidth(QStringLiteral("ab  ")), word + 2 * canvas.SpaceWidth(), 1e-4);
    RecordedCanvas r;
    EXPECT_NEAR(r.canvas.TextOut(0, 0, QStringLiteral("ab  ")), word + 2 * r.canvas.SpaceWidth(), 1e-4);
    EXPECT_EQ(r.Texts().back().Text, "ab"); // the layout gets the word without them
}

TEST(CanvasText, ScriptOffsetsWithTheSystemFont)
{
    RecordedCanvas r;
    r.canvas.SetFontSize(20);
    r.canvas.SetScriptMode(1);
    const int superBase = r.canvas.Baseline();
    r.canvas.TextOut(0, 50, QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(r.Texts().back().P1.y(), 50 - superBase / 3);
    r.canvas.SetScriptMode(-1);
    const int subBase = r.canvas.Baseline();
    r.canvas.TextOut(0, 50, QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(r.Texts().back().P1.y(), 50 + subBase / 4);
}

TEST(CanvasText, DroppingTheFontCacheKeepsTheFontAndWhatItMeasures)
{
    // The font chosen last, in a script mode, after markup has switched fonts word by word.
    TDibCanvas canvas;
    canvas.SetFont(TCanvasFont{QStringLiteral("Arial"), 14, fsBold});
    canvas.SetScriptMode(1);
    const QString text = QStringLiteral("Học ~Itiếng~I Anh, ~Bmỗi~B ngày một ~C0000FFbài~C000000 mới.");
    QRectF before(0, 0, 90, 10);
    const float height = canvas.DrawFormatText(before, text, TDibFontDrawTextOptions{dtoWordBreak, dtoCalculate});
    const float width = canvas.TextWidth(QStringLiteral("tiếng"));
    const QFont font = canvas.SystemFont();
    const int baseline = canvas.Baseline();

    canvas.DropFontCache();
    EXPECT_EQ(canvas.SystemFont(), font);
    EXPECT_EQ(canvas.Baseline(), baseline);
    EXPECT_FLOAT_EQ(canvas.TextWidth(QStringLiteral("tiếng")), width);
    QRectF after(0, 0, 90, 10);
    EXPECT_FLOAT_EQ(canvas.DrawFormatText(after, text, TDibFontDrawTextOptions{dtoWordBreak, dtoCalculate}), height);
    EXPECT_EQ(after, before);
}

TEST(CanvasText, DibFontWithoutPackageFallsBackToTheSystemFont)
{
    TDibFontManager manager; // empty
    TDibCanvas plain;
    TDibCanvas dib;
    dib.SetUseDibFont(true);
    EXPECT_EQ(dib.DibFont(), nullptr);
    EXPECT_FLOAT_EQ(dib.TextWidth(QStringLiteral("Xin chào")), plain.TextWidth(QStringLiteral("Xin chào")));
    EXPECT_EQ(dib.Baseline(), plain.Baseline());
}

TEST(CanvasText, JustificationSpreadsExtraPixelsOverTheGaps)
{
    RecordedCanvas r;
    const QString line = QStringLiteral("aa bb cc");
    EXPECT_EQ(TDibCanvas::ComputeBreakWord(line.constData(), int(line.size())), 2);
    const QString trailing = QStringLiteral("a b c  ");
    EXPECT_EQ(TDibCanvas::ComputeBreakWord(trailing.constData(), int(trailing.size())), 2);

    r.canvas.SetJustifyForLine(line.constData(), int(line.size()), 5);
    EXPECT_EQ(r.canvas.Justification().JustifyAdd, 2);
    EXPECT_EQ(r.canvas.Justification().JustifyError, 1);
    const float measured = r.canvas.TextWidth(line);
    EXPECT_EQ(r.canvas.Justification().JustifyRunning, 1); // measuring leaves the draw counters
    const float drawn = r.canvas.TextOut(0, 0, line);
    EXPECT_NEAR(measured, drawn, 1e-4);
    const auto texts = r.Texts();
    ASSERT_EQ(texts.size(), 3u);
    const float sp = r.canvas.SpaceWidth();
    const double gap1 = texts[1].P1.x() - (texts[0].P1.x() + r.canvas.TextWidth(QStringLiteral("aa")));
    const double gap2 = texts[2].P1.x() - (texts[1].P1.x() + r.canvas.TextWidth(QStringLiteral("bb")));
    EXPECT_NEAR(gap1, sp + 3, 1e-3);
    EXPECT_NEAR(gap2, sp + 2, 1e-3);

    // Fewer extra pixels than gaps: nothing for every gap, the remainder to the first ones.
    // The line still grows by the extra width, measured and drawn alike.
    {
        RecordedCanvas f;
        const float plain = f.canvas.TextWidth(line);
        f.canvas.SetJustifyForLine(line.constData(), int(line.size()), 1);
        EXPECT_EQ(f.canvas.Justification().JustifyAdd, 0);
        EXPECT_EQ(f.canvas.Justification().JustifyError, 1);
        const float w = f.canvas.TextWidth(line);
        EXPECT_NEAR(w, f.canvas.TextOut(0, 0, line), 1e-4);
        const auto runs = f.Texts();
        ASSERT_EQ(runs.size(), 3u);
        const float spf = f.canvas.SpaceWidth();
        const double g1 = runs[1].P1.x() - (runs[0].P1.x() + f.canvas.TextWidth(QStringLiteral("aa")));
        const double g2 = runs[2].P1.x() - (runs[1].P1.x() + f.canvas.TextWidth(QStringLiteral("bb")));
        EXPECT_NEAR(g1, spf + 1, 1e-3);
        EXPECT_NEAR(g2, spf, 1e-3);
        EXPECT_NEAR(w - plain, 1, 0.5); // word by word against the whole line's shaping
    }

    // At scale 2 the extra logical width is spread in pixels: 10 pixels over 2 gaps.
    RecordedCanvas s(2);
    s.canvas.SetTextJustification(5, 2);
    EXPECT_EQ(s.canvas.Justification().JustifyAdd, 5);
    EXPECT_EQ(s.canvas.Justification().dfJustifyAdd, 5);
    s.canvas.SetTextJustification(0, 2);
    EXPECT_EQ(s.canvas.Justification().JustifyAdd, 0);
}

TEST(CanvasText, SymbolFamilyDrawsLettersInAShippedFamily)
{
    RecordedCanvas r;
    r.canvas.SetFontFamily(QString::fromLatin1(kSymbolFamily));
    r.canvas.TextOut(0, 0, QStringLiteral("abp"));
    const auto texts = r.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, QString::fromUtf16(u"\u03B1\u03B2\u03C0"));
    EXPECT_EQ(texts[0].Font.family(), lumora::os::mapFontFamily(QString::fromLatin1(kSymbolFamily)));
    EXPECT_DOUBLE_EQ(texts[0].Font.pointSizeF(), 12);
    // With the bitmap-font switch on but no bitmap font to be had, the text around it is
    // in the system font as well, and so is the size.
    r.canvas.SetUseDibFont(true);
    r.canvas.TextOut(0, 0, QStringLiteral("a"));
    EXPECT_DOUBLE_EQ(r.Texts().back().Font.pointSizeF(), 12);
    EXPECT_EQ(SymbolToUnicode(QChar(0xF061)), QChar(0x03B1)); // the private-use form
    EXPECT_EQ(SymbolToUnicode(QChar(0x1EA0)), QChar(0x1EA0)); // outside the encoding
}

TEST(CanvasMarkup, CodesReachTheFontsAndColours)
{
    RecordedCanvas r;
    r.canvas.SetFont(TCanvasFont{QStringLiteral("Arial"), 20, 0});
    r.canvas.SetTextColor(0x00AA00);
    QRectF rect(0, 0, 390, 100);
    r.canvas.DrawFormatText(rect, QStringLiteral("H~-2~0O ~C0000FFblue~C000000 back ~Mhi~M z ~Ya~Y"),
                            TDibFontDrawTextOptions{dtoWordBreak});
    const auto t = r.Texts();
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[0].Text, "H");
    EXPECT_EQ(t[1].Text, "2");
    EXPECT_LT(t[1].Font.pointSizeF(), t[0].Font.pointSizeF());
    // Every normal word's baseline is on the line; the superscript sits a third higher.
    const double line = t[0].P1.y() + AscentOf(t[0].Font);
    const int superBase = AscentOf(t[1].Font);
    EXPECT_NEAR(t[1].P1.y() + superBase, line - superBase / 3, 1e-3);
    EXPECT_NEAR(t[2].P1.y() + AscentOf(t[2].Font), line, 1e-3);
    EXPECT_EQ(t[2].Text, "O");
    EXPECT_EQ(t[3].Text, "blue");
    EXPECT_EQ(t[3].Color, 0xFF0000FFu);
    EXPECT_EQ(t[4].Text, " back"); // the run's trailing space is counted, not laid out
    EXPECT_EQ(t[4].Color, ColorToAlpha(0x00AA00)); // back to the default colour
    EXPECT_EQ(t[5].Text, "hi");
    EXPECT_EQ(t[5].Color, ColorToAlpha(r.canvas.RedTextColor));
    EXPECT_TRUE(t[5].Font.bold());
    EXPECT_EQ(t[6].Text, " z");
    EXPECT_FALSE(t[6].Font.bold());
    EXPECT_EQ(t[6].Color, ColorToAlpha(0x00AA00));
    EXPECT_EQ(t[7].Text, QString(QChar(0x03B1)));
    // Words follow each other: each starts where the one before ended.
    for (size_t i = 1; i < 3; ++i)
        EXPECT_GT(t[i].P1.x(), t[i - 1].P1.x());
    EXPECT_EQ(r.canvas.DefaultColor, 0x00AA00u);
    // The text ends with the starting family and normal script.
    EXPECT_EQ(r.canvas.Font().Family, "Arial");
    EXPECT_EQ(r.canvas.ScriptMode(), 0);
}

TEST(CanvasMarkup, MeasuredLinesMatchDrawnLines)
{
    RecordedCanvas r;
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog, "
                                        "~Bthen~B rests under a well-known tree.");
    QRectF calc(0, 0, 120, 10);
    const float h = r.canvas.DrawFormatText(calc, text, TDibFontDrawTextOptions{dtoWordBreak, dtoCalculate});
    EXPECT_TRUE(r.Texts().empty());
    // The widest line may end in the space after its last word.
    EXPECT_LE(calc.width(), 120 + r.canvas.SpaceWidth() + 1e-3);
    QRectF draw(0, 0, 120, 10);
    const float h2 = r.canvas.DrawFormatText(draw, text, TDibFontDrawTextOptions{dtoWordBreak});
    EXPECT_FLOAT_EQ(h, h2);
    const int lines = int(std::lround(h / r.canvas.LineHeight()));
    EXPECT_GE(lines, 4);
    double maxRight = 0;
    for (const TCanvasOp& op : r.Texts())
        maxRight = std::max(maxRight, op.P1.x() + QFontMetricsF(op.Font, &MetricsDevice())
                                                        .horizontalAdvance(op.Text.trimmed()));
    EXPECT_LE(maxRight, 120 + 1);
}

TEST(CanvasShapes, GeometryInPixels)
{
    RecordedCanvas r(2);
    r.canvas.SetViewPort(10, 0);
    r.canvas.FillRect(QRectF(1, 2, 3, 4), 0x0000FF, 0.5f);
    ExpectRectNear(r.rec->Ops.back().Dst, QRectF(22, 4, 6, 8));
    EXPECT_EQ(r.rec->Ops.back().Fill.Color, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(r.rec->Ops.back().Opacity, 0.5f);

    // Outlines stay inside their rectangle.
    r.canvas.SetViewPort(0, 0);
    r.canvas.Rectangle(0, 0, 10, 10, 2, 1, 0);
    const TCanvasOp& rect = r.rec->Ops.back();
    EXPECT_EQ(rect.Kind, TCanvasOpKind::Rect);
    EXPECT_FLOAT_EQ(rect.Stroke.Thickness, 4);
    ExpectRectNear(rect.Dst, QRectF(2, 2, 16, 16));
    EXPECT_EQ(rect.Stroke.Join, TStrokeJoin::Miter);

    r.canvas.Line(0, 0, 5, 0, 0x00FF00, 1.5f, 1);
    EXPECT_FLOAT_EQ(r.rec->Ops.back().Stroke.Thickness, 3);
    EXPECT_EQ(r.rec->Ops.back().P2, QPointF(10, 0));

    r.canvas.FillRect(QRectF(0, 0, 20, 10), QSizeF(2, 2), ckAllCorners, 1, 0xFF112233u);
    EXPECT_EQ(r.rec->Ops.back().Kind, TCanvasOpKind::FillPath);
    ExpectRectNear(r.rec->Ops.back().PathValue.boundingRect(), QRectF(0, 0, 40, 20));

    r.canvas.DrawRectSides(QRectF(0, 0, 20, 10), QSizeF(), 0, skTop, 0xFF000000u, 1, 1);
    const QRectF top = r.rec->Ops.back().PathValue.boundingRect();
    EXPECT_NEAR(top.height(), 0, 1e-6);
    EXPECT_NEAR(top.top(), 1, 1e-6); // half the 2-pixel stroke inside

    // Bitmaps: the first form is neither moved nor scaled, the others scaled only.
    QImage bmp = MakeBitmap(8, 6);
    r.canvas.SetViewPort(5, 5);
    r.canvas.DrawBitmap(3, 4, bmp);
    ExpectRectNear(r.rec->Ops.back().Dst, QRectF(3, 4, 8, 6));
    r.canvas.DrawBitmap(bmp, QRectF(1, 1, 4, 3), 0.25f);
    ExpectRectNear(r.rec->Ops.back().Dst, QRectF(2, 2, 8, 6));
    ExpectRectNear(r.rec->Ops.back().Src, QRectF(0, 0, 8, 6));
}

TEST(CanvasText, AdvTextOutDecoratesInPixels)
{
    RecordedCanvas r(2);
    const float w = r.canvas.AdvTextOut(5, 5, QStringLiteral("ab").constData(), 2, 1, 0x0000FF, 1, 0xFF0000);
    const auto lines = r.rec->OfKind(TCanvasOpKind::Line);
    ASSERT_EQ(lines.size(), 3u); // a two-line underline band and one strike-out line
    const int b = r.canvas.Baseline();
    EXPECT_DOUBLE_EQ(lines[0].P1.x(), 10);
    EXPECT_DOUBLE_EQ(lines[0].P2.x(), 10 + std::nearbyint(w * 2) + 0.5);
    EXPECT_DOUBLE_EQ(lines[0].P1.y(), 10 + b + 2 + 1);
    EXPECT_EQ(lines[0].Stroke.Color, 0xFFFF0000u);
    EXPECT_DOUBLE_EQ(lines[2].P1.y(), 10 + b / 2 + b / 4 + 1);
    EXPECT_EQ(lines[2].Stroke.Color, 0xFF0000FFu);
}

TEST(CanvasShapes, CalcTextMeasuresTheWholeWrappedHeight)
{
    TDibCanvas canvas;
    QString text;
    for (int i = 0; i < 80; ++i)
        text += QStringLiteral("word ");
    const float h = canvas.CalcText(QRectF(0, 0, 40, 10), text);
    EXPECT_GT(h, 500); // not cut at the layout box
}

TEST(CanvasPixels, MarkupColoursReachTheBitmap)
{
    TDibCanvas canvas;
    canvas.SetCanvasSize(200, 40);
    canvas.SetScaleFactor(1);
    canvas.SetFont(TCanvasFont{QStringLiteral("DejaVu Sans"), 16, 0});
    ASSERT_TRUE(canvas.BeginScene());
    canvas.Clear();
    QRectF rect(0, 0, 200, 40);
    canvas.DrawFormatText(rect, QStringLiteral("~C0000FFHHH~C000000"), TDibFontDrawTextOptions{});
    canvas.EndScene();
    const QImage& img = *canvas.Bitmap();
    int blue = 0, other = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qAlpha(p) == 0)
                continue;
            if (qBlue(p) > 0 && qRed(p) == 0 && qGreen(p) == 0)
                ++blue;
            else
                ++other;
            EXPECT_LT(x, 100) << "ink far right of three letters";
        }
    EXPECT_GT(blue, 20);
    EXPECT_EQ(other, 0);
}

// ---- bitmap fonts ----

namespace {

class CanvasDibFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const lumora::fonttest::SyntheticFont font;
        std::vector<TFontPackageFont> fonts{{10, false, false, font.file()}};
        const QByteArray pack = BuildFontPackage(QStringLiteral("Synthetic"), fonts);
        ASSERT_FALSE(pack.isEmpty());
        QFile f(dir.path() + QStringLiteral("/synthetic.dfp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pack);
        f.close();
        manager = std::make_unique<TDibFontManager>();
        manager->AutoRegisterPackages(dir.path());
    }
    void TearDown() override { manager.reset(); }

    QTemporaryDir dir;
    std::unique_ptr<TDibFontManager> manager;
    lumora::fonttest::SyntheticFont glyphs;
};

} // namespace

TEST_F(CanvasDibFont, TextGoesThroughTheBitmapFontInPixels)
{
    {
        RecordedCanvas r(2);
        r.canvas.SetFont(TCanvasFont{QStringLiteral("Synthetic"), 10, 0});
        r.canvas.SetUseDibFont(true);
        ASSERT_NE(r.canvas.DibFont(), nullptr);
        EXPECT_EQ(r.canvas.Baseline(), lumora::fonttest::SyntheticFont::kBaseline);
        r.canvas.SetViewPort(10, 0);
        const float w = r.canvas.TextOut(5, 0, QStringLiteral("A"));
        const auto bitmaps = r.rec->OfKind(TCanvasOpKind::Bitmap);
        ASSERT_EQ(bitmaps.size(), 1u);
        EXPECT_DOUBLE_EQ(bitmaps[0].Dst.x(), 30);
        EXPECT_DOUBLE_EQ(bitmaps[0].Src.x(), glyphs.xOf('A' - 0x20));
        EXPECT_FLOAT_EQ(w, glyphs.widthOf('A' - 0x20) / 2.0f);
        EXPECT_FLOAT_EQ(r.canvas.TextWidth(QStringLiteral("A")), w);

        // Super- and subscript move by a third and a quarter of the baseline (8).
        r.canvas.SetScriptMode(1);
        r.canvas.TextOut(0, 10, QStringLiteral("A"));
        EXPECT_DOUBLE_EQ(r.rec->Ops.back().Dst.y(), 20 - 8 / 3);
        r.canvas.SetScriptMode(-1);
        r.canvas.TextOut(0, 10, QStringLiteral("A"));
        EXPECT_DOUBLE_EQ(r.rec->Ops.back().Dst.y(), 20 + 8 / 4);
        r.canvas.SetScriptMode(0);

        // Style changes take the other slots; the symbol family goes to the system font.
        r.canvas.SetFontStyle(fsBold);
        EXPECT_NE(r.canvas.DibFont(), nullptr);
        r.canvas.SetFontFamily(QString::fromLatin1(kSymbolFamily));
        EXPECT_EQ(r.canvas.DibFont(), nullptr);
        r.canvas.SetFontFamily(QStringLiteral("Synthetic"));
        EXPECT_NE(r.canvas.DibFont(), nullptr);

        // Markup draws glyph by glyph.
        const size_t before = r.rec->OfKind(TCanvasOpKind::Bitmap).size();
        QRectF rect(0, 0, 190, 90);
        r.canvas.DrawFormatText(rect, QStringLiteral("ab ~Bcd~B"), TDibFontDrawTextOptions{dtoWordBreak});
        EXPECT_EQ(r.rec->OfKind(TCanvasOpKind::Bitmap).size(), before + 5); // the space has ink too
        EXPECT_FALSE(manager->ObjList().empty());
    }
    // Every request was released with the canvases.
    EXPECT_TRUE(manager->ObjList().empty());
}

TEST_F(CanvasDibFont, SymbolSpansKeepTheBitmapFonts)
{
    RecordedCanvas r;
    r.canvas.SetFont(TCanvasFont{QStringLiteral("Synthetic"), 10, 0});
    r.canvas.SetUseDibFont(true);
    TDibFont* font = r.canvas.DibFont();
    ASSERT_NE(font, nullptr);
    // Two colours: the second is a tinted copy in the font's colour cache.
    r.canvas.SetTextColor(0x0000FF);
    r.canvas.SetTextColor(0xFF0000);
    ASSERT_NE(font->ColorItem(1), nullptr);
    QRectF rect(0, 0, 300, 90);
    r.canvas.DrawFormatText(rect, QStringLiteral("ab ~Ya~Y cd ~Yb~Y ef"), TDibFontDrawTextOptions{dtoWordBreak});
    // The symbol letters went to the system font, the rest to the same bitmap font, which
    // was neither given back nor loaded again (its colour cache is still there).
    const auto texts = r.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, QString(QChar(0x03B1)));
    // In the pixel size of the 10-pixel bitmap font around it: 7.5 points at 96 per inch.
    EXPECT_DOUBLE_EQ(texts[0].Font.pointSizeF(), 7.5);
    EXPECT_EQ(r.canvas.DibFont(), font);
    EXPECT_NE(font->ColorItem(1), nullptr);
    EXPECT_EQ(manager->ObjList().size(), 1u);
}

TEST_F(CanvasDibFont, CanvasesSharingAFontDrawInTheirOwnColours)
{
    // Two controls' canvases get the one shared font of the family; each draws its text in
    // its own colour whatever the other set last (or cleaned away when it let go).
    auto inkOf = [](TDibCanvas& c) {
        const QImage& img = *c.Bitmap();
        QRgb ink = 0;
        for (int y = 0; y < img.height() && !ink; ++y)
            for (int x = 0; x < img.width() && !ink; ++x)
                if (qAlpha(img.pixel(x, y)) == 255)
                    ink = img.pixel(x, y);
        return ink;
    };
    TDibCanvas red, blue;
    for (TDibCanvas* c : {&red, &blue}) {
        c->SetCanvasSize(60, 20);
        c->SetFont(TCanvasFont{QStringLiteral("Synthetic"), 10, 0});
        c->SetUseDibFont(true);
    }
    ASSERT_NE(red.DibFont(), nullptr);
    ASSERT_EQ(red.DibFont(), blue.DibFont());
    red.SetTextColor(0x0000FF);
    blue.SetTextColor(0xFF0000);
    for (int round = 0; round < 2; ++round) {
        for (TDibCanvas* c : {&red, &blue}) {
            ASSERT_TRUE(c->BeginScene());
            c->Clear();
            c->TextOut(0, 0, QStringLiteral("AB"));
            c->EndScene();
        }
        EXPECT_EQ(inkOf(red), qRgb(255, 0, 0)) << round;
        EXPECT_EQ(inkOf(blue), qRgb(0, 0, 255)) << round;
        // A third user lets go of the font: it is cleaned, the others still draw right.
        TDibFont* extra = manager->CreateFont(QStringLiteral("Synthetic"), 10, false, false);
        manager->DeleteFont(extra);
    }
    // The markup paths too: DrawText and the drawing of marked-up text.
    ASSERT_TRUE(red.BeginScene());
    red.Clear();
    red.DrawText(QRectF(0, 0, 60, 20), QStringLiteral("AB"), TDibFontDrawTextOptions{});
    red.EndScene();
    EXPECT_EQ(inkOf(red), qRgb(255, 0, 0));
}

TEST_F(CanvasDibFont, FontsOutliveTheCanvasesThatDrewWithThem)
{
    // A canvas spreads its justification through the font while it measures and draws;
    // once it is gone the font (still held by another canvas, or a caller's own font)
    // reads nothing of it.
    auto own = std::make_unique<TDibFont>();
    ASSERT_TRUE(own->LoadFromBuffer(glyphs.file()));
    const QString line = QStringLiteral("a b c");
    TDibCanvas keeper;
    keeper.SetFont(TCanvasFont{QStringLiteral("Synthetic"), 10, fsUnderline});
    keeper.SetUseDibFont(true);
    TDibFont* shared = keeper.DibFont();
    ASSERT_NE(shared, nullptr);
    const float plain = keeper.TextWidth(line);
    {
        auto gone = std::make_unique<TDibCanvas>();
        gone->SetFont(TCanvasFont{QStringLiteral("Synthetic"), 10, 0});
        gone->SetUseDibFont(true);
        ASSERT_EQ(gone->DibFont(), shared);
        gone->SetScriptMode(1); // superscript, and justified
        gone->SetTextJustification(4, 2);
        ASSERT_TRUE(gone->BeginScene());
        gone->TextOut(0, 0, line);
        gone->EndScene();
        EXPECT_GT(gone->TextWidth(line), 0);

        auto other = std::make_unique<TDibCanvas>();
        other->SetDibFont(own.get());
        other->SetTextJustification(4, 2);
        ASSERT_TRUE(other->BeginScene());
        other->TextOut(0, 0, line);
        other->EndScene();
    }
    // The other canvas's script mode and justification stay with it.
    EXPECT_FLOAT_EQ(keeper.TextWidth(line), plain);
    EXPECT_GT(keeper.CalcText(QRectF(0, 0, 100, 100), line), 0);
    EXPECT_FLOAT_EQ(shared->TextWidth(line), plain);
    EXPECT_GT(own->TextWidth(line), 0);
    EXPECT_TRUE(shared->Underline); // the keeper's underlined style
}

TEST_F(CanvasDibFont, RandomMarkupBalancesTheSharedFonts)
{
    // Styles, symbol spans and scripts switch fonts word by word; whatever the text, every
    // font taken from the manager is given back with the canvases.
    const QString alphabet = QString::fromUtf16(u"~~~~ab -/\r\t\u2013BIUMNYYC0_-E\u1EA0");
    std::uint32_t seed = 7;
    auto next = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    {
        RecordedCanvas r(2);
        TDibCanvas other;
        for (TDibCanvas* c : {&r.canvas, &other}) {
            c->SetFont(TCanvasFont{QStringLiteral("Synthetic"), 5, 0});
            c->SetUseDibFont(true);
            ASSERT_NE(c->DibFont(), nullptr);
        }
        for (int n = 0; n < 300; ++n) {
            QString s;
            const int len = int(next() % 30);
            for (int i = 0; i < len; ++i)
                s += alphabet[qsizetype(next() % std::uint32_t(alphabet.size()))];
            QRectF rect(0, 0, (n % 3) ? 20 : 150, 50);
            const auto opts = (n % 2) ? TDibFontDrawTextOptions{dtoWordBreak}
                                      : TDibFontDrawTextOptions{dtoWordBreak, dtoCalculate};
            EXPECT_GT(r.canvas.DrawFormatText(rect, s, opts), 0) << s.toStdString();
            r.rec->Ops.clear();
            EXPECT_GT(other.TextWidth(QStringLiteral("ab")), 0);
        }
        EXPECT_EQ(r.canvas.Font().Family, "Synthetic");
        EXPECT_LE(manager->ObjList().size(), 4u);
    }
    EXPECT_TRUE(manager->ObjList().empty());
}

TEST_F(CanvasDibFont, UseCountsBalanceOverScaleAndSizeChanges)
{
    {
        TDibCanvas a;
        TDibCanvas b;
        for (TDibCanvas* c : {&a, &b}) {
            c->SetFont(TCanvasFont{QStringLiteral("Synthetic"), 10, 0});
            c->SetUseDibFont(true);
        }
        a.SetScaleFactor(2);
        a.SetFontSize(14);
        b.SetFontStyle(fsItalic);
        b.SetUseDibFont(false);
        b.SetUseDibFont(true);
        ASSERT_NE(a.DibFont(), nullptr);
        ASSERT_NE(b.DibFont(), nullptr);
    }
    EXPECT_TRUE(manager->ObjList().empty());
}

TEST_F(CanvasDibFont, ExternalFontStaysUntilRejected)
{
    auto own = std::make_unique<TDibFont>();
    ASSERT_TRUE(own->LoadFromBuffer(glyphs.file()));
    RecordedCanvas r;
    r.canvas.SetFont(TCanvasFont{QStringLiteral("Synthetic"), 10, fsBold});
    r.canvas.SetUseDibFont(true);
    r.canvas.SetDibFont(own.get());
    r.canvas.SetFontSize(30); // a caller's font is kept
    EXPECT_EQ(r.canvas.DibFont(), own.get());
    r.canvas.RejectExternalDibFont();
    EXPECT_NE(r.canvas.DibFont(), own.get());
    EXPECT_EQ(r.canvas.Font().Style, 0);
}

TEST_F(CanvasDibFont, MarkupWrapsAtTheBitmapFontsWidths)
{
    RecordedCanvas r;
    r.canvas.SetFont(TCanvasFont{QStringLiteral("Synthetic"), 10, 0});
    r.canvas.SetUseDibFont(true);
    ASSERT_NE(r.canvas.DibFont(), nullptr);
    // Exactly wide enough for "aaa bbb": the space after it and "ccc" go on.
    const float fit = r.canvas.TextWidth(QStringLiteral("aaa bbb"));
    QRectF rect(0, 0, fit, 100);
    const float h = r.canvas.DrawFormatText(rect, QStringLiteral("aaa bbb ccc"),
                                            TDibFontDrawTextOptions{dtoWordBreak});
    std::map<double, int> glyphsPerLine;
    for (const TCanvasOp& op : r.rec->OfKind(TCanvasOpKind::Bitmap))
        ++glyphsPerLine[op.Dst.y()];
    ASSERT_EQ(glyphsPerLine.size(), 2u);
    EXPECT_EQ(glyphsPerLine.begin()->second, 8); // "aaa bbb " with its space
    EXPECT_EQ(glyphsPerLine.rbegin()->second, 3);
    EXPECT_FLOAT_EQ(h, 2 * r.canvas.LineHeight());
    // The second line starts one line height below the first.
    EXPECT_DOUBLE_EQ(glyphsPerLine.rbegin()->first - glyphsPerLine.begin()->first, r.canvas.LineHeight());
}

TEST(CanvasMarkup, RandomMarkupOnTheRealCanvasEnds)
{
    const QString alphabet = QString::fromUtf16(u"~~~ab -/\\\r\n\t\u2013BIUMNYCcEePL0_Q12\u1EA0");
    std::uint32_t seed = 99;
    auto next = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    RecordedCanvas r(2);
    for (int n = 0; n < 400; ++n) {
        QString s;
        const int len = int(next() % 30);
        for (int i = 0; i < len; ++i)
            s += alphabet[qsizetype(next() % std::uint32_t(alphabet.size()))];
        QRectF rect(0, 0, (n % 3) ? 30 : 200, 50);
        const auto opts = (n % 2) ? TDibFontDrawTextOptions{dtoWordBreak}
                                  : TDibFontDrawTextOptions{dtoWordBreak, dtoCalculate};
        const float h = r.canvas.DrawFormatText(rect, s, opts);
        EXPECT_GT(h, 0) << s.toStdString();
        r.rec->Ops.clear();
    }
    EXPECT_EQ(r.canvas.ScriptMode(), 0);
}
