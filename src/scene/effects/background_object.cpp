/*
 * Keeps a filled, framed rectangle that is painted straight to the scene or, in bitmap mode, first
 * into an off-screen canvas that scripts can draw on. Property text, script codes and setters
 * change the stored values, and the script setters refresh the cached brushes, the bounds or the
 * canvas where those depend on the value. Draw, AbsolutePoint and UpdateLocalRect pick the same
 * transform from FUseBitmap and FSkew, so picture, hit test and bounds must be changed together.
 * While DrawObject stamps another object, FStamping blocks the pen and postpones canvas changes
 * until ApplyDeferredCanvasChange runs at the end.
 */
#include "scene/effects/background_object.h"

#include "base/canvas/dib_canvas.h"
#include "base/draw/dib_context.h"
#include "scene/core/object_geometry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/objects/group_object.h"
#include "scene/objects/record_kind.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

// SetBorderSize clamps to this, and PaintShape clamps again because property text may store any
// 16-bit size.
constexpr int kMaxBorder = 20;
// Deeper than any group a file or a script can build.
constexpr int kMaxHoldDepth = 64;

// Narrows a script's double to a finite float: NaN becomes 0, and infinities and larger values
// stop at the float limits. For example 1e300 becomes about 3.4e38, where a plain cast of a value
// outside the float range would be undefined.
float ToFloat(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? 0.0f : value > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kMax, kMax));
}

// A non-finite stored number reads as the key's default.
float FloatOr(const QString& value, double def)
{
    // Finiteness is tested before ToFloat, which would turn NaN into 0. For a scale with default 1
    // that 0 would make the object degenerate in bitmap mode.
    const double v = DGStrToFloatDef(value, def);
    return std::isfinite(v) ? ToFloat(v) : float(def);
}

std::int32_t RoundInt(double number) { return static_cast<std::int32_t>(RoundToRange(number, INT32_MIN, INT32_MAX)); }

// NaN compares unequal to 0, so without the second test it would switch a flag on.
bool Flag(double number) { return number != 0 && !std::isnan(number); }

float Opacity(int percent) { return float(std::clamp(percent, 0, 100)) / 100.0f; }

} // namespace

TDGObjBackground::TDGObjBackground()
{
    FStyle = kBackgroundKindCode;
    FID = -1;
    FDibStyle = 0;
    // The brushes cache the stored colours in the form the canvas takes. Code that changes FColor
    // or FBorderColor has to refresh the matching brush too.
    FFill.Color = base::ColorToAlpha(FColor);
    FStroke.Color = base::ColorToAlpha(FBorderColor);
    FStroke.Thickness = 1;
}

// Defined here because the header only forward-declares TDibCanvas, and the unique_ptr needs the
// complete type to delete it.
TDGObjBackground::~TDGObjBackground() = default;

void TDGObjBackground::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    // Set again after the base copy, so the object keeps its own kind code whatever kind the
    // source has. A source of another kind gives only its base values.
    FStyle = kBackgroundKindCode;
    const auto* other = dynamic_cast<const TDGObjBackground*>(&source);
    if (!other)
        return;
    SetColor(other->FColor);
    FBorderSize = other->FBorderSize;
    FBorderColor = other->FBorderColor;
    FStroke.Color = base::ColorToAlpha(FBorderColor);
    Fill = other->Fill;
    FAngle = other->FAngle;
    FScaleX = other->FScaleX;
    FScaleY = other->FScaleY;
    FProportional = other->FProportional;
    FCenterPos = other->FCenterPos;
    FSkew = other->FSkew;
    FSkewOrient = other->FSkewOrient;
    FSkewDistance = other->FSkewDistance;
    // A fresh canvas from the painted shape: the source's drawings stay the source's.
    SetUseBitmap(other->FUseBitmap);
    // Angle, scale, centre and skew were assigned directly above, without their setters, so the
    // bounds are computed once here from the complete set.
    UpdateLocalRect();
}

// ---- property text and codes ----

