/*
 * Shows its children as a pop-up by making itself a child of the target's form, placing itself
 * beside the target and switching its visibility; FOpen records the state and limits each event to
 * a real change.
 */
#include "controls/custom_popup.h"

#include "platform/ui/form.h"

#include <QPainter>

namespace lumora::controls {

TCustomPopup::TCustomPopup(ui::TComponent* owner) : ui::TControl(owner)
{
    SetVisible(false);
    SetSize(160, 120);
}

TCustomPopup::~TCustomPopup() { BeforeDestruction(); }

void TCustomPopup::Popup()
{
    ui::TControl* target = FTarget.Get();
    ui::TForm* form = target ? target->ParentForm() : nullptr;
    if (!form)
        return;
    const QRectF t = target->AbsoluteRect();
    double x = t.left();
    double y = t.bottom();
    // Example: in a form 400 high, a pop-up of 120 under a target from 350 to 375 would end at
    // 495, so it opens at 230.
    if (y + Height() > form->Height() && t.top() - Height() >= 0)
        y = t.top() - Height(); // no room below: above the target
    // The inner max keeps the upper limit from falling below 0, which std::clamp requires; a
    // pop-up wider than the form starts at 0.
    x = std::clamp<double>(x, 0, std::max<double>(0, form->Width() - Width()));
    y = std::clamp<double>(y, 0, std::max<double>(0, form->Height() - Height()));
    SetParent(form); // the form's topmost control
    SetPosition(float(x), float(y));
    SetVisible(true);
    const bool wasOpen = FOpen;
    FOpen = true;
    if (!wasOpen && OnPopup)
        OnPopup(this);
}

void TCustomPopup::ClosePopup()
{
    if (!FOpen)
        return;
    FOpen = false;
    SetVisible(false);
    if (OnClosePopup)
        OnClosePopup(this);
}

void TCustomPopup::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    // A light frame and a soft background under the content.
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(QPen(QColor(0xB4, 0xBC, 0xC8), 1));
    canvas.setBrush(QColor(0xFF, 0xFF, 0xFF));
    canvas.drawRect(LocalRect().adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace lumora::controls
