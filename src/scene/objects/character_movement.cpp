/*
 * Moves a box by one step's delta and pushes it back out of the solid rectangles it lands in.
 * ResolveMove finds which part of the delta caused an overlap by undoing one part at a time, then
 * lets TResolver correct the box. The resolver works on ResolveMove's own box, dx and dy through
 * references, so a correction for one rectangle changes the tests for the next and the order of
 * the solids can affect the result.
 */
#include "scene/objects/character_movement.h"

#include <cmath>

namespace lumora::scene {

namespace {

// The intersection's size; both positive when the rectangles overlap.
QSizeF Overlap(const QRectF& a, const QRectF& b)
{
    const double w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    const double h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return QSizeF(w, h);
}

bool Overlaps(const QRectF& a, const QRectF& b)
{
    const QSizeF s = Overlap(a, b);
    return s.width() > 0 && s.height() > 0;
}

// One axis of the resolution: the horizontal moves with (x, dx, width), the vertical ones with
// (y, dy, height).
struct TAxis {
    bool horizontal;

    void Move(QRectF& box, double by) const
    {
        if (horizontal)
            box.translate(by, 0);
        else
            box.translate(0, by);
    }
    double Extent(const QSizeF& s) const { return horizontal ? s.width() : s.height(); }
};

class TResolver {
public:
    TResolver(QRectF& box, double& dx, double& dy) : B(box), Dx(dx), Dy(dy) {}

    // With no delta on this axis there is no direction to go back in, so it tries amount one way,
    // then the other, and ends where it began if both places still overlap.
    void PushOut(const TAxis& axis, const QRectF& r, double amount)
    {
        axis.Move(B, amount);
        if (!Overlaps(B, r))
            return;
        axis.Move(B, -2 * amount);
        if (Overlaps(B, r))
            axis.Move(B, amount);
    }

    // Goes back against the delta: with dy 5 and an overlap of 3 the box rises by 3 and just
    // touches. The delta itself stays unchanged.
    void SlideOut(const TAxis& axis, const QRectF& r, double amount)
    {
        const double d = Delta(axis);
        if (d == 0) {
            PushOut(axis, r, amount);
            return;
        }
        const double sign = d < 0 ? 1 : -1;
        axis.Move(B, sign * amount);
        for (int i = 0; i < kMaxSlideMoves && Overlaps(B, r); ++i)
            axis.Move(B, sign * axis.Extent(Overlap(B, r)));
    }

    void BackOff(const TAxis& axis, double amount)
    {
        double& d = Delta(axis);
        if (d < 0) {
            axis.Move(B, amount);
            d += amount;
        } else if (d > 0) {
            axis.Move(B, -amount);
            d -= amount;
        }
    }

    // A step back that frees the box is also taken off the delta, so later rectangles are tested
    // with the shorter move. One that does not is undone, and the other axis backs off instead.
    void Resolve(const TAxis& axis, const QRectF& r, double amount, double otherAmount)
    {
        double& d = Delta(axis);
        if (d == 0) {
            PushOut(axis, r, amount);
            return;
        }
        const double b = d > 0 ? amount : -amount;
        axis.Move(B, -b);
        if (Overlaps(B, r)) {
            axis.Move(B, b);
            BackOff(TAxis{!axis.horizontal}, otherAmount);
        } else {
            d -= b;
        }
    }

private:
    double& Delta(const TAxis& axis) { return axis.horizontal ? Dx : Dy; }

    QRectF& B;
    double& Dx;
    double& Dy;
};

bool Finite(double v) { return std::isfinite(v); }

} // namespace

TResolvedMove ResolveMove(const std::vector<QRectF>& solids, QPointF boxPos, QSizeF boxSize, double dx, double dy,
                          bool gravity)
{
    // Two finite numbers can still add up to infinity, so the sums are tested too.
    if (!Finite(boxPos.x()) || !Finite(boxPos.y()) || !Finite(boxSize.width()) || !Finite(boxSize.height()) ||
        !Finite(dx) || !Finite(dy) || !Finite(boxPos.x() + dx) || !Finite(boxPos.y() + dy))
        return {boxPos, false};
    QRectF box(boxPos.x() + dx, boxPos.y() + dy, boxSize.width(), boxSize.height());
    const double firstTop = box.top();
    TResolver resolver(box, dx, dy);
    const TAxis horizontal{true};
    const TAxis vertical{false};
    for (int pass = 0; pass < kMaxResolvePasses; ++pass) {
        const QPointF start = box.topLeft();
        for (const QRectF& r : solids) {
            const QSizeF common = Overlap(box, r);
            if (!(common.width() > 0 && common.height() > 0))
                continue;
            const double iw = common.width();
            const double ih = common.height();
            QRectF a = box;
            if (gravity)
                a.setTop(a.top() + 2);
            // From here a holds the vertical part of the move alone and c the horizontal part
            // alone.
            a.translate(-dx, 0);
            const QRectF c = box.translated(0, -dy);
            const bool hitA = Overlaps(a, r);
            const bool hitC = Overlaps(c, r);
            if (hitA && !hitC)
                resolver.SlideOut(vertical, r, ih);
            else if (hitC && !hitA)
                resolver.SlideOut(horizontal, r, iw);
            else if (ih > iw && iw != 0)
                resolver.Resolve(horizontal, r, iw, ih);
            else if (ih != 0)
                resolver.Resolve(vertical, r, ih, iw);
            else
                resolver.Resolve(horizontal, r, iw, ih);
        }
        if (box.topLeft() == start)
            break;
    }
    // firstTop is the top after the full move, so a net vertical correction in either direction
    // sets the flag.
    return {box.topLeft(), box.top() != firstTop};
}

} // namespace lumora::scene
