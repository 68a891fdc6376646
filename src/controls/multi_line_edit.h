#pragma once
// TMultilineDibEdit: the program's multi-line text box, drawn by itself.
//
// The text (UTF-16) uses CR LF as its hard line break; the edit only ever inserts the pair.
// It is word-wrapped into display lines (multi_line_layout.h), of which those from TopLine
// down are rendered with the selection, the prompt and optional ruled lines into the
// edit's own TDibCanvas, which Paint stretches onto the control. A vertical scroll bar, a
// caret, two selection handles and a loupe belong to it.
//
// Offsets are 0-based, between characters, 0..Length; the caret and both selection ends
// are always limited to that range. Line i's characters run from its start up to the next
// line's start (the last line up to Length + 1, so the end of the text belongs to it).
//
// Input: keys through KeyDown (Ctrl stands for Command), characters through KeyChar (the
// character handler), the platform input method through InputMethod (the preedit string
// is shown at the caret, a commit is inserted there; the rest of the text, line breaks
// included, is never rewritten; the input method may read the caret's hard line as its
// surrounding text), the on-screen keyboard through SendKey.
//
// Layout after an edit wraps again only from the line before the edit to where the old
// lines resume, so typing in a 100,000-character text stays fast.
//
// With EnableEnterKey and AutoSize both off the text must fit the box: typing, pasting and
// composed input that would need a line below it are refused (paste keeps what fits); a
// resize or Text never shortens the text, the lines below the box are just not drawn.
//
// Change events (OnChange): typing, Backspace, Return, deleting a selection, the Delete
// key (twice: the deletion and after it), cut and paste (twice over a selection),
// committed input-method text and Text (always once). Replace, SelectAll and SelectWord
// raise none. Backspace or typing over a selection removes the selection only.
//
// Read-only: typing, Backspace, Return, Delete, cut, paste and input-method text change
// nothing; copying works. Nothing here throws. Main thread only.

#include "base/canvas/dib_canvas.h"
#include "base/core/string_list.h"
#include "controls/dib_canvas_control.h"
#include "controls/edit_handle.h"
#include "controls/edit_scroll_bar.h"
#include "controls/edit_types.h"
#include "controls/keyboard_target.h"
#include "controls/multi_line_layout.h"
#include "controls/shape_background.h"
#include "platform/ui/caret.h"
#include "platform/ui/magnifier.h"
#include "platform/ui/rectangle.h"
#include "platform/ui/text_service.h"

#include <QPoint>

#include <memory>
#include <vector>

namespace lumora::base {
class TGestureRecognizer;
}

namespace lumora::controls {

class TMultilineDibEdit : public ui::TRectangle, public IDibCanvasControl, public IKeyboardInputTarget {
public:
    explicit TMultilineDibEdit(ui::TComponent* owner = nullptr);
    ~TMultilineDibEdit() override;

