#pragma once
// TDocumentView: the read-only document control that dictionary entries, lesson texts,
// instructions, dialogue scripts and book pages are shown in. Screens fill it from memo
// fields (memo_tool.h), templates, files, tagged text or piece by piece from code, and react
// to its events; the user scrolls, selects and copies, taps words, links, comments and
// objects, but never edits. All changes come from code.
//
// The view owns one document engine (TEditorProcessor) and lays the document out at one
// column's width in one of three layouts:
//   - scrolling: one column scrolled vertically (origin Y >= 0 is the scroll offset);
//   - fixed columns: columns of a fixed pitch side by side, scrolled horizontally (origin X
//     <= 0 is minus the scroll), on when SetFixColumnWidth(>= 200) and winning over the rest;
//   - pages: whole pages of Columns columns, one page at a time (ViewByPage, PageIndex 1..).
// A line that is taller than a column or a page still takes a column of its own: a column or
// page always holds its first line, so no layout gives empty columns or pages.
//
// Painting never lays out. The laid-out lines are rendered into bitmaps at the engine's scale
// (eiScale) and copied to the screen: strips of the view's height (at most 1500 px each) for
// the scrolling layout, one bitmap per column for the fixed columns, one bitmap of the current
// page. Selection, highlight and the mark list are translucent overlays drawn over the
// bitmaps, so changing them renders nothing; the caches are dropped exactly when the document
// or the view changes (RefreshContent, SetData, a layout switch, a resize, hiding). A frame of
// scrolling paints from the caches: LayoutCount and RenderCount let tests see it.
//
// The file split: document_view.cpp holds loading, changes from code, the three layouts and
// scrolling; document_view_paint.cpp the caches, overlays and painting;
// document_view_input.cpp the pointer, wheel and keys, hit testing, selection handles, the
// events and the text and word access.
//
// Text indexes are 0-based character indexes of the document text; host indexes are limited
// to 0 .. TextLength (the terminator is a valid answer). Colours of type std::uint32_t are
// 24-bit with red in the low byte; base::TAlphaColor values are alpha colours.
//
// Main thread only, like every control: the timers tick there and the engine's paced layout
// steps there. Nothing here throws.

#include "editor/abstract_format_editor.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_processor.h"

#include "base/core/general_types.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;

namespace lumora::base {
class TCanvas;
class TGestureRecognizer;
class TQRTResourceFile;
} // namespace lumora::base

namespace lumora::ui {
class TSmallScrollBar;
class TTimer;
} // namespace lumora::ui

namespace lumora::controls {
class TSelectionControl;
}

namespace lumora::editor {

class TDocumentMarks;
class TDocumentSelection;
class TDocumentView;
class TFontItem;
class TLinkItem;
class TObjectItem;
class TParagraphItem;

using TDocumentQueryNextPage = std::function<void(ui::TControl* sender, int delta)>;
using TDocumentUpdateScrollbar = std::function<void(ui::TControl* sender, int aMax, int aPos, bool aVisible)>;
using TTapEvent = std::function<void(ui::TControl* sender, QPointF point)>;
using TSwipeGestureEvent = std::function<void(ui::TControl* sender, int style, float velocity)>;

// One strip of the scrolling layout: the document from y FY, one view height tall, rendered
// at the engine's scale as it is drawn. A frame renders only the rows of the strip it shows
// (in bands of kBandRows device rows); the rest are rendered when a later frame shows them.
class TDocContentCachedItem {
public:
    TDocContentCachedItem(TDocumentView* parent, std::int32_t y) : FParent(parent), FY(y) {}

    // Renders the whole strip into a new bitmap.
    void BuildContent();
    // Makes the bitmap when it has none and renders the rows of it that rt shows (view
    // coordinates, 1:1 at the view's scale; the extra border rows are clipped) and that are
    // not rendered yet, then draws it. True when this call made the bitmap.
    bool Draw(QPainter& canvas, const QRectF& rt, float opacity);
    // Drops the bitmap (the strip stays in its list).
    void Clear();

    std::int32_t Y() const { return FY; }
    // The bitmap; only its rendered rows (FilledRows) hold the strip, the others are not
    // drawn.
    const QImage* Bitmap() const { return FBitmap.get(); }
    const QRectF& Region() const { return FRegion; }
    // Device rows of the bitmap rendered so far (all of them after BuildContent).
    int FilledRows() const;

