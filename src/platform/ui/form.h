#pragma once
// TForm: one top-level window hosting a control tree.
//
// The form is the root control of its tree: its children are placed in its client area
// (Width x Height, which follow the window's client size) and painted with QPainter in one
// Qt widget (the host); no control is a widget of its own. The host's mouse, touch, wheel,
// key and input-method events are routed to controls:
// - mouse: to the captured control, else the topmost control under the pointer with
//   HitTest (through each control's inverse transform; see TControl::ObjectAtPoint), else
//   the form itself. Coordinates are the receiver's local ones. A mouse-down gives the
//   focus to a control that CanFocus and presses it; the mouse-up over the pressed control
//   clicks it (left button). The second press of a double click comes with ssDouble and
//   calls DblClick instead of a click at its release. Mouse-up releases any capture.
// - wheel: to the control under the pointer, then its parents until one sets `handled`.
// - keys: to the focused control, then to the form's own KeyDown (OnKeyDown); with
//   KeyPreview the form comes first. A key that nobody consumed (set to 0) and is Tab
//   moves the focus (Shift+Tab backwards).
// - input method: to the focused control's InputMethod (preedit and commit text).
// - touch: to the control under the first point when it went down, then (unless a
//   control's Touch handled it) as mouse events of the first point with ssTouch.
// Every routed event is a dispatch (component.h): controls freed with Free() inside a
// handler are freed after it returns.
//
// A form paints itself into a QImage without a window (PaintToImage); the host widget
// exists from construction but shows only with Show/ShowModal. Forms are made after the
// QApplication and on the main thread.

#include "platform/ui/control.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <memory>

class QEventLoop;
class QTimer;
class QWidget;

namespace lumora::ui {

enum class TCloseAction { None, Hide, Free, Minimize };
enum class TWindowState { Normal, Minimized, Maximized };

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrClose = 8;

using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
// The on-screen keyboard slid in or out: `bounds` is where it stands when fully shown
// (screen coordinates), also while it slides and when it hides.
using TVirtualKeyboardEvent = std::function<void(TObject* sender, bool keyboardVisible, const QRect& bounds)>;
class TForm;
// Called whenever the focused control of a form changes (focused is null when none is).
using TFocusChangedHandler = std::function<void(TForm* form, TControl* focused)>;

class TFormHost;

class TForm : public TControl {
public:
    // A form of 640 x 480, not shown.
    explicit TForm(TComponent* owner = nullptr);
    ~TForm() override;

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // Background painted under the controls (white by default; transparent paints nothing).
    QColor Fill() const { return fill_; }
    void SetFill(const QColor& fill);
    float ClientWidth() const { return Width(); }
    float ClientHeight() const { return Height(); }
    void SetClientSize(float width, float height) { SetSize(width, height); }

    // ---- Showing and closing ----
    void Show();
    void Hide();
    bool IsShown() const;
    // Shows the form application-modal and runs a local event loop until it closes (Close,
    // or a non-zero ModalResult). Returns the ModalResult (mrCancel when closed without one,
    // or when the form was freed meanwhile). The modal session's events free what they free
    // as they return (see TNestedDispatchLevel), even when ShowModal runs inside a handler.
    TModalResult ShowModal();
    bool IsModal() const { return modalLoop_ != nullptr; }
    TModalResult ModalResult() const { return modalResult_; }
    // Setting a non-zero result while modal closes the form (unless OnCloseQuery refuses,
    // which resets the result to mrNone).
    void SetModalResult(TModalResult result);
    // Asks OnCloseQuery, then OnClose for the action (Hide by default): Hide hides, Free
    // hides and frees the form from the event loop, Minimize minimises, None keeps it.
    // Returns whether the form closed. The window's own close button takes the same way.
    bool Close();
    // OnCloseQuery's answer (true without a handler).
    bool CloseQuery();

    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState state);
    bool FullScreen() const { return fullScreen_; }
    void SetFullScreen(bool fullScreen);

