/*
 * Drives a scene button whose look is a range of image frames. Pointer input and setters choose a
 * state; SetCurrentState turns it into a frame range and then runs the state macro. Action counts
 * FCount down and moves a tick position along the range, FrameAtTick turns that position into a
 * frame number, and Draw clamps the number and paints it. Macros can run in the middle of these
 * paths and may change or delete buttons, so the walks hold weak references and gReleases records
 * the group releases under way. Stored text writes the fields directly, while script values mostly
 * pass through the setters.
 */
#include "scene/interactive/button_object.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/object_geometry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_host.h"
#include "scene/core/value_text.h"
#include "scene/core/variable_list.h"
#include "scene/objects/record_kind.h"
#include "scene/script/interpreter.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/script_host_impl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace lumora::scene {

namespace {

constexpr int kOnStateChanged = 1;
constexpr int kFrameEventCode = 17;
constexpr int kGroupKindCode = 36;
constexpr int kMaxMemberDepth = 64;
// Rounds of a radio group's release that macros may ask for again before it gives up.
constexpr int kMaxReleaseRounds = 64;
// SetScaleX and SetScaleY clamp to these limits, so a script that asks for 0 or a negative scale
// gets 0.05. Scales read from stored text are not clamped.
constexpr float kMinScale = 0.05f;
constexpr float kMaxScale = 5.0f;

std::int32_t RoundInt(double number)
{
    return static_cast<std::int32_t>(
        RoundToRange(number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would turn it negative.
std::int16_t Clamp16(std::int32_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, INT16_MIN, INT16_MAX));
}

// NaN compares unequal to 0, so without the second test it would count as true.
bool Flag(double number) { return number != 0 && !std::isnan(number); }

// A stored float; a text that is no number, or a value that is not finite, reads def.
float StoredFloat(const QString& value, float def)
{
    const double number = DGStrToFloatDef(value, def);
    // The range is checked before the cast because converting a double beyond the float range is
    // undefined.
    return std::isfinite(number) && std::abs(number) <= std::numeric_limits<float>::max() ? float(number) : def;
}

// A script's float: NaN and infinities leave the value as it was.
bool ScriptFloat(double number, float& out)
{
    if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max())
        return false;
    out = float(number);
    return true;
}

// Accepts null, so a dead weak reference can be passed straight in. Objects marked for deletion
// are refused too, which keeps the walks from running macros on them.
TDGObjButton* AsButton(TDGObjBase* object)
{
    if (!object || object->FWillDeleted)
        return nullptr;
    if (object->FStyle != kButtonKindCode && object->FStyle != kMovingButtonKindCode)
        return nullptr;
    return dynamic_cast<TDGObjButton*>(object);
}

// The scene's objects, descending only into the group kind.
void CollectThroughGroups(TDGObjBase& object, std::vector<ObjRef>& out, int depth)
{
    // The object goes in before its members, and also when the depth has run out: a group met at
    // depth 0 is listed but not entered. Starting from 64, objects nested up to 64 levels deep are
    // collected.
    out.push_back(object.Ref());
    if (depth <= 0 || object.FStyle != kGroupKindCode)
        return;
    for (TDGObjBase* member : object.GetSubObjects())
        if (member)
            CollectThroughGroups(*member, out, depth - 1);
}

// A release of a radio group in progress; a release of the same group asked for meanwhile
// (a state macro toggled another button down) is left in pending for the running one.
struct TGroupRelease {
    const TDGScene* Scene;
    int Group;
    ObjRef Pending;
};
std::vector<TGroupRelease*> gReleases;

} // namespace

TDGObjButton::TDGObjButton()
{
    FStyle = kButtonKindCode;
    FEnabled = true;
    FIgnoreClick = false;
    FMouseIn = false;
    macroUserName = QStringLiteral("OnFrameChange");
}

