/*
 * Breaks a document's text into lines, each with its height, baseline and horizontal region, and
 * adds them to the info's line list. FormatLine scans characters until the width is used up,
 * CalculateLine repeats that scan in a narrower region where objects stand beside the line, and
 * LayoutNextLine stores the result and moves the cursor. All of them work on the one
 * eiCurrentLine, which also carries paragraph state from line to line, so lines must be laid out
 * in order, between BeginLayout and FinishLayout. CalculateLines does this in one go, TPacedLayout
 * one line per timer tick.
 */
#include "editor/model/line_formatter.h"

#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_lines.h"
#include "editor/model/editor_paras.h"
#include "editor/model/line_text.h"
#include "editor/model/objects.h"

#include "base/core/general_types.h"

#include <algorithm>
#include <cmath>

namespace lumora::editor {

namespace {

using base::RoundToInt;

// A line is never taller than this: stored spacing and line heights are 16-bit counts of
// points, which multiplied out would pass any screen.
constexpr double kMaxLineHeight = 1'000'000;

// Infinity and NaN become 0 here, so the values can be rounded to int afterwards.
double bounded(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, kMaxLineHeight) : 0.0; }

bool isLineEnd(char16_t c) { return c == u'\r' || c == u'\n' || c == 0; }

// The scan of one line. x is the width settled so far and end the position that goes with it;
// pending and pendingCount describe the word still being measured, which joins the line only when
// a break is reached and it fits. The heights follow the same scheme: ascent and box grow with
// each font or object met, and count for the line only through commitHeights.
struct TFormatState {
    TEditorInfo* info;
    TLineInfo& L;
    const char16_t* text;
    const std::uint8_t* bytes;
    std::uint32_t length;
    int lastFont = 255;
    TFontItem* font = nullptr;
    double tallest = 0, ascent = 0, box = 0, height = 0, pending = 0, available = 0, x = 0;
    bool noWidth = false;
    std::uint32_t pendingCount = 0;
    std::uint32_t end = 0;
    bool goOn = true;

