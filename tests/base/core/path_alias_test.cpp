/*
 * Checks how a path alias joins a base path, a sub path and a file name, and what it reports as
 * its folder. The tests set the two parts, then compare the stored path, the full path and the
 * folder with literal strings or with Qt's own answers. They share no alias; the one piece of
 * process state changed is the HOME variable, which is put back in the test that removes it.
 */
#include "base/core/path_alias.h"
#include "platform/core/folders.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <pwd.h>
#include <unistd.h>

using lumora::base::TPathAlias;

TEST(PathAlias, StartsAtHome)
{
    TPathAlias alias;
    EXPECT_EQ(alias.Path(), QDir::homePath() + u'/');
    EXPECT_TRUE(alias.SubPath().isEmpty());
    EXPECT_EQ(alias.Folder(), alias.Path());
}

TEST(PathAlias, PathsAndFolders)
{
    struct Case {
        const char* path;
        const char* sub;
        const char* file;
        const char* storedPath;
        const char* fullPath;
        const char* folder;
    };
    // The base path is stored with forward slashes and one closing slash. The sub path is kept as
    // given: Folder() returns "/p/sub\dir" while GetFullPath() turns the backslash round. An
    // absolute sub path replaces the base in Folder(), yet GetFullPath() still joins the parts, so
    // "/p" and "/abs" give "/p//abs/f".
    const Case cases[] = {
        {"/home/a/Lumora", "", "x.odf", "/home/a/Lumora/", "/home/a/Lumora/x.odf", "/home/a/Lumora/"},
        {"C:\\data", "", "x", "C:/data/", "C:/data/x", "C:/data/"},
        {"/home/a/Lumora/", "Data", "EVDic.oda", "/home/a/Lumora/", "/home/a/Lumora/Data/EVDic.oda",
         "/home/a/Lumora/Data"},
        {"/p", "sub\\dir", "f", "/p/", "/p/sub/dir/f", "/p/sub\\dir"},
        {"/p", "/abs", "f", "/p/", "/p//abs/f", "/abs"},
        {"/p", "Data/", "", "/p/", "/p/Data/", "/p/Data/"},
        {"/p/", "Data", "", "/p/", "/p/Data/", "/p/Data"},
    };
    for (const auto& c : cases) {
        TPathAlias alias;
        alias.SetPath(QString::fromLatin1(c.path));
        alias.SetSubPath(QString::fromLatin1(c.sub));
        EXPECT_EQ(alias.Path(), QString::fromLatin1(c.storedPath)) << c.path;
        EXPECT_EQ(alias.GetFullPath(QString::fromLatin1(c.file)), QString::fromLatin1(c.fullPath)) << c.path << c.sub;
        EXPECT_EQ(alias.Folder(), QString::fromLatin1(c.folder)) << c.path << c.sub;
    }
}

TEST(PathAlias, EmptyAliasResolvesAgainstWorkingFolder)
{
    TPathAlias alias;
    // An empty path stays empty instead of gaining a slash, which would turn it into the root
    // folder.
    alias.SetPath(QString());
    EXPECT_TRUE(alias.Path().isEmpty());
    EXPECT_EQ(alias.GetFullPath(QStringLiteral("a/b.odf")), QDir::current().absoluteFilePath(QStringLiteral("a/b.odf")));
    // Where the original raised, the empty result lets the caller's open fail.
    EXPECT_TRUE(alias.GetFullPath(QString()).isEmpty());
    EXPECT_TRUE(alias.GetFullPath(QStringLiteral("   ")).isEmpty());
    EXPECT_TRUE(alias.GetFullPath(QStringLiteral("a") + QChar(u'\0')).isEmpty());
    alias.SetPath(QStringLiteral("/p"));
    // A NUL inside the sub path makes the folder empty too, although the base path is usable.
    alias.SetSubPath(QStringLiteral("x") + QChar(u'\0'));
    EXPECT_TRUE(alias.Folder().isEmpty());
}

TEST(PathAlias, OwnedByItsOwner)
{
    lumora::ui::TComponent owner;
    auto* data = new TPathAlias(&owner);
    data->SetName(QStringLiteral("DataAlias"));
    data->SetSubPath(QStringLiteral("Data"));
    // The lookup by name ignores case: "DataAlias" is found as "dataalias".
    EXPECT_EQ(owner.FindComponent(QStringLiteral("dataalias")), data);
    EXPECT_EQ(data->Folder(), QDir::homePath() + QStringLiteral("/Data"));
}

TEST(PathAlias, DefaultPathIsTheExecutablesFolder)
{
    // The folder that holds the program file, not the program-data folder inside it.
    const QString def = TPathAlias::GetDefaultPath();
    EXPECT_EQ(def, QCoreApplication::applicationDirPath() + u'/');
    EXPECT_NE(def, lumora::os::programDataFolder() + u'/');
}

TEST(PathAlias, HomeFromTheAccountWhenHomeIsUnset)
{
    const QByteArray saved = qgetenv("HOME");
    qunsetenv("HOME");
    // The alias has to be built while HOME is missing. HOME returns right afterwards, before the
    // ASSERT below can leave the test early.
    TPathAlias alias;
    qputenv("HOME", saved);
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    QString expected = QString::fromLocal8Bit(pw->pw_dir);
    if (!expected.endsWith(u'/'))
        expected.append(u'/');
    EXPECT_EQ(alias.Path(), expected);
}
