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
#include "editor/abstract_format_editor.h"
#include "editor/drag_object.h"
#include "editor/editor_keyboard.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_processor.h"
#include "editor/model/records.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QTimer>

#include <cstdint>
#include <memory>

namespace lumora::ui {
class TCaret;
class TSmallScrollBar;
} // namespace lumora::ui

namespace lumora::base {
class TGestureRecognizer;
class TQRTPopupManager;
struct TCanvasFont;
} // namespace lumora::base
namespace lumora::equation {
class TEquation;
}

namespace lumora::controls {
class TSelectionControl;
}

namespace lumora::editor {

class IFontEngine;
class TAniIndicator;
class TCustomizeFrm;
class TFEQuickToolFrm;
class THyperlinkFrm;
class TLinkItem;
class TObjectItem;
struct TObjectInfo;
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
    void NewDocument();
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
    // The on-screen keyboard shown or hidden (the message manager's keyboard message): while
    // this control has the focus, the part of it the keyboard covers is kept free of the caret.
    void VKStateChanged(bool showing, const QRect& keyboardBounds);
    // Restores the document as it was before the last edit the list kept (typing run,
    // deletion, object move or resize, clearing); false when there is nothing to restore.
    bool Undo();
    // Shows the key-customisation frame for this control's key map (null when it cannot show).
    TCustomizeFrm* CustomizeKeys();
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
    // Character formats change the selection's characters (each gets one format, built from
    // one base character's); without a selection they change the typing format. An index at
    // or above the font count does nothing. A mark (bit 7 of a byte) never takes part in an
    // index and stays on the characters it was on.
    // Style codes: 0 bold, 1 italic, 2 underline, 3 double underline, 4 strike-through,
    // 5 superscript, 6 subscript.
    void ApplyFont(int id, const TCharFormat& format);
    void ApplyFontFast(int id) override;
    void ApplyFontFace(const QString& face);
    void ApplyFontSize(int height);
    void ApplyFontColor(std::uint32_t colour);
    void FormatStyle(int style, bool on);
    void ToggleStyle(int style) override;
    static bool StyleOf(const TCharFormat& format, int style);
    static void SetStyleOf(TCharFormat& format, int style, bool on);
    // Paragraph formats: the selected paragraphs or the caret's. The current paragraph is the
    // one holding the selection's end (the caret without a selection).
    void ApplyPara(int id, const TParaFormat& format, bool applyAlign);
    void ApplyParaFast(int id) override;
    void SetAlignment(int alignment) override; // 0 left, 1 centre, 2 right, 3 justified
    std::uint8_t CurrentParaFormatID();
    void ApplyBorder(const TBorder& border);
    void ApplyTab(const TTabStops& tabs);
    void ApplyIndent(const TIndent& indent);
    void ApplyShading(std::uint32_t colour);
    void ApplyBulletFast(bool present);
    // command 1 left, 2 right, 3 top, 4 bottom edge: (state, space 5, colour).
    void ApplyBorderFast(int command, int state, std::uint32_t colour);
    // command 0 no border, 1-4 one edge, 5 a box of lineStyle 1-8 (box styles 17-24), 9 or
    // 10 (the two shadowed boxes).
    void ModifyBorder(int command, int lineStyle, std::uint32_t colour);

    // The three format dialogs. The dialogs are shown through these hooks (the dialog calls
    // apply with its result); unset, the commands do nothing but pick their starting format.
    using TFontApply = std::function<void(const TCharFormat& format)>;
    using TFontDialogHook = std::function<void(TFormatEditor* sender, const TCharFormat& format,
                                               const QString& sample, bool useDibFont, TFontApply apply)>;
    using TParaApply = std::function<void(const TParaFormat& format, std::uint8_t alignment)>;
    using TParaDialogHook = std::function<void(TFormatEditor* sender, const TParaFormat& format,
                                               std::uint8_t alignment, TParaApply apply)>;
    // task 2 apply (selFormat from 256: paragraph format selFormat - 256), 3 tables changed.
    using TFormatsEvent = std::function<void(int task, int selFormat)>;
    using TFormatsDialogHook = std::function<void(TFormatEditor* sender, TFormatsEvent event)>;
    TFontDialogHook OnShowFontDialog;
    TParaDialogHook OnShowParaDialog;
    TFormatsDialogHook OnShowFormatsDialog;
    void FormatFont() override;
    void ModifyFontFormat(int id);
    // The character dialog's sample: the first line of the selected text (empty without one).
    QString FontSampleText() const;
    // The character dialog's OK: the selection or the typing format takes the format.
    void FontDialogApply(const TCharFormat& format);
    void FormatPara() override;
    void ModifyParaFormat(int id);
    // The paragraph dialog's OK; opened: the alignment it was opened with.
    void ParaDialogApply(const TParaFormat& format, std::uint8_t alignment, std::uint8_t opened);
    void ModifyFormat() override;
    void FormatsDialogEvent(int task, int selFormat);