    void commitHeights()
    {
        height = std::max(height, box);
        if (ascent > L.tmBaseline)
            L.tmBaseline = RoundToInt(bounded(ascent));
    }
    void fontStep(std::uint32_t pos)
    {
        // Character 1 stands for an object, and its format byte is the object's key, not a font.
        if (text[pos] == 1)
            return;
        const int b = bytes[pos] & 0x7F;
        if (b == (lastFont & 0x7F))
            return;
        lastFont = bytes[pos];
        font = info->eiFonts->GetFormatItem(b);
        if (!font)
            return;
        const double h = font->FontHeight(), a = font->Baseline();
        tallest = std::max(tallest, h);
        ascent = std::max(ascent, a);
        box = std::max(box, h);
        // Fonts share one baseline, so a deep descent needs room of its own. After a font 20 high
        // with its baseline at 16, one 18 high with its baseline at 10 reaches 8 below the line
        // where only 4 are free, and box becomes 16 + 18 - 10 = 24.
        if (h - a > box - ascent)
            box = ascent + h - a;
    }
    void characterStep(std::uint32_t pos)
    {
        const char16_t c = text[pos];
        double w = 0;
        if (c == 1) {
            TObjectItem* obj = info->eiObjects->Find(bytes[pos]);
            if (!obj)
                return;
            if (info->eiFitting)
                obj->Fit(int(available), info->eiBoundRect.height() - 16);
            w = obj->Width();
            // The object stands on the baseline and keeps the larger of the two depths below it.
            // With box 20 and ascent 16, an object 50 high with no depth of its own gives ascent
            // 50 and box 54.
            const double below = std::max(box - ascent, double(obj->Info.oiBelowHeight));
            ascent = std::max(ascent, double(obj->Height()));
            box = std::max(box, obj->Height() + below);
        } else if (font) {
            w = font->CharWidth(QChar(c));
        }
        if (noWidth)
            return;
        // Only while nothing is settled yet. With x above 0 an overlong word is measured to its
        // end, and breakStep or paragraphEndStep then leaves it to the next line.
        if (pending + w > available && x == 0) {
            // Forced break: a word wider than the line is cut.
            x = pending;
            commitHeights();
            if (pendingCount != 0)
                end += pendingCount - 1;
            L.tmIndex = end;
            goOn = false;
        } else {
            pending += w;
        }
    }
    // Runs after the break character's width went into pending but before it is counted, so end
    // comes to rest on that character. In "ab cd ef" the first space sets end to 2; if "cd" then
    // does not fit, the second space finds too little room and end goes to 3, where the next line
    // starts, while tmIndex stays 2 and gives the length. A CJK character is text itself, so it is
    // not skipped here.
    void breakStep(char16_t c)
    {
        if (available > x + pending) {
            x += pending;
            commitHeights();
            pending = 0;
            end += pendingCount;
            L.tmIndex = end;
            pendingCount = 0;
        } else {
            if (!IsCJKChar(c))
                ++end;
            goOn = false;
        }
    }
    // Makes a stopped line take at least one character: when the first one is already wider than
    // the line, end has not moved yet and goes on by 1 here. It also steps past the last settled
    // CJK character when the next one does not fit.
    void stopCheck()
    {
        if (goOn)
            return;
        if (!(pendingCount >= 2 && x != 0)) {
            ++end;
            L.tmIndex = end;
        }
    }
    void tabStep(const TParaFormat& f)
    {
        int entry = 0;
        // x counts from the left edge of the line while the stops are looked up with that edge
        // added, so the same shift is undone on the next line. With the edge at 20 and x at 45 the
        // lookup gets 60, and a stop at 100 gives x = 85.
        const int stop = TabStopX(f.ptTabs, L.tmLineRegion.Left + x - 5, &entry);
        x = stop + 5 - L.tmLineRegion.Left;
        const std::uint8_t kind = f.ptTabs[std::size_t(entry)].tbAlign;
        // After such a tab the following characters add no width, until another tab sets this
        // again.
        noWidth = kind == 2 || kind == 3;
        if (x >= available)
            goOn = false;
        if (!goOn && (pending == 0 || pendingCount <= 1)) {
            ++end;
            L.tmIndex = end;
        }
    }
    void paragraphEndStep(char16_t c)
    {
        // Equality is enough here, unlike in breakStep: a last word that fills the line exactly
        // stays on it.
        if (available >= x + pending) {
            x += pending;
            commitHeights();
            pending = 0;
            end += pendingCount;
            L.tmIndex = end;
            if (c == 0) {
                L.tmEndOfDoc = true;
                L.tmBreakPara = true;
            } else {
                // Steps over CR LF: for "abc" and a line end from 0, tmIndex is 3 and end 5.
                end += 2;
                L.tmBreakPara = true;
            }
        } else {
            // The last word goes to the next line. end rested on the space before it and moves
            // past it; tmBreakPara stays false, so the next line continues this paragraph.
            ++end;
        }
    }
};

void lineSpacing(double& height, TLineInfo& L, double tallest, std::uint32_t spacing)
{
    const std::uint32_t kind = spacing & 0xFFFF, value = spacing >> 16;
    // False for a line that was given the default height below its font's, so the multiplying
    // kinds leave that height alone.
    const bool fromText = tallest > 0 && height >= tallest;
    switch (kind) {
    case 1:
        if (fromText) {
            height = RoundToInt(height * 1.5);
            L.tmBaseline = RoundToInt(L.tmBaseline * 1.5);
        }
        break;
    case 2:
        if (fromText) {
            height *= 2;
            L.tmBaseline *= 2;
        }
        break;
    case 3: {
        // Points to whole pixels in integer arithmetic: 10 gives 13. This is a minimum, and the
        // baseline stays, so the added room lies below the text.
        const double v = value * 96 / 72;
        if (v > height)
            height = v;
        break;
    }
    case 4: {
        const double old = height;
        height = value * 96 / 72;
        // The baseline keeps its share of the height: 20 with the baseline at 16, set to 40, puts
        // it at 32.
        L.tmBaseline = old > 0 ? RoundToInt(height * L.tmBaseline / old) : L.tmBaseline;
        break;
    }
    case 5:
        if (fromText) {
            // Above 10 the value counts tenths, up to 10 whole multiples: 15 gives 1.5 and 3 gives
            // 3.
            const double m = value > 10 ? value / 10.0 : double(value);
            const double old = height;
            height = RoundToInt(height * m);
            L.tmBaseline = old > 0 ? RoundToInt(height * L.tmBaseline / old) : L.tmBaseline;
        }
        break;
    default: break;
    }
}

void paragraphSpacing(double& height, TLineInfo& L, const TParaFormat& f)
{
    if (L.tmFirstLine) {
        if (!L.tmTopBorder && f.ptBorder.btTop.beStyle) {
            const double space = bounded(SafeInches(f.ptBorder.btTop.beSpace));
            height += 96 * space / 72;
            L.tmBaseline += RoundToInt(96 * space) / 72;
        }
        height += f.ptBefore * 96.0 / 72;
        // Space before moves the text down, so it goes into the baseline as well; space after,
        // further down, only adds height.
        L.tmBaseline += f.ptBefore * 96 / 72;
    }
    if (L.tmBreakPara || L.tmEndOfDoc) {
        if (!L.tmBottomBorder && f.ptBorder.btBottom.beStyle) {
            height += 96 * bounded(SafeInches(f.ptBorder.btBottom.beSpace)) / 72;
            if (f.ptBorder.btBottom.beStyle & 0xF0)
                height += 2;
        }
        height += f.ptAfter * 96.0 / 72;
    }
}

} // namespace

