// TDGScene: input dispatch. The player hands pointer, wheel, touch and key input over in
// scene coordinates; the scene picks the object that gets each event, keeps the hot, the
// capturing and the mouse-down object, and runs its own mouse and key macros when no object
// takes the event.
//
// The handlers called here run macros that may hide, delete, copy or re-order objects. Every
// walk goes over a snapshot of weak references taken at its start, top of the z-order first,
// and asks again at each object whether it is still in the scene and still eligible, so each
// object is handled at most once and a copy made by a macro waits for the next event. The
// references kept across events (hot, capture, mouse-down, touch points) are weak and count
// only while their object is in this scene and not queued for deletion.

#include "scene/core/scene.h"

#include "scene/core/kind_caps.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <cmath>
#include <vector>

namespace lumora::scene {

namespace {

constexpr int kEnterKey = 13;
constexpr int kEscapeKey = 27;

// The objects of list from the top of the z-order down.
std::vector<ObjRef> TopDown(const std::vector<std::unique_ptr<TDGObjBase>>& list)
{
    std::vector<ObjRef> refs;
    refs.reserve(list.size());
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        refs.push_back((*it)->Ref());
    return refs;
}

// Takes part in pointer input: shown and active.
bool Eligible(const TDGObjBase& object) { return object.FEnabled && object.FActive; }

// Becomes the hot object when it takes a move.
bool HotCandidate(const TDGObjBase& object)
{
    return !KindRegistry::IsGroupKind(object.FStyle) && (object.FSensitive || object.FFloatWhenClick);
}

TDGObjBase::TGestureInfo ObjectGesture(const TMouseGestureInfo& gesture)
{
    TDGObjBase::TGestureInfo info;
    info.HorzSwipe = gesture.SwipingX;
    info.VertSwipe = gesture.SwipingY;
    return info;
}

} // namespace

TDGObjBase* TDGScene::InputObject(const ObjRef& ref) const
{
    TDGObjBase* object = ref.Get();
    return object && object->FParent == this && !object->FWillDeleted ? object : nullptr;
}

QPointF TDGScene::ZoomMapped(float x, float y) const
{
    if (FZoom > 1)
        return QPointF((x - FZoomOrg.x()) / FZoom, (y - FZoomOrg.y()) / FZoom);
    return QPointF(x, y);
}

void TDGScene::RunPointerMacro(int code, QPointF point)
{
    if (TMacroList* macro = SceneMacro(code)) {
        EventValue1 = point.x();
        EventValue2 = point.y();
        RunMacro(nullptr, code, macro);
    }
}

void TDGScene::StoreGesture(const TMouseGestureInfo& gesture)
{
    FLastGestureInfo = gesture;
    LastSwipe = QPointF(gesture.SwipingX ? gesture.VelocityX : 0, gesture.SwipingY ? gesture.VelocityY : 0);
}

TDGObjBase* TDGScene::PressTarget(QPointF point)
{
    for (const ObjRef& ref : TopDown(FObjList)) {
        TDGObjBase* object = InputObject(ref);
        if (!object || !Eligible(*object))
            continue;
        TDGObjBase::TGestureInfo gesture;
        if (object->MouseDown(gesture, float(point.x()), float(point.y())))
            return InputObject(ref);
    }
    return nullptr;
}

bool TDGScene::MouseMove(float x, float y)
{
    if (FPaused)
        return false;
    const QPointF p = ZoomMapped(x, y);
    const float px = float(p.x());
    const float py = float(p.y());

    if (const ObjRef capture = FCaptureMouseObj; TDGObjBase* object = InputObject(capture)) {
        const bool handled = object->MouseMove(px, py);
        if (TDGObjBase* still = InputObject(capture); still && HotCandidate(*still))
            FHotObject = capture;
        DrainRunLater();
        return handled;
    }

    FHotObject.Reset();
    const std::vector<ObjRef> refs = TopDown(FObjList);
    std::size_t i = 0;
    bool handled = false;
    for (; i < refs.size() && !handled; ++i) {
        TDGObjBase* object = InputObject(refs[i]);
        if (!object || !Eligible(*object) || !object->MouseMove(px, py))
            continue;
        handled = true;
        if (TDGObjBase* still = InputObject(refs[i]); still && HotCandidate(*still))
            FHotObject = refs[i];
    }
    // The pointer is over none of the objects below the one that took it.
    for (; i < refs.size(); ++i)
        if (TDGObjBase* object = InputObject(refs[i]))
            object->SetMouseIn(false);
    RunPointerMacro(smOnMouseMove, p);
    DrainRunLater();
    return handled;
}

bool TDGScene::MouseDown(float x, float y)
{
    if (FPaused)
        return false;
    const QPointF p = ZoomMapped(x, y);
    TDGObjBase* target = PressTarget(p);
    FMouseDownObj = ObjRef(target);
    if (!target)
        RunPointerMacro(smOnMouseDown, p);
    DrainRunLater();
    return target != nullptr;
}

void TDGScene::MouseUp(const TMouseGestureInfo& gesture, float x, float y)
{
    if (FPaused)
        return;
    StoreGesture(gesture);
    const QPointF p = ZoomMapped(x, y);
    TDGObjBase* target = InputObject(FCaptureMouseObj);
    if (!target)
        target = InputObject(FMouseDownObj);
    if (target) {
        TDGObjBase::TGestureInfo info = ObjectGesture(gesture);
        target->MouseUp(info, float(p.x()), float(p.y()));
    } else {
        RunPointerMacro(smOnMouseUp, p);
    }
    // Cleared after the handler: a capture a click macro starts on another object ends here.
    FCaptureMouseObj.Reset();
    FMouseDownObj.Reset();
    DrainRunLater();
}

bool TDGScene::FirstShownTaking(const std::function<bool(TDGObjBase&)>& take)
{
    if (FPaused)
        return false;
    bool handled = false;
    for (const ObjRef& ref : TopDown(FObjList)) {
        TDGObjBase* object = InputObject(ref);
        if (object && object->FEnabled && take(*object)) {
            handled = true;
            break;
        }
    }
    DrainRunLater();
    return handled;
}

// The wheel and the double click reach inactive objects too, at the point as it comes.
bool TDGScene::MouseWheel(int /*shift*/, int delta, float x, float y)
{
    return FirstShownTaking([&](TDGObjBase& object) { return object.MouseWheel(delta, x, y); });
}

bool TDGScene::DoubleClick(float x, float y)
{
    return FirstShownTaking([&](TDGObjBase& object) { return object.DoubleClick(x, y); });
}

TDGObjBase* TDGScene::TouchObject(const TTouchPoint& touch) const
{
    if (touch.Scene != this)
        return nullptr;
    TDGObjBase* object = InputObject(touch.Object);
    return object && Eligible(*object) ? object : nullptr;
}

bool TDGScene::TouchDown(TTouchPoint& touch, QPointF point)
{
    if (FPaused)
        return false;
    const QPointF p = ZoomMapped(float(point.x()), float(point.y()));
    TDGObjBase* target = PressTarget(p);
    touch.Scene = this;
    touch.Object = ObjRef(target);
    if (!target)
        RunPointerMacro(smOnMouseDown, p);
    DrainRunLater();
    return target != nullptr;
}

bool TDGScene::TouchMove(TTouchPoint& touch, QPointF point)
{
    if (FPaused)
        return false;
    const QPointF p = ZoomMapped(float(point.x()), float(point.y()));
    TDGObjBase* object = TouchObject(touch);
    if (object)
        object->MouseMove(float(p.x()), float(p.y()));
    RunPointerMacro(smOnMouseMove, p);
    DrainRunLater();
    return object != nullptr;
}

bool TDGScene::TouchUp(TTouchPoint& touch, QPointF point, const TMouseGestureInfo& gesture)
{
    if (FPaused)
        return false;
    StoreGesture(gesture);
    const QPointF p = ZoomMapped(float(point.x()), float(point.y()));
    TDGObjBase* object = TouchObject(touch);
    if (object) {
        TDGObjBase::TGestureInfo info = ObjectGesture(gesture);
        object->MouseUp(info, float(p.x()), float(p.y()));
    }
    // The touch has ended: a stray move or release of the same point reaches nothing.
    touch.Object.Reset();
    DrainRunLater();
    return object != nullptr;
}

bool TDGScene::KeyDown(int key, int shift)
{
    bool handled = false;
    if (TDGObjBase* object = InputObject(FFocused); object && object->GetObjectVisible()) {
        handled = object->KeysNeeded() && key != kEnterKey && key != kEscapeKey;
        object->KeyDown(key, shift);
    }
    DrainRunLater();
    return handled;
}

bool TDGScene::KeyPress(QChar character)
{
    bool handled = false;
    if (TDGObjBase* object = InputObject(FFocused); object && object->GetObjectVisible()) {
        handled = object->KeysNeeded();
        object->KeyPress(character);
    } else if (TMacroList* macro = SceneMacro(smOnKeyPressed)) {
        EventValue1 = character.unicode();
        EventString = QString(character);
        RunMacro(nullptr, smOnKeyPressed, macro);
    }
    DrainRunLater();
    return handled;
}

TDGObjBase* TDGScene::SearchObjBelow(TDGObjBase& object)
{
    const std::vector<std::unique_ptr<TDGObjBase>>* list = &FObjList;
    if (TDGObjBase* group = object.FGroup.Get())
        if (TContainerKind* container = group->AsContainer())
            list = &container->Members();
    std::size_t index = list->size();
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == &object) {
            index = i;
            break;
        }
    if (index == list->size())
        return nullptr;
    // The dragged object's own rectangle: the container must hold a fair part of it.
    const QRectF rect = object.ObjRect();
    TDGObjBase* best = nullptr;
    double bestArea = -1;
    for (std::size_t i = index; i-- > 0;) {
        TDGObjBase* candidate = (*list)[i].get();
        if (!candidate || candidate->FWillDeleted || !candidate->IntersectWith(object, rect))
            continue;
        const QRectF common = candidate->ObjRect().intersected(rect);
        const double area = std::round(common.width() * common.height());
        // Equal areas: the one nearer above, found first, stays.
        if (area > bestArea) {
            best = candidate;
            bestArea = area;
        }
    }
    return best;
}

TDGObjBase* TDGScene::ObjectBelow(const TDGObjBase& object)
{
    const QRectF rect = object.ObjRect();
    for (int i = ObjectCount() - 1; i >= 0; --i) {
        TDGObjBase* candidate = Object(i);
        if (candidate && candidate != &object && !candidate->FWillDeleted)
            if (TDGObjBase* target = candidate->IntersectWith(object, rect))
                return target;
    }
    return nullptr;
}

} // namespace lumora::scene
