#pragma once
// TDGObjDraw, object kind 1 of a scene: the plain picture. It shows one image of the scene's
// image table once, or tiled Repeat times side by side (Orient 0) or one below the other (any
// other Orient). Beyond the object base it keeps:
//   - AutoDie: while the object is hidden or off the view it gives its image entry's pixels
//     back to the scene (the entry stays, and the next draw on the view loads them again);
//     nothing is given back while the scene is being designed;
//   - a collision rectangle inset from the object's edges by four margins;
//   - a hit test that counts only pixels whose alpha is not 0 (an image without an alpha
//     plane is solid everywhere inside it).
//
// The stored record is the base's (scene_object.h); the kind adds these property-text lines
// after the base's, each ended by CR:
//   "AutoDie:"  "1" or "0"
//   "Repeat:"   decimal; a text that is no integer reads 1; kept as written (0 or less draws
//               the image once), within the 16-bit range
//   "Orient:"   decimal; a text that is no integer reads 10 (vertical); kept within 0..255,
//               a value other than 0 staying other than 0
//   "MarginLeft:", "MarginTop:", "MarginRight:", "MarginBottom:"  decimal; no integer reads 0
// A script's Repeat of 0 or less becomes 1 and resizes the object to its tiles.
//
// The hit test wraps a point into one tile along the tiling direction and mirrors it inside
// the image by the flips (width - 1 - x, the rule by which the image is drawn). An image of
// zero width or height is never hit. Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <cstdint>

namespace lumora::scene {

inline constexpr int kPictureKindCode = 1;

class TDGObjDraw : public TDGObjBase {
public:
    TDGObjDraw();

    void CopyFrom(const TDGObjBase& source) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;
    QRectF CollidedRect() const override;
    bool IsSolidAt(float x, float y) const override;
    QRect SolidBounds() const override;
    bool HasPlainMask() const override { return false; }
    // Gives the image back (AutoDie outside design mode, with an image held); the scene's
    // drawing pass calls it for a picture it skips as hidden or off the view.
    void ReleaseResource() override;

    void SetRepeat(int n);
    void SetOrient(int orient);
    // The object's size from its tiles: nothing without a (non-empty) image.
    void UpdateSize();

    bool Vertical() const { return FOrient != 0; }

    bool FAutoDie = false;
    std::int16_t FRepeat = 1;
    std::uint8_t FOrient = 0;
    // Insets from the left, top, right and bottom edges (Left, Top, Right, Bottom).
    std::int32_t FMarginLeft = 0, FMarginTop = 0, FMarginRight = 0, FMarginBottom = 0;

private:
    // One tile with its top-left at (x, y); nothing when it lies off the drawing surface.
    void DrawOriginDib(base::TDGDibContext& context, float x, float y) const;
};

// The registry entry of kind 1.
KindInfo PictureKindInfo();

} // namespace lumora::scene
