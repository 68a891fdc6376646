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
#include "controls/edit_types.h"
#include "platform/ui/control.h"

#include <QSizeF>

namespace lumora::controls {

// The bitmap-font options of a label's wrapping and alignment.
base::TDibFontDrawTextOptions LabelTextOptions(bool wordWrap, TTextAlign hAlign, TTextAlign vAlign);

// The caption the labels and the check box share: text, colour, wrapping, alignment and
// font. A setter that changes a value has the face drawn again (CaptionChanged).
class TCaptionControl : public ui::TControl {
public:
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

protected:
    TCaptionControl(ui::TComponent* owner, bool wordWrap) : ui::TControl(owner), FWordWrap(wordWrap) {}
    virtual void CaptionChanged() = 0;

    QString FText;
    base::TColor FTextColor = 0;
    bool FWordWrap;
    TTextAlign FHAlign = TTextAlign::Leading;
    TTextAlign FVAlign = TTextAlign::Center;
    base::TCanvasFont FFont;
};

// A caption with the "~" markup: also the colours of the markup's M and N highlight toggles,
// and the choice of bitmap fonts.
class TMarkupCaptionControl : public TCaptionControl {
public:
    base::TColor MColor() const { return FMColor; }
    void SetMColor(base::TColor c);
    base::TColor NColor() const { return FNColor; }
    void SetNColor(base::TColor c);
    // Bitmap fonts instead of the system font; takes effect at the next font change or
    // layout, as a plain field.
    bool UseDibFont = false;

protected:
    using TCaptionControl::TCaptionControl;

    base::TColor FMColor = 14018;
    base::TColor FNColor = 9699518;
};

class TFxLabel : public TMarkupCaptionControl {
public:
    explicit TFxLabel(ui::TComponent* owner = nullptr);

    void SetFont(const base::TCanvasFont& font);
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
    void CaptionChanged() override { Refresh(); }
    void Refresh();
    void Render();
    void ResizeCanvas();
    void ApplyFont();

    float FTextScale = 1.0f;
    base::TDibCanvas FDibCanvas{base::TCanvasQuality::HighQuality};
    int FRenders = 0;
};

class TDFLabel : public TCaptionControl {
public:
    explicit TDFLabel(ui::TComponent* owner = nullptr);
    ~TDFLabel() override;

    // Takes a bitmap font of the family at Trunc(size x scale) from the font manager.
    void SetFont(const base::TCanvasFont& font);
    // The pixel factor of the bitmap font: 2 on a screen above 1, else the screen's scale.
    float FontScale() const { return FScale; }
    // The bitmap font in use; null when no package offers one.
    base::TDibFont* DibFont() const { return FDibFont; }

    void Paint(QPainter& canvas) override;

private:
    void CaptionChanged() override { Repaint(); }
    void ApplyFont();
    void ReleaseFont();

    float FScale = 1;
    base::TDibFont* FDibFont = nullptr;
};

} // namespace lumora::controls
