#pragma once
// TDGPlayer plays scenes: a main scene and a sub scene paced by one 30 ms timer, drawn into
// the main canvas, with pointer, touch and key input forwarded to them in a fixed order, the
// table of image cursors, and the scene tasks the scenes' macros raise (load another scene,
// load or clear the sub scene, pause, hand data to a scene). It has no window: its host (the
// viewer control) shows the waiting sign, repaints, sets the pointer and shows progress.
//
// No scene is emptied, replaced or closed while one of its macros runs. A task or a host
// call that would do so while a run of that scene is active marks the scene ending (its
// runs stop at their next statement) and is carried out at the end of a later frame, once
// the outermost run has returned, still in the order raised. Tasks raised during a frame are
// carried out at its end, after drawing; a frame carries out only the tasks queued before it
// began to carry them out, so scenes that load each other on starting load one per frame.
//
// Input is ignored until the host has given the player a usable size (ControlResize with a
// viewer and a scene view that are both wider and higher than 0).
//
// Main thread only.

#include "scene/core/dib_cursor.h"
#include "scene/core/player_abstract.h"
#include "scene/core/scene.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::base {
class TDGDibContext;
class TDibObject;
class TDEXImage;
} // namespace lumora::base
namespace lumora::ui {
class TTimer;
}

namespace lumora::scene {

class TVariableList;

// The pointer the host shows over the scene.
enum class TPlayerCursor { Arrow, None, HandPoint };

// What the player asks of the control that shows it.
class TDGPlayerHost {
public:
    virtual ~TDGPlayerHost() = default;
    virtual void ShowWaiting() = 0;
    virtual void HideWaiting() = 0;
    // The main canvas has a new frame.
    virtual void Repaint() = 0;
    virtual void SetPlayerCursor(TPlayerCursor cursor) = 0;
    // Progress of a scene being loaded.
    virtual void LoadingProgress(int maximum, int position) = 0;
    // The control's size in pixels.
    virtual QSizeF ViewerSize() const = 0;
    // The control's top-left corner in the area it lies in (negative when it is shifted out).
    virtual QPointF ViewerPosition() const = 0;
    // The size of that area: the parent control, the form's client area, or the screen.
    virtual QSizeF HostAreaSize() const = 0;
};

// One queued scene task.
struct TDGSceneTaskInfo {
    std::uint8_t FTaskEvent = 0;
    QString FTaskData;
    std::int32_t FTaskDataNum1 = 0;
    std::int32_t FTaskDataNum2 = 0;
};

// The queue of scene tasks; it owns its entries.
class TDGSceneTaskList {
public:
    // Appends the entry; answers its index.
    int Add(std::unique_ptr<TDGSceneTaskInfo> task);
    // Frees the entry at index; an index out of range is ignored.
    void Delete(int index);
    // Takes out and frees that entry; one not in the list (or none) is ignored.
    void Remove(const TDGSceneTaskInfo* task);
    // The entry at index; null out of range.
    TDGSceneTaskInfo* GetItems(int index) const;
    int Count() const { return static_cast<int>(List.size()); }
    void Clear() { List.clear(); }

private:
    std::vector<std::unique_ptr<TDGSceneTaskInfo>> List;
};

// The scene task numbers.
enum TSceneTaskID : int {
    stLoadScene = 1, stLoadSubScene = 2, stClearSubScene = 3, stScenePause = 4,
    stSceneResume = 5, stSetData = 6, stSetSubData = 7, stSetDataString = 8,
    stSetSubDataString = 9,
};

class TDGPlayer : public TDGPlayerAbstract {
public:
    // LoadFromFile: loaded, not loaded, or to be loaded once the running macros have returned
    // (it was asked from inside one of the main scene's macros).
    static constexpr int kLoaded = 0;
    static constexpr int kNotLoaded = -1;
    static constexpr int kLoadDeferred = 1;
    // The frame interval; nothing changes it.
    static constexpr int kFrameInterval = 30;

    TDGPlayer();
    ~TDGPlayer() override;
    TDGPlayer(const TDGPlayer&) = delete;
    TDGPlayer& operator=(const TDGPlayer&) = delete;

    // ---- host ----
    void SetViewer(TDGPlayerHost* viewer) { FViewer = viewer; }
    TDGPlayerHost* Viewer() const { return FViewer; }

    // ---- life ----
    int LoadFromFile(const QString& fileName);
    bool Active() const { return FAction; }
    void SetActive(bool value);
    void Pause();
    void Resume();
    void Clean();
    void CloseScene();
    void CloseSubScene();
    // Stops and closes both scenes, drops the tasks and the application variables and resets
    // the cursors; the player can load and play again afterwards.
    void Close();