void TDGObjButton::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    // A moving button keeps its kind when copied; a source of any other kind gives a plain button.
    FStyle = source.FStyle == kMovingButtonKindCode ? source.FStyle : std::uint8_t(kButtonKindCode);
    if (const auto* button = dynamic_cast<const TDGObjButton*>(&source)) {
        FAlphaSensitive = button->FAlphaSensitive;
        FUpDownButton = button->FUpDownButton;
        FDownState = button->FDownState;
        FGroupID = button->FGroupID;
        FFrames = button->FFrames;
        FNStart = button->FNStart;
        FNEnd = button->FNEnd;
        FHStart = button->FHStart;
        FHEnd = button->FHEnd;
        FPStart = button->FPStart;
        FPEnd = button->FPEnd;
        FSpeed = button->FSpeed;
        FRecycled = button->FRecycled;
        FAngle = button->FAngle;
        FScaleX = button->FScaleX;
        FScaleY = button->FScaleY;
        FProportional = button->FProportional;
        FCenterPos = button->FCenterPos;
        FTransformChildren = button->FTransformChildren;
    }
    // The playing state is not taken from the source: the countdown, shown frame and range start
    // afresh from the copied settings.
    FCount = SpeedAtUse();
    FCurrentFrame = FNStart;
    FStart = FNStart;
    FEnd = FNEnd;
    // With bsNone no real state equals the current one, so the SetNormal below cannot return
    // early.
    FCurrentState = bsNone;
    macroUserName = QStringLiteral("OnFrameChange");
    // The copy is not in its scene yet: it takes its resting state without running its
    // macros (a state macro that copies its button would copy again, and so on).
    TDGScene* const scene = FParent;
    // Without a scene, FireStateChanged returns at once and SetCurrentFrame skips its macro and
    // the redraw request. The pointer is put back right after.
    FParent = nullptr;
    SetNormal();
    FParent = scene;
}

// ---- property text and codes ----

QString TDGObjButton::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](const char* key, const QString& value) {
        text += QLatin1StringView(key);
        text += QLatin1Char(':');
        text += value;
        text += QLatin1Char('\r');
    };
    auto number = [&](const char* key, std::int64_t value) { line(key, QString::number(value)); };
    line("AlphaSens", DGBoolToStr(FAlphaSensitive));
    line("Angle", DGFloatToStr(FAngle));
    line("ScaleX", DGFloatToStr(FScaleX));
    line("ScaleY", DGFloatToStr(FScaleY));
    line("Proportional", DGBoolToStr(FProportional));
    line("TransChilds", DGBoolToStr(FTransformChildren));
    line("CenterX", DGFloatToStr(FCenterPos.x()));
    line("CenterY", DGFloatToStr(FCenterPos.y()));
    line("UpDown", DGBoolToStr(FUpDownButton));
    line("Down", DGBoolToStr(FDownState));
    number("Group", FGroupID);
    number("Frames", FFrames);
    number("NStart", FNStart);
    number("NEnd", FNEnd);
    number("HStart", FHStart);
    number("HEnd", FHEnd);
    number("PStart", FPStart);
    number("PEnd", FPEnd);
    number("Speed", FSpeed);
    line("Recycled", DGBoolToStr(FRecycled));
    return text;
}

// Writes the fields without the setters, so loading runs no macros and does not limit the bounds
// to the frame count. Keys unknown here go to the base.
void TDGObjButton::SetPropText(const QString& key, const QString& value)
{
    auto is = [&](const char* name) { return key == QLatin1StringView(name); };
    // Text that is no integer gives def, and larger numbers saturate: "Group" with 70000 stores
    // 32767.
    auto int16 = [&](std::int16_t def) { return Clamp16(DGStrToIntDef(value, def)); };
    if (is("AlphaSens"))
        FAlphaSensitive = DGStrToBool(value);
    else if (is("Angle"))
        FAngle = StoredFloat(value, 0);
    else if (is("ScaleX"))
        FScaleX = StoredFloat(value, 1);
    else if (is("ScaleY"))
        FScaleY = StoredFloat(value, 1);
    else if (is("Proportional"))
        FProportional = DGStrToBool(value);
    else if (is("TransChilds"))
        FTransformChildren = DGStrToBool(value);
    else if (is("CenterX"))
        FCenterPos.setX(StoredFloat(value, 0.5f));
    else if (is("CenterY"))
        FCenterPos.setY(StoredFloat(value, 0.5f));
    else if (is("UpDown"))
        FUpDownButton = DGStrToBool(value);
    else if (is("Down"))
        FDownState = DGStrToBool(value);
    else if (is("Group"))
        FGroupID = int16(0);
    else if (is("Frames"))
        FFrames = int16(1);
    else if (is("NStart"))
        FNStart = int16(1);
    else if (is("NEnd"))
        FNEnd = int16(1);
    else if (is("HStart"))
        FHStart = int16(1);
    else if (is("HEnd"))
        FHEnd = int16(1);
    else if (is("PStart"))
        FPStart = int16(1);
    else if (is("PEnd"))
        FPEnd = int16(1);
    else if (is("Speed"))
        FSpeed = int16(1);
    else if (is("Recycled"))
        FRecycled = DGStrToBool(value);
    else
        TDGObjBase::SetPropText(key, value);
}

