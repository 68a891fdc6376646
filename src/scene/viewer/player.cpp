/*
 * Runs a main scene and a sub scene as one picture. A timer drives StepFrame, which lets both
 * scenes act, draws them on one shared canvas, asks the viewer to repaint and then carries out
 * queued tasks. Loading, closing or clearing a scene whose macros are still running is put in that
 * queue and the scene is told to end, so it is not emptied under its own macro. Input points are
 * divided by the viewer scale before the scenes see them, and presses go first to the scene drawn
 * on top. SetActive connects the host's handlers and starts play; Close takes most of them off
 * again, so play must go through SetActive to get them back.
 */
#include "scene/viewer/player.h"

#include "base/core/general_types.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "base/imagelist/dex_image.h"
#include "platform/core/timer.h"
#include "scene/core/engine_resources.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_tables.h"
#include "scene/core/variable_list.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace lumora::scene {

namespace {

// Requests a host makes from inside a macro of the scene they would empty or close; they
// wait in the task queue beside the scene tasks.
enum THostTask : int { htLoad = 201, htCloseScene = 202, htCloseSubScene = 203, htClose = 204 };

// Taken from the steady clock, so a change of the system time cannot make an interval negative;
// the value only has meaning as a difference.
qint64 SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Folds A to Z only: "Room.X" equals "rOOM.x", but letters outside ASCII must match exactly. The
// size test also keeps b[i] within its string.
bool SameIgnoringAsciiCase(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

// An engine picture held without ownership: the engine's pictures live until the end.
std::shared_ptr<const base::TDibObject> EnginePicture(TEngineImage which)
{
    const base::TDEXBitmap* bitmap = GetKivraResource().Image(which).DEXBitmap();
    const base::TDibObject* dib = bitmap ? bitmap->DEX() : nullptr;
    if (!dib)
        return nullptr;
    // The aliasing constructor with an empty owner gives a pointer that tests as set, yet counts
    // nothing and deletes nothing.
    return std::shared_ptr<const base::TDibObject>(std::shared_ptr<void>(), dib);
}

} // namespace

// ---- the task queue ----

int TDGSceneTaskList::Add(std::unique_ptr<TDGSceneTaskInfo> task)
{
    // Takes ownership. The index returned holds only until an earlier task is deleted.
    List.push_back(std::move(task));
    return Count() - 1;
}

void TDGSceneTaskList::Delete(int index)
{
    if (index >= 0 && index < Count())
        List.erase(List.begin() + index);
}

// Finds the task by address, so an equal copy does not match; null removes nothing. The task is
// destroyed here and the caller's pointer is dead afterwards.
void TDGSceneTaskList::Remove(const TDGSceneTaskInfo* task)
{
    const auto it = std::find_if(List.begin(), List.end(), [task](const auto& t) { return t.get() == task; });
    if (task && it != List.end())
        List.erase(it);
}

// The list keeps ownership: the pointer dies when the task is deleted or the list cleared. Null
// for an index out of range.
TDGSceneTaskInfo* TDGSceneTaskList::GetItems(int index) const
{
    return index >= 0 && index < Count() ? List[std::size_t(index)].get() : nullptr;
}

// ---- creation ----

TDGPlayer::TDGPlayer()
    : FMainScene(std::make_unique<TDGScene>()),
      FSubScene(std::make_unique<TDGScene>()),
      FVarList(std::make_unique<TVariableList>()),
      FTimer(std::make_unique<ui::TTimer>()),
      FClock(SteadyMilliseconds),
      FProcessMessages([] { QCoreApplication::processEvents(); })
{
    // Both scenes share this player's one variable list through a raw pointer, so the list must
    // outlive them.
    for (TDGScene* scene : {FMainScene.get(), FSubScene.get()}) {
        scene->IsPhone = false;   // a desktop program
        scene->Player = this;
        scene->AppVarList = FVarList.get();
    }
    FSubScene->ThisIsSubScene = true;
    FSubScene->NoKeyboardProcess = true;
    FSubScene->MainScene = FMainScene.get();
    FSubScene->WorkWith(FMainScene.get());
    // Gives the main scene a size before any file is loaded; sceneWidth and sceneHeight are read
    // back from it, so this has to come first.
    FMainScene->SetDibAttr(640, 400);
    sceneWidth = FMainScene->ViewWidth();
    sceneHeight = FMainScene->ViewHeight();

    HookMainCursorEvents();
    HookForwarders();

    // The timer stays off until SetActive or StartMain switches it on.
    FTimer->SetEnabled(false);
    FTimer->SetInterval(FSpeed);
    FTimer->OnTimer = [this](ui::TObject*) {
        // A pause leaves the timer running and skips the steps, so Resume needs no restart of the
        // timer.
        if (!FPausing)
            StepFrame();
    };
    FMainScene->Debugging = true;
    SetCursorDibs();
}

// The timer goes first so no step can start during teardown, and the viewer and the handlers are
// dropped before the scenes close, so closing does not call them. The sub scene is destroyed
// before the main scene because it holds a pointer to it.
TDGPlayer::~TDGPlayer()
{
    FTimer->SetEnabled(false);
    FViewer = nullptr;
    UnhookScenes();
    FMainScene->OnSetFocus = nullptr;
    FMainScene->OnError = nullptr;
    FSubScene->OnSetFocus = nullptr;
    FSubScene->OnError = nullptr;
    FSubScene->CloseScene();
    FMainScene->CloseScene();
    FSubScene.reset();
    FMainScene.reset();
    FTaskList.Clear();
}

// The cursor table belongs to the player, and the main scene works on it through these hooks. A
// cursor's id is its index in FCursorList; FCursorImages runs parallel to it and holds the
// pictures, so both must change together.
void TDGPlayer::HookMainCursorEvents()
{
    TDGScene& main = *FMainScene;
    main.OnCRSAdd = [this](base::TDibObject& image, int frames, int speed, QPoint hot) {
        return AddCursorEntry(SharedImage(image), frames, speed, hot.x(), hot.y());
    };
    // An unknown id is ignored. When the replaced entry is the cursor in use it is set again,
    // because SelectCursor would skip an id that is already current.
    main.OnCRSReplace = [this](int id, base::TDibObject& image, int frames, int speed, QPoint hot) {
        if (id < 0 || id >= CursorCount())
            return;
        // The speed is kept as given: the image cursor steps every action for 0 or less.
        FCursorList[std::size_t(id)] = TDibCursorInfoItem::MakeEntry(&image, frames, speed, hot.x(), hot.y());
        FCursorImages[std::size_t(id)] = SharedImage(image);
        if (id == FDibCursorID)
            FDibCursor.SetCursor(&FCursorList[std::size_t(id)]);
    };
    main.OnCRSShow = [this](bool visible) { FCursorVisible = visible; };
    main.OnCRSCount = [this] { return CursorCount(); };
    main.OnCRSVisible = [this] { return FCursorVisible; };
    main.OnCRSReset = [] {};
    // The scene's own cursors go with it; the two defaults are entered again.
    main.OnClose = [this](TDGScene&) { ResetCursors(); };
}

// The lambdas look up OnFocusChanged and OnError at each call, so a host may set or change them at
// any time without wiring again.
void TDGPlayer::HookForwarders()
{
    for (TDGScene* scene : {FMainScene.get(), FSubScene.get()}) {
        scene->OnSetFocus = [this](TDGScene& s) {
            if (OnFocusChanged)
                OnFocusChanged(*this, s.FocusedObj());
        };
        scene->OnError = [this](TDGScene*, int code, const QString& message) {
            if (OnError)
                OnError(*this, code, message);
        };
    }
}

// Called before each load of the main scene, since UnhookScenes removes the handler. The viewer is
// tested at each report and may be missing.
void TDGPlayer::RouteProgress()
{
    FMainScene->OnProgress = [this](TDGScene&, int maximum, int position) {
        if (FViewer)
            FViewer->LoadingProgress(maximum, position);
    };
}

// Queues a host request as the same kind of entry a scene task uses. The code is stored in one
// byte, so THostTask values must stay within 255 and clear of the scene task codes.
void TDGPlayer::Defer(int task, const QString& data)
{
    auto info = std::make_unique<TDGSceneTaskInfo>();
    info->FTaskEvent = std::uint8_t(task);
    info->FTaskData = data;
    FTaskList.Add(std::move(info));
}

// Connects both scenes to the host through lambdas that test the host's handler at each call, so
// an unset handler is simply skipped. Running it again just replaces the hooks, which lets
// SetActive call it every time.
void TDGPlayer::WireScenes()
{
    FSubScene->WorkWith(FMainScene.get());
    HookForwarders();
    for (TDGScene* scene : {FMainScene.get(), FSubScene.get()}) {
        scene->OnUserEvent = [this](TDGScene& s, TDGObjBase* object, int a, int b) {
            if (OnUserEvent)
                OnUserEvent(s, object, a, b);
        };
        scene->OnStringEvent = [this](TDGScene& s, TDGObjBase* object, int a, const QString& text) {
            if (OnStringEvent)
                OnStringEvent(s, object, a, text);
        };
        scene->OnRequireBuffer = [this](TDGScene& s, const QString& id, const QString& data, QByteArray& buffer) {
            // Without a host handler the answer is false and the buffer is left untouched.
            return OnRequireBuffer ? OnRequireBuffer(s, id, data, buffer) : false;
        };
        scene->OnQueryValue = [this](TDGScene& s, const QString& id, float& value) {
            if (OnQueryValue)
                OnQueryValue(s, id, value);
        };
        scene->OnQueryString = [this](TDGScene& s, const QString& id, QString& value) {
            if (OnQueryString)
                OnQueryString(s, id, value);
        };
        // Tasks are raised by a scene at work, so they go to QueueTask, which puts off nearly all
        // of them to the end of the step.
        scene->OnSceneTask = [this](TDGScene& s, int task, double a, double b, const QString& text) {
            QueueTask(s, task, a, b, text);
        };
    }
    FMainScene->OnFocusedObjMoved = [this](TDGScene&) {
        if (OnFocusedObjMoved)
            OnFocusedObjMoved(*this);
    };
    // Hooked again on every start: a Close unhooks them.
    HookMainCursorEvents();
}

// Leaves OnSetFocus and OnError in place; the destructor clears those itself. WireScenes restores
// the rest at the next SetActive, except OnProgress, which RouteProgress sets at each main load.
void TDGPlayer::UnhookScenes()
{
    for (TDGScene* scene : {FMainScene.get(), FSubScene.get()}) {
        scene->OnUserEvent = nullptr;
        scene->OnStringEvent = nullptr;
        scene->OnRequireBuffer = nullptr;
        scene->OnQueryValue = nullptr;
        scene->OnQueryString = nullptr;
        scene->OnSceneTask = nullptr;
        scene->OnProgress = nullptr;
    }
    TDGScene& main = *FMainScene;
    main.OnFocusedObjMoved = nullptr;
    main.OnCRSAdd = nullptr;
    main.OnCRSReplace = nullptr;
    main.OnCRSShow = nullptr;
    main.OnCRSCount = nullptr;
    main.OnCRSVisible = nullptr;
    main.OnCRSReset = nullptr;
    main.OnClose = nullptr;
}

void TDGPlayer::GiveMarks(TDGScene& scene) const
{
    scene.BitmapCheck = BitmapCheck;
    scene.BitmapQA = BitmapQA;
    scene.BitmapConnect = BitmapConnect;
    scene.BitmapWrong = BitmapWrong;
}

// ---- starting and stopping ----

void TDGPlayer::SetActive(bool value)
{
    // Done before the comparison, so a call that does not change the state still reconnects the
    // handlers.
    WireScenes();
    if (value == FAction)
        return;
    FAction = value;
    if (value) {
        GiveMarks(*FMainScene);
        GiveMarks(*FSubScene);
        FMainScene->SetPlaying(true);
        FSubScene->SetPlaying(true);
        FMainScene->BeforePlay();
        FSubScene->BeforePlay();
        FSubScene->NoKeyboardProcess = true;
        FWorking = false;
        FTimer->SetEnabled(true);
        FPausing = false;
        // Puts a first frame, without zoom, on the canvas before OnFinishInit, so a host that
        // reads the canvas there finds a picture.
        DrawPass(false);
        if (OnFinishInit)
            OnFinishInit(*this);
    } else {
        // The timer stops before the scenes end, so no step runs on a scene that is half stopped.
        // EndPlay runs while the scenes still count as playing, and the host hears of it last.
        FTimer->SetEnabled(false);
        FMainScene->EndPlay();
        FSubScene->EndPlay();
        ResetCursors();
        FMainScene->SetPlaying(false);
        FSubScene->SetPlaying(false);
        if (OnSceneClosed)
            OnSceneClosed(FViewer);
    }
}

// Starts or stops the main scene alone: the sub scene and FAction are left as they are.
// LoadTaskMain uses it to change scenes during play, so OnSceneClosed and OnFinishInit come at
// each such change too. A start also ends a pause.
void TDGPlayer::StartMain(bool value)
{
    if (value) {
        FMainScene->SetPlaying(true);
        FMainScene->BeforePlay();
        FWorking = false;
        FTimer->SetEnabled(true);
        FPausing = false;
        DrawPass(false);
        if (OnFinishInit)
            OnFinishInit(*this);
    } else {
        FTimer->SetEnabled(false);
        FMainScene->EndPlay();
        ResetCursors();
        FMainScene->SetPlaying(false);
        if (OnSceneClosed)
            OnSceneClosed(FViewer);
    }
}

// ---- loading ----

void TDGPlayer::BeginWaiting()
{
    if (FViewer)
        FViewer->ShowWaiting();
    FWaiting = true;
}

// FWaiting makes this harmless without a BeginWaiting before it, so ProcessTasks can call it after
// every pass, whether or not a scene was loaded.
void TDGPlayer::EndWaiting()
{
    if (FWaiting && FViewer)
        FViewer->HideWaiting();
    FWaiting = false;
}

// When macros of the main scene are running, the load is queued, the scene is told to end and
// kLoadDeferred is returned. The outcome of the later load is not returned to the caller; a
// success shows through OnLoaded.
int TDGPlayer::LoadFromFile(const QString& fileName)
{
    if (Busy(*FMainScene)) {
        Defer(htLoad, fileName);
        FMainScene->SetEnding(true);
        return kLoadDeferred;
    }
    return LoadMain(fileName);
}

// Loads without starting play, which is left to SetActive. A refusal by OnPrepareLoad and a failed
// load both give kNotLoaded, and the waiting display is ended on every path.
int TDGPlayer::LoadMain(const QString& fileName)
{
    BeginWaiting();
    int result = kNotLoaded;
    bool canLoad = true;
    if (OnPrepareLoad)
        OnPrepareLoad(*this, fileName, canLoad);
    if (canLoad) {
        FModalSub = false;
        GiveMarks(*FMainScene);
        GiveMarks(*FSubScene);
        RouteProgress();
        // Clears a request to end left by a deferred load, before the new scene arrives.
        FMainScene->SetEnding(false);
        if (FMainScene->LoadFromFile(fileName)) {
            FSubScene->SetFocus(nullptr);
            // Must precede ControlResize: FitViewSize reads these flags to decide which sides
            // follow the viewer.
            FEnableSizeX = FMainScene->EnableSizeX;
            FEnableSizeY = FMainScene->EnableSizeY;
            ControlResize();
            const qsizetype dot = fileName.lastIndexOf(u'.');
            const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
            // The dot counts only after the last slash: "scenes/intro.abc" has its dot at 12 and
            // slash at 6 and gives ".abc", while "a/b.c/d" has 3 and 5 and gives nothing.
            // ResolveTaskFile puts this extension on every scene name a task asks for.
            FFileExtension = dot > slash ? fileName.mid(dot) : QString();
            if (OnLoaded)
                OnLoaded(*this, fileName);
            result = kLoaded;
        }
    }
    EndWaiting();
    return result;
}

// ---- fitting to the host ----

void TDGPlayer::ControlResize()
{
    // The order matters: fitting may change the view size, the scale is computed from that size,
    // and the visible bounds are computed with that scale.
    if (!FViewer)
        return;
    FitViewSize();
    UpdateScale();
    ResetVisibleBounding();
}

// A side whose flag is off keeps the scene's own size. If either result is not positive, neither
// side is changed. Needs a viewer; ControlResize has checked for one.
void TDGPlayer::FitViewSize()
{
    const QSizeF size = FViewer->ViewerSize();
    const int width = FEnableSizeX ? base::RoundToInt(size.width()) : FMainScene->ViewWidth();
    const int height = FEnableSizeY ? base::RoundToInt(size.height()) : FMainScene->ViewHeight();
    if (width > 0 && height > 0)
        FMainScene->SetViewTo(width, height);
}

void TDGPlayer::UpdateScale()
{
    sceneWidth = FMainScene->ViewWidth();
    sceneHeight = FMainScene->ViewHeight();
    const QSizeF size = FViewer->ViewerSize();
    // A scale is only taken from four real sizes: every input point is divided by it.
    if (sceneWidth > 0 && sceneHeight > 0 && size.width() > 0 && size.height() > 0) {
        // A 1280 x 800 viewer over a 640 x 400 scene gives 2 on both sides, so a click at x = 100
        // lands at scene x = 50. The sides are independent and may stretch the picture. With a
        // size missing, the previous scale stays.
        FScaleX = size.width() / sceneWidth;
        FScaleY = size.height() / sceneHeight;
        FScaleValid = true;
    }
}

// Works out which part of the scene the host area shows, in scene units. With the viewer at x =
// -200, a host area 800 wide, scale 2 and a scene 640 wide, the left edge is 200 / 2 = 100 and the
// right edge is the smaller of (200 + 800) / 2 = 500 and 640, so 500.
void TDGPlayer::ResetVisibleBounding()
{
    if (sceneWidth == 0 || sceneHeight == 0 || !FViewer)
        return;
    const QPointF pos = FViewer->ViewerPosition();
    const QSizeF area = FViewer->HostAreaSize();
    const double left = pos.x() < 0 ? -pos.x() : 0;
    const double top = pos.y() < 0 ? -pos.y() : 0;
    const double right = std::min((left + area.width()) / FScaleX, double(sceneWidth));
    const double bottom = std::min((top + area.height()) / FScaleY, double(sceneHeight));
    const QRect bounds = QRectF(QPointF(left / FScaleX, top / FScaleY), QPointF(right, bottom)).toRect();
    FMainScene->ResetVisibleBounding(bounds);
    FSubScene->ResetVisibleBounding(bounds);
}

// ---- the frame ----

void TDGPlayer::EnsureCanvas()
{
    // The canvas has the main scene's view size and is made anew when that changes, which loses
    // its contents. A view of no size makes no canvas, so callers must allow for FCanvas being
    // null.
    const int width = FMainScene->ViewWidth();
    const int height = FMainScene->ViewHeight();
    if (width <= 0 || height <= 0)
        return;
    if (!FCanvas || FCanvas->Width() != width || FCanvas->Height() != height)
        FCanvas = std::make_unique<base::TDGDibContext>(width, height);
}

// Draws the lower scene first. Zoom applies only to a main scene that lies below the sub scene: it
// is drawn to FBuffer and stretched onto the canvas, and the sub scene then goes on top at normal
// size.
void TDGPlayer::DrawPass(bool withZoom)
{
    EnsureCanvas();
    base::TDGDibContext* context = FCanvas.get();
    if (!context)
        return;
    TDGScene& main = *FMainScene;
    context->BeginScene();
    if (main.SubSceneBelow) {
        FSubScene->DoDraw(context);
        main.DoDraw(context);
    } else {
        if (withZoom && main.Zoom() != 1.0f) {
            // Made at the canvas size on first use, and again when the canvas was resized.
            if (!FBuffer || FBuffer->Width() != context->Width() || FBuffer->Height() != context->Height())
                FBuffer = std::make_unique<base::TDGDibContext>(context->Width(), context->Height());
            FBuffer->BeginScene();
            main.DoDraw(FBuffer.get());
            FBuffer->EndScene();
            // The zoomed part of the view fills the whole canvas.
            const QRectF shown = main.CalculateDrawRect();
            if (base::TCanvas* canvas = context->Canvas(); canvas && FBuffer->Bitmap())
                canvas->DrawBitmap(*FBuffer->Bitmap(), shown,
                                   QRectF(0, 0, context->Width(), context->Height()), 1.0f, false);
        } else {
            main.DoDraw(context);
        }
        FSubScene->DoDraw(context);
    }
    // Reached only after a real draw; without a canvas the request to draw stays set.
    main.NeedDrawNow = false;
    context->EndScene();
}

// FWorking turns away a step that starts while another runs, such as a timer tick during message
// processing. FStepDepth counts the steps ProcessLoop nests on purpose. Both are needed:
// ProcessLoop clears FWorking to get in, and the depth still tells that an outer step is under
// way.
void TDGPlayer::StepFrame()
{
    if (FWorking)
        return;
    FWorking = true;
    ++FStepDepth;
    EnsureCanvas();
    FMainScene->DoAction(FCanvas.get());
    FSubScene->DoAction(FCanvas.get());
    DrawPass(true);
    // FWorking is false here when play was started again during this step, since starting resets
    // it; the repaint is then skipped.
    if (FWorking && FViewer)
        FViewer->Repaint();
    // A step nested in a macro (ProcessLoop) leaves the tasks to the outer step; a scene a
    // task waits for is told to end, so a macro looping on ProcessLoop stops.
    if (FTaskList.Count() > 0) {
        if (FStepDepth == 1)
            ProcessTasks();
        else
            MarkWaitedFor();
    }
    // Lowered only after the tasks, so a ProcessLoop called while a task loads a scene runs at
    // depth 2 and cannot start ProcessTasks a second time.
    --FStepDepth;
    FWorking = false;
}

// Lets a long macro keep the scenes moving. The first call always steps; later ones step when
// FSpeed milliseconds have passed since the last step began. With an FSpeed of 40, a call 15 ms
// after that only processes messages.
void TDGPlayer::ProcessLoop()
{
    const qint64 now = FClock();
    if (!FStepped || now - FPrevTime >= FSpeed) {
        FStepped = true;
        // Noted before the step, so the time the step takes counts towards the interval.
        FPrevTime = now;
        // The calling macro runs inside a step: this one nests, and the outer step stays
        // under way afterwards, so timer ticks meanwhile are skipped.
        const bool working = FWorking;
        FWorking = false;
        StepFrame();
        FWorking = working;
    }
    // Comes after FWorking is restored: events handled here may include the player's own timer
    // tick, which must find the outer step still marked.
    if (FProcessMessages)
        FProcessMessages();
}

// ---- scene tasks ----

void TDGPlayer::QueueTask(TDGScene& sender, int task, double a, double b, const QString& text)
{
    // These tests compare codes, so they rely on the order of the scene task values: stLoadScene
    // first, the tasks that replace or clear scenes up to stClearSubScene, and stSetSubDataString
    // last. Host tasks do not pass; they enter through Defer.
    if (task < stLoadScene || task > stSetSubDataString)
        return;
    // A sub scene cannot replace the scenes.
    if (sender.ThisIsSubScene && task <= stClearSubScene)
        return;
    // An idle sub scene is cleared at once, ahead of tasks already waiting.
    if (task == stClearSubScene && !Busy(*FSubScene)) {
        ClearSubNow();
        return;
    }
    auto info = std::make_unique<TDGSceneTaskInfo>();
    info->FTaskEvent = std::uint8_t(task);
    // Data tasks carry two rounded numbers, string tasks a rounded number and a text, all others
    // just the text.
    switch (task) {
    case stSetData:
    case stSetSubData:
        info->FTaskDataNum1 = base::RoundToInt(a);
        info->FTaskDataNum2 = base::RoundToInt(b);
        break;
    case stSetDataString:
    case stSetSubDataString:
        info->FTaskDataNum1 = base::RoundToInt(a);
        info->FTaskData = text;
        break;
    default:
        info->FTaskData = text;
        break;
    }
    FTaskList.Add(std::move(info));
    // The sub scene is busy here, so its macros are told to stop; the clearing itself waits until
    // they have returned.
    if (task == stClearSubScene)
        FSubScene->SetEnding(true);
}

// Clearing the file name matters: LoadTaskSub skips a file that is already loaded, and would
// otherwise refuse to bring the same sub scene back. Input and the keyboard return to the main
// scene.
void TDGPlayer::ClearSubNow()
{
    FSubScene->EndPlay();
    FSubScene->Empty();
    FSubScene->SceneFilename.clear();
    FSubScene->SetEnding(false);
    FModalSub = false;
    FMainScene->NoKeyboardProcess = false;
}

// Names the scene whose macros must finish before the task can run, or null when it can run now.
// Pause, resume and data tasks wait for no scene themselves. A close needs both scenes idle and
// names the main scene first.
TDGScene* TDGPlayer::BusyTarget(int task) const
{
    switch (task) {
    case stLoadScene:
    case htLoad:
    case htCloseScene:
        return Busy(*FMainScene) ? FMainScene.get() : nullptr;
    case stLoadSubScene:
    case stClearSubScene:
    case htCloseSubScene:
        return Busy(*FSubScene) ? FSubScene.get() : nullptr;
    case htClose:
        return Busy(*FMainScene) ? FMainScene.get() : Busy(*FSubScene) ? FSubScene.get() : nullptr;
    default:
        return nullptr;
    }
}

// Looks at the whole queue, not just its front, because this step runs inside a macro and carries
// nothing out. It only asks scenes to end, so the macros can return to the outer step.
void TDGPlayer::MarkWaitedFor()
{
    for (int i = 0; i < FTaskList.Count(); ++i)
        if (TDGScene* busy = BusyTarget(FTaskList.GetItems(i)->FTaskEvent))
            busy->SetEnding(true);
}

void TDGPlayer::ProcessTasks()
{
    // Only the tasks queued now: those that loading or starting a scene raises wait for the
    // next frame, so scenes that load each other cannot hold up the frame.
    int count = FTaskList.Count();
    // With two tasks queued, the first of which loads a scene that queues a third, the loop runs
    // twice and leaves the third. The list is tested as well because a close task empties it
    // midway.
    while (count-- > 0 && FTaskList.Count() > 0) {
        // Copied, because Delete destroys the entry before the task is carried out.
        const TDGSceneTaskInfo task = *FTaskList.GetItems(0);
        if (TDGScene* busy = BusyTarget(task.FTaskEvent)) {
            busy->SetEnding(true);   // its runs stop; the task waits for a later frame
            // Tasks keep their order: everything behind a waiting task waits too, even one that
            // could run now.
            break;
        }
        FTaskList.Delete(0);
        // A scene told to end for this task runs macros again once it is carried out.
        for (TDGScene* scene : {FMainScene.get(), FSubScene.get()})
            if (!Busy(*scene))
                scene->SetEnding(false);
        CarryOut(task);
    }
    // Ends the waiting display that LoadTaskMain began, after a failed load as well.
    EndWaiting();
}

// Keeps only the bare name, so a task loads from the scene folder with the extension of the file
// the host loaded. With ScenePath "/game/" and extension ".abc", "..\other\room2.old" becomes
// "/game/room2.abc". The name is joined directly, so ScenePath must end in a slash. A text such as
// "folder/" has no name and gives an empty result, which CarryOut ignores.
QString TDGPlayer::ResolveTaskFile(const QString& text) const
{
    QString name = QString(text).replace(u'\\', u'/');
    name = name.mid(name.lastIndexOf(u'/') + 1);
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return {};
    return FMainScene->ScenePath + name + FFileExtension;
}

// The host is asked before anything stops, so a refusal leaves the present scene playing. After a
// failed load play stays stopped and FErrorString holds the file. Unlike LoadMain, this restarts
// play, and it calls OnLoaded before the view is fitted.
void TDGPlayer::LoadTaskMain(const QString& file)
{
    bool canLoad = true;
    if (OnPrepareLoad)
        OnPrepareLoad(*this, file, canLoad);
    if (!canLoad)
        return;
    StartMain(false);
    BeginWaiting();
    RouteProgress();
    FMainScene->SetEnding(false);
    if (FMainScene->LoadFromFile(file)) {
        FSubScene->SetFocus(nullptr);
        FEnableSizeX = FMainScene->EnableSizeX;
        FEnableSizeY = FMainScene->EnableSizeY;
        StartMain(true);
        if (OnLoaded)
            OnLoaded(*this, file);
        ControlResize();
    } else {
        FErrorString = file;
    }
}

void TDGPlayer::LoadTaskSub(const QString& file)
{
    // Asking for the sub scene already loaded does nothing, so it goes on from where it is.
    if (SameIgnoringAsciiCase(file, FSubScene->SceneFilename))
        return;
    FSubScene->EndPlay();
    FSubScene->SetEnding(false);
    if (FSubScene->LoadFromFile(file)) {
        FMainScene->SetFocus(nullptr);
        // The sub scene gets moves, keys and releases only while FModalSub is set, which requires
        // it to lie above the main scene.
        FModalSub = !FMainScene->SubSceneBelow;
        // Follows the player: a sub scene loaded while the player is not active is not set
        // playing.
        FSubScene->SetPlaying(FAction);
        FSubScene->BeforePlay();
        ControlResize();
    } else {
        FErrorString = file;
    }
}

// Runs one task whose scene is known to be idle. File names from scenes go through
// ResolveTaskFile, whereas htLoad carries the host's path unchanged. Codes not listed do nothing.
void TDGPlayer::CarryOut(const TDGSceneTaskInfo& task)
{
    switch (task.FTaskEvent) {
    case stLoadScene:
        if (const QString file = ResolveTaskFile(task.FTaskData); !file.isEmpty())
            LoadTaskMain(file);
        break;
    case stLoadSubScene:
        if (const QString file = ResolveTaskFile(task.FTaskData); !file.isEmpty())
            LoadTaskSub(file);
        break;
    case stClearSubScene:
        ClearSubNow();
        break;
    case stScenePause:
        FMainScene->SetPaused(true);
        break;
    case stSceneResume:
        FMainScene->SetPaused(false);
        break;
    case stSetData:
        FMainScene->SetAppData(task.FTaskDataNum1, task.FTaskDataNum2);
        break;
    case stSetSubData:
        FSubScene->SetAppData(task.FTaskDataNum1, task.FTaskDataNum2);
        break;
    case stSetDataString:
        FMainScene->SetAppString(task.FTaskDataNum1, task.FTaskData);
        break;
    case stSetSubDataString:
        FSubScene->SetAppString(task.FTaskDataNum1, task.FTaskData);
        break;
    case htLoad:
        LoadMain(task.FTaskData);
        break;
    case htCloseScene:
        FMainScene->SetEnding(false);
        FMainScene->CloseScene();
        break;
    case htCloseSubScene:
        FSubScene->SetEnding(false);
        FSubScene->CloseScene();
        break;
    case htClose:
        CloseNow();
        break;
    default:
        break;
    }
}

// ---- pause, close and the rest ----

void TDGPlayer::Pause()
{
    // Pauses both scenes and makes the timer skip its steps. The stScenePause task is weaker: it
    // pauses the main scene only, and the frames go on.
    FMainScene->Pause();
    FSubScene->Pause();
    FPausing = true;
}

void TDGPlayer::Resume()
{
    if (!FPausing)
        return;
    FPausing = false;
    FMainScene->Resume();
    FSubScene->Resume();
}

// Works only during a pause; otherwise the call does nothing.
void TDGPlayer::Clean()
{
    if (!FPausing)
        return;
    FMainScene->Clean();
    FSubScene->Clean();
}

// Closes the main scene alone; the timer and FAction stay as they are. A busy scene is told to end
// and closed by a later step.
void TDGPlayer::CloseScene()
{
    if (Busy(*FMainScene)) {
        Defer(htCloseScene);
        FMainScene->SetEnding(true);
        return;
    }
    FMainScene->CloseScene();
}

void TDGPlayer::CloseSubScene()
{
    if (Busy(*FSubScene)) {
        Defer(htCloseSubScene);
        FSubScene->SetEnding(true);
        return;
    }
    FSubScene->CloseScene();
}

void TDGPlayer::Close()
{
    if (Busy(*FMainScene) || Busy(*FSubScene)) {
        Defer(htClose);
        // Both scenes are told at once, since BusyTarget names only one at a time and the second
        // would otherwise learn of it later.
        for (TDGScene* scene : {FMainScene.get(), FSubScene.get()})
            if (Busy(*scene))
                scene->SetEnding(true);
        return;
    }
    CloseNow();
}

// The hooks come off before the scenes close, so the host gets no events from the closing and the
// cursors are reset explicitly at the end. The shared variables are freed only after both scenes
// have closed. OnSceneClosed is not called on this path.
void TDGPlayer::CloseNow()
{
    FTimer->SetEnabled(false);
    FAction = false;
    UnhookScenes();
    for (TDGScene* scene : {FMainScene.get(), FSubScene.get()}) {
        scene->SetEnding(false);
        scene->SetPlaying(false);
        scene->CloseScene();
    }
    FModalSub = false;
    FTaskList.Clear();
    FVarList->FreeAll();
    // The image cursor stays and the table keeps its two defaults: the player may load and
    // play again, and scenes count their cursors from 2.
    ResetCursors();
}

// The main scene has precedence; the sub scene is asked only when the main scene has no smOnGoBack
// macro.
void TDGPlayer::GoBack()
{
    if (FMainScene->SceneMacro(smOnGoBack))
        FMainScene->GoBack();
    else if (FSubScene->SceneMacro(smOnGoBack))
        FSubScene->GoBack();
}

bool TDGPlayer::CanGoBack() const
{
    return FMainScene->SceneMacro(smOnGoBack) || FSubScene->SceneMacro(smOnGoBack);
}

// ---- host data and paths ----

void TDGPlayer::SetAppData(int a, int b) { FMainScene->SetAppData(a, b); }
// These setters act on the scene at once, while the matching scene tasks wait their turn in the
// queue.
int TDGPlayer::SetAppDataEx(int a, int b) { return FMainScene->SetAppDataEx(a, b); }
void TDGPlayer::SetAppString(int a, const QString& text) { FMainScene->SetAppString(a, text); }
void TDGPlayer::SetSubAppData(int a, int b) { FSubScene->SetAppData(a, b); }
void TDGPlayer::SetSubAppString(int a, const QString& text) { FSubScene->SetAppString(a, text); }
// Both scenes see the value, because they share this list.
void TDGPlayer::SetAppVar(const QString& name, const QString& text) { FVarList->SetText(name, text); }
void TDGPlayer::SetAppVar(const QString& name, float value) { FVarList->SetNumber(name, value); }

void TDGPlayer::SetCharacterPath(const QString& path)
{
    FMainScene->CharacterPath = path;
    FSubScene->CharacterPath = path;
}

// Also resets the main scene's data path, so SetDataPath must be called after this to have a
// different one. The path is stored as given, and ResolveTaskFile needs it to end in a slash.
void TDGPlayer::SetScenePath(const QString& path)
{
    FMainScene->ScenePath = path;
    FMainScene->DataPath = path;
}

// Brings the path to forward slashes with one at the end: "C:\data" becomes "C:/data/".
void TDGPlayer::SetDataPath(const QString& path)
{
    QString value = QString(path).replace(u'\\', u'/');
    if (!value.endsWith(u'/'))
        value += u'/';
    FDataPath = value;
    FMainScene->DataPath = value;
    FSubScene->DataPath = value;
}

TDGObjBase* TDGPlayer::FocusObject() const { return FMainScene->FocusedObj(); }

// On macOS the request is ignored and the viewer's system cursor is always used.
void TDGPlayer::SetUseDibCursor(bool value)
{
#ifdef Q_OS_MACOS
    Q_UNUSED(value);
    FUseDibCursor = false;
#else
    FUseDibCursor = value;
#endif
}

void TDGPlayer::SetAutoCheckFileSecurity(bool value)
{
    FAutoCheckFileSecurity = value;
    FMainScene->AutoCheckFileSecurity = value;
}

void TDGPlayer::SetOnLog(std::function<void(TDGScene&, const QString&)> handler)
{
    FOnLog = std::move(handler);
    // Copied from the member, since the parameter has been moved from by now.
    FMainScene->OnLog = FOnLog;
    FSubScene->OnLog = FOnLog;
}

// An empty function restores the steady clock, because ProcessLoop calls FClock without testing
// it.
void TDGPlayer::SetClock(std::function<qint64()> clock) { FClock = clock ? std::move(clock) : SteadyMilliseconds; }
// May be empty: ProcessLoop then steps without handling events.
void TDGPlayer::SetProcessMessages(std::function<void()> process) { FProcessMessages = std::move(process); }

// ---- input ----

QPointF TDGPlayer::ToScene(QPointF point) const { return QPointF(point.x() / FScaleX, point.y() / FScaleY); }

// Offers the press to the upper scene first and to the lower one only if the upper does not take
// it. The press is remembered even when neither does, because GestureUp reports it.
bool TDGPlayer::GestureDown(QPointF point)
{
    if (!ScaleUsable())
        return false;
    FGestureDowned = true;
    const QPointF p = ToScene(point);
    const float x = float(p.x()), y = float(p.y());
    if (FMainScene->SubSceneBelow)
        return FMainScene->MouseDown(x, y) || FSubScene->MouseDown(x, y);
    return FSubScene->MouseDown(x, y) || FMainScene->MouseDown(x, y);
}

// Keeps the position in scene units, as DoubleClick and MouseWheel receive none of their own. The
// scene that takes the move also decides the cursor.
bool TDGPlayer::GestureMove(QPointF point)
{
    if (!ScaleUsable())
        return false;
    FLastMousePos = ToScene(point);
    FCursorPos = FLastMousePos.toPoint();
    const float x = float(FLastMousePos.x()), y = float(FLastMousePos.y());
    TDGScene* taker = nullptr;
    if (FMainScene->SubSceneBelow) {
        if (FMainScene->MouseMove(x, y))
            taker = FMainScene.get();
        else if (FSubScene->MouseMove(x, y))
            taker = FSubScene.get();
    } else {
        if (FModalSub && FSubScene->MouseMove(x, y))
            taker = FSubScene.get();
        else if (FMainScene->MouseMove(x, y))
            taker = FMainScene.get();
    }
    ApplyCursor(taker);
    return taker != nullptr;
}

// The number comes from the hot object of the scene that took the move, else it is the default.
// With picture cursors the viewer's own cursor is hidden, except during a pause. Otherwise 0 shows
// the arrow and any other number the hand.
void TDGPlayer::ApplyCursor(TDGScene* taker)
{
    const TDGObjBase* hot = taker ? taker->HotObject() : nullptr;
    const int number = hot ? hot->FHotCursor : FDefaultCursor;
    if (FUseDibCursor) {
        if (FViewer)
            FViewer->SetPlayerCursor(FPausing ? TPlayerCursor::Arrow : TPlayerCursor::None);
        if (number != FDibCursorID)
            SelectCursor(number);
    } else if (FViewer) {
        FViewer->SetPlayerCursor(number != 0 ? TPlayerCursor::HandPoint : TPlayerCursor::Arrow);
    }
}

// Unlike a press, the release goes to the main scene even after a modal sub scene had it, so
// either can finish what it began. The result says whether a press came before, not whether a
// scene used the release.
bool TDGPlayer::GestureUp(QPointF point, const TMouseGestureInfo& info)
{
    const bool downed = FGestureDowned;
    FGestureDowned = false;
    if (!ScaleUsable())
        return false;
    const QPointF p = ToScene(point);
    if (FModalSub)
        FSubScene->MouseUp(info, float(p.x()), float(p.y()));
    FMainScene->MouseUp(info, float(p.x()), float(p.y()));
    return downed;
}

bool TDGPlayer::TouchDown(TTouchPoint& touch, QPointF point)
{
    if (!ScaleUsable())
        return false;
    FGestureDowned = true;
    const QPointF p = ToScene(point);
    if (FMainScene->SubSceneBelow)
        return FMainScene->TouchDown(touch, p) || FSubScene->TouchDown(touch, p);
    return FSubScene->TouchDown(touch, p) || FMainScene->TouchDown(touch, p);
}

// Same order of scenes as GestureMove and the same kept position, but the cursor is left alone.
bool TDGPlayer::TouchMove(TTouchPoint& touch, QPointF point)
{
    if (!ScaleUsable())
        return false;
    FLastMousePos = ToScene(point);
    FCursorPos = FLastMousePos.toPoint();
    const QPointF p = FLastMousePos;
    if (FMainScene->SubSceneBelow)
        return FMainScene->TouchMove(touch, p) || FSubScene->TouchMove(touch, p);
    return (FModalSub && FSubScene->TouchMove(touch, p)) || FMainScene->TouchMove(touch, p);
}

bool TDGPlayer::TouchUp(TTouchPoint& touch, QPointF point, const TMouseGestureInfo& info)
{
    const bool downed = FGestureDowned;
    FGestureDowned = false;
    if (!ScaleUsable())
        return false;
    const QPointF p = ToScene(point);
    if (FModalSub)
        FSubScene->TouchUp(touch, p, info);
    FMainScene->TouchUp(touch, p, info);
    return downed;
}

// Goes to one scene only: a modal sub scene that does not want it does not pass it on, as it would
// a key.
bool TDGPlayer::DoubleClick()
{
    TDGScene& target = FModalSub ? *FSubScene : *FMainScene;
    return target.DoubleClick(float(FLastMousePos.x()), float(FLastMousePos.y()));
}

bool TDGPlayer::MouseWheel(int delta, int shift)
{
    TDGScene& target = FModalSub ? *FSubScene : *FMainScene;
    return target.MouseWheel(shift, delta, float(FLastMousePos.x()), float(FLastMousePos.y()));
}

// Puts the cursor just outside the view: for 640 x 400 the last point inside is (639, 399), and
// this gives (640, 400).
void TDGPlayer::DoMouseLeave() { FCursorPos = QPoint(FMainScene->ViewWidth(), FMainScene->ViewHeight()); }

// A modal sub scene has the first chance, and a key it does not take goes on to the main scene.
bool TDGPlayer::KeyDown(int key, int shift)
{
    if (FModalSub && FSubScene->KeyDown(key, shift))
        return true;
    return FMainScene->KeyDown(key, shift);
}

bool TDGPlayer::KeyPress(QChar character)
{
    if (FModalSub && FSubScene->KeyPress(character))
        return true;
    return FMainScene->KeyPress(character);
}

void TDGPlayer::SetKeyState(int index, bool down) { FMainScene->SetKeyState(index, down); }

void TDGPlayer::PerformKeyEvent(int index, bool down)
{
    (FModalSub ? *FSubScene : *FMainScene).PerformKeyEvent(index, down);
}

// ---- cursors ----

std::shared_ptr<const base::TDibObject> TDGPlayer::SharedImage(const base::TDibObject& image) const
{
    // Looks the picture up by address to find the shared pointer that owns it, so a cursor made
    // from a scene's picture keeps that picture alive even if the scene lets go of it.
    for (int i = 0; i < FMainScene->DibCount(); ++i)
        if (const TDibEntry* entry = FMainScene->GetDibEntry(i); entry && entry->Dib().get() == &image)
            return entry->Dib();
    for (const auto& engine : {FDefCursorDib, FHotCursorDib})
        if (engine.get() == &image)
            return engine;
    // Not a picture of the table: held as given (the caller keeps it alive).
    return std::shared_ptr<const base::TDibObject>(std::shared_ptr<void>(), &image);
}

// The pictures are fetched first, because AddDefaultCursors copies these pointers into the table.
void TDGPlayer::SetCursorDibs()
{
    FDefCursorDib = EnginePicture(TEngineImage::CursorNormal);
    FHotCursorDib = EnginePicture(TEngineImage::CursorHot);
    AddDefaultCursors();
    SelectCursor(0);
}

void TDGPlayer::AddDefaultCursors()
{
    // Entered also without their pictures (a missing pack): cursor numbers 0 and 1 keep
    // their meaning, and a scene's own cursors are numbered from 2.
    for (const auto& [image, frames] : {std::pair{FDefCursorDib, 1}, std::pair{FHotCursorDib, 2}}) {
        // Both defaults have speed 8 and the hot spot (7, 4); the hot cursor has two frames.
        FCursorList.push_back(TDibCursorInfoItem::MakeEntry(image.get(), frames, 8, 7, 4));
        FCursorImages.push_back(image);
    }
}

// Points into the table, so use it before a cursor is added or the table reset.
const TDibCursorInfoItem* TDGPlayer::CursorEntry(int index) const
{
    return index >= 0 && index < CursorCount() ? &FCursorList[std::size_t(index)] : nullptr;
}

int TDGPlayer::AddCursor(std::shared_ptr<const base::TDibObject> image, int frames, int speed, int hotX, int hotY)
{
    return AddCursorEntry(std::move(image), frames, speed, hotX, hotY);
}

// Returns the new cursor's number, 2 for the first after the defaults, or -1 without a picture. A
// speed of 0 or less becomes 1, while a replaced cursor keeps the speed given.
int TDGPlayer::AddCursorEntry(std::shared_ptr<const base::TDibObject> image, int frames, int speed, int hotX,
                              int hotY)
{
    if (!image)
        return -1;
    if (speed <= 0)
        speed = 1;
    FCursorList.push_back(TDibCursorInfoItem::MakeEntry(image.get(), frames, speed, hotX, hotY));
    FCursorImages.push_back(std::move(image));
    return CursorCount() - 1;
}

// A number outside the table leaves the present cursor in use.
void TDGPlayer::SelectCursor(int n)
{
    if (n == FDibCursorID || n < 0 || n >= CursorCount())
        return;
    FDibCursorID = n;
    FDibCursor.SetCursor(&FCursorList[std::size_t(n)]);
}

// The running cursor was set from an entry of the table, so it is invalidated before the table is
// emptied.
void TDGPlayer::ResetCursors()
{
    FDibCursor.InvalidDib();
    FCursorList.clear();
    FCursorImages.clear();
    AddDefaultCursors();
    // Without this SelectCursor would take cursor 0 for the current one and return early, leaving
    // the invalidated cursor unset.
    FDibCursorID = -1;
    SelectCursor(0);
}

} // namespace lumora::scene