    // ---- properties ----
    QString Text() const { return FText; }
    // Stores the text unchanged (never cut), the caret at its end; always raises OnChange.
    void SetText(const QString& text) override;
    const base::TCanvasFont& Font() const { return FFont; }
    void SetFont(const base::TCanvasFont& font);
    base::TColor TextColor() const { return FTextColor; }
    void SetTextColor(base::TColor color);
    bool UseDibFont() const { return FUseDibFont; }
    void SetUseDibFont(bool on);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase charCase);
    QString FilterChar() const { return FFilterChar; }
    void SetFilterChar(const QString& chars) { FFilterChar = chars; }
    base::TColor HighlightColor() const { return FHighlight; }
    void SetHighlightColor(base::TColor color) { FHighlight = color; }
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int length) { FMaxLength = std::max(0, length); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    TTextAlign Alignment() const { return FAlignment; }
    void SetAlignment(TTextAlign align);
    int Margin() const { return FMargin; }
    void SetMargin(int margin);
    bool DrawDots() const { return FDrawDots; }
    void SetDrawDots(bool on);
    base::TColor DotsColor() const { return FDotColor; }
    void SetDotsColor(base::TColor color);
    TVirtualKeyboardType KeyboardType() const { return FKeyboardType; }
    void SetKeyboardType(TVirtualKeyboardType type) { FKeyboardType = type; }
    TReturnKeyType ReturnKeyType() const { return FReturnKeyType; }
    void SetReturnKeyType(TReturnKeyType type) { FReturnKeyType = type; }
    bool EnableEnterKey() const { return FEnableEnterKey; }
    void SetEnableEnterKey(bool on);
    int LineHeightPts() const { return FLineHeight; }
    void SetLineHeightPts(int value);
    bool LineHeightByPixel() const { return FByPixel; }
    void SetLineHeightByPixel(bool on);
    QColor CaretColor() const { return Caret->Color(); }
    void SetCaretColor(const QColor& color) { Caret->SetColor(color); }
    QString PromptText() const { return FPromptText; }
    void SetPromptText(const QString& text);
    base::TColor PromptColor() const { return FPromptColor; }
    void SetPromptColor(base::TColor color);
    bool AutoSize() const { return FAutoResize; }
    void SetAutoSize(bool on);
    base::TDibCanvas& DibCanvas() { return FDibCanvas; }

    int SelStart() const;
    void SetSelStart(int value);
    int SelLength() const;
    void SetSelLength(int n);
    QString SelText() const;
    bool Selecting() const { return FSelecting; }
    QPoint Selection() const { return FSelected; }
    int CaretPosition() const { return FCharPos; }
    int TopLine() const { return FTopLine; }
    void SetTopLine(int line);

    // ---- layout ----
    // The line height LH (at least 1).
    float LineHeight();
    int LineCount() const { return int(FLines.size()); }
    const std::vector<TWrapLine>& Lines() const { return FLines; }
    // The display lines as the unit routine gives them (strings with start offsets).
    std::unique_ptr<base::TDataStringList> DisplayLines() const;
    // The line holding an offset.
    int LineOf(int offset) const;
    // Caret point of an offset: x without the margin, y from the top of the shown lines.
    QPoint CaretPoint(int offset);
    // The offset at a point of the control.
    int OffsetAt(float x, float y);
    int CalculateContentHeight(const QRectF& rect);
    TEditScrollBar* ScrollBar() const { return FScrollbar; }
    TEditHandle* StartHandle() const { return FStartSelector; }
    TEditHandle* EndHandle() const { return FEndSelector; }
    ui::TMagnifierGlass* Loupe() const { return FGlass; }
    ui::TCaret* CaretObject() const { return Caret; }
    ui::TTextService& TextService() { return FTextService; }
    int RenderCount() const { return FRenderCount; }
    void SetGestureRecognizer(base::TGestureRecognizer* recognizer) { FGesture = recognizer; }

    // ---- text actions ----
    void DeleteSelection();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void SelectAll();
    void SelectWord();
    void ResetSelection();
    void GoToTextEnd();
    void GoToTextBegin();
    // Replaces length characters at startPos with str; the caret after the new text.
    void Replace(int startPos, int length, const QString& str);
    void RefreshContent();
    void Refresh();
    void SetDibFont(base::TDibFont* font, float scale);

    // ---- operations the form calls ----
    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled) override;
    void DblClick() override;
    void KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift) override;
    void DoEnter() override;
    void DoExit() override;
    void Resize() override;
    void InputMethod(const ui::TInputMethodEvent& event) override;
    bool InputMethodEnabled() const override { return !FReadOnly; }
    QRectF InputMethodCursorRect() const override { return Caret->Rect(); }
    bool InputMethodSurrounding(QString& text, int& cursor, int& anchor) const override;
    // The character handler (Backspace 8 and Return 13 included).
    virtual void KeyChar(QChar ch, ui::TShiftState shift);

    // ---- IDibCanvasControl ----
    const QImage* GetBitmap() const override { return FDibCanvas.Bitmap(); }
    QString GetText() const override { return FText; }

    // ---- IKeyboardInputTarget ----
    QString TargetText() const override { return FText; }
    int TargetCaret() const override { return FCharPos; }
    int TargetSelStart() const override;
    int TargetSelLength() const override { return SelLength(); }
    QString TargetFilterChars() const override { return FFilterChar; }
    int TargetMaxLength() const override { return FMaxLength; }
    TVirtualKeyboardType TargetKeyboardType() const override { return FKeyboardType; }
    TReturnKeyType TargetReturnKeyType() const override { return FReturnKeyType; }
    bool TargetReadOnly() const override { return FReadOnly; }
    void SendKey(std::uint16_t key, QChar keyChar, ui::TShiftState shift) override;

    ui::TNotifyEvent OnChange;
    TEditKeyPressEvent OnKeyPressed;
    ui::TNotifyEvent OnContentResize;

