/*
 * Keeps the array of tab stops in order, with default stops filling the slots behind the set ones.
 * Adding and deleting shift the entries in place, and both find an existing stop through
 * SameTabPos, not by exact equality. Adding relies on the set stops standing before the first
 * default.
 */
#include "editor/model/tab_stops.h"

#include "base/core/general_types.h"

#include <cmath>
#include <cstdio>

namespace lumora::editor {

namespace {

double threeDecimals(double v)
{
    // NaN and the infinities count as 0, so they match a stop at 0.
    if (!std::isfinite(v))
        return 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return std::strtod(buf, nullptr);
}

// The half-inch mark after the one nearest to v: 1.3 / 0.5 = 2.6 rounds to 3, plus 1 is 4, which
// gives 2.0.
double halfStep(double v) { return (base::RoundToInt(v / 0.5) + 1) * 0.5; }

} // namespace

bool SameTabPos(double a, double b) { return threeDecimals(a) == threeDecimals(b); }

void ResetTabStops(TTabStops& stops)
{
    for (int i = 0; i < kTabCount; ++i)
        stops[std::size_t(i)] = TTab{0.5 * i, 0, 0, 1};
}

int AddTabStop(TTabStops& stops, std::uint8_t align, std::uint8_t leader, double position)
{
    for (int i = 0; i < kTabCount && !stops[std::size_t(i)].tbDefault; ++i) {
        TTab& t = stops[std::size_t(i)];
        if (SameTabPos(t.tbPosition, position)) {
            t = TTab{position, align, leader, 0};
            return i;
        }
    }
    int at = 50;
    for (int i = 0; i < kTabCount; ++i) {
        const TTab& t = stops[std::size_t(i)];
        if (t.tbDefault || !(t.tbPosition < position)) {
            at = i;
            break;
        }
    }
    // Runs from the top so that no entry is overwritten before it is copied; what stood in slot 50
    // falls out, even a set stop.
    for (int i = 49; i >= at; --i)
        stops[std::size_t(i + 1)] = stops[std::size_t(i)];
    stops[std::size_t(at)] = TTab{position, align, leader, 0};
    int firstDefault = at + 1;
    while (firstDefault < kTabCount && !stops[std::size_t(firstDefault)].tbDefault)
        ++firstDefault;
    if (firstDefault < kTabCount) {
        // With 1.0 and 3.0 set, adding 1.3 leaves 1.0, 1.3, 3.0 and then defaults from 3.5 on.
        const double c = halfStep(stops[std::size_t(firstDefault - 1)].tbPosition);
        for (int i = firstDefault; i < kTabCount; ++i)
            stops[std::size_t(i)] = TTab{c + 0.5 * (i - firstDefault), 0, 0, 1};
    }
    return at;
}

void DeleteTabStop(TTabStops& stops, double position)
{
    for (int i = 0; i < kTabCount; ++i) {
        if (!SameTabPos(stops[std::size_t(i)].tbPosition, position))
            continue;
        for (int k = i; k < 50; ++k)
            stops[std::size_t(k)] = stops[std::size_t(k + 1)];
        // The shift leaves slot 50 equal to slot 49, so it gets a new default behind it.
        stops[50] = TTab{halfStep(stops[49].tbPosition), 0, 0, 1};
        break;
    }
    bool anySet = false;
    for (const TTab& t : stops)
        anySet = anySet || !t.tbDefault;
    if (!anySet)
        ResetTabStops(stops);
}

} // namespace lumora::editor
