/*
 * Turns a character position in the current line into a layout x, and an x into a count of
 * characters, by moving a pen over the line and adding up widths. Both walks start at LineStartX,
 * or at the region's left edge when a justified line holds a tab, and take tabs through
 * penAfterTab, so a change to one walk belongs in the other too. A format byte is an object id
 * where its character is 1 and picks a font elsewhere. The text stretch is shared state, cleared
 * before measuring and again after it.
 */
#include "editor/model/line_measure.h"

#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_paras.h"
#include "editor/model/line_text.h"
#include "editor/model/objects.h"

#include "base/core/general_types.h"

#include <algorithm>

namespace lumora::editor {

namespace {

bool isLineEnd(char16_t c) { return c == u'\r' || c == u'\n' || c == 0; }

// An id that finds no object counts as zero width, so the text after it closes up.
double objectWidth(TEditorInfo* info, std::uint8_t id)
{
    const TObjectItem* obj = info->eiObjects->Find(id);
    return obj ? obj->Width() : 0;
}

const TParaFormat& formatOf(TParagraphItem* para, TEditorInfo* info)
{
    return para ? para->Format() : info->eiParas->GetFormatItem(0)->Format();
}

// The tab at x: where the pen goes, and the kind of the stop.
double tabTo(const TParaFormat& f, double x, std::uint8_t& kind)
{
    int entry = 0;
    // The stop is looked up 5 pixels left of the pen and the 5 is added back; DrawLineText shifts
    // the same way, and the two must stay equal.
    const int stop = TabStopX(f.ptTabs, x - 5, &entry);
    kind = f.ptTabs[std::size_t(entry)].tbAlign;
    return stop + 5;
}


// Where measuring stands after the tab at p: at the stop, less the run after it for a
// centred (half) or right and number stop (all of it).
double penAfterTab(const TParaFormat& f, double pen, const char16_t* p, const std::uint8_t* formats,
                   TEditorInfo* info, int rest)
{
    // With a stop at 192 and the pen at 100, tabTo gives 197; a following run 60 wide then begins
    // at 167 when centred and at 137 when right-aligned.
    std::uint8_t kind = 0;
    pen = tabTo(f, pen, kind);
    const int w = TabRunWidth(p, formats, info, rest);
    if (kind == 1)
        return pen - w / 2.0;
    if (kind == 2 || kind == 3)
        return pen - w;
    return pen;
}

} // namespace

int TabRunWidth(const char16_t* p, const std::uint8_t* formats, TEditorInfo* info, int n)
{
    double sum = 0;
    TFontItem* font = nullptr;
    // A masked byte is at most 127, so 255 makes the first character fetch its font.
    int last = 255;
    for (int i = 1; i <= n + 1; ++i) {
        const char16_t c = p[i];
        if (isLineEnd(c))
            break;
        if (c == 1) {
            sum += objectWidth(info, formats[i]);
            continue;
        }
        if ((formats[i] & 0x7F) != last) {
            last = formats[i] & 0x7F;
            font = info->eiFonts->GetFormatItem(last);
        }
        if (c == u'\t')
            break;
        if (font)
            sum += font->CharWidth(QChar(c));
    }
    return base::RoundToInt(sum);
}

double LineStartX(TEditorInfo* info)
{
    const TLineInfo& L = info->eiCurrentLine;
    const int left = L.tmLineRegion.Left, right = L.tmLineRegion.Right;
    switch (L.tmAlignment) {
    case 1: return left + (right - left - L.tmWidth) / 2;
    case 2: return right - L.tmWidth;
    case 3:
        // The closing line of a paragraph or of the document is not stretched and stays at the
        // left edge.
        if (L.tmBreakPara || L.tmEndOfDoc)
            return left;
        if (L.tmBreakCount != 0)
            SetTextJustification(L.tmJustifyWidth, L.tmBreakCount, info->eiScale);
        return L.tmLeft;
    default: return left;
    }
}

double MeasureTextWidth(const char16_t* text, const std::uint8_t* formats, int count, TParagraphItem* para,
                        TEditorInfo* info)
{
    // LineStartX can switch a stretch on but never off, so one left by earlier text has to be
    // cleared first.
    SetTextJustification(0, 0, 1);
    const TLineInfo& L = info->eiCurrentLine;
    const bool tabs = L.tmAlignment == 3 && LastTabIndex(text, std::max(L.tmLength, 0)) >= 0;
    double pen = tabs ? L.tmLineRegion.Left : LineStartX(info);
    if (L.tmLength == 0 || count <= 0) {
        SetTextJustification(0, 0, 1);
        return pen;
    }
    const TParaFormat& f = formatOf(para, info);
    TFontItem* font = nullptr;
    int last = 255;
    // A count beyond the line gives the x of the line's end.
    count = std::min(count, L.tmLength);
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[i];
        if (isLineEnd(c))
            continue;
        if (c == 1) {
            pen += objectWidth(info, formats[i]);
            continue;
        }
        if (c == u'\t') {
            // The run is measured to the end of the line, not to count: centred or right-aligned
            // text shifts by its full width even when the wanted position lies inside it.
            pen = penAfterTab(f, pen, text + i, formats + i, info, L.tmLength - i - 1);
            continue;
        }
        if ((formats[i] & 0x7F) != last) {
            last = formats[i] & 0x7F;
            font = info->eiFonts->GetFormatItem(last);
        }
        if (font)
            pen += font->CharWidth(QChar(c));
    }
    SetTextJustification(0, 0, 1);
    return pen;
}

// With the text starting at 10 and characters 8 wide, x = 20 passes the edge at 18 but not the one
// at 26 and gives 1; x = 18 gives 0, since an edge must lie strictly left of x.
int CharIndexAtX(const char16_t* text, const std::uint8_t* formats, double x, TParagraphItem* para,
                 TEditorInfo* info)
{
    const TLineInfo& L = info->eiCurrentLine;
    if (L.tmLength <= 0)
        return 0;
    SetTextJustification(0, 0, 1);
    const bool tabs = L.tmAlignment == 3 && LastTabIndex(text, L.tmLength) >= 0;
    double pen = tabs ? L.tmLineRegion.Left : LineStartX(info);
    const TParaFormat& f = formatOf(para, info);
    TFontItem* font = nullptr;
    int last = 255, count = 0;
    while (count < L.tmLength && x > pen) {
        const int i = count;
        const char16_t c = text[i];
        // Line ends add no width but are still counted, so an x right of all the text gives the
        // full tmLength.
        if (!isLineEnd(c)) {
            if (c == 1) {
                pen += objectWidth(info, formats[i]);
            } else if (c == u'\t') {
                pen = penAfterTab(f, pen, text + i, formats + i, info, L.tmLength - i - 1);
            } else {
                if ((formats[i] & 0x7F) != last) {
                    last = formats[i] & 0x7F;
                    font = info->eiFonts->GetFormatItem(last);
                }
                if (font)
                    pen += font->CharWidth(QChar(c));
            }
        }
        if (x > pen)
            ++count;
        else
            break;
    }
    SetTextJustification(0, 0, 1);
    return std::min(count, L.tmLength);
}

} // namespace lumora::editor
