#pragma once
// The running strips, object kinds 10 (TDGObjRunHorz, running along X) and 11 (TDGObjRunVert,
// along Y): the picture shown as an endless strip. Every frame the source offset into the
// picture moves by the step; where the window passes the picture's end, its start is drawn
// after it (the two parts overlap by one pixel along X). The offset along the running axis is
// fractional and the base's origin on that axis follows it rounded; the other origin is the
// base's and crops the picture across. The size across the running axis stays as it is: a
// strip along X ignores height changes, one along Y width changes.
//
// The upper wrap goes to 1, not 0; the strip along Y rounds a script's step to a whole number,
// makes its upper wrap only for a step above 0 and draws no second part while its step is 0.
// The offset is neither stored nor copied: a read or copied strip starts from 0. A step that is
// no finite number reads as 1, and an offset that runs far beyond the picture is brought back
// into it, so the strip always wraps.
//
// Property text after the base's: one line "DX:" (along X) or "DY:" (along Y) with the step as
// a float with two decimals and CR. Main thread only.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

namespace lumora::scene {

inline constexpr int kRunHorzKindCode = 10;
inline constexpr int kRunVertKindCode = 11;

class TDGObjRunStrip : public TDGObjBase {
public:
    void CopyFrom(const TDGObjBase& source) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    void SetSize(int width, int height) override;
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;

    bool Vertical() const { return FVertical; }

    float FDelta = 1.0f;
    // The fractional source offset along the running axis.
    float FOrg = 0.0f;

protected:
    explicit TDGObjRunStrip(bool vertical);

private:
    int& RunningOrigin() { return FVertical ? FOriginY : FOriginX; }
    int StepCode() const;
    QLatin1StringView StepKey() const;

    bool FVertical;
};

class TDGObjRunHorz : public TDGObjRunStrip {
public:
    TDGObjRunHorz() : TDGObjRunStrip(false) {}
};

class TDGObjRunVert : public TDGObjRunStrip {
public:
    TDGObjRunVert() : TDGObjRunStrip(true) {}
};

KindInfo RunHorzKindInfo();
KindInfo RunVertKindInfo();

} // namespace lumora::scene
