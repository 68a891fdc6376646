#pragma once
// The random draws of the visual kinds, all through the scripting language's one source so
// that a seeded source replays a whole field.

#include "scene/script/interpreter.h"

#include <algorithm>

namespace lumora::scene {

// Uniform in [0, 1).
inline double EffectRandom() { return ScriptRandom(); }

// A whole number from 0 to n - 1; 0 when n is 0 or less.
inline int EffectRandom(int n)
{
    if (n <= 0)
        return 0;
    return std::clamp(static_cast<int>(ScriptRandom() * n), 0, n - 1);
}

} // namespace lumora::scene
