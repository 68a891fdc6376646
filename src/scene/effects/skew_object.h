#pragma once
// TDGObjSkew, object kind 41 of a scene: its image sheared about a fixed line by an angle that
// an owned value animation swings between Min and Max while the scene plays, steadily (to and
// fro without end) or, turbulent, toward random targets with random durations. The object
// may also drift by a fixed offset per tick inside a region: at its edges the drift reverses
// (Return) or the object is put at the region's left or top edge.
//
// The stored record is the base's (scene_object.h); the kind adds these property-text lines
// after the base's, each ended by CR: "DX:", "DY:" (float, no number 0), "Region:",
// "Return:" ("1"/"0"), "Orient:" (whole number; 0 horizontal shear, else vertical),
// "Center:" (the fixed line, 0..1), "Duration:" (frames, no number 10), "AutoReverse:",
// "AniType:", "Interpolation:" (whole numbers), "Min:", "Max:", "Current:" (float, stored as
// read), "Turbulent:". "Orient" comes before "Center" and decides how it is read.
//
// The shear angle is used within -89..89 degrees, whatever was stored (a stored 90 would
// shear by an infinite factor); an object without a size draws and hits nothing. The random
// targets of a turbulent swing only ever replace the animation's settings while the object
// is turbulent. Random draws come from the scripting language's source. Main thread only.
// Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/object_geometry.h"
#include "scene/core/scene_object.h"
#include "scene/core/value_animator.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>

namespace lumora::scene {

inline constexpr int kSkewKindCode = 41;

class TDGObjSkew : public TDGObjBase {
public:
    TDGObjSkew();

    void UpdateLocalRect() override;
    void SetActive(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;
    void BeforePlay() override;
    void ChangePosition(float dx, float dy) override;
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    bool HasPlainMask() const override { return false; }
    QRect SolidBounds() const override;

    // A scene point in the object's own unsheared coordinates.
    QPointF AbsolutePoint(float x, float y) const;
    // The shear as drawn and hit: FCurrent within -89..89 (none for no number).
    ObjectSkew UsedSkew() const;
    void SetCurrent(float value);
    void SetMinSkew(float value);
    void SetMaxSkew(float value);
    void SetSkewCenter(float value);
    void SetDuration(std::int64_t value);
    void SetOrientation(int value);
    // Starts the swing when the scene plays and the duration is not 0.
    void StartAnimation();

    TAnimationModel FAni;
    double FDx = 0, FDy = 0;
    bool FReturn = true;
    QRectF FRegion;
    float FCurrent = 0;
    std::uint16_t FOrient = 0;
    float FMin = -10, FMax = 10;
    float FCenter = 0;
    QPointF FCenterPos{0.5, 0};
    bool FTurbulence = false;
    std::int32_t FDuration = 30;

private:
    void SetUpAnimation();
    // A run of a turbulent swing ended: the next heads from here for a random angle.
    void TurbulenceStep();
    bool InPlayedScene() const;
};

// The registry entry of kind 41.
KindInfo SkewKindInfo();

} // namespace lumora::scene
