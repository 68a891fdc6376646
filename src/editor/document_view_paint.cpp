// The document view's painting: the content caches of its three layouts (strips, column
// bitmaps, the page bitmap), the translucent overlays over them, and renders of the whole
// document. Content is rendered only into the caches; painting a frame copies them.

#include "editor/document_view.h"

#include "editor/document_marks.h"
#include "editor/document_selection.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_lines.h"
#include "editor/model/editor_paras.h"
#include "editor/model/line_measure.h"
#include "editor/model/line_painting.h"
#include "editor/model/objects.h"

#include "base/draw/canvas_painter.h"

#include <QColor>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace lumora::editor {

namespace {

using base::RoundToInt;

// Strips are at most this tall (device-independent pixels), whatever the view's height: a
// tall view still gets content, and no bitmap grows without bound.
constexpr int kMaxStripHeight = 1500;
constexpr int kMinStripHeight = 16;
constexpr int kMaxColumnBitmap = 3000;
constexpr int kMaxRenderHeight = 2048;
// The fewest rows a pass renders next to rows rendered before.
constexpr int kMinPassRows = 128;
// Rows kept under the document's end in a strip it does not fill.
constexpr int kStripInkMargin = 16;

// Painting and measuring load lines into the engine's current-line record, which a paced
// layout keeps its state in between its steps: they put it back when they are done.
class TCurrentLineKeeper {
public:
    explicit TCurrentLineKeeper(TEditorInfo& info) : FInfo(info), FSaved(info.eiCurrentLine) {}
    ~TCurrentLineKeeper() { FInfo.eiCurrentLine = FSaved; }
    TCurrentLineKeeper(const TCurrentLineKeeper&) = delete;
    TCurrentLineKeeper& operator=(const TCurrentLineKeeper&) = delete;

private:
    TEditorInfo& FInfo;
    TLineInfo FSaved;
};

// A run of pixels of a strip holds nothing when all its bytes are zero (a transparent pixel of
// the premultiplied strip is zero); the test reads it a word at a time.
bool rowIsClear(const uchar* row, int bytes)
{
    std::uint64_t seen = 0;
    int i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, row + i, sizeof word);
        seen |= word;
    }
    for (; i < bytes; ++i)
        seen |= row[i];
    return seen == 0;
}

double scaleOf(const TEditorInfo& info)
{
    const double s = info.eiScale;
    return std::isfinite(s) && s > 0 ? s : 1.0;
}

} // namespace

// ---- strips ----

void TDocContentCachedItem::MakeBitmap()
{
    TDocumentView& v = *FParent;
    const double s = scaleOf(*v.FInfo);
    const int sh = v.StripHeight();
    FBitmap.reset();
    FInk.clear();
    FBands.clear();
    // Nothing is drawn below the document (its height counts the floated objects too), so a
    // strip the document does not fill is only as tall as what it holds, with a margin for
    // glyphs that reach below their line: a short entry does not clear, render, scan and
    // blend a whole view's height of empty rows. Adding up the document's height is a walk
    // over every line: a strip whose last row lies above the last line's top is full.
    const TEditorLines& lines = *v.FInfo->eiLines;
    const std::int64_t lastTop = lines.Count() > 0 ? std::int64_t(lines.GetAbsPos(lines.Count() - 1)) : 0;
    const std::int64_t below = lastTop >= std::int64_t(FY) + sh ? std::int64_t(sh) : std::int64_t(v.DocumentHeight()) - FY;
    const int rows = int(std::clamp<std::int64_t>(below + kStripInkMargin, 0, sh));
    // One row above and below the strip: neighbouring strips overlap by a row, so no seam
    // shows where they meet. The rows are cleared as they are rendered.
    const int w = std::max(1, RoundToInt(v.Width() * s));
    const int h = std::max(1, RoundToInt((rows + 2) * s));
    std::unique_ptr<QImage> img = v.SpareBitmap(w, h);
    if (!img) {
        img = std::make_unique<QImage>(w, h, QImage::Format_ARGB32_Premultiplied);
        if (img->isNull())
            return;
        img->setDotsPerMeterX(base::kDotsPerMeter96);
        img->setDotsPerMeterY(base::kDotsPerMeter96);
    }
    FBitmap = std::move(img);
    FBands.resize(std::size_t((h + kBandRows - 1) / kBandRows));
    ++v.FRenderCount;
}

void TDocContentCachedItem::Clear()
{
    FParent->KeepSpareBitmap(std::move(FBitmap));
    FBands.clear();
    FInk.clear();
}

int TDocContentCachedItem::FilledRows() const
{
    if (!FBitmap)
        return 0;
    int rows = 0;
    for (std::size_t b = 0; b < FBands.size(); ++b)
        if (FBands[b].filled)
            rows += std::min(int(b + 1) * kBandRows, FBitmap->height()) - int(b) * kBandRows;
    return rows;
}

