/*
 * Drives a sliding drawer from one number, phase_: placePane turns it into the pane's position and
 * Paint into the strength of the dimming. Show and Hide record the wanted direction in showing_
 * and start the animation through slideTo; the animation feeds SetPhase, and its finish handler
 * reads showing_ to decide which event to fire.
 */
#include "platform/ui/multi_view.h"

#include "platform/ui/animation.h"
#include "platform/ui/rectangle.h"

#include <QPainter>

#include <algorithm>

namespace lumora::ui {

TMultiView::TMultiView(TComponent* owner) : TControl(owner)
{
    SetAlign(TAlignLayout::Contents);
    SetVisible(false);
    pane_ = new TRectangle(this);
    pane_->SetParent(this);
    pane_->SetFill(Qt::white);
    pane_->SetStroke(QColor(0xC8, 0xC8, 0xC8));
    pane_->SetSides(sdLeft | sdRight);
    slide_ = new TFloatAnimation(this);
    slide_->SetDuration(0.2f);
    slide_->SetInterpolation(TInterpolationType::Quadratic);
    slide_->SetAnimationType(TAnimationType::Out);
    slide_->Setter = [this](float v) { SetPhase(v); };
    slide_->OnFinish = [this](TObject*) {
        if (turning_)
            return;
        if (showing_) {
            if (OnShown)
                OnShown(this);
            return;
        }
        // The layer is hidden before the event, so a handler that calls Show again is not undone
        // afterwards.
        SetVisible(false);
        if (OnHidden)
            OnHidden(this);
    };
    placePane();
}

void TMultiView::SetPaneWidth(float width)
{
    paneWidth_ = std::max(0.0f, width);
    placePane();
}

void TMultiView::SetPlacement(TDrawerPlacement placement)
{
    placement_ = placement;
    pane_->SetSides(placement == TDrawerPlacement::Right ? sdLeft : sdRight);
    placePane();
}

void TMultiView::Show()
{
    // A call during a slide in gets past this test and restarts the slide from the current phase.
    if (showing_ && !slide_->Running() && phase_ >= 1)
        return;
    showing_ = true;
    SetVisible(true);
    BringToFront();
    slideTo(1);
}

void TMultiView::Hide()
{
    if (!showing_)
        return;
    showing_ = false;
    slideTo(0);
}

void TMultiView::slideTo(float phase)
{
    if (slide_->Running()) {
        // A slide turned midway ends neither way: only the new one reports its end.
        turning_ = true;
        slide_->StopAtCurrent();
        turning_ = false;
    }
    // Starting from phase_ avoids a jump: Hide at phase 0.6 slides from 0.6 to 0.
    slide_->SetStartValue(phase_);
    slide_->SetStopValue(phase);
    slide_->Start();
}

void TMultiView::SetPhase(float phase)
{
    phase_ = std::clamp(phase, 0.0f, 1.0f);
    placePane();
    Repaint();
}

void TMultiView::placePane()
{
    const float w = std::min(paneWidth_, Width());
    // With a width of 800, a pane of 260 and phase 0.5, a right drawer stands at x = 670 and a
    // left one at -130.
    const float x = placement_ == TDrawerPlacement::Right ? Width() - w * phase_ : -w * (1 - phase_);
    pane_->SetBounds(x, 0, w, Height());
}

void TMultiView::Resize()
{
    placePane();
    TControl::Resize();
}

void TMultiView::Paint(QPainter& canvas)
{
    QColor c = dimColor_;
    c.setAlphaF(c.alphaF() * phase_);
    if (c.alpha() > 0)
        canvas.fillRect(LocalRect(), c);
}

void TMultiView::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    TControl::MouseDown(button, shift, x, y);
    // The pane takes its own presses; whatever reaches the layer is outside it.
    if (!pane_->BoundsRect().contains(QPointF(x, y)))
        Hide();
}

} // namespace lumora::ui
