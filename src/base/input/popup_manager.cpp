/*
 * Shows controls as a stack of pop-ups over one shared backdrop, with only the top one visible.
 * CreateNewPopup puts the control on the backdrop, and the manager then works out a content
 * rectangle that the backdrop turns into bounds by subtracting its scroll offset. Closing by call
 * and closing because the control is being freed meet in close, which shows the next pop-up or
 * tears the backdrop down. The keyboard handler uses the same scrolling to move the focused
 * control up. The backdrop is held by weak reference, so methods fetch it again and check it for
 * null.
 */
#include "base/input/popup_manager.h"

#include "platform/ui/form.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lumora::base {

// ---------------------------------------------------------------- backdrop

TQRTPopupBackdrop::TQRTPopupBackdrop(ui::TComponent* owner) : ui::TControl(owner)
{
    // close gives the backdrop the focus when a lower pop-up comes back, so it has to accept it.
    SetCanFocus(true);
    animation_ = new ui::TFloatAnimation(this);
    animation_->SetDuration(0.2f);
    animation_->SetInterpolation(ui::TInterpolationType::Quadratic);
    animation_->SetAnimationType(ui::TAnimationType::Out);
    animation_->SetStartValue(0);
    animation_->SetStopValue(1);
    // The animation runs a fraction from 0 to 1 and the offset is mixed here: from 0 to a target
    // of 80, t = 0.5 gives 40. target_ is read at each step, so a target clamped again midway is
    // still where the run ends.
    animation_->Setter = [this](float t) { applyScroll(animFrom_ + (target_ - animFrom_) * double(t)); };
}

TQRTPopupBackdrop::~TQRTPopupBackdrop()
{
    BeforeDestruction();
}

void TQRTPopupBackdrop::SetContentSize(QSizeF size)
{
    contentSize_ = size;
    // A smaller content may leave the offset outside it.
    target_ = clamp(target_);
    // A running animation is left alone because it already heads for the clamped target; otherwise
    // the offset is corrected at once.
    if (!animation_->Running())
        applyScroll(clamp(scroll_));
}

// Takes effect at the next clamp, so set the directions before the content size.
void TQRTPopupBackdrop::SetScrollDirections(bool horizontal, bool vertical)
{
    scrollH_ = horizontal;
    scrollV_ = vertical;
}

QPointF TQRTPopupBackdrop::clamp(QPointF p) const
{
    // Content 500 high in a backdrop 300 high scrolls from 0 to 200. Content smaller than the
    // backdrop would give a negative limit, which std::clamp must not get, hence the floor of 0.
    const double maxX = std::max(0.0, contentSize_.width() - Width());
    const double maxY = std::max(0.0, contentSize_.height() - Height());
    return QPointF(scrollH_ ? std::clamp(p.x(), 0.0, maxX) : 0.0, scrollV_ ? std::clamp(p.y(), 0.0, maxY) : 0.0);
}

void TQRTPopupBackdrop::ScrollTo(QPointF position, bool animated)
{
    // target_ is where the scroll will end and scroll_ what is shown now. ScrollBy adds to
    // target_, so quick steps add up even while an animation is under way.
    target_ = clamp(position);
    animation_->StopAtCurrent();
    if (!animated || target_ == scroll_) {
        applyScroll(target_);
        return;
    }
    animFrom_ = scroll_;
    animation_->Start();
}

void TQRTPopupBackdrop::applyScroll(QPointF position)
{
    scroll_ = position;
    // A control that has since moved to another parent keeps its bounds. With a content rectangle
    // at y = 100 and an offset of 40, the control stands at y = 60.
    if (ui::TControl* c = placed_.Get(); c && c->Parent() == this)
        c->SetBounds(float(placedRect_.x() - scroll_.x()), float(placedRect_.y() - scroll_.y()),
                     float(placedRect_.width()), float(placedRect_.height()));
    Repaint();
}

void TQRTPopupBackdrop::PlaceContent(ui::TControl* control, const QRectF& content)
{
    placed_ = control;
    placedRect_ = content;
    applyScroll(scroll_);
}

// Compares addresses only and calls nothing on the component, which may be partly destroyed by
// now.
void TQRTPopupBackdrop::Forget(const ui::TComponent* component)
{
    if (static_cast<const ui::TComponent*>(placed_.Get()) == component)
        placed_.Reset();
    if (static_cast<const ui::TComponent*>(shadow_.Get()) == component)
        shadow_.Reset();
}

