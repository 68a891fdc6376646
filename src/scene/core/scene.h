#pragma once
// TDGScene, one scene: the ordered list of its objects (index 0 is the bottom of the z-order,
// drawn first) with its image and sound tables, scene macros, procedures and variables; the
// action step and the draw step the player calls on every tick; input dispatch; the scene file.
//
// The object list never changes under a walk that can run a macro: deletions and insertions
// are queued for the start of the next action step, z-order moves and sounds for its end, and
// the walks go over a snapshot of the list taken at their start (an object a macro copies in
// at once is left out of the walk that was running). Objects are freed only when no macro run
// of the scene is active. Every reference the scene keeps to an object (focus, hot, capture,
// mouse-down, event and global objects, queue items, sound owners) is weak: a freed object
// reads as none.
//
// A step never nests: a macro that runs the player's loop from inside a step makes the inner
// DoAction/DoDraw of the same scene return at once. Main thread only; "DoThread" bodies come
// back to the main thread through RunLater. Nothing throws across this interface.

#include "base/core/general_types.h"
#include "scene/core/object_ref.h"
#include "scene/core/player_abstract.h"
#include "scene/core/script_host.h"
#include "scene/core/script_objects.h"

#include <QByteArray>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QFile;
class QIODevice;

namespace lumora::base {
class ByteReader;
class TDataStringList;
class TDGDibContext;
class TDibObject;
class TDEXImage;
class TDibCanvas;
}
namespace lumora::database {
class TODFObj;
}

namespace lumora::scene {

class TBassSoundManager;
class TDibEntry;
class TSoundEntry;
class TSoundList;
class TVariableList;
class TProcedureList;
class TContainerKind;

// The version words of the scene file.
inline constexpr std::uint32_t kSceneVersion8 = 0x00080000;
inline constexpr std::uint32_t kSceneVersion9 = 0x00090000;

// The event codes of the scene's own macros (also their codes in the scene file).
enum TSceneMacroCode : int {
    smProc = 30, smOnScroll = 31, smOnInit = 32, smOnFadeOut = 33, smOnApp = 34,
    smOnMouseDown = 35, smOnMouseMove = 36, smOnMouseUp = 37, smOnClose = 38,
    smOnResize = 39, smOnKeyPressed = 61, smOnGoBack = 62,
};
inline constexpr int kKeySlotCount = 10;     // key slots 1..10
inline constexpr int kProcedureMark = 254;   // a procedure record follows

struct TObjMoveInfo {
    std::uint8_t omiPos = 0;   // 0 to the front, 1 to the back, 2 above, 3 below
    ObjRef omiObj;
    ObjRef omiOrigin;          // the second object of an above/below move
};

struct TObjAddInfo {
    std::unique_ptr<TDGObjBase> newObject;
    ObjRef posToAdd;           // the object after which it goes; none: at the end
    bool hasPosition = false;  // false: appended
};

struct TMouseGestureInfo {
    bool SwipingX = false;
    bool SwipingY = false;
    float VelocityX = 0;
    float VelocityY = 0;
    bool JustTapped = false;
};

// A touch point as the scene sees it: the object it is bound to (weak: none once that object
// is freed or its scene replaced).
struct TTouchPoint {
    ObjRef Object;
    const TDGScene* Scene = nullptr;
};

enum class TAnimatorState { anisOK, anisFreeObjs };
enum class TSceneTask { atDraw, atAction };
enum class TMouseTask { mtMove, mtDown, mtUp, mtOver, mtLeave };

class TDGScene {
public:
    TDGScene();
    virtual ~TDGScene();
    TDGScene(const TDGScene&) = delete;
    TDGScene& operator=(const TDGScene&) = delete;

    // ======== object list (scene.cpp) ========
    // While Playing, queues the object for the next action step and answers the queue index;
    // otherwise appends it at once and answers its index. The scene owns it either way.
    int AddObject(std::unique_ptr<TDGObjBase> object);
    // Queues object to go right after position (appended when position is last; freed when
    // position is gone by the time the queue is applied).
    void InsertObjectAbove(TDGObjBase* position, std::unique_ptr<TDGObjBase> object);
    // Takes the focus from the object, marks it and queues it for the next action step; an
    // object already queued is ignored. Name look-ups skip it at once.
    void DeleteThis(TDGObjBase* object);
    void DeleteObject(TDGObjBase* object) { DeleteThis(object); }
    // Applies the queued deletions (step 3 of the action step) unless a macro run is active.
    void FreeQueuedObjects();
    int QueuedDeletions() const { return static_cast<int>(FDeleteds.size()); }
    int QueuedInsertions() const { return static_cast<int>(AddedObjects.size()); }
    int QueuedMoves() const { return static_cast<int>(MoveObjects.size()); }
    bool HasDeletedObjects = false;

