/*
 * Builds the point list of a motion path and moves a target along it one point per step. The
 * generators, and the readers of stored lists, empty the list before they fill it. TPathWalker
 * works on a target, a path and a moving flag held by reference: StartPathMoving places the target
 * on point 0, PathMovingStep advances the index, and the last step clears the path and fires the
 * end event. Points are kept without the view offset, which the walker adds whenever it places the
 * target. Clearing a path leaves its index as it was, so a new walk has to set it.
 */
#include "scene/core/motion_path.h"

#include "base/core/bytes.h"
#include "base/core/general_types.h"
#include "scene/core/single_float.h"
#include "scene/core/value_text.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace lumora::scene {

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// The generated indexes 0..last that a path keeps with this step, bounded: when more than
// kMaxPathPoints would be kept, the step grows and the last index is kept all the same.
template <typename Keep>
void KeepIndexes(std::int64_t last, int step, Keep keep)
{
    // At least 1, so that the division below cannot be by zero and the loop advances.
    const std::int64_t s0 = std::max(step, 1);
    if (last / s0 + 1 <= kMaxPathPoints) {
        for (std::int64_t g = 0; g <= last; g += s0)
            keep(g);
        return;
    }
    // Rounds last / (kMaxPathPoints - 2) up, which leaves room for index 0 and an added last
    // index. With last = 250000 and step 1 this gives 3: indexes 0 to 249999 make 83334 points,
    // and 250000 is added as one more.
    const std::int64_t s = (last + kMaxPathPoints - 3) / (kMaxPathPoints - 2);
    std::int64_t g = 0;
    for (; g <= last; g += s)
        keep(g);
    // g has run one step past the end, so g - s is the index kept last; the test avoids keeping
    // the end twice.
    if (g - s != last)
        keep(last);
}

// NaN or infinity would spoil the rounding and the angles. The line and wave generators test their
// end points after clearing, so a failure leaves an empty path.
bool Finite(std::initializer_list<float> values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

} // namespace

// ---- TPathItemList ----

QString TPathItemList::ToText() const
{
    // The comma after the last point stays; SetItemsFromText skips the empty piece behind it. An
    // empty list gives an empty string.
    QString s;
    for (const TPathItem& p : FList) {
        s += DGFloatToStr(p.X);
        s += QLatin1Char(':');
        s += DGFloatToStr(p.Y);
        s += QLatin1Char(':');
        s += DGFloatToStr(p.Angle);
        s += QLatin1Char(',');
    }
    return s;
}

void TPathItemList::SetItemsFromText(QStringView text)
{
    FList.clear();
    QString lines = text.toString();
    // Separators become line feeds, so one split reads both the one-line form and text with line
    // breaks. The empty pieces left by a comma or carriage return before a line feed are skipped.
    lines.replace(QLatin1Char(','), QLatin1Char('\n'));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& raw : lines.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        const qsizetype first = line.indexOf(QLatin1Char(':'));
        if (line.isEmpty() || first < 0)
            continue;
        TPathItem p;
        p.X = SaturateToSingle(DGStrToFloatDef(line.left(first), 0));
        const qsizetype second = line.indexOf(QLatin1Char(':'), first + 1);
        if (second >= 0) {
            // For "10:20:90" the colons are at 2 and 5, so Y is the two characters from 3 and the
            // angle is the rest from 6.
            p.Y = SaturateToSingle(DGStrToFloatDef(line.mid(first + 1, second - first - 1), 0));
            p.Angle = SaturateToSingle(DGStrToFloatDef(line.mid(second + 1), 0));
        }
        FList.push_back(p);
    }
}