    static constexpr int kBandRows = 4;

private:
    // A new bitmap with no row rendered.
    void MakeBitmap();
    // Renders the bands first .. last - 1 of the bitmap and finds their ink.
    void FillBands(int first, int last);
    // Finds what the bands first .. last - 1 hold and gathers FInk anew.
    void FindInk(int first, int last);

    // What one band of rows holds: the columns left .. right (device pixels), none when
    // right < left.
    struct TBand {
        bool filled = false;
        int left = 0, right = -1;
    };

    TDocumentView* FParent; // not owned
    std::unique_ptr<QImage> FBitmap;
    std::vector<TBand> FBands;
    // The parts of the bitmap (device pixels) that are not wholly transparent, in bands of
    // rows: drawing blends only these.
    std::vector<QRect> FInk;
    QRectF FRegion;
    std::int32_t FY;
    bool FBuilding = false;
};

class TDocumentView : public TAbstractFormatEditor {
public:
    // engine: the font engine the document measures and draws with (null: the default one).
    explicit TDocumentView(ui::TComponent* owner = nullptr, IFontEngine* engine = nullptr);
    ~TDocumentView() override;

    // ---- published properties (document_view.cpp) ----
    TEditorDocumentType DocumentType() const { return FDocumentType; }
    void SetDocumentType(TEditorDocumentType value);
    TEditorOptions Options() const { return FOptions; }
    void SetOptions(TEditorOptions value);
    int Columns() const { return FColumns; }
    void SetColumns(int value);
    bool ViewByPage() const { return FPageMode; }
    void SetViewByPage(bool value);
    bool LineBetween() const { return FLineBetween; }
    void SetLineBetween(bool value);
    base::TAlphaColor LineBetweenColor() const { return FLineColor; }
    void SetLineBetweenColor(base::TAlphaColor value);
    int LineBetweenWidth() const { return FLineBetweenWidth; }
    void SetLineBetweenWidth(int value);
    std::uint16_t Spacing() const { return FSpacing; }
    void SetSpacing(std::uint16_t value);
    TEditorHighlightType HighlightStyle() const { return FHighlightStyle; }
    void SetHighlightStyle(TEditorHighlightType value);
    std::uint32_t HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(std::uint32_t value);
    TEditorMarkType MarkType() const { return FMarkType; }
    void SetMarkType(TEditorMarkType value);
    std::uint32_t MarkColor() const { return FMarkColor; }
    void SetMarkColor(std::uint32_t value);
    bool UseDibFont() const { return FUseDibFont; }
    void SetUseDibFont(bool value);
    std::uint32_t ScrollbarColor() const { return FScrollColor; }
    void SetScrollbarColor(std::uint32_t value) { FScrollColor = value; }
    int ScrollbarSize() const { return FScrollbarSize; }
    void SetScrollbarSize(int value);
    base::TAlphaColor SelectionColor() const { return FSelectColor; }
    void SetSelectionColor(base::TAlphaColor value) { FSelectColor = value; }
    bool EnableSelecting() const { return FEnableSelecting; }
    void SetEnableSelecting(bool value) { FEnableSelecting = value; }
    bool AutoShowSelectors() const { return FAutoShowSelectors; }
    void SetAutoShowSelectors(bool value) { FAutoShowSelectors = value; }
    bool EnableMouseFocus() const { return FEnableMouseFocus; }
    void SetEnableMouseFocus(bool value) { FEnableMouseFocus = value; }