    // A copy of source of its kind (CopyFrom constructor); null for none or an unknown kind.
    std::unique_ptr<TDGObjBase> CreateNewFrom(const TDGObjBase* source);
    // CreateNewFrom, placed at once right after source (in its group when it has one), given
    // Initialize; it becomes CurrentObj (none when nothing was made).
    TDGObjBase* NewFrom(TDGObjBase* source);
    ObjRef CurrentObj;

    int ObjectCount() const { return static_cast<int>(FObjList.size()); }
    const std::vector<std::unique_ptr<TDGObjBase>>& ObjectList() const { return FObjList; }
    TDGObjBase* GetObject(int index) const;
    TDGObjBase* Object(int index) const { return GetObject(index); }
    // The first object (or member) of that name (ASCII letters without case) not queued for
    // deletion.
    TDGObjBase* GetObjectName(QStringView name) const;
    TDGObjBase* ObjectOfName(QStringView name) const { return GetObjectName(name); }
    bool GetEnable(int index) const;
    void SetEnable(int index, bool value);
    // A new sorted list that every object fills with its names matching filter.
    std::unique_ptr<base::TDataStringList> GetListOfObjectNames(const QString& filter) const;
    // A name no object has: the text before the first "_", "_" and 01, 02, ...
    QString GetDuplicateName(const QString& name) const;
    // Calls fn for every object of a snapshot of the list, skipping those freed or queued
    // since; fn may run macros that delete, add or copy objects.
    void ForEachObject(const std::function<void(TDGObjBase&)>& fn);
    // Every object with its members at any depth (containers first), as weak references.
    std::vector<ObjRef> AllObjects() const;
    // The list object lives in: its group's members, else the scene's list. Null when the
    // object is in neither.
    std::vector<std::unique_ptr<TDGObjBase>>* OwnerList(const TDGObjBase& object);

    // ---- z-order: queued by the macro commands, applied at the end of the action step ----
    // kind 0 MoveFront, 1 MoveBack, 2 MoveAbove, 3 MoveBelow.
    void PrepareMove(int kind, TDGObjBase* object, TDGObjBase* second);
    // Applied at once (the queue calls them); nothing while Designing or without an object.
    virtual void BringToFront(TDGObjBase& object);
    void SendToBack(TDGObjBase& object);
    void MoveAbove(TDGObjBase& object, TDGObjBase& second);
    void MoveBelow(TDGObjBase& object, TDGObjBase& second);

    // ---- focus and caret ----
    void SetFocus(TDGObjBase* object);
    TDGObjBase* FocusedObject() const { return FFocused.Get(); }
    TDGObjBase* FocusedObj() const { return FFocused.Get(); }
    void SetFocusObject(TDGObjBase* object) { SetFocus(object); }
    TDGObjBase* CaretObject() const { return FCaretOwner.Get(); }
    int CaretPosition() const { return FCaretPosition; }
    void SetCaret(TDGObjBase* object, int position)
    {
        FCaretOwner = ObjRef(object);
        FCaretPosition = object ? position : 0;
    }
    // Places the caret when there is a focused object.
    void SetCaretPos(int x, int y);
    QPoint CaretPos() const { return FCaretPos; }
    base::TColor CaretColor() const { return FCaretColor; }
    // ---- text caret ----
    // The blinking caret of text fields lives above this library: it is handed in here and
    // drawn right after its owner in place of the plain caret line.
    class TCaretPainter {
    public:
        virtual ~TCaretPainter() = default;
        virtual void DrawCaret(base::TDGDibContext& context, TDGObjBase& owner) = 0;
    };
    TCaretPainter* CaretPainter() const { return FCaretPainter.get(); }
    void SetCaretPainter(std::unique_ptr<TCaretPainter> painter) { FCaretPainter = std::move(painter); }
    // ---- end of text caret ----
    // A focused object that needs keys has moved (the on-screen keyboard may follow it).
    virtual void FocusedObjectMoved(TDGObjBase&);

    // ---- play state ----
    void BeforePlay();
    void EndPlay();
    // The action step: queued deletions and insertions, then (with a context) sounds, key
    // macros, every visible object's Action and animators, moves and the sound queue.
    void DoAction(base::TDGDibContext* context);
    // The draw step: every object bottom first, then the fade.
    void DoDraw(base::TDGDibContext* context);
    bool Playing() const { return FPlaying; }
    void SetPlaying(bool value);
    bool Paused() const { return FPaused; }
    void SetPaused(bool value);
    // The player's pause commands: the sounds and every object's Pause/Resume; Paused stays.
    void Pause();
    void Resume();
    bool SceneReady() const { return FSceneReady; }
    bool InStep() const { return FInStep; }
    TAnimatorState ControlState() const { return FControlState; }
    bool FreeingObjects() const { return FControlState == TAnimatorState::anisFreeObjs; }
    bool FWorking = false;