void TPathItemList::SetItemsFromOldBuffer(QByteArrayView bytes, int count)
{
    FList.clear();
    if (count < 0)
        return;
    // A damaged count cannot read past the bytes the record holds.
    const qsizetype pairs = std::min<qsizetype>({qsizetype(count) + 1, kMaxOldPoints, bytes.size() / 8});
    // count is the highest index, hence the + 1 above. A count of 3 with 20 bytes gives min(4,
    // 1025, 2) = 2 points, and the 4 bytes left over are ignored.
    FList.reserve(static_cast<std::size_t>(pairs));
    for (qsizetype i = 0; i < pairs; ++i) {
        const char* p = bytes.data() + i * 8;
        FList.emplace_back(static_cast<float>(base::readI32(p)), static_cast<float>(base::readI32(p + 4)), 0.0f);
    }
}

// Leaves the point's angle as it was.
void TPathItemList::SetPoint(int index, float x, float y)
{
    if (!Valid(index))
        return;
    FList[static_cast<std::size_t>(index)].X = x;
    FList[static_cast<std::size_t>(index)].Y = y;
}

void TPathItemList::DeleteItem(int index)
{
    if (Valid(index))
        FList.erase(FList.begin() + index);
}

void TPathItemList::DeleteFrom(int index)
{
    if (Valid(index))
        FList.erase(FList.begin() + index, FList.end());
}

std::optional<TPathItem> TPathItemList::ExtractItem(int index)
{
    if (!Valid(index))
        return std::nullopt;
    // Copied before the erase, which moves the following points down into this slot.
    const TPathItem p = FList[static_cast<std::size_t>(index)];
    FList.erase(FList.begin() + index);
    return p;
}

void TPathItemList::Insert(int index, const TPathItem& point)
{
    if (index >= 0 && index <= Count())
        FList.insert(FList.begin() + index, point);
}

// The pointer leads into the vector's storage, so it must not be kept across a call that adds or
// removes points.
const TPathItem* TPathItemList::GetItem(int index) const
{
    return Valid(index) ? &FList[static_cast<std::size_t>(index)] : nullptr;
}

// ---- TDGPathObject ----

void TDGPathObject::Clear() { FPath.Clear(); }

void TDGPathObject::CreateLinear(float x1, float y1, float x2, float y2, int step)
{
    Clear();
    EnableRotating = false;
    if (!Finite({x1, y1, x2, y2}))
        return;
    const std::int64_t ax = base::RoundToInt(x1), ay = base::RoundToInt(y1);
    const std::int64_t bx = base::RoundToInt(x2), by = base::RoundToInt(y2);
    const std::int64_t dx = bx - ax, dy = by - ay;
    float angle = 0;
    if (dx == 0 && dy == 0)
        angle = 0;
    else if (dy == 0)
        angle = dx > 0 ? 0 : 180;
    else if (dx == 0)
        angle = dy > 0 ? 90 : 270;
    else {
        // atan2 gives -180 to 180, and negative results are brought up by a full turn: from (0, 0)
        // to (3, -3) it gives -45, stored as 315.
        double a = std::atan2(double(dy), double(dx)) * kDegreesPerRadian;
        if (a < 0)
            a += 360;
        angle = static_cast<float>(a);
    }
    // The midpoint method runs along the longer axis from its lower end; when that is the
    // far end the kept points are turned round, so the path always begins at (x1, y1).
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t major = xMajor ? dx : dy;
    // Halves are rounded from the end where counting starts, so slanted lines count from the lower
    // end. With step 1, (0, 0) to (2, 1) and its opposite both pass through (1, 1); counted from
    // (2, 1), the middle would be (1, 0). Horizontal and vertical lines have no minor part to
    // round and simply run backwards through signMajor.
    const bool needReverse = major < 0 && dx != 0 && dy != 0;
    const std::int64_t sx = needReverse ? bx : ax, sy = needReverse ? by : ay;
    const std::int64_t gdx = needReverse ? -dx : dx, gdy = needReverse ? -dy : dy;
    const std::int64_t last = std::max(std::llabs(dx), std::llabs(dy));
    const double majorLen = static_cast<double>(last);
    const double minorLen = static_cast<double>(xMajor ? gdy : gdx);
    std::vector<TPathItem> points;
    // g counts whole units along the longer axis. A line of no length has last = 0 and gives one
    // point; the test on last keeps its offset from being 0 / 0.
    KeepIndexes(last, step, [&](std::int64_t g) {
        // The minor coordinate nearest the true line, halves rounded up (the midpoint rule).
        const double off = last == 0 ? 0 : std::floor((2.0 * double(g) * std::fabs(minorLen) + majorLen) / (2.0 * majorLen));
        const double minor = minorLen < 0 ? -off : off;
        const double signMajor = (xMajor ? gdx : gdy) < 0 ? -1.0 : 1.0;
        const double along = signMajor * double(g);
        const double x = double(sx) + (xMajor ? along : minor);
        const double y = double(sy) + (xMajor ? minor : along);
        points.emplace_back(SaturateToSingle(x), SaturateToSingle(y), angle);
    });
    if (needReverse)
        std::reverse(points.begin(), points.end());
    for (const TPathItem& p : points)
        FPath.Add(p);
}

