/*
 * Turns presses and drags on the pickers, table clicks and opacity changes into one stored colour,
 * FColor, and brings the parts in line with it. The pickers know nothing of the frame: they report
 * numbers through OnPick, and the frame's handlers limit them, build the colour and store it.
 * ColorChanged then carries the stored colour back to bar, swatch, track, indicator and marker,
 * and calls OnChanged last. SetLightness and the opacity handler take shorter ways of their own.
 * The recent colours live in function-local statics, so all frames share them, but a frame shows a
 * change only after UpdatePreviousColors.
 */
#include "controls/colour_selector.h"

#include "base/input/gesture.h"
#include "platform/ui/rectangle.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lumora::controls {

namespace {

QColor Q(TAlphaColor c) { return QColor::fromRgba(c); }

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int Rounded(float v) { return static_cast<int>(std::nearbyint(v)); }

// The picker's marker: a ring that shows on every colour.
class TPickMarker : public ui::TControl {
public:
    explicit TPickMarker(ui::TComponent* owner) : ui::TControl(owner)
    {
        SetSize(20, 20);
        // Presses on the ring must reach the picker beneath it, or a drag could not start at the
        // marked point.
        SetHitTest(false);
    }
    void Paint(QPainter& canvas) override
    {
        canvas.setRenderHint(QPainter::Antialiasing, true);
        canvas.setBrush(Qt::NoBrush);
        // The wide black ring goes first; the white one, half as wide, leaves a black rim on both
        // sides, so the marker stands out on light and dark colours alike.
        canvas.setPen(QPen(Qt::black, 3));
        canvas.drawEllipse(LocalRect().adjusted(3, 3, -3, -3));
        canvas.setPen(QPen(Qt::white, 1.5));
        canvas.drawEllipse(LocalRect().adjusted(3, 3, -3, -3));
    }
};

std::array<TAlphaColor, recent_colors::kCount>& RecentEntries()
{
    static std::array<TAlphaColor, recent_colors::kCount> entries = [] {
        std::array<TAlphaColor, recent_colors::kCount> e{};
        e.fill(0xFF000000u);
        return e;
    }();
    return entries;
}

// The number of slots filled so far, and so the index of the next free one until it stays at
// kCount.
int& RecentCount()
{
    static int count = 0;
    return count;
}

} // namespace

// ---- THueSatPicker ----

THueSatPicker::THueSatPicker(ui::TComponent* owner) : ui::TControl(owner)
{
    SetSize(256, 256);
    SetAutoCapture(true);
    FMarker = new TPickMarker(this);
    FMarker->SetParent(this);
    // SetLevel returns early for the level already set, so the first image has to be built here.
    Build();
}

void THueSatPicker::SetLevel(int level)
{
    // Build and Pick divide by the level, so it may not fall below 1.
    level = std::max(1, level);
    if (level == FLevel)
        return;
    FLevel = level;
    Build();
    Repaint();
}

// Fills the image with hue along x and saturation from the bottom up. At level 1 each pixel gets
// its own colour; above it, squares of n units do. Level 16 gives k = 16, and block i = 6, j = 14
// lands at x 96, y 32 with hue 96 and saturation 224 of 255. Blocks that reach past 256 are cut
// off by the image edge.
void THueSatPicker::Build()
{
    FImage = QImage(256, 256, QImage::Format_ARGB32_Premultiplied);
    const int n = FLevel;
    if (n == 1) {
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                FImage.setPixel(x, 255 - y, HslToAlphaColor(x / 255.0, y / 255.0, 0.5));
        return;
    }
    // A new QImage of a given size holds undefined pixels until it is filled.
    FImage.fill(Qt::black);
    QPainter p(&FImage);
    const int k = 256 / n;
    for (int i = 0; i <= k; ++i)
        for (int j = 0; j <= k; ++j)
            p.fillRect(QRect(i * n, (k - j) * n, n, n), Q(HslToAlphaColor(n * i / 255.0, n * j / 255.0, 0.5)));
}

