/*
 * Drives one numeric property of a named object with the values of an owned TAnimationModel.
 * SetActive and BeforePlay start a run: UpdateTarget resolves the target and the property code,
 * then the model starts. Action advances the model tick by tick, and the model calls back into
 * DoGetFirstFrame, DoProcess and DoFinish. While the model is being started or ticked, FProcessing
 * is above zero and SetActive only stores its request in FPendingActive, which ApplyPending
 * carries out once the counter is back at zero.
 */
#include "scene/effects/property_animation_object.h"

#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_host.h"
#include "scene/core/value_text.h"
#include "scene/core/variable_list.h"
#include "scene/effects/transformed_image.h"
#include "scene/objects/record_kind.h"
#include "scene/script/interpreter.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/script_host_impl.h"

#include <cmath>

namespace lumora::scene {

namespace {

constexpr int kOnProcess = 1;

bool IsOn(double number) { return number != 0 && !std::isnan(number); }

float TextFloat(const QString& value)
{
    const double number = DGStrToFloatDef(value, 0);
    return std::isfinite(number) ? float(number) : 0.0f;
}

std::int64_t Rounded(double number) { return RoundToRange(number, INT32_MIN, INT32_MAX); }

} // namespace

TDGObjAnimation::TDGObjAnimation()
{
    FStyle = kAnimationKindCode;
    FID = -1;
    FDib = nullptr;
    FActive = false;
    CreateAnimationModel();
}

TDGObjAnimation::~TDGObjAnimation()
{
    FObj.Reset();
    if (FModel) {
        // A model freed with the object reports nothing more.
        FModel->OnGetFirstFrame = nullptr;
        FModel->OnProcess = nullptr;
        FModel->OnFinish = nullptr;
    }
}

// The handlers capture a plain this, so a model belongs to one object for life; that is why
// CopyFrom builds a new one instead of taking over the source's.
void TDGObjAnimation::CreateAnimationModel()
{
    FModel = std::make_unique<TAnimationModel>();
    FModel->OnGetFirstFrame = [this](TAnimationModel&, float& startValue) { DoGetFirstFrame(startValue); };
    FModel->OnProcess = [this](TAnimationModel&, float value, float) { DoProcess(value); };
    FModel->OnFinish = [this](TAnimationModel&) { DoFinish(); };
}

void TDGObjAnimation::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FID = -1;
    FDib = nullptr;
    FStyle = kAnimationKindCode;
    // The target is not copied: UpdateTarget looks it up by name when the copy is started.
    FObj.Reset();
    FPropname.clear();
    FPropIdx = -1;
    CreateAnimationModel();
    if (const auto* a = dynamic_cast<const TDGObjAnimation*>(&source)) {
        FAffectObjName = a->FAffectObjName;
        FPropname = a->FPropname;
        FModel->Assign(*a->FModel);
    }
    // A copy never runs until it is activated.
    FActive = false;
}

bool TDGObjAnimation::ReadFromStream(base::ByteReader& reader, int version)
{
    if (!TDGObjBase::ReadFromStream(reader, version))
        return false;
    FStyle = kAnimationKindCode;
    FID = -1; // the object never has an image
    return true;
}

// ---- starting and stopping ----

bool TDGObjAnimation::UpdateTarget()
{
    TDGObjBase* target = FAffectObjName.isEmpty() || !FParent ? nullptr : FParent->GetObjectName(FAffectObjName);
    FObj = ObjRef(target);
    // A name that is no property reads as code 0, which sets nothing.
    FPropIdx = FPropname.isEmpty() ? -1 : int(std::uint16_t(FindPropertyCode(FPropname)));
    // The cast to 16 bits makes a looked-up code zero or more, so -1 means only an empty property
    // name. An unknown name therefore still counts as found, and the run goes through without
    // changing the target.
    return target && FPropIdx >= 0;
}

void TDGObjAnimation::SetActive(bool value)
{
    if (FProcessing > 0) {
        FPendingActive = value;
        return;
    }
    if (value == FActive)
        return;
    FActive = value;
    // In the designer only the flag changes; BeforePlay starts the run later.
    if (!FParent || FParent->Designing())
        return;
    if (value) {
        if (!UpdateTarget()) {
            FActive = false;
            return;
        }
        // Start may call the handlers, and a macro run from them may call SetActive on this
        // object; the counter turns that call into a pending request.
        ++FProcessing;
        FModel->Start();
        --FProcessing;
        ApplyPending();
    } else {
        // FActive is already false here, so a second deactivation from the OnEnd macro returns at
        // once.
        FModel->StopAtCurrent();
    }
}

