#pragma once
// A bitmap font in memory: the header of a ".dfu" file, its glyph images and a small cache
// of tinted copies of the main image. It measures and draws text glyph by glyph onto a
// canvas, in any colour, with optional shadow and outline layers, opacity, underline and
// strike-out, super- and subscript scaling and justification of spaces, and composes the
// accented Vietnamese letters from a base glyph and a tone accent.
//
// Glyph images are black ink (alpha = coverage); a new text colour is a tinted copy of the
// main image, cached for the last nine colours.
//
// Error model: nothing throws. Readers return false and leave the font empty (or, for
// ReloadFromStream, unchanged); LastError() tells why.

#include "base/font/font_file.h"
#include "base/core/general_types.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class QIODevice;

namespace lumora::base {

class TCanvas;

enum TDibFontDrawTextOption : std::uint8_t {
    dtoLeft,
    dtoCenter,
    dtoRight,
    dtoTop,
    dtoVCenter,
    dtoBottom,
    dtoWordBreak,
    dtoCalculate,
    dtoBaseline,
};

// A 16-bit set of TDibFontDrawTextOption, bit i for the i-th member.
struct TDibFontDrawTextOptions {
    std::uint16_t Bits = 0;

    constexpr TDibFontDrawTextOptions() = default;
    constexpr TDibFontDrawTextOptions(std::initializer_list<TDibFontDrawTextOption> list)
    {
        for (TDibFontDrawTextOption o : list)
            Bits = std::uint16_t(Bits | (1u << o));
    }
    constexpr bool Has(TDibFontDrawTextOption o) const { return (Bits >> o) & 1u; }
    constexpr void Include(TDibFontDrawTextOption o) { Bits = std::uint16_t(Bits | (1u << o)); }
    constexpr void Exclude(TDibFontDrawTextOption o) { Bits = std::uint16_t(Bits & ~(1u << o)); }
    constexpr bool operator==(const TDibFontDrawTextOptions&) const = default;
};

// The counters that spread extra pixels over the spaces of a line. The first four are the
// bitmap fonts', the others the canvas's for system fonts.
struct TTextJustificationInfo {
    std::int32_t dfJustifyAdd = 0;             // added to every space
    std::int32_t dfJustifyError = 0;
    std::int32_t dfJustifyRunning = 0;         // spaces still to draw one pixel wider
    std::int32_t dfJustifyRunningGetWidth = 0; // the same count for measuring
    std::int32_t JustifyAdd = 0;
    std::int32_t JustifyError = 0;
    std::int32_t JustifyRunning = 0;
    std::int32_t JustifyRunningGetWidth = 0;
};

// The record every new font reads its justification from.
TTextJustificationInfo& SharedJustificationInfo();

// The dashes a line may break after (hyphen-minus, en dash, em dash), in bitmap-font text
// and in markup alike.
constexpr bool IsBreakDash(char16_t c) { return c == u'-' || c == 0x2013 || c == 0x2014; }

// The request the font manager last answered with this font.
struct TDibFontInfo {
    QString dfiName; // at most 255 UTF-16 units
    std::int32_t dfiSize = 0;
    bool dfiBold = false;
    bool dfiItalic = false;
    bool dfiUnderline = false;
    bool dfiInfoIsValid = false;
};

// One tinted copy of the main image.
class TDibFontColorItem {
public:
    TDibFontColorItem(TColor color, QImage bitmap);
    ~TDibFontColorItem();
    TDibFontColorItem(const TDibFontColorItem&) = delete;
    TDibFontColorItem& operator=(const TDibFontColorItem&) = delete;

    bool IsColor(TColor c) const { return FColor == c; }
    void Clear() { FBitmap = QImage(); }
    // A new bitmap of the same size, tinted from source with FColor.
    void RebuildFrom(const QImage& source);
    // Saves the bitmap as SpecName + ".png" in folder, frees it and remembers the file.
    void SaveCache(const QString& folder);
    // Without a bitmap and when the remembered file exists: loads it and deletes the file.
    void LoadCache(const QString& folder);

    QImage& Bitmap() { return FBitmap; }
    const QImage& Bitmap() const { return FBitmap; }

    TColor FColor;
    QString FCacheFile;
    QString SpecName;

private:
    QImage FBitmap;
};

class TDibFont {
public:
    TDibFont();
    ~TDibFont();
    TDibFont(const TDibFont&) = delete;
    TDibFont& operator=(const TDibFont&) = delete;

    // ---- files ----
    bool LoadFromStream(QIODevice* stream);
    // The same read, keeping the previous images until the new ones are in; the three colours
    // are reset to black.
    bool ReloadFromStream(QIODevice* stream);
    bool LoadFromFile(const QString& fileName);
    // Loads a font held in memory (a whole ".dfu" file).
    bool LoadFromBuffer(const QByteArray& bytes);
    bool SaveToFile(const QString& fileName) const;
    // The bytes SaveToFile writes; empty when the font has no main image.
    QByteArray SaveToBuffer() const;
    // The family name of the font at the stream's position; the stream is left after the
    // header. Empty for an unknown identifier or a short stream.
    static QString GetFontname(QIODevice* stream);
    // Replace an image by a picture file of black ink on white paper.
    void LoadFontImage(const QString& fileName);
    void LoadOutlineImage(const QString& fileName);
    void LoadShadowImage(const QString& fileName);
    const QString& LastError() const { return FLastError; }