// The script's way in. Values that affect the animation, geometry or group go through their
// setters, with the side effects those have; plain switches are stored directly. The pressed flag,
// mouse-in flag and state have no case here, though GetValue reads them, so writes to them fall to
// the base.
void TDGObjButton::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    float f = 0;
    switch (code) {
    case pcSpeed: SetSpeed(RoundInt(number)); break;
    case pcMaxFrames: SetFrames(RoundInt(number)); break;
    case pcUpDownStyle: FUpDownButton = Flag(number); break;
    case pcDowned: SetDownState(Flag(number)); break;
    case pcGroupID: SetGroupID(RoundInt(number)); break;
    case pcNormalStart: SetNStart(RoundInt(number)); break;
    case pcNormalEnd: SetNEnd(RoundInt(number)); break;
    case pcHotStart: SetHStart(RoundInt(number)); break;
    case pcHotEnd: SetHEnd(RoundInt(number)); break;
    case pcPressedStart: SetPStart(RoundInt(number)); break;
    case pcPressedEnd: SetPEnd(RoundInt(number)); break;
    case pcRecycled: FRecycled = Flag(number); break;
    // The script sees the opposite of the stored flag: clickable 1 stores FIgnoreClick as false.
    case pcClickable: FIgnoreClick = !Flag(number); break;
    case pcAngle: if (ScriptFloat(number, f)) SetAngle(f); break;
    case pcFrame: SetCurrentFrame(RoundInt(number)); break;
    case pcScaleX: if (ScriptFloat(number, f)) SetScaleX(f); break;
    case pcScaleY: if (ScriptFloat(number, f)) SetScaleY(f); break;
    case pcCenterX: if (ScriptFloat(number, f)) SetCenterX(f); break;
    case pcCenterY: if (ScriptFloat(number, f)) SetCenterY(f); break;
    // Switching this on does not level the two scales; the next change of either one copies its
    // value to the other.
    case pcProportional: FProportional = Flag(number); break;
    case pcAlphaSensitive: FAlphaSensitive = Flag(number); break;
    case pcTransChilds: FTransformChildren = Flag(number); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjButton::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcSpeed: number = FSpeed; break;
    case pcMaxFrames: number = FFrames; break;
    case pcUpDownStyle: number = FUpDownButton; break;
    case pcDowned: number = FDownState; break;
    case pcGroupID: number = FGroupID; break;
    case pcNormalStart: number = FNStart; break;
    case pcNormalEnd: number = FNEnd; break;
    case pcHotStart: number = FHStart; break;
    case pcHotEnd: number = FHEnd; break;
    case pcPressedStart: number = FPStart; break;
    case pcPressedEnd: number = FPEnd; break;
    case pcRecycled: number = FRecycled; break;
    case pcMousePressed: number = FMousePressed; break;
    case pcMouseIn: number = FMouseIn; break;
    case pcClickable: number = !FIgnoreClick; break;
    case pcAngle: number = FAngle; break;
    case pcFrame: number = FCurrentFrame; break;
    case pcScaleX: number = FScaleX; break;
    case pcScaleY: number = FScaleY; break;
    case pcStatus: number = FCurrentState; break;
    case pcCenterX: number = FCenterPos.x(); break;
    case pcCenterY: number = FCenterPos.y(); break;
    case pcProportional: number = FProportional; break;
    case pcAlphaSensitive: number = FAlphaSensitive; break;
    case pcTransChilds: number = FTransformChildren; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    // Reached only by the numeric cases. The other two outputs are emptied so the caller never
    // reads leftovers from an earlier query.
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjButton::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcAlphaSensitive, pcMaxFrames, pcFrame, pcUpDownStyle, pcDowned, pcGroupID, pcNormalStart,
                     pcNormalEnd, pcHotStart, pcHotEnd, pcPressedStart, pcPressedEnd, pcSpeed, pcRecycled,
                     pcMouseIn, pcAngle, pcScaleX, pcScaleY, pcProportional, pcCenterX, pcCenterY, pcClickable})
        AddPropertyName(list, code);
}

// ---- setters ----

