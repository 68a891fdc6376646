// The colour selector frame on a form: picking hue and saturation, lightness and opacity,
// the page it switches to, levels, and the shared recent colours.

#include "controls/colour_selector.h"

#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::controls;

namespace {

// A form with one selector frame at (4, 4) and a counter of its OnChanged events. The form owns
// the frame and frees it. The handler points back at this object, so it must not be copied or
// moved. Tests that count events set the counter to zero after their own preparation, since
// SetColor raises the event too.
struct SelectorOnForm {
    ui::TForm form;
    TColorSelectorFrm* frame = nullptr;
    int changed = 0;
    SelectorOnForm()
    {
        form.SetBounds(0, 0, 340, 410);
        frame = new TColorSelectorFrm(&form);
        frame->SetParent(&form);
        frame->SetPosition(4, 4);
        frame->OnChanged = [this](ui::TObject*) { ++changed; };
    }
    // The point matters here: on the picker and the bar, x and y decide which colour is chosen.
    void Click(ui::TControl* c, float x, float y)
    {
        const QPointF p = c->LocalToAbsolute(QPointF(x, y));
        form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
        form.HandleMouseUp(ui::TMouseButton::Left, ui::ssLeft, p);
    }
};

TEST(ColorSelector, PickerCornerGivesRedAndTheCustomPage)
{
    SelectorOnForm f;
    f.frame->Pages()->SetActivePage(TColorSelectorFrm::kCustomPage);
    f.Click(f.frame->Picker(), 0, 0);
    // Not quite pure red. Pure red is a cell of the table and would switch to the standard page;
    // this colour isn't, so the custom page stays.
    EXPECT_EQ(f.frame->Color(), 0xFFFF0101u);
    EXPECT_EQ(f.frame->NewColor()->Color(), 0xFFFF0101u);
    EXPECT_EQ(f.changed, 1);
    EXPECT_EQ(f.frame->Pages()->ActivePage(), TColorSelectorFrm::kCustomPage);
    // Marker at H - 9, 246 - S of the colour as the HLS model reads it back.
    int h, l, s;
    // The marker follows the hue and saturation calculated back from the colour. Rounding can make
    // them differ from the clicked ones, so the test calculates them the same way and doesn't use
    // the point (0, 0).
    base::RGBToHLS(base::AlphaToColor(0xFFFF0101u), h, l, s);
    EXPECT_EQ(f.frame->Picker()->Marker()->Position(), QPointF(h - 9, 246 - s));
    test::SaveTestOutput(f.form.PaintToImage(), "colour_selector_custom");
}

TEST(ColorSelector, BarEndsAndOpacity)
{
    SelectorOnForm f;
    f.frame->Pages()->SetActivePage(TColorSelectorFrm::kCustomPage);
    f.frame->SetColor(0xFF3366CCu);
    f.changed = 0;
    // The bar runs from white at row 0 to black at row 255.
    f.Click(f.frame->Bar(), 10, 255);
    EXPECT_EQ(f.frame->Color(), 0xFF000000u);
    f.frame->SetColor(0xFF3366CCu);
    f.Click(f.frame->Bar(), 10, 0);
    EXPECT_EQ(f.frame->Color(), 0xFFFFFFFFu);
    // Two clicks on the bar and the SetColor between them: 3.
    EXPECT_EQ(f.changed, 3);
    // The indicator points at the lightness.
    EXPECT_EQ(f.frame->Indicator()->Position().y(), f.frame->Bar()->Position().y() + 0 - 8);

    // Opacity: the new-colour swatch follows, no change is reported.
    f.frame->AlphaTrackBar()->SetValue(0.5f);
    // 0.5 * 255 = 127.5, rounded up to 128, which is 0x80.
    EXPECT_EQ(f.frame->Color(), 0x80FFFFFFu);
    EXPECT_EQ(f.frame->NewColor()->Color(), 0x80FFFFFFu);
    EXPECT_EQ(f.changed, 3);
}

TEST(ColorSelector, TableColourShowsTheStandardPage)
{
    SelectorOnForm f;
    f.frame->Pages()->SetActivePage(TColorSelectorFrm::kCustomPage);
    // The arguments are hue, lightness, saturation. At lightness 255 the other two make no
    // difference.
    f.frame->SetColorHLS(12, 255, 40); // full lightness: white, the table's last cell
    EXPECT_EQ(f.frame->Pages()->ActivePage(), TColorSelectorFrm::kStandardPage);
    // Row 15, column 15: 15 * 16 + 15 = 255.
    EXPECT_EQ(f.frame->Table()->ColorIndex(), 255);
    // Picking in the table sets the colour.
    f.Click(f.frame->Table(), 2 + 7 * 20 + 5, 2 + 9 * 20 + 5);
    EXPECT_EQ(f.frame->Color(), 0xFFFF0000u);
    test::SaveTestOutput(f.form.PaintToImage(), "colour_selector_standard");
}

TEST(ColorSelector, LevelsStepThePickerAndTheBar)
{
    SelectorOnForm f;
    f.frame->Pages()->SetActivePage(TColorSelectorFrm::kCustomPage);
    f.frame->SetLevel(16);
    // Level 16 paints pixels 0 to 15 in one colour; the next block starts at 16.
    EXPECT_EQ(f.frame->Picker()->Image().pixel(0, 0), f.frame->Picker()->Image().pixel(15, 15));
    EXPECT_NE(f.frame->Picker()->Image().pixel(0, 0), f.frame->Picker()->Image().pixel(16, 0));
    EXPECT_EQ(f.frame->Bar()->LightnessAt(0), 240);
    // Row 20 is in the second block, so it has 240 - 16 = 224.
    EXPECT_EQ(f.frame->Bar()->LightnessAt(20), 224);
    // H = (x div n) n - 1, S = (256 div n - y div n) n - 1.
    int h = -1, s = -1;
    // The test puts its own handler on the picker to see the raw hue and saturation; the lightness
    // between them is ignored.
    f.frame->Picker()->OnPick = [&](int ph, int, int ps) { h = ph; s = ps; };
    f.Click(f.frame->Picker(), 40, 40);
    // 40 div 16 = 2, and 2 * 16 - 1 = 31.
    EXPECT_EQ(h, 31);
    EXPECT_EQ(s, 223); // (16 - 2) 16 - 1
}

TEST(ColorSelector, SelColorAndUseAlpha)
{
    SelectorOnForm f;
    // A lower opacity is set first to show that SetSelColor, whose colour has no opacity, puts the
    // bar back to 1.
    f.frame->AlphaTrackBar()->SetValue(0.25f);
    f.frame->SetSelColor(base::RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(f.frame->Color(), 0xFF123456u);
    EXPECT_EQ(f.frame->AlphaTrackBar()->Value(), 1);
    EXPECT_EQ(f.frame->SelColor(), base::RGB(0x12, 0x34, 0x56));
    // The recent colours move up into the opacity's place, and back under it.
    f.frame->SetUseAlpha(false);
    EXPECT_FALSE(f.frame->AlphaTrackBar()->Visible());
    EXPECT_EQ(f.frame->Previous(0)->Parent()->Position().y(), 268);
    f.frame->SetUseAlpha(true);
    // The row returns to 289, below the bar's place: 19 and a gap of 2.
    EXPECT_EQ(f.frame->Previous(0)->Parent()->Position().y(), 268 + 19 + 2);
}

TEST(ColorSelector, WheelLeafsPages)
{
    SelectorOnForm f;
    bool handled = false;
    // 120 is one notch of the wheel; a negative value goes to the next page, a positive one back.
    f.frame->Pages()->MouseWheel(0, -120, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(f.frame->Pages()->ActivePage(), 1);
    f.frame->Pages()->MouseWheel(0, 120, handled);
    EXPECT_EQ(f.frame->Pages()->ActivePage(), 0);
}

TEST(RecentColors, KeepsTheLastSixAndNeverBlack)
{
    // The list is shared by the whole process, so it is cleared before and after.
    recent_colors::Reset();
    recent_colors::Add(0xFF000000u);
    EXPECT_EQ(recent_colors::Count(), 0);
    // Seven colours go into six places: the first, ending in 01, drops out and the rest stay
    // oldest first.
    for (TAlphaColor c = 1; c <= 7; ++c)
        recent_colors::Add(0xFF100000u + c);
    const std::array<TAlphaColor, 6> expected = {0xFF100002u, 0xFF100003u, 0xFF100004u,
                                                 0xFF100005u, 0xFF100006u, 0xFF100007u};
    EXPECT_EQ(recent_colors::Entries(), expected);
    // A colour already in the list is neither added again nor moved to the end.
    recent_colors::Add(0xFF100004u);
    EXPECT_EQ(recent_colors::Entries(), expected);
    SelectorOnForm f;
    // The swatches are filled from the shared list; the last one, number 5, shows the newest
    // colour.
    f.frame->UpdatePreviousColors();
    EXPECT_EQ(f.frame->Previous(5)->Color(), 0xFF100007u);
    recent_colors::Reset();
}

} // namespace
