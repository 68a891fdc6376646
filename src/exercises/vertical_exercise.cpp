/*
 * Keeps the scroll origin within the content and passes range and change notices to listeners.
 */
#include "exercises/vertical_exercise.h"

#include <algorithm>
#include <cmath>

namespace lumora::exercises {

int TVerticalExerciseModel::MaxOrigin() const
{
    // Content 1000 in a view 400.6 high gives 599; shorter content gives 0, so SetOrigin's clamp
    // never gets reversed bounds.
    return std::max(0, FExerciseHeight - int(std::lround(Height())));
}

void TVerticalExerciseModel::SetOrigin(QPointF value)
{
    TExerciseModel::SetOrigin(QPointF(0, std::clamp(value.y(), 0.0, double(MaxOrigin()))));
}

void TVerticalExerciseModel::UpdateScrollbar()
{
    if (OnScrollbarUpdate)
        OnScrollbarUpdate(this, MaxOrigin(), int(Origin().y()), MaxOrigin() > 0);
}

void ForwardModelChanges(controls::TExerciseControl& control)
{
    control.Model()->OnChanged = [&control](controls::TExerciseModel*) {
        if (control.OnChanged)
            control.OnChanged(&control);
    };
}

} // namespace lumora::exercises