    // ---- key slots 1..10 ----
    void SetKeyState(int slot, bool down);
    void PerformKeyEvent(int slot, bool down);
    bool NoKeyboardProcess = false;
    // The macro of a key slot (1..10); null outside the slots.
    TMacroList* KeyMacro(int slot, bool down) const;
    void SetKeyMacro(int slot, bool down, std::unique_ptr<TMacroList> macro);

    // ---- scene macros (codes of TSceneMacroCode) ----
    TMacroList* SceneMacro(int code) const;
    // Replaces the macro of code (a macro replaced while a run is active is retired, not
    // freed); false for a code that is no scene macro.
    bool SetSceneMacro(int code, std::unique_ptr<TMacroList> macro);
    // The twelve codes in the order the scene file writes them.
    static const std::array<int, 12>& SceneMacroCodes();
    TProcedureList& ProcList() const { return *FProcList; }
    TVariableList& GlobalVarList() const { return *FGlobalVarList; }
    TVariableList* AppVarList = nullptr;   // the host's, not owned
    double GlobalValue1 = 0, GlobalValue2 = 0, GlobalValue3 = 0;
    ObjRef GlobalObject1, GlobalObject2, GlobalObject3;

    // ---- fade ----
    // step is kept within 1..100 in magnitude (0: no fade).
    void FadeIn(int step, base::TColor color);
    void FadeOut(int step, base::TColor color);
    int FadeDelta() const { return FFadeDelta; }
    int CurrentFade() const { return FCurrentFade; }

    // ---- values from and questions to the host ----
    void SetAppData(double a, double b);
    int SetAppDataEx(double a, double b);
    void SetAppString(double a, const QString& text);
    float QueryValue(const QString& id);
    QString QueryString(const QString& id);
    bool RequireBuffer(const QString& id, const QString& data, QByteArray& buffer);
    void GoBack();

    // ---- cursors (answered by the host) ----
    void OnOffCursor(bool visible);
    bool CursorVisible();
    int CursorCount();
    int AddCursor(int imageIndex, int frameCount, int speed, int hotX, int hotY);
    void ReplaceCursor(int id, int imageIndex, int frameCount, int speed, int hotX, int hotY);
    // Raises OnCRSReset (not while Designing).
    virtual void ResetCursor();

    // ---- view, zoom and scroll ----
    void SetDibAttr(int width, int height);
    void SetViewTo(int width, int height);
    void ResetVisibleBounding(const QRect& bounds);
    // This scene draws into other's drawing context (a sub scene into its main scene).
    void WorkWith(TDGScene* other);
    int SceneWidth() const { return FWidth; }
    int SceneHeight() const { return FHeight; }
    int ViewWidth() const { return FViewWidth; }
    int ViewHeight() const { return FViewHeight; }
    QRect VisibleBounds() const { return FVisibleBounds; }
    void SetVisibleBounds(const QRect& bounds) { FVisibleBounds = bounds; }
    float Zoom() const { return FZoom; }
    void SetZoom(float value);
    QPointF ZoomCenter() const { return FZoomCenter; }
    void SetZoomCenter(QPointF center) { FZoomCenter = center; }
    QPointF ZoomOrigin() const { return FZoomOrg; }
    QRectF CalculateDrawRect();
    void ScaleScene(double factor);
    void Scroll(TDGObjBase* object, float dx, float dy);
    void ScrollTo(TDGObjBase* object, float x, float y);
    float PositionX() const { return FXPos; }
    float PositionY() const { return FYPos; }
    void SetPositionX(float value);
    void SetPositionY(float value);
    QPointF ScrollPos() const { return QPointF(FXPos, FYPos); }
    // Sets the offset alone: no object moves, no macro runs.
    void SetScrollPos(QPointF pos)
    {
        FXPos = static_cast<float>(pos.x());
        FYPos = static_cast<float>(pos.y());
    }
    bool EnableSizeX = false, EnableSizeY = false;
    bool DisableAutoDrawing = false;
    bool NeedDrawNow = false;
    void Invalidate() { NeedDrawNow = true; }
    bool NeedRedraw() const { return NeedDrawNow; }
    void ClearRedraw() { NeedDrawNow = false; }
    bool EnableSetAttr() const { return FSetAttr; }
    base::TDGDibContext* WorkContext() const { return FWorkWith; }
    // Pen of the script drawing services.
    float GraphX = 0, GraphY = 0;
    base::TColor GraphColor = 0;
    int GraphWidth = 1;
    int GraphOpacity = 100;

