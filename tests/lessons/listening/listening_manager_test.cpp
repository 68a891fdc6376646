/*
 * Exercises the manager of installed listening courses on real folders and zip packs below a
 * temporary directory. Helpers write small course folders and packs, and Listenings ties a manager
 * to a folder that does not exist at first. The manager's list is empty until a scan fills it, so
 * tests that write courses by hand scan before they look anything up. Installing and removing are
 * judged by both the list and the disk, with a snapshot of the whole tree showing that a failed
 * install changed nothing.
 */
#include "lessons/listening/listening_manager.h"

#include "lessons/listening/course_fixtures.h"
#include "services/zip_fixture.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace lumora::lessons;
using lumora::lessons::test::CourseBytes;
using lumora::test::TZipEntry;
using lumora::test::WriteZip;

namespace {

// A description of no levels whose header names the course (8-bit text, as stored).
QByteArray description(const char* name, const char* identifier = "QRTLSIFF")
{
    CourseBytes c(0);
    // The identifier starts at byte 0 and the course name at byte 9. Tests vary these two texts to
    // make a course that is accepted, refused or a namesake of another.
    c.text(0, identifier).text(9, name);
    return c.b;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // QFile does not create missing folders, so the parents are made first. That lets callers
    // write Units/U01.lis straight away.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The three course files, each only when asked for.
void writeCourse(const QString& folder, const QByteArray& dat, bool oda = true, bool rsf = true)
{
    // ASSERT_TRUE leaves the function with a plain return, which is why this helper is void. A
    // failure ends the helper but not the test that called it.
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/Listen.dat"), dat));
    if (oda) {
        ASSERT_TRUE(writeFile(folder + QStringLiteral("/Listen.oda"), "table"));
    }
    if (rsf) {
        ASSERT_TRUE(writeFile(folder + QStringLiteral("/Listen.rsf"), "pictures"));
    }
}

// Every file and folder below `root` (hidden ones too) with the files' bytes; standard
// strings, so that a difference prints readably.
std::map<std::string, std::string> snapshot(const QString& root)
{
    std::map<std::string, std::string> all;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // The key is the path relative to root, so the expected content can be written as short
        // names such as Units/U01.lis.
        std::string& bytes = all[QDir(root).relativeFilePath(path).toStdString()];
        // Folders get a marker of their own, so a stray empty folder also shows as a difference.
        // An unreadable file is likewise kept apart from an empty one.
        if (it.fileInfo().isDir())
            bytes = "<folder>";
        else
            bytes = f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<unreadable>");
    }
    return all;
}

std::vector<TZipEntry> coursePack(const char* name)
{
    // The table and pictures differ from the bytes that writeCourse stores, so an installed course
    // can be told from the one it replaced. Units/ is an entry for the folder itself.
    return {{QStringLiteral("Listen.dat"), description(name)},
            {QStringLiteral("Listen.oda"), "new table"},
            {QStringLiteral("Listen.rsf"), "new pictures"},
            {QStringLiteral("Units/"), {}},
            {QStringLiteral("Units/U01.lis"), "unit"}};
}

std::vector<TZipEntry> coursePackWith(const char* name, const TZipEntry& extra)
{
    std::vector<TZipEntry> entries = coursePack(name);
    // The extra entry follows a complete, valid course, so a refusal can only be due to that
    // entry.
    entries.push_back(extra);
    return entries;
}

std::int64_t plenty(const QString&)
{
    // 2 to the power of 40 bytes, about 1.1 million million. The cast comes before the shift
    // because a 32-bit int cannot be shifted that far. With this answer the tests do not depend on
    // the free space of the machine.
    return std::int64_t(1) << 40;
}

struct Listenings {
    QTemporaryDir dir;
    // Members are initialised in the order of declaration: path needs dir, and manager needs path.
    // The folder is only named here, not created.
    QString path = dir.filePath(QStringLiteral("Listenings"));
    TLMListeningManager manager{path};
    Listenings() { manager.FreeSpace = plenty; }
    QString folder(const char* name) const { return path + u'/' + QLatin1String(name); }
    QStringList names() const
    {
        QStringList all;
        for (int i = 0; i < manager.GetCount(); ++i)
            all << manager.GetListeningNames(i);
        return all;
    }
};

} // namespace