void TDocContentCachedItem::BuildContent()
{
    FBuilding = true;
    MakeBitmap();
    if (FBitmap)
        FillBands(0, int(FBands.size()));
    FBuilding = false;
}

void TDocContentCachedItem::FillBands(int first, int last)
{
    TDocumentView& v = *FParent;
    QImage& img = *FBitmap;
    const double s = scaleOf(*v.FInfo);
    const int top = first * kBandRows;
    const int bottom = std::min(last * kBandRows, img.height());
    if (bottom <= top)
        return;
    std::memset(img.scanLine(top), 0, std::size_t(img.bytesPerLine()) * std::size_t(bottom - top));
    const int saved = v.FViewPortOrg.y();
    v.FViewPortOrg.setY(FY);
    {
        // Lines that reach into the bands from outside them are drawn too, clipped to the
        // bands: every pixel is drawn by the same lines as when the whole strip is rendered.
        base::TPainterCanvas canvas(&img, base::TCanvasQuality::HighQuality);
        canvas.BeginScene();
        if (top > 0 || bottom < img.height())
            canvas.IntersectClipRect(QRectF(0, top, img.width(), bottom - top));
        v.RenderContentFrom(canvas, FY - 1, top / s, bottom / s);
        canvas.EndScene();
    }
    v.FViewPortOrg.setY(saved);
    FindInk(first, last);
}

void TDocContentCachedItem::FindInk(int first, int last)
{
    // The strip is mostly transparent (the right of short lines, the space between
    // paragraphs): a frame blends only the bands that hold something, each as wide as what
    // it holds. Pixels left out are fully transparent, so the frame is the same.
    // Bands are blended in groups (below), so a band is given at least the reach found in
    // the bands of its group before it: its rows are then read only beyond that, and a band
    // that holds nothing may be blended with its group, clear as it is.
    constexpr int kInkGroup = 4;
    const QImage& img = *FBitmap;
    int left = img.width(), right = -1;
    for (int band = first; band < last; ++band) {
        const int top = band * kBandRows;
        const int bottom = std::min(top + kBandRows, img.height());
        if (band % kInkGroup == 0) {
            left = img.width();
            right = -1;
        }
        for (int y = top; y < bottom; ++y) {
            // Each row is read in from both ends only as far as the reach found so far: the
            // ink between needs no look. A row read whole from the left and found clear is
            // not read again from the right.
            const uchar* bytes = img.constScanLine(y);
            const auto* row = reinterpret_cast<const QRgb*>(bytes);
            // Runs of four clear pixels are passed a word pair at a time, the rest pixel by pixel.
            int x = 0;
            while (x + 4 <= left && rowIsClear(bytes + 4 * x, 16))
                x += 4;
            while (x < left && qAlpha(row[x]) == 0)
                ++x;
            if (x < left)
                left = x;
            else if (right < 0)
                continue; // the row holds nothing
            int r = img.width() - 1;
            while (r - 4 >= right && rowIsClear(bytes + 4 * (r - 3), 16))
                r -= 4;
            while (r > right && qAlpha(row[r]) == 0)
                --r;
            if (r > right)
                right = r;
        }
        FBands[std::size_t(band)] = TBand{true, left, right};
    }
    // The blends: runs of filled bands inside groups of kInkGroup (one drawImage call costs
    // more than blending a few clear rows), each as wide as what its bands hold. A band not
    // rendered yet is never blended.
    FInk.clear();
    const auto flush = [&](int left, int right, std::size_t firstBand, std::size_t lastBand) {
        if (right < left)
            return;
        const int top = int(firstBand) * kBandRows;
        const int bottom = std::min(int(lastBand + 1) * kBandRows, img.height());
        // Neighbouring runs of the same reach go in one blend.
        if (!FInk.empty() && FInk.back().bottom() + 1 == top && FInk.back().left() == left && FInk.back().right() == right)
            FInk.back().setBottom(bottom - 1);
        else
            FInk.push_back(QRect(QPoint(left, top), QPoint(right, bottom - 1)));
    };
    left = img.width();
    right = -1;
    std::size_t firstBand = 0, lastBand = 0;
    for (std::size_t band = 0; band < FBands.size(); ++band) {
        const TBand& b = FBands[band];
        if (!b.filled || band % std::size_t(kInkGroup) == 0) {
            flush(left, right, firstBand, lastBand);
            left = img.width();
            right = -1;
        }
        if (!b.filled || b.right < b.left)
            continue;
        if (right < left)
            firstBand = band;
        left = std::min(left, b.left);
        right = std::max(right, b.right);
        lastBand = band;
    }
    flush(left, right, firstBand, lastBand);
}

