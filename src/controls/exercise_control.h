#pragma once
// TExerciseControl: puts an exercise model (TExerciseModel) on a form. It owns the model,
// keeps the model's size and visibility in step with itself, redraws the model's surface
// when the model asks, turns pointer input into panning with swipe inertia and a
// rubber-band bounce at the ends, keeps the thin scroll bar (platform/ui/scroll_bar.h) at its
// right edge (or along the bottom for horizontal scrolling) in step with the model, moves the focused edit control of an answer field above the on-screen
// keyboard, and passes Hint, ReDo, Done, Answer, CanHint and CanDone on to the model.
//
// Never used alone: every exercise kind's control and the general list control derive from
// it, return their model from CreateModel and call SetupModel() at the end of their
// constructor (a base constructor cannot reach the derived CreateModel).
//
// Motion: inertia and bounce share one timer of 2 ms steps. Each tick runs as many steps as
// the clock says have passed, so a late tick changes nothing the user sees. A swipe's step
// starts at |velocity| / 100 units and shrinks by 0.2 each step; a bounce returns the
// picture in steps of a fifth of its offset (at least one unit, so it always comes to rest).
//
// Keyboard: KeyboardShown moves the focused edit control up by the part the keyboard
// covers; further notices add only what is still covered; KeyboardHidden puts it back at
// the exact position it had before the first move.
//
// Main thread only: pointer events, timer ticks, keyboard notices and model events all
// arrive there.

#include "base/core/general_types.h"
#include "controls/exercise_model.h"
#include "platform/ui/control.h"
#include "platform/ui/scroll_bar.h"
#include "platform/core/timer.h"

#include <QPoint>
#include <QPointF>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>

namespace lumora::base {
class TGestureRecognizer;
}

namespace lumora::controls {

class TExerciseControl : public ui::TControl {
public:
    using TExtendedClickedEvent = std::function<void(ui::TObject* sender, float x, float y, ui::TShiftState shift)>;
    using TExerciseSwipeEvent = std::function<void(ui::TObject* sender, float x, float y, bool swipeX, float velocityX,
                                                   bool swipeY, float velocityY)>;
    using Clock = std::function<std::int64_t()>;
    static constexpr int kTickInterval = 2;
    static constexpr int kMaxBounce = 80;

    explicit TExerciseControl(ui::TComponent* owner = nullptr);
    ~TExerciseControl() override;

    TExerciseModel* Model() const { return FModel.get(); }
    float CanvasScale() const { return FModel ? FModel->DibCanvas().ScaleFactor() : 1.0f; }
    TExerciseState Status() const { return FModel->Status(); }
    bool Doing() const { return FModel->Doing(); }
    bool Editable() const { return FModel->Editable(); }
    int ExerciseHeight() const { return FModel->ExerciseHeight(); }
    int ExerciseWidth() const { return FModel->ExerciseWidth(); }
    QPointF Origin() const { return FModel->Origin(); }
    void SetOrigin(QPointF value) { FModel->SetOrigin(value); }
    bool EnableUpdate() const { return FModel->EnableUpdate(); }
    void SetEnableUpdate(bool value) { FModel->SetEnableUpdate(value); }

    const base::TCanvasFont& Font() const { return FFont; }
    void SetFont(const base::TCanvasFont& font);
    base::TColor TextColor() const { return FTextColor; }
    void SetTextColor(base::TColor value);
    bool UseDibFont() const { return FModel->UseDibFont(); }
    void SetUseDibFont(bool value) { FModel->SetUseDibFont(value); }
    void SetFill(const TExerciseFill& fill) { FModel->SetFill(fill); }
    void SetStroke(const TExerciseStroke& stroke);
    // Red in the low byte; the bar's colour.
    base::TColor ScrollbarColor() const { return FScrollColor; }
    void SetScrollbarColor(base::TColor value);
    int ScrollbarSize() const { return FScrollSize; }
    // Kept within 8..32: the bar's width when vertical, its height otherwise.
    void SetScrollbarSize(int value);
    ui::TCursor HotCursor = ui::TCursor::HandPoint;
    ui::TCursor DoingCursor = ui::TCursor::HandPoint;
    ui::TCursor DefaultCursor = ui::TCursor::Default;
    bool EnablePanning = true;

    bool Captured() const { return HasCapture(); }
    void SetCaptured(bool value);
    ui::TSmallScrollBar* Scrollbar() const { return FScrollbar; }
    int ScrollRange() const { return FScrollRange; }
    ui::TControl* FocusedControl() const { return FFocusedControl; }
    // Derived controls set the edit they open over the active answer field.
    void SetFocusedControl(ui::TControl* control);
    QPoint BouncingPos() const { return FBouncingPos; }
    bool Bouncing() const { return FBouncing; }
    bool Swiping() const { return FSwiping; }
    float VKScrollHeight() const { return FVKScrollHeight; }

