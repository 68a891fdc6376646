#pragma once
// TDGObjFloat, object kind 2 of a scene: a picture (or one frame of it) that steps by (DX, DY)
// every Speed frames inside a region, bounces off the region's edges and off other objects,
// may mirror itself on a bounce, and is drawn scaled and turned about a chosen centre.
//
// The region test is made on the position, not on the extent, and also for an all-zero region
// (stored scenes use it as "no region"): such a float at a position right of and below 0
// collides on every move. A bounce off another object slides the float in ten equal frames to
// the point beside it, with its collision test off; however the slide ends (its tenth frame,
// the float hidden or resting, a new start of play, a new slide) the collision test is set back
// as it was before the slide.
//
// A scale of exactly 0 stops the float; a scale below 1e-6 in size, or one that is no finite
// number, draws and hits nothing (the stored value stays).
//
// Property-text lines after the base's, each ended by CR: "AlphaSens:", "DX:", "DY:",
// "Region:", "Flip:", "EnableFlipX:", "EnableFlipY:", "Speed:", "Angle:", "ScaleX:", "ScaleY:",
// "Proportional:", "TransChilds:", "CenterX:", "CenterY:", "Bouncing:", "SourceFrame:". Floats
// have two decimals; a float that is no finite number reads as the key's default. Main thread
// only.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>

namespace lumora::scene {

inline constexpr int kFloatKindCode = 2;

class TDGObjFloat : public TDGObjBase {
public:
    TDGObjFloat();

    void UpdateLocalRect() override;
    void SetImage(base::TDibObject* image) override;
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
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    void CollideAction(TDGObjBase* other, int edges) override;
    // The region follows a scroll of the scene.
    void ChangePosition(float dx, float dy) override
    {
        TDGObjBase::ChangePosition(dx, dy);
        if (!FLocked)
            FRegion.translate(dx, dy);
    }

    void SetSpeed(int speed);
    void SetSourceFrame(int frame);
    // Width and height from the shown frame, or from the whole picture when it has frames.
    void ApplySourceFrameSize();
    bool Bouncing() const { return FBouncing; }

    std::int32_t FSourceFrame = 0;
    float FDx = 0, FDy = 0;
    QRectF FRegion; // edges: left, top, right, bottom
    bool FFlip = false;
    bool FEnableFlipX = true, FEnableFlipY = true;
    std::int16_t FSpeed = 1;
    std::int16_t FCount = 1;
    float FAngle = 0;
    float FScaleX = 1, FScaleY = 1;
    bool FProportional = false;
    QPointF FCenterPos{0.5, 0.5};
    bool FTransformChildren = false;
    bool FEnableBouncing = true;
    bool FAlphaSensitive = true;

private:
    bool Degenerate() const;
    void StartBounce(QPointF target);
    void BounceStep();
    void EndBounce();
    void ClampToRegion();
    void Transformed(bool fireEvent);

    bool FBouncing = false;
    QPointF FBouncingDis;
    std::uint16_t FBouncingCount = 0;
    // The collision test as it was when the slide began.
    bool FCollideBeforeBounce = false;
};

KindInfo FloatKindInfo();

} // namespace lumora::scene
