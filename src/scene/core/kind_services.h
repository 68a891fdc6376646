#pragma once
// What the scene's drawing and text services for scripts ask of particular kinds, beside
// kind_caps.h. An object offers one by overriding its getter on TDGObjBase (the base offers
// none); the scene tries them in a fixed order where several could apply. A target that
// offers none of what an operation needs is ignored. Nothing here throws.

#include "base/core/general_types.h"

#include <QString>

namespace lumora::base {
class TDibFont;
}

namespace lumora::scene {

class TDGObjBase;
class TPathItemList;

// The background (0): a canvas of its own with a pen.
class TPenTargetKind {
public:
    virtual ~TPenTargetKind() = default;
    virtual void MoveTo(float x, float y) = 0;
    virtual void LineTo(float x, float y) = 0;
    // The rectangle from the pen to the point, as given (not put in order).
    virtual void BarTo(float x, float y) = 0;
    virtual void EllipseTo(float x, float y) = 0;
    virtual void SetGraphAttr(base::TColor color, int width) = 0;
    // Its canvas back to its colour.
    virtual void Clear() = 0;
    // Stamps object onto its canvas; the flag's meaning is the kind's.
    virtual void DrawObject(TDGObjBase& object, bool flag) = 0;
};

// Sprites, the extended sprite and button, the path mover: objects a script sends somewhere.
class TMoverKind {
public:
    virtual ~TMoverKind() = default;
    // Starts moving straight to the point; false for a kind that moves only along paths.
    virtual bool MoveTo(float x, float y) = 0;
    // Starts moving along a path to the point.
    virtual void PathTo(float x, float y) = 0;
    // The path mover's drawn points, which other objects may take as their path; null for
    // the kinds that draw none.
    virtual const TPathItemList* MoverPoints() const { return nullptr; }
};

// Sprites (12, 26) and dialogs (35): a numbered run of frames or items.
class TFramesKind {
public:
    virtual ~TFramesKind() = default;
    // Sprites count frames: a first frame of 0 or less means their current frame and a last
    // of 0 or less frame 1. Dialogs answer false and take the numbers as given.
    virtual bool CountsFrames() const = 0;
    virtual int CurrentFrame() const { return 1; }
    // The frame the sprite's own numbering starts from (0 or less: none).
    virtual int SourceFrame() const { return 0; }
    // Plays from first to last from the start; the kind keeps both within its frames.
    virtual void PlayFrames(int first, int last) = 0;
};

// The system font of a label or text field (a text field never underlines).
struct TTextFontSettings {
    QString Name;
    int Size = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    base::TColor Color = 0;
};

// The colours and layers the bitmap-font object puts into its font before it writes.
struct TFontLayers {
    base::TColor FontColor = 0;
    bool Outline = false;
    base::TColor OutlineColor = 0;
    bool Shadow = false;
    base::TColor ShadowColor = 0;
};

// The bitmap-font object (40), labels (30) and text fields (31).
class TFontSourceKind {
public:
    virtual ~TFontSourceKind() = default;
    // True for the bitmap-font object: it is activated (which loads its font) before every
    // use and always writes with its bitmap font.
    virtual bool IsFontObject() const = 0;
    // The bitmap font it holds now; null when it has none (yet).
    virtual base::TDibFont* Font() = 0;
    // Labels and text fields: whether they measure with a bitmap font, and their system font.
    virtual bool UseDibFont() const { return false; }
    virtual TTextFontSettings SystemFont() const { return {}; }
    // The bitmap-font object's colours and layers.
    virtual TFontLayers Layers() const { return {}; }
};

// List boxes, string lists, path movers, exercise holders, particle systems: the list
// commands of scripts. Each answers false when the kind has no such command.
class TListCommandsKind {
public:
    virtual ~TListCommandsKind() = default;
    virtual bool Clear() { return false; }
    virtual bool DeleteItem(int /*index*/) { return false; }
    virtual bool AddItem(const QString& /*text*/, int /*data*/) { return false; }
    virtual bool Sort() { return false; }
    virtual bool EnableItem(const QString& /*text*/, bool /*enabled*/) { return false; }
};

// List boxes: the icons of numbered items (-1 for none or outside the items).
class TItemIconsKind {
public:
    virtual ~TItemIconsKind() = default;
    virtual int GetItemIcon(int index) const = 0;
    virtual int GetItemTrailIcon(int index) const = 0;
};

// The table object: records added to its table file.
class TTableCommandsKind {
public:
    virtual ~TTableCommandsKind() = default;
    // Whether its table file is open.
    virtual bool TableOpen() const = 0;
    virtual void AppendBlank() = 0;
    virtual void InsertBlank() = 0;
    virtual void Flush() = 0;
};

} // namespace lumora::scene
