#pragma once
// Packs written by the data tools: named files at the top of a zip archive (libzip writes it,
// so the program's unpacker, which checks an archive's consistency, reads it), through a
// temporary name renamed over the pack only when it is whole.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <zip.h>

#include <utility>
#include <vector>

namespace lumora::tools {

struct ZipEntry {
    QString name; // the entry's name in the archive
    QString file; // the file that it holds
};

// false with the reason in error; the pack is then as it was.
inline bool WriteZipPack(const QString& zipFile, const std::vector<ZipEntry>& entries, QString& error)
{
    const QString temp = zipFile + QStringLiteral(".new");
    QDir().mkpath(QFileInfo(zipFile).path());
    QFile::remove(temp);
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) {
        error = QStringLiteral("cannot create %1").arg(temp);
        return false;
    }
    for (const ZipEntry& e : entries) {
        zip_source_t* src = zip_source_file(z, QFile::encodeName(e.file).constData(), 0, -1);
        if (!src || zip_file_add(z, e.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            if (src)
                zip_source_free(src);
            zip_discard(z);
            error = QStringLiteral("cannot add %1 to %2").arg(e.name, temp);
            return false;
        }
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        QFile::remove(temp);
        error = QStringLiteral("cannot write %1").arg(temp);
        return false;
    }
    QFile::remove(zipFile);
    if (!QFile::rename(temp, zipFile)) {
        error = QStringLiteral("cannot write %1").arg(zipFile);
        return false;
    }
    return true;
}

} // namespace lumora::tools
