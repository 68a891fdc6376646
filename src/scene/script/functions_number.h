#pragma once
// The built-in formula functions that compute numbers, colours and geometry
// (functions_number.cpp) and that read the clock and the calendar (functions_date.cpp).

#include "scene/script/formula.h"

namespace lumora::scene {

// Installs the number, colour, geometry and date functions in the formula function table.
void RegisterNumberFunctions();
// The date part of RegisterNumberFunctions.
void RegisterDateFunctions();

} // namespace lumora::scene