    // ---- public properties (document_view.cpp) ----
    bool EnableUpdate() const { return FEnabledUpdate; }
    // Back to true runs Refresh once.
    void SetEnableUpdate(bool value);
    int ParagraphCount() const;
    int FontCount() const;
    int ObjectCount() const;
    // The top line's index; setting takes a text index (SetTopIndex).
    std::int32_t TopIndex() const;
    // Fixed columns: the first line index of the first column at the origin; otherwise the
    // text index of the top line. Setting scrolls to the column, page or line holding it.
    std::int32_t TopPosIndex() const;
    void SetTopPosIndex(std::int32_t value);
    int PageCount() const;
    int PageIndex() const { return FCurrentPage; }
    void SetPageIndex(int value);
    // The greater of the lines' document height and the floating objects' height.
    std::uint32_t DocumentHeight() const;
    bool UsingFixColumnWidth() const { return FUseFixColumnWidth; }
    QPoint Viewport() const { return FViewPortOrg; }
    QPointF LastPressedPos() const { return FOldMousePos; }
    TDocumentMarks* Marks() const { return FMarks.get(); }
    const QImage* PageImage() const { return FBkBitmap.get(); }
    float ObjectOpacity() const;
    void SetObjectOpacity(float value);
    QString FormatText() const;
    void SetFormatText(const QString& value);
    void SetOnGetDescent(TEditorGetFontGlyphDescent value);
    TEditorProcessor* Engine() const { return FInfo.get(); }
    // The column pitch (column width plus Spacing) and the largest scroll offset.
    std::int32_t ColumnPitch() const { return FColumnWidth; }
    std::int32_t MaxVScroll() const { return FMaxVScroll; }
    ui::TSmallScrollBar* ScrollBar() const { return FVScrollbar; }
    // Whole-document layouts run and content bitmaps (strips, columns, pages) rendered since
    // creation (a strip counts once, when its bitmap is made, however many passes render its
    // rows): a scroll frame must change neither the first nor, once every strip it shows
    // exists, the second.
    int LayoutCount() const { return FLayoutCount; }
    int RenderCount() const { return FRenderCount; }
    // The strips of the scrolling layout, top to bottom (null past the last). A strip is made
    // when it is first asked for, so the list costs what is shown, whatever the document's
    // height.
    int StripCount() const { return FStripCount; }
    int StripsMade() const { return int(FBmCachedList.size()); }
    const TDocContentCachedItem* Strip(int i) { return StripAt(i); }

    // ---- the engine's callbacks (document_view.cpp, painting ones in document_view_paint.cpp) ----
    void RepaintSelection() override;
    void RepaintHighlight() override;
    int GetLineAtPos(int column, int y) override; // document_view_input.cpp
    void SetTopIndex(std::uint32_t index) override;
    void SetCaretIndex(std::uint32_t index) override;
    QPoint GetIndexPoint(int line, std::uint32_t index) override;
    void UpdateScrollRange() override;
    void ScrollToLine(int line) override;
    void RefreshContent() override;
    void ScrollInView(std::uint32_t aStart, std::uint32_t aEnd) override;
    void RepaginatePages() override;
    void DoObjectClick(void* obj, int x, int y) override;                       // document_view_input.cpp
    void* DoQueryObjectData(TObjectInfo* info, std::uint32_t& dataSize) override; // document_view_input.cpp
    std::uint8_t* GetFormatBuffer() override;
    char16_t* GetTextBuffer() override;
    std::uint32_t GetTextLength() override;

    // ---- document operations (document_view.cpp) ----
    void SetDefaultFontFormat(const TCharFormat* fc) override;
    // Reads a data block (memo_tool.h hands every stored document here). A block the reader
    // refuses leaves the view cleared of its previous state but shows the document as it was.
    void SetData(const QByteArray& buf) override;
    void Clear() override;
    bool FindPara(std::uint32_t aPos, std::uint8_t format) override;
    std::int32_t FindFormat(std::uint32_t startFind, std::uint8_t formatId, bool isShow, QString& findBuf) override;
    std::int32_t Find(std::uint32_t aStart, const QString& findStr, std::int32_t formatId, std::uint32_t options,
                      bool isShow) override;
    void ReplaceWith(const QString& aText, const TCharFormat* format) override;
    std::int32_t ReplaceAll(const QString& aText, std::int32_t fFormat, const QString& aRepText,
                            const TCharFormat* fRepFormat, std::uint32_t options) override;
    void AppendParaBreakFormat(std::uint8_t alignment, std::uint8_t id) override;
    void AppendFormatText(const QString& st, std::uint8_t formatId) override;
    std::int32_t AddFontFormat(const TCharFormat* format) override;
    std::int32_t AddParaFormat(const TParaFormat* para) override;
    void AppendImageFromBitmap(const QImage& bm) override;
    void InsertPureText(const QString& st) override;
    // The full re-layout.
    void Refresh() override;
    void CompactFormats() override;
    std::uint32_t SaveDataToStream(QIODevice* stream) override;
    void StopRepaginatePages() override;