    // ---- text ----
    float WriteText(const QChar* text, int count, TCanvas* canvas, float x, float y);
    float WriteText(const QString& text, TCanvas* canvas, float x, float y)
    {
        return WriteText(text.constData(), int(text.size()), canvas, x, y);
    }
    float DrawText(TCanvas* canvas, const QRectF& rect, const QChar* text, int count,
                   TDibFontDrawTextOptions options);
    float DrawText(TCanvas* canvas, const QRectF& rect, const QString& text,
                   TDibFontDrawTextOptions options)
    {
        return DrawText(canvas, rect, text.constData(), int(text.size()), options);
    }
    int CalcText(const QRectF& rect, const QChar* text, int count);
    int CalcText(const QRectF& rect, const QString& text)
    {
        return CalcText(rect, text.constData(), int(text.size()));
    }
    float CharWidth(QChar ch);
    float TextWidth(const QChar* text, int count);
    float TextWidth(const QString& text) { return TextWidth(text.constData(), int(text.size())); }
    QString GetWordInText(const QRectF& rect, const QChar* text, int count,
                          TDibFontDrawTextOptions options, QPointF point);
    QString GetWordInText(const QRectF& rect, const QString& text, TDibFontDrawTextOptions options,
                          QPointF point)
    {
        return GetWordInText(rect, text.constData(), int(text.size()), options, point);
    }

    // ---- colours and images ----
    void SetColor(TColor textColor, TColor outlineColor);
    void ChangeColor(TColor c);
    void SetFontImage(const QImage& bitmap);
    void Clean();
    void ClearCaches();
    void SaveCaches(const QString& folder);
    void LoadCaches(const QString& folder);

    // The main image in the current colour (null when there is none).
    const QImage* FontBitmap() const;
    const QImage* OutlineBitmap() const { return FOImg.isNull() ? nullptr : &FOImg; }
    const QImage* ShadowBitmap() const { return FSImg.isNull() ? nullptr : &FSImg; }
    void SetOutlineBitmap(const QImage& bitmap) { FOImg = bitmap; }
    void SetShadowBitmap(const QImage& bitmap) { FSImg = bitmap; }
    int ColorItemCount() const { return int(FColorItems.size()); }
    const TDibFontColorItem* ColorItem(int i) const;

    int TextHeight() const { return Header.dfHeight + Header.dfExternalLeading; }
    int Baseline() const { return Header.dfBaseline + Header.dfExternalLeading; }
    int ExternalLeading() const { return Header.dfExternalLeading; }
    TColor FontColor() const { return FColor; }
    void SetFontColor(TColor c);
    TColor OutlineColor() const { return FOutlineColor; }
    void SetOutlineColor(TColor c);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor c);
    bool OldVersion() const { return FOldVersion; }
    bool FirstTime() const { return FFirstTime; }
    int ScripMode() const { return FScripMode; }
    void SetScripMode(int mode);
    float Scale() const { return FScale; }
    bool IsColorFont() const { return SpecialFontWithAlpha; }

    // ---- plain fields ----
    TDibFontInfo FontInfo;
    TDibFontFileHeader Header;
    bool Outline = false;
    bool Shadow = false;
    bool SpecialFontWithAlpha = false;
    bool Designing = false;
    TTextJustificationInfo* JustificationInfo;
    std::int32_t Kerning = 0;
    std::int32_t Leading = 0;
    std::int32_t Extra = 0;
    std::uint16_t ShadowOpacity = 100;
    bool Underline = false;
    std::uint16_t UnderlineStyle = 1;
    TColor UnderlineColor = 0;
    std::int32_t StrokeStyle = 0;
    TColor StrokeColor = 0;
    std::int32_t FShadX = 0;
    std::int32_t FShadY = 0;
    TColor BackColor = 0xFFFFFF;
    std::int32_t BkMode = 0;
    std::uint16_t Opacity = 100;
    std::int32_t tmAscent = 0;
    std::int32_t tmDescent = 0;

private:
    bool readFont(QIODevice* stream, bool reload);
    void dropImages();
    void addColorItem(TColor c, QImage bitmap);
    // The channel bits of a usable font with the outline and shadow images it holds.
    std::uint8_t imageChannels() const;
    // The outline or shadow image from a black-on-white picture, in the layer's colour.
    void loadLayerImage(const QString& fileName, QImage& layer, TColor color);
    float drawChar(TCanvas* canvas, const QImage& img, char16_t ch, float x, float y,
                   float opacity);
    float drawGlyph(TCanvas* canvas, const QImage& img, int slot, float x, float y,
                    float opacity, bool base);
    // A glyph's advance in font pixels: a space adds the justification's extra pixels, and
    // one more while running (a countdown of the justification) is above zero.
    float glyphAdvance(int slot, std::int32_t& running) const;
    // The number of characters of the next line (see the line-breaking rules in the .cpp).
    int findLineBreak(const QRectF& rect, const QChar* text, int count);
    float lineX(const QRectF& rect, float lineWidth, TDibFontDrawTextOptions options,
                float rightInset) const;

    bool FFirstTime = true;
    std::vector<std::unique_ptr<TDibFontColorItem>> FColorItems;
    int FCurrent = -1; // the colour item whose bitmap is the main image
    QImage FOImg;
    QImage FSImg;
    TColor FColor = 0;
    TColor FOutlineColor = 0;
    TColor FShadowColor = 0;
    bool FOldVersion = false;
    float FFontScale = 1.0f;
    float FScale = 1.0f;
    int FScripMode = 0;
    float FScriptScale = 1.0f;
    std::uint32_t FSerial;
    QString FLastError;
};

} // namespace lumora::base
