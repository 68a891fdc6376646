/*
 * Flattens a chain of cubic segments into short straight pieces and lets the mouse reshape it.
 * Drawing uses those pieces directly, while bounds and curve hits go through their integer pixels,
 * so all three depend on the smoothing rate. SetTask picks the mode, MouseDown chooses what is
 * held, MouseMove changes the nodes and MouseUp lets go; these calls share the selection, the held
 * part and the last mouse position. Rotation also needs the snapshot that SetTask takes on
 * entering its mode. Mouse positions are compared directly with node coordinates, without Origin
 * or Scale.
 */
#include "base/path/bezier.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace lumora::base {

namespace {

// Handle length as a share of the radius in CreateEllipse, chosen so that one cubic closely
// follows a quarter of an ellipse: a radius of 50 gives a handle of about 27.6.
constexpr float kKappa = 0.5522847498f;
// Coordinates read from node text beyond this are treated as unreadable: the pixel walk
// of a curve that far out would take unbounded time.
constexpr double kMaxTextCoordinate = 1000000.0;

// Editor coordinates to pixels: nearest, halves to even; saturated far outside any screen.
int toPixel(float v)
{
    const double r = std::nearbyint(double(v));
    // The negated test also catches NaN, which fails every ordered comparison and so lands on the
    // lower limit instead of reaching the int conversion, where it would be undefined.
    if (!(r >= -1073741824.0))
        return -1073741824;
    if (r > 1073741824.0)
        return 1073741824;
    return int(r);
}

// Reflects p through centre, which gives the opposite handle of equal length: centre (10, 10) and
// p (13, 8) give (7, 12).
TPointF mirror(TPointF centre, TPointF p) { return {2 * centre.X - p.X, 2 * centre.Y - p.Y}; }

// The middle of a region, which the rotation task turns the curve about.
TPointF centreOf(const TRect& r)
{
    // The sum is formed in double, so large edges cannot overflow int, and a half pixel survives:
    // edges 0 and 5 give 2.5.
    return {float((double(r.Left) + r.Right) / 2.0), float((double(r.Top) + r.Bottom) / 2.0)};
}

} // namespace

// ---- evaluator ----