    // False for a file that cannot be opened, of at most 23 bytes or of an unknown identifier.
    bool LoadDocument(const QString& fileName);
    std::int32_t LoadTemplate(const QString& fileName);
    std::int32_t LoadTemplateFromResource(const base::TQRTResourceFile& resFile, int id);
    std::int32_t LoadTemplateFromBuffer(const QByteArray& buf);
    void SetScaleFactor(float value);
    void RecreateFonts();
    // Fires OnRecolor, then RefreshContent (only with OnRecolor assigned).
    void Recolors();
    void SetDarkMode(bool value);
    void ScaleParagraphs(float value);
    void ScaleTabs(float aScale);
    // 200 or more: the fixed-column layout at that pitch; less: back to one scrolling column.
    void SetFixColumnWidth(int awidth);
    void FixColumnWidthScrollTo(int fx);
    void SetOriginY(int value);
    void ScrollToIndex(std::int64_t idx);
    TParagraphItem* GetParaFormat(int index) const;
    std::uint32_t GetParaColor(int index) const;
    void SetParaColor(int index, std::uint32_t value);
    TFontItem* GetFontItem(int index) const;
    std::uint32_t GetFontColor(int index) const;
    void SetFontColor(int index, std::uint32_t value);
    TCharFormat GetFontFormat(int index) const;
    void SetFontFormat(int index, const TCharFormat& fp);
    int FontIDOfName(const QString& aName) const;
    std::uint8_t GetFormatID(std::int64_t index) const;
    std::uint8_t GetParaFormatID(std::int64_t index) const;
    TObjectItem* GetObjectOfID(std::uint8_t aId) const;
    TObjectInfo* GetObjectInfo(int index) const;
    TObjectItem* GetObjectHandle(int index) const;
    std::int32_t SearchObjectOfText(const QString& aText) const;
    std::uint8_t AddObjectFrom(TDocumentView* doc, std::uint8_t objId);
    void InsertText(const QString& st);
    void InsertFormatText(const QString& st, std::uint8_t formatId);
    void AppendText(const QString& st, std::uint8_t formatId);
    // Deletes aStart .. aEnd - 1 (either order), limited to the text; a range that splits a
    // CR LF pair takes the whole pair.
    void Delete(std::int64_t aStart, std::int64_t aEnd);
    void DeleteParagraphs(std::uint8_t formatId);
    void DeleteDoubleSpaceParagraphs();
    void AddHyperLink(std::int64_t aStart, std::int64_t aEnd, const QString& aText, std::int16_t aData);
    void InsertComment(std::int64_t aStart, std::int64_t aEnd, std::int16_t aData, const QString& aText);
    void RemoveComment(std::int64_t aStart, std::int64_t aEnd);

    // ---- painting (document_view_paint.cpp) ----
    void Paint(QPainter& canvas) override;
    void PaintNormal(QPainter& canvas);
    void PaintColumns(QPainter& canvas);
    void PaintScroll(QPainter& canvas);
    void BuildPageCached();
    void PaintSelection(QPainter& canvas);
    void PaintHighlighting(QPainter& canvas);
    void PaintMarks(QPainter& canvas);
    // The whole document from y 0 at one column's width, at most 2048 px high; the caller's.
    QImage RenderToBitmap();
    // The ranges of another mark list, filled in colour at full opacity.
    void DrawMarks(QPainter& canvas, const TDocumentMarks& markList, base::TAlphaColor aColor);
    // Renders the document from document y into canvas (strips and whole-document renders);
    // with top < bottom, only what can reach the canvas rows between top and bottom
    // (device-independent pixels from y: the lines near them, the floated objects).
    void RenderContentFrom(base::TCanvas& canvas, std::int32_t y, double top = 0, double bottom = 0);
    // The overlay rectangles of aStart .. aEnd - 1 in document terms: x from the document's
    // left edge with the columns at the column pitch, y from the top of the column.
    void AddRangeRects(TDocumentSelection& overlay, std::int64_t aStart, std::int64_t aEnd, bool clearFirst = true);
    // Renders the strip or the column at a view point again at once (an object changed there).
    void RefreshContentAt(QPointF point);
    // Drops every bitmap of every cache, keeping the strip and column lists.
    void ClearCaches();