bool TDocContentCachedItem::Draw(QPainter& canvas, const QRectF& rt, float opacity)
{
    FRegion = rt;
    if (FBuilding)
        return false;
    const double s = scaleOf(*FParent->FInfo);
    const double viewHeight = FParent->Height();
    bool made = false;
    FBuilding = true;
    if (!FBitmap) {
        MakeBitmap();
        made = true;
    }
    if (FBitmap) {
        // The bands of the rows this frame shows (the bitmap starts a row above rt), each run
        // of them not rendered yet in one pass.
        const int rows = FBitmap->height();
        const int top = std::clamp(int(std::floor((1 - rt.top()) * s)), 0, rows);
        const int bottom = std::clamp(int(std::ceil((viewHeight + 1 - rt.top()) * s)), top, rows);
        const int last = (bottom + kBandRows - 1) / kBandRows;
        for (int band = top / kBandRows; band < last;) {
            if (FBands[std::size_t(band)].filled) {
                ++band;
                continue;
            }
            int end = band + 1;
            while (end < last && !FBands[std::size_t(end)].filled)
                ++end;
            // Scrolling a little at a time brings a few new rows a frame, next to rows
            // rendered before: a pass renders some rows ahead, in the way the view goes, so
            // that the lines at the pass's edges are not drawn again every frame.
            const int count = int(FBands.size());
            const bool above = band > 0 && FBands[std::size_t(band - 1)].filled;
            const bool below = end < count && FBands[std::size_t(end)].filled;
            if (above != below) {
                constexpr int kMinPass = kMinPassRows / kBandRows;
                while (above && end < count && end - band < kMinPass && !FBands[std::size_t(end)].filled)
                    ++end;
                while (below && band > 0 && end - band < kMinPass && !FBands[std::size_t(band - 1)].filled)
                    --band;
            }
            FillBands(band, end);
            band = end;
        }
    }
    FBuilding = false;
    if (!FBitmap)
        return made;
    // Drawn 1:1 at the view's scale, from the row above the strip.
    canvas.save();
    canvas.setOpacity(canvas.opacity() * opacity);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const QRect& r : FInk) {
        const QRectF dst(rt.left() + r.left() / s, rt.top() - 1 + r.top() / s, r.width() / s, r.height() / s);
        if (dst.bottom() < 0 || dst.top() > viewHeight)
            continue;
        canvas.drawImage(dst, *FBitmap, QRectF(r));
    }
    canvas.restore();
    return made;
}

int TDocumentView::StripHeight() const { return std::min(LayoutHeight(), kMaxStripHeight); }

void TDocumentView::BuildStripList()
{
    DropStrips();
    if (!FInfo || LayoutHeight() < kMinStripHeight)
        return;
    // One strip at least; the strips themselves are made as they are shown.
    const std::int64_t sh = StripHeight();
    const std::int64_t doc = DocumentHeight();
    FStripCount = int(std::clamp<std::int64_t>((doc + sh - 1) / sh, 1, std::numeric_limits<int>::max()));
}

void TDocumentView::DropStrips()
{
    for (auto& [index, strip] : FBmCachedList)
        strip->Clear();
    FBmCachedList.clear();
    FStripCount = 0;
}

void TDocumentView::KeepSpareBitmap(std::unique_ptr<QImage> bitmap)
{
    if (!bitmap || bitmap->isNull())
        return;
    if (FSpareBitmaps.size() >= kMaxSpareBitmaps)
        FSpareBitmaps.erase(FSpareBitmaps.begin());
    FSpareBitmaps.push_back(std::move(bitmap));
}

std::unique_ptr<QImage> TDocumentView::SpareBitmap(int width, int height)
{
    for (auto it = FSpareBitmaps.begin(); it != FSpareBitmaps.end(); ++it)
        if ((*it)->width() == width && (*it)->height() == height) {
            std::unique_ptr<QImage> found = std::move(*it);
            FSpareBitmaps.erase(it);
            return found;
        }
    // None fits: the spares are freed before the new bitmap is made, so that the allocator
    // can hand their memory back for it instead of mapping fresh pages (a look-up after a
    // look-up makes strips of another height each time).
    FSpareBitmaps.clear();
    return nullptr;
}

TDocContentCachedItem* TDocumentView::StripAt(int i)
{
    if (i < 0 || i >= FStripCount)
        return nullptr;
    std::unique_ptr<TDocContentCachedItem>& strip = FBmCachedList[i];
    if (!strip)
        strip = std::make_unique<TDocContentCachedItem>(
            this, std::int32_t(std::min<std::int64_t>(std::int64_t(i) * StripHeight(), INT32_MAX)));
    return strip.get();
}

