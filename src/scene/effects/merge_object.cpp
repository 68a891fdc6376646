/*
 * Steps a picture's opacity and place once a tick and draws the result. Action is the driver: it
 * fetches the image, then runs StepOpacity and StepMove. StepMove looks for another object first
 * and for the region's edges only when it found none, and hands what it met to CollideAction,
 * which turns the step or puts the object back before the collide event runs. Property text and
 * numeric codes are two ways to the same fields, so a new field needs its place in both, in
 * CopyFrom and in GetPropsToList.
 */
#include "scene/effects/merge_object.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/object_geometry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/effects/effect_support.h"
#include "scene/objects/record_kind.h"
#include "scene/script/interpreter.h"

#include <cmath>

namespace lumora::scene {

using effects::Clamp16;
using effects::Round16;
using effects::RoundInt;

namespace {

// NaN added to a position leaves NaN for good, so a step or region side that is not finite is
// replaced before it is stored.
double FiniteOr(double value, double def) { return std::isfinite(value) ? value : def; }

bool Flag(double number) { return number != 0 && !std::isnan(number); }

} // namespace

TDGObjMerge::TDGObjMerge()
{
    FStyle = kMergeKindCode;
    // Starts at the default MaxTrans with Dt 5, so the first active tick reaches 105 and turns Dt
    // to -5, and the next one gives 100 again.
    FTrans = 100;
}

void TDGObjMerge::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    // Set again after the base's copy, so the kind stays this one whatever the source was. A
    // source of another kind fails the cast below and leaves the fields declared by this class as
    // they were.
    FStyle = kMergeKindCode;
    if (const auto* merge = dynamic_cast<const TDGObjMerge*>(&source)) {
        MinTrans = merge->MinTrans;
        MaxTrans = merge->MaxTrans;
        Dt = merge->Dt;
        Return = merge->Return;
        FromX = merge->FromX;
        FromY = merge->FromY;
        Dx = merge->Dx;
        Dy = merge->Dy;
        Region = merge->Region;
        IsFlip = merge->IsFlip;
        MoveReturn = merge->MoveReturn;
        IsRandom = merge->IsRandom;
    }
}

// ---- property text and codes ----

QString TDGObjMerge::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    line(QLatin1StringView("Dt:"), QString::number(Dt));
    line(QLatin1StringView("MinTrans:"), QString::number(MinTrans));
    line(QLatin1StringView("MaxTrans:"), QString::number(MaxTrans));
    line(QLatin1StringView("Return:"), DGBoolToStr(Return));
    line(QLatin1StringView("FromX:"), QString::number(FromX));
    line(QLatin1StringView("FromY:"), QString::number(FromY));
    line(QLatin1StringView("DX:"), DGFloatToStr(Dx));
    line(QLatin1StringView("DY:"), DGFloatToStr(Dy));
    line(QLatin1StringView("Flip:"), DGBoolToStr(IsFlip));
    line(QLatin1StringView("MoveReturn:"), DGBoolToStr(MoveReturn));
    line(QLatin1StringView("Random:"), DGBoolToStr(IsRandom));
    line(QLatin1StringView("Region:"), DGRectFToStr(Region));
    return text;
}

void TDGObjMerge::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("Dt"))
        Dt = Clamp16(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("MinTrans"))
        MinTrans = Clamp16(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("MaxTrans"))
        MaxTrans = Clamp16(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("Return"))
        Return = DGStrToBool(value);
    else if (key == QLatin1StringView("FromX"))
        FromX = DGStrToIntDef(value, 0);
    else if (key == QLatin1StringView("FromY"))
        FromY = DGStrToIntDef(value, 0);
    else if (key == QLatin1StringView("DX"))
        Dx = FiniteOr(DGStrToFloatDef(value, 0), 0);
    else if (key == QLatin1StringView("DY"))
        Dy = FiniteOr(DGStrToFloatDef(value, 0), 0);
    else if (key == QLatin1StringView("Flip"))
        IsFlip = DGStrToBool(value);
    else if (key == QLatin1StringView("MoveReturn"))
        MoveReturn = DGStrToBool(value);
    else if (key == QLatin1StringView("Random"))
        IsRandom = DGStrToBool(value);
    else if (key == QLatin1StringView("Region"))
        Region = DGStrToRectF(value);
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjMerge::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    case pcFromX: FromX = RoundInt(number); break;
    case pcFromY: FromY = RoundInt(number); break;
    case pcDX: Dx = FiniteOr(number, 0); break;
    case pcDY: Dy = FiniteOr(number, 0); break;
    case pcRegionLeft: Region.setLeft(FiniteOr(number, 0)); break;
    case pcRegionTop: Region.setTop(FiniteOr(number, 0)); break;
    case pcRegionRight: Region.setRight(FiniteOr(number, 0)); break;
    case pcRegionBottom: Region.setBottom(FiniteOr(number, 0)); break;
    case pcFlip: IsFlip = Flag(number); break;
    case pcReturn: Return = Flag(number); break;
    case pcRandom: IsRandom = Flag(number); break;
    case pcIncreasement: Dt = Round16(number); break;
    case pcMoveReturn: MoveReturn = Flag(number); break;
    case pcMinMerge: MinTrans = Round16(number); break;
    case pcMaxMerge: MaxTrans = Round16(number); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjMerge::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcFromX: number = FromX; break;
    case pcFromY: number = FromY; break;
    case pcDX: number = Dx; break;
    case pcDY: number = Dy; break;
    case pcRegionLeft: number = Region.left(); break;
    case pcRegionTop: number = Region.top(); break;
    case pcRegionRight: number = Region.right(); break;
    case pcRegionBottom: number = Region.bottom(); break;
    case pcFlip: number = IsFlip ? 1 : 0; break;
    case pcReturn: number = Return ? 1 : 0; break;
    case pcRandom: number = IsRandom ? 1 : 0; break;
    case pcIncreasement: number = Dt; break;
    case pcMoveReturn: number = MoveReturn ? 1 : 0; break;
    case pcMinMerge: number = MinTrans; break;
    case pcMaxMerge: number = MaxTrans; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjMerge::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcMinMerge, pcMaxMerge, pcIncreasement, pcMoveReturn, pcRandom, pcFromX, pcFromY, pcDX, pcDY,
                     pcRegionLeft, pcRegionTop, pcRegionRight, pcRegionBottom, pcFlip, pcReturn})
        AddPropertyName(list, code);
}

