#pragma once
// The 51 tab stops of a paragraph format: the set stops in ascending position first, then
// default stops every half inch. Positions are inches, compared at three decimals.

#include "editor/model/records.h"

namespace lumora::editor {

// Both positions written with three decimals (any locale) and compared.
bool SameTabPos(double a, double b);
// Adds or updates a set stop; returns its index.
int AddTabStop(TTabStops& stops, std::uint8_t align, std::uint8_t leader, double position);
void DeleteTabStop(TTabStops& stops, double position);
void ResetTabStops(TTabStops& stops);

} // namespace lumora::editor