TEST(ListeningManager, ScanTakesCourseFoldersInNameOrderAndSkipsTheRest)
{
    Listenings l;
    EXPECT_EQ(l.manager.GetCount(), 0); // no list before the first scan
    EXPECT_EQ(l.manager.FindListening(QStringLiteral("x")), -1);
    l.manager.GetListeningList();
    EXPECT_EQ(l.manager.GetCount(), 0); // no Listenings folder at all

    // Written before a-first, so the expected order cannot come from the order of creation. It
    // follows the folder names and not the titles, or Other would stand before Twins.
    writeCourse(l.folder("b-second"), description("Twins"));
    writeCourse(l.folder("a-first"), description("Twins"));
    writeCourse(l.folder("c-other"), description("Other"));
    writeCourse(l.folder("no-table"), description("No table"), false);
    writeCourse(l.folder("no-pictures"), description("No pictures"), true, false);
    // The identifier has to match in case: the same letters in lower case do not make a course.
    writeCourse(l.folder("small-identifier"), description("Small", "qrtlsiff"));
    // The identifier and the name lie within the first 1000 bytes and are intact, so this course
    // is refused for its short description.
    writeCourse(l.folder("cut"), description("Cut").left(1000));
    // The three files are complete here, so only the folder's name, which starts with a dot, can
    // keep it off the list.
    writeCourse(l.folder(".install-abc123"), description("Half installed"));
    writeCourse(l.dir.filePath(QStringLiteral("outside")), description("Linked"));
    // The target is a complete course outside the Listenings folder. Reached through a link it is
    // not taken.
    ASSERT_TRUE(QFile::link(l.dir.filePath(QStringLiteral("outside")), l.folder("linked")));
    ASSERT_TRUE(writeFile(l.folder("loose.dat"), description("Loose")));

    l.manager.GetListeningList();
    EXPECT_EQ(l.names(), (QStringList{QStringLiteral("Twins"), QStringLiteral("Twins"), QStringLiteral("Other")}));
    ASSERT_NE(l.manager.GetListenings(0), nullptr);
    EXPECT_EQ(l.manager.GetListenings(0)->lisFolder, l.folder("a-first"));
    EXPECT_EQ(l.manager.GetListenings(1)->lisFolder, l.folder("b-second"));
    EXPECT_EQ(l.manager.GetListenings(2)->lisCommand, 0);
    // Two courses share this title, and the look-up gives the first in list order.
    EXPECT_EQ(l.manager.FindListening(QStringLiteral("Twins")), 0);
    // One index before the list of three and one just past it: both give a null course and an
    // empty name.
    for (int outside : {-1, 3}) {
        EXPECT_EQ(l.manager.GetListenings(outside), nullptr);
        EXPECT_EQ(l.manager.GetListeningNames(outside), QString());
    }
}