// points must not be this object's own list, since Clear would empty it before the copy. With a
// first point (10, 20) and start (100, 50), everything shifts by (90, 30), so (15, 20) becomes
// (105, 50). EnableRotating is left to the caller.
void TDGPathObject::CreateFromPathMover(const TPathItemList& points, QPointF start)
{
    Clear();
    if (points.Count() == 0)
        return;
    const TPathItem& first = points.Items().front();
    const double dx = start.x() - first.X;
    const double dy = start.y() - first.Y;
    for (const TPathItem& p : points.Items())
        FPath.Add(TPathItem(SaturateToSingle(p.X + dx), SaturateToSingle(p.Y + dy), p.Angle));
}

void TDGPathObject::CreateSineLine(int step, float x1, float y1, float x2, float y2, float amplitude, float period)
{
    Clear();
    if (!Finite({x1, y1, x2, y2}))
        return;
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    // The direction as a turn of the vector (0, -1): 0 up the screen, 90 along +x.
    const double a = std::atan2(dx, -dy);
    const double c = std::cos(a), s = std::sin(a);
    // Without a usable period or amplitude the points lie on the straight line.
    const bool wave = period != 0 && std::isfinite(period) && std::isfinite(amplitude);
    // Two floats can lie further apart than a 64-bit count reaches: the length is bounded
    // first (only every k-th distance is kept of such a line anyway).
    const std::int64_t n = static_cast<std::int64_t>(std::nearbyint(std::min(std::hypot(dx, dy), 1e15)));
    // u is the offset across the line and v the distance along it, turned by a. For a line along
    // +x, c is 0 and s is 1, so the point is (x1 + i, y1 + u): a positive offset goes towards +y.
    // A full wave takes 2 pi times period.
    KeepIndexes(n, step, [&](std::int64_t i) {
        const double u = wave ? double(amplitude) * std::sin(double(i) / period) : 0.0;
        const double v = -double(i);
        FPath.Add(TPathItem(SaturateToSingle(x1 + (u * c - v * s)), SaturateToSingle(y1 + (u * s + v * c)), 0));
    });
    // The kept distances may stop short of the end, so the last point is moved onto it: length 25
    // with step 10 keeps 0, 10 and 20, and the point at 20 becomes (x2, y2).
    if (FPath.Count() > 0)
        FPath.SetPoint(FPath.Count() - 1, x2, y2);
    else
        FPath.Add(TPathItem(x2, y2, 0));
}

void TDGPathObject::SetAngle(float angle)
{
    for (int i = 0; i < FPath.Count(); ++i)
        FPath.GetItem(i)->Angle = angle;
}

void TDGPathObject::CopyToPathMover(TPathItemList& list) const
{
    for (const TPathItem& p : FPath.Items())
        list.Add(p);
}

QPointF TDGPathObject::GetPoint(int index) const
{
    const TPathItem* p = FPath.GetItem(index);
    return p ? QPointF(p->X, p->Y) : QPointF();
}