    // ======== lifecycle (scene.cpp) ========
    // Clears the state that a load starts from (not the objects).
    void ResetState();
    // Frees every object, macro, procedure and table entry; the scene stays usable.
    void Empty();
    // Empty, closes the scene file, forgets its name and folder.
    void CloseScene();

    // ======== input dispatch (scene_input.cpp); pointer calls answer false while paused ====
    bool MouseMove(float x, float y);
    bool MouseDown(float x, float y);
    void MouseUp(const TMouseGestureInfo& gesture, float x, float y);
    bool MouseWheel(int shift, int delta, float x, float y);
    bool DoubleClick(float x, float y);
    bool TouchDown(TTouchPoint& touch, QPointF point);
    bool TouchMove(TTouchPoint& touch, QPointF point);
    bool TouchUp(TTouchPoint& touch, QPointF point, const TMouseGestureInfo& gesture);
    bool KeyDown(int key, int shift);
    bool KeyPress(QChar character);
    // The drop target below a dragged object (the largest overlap), or none.
    TDGObjBase* SearchObjBelow(TDGObjBase& object);
    // The enabled container, from the top of the list down, that takes object where it is
    // now; null for none.
    virtual TDGObjBase* ObjectBelow(const TDGObjBase& object);
    TDGObjBase* HotObject() const { return FHotObject.Get(); }
    TDGObjBase* CaptureObject() const { return FCaptureMouseObj.Get(); }
    void SetCapture(TDGObjBase* object) { FCaptureMouseObj = ObjRef(object); }
    TDGObjBase* MouseDownObject() const { return FMouseDownObj.Get(); }
    TDGObjBase* HotContainer() const { return FHotContainer.Get(); }
    void SetHotContainer(TDGObjBase* object) { FHotContainer = ObjRef(object); }
    TDGObjBase* DragObject() const { return FDrag.Get(); }
    void SetDragObject(TDGObjBase* object) { FDrag = ObjRef(object); }
    const TMouseGestureInfo& LastGestureInfo() const { return FLastGestureInfo; }
    // ---- group ----
    // A group's member that takes a pointer move becomes the hot object as a top-level
    // object would; a group draws each member the way the draw step draws an object (its
    // draw macros, the host for external objects, the caret after the focused owner).
    void SetHotObject(TDGObjBase* object) { FHotObject = ObjRef(object); }
    void DrawMember(TDGObjBase& member, base::TDGDibContext& context) { DrawObject(member, context); }
    // ---- end of group ----
    // The swipe of the last gesture ("$SwipeX", "$SwipeY"; 0 for a direction without one).
    QPointF LastSwipe;

    // ======== image and sound tables (scene_table_ops.cpp) ========
    int DibCount() const { return static_cast<int>(FDibEntries.size()); }
    TDibEntry* GetDibEntry(int index) const;
    // The entry's image, loaded from the scene file when it has none; null outside the table.
    base::TDibObject* GetDib(int index);
    int AddDib(std::shared_ptr<base::TDibObject> image, const QString& fileName = {});
    int InsertDib(std::shared_ptr<base::TDibObject> image, int index);
    // Appends an entry read by the scene file reader (or an import).
    void AppendDibEntry(std::unique_ptr<TDibEntry> entry);
    void AssignDibToObject(TDGObjBase& object, int index);
    // Objects showing the entry lose their image (id -1); ids above it move down by one.
    void RemoveDib(int index);
    void TryRemoveDib(int index, TDGObjBase* object);
    void ReplaceDibEntry(int index, std::shared_ptr<base::TDibObject> image);
    bool LoadDibMemoToEntry(database::TODFObj* table, const QString& field, int index);
    void UpdateDibEntry(int index, base::TDibObject* image);
    base::TDibObject* Reload(int index);
    void Clean();
    bool CheckImageNames() const;
    // The image seam the object base uses: the image of entry id (null for none) and its
    // give-back when an object no longer shows it.
    virtual base::TDibObject* ImageOfID(int id);
    virtual void ReleaseImage(int id, TDGObjBase& object);

