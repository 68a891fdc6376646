/*
 * Lets the user drag, resize and turn things with the pointer through two controls that share no
 * state: a selection rectangle and an angle dial. In both, a left press starts a drag, moves with
 * the left button held update the geometry or the angle, and the release reports OnChange and
 * clears the drag. Moves without a drag only track which handle is hot. The rectangle does its hit
 * tests and drag arithmetic in unskewed local coordinates, so pointer positions pass through
 * SkewBackward first. Each control paints into an off-screen image larger than itself, because the
 * handles stick out past its edges.
 */
#include "controls/selection_control.h"

#include "base/draw/canvas_painter.h"
#include "platform/os/os.h"

#include <QPainter>

#include <cmath>

namespace lumora::controls {

using H = TSelectionControl::TGrabHandle;

namespace {

// Beyond this the skew's tangent leaves every useful range (90 degrees is infinite).
constexpr float kMaxSkew = 89;
constexpr base::TAlphaColor kDisabledHandle = 0xFF808080u;

QColor Colour(base::TAlphaColor c) { return QColor::fromRgba(c); }

// Maps a direction rather than a point: subtracting the image of the origin cancels the matrix's
// translation, so only its rotation, scale and shear act on v.
QPointF VectorThrough(const QTransform& m, QPointF v) { return m.map(v) - m.map(QPointF(0, 0)); }

} // namespace

TSelectionControl::TSelectionControl(ui::TComponent* owner) : ui::TControl(owner)
{
    SetAutoCapture(true);
}

TSelectionControl::~TSelectionControl() { BeforeDestruction(); }

// A null picture leaves the size as it is. In Paint a picture takes precedence over a bitmap, and
// neither setter clears the other's content.
void TSelectionControl::SetPicture(base::TDEXImage* picture)
{
    FPicture = picture;
    if (picture)
        SetSize(float(picture->Width()), float(picture->Height()));
    Repaint();
}

void TSelectionControl::SetFrameIndex(int index) { if (index != FPictureIndex) { FPictureIndex = index; Repaint(); } }

// A 200 x 100 pixel bitmap with scale 2 makes the control 100 x 50 units. A null bitmap or a scale
// of 0 or less keeps the present size; the scale itself is not stored.
void TSelectionControl::SetBitmap(const QImage& bitmap, float bitmapScale)
{
    FBitmap = bitmap;
    if (!bitmap.isNull() && bitmapScale > 0)
        SetSize(bitmap.width() / bitmapScale, bitmap.height() / bitmapScale);
    Repaint();
}

void TSelectionControl::SetHideSelection(bool on) { if (on != FHideSelection) { FHideSelection = on; Repaint(); } }
void TSelectionControl::SetCanResize(bool on) { if (on != FCanResize) { FCanResize = on; Repaint(); } }
void TSelectionControl::SetLineColor(base::TAlphaColor c) { if (c != FLineColor) { FLineColor = c; Repaint(); } }
void TSelectionControl::SetColor(base::TAlphaColor c) { if (c != FColor) { FColor = c; Repaint(); } }

void TSelectionControl::SetGripSize(float size)
{
    size = std::clamp(size, 1.0f, 20.0f);
    if (size == FGripSize)
        return;
    Repaint(); // the old, larger handles' area
    FGripSize = size;
    Repaint();
}

void TSelectionControl::SetSkew(bool on) { if (on != FSkew) { FSkew = on; Repaint(); } }

// The orientation is kept even while the skew is off, and takes effect once SetSkew turns it on;
// only the repaint depends on FSkew.
void TSelectionControl::SetSkewOrientation(TSkewOrientation o)
{
    if (o == FSkewOrient)
        return;
    FSkewOrient = o;
    if (FSkew)
        Repaint();
}

void TSelectionControl::SetSkewDistance(float degrees)
{
    degrees = std::clamp(degrees, -kMaxSkew, kMaxSkew);
    if (degrees == FSkewDistance)
        return;
    FSkewDistance = degrees;
    if (FSkew)
        Repaint();
}

// Shears about the control's middle line, which therefore stays in place. With a horizontal skew
// of 45 degrees and height 100, x becomes x + y - 50: the top edge shifts by -50, the bottom edge
// by +50. Since tan(-a) = -tan(a) and the other coordinate is unchanged, the matrix for the
// negated angle is the exact inverse, which SkewBackward relies on.
QTransform TSelectionControl::SkewMatrix(double degrees) const
{
    if (!FSkew || FSkewDistance == 0)
        return QTransform();
    const double t = std::tan(degrees * M_PI / 180);
    if (FSkewOrient == TSkewOrientation::skewHorizontal)
        return QTransform(1, 0, t, 1, -t * Height() / 2, 0);
    return QTransform(1, t, 0, 1, 0, -t * Width() / 2);
}

QPointF TSelectionControl::SkewForward(QPointF p) const { return SkewMatrix(FSkewDistance).map(p); }
QPointF TSelectionControl::SkewBackward(QPointF p) const { return SkewMatrix(-FSkewDistance).map(p); }

// Each handle is a square reaching FGripSize to either side of its centre, with the far edge
// excluded: grip 3 on a control 100 wide gives the right handles 97 <= x < 103. The order of the
// tests decides overlaps, so on a small control a middle handle wins over a corner. Paint draws
// the same set of handles, so a change here needs one there.
H TSelectionControl::GetHandleForPoint(QPointF p) const
{
    if (!FCanResize)
        return H::None;
    const double W = Width(), Ht = Height(), G = FGripSize;
    auto in = [&](double cx, double cy) {
        return p.x() >= cx - G && p.x() < cx + G && p.y() >= cy - G && p.y() < cy + G;
    };
    if (!Proportional) {
        if (in(0, Ht / 2)) return H::MiddleLeft;
        if (in(W, Ht / 2)) return H::MiddleRight;
        if (in(W / 2, 0)) return H::MiddleTop;
        if (in(W / 2, Ht)) return H::MiddleBottom;
    }
    if (in(0, 0)) return H::LeftTop;
    if (in(W, 0)) return H::RightTop;
    if (in(W, Ht)) return H::RightBottom;
    if (in(0, Ht)) return H::LeftBottom;
    return H::None;
}

// The handles reach beyond the rectangle, so a point the base class rejects can still hit one.
// Without CanResize no handle matches and the base test alone decides.
bool TSelectionControl::PointInObject(float x, float y) const
{
    if (ui::TControl::PointInObject(x, y))
        return true;
    return GetHandleForPoint(SkewBackward(QPointF(x, y))) != H::None;
}

// Custom bounds count only when they have a positive width and height; otherwise the parent's area
// applies. The null rectangle returned without a parent tells MoveBy not to limit the position.
QRectF TSelectionControl::MovementBounds() const
{
    if (UseCustomBounds && CustomBounds.left() < CustomBounds.right() && CustomBounds.top() < CustomBounds.bottom())
        return CustomBounds;
    if (const ui::TControl* p = Parent())
        return QRectF(0, 0, p->Width(), p->Height());
    return QRectF(); // no canvas to keep inside
}

void TSelectionControl::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    if (!AbsoluteEnabled())
        return;
    ui::TControl::MouseDown(button, shift, x, y);
    // MoveBy measures its offset from this point, so it has to be in the same unskewed coordinates
    // as the positions passed there.
    FDownPos = SkewBackward(QPointF(x, y));
    if (button != ui::TMouseButton::Left)
        return;
    // A control without height keeps ratio 1, so proportional sizes stay finite.
    FRatio = Height() > 0 ? Width() / Height() : 1;
    // The handle is fixed for the whole drag, as is FRatio, so proportional resizing follows the
    // shape at the press and does not drift as the size changes.
    FActiveHandle = GetHandleForPoint(FDownPos);
    FDragging = true;
    // Only a move can be refused, not a resize. The handler receives the point in the parent's
    // coordinates, or absolute ones without a parent. A refusal ends the drag and also keeps the
    // coming release from firing OnChange.
    if (FActiveHandle == H::None && OnStartMoving) {
        QPointF at = LocalToAbsolute(FDownPos);
        if (const ui::TControl* p = Parent())
            at = p->AbsoluteToLocal(at);
        bool continueMove = true;
        OnStartMoving(this, float(at.x()), float(at.y()), continueMove);
        if (!continueMove) {
            FDragging = false;
            FDisableChangeEvent = true;
        }
    }
}

