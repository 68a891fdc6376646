#pragma once
// TEditorInfo: the shared state of one document (the view it reports to, document type, the
// seven tables, layout bounds, caret, selection, highlight, mark style, the line being laid
// out, display scale and flags). Every table keeps a pointer to it; the document engine
// derives from it. IEditorView is what the engine, the tables and the undo list need of the
// control that shows the document: the callbacks they call on it, each doing nothing (or
// answering "nothing") here. The controls implement it (editor/abstract_format_editor.h);
// the model knows no control.
//
// The display scale is the owner's: the view that makes the state hands in its scale, and
// the state builds its fonts at it (1 for a state drawn at layout size).
//
// The state creates its tables in the order buffer, character formats, paragraph formats,
// objects, lines, links, pages, and makes one default entry in each format table, so a
// state is a well-formed empty document (see well_formed.h) from its constructor on.
//
// Main thread only. Nothing here throws.

#include "editor/model/records.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace lumora::editor {

class TEditorBuffer;
class TEditorFonts;
class TEditorParagraphs;
class TEditorObjects;
class TEditorLines;
class THyperLinks;
class TEditorPages;
class IFontEngine;

enum class TEditorDocumentType : std::uint8_t { dtNormal, dtUseTemplate, dtTemplate };
enum TEditorMarkType : std::uint8_t { mtZigzag = 0, mtColor = 1 };
enum TEditorHighlightType : std::uint8_t { htText = 0, htBar = 1 };

// The horizontal room of one line (layout pixels). Sizes and lengths of a line are 32-bit:
// a tall inline object or a long unbreakable run must not wrap them.
struct TLineRegion {
    std::int32_t Left = 0;
    std::int32_t Right = 0;
    std::int32_t MoreHeight = 0;
};

// The line record that layout and painting work on.
struct TLineInfo {
    std::int32_t tmLeft = 0;
    std::int32_t tmRight = 0;
    std::int32_t tmWidth = 0;
    std::int32_t tmHeight = 0;
    std::int32_t tmBaseline = 0;
    std::int32_t tmTextHeight = 0;
    bool tmBreakPara = false;
    bool tmEndOfDoc = false;
    std::int32_t tmLength = 0;
    bool tmFirstLine = false;
    std::uint32_t tmIndex = 0;
    QRect tmParaRegion;
    QRect tmRegion;
    bool tmWrapping = false;
    TLineRegion tmLineRegion;
    std::int32_t tmLeftIndent = 0;
    bool tmEraseBackground = false;
    QRect tmBkgndRegion;
    std::uint8_t tmAlignment = 0;
    bool tmTopBorder = false;
    bool tmBottomBorder = false;
    bool tmSamePrevPara = false;
    bool tmSameNextPara = false;
    std::int32_t tmWindowPosition = 0;
    std::int32_t tmDocPosition = 0;
    std::int32_t tmBreakCount = 0;
    std::int32_t tmJustifyWidth = 0;
};

// QRect keeps right = left + width - 1; the line records keep the four edges as given.
inline QRect EdgesRect(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}
inline int EdgeRight(const QRect& r) { return r.right() + 1; }
inline int EdgeBottom(const QRect& r) { return r.bottom() + 1; }

struct TEditorState {
    TCharFormat stateCharFormat;
    TParaFormat stateParaFormat;
    std::uint8_t stateAlignment = 0;
    bool stateSelecting = false;
    bool statePastable = false;
    std::int16_t stateOrigin = 0;
    std::int32_t statePageWidth = 0;
    std::uint8_t stateByUnit = 0;
};

struct TCommentInfo {
    std::int32_t ciStart = 0;
    std::int32_t ciEnd = 0;
    std::int16_t ciData = 0;
    QString ciComment;
};

struct TCharFormatHelper {
    QString ftFaceName;
    std::int16_t ftHeight = 0;
    bool ftBold = false;
    bool ftItalic = false;
    std::uint32_t ftColor = 0;
    std::int16_t ftShadow = 0;
    std::uint32_t ftShadColor = 0;
    std::int16_t ftScale = 0;
    std::int16_t ftScript = 0;
    std::uint16_t ftUnderline = 0;
    std::uint32_t ftUnderlineColor = 0;
    std::uint16_t ftStrikethrough = 0;
    std::uint32_t ftStrikeColor = 0;
    std::int32_t ftIndex = 0;
    std::int32_t ftEmSize = 0;
    QString ftEmFontname;
};

struct TObjectInfo; // the embedded objects' record

using TEditorGetFontGlyphDescent = std::function<void(void* sender, float& descent)>;

// The control that shows a document, as the document's model sees it.
class IEditorView {
public:
    virtual ~IEditorView() = default;

