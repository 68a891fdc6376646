#pragma once
// The number forms the visual kinds share for their 16-bit fields and flags.

#include "scene/core/scene_object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lumora::scene::effects {

// A script's number for a 16-bit field: rounded, halves to even, NaN 0, kept to the range.
inline std::int16_t Round16(double number)
{
    return static_cast<std::int16_t>(RoundToRange(number, INT16_MIN, INT16_MAX));
}

// A property text's whole number for a 16-bit field, kept to the range instead of wrapping.
inline std::int16_t Clamp16(std::int32_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, INT16_MIN, INT16_MAX));
}

// A script's flag: any number other than 0 (NaN is none).
inline bool Flag(double number) { return number != 0 && !std::isnan(number); }

} // namespace lumora::scene::effects
