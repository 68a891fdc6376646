#pragma once
// Draws an exercise model into its own surface, as its control does on a full redraw, and
// writes the surface into the test-output folder.
#include "base/draw/canvas_painter.h"
#include "controls/exercise_model.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

inline void RenderModel(lumora::controls::TExerciseModel& m, const char* name)
{
    m.PrepareContext();
    lumora::base::TDibCanvas& canvas = m.DibCanvas();
    ASSERT_TRUE(canvas.BeginScene());
    canvas.Canvas()->Clear(0);
    m.DrawControl(canvas);
    canvas.EndScene();
    lumora::test::SaveTestOutput(*canvas.Bitmap(), QString::fromLatin1(name));
}
