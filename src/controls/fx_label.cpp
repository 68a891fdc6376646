/*
 * Draws two kinds of text label. TFxLabel keeps a canvas of its own: changes to its font, size or
 * text scale render the caption into it through Refresh, and Paint only copies the finished image.
 * TDFLabel keeps only a font from the font manager and draws its text into a temporary canvas on
 * every Paint. Both work at the screen's scale and fit the result into the control's rectangle,
 * and both turn their wrapping and alignment into draw options through LabelTextOptions.
 */
#include "controls/fx_label.h"

#include "base/font/font_manager.h"
#include "platform/os/os.h"

#include <QPainter>

namespace lumora::controls {

using base::TDibFontDrawTextOptions;

// Gives exactly one horizontal and one vertical option: trailing on both axes becomes dtoRight
// with dtoBottom, and leading falls through to dtoLeft and dtoTop.
TDibFontDrawTextOptions LabelTextOptions(bool wordWrap, TTextAlign hAlign, TTextAlign vAlign)
{
    TDibFontDrawTextOptions o;
    if (wordWrap)
        o.Include(base::dtoWordBreak);
    o.Include(hAlign == TTextAlign::Center ? base::dtoCenter : hAlign == TTextAlign::Trailing ? base::dtoRight
                                                                                               : base::dtoLeft);
    o.Include(vAlign == TTextAlign::Center ? base::dtoVCenter : vAlign == TTextAlign::Trailing ? base::dtoBottom
                                                                                               : base::dtoTop);
    return o;
}

// ---------------------------------------------------------------- caption properties

void TCaptionControl::SetText(const QString& text) { if (text != FText) { FText = text; CaptionChanged(); } }
// As in the other caption setters, setting the value already held does not reach CaptionChanged,
// so it causes no needless work.
void TCaptionControl::SetFontColor(base::TColor c) { if (c != FTextColor) { FTextColor = c; CaptionChanged(); } }
void TCaptionControl::SetWordWrap(bool on) { if (on != FWordWrap) { FWordWrap = on; CaptionChanged(); } }
void TCaptionControl::SetTextAlign(TTextAlign a) { if (a != FHAlign) { FHAlign = a; CaptionChanged(); } }
void TCaptionControl::SetVertTextAlign(TTextAlign a) { if (a != FVAlign) { FVAlign = a; CaptionChanged(); } }
void TMarkupCaptionControl::SetMColor(base::TColor c) { if (c != FMColor) { FMColor = c; CaptionChanged(); } }
void TMarkupCaptionControl::SetNColor(base::TColor c) { if (c != FNColor) { FNColor = c; CaptionChanged(); } }

// ---------------------------------------------------------------- TFxLabel

TFxLabel::TFxLabel(ui::TComponent* owner) : TMarkupCaptionControl(owner, true)
{
    SetHitTest(false);
    // The scale must be set before ResizeCanvas, which reads it back from the canvas.
    FDibCanvas.SetScaleFactor(os::ScreenScale());
    SetSize(120, 20);
    ResizeCanvas();
    ApplyFont();
}


void TFxLabel::SetFont(const base::TCanvasFont& font)
{
    FFont = font;
    ApplyFont();
}

void TFxLabel::ApplyFont()
{
    FDibCanvas.SetUseDibFont(UseDibFont);
    FDibCanvas.SetFont(FFont);
    Refresh();
}

void TFxLabel::SetTextScale(float scale)
{
    // The lower limit keeps the division in ResizeCanvas away from zero and the canvas at no more
    // than ten times its normal width.
    scale = std::clamp(scale, 0.1f, 1.0f);
    if (scale == FTextScale)
        return;
    FTextScale = scale;
    ResizeCanvas();
    Refresh();
}

void TFxLabel::ResizeCanvas()
{
    const float s = FDibCanvas.ScaleFactor();
    // Only the width is divided by the text scale. A 120 by 20 label at screen scale 2 and text
    // scale 0.5 gets a canvas of 480 by 40; Paint squeezes it into 120 by 20, so the letters come
    // out at half width and full height.
    FDibCanvas.SetCanvasSize(base::RoundToInt(Width() * s / FTextScale), base::RoundToInt(Height() * s));
}

void TFxLabel::Resize()
{
    ui::TControl::Resize();
    ResizeCanvas();
    Refresh();
}

void TFxLabel::Refresh()
{
    Render();
    Repaint();
}

void TFxLabel::Render()
{
    QRectF rect(0, 0, FDibCanvas.Width(), FDibCanvas.Height());
    if (!FDibCanvas.BeginScene())
        return;
    ++FRenders;
    // Cleared even for an empty text, or the previous caption would stay in the image.
    FDibCanvas.Clear();
    if (!FText.isEmpty()) {
        const TDibFontDrawTextOptions options = LabelTextOptions(FWordWrap, FHAlign, FVAlign);
        // UseDibFont is applied again at each render, so a change to it takes effect without
        // another SetFont.
        FDibCanvas.SetUseDibFont(UseDibFont);
        FDibCanvas.SetSpecialDibTextColor(FNColor, FMColor);
        if (FWordWrap && FVAlign != TTextAlign::Leading) {
            // Wrapped text is placed vertically by its measured height.
            QRectF measured = rect;
            // The measuring pass works on copies, because it may alter the rectangle and must not
            // leave dtoCalculate set for the real drawing. With a canvas 100 high and text 40
            // high, the top moves to 30 when centred and to 60 when trailing.
            TDibFontDrawTextOptions calc = options;
            calc.Include(base::dtoCalculate);
            const float h = FDibCanvas.DrawFormatText(measured, FText, calc);
            if (FVAlign == TTextAlign::Center)
                rect.setTop(rect.top() + (rect.height() - h) / 2);
            else
                rect.setTop(rect.bottom() - h);
        }
        FDibCanvas.SetTextColor(FTextColor);
        FDibCanvas.DrawFormatText(rect, FText, options);
    }
    FDibCanvas.EndScene();
}

QSizeF TFxLabel::GetTextSize()
{
    if (FText.isEmpty())
        return QSizeF(0, 0);
    TDibFontDrawTextOptions options;
    if (FWordWrap)
        options.Include(base::dtoWordBreak);
    options.Include(base::dtoCalculate);
    QRectF rect = LocalRect();
    FDibCanvas.SetUseDibFont(UseDibFont);
    // With dtoCalculate this call only measures, and the size is read back from the rectangle it
    // was given. When wrapping, the label's current width sets the line breaks.
    FDibCanvas.DrawFormatText(rect, FText, options);
    return rect.size();
}

void TFxLabel::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    if (const QImage* bmp = FDibCanvas.Bitmap())
        canvas.drawImage(LocalRect(), *bmp);
}

