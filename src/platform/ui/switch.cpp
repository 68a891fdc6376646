/*
 * Keeps one boolean and draws a pill-shaped track and its thumb from it. Click and the Space key
 * both go through Toggle to SetIsChecked, the one place that changes the state, repaints and fires
 * OnSwitch.
 */
#include "platform/ui/switch.h"

#include "platform/core/keys.h"

#include <QPainter>

#include <algorithm>

namespace lumora::ui {

TSwitch::TSwitch(TComponent* owner) : TControl(owner)
{
    SetSize(78, 35);
    SetCanFocus(true);
    SetCursor(TCursor::HandPoint);
}

void TSwitch::SetIsChecked(bool checked)
{
    // Setting the present state again fires no event.
    if (checked_ == checked)
        return;
    checked_ = checked;
    Repaint();
    if (OnSwitch)
        OnSwitch(this);
}

void TSwitch::Paint(QPainter& canvas)
{
    // A pill no higher than its width allows (1.6 : 1 at least), the thumb inside it with a
    // small inset, so the switch reads as one at any size.
    const QRectF r = LocalRect();
    if (r.width() < 2 || r.height() < 2)
        return;
    // A 40x35 control gets a track 25 high, centred with its top at 5.
    const qreal h = std::min(r.height(), r.width() / 1.6);
    const QRectF track(r.left(), r.center().y() - h / 2, r.width(), h);
    const qreal radius = h / 2;
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(QPen(checked_ ? onColor_.darker(115) : QColor(0xB4, 0xB4, 0xB4), 1));
    canvas.setBrush(checked_ ? onColor_ : QColor(0xE0, 0xE0, 0xE0));
    canvas.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const qreal inset = std::max<qreal>(2, h * 0.1);
    const qreal d = h - 2 * inset;
    // At the default 78x35 the inset is 3.5 and the thumb 28 wide, so x is 3.5 when off and 46.5
    // when on.
    const qreal x = checked_ ? track.right() - inset - d : track.left() + inset;
    canvas.setPen(QPen(QColor(0x90, 0x90, 0x90), 0.5));
    canvas.setBrush(Qt::white);
    canvas.drawEllipse(QRectF(x, track.top() + inset, d, d));
    if (!AbsoluteEnabled()) {
        canvas.setPen(Qt::NoPen);
        // A translucent white layer over the finished drawing fades a disabled switch.
        canvas.setBrush(QColor(255, 255, 255, 120));
        canvas.drawRoundedRect(track, radius, radius);
    }
}

void TSwitch::Click()
{
    TControl::Click();
    Toggle();
}

void TSwitch::KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift)
{
    TControl::KeyDown(key, keyChar, shift);
    if (key == vkSpace || keyChar == u' ') {
        Toggle();
        // Both are references, so clearing them tells the caller that the key is used up.
        keyChar = QChar();
        key = 0;
    }
}

} // namespace lumora::ui
