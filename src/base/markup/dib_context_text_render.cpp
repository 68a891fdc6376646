/*
 * Changes a renderer's font through the hooks its derived class supplies.
 */
#include "base/markup/dib_context_text_render.h"

#include <cmath>

namespace lumora::base {

void TQRTTextRender::SetFont(const QString& family, float size, TFontStyles style, float scale)
{
    const TTextRenderSettings& c = FCurrentSettings;
    if (family == c.Family && std::abs(size - c.Size) <= 0.01f && style == c.Style
        && std::abs(scale - c.Scale) <= 0.0001f)
        return;
    // Released while FCurrentSettings still describes the old font; ApplyFont takes no arguments,
    // so the new values must be stored before it.
    ReleaseFont();
    FCurrentSettings.Family = family;
    FCurrentSettings.Size = size;
    FCurrentSettings.Style = style;
    FCurrentSettings.Scale = scale;
    ApplyFont();
}

} // namespace lumora::base
