#pragma once
// The two stored forms of a conversation dialogue: the dialogue sound block (the sound track
// with one record per line) and the downloaded dialogue file "LMSpeak" that carries the
// script, the sound block and the pictures.
//
// Dialogue sound block (little-endian, packed):
//   header, 26 bytes (TDialogSoundHeader):
//      0  4  version, written 0x00020000; readers do not look at it
//      4  4  byte size of the sound track that follows the header (0: no track)
//      8  2  number of line records
//     10 16  four reserved 32-bit words, written 0
//   then the track (any sound file the player opens from memory), then the line records,
//   44 bytes each (TDialogSoundInfo), in dialogue order:
//      0  2  role number of the speaker (0: the line belongs to no role)
//      2 26  speaker caption, 8-bit, NUL-terminated, at most 25 characters used
//     28  2  start of the caption range in the script's text     30  2  its length
//     32  2  start of the spoken text in the script's text        34  2  its length
//     36  4  start of the line in the track, ms                   40  4  its end, ms
//   Bytes after the last record are ignored.
//
// Dialogue file (little-endian; header 536 bytes, TSpeakingDialogHeaderFile):
//      0   8  signature: the first 7 bytes are "LMSpeak", the 8th is not examined (written 0)
//      8 512  title, 256 UTF-16 units, ending at the first 0 unit or after 256
//    520   4  script size   524 4  sound size   528 4  picture size   532 4  character pictures
//   then the sections that are not 0 bytes long, one after another in that order: the script
//   (a compressed document block), the sound (a dialogue sound block), the scene picture (an
//   image file) and the character pictures (one multi-frame DEX image, frame k role k + 1).
//
// Both come from a content server or a table written elsewhere, so nothing read is trusted:
// the readers check every declared size against the bytes they have (in 64-bit sums, so no
// size can wrap) before they take anything, and a block or file that declares more than it
// holds is refused whole. What the sections themselves hold is checked by their own readers.
//
// Pure functions on bytes: safe from any thread; nothing throws.

#include "base/core/bytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace lumora::lessons {

inline constexpr std::uint32_t kDialogSoundVersion = 0x00020000u;
inline constexpr int kDialogSoundHeaderSize = 26;
inline constexpr int kDialogSoundInfoSize = 44;
inline constexpr int kDialogTitleBytes = 26;
inline constexpr int kDialogTitleMaxLen = 25;

struct TDialogSoundHeader {
    std::uint32_t dshVersion = kDialogSoundVersion;
    std::uint32_t dshSoundSize = 0;
    std::uint16_t dshItemCount = 0;
    std::uint32_t dshReserved1 = 0;
    std::uint32_t dshReserved2 = 0;
    std::uint32_t dshReserved3 = 0;
    std::uint32_t dshReserved4 = 0;

    // The 26 bytes (false when they are not all there).
    bool Read(base::ByteReader& in);
    void Write(base::ByteWriter& out) const;
    bool operator==(const TDialogSoundHeader&) const = default;
};

struct TDialogSoundInfo {
    std::uint16_t dsiID = 0;
    char dsiTitle[kDialogTitleBytes] = {};
    std::uint16_t dsiTitleStart = 0;
    std::uint16_t dsiTitleLen = 0;
    std::uint16_t dsiTextStart = 0;
    std::uint16_t dsiTextLen = 0;
    std::uint32_t dsiSoundStart = 0;
    std::uint32_t dsiSoundEnd = 0;

    // The 44 bytes (false when they are not all there).
    bool Read(base::ByteReader& in);
    void Write(base::ByteWriter& out) const;

    // The caption: each byte the character of the same code, up to the first NUL.
    QString Title() const;
    // Stores the caption through the stored code page, cut to 25 characters.
    void SetTitle(const QString& title);

    bool operator==(const TDialogSoundInfo&) const = default;
};

// A read dialogue sound block. Track is a view into the bytes read (empty when the block has
// no track): it lives as long as they do.
struct TDialogSoundBlock {
    TDialogSoundHeader Header;
    QByteArrayView Track;
    std::vector<TDialogSoundInfo> Items;
};

// The block in `block`; none when 26 + the track size + 44 x the line count exceeds it (or the
// header is not all there). Nothing is allocated before that check.
std::optional<TDialogSoundBlock> ReadDialogSoundBlock(QByteArrayView block);

// 26 + trackSize + 44 x itemCount, the size of the block the header describes.
std::uint64_t DialogSoundBlockSize(const TDialogSoundHeader& header);

// A block of version 0x00020000 with zero reserved words, the track and the lines. Empty when
// there are more lines than the 16-bit count holds or the track is larger than a 32-bit size.
QByteArray WriteDialogSoundBlock(QByteArrayView track, const std::vector<TDialogSoundInfo>& items);

// ---- the dialogue file ----

inline constexpr char kSpeakSignature[] = "LMSpeak";
inline constexpr int kSpeakSignatureLen = 7;
inline constexpr int kSpeakHeaderSize = 536;
inline constexpr int kSpeakTitleUnits = 256;

struct TSpeakingDialogHeaderFile {
    char sdhIdentifier[8] = {};
    char16_t sdhTitle[kSpeakTitleUnits] = {};
    std::uint32_t sdhScriptSize = 0;
    std::uint32_t sdhSoundSize = 0;
    std::uint32_t sdhPictureSize = 0;
    std::uint32_t sdhCharPicSize = 0;

    // The 536 bytes (false when they are not all there).
    bool Read(base::ByteReader& in);
    void Write(base::ByteWriter& out) const;
    // The first 7 bytes are "LMSpeak".
    bool Identified() const;
    // The title up to its first 0 unit, at most 256 units.
    QString Title() const;
    // 536 + the four section sizes.
    std::uint64_t FileSize() const;
};

enum class TSpeakReadResult {
    Ok,
    NotDialogue, // too short for the header, or the signature differs
    Damaged,     // the sections declared run past the bytes there are
};

// A read dialogue file: the title and the four sections (empty when absent).
struct TSpeakingDialogFile {
    QString Title;
    QByteArray Script;
    QByteArray Sound;
    QByteArray Picture;
    QByteArray CharPics;
};

// The file at the start of `bytes` (bytes after the last section are ignored).
TSpeakReadResult ReadSpeakingDialog(QByteArrayView bytes, TSpeakingDialogFile& out);
// The file from the stream's position to its end; the position ends after the last section
// read. A sequential stream is read to its end first. `out` is changed only on Ok.
TSpeakReadResult ReadSpeakingDialog(QIODevice* stream, TSpeakingDialogFile& out);

// A dialogue file with the title (cut to 256 units) and the sections, each possibly empty.
// Empty when a section is larger than a 32-bit size holds.
QByteArray WriteSpeakingDialog(const QString& title, QByteArrayView script, QByteArrayView sound,
                               QByteArrayView picture, QByteArrayView charPics);

} // namespace lumora::lessons