    // ---- Focus, capture, pointer ----
    TControl* Focused() const { return focused_.Get(); }
    // Moves the keyboard focus (DoExit on the old control, DoEnter on the new one);
    // nullptr leaves no control focused. Controls that cannot take the focus are refused.
    void SetFocused(TControl* control);
    TControl* Captured() const { return captured_.Get(); }
    TControl* Hovered() const { return hovered_.Get(); }
    // Focuses the next (or previous) control in tab order; false when there is none.
    bool SelectNext(bool forward = true);
    // Focusable controls (visible, enabled, CanFocus, TabStop) in tab order.
    std::vector<TControl*> TabList() const;
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool keyPreview) { keyPreview_ = keyPreview; }
    QPointF ClientToScreen(QPointF point) const;
    QPointF ScreenToClient(QPointF point) const;

    // ---- Hints ----
    // When the pointer rests HintPause milliseconds over a control with a hint (Hint, or
    // the nearest ancestor's under a child without one), the form shows that hint as a
    // tooltip of its host at the pointer. Any move starts the pause again (a shown hint
    // stays while the pointer stays over the same control); leaving the form, a press, a
    // wheel turn, a key or hiding the form hides it. A hidden or disabled control, or one
    // whose ShowHint is off (for it or an ancestor), shows none; one that becomes so loses
    // its shown hint. Without a window nothing pops up, but the state below still follows,
    // so tests drive it with ShowPendingHint instead of waiting.
    int HintPause() const { return hintPause_; }
    void SetHintPause(int milliseconds);
    // Whether a pause is being timed.
    bool HintPending() const;
    // Ends a running pause now: shows the hint of the control under the resting pointer,
    // if any (nothing without a pause).
    void ShowPendingHint();
    // Hides the shown hint and stops the pause.
    void CancelHint();
    // The hint showing now (empty when none) and the control it belongs to.
    const QString& ShownHint() const { return shownHint_; }
    TControl* HintControl() const { return hintControl_.Get(); }

    // ---- Painting ----
    // The whole form in a new ARGB32 premultiplied image of its size (96 dots per inch).
    QImage PaintToImage();
    // Paints the form with `canvas` (form coordinates at its current transform); only the
    // controls meeting `dirty` (device coordinates) paint themselves.
    void PaintTo(QPainter& canvas, const QRectF& dirty);
    void PaintTo(QPainter& canvas);
    void Paint(QPainter& canvas) override;

    // ---- Input, in form coordinates (the host calls these; tests may call them) ----
    void HandleMouseDown(TMouseButton button, TShiftState shift, QPointF point, bool doubleClick = false);
    void HandleMouseMove(TShiftState shift, QPointF point);
    void HandleMouseUp(TMouseButton button, TShiftState shift, QPointF point);
    void HandleMouseWheel(TShiftState shift, int wheelDelta, QPointF point);
    void HandleMouseLeave();
    void HandleKeyDown(std::uint16_t key, QChar keyChar, TShiftState shift);
    void HandleKeyUp(std::uint16_t key, QChar keyChar, TShiftState shift);
    void HandleTouch(const std::vector<TTouch>& points, TTouchAction action);
    void HandleInputMethod(const TInputMethodEvent& event);

    // The program's main form (set by the program; null when unset or freed), and the form
    // whose window is active (null when none of ours is).
    static TForm* MainForm();
    static void SetMainForm(TForm* form);
    static TForm* ActiveForm();
    // The one program-wide focus-change handler (the on-screen keyboard's service installs
    // it); a new one replaces the old, an empty one removes it.
    static void SetFocusChangedHandler(TFocusChangedHandler handler);

    // The Qt widget that hosts the form (for pop-up placement, native dialogs' parent and
    // sending it Qt events in tests). Owned by the form.
    QWidget* Host() const;

    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TVirtualKeyboardEvent OnVirtualKeyboardShown;
    TVirtualKeyboardEvent OnVirtualKeyboardHidden;

    void Resize() override;

private:
    friend class TControl;
    friend class TFormHost;

    TControl* TargetAt(QPointF point);
    void UpdateHover(TControl* control);
    void UpdateCursor();
    void InvalidateAbsolute(const QRectF& rect);
    bool HostVisible() const;
    // `control` (or its subtree) leaves the form or is freed: forget it without callbacks.
    void ControlRemoved(TControl* control);
    // `control` (or its subtree) is hidden or disabled: it loses focus, capture and hover.
    void ControlLostInput(TControl* control);
    // No control is pressed any more (without a click).
    void ForgetPressed();
    // The close sequence without hiding; false when refused.
    bool RunClose(TCloseAction& action);
    void FinishClose(TCloseAction action, bool hideHost);
    // Ends a running ShowModal with the result set (mrCancel when none was).
    void QuitModalLoop();
    void ApplyWindowState();
    void InputMethodChanged();
    // The focused control, when it is not the form and can take input now.
    TControl* FocusedTarget() const;
    // Offers a key to the form and its focused control in routing order (see the top of
    // this file); true when nobody consumed it.
    bool RouteKey(bool down, std::uint16_t& key, QChar& keyChar, TShiftState shift);
    // The control whose hint shows at `point`, or nullptr (see the hints above).
    TControl* HintSourceAt(QPointF point);
    // The pause ended: the hint at the resting pointer shows, or none.
    void ShowRestingHint();
    // The pointer moved to `point`: the pause starts again (form_hints.cpp).
    void HintPointerMoved(TShiftState shift, QPointF point);
    // Hides the shown hint when it belongs to `control` or its subtree.
    void HintControlGone(TControl* control);

    TFormHost* host_ = nullptr;
    QString caption_;
    QColor fill_ = Qt::white;
    TWeakRef<TControl> focused_;
    TWeakRef<TControl> captured_;
    TWeakRef<TControl> hovered_;
    TWeakRef<TControl> pressed_;
    TWeakRef<TControl> touchTarget_;
    bool touchAsMouse_ = false;
    bool doubleClicked_ = false;
    bool keyPreview_ = false;
    bool closingByForm_ = false;
    TWindowState windowState_ = TWindowState::Normal;
    bool fullScreen_ = false;
    TModalResult modalResult_ = mrNone;
    std::unique_ptr<QTimer> hintTimer_;
    int hintPause_ = 700;
    QPointF hintPoint_;
    QString shownHint_;
    TWeakRef<TControl> hintControl_;
    QEventLoop* modalLoop_ = nullptr;
    TModalResult* modalResultOut_ = nullptr;
};

} // namespace lumora::ui
