#pragma once
// TEditorInfo: the shared state of one document (owner control, document type, the seven
// tables, layout bounds, caret, selection, highlight, mark style, the line being laid out,
// display scale and flags). Every table keeps a pointer to it; the document engine derives
// from it. TAbstractFormatEditor is the base control of the document view and the editing
// control: the callbacks the engine calls on its control and the document operations, each
// doing nothing (or answering "nothing found") in the base.
//
// The state creates its tables in the order buffer, character formats, paragraph formats,
// objects, lines, links, pages, and makes one default entry in each format table, so a
// state is a well-formed empty document (see well_formed.h) from its constructor on.
//
// Main thread only. Nothing here throws.

#include "editor/model/records.h"

#include "platform/ui/control.h"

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

using TNotifyEvent = std::function<void(ui::TControl* sender)>;
using TEditorUpdateStateEvent = std::function<void(ui::TControl* sender, const TEditorState* state)>;
using TEditorHyperLinkEvent = std::function<void(ui::TControl* sender, const THyperTextInfo* info)>;
using TEditorCommentEvent = std::function<void(ui::TControl* sender, int x, int y, const TCommentInfo& info)>;
class TLinkItem;
// A click on a link of a document control: a plain link goes to onLink, a comment (a link
// that carries text) to onComment with the control's point (x, y).
void RaiseLinkClick(ui::TControl* sender, const TLinkItem& link, int x, int y, const TEditorHyperLinkEvent& onLink,
                    const TEditorCommentEvent& onComment);
using TEditorBreakCharEvent = std::function<void(ui::TControl* sender, QChar ch, std::uint32_t index)>;
using TEditorObjectClick = std::function<void(ui::TControl* sender, void* data, TObjectInfo* attr)>;
using TEditorQueryObjectData = std::function<void(ui::TControl* sender, const QString& text, std::uint16_t style,
                                                  void*& handle, std::uint32_t& dataSize)>;
using TEditorSelectEvent = std::function<void(ui::TControl* sender, int x, int y)>;
using TEditorGetFontGlyphDescent = std::function<void(void* sender, float& descent)>;
using TDocumentCreateFontEvent = std::function<void(ui::TControl* sender, TCharFormatHelper& format)>;

class TEditorInfo {
public:
    // engine: how the document measures and draws text; null takes DefaultFontEngine().
    TEditorInfo(ui::TControl* editor, const QRectF& boundRect, IFontEngine* engine = nullptr);
    virtual ~TEditorInfo();
    TEditorInfo(const TEditorInfo&) = delete;
    TEditorInfo& operator=(const TEditorInfo&) = delete;

    TEditorGetFontGlyphDescent FOnGetDescent;
    ui::TControl* eiDocument = nullptr;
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

// The base of the document view and the editing control.
class TAbstractFormatEditor : public ui::TControl {
public:
    explicit TAbstractFormatEditor(ui::TComponent* owner = nullptr);

    TDocumentCreateFontEvent FOnCreateFont;
    TNotifyEvent FOnFinishLoading;
    bool FJustRepaginating = false;
    bool JustRepaginating() const { return FJustRepaginating; }

    char16_t* TextBuffer() { return GetTextBuffer(); }
    std::uint8_t* FormatBuffer() { return GetFormatBuffer(); }
    std::uint32_t TextLength() { return GetTextLength(); }

    // Callbacks of the engine, the tables and the undo list.
    virtual void RepaintSelection() {}
    virtual void RepaintHighlight() {}
    virtual int GetLineAtPos(int, int) { return 0; }
    virtual void SetTopIndex(std::uint32_t) {}
    virtual void SetCaretIndex(std::uint32_t) {}
    virtual QPoint GetIndexPoint(int, std::uint32_t) { return QPoint(0, 0); }
    virtual void UpdateScrollRange() {}
    virtual void DoUpdateState(void* /*paragraph item*/) {}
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
    virtual std::uint8_t* GetFormatBuffer() { return nullptr; }
    virtual char16_t* GetTextBuffer() { return nullptr; }
    virtual std::uint32_t GetTextLength() { return 0; }

    // Document operations.
    virtual void SetDefaultFontFormat(const TCharFormat*) {}
    virtual void SetData(const QByteArray&) {}
    virtual void Clear() {}
    virtual bool FindPara(std::uint32_t, std::uint8_t) { return false; }
    virtual std::int32_t FindFormat(std::uint32_t, std::uint8_t, bool, QString&) { return -1; }
    virtual std::int32_t Find(std::uint32_t, const QString&, std::int32_t, std::uint32_t /*options*/, bool)
    {
        return -1;
    }
    virtual void ReplaceWith(const QString&, const TCharFormat*) {}
    virtual std::int32_t ReplaceAll(const QString&, std::int32_t, const QString&, const TCharFormat*,
                                    std::uint32_t /*options*/)
    {
        return -1;
    }
    virtual void AppendParaBreakFormat(std::uint8_t, std::uint8_t) {}
    virtual void AppendFormatText(const QString&, std::uint8_t) {}
    virtual std::int32_t AddFontFormat(const TCharFormat*) { return -1; }
    virtual std::int32_t AddParaFormat(const TParaFormat*) { return -1; }
    virtual void AppendImageFromBitmap(const QImage&) {}
    virtual void InsertPureText(const QString&) {}
    virtual void Refresh() {}
    virtual void CompactFormats() {}
    virtual std::uint32_t SaveDataToStream(QIODevice*) { return 0; }
    virtual void StopRepaginatePages() {}

    // "Times New Roman" 12 points at scale 100, every other field 0.
    static TCharFormat DefaultFontFormat();
    // The default paragraph record (see TParagraphItem::DefaultFormat).
    static TParaFormat DefaultParaFormat();
};

} // namespace lumora::editor