// Sets the top left corner of the 20 unit ring, so its centre lies 10 further on: hue 100 and
// saturation 200 give corner (91, 46) and centre (101, 56) at level 1. Above level 1 half a step
// is added both ways to move it towards the middle of the block.
void THueSatPicker::PlaceMarker(int h, int s)
{
    const int half = FLevel > 1 ? FLevel / 2 : 0;
    FMarker->SetPosition(float(h - 9 + half), float(246 - s + half));
}

void THueSatPicker::Paint(QPainter& canvas)
{
    canvas.drawImage(LocalRect(), FImage);
}

// Whole-number division snaps the point to its block. At level 16 the point (100, 40) gives hue 6
// * 16 - 1 = 95 and saturation (16 - 2) * 16 - 1 = 223. The left and bottom edges give -1, so a
// receiver has to limit the values, as SetColorHLS does.
void THueSatPicker::Pick(float x, float y)
{
    const int n = FLevel;
    const int ix = Rounded(std::clamp(x, 0.0f, Width()));
    const int iy = Rounded(std::clamp(y, 0.0f, Height()));
    if (OnPick)
        OnPick((ix / n) * n - 1, 128, (256 / n - iy / n) * n - 1);
}

void THueSatPicker::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseDown(button, shift, x, y);
    if (button == ui::TMouseButton::Left && LocalRect().contains(QPointF(x, y)))
        Pick(x, y);
}

void THueSatPicker::MouseMove(ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseMove(shift, x, y);
    // No bounds test here, unlike the press: a drag that leaves the picker goes on, and Pick holds
    // it at the nearest edge.
    if (shift & ui::ssLeft)
        Pick(x, y);
}

// ---- TLightnessBar ----

TLightnessBar::TLightnessBar(ui::TComponent* owner) : ui::TControl(owner)
{
    SetSize(36, 256);
    SetAutoCapture(true);
}

void TLightnessBar::SetLevel(int level)
{
    FLevel = std::max(1, level);
    Repaint();
}

void TLightnessBar::SetHueSat(int h, int s)
{
    FHue = h;
    FSat = s;
    Repaint();
}

// Snaps down to a whole step: y 100 at level 16 gives 155 / 16 = 9, so 144. The clamp catches a y
// below the bar, where 255 - y turns negative.
int TLightnessBar::LightnessAt(float y) const
{
    const int n = FLevel;
    return std::clamp(((255 - Rounded(y)) / n) * n, 0, 255);
}

void TLightnessBar::Paint(QPainter& canvas)
{
    const float w = Width();
    const int n = FLevel;
    if (n == 1) {
        for (int i = 0; i <= 255; ++i)
            canvas.fillRect(QRectF(0, 255 - i, w, 1), Q(HslToAlphaColor255(FHue, FSat, i)));
        return;
    }
    // The blocks match what LightnessAt returns for level 16: k = 15, the top block covers y 0 to
    // 15 and shows lightness 240, the bottom one shows 0.
    const int k = 255 / n;
    for (int i = 0; i <= k; ++i)
        canvas.fillRect(QRectF(0, (k - i) * n, w, n), Q(HslToAlphaColor255(FHue, FSat, i * n)));
}

void TLightnessBar::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseDown(button, shift, x, y);
    if (button == ui::TMouseButton::Left && OnPick)
        OnPick(LightnessAt(y));
}

void TLightnessBar::MouseMove(ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseMove(shift, x, y);
    // The held pointer may be far outside the bar; limiting y first keeps the pick at the bar's
    // end.
    if ((shift & ui::ssLeft) && OnPick)
        OnPick(LightnessAt(std::clamp(y, 0.0f, Height() - 1)));
}

TBarIndicator::TBarIndicator(ui::TComponent* owner) : ui::TControl(owner)
{
    SetSize(16, 16);
    SetHitTest(false);
}