QString TDGObjBackground::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](const char* key, const QString& value) {
        text += QLatin1StringView(key);
        text += value;
        text += QLatin1Char('\r');
    };
    line("Color:", DGColorToStr(FColor));
    line("BorderSize:", QString::number(FBorderSize));
    line("BorderColor:", DGColorToStr(FBorderColor));
    line("Fill:", DGBoolToStr(Fill));
    line("AsBitmap:", DGBoolToStr(FUseBitmap));
    line("Angle:", DGFloatToStr(FAngle));
    line("ScaleX:", DGFloatToStr(FScaleX));
    line("ScaleY:", DGFloatToStr(FScaleY));
    line("Proportional:", DGBoolToStr(FProportional));
    line("CenterX:", DGFloatToStr(FCenterPos.x()));
    line("CenterY:", DGFloatToStr(FCenterPos.y()));
    line("Skew:", DGBoolToStr(FSkew));
    line("Orient:", QString::number(FSkewOrient));
    line("SkewDis:", DGFloatToStr(FSkewDistance));
    return text;
}

void TDGObjBackground::SetPropText(const QString& key, const QString& value)
{
    const auto is = [&](const char* name) { return key == QLatin1StringView(name); };
    // Both colours go through their setters because the brushes must follow them. The other values
    // are written straight to the fields, so the limits of the script setters do not apply to
    // them.
    if (is("Color"))
        SetColor(DGStrToColor(value));
    else if (is("BorderSize"))
        FBorderSize = static_cast<std::int16_t>(std::clamp<std::int32_t>(DGStrToIntDef(value, 0), INT16_MIN, INT16_MAX));
    else if (is("BorderColor"))
        SetBorderColor(DGStrToColor(value));
    else if (is("Fill"))
        Fill = DGStrToBool(value);
    else if (is("AsBitmap"))
        FUseBitmap = DGStrToBool(value);
    else if (is("Angle"))
        FAngle = FloatOr(value, 0);
    else if (is("ScaleX"))
        FScaleX = FloatOr(value, 1);
    else if (is("ScaleY"))
        FScaleY = FloatOr(value, 1);
    else if (is("Proportional"))
        FProportional = DGStrToBool(value);
    else if (is("CenterX"))
        FCenterPos.setX(FloatOr(value, 0.5));
    else if (is("CenterY"))
        FCenterPos.setY(FloatOr(value, 0.5));
    else if (is("Skew"))
        FSkew = DGStrToBool(value);
    else if (is("Orient"))
        FSkewOrient = static_cast<std::uint8_t>(std::clamp<std::int32_t>(DGStrToIntDef(value, 0), 0, 255));
    else if (is("SkewDis"))
        FSkewDistance = FloatOr(value, 0);
    else
        TDGObjBase::SetPropText(key, value);
    // Runs after every key, including those handed to the base, so the canvas follows the mode and
    // size known so far. During a stamp PrepareDrawingCanvas only notes the request, and the
    // canvas in use is not released here.
    if (FUseBitmap)
        PrepareDrawingCanvas();
    else if (FDibCanvas && !FStamping)
        FDibCanvas.reset(); // the canvas lives only in bitmap mode
}

void TDGObjBackground::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    case pcAngle: SetAngle(ToFloat(number)); break;
    case pcColor: SetColor(base::TColor(RoundToRange(number, 0, UINT32_MAX))); break;
    case pcBorderColor: SetBorderColor(base::TColor(RoundToRange(number, 0, UINT32_MAX))); break;
    case pcBorderSize: SetBorderSize(RoundInt(number)); break;
    case pcFill: Fill = Flag(number); break;
    case pcOrientation: SetSkewOrient(RoundInt(number)); break;
    case pcScaleX: SetScaleX(ToFloat(number)); break;
    case pcScaleY: SetScaleY(ToFloat(number)); break;
    case pcSkew: SetSkew(Flag(number)); break;
    case pcSkewDistance: SetSkewDistance(ToFloat(number)); break;
    case pcUseAsBitmap: SetUseBitmap(Flag(number)); break;
    // The centre is stored as a fraction of the size, so 0.5 is the middle. It has no setter of
    // its own, hence the direct refresh of the bounds.
    case pcCenterX:
        FCenterPos.setX(ToFloat(number));
        UpdateLocalRect();
        break;
    case pcCenterY:
        FCenterPos.setY(ToFloat(number));
        UpdateLocalRect();
        break;
    // Only the flag changes here. The two scales become equal at the next SetScaleX or SetScaleY.
    case pcProportional: FProportional = Flag(number); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjBackground::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcAngle: number = FAngle; break;
    case pcColor: number = FColor; break;
    case pcBorderColor: number = FBorderColor; break;
    case pcBorderSize: number = FBorderSize; break;
    case pcFill: number = Fill ? 1 : 0; break;
    case pcOrientation: number = FSkewOrient; break;
    case pcScaleX: number = FScaleX; break;
    case pcScaleY: number = FScaleY; break;
    case pcSkew: number = FSkew ? 1 : 0; break;
    case pcSkewDistance: number = FSkewDistance; break;
    case pcUseAsBitmap: number = FUseBitmap ? 1 : 0; break;
    case pcCenterX: number = FCenterPos.x(); break;
    case pcCenterY: number = FCenterPos.y(); break;
    case pcProportional: number = FProportional ? 1 : 0; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    // The codes handled above all yield a number, so the other two outputs are emptied to leave no
    // stale value with the caller. The default case has already returned with the base's own
    // result.
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjBackground::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcColor, pcFill, pcBorderSize, pcBorderColor, pcUseAsBitmap, pcScaleX, pcScaleY, pcProportional,
                     pcCenterX, pcCenterY})
        AddPropertyName(list, code);
}

