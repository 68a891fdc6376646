#pragma once
// TDGObjExternal, object kind 255 of a scene: an invisible rectangle whose pointer activity is
// reported to the program that embeds the scene, through the scene's OnMouseEvent hook, with
// the number NameID the rectangle carries. The host learns when the pointer enters, moves
// over, leaves, presses on or releases the rectangle; what it shows there is its own business.
// The object draws nothing of its own (it has no image), runs nothing per tick and adds no
// property codes.
//
// The stored record is the base's; the kind adds one property-text line after the base's:
// "NameID:" decimal (a text that is no integer reads 0), ended by CR, kept within 16 bits.
//
// Each report passes the scene, the NameID and the object with processed cleared; what the
// host leaves in processed is the object's answer to the scene. A hidden or inactive object
// reports nothing and takes no input. A press outside the rectangle is not reported; a
// release is reported wherever the pointer is (the press may have been on the rectangle).
// Without a hook the object gets only the base handling. Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <cstdint>

namespace lumora::scene {

enum class TMouseTask;

inline constexpr int kExternalKindCode = 255;

class TDGObjExternal : public TDGObjBase {
public:
    TDGObjExternal();

    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    bool MouseMove(float x, float y) override;
    bool MouseDown(TGestureInfo& gesture, float x, float y) override;
    bool MouseUp(TGestureInfo& gesture, float x, float y) override;

    std::int16_t FNameID = 0;

private:
    bool HasHook() const;
    // One report to the host; its answer.
    bool Report(TMouseTask task);
};

// The registry entry of kind 255.
KindInfo ExternalKindInfo();

} // namespace lumora::scene