void T4X4Pos::DefBezier()
{
    // Rows are the powers t^3, t^2, t and 1, columns the four control points. The order must match
    // eval, which takes the cubic coefficient first.
    static constexpr float bezier[4][4] = {{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 3, 0, 0}, {1, 0, 0, 0}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            M[i][j] = bezier[i][j];
}

// CalcX, CalcY and CalcZ read only these stored coefficients, so this must run again after G or M
// changes. For x values 0, 0, 10, 10 it gives CX = -20, 30, 0, 0, and t = 0.5 evaluates to -2.5 +
// 7.5 = 5.
void TCurvA::CalcCoef()
{
    for (int i = 0; i < 4; ++i) {
        CX[i] = CY[i] = CZ[i] = 0;
        for (int j = 0; j < 4; ++j) {
            CX[i] += M.M[i][j] * G.P[j].x;
            CY[i] += M.M[i][j] * G.P[j].y;
            CZ[i] += M.M[i][j] * G.P[j].z;
        }
    }
}

// ---- line walk ----

std::vector<TPoint> LineWalk(int x1, int y1, int x2, int y2)
{
    std::vector<TPoint> out;
    if (x1 == x2 && y1 == y2) {
        out.push_back({x1, y1});
        return out;
    }
    // A straight run leaves out its end pixel: (0, 0) to (3, 0) gives x = 0, 1, 2.
    if (y1 == y2 || x1 == x2) {
        const bool horizontal = y1 == y2;
        const int step = horizontal ? (x2 > x1 ? 1 : -1) : (y2 > y1 ? 1 : -1);
        const int n = horizontal ? std::abs(x2 - x1) : std::abs(y2 - y1);
        out.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            out.push_back(horizontal ? TPoint{x1 + i * step, y1} : TPoint{x1, y1 + i * step});
        return out;
    }
    // Widened before subtracting, because the difference of two ints may not fit an int.
    const long long dxAll = (long long)x2 - x1, dyAll = (long long)y2 - y1;
    const bool alongX = std::llabs(dxAll) >= std::llabs(dyAll);
    // Walk from the lower end of the longer axis.
    bool reversed = alongX ? dxAll < 0 : dyAll < 0;
    int sx = x1, sy = y1, ex = x2, ey = y2;
    // Walking from the lower end resolves ties alike in both directions, so a slanted line covers
    // the same pixels whichever end comes first; the reversal at the end only restores the
    // caller's order.
    if (reversed) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
    const long long longLen = alongX ? (long long)ex - sx : (long long)ey - sy;
    const long long shortDelta = alongX ? (long long)ey - sy : (long long)ex - sx;
    const int shortStep = shortDelta > 0 ? 1 : -1;
    const long long shortLen = std::llabs(shortDelta);
    // The sign of err tells whether the next pixel steps along the short axis. For (0, 0) to (3,
    // 1) it starts at 2 - 3 = -1 and runs -1, 1, -3, -1, which gives (0, 0), (1, 0), (2, 1), (3,
    // 1).
    long long err = 2 * shortLen - longLen;
    long long s = alongX ? sy : sx;
    out.reserve(size_t(longLen + 1));
    for (long long i = 0; i <= longLen; ++i) {
        const long long l = (alongX ? sx : sy) + i;
        out.push_back(alongX ? TPoint{int(l), int(s)} : TPoint{int(s), int(l)});
        if (err > 0) {
            s += shortStep;
            err += 2 * (shortLen - longLen);
        } else {
            err += 2 * shortLen;
        }
    }
    if (reversed)
        std::reverse(out.begin(), out.end());
    return out;
}

// ---- nodes ----

TTriplePoint TTriplePoint::CreateFromText(const QString& text)
{
    // Empty fields are kept by the split, so a gap does not shift the later values: "1,,3" gives
    // pt0 (1, 0) and pt1 (3, 0). Fields after the seventh are ignored.
    const QStringList fields = text.split(u',');
    float v[6] = {};
    for (int i = 0; i < 6 && i < fields.size(); ++i) {
        bool ok = false;
        const double d = fields[i].toDouble(&ok); // C locale: a point as separator
        if (ok && std::isfinite(d) && std::fabs(d) <= kMaxTextCoordinate)
            v[i] = float(d);
    }
    std::uint8_t style = 0;
    if (fields.size() > 6) {
        bool ok = false;
        const int s = fields[6].trimmed().toInt(&ok);
        if (ok)
            style = std::uint8_t(s);
    }
    return TTriplePoint({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, style);
}

QString TTriplePoint::ToText() const
{
    // Two decimals make the text lossy: a coordinate of 1.234 is written as 1.23 and reads back as
    // that.
    const auto n = [](float f) { return QString::number(double(f), 'f', 2); };
    return QStringList{n(pt0.X), n(pt0.Y), n(pt1.X), n(pt1.Y), n(pt2.X), n(pt2.Y),
                       QString::number(Style)}
        .join(u',');
}

void TBezierStore::CopyPointsTo(std::vector<TTriplePoint>& list) const
{
    const size_t n = std::min(list.size(), FPoints.size());
    for (size_t i = 0; i < n; ++i)
        list[i] = FPoints[i];
}

// ---- manager: nodes and properties ----

void TBezierManager::Clear()
{
    // The selection is reset directly rather than through SetSelIndex, so OnSelChanged is not
    // called.
    FCtrlPts.clear();
    FSelecting = -1;
    FSelControl = -1;
}

TTriplePoint& TBezierManager::Add(TPoint p0, TPoint p1, TPoint p2, std::uint8_t style)
{
    return AddNode(TTriplePoint({float(p0.X), float(p0.Y)}, {float(p1.X), float(p1.Y)},
                                {float(p2.X), float(p2.Y)}, style));
}

TTriplePoint& TBezierManager::AddNode(const TTriplePoint& node)
{
    FCtrlPts.push_back(node);
    return FCtrlPts.back();
}

void TBezierManager::SetSelIndex(int index)
{
    // Selecting the current index again leaves FSelControl as it was, so callers that need the
    // node itself held set it to 0 themselves. The index is not range checked here; Node() returns
    // null for one outside the list.
    if (index == FSelecting)
        return;
    FSelecting = index;
    FSelControl = 0;
    // Called after both fields are set, so the handler reads the new selection.
    if (OnSelChanged)
        OnSelChanged(this);
}

std::uint8_t TBezierManager::SelStyle() const
{
    const TTriplePoint* n = Node(FSelecting);
    // Without a selected node the result is 0, the same value as a corner.
    return n ? n->Style : 0;
}

void TBezierManager::SetSelStyle(std::uint8_t style)
{
    if (TTriplePoint* n = Node(FSelecting))
        n->Style = style;
}

// ---- flattening and the pixel walk ----

std::vector<TPointF> TBezierManager::flatten(int i) const
{
    const TTriplePoint& a = FCtrlPts[size_t(i)];
    const TTriplePoint& b = FCtrlPts[size_t(i) + 1];
    TCurvA c;
    // A segment leaves its first node by pt1 and enters the next by pt2, so the first node's pt2
    // and the last node's pt1 shape nothing.
    c.G.P[0] = {a.pt0.X, a.pt0.Y, 0};
    c.G.P[1] = {a.pt1.X, a.pt1.Y, 0};
    c.G.P[2] = {b.pt2.X, b.pt2.Y, 0};
    c.G.P[3] = {b.pt0.X, b.pt0.Y, 0};
    c.CalcCoef();
    std::vector<TPointF> pts;
    pts.reserve(size_t(FSmoothingRate) + 2);
    pts.push_back(a.pt0);
    // The start is already in the list and t = 0 yields it again, so a rate of 10 gives 12 points.
    // SetSmoothing keeps the rate at 1 or more, which the division needs.
    for (int k = 0; k <= FSmoothingRate; ++k) {
        const float t = float(k) / float(FSmoothingRate);
        pts.push_back({c.CalcX(t), c.CalcY(t)});
    }
    return pts;
}

void TBezierManager::walkSegment(int i, const std::function<void(int, int)>& proc) const
{
    const std::vector<TPointF> pts = flatten(i);
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
        const int x1 = toPixel(pts[k].X), y1 = toPixel(pts[k].Y);
        const int x2 = toPixel(pts[k + 1].X), y2 = toPixel(pts[k + 1].Y);
        // Each piece drops its end pixel because the next piece starts on it; otherwise joints
        // would be reported twice. The doubled first point of flatten makes a piece whose only
        // pixel is its end, so it reports nothing.
        for (const TPoint& p : LineWalk(x1, y1, x2, y2))
            if (!(p.X == x2 && p.Y == y2))
                proc(p.X, p.Y);
    }
}

void TBezierManager::DrawDDA(const std::function<void(int, int)>& proc) const
{
    for (int i = 0; i + 1 < Count(); ++i)
        walkSegment(i, proc);
}

TRect TBezierManager::GetBoundRect() const
{
    if (FCtrlPts.empty())
        return {};
    // Seeding with the first node rather than zeros keeps the origin out of the bounds, and a lone
    // node, for which DrawDDA reports nothing, still gets a rectangle at its own position.
    const int x0 = toPixel(FCtrlPts[0].pt0.X), y0 = toPixel(FCtrlPts[0].pt0.Y);
    TRect r{x0, y0, x0, y0};
    DrawDDA([&r](int x, int y) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x);
        r.Bottom = std::max(r.Bottom, y);
    });
    return r;
}

