#pragma once
// An interactive editor of a chain of cubic Bezier segments: nodes with two handles each,
// tasks for editing nodes, moving the whole curve, inserting nodes and rotating, drawing on
// a painter, a pixel walk of the flattened curve and a text form of the nodes.
//
// Error model: nothing throws. Indices outside the node list are ignored; the node text
// reads every field it can and takes 0 for the rest.

#include "base/draw/canvas_painter.h"
#include "base/core/general_types.h"
#include "base/core/geometry.h"

#include <QString>

#include <functional>
#include <vector>

namespace lumora::base {

// ---- the power-basis evaluator of one cubic ----

struct T3DPix {
    float x = 0, y = 0, z = 0;
};

// Four control points.
struct TGeometric {
    T3DPix P[4];
    void Def(int i, T3DPix p) { if (i >= 0 && i < 4) P[i] = p; }
    T3DPix Get(int i) const { return (i >= 0 && i < 4) ? P[i] : T3DPix{}; }
};

// A 4 x 4 basis matrix.
struct T4X4Pos {
    float M[4][4] = {};
    void DefBezier();
    void Def(int row, int col, float v) { if (row >= 0 && row < 4 && col >= 0 && col < 4) M[row][col] = v; }
    float Get(int row, int col) const
    {
        return (row >= 0 && row < 4 && col >= 0 && col < 4) ? M[row][col] : 0.0f;
    }
};

class TCurvA {
public:
    TCurvA() { M.DefBezier(); }
    T4X4Pos M;
    TGeometric G;
    float CX[4] = {}, CY[4] = {}, CZ[4] = {};

    // C[i] = sum over j of M[i][j] * G[j], for each axis.
    void CalcCoef();
    float CalcX(float t) const { return eval(CX, t); }
    float CalcY(float t) const { return eval(CY, t); }
    float CalcZ(float t) const { return eval(CZ, t); }

private:
    static float eval(const float* c, float t) { return ((c[0] * t + c[1]) * t + c[2]) * t + c[3]; }
};

// ---- nodes ----

// One node: pt0 the node, pt1 its outgoing and pt2 its incoming control point. Style 0 is
// a corner, 1 a symmetric smooth node, 2 a smooth node with independent handle lengths.
class TTriplePoint {
public:
    TTriplePoint() = default;
    TTriplePoint(TPointF p0, TPointF p1, TPointF p2, std::uint8_t style)
        : pt0(p0), pt1(p1), pt2(p2), Style(style) {}

    // Reads "x0,y0,x1,y1,x2,y2,style": a field that does not parse (or is not a finite
    // coordinate within +-1,000,000) reads as 0, missing trailing fields stay 0.
    static TTriplePoint CreateFromText(const QString& text);
    // The seven values joined by ",", coordinates with two decimals.
    QString ToText() const;

    TPointF pt0, pt1, pt2;
    std::uint8_t Style = 0;

    friend bool operator==(const TTriplePoint&, const TTriplePoint&) = default;
};

// The curve as it was when rotation began.
class TBezierStore {
public:
    void CopyPointsFrom(const std::vector<TTriplePoint>& list) { FPoints = list; }
    // Writes the stored nodes back into the first nodes of the list, as many as both have.
    void CopyPointsTo(std::vector<TTriplePoint>& list) const;

    std::vector<TTriplePoint> FPoints;
    TRect FRegion;
};

// A 2-D affine map: 2 x 2 matrix and translation.
struct TAffine2D {
    long double M[2][2] = {{1, 0}, {0, 1}};
    long double Tx = 0, Ty = 0;
};

class TBezierManager {
public:
    enum Task { NoTask = 0, EditNodes = 1, MoveCurve = 2, InsertNode = 3, RotateCurve = 4 };
    // Results of the mouse operations.
    enum Result { Nothing = 0, NodeSelected = 1, CurveMoving = 2, Rotating = 4, Dragging = 5 };

    void Clear();
    // Appends a node; the reference stays valid until the node list changes.
    TTriplePoint& Add(TPoint p0, TPoint p1, TPoint p2, std::uint8_t style);
    TTriplePoint& AddNode(const TTriplePoint& node);

