/*
 * Converts hue, saturation and lightness to colours and supplies the controls that show or choose
 * one: a palette grid, an opacity track and a swatch. In the grid, CellRect and CellAt translate
 * between cell indexes and positions; the pointer moves a highlight, while a press also stores the
 * cell as the choice. In the track, ValueAt turns a position into a value and SetValue is the one
 * place that stores it and calls OnChange. The grid and the track capture the mouse, so a drag
 * goes on beyond their edges.
 */
#include "controls/colour_table.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::controls {

namespace {

QColor ToQColor(TAlphaColor c)
{
    // fromRgba keeps the alpha byte; the QColor constructor that takes a QRgb would ignore it.
    return QColor::fromRgba(c);
}

// One channel of the colour at hue position t: it rises from p to q in the first sixth, holds q up
// to a half, falls back to p by two thirds and stays there. One wrap each way is enough, since the
// caller shifts a hue of 0 to 1 by no more than a third. For pure red, p = 0 and q = 1, t = 1/3
// gives 1 and t = 0 gives 0.
double HueChannel(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

int ChannelByte(double v)
{
    // A half goes to the even number, so 0.5 * 255 = 127.5 becomes 128.
    return std::clamp(static_cast<int>(std::nearbyint(v * 255)), 0, 255);
}

// The palette as rrggbb digits, 16 rows of 16: a hue wheel at several depths, then greys.
constexpr std::array<std::uint32_t, TColorTable::kColorCount> kPalette = {
    0x0000c1, 0x0030fe, 0x006cff, 0x008bff, 0x00a8ff, 0x00e9ff, 0x00ffff, 0x00ffff, 0x00e2ff, 0x00a2ff, 0x0085ff, 0x0068ff, 0x002ffe, 0x0000c1, 0x0000c1, 0x0029fd,
    0x0061ff, 0x007dff, 0x0098ff, 0x00d5ff, 0x00ffff, 0x00ffff, 0x00c5ff, 0x0089ff, 0x006fff, 0x0054ff, 0x001efd, 0x0000c1, 0x0000c1, 0x0000fd, 0x003eff, 0x005aff,
    0x0074ff, 0x38b0ff, 0xe4eeff, 0xffd0ff, 0xe090ff, 0x594eff, 0x0000ff, 0x0000fd, 0x0000c1, 0x0000c0, 0x4d00fc, 0x9c00ff, 0xe300ff, 0xff4aff, 0xff9cff, 0xff66ff,
    0xff00ff, 0xff00ff, 0xd000ff, 0x8600fc, 0x3000c0, 0x77005e, 0xba0090, 0xff00c7, 0xff00ff, 0xff00ff, 0xff67ff, 0xff9dff, 0xff58ff, 0xff00ff, 0xdc00c8, 0x9a0091,
    0x5e005f, 0x260060, 0x5a0092, 0x9327c9, 0xcf60ff, 0xff97ff, 0xffd0ff, 0xe9efff, 0xacb5ff, 0x7180ff, 0x314fca, 0x002293, 0x000060, 0x000060, 0x003393, 0x0061cb,
    0x0093ff, 0x00caff, 0x00ffff, 0x00ffff, 0x00d9ff, 0x00a1ff, 0x006ccb, 0x003b93, 0x000060, 0x000060, 0x003f93, 0x0072cb, 0x00aaff, 0x00e6ff, 0x00ffff, 0x00ffff,
    0x00edff, 0x00b0ff, 0x0075cc, 0x003f93, 0x000060, 0x00000a, 0x004437, 0x007a63, 0x00b495, 0x00f1cc, 0x00ffff, 0x00ffff, 0x00eacb, 0x00af94, 0x007663, 0x004337,
    0x00000a, 0x00000a, 0x004037, 0x007062, 0x00a593, 0x00deca, 0x00ffff, 0xc6ffff, 0x8ecfc8, 0x599892, 0x286661, 0x003a36, 0x00000a, 0x27000a, 0x4d2c34, 0x7d555f,
    0xb38690, 0xecbbc6, 0xfff4ff, 0xffd7fe, 0xff9ec4, 0xf6688e, 0xb7345d, 0x7b0033, 0x470000, 0x6d0000, 0xae002e, 0xf3005a, 0xff008a, 0xff65c0, 0xffa6fa, 0xff76f8,
    0xff00be, 0xff0088, 0xff0057, 0xca002b, 0x830000, 0x830000, 0xcd0000, 0xff0000, 0xff0000, 0xff0019, 0xff7d64, 0xffab6b, 0xff6b2c, 0xff0000, 0xf90000, 0xb10000,
    0x6e0000, 0x470000, 0x7f0000, 0xbf3700, 0xff6b00, 0xffa13c, 0xffdb74, 0xfff77b, 0xffbd46, 0xc58800, 0x8a5700, 0x542c00, 0x280000, 0x000000, 0x1a3a00, 0x4a6700,
    0x7d9a12, 0xb5d14c, 0xf0ff80, 0x69ff84, 0x00e051, 0x00a71f, 0x007100, 0x004100, 0x000000, 0x000000, 0x004400, 0x007800, 0x00b025, 0x00ec55, 0x00ff87, 0x00ff89,
    0x00f357, 0x00b529, 0x007b00, 0x004500, 0x000000, 0x000000, 0x004500, 0x007b00, 0x00b600, 0x00f400, 0x00ff00, 0x00ff00, 0x00ed00, 0x00b000, 0x007800, 0x004400,
    0x000000, 0x000000, 0x004100, 0x007100, 0x00a700, 0x3ce100, 0x8bff00, 0xffff00, 0xbed200, 0x829a00, 0x4c6700, 0x1a3a00, 0x000000, 0x280000, 0x542c00, 0x8a5700,
    0xc88800, 0xffbe00, 0xfff800, 0xffdc00, 0xffa200, 0xff6c00, 0xc03700, 0x7f0000, 0x470000, 0x6e0000, 0xb10000, 0xfa0000, 0xff0a00, 0xff6c00, 0xffad00, 0xff8000,
    0xff0000, 0xff0000, 0xff0000, 0xcd0000, 0x830000, 0x000000, 0x232221, 0x343434, 0x494949, 0x5e5e5f, 0x777777, 0x8f8f8f, 0xabaaab, 0xc5c5c5, 0xe2e2e2, 0xffffff,
};

} // namespace

TAlphaColor HslToAlphaColor(double h, double s, double l)
{
    // Drops whole turns, so 1.25 becomes 0.25, -0.25 becomes 0.75, and a hue of exactly 1 is the
    // same red as 0.
    h -= std::floor(h);
    s = std::clamp(s, 0.0, 1.0);
    l = std::clamp(l, 0.0, 1.0);
    if (s == 0) {
        const int v = ChannelByte(l);
        return MakeAlphaColor(v, v, v, 255);
    }
    // q is the strongest channel and p the weakest, placed evenly about the lightness. Saturation
    // 0.5 and lightness 0.25 give q = 0.375 and p = 0.125; with hue 0 the bytes are 96, 32 and 32.
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    return MakeAlphaColor(ChannelByte(HueChannel(p, q, h + 1.0 / 3)), ChannelByte(HueChannel(p, q, h)),
                          ChannelByte(HueChannel(p, q, h - 1.0 / 3)), 255);
}

TAlphaColor WithOpacity(TAlphaColor color, float opacity)
{
    const int alpha = std::clamp(static_cast<int>(std::nearbyint(opacity * 255)), 0, 255);
    return (color & 0x00FFFFFFu) | (TAlphaColor(alpha) << 24);
}

TAlphaColor HslToAlphaColor255(int h, int s, int l)
{
    // The scale ends at 255, not 256, so hue 255 is a full turn and equals hue 0, and lightness
    // 128 lies just above one half.
    return HslToAlphaColor(h / 255.0, s / 255.0, l / 255.0);
}

// Lays white, then grey squares, then the colour, so the chequer shows through as far as the
// colour is translucent. The squares are counted from origin, not from r, which keeps the pattern
// fixed to that point; none are drawn left of or above it. The cell size must be above 0, as it is
// a divisor.
void PaintCheckeredColor(QPainter& canvas, const QRectF& r, TAlphaColor color, float cell, QPointF origin)
{
    canvas.save();
    // Squares at the edge reach past r and are cut here; intersecting also respects a clip the
    // caller has set, and restore brings that one back.
    canvas.setClipRect(r, Qt::IntersectClip);
    canvas.fillRect(r, Qt::white);
    const QColor grey = ToQColor(0xFFD3D3D3u);
    // The extra one covers the part square at the end: a right edge at 36 with cells of 5 gives 7
    // + 1 = 8 columns.
    const int cols = static_cast<int>((r.right() - origin.x()) / cell) + 1;
    const int rows = static_cast<int>((r.bottom() - origin.y()) / cell) + 1;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
            if ((row + col) % 2 == 1)
                canvas.fillRect(QRectF(origin.x() + col * cell, origin.y() + row * cell, cell, cell), grey);
    canvas.fillRect(r, ToQColor(color));
    canvas.restore();
}

// ---- TColorTable ----

TColorTable::TColorTable(ui::TComponent* owner) : ui::TControl(owner)
{
    for (int i = 0; i < kColorCount; ++i)
        FColorTab[i] = 0xFF000000u | kPalette[i];
    SetAutoCapture(true);
    FSelector = new ui::TRectangle(this);
    FSelector->SetParent(this);
    FSelector->SetFill(Qt::transparent);
    // Set directly because SetHighlightColor does nothing when given the colour already stored.
    FSelector->SetStroke(ToQColor(FHighlightColor));
    // The highlight lies over the hot cell and would otherwise take the presses meant for the
    // table.
    FSelector->SetHitTest(false);
    FSelector->SetVisible(false);
    KeepSize();
}

void TColorTable::SetColor(TAlphaColor color)
{
    if (color == FColor)
        return;
    FColor = color;
    Repaint();
}

void TColorTable::SetHighlightColor(TAlphaColor color)
{
    if (color == FHighlightColor)
        return;
    FHighlightColor = color;
    FSelector->SetStroke(ToQColor(color));
}

void TColorTable::SetCellSize(int size)
{
    // CellAt divides by the cell size, so sizes below 1 are refused.
    if (size == FCellSize || size < 1)
        return;
    FCellSize = size;
    KeepSize();
    // The highlight is a control of its own with fixed bounds, so it has to be moved to the cell's
    // new place.
    if (FHotIndex >= 0) {
        const QRectF r = CellRect(FHotIndex);
        FSelector->SetBounds(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
    }
}

// Works out the size from the cells: 16 cells of 20 units need 325, the 5 extra being margin.
// FSizing marks the table's own SetSize, so that Resize does not call back into this method.
void TColorTable::KeepSize()
{
    const float side = float(kCellRows * FCellSize + 5);
    const float high = float((kColorCount / kCellRows) * FCellSize + 5);
    if (Width() == side && Height() == high)
        return;
    FSizing = true;
    SetSize(side, high);
    FSizing = false;
}

void TColorTable::Resize()
{
    // The grid fixes the size: any other size given from outside snaps back.
    if (!FSizing)
        KeepSize();
    ui::TControl::Resize();
}

// Records the choice without moving the highlight, which follows the pointer. A bad index leaves
// the former choice in place.
void TColorTable::SetColorIndex(int index)
{
    if (index == FColorIndex || index < 0 || index >= kColorCount)
        return;
    FColorIndex = index;
    FColorResult = FColorTab[index];
}

// Finds an exact match, alpha included, and the first one where the palette repeats a colour:
// 0xFF0000C1 stands at 0, 13 and 14 and gives 0.
int TColorTable::SearchColor(TAlphaColor color) const
{
    const auto it = std::find(FColorTab.begin(), FColorTab.end(), color);
    return it == FColorTab.end() ? -1 : int(it - FColorTab.begin());
}

TAlphaColor TColorTable::CellColor(int index) const
{
    // 0 cannot be mistaken for a cell, since each cell is opaque.
    return index >= 0 && index < kColorCount ? FColorTab[index] : 0;
}

// A cell is drawn one unit smaller than its step, which leaves a line of the background between
// neighbours. With 16 cells to a row and size 20, index 17 is at (23, 23), 19 units wide and high.
QRectF TColorTable::CellRect(int index) const
{
    const int s = FCellSize;
    const int col = index % kCellRows, row = index / kCellRows;
    return QRectF(col * s + 3, row * s + 3, s - 1, s - 1);
}

// The hit area begins at 2, one unit before the drawn cell, so the lines between cells belong to
// the cell right of or below them. At size 20, x 22 gives (22 - 2) / 20 = 1, the cell drawn from
// 23. One extent serves both directions, which relies on a square grid.
int TColorTable::CellAt(float x, float y) const
{
    const int ix = static_cast<int>(std::nearbyint(x));
    const int iy = static_cast<int>(std::nearbyint(y));
    const int s = FCellSize;
    const int extent = kCellRows * s + 2;
    if (ix < 2 || iy < 2 || ix >= extent || iy >= extent)
        return -1;
    const int index = ((iy - 2) / s) * kCellRows + (ix - 2) / s;
    return index < kColorCount ? index : -1;
}

// Takes the -1 from CellAt as it is. FHotIndex is -1 exactly while the highlight is hidden;
// SetCellSize relies on this when it moves the highlight.
void TColorTable::SetHotIndex(int index)
{
    if (index < 0 || index >= kColorCount)
        index = -1;
    FHotIndex = index;
    if (index < 0) {
        FSelector->SetVisible(false);
        return;
    }
    const QRectF r = CellRect(index);
    FSelector->SetBounds(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
    FSelector->SetVisible(true);
}

void TColorTable::Paint(QPainter& canvas)
{
    canvas.fillRect(LocalRect(), ToQColor(FColor));
    for (int i = 0; i < kColorCount; ++i)
        canvas.fillRect(CellRect(i), ToQColor(FColorTab[i]));
}

void TColorTable::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseDown(button, shift, x, y);
    const int cell = CellAt(x, y);
    SetHotIndex(cell);
    // A press in the margin hides the highlight but keeps the last chosen cell.
    if (cell >= 0) {
        FColorIndex = cell;
        FColorResult = FColorTab[cell];
    }
}

void TColorTable::MouseMove(ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseMove(shift, x, y);
    // Moves the highlight alone: dragging to another cell does not change the choice made by the
    // press.
    SetHotIndex(CellAt(x, y));
}

// ---- TQRTAlphaTrackBar ----

TQRTAlphaTrackBar::TQRTAlphaTrackBar(ui::TComponent* owner) : ui::TControl(owner)
{
    SetSize(185, 19);
    SetAutoCapture(true);
}

void TQRTAlphaTrackBar::SetValue(float value)
{
    // std::clamp needs its lower limit not above the upper one. If the minimum has been set above
    // the maximum, the value becomes the minimum.
    value = std::clamp(value, FMin, std::max(FMin, FMax));
    // Stopping at an equal value lets an OnChange handler set the same value again without an
    // endless loop.
    if (value == FValue)
        return;
    FValue = value;
    Repaint();
    if (OnChange)
        OnChange(this);
}

void TQRTAlphaTrackBar::SetMin(float value)
{
    FMin = value;
    // Setting the value again brings it inside the new limit: 0.2 with a new minimum of 0.5
    // becomes 0.5, and OnChange is called.
    SetValue(FValue);
}

void TQRTAlphaTrackBar::SetMax(float value)
{
    FMax = value;
    SetValue(FValue);
}

void TQRTAlphaTrackBar::SetOrientation(TTrackOrientation orientation)
{
    FOrientation = orientation;
    Repaint();
}

void TQRTAlphaTrackBar::Paint(QPainter& canvas)
{
    const QRectF r = LocalRect();
    const bool horizontal = FOrientation == TTrackOrientation::Horizontal;
    QLinearGradient gradient(r.topLeft(), horizontal ? r.topRight() : r.bottomLeft());
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, Qt::white);
    canvas.fillRect(r, gradient);
    canvas.setPen(QPen(Qt::black, 1));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    // The thumb: a bar across the track at the value.
    const float span = FMax - FMin;
    // An empty or reversed range puts the thumb at the start instead of dividing by zero.
    const double f = span > 0 ? (FValue - FMin) / span : 0;
    canvas.setPen(QPen(QColor(0xFF00A7FDu), 2));
    if (horizontal) {
        // The 2 units kept free at each end leave room for the thumb's line, and ValueAt must use
        // the same margin. At a width of 185 the travel is 181, so the middle value is drawn at
        // 92.5.
        const double x = 2 + f * (r.width() - 4);
        canvas.drawLine(QPointF(x, 0), QPointF(x, r.height()));
    } else {
        const double y = 2 + f * (r.height() - 4);
        canvas.drawLine(QPointF(0, y), QPointF(r.width(), y));
    }
}

// The reverse of the thumb's placing in Paint: x 92.5 on a width of 185 gives 90.5 / 181 = 0.5 of
// the range. Positions past an end give the limit there, and a track of 4 units or less has no
// travel and is left alone.
void TQRTAlphaTrackBar::ValueAt(float x, float y)
{
    const bool horizontal = FOrientation == TTrackOrientation::Horizontal;
    const float length = (horizontal ? Width() : Height()) - 4;
    if (length <= 0)
        return;
    const float f = std::clamp(((horizontal ? x : y) - 2) / length, 0.0f, 1.0f);
    SetValue(FMin + f * (FMax - FMin));
}

void TQRTAlphaTrackBar::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseDown(button, shift, x, y);
    if (button == ui::TMouseButton::Left)
        ValueAt(x, y);
}

void TQRTAlphaTrackBar::MouseMove(ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseMove(shift, x, y);
    if (shift & ui::ssLeft)
        ValueAt(x, y);
}

// ---- TColorSwatch ----

TColorSwatch::TColorSwatch(ui::TComponent* owner) : ui::TControl(owner)
{
    SetSize(36, 36);
}

void TColorSwatch::SetColor(TAlphaColor color)
{
    if (color == FColor)
        return;
    FColor = color;
    Repaint();
}

void TColorSwatch::Paint(QPainter& canvas)
{
    const QRectF r = LocalRect();
    PaintCheckeredColor(canvas, r, FColor);
    canvas.setPen(QPen(Qt::white, 1));
    canvas.setBrush(Qt::NoBrush);
    // Moving the frame in by half a unit puts the one unit line wholly inside the swatch.
    canvas.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace lumora::controls
