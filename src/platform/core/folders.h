#pragma once
// Where the program and the user's files live, and the free space on a volume.

#include <QString>

#include <cstdint>

namespace lumora::os {

// Environment variable that points the program-data folder elsewhere (tests use it).
inline constexpr const char* kProgramDataVariable = "LUMORA_PROGRAM_DATA";

// The folder of the running executable.
QString bundleFolder();

// The user's home folder.
QString homeFolder();

// The read-only program data: $LUMORA_PROGRAM_DATA when set, else "StartUp" beside the
// executable.
QString programDataFolder();

// Bytes free for the user on the volume holding `path` (which need not exist yet: the
// nearest existing parent is asked); -1 when it cannot be told.
std::int64_t freeSpace(const QString& path);

} // namespace lumora::os
