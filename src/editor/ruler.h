#pragma once
// TRuler: the horizontal ruler above the editing control. It shows an inch scale, the three
// indents of the caret's paragraph as handles to drag and the paragraph's set tab stops as
// marks, and lets the user drag the indents and add, move, retype and remove tab stops. It
// never touches a document: it holds a copy of the indents and stops (Indent, Tabs), which its
// host fills from the editor's state, and reports each change through OnIndentChange or
// OnTabChange; their handlers apply Indent or Tabs to the paragraphs.
//
// Geometry: a position p (inches) is drawn at x = LeftSpace + 96 x p; the right indent is
// measured leftwards from x = width - 16. The left and first-line handles sit under and over
// the scale; the handles keep at least 200 pixels between the two sides (less only when the
// ruler is too narrow for that, never with inverted bounds).
//
// Pointer: dragging a handle shows its value in a bubble and reports on release; a tap on an
// empty spot adds a left stop; a stop dragged along the scale moves (never within 0.2 inch of
// a neighbour, nor left of the left indent or past width - 16); a stop released off its mark
// is removed; a double click on a stop cycles its alignment through the five kinds.
//
// Main thread only. Nothing throws.

#include "base/draw/canvas_painter.h"
#include "editor/model/records.h"
#include "platform/ui/control.h"

namespace lumora::ui {
class TLabel;
class TRectangle;
}
namespace lumora::base {
class TDEXImage;
class TGestureRecognizer;
}
namespace lumora::controls {
class TSelectionControl;
}

namespace lumora::editor {

class TRuler : public ui::TControl {
public:
    static constexpr int kPitch = 96;       // pixels an inch
    static constexpr int kRightMargin = 16; // the grey band at the right end
    static constexpr int kMinimumGap = 200; // pixels kept between the two sides' handles

    explicit TRuler(ui::TComponent* owner = nullptr);
    ~TRuler() override;

    const TIndent& Indent() const { return FIndent; }
    // Stores and redraws when any of the three values differs.
    void SetIndent(const TIndent& indent);
    const TTabStops& Tabs() const { return FTabs; }
    // Stores and redraws when any stop differs in position, alignment, leader or flag.
    void SetTabs(const TTabStops& tabs);
    int LeftSpacing() const { return FLeftSpace; }
    // Position 0 lies at v + 5.
    void SetLeftSpacing(int v);

    ui::TNotifyEvent OnIndentChange;
    ui::TNotifyEvent OnTabChange;

    // The recognizer fed with the pointer (the shared one unless set; tests set their own).
    void SetGestureRecognizer(base::TGestureRecognizer* recognizer) { FGesture = recognizer; }

    // x of a position in inches.
    double PositionX(double inches) const { return FLeftSpace + kPitch * inches; }
    // The set stop whose mark covers x (the lowest index), or -1.
    int TabAt(float x) const;
    // The surface's scale drawing and the marks, onto a canvas in the ruler's units.
    void PaintRuler(base::TCanvas& canvas) const;

    // ---- parts, for the host's styling and for tests ----
    controls::TSelectionControl* LeftHandle() const { return FLeftControl; }
    controls::TSelectionControl* FirstHandle() const { return FFirstControl; }
    controls::TSelectionControl* RightHandle() const { return FRightControl; }
    ui::TRectangle* Indicator() const { return FIndicator; }
    ui::TLabel* IndicatorLabel() const { return FCurrent; }
    int SelectedTab() const { return FSelTab; }

    void Paint(QPainter& canvas) override;
    void Resize() override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;

private:
    enum class THandle { Left, First, Right };
    void Redraw();
    void DrawScale(base::TCanvas& canvas) const;
    void PlaceHandles();
    void SetHandleBounds();
    double HandleValue(THandle handle) const;
    void HandleTrack(THandle handle);
    void HandleDrop(THandle handle);
    void ShowIndicator(double value, float x);
    float TabMarkWidth() const;
    base::TGestureRecognizer& Gesture() const;

    base::TStrokeBrush FStroke;
    int FUnit = 0; // 0 inches, 1 centimetres
    TTabStops FTabs{};
    TIndent FIndent;
    bool FUseTabs = true;
    bool FShowIndent = true;
    int FLeftSpace = 21;
    controls::TSelectionControl* FLeftControl = nullptr;
    controls::TSelectionControl* FFirstControl = nullptr;
    controls::TSelectionControl* FRightControl = nullptr;
    int FSelTab = -1;
    float FDeltaTab = 0;
    bool FDoubleClicked = false;
    ui::TRectangle* FIndicator = nullptr;
    ui::TLabel* FCurrent = nullptr;
    base::TGestureRecognizer* FGesture = nullptr;
};

} // namespace lumora::editor
