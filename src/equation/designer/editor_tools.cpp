/*
 * Paints the choosers and turns presses on them into a new value, colour or selected row. The
 * numeric controls take value_, min_ and max_ from TEQRangeControl and supply the drawing and the
 * mapping from x to value. The colour box makes its strip when first dropped; the strip hands a
 * choice back through SetColor, which raises OnChange. The font list keeps one scroll offset in
 * pixels, shared by painting, hit testing and the wheel.
 */
#include "equation/designer/editor_tools.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::equation {

namespace {

// fromRgba keeps the alpha byte; the QColor constructor that takes the same integer ignores it.
QColor FromAlpha(base::TAlphaColor c) { return QColor::fromRgba(c); }

// The half pixel inset keeps a one pixel border inside r. The painter's pen and brush are
// replaced, so callers set their own afterwards.
void Frame(QPainter& p, const QRectF& r)
{
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace

// ---- size spin ----------------------------------------------------------------------------

TEQSizeSpin::TEQSizeSpin(ui::TComponent* owner) : TEQRangeControl(owner)
{
    SetSize(80, 30);
    SetRange(0, 100);
}

void TEQSizeSpin::Paint(QPainter& p)
{
    const QRectF r = LocalRect();
    p.fillRect(r, Qt::white);
    Frame(p, r);
    const float h = Height();
    p.setPen(Qt::black);
    // Both buttons are squares of the control's height: at 80 by 30 the number gets x 0 to 20,
    // minus 20 to 50 and plus 50 to 80. PressAt splits the width the same way.
    p.drawText(QRectF(0, 0, Width() - 2 * h, h), Qt::AlignCenter, QString::number(double(value_)));
    p.drawText(QRectF(Width() - 2 * h, 0, h, h), Qt::AlignCenter, QStringLiteral("\u2212"));
    p.drawText(QRectF(Width() - h, 0, h, h), Qt::AlignCenter, QStringLiteral("+"));
}

void TEQSizeSpin::PressAt(float x, float)
{
    dragging_ = false;
    const float h = Height();
    if (x >= Width() - h)
        SetValue(value_ + 1);
    else if (x >= Width() - 2 * h)
        SetValue(value_ - 1);
}

// ---- colour box ---------------------------------------------------------------------------

namespace {
constexpr float kChoiceCell = 20;
constexpr int kChoicesPerRow = 5;
} // namespace

// Lives on the drop parent, not on the box, so it holds the box weakly and ignores a press once
// the box is gone.
class TEQColorStrip : public ui::TControl {
public:
    TEQColorStrip(ui::TControl* parent, TEQColorBox* box) : TControl(parent), box_(box)
    {
        SetParent(parent);
        // Rounds up to whole rows: ten colours at five a row give (10 + 4) / 5 = 2, and an
        // eleventh would start a third.
        const int rows = (int(TEQColorBox::Choices().size()) + kChoicesPerRow - 1) / kChoicesPerRow;
        SetSize(kChoiceCell * kChoicesPerRow, kChoiceCell * float(rows));
    }
    void Paint(QPainter& p) override
    {
        const auto& colours = TEQColorBox::Choices();
        for (int i = 0; i < int(colours.size()); ++i) {
            const QRectF c = TEQColorBox::ChoiceRect(i);
            p.fillRect(c, FromAlpha(colours[std::size_t(i)]));
            Frame(p, c);
        }
    }
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override
    {
        TControl::MouseDown(button, shift, x, y);
        TEQColorBox* box = box_.Get();
        if (!box || button != ui::TMouseButton::Left)
            return;
        const auto& colours = TEQColorBox::Choices();
        for (int i = 0; i < int(colours.size()); ++i)
            if (TEQColorBox::ChoiceRect(i).contains(x, y)) {
                // Closed first, because SetColor may raise OnChange and its handler then finds the
                // strip hidden. Picking the present colour just closes the strip.
                box->SetDroppedDown(false);
                box->SetColor(colours[std::size_t(i)]);
                return;
            }
    }

private:
    ui::TWeakRef<TEQColorBox> box_;
};

TEQColorBox::TEQColorBox(ui::TComponent* owner) : TControl(owner) { SetSize(60, 30); }

TEQColorBox::~TEQColorBox()
{
    // The strip sits on another parent, so the box frees it itself unless it has already gone.
    if (ui::TControl* s = strip_.Get())
        s->Free();
}

const std::vector<base::TAlphaColor>& TEQColorBox::Choices()
{
    static const std::vector<base::TAlphaColor> colours = {
        0xFF000000u, 0xFFFFFFFFu, 0xFFC00000u, 0xFFFF0000u, 0xFFFFC000u, 0xFF00B050u,
        0xFF0070C0u, 0xFF002060u, 0xFF7030A0u, 0xFF808080u,
    };
    return colours;
}

QRectF TEQColorBox::ChoiceRect(int i)
{
    // Painting and hit testing share this layout: cell 7 is column 2 of row 1, at (40, 20).
    return QRectF((i % kChoicesPerRow) * kChoiceCell, (i / kChoicesPerRow) * kChoiceCell, kChoiceCell, kChoiceCell);
}

void TEQColorBox::SetColor(base::TAlphaColor color)
{
    if (color == color_)
        return;
    color_ = color;
    Repaint();
    if (OnChange)
        OnChange(this);
}

bool TEQColorBox::DroppedDown() const
{
    // The strip's visibility is the only record of the drop state.
    const ui::TControl* s = strip_.Get();
    return s && s->Visible();
}

void TEQColorBox::SetDroppedDown(bool on)
{
    ui::TControl* parent = dropParent_ ? dropParent_ : Parent();
    if (!parent || on == DroppedDown())
        return;
    if (on && !strip_.Get())
        strip_ = new TEQColorStrip(parent, this);
    ui::TControl* s = strip_.Get();
    if (!s)
        return;
    // The position is worked out at each opening, since the box may have moved in the meantime.
    if (on) {
        // Under the box, in the drop parent's coordinates.
        const QPointF at = parent->AbsoluteMatrix().inverted().map(AbsoluteMatrix().map(QPointF(0, Height() + 2)));
        s->SetPosition(at);
        s->BringToFront();
    }
    s->SetVisible(on);
}

void TEQColorBox::Paint(QPainter& p)
{
    const QRectF r = LocalRect();
    p.fillRect(r, Qt::white);
    p.fillRect(r.adjusted(4, 4, -4, -4), FromAlpha(color_));
    Frame(p, r);
}

void TEQColorBox::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TControl::MouseDown(button, shift, x, y);
    if (button == ui::TMouseButton::Left)
        SetDroppedDown(!DroppedDown());
}

// ---- track bar ----------------------------------------------------------------------------

TEQTrackBar::TEQTrackBar(ui::TComponent* owner) : TEQRangeControl(owner) { SetSize(120, 24); }

// Leaves half the height free at each end for the thumb. At 120 by 24 the track is 96 long, so a
// quarter of the range lies at 12 + 0.25 x 96 = 36.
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
    // The inverse of XOfValue. An x in the end margins gives a value outside the range; it is not
    // limited here.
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

// Scrolls just far enough to show the whole row: in a list 100 high at offset 0, row 5 ends at 144
// and top_ becomes 44. OnMouseClicked is not raised.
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
    // Starts at the row cut by the top edge: at offset 30 that is row 1, drawn from y = -6.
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
    // floor keeps a point just above the first row at -1, where a plain cast would round it to row
    // 0.
    const int i = int(std::floor((y + top_) / kRowHeight));
    if (i < 0 || i >= int(items_.size()))
        return;
    SetItemIndex(i);
    if (OnMouseClicked)
        OnMouseClicked(this);
}

void TEQFontList::MouseWheel(ui::TShiftState, int wheelDelta, bool& handled)
{
    // Zero when all rows fit, which keeps the clamp's bounds in order. A wheel step of 120 moves
    // three rows, 72 pixels.
    const float most = std::max(0.0f, float(items_.size()) * kRowHeight - Height());
    top_ = std::clamp(top_ - float(wheelDelta) / 120 * kRowHeight * 3, 0.0f, most);
    Repaint();
    handled = true;
}

} // namespace lumora::equation
