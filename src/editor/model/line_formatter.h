#pragma once
// The line formatter: turns the text, its format bytes, the font and paragraph tables and
// the embedded objects into laid-out lines. Every operation works on the document state's
// current line (eiCurrentLine) and reads what the operation before it left there: the
// previous line's paragraph and text ends, and the regions the paragraph table set.
//
// Layout is in layout pixels at 96 per inch; an inch value x becomes Round(x * 96), a point
// value p is p * 96 / 72. A line region narrower than 24 pixels is laid out 24 wide, and a
// character wider than its line gets a line of its own, so layout always advances.
// Heights are bounded (a stored spacing of 65,535 points must not wrap the line fields).
//
// Main thread only. Nothing here throws.

#include <QTimer>

#include <cstdint>
#include <functional>

namespace lumora::editor {

class TEditorInfo;
class TParagraphItem;

// Lays out one line from start into the current line; the line's height.
int FormatLine(std::uint32_t start, TParagraphItem* para, TEditorInfo* info);
// FormatLine, then once more when floating objects wrap the line at y.
void CalculateLine(std::int32_t y, std::uint32_t start, TParagraphItem* para, TEditorInfo* info);
// CalculateLine from the paragraph's whole text room: after an edit.
void RecalculateLine(std::int32_t y, std::uint32_t start, TParagraphItem* para, TEditorInfo* info);
// Prepares the current line for the line that starts at start: a new paragraph takes its
// item and room from the paragraph table, a continuation line its continuation room.
void BeginNextLine(std::uint32_t start, TParagraphItem*& para, TEditorInfo* info);
// Where a layout stands between lines: the next line's start and document y, and the
// paragraph item in force.
struct TLayoutCursor {
    std::uint32_t Start = 0;
    std::int64_t Y = 0;
    TParagraphItem* Para = nullptr;
};
// The steps of a whole-document layout: the set-up (objects reset and fitted, lines cleared),
// one line (false once the text end is laid out), and the closing (top line 0, caret 0, the
// lines' positions and painting data).
void BeginLayout(TEditorInfo* info, bool fitObjects, TLayoutCursor& cursor);
bool LayoutNextLine(TEditorInfo* info, TLayoutCursor& cursor);
void FinishLayout(TEditorInfo* info);

// Lays out the whole document in one pass into the line list (cleared first), then stores
// the lines' painting data and their document positions. The document height: the greater
// of the lines' and the floating objects'.
std::int64_t CalculateLines(TEditorInfo* info, bool fitObjects = true);

// The whole-document layout paced one line per main-thread step, so the interface stays
// responsive while a long document is laid out; it ends with the same lines as
// CalculateLines. The document owns it and frees it before itself (the engine keeps it as a
// member): freed, it stops and never touches the document again. Stop ends it early,
// keeping the lines laid out so far, and still closes the layout; OnFinished runs once,
// when the text end is laid out or on Stop, and may not free the stepper.
class TPacedLayout {
public:
    // Sets the layout up at once; Start begins stepping on the main thread's event loop.
    TPacedLayout(TEditorInfo* info, bool fitObjects = true);
    ~TPacedLayout();
    TPacedLayout(const TPacedLayout&) = delete;
    TPacedLayout& operator=(const TPacedLayout&) = delete;

    std::function<void()> OnFinished;

    void Start();
    void Stop();
    // Lays out one line (what the timer does each step); false when finished.
    bool Step();
    bool Finished() const { return FFinished; }

private:
    void finish();

    TEditorInfo* FInfo;
    TLayoutCursor FCursor;
    QTimer FTimer;
    bool FFinished = false;
};

} // namespace lumora::editor
