#pragma once
// Renders one bitmap font (".dfu" bytes) from an installed TrueType family: every glyph
// slot, the tone accents and their place over each composite letter, an outline image and
// a shadow image.

#include <QByteArray>
#include <QString>

namespace lumora::fontbuild {

struct FontRequest {
    QString family; // an installed family ("DejaVu Sans")
    int pixelSize = 12;
    bool bold = false;
    bool italic = false;
};

// The ".dfu" file; empty (with a message in error) when the family is not installed.
QByteArray RenderBitmapFont(const FontRequest& request, QString& error);

} // namespace lumora::fontbuild
