/*
 * Joins a base folder, an optional sub-folder and a file name into paths. The constructor seeds
 * the base through SetPath, which normalises it, while the sub-folder stays raw and is interpreted
 * anew on each call by Folder and GetFullPath. Both are plain text operations that do not check
 * whether the folder exists.
 */
#include "base/core/path_alias.h"

#include "platform/core/folders.h"

#include <QDir>

#include <pwd.h>
#include <unistd.h>

namespace lumora::base {

namespace {

bool validPathText(const QString& s) { return !s.contains(QChar(u'\0')); }

// HOME when it is set, else the home folder of the user's account.
QString userHome()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home;
    // The record belongs to the C library and later lookups may overwrite it, so its text is
    // copied into a QString at once.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return QString::fromLocal8Bit(pw->pw_dir);
    return lumora::os::homeFolder();
}

} // namespace

TPathAlias::TPathAlias(lumora::ui::TComponent* owner) : TComponent(owner) { SetPath(userHome()); }

void TPathAlias::SetPath(const QString& path)
{
    if (path == m_path)
        return;
    QString p = path;
    p.replace(u'\\', u'/');
    if (!p.isEmpty() && !p.endsWith(u'/'))
        p.append(u'/');
    m_path = p;
}

QString TPathAlias::Folder() const
{
    if (m_subPath.isEmpty())
        return m_path;
    if (!validPathText(m_path) || !validPathText(m_subPath))
        return {};
    if (m_subPath.startsWith(u'/'))
        return m_subPath;
    if (m_path.isEmpty())
        return m_subPath;
    if (m_path.endsWith(u'/'))
        return m_path + m_subPath;
    return m_path + u'/' + m_subPath;
}

QString TPathAlias::GetFullPath(const QString& fileName) const
{
    // The sub-folder is stored unconverted, so delimiters are turned here: "/d/" with "a\b" and
    // "f.txt" gives "/d/a/b/f.txt".
    QString s = m_path + m_subPath;
    s.replace(u'\\', u'/');
    if (!s.isEmpty()) {
        if (!s.endsWith(u'/'))
            s.append(u'/');
        return s + fileName;
    }
    // An empty name would otherwise resolve to the working folder itself.
    if (fileName.trimmed().isEmpty() || !validPathText(fileName))
        return {};
    return QDir::cleanPath(QDir::current().absoluteFilePath(fileName));
}

QString TPathAlias::GetDefaultPath()
{
    QString folder = lumora::os::bundleFolder();
    if (!folder.endsWith(u'/'))
        folder.append(u'/');
    return folder;
}

} // namespace lumora::base