    int SoundCount() const { return static_cast<int>(FSoundEntries.size()); }
    TSoundEntry* GetSoundEntry(int index) const;
    int GetSoundName(const QString& name) const;
    TSoundEntry* AddSound(QByteArray data);
    TSoundEntry* InsertSound(QByteArray data, int index);
    void AppendSoundEntry(std::shared_ptr<TSoundEntry> entry);
    void RemoveSound(int index);
    void MoveSoundItemUp(int index);
    void MoveSoundItemDown(int index);
    bool PlaySoundItem(int index, TDGObjBase* object, int eventId);
    bool PlaySoundItem(const QString& name, TDGObjBase* object, int eventId);
    void PlayMSSoundItem(TDGObjBase* object, int eventId, int index, bool loop);
    void PlayMSSoundItem(TDGObjBase* object, int eventId, const QString& name, bool loop);
    void StopMSSound();
    void StopSound(TDGObjBase* object);
    // Through the path policy (read roots); a refused or missing name plays nothing.
    void PlaySoundFile(const QString& fileName, bool loop, TDGObjBase* object, int eventId);
    void StopSoundFile() {}
    void SetSoundVolume(TDGObjBase* object, int eventId, int volume);
    void PlaySoundData(const QByteArray& data, TDGObjBase* object, int eventId);
    TBassSoundManager& SoundManager() const { return *FSoundManager; }
    TSoundList& SoundQueue() const { return *FSounds; }
    bool AlwaysLoadDibIntoMemory = false;
    bool AlwaysLoadSoundIntoMemory = false;
    // Added to image and sound ids while a scene is imported (0 otherwise).
    int OffsetDibID() const { return FOffsetDibID; }
    int OffsetSoundID() const { return FOffsetSoundID; }

    // ======== scene file (scene_file.cpp) ========
    bool LoadFromFile(const QString& fileName);
    bool LoadFromStream(QIODevice& stream);
    bool ImportFromFile(const QString& fileName);
    bool ImportFromStream(QIODevice& stream);
    // Writes a new file beside the old one and renames it over the old only when the whole
    // scene was written; false (old file unchanged) on any failure.
    bool SaveToFile(const QString& fileName);
    void ChangeScenePath(const QString& path);
    bool SaveObjectsTo(QByteArray& out) const;
    bool LoadObjectsFrom(base::ByteReader& in);
    bool SaveProcsToStream(QByteArray& out) const;
    bool LoadProcsFromStream(base::ByteReader& in);
    // Reads one object record; null for an unknown kind or a record that does not fit.
    std::unique_ptr<TDGObjBase> ReadAnObject(base::ByteReader& in, std::uint32_t version);
    TDGObjBase* ImportObject(const QString& fileName);
    TDGObjBase* ImportObjectFromStream(base::ByteReader& in);
    // The open scene file the entries that load when used read from (null when none).
    QIODevice* FileHandle() const;
    qint64 ObjectPositionInFile() const { return FObjectPositionInFile; }
    const QByteArray& Notes() const { return FNotes; }
    void SetNotes(QByteArray notes) { FNotes = std::move(notes); }
    QString SceneFilename, DataPath, CharacterPath, ScenePath, SceneToImport, ErrorInfo;
    bool AutoCheckFileSecurity = false;
    bool ValidFilename() const { return FValidFilename; }
    // The roots every file name a scene or its scripts hand in is checked against; the
    // program data root is set by the host, the scene folder when a scene is loaded.
    const ScriptPathRoots& PathRoots() const { return ObjectManager().Roots(); }
    void SetPathRoots(ScriptPathRoots roots);

    // ======== macros (script_host.cpp) ========
    // Runs macro for sender under code through the registered host: not run while the scene
    // designs, frees objects or is ending, or without a host or a compiled form. The one
    // place that calls the host's execute: it counts the run, and takes the run's "$Key",
    // "$Handled" and "$ApplicationValue" into EventString, EventValue1 and EventValue2 only
    // when the run completed.
    RunResult RunMacro(TDGObjBase* sender, int code, TMacroList* macro);
    // Runs in progress (runs nest when a macro raises another event).
    int RunDepth() const { return FRunDepth; }
    // Queues fn (a procedure body a macro started "in the background") to run on the main
    // thread after the current dispatch or action step. False, with nothing queued, when
    // called from another thread than the scene's: bodies never run beside a frame.
    bool RunLater(std::function<void()> fn);
    // Runs the bodies queued before this call, in order, when no macro run is active (the
    // dispatches and the action step call it at their end); a body queued meanwhile waits
    // for the next drain, so a body that queues itself again cannot hold up the frame.
    void DrainRunLater();
    int PendingRunLater() const { return static_cast<int>(FRunLater.size()); }
    // Drops the queued bodies without running them (the scene is emptied).
    void ClearRunLater() { FRunLater.clear(); }
    // A scene that is to be emptied, replaced or closed while its macros run is marked
    // ending: no new run starts, and running ones stop at their next statement. Whoever
    // marked it carries the task out in OutermostRunReturned.
    bool Ending() const { return FEnding; }
    void SetEnding(bool on) { FEnding = on; }
    // A macro list replaced or cleared while a run of this scene is active may be the one
    // running: it is kept until the outermost run has returned, then freed.
    void RetireMacro(std::unique_ptr<TMacroList> macro);
    // The last active run of this scene has returned: tasks deferred while it ran may be
    // carried out now. Called from inside RunMacro, whose callers still use the scene, so an
    // override queues the task for the frame step rather than freeing the scene here.
    virtual void OutermostRunReturned() {}

