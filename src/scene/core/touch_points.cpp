/*
 * Tracks up to five touch points and turns platform touch events into down, move and up callbacks.
 * TouchEvent matches positions to items by index and passes each on to its item, whose Touched
 * flag decides whether a callback is raised. A changed finger count first releases all items, so
 * the same event then starts them afresh. The manager holds the handlers and copies them into its
 * items.
 */
#include "scene/core/touch_points.h"

#include <algorithm>

namespace lumora::scene {

namespace {

void Raise(const TTouchItemEvent& handler, TDGTouchItem& item)
{
    if (handler) {
        const TTouchItemEvent run = handler;
        run(item);
    }
}

} // namespace

void TDGTouchItem::TouchDown(QPointF point)
{
    if (Touched)
        return;
    Touched = true;
    Location = point;
    Raise(FOnItemDown, *this);
}

void TDGTouchItem::TouchMove(QPointF point)
{
    if (!Touched) {
        TouchDown(point);
        return;
    }
    Location = point;
    Raise(FOnItemMove, *this);
}

void TDGTouchItem::TouchUp()
{
    if (!Touched)
        return;
    Touched = false;
    Raise(FOnItemUp, *this);
    Control.Reset();
}

bool TDGTouchItem::HasTouch(std::span<const QPointF> touches) const
{
    const QPoint at = Location.toPoint();
    return std::any_of(touches.begin(), touches.end(), [&](const QPointF& p) { return p.toPoint() == at; });
}

TDGToucManager::TDGToucManager()
{
    FTouches[0].FirstFinger = true;
}

void TDGToucManager::ReleaseAll()
{
    for (TDGTouchItem& item : FTouches)
        item.TouchUp();
}

void TDGToucManager::TouchEvent(std::span<const QPointF> touches, TTouchAction action)
{
    // Fingers beyond the fifth are not counted at all: a sixth finger coming or going changes
    // nothing for the five that are down.
    const int fingers = int(std::min<std::size_t>(touches.size(), kMaxTouches));
    // Going from two fingers to one with Move raises up for both items; item 0 is then no longer
    // touched, so its TouchMove becomes a TouchDown at the new position.
    if (fingers != FTouchCount)
        ReleaseAll();
    FTouchCount = fingers;
    // The count is read again on each pass, so a handler that calls DisableTouches ends this loop.
    for (int i = 0; i < FTouchCount; ++i) {
        TDGTouchItem& item = FTouches[std::size_t(i)];
        switch (action) {
        case TTouchAction::Up: item.TouchUp(); break;
        case TTouchAction::Down: item.TouchDown(touches[std::size_t(i)]); break;
        case TTouchAction::Move: item.TouchMove(touches[std::size_t(i)]); break;
        }
    }
    if (action == TTouchAction::Up) {
        ReleaseAll();
        FTouchCount = 0;
    }
}

void TDGToucManager::DisableTouches()
{
    // Touched is cleared directly rather than through TouchUp, which would raise the up handler.
    for (TDGTouchItem& item : FTouches) {
        item.Touched = false;
        item.Control.Reset();
    }
    FTouchCount = 0;
}

void TDGToucManager::Share(TTouchItemEvent& mine, TTouchItemEvent TDGTouchItem::*slot, TTouchItemEvent handler)
{
    mine = std::move(handler);
    for (TDGTouchItem& item : FTouches)
        item.*slot = mine;
}

void TDGToucManager::SetOnItemDown(TTouchItemEvent handler)
{
    Share(FOnItemDown, &TDGTouchItem::FOnItemDown, std::move(handler));
}

void TDGToucManager::SetOnItemMove(TTouchItemEvent handler)
{
    Share(FOnItemMove, &TDGTouchItem::FOnItemMove, std::move(handler));
}

void TDGToucManager::SetOnItemUp(TTouchItemEvent handler)
{
    Share(FOnItemUp, &TDGTouchItem::FOnItemUp, std::move(handler));
}

} // namespace lumora::scene
