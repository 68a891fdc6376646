#pragma once
// Character formats. TFontItem is one entry of a document's character-format table: the
// stored TCharFormat with a ready font from the document's font engine (a bitmap font when
// the document draws with them and one exists for the face, else a system font), its
// metrics in document units (layout pixels at scale 1) and its measuring and drawing.
// TEditorFonts is the table: entry 0 is the default format, at most 128 entries (the 7
// index bits of a format byte), lookup, sharing, merging and renumbering on the index bits
// (bit 7, the mark, is carried), and the stored section of 84-byte records.
//
// The table is never empty: Clear and the loaders leave the default entry (a loader given
// 0 records makes it). A full table answers 128 from the lookups; the operations that
// write format bytes never write an index the table does not hold.
//
// Fonts are built from the height clamped to 1 .. 1000 points; the record keeps its
// stored value. Main thread only (the justification state is process-wide).
// Nothing here throws.

#include "editor/model/font_engine.h"
#include "editor/model/records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace lumora::base {
class TCanvas;
}

namespace lumora::editor {

class TEditorInfo;
class TFontItem;

inline constexpr int kMaxFormats = 128;
inline constexpr int kMinFontPoints = 1;
inline constexpr int kMaxFontPoints = 1000;

using TFEFontCreateFontEvent = std::function<void(void* sender, TCharFormat* format, TFontItem* item)>;

// Sets the process-wide justification of the next measured or drawn line: extra pixels
// (document units) spread over breaks spaces. (0, 0, 1) switches it off.
void SetTextJustification(int extra, int breaks, float scale);
// The extra width per space of the system-font path (document units).
double JustificationExtraPerSpace();

class TFontItem {
public:
    explicit TFontItem(const TCharFormat& format); // InitFrom
    explicit TFontItem(const TFontTypeEx& ex);      // Create
    static std::unique_ptr<TFontItem> Read(QIODevice* stream); // null when 84 bytes are not there
    static std::unique_ptr<TFontItem> InitFromText(const QString& text);
    ~TFontItem();
    TFontItem(const TFontItem&) = delete;
    TFontItem& operator=(const TFontItem&) = delete;

    TEditorInfo* EditorInfo = nullptr;
    TFEFontCreateFontEvent FOnCreateFont;
    std::uint8_t CurrentUnderline = 0;
    std::uint32_t CurrentUnderlineColor = 0;

    bool Write(QIODevice* stream) const;
    QString ToText() const;
    TCharFormat GetAttr() const { return FAttributes; }
    TFontTypeEx GetAttrToStdType(TFontTypeEx into = {}) const;
    bool CompareWith(const TFontItem& other) const;
    bool CompareWithAttr(const TCharFormat& f) const;
    void ResetFont(const TCharFormat& f);
    void ReCreateFont();
    void ChangeFontSize(int oldSize, int newSize);
    void ChangeFontName(const TChangeFont& change);
    void EnlargeReduceSize(int delta);
    void Monochrome();

    double CharWidth(QChar ch);
    double TextWidth(const QChar* p, int n);
    double TextWidth(const QString& s) { return TextWidth(s.constData(), int(s.size())); }
    // Draws one run at x with its baseline at y (document units); returns its width. A caller
    // that does not use the width says so (measured false): a run drawn without an underline
    // or a strike-through line is then not measured (measuring shapes the run once more), and
    // the answer is 0.
    double TextOut(base::TCanvas* canvas, const QChar* p, int n, double x, double y, bool measured = true);
    // Draws wrapped lines inside r; returns the total height.
    double DrawText(base::TCanvas* canvas, const QRectF& r, const QChar* p, int n, int alignment);
    void DrawLeader(base::TCanvas* canvas, double x1, double x2, double y, int kind);
    void PreviewFont(base::TCanvas* canvas, double x, double y, const QString& text);

