// How the general list turns its laid-out items into pixels: each row (or column) is
// rendered once into a cached bitmap at device resolution and then only copied.
#include "controls/list_model.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::controls {

namespace {

// QImage leaves the pixels of a new image uninitialised, so the fill is what makes the surface
// transparent; the callers rely on it and do not clear a new surface again.
QImage newSurface(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Draws a picture of an image list at (x, y) in the canvas's logical units, moved by the
// canvas's origin like the canvas's own drawing.
void drawIcon(base::TDibCanvas& canvas, const base::TDEXImage& icons, float x, float y, int index)
{
    icons.Draw(canvas.Canvas(), x + float(canvas.OriginX()), y + float(canvas.OriginY()), index, 1,
               canvas.ScaleFactor());
}

// The opacity multiplies what the painter already has and is put back afterwards. The destination
// is in the painter's units: a 400-pixel-wide bitmap shown 200 units wide counts as scaled and is
// smoothed.
void drawBitmap(QPainter& painter, const QImage& bitmap, const QRectF& dest, float opacity)
{
    const double old = painter.opacity();
    painter.setOpacity(old * opacity);
    // A bitmap at the destination's own size is copied; only a scaled one is smoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          dest.size() != QSizeF(bitmap.size()) || painter.transform().type() > QTransform::TxTranslate);
    painter.drawImage(dest, bitmap);
    painter.setOpacity(old);
}

// A horizontal line one unit thick centred on y, as the flat-capped 1-unit pen draws it,
// filled as its rectangle: the same pixels without the antialiasing stroker, which cost
// more than the row's text.
void hairline(base::TDibCanvas& canvas, float x1, float x2, float y, base::TColor color)
{
    if (x2 > x1) canvas.FillRect(QRectF(x1, y - 0.5f, x2 - x1, 1), color, 1);
}

} // namespace

// ---- rows ----

void TQRTListModel::drawInto(base::TDibCanvas& canvas, int index, TQRTListItem& p)
{
    // A handler replaces the whole default look, including the number, the trailing icon and the
    // row line, none of which are added afterwards.
    if (OnDrawItem) OnDrawItem(Parent, canvas, index, p, p.Selected());
    else DrawItem(canvas, index, p, p.Selected());
}

// Sizes the bitmap from the row's width and height times the scale (320 x 44 units at 1.5 give 480
// x 66 pixels) and draws the row into it through the model's shared canvas. PaintContent calls
// this for a row without a bitmap, itemChanged for one that has one.
void TQRTListItem::RedrawItem(TQRTListModel& AModel)
{
    const float W = AModel.ItemWidth();
    const float s = AModel.scale();
    if (Height <= 0 || W <= 0 || s <= 0) return;
    const int bw = base::RoundToInt(W * s), bh = base::RoundToInt(Height * s);
    if (bw <= 0 || bh <= 0) return;
    // A bitmap of the right size is kept and cleared below; a changed width, height or scale makes
    // a new one.
    const bool fresh = FBitmap.isNull() || FBitmap.width() != bw || FBitmap.height() != bh;
    if (fresh) FBitmap = newSurface(bw, bh);
    base::TDibCanvas& canvas = *AModel.FDibCanvas;
    // The item is drawn straight into its own bitmap: its content coordinates land there
    // through the canvas's origin.
    canvas.SetBitmap(&FBitmap);
    if (canvas.BeginScene()) {
        canvas.SetOriginX(0);
        canvas.SetOriginY(0);
        if (!fresh) canvas.Clear(); // a new surface is transparent already
        // A row at y 88 draws itself at 88 and lands at 0, the top of its own bitmap.
        canvas.SetOriginY(-y);
        AModel.drawInto(canvas, Index, *this);
        canvas.EndScene();
    }
    // All rows and columns share this canvas, so it must keep neither this row's origin nor a
    // pointer to its bitmap.
    canvas.SetOriginY(0);
    canvas.SetBitmap(nullptr);
}

void TQRTListModel::itemChanged(TQRTListItem& p)
{
    if (FColumnWidth == 0) {
        // Only a cached row is drawn again; one never painted is drawn when it shows.
        if (p.HasBitmap()) p.RedrawItem(*this);
        return;
    }
    const int stride = FColumnWidth + FColumnSpacing;
    if (stride <= 0) return;
    // With columns 200 wide and a spacing of 8 the stride is 208, so an item at x 416 belongs to
    // column 2.
    const int column = p.x / stride;
    if (column >= 0 && column < int(FColumns.size())) FColumns[size_t(column)]->RedrawItem(*this, p);
}

// Walks from the top to the first row whose bottom edge is at or below the view's top. With rows
// 44 high stacked without gaps and an origin of 100, rows 0 and 1 end at 44 and 88, so the answer
// is row 2, ending at 132. An empty list gives -1.
int TQRTListModel::firstVisibleRow() const
{
    const double top = 0;
    for (int i = 0; i < Count(); ++i) {
        const TQRTListItem& p = *FList[size_t(i)];
        if (p.y + p.Height - FOrigin.y() >= top) return i;
    }
    return Count() - 1;
}

void TQRTListModel::PaintContent(QPainter& ACanvas, QPointF pt, float AOpacity, float SubScale)
{
    if (Count() == 0) return;
    const float s = scale();
    if (FColumnWidth == 0) {
        if (s <= 0) return;
        const double bottom = FRegion.height();
        for (int i = firstVisibleRow(); i < Count(); ++i) {
            TQRTListItem& p = *FList[size_t(i)];
            if (!p.HasBitmap()) p.RedrawItem(*this);
            if (p.HasBitmap()) {
                // The size comes from the bitmap's pixels, not from the row's height, so that
                // rounding does not stretch the picture: 45 units at scale 1.25 become 56 pixels,
                // shown 44.8 units high.
                const QRectF dest(pt.x() * SubScale, (p.y + pt.y() - FOrigin.y()) * SubScale,
                                  p.FBitmap.width() / s * SubScale, p.FBitmap.height() / s * SubScale);
                drawBitmap(ACanvas, p.FBitmap, dest, p.Enabled ? AOpacity : AOpacity * DisableOpacity);
                // Painting may leave bitmaps on rows that have since scrolled away; the flag
                // reports this through NeedCheckCache until TrimCaches or ClearCaches resets it.
                FNeedCheckCach = true;
            }
            // Tested after drawing, so the row that crosses the bottom edge is still painted.
            if (p.y + p.Height - FOrigin.y() > bottom) break;
        }
        return;
    }
    // Columns: start at the one under the origin, found by division.
    const int stride = FColumnWidth + FColumnSpacing;
    if (stride <= 0 || FColumns.empty()) return;
    // Integer division cuts towards zero: with a stride of 208 an origin of 500 starts at column
    // 2, and -100 still at column 0, while -300 gives -1 and paints nothing.
    int k = base::RoundToInt(FOrigin.x()) / stride;
    if (k < 0 || k >= int(FColumns.size())) return;
    const double left = 0, right = FRegion.width(), height = FRegion.height();
    while (left > FColumns[size_t(k)]->position - FOrigin.x() + stride && k < int(FColumns.size()) - 1) ++k;
    for (; k < int(FColumns.size()); ++k) {
        TQRTListColumnInfo& c = *FColumns[size_t(k)];
        // A column is rendered when it first shows, with all its items at once.
        if (c.Bitmap().isNull()) c.BuildContent(*this);
        c.Draw(ACanvas, QRectF(c.position - FOrigin.x() + pt.x(), 0, FColumnWidth, height), AOpacity);
        if (FColumnLines && k < int(FColumns.size()) - 1) {
            // The line stands in the middle of the gap: for column 0, 200 wide with a spacing of
            // 8, that is 203.5.
            const double X = c.position + pt.x() - FOrigin.x() + FColumnWidth + FColumnSpacing / 2.0 - 0.5;
            const double old = ACanvas.opacity();
            ACanvas.setOpacity(old * AOpacity);
            ACanvas.setPen(QPen(QColor::fromRgba(base::ColorToAlpha(FLineColor)), 1));
            ACanvas.drawLine(QPointF(X, 0), QPointF(X, height));
            ACanvas.setOpacity(old);
        }
        // The first test guards the index in the second; the loop ends when the next column would
        // start at or beyond the right edge.
        if (k + 1 >= int(FColumns.size()) || FColumns[size_t(k + 1)]->position - FOrigin.x() >= right) break;
    }
}

// Keeps bitmaps only for a window of rows around the first visible one. With MaximumCaches 100 and
// first visible row 200, k is 150: rows 0 to 150 and 250 onwards are freed. With first visible row
// 20, k is -30, so nothing is freed above and row 70 onwards goes. A freed row is rendered again
// when it next shows.
void TQRTListModel::TrimCaches()
{
    FNeedCheckCach = false;
    if (Count() < MaximumCaches || FColumnWidth != 0) return;
    const int f = firstVisibleRow();
    const int k = f - 50;
    if (k > 0)
        for (int i = k; i >= 0; --i) FList[size_t(i)]->ClearCache();
    if (k + MaximumCaches < Count() - 1)
        for (int i = std::max(0, k + MaximumCaches); i < Count(); ++i) FList[size_t(i)]->ClearCache();
}

void TQRTListModel::ClearCaches()
{
    if (FColumnWidth != 0)
        for (auto& c : FColumns) c->ClearBitmap();
    else
        for (auto& p : FList) p->ClearCache();
    FNeedCheckCach = false;
}

// ---- columns ----

void TQRTListColumnInfo::BuildContent(TQRTListModel& AModel)
{
    if (!FBitmap.isNull()) return;
    const float s = AModel.scale();
    const int bw = base::RoundToInt(AModel.FColumnWidth * s), bh = base::RoundToInt(AModel.FRegion.height() * s);
    if (bw <= 0 || bh <= 0) return;
    FBitmap = newSurface(bw, bh);
    // The model's canvas draws straight into the column bitmap, with the model's font (a
    // canvas made per column would load its font each time).
    base::TDibCanvas& canvas = *AModel.FDibCanvas;
    canvas.SetBitmap(&FBitmap);
    if (canvas.BeginScene()) {
        // A new surface is transparent already.
        canvas.SetOriginY(0);
        canvas.SetOriginX(-position);
        // An empty column runs no pass but still gets its transparent bitmap, so it is not built
        // again at each paint.
        for (int i = std::max(0, startIndex); i <= endIndex && i < AModel.Count(); ++i)
            AModel.drawInto(canvas, i, *AModel.FList[size_t(i)]);
        canvas.EndScene();
    }
    canvas.SetOriginX(0);
    canvas.SetBitmap(nullptr);
}

void TQRTListColumnInfo::Draw(QPainter& ACanvas, const QRectF& ADest, float AOpacity) const
{
    if (FBitmap.isNull()) return;
    drawBitmap(ACanvas, FBitmap, ADest, AOpacity);
}

void TQRTListColumnInfo::RedrawItem(TQRTListModel& AModel, const TQRTListItem& p)
{
    // A column that was never rendered needs no repair: BuildContent will draw the item in its
    // present state.
    if (FBitmap.isNull()) return;
    const float s = AModel.scale();
    const int bw = base::RoundToInt(AModel.FColumnWidth * s), bh = base::RoundToInt(p.Height * s);
    if (bw <= 0 || bh <= 0) return;
    // The item is drawn into a strip of its own size first, so its drawing cannot spill over the
    // neighbours already in the column.
    QImage strip = newSurface(bw, bh);
    base::TDibCanvas& canvas = *AModel.FDibCanvas;
    canvas.SetBitmap(&strip);
    if (canvas.BeginScene()) {
        canvas.SetOriginX(-position);
        canvas.SetOriginY(-p.y);
        // The cast is needed because drawing may write to the item: DrawItem corrects TextHeight.
        AModel.drawInto(canvas, p.Index, const_cast<TQRTListItem&>(p));
        canvas.EndScene();
    }
    canvas.SetOriginX(0);
    canvas.SetOriginY(0);
    canvas.SetBitmap(nullptr);
    // The item's strip of the column is cleared and drawn anew.
    QPainter painter(&FBitmap);
    const QRectF dest(0, p.y * s, bw, bh);
    // Source mode replaces the old pixels, transparent ones included; blending would leave an old
    // highlight showing through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(dest.topLeft(), strip);
}

// ---- the default look ----

void TQRTListModel::DrawItem(base::TDibCanvas& ACanvas, int Index, TQRTListItem& p, bool ASelected)
{
    const float W = ItemWidth();
    QRectF R(p.x, p.y, W, p.Height);
    base::TDEXImage* icons = FIcons.Get();
    // With icons in place of numbers the fill starts 2 units before the text, so the icon stays
    // outside the highlight.
    if (!AutoNumbering && icons) R.setLeft(p.x + p.Indent - 2);
    base::TColor textColor;
    if (ASelected) {
        if (FSpecial) {
            QRectF S = R;
            S.setLeft(R.left() + 25);
            ACanvas.FillRect(S, FNumberColor, 1);
        } else {
            ACanvas.FillRect(R, HighlightBarColor, 1);
        }
        textColor = FHighTextColor;
    } else {
        if (p.Color != kNoListColor) ACanvas.FillRect(R, p.Color, 1);
        textColor = p.TextColor == kNoListColor ? TextColor : p.TextColor;
    }
    // An item without text ends here: it gets its fill, but no trailing icon, number or row line.
    if (p.Content.isEmpty()) return;
    // An unset or too large text height falls back to the row's height, which puts the text at the
    // top. Otherwise it is centred: 20 in a row of 44 starts 12 units down. The corrected value
    // stays in the item, and DrawNumber uses it.
    if (p.TextHeight == 0 || p.TextHeight > p.Height) p.TextHeight = p.Height;
    const int t = p.y + (p.Height - p.TextHeight) / 2;
    QRectF T(p.x + p.Indent, t, W - p.Indent, p.Height);
    if (FAlignment == TTextAlign::Trailing) T = QRectF(p.x, t, W - p.Indent, p.Height);
    if (base::TDEXImage* trail = FTrailIcons.Get(); trail && p.TrailIconIndex >= 0) {
        // With a right edge of 320 and an icon 16 wide, the icon starts at 300 and the text ends
        // at 296.
        drawIcon(ACanvas, *trail, float(T.right() - trail->Width() - 4),
                 float(p.y + (p.Height - trail->Height()) / 2.0), p.TrailIconIndex);
        T.setRight(T.right() - trail->Width() - 8);
    }
    if (ASelected) ACanvas.SetSpecialDibTextColor(SpecialNHighColor, SpecialMHighColor);
    else ACanvas.SetSpecialDibTextColor(SpecialNColor, SpecialMColor);
    if (p.Content == QLatin1String("---")) {
        // A separator: the item's own text colour as stored.
        const float ly = float(p.y + p.Height / 2.0 - 0.5);
        hairline(ACanvas, float(p.x + 2), float(p.x + W - 2), ly, p.TextColor);
    } else if (T.width() > 0) {
        ACanvas.SetFontStyle(FFont.Style);
        ACanvas.SetTextColor(textColor);
        base::TDibFontDrawTextOptions options{base::dtoWordBreak};
        options.Include(FAlignment == TTextAlign::Center     ? base::dtoCenter
                        : FAlignment == TTextAlign::Trailing ? base::dtoRight
                                                             : base::dtoLeft);
        if (UseFormatText) ACanvas.DrawFormatText(T, p.Content, options);
        else ACanvas.DrawText(T, p.Content, options);
    }
    if (FShowNumber && p.Number > 0) DrawNumber(ACanvas, p);
    // The last row has no line below it.
    if (Index != Count() - 1 && FShowLines) {
        const float ly = float(p.y + p.Height - 0.5);
        hairline(ACanvas, float(p.x), float(p.x + W), ly, FLineColor);
    }
}

void TQRTListModel::DrawNumber(base::TDibCanvas& ACanvas, TQRTListItem& item)
{
    if (OnDrawNumber) {
        bool handled = false;
        OnDrawNumber(Parent, ACanvas, item, handled);
        if (handled) return;
    }
    const int t = item.y + (item.Height - item.TextHeight) / 2;
    base::TDEXImage* icons = FIcons.Get();
    if (!AutoNumbering && icons) {
        // The icon is centred on the first text line: text top 12, line height 20 and an icon 32
        // high give 6. If that would rise above the row, the icon starts at the text's top
        // instead.
        int top = base::RoundToInt(t + ACanvas.LineHeight() / 2 - icons->Height() / 2.0);
        if (top < item.y) top = t;
        drawIcon(ACanvas, *icons, float(item.x + item.Indent - IconMargin - icons->Width()), float(top),
                 item.Number - 1);
        return;
    }
    // The number ends 8 units before the text, at 22 for an indent of 30; an indent of 8 or less
    // leaves no room and draws none.
    const float width = float(item.Indent - 8);
    if (width <= 0) return;
    ACanvas.SetFontStyle(base::TFontStyles(FFont.Style | base::fsBold));
    ACanvas.SetTextColor(item.Selected() ? HighNumberColor : FNumberColor);
    ACanvas.DrawText(QRectF(item.x, t, width, item.Height), QString::number(item.Number) + u'.', {base::dtoRight});
    ACanvas.SetFontStyle(FFont.Style);
}

} // namespace lumora::controls