int FormatLine(std::uint32_t start, TParagraphItem* para, TEditorInfo* info)
{
    // Reads its width from tmLineRegion, which must be set beforehand. Both buffers are read at
    // start even when that is the text length, so they need a readable element there.
    TLineInfo& L = info->eiCurrentLine;
    TFormatState s{info, L, info->TextBuffer(), info->FormatBuffer(), info->TextLength()};
    // At least 24 pixels, so that the loop below runs at least once.
    s.available = std::max(24, L.tmLineRegion.Right - L.tmLineRegion.Left);
    start = std::min(start, s.length);
    L.tmIndex = start;
    L.tmBreakPara = false;
    L.tmEndOfDoc = false;
    L.tmBaseline = 0;
    // Bitmap fonts widen spaces by a shared justification record, so it is reset before anything
    // is measured.
    SetTextJustification(0, 0, 1);
    s.end = start;
    const TParaFormat& f = para ? para->Format() : info->eiParas->GetFormatItem(0)->Format();
    std::uint32_t pos = start;
    // Loads a font before the loop, so a line that is only a line end still has one to take its
    // height from.
    s.fontStep(pos);
    while (s.available > s.x && s.goOn) {
        const char16_t c = s.text[pos];
        if (isLineEnd(c) || pos >= s.length) {
            s.paragraphEndStep(pos >= s.length ? 0 : c);
            break;
        }
        s.fontStep(pos);
        if (c != u'\t') {
            s.characterStep(pos);
            s.stopCheck();
        }
        if (s.goOn && (c == u' ' || c == u'\t' || IsCJKChar(c))) {
            s.breakStep(c);
            s.stopCheck();
            if (c == u'\t')
                s.tabStep(f);
        }
        ++s.pendingCount;
        ++pos;
    }
    L.tmWidth = RoundToInt(bounded(s.x));
    // The final position: the line end after a paragraph end, else the character after the
    // one the scan stopped at.
    const std::uint32_t finalPos = std::min(pos, s.length);
    // tmIndex is still the end of the line's text here; only further down does it become the start
    // of the next line. Swapping the two would count skipped spaces and line ends in the length.
    L.tmLength = std::int32_t(L.tmIndex >= start ? L.tmIndex - start : 0);
    if (s.text[finalPos] == u' ')
        ++L.tmLength;
    double height = s.height;
    if (L.tmLength == 0 || height == 0)
        height = RoundToInt(96.0 * 10 / 72);
    lineSpacing(height, L, s.tallest, f.ptLineSpacing);
    height = bounded(height);
    // Taken before the paragraph spacing, so tmTextHeight leaves out borders and the space before
    // and after.
    L.tmTextHeight = RoundToInt(height);
    paragraphSpacing(height, L, f);
    height = bounded(height);
    L.tmIndex = s.end;
    L.tmHeight = RoundToInt(height);
    return L.tmHeight;
}

