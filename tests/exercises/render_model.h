#pragma once
// Draws an exercise model into its own surface, as its control does on a full redraw, and
// writes the surface into the test-output folder.
#include "base/draw/canvas_painter.h"
#include "controls/exercise_model.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

// Draws the model over a cleared surface and returns what it drew.
inline QImage DrawnModel(lumora::controls::TExerciseModel& m, lumora::base::TAlphaColor clear = 0)
{
    m.PrepareContext();
    lumora::base::TDibCanvas& canvas = m.DibCanvas();
    EXPECT_TRUE(canvas.BeginScene());
    canvas.Canvas()->Clear(clear);
    m.DrawControl(canvas);
    canvas.EndScene();
    return canvas.Bitmap()->copy();
}

inline void RenderModel(lumora::controls::TExerciseModel& m, const char* name)
{
    lumora::test::SaveTestOutput(DrawnModel(m), QString::fromLatin1(name));
}
