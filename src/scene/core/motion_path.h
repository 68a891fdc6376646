#pragma once
// Motion paths: the points a scene object walks through, one point a frame. `TPathItem` is a
// point with a direction, `TPathItemList` the point list with its text form (the path-mover
// kind stores its drawn path in it), `TDGPathObject` the path an object follows (a straight
// line, a sine wave along a line or a copy of a path mover's points) and `TPathWalker` the
// object's walk along it.
//
// Text form of a point list: per point X ":" Y ":" Angle ",", each number with two decimals
// and "." whatever the locale, nothing between points: "10.00:20.00:0.00,15.00:20.00:0.00,".
// "," separates points, so a number written with a decimal comma splits into two points.
//
// Generated paths are bounded: a line or wave gives at most kMaxPathPoints points (a longer
// one keeps every k-th point and still ends on its end point), a step below 1 is taken as 1,
// and a coordinate that is not finite gives an empty path.
//
// Error model: nothing throws; indexes outside a list are ignored (reads give nothing, or the
// point (0, 0) and angle 0). Main thread only: the walk runs inside the scene's frame step.

#include <QByteArrayView>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace lumora::scene {

inline constexpr int kMaxPathPoints = 100000;

struct TPathItem {
    float X = 0;
    float Y = 0;
    float Angle = 0; // degrees

    TPathItem() = default;
    TPathItem(float x, float y, float angle)
        : X(x), Y(y), Angle(angle)
    {
    }
    // The square of half-side r around the point.
    QRectF BoundRectSize(float r) const { return QRectF(X - r, Y - r, 2 * r, 2 * r); }
    bool operator==(const TPathItem&) const = default;
};

class TPathItemList {
public:
    QString ToText() const;
    // Replaces the points with those of a text form. A piece without ":" gives no point; a
    // piece with one ":" gives only X (Y and the angle 0); numbers that do not read give 0.
    void SetItemsFromText(QStringView text);
    // Replaces the points with count + 1 pairs of little-endian 32-bit integers (x, y) of the
    // older stored form, angle 0: at most kMaxOldPoints and never more than bytes holds; a
    // negative count gives none.
    static constexpr int kMaxOldPoints = 1025;
    void SetItemsFromOldBuffer(QByteArrayView bytes, int count);
    void SetPoint(int index, float x, float y);
    void CopyFrom(const TPathItemList& list) { FList = list.FList; }
    void Clear() { FList.clear(); }
    void Add(const TPathItem& point) { FList.push_back(point); }
    void DeleteItem(int index);
    // Deletes the point at index and all after it.
    void DeleteFrom(int index);
    // Takes the point out of the list.
    std::optional<TPathItem> ExtractItem(int index);
    // Inserts before index; index == Count() appends.
    void Insert(int index, const TPathItem& point);
    const TPathItem* GetItem(int index) const;
    TPathItem* GetItem(int index) { return Valid(index) ? &FList[static_cast<std::size_t>(index)] : nullptr; }
    int Count() const { return static_cast<int>(FList.size()); }
    const std::vector<TPathItem>& Items() const { return FList; }

private:
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    std::vector<TPathItem> FList;
};

class TDGPathObject {
public:
    void Clear();
    // The integer points of the line from (x1, y1) to (x2, y2), both ends included, keeping
    // every step-th generated point, each with the line's direction in degrees (0 along +x,
    // 90 along +y, to 360). Rotation is turned off.
    void CreateLinear(float x1, float y1, float x2, float y2, int step);
    // A copy of points moved so that the first lies on start, angles kept.
    void CreateFromPathMover(const TPathItemList& points, QPointF start);
    // Points along the line from (x1, y1) to (x2, y2), offset across it by
    // amplitude x sin(i / period) at distance i, every step-th distance, angle 0; the last point
    // is (x2, y2). A period of 0 gives no wave.
    void CreateSineLine(int step, float x1, float y1, float x2, float y2, float amplitude, float period);
    // Gives every point that angle.
    void SetAngle(float angle);
    // Appends copies of the path's points to list.
    void CopyToPathMover(TPathItemList& list) const;
    QPointF GetPoint(int index) const;
    float GetAngle(int index) const;
    int Count() const { return FPath.Count(); }
    QPointF CurrentPoint() const { return GetPoint(FIndex); }
    float CurrentAngle() const { return GetAngle(FIndex); }
    int Index() const { return FIndex; }
    void SetIndex(int index) { FIndex = index; }
    const TPathItemList& Path() const { return FPath; }

    // The walker turns to each point's angle.
    bool EnableRotating = false;

private:
    int FIndex = 0;
    TPathItemList FPath;
};

// What the walk needs of the scene object that walks; the scene object base implements it.
class TPathTarget {
public:
    virtual ~TPathTarget() = default;
    virtual QPointF Position() const = 0;
    // Places the object as a move does: move event, collisions, children moved.
    virtual void SetPosition(QPointF position) = 0;
    // Stores the position and nothing else (no event, no collision test, children stay).
    virtual void StorePosition(QPointF position) = 0;
    // After a stored position: the move event and collision tests of a change of position.
    virtual void PositionChanged(QPointF oldPosition, QPointF newPosition) = 0;
    // The Angle property, set as a script sets it.
    virtual void SetAngle(float degrees) = 0;
    // A focused object that takes keys tells its scene that it moved.
    virtual void NotifyFocusedMoved() = 0;
    // The move event with its "$EndPath" flag and deltas.
    virtual void DoMoveEvent(bool endPath, float dx, float dy) = 0;
    virtual void UpdateLocalRect() = 0;
    // The scene's scroll position, or (0, 0) for a locked object.
    virtual QPointF ViewOffset() const = 0;
};

// An object's walk along its path (the object owns one; its PathMoving property is Moving).
// Every step of the walk stores the position directly; only the start and SetPathIndex place
// the object with events, and the end of the walk fires one move event with "$EndPath" set.
class TPathWalker {
public:
    explicit TPathWalker(TPathTarget& target)
        : FTarget(target), FPath(FOwnPath), FPathMoving(FOwnMoving)
    {
    }
    // A walker over a path and moving flag the target keeps itself (the scene object base
    // keeps its path and flag as fields that kinds and scripts read).
    TPathWalker(TPathTarget& target, TDGPathObject& path, bool& moving)
        : FTarget(target), FPath(path), FPathMoving(moving)
    {
    }
    TPathWalker(const TPathWalker&) = delete;
    TPathWalker& operator=(const TPathWalker&) = delete;

    TDGPathObject& Path() { return FPath; }
    const TDGPathObject& Path() const { return FPath; }
    bool Moving() const { return FPathMoving; }

    // From the first point, when the path has points.
    void StartPathMoving();
    void StopPathMoving();
    // One frame of the walk: the next point, or at the last point the end of the walk. A walk
    // of n points takes n - 1 frames; a walk without points ends at once where the object is.
    void PathMovingStep();
    // Jumps to a point (clamped into the path; nothing for an empty path).
    void SetPathIndex(int index);
    // Follows a copy of a path mover's points from where the object stands.
    void PathFrom(const TPathItemList& moverPoints, bool rotate);
    // The PathMoving property written by a script or a stored text.
    void SetMovingValue(bool on);

private:
    // Stores the point at index (plus the offset) and turns to its angle when rotating.
    QPointF StorePoint(int index);

    TDGPathObject FOwnPath;
    bool FOwnMoving = false;
    TPathTarget& FTarget;
    TDGPathObject& FPath;
    bool& FPathMoving;
};

} // namespace lumora::scene
