#pragma once
// The engine's shared pictures: the on-screen keyboard's glyphs, the image cursors of the
// player and a star, eleven image lists loaded once from the interface pack. A missing pack,
// or a pack without one of these entries, leaves that image list empty: every user draws
// nothing from an empty list, so the engine runs without its pictures. The pictures are stored
// at kEngineImageScale pixels a unit; Width() and Height() of a list are in units.
//
// Main thread only.

#include "base/imagelist/dex_image.h"

#include <QString>

#include <array>
#include <memory>

namespace lumora::scene {

enum class TEngineImage { Back, Shift, HideKeyboard, CursorNormal, CursorHot, Star,
                          KeyUp, KeyDown, KeyLeft, KeyRight, KeyCtrl };

inline constexpr int kEngineImageCount = int(TEngineImage::KeyCtrl) + 1;

// The interface pack entry that holds each picture, in the order of TEngineImage.
inline constexpr std::array<int, kEngineImageCount> kEngineImageEntries{401, 402, 403, 404, 405, 406,
                                                                        407, 408, 409, 410, 411};

inline constexpr float kEngineImageScale = 2.0f;

class TKivraResource {
public:
    // The pictures of the pack at packFile (the interface pack when none is given).
    explicit TKivraResource(const QString& packFile = QString());
    ~TKivraResource();
    TKivraResource(const TKivraResource&) = delete;
    TKivraResource& operator=(const TKivraResource&) = delete;

    base::TDEXImage& Image(TEngineImage which);
    const base::TDEXImage& Image(TEngineImage which) const;

private:
    std::array<std::unique_ptr<base::TDEXImage>, kEngineImageCount> FImages;
};

// The one set of engine pictures, made from the interface pack on the first call; it lives
// until the program ends.
TKivraResource& GetKivraResource();

} // namespace lumora::scene