    // Searches (start 0xFFFFFFFF: from the selection's end or the caret).
    bool FindPara(std::uint32_t start, std::uint8_t format) override;
    std::int32_t FindFormat(std::uint32_t start, std::uint8_t formatId, bool isShow, QString& findBuf) override;
    std::int32_t Find(std::uint32_t start, const QString& findStr, std::int32_t formatId, std::uint32_t options,
                      bool isShow) override;
    // Replaces the selection by text (format null: the format of the character after it),
    // or with empty text changes the selection's format (or deletes it without a format).
    void ReplaceWith(const QString& text, const TCharFormat* format) override;
    // Every later hit from the caret on, once each (text put in never matches again);
    // the count of replacements.
    std::int32_t ReplaceAll(const QString& text, std::int32_t findFormat, const QString& replacement,
                            const TCharFormat* replaceFormat, std::uint32_t options) override;
    // Cycles a selection of two or more characters: lower -> Capitalised -> UPPER -> lower.
    void ChangeCase() override;
    // length characters from start, limited to the text; empty outside it.
    QString GetText(std::int64_t start, std::int64_t length) const;
    // The character and paragraph facades (made on first use, freed with the control).
    class TDocumentCharacters& Characters();
    class TDocumentParagraphs& Paragraphs();
    friend class TDocumentCharacters; // its moves are the navigation keys'

    // ---- objects and hyperlinks ----
    // Opens the dialog of an insert code: 2 picture, 4 sound, 7 caption, 8 drawing, 10 text
    // box, 12 equation; any other code does nothing. The dialog answers through the
    // *DialogDone handlers below.
    void InsertObjectOf(int style) override;
    // Opens the link frame for the link at the caret (its range selected first) or for the
    // selection; with asComment it only selects the range of the link at the caret.
    void SetHyperLink(bool asComment) override;
    void BrowseHyperLinks() override {}
    // Places an object of the object table at the caret: a floating one at the caret's
    // line, an inline one as a placeholder character (the caret moves past it).
    void ObjectInserted(TObjectItem* obj);
    // Adds a new object to the table and places it; false when every id is taken: the
    // object is freed and the document is unchanged.
    bool InsertNewObject(std::unique_ptr<TObjectItem> obj);
    // The object the drag frame stands on (null when none or when it is gone).
    TObjectItem* SelectedObject() const;
    void ModifySelectedObject();
    // Opens the dialog of the object's kind on it (a double or right click on an object).
    void ModifyObject(TObjectItem* obj);
    // Floating objects only: removed from the table and the text laid out again.
    void DeleteFloatedObject(TObjectItem* obj);
    void DeleteSelectedObject();
    // Stacking order of a floating object (the first in the table is at the bottom).
    void BringObjTofront(TObjectItem* obj);
    void MoveObjDown(TObjectItem* obj);
    void MoveObjUp(TObjectItem* obj);
    void SendObjToBack(TObjectItem* obj);
    // Copies object objID of doc into this document; the copy's id, 0 when doc has no such
    // object or no id is free.
    std::uint8_t AddObjectFrom(const TFormatEditor& doc, std::uint8_t objID);
    TObjectItem* GetObjectOfID(std::uint8_t id) const;
    // The object takes the record (its id and kind stay); a change between floating and
    // inline removes or inserts its placeholder. Nothing when its place cannot be found.
    void ApplyObjectInfo(TObjectItem* obj, const TObjectInfo& record);
    // Sets a hyperlink (comment empty) or a comment on start .. end (both included).
    void AddHyperlink(std::int32_t start, std::int32_t end, const QString& text, std::int16_t data,
                      const QString& comment);
    void ClearHyperlinks();
    // The open link frame (null when none), and where it shows (the program's pop-up
    // manager when none is set).
    THyperlinkFrm* LinkFrame() const;
    void SetLinkFrameManager(base::TQRTPopupManager* manager);

