#pragma once
// TControl: the light, self-drawn element of every form.
//
// A control has a parent control and children (drawn in child order, the last on top) and
// float geometry in its parent's coordinates. Its local transform turns and scales it about
// RotationCenter (relative to its size; the centre by default), then moves it to Position:
//     parent point = Position + C + Rotate(RotationAngle) * Scale * (local point - C),
//     C = (RotationCenter.x * Width, RotationCenter.y * Height).
// Painting runs in local coordinates (0, 0)-(Width, Height) with that transform and the
// product of the ancestors' opacities applied; mouse coordinates handed to a control are
// local too, through the inverse transform.
//
// Freeing: a control frees its children (and, as a component, what it owns). A control
// freed while it is focused, captured or under the mouse is forgotten by its form first.
// From inside an event handler, free controls with Free() or Release() (component.h),
// which wait until the handler returned; never delete the control whose handler runs.
//
// Writing a new control kind:
//   class TDial : public TControl {
//   public:
//       explicit TDial(TComponent* owner = nullptr) : TControl(owner) { SetSize(40, 40); SetCanFocus(true); }
//       void Paint(QPainter& canvas) override { ... draw in LocalRect() ... }
//       bool PointInObject(float x, float y) const override { ... round hit area ... }
//       void MouseDown(TMouseButton b, TShiftState s, float x, float y) override
//       {
//           TControl::MouseDown(b, s, x, y);   // fires OnMouseDown
//           ... Capture() to get the moves outside the control ...
//       }
//       void KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState s) override;
//   };
// Paint may change the painter's pen, brush, font, clip and transform freely: the tree
// saves and restores the painter around it, and calls it only when the control meets the
// area being painted. Children paint after (over) their parent.
// Call Repaint() (or InvalidateRect) when what Paint draws changes; override Resize() to
// react to size changes and DoRealign() for a layout of one's own. Overrides of the event
// operations call the base to keep the On... events firing.

#include "platform/core/component.h"
#include "platform/core/types.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <vector>