void TDGObjButton::SetFrames(int n)
{
    int count = n <= 0 ? 1 : n;
    // An image with frames of its own decides the count, whatever the caller asked for.
    if (FDib && FDib->FrameCount() > 0)
        count = FDib->FrameCount();
    const std::int16_t frames = Clamp16(count);
    if (frames == FFrames)
        return;
    FFrames = frames;
    // Bounds are only lowered: going from 10 frames to 4 turns a hot end of 8 into 4 and leaves a
    // start of 2 alone. The range being played, FStart to FEnd, is not touched, so ClampedFrame is
    // what keeps the drawn frame valid meanwhile.
    for (std::int16_t* bound : {&FNStart, &FNEnd, &FHStart, &FHEnd, &FPStart, &FPEnd})
        *bound = std::min(*bound, FFrames);
}

bool TDGObjButton::StoreBound(std::int16_t& bound, int value)
{
    // With 8 frames, 0 is stored as 1 and 12 as 8.
    const std::int16_t clamped = Clamp16(std::clamp(value, 1, FramesAtUse()));
    if (clamped == bound)
        return false;
    bound = clamped;
    return true;
}

void TDGObjButton::SetNStart(int value)
{
    if (StoreBound(FNStart, value)) {
        // SetCurrentState ignores a state that is already current. Clearing it first makes the
        // button load the new range even when it is at rest, and so also runs the state macro
        // again.
        FCurrentState = bsNone;
        SetNormal();
    }
}

void TDGObjButton::SetNEnd(int value)
{
    if (StoreBound(FNEnd, value)) {
        FCurrentState = bsNone;
        SetNormal();
    }
}

void TDGObjButton::SetPStart(int value)
{
    if (StoreBound(FPStart, value)) {
        FCurrentState = bsNone;
        SetNormal();
    }
}

void TDGObjButton::SetPEnd(int value)
{
    if (StoreBound(FPEnd, value)) {
        FCurrentState = bsNone;
        SetNormal();
    }
}

void TDGObjButton::SetHStart(int value)
{
    // The state is not cleared here because the resting state is never hot: the new bound is
    // picked up when the button next becomes hot. A button that is hot now drops back to rest.
    if (StoreBound(FHStart, value))
        SetNormal();
}

void TDGObjButton::SetHEnd(int value)
{
    if (StoreBound(FHEnd, value))
        SetNormal();
}

void TDGObjButton::SetStates(int nStart, int nEnd, int hStart, int hEnd, int pStart, int pEnd)
{
    FNStart = Clamp16(nStart);
    FNEnd = Clamp16(nEnd);
    FHStart = Clamp16(hStart);
    FHEnd = Clamp16(hEnd);
    FPStart = Clamp16(pStart);
    FPEnd = Clamp16(pEnd);
    SetNormal();
}

// The speed is the number of Action calls per step, so larger is slower. FCount is left alone, and
// a new speed counts from the next step on.
void TDGObjButton::SetSpeed(int n) { FSpeed = n <= 0 ? std::int16_t(1) : Clamp16(n); }

void TDGObjButton::SetGroupID(int n) { FGroupID = n < 0 ? std::int16_t(0) : Clamp16(n); }

void TDGObjButton::SetAngle(float angle)
{
    // Setting the same angle again leaves the children alone and raises no transform event.
    if (angle == FAngle)
        return;
    FAngle = angle;
    if (FTransformChildren)
        TransformChildren();
    UpdateLocalRect();
    DoTransformEvent();
}

void TDGObjButton::SetScaleX(float scale)
{
    scale = std::clamp(scale, kMinScale, kMaxScale);
    if (scale == FScaleX)
        return;
    FScaleX = scale;
    // The other scale is written directly rather than through SetScaleY, so one change raises one
    // transform event and the two setters do not call each other.
    if (FProportional)
        FScaleY = scale;
    if (FTransformChildren)
        TransformChildren();
    UpdateLocalRect();
    DoTransformEvent();
}

void TDGObjButton::SetScaleY(float scale)
{
    scale = std::clamp(scale, kMinScale, kMaxScale);
    if (scale == FScaleY)
        return;
    FScaleY = scale;
    if (FProportional)
        FScaleX = scale;
    if (FTransformChildren)
        TransformChildren();
    UpdateLocalRect();
    DoTransformEvent();
}

void TDGObjButton::SetCenterX(float value)
{
    FCenterPos.setX(value);
    if (FTransformChildren)
        UpdateChildCenters();
    UpdateLocalRect();
}