void TSelectionControl::MouseMove(ui::TShiftState shift, float x, float y)
{
    // DisableMoving stops resizing, hot handle tracking and OnTrack too, not only movement.
    if (!AbsoluteEnabled() || DisableMoving)
        return;
    ui::TControl::MouseMove(shift, x, y);
    const QPointF P = SkewBackward(QPointF(x, y));
    if (!FDragging) {
        const H hot = GetHandleForPoint(P);
        if (hot != FHotHandle) {
            FHotHandle = hot;
            Repaint();
        }
        return;
    }
    if (!(shift & ui::ssLeft))
        return;
    if (FActiveHandle != H::None)
        ResizeBy(P);
    else
        MoveBy(P);
    if (OnTrack)
        OnTrack(this);
}

// The control travels with the pointer, so the pressed point keeps its local coordinates and P -
// FDownPos is just what is still to be moved in this step. The offset goes through absolute into
// the parent's coordinates because Position is expressed there: at scale 2 under an unscaled
// parent, a local offset of 5 moves the control by 10.
void TSelectionControl::MoveBy(QPointF P)
{
    const QRectF B = MovementBounds();
    const QPointF old = Position();
    QPointF v = VectorThrough(AbsoluteMatrix(), P - FDownPos);
    if (const ui::TControl* p = Parent())
        v = VectorThrough(p->AbsoluteMatrix().inverted(), v);
    double x = old.x() + v.x(), y = old.y() + v.y();
    if (ParentBounds && !B.isNull()) {
        // The right and bottom limits come last and win when the control is larger than the
        // bounds: width 120 in bounds from 0 to 100 always gives x = -20.
        if (x < B.left()) x = B.left();
        if (y < B.top()) y = B.top();
        if (x + Width() > B.right()) x = B.right() - Width();
        if (y + Height() > B.bottom()) y = B.bottom() - Height();
    }
    // The constraint is applied after the limits, so the locked coordinate keeps its old value
    // exactly, even if a limit had changed it.
    if (Constraint == TSelectionConstrain::Vertical) x = old.x();
    if (Constraint == TSelectionConstrain::Horizontal) y = old.y();
    SetPosition(float(x), float(y));
}

