/*
 * Adds and drops entries at the end of one vector, so back steps come in reverse order.
 */
#include "lessons/grammar/unit_history.h"

namespace lumora::lessons {

void TUnitHistory::Append(int unitNum, int firstVisibleLine)
{
    TLastUnitInfo& info = FItems.emplace_back();
    info.FUnitNum = unitNum;
    info.InfoFromDoc(firstVisibleLine);
}

void TUnitHistory::RemoveLast()
{
    if (!FItems.empty())
        FItems.pop_back();
}

} // namespace lumora::lessons