    // ======== flags, values and host links ========
    bool Designing() const { return FDesigning; }
    void SetDesigning(bool on) { FDesigning = on; }
    bool Debugging = false;
    bool EnableExecuteCode = true;
    bool IsPhone = false;
    bool ThisIsSubScene = false;
    bool SubSceneBelow = false;
    TDGScene* MainScene = nullptr;
    TDGPlayerAbstract* Player = nullptr;   // the hosting player, not owned

    // The parameters an event hands its macro; the macro may change them.
    double EventValue1 = 0;
    double EventValue2 = 0;
    double EventValue3 = 0;
    QString EventString;
    ObjRef EventObject;

    TDGObjectManager& ObjectManager() const { return *FObjManagement; }

    // Pictures the exercise kinds draw their marks from (set by the host, not owned).
    base::TDEXImage* BitmapCheck = nullptr;
    base::TDEXImage* BitmapQA = nullptr;
    base::TDEXImage* BitmapConnect = nullptr;
    base::TDEXImage* BitmapWrong = nullptr;

    // ---- events to the host (all optional) ----
    std::function<void(TDGScene&, int eventId)> OnEvent;
    std::function<void(TDGScene&, TSceneTask, int id, TDGObjBase*)> OnTask;
    std::function<void(TDGScene&, TMouseTask, int id, TDGObjBase*, bool& processed)> OnMouseEvent;
    std::function<void(TDGScene&, TDGObjBase*)> OnDrop;
    std::function<void(TDGScene&, TDGObjBase*, int, int)> OnUserEvent;
    std::function<void(TDGScene&, TDGObjBase*, int, const QString&)> OnStringEvent;
    std::function<void(TDGScene&)> OnSetFocus;
    std::function<void(TDGScene&, QRect&, const QString& id)> OnHottrack;
    std::function<void(TDGScene&, QRect&, const QString& id)> OnTrack;
    std::function<void(TDGScene&)> OnClose;
    std::function<void(TDGScene&, int maximum, int position)> OnProgress;
    std::function<void(TDGScene&)> OnFocusedObjMoved;
    std::function<void(TDGScene&, QString& scenePath)> OnGetScenePath;
    std::function<void(TDGScene&, const QString& id, float& value)> OnQueryValue;
    std::function<void(TDGScene&, const QString& id, QString& value)> OnQueryString;
    std::function<int(base::TDibObject& image, int frames, int speed, QPoint hot)> OnCRSAdd;
    std::function<void(int id, base::TDibObject& image, int frames, int speed, QPoint hot)> OnCRSReplace;
    std::function<void(bool visible)> OnCRSShow;
    std::function<int()> OnCRSCount;
    std::function<bool()> OnCRSVisible;
    std::function<void()> OnCRSReset;
    std::function<void(TDGScene*, int code, const QString& message)> OnError;
    std::function<void(TDGScene&, int task, double a, double b, const QString& text)> OnSceneTask;
    std::function<void(TDGScene&, const QString& message)> OnLog;
    std::function<bool(TDGScene&, const QString& id, const QString& data, QByteArray& buffer)> OnRequireBuffer;
    // Writes one line to the host's log (nothing without OnLog).
    void Log(const QString& message);

private:
    friend class TSceneFileAccess;

    // Step guard and the scene's lists.
    bool FInStep = false;
    std::vector<std::unique_ptr<TDGObjBase>> FObjList;
    std::vector<ObjRef> FDeleteds;
    std::vector<TObjMoveInfo> MoveObjects;
    std::vector<TObjAddInfo> AddedObjects;

    // Tables.
    std::vector<std::unique_ptr<TDibEntry>> FDibEntries;
    std::vector<std::shared_ptr<TSoundEntry>> FSoundEntries;
    std::unique_ptr<TSoundList> FSounds;
    std::unique_ptr<TBassSoundManager> FSoundManager;
    int FOffsetDibID = 0;
    int FOffsetSoundID = 0;
    std::unique_ptr<QFile> FFileHandle;
    qint64 FObjectPositionInFile = 0;
    QByteArray FNotes;

    // Geometry and drawing.
    float FXPos = 0, FYPos = 0;
    int FWidth = 0, FHeight = 0;
    int FViewWidth = 0, FViewHeight = 0;
    QRect FVisibleBounds;
    float FZoom = 1;
    QPointF FZoomCenter, FZoomOrg;
    bool FSetAttr = true;
    base::TDGDibContext* FWorkWith = nullptr;
    QPoint FCaretPos;
    base::TColor FCaretColor = 0;
    int FCaretPosition = 0;
    std::unique_ptr<TCaretPainter> FCaretPainter; // text caret