    // ---- host input (viewer pixels) ----
    bool GestureDown(QPointF point);
    bool GestureMove(QPointF point);
    bool GestureUp(QPointF point, const TMouseGestureInfo& info);
    bool TouchDown(TTouchPoint& touch, QPointF point);
    bool TouchMove(TTouchPoint& touch, QPointF point);
    bool TouchUp(TTouchPoint& touch, QPointF point, const TMouseGestureInfo& info);
    bool DoubleClick();
    bool MouseWheel(int delta, int shift = 0);
    void DoMouseLeave();
    bool KeyDown(int key, int shift);
    bool KeyPress(QChar character);
    void SetKeyState(int index, bool down);
    void PerformKeyEvent(int index, bool down);

    // ---- host data ----
    void SetAppData(int a, int b);
    int SetAppDataEx(int a, int b);
    void SetAppString(int a, const QString& text);
    void SetSubAppData(int a, int b);
    void SetSubAppString(int a, const QString& text);
    // Sets the application variable of that name only when it exists and holds text (a
    // number).
    void SetAppVar(const QString& name, const QString& text);
    void SetAppVar(const QString& name, float value);
    TVariableList& AppVarList() const { return *FVarList; }

    // ---- paths and look ----
    void SetCharacterPath(const QString& path);
    void SetScenePath(const QString& path);
    QString DataPath() const { return FDataPath; }
    // Backslashes become "/" and one final "/" is added when missing.
    void SetDataPath(const QString& path);
    void SetCursorDibs();
    void ControlResize();
    void ResetVisibleBounding();

    // ---- navigation ----
    void GoBack();
    bool CanGoBack() const;

    // ---- scripting ----
    void ProcessLoop() override;

    // ---- properties ----
    TDGScene& MainScene() const { return *FMainScene; }
    TDGScene& SubScene() const { return *FSubScene; }
    bool Working() const { return FWorking; }
    bool Pausing() const { return FPausing; }
    bool ModalSub() const { return FModalSub; }
    TDGObjBase* FocusObject() const;
    bool UseDibCursor() const { return FUseDibCursor; }
    // Stored only where image cursors are shown (not on macOS).
    void SetUseDibCursor(bool value);
    QSizeF SceneScale() const { return QSizeF(FScaleX, FScaleY); }
    bool AutoCheckFileSecurity() const { return FAutoCheckFileSecurity; }
    void SetAutoCheckFileSecurity(bool value);
    base::TDEXImage* BitmapCheck = nullptr;
    base::TDEXImage* BitmapQA = nullptr;
    base::TDEXImage* BitmapConnect = nullptr;
    base::TDEXImage* BitmapWrong = nullptr;
    // The file of the last scene task that failed to load.
    QString ErrorString() const { return FErrorString; }
    QString FileExtension() const { return FFileExtension; }
    QPointF LastMousePos() const { return FLastMousePos; }
    QPoint CursorPos() const { return FCursorPos; }
    int Speed() const { return FSpeed; }
    const TDGSceneTaskList& TaskList() const { return FTaskList; }

    // The canvas both scenes draw into (made at the main scene's view size; null before the
    // view has a size) and the buffer a zoomed main scene draws into first.
    base::TDGDibContext* Canvas() const { return FCanvas.get(); }
    base::TDGDibContext* BufferCanvas() const { return FBuffer.get(); }
    // The frame timer (ticks run a frame step unless pausing).
    ui::TTimer* Timer() const { return FTimer.get(); }
    // Milliseconds of a monotonic clock; ProcessLoop reads it. Tests give a driven one.
    void SetClock(std::function<qint64()> clock);
    // Runs the application's pending events (ProcessLoop calls it); tests may replace it.
    void SetProcessMessages(std::function<void()> process);

    // ---- cursors ----
    int CursorCount() const { return static_cast<int>(FCursorList.size()); }
    // The entry at index; null out of range.
    const TDibCursorInfoItem* CursorEntry(int index) const;
    // Appends an entry (a speed of 0 or less becomes 1); -1 for no image.
    int AddCursor(std::shared_ptr<const base::TDibObject> image, int frames, int speed, int hotX,
                  int hotY);
    // Nothing for n equal to the selected entry, negative or not below the table size.
    void SelectCursor(int n);
    // The image cursor forgets its picture, the table holds the two defaults, cursor 0.
    void ResetCursors();
    const TDibCursor& DibCursor() const { return FDibCursor; }
    int DibCursorID() const { return FDibCursorID; }
    bool CursorVisible() const { return FCursorVisible; }
    int DefaultCursor() const { return FDefaultCursor; }
    int HotCursor() const { return FHotCursor; }