void TDGObjAnimation::ApplyPending()
{
    // The second test asks whether a request is stored, not what it says: a stored false is still
    // carried out.
    if (FProcessing > 0 || !FPendingActive)
        return;
    const bool value = *FPendingActive;
    // Cleared before the call, because SetActive may start a run and reach ApplyPending again,
    // which would otherwise find the same request.
    FPendingActive.reset();
    SetActive(value);
}

void TDGObjAnimation::BeforePlay()
{
    TDGObjBase::BeforePlay();
    if (!FActive)
        return;
    // An object already marked active has to be started here, since SetActive(true) would return
    // early on the unchanged flag.
    if (!UpdateTarget()) {
        FActive = false;
        return;
    }
    ++FProcessing;
    FModel->Start();
    --FProcessing;
    ApplyPending();
}

void TDGObjAnimation::Action()
{
    if (!FActive || !FEnabled || !FModel->Running())
        return;
    // A target freed during the run ends it, as switching the object off does.
    if (!FObj.Get()) {
        SetActive(false);
        return;
    }
    ++FProcessing;
    FModel->ProcessTick(1);
    --FProcessing;
    // Example: the OnProcess macro deactivates the object. SetActive stores false, the tick
    // completes, the counter drops to 0, and this call then stops the model.
    ApplyPending();
}

// ---- the model's events ----

double TDGObjAnimation::OffsetOf(const TDGObjBase& target) const
{
    const QPointF offset = target.ViewOffset();
    return FPropIdx == pcXPos ? offset.x() : FPropIdx == pcYPos ? offset.y() : 0.0;
}

void TDGObjAnimation::DoGetFirstFrame(float& startValue)
{
    TDGObjBase* target = FObj.Get();
    if (!target || FPropIdx < 0)
        return;
    // Positions are animated without the scroll offset. With a stored x of 150 and an offset of
    // 100 the run starts at 50; DoProcess adds the offset of the moment back, so if it has become
    // 120 by then, 50 is written as 170.
    const std::optional<double> value = target->NumberValue(FPropIdx);
    const double current = value ? *value - OffsetOf(*target) : 0.0;
    startValue = std::isfinite(current) ? float(current) : 0.0f;
}

void TDGObjAnimation::DoProcess(float value)
{
    TDGObjBase* target = FObj.Get();
    if (!target || FPropIdx < 0)
        return;
    // Written before the macro runs, so OnProcess already finds the new value in the target.
    target->SetValue(FPropIdx, double(value) + OffsetOf(*target), {}, nullptr);
    if (!macroOnProcess || !FParent)
        return;
    TDGScene& scene = *FParent;
    if (scene.Designing() || scene.FreeingObjects() || scene.Ending())
        return;
    // The run holds the list: the macro may replace or clear the object's lists.
    const std::shared_ptr<TMacroList> held = macroOnProcess;
    auto* list = dynamic_cast<TMacroItemList*>(held->Compiled());
    if (!list)
        return;
    // At least 1, so that the percentage below never divides by zero.
    const double duration = std::max<double>(FModel->Duration(), 1);
    TVariableList variables;
    variables.AddVar(QStringLiteral("$Value"), vkNumber, QString(), 0, value);
    // Time 5 of a duration of 20 gives 5 / 20 * 100 = 25. The upper bound is the integer limit,
    // not 100.
    variables.AddVar(QStringLiteral("$Percent"), vkNumber, QString(), 0,
                     double(RoundToRange(std::fabs(FModel->Time()) / duration * 100, 0, INT32_MAX)));
    const auto* host = dynamic_cast<const TScriptHostImpl*>(CurrentScriptHost());
    ExecuteCustom(scene, this, *list, variables, host ? host->Limits : TRunLimits{});
}

void TDGObjAnimation::DoFinish()
{
    // Cleared before the event, so an OnEnd macro that activates the object again is not dropped
    // as an unchanged value.
    FActive = false;
    DoEndEvent();
}

// ---- property text and codes ----

QString TDGObjAnimation::GetPropsText() const
{
    // Each key written here has a branch in SetPropText; a new property needs both, and a code in
    // SetValue, GetValue and GetPropsToList if it is to be reached by code too.
    QString text = TDGObjBase::GetPropsText();
    auto put = [&](const char* key, const QString& value) { AppendPropLine(text, key, value); };
    put("ObjName", FAffectObjName);
    put("Property", FPropname);
    put("Duration", QString::number(FModel->Duration()));
    put("AutoReverse", DGBoolToStr(FModel->AutoReverse()));
    put("Inverse", DGBoolToStr(FModel->Inverse()));
    put("Loop", DGBoolToStr(FModel->Loop()));
    put("AniType", QString::number(FModel->AnimationType()));
    put("Interpolation", QString::number(FModel->Interpolation()));
    put("Start", DGFloatToStr(FModel->StartValue()));
    put("Stop", DGFloatToStr(FModel->StopValue()));
    put("StartCurrent", DGBoolToStr(FModel->StartFromCurrent()));
    return text;
}

