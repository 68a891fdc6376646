/*
 * Unpacks ZIP archives through libzip, either a single entry into a given file or a whole archive
 * into a folder. Both ways open the archive read-only, vet an entry's name, type and size in
 * statEntry(), and compare the recorded sizes with the free space when a callback is given.
 * extract() then inflates into a temporary ".unzip" file beside the target, which takes the final
 * name after it proves complete. Reasons for failure travel in a string that must be empty
 * beforehand, since an empty string is what means success.
 */
#include "services/zip_unpack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <sys/stat.h>

#include <cstdio>

#include <memory>
#include <vector>

namespace lumora::services {

namespace {

// Name keeps the trailing slash that marks a folder. Size is the uncompressed size the archive
// records, and extract() holds the data to it.
struct TEntry {
    zip_uint64_t Index = 0;
    QString Name;
    std::int64_t Size = 0;
    bool Folder = false;
};

// Discarding releases the archive without writing anything back to its file.
struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

TUnpackResult failed(const QString& why)
{
    TUnpackResult r;
    r.Error = why;
    return r;
}

// The data of a link entry is the path it points to, so unpacking it would yield a file with that
// text. Archives made on Unix keep the file mode in the upper 16 bits: 0xA1FF0000 shifted by 16 is
// 0xA1FF, and its type bits 0xA000 are S_IFLNK.
bool isLink(zip_t* z, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, index, 0, &opsys, &attributes) != 0)
        return false;
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Inflates one entry into `path`; false (and nothing left at `path`) when it does not
// inflate to exactly its recorded size.
bool extract(zip_t* z, const TEntry& e, const QString& path, QString& why)
{
    // Opened before the output file, so an entry that cannot be opened creates nothing at the
    // path.
    std::unique_ptr<zip_file_t, EntryCloser> in(zip_fopen_index(z, e.Index, 0));
    if (!in) {
        why = QStringLiteral("cannot open entry %1").arg(e.Name);
        return false;
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        why = QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    std::int64_t total = 0;
    bool ok = true;
    // Runs until libzip reports the end rather than stopping at the recorded size: surplus data
    // shows only by reading on, and a checksum mismatch is reported at the end of the data as a
    // negative result.
    for (;;) {
        const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
        if (n < 0) {
            why = QStringLiteral("entry %1 is damaged").arg(e.Name);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // Counted before the write, so the block that passes the limit never reaches the file.
        // With a recorded size of 100 and a first read of 120, nothing is written.
        total += n;
        // The recorded size bounds what an entry may write: a lying archive cannot fill the disk.
        if (total > e.Size) {
            why = QStringLiteral("entry %1 inflates past its recorded size").arg(e.Name);
            ok = false;
            break;
        }
        if (out.write(buffer.data(), n) != n) {
            why = QStringLiteral("cannot write %1").arg(path);
            ok = false;
            break;
        }
    }
    if (ok && total != e.Size) {
        why = QStringLiteral("entry %1 is shorter than its recorded size").arg(e.Name);
        ok = false;
    }
    // QFile buffers its writes, so a full disk may show only here; without the flush such a loss
    // would pass as success.
    if (ok && !out.flush()) {
        why = QStringLiteral("cannot write %1").arg(path);
        ok = false;
    }
    // Closed before the removal, since some platforms do not delete an open file.
    out.close();
    if (!ok)
        QFile::remove(path);
    return ok;
}

} // namespace

// Accepts relative names with forward slashes. A ".." is refused as a whole path part, even where
// it would stay inside: "a/../b" fails, while "a..b" passes. Empty and "." parts pass and are
// folded later by cleanPath().
bool IsSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    // A drive letter makes a name absolute elsewhere; refuse it here too.
    if (name.size() >= 2 && name[1] == u':')
        return false;
    for (const QString& part : name.split(u'/'))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

namespace {

// The recorded name and size of entry i, with the checks every entry passes (a safe name,
// not a link); empty why when it passes.
TEntry statEntry(zip_t* z, zip_uint64_t i, QString& why)
{
    TEntry e;
    e.Index = i;
    zip_stat_t st;
    zip_stat_init(&st);
    // libzip marks which fields it filled in; name and size are not read unless their flags are
    // set.
    if (zip_stat_index(z, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
        why = QStringLiteral("entry %1 cannot be read").arg(i);
        return e;
    }
    e.Name = QString::fromUtf8(st.name);
    // The limit keeps the conversion to a signed size valid and leaves room for extract() to add
    // one more block to its total without overflow.
    if (st.size > zip_uint64_t(INT64_MAX / 2)) {
        why = QStringLiteral("entry %1 is too large").arg(e.Name);
        return e;
    }
    e.Size = std::int64_t(st.size);
    e.Folder = e.Name.endsWith(u'/');
    // The slash is the folder mark, not part of the name: "docs/" is checked as "docs".
    if (!IsSafeEntryName(e.Folder ? e.Name.chopped(1) : e.Name))
        why = QStringLiteral("unsafe entry name %1").arg(e.Name);
    else if (isLink(z, i))
        why = QStringLiteral("entry %1 is a link").arg(e.Name);
    return e;
}

// The archive with at least one entry, or null and why.
std::unique_ptr<zip_t, ArchiveCloser> openArchive(const QString& zipFile, zip_int64_t& count, QString& why)
{
    int error = 0;
    // ZIP_CHECKCONS makes libzip apply stricter consistency checks while opening, so an archive
    // that contradicts itself fails here rather than halfway through unpacking.
    std::unique_ptr<zip_t, ArchiveCloser> z(zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    count = z ? zip_get_num_entries(z.get(), 0) : 0;
    if (!z)
        why = QStringLiteral("not a ZIP archive");
    else if (count <= 0)
        why = QStringLiteral("the archive holds no entries");
    // Judges by the text, so a reason left over from an earlier call would close a good archive:
    // callers pass an empty string.
    if (!why.isEmpty())
        z.reset();
    return z;
}

} // namespace

namespace {

// Entry `index` alone into targetFile, through a temporary name beside it; `check`, when
// set, must accept the whole temporary file before it takes the target's name.
TUnpackResult unpackOne(zip_t* z, zip_uint64_t index, const QString& targetFile,
                        const std::function<std::int64_t(const QString&)>& freeSpace,
                        const std::function<bool(const QString&)>& check)
{
    QString why;
    const TEntry e = statEntry(z, index, why);
    if (!why.isEmpty())
        return failed(why);
    if (e.Folder)
        return failed(QStringLiteral("entry %1 is a folder").arg(e.Name));
    // The temporary file lies in the target's folder, so that is where the space is needed. An
    // older target is still there during the unpacking and its size is not counted as free.
    if (freeSpace && freeSpace(QFileInfo(targetFile).absolutePath()) < e.Size)
        return failed(QStringLiteral("not enough free space for %1 bytes").arg(e.Size));
    // In the same folder, hence normally on the same file system, which rename() needs. An older
    // target stays untouched until the new file is complete.
    const QString partial = targetFile + QStringLiteral(".unzip");
    TUnpackResult result;
    if (!extract(z, e, partial, result.Error))
        return result;
    // The check gets the temporary path, not the target's, and must not keep that file open or
    // rely on its name later. On refusal the file is removed and the old target remains.
    if (check && !check(partial)) {
        QFile::remove(partial);
        return failed(QStringLiteral("entry %1 does not open").arg(e.Name));
    }
    // rename() replaces an older target in one step.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(targetFile).constData()) != 0) {
        QFile::remove(partial);
        return failed(QStringLiteral("cannot rename to %1").arg(targetFile));
    }
    result.Written << targetFile;
    result.Success = true;
    return result;
}

} // namespace

// Takes the entry at index 0 in the archive's own order and ignores the others; if that one is a
// folder, the call fails instead of looking further.
TUnpackResult UnpackFirstEntry(const QString& zipFile, const QString& targetFile,
                               const std::function<std::int64_t(const QString&)>& freeSpace)
{
    zip_int64_t count = 0;
    QString why;
    const auto z = openArchive(zipFile, count, why);
    if (!z)
        return failed(why);
    return unpackOne(z.get(), 0, targetFile, freeSpace, {});
}

TUnpackResult UnpackNamedEntry(const QString& zipFile, const QString& entryName, const QString& targetFile,
                               const std::function<std::int64_t(const QString&)>& freeSpace,
                               const std::function<bool(const QString&)>& check)
{
    zip_int64_t count = 0;
    QString why;
    const auto z = openArchive(zipFile, count, why);
    if (!z)
        return failed(why);
    // With flags 0 the name must match in full, including folders and letter case. A missing entry
    // gives a negative index, tested before the conversion to unsigned below.
    const zip_int64_t index = zip_name_locate(z.get(), entryName.toUtf8().constData(), 0);
    if (index < 0)
        return failed(QStringLiteral("the archive holds no entry %1").arg(entryName));
    return unpackOne(z.get(), zip_uint64_t(index), targetFile, freeSpace, check);
}

// Works in two passes: all entries are vetted and their sizes added up before the first file is
// written, so one refused entry leaves the folder unchanged. A failure during the second pass does
// not take back files already in place.
TUnpackResult UnpackZip(const QString& zipFile, const QString& folder, bool withSubFolders,
                        const std::function<std::int64_t(const QString&)>& freeSpace)
{
    zip_int64_t count = 0;
    QString why;
    const auto z = openArchive(zipFile, count, why);
    if (!z)
        return failed(why);

    std::vector<TEntry> entries;
    std::int64_t needed = 0;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        const TEntry e = statEntry(z.get(), i, why);
        if (!why.isEmpty())
            return failed(why);
        const QString bare = e.Folder ? e.Name.chopped(1) : e.Name;
        // Without subfolders, an archive that has them is refused as a whole; names are not
        // flattened, which could make "a/x" and "b/x" collide.
        if (!withSubFolders && (e.Folder || bare.contains(u'/')))
            return failed(QStringLiteral("entry %1 has a folder").arg(e.Name));
        // Entries of 300 and 500 bytes need 800; space held by older files that will be replaced
        // is not deducted.
        needed += e.Size;
        entries.push_back(e);
    }
    if (freeSpace && freeSpace(folder) < needed)
        return failed(QStringLiteral("not enough free space for %1 bytes").arg(needed));

    // Made absolute and cleaned so that the prefix test below compares like with like: "/tmp/x/"
    // becomes "/tmp/x".
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    TUnpackResult result;
    for (const TEntry& e : entries) {
        // Cleaning also drops a folder's trailing slash. An entry named "." would become the root
        // itself and fail the test that follows.
        const QString target = QDir::cleanPath(root + u'/' + e.Name);
        // The name checks already keep it inside; this states the invariant once more.
        if (!target.startsWith(root + u'/'))
            return failed(QStringLiteral("entry %1 leaves the folder").arg(e.Name));
        if (e.Folder) {
            if (!QDir().mkpath(target))
                return failed(QStringLiteral("cannot create folder %1").arg(target));
            continue;
        }
        // An archive may hold "a/b.txt" without an entry for "a/", so the parent folder is made
        // here as well; mkpath() also succeeds when it exists.
        if (!QDir().mkpath(QFileInfo(target).path()))
            return failed(QStringLiteral("cannot create folder for %1").arg(target));
        const QString partial = target + QStringLiteral(".unzip");
        if (!extract(z.get(), e, partial, why)) {
            // Returns the result built so far, so Written still names the files unpacked before
            // this entry.
            result.Error = why;
            return result;
        }
        // QFile::rename() does not replace an existing file, so the older one has to go first. It
        // is removed after a complete extraction, never before. If two entries share a name, the
        // later one wins.
        QFile::remove(target);
        if (!QFile::rename(partial, target)) {
            QFile::remove(partial);
            result.Error = QStringLiteral("cannot rename to %1").arg(target);
            return result;
        }
        result.Written << target;
    }
    result.Success = true;
    return result;
}

} // namespace lumora::services