namespace lumora::ui {

class TForm;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner = nullptr);
    ~TControl() override;

    // ---- Tree ----
    TControl* Parent() const { return parent_; }
    // Moves the control under `parent` (on top of its siblings); nullptr takes it out.
    void SetParent(TControl* parent);
    void AddObject(TControl* child) { if (child) child->SetParent(this); }
    void InsertObject(int index, TControl* child);
    void RemoveObject(TControl* child) { if (child && child->parent_ == this) child->SetParent(nullptr); }
    int ChildrenCount() const { return static_cast<int>(children_.size()); }
    TControl* Children(int index) const; // nullptr when out of range
    const std::vector<TControl*>& Controls() const { return children_; }
    int Index() const; // place among the siblings, -1 without parent
    void SetIndex(int index);
    void BringToFront();
    void SendToBack();
    bool IsChildOf(const TControl* ancestor) const; // true for any ancestor, not for itself
    // The form at the root of the tree, or nullptr.
    TForm* ParentForm() const;

    // ---- Geometry (parent coordinates, before the transform) ----
    QPointF Position() const { return position_; }
    void SetPosition(QPointF position);
    void SetPosition(float x, float y) { SetPosition(QPointF(x, y)); }
    float Width() const { return width_; }
    float Height() const { return height_; }
    void SetWidth(float width) { SetBounds(float(position_.x()), float(position_.y()), width, height_); }
    void SetHeight(float height) { SetBounds(float(position_.x()), float(position_.y()), width_, height); }
    void SetSize(float width, float height) { SetBounds(float(position_.x()), float(position_.y()), width, height); }
    // Negative sizes become 0.
    void SetBounds(float x, float y, float width, float height);
    QRectF LocalRect() const { return QRectF(0, 0, width_, height_); }
    QRectF BoundsRect() const { return QRectF(position_.x(), position_.y(), width_, height_); }

    TAlignLayout Align() const { return align_; }
    void SetAlign(TAlignLayout align);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors) { anchors_ = anchors; }
    const TBounds& Margins() const { return margins_; }
    void SetMargins(const TBounds& margins);
    const TBounds& Padding() const { return padding_; }
    void SetPadding(const TBounds& padding);

    // ---- Transform and look ----
    float RotationAngle() const { return rotationAngle_; }
    void SetRotationAngle(float degrees);
    QPointF RotationCenter() const { return rotationCenter_; }
    void SetRotationCenter(QPointF relative);
    QPointF Scale() const { return scale_; }
    void SetScale(QPointF scale);
    void SetScale(float scale) { SetScale(QPointF(scale, scale)); }
    float Opacity() const { return opacity_; }
    void SetOpacity(float opacity); // clamped to 0..1
    float AbsoluteOpacity() const;
    bool ClipChildren() const { return clipChildren_; }
    void SetClipChildren(bool clip);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    // Local -> parent coordinates.
    QTransform LocalMatrix() const;
    // Local -> form coordinates.
    QTransform AbsoluteMatrix() const;
    QPointF LocalToAbsolute(QPointF point) const { return AbsoluteMatrix().map(point); }
    QPointF AbsoluteToLocal(QPointF point) const;
    // Bounding box of the transformed LocalRect in form coordinates.
    QRectF AbsoluteRect() const { return AbsoluteMatrix().mapRect(LocalRect()); }

    // ---- State ----
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // Visible, and so is every ancestor.
    bool AbsoluteVisible() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and so is every ancestor. Disabled controls receive no input; a disabled
    // control hit by the mouse swallows the event (it does not fall through).
    bool AbsoluteEnabled() const;
    // Whether the control itself can be hit by the mouse. Its children are tested either way.
    bool HitTest() const { return hitTest_; }
    void SetHitTest(bool hitTest) { hitTest_ = hitTest; }
    // When set, a mouse-down captures the mouse for the control until the button is released.
    bool AutoCapture() const { return autoCapture_; }
    void SetAutoCapture(bool autoCapture) { autoCapture_ = autoCapture; }

    // ---- Focus and capture ----
    bool CanFocus() const { return canFocus_; }
    void SetCanFocus(bool canFocus);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop) { tabStop_ = tabStop; }
    // Siblings are visited by TabOrder, ties in child order.
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }
    bool IsFocused() const;
    // Gives the keyboard focus to this control when it can take it (in a form, visible,
    // enabled, CanFocus). Returns whether it has the focus afterwards.
    bool SetFocus();
    // Takes the focus away from this control (the form keeps none).
    void ResetFocus();
    // Sends every mouse event of the form to this control until ReleaseCapture or the
    // next mouse-up.
    void Capture();
    void ReleaseCapture();
    bool HasCapture() const;
    bool IsMouseOver() const { return mouseOver_; }
    // A mouse button went down on the control and has not been released yet.
    bool Pressed() const { return pressed_; }

    // ---- Hint ----
    // A short text the form shows as a tooltip while the pointer rests over the control
    // (see TForm's hints). Under a child without a hint of its own, the nearest ancestor's
    // hint shows. Hints show only while ShowHint is on for the control and all its
    // ancestors (on by default), so a view switches its whole subtree at once. (The
    // exercise controls' Hint() gives the learner a hint and hides this one: read a hint
    // through TControl there.)
    const QString& Hint() const { return hint_; }
    void SetHint(const QString& hint) { hint_ = hint; }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool showHint) { showHint_ = showHint; }
    // ShowHint on for the control and every ancestor.
    bool AbsoluteShowHint() const;

    // ---- Hit-testing ----
    // Whether the local point belongs to the control (default: inside LocalRect).
    virtual bool PointInObject(float x, float y) const;
    // The topmost visible control under `point` (local coordinates of this control) among
    // this control and its descendants that has HitTest set, or nullptr.
    TControl* ObjectAtPoint(QPointF point);

    // ---- Painting ----
    // Asks the form to paint the control (and what it overlaps) again.
    void Repaint();
    // The same for a part of the control, in local coordinates.
    void InvalidateRect(const QRectF& rect);
    // Paints the control and its children with `canvas` positioned at the control's parent
    // coordinates (the form uses it; tests may paint a subtree alone).
    void PaintTree(QPainter& canvas, const QRectF& dirtyAbsolute, const QTransform& parentAbsolute,
                   double parentOpacity);

    // ---- Alignment ----
    // Places the aligned children now (nothing while updating).
    void Realign();
    // Between BeginUpdate and EndUpdate, realignment waits; EndUpdate does it once.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    bool IsUpdating() const { return updating_ > 0; }

    // ---- Operations the form calls; overrides call the base to fire the events ----
    virtual void Paint(QPainter& canvas);
    virtual void MouseDown(TMouseButton button, TShiftState shift, float x, float y);
    virtual void MouseMove(TShiftState shift, float x, float y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, float x, float y);
    virtual void MouseWheel(TShiftState shift, int wheelDelta, bool& handled);
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();
    // The form calls Click on mouse-up over the control that got the mouse-down (not for
    // the second click of a double click, which calls DblClick at its mouse-down).
    virtual void Click();
    virtual void DblClick();
    virtual void KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift);
    virtual void KeyUp(std::uint16_t& key, QChar& keyChar, TShiftState shift);
    // Focus arrives / leaves.
    virtual void DoEnter();
    virtual void DoExit();
    // Touch points in local coordinates. Unless `handled` is set, the form also makes
    // mouse events (with ssTouch) from the first point.
    virtual void Touch(const std::vector<TTouch>& touches, TTouchAction action, bool& handled);
    // Composed text for the focused control. The default hands each committed character to
    // KeyDown with key 0, so plain key handlers receive composed Vietnamese letters too.
    virtual void InputMethod(const TInputMethodEvent& event);
    // Whether the platform input method should compose for this control when focused.
    virtual bool InputMethodEnabled() const { return false; }
    // Where the text cursor is (local coordinates), for placing the input method's window.
    virtual QRectF InputMethodCursorRect() const { return QRectF(0, 0, 1, height_); }
    // The text around the cursor that the input method may read (some Vietnamese input
    // methods rewrite the letters before the cursor from it), with the cursor and the
    // selection anchor as offsets into that text. False: the control offers none.
    virtual bool InputMethodSurrounding(QString& text, int& cursor, int& anchor) const
    {
        (void)text;
        (void)cursor;
        (void)anchor;
        return false;
    }
    // Tells the platform input method that InputMethodEnabled or the cursor rectangle of
    // this (focused) control changed; text controls call it when their caret moves.
    void UpdateInputMethod();
    // The size changed (after the children were realigned). Fires OnResize.
    virtual void Resize();
    // Visible changed (after the parent realigned); the default does nothing. Controls that
    // keep caches while shown can drop them here.
    virtual void VisibleChanged() {}
    // This control or one of its parents was shown or hidden, so AbsoluteVisible may have
    // changed; called on the control whose Visible changed and on every control below it.
    // Controls that draw into caches only while they can be seen catch up here.
    virtual void AbsoluteVisibleChanged() {}
    // Places the children by their Align, Margins, Anchors and this control's Padding.
    virtual void DoRealign();

    // ---- Events ----
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseWheelEvent OnMouseWheel;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnResize;
    TTouchEvent OnTouch;
    TPaintEvent OnPainting; // before Paint
    TPaintEvent OnPaint;    // after Paint, before the children

