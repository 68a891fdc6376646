#pragma once
// TDGObjButtonEx, object kind 27 of a scene: a button (button_object.h, everything of which
// holds) that also moves. It drifts by (DX, DY) per frame and bounces off the edges of its
// region and off objects it collides with, or wanders (AutoMove) to random points of the
// region along made paths, straight or wavy (Turbulent), first turning to face each one in
// five frames (AutoRotate). Scripts send it to a point by "MoveTo" and "PathTo".
//
// Paths are kept relative to the scene's scroll position unless the button is locked to
// the view. The step between path points is brought into 1..50 when a path is made, so a
// stored step below 1 walks as 1; a path without points ends at once.
//
// The kind adds these property-text lines after the button's, each ended by CR:
//   "DX:" "DY:" (float, no number reads 0)  "Region:" (four floats, commas)  "Flip:"
//   "EnableFlipX:" "EnableFlipY:" "UpDown:" "AutoMove:" "AutoRotate:" (Booleans)  "Step:"
//   (integer as written, no integer reads 1)  "Turbulent:" (Boolean)  "Freq:" (float, at
//   least 2)  "Amplify:" (float, at least 0.5)
//
// Random draws come from the scripting language's one source. Main thread only.

#include "scene/core/kind_services.h"
#include "scene/interactive/button_object.h"

#include <QRectF>

namespace lumora::scene {

class TDGObjButtonEx : public TDGObjButton, public TMoverKind {
public:
    TDGObjButtonEx();

    void SetActive(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void BeforePlay() override;
    void ChangePosition(float dx, float dy) override;
    void CollideAction(TDGObjBase* other, int edges) override;
    TMoverKind* AsMover() override { return this; }

    // ---- TMoverKind ----
    bool MoveTo(float x, float y) override;
    void PathTo(float x, float y) override;

    bool IsMoving() const;
    void SetMoving(bool value);
    void SetAutoMove(bool value);
    // A new random target in the region, then MoveTo it.
    void AutoMoveNext();

    float FDx = 0, FDy = 0;
    QRectF FRegion;
    bool FFlip = false;
    bool FEnableFlipX = true, FEnableFlipY = true;
    bool FAutoMoving = false;
    bool FAutoMove = false;
    bool FAutoRotate = false;
    std::int32_t FStep = 3;
    float FAutoRotateDelta = 0;
    std::int32_t FAutoRotateCount = 0;
    bool FTurbulent = false;
    float FAmplifier = 5;
    float FFreq = 3;

private:
    void AutoMoveStep();
    void FreeMoveStep();
    void BounceFree(int edges);
    void BounceToNewTarget(TDGObjBase* other, int edges);
};

// The registry entry of kind 27.
KindInfo MovingButtonKindInfo();

} // namespace lumora::scene
