#include "scene/core/scene.h"

#include "scene/core/procedures.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_sounds.h"
#include "scene/core/scene_tables.h"
#include "scene/core/variable_list.h"

#include <QFile>

#include <algorithm>

namespace lumora::scene {

TDGScene::TDGScene()
    : FSounds(std::make_unique<TSoundList>()),
      FSoundManager(std::make_unique<TBassSoundManager>()),
      FProcList(std::make_unique<TProcedureList>()),
      FGlobalVarList(std::make_unique<TVariableList>()),
      FObjManagement(std::make_unique<TDGObjectManager>())
{
}

TDGScene::~TDGScene()
{
    // No hooks run here (the scene's own part of a derived table is already gone): the
    // objects' links to each other are weak, so each may simply go.
    FControlState = TAnimatorState::anisFreeObjs;
    FSoundManager->StopAllNonNotify();
    FObjList.clear();
}

void TDGScene::Log(const QString& message)
{
    if (OnLog)
        OnLog(*this, message);
}

void TDGScene::SetPathRoots(ScriptPathRoots roots) { FObjManagement->SetRoots(std::move(roots)); }

// ---- scene macros ----

const std::array<int, 12>& TDGScene::SceneMacroCodes()
{
    static const std::array<int, 12> codes{smOnInit,      smProc,        smOnScroll,      smOnFadeOut,
                                           smOnApp,       smOnClose,     smOnMouseDown,   smOnMouseMove,
                                           smOnMouseUp,   smOnResize,    smOnKeyPressed,  smOnGoBack};
    return codes;
}

namespace {
bool IsSceneMacroCode(int code)
{
    const auto& codes = TDGScene::SceneMacroCodes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}
} // namespace

TMacroList* TDGScene::SceneMacro(int code) const
{
    return IsSceneMacroCode(code) ? FSceneMacros[static_cast<std::size_t>(code - smProc)].get() : nullptr;
}

bool TDGScene::SetSceneMacro(int code, std::unique_ptr<TMacroList> macro)
{
    if (!IsSceneMacroCode(code))
        return false;
    auto& slot = FSceneMacros[static_cast<std::size_t>(code - smProc)];
    if (slot)
        RetireMacro(std::move(slot));
    slot = std::move(macro);
    return true;
}

TMacroList* TDGScene::KeyMacro(int slot, bool down) const
{
    if (slot < 1 || slot > kKeySlotCount)
        return nullptr;
    return (down ? macroDownKeys : macroUpKeys)[static_cast<std::size_t>(slot)].get();
}

void TDGScene::SetKeyMacro(int slot, bool down, std::unique_ptr<TMacroList> macro)
{
    if (slot < 1 || slot > kKeySlotCount)
        return;
    auto& target = (down ? macroDownKeys : macroUpKeys)[static_cast<std::size_t>(slot)];
    if (target)
        RetireMacro(std::move(target));
    target = std::move(macro);
}

// ---- object list (the whole of it is built on these) ----

int TDGScene::AddObject(std::unique_ptr<TDGObjBase> object)
{
    object->SetParentScene(this);
    object->FIndex = ObjectCount();
    FObjList.push_back(std::move(object));
    return ObjectCount() - 1;
}

TDGObjBase* TDGScene::GetObject(int index) const
{
    return index >= 0 && index < ObjectCount() ? FObjList[static_cast<std::size_t>(index)].get() : nullptr;
}

TDGObjBase* TDGScene::GetObjectName(QStringView name) const
{
    for (const auto& object : FObjList)
        if (TDGObjBase* found = object->ObjOfName(name))
            return found;
    return nullptr;
}

void TDGScene::DeleteThis(TDGObjBase* object)
{
    if (!object || object->FWillDeleted)
        return;
    if (FocusedObject() == object)
        FFocused.Reset();
    object->FWillDeleted = true;
    FDeleteds.push_back(object->Ref());
}

void TDGScene::FreeQueuedObjects()
{
    if (FRunDepth > 0 || FreeingObjects())
        return;
    FControlState = TAnimatorState::anisFreeObjs;
    // BeforeFree may run hooks that queue more; they are freed in the same pass.
    for (std::size_t i = 0; i < FDeleteds.size(); ++i) {
        TDGObjBase* object = FDeleteds[i].Get();
        if (!object)
            continue;
        object->BeforeFree();
        const auto it = std::find_if(FObjList.begin(), FObjList.end(),
                                     [&](const auto& owned) { return owned.get() == object; });
        if (it != FObjList.end())
            FObjList.erase(it);
    }
    FDeleteds.clear();
    for (int i = 0; i < ObjectCount(); ++i)
        FObjList[static_cast<std::size_t>(i)]->FIndex = i;
    FControlState = TAnimatorState::anisOK;
}

void TDGScene::ForEachObject(const std::function<void(TDGObjBase&)>& fn)
{
    std::vector<ObjRef> snapshot;
    snapshot.reserve(FObjList.size());
    for (const auto& object : FObjList)
        snapshot.push_back(object->Ref());
    for (const ObjRef& ref : snapshot)
        if (TDGObjBase* object = ref.Get(); object && !object->FWillDeleted)
            fn(*object);
}

void TDGScene::BringToFront(TDGObjBase& object)
{
    const auto it = std::find_if(FObjList.begin(), FObjList.end(),
                                 [&](const auto& owned) { return owned.get() == &object; });
    if (it == FObjList.end())
        return;
    std::rotate(it, it + 1, FObjList.end());
    for (int i = 0; i < ObjectCount(); ++i)
        FObjList[static_cast<std::size_t>(i)]->FIndex = i;
    Invalidate();
}

void TDGScene::SetFocus(TDGObjBase* object) { FFocused = ObjRef(object); }

void TDGScene::FocusedObjectMoved(TDGObjBase&)
{
    if (OnFocusedObjMoved)
        OnFocusedObjMoved(*this);
}

void TDGScene::ResetCursor()
{
    if (!FDesigning && OnCRSReset)
        OnCRSReset();
}

RunResult TDGScene::RunMacro(TDGObjBase* sender, int code, TMacroList* macro)
{
    ScriptHost* host = CurrentScriptHost();
    if (!host || !macro || !macro->Compiled() || FDesigning || FreeingObjects() || FEnding)
        return RunResult::NotRun;
    // A macro not bound to this scene (copied from another and not bound again) must not
    // run against the scene it came from.
    if (macro->BoundScene() != this)
        return RunResult::NotRun;
    TRunCopyBack copyBack{EventString, EventValue1, EventValue2};
    // The sender and the macro stay alive for the whole run: deletions are only queued
    // while FRunDepth is above 0.
    ++FRunDepth;
    const RunResult result = host->execute(*this, sender, code, *macro->Compiled(), copyBack);
    --FRunDepth;
    if (result == RunResult::Completed) {
        EventString = std::move(copyBack.Key);
        EventValue1 = copyBack.Handled;
        EventValue2 = copyBack.ApplicationValue;
    }
    if (FRunDepth == 0) {
        FRetiredMacros.clear();
        OutermostRunReturned();
    }
    return result;
}

} // namespace lumora::scene
