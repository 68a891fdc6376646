#pragma once
// Static text controls.
//
// TFxLabel is the standard label: its text, with the "~" inline markup (script, bold,
// italic, underline, colours, symbols, equations), is rendered into the label's own drawing
// canvas and stretched onto the form. It wraps, aligns both ways, has two highlight colours
// for the markup's M and N toggles, condenses its text horizontally (TextScale: the text is
// laid out in Width / TextScale and squeezed back into Width) and measures its text for
// screens that size labels to their content (GetTextSize).
//
// TDFLabel draws plain text in a shared bitmap font of the font manager, made at the
// screen scale (2 on any screen above 1) and drawn at half size there; without a matching
// bitmap font it draws in the system font.
//
// Both: no focus, no hit test, default size 120 x 20. Main thread only.

#include "base/canvas/dib_canvas.h"
#include "controls/edit_types.h" // TTextAlign, shared with the edits
#include "platform/ui/control.h"

#include <QSizeF>

namespace lumora::controls {

// Labels align their text on either axis with the edits' TTextAlign: Leading is left or top.

// The bitmap-font options of a label's wrapping and alignment.
base::TDibFontDrawTextOptions LabelTextOptions(bool wordWrap, TTextAlign hAlign, TTextAlign vAlign);

class TFxLabel : public ui::TControl {
public:
    explicit TFxLabel(ui::TComponent* owner = nullptr);

    QString Text() const { return FText; }
    void SetText(const QString& text);
    base::TColor FontColor() const { return FTextColor; }
    void SetFontColor(base::TColor c);
    base::TColor MColor() const { return FMColor; }
    void SetMColor(base::TColor c);
    base::TColor NColor() const { return FNColor; }
    void SetNColor(base::TColor c);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool on);
    TTextAlign TextAlign() const { return FHAlign; }
    void SetTextAlign(TTextAlign a);
    TTextAlign VertTextAlign() const { return FVAlign; }
    void SetVertTextAlign(TTextAlign a);
    const base::TCanvasFont& Font() const { return FFont; }
    void SetFont(const base::TCanvasFont& font);
    // Bitmap fonts instead of the system font; takes effect at the next font change or
    // layout, as a plain field.
    bool UseDibFont = false;
    float TextScale() const { return FTextScale; }
    // Limited to 0.1 .. 1.
    void SetTextScale(float scale);

    // The size the text takes at the label's width; (0, 0) for an empty text.
    QSizeF GetTextSize();
    // How many times the label rendered its face (each refresh renders once).
    int RenderCount() const { return FRenders; }
    base::TDibCanvas& DibCanvas() { return FDibCanvas; }

    void Paint(QPainter& canvas) override;
    void Resize() override;

private:
    void Refresh();
    void Render();
    void ResizeCanvas();
    void ApplyFont();

    QString FText;
    base::TColor FTextColor = 0;
    base::TColor FMColor = 14018;
    base::TColor FNColor = 9699518;
    bool FWordWrap = true;
    TTextAlign FHAlign = TTextAlign::Leading;
    TTextAlign FVAlign = TTextAlign::Center;
    float FTextScale = 1.0f;
    base::TCanvasFont FFont;
    base::TDibCanvas FDibCanvas{base::TCanvasQuality::HighQuality};
    int FRenders = 0;
};

class TDFLabel : public ui::TControl {
public:
    explicit TDFLabel(ui::TComponent* owner = nullptr);
    ~TDFLabel() override;

    QString Text() const { return FText; }
    void SetText(const QString& text);
    base::TColor FontColor() const { return FTextColor; }
    void SetFontColor(base::TColor c);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool on);
    TTextAlign TextAlign() const { return FHAlign; }
    void SetTextAlign(TTextAlign a);
    TTextAlign VertTextAlign() const { return FVAlign; }
    void SetVertTextAlign(TTextAlign a);
    const base::TCanvasFont& Font() const { return FFont; }
    // Takes a bitmap font of the family at Trunc(size x scale) from the font manager.
    void SetFont(const base::TCanvasFont& font);
    // The pixel factor of the bitmap font: 2 on a screen above 1, else the screen's scale.
    float FontScale() const { return FScale; }
    // The bitmap font in use; null when no package offers one.
    base::TDibFont* DibFont() const { return FDibFont; }

    void Paint(QPainter& canvas) override;

private:
    void ApplyFont();
    void ReleaseFont();

    QString FText;
    base::TColor FTextColor = 0;
    bool FWordWrap = true;
    TTextAlign FHAlign = TTextAlign::Leading;
    TTextAlign FVAlign = TTextAlign::Center;
    float FScale = 1;
    base::TCanvasFont FFont;
    base::TDibFont* FDibFont = nullptr;
};

} // namespace lumora::controls
