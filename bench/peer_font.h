#pragma once
// The font a Qt peer draws in beside one of the program's canvases: the canvas font's family
// resolved as the canvas resolves it (so both sides draw with the same face, whatever the
// platform would substitute for the family's own name), at the same point size.

#include "base/canvas/dib_canvas.h"
#include "platform/os/os.h"

#include <QFont>

namespace lumora::bench {

inline QFont PeerFont(const base::TCanvasFont& font)
{
    QFont f(os::mapFontFamily(font.Family));
    f.setPointSizeF(font.Size);
    f.setBold(font.Style & base::fsBold);
    f.setItalic(font.Style & base::fsItalic);
    return f;
}

} // namespace lumora::bench