    // The object dialogs: one opener per kind, given the object to modify (null for a new
    // one). Unset, the control opens the program's own dialogs and the equation editor. Each
    // dialog answers on OK through its handler; obj is the object it was opened on.
    using TObjectDialogOpener = std::function<void(TFormatEditor* editor, TObjectItem* obj)>;
    struct TObjectDialogs {
        TObjectDialogOpener Picture, Sound, Caption, Drawing, TextBox, Equation;
    };
    TObjectDialogs ObjectDialogs;
    void PictureDialogDone(TObjectItem* obj, const TObjectInfo& info, const QImage& image);
    void SoundDialogDone(TObjectItem* obj, const TObjectInfo& info);
    // attributes: the caption's 91-byte record.
    void CaptionDialogDone(TObjectItem* obj, const TObjectInfo& info, const QByteArray& attributes);
    // attributes: the text box's 96-byte record.
    void TextboxDialogDone(TObjectItem* obj, const TObjectInfo& info, const QByteArray& attributes,
                           const QString& text);
    // attributes: the drawing's 21-byte record; without obj the user draws the shape next.
    void DrawingDialogDone(TObjectItem* obj, const TObjectInfo& info, const QByteArray& attributes);
    void EquationEditorDone(TObjectItem* obj, const equation::TEquation* equation, const base::TCanvasFont& font);
    // The box the drag frame drew after the drawing dialog becomes a drawing object where it
    // was drawn, under the frame (the pointer code's release calls it in draw mode).
    void CreateDrawingFromFrame();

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
    // The key map's save command; the host that knows where the document belongs saves it.
    void FileSave() override;
    ui::TNotifyEvent OnFileSave;
    // The key map's new-document command: the host's New when it has one (OnFileNew),
    // otherwise NewDocument.
    void FileNew() override;
    ui::TNotifyEvent OnFileNew;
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
    // The recogniser fed with every press, move and release (the shared one unless set; not
    // owned): its tap ends in the deferred tap, its long press starts drag selection.
    void SetGestureRecognizer(base::TGestureRecognizer* recognizer) { FGesture = recognizer; }
    base::TGestureRecognizer& Gestures() const;
    // What lies under a point: 0 text or nothing, 1 the selection, 2 a hyperlink (then the
    // hot link), 3 an object; index is the text index there (-1 off the lines).
    int HitTest(int x, int y, std::int64_t& index);
    // The two handles at the selection's ends (shown while a selection exists and the control
    // has the focus); dragging them moves the ends, never past each other.
    controls::TSelectionControl* StartSelector() const { return FStartSelector; }
    controls::TSelectionControl* EndSelector() const { return FEndSelector; }
    void PositionSelectionHandles();
    // The drag frame on the floating object last pressed (null when none).
    TMouseDragObject* DragObject() const { return FDragObject.get(); }
    // The object under the drag frame (null when none or it is gone).
    TObjectItem* DragFrameObject() const;
    // The busy indicator (shown while a document loads).
    TAniIndicator* BusyIndicator() const { return AniIndicator1; }
    // The quick-tool pop-up beside the selection, or in the middle of the control for a caret;
    // a tap on a tool runs its command and closes the pop-up.
    void ShowQuickTool();
    void QuickToolTask(ui::TObject* sender, int task);
    // The pop-up holding the frame; open while it is visible (on the control's form).
    ui::TControl* ToolPopup() const { return FToolPopup.Get(); }
    bool QuickToolOpen() const;
    void CloseQuickTool();
    TFEQuickToolFrm* QuickTool() const { return FTool.Get(); }
    // Objects: a click handed to the host (then a redraw), data asked of the host by the
    // object's name, the dark or light rendering, pictures in the old stored form, records.
    TEditorObjectClick OnObjClick;
    TEditorQueryObjectData OnQueryObjData;
    void DoObjectClick(void* obj, int x, int y) override;
    void* DoQueryObjectData(TObjectInfo* info, std::uint32_t& dataSize) override;
    void SetDarkMode(bool value);
    bool HasOldImageFormat() const;
    // The record of the object at that index of the object table; null when there is none.
    TObjectInfo* GetObject(int index) const;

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
    // The line starts rise from 0, stay in the text and never fall between CR and LF, and
    // the last line holds the text's end. Only the starts of lines from .. to (each against
    // the one before) are looked at: after a partial re-layout the lines above and below
    // the re-laid ones kept their places against the text.
    bool LinesConsistent(int from = 0, int to = INT32_MAX) const;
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
    // Pointer, handles, drag frame, busy indicator, quick tool, keyboard message, undo runs.
    void InitInputParts();
    void ReleaseInputParts();
    void SetHotspot(TLinkItem* link);
    void UpdateHoverCursor(int x, int y);
    int DragFrameMove(int x, int y);
    void StartObjectDrag(int x, int y, TObjectItem* object);
    void EndObjectDrag(int x, int y);
    bool FloatObjectAt(int x, int y, TObjectItem* object);
    void SyncDragFrame(TObjectItem* object);
    void StartHandleTrack();
    void EndHandleTrack();
    void HandleTrack(bool startHandle);
    void HandleChange();
    void TapAt();
    // What an edit is, for the undo list: typing and single-character deletions continue a
    // run that one snapshot covers; the others take a snapshot each.
    enum TUndoKind { ukTyping = 1, ukDeleteChar = 2, ukBlock = 3, ukObject = 4 };
    // Takes a snapshot before an edit of the given kind; a typing run (typed characters and
    // single-character deletions at the run's end) keeps the one taken at its start.
    void SnapshotBefore(int kind);
    void EndUndoRun() { FUndoRun = 0; }
    void SetBusy(bool busy);
    base::TGestureRecognizer* FGesture = nullptr; // not owned
    controls::TSelectionControl* FStartSelector = nullptr; // owned through the component tree
    controls::TSelectionControl* FEndSelector = nullptr;
    controls::TSelectionControl* FDraggedSelector = nullptr; // the handle under the finger
    std::unique_ptr<TMouseDragObject> FDragObject;
    std::uint8_t FDragObjectId = 0; // the object under the frame, by id (0: none)
    std::uint8_t FSelectedObjId = 0;
    TLinkItem* FCurrentHotspot = nullptr; // compared, never dereferenced after a change
    std::int64_t MouseIndex = -1;
    TAniIndicator* AniIndicator1 = nullptr;      // owned through the component tree
    // Owned through the component tree; while open the pop-up stands on the form, which may
    // free it (and the frame in it) before this control goes.
    ui::TWeakRef<ui::TControl> FToolPopup;
    ui::TWeakRef<TFEQuickToolFrm> FTool;
    int FVKSubscription = 0;
    int FUndoRun = 0;
    std::uint32_t FUndoRunEnd = 0;
    QString FPreedit;
    std::int64_t FRelaidLines = 0;
    std::int64_t FRelayoutFallbacks = 0;
    std::int64_t FFullLayouts = 0;

