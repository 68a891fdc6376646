#pragma once
// TDGObjScale, object kind 13 of a scene: its image grown or shrunk about a pivot by one
// factor for both axes. Each tick the factor is tested against the range between FMin and
// FMax (whichever is larger) and then stepped; once it has left the range it swings back
// (Return), restarts from FMin (Rebirth, optionally at a random point of the region), or stops
// the object and fires OnEnd. The factor leaves the range by up to one step.
//
// The stored record is the base's (scene_object.h); the kind adds these property-text lines
// after the base's, each ended by CR: "Scale:", "Min:", "Max:" (float, no number 0),
// "Return:" ("1"/"0"), "DS:" (no number 0), "Region:" (four floats), "Rebirth:", "Random:",
// "CenterX:", "CenterY:" (no number 0.5). They are stored as read: a script's factor is held
// to 0.01..5, a stored one is not.
//
// A factor too small to see (below 1e-6 in size, which a factor swinging about 0 reaches),
// or an object without a size, draws and hits nothing. Random restarts draw from the
// scripting language's random source. Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <QPointF>
#include <QRectF>

namespace lumora::scene {

inline constexpr int kScaleKindCode = 13;

class TDGObjScale : public TDGObjBase {
public:
    TDGObjScale();

    void UpdateLocalRect() override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;
    void ChangePosition(float dx, float dy) override;
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    bool HasPlainMask() const override { return false; }
    QRect SolidBounds() const override;

    // A scene point in the object's own unscaled, unflipped coordinates; none while the
    // factor leaves nothing to hit.
    std::optional<QPointF> AbsolutePoint(float x, float y) const;
    // The script's factor: held to 0.01..5 and, while the step is not 0, to FMax on its side.
    void SetScale(float value);
    void SetMinScale(float value);
    void SetMaxScale(float value);

    QPointF FCenterPos{0.5, 0.5};
    float FScale = 1;
    float FMin = 0.1f, FMax = 1;
    bool FReturn = true;
    float FDs = 0.05f;
    bool FRebirth = false;
    bool FRandom = false;
    QRectF FRegion;
};

// The registry entry of kind 13.
KindInfo ScaleKindInfo();

} // namespace lumora::scene