// Works in the old local frame, where the rectangle spans (0, 0) to (W, Ht) and x, y are the new
// places of the dragged edges. The size comes first, then the minimum, then the ratio, and only
// then the position in the parent.
void TSelectionControl::ResizeBy(QPointF P)
{
    double x = P.x(), y = P.y();
    const double W = Width(), Ht = Height(), M = FMinSize;
    double w = W, h = Ht;
    bool leftMoves = false, topMoves = false;
    switch (FActiveHandle) {
    case H::LeftTop:
        // When a size falls below the minimum, the edge is pulled back together with it, so the
        // opposite edge does not move. With W = 100 and M = 15, dragging the left edge to x = 90
        // gives w = 10, which becomes x = 85 and w = 15.
        w = W - x; h = Ht - y; leftMoves = topMoves = true;
        if (h < M) { y = Ht - M; h = M; }
        if (w < M) { x = W - M; w = M; }
        break;
    case H::RightTop:
        w = x; h = Ht - y; topMoves = true;
        if (h < M) { y = Ht - M; h = M; }
        if (w < M) { x = M; w = M; }
        break;
    case H::LeftBottom:
        w = W - x; h = y; leftMoves = true;
        if (h < M) { y = M; h = M; }
        if (w < M) { x = W - M; w = M; }
        break;
    case H::RightBottom:
        w = x; h = y;
        if (h < M) { y = M; h = M; }
        if (w < M) { x = M; w = M; }
        break;
    case H::MiddleLeft:
        w = W - x; leftMoves = true;
        if (w < M) { x = W - M; w = M; }
        break;
    case H::MiddleRight:
        w = x;
        if (w < M) { x = M; w = M; }
        break;
    case H::MiddleTop:
        h = Ht - y; topMoves = true;
        if (h < M) { y = Ht - M; h = M; }
        break;
    case H::MiddleBottom:
        h = y;
        if (h < M) { y = M; h = M; }
        break;
    case H::None:
        return;
    }
    const bool corner = FActiveHandle == H::LeftTop || FActiveHandle == H::RightTop ||
                        FActiveHandle == H::LeftBottom || FActiveHandle == H::RightBottom;
    if (Proportional && corner) {
        const double r = FRatio;
        // Fits the largest rectangle of ratio r into the dragged one. With r = 2, a size of 100 x
        // 30 becomes 60 x 30, and 50 x 40 becomes 50 x 25. If the derived side drops below the
        // minimum, it is raised to M and the other side grows to match.
        if (r * h <= w) {
            h = std::max(h, M);
            w = h * r;
            if (w < M) { w = M; h = M / r; }
        } else {
            w = std::max(w, M);
            h = w / r;
            if (h < M) { h = M; w = M * r; }
        }
        // The moving edges follow the fitted size; the opposite ones stay put.
        if (leftMoves) x = W - w;
        if (topMoves) y = Ht - h;
    }
    const double left = leftMoves ? x : 0;
    const double top = topMoves ? y : 0;
    // Rotation and scale act about a centre given as a fraction of the size, so a new size moves
    // that centre. The new centre is therefore mapped to the parent through the old transform, and
    // the position is worked back from it. Unrotated at scale 1 with centre 0.5, a control at x =
    // 10 and 100 wide, its left edge dragged to 20, has w = 80 and a pivot at 70, so X = 30 and
    // the right edge stays at 110.
    const QPointF c = RotationCenter();
    QPointF pivot = SkewForward(QPointF(left + w * c.x(), top + h * c.y()));
    pivot = LocalToAbsolute(pivot);
    const ui::TControl* parent = Parent();
    if (parent)
        pivot = parent->AbsoluteToLocal(pivot);
    double X = pivot.x() - w * c.x() * Scale().x();
    double Y = pivot.y() - h * c.y() * Scale().y();
    if (parent && ParentBounds) {
        // Cutting at the left or top takes the overhang from the size as well, so the far edge
        // keeps its place: X = -5 with w = 80 becomes X = 0 with w = 75.
        if (X < 0) { w += X; X = 0; }
        if (Y < 0) { h += Y; Y = 0; }
        if (X + w > parent->Width()) w = parent->Width() - X;
        if (Y + h > parent->Height()) h = parent->Height() - Y;
    }
    SetBounds(float(X), float(Y), float(w), float(h));
}