    // ---- state of the formatting commands ----
    void applyFontIndex(std::uint32_t lo, std::uint32_t hi, int index);
    // The selection takes its last character's format changed (when change answers true: it
    // differs); without a selection the typing format is changed.
    void changeFromLastCharacter(const std::function<bool(TCharFormat&)>& change);
    void forParagraphs(const std::function<void(std::uint32_t paragraph)>& each);
    void applyCurrentPara(const std::function<void(TParaFormat&)>& change);
    // ReplaceWith without its undo snapshot (replace-all takes one for all its hits).
    void replaceSelection(const QString& text, const TCharFormat* format);
    std::int32_t replaceAllPlain(const QString& text, std::int32_t findFormat, const QString& replacement,
                                 std::uint32_t options);
    // After replaceAllPlain: lays out again only the paragraphs that held a hit (oldText is
    // the text before, the hits its indexes, delta the change of length per hit).
    void relayoutReplacedParagraphs(const char16_t* oldText, const std::vector<std::uint32_t>& hits,
                                    std::int64_t delta);
    std::shared_ptr<TDocumentCharacters> FCharacters;
    std::shared_ptr<TDocumentParagraphs> FParagraphs;

    // ---- state of the objects and hyperlinks ----
    void FloatObjectAtCaretLine(TObjectItem* obj);
    void InsertObjectPlaceholder(std::uint8_t id);
    void OpenPictureDialog(TObjectItem* obj);
    void OpenSoundDialog(TObjectItem* obj);
    void OpenCaptionDialog(TObjectItem* obj);
    void OpenDrawingDialog(TObjectItem* obj);
    void OpenTextboxDialog(TObjectItem* obj);
    void OpenEquationEditor(TObjectItem* obj);
    // obj is one of this document's objects (compared, never read, before it is found).
    bool IsOwnObject(const TObjectItem* obj) const;
    void LinkFrameAnswered(std::uint32_t start, std::uint32_t end, const QString& text, bool remove,
                           const QString& linkText, int data);
    QByteArray FDrawingInfo;               // the shape of the next drawing
    ui::TWeakRef<base::TQRTPopupManager> FLinkFrameManager;
    // Closes the open link frame when the control goes.
    struct TLinkFrameCloser {
        ui::TWeakRef<THyperlinkFrm> Frame;
        TLinkFrameCloser() = default;
        TLinkFrameCloser(const TLinkFrameCloser&) = delete;
        TLinkFrameCloser& operator=(const TLinkFrameCloser&) = delete;
        ~TLinkFrameCloser();
    };
    TLinkFrameCloser FLinkFrame;

    // ---- state of the document files ----
    QString FSaveError;
    bool askUser(const QString& message, bool question);
    void ResetViewAfterLoad();

};

} // namespace lumora::editor
