#pragma once
// TDGObjAnimation, object kind 59 of a scene: an invisible object that drives one numeric
// property of another object, named by "ObjName" and "Property", from a start value to a stop
// value over a number of frames, with an easing curve, loop, auto-reverse and inverse
// direction. The timing is an owned TAnimationModel (value_animator.h); each value goes into
// the target through its property code, and each step runs the custom event
// "OnProcess($Value, $Percent)". The end of a run (by itself, or by deactivating it) makes the
// object inactive and fires OnEnd. Activating it (code Active) starts a run.
//
// The stored record is the base's (scene_object.h), with nothing after it.
// Property-text lines after the base's, each ended by CR, in this order:
//   "ObjName:", "Property:"           the target's name and the property's name
//   "Duration:"                       frames, decimal (below 5 taken as 5)
//   "AutoReverse:", "Inverse:", "Loop:"   "1" or "0"
//   "AniType:", "Interpolation:"      decimal, 0-2 and 0-10; other values are ignored
//   "Start:", "Stop:"                 floats with two decimals
//   "StartCurrent:"                   "1" or "0": start where the property stands
// The pause flag is not stored.
//
// The target is a weak reference found by name at every start: a target freed during a run
// ends the run (OnEnd fires once) and is never written again. Activating or deactivating the
// object from a macro that one of its own steps ran takes effect when that step is over.
// Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"
#include "scene/core/value_animator.h"

#include <memory>
#include <optional>

namespace lumora::scene {

inline constexpr int kAnimationKindCode = 59;

class TDGObjAnimation : public TDGObjBase {
public:
    TDGObjAnimation();
    ~TDGObjAnimation() override;

    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void SetActive(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext&) override {}
    void BeforePlay() override;
    bool MouseMove(float, float) override { return false; }
    bool MouseDown(TGestureInfo&, float, float) override { return false; }
    bool MouseUp(TGestureInfo&, float, float) override { return false; }
    void ClearMacros() override;
    int GetCustomMacroCount() const override { return 1; }
    TMacroList* GetCustomMacroIndex(int number) const override;
    QString GetCustomMacroName(int number) const override;
    QString GetCustomMacroPrototype(int number) const override;
    bool SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro) override;

    TAnimationModel& Model() { return *FModel; }
    const TAnimationModel& Model() const { return *FModel; }
    TDGObjBase* Target() const { return FObj.Get(); }
    int PropertyCode() const { return FPropIdx; }

    QString FAffectObjName;
    QString FPropname;

private:
    void CreateAnimationModel();
    // Finds the target by name and the property's code; true when both are there.
    bool UpdateTarget();
    // The target's scroll offset for the position codes, 0 for the others.
    double OffsetOf(const TDGObjBase& target) const;
    void DoGetFirstFrame(float& startValue);
    void DoProcess(float value);
    void DoFinish();
    // A start or stop asked for while a step of this object runs is kept for its end.
    void ApplyPending();

    ObjRef FObj;
    int FPropIdx = 0;
    std::unique_ptr<TAnimationModel> FModel;
    std::shared_ptr<TMacroList> macroOnProcess;
    int FProcessing = 0;
    std::optional<bool> FPendingActive;
};

// The registry entry of kind 59.
KindInfo AnimationKindInfo();

} // namespace lumora::scene