// ---------------------------------------------------------------- TDFLabel

TDFLabel::TDFLabel(ui::TComponent* owner) : TCaptionControl(owner, true)
{
    SetHitTest(false);
    SetSize(120, 20);
    // The bitmap font is made at twice the size on any screen of a scale above 1.
    FScale = os::ScreenScale();
    ApplyFont();
}

TDFLabel::~TDFLabel() { ReleaseFont(); }

// The pointer is cleared after deletion, so calling this again, as the destructor may after
// ApplyFont, does not delete the font twice.
void TDFLabel::ReleaseFont()
{
    if (FDibFont)
        base::CurrentFontManager()->DeleteFont(FDibFont);
    FDibFont = nullptr;
}

void TDFLabel::ApplyFont()
{
    ReleaseFont();
    // The scaled size is cut to a whole number, not rounded: size 13 at scale 1.5 asks for 19.
    FDibFont = base::CurrentFontManager()->CreateFont(FFont.Family, int(FFont.Size * FScale),
                                                      (FFont.Style & base::fsBold) != 0,
                                                      (FFont.Style & base::fsItalic) != 0);
    Repaint();
}

void TDFLabel::SetFont(const base::TCanvasFont& font)
{
    FFont = font;
    ApplyFont();
}


void TDFLabel::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    const int w = base::RoundToInt(Width() * FScale);
    const int h = base::RoundToInt(Height() * FScale);
    if (FText.isEmpty() || w <= 0 || h <= 0)
        return;
    // Drawn at FScale into a face of its own (the text at twice the size on a scale-2
    // screen), then shown at the control's size.
    base::TDibCanvas face(base::TCanvasQuality::HighQuality);
    // With the scale set on the face, text is laid out in control units, so LocalRect is passed
    // unscaled below while the bitmap is w by h pixels.
    face.SetScaleFactor(FScale);
    face.SetCanvasSize(w, h);
    if (!face.BeginScene())
        return;
    face.Clear();
    // When the font manager gave no font, the label still draws its text with the ordinary canvas
    // font.
    if (FDibFont) {
        face.SetUseDibFont(true);
        face.SetDibFont(FDibFont);
    } else {
        face.SetUseDibFont(false);
        face.SetFont(FFont);
    }
    face.SetTextColor(FTextColor);
    face.DrawText(LocalRect(), FText, LabelTextOptions(FWordWrap, FHAlign, FVAlign));
    // The face only borrows the font, which stays with the label until ReleaseFont.
    face.SetDibFont(nullptr);
    face.EndScene();
    // Exactly w by h pixels are taken and fitted to the control: at scale 2, a 120 by 20 label
    // shows a 240 by 40 image.
    canvas.drawImage(LocalRect(), face.Bitmap()->copy(0, 0, w, h));
}

} // namespace lumora::controls
