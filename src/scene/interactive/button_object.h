#pragma once
// TDGObjButton, object kind 25 of a scene: a button drawn from the frames of one image (its
// own frames, or a strip of Frames cells of equal width side by side), with a frame range for
// each of its three looks (1 normal, 2 hot while the pointer is over it, 3 pressed) that it
// plays all the time as a little animation. An up/down button toggles on each click; up/down
// buttons sharing a group number above 0 act as radio buttons across the whole scene. The
// button turns and scales about a chosen centre and is hit by the alpha of its image.
//
// Frames are counted from 1 here; the image takes them from 0. Events: the user event
// ("OnFrameChange", frame event code 17 with $OldFrame and $NewFrame) on every change of the
// frame shown, and the custom event 1 "OnStateChanged($State)" on every change of state.
//
// The stored record is the base's (scene_object.h); the kind adds these property-text lines
// after the base's, each ended by CR, kept as written:
//   "AlphaSens:", "Proportional:", "TransChilds:", "UpDown:", "Down:", "Recycled:"  "1"/"0"
//   "Angle:", "ScaleX:", "ScaleY:", "CenterX:", "CenterY:"  two decimals; no number (or a
//       value that is not finite) reads 0, 1, 1, 0.5, 0.5
//   "Group:" decimal, no integer reads 0; "Frames:", "NStart:", "NEnd:", "HStart:", "HEnd:",
//   "PStart:", "PEnd:", "Speed:" decimal, no integer reads 1
// A stored speed of 0 or less steps the animation every frame, and a stored frame count below 1
// counts as one frame, wherever they are used; the stored values stay as written.
//
// Resetting the other buttons (when one becomes hot or is pressed) and releasing a radio group
// walk snapshots of weak references: a state macro may add, delete or toggle buttons meanwhile.
// A release of a group asked for while one of the same group runs is applied after it, the
// latest wins. Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <QPointF>

#include <cstdint>
#include <memory>
#include <optional>

namespace lumora::scene {

inline constexpr int kButtonKindCode = 25;
// The moving button derives from this one; the group walks treat both alike.
inline constexpr int kMovingButtonKindCode = 27;

class TDGObjButton : public TDGObjBase {
public:
    enum : std::uint8_t { bsNone = 0, bsNormal = 1, bsHot = 2, bsPressed = 3 };

    TDGObjButton();

    void CopyFrom(const TDGObjBase& source) override;
    void UpdateLocalRect() override;
    void SetImage(base::TDibObject* image) override;
    void SetActive(bool value) override;
    void SetEnabled(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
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
    bool HasPlainMask() const override { return false; }
    void Clean() override;
    bool MouseMove(float x, float y) override;
    bool MouseDown(TGestureInfo& gesture, float x, float y) override;
    bool MouseUp(TGestureInfo& gesture, float x, float y) override;
    void ClearMacros() override;
    int GetCustomMacroCount() const override { return 1; }
    TMacroList* GetCustomMacroIndex(int number) const override;
    QString GetCustomMacroName(int number) const override;
    QString GetCustomMacroPrototype(int number) const override;
    bool SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro) override;

    // The six bounds as given (no clamping), then the resting state.
    void SetStates(int nStart, int nEnd, int hStart, int hEnd, int pStart, int pEnd);
    std::uint8_t GetState() const { return FCurrentState; }
    // The resting state (pressed for a down up/down button), mouse-in cleared without event.
    void SetNormal();
    void SetCurrentState(std::uint8_t state);
    void SetCurrentFrame(std::int32_t frame);
    void SetDownState(bool down);
    // The scene point in the button's untransformed coordinates; none for a flattened button.
    std::optional<QPointF> AbsolutePoint(float x, float y) const;

    void SetFrames(int n);
    void SetNStart(int value);
    void SetNEnd(int value);
    void SetHStart(int value);
    void SetHEnd(int value);
    void SetPStart(int value);
    void SetPEnd(int value);
    void SetSpeed(int n);
    void SetGroupID(int n);
    void SetAngle(float angle);
    void SetScaleX(float scale);
    void SetScaleY(float scale);
    void SetCenterX(float value);
    void SetCenterY(float value);

    // The frame count and speed as the drawing and the animation use them.
    int FramesAtUse() const { return FFrames < 1 ? 1 : FFrames; }
    int SpeedAtUse() const { return FSpeed < 1 ? 1 : FSpeed; }

    std::shared_ptr<TMacroList> macroOnStateChanged;
    std::uint8_t FCurrentState = bsNone;
    bool FAlphaSensitive = true;
    bool FUpDownButton = false;
    bool FDownState = false;
    std::int16_t FGroupID = 0;
    std::int16_t FFrames = 2;
    std::int16_t FNStart = 1, FNEnd = 1;
    std::int16_t FHStart = 1, FHEnd = 1;
    std::int16_t FPStart = 1, FPEnd = 1;
    std::int16_t FStart = 1, FEnd = 1;
    std::int16_t FSpeed = 1;
    std::int32_t FCurrentFrame = 1;
    bool FRecycled = false;
    bool FMousePressed = false;
    std::int32_t FCount = 1;
    float FAngle = 0;
    float FScaleX = 1, FScaleY = 1;
    bool FProportional = false;
    QPointF FCenterPos{0.5, 0.5};
    bool FTransformChildren = false;
    std::int32_t FDuration = 0;
    std::int32_t FTickCount = 0;
    bool FInverse = false;

private:
    std::uint8_t RestingState() const { return FUpDownButton && FDownState ? bsPressed : bsNormal; }
    void SetFrameRange(std::int16_t first, std::int16_t last);
    std::int32_t FrameAtTick() const;
    void NextTick();
    // The current frame within 1 .. the frame count (0 shows the first).
    std::int32_t ClampedFrame() const;
    // A bound clamped into 1 .. FFrames; true when it changed the stored one.
    bool StoreBound(std::int16_t& bound, int value);
    void ResetAllButtons();
    void ReleaseGroup();
    void FireStateChanged();
};

// The registry entry of kind 25.
KindInfo ButtonKindInfo();

} // namespace lumora::scene
