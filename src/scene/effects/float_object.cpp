/*
 * Moves, bounces, draws and hit-tests a picture that can be scaled and turned. Each Action either
 * ends or continues a slide, waits out the speed counter, or makes one move, and a move that
 * leaves the region goes through CollideAction, which runs the script event before it reverses,
 * slides and clamps. A slide borrows the object's collision flag, so StartBounce and EndBounce
 * must stay paired. Changes to scale, angle, centre or frame refresh the local rectangle, and
 * drawing and hit tests share one test for unusable geometry.
 */
#include "scene/effects/float_object.h"

#include "base/draw/dib_context.h"
#include "base/image/dex_frames.h"
#include "base/image/dib_object.h"
#include "scene/core/object_geometry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/effects/effect_support.h"
#include "scene/effects/transformed_image.h"
#include "scene/objects/record_kind.h"

#include <algorithm>
#include <cmath>

namespace lumora::scene {

using effects::RoundInt;

namespace {

float FloatOr(QStringView text, float def)
{
    // The text may parse to a number that is not finite; that too gives the default, so it does
    // not enter the geometry.
    const double value = DGStrToFloatDef(text, def);
    return std::isfinite(value) ? static_cast<float>(value) : def;
}

bool Flag(double number) { return number != 0 && !std::isnan(number); }

// A scale that draws and hits something.
bool UsableScale(float s) { return std::isfinite(s) && std::fabs(s) >= 1e-6f; }

} // namespace

TDGObjFloat::TDGObjFloat()
{
    FStyle = kFloatKindCode;
    UpdateLocalRect();
}

// True when position, scale, angle or centre cannot be used for geometry. UpdateLocalRect, Draw
// and PtInObject all ask here, so what is not drawn is not hit either. A negative scale such as -1
// passes, because only its size is tested.
bool TDGObjFloat::Degenerate() const
{
    return !UsableScale(FScaleX) || !UsableScale(FScaleY) || !std::isfinite(FAngle) || !std::isfinite(Fx)
        || !std::isfinite(Fy) || !std::isfinite(FCenterPos.x()) || !std::isfinite(FCenterPos.y());
}

void TDGObjFloat::UpdateLocalRect()
{
    if (FScaleX != 0 && FScaleY != 0 && !Degenerate())
        FLocalRect = ScaledRotatedBounds(Frame(), FCenterPos, FAngle, FScaleX, FScaleY);
    else
        FLocalRect = QRectF(QPointF(Fx, Fy), QPointF(0, 0));
}

// A new picture brings its own size, so width and height are taken again after the base has stored
// it.
void TDGObjFloat::SetImage(base::TDibObject* image)
{
    TDGObjBase::SetImage(image);
    ApplySourceFrameSize();
}

void TDGObjFloat::ApplySourceFrameSize()
{
    if (!FDib)
        return;
    const int frames = FDib->FrameCount();
    if (frames <= 0)
        return;
    // FSourceFrame counts from 1 while GetFrameInfo counts from 0: source frame 3 asks for index
    // 2. A value out of range, or a frame without info, falls through to the size of the whole
    // picture. A picture with no frames has already returned above and leaves the size alone.
    if (FSourceFrame >= 1 && FSourceFrame <= frames) {
        if (const base::TDexFrameItem* item = FDib->GetFrameInfo(FSourceFrame - 1)) {
            FWidth = std::max(item->OriginSize.width(), 0);
            FHeight = std::max(item->OriginSize.height(), 0);
            return;
        }
    }
    FWidth = FDib->Width();
    FHeight = FDib->Height();
}

// ---- property text and codes ----

QString TDGObjFloat::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    line(QLatin1StringView("AlphaSens:"), DGBoolToStr(FAlphaSensitive));
    line(QLatin1StringView("DX:"), DGFloatToStr(FDx));
    line(QLatin1StringView("DY:"), DGFloatToStr(FDy));
    line(QLatin1StringView("Region:"), DGRectFToStr(FRegion));
    line(QLatin1StringView("Flip:"), DGBoolToStr(FFlip));
    line(QLatin1StringView("EnableFlipX:"), DGBoolToStr(FEnableFlipX));
    line(QLatin1StringView("EnableFlipY:"), DGBoolToStr(FEnableFlipY));
    line(QLatin1StringView("Speed:"), QString::number(FSpeed));
    line(QLatin1StringView("Angle:"), DGFloatToStr(FAngle));
    line(QLatin1StringView("ScaleX:"), DGFloatToStr(FScaleX));
    line(QLatin1StringView("ScaleY:"), DGFloatToStr(FScaleY));
    line(QLatin1StringView("Proportional:"), DGBoolToStr(FProportional));
    line(QLatin1StringView("TransChilds:"), DGBoolToStr(FTransformChildren));
    line(QLatin1StringView("CenterX:"), DGFloatToStr(FCenterPos.x()));
    line(QLatin1StringView("CenterY:"), DGFloatToStr(FCenterPos.y()));
    line(QLatin1StringView("Bouncing:"), DGBoolToStr(FEnableBouncing));
    line(QLatin1StringView("SourceFrame:"), QString::number(FSourceFrame));
    return text;
}

