#pragma once
// TDGObjSpriteEx, object kind 26 of a scene: a sprite played from a list of frame items. Each
// item names the image frame to show and for how many ticks, and where the sprite stands, how
// it is turned and scaled while it shows (located items). A range of items plays forward,
// backward or back and forth for a number of passes; named poses hold ready-made ranges that
// a script selects by name. With relative motion the items move the sprite by the step from
// one item's place to the next (a walking figure advances as its legs move), mirrored with
// the sprite. Without located items the sprite drifts by (DX, DY) and bounces in its region,
// wanders to random points of it (AutoMove) or follows a path to a point (MoveTo, PathTo).
// Every change of item runs the user macro ("OnFrameChange", event 17) with $OldFrame and
// $NewFrame.
//
// The stored record is the base's (scene_object.h); the kind adds property-text lines after
// the base's: Angle, CenterX, CenterY, ScaleX, ScaleY, Proportional, TransChilds, DX, DY,
// Region, Flip, Return, MaxCount, MaxItems, Located, StartFrame, EndFrame, LoopCount, AutoDie,
// Relative, AutoMove, Step, Turbulent, Freq, Amplify, SourceFrame; then an "Item:" line for
// each of the first MaxItems items (frame, interval, x, y, angle, scale x, scale y, each
// followed by ",") and a "Pose:" line for each pose (name, start, end, passes, ping-pong,
// mirror x, mirror y, each followed by ","). Items without a frame are dropped on reading.
// Values read back as written; the frame drawn and the items played are kept inside the image
// and the list where they are used.
//
// Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/kind_services.h"
#include "scene/core/scene_object.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <optional>
#include <vector>

namespace lumora::scene {

inline constexpr int kPoseSpriteKindCode = 26;

struct TFrameItem {
    std::int16_t fiFrame = 0;
    std::int16_t fiInterval = 0;
    float fiX = 0, fiY = 0;
    float fiAngle = 0;
    float fiScaleX = 1, fiScaleY = 1;
    // The step from the item before (computed before the play, not stored).
    float FDx = 0, FDy = 0;

    // An item from its stored line; none when it names no frame.
    static std::optional<TFrameItem> CreateFromString(const QString& text);
    QString ToString() const;
};

struct TDGSpritePose {
    QString FName;
    std::int32_t FStart = 1;
    std::int32_t FEnd = 1;
    std::int32_t FLoopCount = 0;
    bool FReturn = true;
    bool FFlipX = false, FFlipY = false;

    static TDGSpritePose CreateFromString(const QString& text);
    QString ToString() const;
};

class TDGObjSpriteEx : public TDGObjBase, public TFramesKind, public TMoverKind {
public:
    TDGObjSpriteEx();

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
    void Draw(base::TDGDibContext& context) override;
    void BeforePlay() override;
    void Changed() override;
    // The base's SetXPos and SetYPos come here too.
    void SetPosition(float x, float y) override;
    // A scroll of the scene carries the region and the items' places along (items of relative
    // motion hold steps, not places, and stay).
    void ChangePosition(float dx, float dy) override;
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
    // Both follow their path only while the items do not place the sprite.
    bool MoveTo(float x, float y) override;
    void PathTo(float x, float y) override;
    // The wander's next target, a random point of the region.
    void StartAutoMove();

    // The restart step, when the sprite is active.
    void Restart();
    void SetPose(const QString& name);
    // Moves every item's place by the delta.
    void ShiftFramePos(float dx, float dy);
    std::optional<QPointF> AbsolutePoint(float x, float y) const;
    // The items for editing, shifted by (-dx, -dy): ShowMode 1 the item before the current one
    // faded and the current one, 2 the current one and the next faded, 3 every item (the
    // current one at full opacity), any other the current one only. Without items, or when
    // the items neither place nor move the sprite, as Draw.
    void DrawDesign(base::TDGDibContext& context, float dx, float dy);
    bool IsMoving() const;
    // Makes item n (brought into the list) the current one; false when the frame-change
    // macro freed or queued the sprite for removal.
    bool SetCurrentItem(int n);
    void SetStartItem(int value);
    void SetEndItem(int value);
    // The item list grown or cut to FMaxItems (none for a count below 0).
    void ResizeItems();
    void UpdateFrameSize();

    std::vector<TDGSpritePose> FPoses;
    float FDx = 0, FDy = 0;
    QRectF FRegion = QRectF(QPointF(0, 0), QPointF(320, 200));
    bool FFlip = false;
    bool FReturn = true;
    float FAngle = 0;
    QPointF FCenterPos = QPointF(0.5, 0.5);
    float FScaleX = 1, FScaleY = 1;
    bool FProportional = false;
    bool FTransformChildren = false;
    bool FLocated = true;
    std::int32_t FSourceFrame = 0;
    std::int16_t FMaxCount = 1;
    std::int16_t FMaxItems = 0;
    std::int32_t FPreItem = 0;
    std::int32_t FCount = 0;
    std::int32_t FDuration = 0;
    std::int32_t FTickCount = 0;
    bool FInverse = false;
    float FrameX = 0, FrameY = 0;
    std::int16_t FFrame = 1;
    std::int16_t FSpeed = 1;
    std::int16_t FSpeedCount = 0;
    std::int32_t FStartFrame = 1, FEndFrame = 1;
    std::int16_t FLoopCount = 0;
    std::int16_t FLoop = 0;
    bool FAutoDie = false;
    bool FRelativePos = false;
    QString FCurrentPose;
    bool FAutoMoving = false;
    bool FAutoMove = false;
    std::int32_t FStep = 3;
    bool FTurbulent = false;
    float FAmplifier = 5;
    float FFreq = 3;
    std::vector<TFrameItem> FFrames;
    // In design mode edits of the sprite (place, turn, scale, frame, ticks) are written back
    // into the current item by Changed; choosing another item takes that item's values.
    bool DesigningMode = false;
    std::uint8_t ShowMode = 1;

private:
    // Takes item's frame, ticks, place and (located) transform, and moves a relative sprite
    // by its step; no event.
    void ApplyItem(const TFrameItem& item);
    void SyncDesignItem();
    void DrawItem(base::TDGDibContext& context, const TFrameItem& item, float dx, float dy, int opacity);
    bool EnsureImage();
    void ItemStep();
    int RangePosition() const;
    void EndPlay();
    void DriftStep();
    void BounceAutoMove(TDGObjBase* other, int edges);
    void SetScale(bool x, float value);
    std::optional<int> DrawnFrame() const;
    bool Degenerate() const;
};

// The registry entry of kind 26.
KindInfo PoseSpriteKindInfo();

} // namespace lumora::scene
