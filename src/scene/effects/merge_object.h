#pragma once
// TDGObjMerge, object kind 21 of a scene: a picture whose opacity runs up and down between two
// limits every frame while it steps inside a region. At a limit the opacity change turns round
// (Return) or the opacity restarts at the lower limit; at an edge of the region or on another
// object the step turns round (MoveReturn) or the object goes back to its start point. The
// opacity is the base's; it overshoots a limit by one step for a frame and is cut to 0..100
// when drawn (below 0 nothing is drawn).
//
// Property-text lines after the base's, each ended by CR:
//   "Dt:", "MinTrans:", "MaxTrans:", "FromX:", "FromY:"  decimal (no integer reads 0)
//   "Return:", "Flip:", "MoveReturn:", "Random:"          "1" or "0"
//   "DX:", "DY:"  float with two decimals (not a finite number reads 0)
//   "Region:"     left, top, right, bottom
// Random draws come from the scripting language's one source. Main thread only.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <QRectF>

#include <cstdint>

namespace lumora::scene {

inline constexpr int kMergeKindCode = 21;

class TDGObjMerge : public TDGObjBase {
public:
    TDGObjMerge();

    void CopyFrom(const TDGObjBase& source) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;
    void CollideAction(TDGObjBase* other, int edges) override;
    // The region and the start point follow a scroll of the scene. The start point is whole:
    // it moves by the change of the rounded sum of the scrolls, so many small scrolls take it
    // as far as the region.
    void ChangePosition(float dx, float dy) override;

    std::int16_t MinTrans = 0, MaxTrans = 100;
    std::int16_t Dt = 5;
    bool Return = true;
    std::int32_t FromX = 0, FromY = 0;
    double Dx = 0, Dy = 0;
    QRectF Region; // edges: left, top, right, bottom
    bool IsFlip = false;
    bool MoveReturn = true;
    bool IsRandom = false;

private:
    void StepOpacity();
    double FScrolledX = 0, FScrolledY = 0;
    void StepMove();
};

KindInfo MergeKindInfo();

} // namespace lumora::scene
