#pragma once
// Operating-system services: where the program and the user's files live, free space,
// opening documents with their default application, fonts and screen scale.

#include <QString>
#include <QStringList>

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

// Why openWithDefaultApplication refused or failed.
enum class OpenResult { Opened, Refused, Failed };

// Opens an http or https address, or a file inside one of `allowedFolders`, with the
// desktop's default application. Other schemes, files elsewhere and executables are
// refused: the target may come from downloaded content.
OpenResult openWithDefaultApplication(const QString& target, const QStringList& allowedFolders);

// Families of the fonts installed on this machine.
QStringList installedFontFamilies();

// The shipped family that stands for a family the content names but Debian does not ship
// ("Segoe UI", "Arial", ...). Families not in the table come back unchanged.
QString mapFontFamily(const QString& family);

// How the installed fonts serve a family: the family asked for after mapFontFamily, the one
// the font database gave for it, and the characters of a sample that no installed font can
// draw (the font's fallbacks included), in the order they stand. Needs a QGuiApplication;
// without one everything is missing.
struct TFontCoverage {
    QString family;
    QString resolvedFamily;
    QString missing;
};
TFontCoverage fontCoverage(const QString& family, const QString& sample);

// Device pixels per logical pixel of the primary screen; 1 without a screen.
double screenScale();

} // namespace lumora::os