void TSelectionControl::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    if (!AbsoluteEnabled())
        return;
    ui::TControl::MouseUp(button, shift, x, y);
    // A release reports OnChange even when nothing moved. The refusal flag is cleared below, so it
    // holds for one press only.
    if (OnChange && !FDisableChangeEvent)
        OnChange(this);
    FActiveHandle = H::None;
    FDisableChangeEvent = false;
    FDragging = false;
}

void TSelectionControl::DoMouseLeave()
{
    ui::TControl::DoMouseLeave();
    FHotHandle = H::None;
    Repaint();
}

void TSelectionControl::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    if (FHideSelection)
        return;
    // The face covers the skewed rectangle with a margin, since the handles stick out of
    // the control.
    const float s = os::ScreenScale();
    const double m = FGripSize + 1;
    const QTransform skew = SkewMatrix(FSkewDistance);
    // Skewing can widen the outline, so the margin is added to the bounding box of the skewed
    // rectangle, in local units. The image is made in screen pixels, s per unit, to stay sharp on
    // dense displays.
    const QRectF faceRect = skew.mapRect(LocalRect()).adjusted(-m, -m, m, m);
    QImage face = base::MakeBitmap(base::RoundToInt(faceRect.width() * s), base::RoundToInt(faceRect.height() * s));
    if (face.isNull())
        return;
    {
        base::TPainterCanvas c(&face, base::TCanvasQuality::HighQuality);
        // The leftmost factor applies first: skew, then shift the face's corner to the origin,
        // then scale to pixels. Without skew, with grip 3 and screen scale 2, local (0, 0) goes to
        // (4, 4) and then to pixel (8, 8).
        const QTransform toFace =
            skew * QTransform::fromTranslate(-faceRect.left(), -faceRect.top()) * QTransform::fromScale(s, s);
        c.SetMatrix(toFace);
        const QRectF L = LocalRect();
        // Half a unit of inset keeps the one-unit outline inside the rectangle instead of
        // straddling its edge.
        const QRectF R = L.adjusted(0.5, 0.5, -0.5, -0.5);
        // With an OnPaint handler the built-in content is skipped, but the handles below are still
        // drawn on top.
        if (!OnPaint) {
            if (base::TDEXImage* pic = FPicture.Get()) {
                pic->DrawInRect(&c, L, 100, FPictureIndex, 1, 1);
            } else if (!FBitmap.isNull()) {
                c.DrawBitmap(FBitmap, QRectF(FBitmap.rect()), L, 1, false);
            } else {
                c.Stroke = base::TStrokeBrush{FLineColor, 1, base::TStrokeDash::Dash};
                c.DrawRect(R, 1);
            }
        }
        if (FCanResize) {
            const double G = FGripSize;
            auto handle = [&](H which, QPointF centre) {
                const base::TAlphaColor fill =
                    !AbsoluteEnabled() ? kDisabledHandle : which == FHotHandle ? SelColor : FColor;
                const QRectF sq(centre.x() - G, centre.y() - G, 2 * G, 2 * G);
                c.Fill = base::TFillBrush{fill};
                c.FillRect(sq, 1);
                c.Stroke = base::TStrokeBrush{FLineColor, 1};
                c.DrawRect(sq, 1);
            };
            handle(H::LeftTop, R.topLeft());
            handle(H::RightTop, R.topRight());
            handle(H::LeftBottom, R.bottomLeft());
            handle(H::RightBottom, R.bottomRight());
            if (!Proportional) {
                handle(H::MiddleLeft, QPointF(0, Height() / 2));
                handle(H::MiddleRight, QPointF(Width(), Height() / 2));
                handle(H::MiddleTop, QPointF(Width() / 2, 0));
                handle(H::MiddleBottom, QPointF(Width() / 2, Height()));
            }
        }
    }
    canvas.drawImage(faceRect, face);
}

