/*
 * Paints laid-out lines from the top down. PaintLines makes each line the current one, and
 * PaintLine fills its shading before the text so that the fill does not cover it, then adds bullet
 * and border. DrawLineText cuts the line into runs of equal format byte and highlight, ending a
 * run at each tab and object as well, while TLinePainter carries the pen, font and alignment from
 * run to run. Painting also writes to the current line: its paragraph region and tmRight.
 */
#include "editor/model/line_painting.h"

#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_lines.h"
#include "editor/model/editor_paras.h"
#include "editor/model/line_measure.h"
#include "editor/model/line_text.h"
#include "editor/model/objects.h"

#include "base/core/general_types.h"
#include "base/draw/canvas_painter.h"

#include <algorithm>

namespace lumora::editor {

namespace {

// Where a run lies against the pen: starting at it, centred on it or ending at it. A tab sets
// this, and it holds until the next tab.
enum class TRunAlign { Left, Centre, Right };

// The state of one DrawLineText call. Characters from runStart up to the loop's position are
// pending: not yet drawn, and all sharing the current font, lastByte and highlight. A lastByte of
// 255 stands for no byte taken yet.
struct TLinePainter {
    base::TCanvas* canvas;
    TEditorInfo* info;
    const TParaFormat& f;
    double baselineY;
    const char16_t* text;
    const std::uint8_t* bytes;
    double pen = 0;
    TFontItem* font = nullptr;
    int lastByte = 255;
    bool highlighted = false;
    TRunAlign align = TRunAlign::Left;
    std::uint32_t runStart = 0;

