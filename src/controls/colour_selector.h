#pragma once
// The colour selector frame (the colour box's drop-down) and the picker pieces it shares
// with the colour dialog.
//
// THueSatPicker shows hue to the right and saturation upwards at half lightness; a press
// or a drag with the left button reports the picked hue and saturation (0..255 scale,
// lightness 128). TLightnessBar runs from dark at the bottom to light at the top for one
// hue and saturation; a press or drag reports the picked lightness. Both work in steps of
// the level (1 = continuous). TColorPages shows one of its page layouts at a time, with
// dots under them, and leafs by wheel or horizontal swipe.
//
// The six recent colours are one list for the whole run (not stored). Main thread only.

#include "controls/colour_table.h"
#include "platform/ui/frame.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"

#include <QImage>

#include <array>
#include <functional>

namespace lumora::controls {

class THueSatPicker : public ui::TControl {
public:
    explicit THueSatPicker(ui::TComponent* owner = nullptr);
    int Level() const { return FLevel; }
    // Rebuilds the image in blocks of `level` units.
    void SetLevel(int level);
    const QImage& Image() const { return FImage; }
    // The marker's place for a hue and saturation (keeps its size).
    void PlaceMarker(int h, int s);
    const ui::TControl* Marker() const { return FMarker; }

    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;

    // Hue, lightness, saturation of the picked point (not yet limited to 0..255).
    std::function<void(int h, int l, int s)> OnPick;

private:
    void Build();
    void Pick(float x, float y);

    int FLevel = 1;
    QImage FImage;
    ui::TControl* FMarker = nullptr;
};

class TLightnessBar : public ui::TControl {
public:
    explicit TLightnessBar(ui::TComponent* owner = nullptr);
    int Level() const { return FLevel; }
    void SetLevel(int level);
    // The hue and saturation painted (0..255).
    void SetHueSat(int h, int s);
    // The lightness a local y picks: ((255 - y) div n) n within 0..255.
    int LightnessAt(float y) const;

    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;

    std::function<void(int l)> OnPick;

private:
    int FLevel = 1;
    int FHue = 170;
    int FSat = 0;
};

// The lightness marker beside the bar: a small arrow pointing at it.
class TBarIndicator : public ui::TControl {
public:
    explicit TBarIndicator(ui::TComponent* owner = nullptr);
    // Moves to point at lightness l of the bar (at the middle of its step above level 1).
    void PointAt(const TLightnessBar& bar, int l);
    void Paint(QPainter& canvas) override;
};

class TColorPages : public ui::TControl {
public:
    explicit TColorPages(ui::TComponent* owner = nullptr);
    // A new page (a layout over the area above the dots).
    ui::TLayout* AddPage();
    int PageCount() const { return int(FPages.size()); }
    int ActivePage() const { return FActive; }
    void SetActivePage(int index);
    void Next() { SetActivePage(FActive + 1); }
    void Previous() { SetActivePage(FActive - 1); }
    // Whether a wheel turn counts as handled (the dialog lets it go on).
    void SetWheelHandled(bool handled) { FWheelHandled = handled; }

    void Paint(QPainter& canvas) override;
    void Resize() override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled) override;

    static constexpr float kDotsHeight = 20;

private:
    std::vector<ui::TLayout*> FPages;
    int FActive = 0;
    bool FWheelHandled = true;
};

// The recent colours shared by every selector and colour box.
namespace recent_colors {
inline constexpr int kCount = 6;
// Entries 1..6 as indexes 0..5.
std::array<TAlphaColor, kCount> Entries();
int Count();
bool Contains(TAlphaColor color);
// Adds a colour not yet present: the first six fill entries 1..6, later ones push the
// oldest out.
void Add(TAlphaColor color);
// Back to six opaque blacks and a count of 0.
void Reset();
} // namespace recent_colors

class TColorSelectorFrm : public ui::TFrame {
public:
    explicit TColorSelectorFrm(ui::TComponent* owner = nullptr);

    TAlphaColor Color() const { return FColor; }
    // A different colour is stored and shown; OnChanged follows.
    void SetColor(TAlphaColor color);
    // The colour without alpha, red in the low byte; writing makes it opaque.
    base::TColor SelColor() const { return base::AlphaToColor(FColor); }
    void SetSelColor(base::TColor color);
    bool UseAlpha() const { return FUseAlpha; }
    void SetUseAlpha(bool value);

    static bool CheckForExists(TAlphaColor color) { return recent_colors::Contains(color); }
    static void AddSelectedColor(TAlphaColor color) { recent_colors::Add(color); }
    // The recent-colour swatches take the shared list.
    void UpdatePreviousColors();

    // The picker operations (0..255 values, limited here).
    void SetColorHLS(int h, int l, int s);
    void SetLightness(float y);
    void SetLevel(int level);

    // ---- Parts, for owners and tests ----
    TColorPages* Pages() const { return FPages; }
    TColorTable* Table() const { return FTable; }
    THueSatPicker* Picker() const { return FPicker; }
    TLightnessBar* Bar() const { return FBar; }
    TBarIndicator* Indicator() const { return FIndicator; }
    TColorSwatch* NewColor() const { return FNewColor; }
    TQRTAlphaTrackBar* AlphaTrackBar() const { return FAlpha; }
    TColorSwatch* Previous(int index) const { return FPrev[index]; }
    static constexpr int kStandardPage = 0;
    static constexpr int kCustomPage = 1;

    ui::TNotifyEvent OnChanged;
    ui::TNotifyEvent OnMoreColors;

private:
    void ColorChanged();
    TAlphaColor WithTrackAlpha(TAlphaColor opaque) const;
    void Changed();

    TAlphaColor FColor = 0xFF000000u;
    int FSize = 1;
    bool FUseAlpha = true;
    TColorPages* FPages = nullptr;
    TColorTable* FTable = nullptr;
    THueSatPicker* FPicker = nullptr;
    TLightnessBar* FBar = nullptr;
    TBarIndicator* FIndicator = nullptr;
    TColorSwatch* FNewColor = nullptr;
    ui::TLabel* FAlphaLabel = nullptr;
    TQRTAlphaTrackBar* FAlpha = nullptr;
    ui::TLayout* FPrevious = nullptr;
    std::array<TColorSwatch*, recent_colors::kCount> FPrev{};
};

} // namespace lumora::controls
