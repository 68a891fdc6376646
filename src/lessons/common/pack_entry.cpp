#include "lessons/common/pack_entry.h"

#include "lessons/common/plain_name.h"

#include "services/common_routines.h"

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

} // namespace lumora::lessons
