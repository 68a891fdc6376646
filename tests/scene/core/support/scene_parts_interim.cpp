// Stand-ins for the scene operations the file code relies on whose own implementations live
// beside it in other files: weak, so the real definitions replace them as soon as those are
// linked in. They do only what loading and saving need. Delete this file once every one of
// them has its real definition.
#include "scene/core/procedures.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_sounds.h"
#include "scene/core/scene_tables.h"

namespace lumora::scene {

[[gnu::weak]] void TDGScene::Empty()
{
    FControlState = TAnimatorState::anisFreeObjs;
    FSoundManager->StopAllNonNotify();
    FObjList.clear();
    FDeleteds.clear();
    AddedObjects.clear();
    MoveObjects.clear();
    FDibEntries.clear();
    FSoundEntries.clear();
    for (auto& macro : macroUpKeys)
        macro.reset();
    for (auto& macro : macroDownKeys)
        macro.reset();
    for (auto& macro : FSceneMacros)
        macro.reset();
    FProcList->FreeAll();
    FNotes.clear();
    FControlState = TAnimatorState::anisOK;
}

[[gnu::weak]] void TDGScene::ResetState()
{
    FValidFilename = true;
    FXPos = FYPos = 0;
}

[[gnu::weak]] void TDGScene::SetDibAttr(int width, int height)
{
    FWidth = width;
    FHeight = height;
    FXPos = FYPos = 0;
}

[[gnu::weak]] void TDGScene::SetViewTo(int width, int height)
{
    FViewWidth = width;
    FViewHeight = height;
    FVisibleBounds = QRect(0, 0, width, height);
}

[[gnu::weak]] void TDGScene::AppendDibEntry(std::unique_ptr<TDibEntry> entry) { FDibEntries.push_back(std::move(entry)); }

[[gnu::weak]] void TDGScene::AppendSoundEntry(std::shared_ptr<TSoundEntry> entry)
{
    FSoundEntries.push_back(std::move(entry));
}

[[gnu::weak]] TDibEntry* TDGScene::GetDibEntry(int index) const
{
    return index >= 0 && index < DibCount() ? FDibEntries[std::size_t(index)].get() : nullptr;
}

[[gnu::weak]] TSoundEntry* TDGScene::GetSoundEntry(int index) const
{
    return index >= 0 && index < SoundCount() ? FSoundEntries[std::size_t(index)].get() : nullptr;
}

} // namespace lumora::scene