    // ---- the column break rule (document_view.cpp) ----
    // Whether line, with usedHeight px of its column already filled, starts a new column of
    // a column that began at document y columnTop. A column holds at least its first line.
    bool BreaksColumn(int line, std::int64_t usedHeight, std::int32_t columnTop) const;
    // The first line of column k (1-based) from the top line by the column break rule; -1
    // when the document ends before it. In the fixed-column layout the k-th column's first.
    std::int32_t FirstLineOfColumn(int k) const;

    // ---- input, selection and events (document_view_input.cpp) ----
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled) override;
    void KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift) override;
    void DblClick() override;
    // Creates the selection handles and hooks the tap and swipe timers (run by the constructor).
    void InitInput();
    // Stops inertia and the bounce-back; the rubber band returns to 0 at once.
    void StopSwiping();
    // Places (forced: even while dragged) or hides the selection handles over the overlay.
    void PlaceSelectors(bool forced = false);
    // Gives the handles their drag bounds after a resize.
    void UpdateSelectorBounds();
    void SetSelect(std::int64_t aStart, std::int64_t aLen);
    void Deselect();
    void SetSelText(std::int64_t aStart, std::int64_t aEnd);
    std::int64_t SelStart() const;
    std::int64_t SelLength() const;
    QString SelText() const;
    std::uint8_t SelFormatID() const;
    void SetHighlight(std::int64_t highStart, std::int64_t highEnd, bool aScrollInView);
    void MarkRange(std::int64_t aStart, std::int64_t aEnd);
    void UnMarkRange(std::int64_t aStart, std::int64_t aEnd);
    void ClearMarks();
    QString GetText(std::int64_t aStart, std::int64_t aLen) const;
    QString GetWordAt(std::int64_t aPosition) const;
    void WordRangeAtPos(std::int64_t idx, std::int64_t& aStart, std::int64_t& aEnd) const;
    QString WordAtPos(QPointF pt, std::int64_t* index = nullptr);
    QString SentenceAtPos(QPointF pt, QPoint* aRange = nullptr);
    std::int64_t CharIndexAt(QPointF pt);
    std::int32_t ParaIDAtPos(QPointF pt);
    void ExternalMouseDown(float x, float y);
    void ExternalMouseMove(float x, float y);
    void ExternalMouseUp(float x, float y);
    void ExternalMouseWheel(int wheelDelta);
    void ExternalDblClick(float x, float y);
    void ResetCurrentObject();

    // ---- input: clock, gestures and the motion's state (document_view_input.cpp) ----
    // Milliseconds on a monotonic clock; inertia, the bounce-back, the tap delay and the
    // double-click guard follow it (null: the program's clock). Tests drive it.
    using Clock = std::function<std::int64_t()>;
    void SetClock(Clock clock);
    std::int64_t Now() const;
    // The recogniser the view feeds its presses to (null: the shared one).
    void SetGestureRecognizer(base::TGestureRecognizer* recognizer);
    // The ticks of the 2 ms motion timer and the tap timer, and the long-press routine (the
    // timers and the recogniser call them; tests may too).
    void SwipeTick();
    void TapTick();
    void LongPress();
    // What lies at a document point: 0 nothing, 1 the selection, 2 a link (it becomes the
    // hotspot), 3 an object, 4 a sound object.
    int HitKindAt(QPointF doc);
    // The text index at a document point; -1 off the text, or with nearest the closest index
    // of the line there (eiIndex when there is no line).
    std::int64_t IndexAtPoint(QPointF doc, bool nearest);
    QPoint BouncingPos() const { return FBouncingPos; }
    bool Swiping() const { return FSwiping; }
    bool Bouncing() const { return FBouncing; }

    // ---- events ----
    TNotifyEvent OnTextClick;
    TEditorHyperLinkEvent OnHyperLink;
    TEditorCommentEvent OnCommentClick;
    TNotifyEvent OnHideComment;
    TEditorObjectClick OnObjClick;
    TEditorQueryObjectData OnQueryObjData;
    TNotifyEvent OnPageChanged;
    TNotifyEvent OnPageCountChanged;
    TDocumentQueryNextPage OnQueryNextPage;
    TEditorSelectEvent OnDocSelect;
    TNotifyEvent OnLongPressed;
    TTapEvent OnDocTap;
    TSwipeGestureEvent OnSwipe;
    TNotifyEvent OnDocRepaint;
    TDocumentUpdateScrollbar OnUpdateScrollbar;
    TNotifyEvent OnRecolor;