void TDocumentView::RenderContentFrom(base::TCanvas& canvas, std::int32_t y, double top, double bottom)
{
    TEditorLines& lines = *FInfo->eiLines;
    if (lines.Count() == 0)
        return;
    TCurrentLineKeeper keep(*FInfo);
    const std::int32_t savedTop = lines.TopLine();
    const int first = std::clamp(lines.GetLineAtAbsPos(y), 0, lines.Count() - 1);
    lines.SetTopLine(first);
    const double s = scaleOf(*FInfo);
    // Lines below the bitmap are not drawn: a strip costs its own lines, not the rest of the
    // document. They stay flagged as they were.
    double limit = canvas.Height() / s;
    // Rendering some rows only: the lines whose ink can reach them. Glyphs stay within a
    // font's height (and its script shift) of their baseline; the rest of a line (shading,
    // borders, bullets, objects) within its box and a few pixels. A line set closer than its
    // font's height overlaps its neighbours.
    const bool some = top < bottom;
    double reach = 0;
    if (some) {
        const TEditorFonts& fonts = *FInfo->eiFonts;
        for (int k = 0; k < fonts.Count(); ++k)
            if (const TFontItem* f = fonts.GetFormatItem(k))
                reach = std::max(reach, f->FontHeight() + std::abs(f->Position()));
    }
    constexpr double kBoxMargin = 4;
    // Where line i's ink may lie, from y.
    const auto inkTop = [&](int i, std::int64_t offset) {
        const TLineItem* l = lines.Items(i);
        return std::min(double(offset) - kBoxMargin, double(offset + l->LineInfo.tmLineRegion.MoreHeight + l->LineInfo.tmBaseline) - reach);
    };
    const auto inkBottom = [&](int i, std::int64_t offset) {
        const TLineItem* l = lines.Items(i);
        return std::max(double(offset + l->Height()) + kBoxMargin,
                        double(offset + l->LineInfo.tmLineRegion.MoreHeight + l->LineInfo.tmBaseline) + reach);
    };
    int from = first;
    if (some) {
        if (top > 0)
            from = std::clamp(lines.GetLineAtAbsPos(std::int32_t(std::clamp<std::int64_t>(
                                  std::int64_t(y) + std::int64_t(top), 0, INT32_MAX))),
                              first, lines.Count() - 1);
        while (from > first && inkBottom(from - 1, std::int64_t(lines.GetAbsPos(from - 1)) - y) > top)
            --from;
    }
    std::int64_t offset = std::int64_t(lines.GetAbsPos(from)) - y;
    FInfo->eiViewportOrigin = FViewPortOrg;
    FInfo->eiCurrentLine.tmEndOfDoc = false;
    for (int i = from; i < lines.Count() && !FInfo->eiCurrentLine.tmEndOfDoc && offset < limit; ++i) {
        // Past the rows asked for, the lines go on while their ink may still reach back up.
        if (some && offset >= bottom && inkTop(i, offset) >= bottom)
            break;
        TParagraphItem* para = lines.GetLineInfoEx(i, std::int32_t(offset));
        lines.Items(i)->Visible = true;
        PaintLine(&canvas, std::int32_t(offset), para, FInfo.get());
        offset += lines.Items(i)->Height();
    }
    FInfo->eiObjects->PrintFloatedObjectAt(&canvas, y, false, 0, y);
    lines.SetTopLine(savedTop);
}

void TDocumentView::PaintNormal(QPainter& canvas)
{
    if (FStripCount == 0)
        BuildStripList();
    const int sh = StripHeight();
    if (sh < kMinStripHeight || FStripCount == 0)
        return;
    const int oy = FViewPortOrg.y();
    const int first = oy / sh;
    if (first < 0 || first >= FStripCount)
        return;
    const int w = RoundToInt(Width());
    std::int64_t top = std::int64_t(first) * sh - oy;
    for (int i = first; i < FStripCount && top < Height(); ++i) {
        StripAt(i)->Draw(canvas, QRectF(0, double(top + FBouncingPos.y()), w, sh), 1.0f);
        top += sh;
    }
}

// ---- fixed columns ----