// Stores values without the script path's side effects: no event runs, no child is transformed and
// the local rectangle is not refreshed. Scales are not limited to 0..5 here, so a stored -1 stays
// -1. Keys not known here go to the base.
void TDGObjFloat::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("AlphaSens"))
        FAlphaSensitive = DGStrToBool(value);
    else if (key == QLatin1StringView("DX"))
        FDx = FloatOr(value, 0);
    else if (key == QLatin1StringView("DY"))
        FDy = FloatOr(value, 0);
    else if (key == QLatin1StringView("Region"))
        FRegion = DGStrToRectF(value);
    else if (key == QLatin1StringView("Flip"))
        FFlip = DGStrToBool(value);
    else if (key == QLatin1StringView("EnableFlipX"))
        FEnableFlipX = DGStrToBool(value);
    else if (key == QLatin1StringView("EnableFlipY"))
        FEnableFlipY = DGStrToBool(value);
    else if (key == QLatin1StringView("Speed"))
        // Kept as written: 0 or less simply moves every frame.
        FSpeed = effects::Clamp16(DGStrToIntDef(value, 1));
    else if (key == QLatin1StringView("Angle"))
        FAngle = FloatOr(value, 0);
    else if (key == QLatin1StringView("ScaleX"))
        FScaleX = FloatOr(value, 1);
    else if (key == QLatin1StringView("ScaleY"))
        FScaleY = FloatOr(value, 1);
    else if (key == QLatin1StringView("Proportional"))
        FProportional = DGStrToBool(value);
    else if (key == QLatin1StringView("TransChilds"))
        FTransformChildren = DGStrToBool(value);
    else if (key == QLatin1StringView("CenterX"))
        FCenterPos.setX(FloatOr(value, 0.5f));
    else if (key == QLatin1StringView("CenterY"))
        FCenterPos.setY(FloatOr(value, 0.5f));
    else if (key == QLatin1StringView("Bouncing"))
        FEnableBouncing = DGStrToBool(value);
    else if (key == QLatin1StringView("SourceFrame"))
        FSourceFrame = DGStrToIntDef(value, -1);
    else
        TDGObjBase::SetPropText(key, value);
}

bool TDGObjFloat::ReadFromStream(base::ByteReader& reader, int version)
{
    if (!TDGObjBase::ReadFromStream(reader, version))
        return false;
    // The base read has filled in the fields by now, so size and rectangle are worked out once
    // from the final values; a failed read returns before either is touched.
    ApplySourceFrameSize();
    UpdateLocalRect();
    return true;
}

