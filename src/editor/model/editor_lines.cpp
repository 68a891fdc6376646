/*
 * Keeps the laid-out lines in text order and converts between text index, line index, window y and
 * document y. Layout hands its result over through the shared current line, eiCurrentLine, from
 * which the line items copy their records; StoreLinesInformation then fills in paragraph, length,
 * alignment and justification. UpdateYPosOfLines sums the heights into stored tops, which the y
 * look-ups search by halving while they are current and replace by a walk when they are not.
 * Positions read from FYPosInDoc, as in SetTopLine and GetAbsPos, are those of the last such
 * update, so it has to run after a layout. The page and column lists at the end are plain owning
 * containers.
 */
#include "editor/model/editor_lines.h"

#include "editor/model/editor_paras.h"
#include "editor/model/line_formatter.h"
#include "editor/model/line_text.h"

#include "base/draw/canvas_painter.h"

#include <algorithm>

namespace lumora::editor {

// ---- TLineItem ----

namespace {
// Counts the lines made and laid out again (main thread only): a line list's stored tops
// are current only while no line anywhere changed since they were stored.
std::uint64_t g_lineChanges = 0;
}

TLineItem::TLineItem(std::uint32_t position, std::int32_t width, std::int32_t height, const TLineRegion* region)
    : At(position), FWidth(width), FHeight(height)
{
    ++g_lineChanges;
    if (region)
        FRegion = *region;
}

std::unique_ptr<TLineItem> TLineItem::CreateFrom(std::uint32_t idx, const TLineInfo& info)
{
    auto item = std::make_unique<TLineItem>(idx, info.tmWidth, info.tmHeight, &info.tmLineRegion);
    item->FBaseLine = info.tmBaseline;
    item->FTextHeight = info.tmTextHeight;
    item->FTextLen = info.tmLength;
    return item;
}

// Paragraph is left alone as well, so a caller that changes the line's paragraph sets it itself,
// as UpdateLine does.
void TLineItem::SetInfo(std::uint32_t idx, const TLineInfo& info)
{
    ++g_lineChanges;
    At = idx;
    FWidth = info.tmWidth;
    FHeight = info.tmHeight;
    FBaseLine = info.tmBaseline;
    FTextHeight = info.tmTextHeight;
    FRegion = info.tmLineRegion;
    LineInfo = info;
}

// The test for index 0 comes first because there is no character before it to read.
bool TLineItem::IsFirstLine(const char16_t* buffer) const { return At == 0 || buffer[At - 1] == u'\n'; }

// With Left 10, width 200 and Right 300, a justified line inside a paragraph answers 300, while
// the paragraph's last line keeps its natural width and answers 210.
std::int32_t TLineItem::xRight() const
{
    if (LineInfo.tmAlignment == 3 && !LineInfo.tmBreakPara)
        return LineInfo.tmLineRegion.Right;
    return LineInfo.tmLeft + LineInfo.tmWidth;
}

// ---- TEditorLines ----

TLineItem* TEditorLines::Items(int index) const
{
    return index >= 0 && index < Count() ? List[std::size_t(index)].get() : nullptr;
}

void TEditorLines::Clear()
{
    List.clear();
    FTopsCurrent = false;
    FTopLine = FBottomLine = FAbsTopLinePos = 0;
}

// Appends without sorting: the caller adds lines in rising At order, which the binary search in
// GetLinePos relies on.
int TEditorLines::Add(std::unique_ptr<TLineItem> item)
{
    FTopsCurrent = false;
    List.push_back(std::move(item));
    return Count() - 1;
}

// Destroys the item, so pointers to it obtained from Items end here.
void TEditorLines::Delete(int index)
{
    if (index >= 0 && index < Count()) {
        List.erase(List.begin() + index);
        FTopsCurrent = false;
    }
}

std::int64_t TEditorLines::DocumentHeight() const
{
    // The stored tops hold one entry more than there are lines, so back() exists even for an empty
    // list and is then 0.
    if (TopsCurrent())
        return FTops.back();
    std::int64_t h = 0;
    for (const auto& l : List)
        h += l->Height();
    return h;
}

std::int32_t TEditorLines::GetAbsPos(std::int32_t index) const
{
    if (List.empty())
        return 0;
    return List[std::size_t(std::clamp(index, 0, Count() - 1))]->FYPosInDoc;
}

std::int32_t TEditorLines::GetLinePos(std::uint32_t idxAt) const
{
    if (List.empty())
        return -1;
    // Lines are in text order: the first line starting after idxAt, less one.
    auto it = std::upper_bound(List.begin(), List.end(), idxAt,
                               [](std::uint32_t v, const std::unique_ptr<TLineItem>& l) { return v < l->At; });
    return std::max(0, int(it - List.begin()) - 1);
}

std::int32_t TEditorLines::GetLineOnWindow(std::int32_t lineAt)
{
    if (List.empty())
        return 0;
    FTopLine = std::clamp(FTopLine, 0, Count() - 1);
    lineAt = std::clamp(lineAt, 0, Count() - 1);
    std::int32_t y = 0;
    for (int i = FTopLine; i < lineAt; ++i)
        y += List[std::size_t(i)]->Height();
    for (int i = lineAt; i < FTopLine; ++i)
        y -= List[std::size_t(i)]->Height();
    return y;
}

std::int32_t TEditorLines::GetLineAtPoint(std::int32_t yPos) const
{
    if (yPos == 0)
        return FTopLine;
    std::int64_t sum = 0;
    if (yPos > 0) {
        const std::int32_t top = std::max(FTopLine, 0);
        if (top < Count()) {
            const std::int32_t k = searchTops(top, FTops.empty() ? 0 : FTops[std::size_t(top)] + yPos);
            // Count() means the point lies below the last line and becomes -1 for the caller. A
            // negative k means only that the stored tops could not be used, so the walk below
            // decides.
            if (k >= 0)
                return k < Count() ? k : -1;
        }
        for (int i = std::max(FTopLine, 0); i < Count(); ++i) {
            sum += List[std::size_t(i)]->Height();
            if (yPos <= sum)
                return i;
        }
        return -1;
    }
    for (int i = std::min(FTopLine, Count()) - 1; i >= 0; --i) {
        sum -= List[std::size_t(i)]->Height();
        if (yPos >= sum)
            return i;
    }
    return -1;
}

std::int32_t TEditorLines::GetLineAtAbsPos(std::int32_t yPos) const
{
    if (List.empty())
        return -1;
    if (yPos <= 0)
        return 0;
    if (const std::int32_t k = searchTops(0, yPos); k >= 0)
        return std::min(k, Count() - 1);
    std::int64_t sum = 0;
    for (int k = 0; k < Count(); ++k) {
        sum += List[std::size_t(k)]->Height();
        if (yPos <= sum)
            return k;
    }
    return Count() - 1;
}

bool TEditorLines::EndsParagraph(int i) const
{
    if (List.empty() || i >= Count() - 1)
        return true;
    // A paragraph mark CR LF lies just before the next line. A first line that wrapped after
    // one character (a wide picture, a narrow column) starts its successor at 1 and goes on.
    const std::uint32_t s = List[std::size_t(i + 1)]->At;
    // The s < 2 test must come first: s is unsigned, and s - 2 would wrap to a huge index.
    if (s < 2 || s - 2 > EditorInfo->TextLength())
        return false;
    // For "ab", CR, LF, "cd" the next line starts at 4 and the character at 2 is the CR, so the
    // line ends its paragraph. A zero character there counts as an end too.
    const char16_t c = EditorInfo->TextBuffer()[s - 2];
    return c == u'\r' || c == 0;
}

std::uint32_t TEditorLines::GetNextPara(int fromLine) const
{
    if (fromLine > Count() - 1)
        return EditorInfo->TextLength();
    int j = std::max(fromLine, 0);
    while (!EndsParagraph(j))
        ++j;
    int k = j + 1;
    while (k < Count() && !EndsParagraph(k))
        ++k;
    return k < Count() ? List[std::size_t(k)]->At : EditorInfo->TextLength();
}

// Looks for the nearest line before atLine that ends a paragraph; atLine itself is not tested,
// since its own end says nothing about where its paragraph starts.
int TEditorLines::StartOfParaFrom(int atLine) const
{
    for (int i = std::min(atLine, Count()) - 1; i >= 0; --i)
        if (EndsParagraph(i))
            return i + 1;
    return 0;
}

std::int32_t TEditorLines::GetLineLength(int lineIdx)
{
    TLineItem* line = Items(lineIdx);
    if (!line)
        return 0;
    const char16_t* text = EditorInfo->TextBuffer();
    const std::uint32_t n = EditorInfo->TextLength();
    const std::uint32_t s = std::min(line->At, n);
    std::uint32_t len = 0;
    if (lineIdx == Count() - 1) {
        // The last line takes all the remaining text, including any line ends in it, unlike the
        // lines above it.
        len = n - s;
    } else {
        // Limiting the next start to s .. n keeps the scan inside the text even if the stored
        // starts are out of step with it.
        const std::uint32_t next = std::clamp(List[std::size_t(lineIdx + 1)]->At, s, n);
        while (s + len < next) {
            const char16_t c = text[s + len];
            if (c == u'\r' || c == u'\n' || c == 0)
                break;
            ++len;
        }
    }
    line->FTextLen = std::int32_t(len);
    return line->FTextLen;
}

TParagraphItem* TEditorLines::GetLineInfoEx(int lineIdx, std::int32_t y)
{
    TLineItem* line = Items(lineIdx);
    if (!line)
        return nullptr;
    TLineInfo& L = EditorInfo->eiCurrentLine;
    L = line->LineInfo;
    const int bottom = y + line->Height();
    // StoreLinesInformation stores both regions with their top at 0; only top and bottom are
    // replaced here, left and right stay the line's own.
    L.tmBkgndRegion = EdgesRect(L.tmBkgndRegion.left(), y, EdgeRight(L.tmBkgndRegion), bottom);
    L.tmParaRegion = EdgesRect(L.tmParaRegion.left(), y, EdgeRight(L.tmParaRegion), bottom);
    return line->Paragraph;
}

void TEditorLines::UpdateLine(int index)
{
    TLineItem* line = Items(index);
    if (!line)
        return;
    FTopsCurrent = false;
    const std::int32_t y = GetLineOnWindow(index);
    const std::int32_t top = FAbsTopLinePos;
    TLineInfo& L = EditorInfo->eiCurrentLine;
    // The current line is shared and still holds the values of whichever line used it last, so
    // these are reset before the layout.
    L.tmBaseline = 0;
    L.tmEndOfDoc = false;
    L.tmBreakPara = false;
    L.tmFirstLine = line->IsFirstLine(EditorInfo->TextBuffer());
    TParagraphItem* para = EditorInfo->eiParas->GetParaInfo(line->At, L.tmFirstLine);
    // y is relative to the top line, so adding that line's document position gives the document y.
    RecalculateLine(top + y, line->At, para, EditorInfo);
    line->SetInfo(line->At, L);
    // Set after SetInfo has copied the record, so these two values reach the current line but not
    // the line's LineInfo.
    L.tmWindowPosition = y + L.tmLineRegion.MoreHeight + L.tmHeight;
    L.tmDocPosition = top + y + L.tmLineRegion.MoreHeight + L.tmHeight;
    line->Paragraph = para;
}

void TEditorLines::UpdateBottomLine()
{
    const std::int64_t limit = EdgeBottom(EditorInfo->eiBoundRect);
    std::int64_t sum = 0;
    int i = std::max(FTopLine, 0);
    while (i < Count() && sum < limit) {
        sum += List[std::size_t(i)]->Height();
        ++i;
    }
    FBottomLine = std::clamp(i - 1, 0, std::max(Count() - 1, 0));
}

// Compares by address, not by content; an item that is not in the list leaves the bottom line at
// -1.
void TEditorLines::SetBottomLineItem(const TLineItem* line)
{
    FBottomLine = -1;
    for (int i = 0; i < Count(); ++i)
        if (List[std::size_t(i)].get() == line)
            FBottomLine = i;
}

// Heights 16 and 20 store the tops 0, 16, 36. FTops keeps the full 64-bit sum, while each line's
// FYPosInDoc stops at INT32_MAX instead of wrapping.
void TEditorLines::UpdateYPosOfLines()
{
    std::int64_t y = 0;
    FTops.resize(List.size() + 1);
    for (std::size_t i = 0; i < List.size(); ++i) {
        FTops[i] = y;
        List[i]->FYPosInDoc = std::int32_t(std::min<std::int64_t>(y, INT32_MAX));
        y += List[i]->Height();
    }
    FTops[List.size()] = y;
    FTopsCurrent = true;
    FTopsStamp = g_lineChanges;
}

bool TEditorLines::TopsCurrent() const
{
    // The flag covers changes made through this list, the stamp covers items made or laid out
    // again, and the size covers lines put into or taken out of the public List directly.
    return FTopsCurrent && FTopsStamp == g_lineChanges && FTops.size() == List.size() + 1;
}

void TEditorLines::UpdateYPosOfLines(int from, int to, int oldTo, bool topsWereCurrent)
{
    const std::size_t oldCount = FTops.empty() ? 0 : FTops.size() - 1;
    // The last test requires as many lines after the replaced range as before. If 10 lines have 3
    // .. 4 replaced by three new ones, then oldTo is 5, to is 6 and Count() is 11, leaving 5 kept
    // lines on both sides. Any mismatch falls back to the full sum.
    if (!topsWereCurrent || FTops.empty() || from < 0 || from > to || to > Count() || oldTo < from ||
        std::size_t(oldTo) > oldCount || oldCount - std::size_t(oldTo) != std::size_t(Count() - to)) {
        UpdateYPosOfLines();
        return;
    }
    // The kept lines' old tops move to their new places first (the list may have grown or
    // shrunk), then the re-laid lines' tops are summed from the first one's.
    const std::int64_t startTop = FTops[std::size_t(from)];
    // Both tops are read before the moves below overwrite or shift their entries.
    const std::int64_t oldKeptTop = FTops[std::size_t(oldTo)];
    if (to > oldTo) {
        FTops.resize(List.size() + 1);
        // Source and target overlap, so growing moves from the back and shrinking from the front.
        // Growing resizes first to make room; shrinking resizes last, or the tail would be cut off
        // before it was moved.
        std::move_backward(FTops.begin() + oldTo, FTops.begin() + std::ptrdiff_t(oldCount) + 1, FTops.end());
    } else if (to < oldTo) {
        std::move(FTops.begin() + oldTo, FTops.end(), FTops.begin() + to);
        FTops.resize(List.size() + 1);
    }
    std::int64_t y = startTop;
    for (int i = from; i < to; ++i) {
        FTops[std::size_t(i)] = y;
        List[std::size_t(i)]->FYPosInDoc = std::int32_t(std::min<std::int64_t>(y, INT32_MAX));
        y += List[std::size_t(i)]->Height();
    }
    // If two lines of 16 pixels became three, y ends 16 beyond the old kept top and everything
    // after moves down by 16. The first loop runs one entry further than the second, to shift the
    // document's bottom too.
    if (const std::int64_t shift = y - oldKeptTop; shift != 0) {
        for (std::size_t i = std::size_t(to); i <= List.size(); ++i)
            FTops[i] += shift;
        for (std::size_t i = std::size_t(to); i < List.size(); ++i)
            List[i]->FYPosInDoc = std::int32_t(std::min<std::int64_t>(FTops[i], INT32_MAX));
    }
    FTopsCurrent = true;
    FTopsStamp = g_lineChanges;
}

std::int32_t TEditorLines::searchTops(std::int32_t from, std::int64_t y) const
{
    if (!TopsCurrent() || from < 0 || from >= Count())
        return -1;
    const auto it = std::lower_bound(FTops.begin() + from + 1, FTops.end(), y);
    const std::int32_t k = std::int32_t(it - (FTops.begin() + 1));
    if (k >= Count())
        return Count();
    // The found line must still be as tall as when the tops were stored.
    const std::size_t i = std::size_t(k);
    // Height and room are public fields and can change without touching the counter; a mismatch
    // here sends the caller to its walk.
    return FTops[i + 1] - FTops[i] == List[i]->Height() ? k : -1;
}

void TEditorLines::SetLinesVisible(bool visible)
{
    for (auto& l : List)
        l->Visible = visible;
}

void TEditorLines::StoreAllLinesInformation() { StoreLinesInformation(0, Count()); }

void TEditorLines::StoreLinesInformation(int from, int to)
{
    TLineInfo& L = EditorInfo->eiCurrentLine;
    L.tmEndOfDoc = false;
    L.tmBreakPara = true;
    from = std::max(0, from);
    to = std::min(to, Count());
    if (from >= to)
        return;
    const char16_t* text = EditorInfo->TextBuffer();
    const std::uint32_t n = EditorInfo->TextLength();
    TEditorParagraphs* paras = EditorInfo->eiParas;
    TParagraphItem* para = paras->GetParaInfo(List[std::size_t(from)]->At, true);
    for (int i = from; i < to; ++i) {
        TLineItem& line = *List[std::size_t(i)];
        // A new paragraph takes its item and room afresh; a continuation line keeps them.
        if (i > from && L.tmBreakPara)
            para = paras->GetParaInfo(line.At, line.IsFirstLine(text));
        L.tmWidth = line.Width();
        // The height without the distance floating objects added; the two regions below use
        // Height(), which includes it.
        L.tmHeight = line.LineHeight();
        L.tmTextHeight = line.TextHeight();
        L.tmBaseline = line.FBaseLine;
        L.tmLength = GetLineLength(i);
        L.tmFirstLine = line.IsFirstLine(text);
        L.tmBreakPara = EndsParagraph(i);
        L.tmLineRegion = line.FRegion;
        L.tmBkgndRegion = EdgesRect(L.tmBkgndRegion.left(), 0, EdgeRight(L.tmBkgndRegion), line.Height());
        L.tmParaRegion = EdgesRect(L.tmParaRegion.left(), 0, EdgeRight(L.tmParaRegion), line.Height());
        L.tmIndex = line.At;
        // Cleared for each line, or the values of a justified line would carry over to the next
        // one through the shared record.
        L.tmBreakCount = 0;
        L.tmJustifyWidth = 0;
        const std::int32_t left = L.tmLineRegion.Left, right = L.tmLineRegion.Right;
        switch (L.tmAlignment) {
        case 0: L.tmLeft = left; break;
        case 1: L.tmLeft = left + (right - left - L.tmWidth) / 2; break;
        case 2: L.tmLeft = right - L.tmWidth; break;
        case 3: {
            L.tmLeft = left;
            const char16_t* s = text + std::min(line.At, n);
            // Only a line without a tab that does not end its paragraph is stretched. With room 0
            // .. 300, width 270 and 5 inner spaces, tmBreakCount is 5 and tmJustifyWidth the whole
            // 30 to share among them; without spaces it stays 0, leaving nothing to divide.
            if (LastTabIndex(s, L.tmLength) < 0 && !L.tmBreakPara && !L.tmEndOfDoc) {
                const int spaces = CountInnerSpaces(s, L.tmLength);
                L.tmBreakCount = spaces;
                L.tmJustifyWidth = spaces > 0 ? right - left - L.tmWidth : 0;
            }
            break;
        }
        default: break;
        }
        line.LineInfo = L;
        line.Paragraph = para;
    }
}

void TEditorLines::UpdateAlignmentInfo(std::uint32_t start, std::uint32_t end, std::uint8_t align)
{
    for (auto& l : List)
        if (l->At >= start && std::int64_t(l->At) + l->FTextLen <= std::int64_t(end))
            l->LineInfo.tmAlignment = align;
    StoreAllLinesInformation();
}

// The document position is copied from the line's FYPosInDoc, so the tops must have been updated
// before the top line is set. An empty list gives -1 and position 0.
void TEditorLines::SetTopLine(std::int32_t line)
{
    line = List.empty() ? -1 : std::clamp(line, 0, Count() - 1);
    if (line == FTopLine)
        return;
    FTopLine = line;
    const TLineItem* item = Items(line);
    FAbsTopLinePos = item ? item->FYPosInDoc : 0;
}

// ---- pages and columns ----

void TEditorPages::Delete(int index)
{
    if (index >= 0 && index < Count())
        List.erase(List.begin() + index);
}

TPageItem* TEditorPages::Items(int index) const
{
    return index >= 0 && index < Count() ? List[std::size_t(index)].get() : nullptr;
}

void TDocViewColumn::Draw(base::TCanvas* canvas, const QRectF& r, float opacity) const
{
    if (!FBitmap || !canvas)
        return;
    canvas->DrawBitmap(*FBitmap, QRectF(0, 0, FBitmap->width(), FBitmap->height()), r, opacity, false);
}

// Frees the images, so a pointer taken from Bitmap() must not be kept across this call.
void TDocViewColumnList::ClearCaches()
{
    for (auto& c : List)
        c->SetBitmap(nullptr);
}

TDocViewColumn* TDocViewColumnList::Items(int index) const
{
    return index >= 0 && index < Count() ? List[std::size_t(index)].get() : nullptr;
}

} // namespace lumora::editor