void TDGObjButton::SetCenterY(float value)
{
    FCenterPos.setY(value);
    if (FTransformChildren)
        UpdateChildCenters();
    UpdateLocalRect();
}

// ---- states and frames ----

void TDGObjButton::SetCurrentState(std::uint8_t state)
{
    if (state == FCurrentState)
        return;
    FCurrentState = state;
    switch (state) {
    case bsNormal: SetFrameRange(FNStart, FNEnd); break;
    case bsHot: SetFrameRange(FHStart, FHEnd); break;
    case bsPressed: SetFrameRange(FPStart, FPEnd); break;
    default: break;
    }
    FireStateChanged();
}

void TDGObjButton::FireStateChanged()
{
    if (!macroOnStateChanged || !FParent)
        return;
    TDGScene& scene = *FParent;
    if (scene.Designing() || scene.FreeingObjects() || scene.Ending())
        return;
    // The run holds the list: the macro may replace or clear the button's macros.
    const std::shared_ptr<TMacroList> held = macroOnStateChanged;
    // A list that is not compiled to this type, or not compiled at all, gives null and the event
    // is skipped.
    auto* list = dynamic_cast<TMacroItemList*>(held->Compiled());
    if (!list)
        return;
    TVariableList variables;
    // Reads the field at this moment, so if the frame macro has already moved the button to
    // another state, that later state is reported.
    variables.AddVar(QStringLiteral("$State"), vkNumber, QString(), 0, FCurrentState);
    // The cast also copes with there being no current host; the default limits then apply.
    const auto* host = dynamic_cast<const TScriptHostImpl*>(CurrentScriptHost());
    ExecuteCustom(scene, this, *list, variables, host ? host->Limits : TRunLimits{});
}

void TDGObjButton::SetNormal()
{
    // The state goes first because its macro may still read the mouse-in flag; the flag is then
    // cleared directly, not through SetMouseIn.
    SetCurrentState(RestingState());
    FMouseIn = false;
}

void TDGObjButton::SetFrameRange(std::int16_t first, std::int16_t last)
{
    // Two states that share a range do not restart the animation: it plays on from where it is.
    if (first == FStart && last == FEnd)
        return;
    FStart = first;
    FEnd = last;
    // Counts steps, not frames: 3 to 7 gives 4 steps across five frames, and a backward range 7 to
    // 3 gives 4 as well. A single frame counts as 1, which keeps the division in FrameAtTick
    // valid.
    FDuration = std::max(1, std::abs(int(last) - int(first)));
    FTickCount = 0;
    FInverse = false;
    // Frames count from 1, so 0 makes SetCurrentFrame see a change even if the new range starts on
    // the frame already shown. The frame macro then gets 0 as the old frame.
    FCurrentFrame = 0;
    SetCurrentFrame(FrameAtTick());
}

std::int32_t TDGObjButton::FrameAtTick() const
{
    // Interpolates between the ends. For 3 to 7 with 4 steps, tick 1 gives 3 + 4 * 0.25 = 4; for 7
    // to 3 it gives 6. The duration is 0 until a range has been set, and the first frame is shown
    // then.
    const float fraction = FDuration == 0 ? 0.0f : float(FTickCount) / float(FDuration);
    const float frame = float(FStart) + float(FEnd - FStart) * fraction;
    return RoundInt(frame);
}

// Moves one tick and turns round or restarts at the ends. For the range 1 to 3, a recycled button
// shows 1 2 3 1 2 3, while the other kind runs back and forth as 1 2 3 3 2 1 1, holding each end
// for two steps.
void TDGObjButton::NextTick()
{
    FTickCount += FInverse ? -1 : 1;
    const bool past = FInverse ? FTickCount < 0 : FTickCount > FDuration;
    if (past) {
        // The second test covers the backward run reaching the start, which begins the next
        // forward run whether or not the button recycles.
        if (FRecycled || FTickCount < 0) {
            FTickCount = 0;
            FInverse = false;
        } else {
            FTickCount = FDuration;
            FInverse = true;
        }
    }
    SetCurrentFrame(FrameAtTick());
}

