#pragma once
// The move of a character against the scene's solid rectangles: the box moved by the step's
// delta is pushed back out of every rectangle it overlaps, first along the part of the move
// that caused the overlap. Rectangles overlap when their intersection has a positive width and
// height (touching edges do not). At most five passes over the rectangles; each slide-out loop
// moves at most kMaxSlideMoves times, so a box whose overlap never shrinks (huge or non-finite
// coordinates) cannot hold up the frame. A box or delta that is not finite is not moved.
//
// Pure logic, safe from any thread.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace lumora::scene {

inline constexpr int kMaxResolvePasses = 5;
inline constexpr int kMaxSlideMoves = 64;

struct TResolvedMove {
    QPointF TopLeft;       // the box's new top-left corner
    bool OnGround = false; // the vertical part of the move was cut short
};

// The box at boxPos with boxSize moved by (dx, dy) among solids. With gravity the box's top is
// lowered by 2 in the test of which part of the move caused an overlap, so standing on a
// rectangle does not read as a horizontal block.
TResolvedMove ResolveMove(const std::vector<QRectF>& solids, QPointF boxPos, QSizeF boxSize, double dx, double dy,
                          bool gravity);

} // namespace lumora::scene
