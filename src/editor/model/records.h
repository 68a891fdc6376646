#pragma once
// The fixed records of a document as they are stored: the 84-byte character format, the
// 722-byte paragraph format with its indents, border edges, bullet and 51 tab stops, and
// the 268-byte hyperlink record. All numbers little-endian, no padding. Records are never
// cast from bytes: ReadFrom/WriteTo go field by field (base/core/bytes.h), and every
// Boolean of a record is kept as its stored byte so a record round-trips byte for byte.
//
// Also the in-memory exchange records of the character formats (TFontTypeEx, TChangeFont).
// Nothing here throws; ReadFrom takes exactly the record's size in bytes (callers check).

#include "base/core/general_types.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;

namespace lumora::editor {

using base::TColor;

inline constexpr int kCharFormatSize = 84;
inline constexpr int kParaFormatSize = 722;
inline constexpr int kHyperTextInfoSize = 268;
inline constexpr int kTabCount = 51;
inline constexpr int kFaceNameLength = 50; // characters; the field has one more for the NUL

// ftAttr bits.
inline constexpr std::uint8_t kAttrBold = 0x01;
inline constexpr std::uint8_t kAttrItalic = 0x02;
inline constexpr std::uint8_t kAttrHotLink = 0x08;

struct TCharFormat {
    char ftFaceName[kFaceNameLength + 1] = {};
    std::int16_t ftHeight = 0;
    std::uint8_t ftAttr = 0;
    std::uint32_t ftColor = 0;
    std::int16_t ftShadow = 0;
    std::uint32_t ftShadColor = 0;
    std::int16_t ftScale = 0;
    std::int16_t ftScript = 0;
    std::uint16_t ftUnderline = 0;
    std::uint32_t ftUnderlineColor = 0;
    std::uint16_t ftStrikethrough = 0;
    std::uint32_t ftStrikeColor = 0;
    std::int32_t ftReserved = 0;

    // The face name read as text (each byte the character of the same code, at most 50).
    QString FaceName() const;
    // Written through the stored 8-bit code page, cut at its first NUL and at 50 characters.
    void SetFaceName(const QString& name);

    void WriteTo(char* p) const;                // kCharFormatSize bytes
    static TCharFormat ReadFrom(const char* p); // kCharFormatSize bytes
    QByteArray ToBytes() const;
    bool operator==(const TCharFormat&) const = default; // every byte, ftReserved included
};

struct TIndent {
    double inFirst = 0; // inches, relative to the left indent
    double inLeft = 0;
    double inRight = 0;
    bool operator==(const TIndent&) const = default;
};

struct TBorderEdge {
    std::uint8_t beStyle = 0; // low 4 bits the line style, high 4 bits the box flags
    double beSpace = 0;       // points
    std::uint32_t beColor = 0;
    bool operator==(const TBorderEdge&) const = default;
};

// Box flags of beStyle.
inline constexpr std::uint8_t kBorderBox = 0x10;
inline constexpr std::uint8_t kBorderShadow = 0x20;

struct TBorder {
    TBorderEdge btLeft, btTop, btRight, btBottom;
    // Edges in stored order: left, top, right, bottom.
    TBorderEdge& Edge(int i) { return i == 0 ? btLeft : i == 1 ? btTop : i == 2 ? btRight : btBottom; }
    const TBorderEdge& Edge(int i) const
    {
        return i == 0 ? btLeft : i == 1 ? btTop : i == 2 ? btRight : btBottom;
    }
    bool operator==(const TBorder&) const = default;
};

struct TBullet {
    std::uint8_t blPresent = 0;
    char blFaceName[kFaceNameLength + 1] = {};
    std::uint8_t blChar = 0;
    std::int16_t blSize = 0;
    std::uint32_t blColor = 0;
    std::uint8_t blHanging = 0;
    double blIndent = 0; // inches
    QString FaceName() const;
    void SetFaceName(const QString& name);
    bool operator==(const TBullet&) const = default;
};

struct TTab {
    double tbPosition = 0; // inches
    std::uint8_t tbAlign = 0;   // 0 left, 1 centre, 2 right, 3 number, 4 bar
    std::uint8_t tbLeader = 0;  // 0 none, 1 ".", 2 "-", 3 "_"
    std::uint8_t tbDefault = 0; // a default stop, not set by the user
    bool operator==(const TTab&) const = default;
};

using TTabStops = std::array<TTab, kTabCount>;

// Line spacing kinds (low word of ptLineSpacing).
enum : std::uint16_t { lsSingle = 0, lsOneAndHalf = 1, lsDouble = 2, lsAtLeast = 3, lsExactly = 4, lsMultiple = 5 };

struct TParaFormat {
    TIndent ptIndent;
    std::uint8_t ptAlign = 0;
    TBorder ptBorder;
    std::uint32_t ptShading = 0;
    TBullet ptBullet;
    TTabStops ptTabs{};
    std::uint16_t ptBefore = 0;
    std::uint16_t ptAfter = 0;
    std::uint32_t ptLineSpacing = 0;
    std::int32_t ptReserved = 0;

