#pragma once
// Unpacking a downloaded ZIP archive into one folder (libzip reads it).
//
// Every entry is checked before anything is written: an entry whose name is empty,
// absolute, holds a ".." part, a backslash or a NUL, or that is a link, refuses the whole
// archive, so a hostile archive cannot write or delete outside the folder. Without
// sub-folders (the packs' form) an entry with a folder part refuses it too. The recorded
// sizes together must fit in the folder's free space. An entry that inflates past its
// recorded size, or ends short of it, stops the unpacking; the entry's partial file is
// removed and the entries unpacked before it stay. Each entry is written under a
// temporary name beside its target and renamed over it when whole, so a failed entry never
// leaves a half-written file under the real name.
//
// Any thread; nothing here throws.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace lumora::services {

struct TUnpackResult {
    bool Success = false;
    // Why it failed (English, for logs and tests); empty on success.
    QString Error;
    // Target files written, in archive order.
    QStringList Written;
};

// freeSpace(folder) gives the free bytes of the folder's volume.
TUnpackResult UnpackZip(const QString& zipFile, const QString& folder, bool withSubFolders,
                        const std::function<std::int64_t(const QString&)>& freeSpace);

// Unpacks the archive's first entry alone, into targetFile: the entry's own name never
// becomes a path, whatever it holds. The first entry must be a file (not a folder, not a
// link) with a safe name, and its recorded size must fit in the free space of targetFile's
// folder. It is written under a temporary name beside targetFile and renamed over it when
// whole, so a failure leaves an older targetFile as it was. Written holds targetFile.
TUnpackResult UnpackFirstEntry(const QString& zipFile, const QString& targetFile,
                               const std::function<std::int64_t(const QString&)>& freeSpace);

// Unpacks the entry of that exact name (case counts) alone into targetFile, as
// UnpackFirstEntry does with the first; no other entry is written. `check`, when set, opens
// the whole unpacked file with its own reader before it takes targetFile's name: a file it
// refuses is removed and leaves an older targetFile as it was.
TUnpackResult UnpackNamedEntry(const QString& zipFile, const QString& entryName, const QString& targetFile,
                               const std::function<std::int64_t(const QString&)>& freeSpace,
                               const std::function<bool(const QString&)>& check = {});

// Whether an entry name may be unpacked at all (the refusals above, folders aside).
bool IsSafeEntryName(const QString& name);

} // namespace lumora::services
