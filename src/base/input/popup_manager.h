#pragma once
// Pop-ups inside the main form: a control shown over a translucent backdrop that fills the
// form, with a soft shadow, stacked when several are open, and lifted clear of the
// on-screen keyboard.
//
// The format editor's dialogs open themselves with PopupManager().CreateNewPopup(this) and
// close with PopupDestroyed(this) when they are freed; the main form gives the manager its
// Parent and calls NotifyResize when it is resized, and sends TQRTKeyboardMessage through
// the message manager when the on-screen keyboard shows or hides. A pop-up freed without
// PopupDestroyed is closed all the same.
//
// Everything runs on the main thread. Nothing throws.

#include "base/core/general_types.h"

#include "platform/ui/animation.h"
#include "platform/ui/control.h"
#include "platform/core/messages.h"

#include <QPointF>
#include <QRect>
#include <QSizeF>

#include <memory>
#include <vector>

namespace lumora::base {

// Sent when the on-screen keyboard shows or hides; VKBounds in screen coordinates.
class TQRTKeyboardMessage : public ui::TMessageBase {
public:
    TQRTKeyboardMessage(bool show, const QRect& vkBounds) : Showing(show), VKBounds(vkBounds) {}
    const bool Showing;
    const QRect VKBounds;
};

// The backdrop: fills its parent with white at alpha 160, draws the shadow behind the top
// pop-up and scrolls its content (the pop-up) within a content size.
class TQRTPopupBackdrop : public ui::TControl {
public:
    explicit TQRTPopupBackdrop(ui::TComponent* owner = nullptr);
    ~TQRTPopupBackdrop() override;

    QSizeF ContentSize() const { return contentSize_; }
    void SetContentSize(QSizeF size);
    void SetScrollDirections(bool horizontal, bool vertical);
    // The scroll offset: content point (x, y) shows at backdrop point (x, y) - offset.
    QPointF ScrollPosition() const { return scroll_; }
    // Scrolls (clamped to the content) at once, or animated over a fifth of a second.
    void ScrollTo(QPointF position, bool animated);
    void ScrollBy(QPointF delta, bool animated) { ScrollTo(target_ + delta, animated); }
    ui::TFloatAnimation* ScrollAnimation() const { return animation_; }

    // The control the shadow is drawn behind (none: no shadow).
    ui::TControl* ShadowTarget() const { return shadow_.Get(); }
    void SetShadowTarget(ui::TControl* control);

    // Places `control` with its content rectangle at `content` (shifted by the scroll).
    void PlaceContent(ui::TControl* control, const QRectF& content);
    // Drops every reference to `component` (a pop-up leaving or being freed).
    void Forget(const ui::TComponent* component);

    void Paint(QPainter& canvas) override;
    void MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled) override;

private:
    void applyScroll(QPointF position);
    QPointF clamp(QPointF position) const;

    QSizeF contentSize_;
    QPointF scroll_;
    QPointF target_;
    QPointF animFrom_;
    bool scrollH_ = true;
    bool scrollV_ = true;
    ui::TFloatAnimation* animation_ = nullptr;
    ui::TWeakRef<ui::TControl> shadow_;
    ui::TWeakRef<ui::TControl> placed_;
    QRectF placedRect_;
};

class TQRTPopupManager : public ui::TComponent {
public:
    static constexpr TAlphaColor kFillColor = 0xA0FFFFFF;
    static constexpr TAlphaColor kGlowColor = 0xFF000000;
    static constexpr float kGlowSoftness = 0.7f;
    static constexpr float kGlowOpacity = 0.5f;

    explicit TQRTPopupManager(ui::TComponent* owner = nullptr);
    ~TQRTPopupManager() override;

    // The control over which pop-ups show; without one, the active form.
    ui::TControl* Parent() const { return FParent.Get(); }
    void SetParent(ui::TControl* parent) { FParent = parent; }

    // Shows popup as the new top pop-up. False (nothing changes) when there is nowhere to
    // show it (no Parent, no active form and the pop-up on no form) or it is open already.
    bool CreateNewPopup(ui::TControl* popup);
    // Closes popup and shows the one below; the focus returns to where it was before the
    // first pop-up opened when the last one closes. A control that is not open is ignored.
    void PopupDestroyed(ui::TControl* popup);
    // Sizes the backdrop to its parent again (which lays out the top pop-up).
    void NotifyResize();

    TQRTPopupBackdrop* Backdrop() const { return FScrollBox.Get(); }
    // The top pop-up, or nullptr.
    ui::TControl* Current() const;
    int Count() const { return int(FList.size()); }
    ui::TControl* Popup(int index) const;
    ui::TControl* PrevFocus() const { return FPrevFocus.Get(); }

protected:
    void Notification(ui::TComponent* component, ui::TOperation operation) override;

private:
    struct Item {
        ui::TControl* Control;
        ui::TAlignLayout Align;
    };
    ui::TControl* host(ui::TControl* popup) const;
    void layoutCurrent();
    // Closes the item of `popup`; `alive` is false when the pop-up is being freed (only its
    // address may be compared then).
    void close(ui::TComponent* popup, bool alive);
    void keyboard(const TQRTKeyboardMessage& message);

    ui::TWeakRef<ui::TControl> FParent;
    ui::TWeakRef<ui::TControl> FPrevFocus;
    ui::TWeakRef<TQRTPopupBackdrop> FScrollBox;
    ui::TWeakRef<ui::TControl> FHost; // where the backdrop stands
    int FCurrent = -1;
    std::vector<Item> FList;
    ui::TSubscriptionId subscription_ = 0;
};

// The single manager, made on first use (freed when the application object goes).
TQRTPopupManager& PopupManager();

} // namespace lumora::base
