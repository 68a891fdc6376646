#pragma once
// TDGObjScaleRotate, object kind 9 of a scene: its image turned about a pivot and scaled on
// each axis. Each tick it turns by a step (without end, or rocking between two angles), steps
// each factor between its origin and its maximum, and drifts inside a region. Return decides
// for the scaling and the drift alike: swing back at the ends, or wrap round to the other end
// (a scaling wrap fires OnEnd each time). Angle and factor changes through the setters, and
// every turning tick, fire OnTransform. Collisions bounce nothing.
//
// The stored record is the base's (scene_object.h); the kind adds these property-text lines
// after the base's, each ended by CR: "DAngle:" (no number 0), "OScaleX:", "OScaleY:" (0.1),
// "DScaleX:", "DScaleY:" (0), "MScaleX:", "MScaleY:" (1), "DX:", "DY:" (0), "Region:",
// "Return:", "Rocking:", "MinAngle:", "MaxAngle:" (0), "CenterX:", "CenterY:" (0.5),
// "TransChilds:". The current angle and factors are not stored: every new, read or copied
// object starts at angle 0 and factor 1. Older files keep the six scale fields as percents:
// a stored value above 5 is divided by 100 on reading.
//
// Rocking turns back at a limit by the sign of the step, so limits on one side of 0 are kept.
// A factor below 1e-6 in size (stepping may take one through 0), or an object without a size,
// draws and hits nothing. Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <QPointF>
#include <QRectF>

#include <optional>

namespace lumora::scene {

inline constexpr int kScaleRotateKindCode = 9;

class TDGObjScaleRotate : public TDGObjBase {
public:
    TDGObjScaleRotate();

    void UpdateLocalRect() override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;
    void BeforePlay() override;
    QPointF GetCenterPos() const override { return FCenterPos; }
    QPointF GetScale() const override { return QPointF(FScaleX, FScaleY); }
    float GetAngle() const override { return FAngle; }
    void ChangePosition(float dx, float dy) override;
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    bool HasPlainMask() const override { return false; }
    QRect SolidBounds() const override;

    // A scene point in the object's own coordinates; none while a factor leaves nothing to hit.
    std::optional<QPointF> AbsolutePoint(float x, float y) const;
    void SetAngle(float value);
    // The script's factors, held to 0.01..5; OnTransform fires even for an unchanged value.
    void SetScaleX(float value);
    void SetScaleY(float value);
    void SetScale(float value);
    void SetCenterX(float value);
    void SetCenterY(float value);

    QPointF FCenterPos{0.5, 0.5};
    float FAngle = 0;
    float FDAngle = 5;
    float FScaleX = 1, FScaleY = 1;
    float FOScaleX = 0.01f, FOScaleY = 0.01f;
    float FMScaleX = 2, FMScaleY = 2;
    float FDScaleX = 0.1f, FDScaleY = 0.1f;
    float FDx = 1, FDy = 1;
    QRectF FRegion{QPointF(0, 0), QPointF(640, 400)};
    bool FReturn = false;
    bool FRocking = false;
    float FMinAngle = -5, FMaxAngle = 5;
    bool FTransformChildren = false;

private:
    void Transformed();
    // One axis of the scaling step: true when the factor reached an end.
    bool StepEnds(float& factor, float& step, float origin, float maximum) const;
    // One axis of the drift.
    void DriftAxis(float& position, float& step, float low, float high) const;
};

// The registry entry of kind 9.
KindInfo ScaleRotateKindInfo();

} // namespace lumora::scene
