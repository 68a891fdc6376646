#pragma once
// The touch points of the scene viewer: five fingers, each remembering where it is, whether
// it is down and the object it is bound to, fed from the platform's touch events. A change in
// the number of fingers releases every finger before the new positions apply, so a finger
// never jumps from one touch to another; a sixth finger is ignored.
//
// Handlers may start or stop touches of their own (DisableTouches, another TouchEvent):
// every walk goes by index over the fixed five, and each handler runs from a copy, so one
// that replaces itself finishes as it began.
//
// Main thread only.

#include "scene/core/object_ref.h"

#include <QPointF>

#include <array>
#include <functional>
#include <span>

namespace lumora::scene {

class TDGTouchItem;

using TTouchItemEvent = std::function<void(TDGTouchItem& item)>;

class TDGTouchItem {
public:
    TTouchItemEvent FOnItemDown;
    TTouchItemEvent FOnItemMove;
    TTouchItemEvent FOnItemUp;
    bool FirstFinger = false;
    bool Touched = false;
    QPointF Location; // in form coordinates
    // The object the finger works on; none once that object is freed.
    ObjRef Control;

    // Nothing while down; else down at point.
    void TouchDown(QPointF point);
    // A finger that is not down goes down there.
    void TouchMove(QPointF point);
    // Nothing while up; the handler still sees the bound object, which is cleared after it.
    void TouchUp();
    // One of the points, rounded to whole pixels, is the rounded location.
    bool HasTouch(std::span<const QPointF> touches) const;
};

// The platform's touch actions.
enum class TTouchAction { Up = 1, Down = 2, Move = 3 };

class TDGToucManager {
public:
    static constexpr int kMaxTouches = 5;

    TDGToucManager();

    // One platform event with the positions of the fingers now on the surface.
    void TouchEvent(std::span<const QPointF> touches, TTouchAction action);
    // Every finger up and unbound, without raising anything.
    void DisableTouches();

    TDGTouchItem& Item(int index) { return FTouches[std::size_t(index)]; }
    const TDGTouchItem& Item(int index) const { return FTouches[std::size_t(index)]; }
    int TouchCount() const { return FTouchCount; }

    // Stored here and copied into all five items.
    void SetOnItemDown(TTouchItemEvent handler);
    void SetOnItemMove(TTouchItemEvent handler);
    void SetOnItemUp(TTouchItemEvent handler);
    const TTouchItemEvent& OnItemDown() const { return FOnItemDown; }
    const TTouchItemEvent& OnItemMove() const { return FOnItemMove; }
    const TTouchItemEvent& OnItemUp() const { return FOnItemUp; }

private:
    void ReleaseAll();
    void Share(TTouchItemEvent& mine, TTouchItemEvent TDGTouchItem::*slot, TTouchItemEvent handler);

    std::array<TDGTouchItem, kMaxTouches> FTouches;
    int FTouchCount = 0;
    TTouchItemEvent FOnItemDown;
    TTouchItemEvent FOnItemMove;
    TTouchItemEvent FOnItemUp;
};

} // namespace lumora::scene
