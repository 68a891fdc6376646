#pragma once
// The image cursor of the scene player: a picture drawn at the pointer, either a strip of
// equal frames side by side or a picture with its own sprite frames, stepping through its
// frames at a speed given in action steps per frame.
//
// The frame count and speed of an entry come from scripts. MakeEntry stores them in the
// bounds the drawing needs (at least one frame, and for a strip no more frames than the
// picture has pixel columns), and SetCursor applies the same bounds to an entry stored
// otherwise, so no frame is ever zero or negative pixels wide.
//
// Main thread only. The picture of an entry is referenced, not owned: whoever frees it
// first calls InvalidDib on a cursor showing it.

#include <cstdint>
#include <optional>

namespace lumora::base {
class TDibObject;
class TDGDibContext;
} // namespace lumora::base

namespace lumora::scene {

struct TDibCursorInfoItem {
    const base::TDibObject* dciDib = nullptr;
    std::int16_t dciFrames = 0;
    std::int32_t dciSpeed = 0; // action steps per frame; 0 or less steps every action
    std::int32_t dciHotX = 0;
    std::int32_t dciHotY = 0;

    // An entry with the frame count in bounds for dib; the speed is kept as given.
    static TDibCursorInfoItem MakeEntry(const base::TDibObject* dib, int frames, int speed, int hotX,
                                        int hotY);
    // The frame count a strip of dib can be cut into: frames within 1..its width (and the
    // 16-bit field). Without a picture at least 1.
    static std::int16_t BoundedFrames(const base::TDibObject* dib, int frames);
};

class TDibCursor {
public:
    TDibCursor() = default;

    // The entry becomes current (a copy: the player's table may grow or be cleared while its
    // entry is shown); null selects none.
    void SetCursor(const TDibCursorInfoItem* entry);
    // One action step: counts down and moves to the next frame when the count runs out, then
    // draws.
    void Action(base::TDGDibContext* context);
    // The current frame with its hot spot at the position, fully opaque.
    void DrawOn(base::TDGDibContext* context) const;
    // Forgets the current entry's picture; the entry stays selected and draws nothing.
    void InvalidDib();

    void SetPosition(int x, int y)
    {
        FX = x;
        FY = y;
    }

    const TDibCursorInfoItem* Info() const { return FInfo ? &*FInfo : nullptr; }
    int CurrentFrame() const { return FCurrentFrame; }
    int StepsLeft() const { return FCount; }
    int X() const { return FX; }
    int Y() const { return FY; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

private:
    std::optional<TDibCursorInfoItem> FInfo;
    std::int16_t FCurrentFrame = 0;
    std::int32_t FCount = 0;
    std::int32_t FX = 0;
    std::int32_t FY = 0;
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
};

} // namespace lumora::scene
