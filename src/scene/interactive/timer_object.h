#pragma once
// TDGObjTimer, object kind 37 of a scene: an invisible object that, while it is active and
// shown, runs its user macro ("OnTimer", event code 10) every Interval scene frames. It has no
// clock of its own: it counts the calls of Action, one per scene frame. With AutoDie it is a
// one-shot that deactivates itself (before the macro runs, so the macro may start it again).
//
// The stored record is the base's (scene_object.h); the kind adds these property-text lines
// after the base's, each ended by CR:
//   "Interval:" decimal (no integer reads 10; kept to 16 bits; 0 or less fires every frame)
//   "AutoDie:"  "1"/"0"
// A timer read from a file always starts inactive (a script starts it); a copy keeps the
// source's active flag and fires on its first frame. Draws nothing, takes no input. Main
// thread only.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <cstdint>

namespace lumora::scene {

inline constexpr int kTimerKindCode = 37;

class TDGObjTimer : public TDGObjBase {
public:
    TDGObjTimer();

    void SetActive(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext&) override {}
    bool MouseMove(float, float) override { return false; }
    bool MouseDown(TGestureInfo&, float, float) override { return false; }
    bool MouseUp(TGestureInfo&, float, float) override { return false; }

    std::int16_t FInterval = 100;
    bool FAutoDie = true;
    // Frames left until the next firing.
    std::int32_t CountTime = 100;
};

KindInfo TimerKindInfo();

} // namespace lumora::scene
