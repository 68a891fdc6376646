#pragma once
// Paragraph formats. TParagraphItem wraps one stored TParaFormat (722 bytes) with its
// bullet glyph and its border, bullet and preview drawing; TEditorParagraphs is the
// document's table (entry 0 the default, at most 128 entries) with the navigation by text
// index: a paragraph runs from the character after the previous CR LF (or index 0) to its
// CR, or to the terminator for the last one; the byte of that CR (or terminator) is its
// format index and bits 0-1 of the byte after it its alignment. An LF belongs to the CR
// before it. Positions are 32-bit.
//
// Stored doubles are kept as read (a record round-trips byte for byte) and sanitised where
// layout and drawing use them: a non-finite inch value is 0, inch values are held to
// +-100. The table is never empty; a full table answers Count() from the lookups and
// SetParaAttr never writes an index the table does not hold.
//
// Bullet glyphs come from the symbol glyph table through a factory the program registers
// at start-up (SetBulletGlyphFactory, or UseGlyphTableBullets for the program's own table);
// without one, bullets are not drawn.
// Main thread only. Nothing here throws.

#include "editor/model/records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;

namespace lumora::base {
class TCanvas;
}

namespace lumora::editor {

class TEditorInfo;
struct TLineInfo;

// The glyph of a symbol-table number at a point size as a filled outline, or nothing.
using TBulletGlyphFactory = std::function<std::optional<QPainterPath>(int glyph, float size)>;
void SetBulletGlyphFactory(TBulletGlyphFactory factory);
// Registers the program's glyph table (the equation editor's symbols) as the bullet glyphs.
void UseGlyphTableBullets();

// An inch value as layout uses it: finite and within +-100.
double SafeInches(double v);

class TParagraphItem {
public:
    // A new format with new-format defaults for everything but the four parts given.
    TParagraphItem(const TIndent& indent, std::uint8_t alignment, const TBorder& border, std::uint32_t shading);
    explicit TParagraphItem(const TParaFormat& f); // InitFrom
    static std::unique_ptr<TParagraphItem> Read(QIODevice* stream);
    static TParaFormat DefaultFormat();

    TEditorInfo* EditorInfo = nullptr;

    bool Write(QIODevice* stream) const;
    bool CompareWith(const TParagraphItem& other) const;
    bool SameAs(const TParaFormat& f) const;
    void EnlargeReduceSize(int delta);
    void Monochrome();
    void GrayScale();
    void Scale(double factor);
    void ScaleTabs(double factor);
    void DrawBullet(base::TCanvas* canvas, double lineHeight, double x, double y);
    void DrawBullet(base::TCanvas* canvas, const TLineInfo& line, double top);
    void DrawParaBorder(base::TCanvas* canvas);
    void PreviewPara(base::TCanvas* canvas, const QRectF& r, double divisor);

    const TParaFormat& Format() const { return FAttributes; }
    void SetFormat(const TParaFormat& f);
    const TParaFormat& OriginFormat() const { return FOriginAttributes; }
    std::uint32_t Shading() const { return FAttributes.ptShading; }
    void SetShading(std::uint32_t c) { FAttributes.ptShading = c; }
    const TBorder& Border() const { return FAttributes.ptBorder; }
    void SetBorder(const TBorder& b);
    const TIndent& Indent() const { return FAttributes.ptIndent; }
    std::uint8_t Alignment() const { return FAttributes.ptAlign; }
    bool HasBorder() const { return FHasBorder; }
    QString Description() const;
    QString EnglishDescription() const;
    std::uint32_t EmShading() const { return FEmShading; }
    std::uint32_t EmBulletColor() const { return FEmBulletColor; }
    const TBorder& EmBorder() const { return FEmBorder; }
    std::uint32_t EmLineSpacing() const { return FEmLineSpacing; }
    // The bullet glyph as drawn (made on first use), or nothing.
    const QPainterPath* BulletGlyph();

private:
    double scale() const;
    void updateHasBorder();
    QString describe(bool english) const;

    TParaFormat FAttributes;
    TParaFormat FOriginAttributes{};
    bool FHasBorder = false;
    std::optional<QPainterPath> FBullet;
    bool FBulletTried = false;
    std::uint32_t FEmShading = 0;
    std::uint32_t FEmBulletColor = 0;
    TBorder FEmBorder;
    std::uint32_t FEmLineSpacing = 0;
};

class TEditorParagraphs {
public:
    explicit TEditorParagraphs(TEditorInfo* info) : EditorInfo(info) {}
    TEditorParagraphs(const TEditorParagraphs&) = delete;
    TEditorParagraphs& operator=(const TEditorParagraphs&) = delete;

    std::vector<std::unique_ptr<TParagraphItem>> List;
    TEditorInfo* EditorInfo;

    int Count() const { return int(List.size()); }
    std::uint32_t Size() const { return std::uint32_t(Count()) * kParaFormatSize; }

    // Frees every entry and makes the default entry again.
    void Clear();
    void CreateDefaultPara();
    int Add(std::unique_ptr<TParagraphItem> item);
    int AddParaFormat(const TParaFormat& f);
    // The first entry SameAs f, or -1.
    int FindParaFormat(const TParaFormat& f) const;
    // As AddParaFormat, but never takes over an entry (an unused one included): for callers
    // that map several formats before any paragraph of the text uses them.
    int AppendParaFormat(const TParaFormat& f);
    int GetFormat(int current, const TParaFormat& f);
    TParagraphItem* GetFormatItem(int index) const;
    TParagraphItem* GetParaOfIndex(std::int64_t i);
    TParagraphItem* GetParaInfo(std::int64_t i, bool first);
    int GetPrevParaIndex(std::int64_t i) const;
    int GetNextParaIndex(std::int64_t i) const;
    std::uint32_t StartParaIndex(std::int64_t i) const;
    std::uint32_t EndOfParaIndex(std::int64_t i) const;
    // The paragraph end (CR or terminator) at or after i.
    std::uint32_t ParaEndAt(std::int64_t i) const;
    std::uint8_t GetParaAttr(std::int64_t i);
    void SetParaAttr(std::int64_t i, std::uint8_t b);
    std::uint16_t GetParaWord(std::int64_t i) const;
    void SetParaWord(std::int64_t i, std::uint16_t w);
    std::uint8_t GetParaAlign(std::int64_t i) const;
    void SetParaAlign(std::int64_t i, std::uint8_t a);
    std::uint32_t GetParaColor(int index) const;
    void SetParaColor(int index, std::uint32_t color);
    void EnlargeReduceSize(int delta);
    void Monochrome();
    void GrayScale();
    void Scale(double factor);
    void ScaleTabs(double factor);
    QByteArray SaveToBytes() const;
    bool SaveToStream(QIODevice* stream) const;
    // Replaces the table by count records at offset; the offset after them, or -1 (table
    // unchanged) when the block does not hold them. Count 0 leaves the default entry.
    qint64 LoadFrom(QByteArrayView block, qint64 offset, int count);
    bool Read(QIODevice* stream, int count);
    void DeleteFormat(int index);
    void RemoveSames();

private:
    bool sharedOutside(int current) const;
    // The adding steps of a lookup that found nothing; reuse takes over an unused entry.
    int addSteps(const TParaFormat& f, bool reuse);
    bool usedByText(int index) const;
    void replaceAll(std::vector<std::unique_ptr<TParagraphItem>> items);
};

} // namespace lumora::editor