    // Input.
    ObjRef FFocused, FHotObject, FHotContainer, FCaptureMouseObj, FMouseDownObj, FCaretOwner, FDrag;
    TMouseGestureInfo FLastGestureInfo;
    std::array<bool, kKeySlotCount + 1> KeyStates{};   // index 1..10
    std::array<bool, kKeySlotCount + 1> KeyBuffer{};

    // Fade.
    int FFadeDelta = 0;
    int FCurrentFade = 0;
    base::TColor FFadeColor = 0;

    // State.
    bool FSceneReady = false;
    bool FPlaying = false;
    bool FPaused = false;
    TAnimatorState FControlState = TAnimatorState::anisOK;
    // ---- bitmap font object ----
    // Set only while the whole content goes (FreeContent): the font broadcast is skipped then,
    // but not for queued deletions, whose fonts the remaining objects must let go of.
    bool FFreeingContent = false;
    // ---- end ----
    bool FDesigning = false;
    bool FValidFilename = true;

    // Scripting.
    std::unique_ptr<TProcedureList> FProcList;
    std::unique_ptr<TVariableList> FGlobalVarList;
    std::unique_ptr<TDGObjectManager> FObjManagement;
    std::array<std::unique_ptr<TMacroList>, kKeySlotCount + 1> macroUpKeys;
    std::array<std::unique_ptr<TMacroList>, kKeySlotCount + 1> macroDownKeys;
    // Indexed by TSceneMacroCode - smProc (30..62), most unused.
    std::array<std::unique_ptr<TMacroList>, 33> FSceneMacros;

    // The run-later queue and the ending scene (script_host.cpp).
    bool FEnding = false;
    std::vector<std::function<void()>> FRunLater;
    std::vector<std::unique_ptr<TMacroList>> FRetiredMacros;
    std::thread::id FThread = std::this_thread::get_id();
    int FRunDepth = 0;

    // ---- input dispatch helpers (scene_input.cpp) ----
    // MouseUp clears the capture after the object's handler, so a click macro that floats
    // another object loses that capture at once: a scene that needs it floats on MouseDown.
    friend class TSceneInputAccess;   // lets tests set the zoom mapping
    // The object while it is in this scene and not queued for deletion; null otherwise.
    TDGObjBase* InputObject(const ObjRef& ref) const;
    TDGObjBase* TouchObject(const TTouchPoint& touch) const;
    // A pointer position mapped through the zoom when one above 1 is in force.
    QPointF ZoomMapped(float x, float y) const;
    // The scene's mouse macro of code with the point in EventValue1/2.
    void RunPointerMacro(int code, QPointF point);
    void StoreGesture(const TMouseGestureInfo& gesture);
    // The first eligible object from the top that takes a press at point; null for none.
    TDGObjBase* PressTarget(QPointF point);
    // Not while paused: take for each shown object from the top until one answers true
    // (take may run macros), then the queued bodies; whether one did.
    bool FirstShownTaking(const std::function<bool(TDGObjBase&)>& take);
    // ---- end ----
    // ---- tables and view ----
    // Every object with its members at any depth (a container before its members), as a
    // list of the moment: for walks that run no macro.
    std::vector<TDGObjBase*> EveryObject() const;
    // Image ids of entries at or above index move by delta (an entry was inserted or
    // removed there).
    void RenumberImageIds(int index, int delta);
    // Sets the scroll offset to (x, y) kept within the view's limits and moves every object
    // by the change; answers the change.
    QPointF MoveScrollOffset(float x, float y);
    // ---- marker ----
    // While the objects' scroll handlers run (their macros may scroll again), a scroll asked
    // is kept here and applied once they have all run.
    bool FScrollHandlersRunning = false;
    std::optional<QPointF> FPendingScroll;
    // ---- end of marker ----
    TDGScene* FWorkWithScene = nullptr;
    // ---- end ----
    // ---- queues, steps and lifetime ----
    // Forgets every reference the scene keeps to object (focus, hot, capture, caret, ...).
    void ForgetObject(const TDGObjBase& object);
    // BeforeFree of object and its members at any depth, each once (done holds the handles).
    void BeforeFreeTree(TDGObjBase& object, std::vector<std::uint64_t>& done);
    // Takes object out of its group, the scene's list or the insertion queue; null when it
    // is in none of them.
    std::unique_ptr<TDGObjBase> TakeOut(TDGObjBase& object);
    void ApplyDeletions();
    void ApplyInsertions();
    void ApplyMoves();
    void PlaySoundQueue();
    void RunKeyMacros();
    void RunKeyMacro(TMacroList* macro);
    void RunSceneEvent(int code);
    void DrawObject(TDGObjBase& object, base::TDGDibContext& context);
    void DrawFade(base::TDGDibContext& context, const QRectF& view);
    // The shared part of Empty and the destructor, in the order that keeps every hook away
    // from freed objects: sounds stopped silently, references and queues cleared, BeforeFree,
    // objects freed, then macros, procedures and tables.
    void FreeContent();
    // ---- end ----
    // ---- drawing and text services for scripts (scene_services.cpp) ----
    // Each operation takes the object the script named (may be null) and hands the work to
    // the kind's capability (kind_services.h); a target without it is ignored and changes
    // only the pen where the operation says so. Numbers come rounded by the script layer.
public:
    // The scene's own canvas (scene pixels, scale 1): the pen and the text services draw and
    // measure on it. It has a small surface of its own until a host gives it a context.
    base::TDibCanvas& Canvas();

