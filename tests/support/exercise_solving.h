// The learner's way to full marks in the exercise kinds that score nothing once their answers
// were shown (the filling, the arranger and the composite exercise): every typed field given
// its answer (the last of its alternatives), every line moved to its right place.

#pragma once

#include "exercises/arranger.h"
#include "exercises/complex_control.h"
#include "exercises/exercise_holder.h"

namespace lumora::test {

// True when the kind is one of those above and was solved; false for the other kinds, which
// score full marks through their shown answers.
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

inline bool SolveByHandAfterRedo(exercises::TExerciseHolder& holder)
{
    holder.Redo();
    return SolveByHand(holder.Exercise());
}

// The shown exercise of the holder answered right: its own answers shown for the kinds that
// score them, solved by hand for the others. Returns the holder's mark of it.
inline float AnswerRight(exercises::TExerciseHolder& holder)
{
    holder.Answer();
    const float shown = holder.Done();
    if (shown > 0.0f || !SolveByHandAfterRedo(holder))
        return shown;
    return holder.Done();
}

} // namespace lumora::test
