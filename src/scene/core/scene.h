#pragma once
// The scene as far as the object base uses it: the owned object list with the name look-up,
// the image look-up and release seam of the image table, the focus, the design flag, the
// event values that macros read, and the run accounting with the deletion queue.
//
// Objects are freed only between runs: a macro may delete its own object, or any other, in
// the middle of a walk over the list; DeleteObject only marks and queues it (name look-ups
// skip it at once), and FreeQueuedObjects frees the queue when no macro run is active. Walks
// that can run a macro go over a snapshot of weak references (ForEachObject).
//
// Main thread only. Nothing throws.

#include "scene/core/object_ref.h"
#include "scene/core/script_host.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace lumora::base {
class TDibObject;
}

namespace lumora::scene {

class TMacroList;

class TDGScene {
public:
    TDGScene();
    virtual ~TDGScene();
    TDGScene(const TDGScene&) = delete;
    TDGScene& operator=(const TDGScene&) = delete;

    // ---- objects ----
    // Takes object, sets its scene and appends it; the object's index.
    int AddObject(std::unique_ptr<TDGObjBase> object);
    int ObjectCount() const { return static_cast<int>(FObjects.size()); }
    TDGObjBase* Object(int index) const;
    // The first object of that name (ASCII letters without case) not queued for deletion.
    TDGObjBase* ObjectOfName(QStringView name) const;
    // Marks object as deleted and queues it; an object already queued is ignored.
    void DeleteObject(TDGObjBase* object);
    // Frees the queued objects (each after its BeforeFree) unless a macro run is active.
    void FreeQueuedObjects();
    int QueuedDeletions() const { return static_cast<int>(FDeleted.size()); }
    // Calls fn for every object of a snapshot of the list, skipping those freed or queued
    // since; fn may run macros that delete, add or copy objects.
    void ForEachObject(const std::function<void(TDGObjBase&)>& fn);

    // ---- macros ----
    // Runs macro for sender under code through the registered host: not run while the scene
    // designs, frees objects or is ending, or without a host or a compiled form. The one
    // place that calls the host's execute: it counts the run, and takes the run's "$Key",
    // "$Handled" and "$ApplicationValue" into EventString, EventValue1 and EventValue2 only
    // when the run completed.
    RunResult RunMacro(TDGObjBase* sender, int code, TMacroList* macro);
    // Runs in progress (runs nest when a macro raises another event).
    int RunDepth() const { return FRunDepth; }

    // ---- the run-later queue and the ending scene (script_host.cpp) ----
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
    // ---- end of the run-later queue ----

    bool Designing() const { return FDesigning; }
    void SetDesigning(bool on) { FDesigning = on; }
    bool FreeingObjects() const { return FFreeing; }

    // The parameters an event hands its macro; the macro may change them.
    double EventValue1 = 0;
    double EventValue2 = 0;
    double EventValue3 = 0;
    QString EventString;
    ObjRef EventObject;

    // ---- images ----
    // The image of entry id of the image table; null for none. The image table of the scene
    // file implements it.
    virtual base::TDibObject* ImageOfID(int id);
    // Object gives entry id back (the table may free the picture when nobody shows it).
    virtual void ReleaseImage(int id, TDGObjBase& object);

    // ---- view ----
    void Invalidate() { FNeedRedraw = true; }
    bool NeedRedraw() const { return FNeedRedraw; }
    void ClearRedraw() { FNeedRedraw = false; }
    QPointF ScrollPos() const { return FScrollPos; }
    void SetScrollPos(QPointF pos) { FScrollPos = pos; }
    // The part of the scene in view, in scene coordinates.
    QRectF VisibleBounds() const { return FVisibleBounds; }
    void SetVisibleBounds(const QRectF& bounds) { FVisibleBounds = bounds; }
    // The pointer's look may have to change (an object became floatable).
    virtual void ResetCursor() {}

    // ---- focus ----
    TDGObjBase* FocusedObject() const { return FFocus.Get(); }
    void SetFocusObject(TDGObjBase* object) { FFocus = ObjRef(object); }

    // ---- input state of the objects' events (weak: a freed object reads as none) ----
    TDGObjBase* CaptureObject() const { return FCapture.Get(); }
    void SetCapture(TDGObjBase* object) { FCapture = ObjRef(object); }
    TDGObjBase* HotContainer() const { return FHotContainer.Get(); }
    void SetHotContainer(TDGObjBase* object) { FHotContainer = ObjRef(object); }
    TDGObjBase* DragObject() const { return FDrag.Get(); }
    void SetDragObject(TDGObjBase* object) { FDrag = ObjRef(object); }
    TDGObjBase* CaretObject() const { return FCaret.Get(); }
    int CaretPosition() const { return FCaretPosition; }
    void SetCaret(TDGObjBase* object, int position)
    {
        FCaret = ObjRef(object);
        FCaretPosition = object ? position : 0;
    }
    // The swipe of the last gesture ("$SwipeX", "$SwipeY"; 0 for a direction without one).
    QPointF LastSwipe;
    // Moves object to the end of the list (drawn last, on top).
    virtual void BringToFront(TDGObjBase& object);
    // The enabled container, from the top of the list down, that takes object where it is
    // now; null for none.
    virtual TDGObjBase* ObjectBelow(const TDGObjBase& object);
    // A focused object that needs keys has moved (the on-screen keyboard may follow it).
    virtual void FocusedObjectMoved(TDGObjBase&) {}

private:
    // The run-later queue and the ending scene.
    bool FEnding = false;
    std::vector<std::function<void()>> FRunLater;
    std::vector<std::unique_ptr<TMacroList>> FRetiredMacros;
    std::thread::id FThread = std::this_thread::get_id();

    std::vector<std::unique_ptr<TDGObjBase>> FObjects;
    std::vector<ObjRef> FDeleted;
    int FRunDepth = 0;
    bool FDesigning = false;
    bool FFreeing = false;
    bool FNeedRedraw = false;
    QPointF FScrollPos;
    QRectF FVisibleBounds;
    ObjRef FFocus;
    ObjRef FCapture;
    ObjRef FHotContainer;
    ObjRef FDrag;
    ObjRef FCaret;
    int FCaretPosition = 0;
};

} // namespace lumora::scene
