#pragma once
// TDGObjDibFont, object kind 40 of a scene: an invisible object holding one bitmap font for
// the scene's text objects and text services. The font comes from a font file the scene
// names (a single font, or a ".dfp" package whose font the Text property picks by size and
// style, e.g. "14BI"), or, with UseSystem, from the program's font manager by name, size,
// bold and italic (a shared font, handed back when released).
//
// Beyond the object base it keeps these property-text lines, each ended by CR:
//   "Filename:"  the file as the scene names it      "FontColor:", "OColor:", "SColor:" colours
//   "Outline:", "Shadow:", "UseSystem:", "Bold:", "Italic:"  "1" or "0"
//   "Kerning:"   decimal; no integer reads 0          "FontName:" text
//   "Size:"      decimal; no integer reads 10 (a new object has 12)
// Reading a line only stores it; the font is loaded once the whole record is in, and an
// object read from a scene file is active whatever its "Active" line says.
//
// The file is looked for by its name part in the scene's folder, then as named below the
// scene's folder; both go through the scene's path policy for reading. A missing, refused,
// damaged or old-generation file leaves the object without a font and says nothing: text
// objects fall back to the scene's default font.
//
// Whenever a font it held goes (switched off, a reload, a new file or path, or the object
// freed) it tells the scene (DibFontChanged) as the last thing it does, so that no text
// object keeps drawing with a freed font. A text object that is told looks the font object
// up by name and switches it on again; an object being freed is no longer found by name and
// does not switch on again. Main thread only. Nothing throws.

#include "base/core/general_types.h"
#include "scene/core/kind_registry.h"
#include "scene/core/kind_services.h"
#include "scene/core/scene_object.h"

#include <cstdint>
#include <memory>

namespace lumora::base {
class TDibFont;
}

namespace lumora::scene {

inline constexpr int kDibFontKindCode = 40;

class TDGObjDibFont : public TDGObjBase, public TFontSourceKind {
public:
    TDGObjDibFont();
    ~TDGObjDibFont() override;

    void SetActive(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetTextID(const QString& text) override;
    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Draw(base::TDGDibContext&) override {}
    void DibFontChanged() override {}
    // Pushes the kerning into the font; users call it each time they look the object up.
    void Update() override;

    // ---- TFontSourceKind ----
    TFontSourceKind* AsFontSource() override { return this; }
    bool IsFontObject() const override { return true; }
    base::TDibFont* Font() override { return FFont; }
    TFontLayers Layers() const override;

    void SetPath(const QString& path);
    void SetFilename(const QString& name);
    void SetKerning(int kerning);
    void SetUseSystem(bool value);
    void SetFontName(const QString& name);
    // The font's size; the object's own size is the base's SetSize(width, height).
    using TDGObjBase::SetSize;
    void SetSize(int size);
    void SetBold(bool value);
    void SetItalic(bool value);

    // True when the font is the object's own (freed by it), false for a shared font of the
    // font manager.
    bool FromFile() const { return FFromFile; }

    QString FPath;
    QString FFileName;
    base::TColor FFontColor = 0;
    bool FOutline = false;
    base::TColor FOutColor = 0xFFFFFF;
    bool FShadow = false;
    base::TColor FShadColor = 0;
    std::int16_t FKerning = 0;
    bool FUseSystem = false;
    QString FFontname = QStringLiteral("Arial");
    std::int32_t FFontSize = 12;
    bool FFontBold = false;
    bool FFontItalic = false;

private:
    void ReloadFont();
    void LoadFontFile();
    // Frees or hands back the font; true when there was one.
    bool ReleaseFont();
    // Tells the scene that a font it handed out is gone (nothing while a batch of changes
    // holds the news back, or without a scene).
    void TellScene();

    bool FFromFile = true;
    base::TDibFont* FFont = nullptr;
    std::unique_ptr<base::TDibFont> FOwned; // the font when FFromFile
    bool FReading = false;   // inside ReadFromStream: lines are stored only
    bool FLeaving = false;   // being freed: never switched on again
    int FHoldNews = 0;       // SetPath / SetFilename tell the scene once at their end
};

// The registry entry of kind 40.
KindInfo DibFontKindInfo();

} // namespace lumora::scene
