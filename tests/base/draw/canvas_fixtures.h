#pragma once
// Helpers of the drawing tests: a recorder in place of a context's canvas, and rectangles
// compared within a tolerance.

#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"

#include <gtest/gtest.h>

#include <QRectF>

#include <memory>

namespace lumora::canvastest {

// Puts a recorder over the context's bitmap in place of its canvas; the context owns it.
inline base::TRecordingCanvas* AttachRecorder(base::TDGDibContext& ctx)
{
    auto r = std::make_unique<base::TRecordingCanvas>(ctx.Bitmap());
    base::TRecordingCanvas* rec = r.get();
    ctx.AttachCanvas(std::move(r));
    return rec;
}

inline void ExpectRectNear(const QRectF& a, const QRectF& b, double eps = 1e-4)
{
    EXPECT_NEAR(a.left(), b.left(), eps) << "left";
    EXPECT_NEAR(a.top(), b.top(), eps) << "top";
    EXPECT_NEAR(a.width(), b.width(), eps) << "width";
    EXPECT_NEAR(a.height(), b.height(), eps) << "height";
}

} // namespace lumora::canvastest
