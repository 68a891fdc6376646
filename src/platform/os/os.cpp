/*
 * Gives the interface its answers from the desktop: opening targets, font substitutes and
 * coverage, and the screen scale. openWithDefaultApplication passes web addresses on after
 * checking scheme and host, while a file must get through a chain of checks on its resolved path.
 * fontCoverage builds on mapFontFamily, and ScreenScale caches the normalized result of
 * screenScale. The scroll bar flag is the one value here that callers can set.
 */
#include "platform/os/os.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QScreen>
#include <QUrl>

#include <atomic>

namespace lumora::os {

namespace {

// `file` must already be canonical, since only the folder is resolved here. A folder that does not
// exist resolves to an empty path and contains nothing.
bool isInside(const QString& file, const QString& folder)
{
    const QString root = QDir(folder).canonicalPath();
    if (root.isEmpty())
        return false;
    // The added slash keeps siblings out: with the root /home/u/doc, /home/u/docs/a.pdf does not
    // match.
    return file == root || file.startsWith(root + QLatin1Char('/'));
}

// Programs, and files whose default application runs what they say (launchers, scripts,
// installers, Windows programs under a compatibility layer), judged by name and by content.
bool startsAProgram(const QString& file)
{
    static const char* const kinds[] = {
        "application/x-executable",        "application/x-sharedlib",      "application/x-desktop",
        "application/x-shellscript",       "application/x-ms-dos-executable", "application/x-msdownload",
        "application/x-msi",               "application/x-ms-shortcut",     "application/java-archive",
        "application/x-java-jnlp-file",    "application/vnd.appimage",      "application/x-deb",
        "application/vnd.debian.binary-package", "application/x-rpm",       "application/x-perl",
        "text/x-python",                   "text/x-python3",                "application/x-ruby",
        "application/x-csh",               "application/x-bat",             "application/x-powershell",
    };
    const QMimeDatabase db;
    // One match by either mode is enough. A shell script renamed to notes.txt looks like plain
    // text by its name, but its first line can still give it away by content.
    for (const QMimeDatabase::MatchMode mode : {QMimeDatabase::MatchExtension, QMimeDatabase::MatchContent}) {
        const QMimeType type = db.mimeTypeForFile(file, mode);
        for (const char* kind : kinds)
            if (type.inherits(QString::fromLatin1(kind)))
                return true;
    }
    return false;
}

} // namespace

OpenResult openWithDefaultApplication(const QString& target, const QStringList& allowedFolders)
{
    const QUrl url(target);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (!url.isValid() || url.host().isEmpty())
            return OpenResult::Refused;
        return QDesktopServices::openUrl(url) ? OpenResult::Opened : OpenResult::Failed;
    }

    QString path = target;
    if (scheme == QLatin1String("file"))
        path = url.toLocalFile();
    else if (!scheme.isEmpty() && scheme.size() > 1) // "c:" style is not ours; any other scheme is refused
        return OpenResult::Refused;

    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath(); // resolves links and ".."
    // The canonical path is empty when the file does not exist. isFile() keeps folders out, and a
    // file with the execute permission is refused whatever its type.
    if (canonical.isEmpty() || !info.isFile() || info.isExecutable())
        return OpenResult::Refused;
    // One folder that contains the file is enough; with an empty list every file is refused.
    bool allowed = false;
    for (const QString& folder : allowedFolders)
        allowed = allowed || isInside(canonical, folder);
    if (!allowed || startsAProgram(canonical))
        return OpenResult::Refused;
    // The resolved path is opened, not the target as given, so the desktop gets the same path the
    // checks above looked at.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(canonical)) ? OpenResult::Opened
                                                                      : OpenResult::Failed;
}

QStringList installedFontFamilies()
{
    return QFontDatabase::families();
}

QString mapFontFamily(const QString& family)
{
    struct Mapping {
        const char* from;
        const char* to;
    };
    // Every target has full Vietnamese coverage and is installed by the setup script.
    static constexpr Mapping table[] = {
        {"Segoe UI", "DejaVu Sans"},
        {"Tahoma", "DejaVu Sans"},
        {"Verdana", "DejaVu Sans"},
        {"Helvetica", "DejaVu Sans"},
        {"Helvetica Neue", "DejaVu Sans"},
        {"MyriadProCond", "DejaVu Sans Condensed"},
        {"Swis721 Cn BT", "DejaVu Sans Condensed"},
        {"Arial Narrow", "DejaVu Sans Condensed"},
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Times", "Liberation Serif"},
        {"Georgia", "Noto Serif"},
        {"Merriweather", "Noto Serif"},
        {"Seravek", "DejaVu Sans"},
        {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
        {"Symbol", "DejaVu Sans"},
    };
    // Whole names are compared, without regard to case, so the order of the table does not matter:
    // "ARIAL" gives "Liberation Sans", while "Arial Black" comes back unchanged.
    for (const Mapping& m : table) {
        if (family.compare(QLatin1String(m.from), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(m.to);
    }
    return family;
}

TFontCoverage fontCoverage(const QString& family, const QString& sample)
{
    TFontCoverage result;
    result.family = mapFontFamily(family);
    // Fonts can't be queried without a GUI application, so this returns before any QFont is made
    // and leaves resolvedFamily empty.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        result.missing = sample;
        return result;
    }
    const QFont font(result.family);
    result.resolvedFamily = QFontInfo(font).family();
    const QFontMetrics metrics(font);
    // UCS-4 makes a character outside the 16-bit range one item instead of two surrogates. A
    // character repeated in the sample is repeated in `missing`.
    for (const char32_t c : sample.toUcs4()) {
        // A font that only draws boxes answers false for every character.
        if (!metrics.inFontUcs4(c))
            result.missing += QString::fromUcs4(&c, 1);
    }
    return result;
}

double screenScale()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 1.0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

namespace {

// Relaxed access is enough because the flag stands alone: no other data is published through it.
std::atomic<bool> g_scrollBarsAutoShowing{false};

} // namespace

float NormalizeScreenScale(double reported)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 1, like zero and
    // negative values.
    if (!(reported > 0.0))
        return 1.0f;
    // 1.25 and 3.0 both give 2, while 1.0 and 0.75 stay as they are.
    return reported > 1.0 ? 2.0f : static_cast<float>(reported);
}

// A first call made before the GUI application exists fixes the scale at 1 for the rest of the
// run.
float ScreenScale()
{
    // The platform's value at the first call; it is not asked again.
    static const float scale = NormalizeScreenScale(screenScale());
    return scale;
}

float ContentScale() { return 1.0f; }
float InterfaceScale() { return ContentScale(); }
bool ScrollBarsAutoShowing() { return g_scrollBarsAutoShowing.load(std::memory_order_relaxed); }
void SetScrollBarsAutoShowing(bool autoShowing) { g_scrollBarsAutoShowing.store(autoShowing, std::memory_order_relaxed); }
// Qt reports no touch-tracking scroll behaviour.
bool ScrollTouchTracking() { return false; }

} // namespace lumora::os
