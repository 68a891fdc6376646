// The real font engine: character formats measure and draw with the system fonts and with
// the shipped bitmap fonts.

#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/font_engine.h"

#include "base/draw/canvas_painter.h"
#include "base/font/font_manager.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetricsF>

namespace lumora::editor {
namespace {

int inkedPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 0;
    return n;
}

TEST(QtFontEngine, SystemAndBitmapFontsMeasureAndDraw)
{
    TQtFontEngine engine;
    TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    info.eiScale = 1;
    TCharFormat f;
    f.SetFaceName(QStringLiteral("Arial"));
    f.ftHeight = 14;
    TFontItem& sys = *info.eiFonts->GetFormatItem(info.eiFonts->SearchFont(f));
    ASSERT_TRUE(sys.HasSystemFont());
    EXPECT_GT(sys.FontHeight(), 14);
    EXPECT_GT(sys.Baseline(), 10);
    EXPECT_GT(sys.TextWidth(QStringLiteral("abc")), sys.TextWidth(QStringLiteral("ab")));
    EXPECT_NEAR(sys.TextWidth(QStringLiteral("a ")) - sys.TextWidth(QStringLiteral("a")), sys.CharWidth(QChar(u' ')), 0.01);

    QImage img = base::MakeBitmap(240, 60);
    {
        base::TPainterCanvas canvas(&img);
        canvas.BeginScene();
        const QString text = QString::fromUtf16(u"Học tiếng Anh");
        sys.SetTextColor(0x00802010);
        sys.TextOut(&canvas, text.constData(), int(text.size()), 4, 22);

        const QString fonts = qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/Fonts");
        if (QDir(fonts).exists()) {
            base::CurrentFontManager()->AutoRegisterPackages(fonts);
            info.eiUseDibFont = true;
            TCharFormat b;
            b.SetFaceName(QStringLiteral("Segoe UI"));
            b.ftHeight = 12;
            TFontItem& bm = *info.eiFonts->GetFormatItem(info.eiFonts->SearchFont(b));
            EXPECT_TRUE(bm.HasBitmapFont());
            if (bm.HasBitmapFont()) {
                EXPECT_GT(bm.FontHeight(), 8);
                const double w = bm.TextWidth(text.constData(), int(text.size()));
                EXPECT_GT(w, 40);
                EXPECT_DOUBLE_EQ(bm.TextOut(&canvas, text.constData(), int(text.size()), 4, 50), w);
            }
        }
        canvas.EndScene();
    }
    EXPECT_GT(inkedPixels(img), 50);
    test::SaveTestOutput(img, QStringLiteral("editor_model_fonts"));
}

TEST(QtFontEngine, OneCharacterWidthsAreTheMetricsOwnAndStayTheSame)
{
    // The widths of single characters are kept per font once measured: each must still be
    // the metrics' own answer, whichever table holds it, asked once or many times.
    TQtFontEngine engine;
    TSystemFontRequest r;
    r.Family = QStringLiteral("DejaVu Sans");
    r.PixelSize = 16;
    const auto font = engine.CreateSystemFont(r);
    ASSERT_TRUE(font);
    const QFontMetricsF metrics(font->Font(), &base::MetricsDevice());
    const char16_t chars[] = {u'a', u'W', u' ', u'0', 0x7F, 0xC0, 0x1A1, 0x24F, 0x250, 0x300,
                              0x1DFF, 0x1E00, 0x1EA1, 0x1EEF, 0x1EFF, 0x1F00, 0x4E2D, 0xFFFD};
    for (int round = 0; round < 2; ++round) {
        for (char16_t c : chars) {
            const QChar ch(c);
            EXPECT_DOUBLE_EQ(font->TextWidth(QStringView(&ch, 1)), metrics.horizontalAdvance(QString(ch)))
                << std::hex << int(c) << " round " << round;
        }
    }
    // Runs are measured whole, as before.
    const QString run = QString::fromUtf16(u"Việt");
    EXPECT_DOUBLE_EQ(font->TextWidth(run), metrics.horizontalAdvance(run));
}

} // namespace
} // namespace lumora::editor
