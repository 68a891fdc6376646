/*
 * Unpacks the first entry of a zip into a folder under a name the caller picks, in three layers
 * that each build on the one before. The innermost checks the name and unpacks; the middle one
 * unpacks beside the final name, lets a callback judge the file and then renames it; the outermost
 * supplies a callback that opens the file as a table. Errors come back in the result, not as
 * exceptions.
 */
#include "lessons/common/pack_entry.h"

#include "lessons/common/plain_name.h"

#include "services/common_routines.h"

#include "database/odf_file.h"
#include "database/table_component.h"

#include <QFile>

#include <cstdio>

namespace lumora::lessons {

services::TUnpackResult ExtractFirstEntry(const QString& zipFile, const QString& folder, const QString& name,
                                          const std::function<std::int64_t(const QString&)>& freeSpace)
{
    const QString target = JoinPlainName(folder, name);
    if (target.isEmpty()) {
        services::TUnpackResult refused;
        refused.Error = QStringLiteral("refused file name %1").arg(name);
        return refused;
    }
    return services::UnpackFirstEntry(zipFile, target, freeSpace ? freeSpace : services::GetFreeDiskSpace);
}

services::TUnpackResult ExtractCheckedFirstEntry(const QString& zipFile, const QString& folder, const QString& name,
                                                 const std::function<bool(const QString& file)>& opens,
                                                 const std::function<std::int64_t(const QString&)>& freeSpace)
{
    // The suffix counts towards the length limit of a plain name: of the 100 characters allowed,
    // ".new" takes 4, so 96 are left for the name itself.
    services::TUnpackResult result;
    const QString target = JoinPlainName(folder, name);
    if (target.isEmpty()) {
        result.Error = QStringLiteral("refused file name %1").arg(name);
        return result;
    }
    const QString fresh = target + QStringLiteral(".new");
    result = ExtractFirstEntry(zipFile, folder, name + QStringLiteral(".new"), freeSpace);
    if (!result.Success) {
        QFile::remove(fresh);
        return result;
    }
    // From here the result speaks for the final name, so success is withdrawn until the rename is
    // done and the failure returns below only have to set Error.
    result.Written.clear();
    result.Success = false;
    if (opens && !opens(fresh)) {
        QFile::remove(fresh);
        result.Error = QStringLiteral("%1 does not open").arg(name);
        return result;
    }
    // POSIX rename replaces an existing target in one step, whereas QFile::rename refuses when the
    // target exists.
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(fresh);
        result.Error = QStringLiteral("cannot rename to %1").arg(target);
        return result;
    }
    result.Success = true;
    result.Written << target;
    return result;
}

services::TUnpackResult ExtractTableFirstEntry(const QString& zipFile, const QString& folder, const QString& name,
                                               const std::function<void()>& replacing,
                                               const std::function<std::int64_t(const QString&)>& freeSpace)
{
    const auto table = [&replacing](const QString& file) {
        database::TODFObj check;
        check.SetFilename(file);
        check.SetActive(true);
        // The order matters: ODF() is looked at only on an active table, and Reccount() only
        // through a non-null pointer.
        const bool ok = check.Active() && check.ODF() && check.ODF()->Reccount() > 0;
        // Closed before replacing() and the rename, so this check no longer has the file open when
        // it changes its name.
        check.SetActive(false);
        if (ok && replacing)
            replacing();
        return ok;
    };
    return ExtractCheckedFirstEntry(zipFile, folder, name, table, freeSpace);
}

} // namespace lumora::lessons