// ---------------------------------------------------------------- TAngleSelControl

TAngleSelControl::TAngleSelControl(ui::TComponent* owner) : ui::TControl(owner)
{
    SetAutoCapture(true);
}

namespace {

// The tolerance grows with the first angle: 0.0001 near 0, but 0.027 at 270. Whole turns are not
// folded, so 0 and 360 count as different.
bool SameAngle(float a, float b) { return std::fabs(a - b) <= std::max(0.0001f, 0.0001f * std::fabs(a)); }

} // namespace

// Stores the angle as given, without bringing it into the range that dragging produces, and does
// not fire OnChange.
void TAngleSelControl::SetAngle(float degrees)
{
    if (SameAngle(degrees, FAngle))
        return;
    FAngle = degrees;
    Repaint();
}

void TAngleSelControl::SetGripSize(float size)
{
    size = std::clamp(size, 1.0f, 20.0f);
    if (size != FGripSize) {
        FGripSize = size;
        Repaint();
    }
}

// Turns the vector from the centre straight up, half the height long, by the angle; as y grows
// downward, this runs clockwise. At 90 degrees in a 100 x 100 control the handle is at (100, 50),
// the right edge.
QPointF TAngleSelControl::HandleCentre() const
{
    const double a = FAngle * M_PI / 180;
    const double vx = 0, vy = -Height() / 2.0;
    return QPointF(Width() / 2.0 + vx * std::cos(a) - vy * std::sin(a), Height() / 2.0 + vx * std::sin(a) + vy * std::cos(a));
}

