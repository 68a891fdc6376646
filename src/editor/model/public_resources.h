#pragma once
// The images the document editor shares between its documents, taken from the interface
// pack: the speaker icon of sound objects (frame 0 idle, frame 1 playing) and the editor's
// tool glyphs (frame N is glyph number N, 44 x 44 each). Made on first use
// and kept for the rest of the run; a missing pack or entry leaves the image empty, and an
// empty image draws nothing.

#include "base/imagelist/dex_image.h"

#include <QString>

namespace lumora::editor {

// The interface pack entry of the speaker icon.
inline constexpr int kEntrySpeaker = 17;
// The interface pack entry of the tool glyphs.
inline constexpr int kEntryEditTools = 18;

class TFEPublicResources {
public:
    // Loads the images from the pack file (the interface pack of the program data for the
    // shared instance).
    explicit TFEPublicResources(const QString& packFile);
    TFEPublicResources(const TFEPublicResources&) = delete;
    TFEPublicResources& operator=(const TFEPublicResources&) = delete;

    base::TDEXImage dexSpeaker;
    base::TDEXImage dexTools;
};

// The shared instance, made from InterfacePackPath() on the first call.
TFEPublicResources& PublicResources();

} // namespace lumora::editor