protected:
    void DoChange();
    // Full layout (font, size, line height changes).
    void Relayout();
    // Layout after characters [start, start + removed) became `inserted` characters.
    void RelayoutEdit(int start, int removed, int inserted);
    void AfterLayout();
    void UpdateScrollBar();
    // Draws the face. With changedRowsOnly, and a face that shows plain text (no selection,
    // no composition) drawn with everything else as it is now, only the rows whose text
    // differs from what the face shows are drawn again: a keystroke redraws one row.
    void Render(bool changedRowsOnly = false);
    // RefreshContent after typing: the face is drawn again where the rows changed.
    void RefreshEditedRows();
    void RenderChangedRows(float lh, float s);
    // The ruled lines under the rows, when DrawDots is on.
    void DrawDots(float lh, float s);
    void CaretIntoView();
    void PlaceCaret();
    void PlaceCaretAt(float x, float y);
    void PlaceHandles();
    void TrackHandle(TEditHandle* handle);
    void ShowLoupe();
    void FontChanged();
    void MirrorText();
    void MirrorSelection();
    void SetSelection(int a, int b);
    // Edits the text: removes [start, start + removed), inserts `text`, lays out again.
    void EditText(int start, int removed, const QString& text);
    // Whether the text with [start, start + removed) replaced by `insert` fits the box
    // (always, unless the box clips; only then is the candidate built, so a keystroke in a
    // long text copies nothing).
    bool Fits(int start, int removed, const QString& insert);
    void DeleteForward();
    void Backspace();
    void DragSelection(float x, float y);
    float AlignOffset(float width) const;
    float TextWidth(const QString& s) { return s.isEmpty() ? 0.0f : FDibCanvas.TextWidth(s); }
    float LineWidth(int line);
    base::TGestureRecognizer& Gesture();
    int Len() const { return int(FText.size()); }
    int Clamp(int v) const { return WholeCharOffset(FText, v); }
    bool Clips() const { return !FEnableEnterKey && !FAutoResize; }
    QString NormalizeInput(const QString& text) const;

    ui::TTextService FTextService;
    // Where the part of the text the service holds starts in the text.
    int FServiceOffset = 0;
    ui::TCaret* Caret = nullptr;
    base::TCanvasFont FFont;
    base::TColor FTextColor = 0;
    bool FUseDibFont = false;
    base::TDibCanvas FDibCanvas{base::TCanvasQuality::HighQuality};
    TEditCharCase FCharCase = TEditCharCase::Normal;
    QString FFilterChar;
    TTextAlign FAlignment = TTextAlign::Leading;
    QString FText;
    QString FPromptText;
    base::TColor FPromptColor = 0xC0C0C0;
    std::vector<TWrapLine> FLines{TWrapLine{}};
    int FMargin = 4;
    int FTopLine = 0;
    int FCharPos = 0;
    QPoint FCaretPos{0, 0};
    int FMaxCharWidth = 16;
    QPoint FSelected{0, 0};
    bool FSelecting = false;
    TEditHandle* FStartSelector = nullptr;
    TEditHandle* FEndSelector = nullptr;
    ui::TMagnifierGlass* FGlass = nullptr;
    float FOldMouseY = 0;
    bool FPanning = false;
    // While set, RefreshContent leaves the face alone: an operation that would render it
    // more than once (a new text scrolled into view) renders it once at its end.
    bool FHoldRender = false;
    base::TColor FHighlight = 0xFEB658;
    int FLineHeight = 0;
    bool FByPixel = false;
    bool FEnableEnterKey = true;
    bool FAutoResize = false;
    bool FResizeByAutoSize = false;
    bool FIsLeftDown = false;
    bool FReadOnly = false;
    TVirtualKeyboardType FKeyboardType = TVirtualKeyboardType::Alphabet;
    TReturnKeyType FReturnKeyType = TReturnKeyType::Default;
    int FMaxLength = 0;
    bool FDrawDots = false;
    base::TColor FDotColor = 0xBE8634;
    TEditScrollBar* FScrollbar = nullptr;
    base::TGestureRecognizer* FGesture = nullptr;
    bool FInDblClick = false;
    bool FLayoutValid = false;
    int FRenderCount = 0;
    TShapeStyle FRenderedStyle;
    // Everything besides the rows' texts that the face depends on, as it was drawn.
    struct TFaceKey {
        int TopLine = -1;
        int Width = 0;
        int Height = 0;
        float Scale = 0;
        float LineHeight = 0;
        base::TColor TextColor = 0;
        TTextAlign Alignment = TTextAlign::Leading;
        int Margin = 0;
        bool Dots = false;
        base::TColor DotsColor = 0;
        bool DibFont = false;
        base::TCanvasFont Font;
        TShapeStyle Style;
        bool operator==(const TFaceKey&) const = default;
    };
    TFaceKey FaceKey();
    TFaceKey FFaceKey;
    // The text of each row the face shows, when it shows plain text only (else empty).
    std::vector<QString> FFaceRows;
    bool FFacePlain = false;
};

} // namespace lumora::controls