void TQRTPopupBackdrop::SetShadowTarget(ui::TControl* control)
{
    shadow_ = control;
    Repaint();
}

void TQRTPopupBackdrop::Paint(QPainter& canvas)
{
    canvas.fillRect(LocalRect(), QColor::fromRgba(TQRTPopupManager::kFillColor));
    ui::TControl* target = shadow_.Get();
    if (!target || target->Parent() != this || !target->Visible())
        return;
    // A soft glow around the pop-up: rings fading outwards over softness * 12 pixels.
    const QRectF r = target->BoundsRect();
    // 0.7 * 12 = 8.4 rounds to 8 rings.
    const int rings = std::max(1, int(std::lround(TQRTPopupManager::kGlowSoftness * 12)));
    canvas.save();
    canvas.setPen(Qt::NoPen);
    QColor glow = QColor::fromRgba(TQRTPopupManager::kGlowColor);
    for (int i = rings; i >= 1; --i) {
        // Fade grows inwards, from 1/9 for the outermost of 8 rings to 8/9 for the innermost. The
        // rings also overlap, so the glow is densest at the edge of the pop-up.
        const double fade = 1.0 - double(i) / double(rings + 1);
        glow.setAlphaF(float(TQRTPopupManager::kGlowOpacity * fade * fade / rings * 3));
        canvas.setBrush(glow);
        QPainterPath ring;
        ring.addRoundedRect(r.adjusted(-i, -i, i, i), i, i);
        ring.addRect(r);
        // Odd-even filling cuts the pop-up's own rectangle out of each ring, so no glow shows
        // through a translucent pop-up.
        ring.setFillRule(Qt::OddEvenFill);
        canvas.drawPath(ring);
    }
    canvas.restore();
}

void TQRTPopupBackdrop::MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled)
{
    ui::TControl::MouseWheel(shift, wheelDelta, handled);
    if (handled)
        return;
    const QPointF before = target_;
    // One wheel notch of 120 scrolls by 40 units; a positive delta moves towards the top.
    ScrollBy(QPointF(0, -wheelDelta / 120.0 * 40), false);
    // At the end of the range the target doesn't move, and the event stays unhandled.
    handled = target_ != before;
}

// ---------------------------------------------------------------- manager

TQRTPopupManager::TQRTPopupManager(ui::TComponent* owner) : ui::TComponent(owner)
{
    // The handler captures this, so the destructor has to unsubscribe.
    subscription_ = ui::TMessageManager::DefaultManager().SubscribeToMessage<TQRTKeyboardMessage>(
        [this](ui::TObject*, const TQRTKeyboardMessage& m) { keyboard(m); });
}

TQRTPopupManager::~TQRTPopupManager()
{
    BeforeDestruction();
    ui::TMessageManager::DefaultManager().Unsubscribe(subscription_);
    // With no current pop-up, a layoutCurrent call during the teardown returns early.
    FCurrent = -1;
    FParent.Reset();
    // The pop-ups belong to their owners: take them off the backdrop before it goes.
    for (const Item& item : FList) {
        item.Control->RemoveFreeNotification(this);
        if (FScrollBox && item.Control->Parent() == FScrollBox.Get())
            item.Control->SetParent(nullptr);
    }
    FList.clear();
    delete FScrollBox.Get();
}

ui::TControl* TQRTPopupManager::Current() const { return Popup(FCurrent); }

ui::TControl* TQRTPopupManager::Popup(int index) const
{
    // FCurrent is -1 when nothing is open, and Current relies on this check to return nullptr.
    return (index >= 0 && index < Count()) ? FList[size_t(index)].Control : nullptr;
}

ui::TControl* TQRTPopupManager::host(ui::TControl* popup) const
{
    if (ui::TControl* p = FParent.Get())
        return p;
    // No parent given: where the open pop-ups are, else the active form, else the form the
    // pop-up is on (before any window of ours was activated).
    if (ui::TControl* h = FHost.Get())
        return h;
    if (ui::TForm* active = ui::TForm::ActiveForm())
        return active;
    return popup ? popup->ParentForm() : nullptr;
}

