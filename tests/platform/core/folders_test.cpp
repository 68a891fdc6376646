// The program's folders, the fresh HOME every test runs in, and the free space of a volume.
#include "platform/core/folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace lumora::os;

TEST(Os, FoldersComeFromTheEnvironment)
{
    // The test main gives every executable a fresh HOME.
    EXPECT_EQ(homeFolder(), QDir::homePath());
    EXPECT_TRUE(homeFolder().contains(QStringLiteral("lumora-test-home")));

    const QByteArray saved = qgetenv(kProgramDataVariable);
    qunsetenv(kProgramDataVariable);
    EXPECT_EQ(programDataFolder(), QDir(bundleFolder()).absoluteFilePath(QStringLiteral("StartUp")));
    qputenv(kProgramDataVariable, "/tmp/elsewhere");
    EXPECT_EQ(programDataFolder(), QStringLiteral("/tmp/elsewhere"));
    qputenv(kProgramDataVariable, saved);
}

TEST(Os, PerUserFoldersOfTestsLieInTheFreshHome)
{
    // Whatever XDG_* folders the calling shell names, tests write below their own HOME.
    for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
                                QStandardPaths::GenericCacheLocation, QStandardPaths::AppConfigLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        EXPECT_TRUE(folder.startsWith(QDir::homePath() + QLatin1Char('/'))) << folder.toStdString();
    }
}

TEST(Os, FreeSpaceOfMissingPathAsksItsParent)
{
    QTemporaryDir dir;
    EXPECT_GT(freeSpace(dir.path()), 0);
    EXPECT_GT(freeSpace(dir.filePath(QStringLiteral("not/yet/made.odf"))), 0);
}
