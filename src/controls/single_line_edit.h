#pragma once
// TCustomDibEdit / TDibEdit: the program's single-line text box, drawn by itself.
//
// The edit keeps its own text (UTF-16), caret and selection, renders its whole face
// (background, text or prompt, selection, dotted base line) into its own TDibCanvas and
// paints that bitmap; a change re-renders once (once at the end of an update block).
//
// Text model: offsets are 0-based, between characters, 0..Length. The caret is CaretPosition;
// a selection has an anchor (its start) and an end that moves; either may be the larger,
// and the selected characters run from the smaller up to, not including, the larger.
// Every offset written from outside is limited to 0..Length first, so the caret never
// leaves the text.
//
// Input: physical keys arrive through KeyDown (virtual key codes of ui/keys.h, Ctrl
// standing for Command); typed characters go through KeyPressed (OnKeyPressed, FilterChar,
// CharCase, MaxLength, OneChar); the platform input method through InputMethod: the
// preedit string is shown at the caret and is not part of the text, a commit is inserted
// through the same filters, and the input method may read the text and caret as its
// surrounding text. The on-screen keyboard types through SendKey, the same path
// as a physical key.
//
// Change events: OnChange through DoChange, raised by Text (when changed), typing,
// Backspace, the Delete key, cut, paste and committed input-method text; not by
// DeleteSelection, Replace, AddText, caret moves or selection changes.
//
// Read-only: typing, Backspace, Delete, cut, paste and input-method text change nothing;
// copying still works and the caret stays hidden.
//
// Nothing here throws. Main thread only.

#include "base/canvas/dib_canvas.h"
#include "controls/dib_canvas_control.h"
#include "controls/edit_handle.h"
#include "controls/edit_types.h"
#include "controls/keyboard_target.h"
#include "controls/shape_background.h"
#include "platform/ui/caret.h"
#include "platform/ui/magnifier.h"
#include "platform/ui/rectangle.h"
#include "platform/ui/text_service.h"

#include <QPoint>

namespace lumora::base {
class TGestureRecognizer;
}

namespace lumora::controls {

class TCustomDibEdit : public ui::TRectangle, public IDibCanvasControl, public IKeyboardInputTarget {
public:
    explicit TCustomDibEdit(ui::TComponent* owner = nullptr);
    ~TCustomDibEdit() override;

    // ---- properties ----
    QString Text() const { return FBuffer; }
    // Stores the text after the text filter (FilterChar, MaxLength, no control characters,
    // the width of a centred or trailing edit); the caret goes to the end (to 0 when
    // read-only); raises OnChange when the text changed.
    void SetText(const QString& text) override;
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase charCase);
    QString FilterChar() const { return FFilterChar; }
    void SetFilterChar(const QString& chars) { FFilterChar = chars; }
    bool OneChar() const { return FOneChar; }
    void SetOneChar(bool on);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int length) { FMaxLength = std::max(0, length); }
    QString PromptText() const { return FPromptText; }
    void SetPromptText(const QString& text);
    base::TColor PromptColor() const { return FPromptColor; }
    void SetPromptColor(base::TColor color);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool on) { FAutoSize = on; }
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool on) { FAutoSelect = on; }
    int Margin() const { return FMargin; }
    void SetMargin(int margin);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    TTextAlign Alignment() const { return FAlignment; }
    void SetAlignment(TTextAlign align);
    TTextAlign VertAlignment() const { return FVertAlign; }
    void SetVertAlignment(TTextAlign align);
    base::TColor TextColor() const { return FTextColor; }
    void SetTextColor(base::TColor color);
    bool UseDibFont() const { return FUseDibFont; }
    void SetUseDibFont(bool on);
    const base::TCanvasFont& Font() const { return FFont; }
    void SetFont(const base::TCanvasFont& font);
    QColor CaretColor() const { return Caret->Color(); }
    void SetCaretColor(const QColor& color) { Caret->SetColor(color); }
    base::TColor HighlightColor() const { return FHighlight; }
    void SetHighlightColor(base::TColor color) { FHighlight = color; }
    bool DrawDots() const { return FDrawDots; }
    void SetDrawDots(bool on);
    base::TColor DotsColor() const { return FDotColor; }
    void SetDotsColor(base::TColor color);
    TVirtualKeyboardType KeyboardType() const { return FKeyboardType; }
    void SetKeyboardType(TVirtualKeyboardType type) { FKeyboardType = type; }
    TReturnKeyType ReturnKeyType() const { return FReturnKeyType; }
    void SetReturnKeyType(TReturnKeyType type) { FReturnKeyType = type; }
    base::TDibCanvas& DibCanvas() { return FDibCanvas; }

    // The anchor while a selection exists, else the caret. Writing moves the caret.
    int SelStart() const;
    void SetSelStart(int value);
    int SelLength() const;
    // n != 0 selects from the caret to caret + n (limited to 0..Length); 0 drops it.
    void SetSelLength(int n);
    QString SelText() const;
    bool Selecting() const { return FSelecting; }
    QPoint Selection() const { return FSelected; } // (anchor, end)
    int CaretPosition() const { return FCharPos; }

    // ---- text actions ----
    void DeleteSelection();
    // The selected characters, or the whole text without a selection.
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void SelectAll();
    void SelectWord();
    void ResetSelection();
    void GoToTextEnd();
    void GoToTextBegin();
    void Replace(int startPos, int length, const QString& str);
    void AddText(const QString& s);

    // Between BeginUpdate and EndUpdate renders wait; EndUpdate renders once.
    void BeginUpdate();
    void EndUpdate();

    // ---- layout values (pixels, logical units) ----
    int XPos() const { return FXPos; }
    int XOrg() const { return FXOrg; }
    int ScrollRange() const { return FScrollRange; }
    int MaxCharWidth() const { return FMaxCharWidth; }
    // The alignment offset of the text (forDrawing: the Trailing offset without the 2
    // pixels the caret keeps).
    float AlignOffset(const QString& shown, bool forDrawing);
    // The offset of the character boundary the pointer at local x lands on.
    int CharUnderX(float x);
    // The x of offset i, relative to the text area (without the margin).
    int CharX(int i);
    TEditHandle* StartHandle() const { return FStartSelector; }
    TEditHandle* EndHandle() const { return FEndSelector; }
    ui::TMagnifierGlass* Loupe() const { return FGlass; }
    ui::TCaret* CaretObject() const { return Caret; }
    ui::TTextService& TextService() { return FTextService; }
    // How many times the face was rendered (a stale face is the most common fault).
    int RenderCount() const { return FRenderCount; }
    // The gesture recognizer fed with the pointer (the shared one unless set).
    void SetGestureRecognizer(base::TGestureRecognizer* recognizer) { FGesture = recognizer; }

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

    // Typing of one character (Backspace 8 and Return 13 included).
    virtual void KeyPressed(QChar& ch, ui::TShiftState shift);
    // Raises OnChange.
    virtual void DoChange();

    // ---- IDibCanvasControl ----
    const QImage* GetBitmap() const override { return FDibCanvas.Bitmap(); }
    QString GetText() const override { return FBuffer; }

    // ---- IKeyboardInputTarget ----
    QString TargetText() const override { return FBuffer; }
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

