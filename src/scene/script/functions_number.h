#pragma once
// The built-in formula functions that compute numbers, colours and geometry
// (functions_number.cpp) and that read the clock and the calendar (functions_date.cpp).

#include "scene/script/formula.h"

namespace lumora::scene {

// Installs the number, colour, geometry and date functions in the formula function table.
void RegisterNumberFunctions();
// The date part of RegisterNumberFunctions.
void RegisterDateFunctions();

// A one-argument function's argument: the whole argument list evaluated as one formula, so
// the first argument's value (later ones are evaluated and dropped); 2 with 0 for no argument.
inline int EvaluateWholeArgumentList(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    return call.ttkChildExpr ? call.ttkChildExpr->GetValue(context, value) : fkNumber;
}

} // namespace lumora::scene