    // Draws in screen pixels (editor point * Scale + Origin). Stroke and fill of the canvas
    // are left as they were.
    void Draw(TCanvas& canvas) const;
    void DrawCtrlPoints(TCanvas& canvas) const;
    // Calls proc(x, y) for every pixel of the flattened curve, in order along the curve
    // (each piece reports its pixels from its start up to, not including, its end).
    void DrawDDA(const std::function<void(int, int)>& proc) const;

    int MouseDown(int x, int y, Qt::KeyboardModifiers state);
    int MouseMove(int x, int y, Qt::KeyboardModifiers state);
    int MouseUp(int x, int y, Qt::KeyboardModifiers state);
    void SetTask(int task);
    int Task() const { return FCurrentTask; }

    void CreateEllipse(float x, float y, float w, float h, bool append);
    // True when (x, y) lies within 2 pixels on both axes of a pixel of segment idx (the
    // first such segment).
    bool PtOnBezierCurves(int x, int y, int& idx) const;
    void DeleteSelecting();
    void HardPointSelected();
    void SmoothPointSelected();
    // Bounds of every flattened pixel, from the first node on: Right and Bottom are the
    // largest pixel coordinates. Empty without nodes.
    TRect GetBoundRect() const;
    // Maps every node by FAffine about the centre of GetBoundRect().
    void Transform();
    void Rotate(double angle);

    QString ToText() const;
    void FromText(const QString& text);

    // ---- properties ----
    int Count() const { return int(FCtrlPts.size()); }
    const std::vector<TTriplePoint>& Nodes() const { return FCtrlPts; }
    TTriplePoint* Node(int i) { return (i >= 0 && i < Count()) ? &FCtrlPts[size_t(i)] : nullptr; }
    const TTriplePoint* Node(int i) const { return const_cast<TBezierManager*>(this)->Node(i); }
    TPointF FirstPoint() const { return FCtrlPts.empty() ? TPointF() : FCtrlPts.front().pt0; }
    int SelIndex() const { return FSelecting; }
    void SetSelIndex(int index);
    int SelControl() const { return FSelControl; }
    std::uint8_t SelStyle() const;
    void SetSelStyle(std::uint8_t style);
    int Smoothing() const { return FSmoothingRate; }
    void SetSmoothing(int rate) { FSmoothingRate = rate < 1 ? 1 : rate; }
    TAlphaColor LineColor() const { return FLineColor; }
    void SetLineColor(TAlphaColor c) { FLineColor = c; }
    TPoint Origin() const { return FOrigin; }
    void SetOrigin(TPoint p) { FOrigin = p; }
    float Scale() const { return FScale; }
    void SetScale(float s) { FScale = s; }
    double CurrentAngle() const { return FCurrentAngle; }
    const TBezierStore& Storer() const { return FStorer; }
    std::function<void(TBezierManager*)> OnSelChanged;

private:
    // The flattened points of segment i -> i + 1, starting with the segment's start.
    std::vector<TPointF> flatten(int i) const;
    void walkSegment(int i, const std::function<void(int, int)>& proc) const;
    bool hitSquare(TPointF p, int x, int y) const;
    int hitNode(int x, int y) const;
    int hitSelectedPart(int x, int y) const;
    void followHandle(TTriplePoint& n, int moved);
    QPointF toScreen(TPointF p) const;
    void drawHandles(TCanvas& canvas) const;
    void drawNodes(TCanvas& canvas) const;
    void refreshStore();

    std::vector<TTriplePoint> FCtrlPts;
    int FSelecting = -1;
    int FSelControl = -1;
    int FSmoothingRate = 10;
    int FLineWidth = 3;
    TAlphaColor FLineColor = 0xFF000000;
    int FControlPointSize = 8;
    TAlphaColor FControlPointColor = 0xFF000000;
    TAlphaColor FControlLineColor = 0xFF000080;
    int FCurrentTask = 0;
    TPoint FOrigin;
    float FScale = 1;
    TAffine2D FAffine;
    bool FMouseDowned = false;
    int FCurrentMouseTask = 0;
    TPoint FPreMousePos;
    TBezierStore FStorer;
    double FCurrentAngle = 0;
};

// The integer line walk between two pixels: a horizontal or vertical line steps towards the
// end and stops one pixel before it (one pixel when both ends are equal); any other line is
// the midpoint walk along the longer axis, run from its lower end, visiting both ends.
// The pixels are reported in the direction from (x1, y1) to (x2, y2).
std::vector<TPoint> LineWalk(int x1, int y1, int x2, int y2);

} // namespace lumora::base