void TDocumentView::RenderColumn(int i)
{
    TDocViewColumn* column = FColumnList ? FColumnList->Items(i) : nullptr;
    if (!column)
        return;
    TEditorLines& lines = *FInfo->eiLines;
    if (lines.Count() == 0)
        return;
    TCurrentLineKeeper keep(*FInfo);
    const double s = scaleOf(*FInfo);
    const int pitch = FColumnWidth;
    const int bw = std::clamp(RoundToInt(pitch * s), 100, kMaxColumnBitmap);
    const int bh = std::clamp(RoundToInt(Height() * s), 20, kMaxColumnBitmap);
    // Columns never hold the selection or the highlight: those are overlays here.
    const bool selecting = FInfo->eiSelecting;
    const std::int32_t highStart = FInfo->eiHighStart, highEnd = FInfo->eiHighEnd;
    FInfo->eiSelecting = false;
    FInfo->eiHighStart = FInfo->eiHighEnd = 0;
    FInfo->eiViewportOrigin = QPoint(i * pitch, 0);
    lines.SetLinesVisible(true);
    auto img = std::make_unique<QImage>(base::MakeBitmap(bw, bh));
    const int firstLine = std::clamp(column->startIndex, 0, lines.Count() - 1);
    const int lastLine = std::clamp(column->endIndex, firstLine, lines.Count() - 1);
    {
        base::TPainterCanvas canvas(img.get(), base::TCanvasQuality::HighQuality);
        canvas.BeginScene();
        lines.SetTopLine(firstLine);
        std::int32_t offset = 0;
        for (int l = firstLine; l <= lastLine; ++l) {
            TParagraphItem* para = lines.GetLineInfoEx(l, offset);
            PaintLine(&canvas, offset, para, FInfo.get());
            offset += lines.Items(l)->Height();
        }
        const bool further = i + 1 < FColumnList->Count();
        FInfo->eiObjects->PrintFloatedObjectAt(&canvas, lines.GetAbsPos(firstLine), further,
                                               i * pitch + FInfo->eiBoundRect.left(), 0);
        if (FColumnList->Count() > 1 && further && FLineBetween)
            DrawLineBetween(canvas, (pitch - FSpacing / 2.0) * s);
        canvas.EndScene();
    }
    column->SetBitmap(std::move(img));
    lines.SetTopLine(0);
    FInfo->eiSelecting = selecting;
    FInfo->eiHighStart = highStart;
    FInfo->eiHighEnd = highEnd;
    ++FRenderCount;
}

void TDocumentView::PaintColumns(QPainter& canvas)
{
    if (IsUpdating() || !FColumnList || FColumnList->Count() == 0 || Height() < 20 || Width() < 200)
        return;
    const int pitch = FColumnWidth;
    if (pitch <= 0)
        return;
    const int scroll = std::abs(FViewPortOrg.x());
    const int w = RoundToInt(Width());
    const int first = scroll / pitch;
    int last = std::min(first + w / pitch + 1, FColumnList->Count() - 1);
    if (last * pitch + FViewPortOrg.x() > w)
        --last;
    if (last < first)
        return;
    const double s = scaleOf(*FInfo);
    for (int i = first; i <= last; ++i) {
        TDocViewColumn* c = FColumnList->Items(i);
        if (!c->Bitmap())
            RenderColumn(i);
        if (!c->Bitmap())
            continue;
        const double x = FViewPortOrg.x() + FInfo->eiBoundRect.left() + i * pitch + FBouncingPos.x();
        // A bitmap capped in size is drawn at its own size and clipped, never stretched.
        canvas.save();
        canvas.setClipRect(QRectF(x, 0, pitch, Height()), Qt::IntersectClip);
        canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
        canvas.drawImage(QRectF(x, 0, c->Bitmap()->width() / s, c->Bitmap()->height() / s), *c->Bitmap());
        canvas.restore();
    }
}

void TDocumentView::DrawLineBetween(base::TCanvas& canvas, double x)
{
    const double s = scaleOf(*FInfo);
    canvas.Stroke.Color = FLineColor;
    canvas.Stroke.Dash = base::TStrokeDash::Solid;
    canvas.Stroke.Thickness = 1;
    const double top = FInfo->eiBoundRect.top() * s;
    const double bottom = EdgeBottom(FInfo->eiBoundRect) * s;
    const int n = RoundToInt(FLineBetweenWidth * s);
    for (int i = 0; i < n; ++i)
        canvas.DrawLine(QPointF(x + i + 0.5, top), QPointF(x + i + 0.5, bottom), 1.0f);
}

// ---- pages ----

void TDocumentView::PaintPage(base::TCanvas& canvas)
{
    TEditorLines& lines = *FInfo->eiLines;
    TEditorObjects& objects = *FInfo->eiObjects;
    objects.ZeroObjPos();
    FInfo->eiViewportOrigin = FViewPortOrg;
    lines.SetLinesVisible(false);
    if (lines.TopLine() < 0)
        lines.SetTopLine(0);
    if (lines.Count() == 0)
        return;
    TCurrentLineKeeper keep(*FInfo);
    const double s = scaleOf(*FInfo);
    const QRect& b = FInfo->eiBoundRect;
    const int pitch = EdgeRight(b) - b.left() + FSpacing;
    int column = 0;
    std::int64_t used = 0;
    std::int32_t columnTop = lines.GetAbsPos(lines.TopLine());
    bool columnOpen = true;
    FInfo->eiCurrentLine.tmEndOfDoc = false;
    for (int i = lines.TopLine(); i < lines.Count() && !FInfo->eiCurrentLine.tmEndOfDoc; ++i) {
        if (BreaksColumn(i, used, columnTop)) {
            objects.PrintFloatedObjectAt(&canvas, columnTop, true, column * pitch, FViewPortOrg.y());
            columnOpen = false;
            if (++column >= FColumns)
                break;
            canvas.SetMatrix(QTransform::fromTranslate((column * pitch + b.left()) * s, b.top() * s));
            if (FLineBetween)
                DrawLineBetween(canvas, -FSpacing / 2.0 * s);
            used = 0;
            columnTop = lines.Items(i)->FYPosInDoc;
            columnOpen = true;
        }
        TParagraphItem* para = lines.GetLineInfoEx(i, std::int32_t(used));
        lines.Items(i)->Visible = true;
        PaintLine(&canvas, std::int32_t(used), para, FInfo.get());
        used += lines.Items(i)->Height();
    }
    if (columnOpen && column < FColumns)
        objects.PrintFloatedObjectAt(&canvas, columnTop, true, column * pitch, FViewPortOrg.y());
    canvas.SetMatrix(QTransform());
}