// ---- per tick ----

void TDGObjMerge::Action()
{
    if (!FEnabled)
        return;
    // Runs before the active test, so an enabled but inactive object gets its image fetched too.
    effects::FetchImage(*this);
    if (!FActive)
        return;
    StepOpacity();
    StepMove();
}

void TDGObjMerge::StepOpacity()
{
    if (Dt != 0)
        FTrans = Clamp16(std::int64_t(FTrans) + Dt);
    // The value just stepped is tested, so it may stand one step outside for that tick. With
    // limits 0 and 100 and Dt 5, 100 goes to 105 and only Dt turns; the next tick gives 100.
    // Without Return 105 becomes MinTrans at once, and so does a value that fell below MinTrans.
    if (FTrans < MinTrans || FTrans > MaxTrans) {
        if (Return)
            Dt = Clamp16(-std::int64_t(Dt));
        else
            FTrans = MinTrans;
    }
}

void TDGObjMerge::StepMove()
{
    // The mark is good for one tick: it is cleared and the object's own step is left out once.
    if (FParentSetPos) {
        FParentSetPos = false;
        return;
    }
    if (FPathMoving) {
        PathMovingStep();
        return;
    }
    if (Dx == 0 && Dy == 0)
        return;
    const float oldX = Fx;
    const float oldY = Fy;
    ObjRef found;
    int edges = 0;
    if (FCollide)
        Collide(found, edges, static_cast<float>(Dx), static_cast<float>(Dy));
    Fx = static_cast<float>(Fx + Dx);
    Fy = static_cast<float>(Fy + Dy);
    // An object that was hit takes precedence: the region is tested only without one, at the new
    // place, and its edges then replace what Collide reported.
    TDGObjBase* other = found.Get();
    if (!other)
        edges = RegionEdges(Region, Fx, Fy);
    if (edges != 0)
        CollideAction(other, edges);
    // Read after CollideAction, so a step that has just turned also turns the picture in the same
    // tick.
    if (IsFlip) {
        FFlipX = Dx > 0 ? 1 : -1;
        FFlipY = Dy > 0 ? 1 : -1;
    }
    PositionChanged(oldX, oldY, Fx, Fy);
}

void TDGObjMerge::CollideAction(TDGObjBase* other, int edges)
{
    // Edge bits are 1 left, 2 top, 4 right and 8 bottom, so this block serves the horizontal axis
    // and the next the vertical one. A corner sets a bit of each and runs both.
    if (edges & (1 | 4)) {
        if (MoveReturn)
            Dx = -Dx;
        else
            Fx = static_cast<float>(FromX);
        // A new height is drawn only when the object has no vertical step of its own: with a
        // region from 100 to 300 a draw of 0.25 gives 150.
        if (IsRandom && Dy == 0)
            Fy = static_cast<float>(Region.top() + RoundInt(ScriptRandom() * (Region.bottom() - Region.top())));
    }
    if (edges & (2 | 8)) {
        if (MoveReturn)
            Dy = -Dy;
        else
            Fy = static_cast<float>(FromY);
        if (IsRandom && Dx == 0)
            Fx = static_cast<float>(Region.left() + RoundInt(ScriptRandom() * (Region.right() - Region.left())));
    }
    // Step and place are settled by now, so the event's macro sees the object as it will go on.
    FHasCollided = true;
    DoCollideEvent(other, edges);
}

void TDGObjMerge::ChangePosition(float dx, float dy)
{
    TDGObjBase::ChangePosition(dx, dy);
    // A locked object leaves the sums alone too, so scrolls made while it is locked are not caught
    // up later.
    if (FLocked)
        return;
    // Scrolls of 0.4 sum to 0.4, 0.8 and 1.2, which round to 0, 1 and 1, so FromX moves by 0, 1
    // and 0. Rounding each scroll by itself would never move it.
    const std::int32_t x = RoundInt(FScrolledX);
    const std::int32_t y = RoundInt(FScrolledY);
    FScrolledX += dx;
    FScrolledY += dy;
    FromX = RoundInt(double(FromX) + (RoundInt(FScrolledX) - x));
    FromY = RoundInt(double(FromY) + (RoundInt(FScrolledY) - y));
    Region.translate(dx, dy);
}

// ---- drawing ----

void TDGObjMerge::Draw(base::TDGDibContext& context)
{
    if (!FEnabled || FTrans < 0 || FWidth <= 0 || FHeight <= 0)
        return;
    const base::TDibObject* dib = effects::FetchImage(*this);
    effects::DrawPartInside(context, dib, QPointF(Fx, Fy), QPointF(FOriginX, FOriginY), QSizeF(FWidth, FHeight),
                            QPointF(FFlipX, FFlipY), FTrans);
}

KindInfo MergeKindInfo() { return RecordKindInfo<TDGObjMerge>(kMergeKindCode); }

} // namespace lumora::scene
