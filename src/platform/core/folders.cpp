#include "platform/core/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace lumora::os {

QString bundleFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists: ask the kernel.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.symLinkTarget()).absolutePath();
}

QString homeFolder()
{
    return QDir::homePath();
}

QString programDataFolder()
{
    const QString overridden = qEnvironmentVariable(kProgramDataVariable);
    if (!overridden.isEmpty())
        return QDir(overridden).absolutePath();
    return QDir(bundleFolder()).absoluteFilePath(QStringLiteral("StartUp"));
}

std::int64_t freeSpace(const QString& path)
{
    QFileInfo info(path);
    QString probe = info.absoluteFilePath();
    while (!probe.isEmpty() && !QFileInfo::exists(probe)) {
        const QString parent = QFileInfo(probe).absolutePath();
        if (parent == probe)
            break;
        probe = parent;
    }
    QStorageInfo storage(probe);
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

} // namespace lumora::os
