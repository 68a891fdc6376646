/*
 * Keeps the list of installed listening courses, which are the direct subfolders of one folder,
 * and adds or removes them on disk. New packs are unpacked into a hidden sibling folder and
 * renamed into place, and old courses are renamed out of the way before deletion, so a
 * half-written course never stands under a course name. FList is the shared state: it is null
 * until the first scan, and lookups then report nothing found. One shared manager is built and
 * scanned on first use.
 */
#include "lessons/listening/listening_manager.h"

#include "lessons/common/plain_name.h"
#include "lessons/listening/course_file.h"

#include "base/core/path_alias.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/zip_unpack.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace lumora::lessons {

namespace {

// A hidden folder beside the courses: the scan never lists it, and a crash leaves it hidden.
std::unique_ptr<QTemporaryDir> hiddenFolderIn(const QString& path, const char* kind)
{
    // The folder lies inside the courses folder so that later renames stay on one file system.
    // QTemporaryDir does not create missing parents, so the path must already exist.
    auto dir = std::make_unique<QTemporaryDir>(path + QStringLiteral("/.%1-XXXXXX").arg(QLatin1String(kind)));
    if (!dir->isValid())
        dir.reset();
    return dir;
}

// Moves `path` (a folder or a link) into a new hidden folder, which deletes it with itself:
// the course is gone from its place in one step, whatever the deletion meets later. Null
// when it cannot be moved.
std::unique_ptr<QTemporaryDir> moveAside(const QString& listenings, const QString& path)
{
    // The result owns the moved course: whoever lets go of it deletes the course. If the rename
    // fails, the reset removes only the empty hidden folder.
    auto trash = hiddenFolderIn(listenings, "remove");
    if (trash && !QDir().rename(path, trash->filePath(QStringLiteral("course"))))
        trash.reset();
    return trash;
}

bool exists(const QString& path)
{
    const QFileInfo info(path);
    // QFileInfo::exists follows links and is false for a dangling one, which still occupies the
    // name; the second test catches that.
    return info.exists() || info.isSymLink();
}

// The A to Z letters of ASCII folded, every other character as it stands.
bool sameName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y - u'A' + u'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

TLMListeningManager::TLMListeningManager(const QString& path) : FPath(path)
{
    FreeSpace = [](const QString& folder) { return services::GetFreeDiskSpace(folder); };
}

// Rebuilds the list from disk, so indexes and pointers obtained earlier are no longer valid
// afterwards.
void TLMListeningManager::GetListeningList()
{
    if (!FList)
        FList = std::make_unique<std::vector<TLMListeningInfo>>();
    FList->clear();
    // An empty path would make QDir scan the working directory. The list is already cleared, so
    // the result is an empty list, not a null one.
    if (FPath.isEmpty())
        return;
    const QFileInfoList folders =
        QDir(FPath).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& folder : folders) {
        const QString path = folder.absoluteFilePath();
        if (!IsListeningCourseFolder(path))
            continue;
        // A folder that passes the course test but whose header does not read is left out as well.
        const auto header = ReadListeningHeader(QDir(path).filePath(QString::fromLatin1(kListeningCourseFile)));
        if (header)
            FList->push_back({header->lhName, path, 0});
    }
}

bool TLMListeningManager::AddListening(const QString& zipFile, const QString& folderName)
{
    const QString target = JoinPlainName(FPath, folderName);
    // An empty target means the folder name was refused, and the short circuit then keeps
    // installInto from running. The list is rescanned only after a successful install.
    const bool installed = !target.isEmpty() && installInto(zipFile, target);
    if (target.isEmpty())
        qWarning().noquote() << "Refused listening course folder name" << folderName;
    // The pack is a download: it goes whether or not it installed.
    QFile::remove(zipFile);
    if (installed)
        GetListeningList();
    return installed;
}

// Everything that can fail on account of the pack is checked before the target is touched, so a
// bad pack leaves an installed course as it was. Each early return destroys the hidden folder
// along with whatever was unpacked.
bool TLMListeningManager::installInto(const QString& zipFile, const QString& target)
{
    if (!QDir().mkpath(FPath))
        return false;
    auto fresh = hiddenFolderIn(FPath, "install");
    if (!fresh)
        return false;
    const services::TUnpackResult unpacked = services::UnpackZip(zipFile, fresh->path(), true, FreeSpace);
    if (!unpacked.Success) {
        qWarning().noquote() << "Listening course pack" << zipFile << "not installed:" << unpacked.Error;
        return false;
    }
    if (!IsListeningCourseFolder(fresh->path())) {
        qWarning().noquote() << "Listening course pack" << zipFile << "holds no course";
        return false;
    }
    // Declared outside the block so that the replaced course lives until the function returns, by
    // which time the new one is in place.
    std::unique_ptr<QTemporaryDir> old;
    if (exists(target)) {
        old = moveAside(FPath, target);
        if (!old)
            return false;
    }
    if (!QDir().rename(fresh->path(), target)) {
        // The old course has to go back while this pointer still holds it, as its destructor
        // deletes the hidden folder with its contents.
        if (old)
            QDir().rename(old->filePath(QStringLiteral("course")), target);
        return false;
    }
    // The folder now lives under its final name, so the temporary object must give up its duty to
    // delete.
    fresh->setAutoRemove(false);
    // The unpacking folder was private to this user; the course is as open as its neighbours.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                      | QFileDevice::ExeOther);
    return true;
}

void TLMListeningManager::RemoveListening(const QString& name)
{
    const int index = FindListening(name);
    if (index < 0)
        return;
    const QString folder = (*FList)[std::size_t(index)].lisFolder;
    const QFileInfo info(folder);
    // Only a folder of the Listenings folder itself is ever deleted.
    if (exists(folder) && QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(QDir(FPath).absolutePath())) {
        // The returned temporary dies with this condition, which deletes the moved course at once.
        // Deleting in place is the fallback for real folders only; a link is excluded because
        // recursive removal would work on the folder it points to.
        if (!moveAside(FPath, folder) && info.isDir() && !info.isSymLink())
            QDir(folder).removeRecursively();
    }
    FList->erase(FList->begin() + index);
}

int TLMListeningManager::FindListening(const QString& name) const
{
    if (!FList)
        return -1;
    for (std::size_t i = 0; i < FList->size(); ++i)
        if (sameName((*FList)[i].lisName, name))
            return int(i);
    return -1;
}

// The pointer leads into the vector and holds only until the list next changes through a scan, an
// install or a removal.
const TLMListeningInfo* TLMListeningManager::GetListenings(int index) const
{
    if (!FList || index < 0 || index >= int(FList->size()))
        return nullptr;
    return &(*FList)[std::size_t(index)];
}

QString TLMListeningManager::GetListeningNames(int index) const
{
    const TLMListeningInfo* info = GetListenings(index);
    return info ? info->lisName : QString();
}

int TLMListeningManager::GetCount() const
{
    return FList ? int(FList->size()) : 0;
}

TLMListeningManager& ListeningManager()
{
    // The path is fixed at the first call, so the data module has to exist by then; without it the
    // manager keeps an empty path and an empty list. The folder name is appended directly, so the
    // alias path needs its trailing separator.
    static const std::unique_ptr<TLMListeningManager> manager = [] {
        const services::TLMDataObj* data = services::LMDataObj();
        auto made = std::make_unique<TLMListeningManager>(
            data ? data->DataAlias->Path() + QStringLiteral("Listenings") : QString());
        made->GetListeningList();
        return made;
    }();
    return *manager;
}

} // namespace lumora::lessons
