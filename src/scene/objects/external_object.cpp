/*
 * Each pointer handler checks that the object is enabled and active, runs the base handling, and
 * only then looks for the scene's hook and sends its report through Report. FMouseIn carries the
 * pointer's last known side from one move to the next, which turns plain moves into enter and
 * leave reports.
 */
#include "scene/objects/external_object.h"

#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/objects/record_kind.h"

#include <algorithm>

namespace lumora::scene {

TDGObjExternal::TDGObjExternal()
{
    FID = -1;
    FStyle = kExternalKindCode;
    FMouseIn = false;
}

QString TDGObjExternal::GetPropsText() const
{
    return TDGObjBase::GetPropsText() + QLatin1StringView("NameID:") + QString::number(FNameID) + QLatin1Char('\r');
}

void TDGObjExternal::SetPropText(const QString& key, const QString& value)
{
    // Clamped before the narrowing so that a large number cannot wrap: 40000 is kept as 32767.
    if (key == QLatin1StringView("NameID"))
        FNameID = static_cast<std::int16_t>(std::clamp<std::int32_t>(DGStrToIntDef(value, 0), INT16_MIN, INT16_MAX));
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjExternal::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    // Set again after the base copy, so a source of another kind cannot change this one; FNameID
    // then keeps its value.
    FStyle = kExternalKindCode;
    if (const auto* external = dynamic_cast<const TDGObjExternal*>(&source))
        FNameID = external->FNameID;
}

bool TDGObjExternal::HasHook() const { return FParent && FParent->OnMouseEvent; }

// Callers must have checked HasHook first: FParent is used here without a test.
bool TDGObjExternal::Report(TMouseTask task)
{
    bool processed = false;
    // A copy: the host may replace its hook from inside the report.
    const auto hook = FParent->OnMouseEvent;
    hook(*FParent, task, FNameID, this, processed);
    return processed;
}

bool TDGObjExternal::MouseMove(float x, float y)
{
    if (!FEnabled || !FActive)
        return false;
    const bool inside = PtInObject(x, y);
    // The base may already follow the pointer in FMouseIn; the host hears of the change
    // against the state before this move.
    const bool wasIn = FMouseIn;
    bool answer = TDGObjBase::MouseMove(x, y);
    if (HasHook()) {
        // A crossing sends one report only: the move that enters gives mtOver, and mtMove starts
        // with the next one.
        if (inside != wasIn)
            answer = Report(inside ? TMouseTask::mtOver : TMouseTask::mtLeave);
        else if (inside)
            answer = Report(TMouseTask::mtMove);
        else
            answer = false;
        SetMouseIn(inside);
    }
    return answer;
}

bool TDGObjExternal::MouseDown(TGestureInfo& gesture, float x, float y)
{
    if (!FEnabled || !FActive)
        return false;
    (void)TDGObjBase::MouseDown(gesture, x, y);
    if (!HasHook())
        return false;
    // The right and bottom edges lie outside: left 10 and width 20 take x from 10 to just under
    // 30.
    const QRectF rect = ObjRect();
    const bool inside = x >= rect.left() && x < rect.right() && y >= rect.top() && y < rect.bottom();
    return inside && Report(TMouseTask::mtDown);
}

bool TDGObjExternal::MouseUp(TGestureInfo& gesture, float x, float y)
{
    if (!FEnabled || !FActive)
        return false;
    (void)TDGObjBase::MouseUp(gesture, x, y);
    return HasHook() && Report(TMouseTask::mtUp);
}

KindInfo ExternalKindInfo() { return RecordKindInfo<TDGObjExternal>(kExternalKindCode); }

} // namespace lumora::scene
