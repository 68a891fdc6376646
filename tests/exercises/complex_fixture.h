#pragma once
// Composite blocks laid out by hand from the byte layout (complex_model.h), for the model,
// control and holder tests.
#include "base/image/dib_object.h"
#include "exercises/complex_model.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

namespace lumora::exercises::fixture {

inline QByteArray le16(std::uint16_t v) { return QByteArray() + char(v & 0xFF) + char(v >> 8); }
inline QByteArray le32(std::uint32_t v) { return le16(std::uint16_t(v)) + le16(std::uint16_t(v >> 16)); }

inline QByteArray DexRecordOf(const QImage& picture)
{
    base::TDibObject dib;
    dib.AssignBitmap(picture);
    QByteArray out;
    dib.SaveDexToBuffer(out, 100);
    return out;
}

inline QByteArray Record(TExerComplexItemType kind, int l, int t, int r, int b, int data, const QString& text)
{
    QByteArray rec = QByteArray(1, char(kind)) + le32(std::uint32_t(l)) + le32(std::uint32_t(t))
        + le32(std::uint32_t(r)) + le32(std::uint32_t(b)) + le32(std::uint32_t(data));
    if (text.isEmpty())
        return rec + le16(0);
    rec += le16(std::uint16_t(text.size() * 2 + 2));
    for (QChar c : text)
        rec += le16(c.unicode());
    return rec + le16(0);
}

// Header, family, one DEX record as the picture (form 0), then the item records.
inline QByteArray ComplexBlock(const char* signature, const QByteArray& picture, const QByteArray& items, int count,
                               int scale = 1, int fontSize = 14)
{
    const QByteArray family = QByteArray("Arial") + '\0';
    QByteArray b = QByteArray(signature, 5) + '\0';
    b += le32(std::uint32_t(23 + family.size() + picture.size() + items.size()));
    b += le32(std::uint32_t(picture.size()));
    b += le16(std::uint16_t(count));
    b += char(5); // style
    b += le16(std::uint16_t(fontSize));
    b += le16(std::uint16_t(family.size()));
    b += char(0); // one DEX record
    b += char(scale);
    return b + family + picture + items;
}

} // namespace lumora::exercises::fixture