TEST(ListeningManager, LookUpFoldsOnlyTheLettersAToZ)
{
    Listenings l;
    writeCourse(l.folder("1"), description("ABC Course"));
    // Each escape ends after two digits because O and N are not hexadecimal digits. The bytes C0
    // and C3 are À and Ã in the header's 8-bit text.
    writeCourse(l.folder("2"), description("\xC0O \xC3N")); // "ÀO ÃN" as the header stores it
    l.manager.GetListeningList();
    ASSERT_EQ(l.manager.GetListeningNames(1), QStringLiteral("ÀO ÃN"));
    // "Ào ÃN" is found because only the plain O differs in case, while "ào ãn" is not, since à and
    // ã are not folded. A trailing space, a mere beginning of the title and an empty name find
    // nothing.
    const struct {
        const char* Name;
        int Index;
    } cases[] = {
        {"ABC Course", 0}, {"abc course", 0}, {"ABC COURSE", 0}, {"ABC Course ", -1}, {"ABC", -1},
        {"Ào ÃN", 1}, {"ào ãn", -1}, {"ÀO ãN", -1}, {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(l.manager.FindListening(QString::fromUtf8(c.Name)), c.Index);
        EXPECT_EQ(l.manager.ListeningExists(QString::fromUtf8(c.Name)), c.Index >= 0);
    }
    // Vietnamese letters outside Latin-1 are not folded either.
    l.manager.GetListeningList();
    EXPECT_EQ(l.manager.FindListening(QStringLiteral("ăbc course")), -1);
}

TEST(ListeningManager, RemovalDeletesTheWholeCourseAndTakesItOutOfTheList)
{
    Listenings l;
    writeCourse(l.folder("a"), description("Twins"));
    writeCourse(l.folder("b"), description("Twins"));
    ASSERT_TRUE(writeFile(l.folder("a") + QStringLiteral("/Units/U01.lis"), "unit"));
    writeCourse(l.folder("c"), description("Gone by hand"));
    l.manager.GetListeningList();
    ASSERT_EQ(l.manager.GetCount(), 3);

    // The name is matched without regard to case, and one call removes one course, the first of
    // the two namesakes. The second then moves up to index 0.
    l.manager.RemoveListening(QStringLiteral("twins"));
    EXPECT_FALSE(QFileInfo::exists(l.folder("a")));
    EXPECT_TRUE(QFileInfo::exists(l.folder("b") + QStringLiteral("/Listen.dat")));
    ASSERT_EQ(l.manager.GetCount(), 2);
    EXPECT_EQ(l.manager.GetListenings(0)->lisFolder, l.folder("b"));

    // The folder disappears while the list still holds the course. Removing it must still drop the
    // entry, although there is nothing left to delete.
    ASSERT_TRUE(QDir(l.folder("c")).removeRecursively());
    l.manager.RemoveListening(QStringLiteral("Gone by hand"));
    EXPECT_EQ(l.names(), QStringList{QStringLiteral("Twins")});
    l.manager.RemoveListening(QStringLiteral("Never installed"));
    EXPECT_EQ(l.manager.GetCount(), 1);
    // Nothing is left behind beside the remaining course, hidden or not.
    EXPECT_EQ(QDir(l.path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"b"});
}

TEST(ListeningManager, AGoodPackIsInstalledWholeAndReplacesTheCourseOfItsName)
{
    Listenings l;
    // The title differs from the folder name on purpose: the new pack replaces whatever lies in
    // the folder Easy, even under another title.
    writeCourse(l.folder("Easy"), description("Old Easy"));
    ASSERT_TRUE(writeFile(l.folder("Easy") + QStringLiteral("/Units/Old.lis"), "old unit"));
    l.manager.GetListeningList();
    for (const char* name : {"Easy", "Fresh"}) {
        SCOPED_TRACE(name);
        const QString zip = l.dir.filePath(QStringLiteral("pack.zip"));
        ASSERT_TRUE(WriteZip(zip, coursePack(name)));
        ASSERT_TRUE(l.manager.AddListening(zip, QString::fromLatin1(name)));
        EXPECT_FALSE(QFileInfo::exists(zip));
        const auto files = snapshot(l.folder(name));
        // The whole tree is compared, so Units/Old.lis must be gone. Unpacking over the old folder
        // would leave it there and fail.
        const std::map<std::string, std::string> expected = {{"Listen.dat", description(name).toStdString()},
                                                        {"Listen.oda", "new table"},
                                                        {"Listen.rsf", "new pictures"},
                                                        {"Units", "<folder>"},
                                                        {"Units/U01.lis", "unit"}};
        EXPECT_EQ(files, expected);
        // No scan is asked for after the install, so AddListening itself has to bring the list up
        // to date.
        EXPECT_GE(l.manager.FindListening(QString::fromLatin1(name)), 0);
    }
    EXPECT_EQ(l.names(), (QStringList{QStringLiteral("Easy"), QStringLiteral("Fresh")}));
    EXPECT_EQ(QDir(l.path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"Easy", "Fresh"}));
    // A folder created for its owner alone, as temporary folders usually are, must be opened to
    // other users by the time the course is in place.
    EXPECT_TRUE(QFileInfo(l.folder("Fresh")).permissions().testFlag(QFileDevice::ReadOther));
}

