#pragma once
// Operating-system services that need the GUI platform: opening documents with their
// default application, fonts, screen scale and the other values the interface reads once
// at start. Where the program and the user's files live is platform/core/folders.h.

#include "platform/core/folders.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace lumora::os {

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

// ---- values read once at start ----

// The platform screen scale (1 without a screen); any value above 1 becomes exactly 2.
float ScreenScale();
// 1.0, never changed. InterfaceScale is the same value under the name the shell uses.
float ContentScale();
float InterfaceScale();
// Whether scroll bars show themselves only while scrolling, and whether scrolling follows
// touch: desktop platforms report neither. The first is the widget style's answer, which
// this library cannot ask: the control tree hands it over once the application object
// exists (ui::ApplyStyleHints); until then it is false.
bool ScrollBarsAutoShowing();
void SetScrollBarsAutoShowing(bool autoShowing);
bool ScrollTouchTracking();
// The rule ScreenScale applies to the platform's value.
float NormalizeScreenScale(double reported);

} // namespace lumora::os
