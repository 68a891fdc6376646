// The scene commands of the macro language. The interpreter has evaluated the target and the
// parameters; a command only acts. A whole number that a value does not have (NaN, the
// infinities, out of range) makes the command do nothing, as does a missing scene, target,
// picture or host event.

#include "scene/script/scene_commands.h"

#include "base/canvas/dib_canvas.h"
#include "base/draw/dib_context.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/single_float.h"
#include "scene/core/variable_list.h"
#include "scene/script/formula.h"
#include "scene/script/interpreter.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/macro_variables.h"
#include "scene/script/run_log.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace lumora::scene {

namespace {

// The task numbers the player carries out.
enum TTaskNumber : int {
    tnLoadScene = 1, tnLoadSubScene = 2, tnClearSubScene = 3, tnScenePause = 4, tnSceneResume = 5,
    tnSetData = 6, tnSetSubData = 7, tnSetDataString = 8, tnSetSubDataString = 9,
};

std::optional<int> Whole(double value)
{
    std::int64_t whole = 0;
    if (!ScriptRound(value, whole) || whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(whole);
}

// A colour number: any 32-bit pattern, written signed or unsigned.
std::optional<base::TColor> Colour(double value)
{
    std::int64_t whole = 0;
    if (!ScriptRound(value, whole) || whole < std::numeric_limits<std::int32_t>::min() ||
        whole > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return base::TColor(std::uint32_t(whole));
}

// A drawing coordinate, not rounded; NaN is no point.
std::optional<float> Coordinate(double value)
{
    if (std::isnan(value))
        return std::nullopt;
    return SaturateToSingle(value);
}

// The handle held by the statement's target when that is a plain number variable.
std::optional<int> TargetHandle(TDGScene& scene, const TMacroItem& item, TVariableList& locals)
{
    if (item.Fnc0 != kPlainVariable)
        return std::nullopt;
    const TVariableItem* var = FindVariable(item.Name, &locals, &scene.GlobalVarList(), scene.AppVarList);
    if (!var || var->VarType != vkNumber)
        return std::nullopt;
    return Whole(var->Value);
}

void RaiseTask(TDGScene& scene, int task, double a, double b, const QString& text)
{
    if (scene.OnSceneTask)
        scene.OnSceneTask(scene, task, a, b, text);
}

// Two rounded coordinates as singles.
template <typename Fn>
void WithWholePoint(const TStatementValues& values, Fn&& fn)
{
    const auto x = Whole(values.N1);
    const auto y = Whole(values.N2);
    if (x && y)
        fn(float(*x), float(*y));
}

template <typename Fn>
void WithPoint(const TStatementValues& values, Fn&& fn)
{
    const auto x = Coordinate(values.N1);
    const auto y = Coordinate(values.N2);
    if (x && y)
        fn(*x, *y);
}

// Compiles text, binds it with target as "THIS" and runs it to its end as a macro of its
// own (event code 0, its own variables) inside the caller's run: its statements count
// against the same budget and its run against the same nesting cap. Text that does not
// compile runs nothing.
void RunMacroText(TScriptRun& run, TDGScene& scene, TDGObjBase* target, const QString& text)
{
    std::unique_ptr<TMacroItemList> list = CompileMacroText(text, false);
    if (!list)
        return;
    // The log names the lines of the text.
    list->Decode();
    BindMacroList(scene, target, list.get());
    TVariableList locals;
    SetEventVariables(scene, 0, locals);
    const TMacroLineScope line;
    RunMacroItems(run, *list, target, locals, 0, list->Count() - 1);
}

void DrawPicture(TDGScene& scene, const TMacroItem& item, const TStatementValues& values, TVariableList& locals)
{
    const auto handle = TargetHandle(scene, item, locals);
    const std::shared_ptr<base::TDibObject> picture = handle ? scene.ObjectManager().GetDib(*handle) : nullptr;
    base::TDGDibContext* context = picture ? scene.Canvas().Context() : nullptr;
    if (context)
        WithWholePoint(values, [&](float x, float y) { context->DrawDib(picture.get(), x, y, 100); });
}

} // namespace

void ExecuteSceneCommand(TScriptRun& run, TMacroItem& item, TStatementValues& values, TDGObjBase* /*sender*/,
                         TVariableList& locals)
{
    if (!item.FParent)
        return;
    TDGScene& scene = *item.FParent;
    TDGObjBase* target = values.Target;
    const bool mainScene = !scene.ThisIsSubScene;
    switch (item.Command) {
    // ---- view and cursor ----
    case mcScroll:
        WithWholePoint(values, [&](float x, float y) { scene.Scroll(target, x, y); });
        return;
    case mcScrollTo:
        WithWholePoint(values, [&](float x, float y) { scene.ScrollTo(target, x, y); });
        return;
    case mcFadeIn:
    case mcFadeOut: {
        const auto step = Whole(values.N1);
        const auto colour = Colour(values.N2);
        if (!step || !colour)
            return;
        if (item.Command == mcFadeIn)
            scene.FadeIn(*step, *colour);
        else
            scene.FadeOut(*step, *colour);
        return;
    }
    case mcShowCursor: scene.OnOffCursor(true); return;
    case mcHideCursor: scene.OnOffCursor(false); return;
    case mcInvalidate: scene.Invalidate(); return;
    case mcMoveSubSceneBelow:
        if (mainScene)
            scene.SubSceneBelow = values.N1 != 0;
        return;

    // ---- drawing with the scene's pen ----
    case mcMoveTo: WithPoint(values, [&](float x, float y) { scene.MoveTo(target, x, y); }); return;
    case mcLineTo:
    case mcSmoothLineTo: WithPoint(values, [&](float x, float y) { scene.LineTo(target, x, y); }); return;
    case mcBarTo: WithPoint(values, [&](float x, float y) { scene.BarTo(target, x, y); }); return;
    case mcPathTo: WithPoint(values, [&](float x, float y) { scene.PathTo(target, x, y); }); return;
    case mcSetGraph: {
        const auto colour = Colour(values.N1);
        const auto width = Whole(values.N2);
        if (colour && width)
            scene.SetGraphAttr(target, *colour, *width);
        return;
    }
    case mcSetGraphOpacity:
        if (const auto opacity = Whole(values.N1))
            scene.SetGraphOpacity(target, *opacity);
        return;
    case mcDrawObject:
        if (TDGObjBase* object = values.O1.Get())
            scene.DrawObjectOn(target, object, values.N2 != 0);
        return;
    case mcDrawDibItem:
        if (const auto index = Whole(values.N1))
            scene.DrawDibItem(*index);
        return;

    // ---- pictures held by the object manager ----
    case mcReplaceDib: {
        // The entry shares the picture with the handle: each lets go of it on its own.
        const auto index = Whole(values.N1);
        const auto handle = Whole(values.N2);
        if (!index || !handle || *handle == 0)
            return;
        if (std::shared_ptr<base::TDibObject> picture = scene.ObjectManager().GetDib(*handle))
            scene.ReplaceDibEntry(*index, std::move(picture));
        return;
    }
    case mcDrawDib: DrawPicture(scene, item, values, locals); return;
    case mcFreeDib:
        // The handle is gone for scripts; an image entry that took the picture keeps it.
        if (const auto handle = TargetHandle(scene, item, locals))
            scene.ObjectManager().FreeDib(*handle);
        return;

    // ---- lists, trackers and tables ----
    case mcClear: scene.executeClear(target); return;
    case mcDeleteItem:
        if (const auto index = Whole(values.N1))
            scene.executeDeleteItem(target, *index);
        return;
    case mcAddItem:
        if (const auto data = Whole(values.N2))
            scene.executeAddItem(target, values.S1, *data);
        return;
    case mcSort: scene.executeSort(target); return;
    case mcEnableItem: scene.executeEnableItem(target, values.S1, values.N2 != 0); return;
    case mcOdfAppendBlank: scene.executeAppendBlank(target); return;
    case mcOdfInsertBlank: scene.executeInsertBlank(target); return;
    case mcOdfFlush: scene.executeFlush(target); return;

    // ---- scene tasks: carried out by the player after the frame ----
    case mcLoadScene:
        if (mainScene)
            RaiseTask(scene, tnLoadScene, 0, 0, values.S1);
        return;
    case mcLoadSubScene:
        if (mainScene)
            RaiseTask(scene, tnLoadSubScene, 0, 0, values.S1);
        return;
    case mcClearSubScene:
        if (mainScene)
            RaiseTask(scene, tnClearSubScene, 0, 0, {});
        return;
    case mcScenePause: RaiseTask(scene, tnScenePause, 0, 0, {}); return;
    case mcSceneResume: RaiseTask(scene, tnSceneResume, 0, 0, {}); return;
    // The player rounds the numbers it hands on.
    case mcSetData: RaiseTask(scene, tnSetData, values.N1, values.N2, {}); return;
    case mcSetSubData: RaiseTask(scene, tnSetSubData, values.N1, values.N2, {}); return;
    case mcSetDataString: RaiseTask(scene, tnSetDataString, values.N1, 0, values.S2); return;
    case mcSetSubDataString: RaiseTask(scene, tnSetSubDataString, values.N1, 0, values.S2); return;

    // ---- handles of the object manager, held by a plain number variable ----
    case mcSetArray:
        if (const auto handle = TargetHandle(scene, item, locals)) {
            const auto index = Whole(values.N1);
            std::int64_t value = 0;
            if (index && ScriptRound(values.N2, value))
                scene.ObjectManager().SetArrayValue(*handle, *index, double(value));
        }
        return;
    case mcFreeArray:
        if (const auto handle = TargetHandle(scene, item, locals))
            scene.ObjectManager().FreeArray(*handle);
        return;
    case mcFreeData:
        if (const auto handle = TargetHandle(scene, item, locals))
            scene.ObjectManager().FreeData(*handle);
        return;

    // ---- macro text ----
    case mcExecute: RunMacroText(run, scene, target, values.S1); return;

    default: return;
    }
}

} // namespace lumora::scene