    const TCharFormat& Format() const { return FAttributes; }
    void SetFormat(const TCharFormat& f) { FAttributes = f; }
    double FontHeight() const { return FFontHeight + FAttributes.ftShadow; }
    double Baseline() const { return FBaseline; }
    double Position() const { return ftPosition; }
    double SpaceWidth() const { return FSpaceWidth; }
    double AWidth() const { return FAWidth; }
    double OffsetY() const { return FOffsetY; }
    bool HasBitmapFont() const { return m_bitmap != nullptr; }
    bool HasSystemFont() const { return m_system != nullptr; }
    const TEngineFont* SystemFont() const { return m_system.get(); }
    QString Description() const;
    QString EnglishDescription() const;
    std::uint32_t Color() const { return FAttributes.ftColor; }
    void SetColor(std::uint32_t c);
    std::uint32_t TextColor() const { return FTextColor; }
    void SetTextColor(std::uint32_t c);
    std::int32_t EmSize() const { return FEmSize; }
    const QString& EmFontname() const { return FEmFontname; }
    std::uint32_t EmColor() const { return FEmColor; }

    std::uint16_t FOpacity = 100;
    bool FBackgroundOpaque = false;
    std::uint32_t FBackgroundColor = 0xFFFFFF;

private:
    void initCommon();
    double scale() const;
    double sysWidth(QStringView s) const;
    double measureWordByWord(const QChar* p, int n) const;
    int findBreak(const QChar* p, int n, const QRect& r);
    QString describe(bool english) const;

    TCharFormat FAttributes;
    std::int32_t FEmSize = 0;
    QString FEmFontname;
    std::uint32_t FEmColor = 0;
    double ftPosition = 0;
    double FFontHeight = 0;
    double FBaseline = 0;
    double FOffsetY = 0;
    double FSpaceWidth = 0; // scaled pixels
    double FAWidth = 0;     // scaled pixels
    std::uint32_t FTextColor = 0;
    base::TAlphaColor m_layoutColor = 0xFF000000u;
    std::unique_ptr<TEngineFont> m_system;
    std::unique_ptr<TEngineBitmapFont> m_bitmap;
};

class TEditorFonts {
public:
    explicit TEditorFonts(TEditorInfo* info) : EditorInfo(info) {}
    TEditorFonts(const TEditorFonts&) = delete;
    TEditorFonts& operator=(const TEditorFonts&) = delete;

    std::vector<std::unique_ptr<TFontItem>> List;
    TFEFontCreateFontEvent FOnCreateFont;
    TEditorInfo* EditorInfo;

    int Count() const { return int(List.size()); }
    std::uint32_t Size() const { return std::uint32_t(Count()) * kCharFormatSize; }

    // Frees every entry and makes the default entry again.
    void Clear();
    void CreateDefaultFont();
    void SetDefaultFormat(const TCharFormat& f);
    int Add(std::unique_ptr<TFontItem> item);
    int GetCompatibleFont(const TCharFormat& f) const;
    int AddFontFormat(const TCharFormat& f);
    int SearchFont(const TCharFormat& f);
    int GetFormat(int current, const TCharFormat& f);
    bool OtherUseFont(int index) const;
    void ChangeFontSize(int oldSize, int newSize);
    void ChangeFontName(const TChangeFont& change);
    void EnlargeReduceSize(int delta);
    void Monochrome();
    // Every character first..last (inclusive) but CR, LF, U+0000 and U+0001 gets index;
    // nothing for an index the table does not hold or a byte cannot (128 and above).
    void SetFormatChars(std::int64_t first, std::int64_t last, int index);
    QByteArray SaveToBytes() const;
    bool SaveToStream(QIODevice* stream) const;
    // Replaces the table by count records at offset; the offset after them, or -1 (table
    // unchanged) when the block does not hold them. Count 0 leaves the default entry.
    qint64 LoadFrom(QByteArrayView block, qint64 offset, int count);
    bool Read(QIODevice* stream, int count);
    void RecreateFonts();
    void DeleteFormat(int index);
    void RemoveSames();
    int FontIDOfName(const QString& name) const;
    TFontItem* GetFormatItem(int index) const;
    std::uint32_t GetFontColor(int index) const;
    void SetFontColor(int index, std::uint32_t color);

private:
    void bind(TFontItem& item, bool hook);
    bool usedByText(int index) const;
    void replaceAll(std::vector<std::unique_ptr<TFontItem>> items);
};

} // namespace lumora::editor
