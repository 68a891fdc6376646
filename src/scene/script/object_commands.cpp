// The commands that act on scene objects, the scene's values, its sounds and its host events.
// The interpreter has evaluated the target and the parameters; a command only acts. A whole
// number that a value does not have (NaN, infinities, out of range) makes the command do
// nothing; a missing target, scene or host event likewise.

#include "scene/core/kind_caps.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/single_float.h"
#include "scene/core/variable_list.h"
#include "scene/script/formula.h"
#include "scene/script/interpreter.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/macro_variables.h"
#include "scene/script/procedures_run.h"
#include "scene/script/run_log.h"
#include "scene/script/scene_commands.h"

#include <cmath>
#include <limits>
#include <optional>

namespace lumora::scene {

namespace {

// The gate between script numbers, which are doubles, and calls that take an int. Callers must
// test the result before using it, because an empty one means the command is to be skipped, not
// that the value is 0.
std::optional<int> ToInt(double value)
{
    std::int64_t whole = 0;
    // The range is checked on the 64-bit value, before the cast: 3000000000 rounds without trouble
    // but would not survive the narrowing to int.
    if (!ScriptRound(value, whole) || whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(whole);
}

// The event macro of code of the target, run with the running macro's sender as "THIS".
void CallMacro(TDGScene& scene, TDGObjBase* target, TDGObjBase* sender, int code)
{
    if (target)
        scene.RunMacro(sender, code, target->Macro(code));
}

// Maps a call command to the event code whose macro it runs. The commands listed here must match
// the case labels that lead to CallMacro in ExecuteMacroCommand: a command added only there would
// ask the target for the macro of code 0.
int CallCode(int command)
{
    switch (command) {
    case mcCallProc: return ecProc;
    case mcCallOnClick: return ecClick;
    case mcCallOnAction: return ecAction;
    case mcCallMouseDown: return ecMouseDown;
    case mcCallMouseUp: return ecMouseUp;
    case mcCallDrop: return ecDrop;
    case mcCallOnMove: return ecMove;
    case mcCallOnEnd: return ecEnd;
    case mcCallOnCollide: return ecCollide;
    case mcCallOnSoundEnd: return ecSoundEnd;
    case mcCallOnUser: return ecUser;
    default: return 0;
    }
}

// "Set" into a plain variable: an existing one by its type, a missing one made in the local
// list with the type of the value.
void SetVariable(TMacroItem& item, const TStatementValues& values, TVariableList& locals, bool create)
{
    TDGScene* scene = item.FParent;
    // The search covers the run's locals, the scene's globals and the application's variables;
    // without a scene only the locals remain. VarSlot belongs to the statement and keeps the
    // variable found last, which saves a search when the statement runs again.
    TVariableItem* var = FindVariable(item.Name, &locals, scene ? &scene->GlobalVarList() : nullptr,
                                      scene ? scene->AppVarList : nullptr, item.VarSlot);
    if (!var) {
        // ExecuteRandom passes false, so a random number goes only into a variable that exists
        // already; ExecuteSet passes true.
        if (!create)
            return;
        // The type has to be right before AssignVariable runs, because the type decides what is
        // stored: a text value makes a text variable, which then takes S1. The zeros are only
        // starting values.
        var = locals.AddVar(VariableName(item.Name), VariableTypeOfValue(values.LastKind), {}, 0, 0);
    }
    AssignVariable(*var, values.N1, values.S1, values.O1);
}

// "Set" of Object.$Field: a database object writes the field of its current record, its number
// taken to the nearest whole number; any other object, or none, takes nothing. A field the
// table lacks is one log line and the run goes on, as a read of it does.
void SetField(TDGScene& scene, const TMacroItem& item, const TStatementValues& values)
{
    if (!values.Target || !values.Target->AsFields())
        return;
    // The number must convert before anything is written, also when the field goes on to use the
    // text in S1.
    const auto number = ToInt(values.N1);
    if (!number)
        return;
    if (!scene.SetODFFieldInfo(values.Target, item.Fieldname, *number, values.S1))
        LogMacroMessage(scene, QStringLiteral("Field not found: ") + item.Fieldname, 0);
}

void ExecuteSet(TDGScene& scene, TMacroItem& item, TStatementValues& values, TVariableList& locals)
{
    // Fnc0 was chosen at binding and says where the value goes: a scene value, a database field, a
    // function result, a plain variable or, by default, a property of the target object.
    switch (item.Fnc0) {
    case pcAtValue1:
    case pcAtValue2:
    case pcAtValue3: {
        // Converted before either field is touched, so a number that fails leaves the global value
        // and its object as a matching pair.
        const auto whole = ToInt(values.N1);
        if (!whole)
            return;
        if (item.Fnc0 == pcAtValue1) {
            scene.GlobalValue1 = *whole;
            scene.GlobalObject1 = values.O1;
        } else if (item.Fnc0 == pcAtValue2) {
            scene.GlobalValue2 = *whole;
            scene.GlobalObject2 = values.O1;
        } else {
            scene.GlobalValue3 = *whole; // the third keeps its object
        }
        return;
    }
    case pcAtEventValue1:
    case pcAtEventValue2:
        if (const auto whole = ToInt(values.N1))
            (item.Fnc0 == pcAtEventValue1 ? scene.EventValue1 : scene.EventValue2) = *whole;
        return;
    case pcAtEventString: scene.EventString = values.S1; return;
    case pcAtODFField: SetField(scene, item, values); return;
    case pcAtDataPath: scene.DataPath = values.S1; return;
    case pcAtScenePath: scene.ChangeScenePath(values.S1); return;
    case pcAtCurrentX:
    case pcAtCurrentY:
        // The graph position is a float but takes whole numbers only: 10.6 is stored as 11.
        if (const auto whole = ToInt(values.N1))
            (item.Fnc0 == pcAtCurrentX ? scene.GraphX : scene.GraphY) = float(*whole);
        return;
    // Number, text and object all go along, and the number is not rounded here.
    case pcAtResult: SetUserFunctionResult(scene, values.N1, values.S1, values.O1); return;
    case kPlainVariable: SetVariable(item, values, locals, true); return;
    default:
        if (values.Target)
            values.Target->SetValue(item.Fnc0, values.N1, values.S1, values.O1.Get());
        return;
    }
}

void ExecuteRandom(TDGScene& scene, TMacroItem& item, TStatementValues& values, TVariableList& locals)
{
    const auto low = ToInt(values.N1);
    // Start and distance are rounded separately. With N1 = 1, N2 = 6 and a random factor of 0.25
    // the distance is 1.25, rounded to 1, and the result is 2. Bounds in reverse order work too: 6
    // and 1 give -1.25, rounded to -1, and the result is 5.
    const auto span = ToInt(ScriptRandom() * (values.N2 - values.N1));
    if (!low || !span)
        return;
    // Added as doubles, because the sum of two valid ints may lie outside the int range.
    const double value = double(*low) + double(*span);
    // Only numbers change here: GlobalObject1 and GlobalObject2 keep their objects, while
    // ExecuteSet replaces them together with the value.
    switch (item.Fnc0) {
    case pcAtValue1: scene.GlobalValue1 = value; return;
    case pcAtValue2: scene.GlobalValue2 = value; return;
    case pcAtValue3: scene.GlobalValue3 = value; return;
    case pcAtEventValue1: scene.EventValue1 = value; return;
    case pcAtEventValue2: scene.EventValue2 = value; return;
    case kPlainVariable: {
        // A fresh set of values carries just the number, so texts and objects from the statement's
        // own parameters do not reach the variable.
        TStatementValues number;
        number.N1 = value;
        SetVariable(item, number, locals, false);
        return;
    }
    default:
        if (values.Target)
            values.Target->SetValue(item.Fnc0, value, {}, nullptr);
        return;
    }
}

void PlayEntry(TDGScene& scene, TDGObjBase* target, const TStatementValues& values, int command)
{
    // The id comes from the second parameter and is needed in every form, so a bad one stops the
    // command before any sound is chosen.
    const auto id = ToInt(values.N2);
    if (!id)
        return;
    if (command == mcPlaySound) {
        // A text names the sound and wins over the number; N1 is looked at only when S1 is empty.
        if (!values.S1.isEmpty()) {
            scene.PlaySoundItem(values.S1, target, *id);
        } else if (const auto entry = ToInt(values.N1)) {
            scene.PlaySoundItem(*entry, target, *id);
        }
        return;
    }
    const bool loop = command == mcLoopSound;
    if (!values.S1.isEmpty()) {
        scene.PlayMSSoundItem(target, *id, values.S1, loop);
    } else if (const auto entry = ToInt(values.N1)) {
        scene.PlayMSSoundItem(target, *id, *entry, loop);
    }
}

} // namespace

void ExecuteMacroCommand(TScriptRun& run, TMacroItem& item, TStatementValues& values, TDGObjBase* sender,
                         TVariableList& locals)
{
    (void)run;
    // A statement gets its scene at binding, so one that was never bound does nothing.
    if (!item.FParent)
        return;
    TDGScene& scene = *item.FParent;
    TDGObjBase* target = values.Target;
    // Command is the bound form, not SourceCommand: a "Log" switched off at binding arrives as 0
    // and never reaches the mcLog case.
    switch (item.Command) {
    // ---- visibility, activity, lifetime ----
    case mcShow:
        // The setter is called only on a real change, so showing a visible object again sets off
        // nothing. Hide, Active and Deactive follow the same rule.
        if (target && !target->FEnabled)
            target->SetEnabled(true);
        return;
    case mcHide:
        if (target && target->FEnabled)
            target->SetEnabled(false);
        return;
    case mcSwapVisible:
        if (target)
            target->SetEnabled(!target->FEnabled);
        return;
    case mcActive:
        if (target && !target->FActive)
            target->SetActive(true);
        return;
    case mcDeactive:
        if (target && target->FActive)
            target->SetActive(false);
        return;
    case mcSwapActive:
        if (target)
            target->SetActive(!target->FActive);
        return;
    case mcShowAndActive:
        if (target) {
            if (!target->FEnabled)
                target->SetEnabled(true);
            // Called even when the object is active already, unlike in mcActive.
            target->SetActive(true);
        }
        return;
    case mcDie:
        if (target)
            target->Die();
        return;
    case mcBury:
        if (target)
            scene.DeleteThis(target);
        return;
    case mcNewFrom:
        // No objects are made while the scene is being designed. The target is passed on
        // unchecked, null included.
        if (!scene.Designing())
            scene.NewFrom(target);
        return;
    // A missing target is stored as well and leaves the scene without a current object.
    case mcSetCurrent: scene.CurrentObj = ObjRef(target); return;
    case mcSetFocus:
        // Without a target the command still acts: it takes the focus away from whatever had it.
        if (target)
            target->SetFocus();
        else
            scene.SetFocus(nullptr);
        return;

    // ---- position, image, motion ----
    // NaN is no position: the object stays where it is.
    case mcSetXPos:
        // Positions keep their fraction, so ToInt is not used. Infinities and values too large for
        // a float pass this test and are left to SaturateToSingle.
        if (target && !std::isnan(values.N1))
            target->SetXPos(SaturateToSingle(values.N1));
        return;
    case mcSetYPos:
        if (target && !std::isnan(values.N1))
            target->SetYPos(SaturateToSingle(values.N1));
        return;
    case mcSetDib:
        if (target) {
            if (const auto index = ToInt(values.N1))
                target->AssignDib(*index, scene.GetDib(*index));
        }
        return;
    // A frame range of a sprite, or items of a dialog; the scene hands it to the kind.
    case mcPlayFrames:
    case mcPlayFramesEx: {
        const auto first = ToInt(values.N1);
        const auto last = ToInt(values.N2);
        // Both ends of the range must convert; a single good one does not start a partial run.
        if (!first || !last)
            return;
        if (item.Command == mcPlayFrames)
            scene.PlayFrames(target, *first, *last);
        else
            scene.PlayFramesEx(target, *first, *last);
        return;
    }
    case mcMakeFloat:
    case mcSwapFloat:
        if (target) {
            target->FFloatWhenClick = item.Command == mcMakeFloat ? values.N1 != 0 : !target->FFloatWhenClick;
            // An object that is to float when clicked has to receive clicks, so ignoring them is
            // switched off. Switching the float off does not bring the old FIgnoreClick back.
            if (target->FFloatWhenClick)
                target->FIgnoreClick = false;
        }
        return;
    case mcFloat:
        if (target)
            target->Float();
        return;
    case mcPathFrom:
        if (target)
            target->PathFrom(values.O1.Get(), values.N2 != 0);
        return;
    case mcTurnAnimation:
        if (target)
            target->TurnAnimation(values.S1, values.N2 != 0);
        return;

    // ---- event switches ----
    case mcEnableEndEvent:
        // Any number other than 0 switches on, so -1 and 0.5 count as true; the two switches below
        // read N1 the same way.
        if (target)
            target->EnableEndEvent = values.N1 != 0;
        return;
    case mcEnableOnClick:
        if (target)
            target->EnableClickEvent = values.N1 != 0;
        return;
    case mcEnableCollide:
        if (target)
            target->EnableCollideEvent = values.N1 != 0;
        return;
    case mcSwapCollide:
        // Flips FCollide, which is a separate field from the EnableCollideEvent set above.
        if (target)
            target->FCollide = !target->FCollide;
        return;

    // ---- calls ----
    case mcCallProc:
    case mcCallOnClick:
    case mcCallOnAction:
    case mcCallMouseDown:
    case mcCallMouseUp:
    case mcCallDrop:
    case mcCallOnMove:
    case mcCallOnEnd:
    case mcCallOnCollide:
    case mcCallOnSoundEnd:
    case mcCallOnUser: CallMacro(scene, target, sender, CallCode(item.Command)); return;
    // The main procedure belongs to the scene, so the statement's target plays no part; the sender
    // stays "THIS".
    case mcCallMainProc: scene.RunMacro(sender, smProc, scene.SceneMacro(smProc)); return;

    // ---- host events ----
    case mcRaiseEvent:
        // The handler is optional. It receives the target even when that is null, so it has to
        // cope with an event that names no object.
        if (scene.OnUserEvent) {
            const auto a = ToInt(values.N1);
            const auto b = ToInt(values.N2);
            if (a && b)
                scene.OnUserEvent(scene, target, *a, *b);
        }
        return;
    case mcRaiseString:
        if (scene.OnStringEvent) {
            if (const auto a = ToInt(values.N1))
                scene.OnStringEvent(scene, target, *a, values.S2);
        }
        return;
    case mcRaiseError:
        if (scene.OnError) {
            if (const auto a = ToInt(values.N1)) {
                // The error text ends at its first NUL character, while mcRaiseString hands over
                // S2 whole.
                const qsizetype nul = values.S2.indexOf(QChar(0));
                scene.OnError(&scene, *a, nul < 0 ? values.S2 : values.S2.left(nul));
            }
        }
        return;

    // ---- assignments ----
    case mcSet: ExecuteSet(scene, item, values, locals); return;
    case mcRandom: ExecuteRandom(scene, item, values, locals); return;

    // ---- sounds ----
    case mcPlaySound:
    case mcPlayMSSound:
    case mcLoopSound: PlayEntry(scene, target, values, item.Command); return;
    case mcStopSound: scene.StopSound(target); return;
    case mcStopMSSound: scene.StopMSSound(); return;
    case mcPlayFile:
    case mcPlayFileLoop:
        if (const auto id = ToInt(values.N2))
            scene.PlaySoundFile(values.S1, item.Command == mcPlayFileLoop, target, *id);
        return;
    case mcStopFile: scene.StopSoundFile(); return;
    case mcPlaySoundData: {
        const auto handle = ToInt(values.N1);
        const auto id = ToInt(values.N2);
        if (!handle || !id)
            return;
        // The sound keeps its own share of the bytes: freeing the handle later leaves them
        // to the playing sound.
        if (const TDGData* data = scene.ObjectManager().GetData(*handle))
            scene.PlaySoundData(data->Bytes(), target, *id);
        return;
    }
    case mcSoundVolume: {
        // Here the id is the first parameter and the volume the second; the commands that start a
        // sound take the id from N2.
        const auto id = ToInt(values.N1);
        const auto volume = ToInt(values.N2);
        if (id && volume)
            scene.SetSoundVolume(target, *id, *volume);
        return;
    }

    // ---- stacking order ----
    case mcMoveFront: scene.PrepareMove(0, target, nullptr); return;
    case mcMoveBack: scene.PrepareMove(1, target, nullptr); return;
    // The first argument selects the move: 0 front, 1 back, 2 above, 3 below. Only the last two
    // need a second object, and they pass null when O1 holds none.
    case mcMoveAbove: scene.PrepareMove(2, target, values.O1.Get()); return;
    case mcMoveBelow: scene.PrepareMove(3, target, values.O1.Get()); return;

    // ---- the run-time log ----
    case mcLog: LogMacroMessage(scene, values.S1, values.N1); return;

    // Commands without a case above go on to the scene commands. This is the one place where run
    // is used, so a command that needs the state of the run belongs there.
    default: ExecuteSceneCommand(run, item, values, sender, locals); return;
    }
}

} // namespace lumora::scene