// ---- setters ----

void TDGObjBackground::SetColor(base::TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    FFill.Color = base::ColorToAlpha(value);
    // Outside bitmap mode Draw paints from the brush each time, so only a canvas painted earlier
    // needs the new colour.
    if (FUseBitmap)
        RepaintDrawingCanvas();
}

void TDGObjBackground::SetBorderColor(base::TColor value)
{
    if (value == FBorderColor)
        return;
    FBorderColor = value;
    FStroke.Color = base::ColorToAlpha(value);
    // With no border the painted shape does not depend on this colour, and skipping the repaint
    // keeps what scripts have drawn on the canvas.
    if (FUseBitmap && FBorderSize > 0)
        RepaintDrawingCanvas();
}

void TDGObjBackground::SetBorderSize(int value)
{
    if (value == FBorderSize)
        return;
    // A value of 35 is stored as 20 and -3 as 0.
    FBorderSize = static_cast<std::int16_t>(std::clamp(value, 0, kMaxBorder));
    // SetGraphAttr may have widened this same stroke for the pen, while the border is built from
    // frames one pixel thick.
    FStroke.Thickness = 1;
    if (FUseBitmap)
        RepaintDrawingCanvas();
}

void TDGObjBackground::SetUseBitmap(bool on)
{
    if (on == FUseBitmap)
        return;
    FUseBitmap = on;
    if (on) {
        PrepareDrawingCanvas();
    } else if (FStamping) {
        // The stamp in progress still draws through this canvas and its context, so the release
        // waits until the stamp has ended.
        FCanvasChangeDeferred = true;
    } else {
        FDibCanvas.reset();
    }
}

void TDGObjBackground::SetAngle(float value)
{
    // An absolute tolerance, so small steps keep turning at any angle.
    if (std::fabs(value - FAngle) < 0.0001f)
        return;
    FAngle = value;
    UpdateLocalRect();
}

void TDGObjBackground::SetScaleX(float value)
{
    // The limits keep a scale set by script positive and away from zero; mirroring is held
    // separately in the flips. With FProportional set, a request of 8 stores 5 in both scales.
    FScaleX = std::clamp(value, 0.05f, 5.0f);
    if (FProportional)
        FScaleY = FScaleX;
    UpdateLocalRect();
}

void TDGObjBackground::SetScaleY(float value)
{
    FScaleY = std::clamp(value, 0.05f, 5.0f);
    if (FProportional)
        FScaleX = FScaleY;
    UpdateLocalRect();
}

void TDGObjBackground::SetSkew(bool on)
{
    if (on == FSkew)
        return;
    FSkew = on;
    UpdateLocalRect();
}

void TDGObjBackground::SetSkewOrient(int value)
{
    // Zero shears horizontally and any other value vertically, so different non-zero values have
    // the same effect but are stored as given.
    const auto orient = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    if (orient == FSkewOrient)
        return;
    FSkewOrient = orient;
    UpdateLocalRect();
}

void TDGObjBackground::SetSkewDistance(float value)
{
    // The shear uses the tangent of this angle, which grows without bound towards 90 degrees. At
    // 89 it is about 57.3.
    FSkewDistance = std::clamp(value, -89.0f, 89.0f);
    UpdateLocalRect();
}

// ---- the drawing canvas ----