    // Pen and shapes; the five moves end with the pen at the point, whatever the target.
    void MoveTo(TDGObjBase* target, float x, float y);
    void PathTo(TDGObjBase* target, float x, float y);
    // A line on the canvas in GraphColor, GraphWidth wide, at GraphOpacity (background: its own).
    void LineTo(TDGObjBase* target, float x, float y);
    // The rectangle from the pen to the point on the canvas, as given (not put in order).
    void BarTo(TDGObjBase* target, float x, float y);
    // Only a background draws an ellipse.
    void EllipseTo(TDGObjBase* target, float x, float y);
    // A width of 0 or less is 1.
    void SetGraphAttr(TDGObjBase* target, base::TColor color, int width);
    // Stored as given; the canvas keeps it to 0..100 when it draws.
    void SetGraphOpacity(TDGObjBase* target, int opacity);
    void DrawObjectOn(TDGObjBase* target, TDGObjBase* object, bool flag);
    // The image of entry index at the pen, opaque; nothing for an index without an image.
    void DrawDibItem(int index);

    // Text through a font object (kinds 40, 30, 31); any other object, or none, draws
    // nothing and measures 0. Labels and text fields draw with their system font even when
    // they measure with a bitmap font; measuring leaves its font on the canvas.
    int DATextOut(TDGObjBase* font, int x, int y, const QString& text);
    int DATextWidth(TDGObjBase* font, const QString& text);
    int DATextHeight(TDGObjBase* font, const QString& text);
    // The largest side of an image made from a text.
    static constexpr int kMaxTextImageSide = 8192;
    // An image of " text " (transparent, with its alpha kept for hit tests) as wide and high
    // as the font measures it; 0 x 0 when the object is no font object or its font measures
    // nothing. None without an object, or when a side would be above kMaxTextImageSide. The
    // bitmap-font object keeps the colour and the layers switched off afterwards.
    std::unique_ptr<base::TDibObject> CreateDibFromText(TDGObjBase* font, const QString& text,
                                                        base::TColor color);
    // Tells every object but the font objects, members at any depth, that the fonts
    // changed; nothing while the whole content is being freed.
    void DibFontChanged();

    // Frames of sprites and items of dialogs; PlayFramesEx counts a sprite's frames from its
    // source frame.
    void PlayFrames(TDGObjBase* target, int first, int last);
    void PlayFramesEx(TDGObjBase* target, int first, int last);

    // Fields of the table object; false for another object or a field the table lacks (a
    // script then logs one line and goes on).
    bool GetODFFieldInfo(TDGObjBase* object, const QString& field, double& number, QString& text);
    bool SetODFFieldInfo(TDGObjBase* object, const QString& field, int number, const QString& text);

    // Items of dialogs, list boxes and string lists: empty text, 0 or -1 for other objects.
    QString GetItemText(TDGObjBase* object, int index);
    int GetItemData(TDGObjBase* object, int index);
    int GetItemIcon(TDGObjBase* object, int index);
    int GetItemTrailIcon(TDGObjBase* object, int index);

    // Frees every object's event macros (members too), then the scene's own. While a macro
    // of the scene runs, the running macro must stay: the clearing waits until the
    // outermost run has returned.
    void ClearAllMacros();
    bool ClearAllMacrosDue() const { return FClearMacrosDue; }
    // The scene's key macros, scene macros and procedures (kept while a run is active).
    void FreeMacros();

    // List commands of scripts; a target without the command is ignored.
    void executeClear(TDGObjBase* target);
    void executeDeleteItem(TDGObjBase* target, int index);
    void executeAddItem(TDGObjBase* target, const QString& text, int data);
    void executeAppendBlank(TDGObjBase* target);
    void executeInsertBlank(TDGObjBase* target);
    void executeFlush(TDGObjBase* target);
    void executeSort(TDGObjBase* target);
    void executeEnableItem(TDGObjBase* target, const QString& text, bool enabled);

private:
    std::unique_ptr<base::TDibCanvas> FCanvas;
    bool FClearMacrosDue = false;
    // ---- end ----
};

} // namespace lumora::scene