bool TBezierManager::PtOnBezierCurves(int x, int y, int& idx) const
{
    for (int i = 0; i + 1 < Count(); ++i) {
        bool hit = false;
        // The callback cannot stop the walk, so a segment is walked to its end even after a hit.
        // The caller's idx is written only on success.
        walkSegment(i, [&](int px, int py) {
            if (std::abs(px - x) <= 2 && std::abs(py - y) <= 2)
                hit = true;
        });
        if (hit) {
            idx = i;
            return true;
        }
    }
    return false;
}

// ---- drawing ----

QPointF TBezierManager::toScreen(TPointF p) const
{
    return QPointF(double(p.X) * FScale + FOrigin.X, double(p.Y) * FScale + FOrigin.Y);
}

void TBezierManager::drawNodes(TCanvas& canvas) const
{
    const double size = FControlPointSize;
    // Half the pen width is taken off each side so that the outline stays inside the marker: size
    // 8 at scale 2 gives an ellipse 6 across, and the pen of 2 brings it back to 8.
    const double inset = FScale / 2.0;
    for (int i = 0; i < Count(); ++i) {
        const QPointF c = toScreen(FCtrlPts[size_t(i)].pt0);
        QPainterPath circle;
        circle.addEllipse(QRectF(c.x() - size / 2 + inset, c.y() - size / 2 + inset, size - 2 * inset,
                                 size - 2 * inset));
        canvas.Fill.Color = i == FSelecting ? 0xFFFF0000u : 0xFFFFFFFFu;
        canvas.FillPath(circle, 1);
        canvas.Stroke = TStrokeBrush{FControlPointColor, FScale, TStrokeDash::Solid};
        canvas.DrawPath(circle, 1);
    }
}