// Keeps its own x and takes y from the bar's position, so both must have the same parent. With the
// bar at y 9 and lightness 128, the top is 9 + 127 - 8 = 128 at level 1, and 120 at level 16,
// where half a step comes off too.
void TBarIndicator::PointAt(const TLightnessBar& bar, int l)
{
    const int half = bar.Level() > 1 ? bar.Level() / 2 : 0;
    SetPosition(float(Position().x()), float(bar.Position().y()) + float(255 - l - half) - Height() / 2);
}

void TBarIndicator::Paint(QPainter& canvas)
{
    canvas.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath arrow;
    // The tip sits at y 8, the middle of the 16 unit height, which is the point PointAt lines up
    // with the bar.
    arrow.moveTo(1, 8);
    arrow.lineTo(14, 2);
    arrow.lineTo(14, 14);
    arrow.closeSubpath();
    canvas.fillPath(arrow, Qt::white);
}

// ---- TColorPages ----

TColorPages::TColorPages(ui::TComponent* owner) : ui::TControl(owner) {}

ui::TLayout* TColorPages::AddPage()
{
    auto* page = new ui::TLayout(this);
    page->SetParent(this);
    page->SetBounds(0, 0, Width(), std::max(0.0f, Height() - kDotsHeight));
    // The first page alone starts visible, which agrees with FActive starting at 0.
    page->SetVisible(FPages.empty());
    FPages.push_back(page);
    return page;
}

void TColorPages::SetActivePage(int index)
{
    // Ignoring indexes out of range is what makes Next on the last page and Previous on the first
    // do nothing, with no wrapping round.
    if (index < 0 || index >= PageCount() || index == FActive)
        return;
    FActive = index;
    for (int i = 0; i < PageCount(); ++i)
        FPages[i]->SetVisible(i == index);
    Repaint();
}

void TColorPages::Resize()
{
    for (ui::TLayout* p : FPages)
        p->SetBounds(0, 0, Width(), std::max(0.0f, Height() - kDotsHeight));
    ui::TControl::Resize();
}

void TColorPages::Paint(QPainter& canvas)
{
    canvas.fillRect(LocalRect(), Q(0xFF3F3F3Fu));
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.setPen(Qt::NoPen);
    const float y = Height() - kDotsHeight / 2;
    // Centres the row of dots, 16 apart: two pages put them 8 to the left and 8 to the right of
    // the middle.
    const float x0 = Width() / 2 - (PageCount() - 1) * 8;
    for (int i = 0; i < PageCount(); ++i) {
        canvas.setBrush(i == FActive ? QColor(Qt::white) : QColor(0x90, 0x90, 0x90));
        canvas.drawEllipse(QPointF(x0 + i * 16, y), 4, 4);
    }
}

void TColorPages::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseDown(button, shift, x, y);
    if (button == ui::TMouseButton::Left)
        base::SharedGestureRecognizer().MouseDown(x, y);
}

void TColorPages::MouseMove(ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseMove(shift, x, y);
    if (shift & ui::ssLeft)
        base::SharedGestureRecognizer().MouseMove(x, y);
}

void TColorPages::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseUp(button, shift, x, y);
    if (button != ui::TMouseButton::Left)
        return;
    base::TGestureRecognizer& g = base::SharedGestureRecognizer();
    // The recogniser must have the release before it is asked for the swipe. A negative horizontal
    // velocity leads to the next page, any other to the previous one.
    g.MouseUp(x, y);
    if (g.SwipedX()) {
        if (g.VelocityX() < 0)
            Next();
        else
            Previous();
    }
}

void TColorPages::MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled)
{
    ui::TControl::MouseWheel(shift, wheelDelta, handled);
    if (wheelDelta < 0)
        Next();
    else
        Previous();
    // Set even when the first or last page kept the turn from changing anything; a true value from
    // the base class is not cleared.
    if (FWheelHandled)
        handled = true;
}

// ---- recent colours ----

