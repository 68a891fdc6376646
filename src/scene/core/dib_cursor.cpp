/*
 * Keeps a copy of one cursor entry and draws its current frame with the hot spot on the position.
 * SetCursor settles the frame count and frame size, Action counts steps and advances the frame,
 * and DrawOn only reads that state. A picture with a FrameCount of 0 or less is cut as a strip by
 * dciFrames; otherwise its own frames count.
 */
#include "scene/core/dib_cursor.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"

#include <algorithm>
#include <limits>

namespace lumora::scene {

namespace {

bool Drawable(const base::TDibObject* dib)
{
    return dib && !dib->IsEmpty();
}

} // namespace

std::int16_t TDibCursorInfoItem::BoundedFrames(const base::TDibObject* dib, int frames)
{
    int most = std::numeric_limits<std::int16_t>::max();
    if (Drawable(dib) && dib->FrameCount() <= 0)
        most = std::min(most, dib->Width());
    // Clamped as int before narrowing, so 70000 becomes 32767 instead of wrapping; a strip 64
    // pixels wide asked for 100 frames gets 64.
    return std::int16_t(std::clamp(frames, 1, most));
}

TDibCursorInfoItem TDibCursorInfoItem::MakeEntry(const base::TDibObject* dib, int frames, int speed, int hotX,
                                                 int hotY)
{
    return TDibCursorInfoItem{dib, BoundedFrames(dib, frames), speed, hotX, hotY};
}

void TDibCursor::SetCursor(const TDibCursorInfoItem* entry)
{
    if (!entry) {
        FInfo.reset();
        return;
    }
    FInfo = *entry;
    FCurrentFrame = 0;
    FCount = FInfo->dciSpeed;
    const base::TDibObject* dib = FInfo->dciDib;
    if (!Drawable(dib))
        return;
    if (dib->FrameCount() <= 0) {
        FInfo->dciFrames = TDibCursorInfoItem::BoundedFrames(dib, FInfo->dciFrames);
        // The bounded count keeps the divisor at 1 or more. The division drops the remainder: 100
        // pixels in 3 frames gives 33 each, and the last column is not shown.
        FWidth = dib->Width() / FInfo->dciFrames;
    } else {
        // The picture's own count replaces the one in the entry.
        FInfo->dciFrames = std::int16_t(std::min<int>(dib->FrameCount(), std::numeric_limits<std::int16_t>::max()));
        FWidth = dib->FrameWidth();
    }
    FHeight = dib->Height();
}

void TDibCursor::Action(base::TDGDibContext* context)
{
    if (!FInfo)
        return;
    // The count reaching 0 or less after its decrease, tested before it so that a speed
    // near the bottom of its range cannot wrap.
    if (FCount <= 1) {
        // With 4 frames the order is 0, 1, 2, 3, 0; a count of 1 or less stays on 0.
        FCurrentFrame = FCurrentFrame >= FInfo->dciFrames - 1 ? 0 : std::int16_t(FCurrentFrame + 1);
        // At speed 3 two calls count 3 down to 1, and the third moves on and reloads 3.
        FCount = FInfo->dciSpeed;
    } else {
        --FCount;
    }
    DrawOn(context);
}

void TDibCursor::DrawOn(base::TDGDibContext* context) const
{
    if (!context || !FInfo || !Drawable(FInfo->dciDib))
        return;
    const base::TDibObject* dib = FInfo->dciDib;
    // Widened before subtracting, so extreme positions and hot spots cannot overflow an int.
    const QPointF at(double(FX) - FInfo->dciHotX, double(FY) - FInfo->dciHotY);
    if (dib->FrameCount() <= 0)
        context->DrawDib(dib, at, QPointF(double(FCurrentFrame) * FWidth, 0), QSizeF(FWidth, FHeight), QPointF(1, 1),
                         100);
    else
        context->DrawFrame(dib, at, FCurrentFrame, QPointF(1, 1), 100);
}

void TDibCursor::InvalidDib()
{
    if (FInfo)
        FInfo->dciDib = nullptr;
}

} // namespace lumora::scene
