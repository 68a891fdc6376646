#include "scene/core/scene.h"

#include "base/core/string_list.h"
#include "base/canvas/dib_canvas.h"
#include "base/draw/dib_context.h"
#include "platform/core/folders.h"
#include "scene/core/kind_caps.h"
#include "scene/core/kind_registry.h"
#include "scene/core/procedures.h"
#include "scene/core/property_names.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_sounds.h"
#include "scene/core/scene_tables.h"
#include "scene/core/variable_list.h"

#include <QFile>
#include <QScopedValueRollback>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace lumora::scene {

namespace {

using TObjList = std::vector<std::unique_ptr<TDGObjBase>>;

inline constexpr int kDialogKind = 35;
inline constexpr int kExternalKind = 255;
// Members nest only as deep as this; an owned tree cannot be cyclic, the cap keeps a walk
// over a damaged kind finite.
inline constexpr int kMaxMemberDepth = 64;
inline constexpr float kCaretHeight = 16;

TObjList::iterator Find(TObjList& list, const TDGObjBase* object)
{
    return std::find_if(list.begin(), list.end(), [&](const auto& owned) { return owned.get() == object; });
}

std::vector<ObjRef> Snapshot(const TObjList& list)
{
    std::vector<ObjRef> refs;
    refs.reserve(list.size());
    for (const auto& object : list)
        refs.push_back(object->Ref());
    return refs;
}

// object, then its members at any depth (containers before their members).
void CollectTree(TDGObjBase& object, std::vector<ObjRef>& out, int depth)
{
    out.push_back(object.Ref());
    if (depth <= 0)
        return;
    for (TDGObjBase* member : object.GetSubObjects())
        if (member)
            CollectTree(*member, out, depth - 1);
}

void ForgetRef(ObjRef& ref, const TDGObjBase& object)
{
    if (ref == object.Ref())
        ref.Reset();
}

// The sound manager's end notices: the object no longer sounds and hears of the end; a
// dialog whose sound was stopped by force stops too (it waits for its sound otherwise).
void SoundEnded(TDGObjBase* object, int eventId, bool forced)
{
    if (!object)
        return;
    const ObjRef ref = object->Ref();
    object->FSounding = false;
    object->DoSoundEnd(eventId);
    if (forced && (object = ref.Get()) != nullptr && object->FStyle == kDialogKind)
        object->SetActive(false);
}

// The number an external object reports to the host. The kind keeps it in its property
// text ("NameID:n"), which is the one form of it the core can read.
int ExternalNameId(const TDGObjBase& object)
{
    const QString text = object.GetPropsText();
    for (const QString& line : text.split(QLatin1Char('\r'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1StringView("NameID:")))
            return std::clamp(trimmed.mid(7).toInt(), -32768, 32767);
    }
    return 0;
}

// A fade step's magnitude: a step beyond a whole fade in one frame is one frame.
int FadeStep(int step)
{
    return static_cast<int>(std::min<std::int64_t>(std::abs(static_cast<std::int64_t>(step)), 100));
}

} // namespace

TDGScene::TDGScene()
    : FSounds(std::make_unique<TSoundList>()),
      FSoundManager(std::make_unique<TBassSoundManager>()),
      FProcList(std::make_unique<TProcedureList>()),
      FGlobalVarList(std::make_unique<TVariableList>()),
      FObjManagement(std::make_unique<TDGObjectManager>())
{
    // What the manager refuses a script (a file outside the allowed folders, a handle past the
    // caps) belongs in the scene's log, where the scene's author looks.
    FObjManagement->SetLog([this](const QString& line) { Log(line); });
    // Scripts read the program's data and their scene's folder, and keep what they write in the
    // learner's own folder; loading a scene file adds its folder.
    FObjManagement->SetRoots({os::programDataFolder(), {}, os::homeFolder() + QStringLiteral("/Lumora")});
    FSoundManager->OnPlay = [](TBassSoundManager&, TDGObjBase* object, int) {
        if (object)
            object->FSounding = true;
    };
    FSoundManager->OnNotify = [](TBassSoundManager&, TDGObjBase* object, int eventId) {
        SoundEnded(object, eventId, false);
    };
    FSoundManager->OnForceStop = [](TBassSoundManager&, TDGObjBase* object, int eventId) {
        SoundEnded(object, eventId, true);
    };
    ResetState();
}

