#pragma once
// TDGObjKeyControl, object kind 61 of a scene: an on-screen pad whose key regions hold the
// scene's key slots 1..5 (left, right, up, down, space) down while pressed, so a scene written
// for those keys can be played by pointer. A press reaches the scene on the pad's next frame,
// a release at once; a press and a release between two frames reach it as nothing. A region
// with another slot is found and held, but changes no key state. In a sub scene the keys go to
// the main scene. The key held is let up when the pad is hidden, deactivated, freed or its
// scene emptied, so no slot stays down without a pad holding it.
//
// The stored record is the base's (scene_object.h); the kind adds, after the base's lines, one
// line per region in list order, ended by CR: "Region:" left,top,right,bottom (decimal, relative
// to the object's corner), a TAB, the key slot (decimal; no integer reads 0). Missing or bad
// rectangle parts read 0. Main thread only. Nothing throws.

#include "base/core/geometry.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <cstdint>
#include <vector>

namespace lumora::scene {

inline constexpr int kKeyControlKindCode = 61;

struct TKeyRegionInfo {
    base::TRect kriRect;
    std::int32_t kriKey = 0;
};

class TDGObjKeyControl : public TDGObjBase {
public:
    TDGObjKeyControl();

    void SetEnabled(bool value) override;
    void SetActive(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;
    void BeforePlay() override;
    void BeforeFree() override;
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    bool MouseMove(float x, float y) override;
    bool MouseDown(TGestureInfo& gesture, float x, float y) override;
    bool MouseUp(TGestureInfo& gesture, float x, float y) override;

    // The region value as stored after "Region:".
    void AddRegion(const QString& value);
    // The first region holding the scene point; -1 for none.
    int RegionAt(float x, float y) const;
    // Holds the key of the region at the scene point; nothing off the regions.
    void PressRegionAt(float x, float y);
    // Lets the key held up at once and holds k from the next frame (0: none).
    void SetCurrentKey(std::int32_t k);

    std::vector<TKeyRegionInfo> FRegions;
    std::int32_t FCurrentKey = 0;
    std::int32_t FNextKey = 0;

private:
    void SetSceneKey(std::int32_t k, bool down);
};

KindInfo KeyControlKindInfo();

} // namespace lumora::scene
