/*
 * Converts the property records of captions, text boxes and drawings to packed bytes and back, and
 * makes the defaults for new objects. ToBytes and FromBytes size the buffer through two templates,
 * while WriteTo and ReadFrom hold the field offsets, so a change to one of that pair needs the
 * same change in the other.
 */
#include "editor/dialogs/object_attributes.h"

#include "base/core/bytes.h"

#include <cstring>

namespace lumora::editor {

using base::readI16;
using base::readI32;
using base::readU16;
using base::readU32;
using base::readU8;
using base::writeI16;
using base::writeI32;
using base::writeU16;
using base::writeU32;
using base::writeU8;

namespace {

// Bytes beyond N are ignored. Missing ones read as 0 and not as the member's default: an empty
// array gives a caption with ciTransparent 0, where a new one has 1.
template <class T, int N>
T fromBytes(QByteArrayView bytes)
{
    char buf[N] = {};
    // An empty view may hold a null pointer, which memcpy must not be given even for a length of
    // 0.
    if (!bytes.isEmpty())
        std::memcpy(buf, bytes.data(), std::size_t(std::min<qsizetype>(bytes.size(), N)));
    return T::ReadFrom(buf);
}

// N must cover the last byte WriteTo touches; for a caption that is the byte at 90, hence 91.
template <int N, class T>
QByteArray toBytes(const T& record)
{
    QByteArray out(N, '\0');
    record.WriteTo(out.data());
    return out;
}

// The size is that of the property record, not of the object record being filled here.
TObjectInfo newFloatingInfo(std::uint16_t style, std::uint32_t size)
{
    TObjectInfo info;
    info.oiStyle = style;
    info.oiSize = size;
    info.oiFloated = true;
    info.oiWrapText = true;
    info.oiLayout = 0;
    info.oiMargins = TObjectMargins{};
    return info;
}

} // namespace

TCharFormat DefaultObjectFormat(const QString& family, std::int16_t height)
{
    TCharFormat f;
    f.SetFaceName(family);
    f.ftHeight = height;
    f.ftShadColor = 0x808080;
    f.ftScale = 100;
    return f;
}

void TCaptionInfo::WriteTo(char* p) const
{
    writeU16(p, ciText);
    ciFormat.WriteTo(p + 2);
    writeU32(p + 86, ciBackground);
    writeU8(p + 90, ciTransparent);
}

TCaptionInfo TCaptionInfo::ReadFrom(const char* p)
{
    TCaptionInfo c;
    c.ciText = readU16(p);
    c.ciFormat = TCharFormat::ReadFrom(p + 2);
    c.ciBackground = readU32(p + 86);
    c.ciTransparent = readU8(p + 90);
    return c;
}

QByteArray TCaptionInfo::ToBytes() const { return toBytes<kCaptionInfoSize>(*this); }
TCaptionInfo TCaptionInfo::FromBytes(QByteArrayView bytes) { return fromBytes<TCaptionInfo, kCaptionInfoSize>(bytes); }

void TTextInfo::WriteTo(char* p) const
{
    tiFormat.WriteTo(p);
    writeU32(p + 84, tiBackground);
    writeU8(p + 88, tiFill);
    writeI16(p + 89, tiFrame);
    // Offset 91 is not a multiple of 4, so the colour goes through the byte helper and not through
    // a cast pointer.
    writeU32(p + 91, tiFrameColor);
    writeU8(p + 95, tiAlignment);
}

TTextInfo TTextInfo::ReadFrom(const char* p)
{
    TTextInfo t;
    t.tiFormat = TCharFormat::ReadFrom(p);
    t.tiBackground = readU32(p + 84);
    t.tiFill = readU8(p + 88);
    t.tiFrame = readI16(p + 89);
    t.tiFrameColor = readU32(p + 91);
    t.tiAlignment = readU8(p + 95);
    return t;
}

QByteArray TTextInfo::ToBytes() const { return toBytes<kTextInfoSize>(*this); }
TTextInfo TTextInfo::FromBytes(QByteArrayView bytes) { return fromBytes<TTextInfo, kTextInfoSize>(bytes); }

// The one-byte style puts both directions at odd offsets, 1 and 5, so the record cannot be
// overlaid with a plain struct.
void TDrawingInfo::WriteTo(char* p) const
{
    writeU8(p, diStyle);
    writeI32(p + 1, diDirectionX);
    writeI32(p + 5, diDirectionY);
    writeU16(p + 9, diWidth);
    writeU32(p + 11, diLineColor);
    writeU32(p + 15, diFillColor);
    writeU8(p + 19, diOutline);
    writeU8(p + 20, diFill);
}

TDrawingInfo TDrawingInfo::ReadFrom(const char* p)
{
    TDrawingInfo d;
    d.diStyle = readU8(p);
    d.diDirectionX = readI32(p + 1);
    d.diDirectionY = readI32(p + 5);
    d.diWidth = readU16(p + 9);
    d.diLineColor = readU32(p + 11);
    d.diFillColor = readU32(p + 15);
    d.diOutline = readU8(p + 19);
    d.diFill = readU8(p + 20);
    return d;
}

QByteArray TDrawingInfo::ToBytes() const { return toBytes<kDrawingInfoSize>(*this); }
TDrawingInfo TDrawingInfo::FromBytes(QByteArrayView bytes) { return fromBytes<TDrawingInfo, kDrawingInfoSize>(bytes); }

// Uses the same constant as ToBytes, so oiSize and the length of the stored record agree.
TObjectInfo NewCaptionObjectInfo() { return newFloatingInfo(osCaption, kCaptionInfoSize); }
TObjectInfo NewTextboxObjectInfo() { return newFloatingInfo(osTextBox, kTextInfoSize); }

} // namespace lumora::editor