protected:
    // Invalidates the area of the control with its children (before and after changes).
    void InvalidateTree();
    // A child's Align, Margins, size or visibility changed.
    void ChildLayoutChanged(TControl* child);

private:
    friend class TForm;
    void Unlink();
    // The parent's alignment places this control (a realign of the parent, which does
    // nothing while the parent updates, realigns or is freed, follows its changes).
    bool IsAligned() const { return align_ != TAlignLayout::None && visible_; }
    QRectF TreeBoundsAbsolute(const QTransform& parentAbsolute) const;
    template <typename T>
    void ChangeArea(T& field, const T& value);

    TControl* parent_ = nullptr;
    std::vector<TControl*> children_;
    static void NotifyAbsoluteVisible(TControl* control);
    QPointF position_;
    float width_ = 50;
    float height_ = 50;
    TAlignLayout align_ = TAlignLayout::None;
    TAnchors anchors_ = kDefaultAnchors;
    TBounds margins_;
    TBounds padding_;
    float rotationAngle_ = 0;
    QPointF rotationCenter_{0.5, 0.5};
    QPointF scale_{1, 1};
    float opacity_ = 1;
    bool clipChildren_ = false;
    TCursor cursor_ = TCursor::Default;
    QString hint_;
    bool showHint_ = true;
    bool visible_ = true;
    bool enabled_ = true;
    bool hitTest_ = true;
    bool autoCapture_ = false;
    bool canFocus_ = false;
    bool tabStop_ = true;
    int tabOrder_ = 0;
    bool mouseOver_ = false;
    bool pressed_ = false;
    bool realigning_ = false;
    int updating_ = 0;
    bool isForm_ = false;
    QSizeF lastAlignSize_{50, 50}; // parent size the anchors were last applied at
};

} // namespace lumora::ui
