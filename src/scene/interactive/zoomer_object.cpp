/*
 * Passes the zoomer's position and factor on to its scene, and only while the zoomer is active and
 * has a parent. Activation, moves and script values reach the scene at once through
 * UpdateZoomCenter and SetZoom. Property text, copying and reading only change fields, so those
 * values take effect at the next activation.
 */
#include "scene/interactive/zoomer_object.h"

#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/objects/record_kind.h"

#include <cmath>

namespace lumora::scene {

TDGObjZoomer::TDGObjZoomer()
{
    FID = -1;
    FStyle = kZoomerKindCode;
    FActive = false;
}

void TDGObjZoomer::UpdateZoomCenter()
{
    if (!FParent || !FActive)
        return;
    // While designing, the scroll position is taken off: a zoomer at (500, 300) with the scene
    // scrolled by (200, 0) gives the centre (300, 300).
    QPointF centre(Fx, Fy);
    if (FParent->Designing())
        centre -= FParent->ScrollPos();
    FParent->SetZoomCenter(centre);
}

void TDGObjZoomer::PositionChanged(float oldX, float oldY, float newX, float newY)
{
    const ObjRef self(this);
    TDGObjBase::PositionChanged(oldX, oldY, newX, newY);
    // The move event may have freed the zoomer.
    if (self)
        UpdateZoomCenter();
}

void TDGObjZoomer::SetActive(bool value)
{
    TDGObjBase::SetActive(value);
    if (!FParent)
        return;
    // Tests FActive as the base call left it, not the argument. The centre is sent again because
    // moves made while inactive were never passed on.
    if (FActive) {
        UpdateZoomCenter();
        FParent->SetZoom(FZoom);
    } else {
        FParent->SetZoom(1);
    }
}

void TDGObjZoomer::SetZoom(float value)
{
    // NaN needs its own test, since NaN < 1 is false and it would be stored. So 0.5 and NaN give
    // 1, and 2.5 stays.
    FZoom = std::isnan(value) || value < 1 ? 1.0f : value;
    if (FParent && FActive)
        FParent->SetZoom(FZoom);
}

QString TDGObjZoomer::GetPropsText() const
{
    return TDGObjBase::GetPropsText() + QStringLiteral("Zoom:") + DGFloatToStr(FZoom) + QLatin1Char('\r');
}

void TDGObjZoomer::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("Zoom")) {
        const double zoom = DGStrToFloatDef(value, 1);
        // Kept within the float range: a value beyond it would be infinite.
        FZoom = std::isfinite(zoom) && std::abs(zoom) <= 1e30 ? static_cast<float>(zoom) : 1.0f;
    } else {
        TDGObjBase::SetPropText(key, value);
    }
}

void TDGObjZoomer::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kZoomerKindCode;
    // A source of another kind has no factor to give, so FZoom keeps its value.
    if (const auto* zoomer = dynamic_cast<const TDGObjZoomer*>(&source))
        FZoom = zoomer->FZoom;
    FActive = false;
}

bool TDGObjZoomer::ReadFromStream(base::ByteReader& reader, int version)
{
    const bool ok = TDGObjBase::ReadFromStream(reader, version);
    FActive = false;
    return ok;
}

void TDGObjZoomer::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    // The number is bounded before the cast to float: 1e31 and positive infinity become 1e30,
    // while NaN, negative infinity and -1e31 become 1.
    if (code == pcZoom)
        SetZoom(std::isfinite(number) && std::abs(number) <= 1e30 ? static_cast<float>(number)
                                                                  : (number > 0 ? 1e30f : 1.0f));
    else
        TDGObjBase::SetValue(code, number, text, object);
}

int TDGObjZoomer::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    if (code != pcZoom)
        return TDGObjBase::GetValue(code, number, text, object);
    number = FZoom;
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjZoomer::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    AddPropertyName(list, pcZoom);
}

void TDGObjZoomer::BeforeFree()
{
    if (FActive && FParent)
        FParent->SetZoom(1);
    TDGObjBase::BeforeFree();
}

KindInfo ZoomerKindInfo() { return RecordKindInfo<TDGObjZoomer>(kZoomerKindCode); }

} // namespace lumora::scene