// Takes the number unclamped; Draw brings it into range. A frame set by a script lasts until the
// next step, because NextTick works from the tick count and not from this field.
void TDGObjButton::SetCurrentFrame(std::int32_t frame)
{
    if (frame == FCurrentFrame)
        return;
    const std::int32_t old = FCurrentFrame;
    FCurrentFrame = frame;
    if (FParent && Macro(ecUser)) {
        // Both values must be in the scene before the run, since the macro reads them from there.
        FParent->EventValue1 = old;
        FParent->EventValue2 = frame;
        FParent->RunMacro(this, kFrameEventCode, Macro(ecUser));
    }
    // FParent is tested afresh because a macro may have run since the first test.
    if (FParent)
        FParent->NeedDrawNow = true;
    UpdateLocalRect();
}

std::int32_t TDGObjButton::ClampedFrame() const { return std::clamp<std::int32_t>(FCurrentFrame, 1, FramesAtUse()); }

void TDGObjButton::SetDownState(bool down)
{
    if (down == FDownState)
        return;
    // Must be set before the release: ReleaseGroup gives up on a keeper that is not down. The
    // others are let go first, so their state macros run before this button takes its pressed
    // look.
    FDownState = down;
    if (down && FGroupID > 0)
        ReleaseGroup();
    SetNormal();
}

// ---- walks over the scene's buttons ----

void TDGObjButton::ResetAllButtons()
{
    TDGScene* scene = FParent;
    if (!scene)
        return;
    // Collected in full before any button is reset, since each reset may run a macro that changes
    // the object list. The calling button is in the walk as well, so its own mouse-in flag is
    // cleared too.
    std::vector<ObjRef> refs;
    for (const auto& object : scene->ObjectList())
        CollectThroughGroups(*object, refs, kMaxMemberDepth);
    for (const ObjRef& ref : refs)
        if (TDGObjButton* button = AsButton(ref.Get()))
            button->SetNormal();
    // Uses the local pointer because a macro may have deleted this button during the walk.
    scene->NeedDrawNow = true;
}

// Lets go of the other up/down buttons of the group. Say A is put down while C is down: C is
// released, and its macro puts B down. That nested call finds this release running, leaves B in
// Pending and returns. The walk stops, the next round keeps B and releases A, and only B stays
// down.
void TDGObjButton::ReleaseGroup()
{
    TDGScene* scene = FParent;
    if (!scene || FGroupID <= 0)
        return;
    for (TGroupRelease* running : gReleases)
        if (running->Scene == scene && running->Group == FGroupID) {
            running->Pending = Ref();
            return;
        }
    TGroupRelease release{scene, FGroupID, Ref()};
    gReleases.push_back(&release);
    // The limit ends the loop when macros keep choosing new buttons in turn. Without new requests
    // Pending is empty after the first round.
    for (int round = 0; round < kMaxReleaseRounds && release.Pending; ++round) {
        TDGObjButton* keeper = AsButton(release.Pending.Get());
        release.Pending.Reset();
        // Macros run since the request may have deleted the keeper, let it up or moved it to
        // another group; there is then nothing to release for.
        if (!keeper || !keeper->FDownState || keeper->FGroupID != release.Group)
            break;
        const ObjRef keeperRef = keeper->Ref();
        for (const ObjRef& ref : scene->AllObjects()) {
            // A macro chose another button of the group: the walk starts again for it.
            if (release.Pending)
                break;
            TDGObjButton* button = AsButton(ref.Get());
            if (button && ref != keeperRef && button->FUpDownButton && button->FGroupID == release.Group)
                button->SetDownState(false);
        }
    }
    // The entry points to a local variable, so it has to leave the list before the function ends.
    // It is looked up by address.
    gReleases.erase(std::find(gReleases.begin(), gReleases.end(), &release));
}

// ---- life ----

void TDGObjButton::SetActive(bool value)
{
    const bool was = FActive;
    TDGObjBase::SetActive(value);
    // Acts only on the change from active to inactive. FActive is read again after the base call,
    // so what the base really stored decides.
    if (was && !FActive) {
        FMousePressed = false;
        SetNormal();
        SetMouseIn(false);
    }
}

void TDGObjButton::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    TDGObjBase::SetEnabled(value);
    if (FEnabled) {
        SetNormal();
    } else {
        // Disabling only drops the pointer flags. The state and its frame range stay as they are
        // until enabling calls SetNormal.
        FMousePressed = false;
        FMouseIn = false;
    }
}

void TDGObjButton::Clean()
{
    TDGObjBase::Clean();
    FMousePressed = false;
    FMouseIn = false;
}