void TDocumentView::BuildPageCached()
{
    FSelection->Clear();
    FHighlighting->Clear();
    const double s = scaleOf(*FInfo);
    auto img = std::make_unique<QImage>(base::MakeBitmap(std::max(1, RoundToInt(Width() * s) + 16),
                                                         std::max(1, RoundToInt(Height() * s))));
    {
        base::TPainterCanvas canvas(img.get(), base::TCanvasQuality::HighQuality);
        canvas.BeginScene();
        PaintPage(canvas);
        canvas.EndScene();
    }
    FBkBitmap = std::move(img);
    ++FRenderCount;
    if (FInfo->eiSelecting)
        AddRangeRects(*FSelection, FInfo->eiSelStart, FInfo->eiSelEnd, false);
}

void TDocumentView::PaintScroll(QPainter& canvas)
{
    if (!FBkBitmap || FBkBitmap->isNull())
        BuildPageCached();
    if (!FBkBitmap || FBkBitmap->isNull())
        return;
    const double s = scaleOf(*FInfo);
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    canvas.drawImage(QRectF(0, 0, FBkBitmap->width() / s, FBkBitmap->height() / s), *FBkBitmap);
    canvas.restore();
}

// ---- paint ----

void TDocumentView::Paint(QPainter& canvas)
{
    if (OnPaint || !FInfo)
        return;
    canvas.save();
    canvas.setClipRect(LocalRect(), Qt::IntersectClip);
    if (FUseFixColumnWidth)
        PaintColumns(canvas);
    else if (FPageMode)
        PaintScroll(canvas);
    else
        PaintNormal(canvas);
    PaintSelection(canvas);
    PaintHighlighting(canvas);
    PaintMarks(canvas);
    canvas.restore();
}

QPointF TDocumentView::OverlayOrigin() const
{
    return QPointF(FViewPortOrg.x() + FBouncingPos.x(), FBouncingPos.y() - FViewPortOrg.y());
}

void TDocumentView::DrawOverlay(QPainter& canvas, const TDocumentSelection& overlay) const
{
    if (overlay.Count() == 0)
        return;
    canvas.save();
    canvas.setOpacity(canvas.opacity() * overlay.Opacity());
    const QColor c = QColor::fromRgba(overlay.Color());
    for (const QRectF& r : overlay.Rects())
        canvas.fillRect(r.translated(overlay.Origin()), c);
    canvas.restore();
}

void TDocumentView::PaintSelection(QPainter& canvas)
{
    if (FInfo->eiSelecting) {
        FSelection->SetColor(FSelectColor);
        FSelection->SetOrigin(OverlayOrigin());
        DrawOverlay(canvas, *FSelection);
    }
    PlaceSelectors(false); // shows or hides the handles as AutoShowSelectors and the selection say
}

void TDocumentView::PaintHighlighting(QPainter& canvas)
{
    FHighlighting->SetOrigin(OverlayOrigin());
    DrawOverlay(canvas, *FHighlighting);
}

void TDocumentView::PaintMarks(QPainter& canvas)
{
    FMarkViewer->SetOrigin(OverlayOrigin());
    DrawOverlay(canvas, *FMarkViewer);
}

// ---- overlays ----

QPoint TDocumentView::GetIndexPoint(int line, std::uint32_t index)
{
    TEditorLines& lines = *FInfo->eiLines;
    const TLineItem* l = lines.Items(line);
    if (!l)
        return QPoint(0, 0);
    TCurrentLineKeeper keep(*FInfo);
    TParagraphItem* para = lines.GetLineInfoEx(line, 0);
    const std::int64_t count = std::int64_t(index) - l->At;
    const int x = RoundToInt(MeasureTextWidth(FInfo->TextBuffer() + l->At, FInfo->FormatBuffer() + l->At,
                                              int(std::clamp<std::int64_t>(count, 0, l->TextLength())), para,
                                              FInfo.get()));
    int offset = 0;
    if (para && l->IsFirstLine(FInfo->TextBuffer())) {
        const TParaFormat& f = para->Format();
        offset = (int(f.ptBefore) * 96) / 72;
        if ((f.ptBorder.btTop.beStyle & 0x0F) != 0 && !FInfo->eiCurrentLine.tmTopBorder)
            offset += RoundToInt(f.ptBorder.btTop.beSpace * 96) / 72;
    }
    return QPoint(x, offset);
}

