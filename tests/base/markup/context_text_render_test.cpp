// When a text renderer counts its font as changed.

#include "base/markup/dib_context_text_render.h"

#include <gtest/gtest.h>

using namespace lumora::base;

namespace {

// Counts the calls that SetFont makes to the font hooks; the measuring and drawing overrides
// return 0 because no check here depends on metrics.
class CountingRender : public TQRTTextRender {
public:
    int applied = 0;
    int released = 0;
    void ApplyFont() override { ++applied; }
    void ReleaseFont() override { ++released; }
    float CharWidth(QChar) override { return 0; }
    float TextWidth(const QString&) override { return 0; }
    float TextHeight() override { return 0; }
    float DrawText(TCanvas*, float, float, const QString&, TColor) override { return 0; }
};

} // namespace

TEST(TextRender, SetFontAppliesOnlyRealChanges)
{
    CountingRender r;
    EXPECT_EQ(r.CurrentSettings().Family, "Arial");
    EXPECT_EQ(r.applied, 0); // defaults are stored, not applied
    struct Step {
        const char* family;
        float size;
        TFontStyles style;
        float scale;
        bool changes;
    };
    // The rows run on one renderer, so each is judged against the settings left by those before it
    // and their order matters. Size, style, scale and family change in turn, then the last row
    // repeats its predecessor.
    const Step steps[] = {
        {"Arial", 12.005f, 0, 1.00005f, false}, // within the tolerances
        {"Arial", 12.02f, 0, 1, true},
        {"Arial", 12.02f, fsBold, 1, true},
        {"Arial", 12.02f, fsBold, 1.001f, true},
        {"Tahoma", 12.02f, fsBold, 1.001f, true},
        {"Tahoma", 12.02f, fsBold, 1.001f, false},
    };
    int expected = 0;
    for (const Step& s : steps) {
        r.SetFont(QString::fromLatin1(s.family), s.size, s.style, s.scale);
        // The running total goes 0, 1, 2, 3, 4, 4, so an extra or missed apply shows at its own
        // row.
        expected += s.changes ? 1 : 0;
        EXPECT_EQ(r.applied, expected) << s.family << " " << s.size;
        // Releases keep pace with applies from the first real change, although no ApplyFont call
        // preceded it.
        EXPECT_EQ(r.released, expected);
    }
    EXPECT_FLOAT_EQ(r.CurrentSettings().Size, 12.02f);
    EXPECT_EQ(r.CurrentSettings().Style, fsBold);
}