protected:
    // Renders now, or marks the render for EndUpdate.
    void RequestRender();
    void Render();
    // Caret update: XPos, auto-scroll of a Leading edit, caret placement, the selection
    // start without a selection, the text service.
    void UpdateCaret();
    void PlaceCaret();
    void UpdateScrollRange();
    void AdjustWidth();
    void MirrorText();
    void MirrorSelection();
    // The text filter (FilterChar, MaxLength, control characters, width).
    QString FilterText(const QString& text);
    // Removes characters from the end while the text and a space do not fit the width.
    QString FitWidth(const QString& text);
    // Inserts one typed character (KeyPressed's step 7); false when it was refused.
    bool InsertChar(QChar ch);
    void Backspace();
    // Extends the selection to t (a new one anchored at the caret).
    void ExtendSelection(int t);
    void SetSelection(int a, int b);
    void DeleteAction(ui::TShiftState shift);
    void MoveCaretToX(float x);
    void DragSelection(float x);
    void ScrollBy(int d);
    void PlaceHandles();
    void TrackHandle(TEditHandle* handle);
    void ShowLoupe();
    void FontChanged();
    base::TGestureRecognizer& Gesture();
    float TextWidth(const QString& s) { return s.isEmpty() ? 0.0f : FDibCanvas.TextWidth(s); }
    float TextHeight() { return FDibCanvas.TextHeight(); }
    int PrevWordPos() const;
    int NextWordPos() const;
    // The text as drawn: the marked text of the input method in place at the caret.
    QString DisplayText() const;
    float StrokeT() const { return Stroke().alpha() != 0 ? StrokeThickness() : 0; }
    int Len() const { return int(FBuffer.size()); }
    int Clamp(int v) const { return WholeCharOffset(FBuffer, v); }

    ui::TTextService FTextService;
    ui::TCaret* Caret = nullptr;
    bool FNeedUpdate = false;
    int FUpdating = 0;
    base::TCanvasFont FFont;
    base::TColor FTextColor = 0;
    bool FUseDibFont = false;
    base::TDibCanvas FDibCanvas{base::TCanvasQuality::HighQuality};
    TTextAlign FAlignment = TTextAlign::Leading;
    TTextAlign FVertAlign = TTextAlign::Center;
    QString FBuffer;
    TEditCharCase FCharCase = TEditCharCase::Normal;
    QString FFilterChar;
    bool FOneChar = false;
    int FMaxLength = 0;
    QString FPromptText;
    base::TColor FPromptColor = 0xC0C0C0;
    bool FAutoSize = false;
    bool FAutoSelect = true;
    int FMargin = 4;
    bool FReadOnly = false;
    bool FIsLeftDown = false;
    float FOldMouseX = 0;
    bool FPanning = false;
    TEditHandle* FStartSelector = nullptr;
    TEditHandle* FEndSelector = nullptr;
    ui::TMagnifierGlass* FGlass = nullptr;
    TVirtualKeyboardType FKeyboardType = TVirtualKeyboardType::Alphabet;
    TReturnKeyType FReturnKeyType = TReturnKeyType::Default;
    int FXPos = 0;
    int FXOrg = 0;
    int FScrollRange = 0;
    int FCharPos = 0;
    int FMaxCharWidth = 16;
    QPoint FSelected{0, 0};
    bool FSelecting = false;
    base::TColor FHighlight = 0x805000;
    bool FDrawDots = false;
    base::TColor FDotColor = 0xBE8634;
    base::TGestureRecognizer* FGesture = nullptr;
    bool FJustEntered = false;
    int FRenderCount = 0;
    TShapeStyle FRenderedStyle;
};

// The edit placed on forms.
class TDibEdit : public TCustomDibEdit {
public:
    using TCustomDibEdit::TCustomDibEdit;
};

} // namespace lumora::controls