bool TAngleSelControl::HandleContains(QPointF p) const
{
    const QPointF c = HandleCentre();
    return p.x() >= c.x() - FGripSize && p.x() < c.x() + FGripSize && p.y() >= c.y() - FGripSize &&
           p.y() < c.y() + FGripSize;
}

// Only the handle's square takes the pointer; the rest of the circle does not count as part of the
// control.
bool TAngleSelControl::PointInObject(float x, float y) const { return HandleContains(QPointF(x, y)); }

void TAngleSelControl::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    if (!AbsoluteEnabled())
        return;
    ui::TControl::MouseDown(button, shift, x, y);
    if (button == ui::TMouseButton::Left) {
        FInHandle = HandleContains(QPointF(x, y));
        FDragging = true;
    }
}

void TAngleSelControl::MouseMove(ui::TShiftState shift, float x, float y)
{
    if (!AbsoluteEnabled())
        return;
    ui::TControl::MouseMove(shift, x, y);
    // During a drag FInHandle is left alone, so the handle keeps its selected colour even when the
    // pointer runs off it.
    if (!FDragging) {
        const bool in = HandleContains(QPointF(x, y));
        if (in != FInHandle) {
            FInHandle = in;
            Repaint();
        }
        return;
    }
    if (!(shift & ui::ssLeft))
        return;
    // atan2 measures from the right, so 90 is added to put 0 at the top. Straight up gives -90 +
    // 90 = 0 and straight left 180 + 90 = 270; just above that the result jumps to nearly -90.
    // Only the direction counts, not the distance from the centre.
    const float a = float(std::atan2(y - Height() / 2.0, x - Width() / 2.0) * 180 / M_PI + 90);
    if (!SameAngle(a, FAngle)) {
        FAngle = a;
        Repaint();
        if (OnChange)
            OnChange(this);
    }
}

void TAngleSelControl::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    if (!AbsoluteEnabled())
        return;
    ui::TControl::MouseUp(button, shift, x, y);
    // Fires once more on release, even if the last move already reported this angle, so a handler
    // must accept repeated values.
    if (OnChange)
        OnChange(this);
    FInHandle = false;
    FDragging = false;
}

void TAngleSelControl::DoMouseLeave()
{
    ui::TControl::DoMouseLeave();
    FInHandle = false;
    Repaint();
}

void TAngleSelControl::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    const float s = os::ScreenScale();
    const double m = FGripSize + 1;
    // The handle's centre lies on the control's edge at some angles, so the face extends past it
    // by the grip and one more unit for the outline.
    const QRectF faceRect(-m, -m, Width() + 2 * m, Height() + 2 * m);
    QImage face = base::MakeBitmap(base::RoundToInt(faceRect.width() * s), base::RoundToInt(faceRect.height() * s));
    if (face.isNull())
        return;
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is drawn to the canvas.
        QPainter p(&face);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(s, s);
        // Translating after scaling makes the margin count in local units, so the drawing below
        // can use the control's own coordinates.
        p.translate(m, m);
        const double side = std::min(Width(), Height());
        p.setOpacity(0.5);
        p.setPen(QPen(Colour(LineColor), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(0, 0, side, side));
        p.setOpacity(1);
        const QPointF c = HandleCentre();
        const QRectF sq(c.x() - FGripSize, c.y() - FGripSize, 2 * FGripSize, 2 * FGripSize);
        p.setBrush(Colour(!AbsoluteEnabled() ? 0xFF808080u : FInHandle ? SelColor : Color));
        p.drawEllipse(sq);
    }
    canvas.drawImage(faceRect, face);
}

} // namespace lumora::controls