bool TQRTPopupManager::CreateNewPopup(ui::TControl* popup)
{
    if (!popup || popup->IsDestroying())
        return false;
    for (const Item& item : FList)
        if (item.Control == popup)
            return false;
    ui::TControl* where = host(popup);
    // A host that is the pop-up or lies inside it would make a parent cycle.
    if (!where || where == popup || where->IsChildOf(popup))
        return false;

    // Only the first pop-up records the focus, before SetFocus below moves it; later ones would
    // record a control inside another pop-up.
    if (FList.empty()) {
        ui::TForm* form = where->ParentForm();
        FPrevFocus = form ? form->Focused() : nullptr;
    }
    if (!FScrollBox) {
        auto* box = new TQRTPopupBackdrop(this);
        box->SetVisible(false);
        box->OnResize = [this](ui::TObject*) { layoutCurrent(); };
        FScrollBox = box;
    }
    TQRTPopupBackdrop* box = FScrollBox.Get();
    for (const Item& item : FList)
        item.Control->SetVisible(false);
    box->SetParent(where);
    FHost = where;

    // The alignment is saved before it is set to None, because layoutCurrent chooses the placement
    // from the saved value and sets the bounds itself.
    FList.push_back({popup, popup->Align()});
    FCurrent = Count() - 1;
    popup->FreeNotification(this);
    popup->SetAlign(ui::TAlignLayout::None);
    popup->SetParent(box);
    popup->SetVisible(true);

    box->SetShadowTarget(popup);
    box->SetVisible(true);
    box->SetBounds(0, 0, where->Width(), where->Height());
    layoutCurrent();
    box->BringToFront();
    popup->SetFocus();
    return true;
}

void TQRTPopupManager::layoutCurrent()
{
    TQRTPopupBackdrop* box = FScrollBox.Get();
    ui::TControl* popup = Current();
    if (!box || !popup || popup->Parent() != box)
        return;
    using A = ui::TAlignLayout;
    const double bw = box->Width(), bh = box->Height();
    const double w = popup->Width(), h = popup->Height();
    QRectF r;
    switch (FList[size_t(FCurrent)].Align) {
    case A::Client:
    case A::Contents:
        r = QRectF(0, 0, bw, bh);
        box->SetScrollDirections(true, true);
        break;
    case A::VertCenter:
    case A::Horizontal:
        r = QRectF(0, std::max(0.0, (bh - h) / 2), bw, h);
        box->SetScrollDirections(false, true);
        break;
    case A::HorzCenter:
    case A::Vertical:
        r = QRectF(std::max(0.0, (bw - w) / 2), 0, w, bh);
        box->SetScrollDirections(true, false);
        break;
    default:
        // A pop-up 300 wide in a backdrop of 800 stands at x = 250. One 1000 wide starts at 0, not
        // at -100, so that scrolling can reach its left edge.
        r = QRectF(std::max(0.0, (bw - w) / 2), std::max(0.0, (bh - h) / 2), w, h);
        box->SetScrollDirections(true, true);
        break;
    }
    // The content ends at the far edge of the rectangle, so a pop-up that fits gives no scroll
    // range.
    box->SetContentSize(QSizeF(r.x() + r.width(), r.y() + r.height()));
    box->PlaceContent(popup, r);
}

void TQRTPopupManager::PopupDestroyed(ui::TControl* popup)
{
    close(popup, true);
}

void TQRTPopupManager::Notification(ui::TComponent* component, ui::TOperation operation)
{
    if (operation == ui::TOperation::Remove) {
        // Dropped first, so that nothing below reaches a backdrop that is being freed.
        if (FScrollBox.Get() == component)
            FScrollBox.Reset();
        close(component, false);
    }
    ui::TComponent::Notification(component, operation);
}

