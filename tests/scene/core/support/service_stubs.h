#pragma once
// Stub kinds with the capabilities the scene's script services use: a background recording
// its pen calls, sprites with frame clamps and a source frame, a path mover, a dialog that
// plays items, a list box with icons and list commands, a string list, a table object, the
// bitmap-font object (a synthetic font with fixed glyph widths) and labels and text fields
// with font settings.

#include "base/font/dib_font.h"
#include "font/font_fixtures.h"
#include "scene/core/kind_services.h"
#include "scene/core/support/more_stub_kinds.h"

#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <map>
#include <memory>

namespace lumora::scene::test {

inline constexpr int kSpriteExKind = 26;
inline constexpr int kLabelKind = 30;
inline constexpr int kTextFieldKind = 31;
inline constexpr int kPathMoverKind = 45;
inline constexpr int kTableKind = 38;
inline constexpr int kFontKind = 40;
inline constexpr int kStringListKind = 63;

// Every call a stub takes, as "Name args" lines.
struct TCallLog {
    QStringList Calls;
    template <typename... A>
    void Add(const char* name, A... args)
    {
        QString line = QString::fromLatin1(name);
        ((line += QLatin1Char(' ') + QVariant(args).toString()), ...);
        Calls << line;
    }
};

class TPenBackgroundStub : public TBackgroundStub, public TPenTargetKind, public TCallLog {
public:
    TPenTargetKind* AsPenTarget() override { return this; }
    void MoveTo(float x, float y) override { Add("MoveTo", x, y); }
    void LineTo(float x, float y) override { Add("LineTo", x, y); }
    void BarTo(float x, float y) override { Add("BarTo", x, y); }
    void EllipseTo(float x, float y) override { Add("EllipseTo", x, y); }
    void SetGraphAttr(base::TColor color, int width) override { Add("SetGraphAttr", color, width); }
    void Clear() override { Add("Clear"); }
    void DrawObject(TDGObjBase& object, bool flag) override { Add("DrawObject", object.FName, flag); }
};

// A sprite: frames 1..FrameCount, both ends of a play kept to them.
template <int Code>
class TFramesSpriteStub : public TCodedStub<Code>, public TFramesKind, public TMoverKind, public TCallLog {
public:
    TFramesKind* AsFrames() override { return this; }
    TMoverKind* AsMover() override { return this; }
    bool CountsFrames() const override { return true; }
    int CurrentFrame() const override { return Current; }
    int SourceFrame() const override { return Source; }
    void PlayFrames(int first, int last) override
    {
        Start = std::clamp(first, 1, FrameCount);
        End = std::clamp(last, 1, FrameCount);
    }
    bool MoveTo(float x, float y) override
    {
        Add("MoveTo", x, y);
        return true;
    }
    void PathTo(float x, float y) override { Add("PathTo", x, y); }
    int FrameCount = 10;
    int Current = 3;
    int Source = 0;
    int Start = 0, End = 0;
};

class TPathMoverStub : public TCodedStub<kPathMoverKind>, public TMoverKind, public TListCommandsKind, public TCallLog {
public:
    TMoverKind* AsMover() override { return this; }
    TListCommandsKind* AsListCommands() override { return this; }
    bool MoveTo(float, float) override { return false; }
    void PathTo(float x, float y) override { Add("PathTo", x, y); }
    bool Clear() override
    {
        Add("Clear");
        return true;
    }
};

class TPlayingDialogStub : public TDialogStub, public TFramesKind, public TCallLog {
public:
    TFramesKind* AsFrames() override { return this; }
    bool CountsFrames() const override { return false; }
    void PlayFrames(int first, int last) override { Add("Play", first, last); }
};

// A list of texts with data; the list box adds icons (item index * 10, trail icon + 1).
template <int Code>
class TCommandListStub : public TItemsStub<Code>, public TListCommandsKind, public TCallLog {
public:
    TListCommandsKind* AsListCommands() override { return this; }
    bool Clear() override
    {
        Add("Clear");
        this->Items.clear();
        return true;
    }
    bool DeleteItem(int index) override
    {
        Add("DeleteItem", index);
        return true;
    }
    bool AddItem(const QString& text, int data) override
    {
        Add("AddItem", text, data);
        this->Items.push_back(text);
        return true;
    }
    bool Sort() override
    {
        Add("Sort");
        return true;
    }
};

class TIconListBoxStub : public TCommandListStub<kListBoxKind>, public TItemIconsKind {
public:
    TItemIconsKind* AsItemIcons() override { return this; }
    int GetItemIcon(int index) const override { return index * 10; }
    int GetItemTrailIcon(int index) const override { return index * 10 + 1; }
};
using TStringListStub = TCommandListStub<kStringListKind>;

class TTableStub : public TCodedStub<kTableKind>, public TFieldsKind, public TTableCommandsKind, public TCallLog {
public:
    TFieldsKind* AsFields() override { return this; }
    TTableCommandsKind* AsTableCommands() override { return this; }
    std::optional<QString> GetField(const QString& name) const override
    {
        const auto it = Fields.find(name);
        return it == Fields.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    bool SetField(const QString& name, const QString& value) override
    {
        if (!Fields.count(name))
            return false;
        Fields[name] = value;
        return true;
    }
    bool TableOpen() const override { return Open; }
    void AppendBlank() override { Add("AppendBlank"); }
    void InsertBlank() override { Add("InsertBlank"); }
    void Flush() override { Add("Flush"); }
    std::map<QString, QString> Fields;
    bool Open = true;
};

// The bitmap-font object: its synthetic font (glyph widths 2 + code % 7, the space 4, line
// height 10) is loaded when it is activated, unless Loadable is off.
class TFontObjStub : public TCodedStub<kFontKind>, public TFontSourceKind {
public:
    TFontObjStub() { FActive = false; }
    TFontSourceKind* AsFontSource() override { return this; }
    void SetActive(bool value) override
    {
        TDGObjBase::SetActive(value);
        if (value && !FFont && Loadable) {
            auto font = std::make_unique<base::TDibFont>();
            if (font->LoadFromBuffer(fonttest::SyntheticFont().file()))
                FFont = std::move(font);
        }
    }
    bool IsFontObject() const override { return true; }
    base::TDibFont* Font() override { return FFont.get(); }
    TFontLayers Layers() const override { return Look; }
    void DibFontChanged() override { ++FontChanges; }
    TFontLayers Look{0x0000FF, true, 0x00FF00, true, 0x808080};
    bool Loadable = true;
    int FontChanges = 0;

private:
    std::unique_ptr<base::TDibFont> FFont;
};

// A label or text field: with UseDibFont it takes the font of FontSource when told that the
// fonts changed.
template <int Code>
class TTextStub : public TCodedStub<Code>, public TFontSourceKind {
public:
    TFontSourceKind* AsFontSource() override { return this; }
    bool IsFontObject() const override { return false; }
    base::TDibFont* Font() override { return Taken; }
    bool UseDibFont() const override { return UseDib; }
    TTextFontSettings SystemFont() const override
    {
        TTextFontSettings settings = Settings;
        settings.Underline = settings.Underline && Code == kLabelKind;
        return settings;
    }
    void DibFontChanged() override
    {
        ++FontChanges;
        if (UseDib && FontSource) {
            FontSource->SetActive(true);
            Taken = FontSource->Font();
        }
    }
    bool UseDib = false;
    TFontObjStub* FontSource = nullptr;
    base::TDibFont* Taken = nullptr;
    TTextFontSettings Settings{QStringLiteral("DejaVu Sans"), 12, true, false, true, 0x112233};
    int FontChanges = 0;
};
using TLabelStub = TTextStub<kLabelKind>;
using TTextFieldStub = TTextStub<kTextFieldKind>;

} // namespace lumora::scene::test
