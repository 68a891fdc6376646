/*
 * Renames files to a free name in their own folder, adding a suffix and leaving the contents
 * alone. A table and its memo share one suffix, so the pair still match by name afterwards. Both
 * entry points report a refusal as an empty string.
 */
#include "lessons/common/file_aside.h"

#include "database/odf_stream.h"

#include <QFile>
#include <QFileInfo>

namespace lumora::lessons {

using database::TOdfFileStream;

namespace {

const QString kTableSuffix = QStringLiteral(".odf");
const QString kMemoSuffix = QStringLiteral(".odm");
const QString kAsideSuffix = QStringLiteral(".bad");
constexpr int kMaxAsideNumber = 1000;

// exists() follows links, so a link with a missing target is caught by the second test: its name
// is taken too.
bool present(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// "words.odf" and "words.ODF" both give "words.odm"; a path without that ending just gains ".odm".
QString memoPathOf(const QString& tablePath)
{
    const QString base = tablePath.endsWith(kTableSuffix, Qt::CaseInsensitive)
        ? tablePath.left(tablePath.size() - kTableSuffix.size())
        : tablePath;
    return base + kMemoSuffix;
}

// The first aside suffix free for every one of the paths; empty when none is.
QString freeAsideSuffix(const QString& first, const QString& second)
{
    // Tries ".bad", then ".bad2" up to ".bad999".
    for (int n = 1; n < kMaxAsideNumber; ++n) {
        const QString suffix = n == 1 ? kAsideSuffix : kAsideSuffix + QString::number(n);
        if (!present(first + suffix) && (second.isEmpty() || !present(second + suffix)))
            return suffix;
    }
    return {};
}

} // namespace

QString SetTableAside(const QString& path)
{
    const QString memo = memoPathOf(path);
    const bool hasTable = present(path);
    const bool hasMemo = present(memo);
    // The lock lasts until the function returns, so it spans both renames.
    TOdfFileStream hold;
    if (hasTable && !hold.open(path, TOdfFileStream::Mode::ReadOnly, TOdfFileStream::Lock::Exclusive))
        return {};
    const QString suffix = freeAsideSuffix(path, memo);
    if (suffix.isEmpty())
        return {};
    const QString tableAside = path + suffix;
    const QString memoAside = memo + suffix;
    // The memo moves first; if the table then cannot follow, the memo gets its name back and the
    // pair stays together.
    if (hasMemo && !QFile::rename(memo, memoAside))
        return {};
    if (hasTable && !QFile::rename(path, tableAside)) {
        if (hasMemo)
            QFile::rename(memoAside, memo);
        return {};
    }
    return hasTable ? tableAside : memoAside;
}

QString SetFileAside(const QString& path)
{
    if (!present(path))
        return {};
    const QString suffix = freeAsideSuffix(path, {});
    if (suffix.isEmpty() || !QFile::rename(path, path + suffix))
        return {};
    return path + suffix;
}

} // namespace lumora::lessons
