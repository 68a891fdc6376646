#pragma once
// TDexButton: the system's button, drawn entirely by itself. A glyph from its own sheet
// (Glyph) or from a shared image list (Image), laid out in one of seven ways; a caption in
// a bitmap font or the system font; a rounded-rectangle or circular background with an
// outline; one colour set for the four visual states. It keeps the behaviour of a speed
// button: click on release over the button, repeated clicks while held (RepeatClick), a
// toggle (StaysPressed / IsPressed) and groups (GroupName: pressing one button of a group
// on a form releases the others).
//
// Visual states, as OnDrawItem receives them: 0 normal, 1 pressed, 2 disabled, 3 hot.
// With a caption or a layout other than blTwoPic the four state faces are rendered once
// into cached bitmaps (Round(size x ScreenScale) pixels) and painting stretches the
// state's face; any change of a property, the caption, a colour, the glyph or the size
// discards them. A glyph-only blTwoPic button draws its glyph frame directly.
//
// Main thread only.

#include "base/canvas/dib_canvas.h"
#include "base/imagelist/dex_image.h"
#include "platform/ui/control.h"
#include "platform/core/timer.h"

#include <array>
#include <functional>

namespace lumora::base {

enum class TPicButtonLayout { blLeft, blRight, blTop, blBottom, blTwoPic, blWrapLeft, blWrapRight };
enum class TButtonTextAlign { baLeft, baCenter, baRight, baTop, baBottom };

// The button's colours (TColor: red in the low byte). A change raises OnChanged.
class TDexButtonColorSettings {
public:
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor c) { Set(FBackColor, c); }
    TColor OutlineColor() const { return FOutlineColor; }
    void SetOutlineColor(TColor c) { Set(FOutlineColor, c); }
    TColor HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(TColor c) { Set(FHighlightColor, c); }
    TColor HighOutlineColor() const { return FHighOutlineColor; }
    void SetHighOutlineColor(TColor c) { Set(FHighOutlineColor, c); }
    TColor TextNormal() const { return FNormalColor; }
    void SetTextNormal(TColor c) { Set(FNormalColor, c); }
    TColor TextPressed() const { return FPressedColor; }
    void SetTextPressed(TColor c) { Set(FPressedColor, c); }
    TColor TextHot() const { return FHotColor; }
    void SetTextHot(TColor c) { Set(FHotColor, c); }
    TColor TextDisabled() const { return FDisableColor; }
    void SetTextDisabled(TColor c) { Set(FDisableColor, c); }

    std::function<void()> OnChanged;

private:
    void Set(TColor& field, TColor value)
    {
        if (field == value)
            return;
        field = value;
        if (OnChanged)
            OnChanged();
    }
    TColor FBackColor = 16777215;
    TColor FOutlineColor = 0;
    TColor FHighlightColor = 12582912;
    TColor FHighOutlineColor = 12582912;
    TColor FNormalColor = 0;
    TColor FPressedColor = 16777215;
    TColor FHotColor = 14680064;
    TColor FDisableColor = 12632256;
};

class TDexButton;
using TDexButtonDrawItem = std::function<void(TDexButton* sender, TDibCanvas& canvas, int state)>;

class TDexButton : public ui::TControl {
public:
    explicit TDexButton(ui::TComponent* owner = nullptr);
    ~TDexButton() override;

    // ---- glyph ----
    TDEXImage* Image() const { return FImage.Get(); }
    // Takes Count and (when not 1) Scale from the list, then lays the glyph out again.
    void SetImage(TDEXImage* image);
    TDEXBitmap* Glyph() const { return FBitmap.get(); }
    void SetGlyph(const TDEXBitmap* glyph) { FBitmap->Assign(glyph); }
    TPicButtonLayout GlyphLayout() const { return FLayout; }
    void SetGlyphLayout(TPicButtonLayout v) { SetAndRefresh(FLayout, v); }
    int GlyphCount() const { return FNumGlyph; }
    void SetGlyphCount(int v);
    int GlyphMargin() const { return FMargin; }
    void SetGlyphMargin(int v) { SetAndRefresh(FMargin, std::max(0, v)); }
    float GlyphScale() const { return FDexScale; }
    // Clamped to 1..5.
    void SetGlyphScale(float v);
    // Glyph size in logical units.
    float GlyphWidth() const;
    float GlyphHeight() const;
    // The frame shown in a state for the current GlyphCount.
    int GlyphIndexOfState(int state) const;