namespace recent_colors {

std::array<TAlphaColor, kCount> Entries() { return RecentEntries(); }
int Count() { return RecentCount(); }

// Compares all 32 bits, so the same colour at another opacity counts as a different entry.
bool Contains(TAlphaColor color)
{
    const auto& e = RecentEntries();
    return std::find(e.begin(), e.end(), color) != e.end();
}

// A colour already listed keeps its place and does not become the newest. With A B C D E F stored,
// adding G gives B C D E F G, and the count stays at 6.
void Add(TAlphaColor color)
{
    if (Contains(color))
        return;
    auto& e = RecentEntries();
    int& count = RecentCount();
    if (count < kCount) {
        e[count++] = color;
        return;
    }
    std::rotate(e.begin(), e.begin() + 1, e.end());
    e[kCount - 1] = color;
}

void Reset()
{
    RecentEntries().fill(0xFF000000u);
    RecentCount() = 0;
}

} // namespace recent_colors

// ---- TColorSelectorFrm ----

TColorSelectorFrm::TColorSelectorFrm(ui::TComponent* owner) : ui::TFrame(owner)
{
    SetSize(328, 396);
    SetClipChildren(true);
    FPages = new TColorPages(this);
    FPages->SetParent(this);
    FPages->SetAlign(ui::TAlignLayout::Client);
    FPages->SetMargins(ui::TBounds(-2, 0, 0, -2));
    // The order of these two calls fixes the page indexes kStandardPage and kCustomPage.
    ui::TLayout* standard = FPages->AddPage();
    ui::TLayout* custom = FPages->AddPage();

    FTable = new TColorTable(this);
    FTable->SetParent(standard);
    FTable->SetPosition(4, 3);
    FTable->SetCellSize(20);
    FTable->SetColor(0xFF000000u);
    FTable->SetHighlightColor(0xFF000000u);
    FTable->OnClick = [this](ui::TObject*) { SetColor(FTable->SelColor()); };

    FPicker = new THueSatPicker(this);
    FPicker->SetParent(custom);
    FPicker->SetPosition(13, 9);
    FPicker->OnPick = [this](int h, int l, int s) { SetColorHLS(h, l, s); };
    FBar = new TLightnessBar(this);
    FBar->SetParent(custom);
    FBar->SetPosition(275, 9);
    // SetLightness expects a y on the bar and snaps it again, so the lightness is turned back into
    // one. The second snap changes nothing: 144 at level 16 becomes y 111, which gives 144 again.
    FBar->OnPick = [this](int l) { SetLightness(float(255 - l)); };
    FIndicator = new TBarIndicator(this);
    FIndicator->SetParent(custom);
    FIndicator->SetPosition(311, 9);

    FNewColor = new TColorSwatch(this);
    FNewColor->SetParent(custom);
    FNewColor->SetBounds(275, 272, 36, 36);
    FNewColor->SetCursor(ui::TCursor::HandPoint);
    FNewColor->OnClick = [this](ui::TObject*) {
        if (OnMoreColors)
            OnMoreColors(this);
    };

    FAlphaLabel = new ui::TLabel(this);
    FAlphaLabel->SetParent(custom);
    FAlphaLabel->SetBounds(14, 268, 44, 19);
    FAlphaLabel->SetText(QStringLiteral("Alpha:"));
    FAlphaLabel->SetFontColor(QColor(0xF5, 0xF5, 0xF5));
    FAlpha = new TQRTAlphaTrackBar(this);
    FAlpha->SetParent(custom);
    FAlpha->SetBounds(59, 268, 185, 19);
    // Writes FColor directly because ColorChanged itself sets the track; going through SetColor
    // would lead back into it.
    FAlpha->OnChange = [this](ui::TObject*) {
        FColor = WithTrackAlpha(FColor);
        FNewColor->SetColor(FColor);
    };

    FPrevious = new ui::TLayout(this);
    FPrevious->SetParent(custom);
    FPrevious->SetBounds(12, 297, 255, 49);
    for (int i = 0; i < recent_colors::kCount; ++i) {
        auto* swatch = new TColorSwatch(this);
        swatch->SetParent(FPrevious);
        swatch->SetBounds(5 + 40 * i, 7, 36, 36);
        // Reads the swatch when it is clicked, so it follows later calls of UpdatePreviousColors.
        swatch->OnClick = [this, swatch](ui::TObject*) { SetColor(swatch->Color()); };
        FPrev[i] = swatch;
    }
    FNewColor->SetColor(0xFF000000u);
    UpdatePreviousColors();
    // Uses nearly every part, so it must come after all of them are made; it brings them in line
    // with the starting black.
    ColorChanged();
}

