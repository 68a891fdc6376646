#pragma once
// TDGObjMarker, object kind 28 of a scene: an invisible 20 x 50 rectangle with a number of
// its own (NameID) for the scene's scripts. When the scene's scrolling carries it across the
// view's left edge (X from above 0 to 0 or below, or from below 0 to above 0), or else
// across the top edge the same way, it runs its user event, shown as "OnInView"; a jump of a
// whole view width (or height) or more is a reset of the scene rather than scrolling and
// runs nothing. It runs OnCollide once when it overlaps its collide-with object, and then
// switches its collision flag off until a script turns it on again.
//
// The stored record is the base's (scene_object.h); the kind adds one property-text line
// after the base's: "NameID:" decimal (a text that is no integer reads 0), then CR.
// Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <cstdint>

namespace lumora::scene {

inline constexpr int kMarkerKindCode = 28;

class TDGObjMarker : public TDGObjBase {
public:
    TDGObjMarker();

    void SetParentScene(TDGScene* scene) override;
    void CopyFrom(const TDGObjBase& source) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void Action() override;
    void ScrollMoved(float oldX, float oldY) override;

    std::int16_t FNameID = 0;

private:
    bool FPlaced = false;
};

// The registry entry of kind 28.
KindInfo MarkerKindInfo();

} // namespace lumora::scene
