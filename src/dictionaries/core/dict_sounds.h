#pragma once
// Where a word sound or a word picture lives: the sound pack and record of a sound number,
// the content server's paths, and whether a pack is present.
//
// Sound numbers come from a signed table field or from text: only 1..kMaxSoundNumber is a
// sound (what the 8-digit server path can name); anything else is "no sound", so a negative
// number never turns into a huge record or path.
//
// A pack counts as present only when its file has exactly the size that the pack manifest
// (written beside the packs by the tool that builds them) lists for it: a half-downloaded or
// replaced file is never opened as a pack.
//
// Pure functions and value types: safe from any thread. Nothing here throws.

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

namespace lumora::dictionaries {

constexpr int kSoundPackCount = 6;
constexpr std::int64_t kSoundsPerPack = 25000;
constexpr std::int64_t kMaxSoundNumber = 99999999;

// The file names of the packs (Data folder) and of their manifest.
QString SoundPackFileName(int pack); // "EDS01.oda" .. "EDS06.oda"; empty outside 1..6
inline const QString kPicturePackFileName = QStringLiteral("Illustrations.oda");
inline const QString kPackManifestFileName = QStringLiteral("Packs.manifest");

struct TSoundLocation {
    int Pack = 0;   // 1..6
    int Record = 0; // record of that pack, from 1
};

bool IsValidSoundNumber(std::int64_t n);
// The pack and record of sound n; none for an invalid number. Numbers above 125000 also go to
// pack 6 (whose record may then not exist: the server serves it).
std::optional<TSoundLocation> SoundLocation(std::int64_t n);
// "DicSounds/NNN/NNNNNNNN.mp3" (NNN = n div 1000); empty for an invalid number.
QString SoundServerPath(std::int64_t n);
// "Illustrations/NNNNN.dex" for a picture 1..99999; empty otherwise.
QString PictureServerPath(std::int64_t n);
// The sound number a text names: an unsigned decimal (surrounding spaces allowed) in
// 1..kMaxSoundNumber; 0 for anything else.
std::int64_t ParseSoundNumber(const QString& text);

// Expected pack sizes by file name.
class TPackManifest {
public:
    // Lines "name size" (blank lines and lines starting with "#" skipped; a malformed line is
    // skipped). A missing file gives an empty manifest (every pack absent).
    static TPackManifest Load(const QString& path);
    static TPackManifest FromText(const QString& text);

    // The listed size, 0 when the name is not listed.
    std::int64_t ExpectedSize(const QString& fileName) const { return m_sizes.value(fileName, 0); }
    // The file at folder/fileName is a regular file of exactly the listed size.
    bool Present(const QString& folder, const QString& fileName) const;

private:
    QHash<QString, std::int64_t> m_sizes;
};

} // namespace lumora::dictionaries
