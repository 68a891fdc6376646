/*
 * Answers the screens' questions about fonts and opens files or addresses, passing the system work
 * to the os functions and the measuring to Qt. The methods share no state, so they can be called
 * in any order.
 */
#include "controls/platform_extensions.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>

namespace lumora::controls {

void TPlatformExtensions::GetSystemFonts(QStringList& FontList) const
{
    FontList << os::installedFontFamilies();
}

void TPlatformExtensions::GetFixFonts(QStringList&) const {}

void TPlatformExtensions::GetRunningAplications(QStringList&) const {}

void TPlatformExtensions::GetTextMetrics(const QString& Text, const base::TCanvasFont& Font,
                                         TTextMetrics& metrics) const
{
    if (Text.isEmpty()) return;
    // 12 points become 16 pixels (12 x 96 / 72). The floor of 1 matters because Qt refuses a pixel
    // size of 0 or less.
    QFont font(os::mapFontFamily(Font.Family));
    // Points at 96 per inch, as every canvas of the program measures them.
    font.setPixelSize(std::max(1, int(std::nearbyint(Font.Size * 96.0 / 72.0))));
    font.setBold(Font.Style & base::fsBold);
    font.setItalic(Font.Style & base::fsItalic);
    const QFontMetricsF fm(font);
    const QRectF r = fm.boundingRect(QRectF(0, 0, 1000, 1000), Qt::AlignCenter | Qt::TextSingleLine, Text);
    // Centring in the 1000 x 1000 box gives the rectangle an offset; shifting it back leaves the
    // bare size at (0, 0).
    metrics.TextRect = r.translated(-r.left(), -r.top());
    metrics.Ascent = float(fm.ascent());
    metrics.Descent = float(fm.descent());
    metrics.CapHeight = float(fm.capHeight());
    metrics.XHeight = float(fm.xHeight());
}

os::OpenResult TPlatformExtensions::ShellOpen(const QString& Url) const
{
    const QStringList allowed{os::programDataFolder(), QDir(os::homeFolder()).filePath(QStringLiteral("Lumora"))};
    return os::openWithDefaultApplication(Url, allowed);
}

TPlatformExtensions& PlatformExtensions()
{
    static TPlatformExtensions instance;
    return instance;
}

} // namespace lumora::controls
