/*
 * Draws one selection handle and turns pointer input into its moves. A press that OnStartMoving
 * accepts stores where inside the handle it landed and captures the pointer. Each move then shifts
 * the handle, limits it to the bounds and reports it through OnTrack, and the release ends the
 * drag through OnChange. Without an accepted press, moves and releases get the base class handling
 * only.
 */
#include "controls/edit_handle.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lumora::controls {

TEditHandle::TEditHandle(ui::TComponent* owner, int frameIndex) : TControl(owner), frame_(frameIndex)
{
    SetSize(kWidth, kHeight);
    SetCursor(ui::TCursor::HandPoint);
    SetAutoCapture(true);
    SetVisible(false);
}

void TEditHandle::SetColor(const QColor& color)
{
    color_ = color;
    Repaint();
}

void TEditHandle::Paint(QPainter& canvas)
{
    canvas.setRenderHint(QPainter::Antialiasing, true);
    const float w = Width();
    const float h = Height();
    const float knob = std::min(w, h / 2) - 2;
    const float cx = w / 2;
    QPainterPath path;
    if (frame_ == 0) {
        path.addEllipse(QRectF(cx - knob / 2, 1, knob, knob));
        canvas.fillRect(QRectF(cx - 1, knob / 2, 2, h - knob / 2), color_);
    } else {
        path.addEllipse(QRectF(cx - knob / 2, h - knob - 1, knob, knob));
        canvas.fillRect(QRectF(cx - 1, 0, 2, h - knob / 2), color_);
    }
    canvas.fillPath(path, color_);
}

void TEditHandle::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TControl::MouseDown(button, shift, x, y);
    if (OnStartMoving && !OnStartMoving(this))
        return;
    moving_ = true;
    press_ = QPointF(x, y);
    Capture();
}

void TEditHandle::MouseMove(ui::TShiftState shift, float x, float y)
{
    TControl::MouseMove(shift, x, y);
    if (!moving_)
        return;
    // x and y are relative to the handle, which moves itself, so the press point is taken off to
    // keep the grabbed spot under the pointer: at 100, pressed at 5 and now at 8, it goes to 103.
    QPointF p = Position() + QPointF(x, y) - press_;
    if (horizontal_)
        p.setY(Position().y());
    if (bounds_.isValid()) {
        // std::clamp needs a low limit no higher than the high one, so bounds narrower than the
        // handle pin it to their left edge.
        p.setX(std::clamp<double>(p.x(), bounds_.left(), std::max(bounds_.left(), bounds_.right() - Width())));
        if (!horizontal_)
            p.setY(std::clamp<double>(p.y(), bounds_.top(), std::max(bounds_.top(), bounds_.bottom() - Height())));
    }
    if (p == Position())
        return;
    SetPosition(p);
    if (OnTrack)
        OnTrack(this);
}

void TEditHandle::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TControl::MouseUp(button, shift, x, y);
    if (!moving_)
        return;
    moving_ = false;
    ReleaseCapture();
    if (OnChange)
        OnChange(this);
}

} // namespace lumora::controls