float TDGPathObject::GetAngle(int index) const
{
    const TPathItem* p = FPath.GetItem(index);
    return p ? p->Angle : 0.0f;
}

// ---- TPathWalker ----

QPointF TPathWalker::StorePoint(int index)
{
    // The offset is read afresh at each placement, so a walk follows a view that scrolls
    // meanwhile.
    const QPointF position = FPath.GetPoint(index) + FTarget.ViewOffset();
    FTarget.StorePosition(position);
    if (FPath.EnableRotating)
        FTarget.SetAngle(FPath.GetAngle(index));
    return position;
}

void TPathWalker::StartPathMoving()
{
    if (FPath.Count() == 0)
        return;
    FPath.SetIndex(0);
    // Set first: the placement's move macro may stop the walk, and that must hold.
    FPathMoving = true;
    FTarget.SetPosition(FPath.GetPoint(0) + FTarget.ViewOffset());
}

// Fires no move event, unlike a walk that reaches its end.
void TPathWalker::StopPathMoving()
{
    FPathMoving = false;
    FPath.Clear();
}

void TPathWalker::PathMovingStep()
{
    const int last = FPath.Count() - 1;
    if (last < 0) {
        // Nothing to walk (a script switched PathMoving on without a path): the walk ends where
        // the object stands, and a script waiting for its end goes on.
        FPathMoving = false;
        FTarget.DoMoveEvent(true, 0, 0);
        return;
    }
    // With three points, the start shows point 0, two steps show points 1 and 2, and the third
    // step ends the walk.
    if (FPath.Index() < last) {
        FPath.SetIndex(FPath.Index() + 1);
        StorePoint(FPath.Index());
        FTarget.NotifyFocusedMoved();
        FTarget.UpdateLocalRect();
        return;
    }
    // The flag and path are reset before the move event; done afterwards, this would wipe a walk
    // started by the macro. StorePoint must come before Clear because it reads the path.
    FPathMoving = false;
    StorePoint(last);
    FPath.Clear();
    FTarget.NotifyFocusedMoved();
    FTarget.UpdateLocalRect();
    // Last: the move macro may start another walk or free the object's path.
    FTarget.DoMoveEvent(true, 0, 0);
}

void TPathWalker::SetPathIndex(int index)
{
    if (FPath.Count() == 0)
        return;
    index = std::clamp(index, 0, FPath.Count() - 1);
    // The current index is left alone even if the object has since been moved off that point.
    if (index == FPath.Index())
        return;
    FPath.SetIndex(index);
    // Read before StorePoint overwrites it, as PositionChanged needs both positions.
    const QPointF old = FTarget.Position();
    const QPointF now = StorePoint(index);
    FTarget.PositionChanged(old, now);
}

void TPathWalker::PathFrom(const TPathItemList& moverPoints, bool rotate)
{
    StopPathMoving();
    FPath.EnableRotating = rotate;
    // Taking the offset off here balances StorePoint adding it: at (130, 50) with offset (30, 0)
    // the path begins at (100, 50) and is shown at (130, 50). The walk is not started here.
    FPath.CreateFromPathMover(moverPoints, FTarget.Position() - FTarget.ViewOffset());
    FPath.SetIndex(0);
}

void TPathWalker::SetMovingValue(bool on)
{
    // A change to true keeps path and index, so the walk goes on from there; with no path, the
    // next step ends it with its event. A change to false drops the path.
    if (on != FPathMoving) {
        FPathMoving = on;
        if (!on)
            FPath.Clear();
        return;
    }
    // Writing the value it already has only tidies up: no points means not moving, otherwise the
    // index is brought into the path.
    if (FPath.Count() == 0)
        FPathMoving = false;
    else
        FPath.SetIndex(std::clamp(FPath.Index(), 0, FPath.Count() - 1));
}

} // namespace lumora::scene
