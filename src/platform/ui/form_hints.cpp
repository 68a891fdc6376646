// The form's hints: a tooltip for the control under a resting pointer (see form.h).

#include "platform/ui/form.h"

#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace lumora::ui {

void TForm::SetHintPause(int milliseconds)
{
    hintPause_ = std::max(0, milliseconds);
    if (hintTimer_)
        hintTimer_->setInterval(hintPause_);
}

bool TForm::HintPending() const { return hintTimer_ && hintTimer_->isActive(); }

TControl* TForm::HintSourceAt(QPointF point)
{
    TControl* c = TargetAt(point);
    // A disabled control swallows the pointer: neither it nor what holds it shows a hint.
    if (!c || !c->AbsoluteVisible() || !c->AbsoluteEnabled())
        return nullptr;
    while (c && c->Hint().isEmpty())
        c = c->Parent();
    return c && c->AbsoluteShowHint() ? c : nullptr;
}

void TForm::ShowPendingHint()
{
    if (!HintPending())
        return;
    hintTimer_->stop();
    ShowRestingHint();
}

void TForm::ShowRestingHint()
{
    TControl* source = HintSourceAt(hintPoint_);
    if (!source) {
        CancelHint();
        return;
    }
    hintControl_ = source;
    shownHint_ = source->Hint();
    if (HostVisible()) {
        // Qt hides the tip by itself once the pointer leaves the control's rectangle.
        const QRect area = source->AbsoluteRect().toAlignedRect();
        QWidget* host = Host();
        QToolTip::showText(host->mapToGlobal(hintPoint_.toPoint()), shownHint_, host, area);
    }
}

void TForm::CancelHint()
{
    if (hintTimer_)
        hintTimer_->stop();
    const bool wasShown = !shownHint_.isEmpty();
    shownHint_.clear();
    hintControl_ = nullptr;
    if (wasShown && HostVisible() && QToolTip::isVisible())
        QToolTip::hideText();
}

void TForm::HintPointerMoved(TShiftState shift, QPointF point)
{
    hintPoint_ = point;
    // Dragging shows no hints.
    if (shift & (ssLeft | ssRight | ssMiddle)) {
        CancelHint();
        return;
    }
    if (!shownHint_.isEmpty() && hintControl_ && HintSourceAt(point) == hintControl_.Get())
        return;
    CancelHint();
    if (!hintTimer_) {
        hintTimer_ = std::make_unique<QTimer>();
        hintTimer_->setSingleShot(true);
        hintTimer_->setInterval(hintPause_);
        QObject::connect(hintTimer_.get(), &QTimer::timeout, [this] {
            TDispatchGuard guard;
            ShowRestingHint();
        });
    }
    hintTimer_->start();
}

void TForm::HintControlGone(TControl* control)
{
    TControl* shown = hintControl_.Get();
    if (shown && (shown == control || shown->IsChildOf(control)))
        CancelHint();
}

} // namespace lumora::ui