void TDocumentView::AddRangeRects(TDocumentSelection& overlay, std::int64_t aStart, std::int64_t aEnd, bool clearFirst)
{
    if (clearFirst)
        overlay.Clear();
    TEditorLines& lines = *FInfo->eiLines;
    const int n = lines.Count();
    if (n == 0)
        return;
    std::int64_t lo = std::min(aStart, aEnd), hi = std::max(aStart, aEnd);
    const std::int64_t length = FInfo->TextLength();
    lo = std::clamp<std::int64_t>(lo, 0, length);
    hi = std::clamp<std::int64_t>(hi, 0, length);
    if (lo >= hi)
        return;

    // Where each line stands: its column and its y within the column.
    int line = 0;
    int column = 0;
    std::int64_t y = 0;
    std::int64_t used = 0;
    std::int32_t columnTop = 0;
    int columnEnd = n - 1; // fixed columns: the last line of the current column
    if (FPageMode) {
        const int top = std::clamp(lines.TopLine(), 0, n - 1);
        const TPageItem* next = FInfo->eiPages->Items(FCurrentPage);
        const std::int64_t pageFirst = lines.Items(top)->At;
        const std::int64_t pageLast = next ? std::int64_t(next->Index) - 1 : length;
        if (hi <= pageFirst || lo > pageLast)
            return;
        lo = std::max(lo, pageFirst);
        line = top;
        columnTop = lines.Items(top)->FYPosInDoc;
        const int target = std::clamp(lines.GetLinePos(std::uint32_t(lo)), top, n - 1);
        for (; line < target; ++line) {
            if (BreaksColumn(line, used, columnTop)) {
                ++column;
                used = 0;
                columnTop = lines.Items(line)->FYPosInDoc;
            }
            used += lines.Items(line)->Height();
        }
        if (BreaksColumn(line, used, columnTop)) {
            ++column;
            used = 0;
            columnTop = lines.Items(line)->FYPosInDoc;
        }
        y = used;
    } else {
        line = std::clamp(lines.GetLinePos(std::uint32_t(lo)), 0, n - 1);
        if (FUseFixColumnWidth && FColumnList) {
            for (int c = 0; c < FColumnList->Count(); ++c)
                if (FColumnList->Items(c)->endIndex >= line) {
                    column = c;
                    columnEnd = FColumnList->Items(c)->endIndex;
                    y = lines.GetAbsPos(line) - lines.GetAbsPos(FColumnList->Items(c)->startIndex);
                    break;
                }
        } else {
            y = lines.GetAbsPos(line);
        }
    }
    const int columns = FUseFixColumnWidth ? (FColumnList ? FColumnList->Count() : 1) : std::max(FColumns, 1);
    std::int64_t index = lo;
    while (line < n && column < columns) {
        const TLineItem* l = lines.Items(line);
        if (hi < std::int64_t(l->At))
            break;
        const std::int64_t nextFirst = line + 1 < n ? std::int64_t(lines.Items(line + 1)->At) : length + 1;
        const QPoint start = GetIndexPoint(line, std::uint32_t(index));
        const bool goesOn = std::int64_t(l->At) + l->TextLength() < hi;
        const QPoint end = GetIndexPoint(line, std::uint32_t(goesOn ? nextFirst - 1 : hi));
        const double top = double(y + l->FRegion.MoreHeight + start.y());
        if (end.x() > start.x())
            overlay.AddRect(QRectF(start.x() + double(column) * FColumnWidth, top, end.x() - start.x(), l->TextHeight()));
        y += l->Height();
        used += l->Height();
        ++line;
        if (line >= n)
            break;
        index = lines.Items(line)->At;
        if (FUseFixColumnWidth) {
            if (line > columnEnd) {
                ++column;
                y = 0;
                columnEnd = FColumnList && FColumnList->Items(column) ? FColumnList->Items(column)->endIndex : n - 1;
            }
        } else if (FPageMode && BreaksColumn(line, used, columnTop)) {
            ++column;
            used = 0;
            y = 0;
            columnTop = lines.Items(line)->FYPosInDoc;
        }
    }
}

void TDocumentView::RepaintSelection()
{
    if (!FInfo)
        return;
    if (FInfo->eiSelecting)
        AddRangeRects(*FSelection, FInfo->eiSelStart, FInfo->eiSelEnd);
    else
        FSelection->Clear();
    Repaint();
    FireDocRepaint();
}