void TBezierManager::drawHandles(TCanvas& canvas) const
{
    const TTriplePoint* n = Node(FSelecting);
    if (!n)
        return;
    QPainterPath line(toScreen(n->pt1));
    line.lineTo(toScreen(n->pt0));
    line.lineTo(toScreen(n->pt2));
    canvas.Stroke = TStrokeBrush{FControlLineColor, 1, TStrokeDash::Dot};
    canvas.DrawPath(line, 1);
    // Replaces the dotted pen of the connecting line, which would otherwise outline the squares
    // too.
    canvas.Stroke = TStrokeBrush{FControlLineColor, 1, TStrokeDash::Solid};
    canvas.Fill.Color = 0xFFFFFFFFu;
    const double size = FControlPointSize;
    for (TPointF h : {n->pt1, n->pt2}) {
        const QPointF c = toScreen(h);
        const QRectF square(c.x() - size / 2, c.y() - size / 2, size, size);
        canvas.FillRect(square, 1);
        canvas.DrawRect(square, 1);
    }
}

void TBezierManager::DrawCtrlPoints(TCanvas& canvas) const
{
    canvas.SaveState();
    drawNodes(canvas);
    drawHandles(canvas);
    canvas.RestoreState();
}

void TBezierManager::Draw(TCanvas& canvas) const
{
    canvas.SaveState();
    // A single node has no segment to draw, so it shows up only while a task is active.
    if (Count() == 1) {
        if (FCurrentTask != NoTask) {
            drawNodes(canvas);
            drawHandles(canvas);
        }
    } else if (Count() >= 2) {
        canvas.Stroke = TStrokeBrush{FLineColor, float(FLineWidth) * FScale, TStrokeDash::Solid};
        for (int i = 0; i + 1 < Count(); ++i) {
            const std::vector<TPointF> pts = flatten(i);
            for (size_t k = 0; k + 1 < pts.size(); ++k)
                canvas.DrawLine(toScreen(pts[k]), toScreen(pts[k + 1]), 1);
        }
        // Handles come first here so that the node markers lie on top of the lines meeting at
        // them.
        if (FCurrentTask != NoTask) {
            drawHandles(canvas);
            drawNodes(canvas);
        }
        if (FCurrentTask == RotateCurve) {
            // The box is the region stored when the task began, turned by the angle so far. Bounds
            // of the nodes as they are now would stay upright and change size during the turn.
            const TRect& r = FStorer.FRegion;
            const TPointF c = centreOf(r);
            QPolygonF box;
            for (TPointF p : {TPointF(float(r.Left), float(r.Top)), TPointF(float(r.Right), float(r.Top)),
                              TPointF(float(r.Right), float(r.Bottom)), TPointF(float(r.Left), float(r.Bottom))})
                box << toScreen(RotatePointAround(c, p, FCurrentAngle));
            QPainterPath outline;
            outline.addPolygon(box);
            outline.closeSubpath();
            canvas.Stroke = TStrokeBrush{0xFF000000u, 1, TStrokeDash::DashDot};
            canvas.DrawPath(outline, 1);
        }
    }
    canvas.RestoreState();
}

// ---- mouse ----

bool TBezierManager::hitSquare(TPointF p, int x, int y) const
{
    // Half-open on both axes: with a size of 8, a node at 10 is hit from 6 to 13 but not at 14.
    const int h = FControlPointSize / 2;
    return double(x) >= double(p.X) - h && double(x) < double(p.X) + h && double(y) >= double(p.Y) - h
        && double(y) < double(p.Y) + h;
}