// Copies the settings of another float; from a source of a different kind only the base's fields
// are taken and the float's own stay as they were. The kind code is set again after the base copy,
// so the object remains a float whatever the source was. The fields of a running slide are not
// copied.
void TDGObjFloat::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kFloatKindCode;
    if (const auto* f = dynamic_cast<const TDGObjFloat*>(&source)) {
        FSourceFrame = f->FSourceFrame;
        FDx = f->FDx;
        FDy = f->FDy;
        FRegion = f->FRegion;
        FFlip = f->FFlip;
        FEnableFlipX = f->FEnableFlipX;
        FEnableFlipY = f->FEnableFlipY;
        FSpeed = f->FSpeed;
        FAngle = f->FAngle;
        FScaleX = f->FScaleX;
        FScaleY = f->FScaleY;
        FProportional = f->FProportional;
        FCenterPos = f->FCenterPos;
        FTransformChildren = f->FTransformChildren;
        FEnableBouncing = f->FEnableBouncing;
        FAlphaSensitive = f->FAlphaSensitive;
    }
    // The copy moves in its first frame.
    FCount = 0;
    ApplySourceFrameSize();
    UpdateLocalRect();
}

// The script's way to set the speed: unlike the property text, it turns 0 or less into 1, and it
// caps large values at the 16-bit limit.
void TDGObjFloat::SetSpeed(int speed) { FSpeed = speed <= 0 ? std::int16_t(1) : effects::Clamp16(speed); }

void TDGObjFloat::SetSourceFrame(int frame)
{
    // 0 is accepted and selects the whole picture; a frame equal to FrameCount is accepted because
    // frames count from 1. With no image held the upper end cannot be checked, so a number too
    // large is stored and later treated as out of range.
    if (frame == FSourceFrame || frame < 0 || (FDib && frame > FDib->FrameCount()))
        return;
    FSourceFrame = frame;
    ApplySourceFrameSize();
    UpdateLocalRect();
}

// Common tail of a scale or angle change. Children and the local rectangle are brought up to date
// before the event, so a script run by it finds the new geometry.
void TDGObjFloat::Transformed(bool fireEvent)
{
    if (FTransformChildren)
        TransformChildren();
    UpdateLocalRect();
    if (fireEvent)
        DoTransformEvent();
}