void TDGObjButton::BeforePlay()
{
    TDGObjBase::BeforePlay();
    FCount = SpeedAtUse();
    FCurrentFrame = 0;
    SetNormal();
    FSensitive = true;
    if (FTransformChildren)
        UpdateChildCenters();
}

void TDGObjButton::ClearMacros()
{
    TDGObjBase::ClearMacros();
    // Gives up the button's share only; a list that is running just now stays alive through the
    // copy held in FireStateChanged.
    macroOnStateChanged.reset();
}

// The pointer is borrowed: it is valid only until the macro is replaced or cleared.
TMacroList* TDGObjButton::GetCustomMacroIndex(int number) const
{
    return number == kOnStateChanged ? macroOnStateChanged.get() : nullptr;
}

QString TDGObjButton::GetCustomMacroName(int number) const
{
    return number == kOnStateChanged ? QStringLiteral("OnStateChanged") : QString();
}

QString TDGObjButton::GetCustomMacroPrototype(int number) const
{
    return number == kOnStateChanged ? QStringLiteral("OnStateChanged($State)") : QString();
}

// The caller's pointer is empty afterwards in either case: an unknown number destroys the list and
// returns false. Passing an empty pointer for event 1 removes the macro.
bool TDGObjButton::SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro)
{
    if (number != kOnStateChanged) {
        macro.reset();
        return false;
    }
    macroOnStateChanged = std::shared_ptr<TMacroList>(std::move(macro));
    return true;
}

// ---- image, size, animation, drawing ----

void TDGObjButton::SetImage(base::TDibObject* image)
{
    TDGObjBase::SetImage(image);
    if (FDib && FDib->FrameCount() > 0)
        SetFrames(FDib->FrameCount());
    if (!FDib)
        return;
    if (FDib->FrameCount() > 0) {
        FWidth = FDib->FrameWidth();
        FHeight = FDib->FrameHeight();
    } else {
        // The count is a divisor just below, so it must be at least 1.
        if (FFrames < 1)
            FFrames = 1;
        // Whole pixels per cell: a strip 102 wide with 4 frames gives cells of 25, and the last 2
        // columns belong to no frame.
        FWidth = FDib->Width() / FFrames;
        FHeight = FDib->Height();
    }
    UpdateLocalRect();
}

void TDGObjButton::UpdateLocalRect()
{
    FLocalRect = ScaledRotatedBounds(Frame(), FCenterPos, FAngle, FScaleX, FScaleY);
}

void TDGObjButton::Action()
{
    if (!FEnabled)
        return;
    // The image is looked up on first need by its id, even for an inactive button, because this
    // comes before the active test.
    if (!FDib && FParent)
        FDib = FParent->ImageOfID(FID);
    if (!FActive)
        return;
    // The mark uses up one call: the button skips its countdown this time and goes on with the
    // next.
    if (FParentSetPos) {
        FParentSetPos = false;
        return;
    }
    // NextTick can run the frame macro, which may move the button. The old position is kept so
    // that the move can be reported below.
    const float x = Fx;
    const float y = Fy;
    // A stored speed of 0 or less (or a count left below 0) still steps every frame.
    if (--FCount <= 0) {
        NextTick();
        FCount = SpeedAtUse();
    }
    FParentSetPos = false;
    if (x != Fx || y != Fy)
        PositionChanged(x, y, Fx, Fy);
}

void TDGObjButton::Draw(base::TDGDibContext& context)
{
    if (!FEnabled)
        return;
    if (!FDib && FParent)
        FDib = FParent->ImageOfID(FID);
    if (!FDib || FDib->IsEmpty())
        return;
    if (FDib->FrameCount() > 0) {
        // Taken from the image on each draw, so the count and cell size follow the image in use.
        FFrames = Clamp16(FDib->FrameCount());
        FWidth = FDib->FrameWidth();
        FHeight = FDib->FrameHeight();
        // Written directly, so pulling a frame back into range while drawing runs no frame macro.
        FCurrentFrame = ClampedFrame();
        context.DrawFrameScaleRotate(FDib, FCurrentFrame - 1, Fx, Fy, FScaleX, FScaleY, FAngle, FCenterPos,
                                     static_cast<std::uint16_t>(FTrans), QPointF(FFlipX, FFlipY));
        return;
    }
    if (FFrames < 1)
        FFrames = 1;
    FWidth = FDib->Width() / FFrames;
    FCurrentFrame = ClampedFrame();
    // Picks the cell in the strip: frame 3 with cells 25 wide starts at 50. The base then draws
    // from this origin.
    FOriginX = (FCurrentFrame - 1) * FWidth;
    TDGObjBase::Draw(context);
}