void TColorSelectorFrm::SetColor(TAlphaColor color)
{
    if (color == FColor)
        return;
    FColor = color;
    ColorChanged();
}

void TColorSelectorFrm::SetSelColor(base::TColor color)
{
    SetColor(base::ColorToAlpha(color));
    FAlpha->SetValue(1);
}

// Changes the layout and not the colour: a hidden track still supplies the opacity in
// WithTrackAlpha. With the track at y 268 and 19 high, the recent swatches go to 289 when it shows
// and to 268 when it does not.
void TColorSelectorFrm::SetUseAlpha(bool value)
{
    FUseAlpha = value;
    FAlpha->SetVisible(value);
    FAlphaLabel->SetVisible(value);
    const float y = float(FAlpha->Position().y());
    FPrevious->SetPosition(float(FPrevious->Position().x()), value ? y + FAlpha->Height() + 2 : y);
}

void TColorSelectorFrm::UpdatePreviousColors()
{
    const auto entries = recent_colors::Entries();
    for (int i = 0; i < recent_colors::kCount; ++i)
        FPrev[i]->SetColor(entries[i]);
}

TAlphaColor TColorSelectorFrm::WithTrackAlpha(TAlphaColor opaque) const
{
    return WithOpacity(opaque, FAlpha->Value());
}

void TColorSelectorFrm::Changed()
{
    if (OnChanged)
        OnChanged(this);
}

// Takes lightness before saturation, while HslToAlphaColor255 wants saturation first. The clamps
// are needed because Pick can report -1.
void TColorSelectorFrm::SetColorHLS(int h, int l, int s)
{
    h = std::clamp(h, 0, 255);
    l = std::clamp(l, 0, 255);
    s = std::clamp(s, 0, 255);
    const TAlphaColor color = WithTrackAlpha(HslToAlphaColor255(h, s, l));
    if (color == FColor)
        return;
    FColor = color;
    ColorChanged();
    // The table holds opaque colours and the search compares alpha too, so a colour with opacity
    // below 1 finds no cell and leads to the custom page.
    const int cell = FTable->SearchColor(color);
    if (cell >= 0) {
        FPages->SetActivePage(kStandardPage);
        FTable->SetColorIndex(cell);
    } else {
        FPages->SetActivePage(kCustomPage);
    }
}

// Takes hue and saturation from the stored colour and replaces its lightness. ColorChanged is left
// out, so the picker's marker and the hue and saturation painted in the bar stay as they are
// during a drag. Changed runs even when the colour comes out the same.
void TColorSelectorFrm::SetLightness(float y)
{
    const int l = FBar->LightnessAt(y);
    int h, cl, s;
    base::RGBToHLS(base::AlphaToColor(FColor), h, cl, s);
    FColor = WithTrackAlpha(HslToAlphaColor255(h, s, l));
    FIndicator->PointAt(*FBar, l);
    FNewColor->SetColor(FColor);
    Changed();
}

void TColorSelectorFrm::SetLevel(int level)
{
    if (level == FSize || level < 1)
        return;
    FSize = level;
    FPicker->SetLevel(level);
    FBar->SetLevel(level);
}

// Expects FColor to be set already. OnChanged comes last so that a handler finds every part up to
// date.
void TColorSelectorFrm::ColorChanged()
{
    int h, l, s;
    base::RGBToHLS(base::AlphaToColor(FColor), h, l, s);
    FBar->SetHueSat(h, s);
    FNewColor->SetColor(FColor);
    // The track takes the colour's alpha; its change handler then rewrites the same byte.
    FAlpha->SetValue(float(FColor >> 24) / 255.0f);
    FIndicator->PointAt(*FBar, l);
    FPicker->PlaceMarker(h, s);
    Changed();
}

} // namespace lumora::controls
