#pragma once
// The laid-out lines of a document, its pages and the document view's columns.
//
// TEditorLines holds the lines in text order (line i starts at text index At, holds
// TextLength characters and takes Height pixels down the document) and maps between text
// index, line index, window y (relative to the top line's top) and document y. Every
// position walk adds up Height, in which a line of height 0 counts 16 pixels (plus the
// distance floating objects pushed it down).
//
// Line indexes, page lines, widths, heights and lengths are 32-bit: a long dictionary text
// passes 65,535 lines, and a tall inline object would wrap a 16-bit height. Lookups on an
// empty list or outside it answer a safe value (see each operation), never an error: painting
// and hit testing may run before the first layout.
//
// A line's LineInfo is valid after StoreAllLinesInformation; lines added with CreateFrom hold
// only their summary fields until then.
//
// Main thread only. Nothing here throws.

#include "editor/model/editor_info.h"

#include <QImage>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::base {
class TCanvas;
}

namespace lumora::editor {

class TParagraphItem;

class TLineItem {
public:
    TLineItem(std::uint32_t position, std::int32_t width, std::int32_t height,
              const TLineRegion* region = nullptr);
    static std::unique_ptr<TLineItem> CreateFrom(std::uint32_t idx, const TLineInfo& info);
    // As CreateFrom on this line, keeping FTextLen, and LineInfo = info.
    void SetInfo(std::uint32_t idx, const TLineInfo& info);
    // True at index 0 or after an LF.
    bool IsFirstLine(const char16_t* buffer) const;

    std::int32_t Width() const { return FWidth; }
    std::int32_t Height() const { return FHeight ? FHeight + FRegion.MoreHeight : FRegion.MoreHeight + 16; }
    std::int32_t TextHeight() const { return FTextHeight ? FTextHeight : 16; }
    std::int32_t TextLength() const { return FTextLen; }
    std::int32_t LineHeight() const { return FHeight ? FHeight : 16; }
    std::int32_t Baseline() const { return FBaseLine; }
    std::int32_t LineWidth() const { return FRegion.Right - FRegion.Left; }
    std::int32_t xLeft() const { return LineInfo.tmLeft; }
    // A justified line that goes on reaches the right edge of its room.
    std::int32_t xRight() const;

    std::uint32_t At = 0;
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    TLineRegion FRegion;
    std::int32_t FTextHeight = 0;
    std::int32_t FTextLen = 0;
    std::int32_t FBaseLine = 0;
    std::int32_t FYPosInDoc = 0;
    bool Visible = false;
    TLineInfo LineInfo;
    TParagraphItem* Paragraph = nullptr; // not owned
};

class TEditorLines {
public:
    explicit TEditorLines(TEditorInfo* info) : EditorInfo(info) {}
    TEditorLines(const TEditorLines&) = delete;
    TEditorLines& operator=(const TEditorLines&) = delete;

    std::vector<std::unique_ptr<TLineItem>> List;
    TEditorInfo* EditorInfo;

    int Count() const { return int(List.size()); }
    // Null outside 0 .. Count - 1.
    TLineItem* Items(int index) const;
    void Clear();
    int Add(std::unique_ptr<TLineItem> item);
    void Delete(int index);

    std::int32_t TopLine() const { return FTopLine; }
    std::int32_t BottomLine() const { return FBottomLine; }
    std::int32_t AbsTopLinePos() const { return FAbsTopLinePos; }
    // The sum of Height over all lines (the last stored top's bottom while the tops are
    // current, a walk otherwise).
    std::int64_t DocumentHeight() const;

