#pragma once
// TFormatEditor: the control a learner writes and formats rich documents in. It owns one
// document engine (TEditorProcessor), its undo list and its key map, draws the visible part
// of the laid-out document into an off-screen bitmap after each change and copies that
// bitmap in Paint, and adds a caret, a selection and a thin vertical scroll bar.
//
// Every change of the text goes through a few primitives (insert at the caret, paragraph
// break, delete) and is followed by a re-layout of only the lines it touched: from the
// paragraph before the edit until a paragraph start comes out as it was, the lines below
// keeping their layout with their start indexes shifted. The result always equals a whole
// layout; a cheap consistency check after each partial re-layout falls back to a whole
// layout (counted, so tests can see it never fires). A document with floating objects is
// always laid out whole: their wrap bands depend on the order the lines are laid out in.
//
// Typed text is never lost and the caret never leaves the text: control characters are not
// typed, composed input from the platform's input method (Vietnamese) is inserted through
// the incoming-text rule, and every caret move stays within 0 .. TextLength.
//
// Main thread only. Nothing here throws.
#include "editor/editor_keyboard.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_processor.h"
#include "editor/model/records.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QTimer>

#include <cstdint>
#include <memory>

namespace lumora::ui {
class TCaret;
class TSmallScrollBar;
} // namespace lumora::ui

namespace lumora::editor {

class IFontEngine;
class TParagraphItem;
class TUndoOperator;

using TContentHeightEvent = std::function<void(ui::TControl* sender, std::int32_t docHeight)>;

class TFormatEditor : public TAbstractFormatEditor, public IEditorCommands {
public:
    // engine: how the document measures and draws text; null takes the default engine.
    explicit TFormatEditor(ui::TComponent* owner = nullptr, IFontEngine* engine = nullptr);
    ~TFormatEditor() override;

    // ---- properties ----
    TEditorProcessor* EditorInfo() const { return FInfo.get(); }
    TEditorKeyboard* Keyboard() const { return FKeyboard.get(); }
    TUndoOperator* UndoList() const { return FUndoObj.get(); }
    ui::TCaret* CaretObject() const { return Caret; }
    ui::TSmallScrollBar* ScrollBar() const { return FVScrollbar; }
    const QImage& Bitmap() const { return FBkBitmap; }

    TEditorDocumentType DocumentType() const { return FDocumentType; }
    void SetDocumentType(TEditorDocumentType type);
    TEditorOptions Options() const { return FOptions; }
    void SetOptions(TEditorOptions options);
    TEditorMarkType MarkType() const { return FMarkType; }
    void SetMarkType(TEditorMarkType type);
    std::uint32_t MarkColor() const { return FMarkColor; }
    void SetMarkColor(std::uint32_t colour);
    std::uint32_t HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(std::uint32_t colour);
    TEditorHighlightType HighlightStyle() const { return FHighlightStyle; }
    void SetHighlightStyle(TEditorHighlightType style);
    bool DisableScrolling() const { return FDisableScrolling; }
    void SetDisableScrolling(bool on) { FDisableScrolling = on; }
    bool UseDibFont() const { return FUseDibFont; }
    void SetUseDibFont(bool on);
    QColor CaretColor() const;
    void SetCaretColor(const QColor& colour);
    bool CanModify() const override { return FCanModify; }
    void SetCanModify(bool on) { FCanModify = on; }
    bool IsModified() const { return FIsModified; }
    void SetIsModified(bool on) { FIsModified = on; }
    bool EnableUpdate() const { return FEnableUpdate; }
    void SetEnableUpdate(bool on) { FEnableUpdate = on; }
    std::int32_t DocumentHeight() const;
    // The typing format and its font-table index (-1 while it is not in the table).
    const TCharFormat& TypingFormat() const { return FDefFont; }
    std::int32_t TypingFontID() const { return FDefFontID; }
    // A formatting command without a selection: typed text takes this format from now on.
    void SetTypingFormat(const TCharFormat& format);
    TCharFormat SelFormat() const;
    std::int32_t OriginY() const { return FOrigin.y(); }
    std::int32_t MaxVScroll() const { return FMaxVScroll; }
    std::int32_t VKOverlapHeight() const { return FVKOverlapHeight; }
    // The on-screen keyboard covers height pixels at the control's bottom (0: hidden).
    void SetVKOverlapHeight(std::int32_t height);
    std::uint32_t CaretIndex() const { return FInfo->eiIndex; }
    // The text the input method is composing: shown at the caret, not yet in the document.
    const QString& MarkedText() const { return FPreedit; }
    QString PlainText() const;

    // ---- events ----
    TNotifyEvent OnChanged;
    TNotifyEvent OnFormatChanged;
    TEditorUpdateStateEvent OnUpdateState;
    TEditorBreakCharEvent OnBreakChar;
    TContentHeightEvent OnContentHeightChanged;

