#pragma once
// What the four equation targets do with a row their reader accepted: size it as every
// owner does, lay it out and draw it on a small canvas, then write it in all three byte
// forms and the text form and read each back, which must succeed (the writers only ever
// produce what the readers accept).

#include "equation/equation.h"

#include <cstdlib>

namespace lumora::fuzz {

inline void ExerciseEquation(lumora::equation::TEquation& row)
{
    using namespace lumora::equation;
    row.SetFontSize(12);
    row.UpdateSpacing(8);
    row.SetBasePoint({4, 40});
    base::TDibCanvas canvas;
    canvas.SetCanvasSize(160, 80);
    row.Invalidate(&canvas);
    if (canvas.BeginScene()) {
        row.Draw(&canvas);
        canvas.EndScene();
    }
    (void)row.PtInExpression({10, 30});

    const QByteArray stream = row.StreamBytes();
    const QByteArray block = row.SaveToBuffer({});
    const QString text = row.ExportText();
    TEquation back;
    int index = 0;
    const auto span = [](const QByteArray& b) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size()));
    };
    if (!back.ReadStreamBytes(span(stream)) || !back.LoadFromBuffer(span(block), nullptr)
        || !back.ImportFrom(text, index) || row.GetObjectSize() != std::uint32_t(stream.size()))
        std::abort();
}

} // namespace lumora::fuzz
