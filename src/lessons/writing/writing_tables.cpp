/*
 * Picks a list's opening row by a forward search that wraps around.
 */
#include "lessons/writing/writing_tables.h"

#include <algorithm>

namespace lumora::lessons {

int FirstEnabledRowFrom(const std::vector<bool>& enabled, int start)
{
    const int count = int(enabled.size());
    const int from = std::clamp(start, 0, count);
    for (int row = from; row < count; ++row)
        if (enabled[std::size_t(row)])
            return row;
    // With start 3, rows 0 to 2 are left to try here.
    for (int row = 0; row < from; ++row)
        if (enabled[std::size_t(row)])
            return row;
    return -1;
}

} // namespace lumora::lessons
