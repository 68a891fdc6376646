#include "equation/designer/editor_tools.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::equation {

namespace {

void Frame(QPainter& p, const QRectF& r)
{
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace

// ---- track bar ----------------------------------------------------------------------------

TEQTrackBar::TEQTrackBar(ui::TComponent* owner) : TEQRangeControl(owner) { SetSize(120, 24); }

float TEQTrackBar::XOfValue(float value) const
{
    const float thumb = Height() / 2;
    const float span = max_ > min_ ? (value - min_) / (max_ - min_) : 0;
    return thumb + span * (Width() - 2 * thumb);
}

float TEQTrackBar::ValueAtX(float x) const
{
    const float thumb = Height() / 2;
    const float track = Width() - 2 * thumb;
    return track > 0 ? min_ + (x - thumb) / track * (max_ - min_) : min_;
}

void TEQTrackBar::Paint(QPainter& p)
{
    const float y = Height() / 2;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 160), 2));
    p.drawLine(QPointF(Height() / 2, y), QPointF(Width() - Height() / 2, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 245, 245));
    p.drawEllipse(QPointF(XOfValue(value_), y), Height() / 3, Height() / 3);
}

// ---- font list ----------------------------------------------------------------------------

TEQFontList::TEQFontList(ui::TComponent* owner) : TControl(owner) { SetClipChildren(true); }

void TEQFontList::SetItems(const QStringList& items)
{
    items_ = items;
    index_ = -1;
    top_ = 0;
    Repaint();
}

void TEQFontList::SetItemIndex(int index)
{
    index_ = index >= 0 && index < int(items_.size()) ? index : -1;
    // Bring the selected row into view.
    if (index_ >= 0) {
        const float y = index_ * kRowHeight;
        if (y < top_)
            top_ = y;
        else if (y + kRowHeight > top_ + Height())
            top_ = y + kRowHeight - Height();
    }
    Repaint();
}

void TEQFontList::Paint(QPainter& p)
{
    p.fillRect(LocalRect(), Qt::white);
    p.save();
    p.setClipRect(LocalRect());
    const int first = std::max(0, int(top_ / kRowHeight));
    for (int i = first; i < int(items_.size()); ++i) {
        const float y = i * kRowHeight - top_;
        if (y > Height())
            break;
        const QRectF row(0, y, Width(), kRowHeight);
        if (i == index_)
            p.fillRect(row, QColor(0x71, 0x9C, 0xB7));
        p.setPen(i == index_ ? Qt::white : Qt::black);
        p.drawText(row.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, items_[i]);
    }
    p.restore();
    Frame(p, LocalRect());
}

void TEQFontList::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TControl::MouseDown(button, shift, x, y);
    if (button != ui::TMouseButton::Left)
        return;
    const int i = int(std::floor((y + top_) / kRowHeight));
    if (i < 0 || i >= int(items_.size()))
        return;
    SetItemIndex(i);
    if (OnMouseClicked)
        OnMouseClicked(this);
}

void TEQFontList::MouseWheel(ui::TShiftState, int wheelDelta, bool& handled)
{
    const float most = std::max(0.0f, float(items_.size()) * kRowHeight - Height());
    top_ = std::clamp(top_ - float(wheelDelta) / 120 * kRowHeight * 3, 0.0f, most);
    Repaint();
    handled = true;
}

} // namespace lumora::equation
