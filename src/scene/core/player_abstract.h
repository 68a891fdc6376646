#pragma once
// The scene player as the scene and its scripting see it: the one operation a macro may ask
// of the player that hosts its scene. The player itself lives in the viewer layer.

namespace lumora::scene {

class TDGPlayerAbstract {
public:
    virtual ~TDGPlayerAbstract() = default;

    // One frame of the hosting player from inside a running macro, at most once a frame
    // interval, and the application's pending events on every call (a macro waiting in a
    // loop keeps the program responsive).
    virtual void ProcessLoop() = 0;
};

} // namespace lumora::scene
