#pragma once
// The colour controls' common pieces: the standard HSL model the pickers draw and pick in,
// the 256-swatch colour table and the opacity track bar.
//
// Colours are TAlphaColor (0xAARRGGBB). The classic 0..255 HLS model of base/core
// (RGBToHLS) reads a colour's hue, lightness and saturation; HslToAlphaColor turns picker
// values back into a colour with the standard HSL model (each component 0..1), as the
// pickers fill their images with it. Nothing here throws. Main thread only.

#include "base/core/general_types.h"
#include "platform/ui/control.h"
#include "platform/ui/rectangle.h"

#include <array>

namespace lumora::controls {

using base::MakeAlphaColor;
using base::TAlphaColor;
using base::TColor;

// The standard HSL model: h, s, l each 0..1 (h wraps, s and l are limited to 0..1); each
// channel is rounded to 0..255; alpha 255.
TAlphaColor HslToAlphaColor(double h, double s, double l);
// The same from 0..255 values (each divided by 255), as the pickers pass them.
TAlphaColor HslToAlphaColor255(int h, int s, int l);

// The colour with the alpha of an opacity 0..1 (rounded to 0..255).
TAlphaColor WithOpacity(TAlphaColor color, float opacity);

// A fixed grid of 16 x 16 colour swatches; a mouse-down picks one (SelColor, ColorIndex)
// and the click that follows raises OnClick.
class TColorTable : public ui::TControl {
public:
    static constexpr int kColorCount = 256;
    static constexpr int kCellRows = 16;

    explicit TColorTable(ui::TComponent* owner = nullptr);

    // Background of the grid (0xFF000000 by default).
    TAlphaColor Color() const { return FColor; }
    void SetColor(TAlphaColor color);
    // Frame around the cell under the pointer (white by default).
    TAlphaColor HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(TAlphaColor color);
    // Cell pitch in units (16 by default); the control is always 16 pitches + 5 square.
    int CellSize() const { return FCellSize; }
    void SetCellSize(int size);

    int ColorIndex() const { return FColorIndex; }
    // Equal or negative indexes change nothing; an index past the table is refused too.
    void SetColorIndex(int index);
    TAlphaColor SelColor() const { return FColorResult; }
    int HotIndex() const { return FHotIndex; }
    // The first cell holding exactly this colour (alpha included), or -1.
    int SearchColor(TAlphaColor color) const;
    TAlphaColor CellColor(int index) const;
    // The cell under a local point (rounded to whole units), or -1 outside the grid.
    int CellAt(float x, float y) const;
    QRectF CellRect(int index) const;
    // The hover frame (shown over the hot cell).
    const ui::TRectangle* Selector() const { return FSelector; }

    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void Resize() override;

private:
    void SetHotIndex(int index);
    void KeepSize();

    TAlphaColor FColor = 0xFF000000u;
    TAlphaColor FHighlightColor = 0xFFFFFFFFu;
    int FHotIndex = -1;
    TAlphaColor FColorResult = 0;
    int FColorIndex = 0;
    int FCellSize = 16;
    bool FSizing = false;
    std::array<TAlphaColor, kColorCount> FColorTab{};
    ui::TRectangle* FSelector = nullptr;
};

enum class TTrackOrientation { Horizontal, Vertical };

// A track bar for opacity: Value 0..Max (1 by default) over a black-to-white gradient
// with a black outline; a mouse-down or drag on the track sets the value.
class TQRTAlphaTrackBar : public ui::TControl {
public:
    explicit TQRTAlphaTrackBar(ui::TComponent* owner = nullptr);

    float Value() const { return FValue; }
    // Limited to Min..Max; a change raises OnChange.
    void SetValue(float value);
    float Min() const { return FMin; }
    float Max() const { return FMax; }
    void SetMin(float value);
    void SetMax(float value);
    TTrackOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTrackOrientation orientation);

    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;

    ui::TNotifyEvent OnChange;

private:
    void ValueAt(float x, float y);

    float FValue = 1;
    float FMin = 0;
    float FMax = 1;
    TTrackOrientation FOrientation = TTrackOrientation::Horizontal;
};

// A painted swatch of one alpha colour over a checkerboard (the pickers' old and new
// colours and the recent-colour cells).
class TColorSwatch : public ui::TControl {
public:
    explicit TColorSwatch(ui::TComponent* owner = nullptr);
    TAlphaColor Color() const { return FColor; }
    void SetColor(TAlphaColor color);
    void Paint(QPainter& canvas) override;

private:
    TAlphaColor FColor = 0xFF000000u;
};

// Fills r with a white and light-grey checkerboard of `cell`-unit squares counted from
// (originX, originY), then with `color` (so a transparent colour shows the board).
void PaintCheckeredColor(QPainter& canvas, const QRectF& r, TAlphaColor color, float cell = 5,
                         QPointF origin = QPointF());

} // namespace lumora::controls