    ui::TNotifyEvent OnChanged;
    ui::TNotifyEvent OnLongPressed;
    TExtendedClickedEvent OnMouseClicked;
    TExerciseSwipeEvent OnSwiping;

    virtual void UpdateModelRegion();
    virtual bool CanPan() const { return EnablePanning && FScrollRange > 0; }
    virtual void DoLongPress(float, float) {}
    // Start inertia as a release with this velocity (units per second) would.
    virtual void StartSwipeX(double velocity);
    virtual void StartSwipeY(double velocity);
    virtual void StopSwiping();
    // The timer's handler: runs the 2 ms steps due by the clock.
    virtual void SwipeTimerTick();
    virtual void DoMouseClicked(ui::TShiftState shift, float x, float y);
    virtual void ScrollbarUpdate(int max, int pos, bool visible);
    // The user moved the bar (horizontal or vertical) to value.
    virtual void HScrollChanged(int, int /*value*/) {}
    virtual void VScrollChanged(int, int /*value*/) {}
    virtual void OriginChanged() {}
    virtual void UpdateControl() { FModel->UpdateControl(); }
    virtual void Hint() { FModel->Hint(); }
    virtual void ReDo() { FModel->ReDo(); }
    virtual float Done() { return FModel->Done(); }
    virtual void Answer() { FModel->Answer(); }
    virtual bool CanHint() const { return FModel->CanHint(); }
    virtual bool CanDone() const { return FModel->CanDone(); }
    // Redraws the model's surface (only ValidateRect while the model is validating).
    virtual void RefreshContent();
    virtual const TSentenceList* GetSentences() const { return FModel->GetSentences(); }
    void Refresh() { FModel->Refresh(); }

    // vkBounds: the on-screen keyboard in form coordinates.
    void KeyboardShown(const QRect& vkBounds);
    void KeyboardHidden();
    // The focused control's rectangle in form coordinates; empty without one.
    QRectF GetFocusedControlAbsoluteRect() const;

    void StartBounce();
    void EndBounce();

    // Tests drive time and gestures; the defaults are the program's.
    void SetClock(Clock clock) { FClock = std::move(clock); }
    void SetGestureRecognizer(base::TGestureRecognizer* recognizer) { FRecognizer = recognizer; }
    ui::TTimer* SwipeTimer() const { return FSwipeTimer; }

    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void Resize() override;
    void VisibleChanged() override;
    void AbsoluteVisibleChanged() override;

protected:
    // Returns the kind's model over the control's local rectangle.
    virtual std::unique_ptr<TExerciseModel> CreateModel() = 0;
    // Creates the model and wires its events; the derived constructor's last call.
    void SetupModel();
    void Notification(ui::TComponent* component, ui::TOperation operation) override;

    // Vertical: the bar stands at the right and drag, swipe and bounce run vertically;
    // otherwise it lies along the bottom and they run horizontally.
    void SetScrollAxis(bool vertical);
    bool VerticalScroll() const { return FVerticalScroll; }

    bool FDisableScrollbarEvent = false;

private:
    void PlaceScrollbar();
    void LongPressed();
    void UpdateBouncing(QPointF p);
    void CancelBounce();
    void ApplyKeyboardOffset(int offset);
    void RestoreKeyboardMove();
    void TickStep();
    void UpdateScrollbarMargins();
    base::TGestureRecognizer& Recognizer() const;
    std::int64_t Now() const;

    std::unique_ptr<TExerciseModel> FModel;
    base::TCanvasFont FFont;
    base::TColor FTextColor = 0;
    int FScrollSize = 10;
    base::TColor FScrollColor = 0x808080;
    ui::TSmallScrollBar* FScrollbar = nullptr; // a child
    int FScrollRange = 0;
    bool FLeftDown = false;
    float Fx = 0, Fy = 0;
    double FSwipeDistance = 0;
    int FSwipeDirection = 0;
    int FSwipeOrientation = 0;
    bool FSwiping = false;
    ui::TTimer* FSwipeTimer = nullptr;
    std::int64_t FTickClock = 0;
    ui::TControl* FFocusedControl = nullptr;
    // The control moved for the keyboard, how far, and where it stood before.
    ui::TControl* FVKControl = nullptr;
    float FVKScrollHeight = 0;
    float FVKOriginalY = 0;
    bool FVerticalScroll = true;
    QPointF FBouncingOrg;
    QPoint FBouncingPos;
    double FBouncingDirection = 1;
    bool FBouncing = false;
    Clock FClock;
    base::TGestureRecognizer* FRecognizer = nullptr;
};

} // namespace lumora::controls