void TDGObjFloat::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    // For plain fields a number that is not finite becomes the given default; angle, scale and
    // centre below ignore such a number and keep their old value.
    const auto finite = [&](float def) { return std::isfinite(number) ? static_cast<float>(number) : def; };
    switch (code) {
    case pcDX: FDx = finite(0); break;
    case pcDY:
        if (finite(0) != FDy) {
            FDy = finite(0);
            UpdateLocalRect();
        }
        break;
    case pcRegionLeft: FRegion.setLeft(finite(0)); break;
    case pcRegionTop: FRegion.setTop(finite(0)); break;
    case pcRegionRight: FRegion.setRight(finite(0)); break;
    case pcRegionBottom: FRegion.setBottom(finite(0)); break;
    case pcFlip: FFlip = Flag(number); break;
    case pcEnableFlipX: FEnableFlipX = Flag(number); break;
    case pcEnableFlipY: FEnableFlipY = Flag(number); break;
    case pcSpeed: SetSpeed(RoundInt(number)); break;
    case pcAngle:
        // Compared as float, the form it is stored in, so setting the same angle again neither
        // moves the children nor runs the event.
        if (std::isfinite(number) && float(number) != FAngle) {
            FAngle = float(number);
            Transformed(true);
        }
        break;
    case pcScaleX:
    case pcScaleY: {
        if (std::isnan(number))
            break;
        // Infinity ends up as 5 and a negative number as 0, which stops the float in Action. NaN
        // has to be refused first, as clamping would not remove it.
        const float value = static_cast<float>(std::clamp(number, 0.0, 5.0));
        float& own = code == pcScaleX ? FScaleX : FScaleY;
        if (value == own)
            break;
        own = value;
        // Proportional gives both axes the same value rather than keeping their ratio: from ScaleX
        // 2 and ScaleY 1, setting ScaleX to 3 makes both 3.
        if (FProportional)
            (code == pcScaleX ? FScaleY : FScaleX) = value;
        // Only a change of ScaleX (and of the angle) tells the scripts.
        Transformed(code == pcScaleX);
        break;
    }
    case pcCenterX:
    case pcCenterY:
        if (!std::isfinite(number))
            break;
        if (code == pcCenterX)
            FCenterPos.setX(number);
        else
            FCenterPos.setY(number);
        // Moving the centre changes where the turned picture lies, so the rectangle follows, and
        // the children's centres too when they are transformed with the float.
        UpdateLocalRect();
        if (FTransformChildren)
            UpdateChildCenters();
        break;
    case pcProportional: FProportional = Flag(number); break;
    case pcAlphaSensitive: FAlphaSensitive = Flag(number); break;
    case pcTransChilds: FTransformChildren = Flag(number); break;
    case pcBouncing: FEnableBouncing = Flag(number); break;
    case pcSourceFrame: SetSourceFrame(RoundInt(number)); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjFloat::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    // The four region sides are answered here, which is why the switch has no cases for them.
    if (GetRegionSide(FRegion, code, number))
        return kValueNumber;
    switch (code) {
    case pcDX: number = FDx; break;
    case pcDY: number = FDy; break;
    case pcFlip: number = FFlip; break;
    case pcEnableFlipX: number = FEnableFlipX; break;
    case pcEnableFlipY: number = FEnableFlipY; break;
    case pcSpeed: number = FSpeed; break;
    case pcAngle: number = FAngle; break;
    case pcScaleX: number = FScaleX; break;
    case pcScaleY: number = FScaleY; break;
    case pcCenterX: number = FCenterPos.x(); break;
    case pcCenterY: number = FCenterPos.y(); break;
    case pcProportional: number = FProportional; break;
    case pcAlphaSensitive: number = FAlphaSensitive; break;
    case pcTransChilds: number = FTransformChildren; break;
    case pcBouncing: number = FEnableBouncing; break;
    case pcSourceFrame: number = FSourceFrame; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjFloat::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcDX, pcDY, pcRegionLeft, pcRegionTop, pcRegionRight, pcRegionBottom, pcFlip, pcEnableFlipX,
                     pcEnableFlipY, pcSpeed, pcAngle, pcScaleX, pcScaleY, pcProportional, pcCenterX, pcCenterY,
                     pcBouncing, pcSourceFrame, pcAlphaSensitive})
        AddPropertyName(list, code);
}

// ---- per tick ----

void TDGObjFloat::Action()
{
    // Leaves before anything else, so a running slide and the speed counter stand still as well
    // until the scale changes.
    if (FScaleX == 0 || FScaleY == 0)
        return;
    if (!FEnabled || !FActive) {
        // Ending the slide here gives the collision flag back; otherwise a float hidden in
        // mid-slide would keep it off.
        EndBounce();
        FParentSetPos = false;
        return;
    }
    if (!effects::FetchImage(*this))
        return;
    // A raised FParentSetPos costs the float exactly one turn: the flag is cleared, and neither
    // slide nor counter advances.
    if (FParentSetPos) {
        FParentSetPos = false;
        return;
    }
    // A slide takes the whole turn, so the region is not tested and FCount does not run down until
    // it is over.
    if (FBouncing) {
        BounceStep();
        return;
    }
    // With Speed 3 the counter is set to 3 after a move, reads 2 and 1 on the next two turns, and
    // reaches 0 on the third, which moves. A counter of 0 or less moves at once.
    if (--FCount > 0)
        return;
    const float oldX = Fx;
    const float oldY = Fy;
    FHasCollided = false;
    // Path movement replaces the DX/DY step, and the region test belongs to that step only.
    if (FPathMoving) {
        PathMovingStep();
    } else {
        Fx += FDx;
        Fy += FDy;
        if (const int edges = RegionEdges(FRegion, Fx, Fy))
            CollideAction(nullptr, edges);
    }
    // Read after the collision event, so a speed set by that script already governs the next wait.
    // The position is reported last because the clamp may have shifted it again.
    FCount = FSpeed;
    PositionChanged(oldX, oldY, Fx, Fy);
}

