#pragma once
// The content server's packs as the data tools write them: every file of a folder at the top
// of one ZIP archive (libzip's writer, so the program's consistency-checking reader takes it),
// written under a temporary name and renamed into place only when whole.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <zip.h>

namespace lumora::tools {

// False with the reason in error when the archive cannot be written.
inline bool ZipFolder(const QString& folder, const QString& zipFile, QString& error)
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
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        zip_source_t* src = zip_source_file(z, QFile::encodeName(QDir(folder).filePath(name)).constData(), 0, -1);
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            if (src)
                zip_source_free(src);
            zip_discard(z);
            error = QStringLiteral("cannot add %1 to %2").arg(name, temp);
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