void TQRTPopupManager::close(ui::TComponent* popup, bool alive)
{
    // Notification passes any removed component here; those not in the list end at the check
    // below.
    const auto it = std::find_if(FList.begin(), FList.end(), [popup](const Item& i) { return i.Control == popup; });
    if (it == FList.end())
        return;
    ui::TControl* control = it->Control;
    TQRTPopupBackdrop* box = FScrollBox.Get();
    if (alive)
        control->RemoveFreeNotification(this);
    if (box) {
        box->Forget(popup);
        box->SetShadowTarget(nullptr);
        box->SetParent(nullptr);
        if (alive && control->Parent() == box)
            control->SetParent(nullptr);
    }
    // Worked out before erase, which invalidates the iterator.
    const bool wasCurrent = (it - FList.begin()) == FCurrent;
    FList.erase(it);
    if (wasCurrent)
        FCurrent = -1;
    else if (FCurrent >= Count())
        FCurrent = Count() - 1;

    if (FList.empty()) {
        if (ui::TControl* prev = FPrevFocus.Get())
            prev->SetFocus();
        FPrevFocus.Reset();
        FHost.Reset();
        FCurrent = -1;
        // The list is already empty here, so a nested close finds nothing to do.
        if (box && !box->IsDestroying())
            box->Free();
        FScrollBox.Reset();
        return;
    }
    if (!box)
        return;
    // FHost still holds while pop-ups remain, but a Parent set in the meantime takes precedence.
    ui::TControl* where = host(nullptr);
    if (where)
        box->SetParent(where);
    // The last item becomes current whichever one was closed: of items 0 to 2, closing 1 or 2
    // leaves index 1 on top.
    FCurrent = Count() - 1;
    ui::TControl* top = FList.back().Control;
    box->SetShadowTarget(top);
    top->SetVisible(true);
    if (where)
        box->SetBounds(0, 0, where->Width(), where->Height());
    layoutCurrent();
    box->BringToFront();
    box->SetFocus();
}

void TQRTPopupManager::NotifyResize()
{
    TQRTPopupBackdrop* box = FScrollBox.Get();
    if (!box || !box->Visible() || !box->Parent())
        return;
    // The new bounds reach layoutCurrent through OnResize.
    box->SetBounds(0, 0, box->Parent()->Width(), box->Parent()->Height());
}

void TQRTPopupManager::keyboard(const TQRTKeyboardMessage& message)
{
    TQRTPopupBackdrop* box = FScrollBox.Get();
    if (!message.Showing) {
        if (box) {
            box->SetContentSize(QSizeF(box->Width(), box->Height()));
            box->ScrollTo(QPointF(0, 0), true);
        }
        return;
    }
    ui::TForm* form = nullptr;
    if (box && box->ParentForm())
        form = box->ParentForm();
    else if (ui::TControl* h = host(nullptr))
        form = h->ParentForm();
    ui::TControl* focused = form ? form->Focused() : nullptr;
    if (!focused)
        return;
    const QPointF topLeft = form->ClientToScreen(focused->LocalToAbsolute(QPointF(0, 0)));
    const QPointF bottomRight = form->ClientToScreen(focused->LocalToAbsolute(QPointF(focused->Width(), focused->Height())));
    const QRectF onScreen = QRectF(topLeft, bottomRight).normalized();
    const QRectF keyboard(message.VKBounds);
    if (!onScreen.intersects(keyboard) || !box)
        return;
    // A control ending at 700 over a keyboard starting at 600 gives 104, which includes a gap of
    // 4.
    const double d = onScreen.bottom() - keyboard.top() + 4;
    // The overlap in the backdrop's own units.
    const QPointF a = box->AbsoluteToLocal(form->ScreenToClient(QPointF(0, keyboard.top())));
    const QPointF b = box->AbsoluteToLocal(form->ScreenToClient(QPointF(0, keyboard.top() + d)));
    // Subtracting two converted points cancels the origin and leaves the scale: 104 screen units
    // at a scale of 2 become 52.
    const double lift = std::nearbyint(b.y() - a.y());
    // The content has to grow first, since ScrollTo clamps to it: without the extra height a
    // pop-up that fits could not scroll at all.
    box->SetContentSize(QSizeF(box->Width(), box->Height() + lift));
    box->ScrollBy(QPointF(0, lift), true);
}

// ---------------------------------------------------------------- the single manager

namespace {

TQRTPopupManager* sharedManager = nullptr;

void freeSharedManager()
{
    delete sharedManager;
    // Cleared so that a later PopupManager call makes a new manager instead of using a dangling
    // pointer.
    sharedManager = nullptr;
}

} // namespace

TQRTPopupManager& PopupManager()
{
    if (!sharedManager) {
        sharedManager = new TQRTPopupManager(nullptr);
        // Qt runs the routine while the application object is destroyed, so the manager goes
        // before static destruction.
        qAddPostRoutine(freeSharedManager);
    }
    return *sharedManager;
}

} // namespace lumora::base
