#include "scene/core/scene.h"

#include "scene/core/scene_object.h"

#include <algorithm>

namespace lumora::scene {

TDGScene::TDGScene() = default;

TDGScene::~TDGScene()
{
    // No hooks run here (the scene's own part of a derived table is already gone): the
    // objects' links to each other are weak, so each may simply go.
    FFreeing = true;
    FObjects.clear();
}

int TDGScene::AddObject(std::unique_ptr<TDGObjBase> object)
{
    object->SetParentScene(this);
    object->FIndex = ObjectCount();
    FObjects.push_back(std::move(object));
    return ObjectCount() - 1;
}

TDGObjBase* TDGScene::Object(int index) const
{
    return index >= 0 && index < ObjectCount() ? FObjects[static_cast<std::size_t>(index)].get() : nullptr;
}

TDGObjBase* TDGScene::ObjectOfName(QStringView name) const
{
    for (const auto& object : FObjects)
        if (TDGObjBase* found = object->ObjOfName(name))
            return found;
    return nullptr;
}

void TDGScene::DeleteObject(TDGObjBase* object)
{
    if (!object || object->FWillDeleted)
        return;
    if (FocusedObject() == object)
        FFocus.Reset();
    object->FWillDeleted = true;
    FDeleted.push_back(object->Ref());
}

void TDGScene::FreeQueuedObjects()
{
    if (FRunDepth > 0 || FFreeing)
        return;
    FFreeing = true;
    // BeforeFree may run hooks that queue more; they are freed in the same pass.
    for (std::size_t i = 0; i < FDeleted.size(); ++i) {
        TDGObjBase* object = FDeleted[i].Get();
        if (!object)
            continue;
        object->BeforeFree();
        const auto it = std::find_if(FObjects.begin(), FObjects.end(),
                                     [&](const auto& owned) { return owned.get() == object; });
        if (it != FObjects.end())
            FObjects.erase(it);
    }
    FDeleted.clear();
    for (int i = 0; i < ObjectCount(); ++i)
        FObjects[static_cast<std::size_t>(i)]->FIndex = i;
    FFreeing = false;
}

void TDGScene::ForEachObject(const std::function<void(TDGObjBase&)>& fn)
{
    std::vector<ObjRef> snapshot;
    snapshot.reserve(FObjects.size());
    for (const auto& object : FObjects)
        snapshot.push_back(object->Ref());
    for (const ObjRef& ref : snapshot)
        if (TDGObjBase* object = ref.Get(); object && !object->FWillDeleted)
            fn(*object);
}

RunResult TDGScene::RunMacro(TDGObjBase* sender, int code, TMacroList* macro)
{
    ScriptHost* host = CurrentScriptHost();
    if (!host || !macro || !macro->Compiled() || FDesigning || FFreeing || FEnding)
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

base::TDibObject* TDGScene::ImageOfID(int) { return nullptr; }

void TDGScene::ReleaseImage(int, TDGObjBase&) {}

} // namespace lumora::scene