    // ---- events (all optional) ----
    void SetOnLog(std::function<void(TDGScene&, const QString&)> handler);
    std::function<void(TDGPlayer&, TDGObjBase* focused)> OnFocusChanged;
    std::function<void(TDGPlayer&, const QString& sceneFile, bool& canLoad)> OnPrepareLoad;
    std::function<void(TDGPlayer&, const QString& sceneFile)> OnLoaded;
    std::function<void(TDGPlayer&)> OnFinishInit;
    std::function<void(TDGScene&, TDGObjBase*, int, int)> OnUserEvent;
    std::function<void(TDGScene&, TDGObjBase*, int, const QString&)> OnStringEvent;
    // The sender is the viewer.
    std::function<void(TDGPlayerHost*)> OnSceneClosed;
    std::function<bool(TDGScene&, const QString& id, const QString& data, QByteArray& buffer)> OnRequireBuffer;
    std::function<void(TDGPlayer&)> OnFocusedObjMoved;
    std::function<void(TDGScene&, const QString& id, float& value)> OnQueryValue;
    std::function<void(TDGScene&, const QString& id, QString& value)> OnQueryString;
    std::function<void(TDGPlayer&, int code, const QString& message)> OnError;

private:
    void WireScenes();
    void HookForwarders();
    void RouteProgress();
    // Queues a host request that waits for a running macro of the scene it would empty.
    void Defer(int task, const QString& data = {});
    void HookMainCursorEvents();
    void StartMain(bool value);
    void StepFrame();
    void DrawPass(bool withZoom);
    void EnsureCanvas();
    void QueueTask(TDGScene& sender, int task, double a, double b, const QString& text);
    void ClearSubNow();
    void ProcessTasks();
    void MarkWaitedFor();
    void CarryOut(const TDGSceneTaskInfo& task);
    void LoadTaskMain(const QString& file);
    void LoadTaskSub(const QString& file);
    void GiveMarks(TDGScene& scene) const;
    bool Busy(const TDGScene& scene) const { return scene.RunDepth() > 0; }
    QString ResolveTaskFile(const QString& text) const;
    int LoadMain(const QString& fileName);
    void BeginWaiting();
    void EndWaiting();
    void FitViewSize();
    void UpdateScale();
    bool ScaleUsable() const { return FScaleValid; }
    QPointF ToScene(QPointF point) const;
    void ApplyCursor(TDGScene* taker);
    int AddCursorEntry(std::shared_ptr<const base::TDibObject> image, int frames, int speed,
                       int hotX, int hotY);
    std::shared_ptr<const base::TDibObject> SharedImage(const base::TDibObject& image) const;
    void CloseNow();
    void AddDefaultCursors();
    void UnhookScenes();
    // The scene a task would empty, replace or close while one of its macros runs (it then
    // waits); null when it can be carried out now.
    TDGScene* BusyTarget(int task) const;

    TDGPlayerHost* FViewer = nullptr;
    bool FWorking = false;
    bool FWaiting = false;
    int FStepDepth = 0;
    QString FDataPath;
    std::unique_ptr<TDGScene> FMainScene;
    std::unique_ptr<TDGScene> FSubScene;
    bool FAction = false;
    bool FPausing = false;
    QString FFileExtension;
    int sceneWidth = 0, sceneHeight = 0;
    std::unique_ptr<TVariableList> FVarList;
    TDGSceneTaskList FTaskList;
    std::uint16_t FSpeed = kFrameInterval;
    bool FEnableSizeX = false, FEnableSizeY = false;
    bool FModalSub = false;
    bool FGestureDowned = false;
    QPointF FLastMousePos;
    QPoint FCursorPos;
    bool FUseDibCursor = false;
    std::vector<TDibCursorInfoItem> FCursorList;
    // The images of FCursorList's entries, held so that an image the scene's table gives
    // back or replaces stays valid while an entry shows it.
    std::vector<std::shared_ptr<const base::TDibObject>> FCursorImages;
    std::shared_ptr<const base::TDibObject> FDefCursorDib, FHotCursorDib;
    std::int16_t FHotCursor = 1;
    std::int16_t FDefaultCursor = 0;
    TDibCursor FDibCursor;
    std::int32_t FDibCursorID = -1;
    bool FCursorVisible = true;
    std::unique_ptr<ui::TTimer> FTimer;
    double FScaleX = 1, FScaleY = 1;
    bool FScaleValid = false;
    QString FErrorString;
    qint64 FPrevTime = 0;
    bool FStepped = false;   // ProcessLoop has stepped once
    bool FAutoCheckFileSecurity = false;
    std::function<qint64()> FClock;
    std::function<void()> FProcessMessages;
    std::function<void(TDGScene&, const QString&)> FOnLog;
    std::unique_ptr<base::TDGDibContext> FCanvas;
    std::unique_ptr<base::TDGDibContext> FBuffer;
};

} // namespace lumora::scene