int TBezierManager::hitNode(int x, int y) const
{
    // Where markers overlap, the node with the lowest index wins.
    for (int i = 0; i < Count(); ++i)
        if (hitSquare(FCtrlPts[size_t(i)].pt0, x, y))
            return i;
    return -1;
}

int TBezierManager::hitSelectedPart(int x, int y) const
{
    const TTriplePoint* n = Node(FSelecting);
    if (!n)
        return -1;
    // The node is tested before its handles, so handles lying on it cannot be picked by position;
    // MoveCurve reaches them with Shift or Ctrl.
    if (hitSquare(n->pt0, x, y))
        return 0;
    if (hitSquare(n->pt1, x, y))
        return 1;
    if (hitSquare(n->pt2, x, y))
        return 2;
    return -1;
}

// Records what the following moves will act on. The result does not always tell: pressing on the
// curve in MoveCurve starts CurveMoving yet returns Nothing.
int TBezierManager::MouseDown(int x, int y, Qt::KeyboardModifiers state)
{
    FMouseDowned = true;
    FPreMousePos = {x, y};
    FCurrentMouseTask = 0;
    switch (FCurrentTask) {
    case EditNodes: {
        const int hit = hitNode(x, y);
        if (hit >= 0) {
            SetSelIndex(hit);
            FSelControl = 0;
        } else if (const int part = hitSelectedPart(x, y); part >= 0) {
            FSelControl = part;
        } else {
            const TPointF p{float(x), float(y)};
            // All three points start on the click with style 1, and the outgoing handle is held,
            // so dragging on pulls out a symmetric pair of handles in the same gesture.
            AddNode(TTriplePoint(p, p, p, 1));
            FSelecting = Count() - 1; // no change event for a node just made
            FSelControl = 1;
        }
        FCurrentMouseTask = Dragging;
        return NodeSelected;
    }
    case MoveCurve: {
        const int hit = hitNode(x, y);
        if (hit >= 0 && hit != FSelecting) {
            SetSelIndex(hit);
            FSelControl = 0;
        } else if (FSelecting >= 0) {
            const int part = hitSelectedPart(x, y);
            // On the node itself, Shift picks the outgoing and Ctrl the incoming handle, with
            // Shift winning if both are down. This is how handles collapsed onto the node are
            // pulled out.
            if (part == 0)
                FSelControl = (state & Qt::ShiftModifier) ? 1 : (state & Qt::ControlModifier) ? 2 : 0;
            else if (part > 0)
                FSelControl = part;
            else {
                // Clears the selection, so the same press goes on to the curve test below and can
                // start moving the whole curve. FSelControl is set afterwards because SetSelIndex
                // leaves it at 0.
                SetSelIndex(-1);
                FSelControl = -1;
            }
        }
        if (FSelecting >= 0) {
            FCurrentMouseTask = Dragging;
            return Dragging;
        }
        int idx = 0;
        if (PtOnBezierCurves(x, y, idx))
            FCurrentMouseTask = CurveMoving;
        return Nothing;
    }
    case InsertNode: {
        int idx = 0;
        if (PtOnBezierCurves(x, y, idx)) {
            const TPointF prev = FCtrlPts[size_t(idx)].pt0;
            const float fx = float(x), fy = float(y);
            const TPointF p0(fx, fy);
            // The outgoing handle points diagonally away from the segment's first node: with that
            // node at (0, 0), a click at (50, 20) gives handles (60, 30) and (40, 10).
            const TPointF p1(fx + (fx >= prev.X ? 10.0f : -10.0f), fy + (fy >= prev.Y ? 10.0f : -10.0f));
            FCtrlPts.insert(FCtrlPts.begin() + idx + 1, TTriplePoint(p0, p1, mirror(p0, p1), 1));
            // The new index may equal the old selection, and SetSelIndex would then return without
            // resetting the control or calling OnSelChanged.
            FSelecting = -2; // makes the selection below a change
            SetSelIndex(idx + 1);
            SetTask(MoveCurve);
        }
        return Nothing;
    }
    case RotateCurve:
        FCurrentMouseTask = Rotating;
        return Rotating;
    default:
        return Nothing;
    }
}

