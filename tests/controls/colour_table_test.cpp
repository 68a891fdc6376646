// The colour table's palette, geometry and picking, the opacity track bar, and the colour
// conversions the pickers draw with, against values worked out by hand.

#include "controls/colour_table.h"

#include "platform/ui/form.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::controls;

namespace {

struct HslCase {
    int h, s, l;          // picker values, 0..255
    TAlphaColor expected; // opaque
};

// HSL(h/255, s/255, l/255) worked by hand: q = l < 1/2 ? l (1 + s) : l + s - l s,
// p = 2 l - q; each channel from the hue third it falls in, times 255, rounded.
TEST(ColourConversions, PickerHslTable)
{
    const HslCase cases[] = {
        {0, 255, 128, 0xFFFF0101u},   // the picker's corner: q = 1, p = 1/255
        {85, 255, 128, 0xFF01FF01u},  // a third of the way round: green
        {170, 255, 128, 0xFF0101FFu}, // two thirds: blue
        {255, 255, 128, 0xFFFF0101u}, // the wheel's end wraps to red
        {0, 0, 128, 0xFF808080u},     // grey: 127.5 rounds to the even 128
        {170, 0, 0, 0xFF000000u},     // the dark end of the lightness range
        {40, 200, 255, 0xFFFFFFFFu},  // the light end, whatever the hue
        {0, 255, 0, 0xFF000000u},
    };
    for (const HslCase& c : cases)
        EXPECT_EQ(HslToAlphaColor255(c.h, c.s, c.l), c.expected) << c.h << ',' << c.s << ',' << c.l;
    // Unit-range forms: yellow at a sixth, and (0.5, 0.5, 0.25) = (32, 96, 96).
    EXPECT_EQ(HslToAlphaColor(1.0 / 6, 1, 0.5), 0xFFFFFF00u);
    EXPECT_EQ(HslToAlphaColor(0.5, 0.5, 0.25), 0xFF206060u);
    // Out-of-range saturation and lightness are limited, not wrapped.
    EXPECT_EQ(HslToAlphaColor(0, 2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(HslToAlphaColor(0, -1, 0.5), 0xFF808080u);
}

// What the lightness bar does with a colour: read its hue and saturation in the 0..255 HLS
// model, paint each lightness with the standard model.
TEST(ColourConversions, HlsThenHslKeepsPrimariesAndGreys)
{
    struct Case { base::TColor c; int h, l, s; TAlphaColor atHalf; };
    const Case cases[] = {
        {base::RGB(255, 0, 0), 0, 128, 255, 0xFFFF0101u},
        {base::RGB(0, 0, 255), 170, 128, 255, 0xFF0101FFu},
        {base::RGB(128, 128, 128), 170, 128, 0, 0xFF808080u},
        {base::RGB(255, 255, 255), 170, 255, 0, 0xFF808080u},
    };
    for (const Case& c : cases) {
        int h = -1, l = -1, s = -1;
        base::RGBToHLS(c.c, h, l, s);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(l, c.l);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(HslToAlphaColor255(h, s, 128), c.atHalf) << std::hex << c.c;
    }
    // Moving the luminance to the dark end of its range keeps the alpha.
    EXPECT_EQ(base::ChangeColorLuminance(0x80FF0000u, -255), 0x80000000u);
}

TEST(ColorTable, GeometryFollowsCellSize)
{
    TColorTable table;
    EXPECT_EQ(table.Width(), 16 * 16 + 5);
    table.SetCellSize(20);
    EXPECT_EQ(table.Width(), 325);
    EXPECT_EQ(table.Height(), 325);
    table.SetSize(100, 40); // the grid keeps its size
    EXPECT_EQ(table.Width(), 325);
    EXPECT_EQ(table.CellRect(17), QRectF(23, 23, 19, 19));

    struct Case { float x, y; int cell; };
    const Case cases[] = {{2, 2, 0}, {321, 321, 255}, {1, 1, -1}, {22, 2, 1}, {21.4f, 2, 0}, {2, 22, 16}, {322, 5, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(table.CellAt(c.x, c.y), c.cell) << c.x << ',' << c.y;
}

TEST(ColorTable, PaletteAndSearch)
{
    TColorTable table;
    EXPECT_EQ(table.CellColor(0), 0xFF0000C1u);
    EXPECT_EQ(table.CellColor(255), 0xFFFFFFFFu);
    EXPECT_EQ(table.CellColor(10 * 16 + 4), 0xFFFF6B00u); // rrggbb as written: orange
    EXPECT_EQ(table.SearchColor(0xFF000000u), 173);
    EXPECT_EQ(table.SearchColor(0x80FF0000u), -1);
    EXPECT_EQ(table.SearchColor(0xFF00FF00u), 12 * 16 + 10);
}

TEST(ColorTable, MouseDownPicksAndClickReports)
{
    ui::TForm form;
    form.SetBounds(0, 0, 400, 400);
    auto* table = new TColorTable(&form);
    table->SetParent(&form);
    table->SetCellSize(20);
    table->SetPosition(10, 10);
    TAlphaColor clicked = 0;
    table->OnClick = [&](ui::TObject*) { clicked = table->SelColor(); };

    form.HandleMouseMove(0, QPointF(10 + 45, 10 + 5));
    EXPECT_EQ(table->HotIndex(), 2);
    EXPECT_TRUE(table->Selector()->Visible());
    EXPECT_EQ(table->Selector()->BoundsRect(), table->CellRect(2));

    const QPointF black(10 + 13 * 20 + 10, 10 + 10 * 20 + 10);
    form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, black);
    form.HandleMouseUp(ui::TMouseButton::Left, ui::ssLeft, black);
    EXPECT_EQ(table->ColorIndex(), 173);
    EXPECT_EQ(clicked, 0xFF000000u);

    form.HandleMouseMove(0, QPointF(10 + 1, 10 + 1));
    EXPECT_EQ(table->HotIndex(), -1);
    EXPECT_FALSE(table->Selector()->Visible());

    // Negative or unchanged indexes change nothing.
    table->SetColorIndex(-3);
    EXPECT_EQ(table->ColorIndex(), 173);
    table->SetColorIndex(255);
    EXPECT_EQ(table->SelColor(), 0xFFFFFFFFu);
}

TEST(AlphaTrackBar, ValueFromPointerAndLimits)
{
    ui::TForm form;
    form.SetBounds(0, 0, 300, 100);
    auto* bar = new TQRTAlphaTrackBar(&form);
    bar->SetParent(&form);
    bar->SetBounds(10, 10, 104, 19);
    EXPECT_EQ(bar->Value(), 1);
    int changes = 0;
    bar->OnChange = [&](ui::TObject*) { ++changes; };
    form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, QPointF(10 + 52, 15));
    EXPECT_FLOAT_EQ(bar->Value(), 0.5f);
    form.HandleMouseMove(ui::ssLeft, QPointF(-50, 15));
    EXPECT_EQ(bar->Value(), 0);
    form.HandleMouseUp(ui::TMouseButton::Left, ui::ssLeft, QPointF(-50, 15));
    EXPECT_EQ(changes, 2);
    bar->SetValue(7);
    EXPECT_EQ(bar->Value(), 1);

    const QImage img = form.PaintToImage();
    // Gradient from black at the left to white at the right.
    EXPECT_LT(qGray(img.pixel(14, 20)), 40);
    EXPECT_GT(qGray(img.pixel(100, 20)), 200);
}

} // namespace
