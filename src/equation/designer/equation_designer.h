#pragma once
// TEquationDesigner: the control in which an equation is edited. It owns one editing model
// (equation_model.h) and one drawing canvas ScaleFactor times its own size, on which it lays
// out and draws the model's equation with a faint dotted base line and dotted frames over
// empty elements, and it shows that canvas stretched over itself. It forwards taps, double
// clicks, long presses (as double clicks) and keys to the model, realises the model's edit
// box with a single-line edit placed over the current text element, shows the caret (a
// blinking caret while focused, a faint red line while the caret is away) and scrolls
// sideways when the equation is wider than the control (a drag, the wheel or the bar).
//
// Coordinates: the model's are the control's moved by Origin (a point P of the control is
// P - Origin for the model); Origin.x is minus the scroll offset, Origin.y stays 0.
//
// Typed characters: space # % * + - / : < = > ~ become symbol elements; any other printable
// character starts a text element and typing goes on in the edit box.
//
// Nothing here throws. Main thread only.

#include "base/input/gesture.h"
#include "controls/single_line_edit.h"
#include "equation/designer/eq_scroll_bar.h"
#include "equation/equation_model.h"
#include "platform/ui/caret.h"
#include "platform/ui/control.h"
#include "platform/ui/rectangle.h"

#include <memory>

namespace lumora::equation {

class TEquationDesigner : public ui::TControl {
public:
    explicit TEquationDesigner(ui::TComponent* owner = nullptr);
    ~TEquationDesigner() override;

    TEquationModel* Model() const { return FModel.get(); }
    TEquation* Equation() const { return FModel ? FModel->Equation() : nullptr; }
    // Copies eq in (the model's copy) and redraws.
    void SetEquation(const TEquation* eq);
    const base::TCanvasFont& Font() const { return FFont; }
    void SetFont(const base::TCanvasFont& font);
    bool UseDibFont() const { return FUseDibFont; }
    void SetUseDibFont(bool on);
    bool Captured() const { return HasCapture(); }
    void SetCaptured(bool on);

    void Add(std::unique_ptr<TEquationItem> item);
    TEquationItem* AddItem(std::uint8_t kind, std::uint8_t p1 = 0, std::uint8_t p2 = 0, std::uint8_t p3 = 0,
                           std::uint8_t p4 = 0);
    // Resizes the drawing canvas to the control and redraws fully.
    void Refresh();
    void SetSymbolColor(TColor c) { FModel->SetSymbolColor(c); }
    void SetTextColor(TColor c) { FModel->SetTextColor(c); }

    void ExportTo(QString& st, int& index) const { FModel->ExportTo(st, index); }
    bool ImportFrom(const QString& st, int& index);
    QByteArray SaveToBuffer() const { return FModel->SaveToBuffer(FFont); }
    bool LoadFromBuffer(std::span<const std::uint8_t> block);
    bool SaveToFile(const QString& fileName) const { return FModel->SaveToFile(fileName, FFont); }
    bool LoadFromFile(const QString& fileName);

    // The view's parts (the form and tests read them).
    QPointF Origin() const { return FOrigin; }
    float ScrollOffset() const { return -float(FOrigin.x()); }
    TEQScrollBar* ScrollBar() const { return FScrollbar; }
    controls::TDibEdit* EditBox() const { return FEditBox; }
    ui::TCaret* Caret() const { return FCaret; }
    ui::TRectangle* CaretLine() const { return FCaretLine; }
    base::TDibCanvas* DrawingCanvas() const { return FDibCanvas.get(); }
    // The tap and long-press recognizer reads this clock (tests drive it).
    void SetGestureClock(base::TGestureRecognizer::Clock clock);
    base::TGestureRecognizer* Gestures() const { return FGesture; }

    // Scrolls the view to offset x (limited to 0..the bar's maximum).
    void ScrollTo(float x, bool placeCaret);

    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled) override;
    void DblClick() override;
    void KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift) override;
    // Text composed through the input method (Vietnamese letters with their tone marks)
    // is typed as the keys would type it.
    bool InputMethodEnabled() const override { return true; }
    void InputMethod(const ui::TInputMethodEvent& event) override;
    void DoEnter() override;
    void DoExit() override;
    void Resize() override;

private:
    void FullRedraw();
    void RedrawView();
    void SizeCanvas();
    void DrawEmptyElement(const QRectF& rect);
    void PlaceCaret(bool scrollIntoView);
    void ShowCaret();
    void HideCaret();
    void UpdateCaretLine();
    void UpdateScrollBar();
    void ShowEditBox(const QRectF& rect, TEquationItem* item);
    void EditBoxChanged();
    void EditBoxKeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift);
    void InsertChar(QChar ch);

    std::unique_ptr<TEquationModel> FModel;
    std::unique_ptr<base::TDibCanvas> FDibCanvas;
    bool FUseDibFont = false;
    base::TStrokeBrush FLineStroke;
    base::TCanvasFont FFont;
    controls::TDibEdit* FEditBox = nullptr;  // child
    ui::TCaret* FCaret = nullptr;            // owned as a component
    ui::TRectangle* FCaretLine = nullptr;    // child
    QPointF FOrigin;
    QPointF FLastMouseDown;
    TEQScrollBar* FScrollbar = nullptr;      // child
    bool FDisableScrollbarEvent = false;
    base::TGestureRecognizer* FGesture = nullptr; // owned as a component
};

} // namespace lumora::equation