// Keeps the handle that was not dragged in line with the one that was. Styles other than 1 and 2
// leave it alone, so a corner's handles move independently.
void TBezierManager::followHandle(TTriplePoint& n, int moved)
{
    TPointF& handle = moved == 1 ? n.pt1 : n.pt2;
    TPointF& other = moved == 1 ? n.pt2 : n.pt1;
    if (n.Style == 1)
        other = mirror(n.pt0, handle);
    else if (n.Style == 2)
        other = PointOppositeTo(n.pt0, handle, other);
}

int TBezierManager::MouseMove(int x, int y, Qt::KeyboardModifiers)
{
    if (!FMouseDowned)
        return Nothing;
    const TPoint prev = FPreMousePos;
    FPreMousePos = {x, y};
    switch (FCurrentMouseTask) {
    case CurveMoving: {
        // Moves by the step since the last event, not since the press: from (100, 50) to (103, 48)
        // every point shifts by (3, -2).
        const TPointF d(float(x - prev.X), float(y - prev.Y));
        for (TTriplePoint& n : FCtrlPts) {
            n.pt0 = n.pt0 + d;
            n.pt1 = n.pt1 + d;
            n.pt2 = n.pt2 + d;
        }
        return CurveMoving;
    }
    case Rotating: {
        const TPointF c = centreOf(FStorer.FRegion);
        // Adds up the turn since the snapshot, over several drags if need be, because MouseUp does
        // not reset it.
        FCurrentAngle += LineAngle(c.X, c.Y, float(x), float(y))
            - LineAngle(c.X, c.Y, float(prev.X), float(prev.Y));
        // Each move starts again from the stored nodes and applies the whole angle, so rounding
        // does not build up. Without the restore, the accumulated angle would be applied on top of
        // the earlier turns.
        FStorer.CopyPointsTo(FCtrlPts);
        for (TTriplePoint& n : FCtrlPts) {
            n.pt0 = RotatePointAround(c, n.pt0, FCurrentAngle);
            n.pt1 = RotatePointAround(c, n.pt1, FCurrentAngle);
            n.pt2 = RotatePointAround(c, n.pt2, FCurrentAngle);
        }
        return Rotating;
    }
    case Dragging: {
        TTriplePoint* n = Node(FSelecting);
        if (!n)
            return Nothing;
        const TPointF p{float(x), float(y)};
        if (FSelControl == 0) {
            // Taken before pt0 changes, since both handles must shift by the same amount to keep
            // the shape around the node.
            const TPointF d = p - n->pt0;
            n->pt0 = p;
            n->pt1 = n->pt1 + d;
            n->pt2 = n->pt2 + d;
        } else if (FSelControl == 1 || FSelControl == 2) {
            (FSelControl == 1 ? n->pt1 : n->pt2) = p;
            followHandle(*n, FSelControl);
        } else {
            return Nothing;
        }
        return Dragging;
    }
    default:
        return Nothing;
    }
}

int TBezierManager::MouseUp(int, int, Qt::KeyboardModifiers)
{
    FMouseDowned = false;
    FCurrentMouseTask = 0;
    // In MoveCurve the node stays selected but no part of it is held; in the other tasks
    // FSelControl keeps its value.
    if (FCurrentTask == MoveCurve)
        FSelControl = -1;
    // This is the current Task, not a Result as in MouseDown and MouseMove.
    return FCurrentTask;
}

// Nodes, region and angle belong together: the angle counts from these nodes about the centre of
// this region, so replacing one alone would make the next rotation jump.
void TBezierManager::refreshStore()
{
    FStorer.CopyPointsFrom(FCtrlPts);
    FStorer.FRegion = GetBoundRect();
    FCurrentAngle = 0;
}

void TBezierManager::SetTask(int task)
{
    FCurrentTask = task;
    // Setting RotateCurve again while it is active takes the present shape as the new start and
    // puts the angle back to 0.
    if (task == RotateCurve)
        refreshStore();
}

// ---- shapes and node edits ----