    // While set, the engine lays the document out one line per main-thread step.
    virtual bool JustRepaginating() const { return false; }
    virtual void RepaintSelection() {}
    virtual void RepaintHighlight() {}
    virtual void SetTopIndex(std::uint32_t) {}
    virtual void SetCaretIndex(std::uint32_t) {}
    virtual void UpdateScrollRange() {}
    virtual void ScrollToLine(int) {}
    virtual void RefreshContent() {}
    virtual void ScrollInView(std::uint32_t, std::uint32_t) {}
    virtual void EndSelecting() {}
    virtual void BeginSelecting(std::uint32_t, std::uint32_t) {}
    virtual void UpdateCaret() {}
    virtual void RepaginatePages() {}
    virtual void DoObjectClick(void*, int, int) {}
    virtual void* DoQueryObjectData(TObjectInfo*, std::uint32_t& dataSize)
    {
        dataSize = 0;
        return nullptr;
    }
    // Replaces the document by a data block (the undo list restores its snapshots so).
    virtual void SetData(const QByteArray&) {}
    // A paced layout has finished.
    virtual void DoFinishLoading() {}
    // Offers a font about to be built to the view, which may change it; false when the view
    // takes no part (the stored format is used as it is).
    virtual bool DoCreateFont(TCharFormatHelper&) { return false; }

    // "Times New Roman" 12 points at scale 100, every other field 0.
    static TCharFormat DefaultFontFormat();
    // The default paragraph record (see TParagraphItem::DefaultFormat).
    static TParaFormat DefaultParaFormat();
};

class TEditorInfo {
public:
    // view: the control the state reports to (may be null); engine: how the document
    // measures and draws text, null takes DefaultFontEngine(); scale: the display scale the
    // owner draws at (eiScale).
    TEditorInfo(IEditorView* view, const QRectF& boundRect, IFontEngine* engine = nullptr, float scale = 1);
    virtual ~TEditorInfo();
    TEditorInfo(const TEditorInfo&) = delete;
    TEditorInfo& operator=(const TEditorInfo&) = delete;

    TEditorGetFontGlyphDescent FOnGetDescent;
    IEditorView* eiDocument = nullptr;
    std::uint32_t eiBackgroundColor = 0xFFFFFF;
    bool eiTransparent = true;
    std::uint32_t eiIndex = 0;
    TEditorDocumentType eiEditorType = TEditorDocumentType::dtNormal;
    TEditorBuffer* eiBuffers = nullptr;
    TEditorFonts* eiFonts = nullptr;
    TEditorParagraphs* eiParas = nullptr;
    TEditorObjects* eiObjects = nullptr;
    TEditorLines* eiLines = nullptr;
    THyperLinks* eiLinks = nullptr;
    TEditorPages* eiPages = nullptr;
    QRect eiBoundRect; // the four edges as given, see EdgesRect
    bool eiSelecting = false;
    std::uint32_t eiSelStart = 0;
    std::uint32_t eiSelEnd = 0;
    bool eiPrinting = false;
    std::int32_t eiHighStart = 0;
    std::int32_t eiHighEnd = 0;
    std::uint32_t eiHighColor = 255;
    std::uint8_t eiState = mtZigzag;
    std::uint32_t eiStateColor = 255;
    TLineInfo eiCurrentLine;
    bool eiUndoing = false;
    bool eiFitting = true;
    std::uint8_t eiHighlightStyle = htText;
    bool eiUseDibFont = false;
    float eiScale = 1;
    bool eiExpert = true;
    QPoint eiViewportOrigin;
    TBullet LastBullet;
    float ObjectOpacity = 1.0f;
    IFontEngine* eiFontEngine = nullptr;

    // The buffer's arrays and length.
    char16_t* TextBuffer() const;
    std::uint8_t* FormatBuffer() const;
    std::uint32_t TextLength() const;
    std::int32_t AbsTopLinePos() const;
    const TEditorGetFontGlyphDescent& OnGetDescent() const { return FOnGetDescent; }
    void SetOnGetDescent(TEditorGetFontGlyphDescent f) { FOnGetDescent = std::move(f); }

    // ---- virtual operations (the document engine overrides them) ----
    virtual void RepaintParent() {}
    virtual void* ObjectGetData(TObjectInfo* info, std::uint32_t& dataSize);
    virtual void ObjectClick(void* obj, int x, int y);
    virtual TCharFormat GetDefaultCharFormat();
    virtual TParaFormat GetDefaultParaFormat();

    std::int32_t GetLinePos(std::uint32_t idx) const;
    std::int32_t GetAbsPosition(std::int32_t atLine) const;
};

} // namespace lumora::editor
