/*
 * Draws a wheel of fading spokes and turns it by advancing FStep, which the timer does through
 * StepOnce and Paint reads to choose the darkest spoke. Switching it off stops the timer but keeps
 * FStep, so the wheel later resumes from the same spoke.
 */
#include "editor/busy_indicator.h"

#include "platform/core/timer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumora::editor {

TAniIndicator::TAniIndicator(ui::TComponent* owner) : ui::TControl(owner)
{
    SetSize(40, 40);
    SetHitTest(false);
    FTimer = new ui::TTimer(this);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(kStepMs);
    FTimer->OnTimer = [this](ui::TObject*) { StepOnce(); };
}

void TAniIndicator::SetEnabled(bool on)
{
    FEnabled = on;
    FTimer->SetEnabled(on);
    Repaint();
}

void TAniIndicator::StepOnce()
{
    // Wraps from 11 back to 0, which keeps FStep a valid spoke number for Paint.
    FStep = (FStep + 1) % kSpokes;
    Repaint();
}

void TAniIndicator::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    const QRectF r = LocalRect();
    const double radius = std::min(r.width(), r.height()) / 2;
    if (radius < 4)
        return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.translate(r.center());
    QPen pen(QColor(0x48, 0x53, 0x64));
    pen.setWidthF(std::max(2.0, radius / 6));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // Spoke FStep is the darkest; the ones behind it fade out.
        const int behind = (FStep - i + kSpokes) % kSpokes;
        // The leading spoke (behind 0) is opaque and the last (behind 11) has opacity 0.2.
        canvas.setOpacity(1.0 - 0.8 * behind / (kSpokes - 1));
        canvas.setPen(pen);
        const double a = 2 * std::numbers::pi * i / kSpokes;
        // With y growing downwards, spoke 0 points up and higher numbers follow clockwise.
        const QPointF dir(std::sin(a), -std::cos(a));
        canvas.drawLine(dir * radius * 0.45, dir * radius * 0.9);
    }
    canvas.restore();
}

} // namespace lumora::editor