    // ---- control ----
    void Paint(QPainter& canvas) override;
    void Resize() override;
    void KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift) override;
    void MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void DoEnter() override;
    void DoExit() override;
    void InputMethod(const ui::TInputMethodEvent& event) override;
    bool InputMethodEnabled() const override { return FCanModify; }
    QRectF InputMethodCursorRect() const override;
    // The caret's paragraph (objects as U+FFFC), the caret and the selection's other end in it.
    bool InputMethodSurrounding(QString& text, int& cursor, int& anchor) const override;
    // Tab typed while focused (it never moves the focus away); true when consumed.
    bool DialogKey(std::uint16_t& key, ui::TShiftState shift);

    // ---- engine callbacks ----
    void RepaintSelection() override { RefreshContent(); }
    void RepaintHighlight() override { RefreshContent(); }
    int GetLineAtPos(int x, int y) override;
    void SetTopIndex(std::uint32_t index) override;
    void SetCaretIndex(std::uint32_t index) override;
    QPoint GetIndexPoint(int line, std::uint32_t index) override;
    void UpdateScrollRange() override;
    void DoUpdateState(void* paragraph) override;
    void ScrollToLine(int line) override;
    void RefreshContent() override;
    void ScrollInView(std::uint32_t index, std::uint32_t) override;
    void EndSelecting() override;
    void BeginSelecting(std::uint32_t, std::uint32_t) override;
    void UpdateCaret() override;
    std::uint8_t* GetFormatBuffer() override;
    char16_t* GetTextBuffer() override;
    std::uint32_t GetTextLength() override;

    // ---- documents ----
    void SetData(const QByteArray& block) override;
    void Clear() override;
    void NewDocument() override;
    void Refresh() override;
    void AppendFormatText(const QString& text, std::uint8_t format) override;
    void AppendParaBreakFormat(std::uint8_t alignment, std::uint8_t format) override;
    void InsertPureText(const QString& text) override;
    std::int32_t AddFontFormat(const TCharFormat* format) override;
    std::int32_t AddParaFormat(const TParaFormat* format) override;
    void CompactFormats() override;
    // A picture at the caret without layout (the caller refreshes); IsModified, no OnChanged.
    void AppendImageFromBitmap(const QImage& bitmap) override;

    // ---- text changes (each lays out only what changed) ----
    void InsertCharAtCaret(QChar ch);
    // fontIndex -1: the typing font.
    void InsertTextAtCaret(const QString& text, std::int32_t fontIndex = -1);
    void InsertParagraphBreak(std::uint16_t word);
    void NewParagraph();
    void InsertParagraphFormat(std::uint8_t alignment, std::uint8_t format);
    void InsertParagraphFormatEx(std::uint8_t alignment, std::uint8_t format);
    void DeleteChars(std::uint32_t index, std::uint32_t count);
    void DeleteRange(std::uint32_t a, std::uint32_t b);
    void DoDeleteKey(bool shiftDelete);
    void DeleteBlock();
    // Lays lines out again after the text changed at editIndex by delta characters (the
    // old text held the change's removed part from editIndex to editIndex + removed).
    void UpdateLinesFrom(std::uint32_t editIndex, std::int64_t delta, std::uint32_t removed);
    void RelayoutFromLine(int line);
    void RelayoutRange(std::uint32_t a, std::uint32_t b);

    // ---- keys, caret and scrolling ----
    void ScrollTo(std::int32_t y);
    void SelectAll() override;
    void CheckLineCount();
    void DoChanged();
    void DoFormatChanged();
    int CharCountAtX(int line, int x);

    // ---- the pasteboard ----
    void EditCopy() override;
    void EditPaste() override;
    void EditCut() override;

    // ---- formatting, find and replace, change case ----
    void FormatFont() override {}
    void ModifyFormat() override {}
    void ApplyFontFast(int) override {}
    void ApplyParaFast(int) override {}
    void ToggleStyle(int) override {}
    void FormatPara() override {}
    void SetAlignment(int) override {}
    void ChangeCase() override {}

    // ---- objects and hyperlinks ----
    void InsertObjectOf(int) override {}
    void SetHyperLink(bool) override {}
    void BrowseHyperLinks() override {}

    // ---- document files and markup text ----
    // The document's data block written to the stream at its position; the bytes written,
    // 0 when there is no stream or any write failed.
    std::uint32_t SaveDataToStream(QIODevice* stream) override;
    // Reads a document file; false when it cannot be opened, is no longer than a header, is
    // too large or is refused as damaged (the document then stays as it was). A file that
    // is no document asks OnMessage whether to read it as text.
    bool LoadDocument(const QString& fileName);
    // Writes the document's data block as the file. An existing file is replaced only once
    // the new one is wholly written and flushed beside it; a failure leaves the old file as it
    // was and answers false, with the reason in SaveError().
    bool SaveDocument(const QString& fileName);
    QString SaveError() const { return FSaveError; }
    // Replaces the document by a UTF-16 text file with default formats; false leaves it.
    bool LoadTextFile(const QString& fileName);
    // Take only the format tables from a template file or block; 1 on success, 0 (nothing
    // changed) otherwise.
    std::int32_t LoadTemplate(const QString& fileName);
    std::int32_t LoadTemplateFromBuffer(const QByteArray& block);
    // Appends another document's text and format bytes (one per character and the two of its
    // terminator) and the objects whose placeholders came with the text.
    void AddData(const QString& text, const QByteArray& formats, const TEditorObjects& objects);
    // The document as "~" markup text (markup_text.h), and the document a markup text
    // describes, in the typing format's face, size and colour.
    QString GetTextContent() const;
    void SetContentFromText(const QString& value);
    // The document as tagged format text; setting it empties the document first.
    QString FormatText() const;
    void SetFormatText(const QString& value);
    // Messages for the learner: an error (OK) or a question (Yes/No, true for Yes). Unset,
    // the message goes to the log and a question is answered No.
    std::function<bool(const QString& message, bool question)> OnMessage;


