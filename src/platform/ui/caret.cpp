#include "platform/ui/caret.h"

#include "platform/ui/control.h"
#include "platform/core/timer.h"

#include <QPainter>

namespace lumora::ui {

TCaret::TCaret(TControl* control) : TComponent(control), control_(control)
{
    timer_ = new TTimer(this);
    timer_->SetInterval(kBlinkInterval);
    timer_->SetEnabled(false);
    timer_->OnTimer = [this](TObject*) { Blink(); };
}

TCaret::~TCaret() { BeforeDestruction(); }

void TCaret::SetColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    Changed();
}

void TCaret::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    Changed();
}

void TCaret::SetReadOnly(bool readOnly)
{
    if (readOnly == readOnly_)
        return;
    readOnly_ = readOnly;
    Changed();
}

void TCaret::SetTemporarilyHidden(bool hidden)
{
    if (hidden == tempHidden_)
        return;
    tempHidden_ = hidden;
    Changed();
}

void TCaret::SetPos(QPointF pos)
{
    if (pos == pos_)
        return;
    if (control_)
        control_->InvalidateRect(Rect().adjusted(-1, -1, 1, 1));
    pos_ = pos;
    Changed();
}

void TCaret::SetSize(QSizeF size)
{
    if (size == size_)
        return;
    if (control_)
        control_->InvalidateRect(Rect().adjusted(-1, -1, 1, 1));
    size_ = size;
    Changed();
}

void TCaret::Changed()
{
    // A change restarts the blink in its "on" half.
    blinkOn_ = true;
    timer_->SetEnabled(false);
    timer_->SetEnabled(Displayed());
    if (control_)
        control_->InvalidateRect(Rect().adjusted(-1, -1, 1, 1));
}

void TCaret::Blink()
{
    blinkOn_ = !blinkOn_;
    if (control_)
        control_->InvalidateRect(Rect().adjusted(-1, -1, 1, 1));
}

void TCaret::Paint(QPainter& painter) const
{
    if (!Displayed() || !blinkOn_)
        return;
    painter.fillRect(Rect(), color_);
}

} // namespace lumora::ui
