#pragma once
// The installed listening courses: which course folders lie in the Listenings folder, under
// which name, and the installing and removing of a course.
//
// Scan: the immediate sub-folders of the Listenings folder, in name order (the file system's
// own order changes between runs, and course i of the task menu is entry i), links and hidden
// folders left out; a sub-folder is a course when IsListeningCourseFolder says so, and its
// entry takes the name from the header of "Listen.dat". Two courses of one name both appear.
//
// Install (AddListening): the pack is a ZIP of the course folder's files. The folder name
// must be plain (plain_name.h). The pack is unpacked with services::UnpackZip (its entry
// checks: nothing absolute, no "..", no backslash or NUL, no links, the recorded sizes within
// the free space and each entry exactly its recorded size) into a new hidden folder beside
// the target, checked as a course, and only then renamed into place; a course already there
// under that name is moved aside first and deleted once the new one stands. Any failure
// removes what was unpacked and leaves the Listenings folder, the installed course and the
// list as they were. The pack file is deleted in every case, as it is a download.
//
// Removal deletes the course folder with everything below it (without following links), and
// only a folder that lies directly in the Listenings folder; the entry leaves the list in any
// case, also when its folder was already gone.
//
// Main thread only; nothing throws.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::lessons {

struct TLMListeningInfo {
    QString lisName;              // the course name from the header of "Listen.dat"
    QString lisFolder;            // the full path of the course folder
    std::int32_t lisCommand = 0;  // never set by the registry
};

class TLMListeningManager {
public:
    // path: the Listenings folder. No list until the first GetListeningList.
    explicit TLMListeningManager(const QString& path);

    const QString& Path() const { return FPath; }

    // Rescans the folder, replacing the list; a missing folder gives an empty list.
    void GetListeningList();

    // Installs the pack zipFile as the course folder `folderName`; true when the course stands
    // whole in its place (the list is then rescanned). The pack is deleted in every case.
    bool AddListening(const QString& zipFile, const QString& folderName);
    // Removes the first course of that name (FindListening); nothing without one.
    void RemoveListening(const QString& name);

    // The first entry whose name equals `name`, the letters A to Z compared without regard to
    // case and every other character exactly; -1 when there is none or no list yet.
    int FindListening(const QString& name) const;
    bool ListeningExists(const QString& name) const { return FindListening(name) >= 0; }
    // The entry at index; null outside 0..GetCount() - 1. Valid until the list changes.
    const TLMListeningInfo* GetListenings(int index) const;
    // That entry's name; empty outside the range.
    QString GetListeningNames(int index) const;
    int GetCount() const;

    // Free bytes of a folder's volume (services::GetFreeDiskSpace unless replaced).
    std::function<std::int64_t(const QString&)> FreeSpace;

private:
    bool installInto(const QString& zipFile, const QString& target);

    QString FPath;
    std::unique_ptr<std::vector<TLMListeningInfo>> FList;
};

// The program's registry: made on the first call, on the Listenings folder of the data module
// (services::LMDataObj()), and scanned at once; freed when the program ends.
TLMListeningManager& ListeningManager();

} // namespace lumora::lessons
