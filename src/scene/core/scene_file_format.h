#pragma once
// The stored layout of a scene file. All numbers are little-endian; nothing is ever cast to a
// struct, every field goes through base/core/bytes.h.
//
//   header, 45 bytes
//     0   41  signature "kelvandorion Animation", NUL-terminated 8-bit text, the rest 0
//     41   4  version: 0x00080000 or 0x00090000 (the writer writes 0x00090000)
//   information record, 152 bytes (28 in version 0x00080000: offsets 28..151 read as 0)
//     0    4  number of object records
//     4    4  number of image entries
//     8    4  number of sound entries
//     12   2  number of scene macro entries (procedures included), signed
//     14   2  0
//     16   4  marker 2008: a record without it is no scene
//     20   1  EnableSizeX          21  1  EnableSizeY
//     22   2  size of the notes block          24  2  size of the import block (160 or 0)
//     26   1  DisableAutoDrawing   27  1  0
//     28 102  file-name digest: NUL-terminated 8-bit text (32 lower-case hex digits), rest 0
//     130  4  image save quality   134 18  0
//   notes block          (uninterpreted bytes, kept and written back)
//   import block         UTF-16 names separated by ";", up to the first NUL (at most 79)
//   scene size           four 32-bit numbers: scene width, scene height, view width, height
//   image entries        9-byte head (position, size, flags) and content (scene_tables.h)
//   sound entries        u16 N, N + 1 bytes of name field, position, size, flag, data
//   scene macro entries  a code byte, then: 1..10 down key macro, 11..20 up key macro,
//                        30..39, 61, 62 a scene macro, 254 a procedure record, any other
//                        code nothing more
//   object records       16-bit image id, kind byte, the rest as the object base reads it
//
// The stored positions in the entry heads are what the writer computed; a reader uses the
// actual position after each head. Every count and size is checked against the bytes left
// before it is used.

#include "base/core/bytes.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace lumora::scene::scene_file {

inline constexpr char kSignature[] = "kelvandorion Animation";
inline constexpr std::size_t kSignatureField = 41;
inline constexpr std::size_t kVersionOffset = 41;
inline constexpr std::size_t kHeaderSize = 45;

inline constexpr std::size_t kInfoSize8 = 28;
inline constexpr std::size_t kInfoSize9 = 152;
inline constexpr std::uint32_t kMarker = 2008;

inline constexpr std::size_t kInfoObjectCount = 0;
inline constexpr std::size_t kInfoDibCount = 4;
inline constexpr std::size_t kInfoSoundCount = 8;
inline constexpr std::size_t kInfoMacroCount = 12;
inline constexpr std::size_t kInfoMarker = 16;
inline constexpr std::size_t kInfoEnableSizeX = 20;
inline constexpr std::size_t kInfoEnableSizeY = 21;
inline constexpr std::size_t kInfoNotesSize = 22;
inline constexpr std::size_t kInfoImportSize = 24;
inline constexpr std::size_t kInfoDisableAutoDrawing = 26;
inline constexpr std::size_t kInfoDigest = 28;
inline constexpr std::size_t kInfoDigestField = 102;
inline constexpr std::size_t kInfoDigestMaxLength = 50;
inline constexpr std::size_t kInfoSaveQuality = 130;
inline constexpr std::size_t kInfoReservedTail = 18;

inline constexpr std::size_t kImportBlockSize = 160;
inline constexpr int kImportMaxLength = 79;
inline constexpr std::size_t kSceneSizeBytes = 16;

// The least bytes one entry or record can take: the bound a count is checked against.
inline constexpr std::size_t kMinImageEntry = 9;
inline constexpr std::size_t kMinSoundEntry = 11;
inline constexpr std::size_t kMinMacroEntry = 1;
inline constexpr std::size_t kMinObjectRecord = 7;

inline constexpr int kKeyDownFirstCode = 1;   // 1..10: key slot = code
inline constexpr int kKeyUpFirstCode = 11;    // 11..20: key slot = code - 10

static_assert(sizeof(kSignature) - 1 < kSignatureField, "the signature and its NUL fit the field");
static_assert(kVersionOffset == kSignatureField && kVersionOffset + 4 == kHeaderSize, "the header is 45 bytes");
static_assert(kInfoDisableAutoDrawing + 2 == kInfoSize8, "the older record ends before the digest");
static_assert(kInfoDigest == kInfoSize8 && kInfoDigest + kInfoDigestField == kInfoSaveQuality,
              "the digest field lies between the older record and the save quality");
static_assert(kInfoSaveQuality + 4 + kInfoReservedTail == kInfoSize9, "the information record is 152 bytes");
static_assert(kInfoDigestMaxLength < kInfoDigestField, "the digest and its NUL fit the field");
static_assert((kImportMaxLength + 1) * 2 == kImportBlockSize, "79 UTF-16 characters and a NUL fill the block");

// The information record as numbers.
struct TSceneFileInfo {
    std::uint32_t ObjectCount = 0;
    std::uint32_t DibCount = 0;
    std::uint32_t SoundCount = 0;
    std::int16_t MacroCount = 0;
    std::uint32_t Marker = 0;
    bool EnableSizeX = false;
    bool EnableSizeY = false;
    std::uint16_t NotesSize = 0;
    std::uint16_t ImportSize = 0;
    bool DisableAutoDrawing = false;
    QByteArray Digest;
    std::uint32_t SaveQuality = 0;
};

// The header: false when the signature is not the scene file's (any version is handed back).
bool ReadSceneFileHeader(base::ByteReader& in, std::uint32_t& version);
// The information record of that version: false when it does not fit or lacks the marker.
bool ReadSceneFileInfo(base::ByteReader& in, std::uint32_t version, TSceneFileInfo& info);
// Appends the 152-byte record of version 0x00090000 (the marker written whatever info holds).
void WriteSceneFileInfo(QByteArray& out, const TSceneFileInfo& info);

} // namespace lumora::scene::scene_file