void TDGObjAnimation::SetPropText(const QString& key, const QString& value)
{
    auto is = [&](const char* name) { return key == QLatin1StringView(name); };
    // Both names are only stored here; a run under way keeps its target and property code until
    // the next start.
    if (is("ObjName"))
        FAffectObjName = value;
    else if (is("Property"))
        FPropname = value;
    else if (is("Duration"))
        FModel->SetDuration(DGStrToIntDef(value, 10));
    else if (is("AutoReverse"))
        FModel->SetAutoReverse(DGStrToBool(value));
    else if (is("Inverse"))
        FModel->SetInverse(DGStrToBool(value));
    else if (is("Loop"))
        FModel->SetLoop(DGStrToBool(value));
    else if (is("AniType"))
        FModel->SetAnimationType(DGStrToIntDef(value, 0));
    else if (is("Interpolation"))
        FModel->SetInterpolation(DGStrToIntDef(value, 0));
    else if (is("Start"))
        FModel->SetStartValue(TextFloat(value));
    else if (is("Stop"))
        FModel->SetStopValue(TextFloat(value));
    else if (is("StartCurrent"))
        FModel->SetStartFromCurrent(DGStrToBool(value));
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjAnimation::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    case pcPausing: FModel->SetPause(IsOn(number)); break;
    case pcAffectObject: FAffectObjName = text; break;
    case pcDuration: FModel->SetDuration(Rounded(number)); break;
    case pcProperty: FPropname = text; break;
    case pcAutoReverse: FModel->SetAutoReverse(IsOn(number)); break;
    case pcInverse: FModel->SetInverse(IsOn(number)); break;
    case pcLoop: FModel->SetLoop(IsOn(number)); break;
    case pcStartValue: FModel->SetStartValue(float(number)); break;
    case pcStopValue: FModel->SetStopValue(float(number)); break;
    case pcStartFromCurrent: FModel->SetStartFromCurrent(IsOn(number)); break;
    case pcAnimationType: FModel->SetAnimationType(Rounded(number)); break;
    case pcInterpolation: FModel->SetInterpolation(Rounded(number)); break;
    default: TDGObjBase::SetValue(code, number, text, object); return;
    }
}

int TDGObjAnimation::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    const TAnimationModel& m = *FModel;
    switch (code) {
    // The two text properties return early, because the shared ending clears text and reports a
    // number.
    case pcAffectObject:
    case pcProperty:
        number = 0;
        text = code == pcAffectObject ? FAffectObjName : FPropname;
        object = nullptr;
        return kValueText;
    case pcPausing: number = m.Pause() ? 1 : 0; break;
    case pcDuration: number = m.Duration(); break;
    case pcAutoReverse: number = m.AutoReverse() ? 1 : 0; break;
    case pcInverse: number = m.Inverse() ? 1 : 0; break;
    case pcLoop: number = m.Loop() ? 1 : 0; break;
    case pcStartValue: number = m.StartValue(); break;
    case pcStopValue: number = m.StopValue(); break;
    case pcStartFromCurrent: number = m.StartFromCurrent() ? 1 : 0; break;
    case pcAnimationType: number = m.AnimationType(); break;
    case pcInterpolation: number = m.Interpolation(); break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjAnimation::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcAffectObject, pcProperty, pcDuration, pcAutoReverse, pcInverse, pcLoop, pcStartValue,
                     pcStopValue, pcStartFromCurrent, pcAnimationType, pcInterpolation, pcPausing})
        AddPropertyName(list, code);
}

// ---- the custom event ----

void TDGObjAnimation::ClearMacros()
{
    TDGObjBase::ClearMacros();
    macroOnProcess.reset(); // a running list stays alive in its run
}

TMacroList* TDGObjAnimation::GetCustomMacroIndex(int number) const
{
    return number == kOnProcess ? macroOnProcess.get() : nullptr;
}

QString TDGObjAnimation::GetCustomMacroName(int number) const
{
    return number == kOnProcess ? QStringLiteral("OnProcess") : QString();
}

QString TDGObjAnimation::GetCustomMacroPrototype(int number) const
{
    return number == kOnProcess ? QStringLiteral("OnProcess($Value, $Percent)") : QString();
}

bool TDGObjAnimation::SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro)
{
    if (number != kOnProcess)
        return false;
    // Takes the list out of the caller's pointer; with a wrong number the caller keeps it. Shared
    // ownership lets a list that DoProcess is running outlive its replacement here, and a null
    // list removes the event.
    macroOnProcess = std::shared_ptr<TMacroList>(std::move(macro));
    return true;
}

KindInfo AnimationKindInfo() { return RecordKindInfo<TDGObjAnimation>(kAnimationKindCode); }

} // namespace lumora::scene