void TDocumentView::RepaintHighlight()
{
    if (!FInfo)
        return;
    FHighlighting->Clear();
    if (FInfo->eiHighStart != FInfo->eiHighEnd)
        AddRangeRects(*FHighlighting, std::min(FInfo->eiHighStart, FInfo->eiHighEnd),
                      std::int64_t(std::max(FInfo->eiHighStart, FInfo->eiHighEnd)) + 1);
    Repaint();
    FireDocRepaint();
}

void TDocumentView::RebuildMarkOverlay()
{
    FMarkViewer->Clear();
    for (int i = 0; i < FMarks->Count(); ++i) {
        const TDocumentMarkInfo& m = FMarks->Items(i)->Info;
        AddRangeRects(*FMarkViewer, m.miStart, std::int64_t(m.miEnd) + 1, false);
    }
}

// ---- invalidation ----

void TDocumentView::ClearCaches()
{
    for (auto& [index, strip] : FBmCachedList)
        strip->Clear();
    if (FColumnList)
        FColumnList->ClearCaches();
    FBkBitmap = std::make_unique<QImage>();
}

void TDocumentView::RefreshContent()
{
    if (!FEnabledUpdate || !FInfo || FDestroying)
        return;
    if (FUseFixColumnWidth) {
        // The columns are rebuilt from the lines; the horizontal scroll stays where it was
        // as far as the new columns reach.
        const int scroll = -FViewPortOrg.x();
        BuildColumnList();
        const int limit = std::max(FColumnList->Count() * FColumnWidth - RoundToInt(Width()), 0);
        FViewPortOrg.setX(-std::clamp(scroll, 0, limit));
        HandScrollState(limit, -FViewPortOrg.x());
    } else if (FPageMode) {
        FBkBitmap = std::make_unique<QImage>();
    } else {
        BuildStripList();
    }
    FSelection->Clear();
    FHighlighting->Clear();
    RebuildMarkOverlay();
    Repaint();
    FireDocRepaint();
}

void TDocumentView::RefreshContentAt(QPointF point)
{
    if (!FInfo)
        return;
    if (FUseFixColumnWidth) {
        if (FColumnWidth > 0) {
            const int i = int((point.x() + std::abs(FViewPortOrg.x())) / FColumnWidth);
            if (FColumnList && FColumnList->Items(i))
                RenderColumn(i);
        }
    } else if (FPageMode) {
        FBkBitmap = std::make_unique<QImage>();
    } else {
        // The strip holding the point; the last one reaches to the end.
        const std::int64_t y = std::int64_t(point.y()) + FViewPortOrg.y();
        const int sh = StripHeight();
        if (FStripCount > 0 && sh > 0 && y >= 0)
            StripAt(int(std::min<std::int64_t>(y / sh, FStripCount - 1)))->BuildContent();
    }
    Repaint();
}

// ---- whole-document renders ----

QImage TDocumentView::RenderToBitmap()
{
    TEditorLines& lines = *FInfo->eiLines;
    const std::int32_t savedTop = lines.TopLine();
    const QRect savedBounds = FInfo->eiBoundRect;
    const QPoint savedOrigin = FViewPortOrg;
    const double s = scaleOf(*FInfo);
    const std::int64_t doc = DocumentHeight();
    lines.SetTopLine(0);
    FInfo->eiBoundRect = EdgesRect(savedBounds.left(), savedBounds.top(), EdgeRight(savedBounds),
                                   int(std::min<std::int64_t>(savedBounds.top() + doc, INT32_MAX)));
    FViewPortOrg = QPoint(0, 0);
    const int w = std::max(1, RoundToInt((EdgeRight(savedBounds) - savedBounds.left()) * s));
    const int h = std::clamp(RoundToInt(double(doc) * s), 1, kMaxRenderHeight);
    QImage img = base::MakeBitmap(w, h);
    {
        base::TPainterCanvas canvas(&img, base::TCanvasQuality::HighQuality);
        canvas.BeginScene();
        RenderContentFrom(canvas, 0);
        canvas.EndScene();
    }
    img.setDevicePixelRatio(s);
    lines.SetTopLine(savedTop);
    FInfo->eiBoundRect = savedBounds;
    FViewPortOrg = savedOrigin;
    return img;
}

void TDocumentView::DrawMarks(QPainter& canvas, const TDocumentMarks& markList, base::TAlphaColor aColor)
{
    const double s = scaleOf(*FInfo);
    TDocumentSelection rects;
    for (int i = 0; i < markList.Count(); ++i) {
        const TDocumentMarkInfo& m = markList.Items(i)->Info;
        AddRangeRects(rects, m.miStart, std::int64_t(m.miEnd) + 1, false);
    }
    const QPointF origin = OverlayOrigin();
    canvas.save();
    for (const QRectF& r : rects.Rects()) {
        const QRectF moved = r.translated(origin);
        canvas.fillRect(QRectF(moved.x() * s, moved.y() * s, moved.width() * s, moved.height() * s),
                        QColor::fromRgba(aColor));
    }
    canvas.restore();
}

} // namespace lumora::editor
