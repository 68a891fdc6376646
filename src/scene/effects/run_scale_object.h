#pragma once
// TDGObjRunScale, object kind 20 of a scene: a picture that steps every frame along a run from
// a start to an end coordinate and is scaled by how far along the run it stands (an object
// coming nearer), wrapping to the other end of the run when it leaves it. Orient 1 runs along
// Y (the cross coordinate is X), any other value along X. On a wrap by a move the cross
// coordinate goes back to the run's start, or with Random to a whole number drawn from 0 up to
// the cross span (counted from 0). A draw wraps a position set from outside without moving the
// cross coordinate and without a move event.
//
// Property-text lines after the base's, each ended by CR, decimal integers (no integer reads
// 0) but the flags "1"/"0": "Orient:", "FromX:", "FromY:", "DX:", "DY:", "MinScale:",
// "MaxScale:", "Scale:", "ToX:", "ToY:", "Random:", "Reverse:". Random draws come from the
// scripting language's one source. Main thread only.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <cstdint>

namespace lumora::scene {

inline constexpr int kRunScaleKindCode = 20;

class TDGObjRunScale : public TDGObjBase {
public:
    TDGObjRunScale();

    void CopyFrom(const TDGObjBase& source) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;

    // Wraps the running coordinate into the run (with reposition, the cross coordinate too)
    // and sets the current scale from it.
    void UpdateRunScale(bool reposition);

    std::uint8_t Orient = 1;
    std::int16_t FDx = -2, FDy = 1;
    std::int32_t FFromX = 160, FFromY = 120;
    std::int16_t MinScale = 10, MaxScale = 100;
    std::int16_t FScale = 10;
    bool IsRandom = false;
    std::int32_t ToX = 0, ToY = 240;
    bool Reverse = false;
};

KindInfo RunScaleKindInfo();

} // namespace lumora::scene
