#pragma once
// TPlatformExtensions: the few facts and actions of the operating system that the screens
// need beyond the control tree: the installed font families, the running applications, the
// metrics of a text in a font, and opening a file or an address with its default
// application. One instance, PlatformExtensions(), serves the whole program; the
// operations keep no state and report no failure.
//
// Opening goes through os::openWithDefaultApplication: only http and https addresses and
// files inside the program data and the user's "Lumora" folder are opened, never a
// program, since the target may come from downloaded content.
//
// Main thread only.

#include "base/canvas/dib_canvas.h"
#include "platform/os/os.h"

#include <QRectF>
#include <QString>
#include <QStringList>

namespace lumora::controls {

struct TTextMetrics {
    QRectF TextRect; // the one-line text's size, from (0, 0)
    float Ascent = 0, Descent = 0, CapHeight = 0, XHeight = 0;
};

class TPlatformExtensions {
public:
    virtual ~TPlatformExtensions() = default;
    // Appends every installed family in the system's order; the list is neither cleared
    // nor sorted.
    virtual void GetSystemFonts(QStringList& FontList) const;
    // Leaves the list unchanged (the font lists ask for all families).
    virtual void GetFixFonts(QStringList& FontList) const;
    // Appends the identifiers of the running applications the desktop reports; this
    // desktop reports none.
    virtual void GetRunningAplications(QStringList& Applist) const;
    // The size of Text set in Font on one line and the font's vertical metrics; an empty
    // Text leaves `metrics` unchanged.
    virtual void GetTextMetrics(const QString& Text, const base::TCanvasFont& Font, TTextMetrics& metrics) const;
    // Opens a file with its default application, or an address with the application
    // registered for it. The result is for tests; callers need not look at it.
    virtual os::OpenResult ShellOpen(const QString& Url) const;
};

TPlatformExtensions& PlatformExtensions();

} // namespace lumora::controls