// Handles a hit on an object, or on the region's edge when other is null. The edge bits are 1
// left, 2 top, 4 right and 8 bottom, seen from the float.
void TDGObjFloat::CollideAction(TDGObjBase* other, int edges)
{
    FHasCollided = true;
    DoCollideEvent(other, edges);
    // The event's script may have hidden, rested or stopped the float; these are tested only after
    // it has run, and then no bounce or clamp follows.
    if (!FEnabled || !FActive || (FDx == 0 && FDy == 0)) {
        FHasCollided = false;
        UpdateLocalRect();
        return;
    }
    if (FEnableBouncing) {
        // A float 30 wide moving right with DX 4 into an object at X 100 has bit 4 set: DX becomes
        // -4 and the slide aims at 100 - 30 = 70. Hits on the region's edge have no object to
        // slide away from and are only turned back.
        if (edges & (1 | 4)) {
            FDx = -FDx;
            if (FFlip && FEnableFlipX)
                SetFlipX(-FFlipX);
            if (other)
                StartBounce(QPointF(edges & 1 ? other->Fx + other->FWidth : other->Fx - FWidth, Fy));
        }
        // On a corner hit both speeds reverse, but this second StartBounce replaces the first, so
        // the slide runs vertically only.
        if (edges & (2 | 8)) {
            FDy = -FDy;
            if (FFlip && FEnableFlipY)
                SetFlipY(-FFlipY);
            if (other)
                StartBounce(QPointF(Fx, edges & 2 ? other->Fy + other->FHeight : other->Fy - FHeight));
        }
    }
    // Done with bouncing disabled too, so the float is still held inside a usable region.
    ClampToRegion();
    UpdateLocalRect();
}

void TDGObjFloat::StartBounce(QPointF target)
{
    // A new slide replaces a running one: the flag to restore is the one from before both.
    if (!FBouncing)
        FCollideBeforeBounce = FCollide;
    // A tenth of the way for each step: from X 96 to 70 the float moves -2.6 a turn.
    FBouncingDis = QPointF((target.x() - Fx) / 10, (target.y() - Fy) / 10);
    FBouncingCount = 0;
    // Must come after the flag is saved above, or EndBounce would restore false.
    FCollide = false;
    FBouncing = true;
}

void TDGObjFloat::BounceStep()
{
    SetPosition(static_cast<float>(Fx + FBouncingDis.x()), static_cast<float>(Fy + FBouncingDis.y()));
    // The tenth step completes the distance and gives the collision flag back in the same turn.
    if (++FBouncingCount >= 10)
        EndBounce();
}

void TDGObjFloat::EndBounce()
{
    // Without this guard, the calls made for every resting float and at each start of play would
    // overwrite FCollide with a stale saved value.
    if (!FBouncing)
        return;
    FBouncing = false;
    FCollide = FCollideBeforeBounce;
}

void TDGObjFloat::ClampToRegion()
{
    // An empty or reversed region clamps nothing, so an all-zero region does not pull the float to
    // the origin. Written as negated comparisons, the test also turns away NaN edges.
    if (!(FRegion.left() < FRegion.right()) || !(FRegion.top() < FRegion.bottom()))
        return;
    // Sizes are used because CollideAction may already have reversed the speeds. With a right edge
    // of 200 and DX 5, a float at 203 is put at 195, one step inside, so its next move does not
    // cross the edge at once.
    const double dx = std::fabs(FDx);
    const double dy = std::fabs(FDy);
    if (FRegion.left() > Fx)
        Fx = static_cast<float>(FRegion.left() + dx);
    else if (Fx > FRegion.right())
        Fx = static_cast<float>(FRegion.right() - dx);
    if (FRegion.top() > Fy)
        Fy = static_cast<float>(FRegion.top() + dy);
    else if (Fy > FRegion.bottom())
        Fy = static_cast<float>(FRegion.bottom() - dy);
}

