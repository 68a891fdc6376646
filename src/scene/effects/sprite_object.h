#pragma once
// TDGObjSprite, object kind 12 of a scene: one frame at a time of its image, stepped through a
// range of frames every Speed ticks, forward or backward, wrapping or back and forth, endlessly
// or for LoopCount passes (then OnEnd, and removal with AutoDie). An image with a frame list
// shows its frames; any other image is cut into MaxCount cells of the object's width side by
// side. While it plays the sprite drifts by (DX, DY) per tick and bounces at the edges of its
// region and at other objects, wanders to random points of the region (AutoMove) or follows a
// path to a point (MoveTo, PathTo); stand frames hold it still. Every change of frame runs the
// user macro ("OnFrameChange", event 17) with $OldFrame and $NewFrame; leaving the range fires
// it twice, to the number just outside and then to the corrected one.
//
// The stored record is the base's (scene_object.h); the kind adds property-text lines after
// the base's ("Key:value" ended by CR), in this order: DX, DY, Region, AlphaSens, Flip,
// EnableFlipX, EnableFlipY, Return, MaxCount, Speed, StartFrame, EndFrame, LoopCount, AutoDie,
// Angle, ScaleX, ScaleY, Proportional, TransChilds, CenterX, CenterY, AutoMove, AutoRotate,
// Step, StandFrames, Turbulent, Freq, Amplify, Bouncing, MoveByFrame, SourceFrame. Values
// read back as written; the ones that drive indexes and steps are brought into range where
// they are used: the frame drawn or hit-tested always lies inside the image, a path's step
// lies in 1..50, and a scale too close to 0 (or not finite) draws and hits nothing.
//
// Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/kind_services.h"
#include "scene/core/scene_object.h"
#include "scene/effects/sprite_frames.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <optional>

namespace lumora::scene {

inline constexpr int kSpriteKindCode = 12;
// The event code of the frame-change macro.
inline constexpr int kFrameChangeEvent = 17;

class TDGObjSprite : public TDGObjBase, public TFramesKind, public TMoverKind {
public:
    TDGObjSprite();

    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void UpdateLocalRect() override;
    void SetImage(base::TDibObject* image) override;
    void SetActive(bool value) override;
    void Action() override;
    // A scroll of the scene carries the motion region along (not for a locked sprite).
    void ChangePosition(float dx, float dy) override;
    void Draw(base::TDGDibContext& context) override;
    void BeforePlay() override;
    void UpdateChildCenters() override;
    // The base's SetXPos and SetYPos come here too.
    void SetPosition(float x, float y) override;
    QPointF GetCenterPos() const override { return FCenterPos; }
    QPointF GetScale() const override { return QPointF(FScaleX, FScaleY); }
    float GetAngle() const override { return FAngle; }
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    bool HasPlainMask() const override { return false; }
    void CollideAction(TDGObjBase* other, int edges) override;

    TFramesKind* AsFrames() override { return this; }
    TMoverKind* AsMover() override { return this; }

    // ---- TFramesKind ----
    bool CountsFrames() const override { return true; }
    int CurrentFrame() const override { return FCount; }
    int SourceFrame() const override { return FSourceFrame; }
    void PlayFrames(int first, int last) override;

    // ---- TMoverKind ----
    bool MoveTo(float x, float y) override;
    void PathTo(float x, float y) override;

    // Restarts the range at its start frame; the next tick steps at once.
    void Reset();
    // The frame the next frame step will show, -1 when no step is due.
    int NextFrame() const;
    // Range handling after a frame step.
    void ChangeFrame();
    // Makes n the current frame and runs the frame-change macro; false when the macro freed
    // or queued the sprite for removal (the caller then stops).
    bool ResetCurrentFrame(int n);
    // The scene point in the sprite's own unturned, unscaled, unflipped coordinates; none for
    // a transform that cannot be undone.
    std::optional<QPointF> AbsolutePoint(float x, float y) const;
    bool IsMoving() const;
    void StartAutoMove();
    // The stand frames from a text of numbers split at commas and line breaks.
    void SetStandFrames(const QString& text);
    bool IsStandFrame(int frame) const;
    // The object size from the image and the source frame.
    void UpdateFrameSize();

    void SetStartFrame(int value);
    void SetEndFrame(int value);
    void SetMaxCount(int value);
    void SetSourceFrame(int value);
    void SetAngle(float value);
    void SetScaleX(float value);
    void SetScaleY(float value);
    void SetCenter(int axis, float value);
    void SetMoving(bool value);
    void SetAutoMove(bool value);

    // The number of frames the image has: its frame list, else FMaxCount cells (at least 1).
    int ImageFrames() const;

    float FDx = 0, FDy = 0;
    QRectF FRegion = QRectF(QPointF(0, 0), QPointF(320, 200));
    bool FFlip = false;
    bool FEnableFlipX = true, FEnableFlipY = true;
    bool FReturn = true;
    bool FAlphaSensitive = true;
    std::int32_t FSourceFrame = 0;
    std::int16_t FCount = 1;
    std::int16_t FDCount = 1;
    std::int16_t FMaxCount = 1;
    std::int16_t FSpeed = 1;
    std::int16_t FSpeedCount = 1;
    std::int16_t FStartFrame = 1;
    std::int16_t FEndFrame = 1;
    std::int16_t FLoopCount = 0;
    std::int16_t FLoop = 0;
    bool FMoveByFrame = false;
    QString FStandFrameStr;
    bool FCanMove = true;
    bool FAutoDie = false;
    float FAngle = 0;
    QPointF FCenterPos = QPointF(0.5, 0.5);
    float FScaleX = 1, FScaleY = 1;
    bool FProportional = false;
    bool FTransformChildren = false;
    bool FEnableBouncing = true;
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
    // Loads the image of FID from the scene when none is held; false without one.
    bool EnsureImage();
    QPointF ScrollOffset() const;
    // Builds the path from where the sprite stands to (x, y), with the step brought into range.
    void BuildPath(float x, float y);
    // One step along FPathObj; at its end the path's end handling. ownPath: a MoveTo path.
    void PathStep(bool ownPath);
    void DriftStep();
    void Bounce(int edges);
    void BounceAutoMove(TDGObjBase* other, int edges);
    // Ends the play: inactive, OnEnd, removal with AutoDie.
    void EndPlay();
    TSpritePlacement Placement() const;
    void AfterTransform(bool event);
};

// The registry entry of kind 12.
KindInfo SpriteKindInfo();

} // namespace lumora::scene