    // FYPosInDoc of the line, the index limited to the last line; 0 for an empty list.
    std::int32_t GetAbsPos(std::int32_t index) const;
    // The last line whose At <= idxAt (line 0 when none), -1 for an empty list.
    std::int32_t GetLinePos(std::uint32_t idxAt) const;
    // Window y of the top of a line relative to the top line's top.
    std::int32_t GetLineOnWindow(std::int32_t lineAt);
    // The line holding the window y (each line holds (top, top + Height]); -1 off the list.
    // Both look-ups below search the line tops that UpdateYPosOfLines stored (every layout
    // ends with it) while no line was added, removed or laid out again through this list
    // since and no line item was made or laid out again (SetInfo); otherwise they add up
    // the heights as they go, so the answers are the walk's either way.
    std::int32_t GetLineAtPoint(std::int32_t yPos) const;
    // The line holding the document y; 0 at or above 0, limited to the last line.
    std::int32_t GetLineAtAbsPos(std::int32_t yPos) const;
    // Line i ends its paragraph (the last line always does).
    bool EndsParagraph(int i) const;
    // The start of the last line of the paragraph after the one holding fromLine, or the text
    // length: the end of the range to lay out again after a paragraph format change.
    std::uint32_t GetNextPara(int fromLine) const;
    int StartOfParaFrom(int atLine) const;
    // The characters of the line up to the next line or its first line end; stored in FTextLen.
    std::int32_t GetLineLength(int lineIdx);
    // Copies the line's record into the current line with its regions moved to y; the line's
    // paragraph item. A bad index gives null and leaves the current line alone.
    TParagraphItem* GetLineInfoEx(int lineIdx, std::int32_t y);
    // Lays line index out again in place after an edit (from its start and its paragraph's
    // room at its window position); the current line then holds its window and document
    // bottom. Nothing for an index outside the list.
    void UpdateLine(int index);
    void UpdateBottomLine();
    void SetBottomLineItem(const TLineItem* line);
    void UpdateYPosOfLines();
    // True while the tops UpdateYPosOfLines stored are those of the lines as they stand.
    bool TopsCurrent() const;
    // The same result as UpdateYPosOfLines after a partial re-layout that replaced the stored
    // lines from .. oldTo - 1 by the lines from .. to - 1 and kept every line after them:
    // only the new lines' tops are summed, the kept ones move by the change in height (not
    // even that when the height stayed). The tops must have been current before the
    // re-layout (topsWereCurrent, from TopsCurrent); otherwise this is UpdateYPosOfLines.
    void UpdateYPosOfLines(int from, int to, int oldTo, bool topsWereCurrent);
    void SetLinesVisible(bool visible);
    // Rebuilds every line's LineInfo (alignment and justification data) and paragraph item.
    void StoreAllLinesInformation();
    // The same for lines from .. to - 1 only; from starts a paragraph (or is 0). After a
    // partial re-layout the lines kept below it only need their start shifted.
    void StoreLinesInformation(int from, int to);
    // The lines wholly inside start .. end take the alignment.
    void UpdateAlignmentInfo(std::uint32_t start, std::uint32_t end, std::uint8_t align);
    void SetTopLine(std::int32_t line);

private:
    // The first line k >= from whose bottom (tops[k + 1]) reaches y, from the stored tops;
    // -1 when they are not current (or not the found line's own), Count() past the last.
    std::int32_t searchTops(std::int32_t from, std::int64_t y) const;

    std::int32_t FTopLine = 0;
    std::int32_t FBottomLine = 0;
    std::int32_t FAbsTopLinePos = 0;
    // Document y of every line's top and, last, of the bottom of the last line: kept by
    // UpdateYPosOfLines, so that a position is found by halving instead of a walk over
    // tens of thousands of lines.
    std::vector<std::int64_t> FTops;
    bool FTopsCurrent = false;
    std::uint64_t FTopsStamp = 0;
};

struct TPageItem {
    TPageItem(std::int32_t frLine, std::int32_t index) : AtLine(frLine), Index(index) {}
    std::int32_t AtLine; // the page's first line
    std::int32_t Index;  // text index of that line's first character
};

class TEditorPages {
public:
    explicit TEditorPages(TEditorInfo* info) : EditorInfo(info) {}
    std::vector<std::unique_ptr<TPageItem>> List;
    TEditorInfo* EditorInfo;

    int Count() const { return int(List.size()); }
    void Add(std::unique_ptr<TPageItem> page) { List.push_back(std::move(page)); }
    void Clear() { List.clear(); }
    void Delete(int index);
    // Null outside the list.
    TPageItem* Items(int index) const;
};

// One column of the view's fixed-column layout with its cached bitmap.
class TDocViewColumn {
public:
    const QImage* Bitmap() const { return FBitmap.get(); }
    // Null drops the bitmap held.
    void SetBitmap(std::unique_ptr<QImage> bitmap) { FBitmap = std::move(bitmap); }
    // The whole bitmap into r, smoothly sampled; nothing without a bitmap.
    void Draw(base::TCanvas* canvas, const QRectF& r, float opacity) const;

    std::int32_t startIndex = 0;
    std::int32_t endIndex = 0;

private:
    std::unique_ptr<QImage> FBitmap;
};

class TDocViewColumnList {
public:
    std::vector<std::unique_ptr<TDocViewColumn>> List;
    int Count() const { return int(List.size()); }
    void Add(std::unique_ptr<TDocViewColumn> item) { List.push_back(std::move(item)); }
    void Clear() { List.clear(); }
    // Drops every bitmap, keeping the columns and their line ranges.
    void ClearCaches();
    TDocViewColumn* Items(int index) const;
};

} // namespace lumora::editor