protected:
    void Resize() override;
    void VisibleChanged() override;

    // ---- layout helpers (document_view.cpp) ----
    // The column layout of the scrolling and page layouts (or the fixed one's bounds).
    void UpdateColumnLayout();
    // Lays the document out (the engine's CalculateLines), counted in LayoutCount.
    void CalculateLines();
    // Lays out only when EnableUpdate is on.
    void LayoutIfEnabled();
    // After the paragraph table was replaced: the laid-out lines point at its old items, so
    // they are laid out again, or dropped while EnableUpdate is off (turning it on lays out).
    void LayoutNewParagraphs();
    // The re-layout of a resize.
    void ReLayout();
    void RebuildColumns();
    void BuildColumnList();
    // The 1-based page holding a text index, 0 when none.
    int PageOfIndex(std::int64_t index) const;
    // Shows the page holding a text index as the layout chooses it: page 1 when none holds
    // it, and never a request for another document.
    void ShowPageForLayout(std::int64_t index);
    // Stops a running inertia (not a bounce-back).
    void StopInertia();
    // The column layout recomputed and the document laid out again (Columns, Spacing).
    void RelayoutColumns();
    // The line holding document y (its top at or above y, its bottom below), 0 .. Count - 1.
    std::int32_t LineAtDocY(std::int32_t y) const;
    // The layout's height (the view's, rounded).
    std::int32_t LayoutHeight() const;
    // Hands the scroll state to the scroll bar and OnUpdateScrollbar.
    void HandScrollState(int aMax, int aPos);
    void ScrollBarChanged();
    void FireDocRepaint();
    // The largest scroll offset of the current layout.
    std::int32_t LargestScroll() const;
    // Selection, caret and highlight back to nothing, the view at its top.
    void ResetViewState();
    void DefaultTables();
    void InsertTextWith(const QString& st, std::uint8_t format);

    // ---- cache helpers (document_view_paint.cpp) ----
    // The height of one strip: the view's, at most 1500 px.
    int StripHeight() const;
    void BuildStripList();
    void RenderColumn(int i);
    // Paints the page from the top line into canvas (the page bitmap).
    void PaintPage(base::TCanvas& canvas);
    void DrawLineBetween(base::TCanvas& canvas, double x);
    void RebuildMarkOverlay();
    // The overlay origin: (origin X + rubber band X, rubber band Y - origin Y).
    QPointF OverlayOrigin() const;
    void DrawOverlay(QPainter& canvas, const TDocumentSelection& overlay) const;
    friend class TDocContentCachedItem;

    // ---- state, in the order of the control's fields ----
    bool FEnabledUpdate = true;
    std::unique_ptr<TDocumentSelection> FSelection;
    std::unique_ptr<TDocumentSelection> FHighlighting;
    std::unique_ptr<QImage> FBkBitmap;
    // The strips made so far, by index; FStripCount of them make up the document (0: the list
    // is to be built).
    std::map<int, std::unique_ptr<TDocContentCachedItem>> FBmCachedList;
    int FStripCount = 0;
    TDocContentCachedItem* StripAt(int i);
    void DropStrips();
    // Bitmaps of strips dropped, kept for the next strips of the same size (a frame over new
    // text then neither allocates a strip nor faults its pages in); at most kMaxSpareBitmaps,
    // freed when the view is hidden.
    static constexpr std::size_t kMaxSpareBitmaps = 2;
    std::vector<std::unique_ptr<QImage>> FSpareBitmaps;
    void KeepSpareBitmap(std::unique_ptr<QImage> bitmap);
    std::unique_ptr<QImage> SpareBitmap(int width, int height);
    TEditorDocumentType FDocumentType = TEditorDocumentType::dtNormal;
    TEditorOptions FOptions{TEditorOption::eoObjectClick};
    std::unique_ptr<TEditorProcessor> FInfo;
    base::TAlphaColor FSelectColor = 0xFF0050A0u;
    std::int32_t FDefFontID = 0;
    bool FUseDibFont = false;
    ui::TSmallScrollBar* FVScrollbar = nullptr; // owned by the view as a component
    bool FDisableScrollbarEvent = false;
    std::int32_t FMaxVScroll = 0;
    std::uint32_t FScrollColor = 0x808080;
    std::int32_t FScrollbarSize = 10;
    std::int32_t FColumns = 1;
    base::TAlphaColor FLineColor = 0x50000000u;
    bool FLineBetween = true;
    std::int32_t FLineBetweenWidth = 1;
    std::uint16_t FSpacing = 10;
    std::int32_t FColumnWidth = 0;
    QPoint FViewPortOrg;
    bool FUseFixColumnWidth = false;
    std::unique_ptr<TDocViewColumnList> FColumnList;
    bool IsLeftDown = false;
    std::int32_t MouseIndex = -1;
    bool FEnableMouseFocus = true;
    TObjectItem* FSelectedObj = nullptr;
    TLinkItem* FCurrentHotspot = nullptr;
    std::uint8_t FCurrentObject = 0;
    bool FDoingSelecting = false;
    controls::TSelectionControl* FStartSelector = nullptr; // owned by the view as components
    controls::TSelectionControl* FEndSelector = nullptr;
    bool FPanning = false;
    QPointF FOldMousePos;
    float FSwipeDistance = 0;
    std::int32_t FSwipeDirection = 1;
    bool FSwiping = false;
    ui::TTimer* FSwipeTimer = nullptr; // 2 ms: inertia and bounce-back
    QPointF FBouncingOrg;
    QPoint FBouncingPos;
    float FBouncingDirection = 1.0f;
    bool FBouncing = false;
    ui::TTimer* FTapTimer = nullptr;      // 100 ms single-tap delay
    ui::TTimer* FDblClickTimer = nullptr; // 500 ms double-click guard
    QPointF FTapPos;
    bool FWillRaiseTappedEvent = false;
    bool FPageMode = false;
    std::int32_t FCurrentPage = 1;
    TEditorHighlightType FHighlightStyle = htText;
    std::uint32_t FHighlightColor = 255;
    TEditorMarkType FMarkType = mtZigzag;
    std::uint32_t FMarkColor = 255;
    bool FEnableSelecting = true;
    bool FAutoShowSelectors = false;
    std::unique_ptr<TDocumentMarks> FMarks;
    std::unique_ptr<TDocumentSelection> FMarkViewer;
    TEditorGetFontGlyphDescent FOnGetDescent;

    // Counters for tests (see LayoutCount).
    int FLayoutCount = 0;
    int FRenderCount = 0;
    // The layout height the fixed columns were last built for.
    std::int32_t FColumnsBuiltHeight = -1;
    bool FDestroying = false;

    // ---- input helpers and state (document_view_input.cpp) ----
    base::TGestureRecognizer& Gestures() const;
    bool HasOption(TEditorOption option) const;
    // (x + |origin X|, y).
    QPointF DocumentPoint(QPointF viewPoint) const;
    // The 0-based column at a document x; -1 beyond the last column.
    int ColumnAt(double docX) const;
    // The object at a document point: a floating one where it was drawn, an inline one by
    // its placeholder under the point.
    TObjectItem* ObjectAtPoint(QPointF doc);
    // Gives the object at a document point the press; true when one took it.
    bool ClickObjectAt(QPointF doc);
    void SetHotspot(TLinkItem* link);
    bool SelectWordAt(QPointF doc);
    bool ClickLinkAt(QPointF doc);
    void CancelTap();
    // The scroll offset along the scrolling axis and scrolling to one (keeping the rubber band).
    std::int32_t ScrollPosition() const;
    void ScrollAxisTo(std::int32_t pos);
    void UpdateRubberBand();
    void StartInertia(double velocity);
    void StartBounce();
    void StartMotionClock();
    void ExtendSelectionTo(QPointF doc);
    void HoverAt(QPointF doc);
    void SelectorTracked(controls::TSelectionControl* handle);
    void SelectorReleased();
    Clock FClock;
    base::TGestureRecognizer* FGesture = nullptr; // not owned
    std::int64_t FSwipeClock = 0;                 // the motion's last whole 2 ms step
    double FSwipeExact = 0;                       // the inertia's unrounded scroll offset
    std::int64_t FTapAt = 0;
    std::int64_t FDblClickAt = -1;
    controls::TSelectionControl* FDraggedSelector = nullptr;
};

} // namespace lumora::editor
