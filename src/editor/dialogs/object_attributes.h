#pragma once
// The property records of captions, text boxes and drawings, as their objects store them
// after the 200-byte object record (little-endian, packed, read and written field by field):
//   TCaptionInfo, 91 bytes: 0 ciText u16 (one UTF-16 unit), 2 ciFormat (84-byte character
//     format), 86 ciBackground u32, 90 ciTransparent u8.
//   TTextInfo, 96 bytes: 0 tiFormat (84), 84 tiBackground u32, 88 tiFill u8, 89 tiFrame i16
//     (0 or less: no frame, 1-10 a frame style), 91 tiFrameColor u32, 95 tiAlignment u8
//     (0 left, 1 centre, 2 right, 3 justify).
//   TDrawingInfo, 21 bytes: 0 diStyle u8 (0 line, 1 rectangle, 2 ellipse), 1 diDirection
//     2 x i32 (signed width and height of the drawn box), 9 diWidth u16, 11 diLineColor u32,
//     15 diFillColor u32, 19 diOutline u8, 20 diFill u8.
// Colours have red in the low byte. Booleans keep their stored byte, so a record read and
// written again is the same bytes. FromBytes of a shorter array reads it padded with zeros.
// The defaults are what the object dialogs start a new object with.
//
// Nothing here throws.
#include "editor/model/objects.h"
#include "editor/model/records.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace lumora::editor {

// The character format the caption and text-box dialogs start with: the given family and
// size, black, grey shadow colour, scale 100, every other field 0.
TCharFormat DefaultObjectFormat(const QString& family, std::int16_t height);

struct TCaptionInfo {
    char16_t ciText = u'A';
    TCharFormat ciFormat = DefaultObjectFormat(QStringLiteral("Times New Roman"), 36);
    std::uint32_t ciBackground = 0xFFFFFF;
    std::uint8_t ciTransparent = 1;

    void WriteTo(char* p) const; // kCaptionInfoSize bytes
    static TCaptionInfo ReadFrom(const char* p);
    QByteArray ToBytes() const;
    static TCaptionInfo FromBytes(QByteArrayView bytes);
    bool operator==(const TCaptionInfo&) const = default;
};

struct TTextInfo {
    TCharFormat tiFormat = DefaultObjectFormat(QStringLiteral("Times New Roman"), 14);
    std::uint32_t tiBackground = 0xFFFFFF;
    std::uint8_t tiFill = 1;
    std::int16_t tiFrame = 0;
    std::uint32_t tiFrameColor = 0;
    std::uint8_t tiAlignment = 0;

    void WriteTo(char* p) const; // kTextInfoSize bytes
    static TTextInfo ReadFrom(const char* p);
    QByteArray ToBytes() const;
    static TTextInfo FromBytes(QByteArrayView bytes);
    bool operator==(const TTextInfo&) const = default;
};

struct TDrawingInfo {
    std::uint8_t diStyle = 0;
    std::int32_t diDirectionX = 0;
    std::int32_t diDirectionY = 0;
    std::uint16_t diWidth = 1;
    std::uint32_t diLineColor = 0;
    std::uint32_t diFillColor = 0xFFFFFF;
    std::uint8_t diOutline = 1;
    std::uint8_t diFill = 1;

    void WriteTo(char* p) const; // kDrawingInfoSize bytes
    static TDrawingInfo ReadFrom(const char* p);
    QByteArray ToBytes() const;
    static TDrawingInfo FromBytes(QByteArrayView bytes);
    bool operator==(const TDrawingInfo&) const = default;
};

// The object records new objects of the dialogs start with (all four margins 2).
// A caption: style 6, size 91, floating, wrapping, at the left.
TObjectInfo NewCaptionObjectInfo();
// A text box: style 9, size 96, floating, wrapping, at the left.
TObjectInfo NewTextboxObjectInfo();

} // namespace lumora::editor