// ---- hit tests ----

std::optional<QPointF> TDGObjButton::AbsolutePoint(float x, float y) const
{
    return SceneToLocalScaledRotated(Frame(), FCenterPos, QPointF(x, y), FAngle, FScaleX, FScaleY);
}

// Tests the geometry first and the image's alpha last. It does not look at the enabled, active or
// click flags; the mouse handlers check those themselves.
bool TDGObjButton::PtInObject(float x, float y) const
{
    if (!FDib)
        return false;
    const std::optional<QPointF> local = AbsolutePoint(x, y);
    if (!local)
        return false;
    const QPointF point(RoundInt(local->x()), RoundInt(local->y()));
    // The far edges are outside: a width of 25 accepts columns 0 to 24.
    if (!(point.x() >= 0 && point.x() < FWidth && point.y() >= 0 && point.y() < FHeight))
        return false;
    if (!FAlphaSensitive)
        return true;
    QPointF pixel;
    if (!FDib->PosInFrame(point, ClampedFrame() - 1, FramesAtUse(), false, 1, 1, pixel))
        return false;
    // Any alpha above 0 counts as a hit, however faint the pixel.
    return FDib->AlphaAt(RoundInt(pixel.x()), RoundInt(pixel.y())) != 0;
}

// Takes a point relative to the button's position and shifts it into scene coordinates.
bool TDGObjButton::IsSolidAt(float x, float y) const { return PtInObject(x + Fx, y + Fy); }

// ---- input ----

bool TDGObjButton::MouseMove(float x, float y)
{
    if (FIgnoreClick || !FEnabled || !FActive)
        return false;
    const bool inside = PtInObject(x, y);
    // While the pointer stays inside nothing is reset, so the hot state and its macro do not
    // repeat on each move.
    if (FMouseIn && inside)
        return true;
    // During a press the look is left alone until MouseUp decides it.
    if (FMousePressed)
        return false;
    if (inside) {
        const ObjRef self = Ref();
        ResetAllButtons();
        // The state macros run by the reset may have deleted this button, and its members must not
        // be touched then.
        if (!self.Get())
            return false;
        // A button that is toggled down keeps its pressed look under the pointer.
        if (!(FUpDownButton && FDownState))
            SetCurrentState(bsHot);
        // Has to follow the reset, which clears the mouse-in flag of this button too.
        SetMouseIn(true);
    } else {
        SetNormal();
        SetMouseIn(false);
    }
    return FMouseIn;
}

bool TDGObjButton::MouseDown(TGestureInfo& gesture, float x, float y)
{
    if (!FEnabled || !FActive || FIgnoreClick)
        return false;
    TDGObjBase::MouseDown(gesture, x, y);
    if (PtInObject(x, y)) {
        // Saved because the reset clears the flag, although a press does not mean the pointer has
        // left.
        const bool mouseIn = FMouseIn;
        ResetAllButtons();
        FMouseIn = mouseIn;
        // Set before the state change so that a state macro asking for the pressed flag reads it
        // as 1.
        FMousePressed = true;
        SetCurrentState(bsPressed);
    } else {
        SetNormal();
        FMousePressed = false;
    }
    return FMousePressed;
}

bool TDGObjButton::MouseUp(TGestureInfo& gesture, float x, float y)
{
    const bool wasPressed = FMousePressed;
    // Cleared before the early returns, so a button disabled during a press does not stay pressed.
    FMousePressed = false;
    if (FIgnoreClick || !FEnabled || !FActive)
        return false;
    // The chosen button of a radio group stays down and takes no click.
    if (FDownState && FGroupID > 0)
        return false;
    const bool inside = PtInObject(x, y);
    FMouseIn = inside;
    if (inside)
        SetCurrentState(bsHot);
    else
        SetNormal();
    // A click needs both press and release on the button. Toggling down runs the state macro with
    // 2 and then 3, toggling up with 2 and then 1. SetNormal also clears mouse-in, so the next
    // move over the button makes an up button hot again.
    if (wasPressed && inside && FUpDownButton)
        SetDownState(!FDownState);
    return TDGObjBase::MouseUp(gesture, x, y);
}

// ---- the kind ----

KindInfo ButtonKindInfo() { return RecordKindInfo<TDGObjButton>(kButtonKindCode); }

} // namespace lumora::scene