    // ---- pointer ----
    // The text index under a point of the control (the caret index off the lines).
    std::uint32_t TextIndexAt(int x, int y);
    // A press held still: drag selection starts from the pressed index.
    void LongPress();
    // The deferred single tap (10 ms after a release, cancelled by a second press).
    bool TapPending() const;
    void TapTimerFire();
    TNotifyEvent OnTextClick;
    TEditorHyperLinkEvent OnHyperLink;
    TEditorCommentEvent OnCommentClick;
    // A press on the link the caret stands in follows it (the first press moves the caret
    // into the link by the deferred tap); true when a link took the press.
    bool ClickLink(int x, int y);

    // ---- for tests ----
    // Lines laid out by the partial re-layouts so far, and how often the consistency check
    // after one sent it to a whole layout.
    std::int64_t RelaidLines() const { return FRelaidLines; }
    std::int64_t RelayoutFallbacks() const { return FRelayoutFallbacks; }
    std::int64_t FullLayouts() const { return FFullLayouts; }

private:
    void UpdateBoundRect();
    void DrawDocument();
    void DrawSelection(QPainter& painter, std::uint32_t start, std::uint32_t end);
    void TypeKey(char16_t ch, ui::TShiftState shift);
    void TypeSpecialChar(std::uint16_t key, bool shift, bool command, bool alt);
    bool IsSpecialCharKey(std::uint16_t key, bool shift, bool command, bool alt) const;
    char16_t TranslateSpecialChar(char16_t code, bool shift, bool command, bool alt) const;
    void NavigateKey(std::uint16_t key, bool shift, bool command);
    void MoveCaretTo(std::uint32_t newIndex, bool shift);
    void PlaceCaret(int line, int x, int y);
    void SetCaretPos(QPoint p);
    void SetCaretHeight(int h);
    std::int32_t GetMaxVScroll() const;
    std::uint8_t TypingFontIndex();
    void FullLayoutKeepingView();
    bool LinesConsistent() const;
    void FinishLines();
    void ResetTables();
    void AfterTextChange();
    void StartSelecting();
    void ExtendSelection(int x, int y);
    void DoubleClickAt(ui::TShiftState shift);
    void SelectWordAt();
    void StartTapTimer();

    std::unique_ptr<TEditorProcessor> FInfo;
    std::unique_ptr<TUndoOperator> FUndoObj;
    std::unique_ptr<TEditorKeyboard> FKeyboard;
    QImage FBkBitmap;
    ui::TCaret* Caret = nullptr;            // owned through the component tree
    ui::TSmallScrollBar* FVScrollbar = nullptr; // owned through the component tree
    bool FUseDibFont = false;
    bool FEnableUpdate = true;
    TEditorDocumentType FDocumentType = TEditorDocumentType::dtNormal;
    TEditorOptions FOptions;
    bool FCanModify = true;
    bool FIsModified = false;
    std::uint32_t FSelectColor = 0xFF0050A0;
    std::int32_t FCurrentLineCount = 1;
    bool EnableCaret = true;
    std::int32_t FVKOverlapHeight = 0;
    std::int32_t FMaxVScroll = 0;
    bool FDisableScrolling = false;
    QPoint FOrigin;
    TEditorMarkType FMarkType = mtZigzag;
    std::uint32_t FMarkColor = 255;
    std::uint32_t FHighlightColor = 255;
    TEditorHighlightType FHighlightStyle = htText;
    TCharFormat FDefFont;
    std::int32_t FDefFontID = 0;
    char16_t PreChar = 0;
    bool FIsLeftDown = false;
    bool FDoingSelecting = false;
    bool FPanning = false;
    bool FMoved = false;
    QPointF FOldMousePos;
    std::int64_t FLastIndexAtMouse = -1;
    bool FHandleTapNow = true;
    std::unique_ptr<QTimer> FTapTimer;
    bool FEnableFitObjs = true;
    QString FPreedit;
    std::int64_t FRelaidLines = 0;
    std::int64_t FRelayoutFallbacks = 0;
    std::int64_t FFullLayouts = 0;

    // ---- state of the formatting commands ----

    // ---- state of the objects and hyperlinks ----

    // ---- state of the document files ----
    QString FSaveError;
    bool askUser(const QString& message, bool question);
    void ResetViewAfterLoad();

};

} // namespace lumora::editor
