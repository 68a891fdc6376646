// Damaged font files and packages: every mutation gives a failure result or a valid font,
// never a crash or a read outside the data (ASan and UBSan watch).
#include "font/font_fixtures.h"

#include "base/draw/canvas_painter.h"
#include "base/font/dib_font.h"
#include "base/font/font_manager.h"

#include "support/byte_mutator.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora::base;
using namespace lumora::fonttest;

namespace {

// Uses whatever was read: every glyph of the map is measured and drawn.
void exercise(TDibFont& font)
{
    QImage target = MakeBitmap(64, 64);
    TPainterCanvas canvas(&target);
    canvas.BeginScene();
    font.Underline = true;
    font.StrokeStyle = 2;
    font.Shadow = true;
    font.Outline = true;
    QString all;
    // A step of 3 gives 187 codes, from 0x20 up to 0x24E. The range runs past Latin-1, so the slot
    // lookup also meets codes that have no slot at code - 0x20.
    for (char16_t c = 0x20; c < 0x250; c += 3)
        all += QChar(c);
    for (const TDibFontComposite& c : kDibFontComposites)
        all += QChar(c.code);
    font.TextWidth(all);
    font.WriteText(all, &canvas, 0, 0);
    font.SetFontColor(RGB(1, 2, 3));
    // This second draw follows the colour change, and its box is only 30 wide, so line breaking
    // works on whatever widths the damaged header gave.
    font.DrawText(&canvas, QRectF(0, 0, 30, 60), all, {dtoWordBreak});
    canvas.EndScene();
}

} // namespace

TEST(FontCorruption, CurrentGenerationFiles)
{
    // A font with all three images, and a small one so that mutations reach the images often.
    const QByteArray big = SyntheticFont().file(2 | 4 | 8);
    // Each image holds 6 x 3 = 18 alpha bytes and the mask 2 | 4 announces two images, so the file
    // is consistent before it is mutated.
    const QByteArray small = handGen4Header("S", 4, 3, 2, 1, 6, {{0, 0, 0, 2}, {33, 2, 0, 3, 1, 1}, {237, 5, 1, 1}},
                                            {{0, 1, -2}}, 2 | 4)
        + handAlphaImage(6, 3, QByteArray(18, char(200))) + handAlphaImage(6, 3, QByteArray(18, char(9)));
    for (const QByteArray& original : {big, small}) {
        const int runs = lumora::test::runCorruption(original, 1500, [](const QByteArray& bytes) {
            TDibFont font;
            if (font.LoadFromBuffer(bytes))
                exercise(font);
            // The name is read by a separate path over a stream, so it is tried on every mutation,
            // including those the loader refused.
            QBuffer buf;
            buf.setData(bytes);
            buf.open(QIODevice::ReadOnly);
            TDibFont::GetFontname(&buf);
        });
        EXPECT_EQ(runs, 1500);
    }
}

TEST(FontCorruption, OlderGenerationFiles)
{
    // Width 7 is not a multiple of 4, so each generation 3 raster row carries one padding byte.
    const QByteArray alpha(2 * 7, char(0x80));
    const QByteArray gen3 = handGen3("Old", 2, 7, {{33, 0, 0, 3, -1, 1}, {34, 3, 0, 4}}, {{1, 1, -1}}, 2 | 8, {alpha, alpha});
    const int runs = lumora::test::runCorruption(gen3, 2000, [](const QByteArray& bytes) {
        TDibFont font;
        if (font.LoadFromBuffer(bytes))
            exercise(font);
    });
    EXPECT_EQ(runs, 2000);
}

TEST(FontCorruption, PackagesAndContainers)
{
    QTemporaryDir dir;
    const QByteArray font = handGen4Header("P", 2, 2, 1, 0, 4, {{33, 0, 0, 2}}, {}, 2)
        + handAlphaImage(4, 2, QByteArray(8, char(255)));
    std::vector<TFontPackageFont> fonts = {{12, false, false, font}, {14, true, false, font}};
    const QByteArray package = BuildFontPackage(QStringLiteral("Pack;Other"), fonts);
    // The container head is 6 + 12 = 18 bytes: a mark, a 16-bit 1, a 64-bit offset and a 32-bit
    // length. The offset 18 equals the size of the head, so the package appended below starts
    // right there.
    QByteArray container(6 + 12, '\0');
    std::memcpy(container.data(), "CPFD", 4);
    writeU16(container.data() + 4, 1);
    writeU64(container.data() + 6, 18);
    writeU32(container.data() + 14, std::uint32_t(package.size()));
    container += package;

    const QString file = dir.filePath("p.dfp");
    auto write = [&](const QByteArray& bytes) {
        QFile f(file);
        // Truncate is needed because a mutation may be shorter than the one before, whose tail
        // would otherwise stay in the file. A failed ASSERT leaves only this lambda, not the test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    auto use = [](TDibFontManager& m) {
        // The package holds 12 and 14; 0 and 70000 are sizes it lacks, and 70000 does not even fit
        // in 16 bits.
        for (int size : {0, 12, 14, 70000}) {
            TDibFont* f = m.CreateFont(QStringLiteral("pack"), size, size == 14, false);
            if (f)
                exercise(*f);
            m.DeleteFont(f);
        }
    };
    lumora::test::runCorruption(package, 1000, [&](const QByteArray& bytes) {
        write(bytes);
        // A new manager for each mutation keeps earlier registrations out of the result.
        TDibFontManager m;
        m.AutoRegisterPackages(dir.path());
        use(m);
        std::unique_ptr<TDibFont> f = LoadPackageFontBySizeText(file, QStringLiteral("14 B"));
        if (f)
            exercise(*f);
    });
    lumora::test::runCorruption(container, 1000, [&](const QByteArray& bytes) {
        write(bytes);
        TDibFontManager m;
        m.RegisterFromContainer(file);
        use(m);
    });
}