void TDGObjBackground::PrepareDrawingCanvas()
{
    // Resizing would pull the bitmap away from under a running stamp, so the request is only
    // recorded.
    if (FStamping) {
        FCanvasChangeDeferred = true;
        return;
    }
    if (!FDibCanvas) {
        FDibCanvas = std::make_unique<base::TDibCanvas>();
        FDibCanvas->SetScaleFactor(1);
    }
    // Without a positive size the canvas object exists but is neither sized nor painted.
    // SizeChanged calls here again once the size changes.
    if (FWidth > 0 && FHeight > 0) {
        FDibCanvas->SetCanvasSize(FWidth, FHeight);
        RepaintDrawingCanvas();
    }
}

void TDGObjBackground::RepaintDrawingCanvas()
{
    if (FStamping) {
        FCanvasChangeDeferred = true;
        return;
    }
    if (!FDibCanvas || !FDibCanvas->Context())
        return;
    FDibCanvas->BeginScene();
    FDibCanvas->Clear();
    // The shape is painted at the canvas origin without position, angle, scale or skew, which Draw
    // applies later to the whole bitmap. BeginScene and EndScene stay paired even when there is no
    // canvas to paint on.
    if (base::TCanvas* canvas = FDibCanvas->Context()->Canvas())
        PaintShape(*canvas, QPointF(0, 0));
    FDibCanvas->EndScene();
}

void TDGObjBackground::ApplyDeferredCanvasChange()
{
    if (!FCanvasChangeDeferred)
        return;
    FCanvasChangeDeferred = false;
    // FUseBitmap as it stands now decides, not the single requests. If a macro switched the mode
    // off and on again during the stamp, the canvas is kept, resized and repainted.
    if (!FUseBitmap)
        FDibCanvas.reset();
    else
        PrepareDrawingCanvas();
}

void TDGObjBackground::PaintShape(base::TCanvas& canvas, QPointF origin) const
{
    if (FWidth < 1 || FHeight < 1)
        return;
    const float opacity = Opacity(FTrans);
    QRectF r(origin, QSizeF(FWidth, FHeight));
    if (Fill) {
        canvas.Fill = FFill;
        canvas.FillRect(r, opacity);
    }
    // However large the stored border, at most the setter's frames, and none once the
    // rectangle has nothing left inside.
    const int frames = std::clamp<int>(FBorderSize, 0, kMaxBorder);
    // A stroke one pixel wide is centred on its path, so the half-pixel inset puts it on whole
    // pixels inside the edge.
    r.adjust(0.5, 0.5, -0.5, -0.5);
    canvas.Stroke = FStroke;
    // Each frame shrinks the rectangle by one pixel on every side. An object of 10 by 4 with a
    // border of 20 draws frames of 9 by 3 and 7 by 1, then stops because the next height would be
    // -1.
    for (int i = 0; i < frames && r.width() > 0 && r.height() > 0; ++i) {
        canvas.DrawRect(r, opacity);
        r.adjust(1, 1, -1, -1);
    }
}

// ---- geometry ----

bool TDGObjBackground::Degenerate() const
{
    if (FWidth <= 0 || FHeight <= 0 || !std::isfinite(Fx) || !std::isfinite(Fy))
        return true;
    // The comparisons here and below are written negated so that NaN also counts as degenerate.
    if (FSkew && !(std::fabs(FSkewDistance) < 90))
        return true;
    // Scale matters only for an unskewed bitmap, so a zero scale does not hide the object in the
    // other modes.
    if (FUseBitmap && !FSkew && (!(std::fabs(FScaleX) >= 1e-6f) || !(std::fabs(FScaleY) >= 1e-6f)))
        return true;
    return !std::isfinite(FAngle);
}

std::optional<QPointF> TDGObjBackground::AbsolutePoint(float x, float y) const
{
    if (Degenerate())
        return std::nullopt;
    ObjectFrame frame = Frame();
    if (!FUseBitmap || FSkew) {
        // Neither scale nor flips reach the shape or the sheared picture.
        frame.FlipX = 1;
        frame.FlipY = 1;
        const ObjectSkew skew{FSkew, FSkewOrient != 0, FSkewDistance};
        return SceneToLocalSkewedCentered(frame, skew, QPointF(x, y), FAngle);
    }
    return SceneToLocalScaledRotated(frame, FCenterPos, QPointF(x, y), FAngle, FScaleX, FScaleY);
}

