#pragma once
// ZIP archives for the download tests, made with libzip's writer; entries can be marked as
// links. Each entry is (name, bytes, link).

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QString>

#include <zip.h>

#include <sys/stat.h>

#include <vector>

namespace lumora::test {

struct TZipEntry {
    QString Name;
    QByteArray Data;
    bool Link = false;
};

inline bool WriteZip(const QString& path, const std::vector<TZipEntry>& entries)
{
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).path());
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const TZipEntry& e : entries) {
        if (e.Name.endsWith(u'/')) {
            zip_dir_add(z, e.Name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // libzip reads the bytes only at zip_close: the source owns a copy and frees it.
        void* copy = malloc(size_t(std::max<qsizetype>(e.Data.size(), 1)));
        memcpy(copy, e.Data.constData(), size_t(e.Data.size()));
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(e.Data.size()), 1);
        const zip_int64_t i = zip_file_add(z, e.Name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
        if (e.Link)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return true;
}

} // namespace lumora::test