TEST(ListeningManager, AFailedInstallLeavesTheListeningsFolderAsItWas)
{
    Listenings l;
    writeCourse(l.folder("Easy"), description("Easy"));
    ASSERT_TRUE(writeFile(l.folder("Easy") + QStringLiteral("/Units/U01.lis"), "old unit"));
    l.manager.GetListeningList();
    const auto before = snapshot(l.path);

    const QString zip = l.dir.filePath(QStringLiteral("pack.zip"));
    // The extra unit has 300000 bytes, well over the limit of 100000 used below, so writing it out
    // fails partway through the install.
    const std::vector<TZipEntry> big = coursePackWith("Big", {"Units/U02.lis", QByteArray(300000, 'u')});
    const struct {
        const char* Case;
        std::vector<TZipEntry> Entries;
        int CutTo;              // the pack's bytes kept; -1 all
        rlim_t FileSizeLimit;   // 0: no limit
        // The folder to install into. Easy exists and must survive with its old unit, while Big is
        // new and must not appear at all. A name of one space counts as empty.
        const char* Folder;
    } cases[] = {
        {"an entry leaving the folder", coursePackWith("Evil", {"../x", "x"}), -1, 0, "Easy"},
        {"an absolute entry", coursePackWith("Absolute", {"/tmp/x", "x"}), -1, 0, "Easy"},
        {"a link entry", coursePackWith("Link", {"Units/U02.lis", "/etc/passwd", true}), -1, 0, "Easy"},
        {"a pack cut short", coursePack("Cut"), 300, 0, "Easy"},
        {"a pack that is no course", {{"Listen.dat", description("No table")}, {"Listen.rsf", "p"}}, -1, 0, "Easy"},
        {"a full disk", big, -1, 100000, "Easy"},
        {"a full disk, new folder", big, -1, 100000, "Big"},
        {"a folder name leaving the folder", coursePack("Up"), -1, 0, ".."},
        {"a folder name with a slash", coursePack("Sub"), -1, 0, "Easy/Sub"},
        {"an empty folder name", coursePack("None"), -1, 0, " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        ASSERT_TRUE(WriteZip(zip, c.Entries));
        if (c.CutTo >= 0) {
            // A zip file keeps its directory at the end, so keeping only the first 300 bytes takes
            // the directory away.
            ASSERT_TRUE(QFile(zip).resize(c.CutTo));
        }
        bool installed = true;
        if (c.FileSizeLimit) {
            // The limit covers only the install and ends with this block. The pack, itself holding
            // the big unit, is written before it, and the checks afterwards run without it.
            lumora::test::ScopedFileSizeLimit limit(c.FileSizeLimit);
            ASSERT_TRUE(limit.ok());
            installed = l.manager.AddListening(zip, QString::fromLatin1(c.Folder));
        } else {
            installed = l.manager.AddListening(zip, QString::fromLatin1(c.Folder));
        }
        EXPECT_FALSE(installed);
        // The pack is deleted after a failure just as after a success, which is why every case
        // writes it anew.
        EXPECT_FALSE(QFileInfo::exists(zip));
        EXPECT_EQ(snapshot(l.path), before);
        // The snapshot sees only what lies below Listenings. This looks one level higher, for an
        // entry that climbed out of it.
        EXPECT_FALSE(QFileInfo::exists(l.dir.filePath(QStringLiteral("x"))));
        EXPECT_EQ(l.names(), QStringList{QStringLiteral("Easy")});
    }
    // A pack that is not there at all.
    EXPECT_FALSE(l.manager.AddListening(l.dir.filePath(QStringLiteral("absent.zip")), QStringLiteral("Easy")));
    EXPECT_EQ(snapshot(l.path), before);
}