    // ---- look ----
    TButtonTextAlign Alignment() const { return FAlign; }
    void SetAlignment(TButtonTextAlign v) { SetAndRefresh(FAlign, v); }
    bool Outline() const { return FHasOutline; }
    void SetOutline(bool v) { SetAndRefresh(FHasOutline, v); }
    int OutlineWidth() const { return FLineWidth; }
    void SetOutlineWidth(int v) { SetAndRefresh(FLineWidth, std::clamp(v, 1, 6)); }
    bool Fill() const { return FFill; }
    void SetFill(bool v) { SetAndRefresh(FFill, v); }
    bool CircleShape() const { return FCircle; }
    // True also makes the control square.
    void SetCircleShape(bool v);
    float XRadius() const { return FXRadius; }
    void SetXRadius(float v);
    float YRadius() const { return FYRadius; }
    void SetYRadius(float v);
    TCorners Corners() const { return FCorners; }
    void SetCorners(TCorners v) { SetAndRefresh(FCorners, v); }
    bool UseDibFont() const { return FUseDibFont; }
    void SetUseDibFont(bool v) { SetAndRefresh(FUseDibFont, v); }
    float TextOpacity() const { return FFontOpacity; }
    void SetTextOpacity(float v) { SetAndRefresh(FFontOpacity, v); }
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool v) { SetAndRefresh(FOwnerDraw, v); }
    float DisabledOpacity() const { return FDisabledOpacity; }
    void SetDisabledOpacity(float v) { SetAndRefresh(FDisabledOpacity, v); }
    TDexButtonColorSettings& Colors() { return FColors; }
    // Family, size (points) and style of the caption; the colour comes from Colors.
    const TCanvasFont& Font() const { return FFont; }
    void SetFont(const TCanvasFont& font) { SetAndRefresh(FFont, font); }
    QString Text() const { return FText; }
    void SetText(const QString& text) { SetAndRefresh(FText, text); }
    // Stored flags the forms read; the button itself does not.
    bool DisableNeeded = false;
    bool AlphaSensitive = true;
    QRectF SensitiveRegion;

    // ---- speed-button behaviour ----
    bool StaysPressed() const { return FStaysPressed; }
    void SetStaysPressed(bool v) { FStaysPressed = v; }
    bool IsPressed() const { return FIsPressed; }
    void SetIsPressed(bool v);
    QString GroupName() const { return FGroupName; }
    void SetGroupName(const QString& name) { FGroupName = name; }
    bool RepeatClick() const { return FRepeatClick; }
    void SetRepeatClick(bool v) { FRepeatClick = v; }
    // A mouse button is down on the button.
    bool IsTouchedDown() const { return FLeftDown; }

    TDexButtonDrawItem OnDrawItem;

    // Frees the cached faces and repaints (nothing while updating).
    void Refresh();
    // Empties the own glyph and frees the faces without laying the glyph out again.
    void ReleaseResources();
    // The state the button shows now.
    int CurrentState() const;
    // The face of a state (made when missing); for tests and for drawing elsewhere.
    const QImage& StateImage(int state);
    bool HasCachedFaces() const { return !FFaces[0].isNull(); }

    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void DoMouseEnter() override;
    void DoMouseLeave() override;
    void Resize() override;

private:
    template <class T>
    void SetAndRefresh(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Refresh();
    }
    void GlyphChanged();
    // The sheet glyph frames come from: the list's when set (none when it is empty), else
    // the own glyph (none when empty).
    const TDEXBitmap* GlyphSource() const;
    void PrepareBitmaps();
    void DrawState(TDibCanvas& canvas, int state);
    void DrawBackground(TCanvas& canvas, int state);
    void DrawGlyph(TDibCanvas& canvas, int state);
    void DrawGlyphFrame(TCanvas& canvas, const TDEXBitmap& sheet, float x, float y, int frame, float opacity) const;
    void DrawCaption(TDibCanvas& canvas, int state);
    void ReleaseGroup();

    ui::TWeakRef<TDEXImage> FImage;
    std::unique_ptr<TDEXBitmap> FBitmap;
    TPicButtonLayout FLayout = TPicButtonLayout::blTwoPic;
    int FNumGlyph = 1;
    int FMargin = 4;
    float FDexScale = 1.0f;
    TButtonTextAlign FAlign = TButtonTextAlign::baCenter;
    bool FHasOutline = true;
    int FLineWidth = 1;
    bool FFill = false;
    bool FCircle = false;
    float FXRadius = 0;
    float FYRadius = 0;
    TCorners FCorners = ckAllCorners;
    bool FUseDibFont = false;
    float FFontOpacity = 1.0f;
    bool FOwnerDraw = false;
    float FDisabledOpacity = 1.0f;
    TDexButtonColorSettings FColors;
    TCanvasFont FFont;
    QString FText;
    float FContentScale = 1.0f;
    bool FLeftDown = false;
    bool FStaysPressed = false;
    bool FIsPressed = false;
    bool FPressedAtDown = false;
    QString FGroupName;
    bool FRepeatClick = false;
    ui::TTimer* FRepeatTimer = nullptr;
    bool FEnableBitmapChanged = true;
    ui::TSubscriptionId FImageSubscription = 0;
    // Faces in state order (normal, pressed, disabled, hot) and the glyph-only face.
    std::array<QImage, 4> FFaces;
    QImage FDirect;
};

} // namespace lumora::base
