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

} // namespace
} // namespace lumora::editor
