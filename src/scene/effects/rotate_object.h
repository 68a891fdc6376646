#pragma once
// TDGObjRotate, object kind 8 of a scene: its image turned about a pivot. Each tick it turns
// by a step, without end or rocking between two angles (a limit is passed by less than one
// step before it turns back), and it may drift by a fixed offset per tick inside a region,
// bouncing off its edges. Every collision (with the region or another object) reverses the
// turning and takes back one step; only one axis of the drift bounces per collision, the
// horizontal one first. The angle is never wrapped into 0..360.
//
// The stored record is the base's (scene_object.h); the kind adds these property-text lines
// after the base's, each ended by CR: "DX:", "DY:" (float, no number 0), "Region:" (four
// floats), "CenterX:", "CenterY:" (no number 0.5), "Angle:", "DAngle:" (no number 1),
// "Rocking:" ("1"/"0"), "MinAngle:", "MaxAngle:" (no number 0), "TransChilds:", "Bouncing:".
// They are stored as read, without the setters' side effects.
//
// An angle change smaller than 0.0001 degrees is no change (a fixed tolerance, so that an
// object turning for hours keeps turning). The picture is drawn at the angle reduced modulo
// 360 in double precision. An object without a size, or standing at no finite place, draws
// and hits nothing. Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <QPointF>
#include <QRectF>

namespace lumora::scene {

inline constexpr int kRotateKindCode = 8;

class TDGObjRotate : public TDGObjBase {
public:
    TDGObjRotate();

    void UpdateLocalRect() override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;
    void BeforePlay() override;
    QPointF GetCenterPos() const override { return FCenterPos; }
    QPointF GetScale() const override { return QPointF(1, 1); }
    float GetAngle() const override { return FAngle; }
    void ChangePosition(float dx, float dy) override;
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    bool HasPlainMask() const override { return false; }
    QRect SolidBounds() const override;
    void CollideAction(TDGObjBase* other, int edges) override;

    // A scene point in the object's own unturned, unflipped coordinates.
    QPointF AbsolutePoint(float x, float y) const;
    void SetAngle(float value);
    void SetCenterX(float value);
    void SetCenterY(float value);

    float FDx = 0, FDy = 0;
    QRectF FRegion{QPointF(0, 0), QPointF(320, 200)};
    QPointF FCenterPos{0.5, 0.5};
    float FAngle = 0;
    float FDelta = 5;
    bool FRocking = false;
    float FMinAngle = -5, FMaxAngle = 5;
    bool FTransformChildren = false;
    bool FEnableBouncing = true;
};

// The registry entry of kind 8.
KindInfo RotateKindInfo();

} // namespace lumora::scene
