#pragma once
// The scene keeps positions, angles and animated values in 32-bit floats, while texts and
// scripts deliver doubles. Converting a double beyond the float range is undefined behaviour
// in C++ (and an infinity in practice, which the pixel walks then loop over), so every such
// store goes through this.

#include <cmath>
#include <limits>

namespace lumora::scene {

// v as a float: NaN gives 0, values beyond the float range the nearest end of it.
inline float SaturateToSingle(double v)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isnan(v))
        return 0;
    if (v > kMax)
        return std::numeric_limits<float>::max();
    if (v < -kMax)
        return -std::numeric_limits<float>::max();
    return static_cast<float>(v);
}

} // namespace lumora::scene