void TDGObjBackground::UpdateLocalRect()
{
    ObjectFrame frame = Frame();
    // The same choice of branch as in AbsolutePoint, so that the bounds enclose the shape that hit
    // tests see.
    if (!FUseBitmap || FSkew) {
        frame.FlipX = 1;
        frame.FlipY = 1;
        FLocalRect = SkewedBoundsCentered(frame, ObjectSkew{FSkew, FSkewOrient != 0, FSkewDistance}, FAngle);
    } else {
        FLocalRect = ScaledRotatedBounds(frame, FCenterPos, FAngle, FScaleX, FScaleY);
    }
}

void TDGObjBackground::SizeChanged()
{
    UpdateLocalRect();
    if (FUseBitmap)
        PrepareDrawingCanvas();
}

bool TDGObjBackground::PtInObject(float x, float y) const
{
    const std::optional<QPointF> p = AbsolutePoint(x, y);
    // The far edges are excluded: a width of 100 accepts x from 0 up to, but not including, 100. A
    // degenerate transform has no point and is never hit.
    return p && p->x() >= 0 && p->x() < FWidth && p->y() >= 0 && p->y() < FHeight;
}

// The arguments are offsets from the object's position, so adding Fx and Fy gives the scene point
// PtInObject expects.
bool TDGObjBackground::IsSolidAt(float x, float y) const { return PtInObject(x + Fx, y + Fy); }

bool TDGObjBackground::MouseDown(TGestureInfo&, float x, float y)
{
    if (FIgnoreClick)
        return false;
    const bool down = PtInObject(x, y);
    FLeftDown = down;
    if (down && FFloatWhenClick) {
        // Remembers where inside the object it was grabbed, as the distance of the press from its
        // position.
        FOx = x - Fx;
        FOy = y - Fy;
        if (FParent) {
            FParent->SetCapture(this);
            FParent->SetDragObject(this);
            if (FAutoToFront)
                FParent->BringToFront(*this);
        }
    }
    // Comes after the drag state is set up, so the macro runs with capture and drag object already
    // in place.
    if (down && Macro(ecMouseDown))
        if (const std::optional<QPointF> own = AbsolutePoint(x, y))
            DoMouseDownEvent(float(own->x()), float(own->y()));
    return down;
}

// ---- per tick and drawing ----

void TDGObjBackground::Action()
{
    // The parent group placed the object during this tick.
    if (FParentSetPos) {
        // The mark holds for one tick: the path step is skipped once and resumes at the next call,
        // unless the parent sets the mark again.
        FParentSetPos = false;
        return;
    }
    if (FPathMoving) {
        const float oldX = Fx, oldY = Fy;
        PathMovingStep();
        // Movement is reported only when the step really changed the position.
        if (Fx != oldX || Fy != oldY)
            PositionChanged(oldX, oldY, Fx, Fy);
    }
}

void TDGObjBackground::BeforePlay()
{
    TDGObjBase::BeforePlay();
    if (FUseBitmap)
        PrepareDrawingCanvas();
}