void CalculateLine(std::int32_t y, std::uint32_t start, TParagraphItem* para, TEditorInfo* info)
{
    TLineInfo& L = info->eiCurrentLine;
    const TLineInfo saved = L;
    // A first pass with the region the caller left, needed because the line's height decides which
    // objects stand beside it.
    const int h = FormatLine(start, para, info);
    L.tmLineRegion.Left = L.tmRegion.left();
    L.tmLineRegion.Right = EdgeRight(L.tmRegion);
    std::int32_t top = y;
    bool touched = false;
    for (const auto& obj : info->eiObjects->List) {
        if (!obj->IsWrappedAt(top, h))
            continue;
        touched = true;
        const int l = L.tmLineRegion.Left, r = L.tmLineRegion.Right;
        int e, f;
        // Layout 1 keeps the line left of an object at the right edge, other values right of one
        // at the left edge. In a region 0 .. 600 that is also the bounds, an object 200 wide
        // leaves 0 .. 400 or 200 .. 600.
        if (obj->Info.oiLayout == 1) {
            e = l;
            f = std::min(r, EdgeRight(info->eiBoundRect) - obj->Width());
        } else {
            e = std::max(l, obj->Width());
            f = r;
        }
        // Too narrow for text: the line moves below the object instead, and the objects that
        // follow are tested at the new top.
        if (f - e < 48) {
            top = obj->Info.oiPosition + obj->Height();
        } else {
            L.tmLineRegion.Left = e;
            L.tmLineRegion.Right = f;
        }
    }
    L.tmLineRegion.MoreHeight = top - y;
    if (touched) {
        const TLineRegion region = L.tmLineRegion;
        // The second pass starts from the state before the first and keeps only the new region.
        L = saved;
        L.tmLineRegion = region;
        FormatLine(start, para, info);
    }
}

void RecalculateLine(std::int32_t y, std::uint32_t start, TParagraphItem* para, TEditorInfo* info)
{
    TLineInfo& L = info->eiCurrentLine;
    L.tmLineRegion.Left = L.tmRegion.left();
    L.tmLineRegion.Right = EdgeRight(L.tmRegion);
    L.tmLineRegion.MoreHeight = 0;
    CalculateLine(y, start, para, info);
}

void BeginNextLine(std::uint32_t start, TParagraphItem*& para, TEditorInfo* info)
{
    TLineInfo& L = info->eiCurrentLine;
    // A new paragraph brings its own item; a continued one keeps its item, but its left edge moves
    // to tmLeftIndent and tmFirstLine goes off, so the space before is not added again.
    if (L.tmBreakPara || !para) {
        para = info->eiParas->GetParaInfo(start, true);
        return;
    }
    L.tmRegion = EdgesRect(L.tmLeftIndent, L.tmRegion.top(), EdgeRight(L.tmRegion), EdgeBottom(L.tmRegion));
    L.tmLineRegion.Left = L.tmRegion.left();
    L.tmLineRegion.Right = EdgeRight(L.tmRegion);
    L.tmFirstLine = false;
}

void BeginLayout(TEditorInfo* info, bool fitObjects, TLayoutCursor& cursor)
{
    SetTextJustification(0, 0, 1);
    TEditorObjects& objects = *info->eiObjects;
    objects.ResetObjects();
    info->eiFitting = fitObjects;
    if (fitObjects)
        objects.FitObjects();
    info->eiLines->Clear();
    TLineInfo& L = info->eiCurrentLine;
    L.tmEndOfDoc = false;
    // Makes BeginNextLine fetch the paragraph for the first line.
    L.tmBreakPara = true;
    L.tmFirstLine = true;
    objects.InvalidPositionObjects();
    cursor = TLayoutCursor{};
}

