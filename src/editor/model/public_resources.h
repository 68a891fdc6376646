#pragma once
// The images the document editor shares between its documents, taken from the interface
// pack: the speaker icon of sound objects (frame 0 idle, frame 1 playing), the editor's
// tool glyphs (frame N is glyph number N, 44 x 44 each), the review dialog's format numbers,
// the ruler's markers and the dialogs' switch. Made on first use
// and kept for the rest of the run; a missing pack or entry leaves the image empty, and an
// empty image draws nothing.

#include "base/imagelist/dex_image.h"

#include <QString>

namespace lumora::editor {

// The interface pack entry of the speaker icon.
inline constexpr int kEntrySpeaker = 17;
// The interface pack entry of the tool glyphs.
inline constexpr int kEntryEditTools = 18;
// The format numbers of the review-formats dialog: frame 0 a character format, frame 1 a
// paragraph format.
inline constexpr int kEntryFormatIDs = 19;
// The ruler's indent markers and tab-stop markers (frame N is tab alignment N).
inline constexpr int kEntryIndents = 20;
inline constexpr int kEntryTabs = 21;
// The on/off switch the check boxes of the editor's dialogs draw.
inline constexpr int kEntrySwitch = 332;

class TFEPublicResources {
public:
    // Loads the images from the pack file (the interface pack of the program data for the
    // shared instance).
    explicit TFEPublicResources(const QString& packFile);
    TFEPublicResources(const TFEPublicResources&) = delete;
    TFEPublicResources& operator=(const TFEPublicResources&) = delete;

    base::TDEXImage dexSpeaker;
    base::TDEXImage dexTools;
    base::TDEXImage dexIDs;
    base::TDEXImage dexIndents;
    base::TDEXImage dexTabs;
    base::TDEXImage dexSwitch;
};

// The shared instance, made from InterfacePackPath() on the first call.
TFEPublicResources& PublicResources();

} // namespace lumora::editor