    void WriteTo(char* p) const;                // kParaFormatSize bytes
    static TParaFormat ReadFrom(const char* p); // kParaFormatSize bytes
    QByteArray ToBytes() const;
};

// One hyperlink or comment range as stored (ikEnd included).
struct THyperTextInfo {
    std::int32_t ikStart = 0;
    std::int32_t ikEnd = 0;
    std::int16_t ikData = 0;
    std::uint16_t ikTextSize = 0; // 0 for a hyperlink; 2 x comment length + 2 for a comment
    char ikText[256] = {};        // 8-bit link text, at most 255 characters, NUL-terminated

    QString LinkText() const;
    void WriteTo(char* p) const;
    static THyperTextInfo ReadFrom(const char* p);
    bool operator==(const THyperTextInfo&) const = default;
};

// The exchange form of a character format (in memory only).
struct TFontTypeEx {
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char16_t lfFaceName[32] = {};
    std::uint32_t lfColor = 0;
    std::int32_t lfShadow = 0;
    std::uint32_t lfShadColor = 0;
    std::int32_t lfScale = 0;
    std::int32_t lfScript = 0;
    std::uint8_t lfHotLink = 0;
    std::uint32_t lfUnderlineColor = 0;
    std::uint32_t lfStrikeColor = 0;
};

// A conditional change of face, size and styles over a table of formats; a negative value
// leaves its part unchanged.
struct TChangeFont {
    QString OldName; // at most 128 characters
    QString NewName;
    std::int32_t OldSize = -1;
    std::int32_t Bold = -1;
    std::int32_t Italic = -1;
    std::int32_t Underline = -1;
    bool Redraw = false;
    std::uint32_t UnderlineColor = 0;
    std::int32_t Strikethrough = -1;
    std::uint32_t StrikeColor = 0;
    std::int32_t Size = -1;
};

// The items of a stored format table: count records of RecordSize bytes at offset of the
// block, or of a stream (Item::Read). Nothing when any record is missing, so a table is
// replaced whole or not at all.
template <class Item, class Record, int RecordSize>
std::optional<std::vector<std::unique_ptr<Item>>> ReadTableItems(QByteArrayView block, qint64 offset, int count)
{
    if (offset < 0 || count < 0 || count > 0xFFFF || offset + qint64(count) * RecordSize > block.size())
        return std::nullopt;
    std::vector<std::unique_ptr<Item>> items;
    for (int i = 0; i < count; ++i)
        items.push_back(std::make_unique<Item>(Record::ReadFrom(block.data() + offset + qint64(i) * RecordSize)));
    return items;
}

template <class Item>
std::optional<std::vector<std::unique_ptr<Item>>> ReadTableItems(QIODevice* stream, int count)
{
    if (!stream || count < 0 || count > 0xFFFF)
        return std::nullopt;
    std::vector<std::unique_ptr<Item>> items;
    for (int i = 0; i < count; ++i) {
        auto item = Item::Read(stream);
        if (!item)
            return std::nullopt;
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace lumora::editor
