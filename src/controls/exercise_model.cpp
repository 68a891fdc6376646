/*
 * Keeps the base state of an exercise model and turns each change into a call to a virtual hook,
 * so derived kinds can lay out or redraw at that point. Fill, stroke and origin changes end in
 * DoRefresh, which hands the redraw to whoever set OnRefreshEvent. The off-screen surface follows
 * the region while the model is visible and shrinks while it is hidden, when a new size is only
 * noted for later. The drawing helpers work on the canvas they are given.
 */
#include "controls/exercise_model.h"

#include "base/imagelist/dex_image.h"

#include <cmath>

namespace lumora::controls {

namespace {

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int Round(double v) { return int(std::nearbyint(v)); }

// The top byte is dropped, so a translucent text colour draws like its opaque form.
base::TColor AlphaToColor(base::TAlphaColor c)
{
    return base::RGB(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
}

base::TDibFontDrawTextOptions AlignOptions(TFieldAlign align)
{
    switch (align) {
    case TFieldAlign::Center:
        return {base::dtoCenter};
    case TFieldAlign::Trailing:
        return {base::dtoRight};
    case TFieldAlign::Leading:
        break;
    }
    return {base::dtoLeft};
}

} // namespace

// Only the region's size is kept. ApplyFont runs this class's version here, because overrides are
// not reachable from a base constructor; a kind that lays out in its override must do so itself.
TExerciseModel::TExerciseModel(const QRectF& region, base::TCanvasQuality quality)
    : FRegion(0, 0, region.width(), region.height()), FDibCanvas(std::make_unique<base::TDibCanvas>(quality))
{
    FChildren.OnRepaint = [this] { DoRefresh(); };
    ApplyFont();
}

TExerciseModel::~TExerciseModel()
{
    // The owner hears of every field before it goes, so it can close an open control.
    FChildren.Clear();
}

void TExerciseModel::SetFont(const base::TCanvasFont& font)
{
    FFont = font;
    ApplyFont();
}

void TExerciseModel::SetUseDibFont(bool value)
{
    if (value == FUseDibFont)
        return;
    FUseDibFont = value;
    ApplyFont();
}

// The flag is stored before UpdateControl runs, so a layout that tests it already sees true.
void TExerciseModel::SetEnableUpdate(bool value)
{
    if (value == FUpdated)
        return;
    FUpdated = value;
    if (value)
        UpdateControl();
}

void TExerciseModel::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    FVisible = value;
    VisibleChanged();
}

void TExerciseModel::SetFill(const TExerciseFill& fill)
{
    FFill = fill;
    FillChanged();
}

void TExerciseModel::SetStroke(const TExerciseStroke& stroke)
{
    FStroke = stroke;
    StrokeChanged();
}

// Taking a new picture deletes the old one, so a pointer obtained earlier from RequestBitmap must
// not be used afterwards.
void TExerciseModel::SetRequestBitmap(std::unique_ptr<QImage> bitmap)
{
    if (bitmap.get() != FRequestBitmap.get())
        FRequestBitmap = std::move(bitmap);
    RequestChanged();
}

int TExerciseModel::RequestHeight() const
{
    if (!FRequestBitmap || FRequestBitmap->isNull())
        return 0;
    const double scale = FRequestBitmap->devicePixelRatio() > 0 ? FRequestBitmap->devicePixelRatio() : 1.0;
    // A picture 301 pixels high at ratio 2 is 150.5 units, rounded to 150, so the result is 166.
    return Round(FRequestBitmap->height() / scale) + 16;
}

void TExerciseModel::SetOrigin(QPointF value)
{
    // The comparison is with the stored origin, so skipped steps do not add up: adding 0.3 to
    // Origin() again and again from 10.0 stays at 10.0.
    if (Round(value.x()) == Round(FOrigin.x()) && Round(value.y()) == Round(FOrigin.y()))
        return;
    FOrigin = value;
    DoRefresh();
    DoOriginChanged();
}

void TExerciseModel::DoOriginChanged()
{
    if (OnOriginChanged)
        OnOriginChanged(this);
}

void TExerciseModel::ApplyFont()
{
    FDibCanvas->SetUseDibFont(FUseDibFont);
    FDibCanvas->SetFont(FFont);
}

void TExerciseModel::DoRefresh()
{
    // Calling an empty std::function would throw, hence the test before each event.
    if (OnRefreshEvent)
        OnRefreshEvent(this);
}

void TExerciseModel::DoStopSwiping()
{
    if (OnStopSwiping)
        OnStopSwiping(this);
}

void TExerciseModel::PrepareContext()
{
    const float scale = FDibCanvas->ScaleFactor();
    // A region of 400 by 300.5 units at scale 1.5 gives a surface of 600 by 451 pixels.
    FDibCanvas->SetCanvasSize(Round(FRegion.width() * scale), Round(FRegion.height() * scale));
}

void TExerciseModel::Resize(const QRectF& region)
{
    const QRectF r(0, 0, region.width(), region.height());
    // Both rectangles start at 0,0, so merely moving the control does no work.
    if (r == FRegion)
        return;
    FRegion = r;
    if (FVisible) {
        PrepareContext();
        UpdateControl();
        UpdateScrollbar();
    } else
        FSizeChanged = true;
}

void TExerciseModel::ClearCaches() { FDibCanvas->SetCanvasSize(256, 256); }

void TExerciseModel::VisibleChanged()
{
    if (!FVisible) {
        ClearCaches();
        return;
    }
    // Needed even when the size did not change, because hiding shrank the surface; the DoRefresh
    // below then fills it again.
    PrepareContext();
    if (FSizeChanged) {
        UpdateControl();
        UpdateScrollbar();
        FSizeChanged = false;
    }
    DoRefresh();
}

void TExerciseModel::Changed()
{
    if (OnChanged)
        OnChanged(this);
}

void TExerciseModel::Refresh()
{
    // Layout comes first so that the scroll bar update can use its results.
    UpdateControl();
    UpdateScrollbar();
}

// ---- drawing helpers ----

void TExerciseModel::SetSpecialTextColor(base::TDibCanvas& canvas, base::TColor nColor, base::TColor mColor)
{
    canvas.SetSpecialDibTextColor(nColor, mColor);
}

float TExerciseModel::TextOut(base::TDibCanvas& canvas, float x, float y, const QString& text,
                              base::TFontStyles style, base::TAlphaColor color)
{
    // Style and colour stay set on the canvas after the call.
    canvas.SetFontStyle(style);
    canvas.SetTextColor(AlphaToColor(color));
    return canvas.TextOut(x, y, text);
}

float TExerciseModel::DrawText(base::TDibCanvas& canvas, const QRectF& rect, const QString& text,
                               base::TFontStyles style, base::TAlphaColor color, TFieldAlign align, bool special,
                               bool wordWrap)
{
    canvas.SetFontStyle(style);
    canvas.SetTextColor(AlphaToColor(color));
    base::TDibFontDrawTextOptions options = AlignOptions(align);
    if (wordWrap)
        options.Include(base::dtoWordBreak);
    if (special) {
        // Works on a copy, so the caller's rectangle stays as passed.
        QRectF r = rect;
        return canvas.DrawFormatText(r, text, options);
    }
    return canvas.DrawText(rect, text, options);
}

float TExerciseModel::MeasureText(base::TDibCanvas& canvas, const QRectF& rect, const QString& text,
                                  base::TFontStyles style, bool special)
{
    // Set before measuring because the style can change the text's extent.
    canvas.SetFontStyle(style);
    if (special) {
        QRectF r = rect;
        return canvas.DrawFormatText(r, text, {base::dtoLeft, base::dtoWordBreak, base::dtoCalculate});
    }
    return canvas.CalcText(rect, text);
}

void TExerciseModel::DrawDexBitmap(base::TDibCanvas& canvas, float x, float y, const base::TDEXImage& image,
                                   int index, int opacity)
{
    base::TCanvas* c = canvas.Canvas();
    if (!c)
        return;
    const float s = canvas.ScaleFactor();
    // The underlying canvas takes device pixels: at scale 2, a 24 by 16 picture at 10,5 lands at
    // 20,10 and measures 48 by 32.
    const QRectF dst(x * s, y * s, float(image.Width()) * s, float(image.Height()) * s);
    image.DrawInRect(c, dst, opacity, index, 1, 1);
}

void TExerciseModel::DoFillBackground(base::TCanvas& canvas, float opacity) const
{
    if (FFill.Kind == TBrushKind::None)
        return;
    canvas.Fill.Color = FFill.Color;
    // The rectangle is in local units, with no ScaleFactor applied.
    canvas.FillRect(QRectF(0, 0, FRegion.width(), FRegion.height()), opacity);
}

void TExerciseModel::DoDrawFrame(base::TCanvas& canvas, float opacity) const
{
    if (FStroke.Kind == TBrushKind::None)
        return;
    const double half = FStroke.Brush.Thickness / 2.0;
    canvas.Stroke = FStroke.Brush;
    // A stroke is centred on its path, so the inset keeps it inside the region: with thickness 3
    // the path runs 1.5 units in and the line covers 0 to 3.
    canvas.DrawRect(QRectF(0, 0, FRegion.width(), FRegion.height()).adjusted(half, half, -half, -half), opacity);
}

void TExerciseModel::DrawRequest(base::TDibCanvas& canvas) const
{
    if (!FRequestBitmap || FRequestBitmap->isNull())
        return;
    base::TCanvas* c = canvas.Canvas();
    if (!c)
        return;
    const double scale = FRequestBitmap->devicePixelRatio() > 0 ? FRequestBitmap->devicePixelRatio() : 1.0;
    // Only vertical scrolling moves the picture. At origin y 120 a picture 150 units high spans
    // -120 to 30 and is still drawn; at 200 it ends at -50 and is skipped.
    const QRectF local(0, -FOrigin.y(), FRequestBitmap->width() / scale, FRequestBitmap->height() / scale);
    if (!local.intersects(FRegion))
        return;
    const float s = canvas.ScaleFactor();
    const QRectF dst(local.left() * s, local.top() * s, local.width() * s, local.height() * s);
    c->DrawBitmap(*FRequestBitmap, QRectF(0, 0, FRequestBitmap->width(), FRequestBitmap->height()), dst, 1.0f,
                  false);
}

} // namespace lumora::controls
