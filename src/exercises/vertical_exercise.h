#pragma once
// What the list-like exercise kinds share: content laid out top to bottom, scrolled only
// vertically between 0 and the content height less the view, and a control whose changed
// event repeats the model's. Main thread only.

#include "controls/exercise_control.h"
#include "controls/exercise_model.h"

#include <cmath>

namespace lumora::exercises {

class TVerticalExerciseModel : public controls::TExerciseModel {
public:
    using controls::TExerciseModel::TExerciseModel;

    void ChangeOrigin(float delta) { SetOrigin(QPointF(0, Origin().y() + double(delta))); }
    int MaxOrigin() const;
    // Kept within 0 .. MaxOrigin, x always 0.
    void SetOrigin(QPointF value) override;
    void UpdateScrollbar() override;
    int GetExerciseHeight() const override { return FExerciseHeight; }
    int GetExerciseWidth() const override { return int(std::lround(Width())); }

protected:
    // Stores a layout setting and lays the exercise out again when it changed.
    template <class T>
    void SetLayoutValue(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        UpdateControl();
        UpdateScrollbar();
    }

    int FExerciseHeight = 0;
};

// Makes the control's OnChanged fire whenever its model reports a change.
void ForwardModelChanges(controls::TExerciseControl& control);

} // namespace lumora::exercises
