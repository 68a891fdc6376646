/*
 * Converts sound and picture numbers into pack positions and server paths, and checks pack files
 * against a manifest of sizes. Numbers outside the accepted range give an empty result before any
 * arithmetic is done on them.
 */
#include "dictionaries/core/dict_sounds.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace lumora::dictionaries {

QString SoundPackFileName(int pack)
{
    if (pack < 1 || pack > kSoundPackCount)
        return {};
    return QStringLiteral("EDS%1.oda").arg(pack, 2, 10, QLatin1Char('0'));
}

bool IsValidSoundNumber(std::int64_t n)
{
    return n >= 1 && n <= kMaxSoundNumber;
}

std::optional<TSoundLocation> SoundLocation(std::int64_t n)
{
    if (!IsValidSoundNumber(n))
        return std::nullopt;
    // Subtracting 1 keeps the last record of a pack in it: 25000 is pack 1 record 25000, and 25001
    // is pack 2 record 1. With the cap, 150001 becomes pack 6 record 25001.
    const std::int64_t pack = std::min<std::int64_t>((n - 1) / kSoundsPerPack + 1, kSoundPackCount);
    return TSoundLocation{int(pack), int(n - (pack - 1) * kSoundsPerPack)};
}

QString SoundServerPath(std::int64_t n)
{
    if (!IsValidSoundNumber(n))
        return {};
    // The widths are minimums: 12345 gives "DicSounds/012/00012345.mp3", while 99999999 gets the
    // five-digit folder 99999.
    return QStringLiteral("DicSounds/%1/%2.mp3")
        .arg(n / 1000, 3, 10, QLatin1Char('0'))
        .arg(n, 8, 10, QLatin1Char('0'));
}

QString PictureServerPath(std::int64_t n)
{
    if (n < 1 || n > 99999)
        return {};
    return QStringLiteral("Illustrations/%1.dex").arg(n, 5, 10, QLatin1Char('0'));
}

std::int64_t ParseSoundNumber(const QString& text)
{
    const QString t = text.trimmed();
    // Eight characters are enough for kMaxSoundNumber and keep the sum small; leading zeros count
    // towards them.
    if (t.isEmpty() || t.size() > 8)
        return 0;
    std::int64_t n = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return 0;
        n = n * 10 + (c.unicode() - '0');
    }
    return IsValidSoundNumber(n) ? n : 0;
}

TPackManifest TPackManifest::Load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A manifest is a few lines; a larger file is not one.
    return FromText(QString::fromUtf8(f.read(64 * 1024)));
}

TPackManifest TPackManifest::FromText(const QString& text)
{
    TPackManifest m;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        // A name containing a space makes more than two parts, so its line is skipped.
        if (parts.size() != 2)
            continue;
        bool ok = false;
        const qlonglong size = parts[1].toLongLong(&ok);
        // When a name is listed twice, the later valid line replaces the earlier size.
        if (ok && size > 0)
            m.m_sizes.insert(parts[0], size);
    }
    return m;
}

bool TPackManifest::Present(const QString& folder, const QString& fileName) const
{
    const std::int64_t expected = ExpectedSize(fileName);
    // An unlisted name has size 0 and is absent, even if such a file exists.
    if (expected <= 0)
        return false;
    const QFileInfo info(folder + u'/' + fileName);
    return info.isFile() && info.size() == expected;
}

} // namespace lumora::dictionaries