bool LayoutNextLine(TEditorInfo* info, TLayoutCursor& cursor)
{
    TLineInfo& L = info->eiCurrentLine;
    if (L.tmEndOfDoc || cursor.Start > info->TextLength())
        return false;
    TEditorObjects& objects = *info->eiObjects;
    BeginNextLine(cursor.Start, cursor.Para, info);
    // Saved after BeginNextLine, so that a repeat starts from the paragraph state already
    // prepared.
    const TLineInfo saved = L;
    const std::int32_t y = std::int32_t(std::min<std::int64_t>(cursor.Y, INT32_MAX));
    CalculateLine(y, cursor.Start, cursor.Para, info);
    // Placing an object anchored in this line can change the room beside it, so the line is
    // calculated again, once only.
    if (objects.UpdateFloatedPositionAt(cursor.Start, L.tmLength, y)) {
        L = saved;
        CalculateLine(y, cursor.Start, cursor.Para, info);
    }
    info->eiLines->Add(TLineItem::CreateFrom(cursor.Start, L));
    cursor.Y += L.tmLineRegion.MoreHeight + L.tmHeight;
    // Layout always advances: a line that took nothing still moves on.
    cursor.Start = L.tmIndex > cursor.Start ? L.tmIndex : cursor.Start + 1;
    // A start equal to the text length still gets a line, so an empty text has one, and so does
    // the end of a text that closes with a line end.
    return !L.tmEndOfDoc && cursor.Start <= info->TextLength();
}

void FinishLayout(TEditorInfo* info)
{
    TEditorLines& lines = *info->eiLines;
    lines.SetTopLine(0);
    info->eiIndex = 0;
    info->eiSelecting = false;
    lines.UpdateBottomLine();
    lines.UpdateYPosOfLines();
    lines.StoreAllLinesInformation();
    // Last, because it needs the position of the final line, and 0 stands in when there are no
    // lines.
    info->eiObjects->PlaceStrayFloatedObjects(lines.Count() > 0 ? lines.GetAbsPos(lines.Count() - 1) : 0);
}

std::int64_t CalculateLines(TEditorInfo* info, bool fitObjects)
{
    TLayoutCursor cursor;
    BeginLayout(info, fitObjects, cursor);
    while (LayoutNextLine(info, cursor)) {
    }
    FinishLayout(info);
    // An object can reach below the last line, so the larger height counts.
    return std::max<std::int64_t>(info->eiLines->DocumentHeight(), info->eiObjects->GetObjsHeight());
}

// ---- TPacedLayout ----

TPacedLayout::TPacedLayout(TEditorInfo* info, bool fitObjects) : FInfo(info)
{
    // The old lines are cleared here already, before Start is called.
    BeginLayout(FInfo, fitObjects, FCursor);
    // An interval of 0 fires whenever the event loop comes round, so other events are handled
    // between lines.
    FTimer.setInterval(0);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
}

// Ends the ticks without FinishLayout or OnFinished; Stop is the way to close a partial layout.
TPacedLayout::~TPacedLayout() { FTimer.stop(); }

void TPacedLayout::Start()
{
    if (!FFinished)
        FTimer.start();
}

void TPacedLayout::Stop()
{
    if (FFinished)
        return;
    FTimer.stop();
    // The lines made so far are closed as if the layout were complete, and OnFinished is called.
    finish();
}

bool TPacedLayout::Step()
{
    if (FFinished)
        return false;
    if (!LayoutNextLine(FInfo, FCursor))
        finish();
    return !FFinished;
}

void TPacedLayout::finish()
{
    FTimer.stop();
    // Set before the callback, so Start, Stop or Step called from it do nothing. The object must
    // outlive the callback, since Step reads this flag afterwards.
    FFinished = true;
    FinishLayout(FInfo);
    if (OnFinished)
        OnFinished();
}

} // namespace lumora::editor