    // Equal ends mean no highlight, and printing leaves it out.
    bool highlightAt(std::uint32_t i) const
    {
        return info->eiHighStart != info->eiHighEnd && std::int64_t(info->eiHighStart) <= i &&
               std::int64_t(i) <= info->eiHighEnd && !info->eiPrinting;
    }
    // Draws the run from runStart to end; its drawn width (0 when measured is false and the
    // width was not needed to place the run).
    double drawRun(std::uint32_t end, bool measured = true)
    {
        if (end <= runStart || !font)
            return 0;
        const int n = int(end - runStart);
        const auto* p = reinterpret_cast<const QChar*>(text + runStart);
        std::uint32_t color = font->Color();
        if (highlighted) {
            if (info->eiHighlightStyle == htText)
                color = info->eiHighColor;
            else if (info->eiHighlightStyle == htBar)
                color = 0xFFFFFF;
        }
        const bool marked = lastByte != 255 && (lastByte & 0x80);
        // Set again for each run, because a zigzag run before it may have left its own underline
        // in the same font item.
        font->CurrentUnderline = font->Format().ftUnderline;
        font->CurrentUnderlineColor = font->Format().ftUnderlineColor;
        if (marked && info->eiState == mtZigzag) {
            font->CurrentUnderline = 13;
            font->CurrentUnderlineColor = info->eiStateColor;
        }
        font->SetTextColor(color);
        double x = pen;
        if (align == TRunAlign::Centre)
            x -= font->TextWidth(p, n) / 2;
        else if (align == TRunAlign::Right)
            x -= font->TextWidth(p, n);
        const double drawn = font->TextOut(canvas, p, n, x, baselineY, measured);
        // The font item outlives this run, so its own colour is put back after a highlight.
        font->SetTextColor(font->Color());
        return drawn;
    }
    // A right-aligned run ends at the pen, which therefore stays where it is; a left-aligned one
    // moves the pen by its whole width.
    void advance(double drawn, bool atTab)
    {
        if (align == TRunAlign::Left)
            pen += drawn;
        else if (align == TRunAlign::Centre)
            pen += atTab ? drawn : drawn / 2;
    }
    // The top bit is a mark, not part of the font number: going from byte 3 to 0x83 keeps the font
    // and changes only lastByte.
    void takeFont(std::uint8_t b)
    {
        if ((b & 0x7F) != (lastByte & 0x7F) || lastByte == 255)
            font = info->eiFonts->GetFormatItem(b & 0x7F);
        lastByte = b;
    }
};

} // namespace

void DrawLineText(base::TCanvas* canvas, double baselineY, std::uint32_t start, int count, TParagraphItem* para,
                  TEditorInfo* info)
{
    if (count <= 0 || !canvas)
        return;
    SetTextJustification(0, 0, 1);
    const TLineInfo& L = info->eiCurrentLine;
    const TParaFormat& f = para ? para->Format() : info->eiParas->GetFormatItem(0)->Format();
    TLinePainter p{canvas, info, f, baselineY, info->TextBuffer(), info->FormatBuffer()};
    const int lastTab = LastTabIndex(p.text + start, count);
    p.pen = (L.tmAlignment == 3 && lastTab >= 0) ? L.tmLineRegion.Left : LineStartX(info);
    p.runStart = start;
    p.highlighted = p.highlightAt(start);
    const std::uint32_t end = start + std::uint32_t(count);
    for (std::uint32_t i = start; i < end; ++i) {
        const char16_t c = p.text[i];
        const std::uint8_t b = p.bytes[i];
        if (c == 1) {
            // The pending run must be drawn before takeFont, which replaces the font and byte it
            // is drawn with.
            p.advance(p.drawRun(i), false);
            p.takeFont(b);
            // The stretch is process-wide, so it is off while the object draws itself and is set
            // again for the text after it.
            SetTextJustification(0, 0, 1);
            if (TObjectItem* obj = info->eiObjects->Find(b)) {
                obj->DrawObject(canvas, base::RoundToInt(p.pen), base::RoundToInt(baselineY), info->eiPrinting);
                p.pen += obj->Width();
            }
            if (L.tmAlignment == 3 && lastTab < 0 && L.tmBreakCount && !L.tmBreakPara)
                SetTextJustification(L.tmJustifyWidth, L.tmBreakCount, info->eiScale);
            // Starting one further on keeps the placeholder character from being drawn as text.
            p.runStart = i + 1;
            continue;
        }
        const bool hl = p.highlightAt(i);
        // The first character normally differs from the initial 255 and so loads its font; the
        // drawRun before it finds an empty run and draws nothing.
        if (b != p.lastByte || hl != p.highlighted) {
            p.advance(p.drawRun(i), false);
            p.takeFont(b);
            p.highlighted = hl;
            p.runStart = i;
        }
        if (c != u'\t')
            continue;
        // The text before the tab is drawn with the old alignment, before the new stop replaces
        // it.
        p.advance(p.drawRun(i), true);
        int entry = 0;
        const double old = p.pen;
        p.pen = TabStopX(f.ptTabs, p.pen - 5, &entry) + 5;
        const TTab& tab = f.ptTabs[std::size_t(entry)];
        if (tab.tbLeader != 0 && tab.tbAlign < 4 && p.font) {
            const int r = TabRunWidth(p.text + i, p.bytes + i, info, L.tmLength - int(i - L.tmIndex));
            // The leader stops where the aligned text begins: for a stop at 197 and a run 60 wide,
            // at 167 when centred and at 137 when right-aligned.
            double to = p.pen;
            if (tab.tbAlign == 1)
                to -= r / 2.0;
            else if (tab.tbAlign >= 2)
                to -= r;
            p.font->DrawLeader(canvas, base::RoundToInt(old), base::RoundToInt(to), baselineY, tab.tbLeader);
        }
        if (int(i - start) == lastTab && tab.tbAlign == 0 && !L.tmBreakPara) {
            const int n = CountInnerSpaces(p.text + i, count - int(i - start));
            if (n > 0) {
                double rest = 0;
                for (std::uint32_t k = i + 1; k < end; ++k)
                    if (TFontItem* fk = info->eiFonts->GetFormatItem(p.bytes[k] & 0x7F); fk && p.text[k] != 1)
                        rest += fk->CharWidth(QChar(p.text[k]));
                // With the region ending at 600, the pen at 197 and 383 pixels of text after the
                // tab, 20 pixels are spread over the n inner spaces. This waits for the last tab,
                // as text before it has to keep to its stops.
                SetTextJustification(base::RoundToInt(L.tmLineRegion.Right - p.pen - rest), n, info->eiScale);
            }
        }
        // A number stop (3) is placed like a right one; text after a bar (4) starts at the stop
        // like left-aligned text.
        p.align = tab.tbAlign == 1 ? TRunAlign::Centre : (tab.tbAlign == 2 || tab.tbAlign == 3) ? TRunAlign::Right
                                                                                               : TRunAlign::Left;
        if (tab.tbAlign == 4 && p.font) {
            canvas->Stroke.Color = base::ColorToAlpha(p.font->Color());
            canvas->Stroke.Dash = base::TStrokeDash::Solid;
            canvas->Stroke.Thickness = info->eiScale;
            const double s = info->eiScale, top = baselineY - L.tmBaseline;
            // The half pixel centres the stroke on one layout pixel: with the pen at 197 and a
            // scale of 2, a stroke 2 thick at 395 covers 394 to 396.
            canvas->DrawLine(QPointF((p.pen + 0.5) * s, top * s), QPointF((p.pen + 0.5) * s, (top + L.tmHeight) * s), 1);
        }
        p.runStart = i + 1;
    }
    info->eiCurrentLine.tmRight = base::RoundToInt(p.pen);
    // Nothing follows the last run: it is drawn without being measured.
    p.drawRun(end, false);
    SetTextJustification(0, 0, 1);
}

void PaintLine(base::TCanvas* canvas, std::int32_t y, TParagraphItem* para, TEditorInfo* info)
{
    TLineInfo& L = info->eiCurrentLine;
    const TParaFormat& f = para ? para->Format() : info->eiParas->GetFormatItem(0)->Format();
    int top = y, bottom = y + L.tmHeight + L.tmLineRegion.MoreHeight;
    // A space before of 12 points leaves 16 pixels unshaded.
    if (L.tmFirstLine && !L.tmSamePrevPara && !L.tmTopBorder)
        top += f.ptBefore * 96 / 72;
    if (L.tmBreakPara && !L.tmSameNextPara && !L.tmBottomBorder)
        bottom -= f.ptAfter * 96 / 72;
    // QRect's own right() is left + width - 1, so the edges go through the Edge helpers, which
    // keeps the region from shrinking by a pixel.
    L.tmParaRegion = EdgesRect(L.tmParaRegion.left(), top, EdgeRight(L.tmParaRegion), bottom);
    // White counts as no shading: nothing is filled, and what is already on the canvas stays
    // visible.
    if (f.ptShading != 0xFFFFFF) {
        const double s = info->eiScale;
        canvas->Fill.Color = base::ColorToAlpha(f.ptShading);
        const QRect& r = L.tmParaRegion;
        canvas->FillRect(QRectF(r.left() * s, r.top() * s, (EdgeRight(r) - r.left()) * s, (EdgeBottom(r) - r.top()) * s), 1);
    }
    // MoreHeight lies above the text: at y = 100 with MoreHeight 10 and a baseline of 15, the text
    // stands on 125.
    DrawLineText(canvas, y + L.tmLineRegion.MoreHeight + L.tmBaseline, L.tmIndex, L.tmLength, para, info);
    if (para && L.tmFirstLine && f.ptBullet.blPresent && L.tmLength > 0)
        para->DrawBullet(canvas, L, y);
    if (para && para->HasBorder())
        para->DrawParaBorder(canvas);
}

void PaintLines(base::TCanvas* canvas, TEditorInfo* info)
{
    TEditorLines& lines = *info->eiLines;
    std::int32_t y = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        // This has to come before PaintLine, which takes the line's geometry and text range from
        // the current line.
        TParagraphItem* para = lines.GetLineInfoEx(i, y);
        PaintLine(canvas, y, para, info);
        y += lines.Items(i)->Height();
    }
}

} // namespace lumora::editor