void TBezierManager::CreateEllipse(float x, float y, float w, float h, bool append)
{
    // With append, the old nodes stay and a segment joins the last of them to the ellipse's left
    // node, since neighbours in the list are always connected.
    if (!append)
        Clear();
    const float rx = w / 2, ry = h / 2;
    const auto node = [this](TPointF p0, TPointF p1) { AddNode(TTriplePoint(p0, p1, mirror(p0, p1), 1)); };
    // (x, y) is the centre. The nodes run left, bottom, right, top on a y-down screen, each pt1
    // pointing towards the next node.
    node({x - rx, y}, {x - rx, y + kKappa * ry});
    node({x, y + ry}, {x + kKappa * rx, y + ry});
    node({x + rx, y}, {x + rx, y - kKappa * ry});
    node({x, y - ry}, {x - kKappa * rx, y - ry});
    // Four nodes make only three segments, so the left node is repeated to close the outline.
    // Counting back from the end finds it even after appended nodes.
    AddNode(TTriplePoint(FCtrlPts[FCtrlPts.size() - 4]));
    if (FCurrentTask == RotateCurve)
        refreshStore();
}

void TBezierManager::DeleteSelecting()
{
    // Erased before the selection changes, so that an OnSelChanged handler already sees the
    // shorter list.
    if (Node(FSelecting))
        FCtrlPts.erase(FCtrlPts.begin() + FSelecting);
    SetSelIndex(-1);
}

void TBezierManager::HardPointSelected()
{
    if (TTriplePoint* n = Node(FSelecting))
        n->pt1 = n->pt2 = n->pt0;
}

void TBezierManager::SmoothPointSelected()
{
    TTriplePoint* n = Node(FSelecting);
    if (!n)
        return;
    // Handles count as collapsed within 2 units of the node; if either is further out, the node is
    // left alone and its existing handles survive.
    const auto close = [n](TPointF h) { return LineLength(n->pt0.X, n->pt0.Y, h.X, h.Y) <= 2; };
    if (!close(n->pt1) || !close(n->pt2))
        return;
    // The first node has no predecessor and uses -10 on both axes. Otherwise pt1 points away from
    // the previous node: (50, 20) after (80, 0) gets pt1 (40, 30) and pt2 (60, 10).
    float sx = -10, sy = -10;
    if (FSelecting > 0) {
        const TPointF prev = FCtrlPts[size_t(FSelecting) - 1].pt0;
        sx = n->pt0.X >= prev.X ? 10.0f : -10.0f;
        sy = n->pt0.Y >= prev.Y ? 10.0f : -10.0f;
    }
    n->pt1 = {n->pt0.X + sx, n->pt0.Y + sy};
    n->pt2 = mirror(n->pt0, n->pt1);
}

void TBezierManager::Transform()
{
    // The centre is fixed before any point moves. The result replaces the nodes, so repeated calls
    // add up.
    const TRect r = GetBoundRect();
    const long double cx = (r.Left + r.Right) / 2.0L, cy = (r.Top + r.Bottom) / 2.0L;
    const auto map = [&](TPointF& p) {
        const long double dx = p.X - cx, dy = p.Y - cy;
        p = {float(cx + FAffine.M[0][0] * dx + FAffine.M[0][1] * dy + FAffine.Tx),
             float(cy + FAffine.M[1][0] * dx + FAffine.M[1][1] * dy + FAffine.Ty)};
    };
    for (TTriplePoint& n : FCtrlPts) {
        map(n.pt0);
        map(n.pt1);
        map(n.pt2);
    }
}

// Takes degrees and overwrites FAffine, translation included. At 90 the offset (10, 0) from the
// centre becomes (0, 10), which is downwards on the screen.
void TBezierManager::Rotate(double angle)
{
    const long double th = angle * 3.14159265358979323846L / 180.0L;
    const long double c = std::cos(th), s = std::sin(th);
    // Clockwise on the y-down screen for a positive angle, as RotatePointAround.
    FAffine.M[0][0] = c;
    FAffine.M[0][1] = -s;
    FAffine.M[1][0] = s;
    FAffine.M[1][1] = c;
    FAffine.Tx = FAffine.Ty = 0;
    Transform();
}

// ---- text ----

QString TBezierManager::ToText() const
{
    QString out;
    for (const TTriplePoint& n : FCtrlPts) {
        out += n.ToText();
        out += u';';
    }
    return out;
}

void TBezierManager::FromText(const QString& text)
{
    Clear();
    // Skipping empty parts keeps the ";" that ToText writes after each node from producing an
    // extra node at the origin.
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts))
        AddNode(TTriplePoint::CreateFromText(part));
}

} // namespace lumora::base
