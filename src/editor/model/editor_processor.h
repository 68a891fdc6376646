#pragma once
// TEditorProcessor: the document engine behind every document view and editing control. It
// is the document state (TEditorInfo, with the seven tables) of its parent control and adds
// the default formats, the options, the selection and highlight operations, the marks, the
// paragraph, format and text searches, the whole-document layout (one pass, or paced one
// line per main-thread step while the parent repaginates) and the font-creation callback
// through which a screen adjusts the fonts of a document.
//
// Ranges: the selection runs from eiSelStart up to, not including, eiSelEnd and exists while
// eiSelecting is set (the two ends may come in either order; every reader orders them);
// the highlight runs from eiHighStart through eiHighEnd and exists while they differ; the
// caret is eiIndex. Every index the engine stores is limited to 0 .. TextLength, so hosts
// that pass indexes of their own never make the readers run past the text.
//
// Changes that need a redraw, a scroll or a caret move go to the parent view through its
// virtual operations (IEditorView); a null parent takes none of them.
//
// Main thread only. Nothing here throws.

#include "editor/model/editor_info.h"
#include "editor/model/editor_lines.h"
#include "editor/model/line_formatter.h"
#include "editor/model/records.h"

#include <QString>
#include <QTimer>

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace lumora::editor {

class TLinkItem;
class TFontItem;

enum class TEditorOption : std::uint8_t {
    eoNoModify,
    eoWithHotspot,
    eoExpert,
    eoCanLoadSave,
    eoRespond,
    eoObjectClick,
    eoSingleClickWord,
    eoSimple,
    eoAutoStrokeQuote,
};

// A set of options (16 bits, one per option in declaration order).
class TEditorOptions {
public:
    constexpr TEditorOptions() = default;
    constexpr TEditorOptions(std::initializer_list<TEditorOption> options)
    {
        for (TEditorOption o : options)
            FBits = std::uint16_t(FBits | bit(o));
    }
    constexpr bool Has(TEditorOption o) const { return (FBits & bit(o)) != 0; }
    constexpr void Include(TEditorOption o) { FBits = std::uint16_t(FBits | bit(o)); }
    constexpr void Exclude(TEditorOption o) { FBits = std::uint16_t(FBits & ~bit(o)); }
    constexpr std::uint16_t Bits() const { return FBits; }
    constexpr bool operator==(const TEditorOptions&) const = default;

private:
    static constexpr std::uint16_t bit(TEditorOption o) { return std::uint16_t(1u << unsigned(o)); }
    std::uint16_t FBits = 0;
};

// The find options as the bits of the options word of the controls' Find.
enum TEditorFindOption : std::uint32_t { efoMatchCase = 0, efoWholeWord = 1 };
using TEditorFindOptions = std::uint32_t;
constexpr TEditorFindOptions FindOption(TEditorFindOption o) { return 1u << std::uint32_t(o); }

class TEditorProcessor : public TEditorInfo {
public:
    // parent: the view the engine reports to (may be null); bounds: the layout rectangle (its
    // width is the first column width); scale: the display scale the parent draws at.
    TEditorProcessor(IEditorView* parent, const QRectF& bounds, IFontEngine* engine = nullptr, float scale = 1);
    ~TEditorProcessor() override;

    IEditorView* Parent() const { return FParent; }
    TEditorFonts* Fonts() const { return eiFonts; }
    TEditorParagraphs* Paragraphs() const { return eiParas; }
    TEditorLines* Lines() const { return eiLines; }
    TEditorBuffer* EditorBuffer() const { return eiBuffers; }
    THyperLinks* Links() const { return eiLinks; }
    TEditorObjects* Objects() const { return eiObjects; }
    TEditorPages* Pages() const { return eiPages; }

    TEditorOptions Options() const { return FEditStyle; }
    void SetOptions(TEditorOptions options);
    std::uint32_t DocumentHeight() const { return FDocHeight; }
    std::int32_t CurrentLine() const { return FCurrentLine; }
    void SetCurrentLine(std::int32_t line) { FCurrentLine = line; }

    // The character at index (U+0000 outside the text) and its format byte without the mark.
    char16_t CharAt(std::int64_t index) const;
    std::uint8_t FormatAt(std::int64_t index) const;

    TCharFormat GetDefaultCharFormat() override { return FDefaultCharFormat; }
    TParaFormat GetDefaultParaFormat() override { return FDefaultParaFormat; }
    // Stored; unless the document uses a template, also entry 0 of the table (fonts rebuilt).
    void SetDefaultCharFormat(const TCharFormat& f);
    void SetDefaultParaFormat(const TParaFormat& f);

    void RepaintParent() override;
    void ObjectClick(void* obj, int x, int y) override;
    void* ObjectGetData(TObjectInfo* info, std::uint32_t& dataSize) override;

    // ---- layout ----
    // Lays the whole document out. While the parent repaginates, the layout is paced one
    // line per main-thread step (KeepCalculatingLines false stops it after the step in
    // progress, keeping the lines so far) and the call returns at once; otherwise one pass,
    // after which the parent gets UpdateScrollRange, SetCaretIndex (the caret as it was)
    // and RepaginatePages.
    void CalculateLines();
    // Whether a paced layout is still running.
    bool Calculating() const;
    // Drops a running paced layout without its closing: the document is about to change under
    // it (its next step would read paragraphs and text that are gone). The lines laid out so
    // far stay until the next layout.
    void CancelCalculating();
    // The greater of the lines' and the floating objects' height.
    std::uint32_t CalcDocumentHeight() const;
    bool KeepCalculatingLines = false;

    // ---- selection ----
    // After a navigation key moved the caret from oldIndex to newIndex.
    void SelectKey(std::uint32_t oldIndex, std::uint32_t newIndex, bool shift);
    // The characters from the lower to the upper end of the selection, both included (the
    // upper one limited to the text), placeholders as spaces; a CR at the end gets its LF.
    QString GetSelText() const;
    // Selects start .. end (both limited to the text, order kept); the caret takes the end of
    // the previous selection. start = end only ends a selection.
    void SetSelText(std::int64_t start, std::int64_t end);

    // ---- highlight ----
    void SetHighlightStyle(TEditorHighlightType style, std::uint32_t colour);
    // Highlights start through end (ordered, limited); equal ends remove the highlight.
    // With scroll the parent scrolls so that the highlight's first line shows.
    void SetHighlight(std::int64_t start, std::int64_t end, bool scroll);
    void HighlightWordAt(std::int64_t index);
    QString GetHighlightText() const;
    // After delta characters were inserted (delta > 0) or deleted (delta < 0) at index.
    void AdjustHighlight(std::int64_t index, std::int64_t delta);

    // ---- marks (bit 7 of the format bytes) ----
    void MarkRange(std::int64_t a, std::int64_t b);
    void UnMarkRange(std::int64_t a, std::int64_t b);
    void ClearMarks();
    void MarkWordAt(std::int64_t index);
    void UnMarkWordAt(std::int64_t index);
    void SetMarkType(TEditorMarkType type, std::uint32_t colour);

    // ---- searches (start -1: from the selection or the caret) ----
    bool FindPara(std::int64_t start, std::uint8_t paraFormat);
    std::int32_t FindFormat(std::int64_t start, std::uint8_t formatByte, bool select, QString& text);
    std::int32_t Find(std::int64_t start, const QString& what, std::int32_t format, TEditorFindOptions options,
                      bool select);

    // The fields the controls read and write directly.
    TEditorOptions FEditStyle;
    TCharFormat FDefaultCharFormat;
    TParaFormat FDefaultParaFormat;
    std::int32_t FCurrentLine = 0;
    std::int32_t FOriginX = 0;
    std::int32_t FVMaxScroll = 0;
    bool FShowObject = true;
    bool FEnableFitObjs = true;
    bool FUseFixColumnWidth = false;
    std::int32_t FColumnWidth = 0;
    TDocViewColumnList FColumnList;
    TLinkItem* FCurrentHotspot = nullptr; // not owned
    std::uint32_t FDocHeight = 0;

private:
    // The font table's creation hook: offers the format to the parent (DoCreateFont).
    void createFont(TCharFormat* format, TFontItem* item);
    bool wordRange(std::int64_t index, std::int64_t& start, std::int64_t& end) const;
    // A search's end: the hit selected and scrolled into view, or the caret sent to the end.
    std::int32_t found(std::int32_t i, qsizetype length, bool select);
    void linesCalculated();
    void stopPaced();

    IEditorView* FParent;
    // Destroyed before the tables (members go before the base): a running paced layout
    // never outlives the document it lays out.
    std::unique_ptr<TPacedLayout> FPaced;
    QTimer FPacer;
};

} // namespace lumora::editor
