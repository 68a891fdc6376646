#pragma once
// The sprite frame table that may follow a picture record: frames cut from the picture,
// which serves as an atlas, each with where its trimmed pixels sit in the whole frame.

#include "base/core/bytes.h"

#include <QByteArray>
#include <QIODevice>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace lumora::base {

// Stored sizes of the frame table.
inline constexpr std::uint32_t kDexFrameListIdentifier = 0x00DEFDEF;
inline constexpr int kDexFrameListHeaderSize = 4 + 8 + 2 + 4 + 2;
static_assert(kDexFrameListHeaderSize == 20);
inline constexpr int kDexFrameItemFixedSize = 8 + 8 + 8 + 8 + 2;
static_assert(kDexFrameItemFixedSize == 34);

struct TDexFrameItem {
    QPoint Position;   // top-left of the frame's stored pixels inside the picture
    QPoint Offset;     // where those pixels sit inside the whole frame
    QSize Size;        // size of the stored (trimmed) pixels
    QSize OriginSize;  // size of the whole frame
    QPoint flipOffset; // offset of the pixels inside a mirrored frame (always computed)
    QString Name;

    void CalculateFlip();
    // Stored bytes: 34 without a name, 36 + 2 x characters with one.
    int DataSize() const;
    void WriteToBuffer(ByteWriter& out) const;
    // Reads one item; advances by 34 + the stored name byte count. False when it does
    // not fit in the bytes left (the reader is then failed).
    bool ReadFromBuffer(ByteReader& in);
    bool WriteToStream(QIODevice* stream) const;
    bool ReadFromStream(QIODevice* stream);
};

class TDexFrameList {
public:
    int FWidth = 0;  // size of one whole frame
    int FHeight = 0;

    int Count() const { return static_cast<int>(m_items.size()); }
    // Null outside 0..Count - 1.
    TDexFrameItem* GetFrameItem(int index);
    const TDexFrameItem* GetFrameItem(int index) const;
    TDexFrameItem& Add(const TDexFrameItem& item);
    void Clear() { m_items.clear(); }

    // Position and Offset become round(s x v), Size and OriginSize trunc(s x v + 0.5)
    // in single precision, the frame size round(s x v); flip offsets are recomputed.
    void Scale(float s);

    // Bytes of the stored table: 20 + the item sizes.
    int DataSize() const;

    // Append the table; return its bytes (0 when it cannot be stored: over 65535 items, or
    // a name over 32766 characters).
    int SaveToBuffer(QByteArray& out) const;
    int SaveToStream(QIODevice* stream) const;

    // Reads a table. A header with a wrong identifier or header size reads nothing and
    // returns 0 with the reader unmoved. Items that run past the bytes left give -1 (damage).
    // Otherwise returns the bytes read and replaces this table's content.
    int LoadFromBuffer(ByteReader& in);
    // The same from a stream (the 20 header bytes are consumed even when refused).
    int LoadFromStream(QIODevice* stream);

    bool operator==(const TDexFrameList& o) const;

private:
    std::vector<TDexFrameItem> m_items;
};

bool operator==(const TDexFrameItem& a, const TDexFrameItem& b);

} // namespace lumora::base