void TDGObjBackground::Draw(base::TDGDibContext& context)
{
    if (!FEnabled || Degenerate())
        return;
    base::TCanvas* canvas = context.Canvas();
    if (!canvas)
        return;
    const double w = FWidth;
    const double h = FHeight;
    const double cx = FCenterPos.x() * w;
    const double cy = FCenterPos.y() * h;
    // Qt applies the factors from left to right: the centre goes to the origin, the turn happens
    // there, and the shape moves to its scene place. The centre therefore lands on (cx + Fx, cy +
    // Fy) at any angle.
    if (FSkew || !FUseBitmap)
        canvas->SetMatrix(QTransform::fromTranslate(-cx, -cy) * QTransform().rotate(FAngle)
                          * QTransform::fromTranslate(cx + Fx, cy + Fy));
    if (FSkew) {
        const bool vertical = FSkewOrient != 0;
        const QSizeF shear = vertical ? QSizeF(0, FSkewDistance) : QSizeF(FSkewDistance, 0);
        // The line through this point stays in place under the shear, so the picture leans evenly
        // to both sides of its middle.
        const QPointF anchor = vertical ? QPointF(FWidth / 2, 0) : QPointF(0, FHeight / 2);
        if (FUseBitmap) {
            if (const QImage* bitmap = FDibCanvas ? FDibCanvas->Bitmap() : nullptr; bitmap && !bitmap->isNull())
                context.DrawSkewMultiply(bitmap, QPointF(0, 0), anchor, shear, std::uint16_t(std::clamp<int>(FTrans, 0, 100)));
        } else {
            const double tx = std::tan(shear.width() * M_PI / 180.0);
            const double ty = std::tan(shear.height() * M_PI / 180.0);
            // Multiplied onto the rotation set above. For a horizontal skew of 45 degrees and an
            // anchor at y 50, tx is 1: the edge at y 0 shifts by -50 and the one at y 100 by +50.
            canvas->MultiplyMatrix(QTransform(1, ty, tx, 1, -tx * anchor.y(), -ty * anchor.x()));
            PaintShape(*canvas, QPointF(0, 0));
        }
    } else if (FUseBitmap) {
        const QImage* bitmap = FDibCanvas ? FDibCanvas->Bitmap() : nullptr;
        if (bitmap && !bitmap->isNull() && bitmap->width() > 0 && bitmap->height() > 0) {
            const double bw = bitmap->width();
            const double bh = bitmap->height();
            const double sw = bw * FScaleX;
            const double sh = bh * FScaleY;
            QTransform m;
            // The bitmap is drawn around the origin, which stands for the chosen centre, so a
            // negative scale mirrors it about that centre. The flip comes before the rotation.
            if (FFlipX == -1 || FFlipY == -1)
                m = QTransform::fromScale(FFlipX == -1 ? -1 : 1, FFlipY == -1 ? -1 : 1);
            m = m * QTransform().rotate(FAngle)
                * QTransform::fromTranslate(Fx + FCenterPos.x() * bw, Fy + FCenterPos.y() * bh);
            canvas->SetMatrix(m);
            // The target is laid out so that the centre falls on the origin. A bitmap 200 wide
            // with centre 0.5 and scale 2 covers x from -200 to 200, and the translation adds Fx +
            // 100.
            canvas->DrawBitmap(*bitmap, QRectF(0, 0, bw, bh),
                               QRectF(-FCenterPos.x() * sw, -FCenterPos.y() * sh, sw, sh), Opacity(FTrans), true);
        }
    } else {
        PaintShape(*canvas, QPointF(0, 0));
    }
    // The context is shared with whatever is drawn next, which must not inherit this transform.
    canvas->SetMatrix(QTransform());
}

// ---- the pen ----

float TDGObjBackground::GraphOpacity() const { return FParent ? Opacity(FParent->GraphOpacity) : 1.0f; }

// The point is kept unmapped and no drawing happens; it becomes the start of the next line, a
// corner of the next bar or ellipse, or the place of a stamp.
void TDGObjBackground::MoveTo(float x, float y) { FGraphPos = QPointF(x, y); }

void TDGObjBackground::SetGraphAttr(base::TColor color, int width)
{
    // These are the brushes PaintShape uses too, while FColor and FBorderColor keep their values.
    // The width is at least 1.
    FFill.Color = base::ColorToAlpha(color);
    FStroke.Color = base::ColorToAlpha(color);
    FStroke.Thickness = float(std::max(width, 1));
}

void TDGObjBackground::LineTo(float x, float y)
{
    if (!FDibCanvas || !FDibCanvas->Context() || FStamping)
        return;
    // Fx and Fy turn the offset into a scene point, and AbsolutePoint undoes the object's
    // transform to reach canvas coordinates. If that fails, the pen stays where it was.
    const std::optional<QPointF> end = AbsolutePoint(x + Fx, y + Fy);
    if (!end)
        return;
    FDibCanvas->BeginScene();
    if (base::TCanvas* canvas = FDibCanvas->Context()->Canvas())
        DrawGraphLine(*canvas, FGraphPos, *end);
    FDibCanvas->EndScene();
    FGraphPos = *end;
}

void TDGObjBackground::DrawGraphLine(base::TCanvas& canvas, QPointF from, QPointF to)
{
    const double t = FStroke.Thickness;
    const double d = std::hypot(to.x() - from.x(), to.y() - from.y());
    const float opacity = GraphOpacity();
    if (t > d) {
        // Too short for a line of that width: a square dot of the width, turned along it.
        const QPointF mid = (from + to) / 2;
        // For two equal points atan2(0, 0) gives 0, so a line of no length still leaves an upright
        // dot. With thickness 10, a line from (0, 0) to (6, 0) becomes a square centred on (3, 0),
        // reaching from x -2 to 8.
        const double angle = std::atan2(to.y() - from.y(), to.x() - from.x()) * 180.0 / M_PI;
        canvas.SetMatrix(QTransform::fromTranslate(-t / 2, -t / 2) * QTransform().rotate(angle)
                         * QTransform::fromTranslate(mid.x(), mid.y()));
        canvas.Fill = FFill;
        canvas.FillRect(QRectF(0, 0, t, t), opacity);
        canvas.SetMatrix(QTransform());
        return;
    }
    canvas.SetMatrix(QTransform());
    canvas.Stroke = FStroke;
    canvas.DrawLine(from, to, opacity);
}

