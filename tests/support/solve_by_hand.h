#pragma once
// The learner's way to full marks in the kinds that score nothing once their answers were
// shown (the filling, the arranger and the composite exercise): every typed field given its
// answer (the last of its alternatives), every line moved to its right place. False for the
// other kinds. Header only: the executables that use it link the exercise controls.

#include "exercises/arranger.h"
#include "exercises/complex_control.h"

namespace lumora::test {

inline bool SolveByHand(controls::TExerciseControl* exercise)
{
    using namespace lumora::exercises;
    if (auto* complex = dynamic_cast<TExerciseCustomComplex*>(exercise)) {
        TExerComplexModel& m = complex->Complex();
        for (int i = 0; i < m.ItemCount(); ++i)
            if (TExerComplexItem* item = m.GetItem(i); item->frEditor)
                item->frEditor->SetText(item->Text().split(u'\\').last());
        return true;
    }
    if (auto* arranger = dynamic_cast<TExerciseArranger*>(exercise)) {
        TExerciseArrangerModel& m = arranger->Arranger();
        for (int target = 0; target < m.Count(); ++target)
            for (int i = target; i < m.Count(); ++i)
                if (m.GetItemData(i) == target + 1) {
                    m.MoveItem(i, target);
                    break;
                }
        return true;
    }
    return false;
}

} // namespace lumora::test