void TDGObjFloat::BeforePlay()
{
    TDGObjBase::BeforePlay();
    UpdateLocalRect();
    // Returns the collision flag if the last play stopped in mid-slide; the slide's fields are
    // cleared only afterwards.
    EndBounce();
    FBouncingDis = QPointF();
    FBouncingCount = 0;
    if (FTransformChildren) {
        UpdateChildCenters();
        TransformChildren();
    }
}

// ---- drawing ----

void TDGObjFloat::Draw(base::TDGDibContext& context)
{
    if (!FEnabled || Degenerate())
        return;
    const base::TDibObject* dib = effects::FetchImage(*this);
    if (!dib || dib->IsEmpty())
        return;
    const auto opacity = static_cast<std::uint16_t>(std::clamp<int>(FTrans, 0, 100));
    const QPointF flip(FFlipX, FFlipY);
    // An unscaled, unturned picture takes the simpler drawing calls.
    const bool plain = FAngle == 0 && FScaleX == 1 && FScaleY == 1;
    // A source frame in range is drawn alone; any other value falls through to the whole picture.
    if (FSourceFrame >= 1 && FSourceFrame <= dib->FrameCount()) {
        if (plain)
            context.DrawFrame(dib, QPointF(Fx, Fy), FSourceFrame - 1, flip, opacity);
        else
            context.DrawFrameScaleRotate(dib, FSourceFrame - 1, Fx, Fy, FScaleX, FScaleY, FAngle, FCenterPos, opacity,
                                         flip);
        return;
    }
    if (plain) {
        DrawImage(context);
        return;
    }
    // An origin past the last pixel draws nothing: in a picture 64 wide, 63 still draws and 64
    // does not.
    if (FOriginX > dib->Width() - 1 || FOriginY > dib->Height() - 1)
        return;
    FOriginX = std::max(FOriginX, 0);
    FOriginY = std::max(FOriginY, 0);
    context.DrawScaleRotate(dib, Fx, Fy, FScaleX, FScaleY, FAngle, flip, FCenterPos, opacity);
}

// ---- hit tests ----

bool TDGObjFloat::PtInObject(float x, float y) const
{
    // The test is const and does not fetch the image, so nothing is hit until Action, Draw or
    // SetImage has supplied one.
    if (!FDib || Degenerate())
        return false;
    // The point is taken back through the turn and scale into the picture's own coordinates, so a
    // plain width and height test is enough.
    const std::optional<QPointF> local = SceneToLocalScaledRotated(Frame(), FCenterPos, QPointF(x, y), FAngle,
                                                                   FScaleX, FScaleY);
    if (!local || !std::isfinite(local->x()) || !std::isfinite(local->y()))
        return false;
    const int px = RoundInt(local->x());
    const int py = RoundInt(local->y());
    // Tested after rounding: with width 20, a local X of 19.6 becomes 20 and misses, while -0.4
    // becomes 0 and hits.
    if (!(px >= 0 && px < FWidth && py >= 0 && py < FHeight))
        return false;
    if (!FAlphaSensitive)
        return true;
    const int frames = FDib->FrameCount();
    // Counted from 0, with -1 for a picture without frames. Of 4 frames, source frame 3 gives 2,
    // and 0 or 9 gives the first frame.
    const int frame = frames <= 0 ? -1 : (FSourceFrame >= 1 && FSourceFrame <= frames ? FSourceFrame - 1 : 0);
    QPointF inImage;
    if (!FDib->PosInFrame(QPointF(px, py), frame, frames, false, 1, 1, inImage))
        return false;
    // Any alpha above 0 counts as a hit, however faint the pixel.
    return FDib->AlphaAt(RoundInt(inImage.x()), RoundInt(inImage.y())) != 0;
}

// Takes a point relative to the float's position, whereas PtInObject expects scene coordinates.
bool TDGObjFloat::IsSolidAt(float x, float y) const { return PtInObject(x + Fx, y + Fy); }

KindInfo FloatKindInfo() { return RecordKindInfo<TDGObjFloat>(kFloatKindCode); }

} // namespace lumora::scene