void TDGObjBackground::FillGraphShape(float x, float y, bool ellipse)
{
    if (!FDibCanvas || !FDibCanvas->Context() || FStamping)
        return;
    // Normalising allows the corners in any order: from (50, 40) to (10, 10) gives a 40 by 30
    // rectangle at (10, 10). The pen afterwards moves to the corner given, not to the normalised
    // one.
    const QRectF r = QRectF(FGraphPos, QPointF(x, y)).normalized();
    FDibCanvas->BeginScene();
    if (base::TCanvas* canvas = FDibCanvas->Context()->Canvas()) {
        canvas->SetMatrix(QTransform());
        canvas->Fill = FFill;
        if (ellipse) {
            QPainterPath path;
            path.addEllipse(r);
            canvas->FillPath(path, GraphOpacity());
        } else {
            canvas->FillRect(r, GraphOpacity());
        }
    }
    FDibCanvas->EndScene();
    FGraphPos = QPointF(x, y);
}

void TDGObjBackground::BarTo(float x, float y) { FillGraphShape(x, y, false); }

void TDGObjBackground::EllipseTo(float x, float y) { FillGraphShape(x, y, true); }

void TDGObjBackground::Clear()
{
    if (!FDibCanvas || FStamping)
        return;
    FDibCanvas->BeginScene();
    FDibCanvas->Clear();
    FDibCanvas->EndScene();
}

bool TDGObjBackground::Holds(const TDGObjBase& object, int depth) const
{
    // Compared before the depth test, so a member at the last permitted level is still recognised.
    // Below that level the search ends with false, which also bounds the recursion.
    if (&object == this)
        return true;
    if (depth <= 0)
        return false;
    for (TDGObjBase* member : object.GetSubObjects())
        if (member && Holds(*member, depth - 1))
            return true;
    return false;
}

void TDGObjBackground::DrawObject(TDGObjBase& object, bool transformed)
{
    // Drawing the canvas into itself, or a stamp inside a stamp, would begin the canvas's
    // scene twice.
    if (!FDibCanvas || FStamping || Holds(object, kMaxHoldDepth))
        return;
    base::TDGDibContext* context = FDibCanvas->Context();
    if (!context)
        return;
    QPointF at = FGraphPos;
    if (transformed) {
        const std::optional<QPointF> mapped = AbsolutePoint(float(FGraphPos.x()) + Fx, float(FGraphPos.y()) + Fy);
        if (!mapped)
            return;
        at = *mapped;
    }
    // Set before anything of the stamped object runs, since its macros may call back into this
    // background.
    FStamping = true;
    FDibCanvas->BeginScene();
    base::TCanvas* canvas = context->Canvas();
    if (canvas)
        canvas->SaveState();
    if (auto* group = dynamic_cast<TDGObjGroup*>(&object)) {
        group->DrawGroup(*context, float(at.x()), float(at.y()));
    } else {
        // Placed only for the stamp: no move event, no collision test.
        const float oldX = object.Fx;
        const float oldY = object.Fy;
        const bool shown = object.FEnabled;
        const ObjRef ref = object.Ref();
        object.Fx = float(at.x());
        object.Fy = float(at.y());
        // A hidden object is stamped as well, and its earlier state is put back below.
        object.SetEnabled(true);
        // The reference is tested again after each call that may run macros, because the object
        // may be gone by then. Its fields are restored only while the reference still resolves.
        if (ref.Get())
            object.Draw(*context);
        if (ref.Get()) {
            object.SetEnabled(shown);
            object.Fx = oldX;
            object.Fy = oldY;
        }
    }
    if (canvas)
        canvas->RestoreState();
    FDibCanvas->EndScene();
    // Must be cleared before the deferred change is applied, or PrepareDrawingCanvas would only
    // postpone it again.
    FStamping = false;
    ApplyDeferredCanvasChange();
}

KindInfo BackgroundKindInfo() { return RecordKindInfo<TDGObjBackground>(kBackgroundKindCode); }

} // namespace lumora::scene