TDGScene::~TDGScene()
{
    // No host event is raised here (a derived scene's part is already gone); the sounds are
    // stopped before any object goes, so no end notice can name a freed object.
    FSoundManager->OnPlay = nullptr;
    FSoundManager->OnNotify = nullptr;
    FSoundManager->OnForceStop = nullptr;
    FreeContent();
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

// ---- object list ----

int TDGScene::AddObject(std::unique_ptr<TDGObjBase> object)
{
    if (!object)
        return -1;
    object->SetParentScene(this);
    if (FPlaying) {
        TObjAddInfo info;
        info.newObject = std::move(object);
        AddedObjects.push_back(std::move(info));
        return QueuedInsertions() - 1;
    }
    FObjList.push_back(std::move(object));
    return ObjectCount() - 1;
}

void TDGScene::InsertObjectAbove(TDGObjBase* position, std::unique_ptr<TDGObjBase> object)
{
    if (!object)
        return;
    object->SetParentScene(this);
    TObjAddInfo info;
    info.newObject = std::move(object);
    info.posToAdd = ObjRef(position);
    info.hasPosition = position != nullptr;
    AddedObjects.push_back(std::move(info));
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

bool TDGScene::GetEnable(int index) const
{
    const TDGObjBase* object = GetObject(index);
    return object && object->FEnabled;
}

void TDGScene::SetEnable(int index, bool value)
{
    if (TDGObjBase* object = GetObject(index))
        object->SetEnabled(value);
}

std::unique_ptr<base::TDataStringList> TDGScene::GetListOfObjectNames(const QString& filter) const
{
    auto list = std::make_unique<base::TDataStringList>();
    for (const auto& object : FObjList)
        object->GetObjNamesToList(filter, *list);
    list->Sort();
    return list;
}

void TDGScene::DeleteThis(TDGObjBase* object)
{
    // Only this scene's own objects: a pointer of another scene would be freed from a list
    // that does not hold it.
    if (!object || object->FWillDeleted || object->FParent != this)
        return;
    if (FocusedObject() == object)
        FFocused.Reset();
    object->FWillDeleted = true;
    FDeleteds.push_back(object->Ref());
}

void TDGScene::FreeQueuedObjects()
{
    // Not under a walk of a step, nor while a run's sender may still be on the stack.
    if (FInStep || FRunDepth > 0 || FreeingObjects())
        return;
    ApplyDeletions();
}

void TDGScene::ForgetObject(const TDGObjBase& object)
{
    for (ObjRef* ref : {&FFocused, &FHotObject, &FHotContainer, &FCaptureMouseObj, &FMouseDownObj, &FDrag,
                        &CurrentObj, &EventObject, &GlobalObject1, &GlobalObject2, &GlobalObject3})
        ForgetRef(*ref, object);
    if (FCaretOwner == object.Ref())
        SetCaret(nullptr, 0);
}

void TDGScene::BeforeFreeTree(TDGObjBase& object, std::vector<std::uint64_t>& done)
{
    std::vector<ObjRef> tree;
    CollectTree(object, tree, kMaxMemberDepth);
    for (const ObjRef& ref : tree) {
        TDGObjBase* member = ref.Get();
        if (!member || std::find(done.begin(), done.end(), ref.Handle()) != done.end())
            continue;
        done.push_back(ref.Handle());
        ForgetObject(*member);
        FSoundManager->ObjectInvalid(member);
        member->BeforeFree();
    }
}

std::unique_ptr<TDGObjBase> TDGScene::TakeOut(TDGObjBase& object)
{
    if (TDGObjBase* group = object.FGroup.Get())
        if (TContainerKind* container = group->AsContainer())
            if (std::unique_ptr<TDGObjBase> owned = container->ExtractMember(object))
                return owned;
    if (const auto it = Find(FObjList, &object); it != FObjList.end()) {
        std::unique_ptr<TDGObjBase> owned = std::move(*it);
        FObjList.erase(it);
        return owned;
    }
    const auto it = std::find_if(AddedObjects.begin(), AddedObjects.end(),
                                 [&](const TObjAddInfo& info) { return info.newObject.get() == &object; });
    if (it == AddedObjects.end())
        return nullptr;
    std::unique_ptr<TDGObjBase> owned = std::move(it->newObject);
    AddedObjects.erase(it);
    return owned;
}

void TDGScene::ApplyDeletions()
{
    HasDeletedObjects = false;
    if (FDeleteds.empty())
        return;
    FControlState = TAnimatorState::anisFreeObjs;
    // A member whose group is queued too goes with its group (in whichever order they were
    // queued): freeing the group frees the member, so the member must not have a turn of
    // its own afterwards.
    auto queued = [this](const TDGObjBase* object) {
        return std::find(FDeleteds.begin(), FDeleteds.end(), object->Ref()) != FDeleteds.end();
    };
    auto goesWithItsGroup = [&](const TDGObjBase& object) {
        int steps = kMaxMemberDepth;
        for (const TDGObjBase* group = object.FGroup.Get(); group && steps-- > 0; group = group->FGroup.Get())
            if (queued(group))
                return true;
        return false;
    };
    std::vector<std::uint64_t> done;
    // By index: a BeforeFree hook may queue more, which go in the same pass.
    for (std::size_t i = 0; i < FDeleteds.size(); ++i) {
        TDGObjBase* object = FDeleteds[i].Get();
        if (!object || goesWithItsGroup(*object))
            continue;
        BeforeFreeTree(*object, done);
        if ((object = FDeleteds[i].Get()) == nullptr)
            continue;
        if (std::unique_ptr<TDGObjBase> owned = TakeOut(*object))
            HasDeletedObjects = true;
    }
    FDeleteds.clear();
    FControlState = TAnimatorState::anisOK;
}

void TDGScene::ApplyInsertions()
{
    std::vector<TObjAddInfo> due;
    due.swap(AddedObjects);
    std::vector<std::uint64_t> done;
    for (TObjAddInfo& info : due) {
        if (!info.newObject)
            continue;
        if (!info.hasPosition) {
            FObjList.push_back(std::move(info.newObject));
            continue;
        }
        TDGObjBase* anchor = info.posToAdd.Get();
        if (anchor)
            if (TDGObjBase* group = anchor->FGroup.Get())
                if (TContainerKind* container = group->AsContainer()) {
                    container->InsertObjectAt(anchor, std::move(info.newObject));
                    continue;
                }
        if (const auto it = Find(FObjList, anchor); anchor && it != FObjList.end()) {
            FObjList.insert(it + 1, std::move(info.newObject));
            continue;
        }
        // The object it was to follow is gone: it is shown nowhere, and nothing else owns it.
        FControlState = TAnimatorState::anisFreeObjs;
        BeforeFreeTree(*info.newObject, done);
        info.newObject.reset();
        FControlState = TAnimatorState::anisOK;
    }
}

std::unique_ptr<TDGObjBase> TDGScene::CreateNewFrom(const TDGObjBase* source)
{
    if (!source)
        return nullptr;
    const KindInfo* kind = Kinds().find(source->FStyle);
    return kind && kind->copyFactory ? kind->copyFactory(*source) : nullptr;
}

TDGObjBase* TDGScene::NewFrom(TDGObjBase* source)
{
    std::unique_ptr<TDGObjBase> copy = CreateNewFrom(source);
    CurrentObj = ObjRef(copy.get());
    if (!copy)
        return nullptr;
    TDGObjBase* made = copy.get();
    made->SetParentScene(this);
    // Placed at once, also while playing: the macro that asked uses the copy straight away.
    // The steps walk a snapshot, so it first runs and is drawn in the next frame.
    TContainerKind* container = nullptr;
    if (TDGObjBase* group = source->FGroup.Get())
        container = group->AsContainer();
    if (container)
        container->InsertObjectAt(container->IsScrollBox() ? nullptr : source, std::move(copy));
    else if (const auto it = Find(FObjList, source); it != FObjList.end())
        FObjList.insert(it + 1, std::move(copy));
    else
        FObjList.push_back(std::move(copy));
    made->Initialize();
    return made;
}

void TDGScene::ForEachObject(const std::function<void(TDGObjBase&)>& fn)
{
    for (const ObjRef& ref : Snapshot(FObjList))
        if (TDGObjBase* object = ref.Get(); object && !object->FWillDeleted)
            fn(*object);
}

std::vector<ObjRef> TDGScene::AllObjects() const
{
    std::vector<ObjRef> all;
    for (const auto& object : FObjList)
        CollectTree(*object, all, kMaxMemberDepth);
    return all;
}

std::vector<std::unique_ptr<TDGObjBase>>* TDGScene::OwnerList(const TDGObjBase& object)
{
    if (TDGObjBase* group = object.FGroup.Get())
        if (TContainerKind* container = group->AsContainer()) {
            auto& members = container->Members();
            if (Find(members, &object) != members.end())
                return &members;
        }
    return Find(FObjList, &object) != FObjList.end() ? &FObjList : nullptr;
}

// ---- z-order ----

void TDGScene::PrepareMove(int kind, TDGObjBase* object, TDGObjBase* second)
{
    if (!object || kind < 0 || kind > 3)
        return;
    MoveObjects.push_back({static_cast<std::uint8_t>(kind), object->Ref(), ObjRef(second)});
}

void TDGScene::ApplyMoves()
{
    std::vector<TObjMoveInfo> due;
    due.swap(MoveObjects);
    for (const TObjMoveInfo& move : due) {
        TDGObjBase* object = move.omiObj.Get();
        TDGObjBase* second = move.omiOrigin.Get();
        if (!object)
            continue;
        switch (move.omiPos) {
        case 0: BringToFront(*object); break;
        case 1: SendToBack(*object); break;
        case 2: if (second) MoveAbove(*object, *second); break;
        case 3: if (second) MoveBelow(*object, *second); break;
        default: break;
        }
    }
}

void TDGScene::BringToFront(TDGObjBase& object)
{
    auto* list = FDesigning ? nullptr : OwnerList(object);
    if (!list)
        return;
    const auto it = Find(*list, &object);
    std::rotate(it, it + 1, list->end());
    Invalidate();
}

void TDGScene::SendToBack(TDGObjBase& object)
{
    auto* list = FDesigning ? nullptr : OwnerList(object);
    if (!list)
        return;
    const auto it = Find(*list, &object);
    std::rotate(list->begin(), it, it + 1);
    Invalidate();
}

// Above and below move the second object one place within the first one's list.
void TDGScene::MoveAbove(TDGObjBase& object, TDGObjBase& second)
{
    auto* list = FDesigning ? nullptr : OwnerList(object);
    if (!list)
        return;
    const auto it = Find(*list, &second);
    if (it == list->end() || it + 1 == list->end())
        return;
    std::iter_swap(it, it + 1);
    Invalidate();
}

void TDGScene::MoveBelow(TDGObjBase& object, TDGObjBase& second)
{
    auto* list = FDesigning ? nullptr : OwnerList(object);
    if (!list)
        return;
    const auto it = Find(*list, &second);
    if (it == list->end() || it == list->begin())
        return;
    std::iter_swap(it, it - 1);
    Invalidate();
}

// ---- focus ----

void TDGScene::SetFocus(TDGObjBase* object)
{
    if (object != FocusedObject()) {
        FFocused.Reset();
        if (object && object->FParent == this && object->FActive && object->GetObjectVisible()) {
            FFocused = object->Ref();
            FCaretOwner = object->Ref();
            FCaretColor = static_cast<base::TColor>(RoundToRange(
                object->NumberValue(pcBlinkColor).value_or(0), 0, std::numeric_limits<std::uint32_t>::max()));
        }
    }
    if (OnSetFocus)
        OnSetFocus(*this);
}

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

// ---- keys ----

void TDGScene::SetKeyState(int slot, bool down)
{
    if (slot >= 1 && slot <= kKeySlotCount)
        KeyBuffer[static_cast<std::size_t>(slot)] = down;
}

void TDGScene::PerformKeyEvent(int slot, bool down) { RunKeyMacro(KeyMacro(slot, down)); }

void TDGScene::RunKeyMacro(TMacroList* macro)
{
    if (!macro)
        return;
    EventValue1 = 0;
    EventValue2 = 0;
    RunMacro(nullptr, 0, macro);
}

void TDGScene::RunKeyMacros()
{
    if (NoKeyboardProcess)
        return;
    // An object that takes keys itself keeps them, and a sub scene leaves them to its main
    // scene; Enter and Escape still reach the scene's macros.
    const TDGObjBase* focused = FocusedObject();
    const bool heldBack = ThisIsSubScene || (focused && focused->GetObjectVisible() && focused->HandlesKeys());
    for (int slot = 1; slot <= kKeySlotCount; ++slot) {
        if (heldBack && slot != 6 && slot != 7)
            continue;
        const auto i = static_cast<std::size_t>(slot);
        if (!KeyBuffer[i] && KeyStates[i])
            RunKeyMacro(KeyMacro(slot, false));
        KeyStates[i] = KeyBuffer[i];
        if (KeyStates[i])
            RunKeyMacro(KeyMacro(slot, true));
    }
}

// ---- fade ----

void TDGScene::FadeIn(int step, base::TColor color)
{
    FFadeDelta = FadeStep(step);
    FFadeColor = color;
    FCurrentFade = 0;
}

void TDGScene::FadeOut(int step, base::TColor color)
{
    FFadeDelta = -FadeStep(step);
    FFadeColor = color;
    FCurrentFade = 100;
}

void TDGScene::DrawFade(base::TDGDibContext& context, const QRectF& view)
{
    if (FFadeDelta > 0) {
        if (FCurrentFade >= 100)
            return;
        context.FillRect(view, FFadeColor, static_cast<std::uint16_t>(100 - FCurrentFade));
        FCurrentFade = std::min(100, FCurrentFade + FFadeDelta);
        return;
    }
    // An ended fade-out goes on covering the view and asking its macro, so that a macro
    // which queued the next scene is asked until that scene comes.
    context.FillRect(view, FFadeColor, static_cast<std::uint16_t>(100 - std::clamp(FCurrentFade, 0, 100)));
    FCurrentFade = std::max(0, FCurrentFade + FFadeDelta);
    if (FCurrentFade == 0)
        if (TMacroList* macro = SceneMacro(smOnFadeOut))
            RunMacro(nullptr, smOnFadeOut, macro);
}

// ---- play state ----

void TDGScene::RunSceneEvent(int code)
{
    if (TMacroList* macro = SceneMacro(code)) {
        EventValue1 = 0;
        EventValue2 = 0;
        RunMacro(nullptr, code, macro);
    }
}

void TDGScene::BeforePlay()
{
    GlobalValue1 = GlobalValue2 = GlobalValue3 = 0;
    GlobalObject1.Reset();
    GlobalObject2.Reset();
    GlobalObject3.Reset();
    if (!FValidFilename)
        return;
    FSceneReady = true;
    for (int slot = 1; slot <= kKeySlotCount; ++slot)
        for (bool down : {false, true})
            if (TMacroList* macro = KeyMacro(slot, down))
                macro->Bind(*this, nullptr);
    for (int code : SceneMacroCodes())
        if (TMacroList* macro = SceneMacro(code))
            macro->Bind(*this, nullptr);
    for (const auto& procedure : FProcList->List)
        if (procedure && procedure->piMacro)
            procedure->piMacro->Bind(*this, nullptr);
    // Parent links come from the stored names through the object's own link, which refuses
    // a parent that would make an object its own ancestor (a stored cycle or an object
    // naming itself would make the first move recurse without end).
    const std::vector<ObjRef> all = AllObjects();
    for (const ObjRef& ref : all)
        if (TDGObjBase* object = ref.Get())
            object->UpdateParent();
    for (const ObjRef& ref : all)
        if (TDGObjBase* object = ref.Get())
            object->UpdateParentDistance();
    for (int i = 0; i < ObjectCount(); ++i)
        FObjList[static_cast<std::size_t>(i)]->FIndex = i + 1;
    const std::vector<ObjRef> objects = Snapshot(FObjList);
    for (const ObjRef& ref : objects)
        if (TDGObjBase* object = ref.Get())
            object->BeforePlay();
    for (const ObjRef& ref : objects)
        if (TDGObjBase* object = ref.Get())
            object->Initialize();
    RunSceneEvent(smOnInit);
}

void TDGScene::EndPlay()
{
    RunSceneEvent(smOnClose);
    FSoundManager->StopAll();
}

void TDGScene::SetPlaying(bool value)
{
    if (value == FPlaying)
        return;
    FPlaying = value;
    if (!value)
        FSoundManager->StopAll();
}

void TDGScene::SetPaused(bool value)
{
    if (value == FPaused)
        return;
    FPaused = value;
    if (value)
        FSoundManager->Pause();
    else
        FSoundManager->Resume();
}

void TDGScene::Pause()
{
    FSoundManager->Pause();
    ForEachObject([](TDGObjBase& object) { object.Pause(); });
}

void TDGScene::Resume()
{
    FSoundManager->Resume();
    ForEachObject([](TDGObjBase& object) { object.Resume(); });
}

// ---- the action step ----

void TDGScene::DoAction(base::TDGDibContext* context)
{
    // A step never nests: a macro that runs the player's loop from inside a step gets back
    // at once, so the queues are not applied under the walk that is running.
    if (!FSceneReady || FWorking || FPaused || FInStep)
        return;
    {
        const QScopedValueRollback<bool> inStep(FInStep, true);
        // Objects are freed only while no macro run is active (a step run from inside a
        // handler keeps its deletions for the next one).
        if (FRunDepth == 0)
            ApplyDeletions();
        else
            HasDeletedObjects = false;
        ApplyInsertions();
        if (context) {
            FSoundManager->Check();
            RunKeyMacros();
            for (const ObjRef& ref : Snapshot(FObjList)) {
                TDGObjBase* object = ref.Get();
                if (!object || !object->FEnabled)
                    continue;
                object->Action();
                if ((object = ref.Get()) == nullptr || !object->FActive)
                    continue;
                object->AutoAnimations();
                if ((object = ref.Get()) == nullptr || !object->FActive)
                    continue;
                if (TMacroList* macro = object->Macro(ecAction)) {
                    EventValue1 = 0;
                    EventValue2 = 0;
                    RunMacro(object, ecAction, macro);
                }
            }
            ApplyMoves();
            PlaySoundQueue();
        }
    }
    DrainRunLater();
}

void TDGScene::PlaySoundQueue()
{
    // Taken out first: a sound's start stops the object's earlier sound, whose end macro may
    // queue again (for the next step).
    std::vector<TSoundItem> due;
    for (int i = 0; i < FSounds->Count(); ++i)
        due.push_back(*FSounds->GetItem(i));
    FSounds->Clear();
    for (auto it = due.rbegin(); it != due.rend(); ++it) {
        const std::shared_ptr<TSoundEntry> entry = it->Entry.lock();
        TDGObjBase* object = it->Obj.Get();
        // An item of an object freed since it was queued is dropped, not played for nobody.
        if (!entry || (it->Obj.Handle() != 0 && !object))
            continue;
        entry->Play(*FSoundManager, FileHandle(), FDesigning, object, it->ID, false);
    }
}

// ---- the draw step ----

void TDGScene::DoDraw(base::TDGDibContext* context)
{
    if (FPaused || !context || FInStep)
        return;
    const QScopedValueRollback<bool> inStep(FInStep, true);
    // A view that was never sized is the whole drawing surface.
    const QRectF view = FViewWidth > 0 && FViewHeight > 0 ? QRectF(0, 0, FViewWidth, FViewHeight)
                                                          : QRectF(0, 0, context->Width(), context->Height());
    for (const ObjRef& ref : Snapshot(FObjList)) {
        TDGObjBase* object = ref.Get();
        if (!object)
            continue;
        // Groups and scroll boxes draw members that may lie inside the view.
        const bool inView = KindRegistry::IsGroupKind(object->FStyle) || object->LocalRect().intersects(view);
        if (!object->FEnabled || !inView) {
            object->ReleaseResource();
            continue;
        }
        DrawObject(*object, *context);
    }
    if (FFadeDelta != 0)
        DrawFade(*context, view);
}

void TDGScene::DrawObject(TDGObjBase& target, base::TDGDibContext& context)
{
    const ObjRef ref = target.Ref();
    if (TMacroList* macro = target.Macro(ecBeforeDraw))
        RunMacro(&target, ecBeforeDraw, macro);
    TDGObjBase* object = ref.Get();
    if (!object)
        return;
    if (object->FStyle != kExternalKind)
        object->Draw(context);
    else if (object->FEnabled && OnTask)
        OnTask(*this, TSceneTask::atDraw, ExternalNameId(*object), object);
    if ((object = ref.Get()) == nullptr)
        return;
    if (object->FContainer && object->FShowHotrack && object == HotContainer()) {
        context.FillRect(object->LocalRect(), object->FHottrackColor, object->FHotOpacity);
        object->PulseHotTrack();
    }
    if (TMacroList* macro = object->Macro(ecDraw))
        RunMacro(object, ecDraw, macro);
    if ((object = ref.Get()) == nullptr)
        return;
    if (object == FocusedObject() && object == CaretObject() && FCaretPainter) {
        FCaretPainter->DrawCaret(context, *object);
    } else if (object == FocusedObject() && object == CaretObject()) {
        const auto x = static_cast<float>(FCaretPos.x());
        const auto y = static_cast<float>(FCaretPos.y());
        context.Line(x, y, x, y + kCaretHeight, 1, FCaretColor, 100);
    }
}

// ---- lifetime ----

void TDGScene::ResetState()
{
    FObjManagement->Clear();
    FFocused.Reset();
    FHotObject.Reset();
    EventValue1 = EventValue2 = EventValue3 = 0;
    EventString.clear();
    EventObject.Reset();
    FPlaying = false;
    FPaused = false;
    // A load starts without macros; one still running is kept until its run returns.
    for (auto* keyMacros : {&macroUpKeys, &macroDownKeys})
        for (auto& macro : *keyMacros)
            RetireMacro(std::move(macro));
    for (auto& macro : FSceneMacros)
        RetireMacro(std::move(macro));
    FFadeDelta = 0;
    FCurrentFade = 0;
    FFadeColor = 0;
    GraphX = GraphY = 0;
    GraphColor = 0;
    GraphWidth = 1;
    GraphOpacity = 100;
    FWorking = false;
    FSceneReady = false;
    DisableAutoDrawing = false;
    NoKeyboardProcess = false;
    HasDeletedObjects = false;
    KeyBuffer.fill(false);
    KeyStates.fill(false);
    NeedDrawNow = true;
    FZoom = 1;
    FZoomCenter = QPointF();
    FZoomOrg = QPointF();
}

void TDGScene::FreeContent()
{
    FSoundManager->StopAllNonNotify();
    FControlState = TAnimatorState::anisFreeObjs;
    FFreeingContent = true;
    for (ObjRef* ref : {&FFocused, &FHotObject, &FHotContainer, &FCaptureMouseObj, &FMouseDownObj, &FDrag,
                        &CurrentObj, &EventObject, &GlobalObject1, &GlobalObject2, &GlobalObject3})
        ref->Reset();
    SetCaret(nullptr, 0);
    std::vector<std::uint64_t> done;
    for (const ObjRef& ref : Snapshot(FObjList))
        if (TDGObjBase* object = ref.Get())
            BeforeFreeTree(*object, done);
    for (const TObjAddInfo& info : AddedObjects)
        if (info.newObject)
            BeforeFreeTree(*info.newObject, done);
    FObjList.clear();
    AddedObjects.clear();
    // Cleared after BeforeFree too: its hooks may have queued again.
    FDeleteds.clear();
    MoveObjects.clear();
    FSounds->Clear();
    FreeMacros();
    FDibEntries.clear();
    FSoundEntries.clear();
    FGlobalVarList->FreeAll();
    FNotes.clear();
    ClearRunLater();
    FFreeingContent = false;
}

void TDGScene::Empty()
{
    FObjManagement->Clear();
    FreeContent();
    // The host hears of it once every reference it could read is none.
    if (OnClose)
        OnClose(*this);
    FControlState = TAnimatorState::anisOK;
}

void TDGScene::CloseScene()
{
    Empty();
    FFileHandle.reset();
    SceneFilename.clear();
    ScenePath.clear();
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
        if (FClearMacrosDue)
            ClearAllMacros();
        FRetiredMacros.clear();
        OutermostRunReturned();
    }
    return result;
}

} // namespace lumora::scene
