/*
 * Checks the course catalogue from a single list line up to an installed pack. The first tests
 * call the free functions that parse lists, judge the age of a kept copy and place tiles. The rest
 * run a catalogue against a scripted loopback HTTP server and a temporary folder: a test scripts
 * the answers, starts an operation, then spins the event loop until a callback has recorded the
 * outcome. Callbacks write into the fixture's counters, so a test reads results only after such a
 * wait. Downloads and covers address a course by its index in the fetched list, so the list must
 * be fetched first.
 */
#include "lessons/listening/catalogue.h"

#include "lessons/common/server_list.h"
#include "lessons/listening/course_fixtures.h"
#include "lessons/listening/listening_manager.h"
#include "services/zip_fixture.h"
#include "support/loopback_http.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora::lessons;
using lumora::lessons::test::CourseBytes;
using lumora::test::SpinUntil;
using lumora::test::TScriptedHttpServer;
using TRequest = TScriptedHttpServer::TRequest;

namespace {

// One catalogue line and what it should parse to. The last three fields are compared only when
// tile is true, so rejected lines leave them empty.
struct LineCase {
    const char* line;
    bool tile;
    const char* folder;
    const char* cover;
    const char* coverUrl;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase. With it a failing case is shown as its line instead of raw bytes.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.line;
}

class CatalogueLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CatalogueLineTest, GivesATileOnlyForPlainNamesFromAWebAddress)
{
    const LineCase c = GetParam();
    const auto course = ParseCatalogueLine(QString::fromUtf8(c.line));
    // Has to be an ASSERT: the checks below dereference the optional, which would be empty if a
    // line were wrongly rejected.
    ASSERT_EQ(course.has_value(), c.tile) << c.line;
    if (!c.tile)
        return;
    EXPECT_EQ(course->FolderName, QString::fromUtf8(c.folder));
    EXPECT_EQ(course->IconFile, QString::fromUtf8(c.cover));
    EXPECT_EQ(course->IconUrl, QString::fromUtf8(c.coverUrl));
}

// The folder and cover names come from the decoded last path segment, while the cover address
// keeps its encoding and query: My%20Course.zip gives the folder "My Course" but the address
// My%20Course.jpg. Only the last suffix goes, so a.b.zip becomes a.b. Names are judged after
// decoding too, which is why %2E%2E and %2F are refused like a plain ".." or a slash. A parent
// step anywhere in the path refuses the line, even when the file name itself is plain.
INSTANTIATE_TEST_SUITE_P(
    Lines, CatalogueLineTest,
    ::testing::Values(
        LineCase{"Demo Course\\http://h/L/DemoCourse.zip", true, "DemoCourse", "DemoCourse.jpg", "http://h/L/DemoCourse.jpg"},
        LineCase{" Demo \\ https://h/a.b.zip ", true, "a.b", "a.b.jpg", "https://h/a.b.jpg"},
        LineCase{"Demo\\http://h/x.zip?token=1", true, "x", "x.jpg", "http://h/x.jpg?token=1"},
        LineCase{"Demo\\http://h/My%20Course.zip", true, "My Course", "My Course.jpg", "http://h/My%20Course.jpg"},
        LineCase{"Demo http://h/x.zip", false, "", "", ""},
        LineCase{" \\http://h/x.zip", false, "", "", ""},
        LineCase{"Demo\\http://h/a/../x.zip", false, "", "", ""},
        LineCase{"Demo\\http://h/a/%2E%2E/x.zip", false, "", "", ""},
        LineCase{"Demo\\http://h/a%2Fb.zip", false, "", "", ""},
        LineCase{"Demo\\http://h/..zip", false, "", "", ""},
        LineCase{"Demo\\http://h/.hidden.zip", false, "", "", ""},
        LineCase{"Demo\\http://h/", false, "", "", ""},
        LineCase{"Demo\\file:///etc/x.zip", false, "", "", ""},
        LineCase{"Demo\\ftp://h/x.zip", false, "", "", ""}));

TEST(CatalogueTest, LinesAreNumberedWithTheBlankOnesCounted)
{
    const auto courses = ParseCatalogue(QStringLiteral("\r\nA\\http://h/a.zip\r\n  \nbad line\nB\\http://h/b.zip\n"));
    ASSERT_EQ(courses.size(), 2u);
    EXPECT_EQ(courses[0].Line, 1);
    EXPECT_EQ(courses[0].Name, QStringLiteral("A"));
    EXPECT_EQ(courses[1].Line, 4);
}

TEST(CatalogueTest, ACopyIsUsedUpToThirtyWholeDays)
{
    // A fixed time in UTC keeps the ages exact, free of the real clock and of daylight saving. Age
    // counts in whole days, so one millisecond short of 31 days is still 30 and recent.
    const QDateTime now(QDate(2027, 1, 1), QTime(12, 0), Qt::UTC);
    const struct {
        qint64 ageMs;
        bool recent;
    } cases[] = {
        {0, true},
        {30 * kCatalogueDayMs, true},
        {31 * kCatalogueDayMs - 1, true},
        {31 * kCatalogueDayMs, false},
        {-60000, false},  // dated in the future: the clock was put back
    };
    for (const auto& c : cases)
        EXPECT_EQ(CatalogueCopyIsRecent(now.addMSecs(-c.ageMs), now), c.recent) << c.ageMs;
    // An invalid date, as for a file that does not exist, counts as not recent.
    EXPECT_FALSE(CatalogueCopyIsRecent(QDateTime(), now));
}

TEST(CatalogueTest, TilesFillRowsCentredOrStandInOneRow)
{
    // Tiles stand 158 apart and rows 216. In a width of 500 three columns take 474, and half of
    // the remaining 26 gives the left edge of 13; the fourth tile wraps to the second row. The
    // single row ignores the width: its third tile starts at 324 although only 100 is available.
    const auto grid = CatalogueTilePositions(4, 500, false);
    ASSERT_EQ(grid.size(), 4u);
    EXPECT_EQ(grid[0], QPointF(13, 8));
    EXPECT_EQ(grid[2], QPointF(13 + 2 * 158, 8));
    EXPECT_EQ(grid[3], QPointF(13, 8 + 216));
    const auto row = CatalogueTilePositions(3, 100, true);
    EXPECT_EQ(row[2], QPointF(8 + 2 * 158, 8));
}

QByteArray pngBytes(QColor color)
{
    QImage image(20, 26, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds an installable pack whose Listen.dat carries the given course name, and returns the bytes
// of the zip. The archive exists on disk only until the function returns, as the temporary folder
// goes with it. An empty result means that it could not be written or read back.
QByteArray coursePack(const char* name)
{
    CourseBytes c(0);
    c.text(0, "QRTLSIFF").text(9, name);
    QTemporaryDir dir;
    const QString zip = dir.path() + QStringLiteral("/pack.zip");
    if (!lumora::test::WriteZip(zip, {{QStringLiteral("Listen.dat"), c.b},
                                      {QStringLiteral("Listen.oda"), "table"},
                                      {QStringLiteral("Listen.rsf"), "pictures"}}))
        return {};
    // Declared after the folder, so the file is closed before the folder is removed; some systems
    // refuse to delete an open file.
    QFile f(zip);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Encodes a list as UTF-16 behind a little-endian byte order mark. The code units are copied in
// host order, which agrees with the mark on a little-endian machine.
QByteArray utf16WithMark(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

class CatalogueServerTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Not created here: tests that write into the folder themselves must make it first.
        folder = dir.path() + QStringLiteral("/Listenings");
        // A fixed, large answer keeps installs independent of the space on the test machine. The
        // cast comes before the shift because a 32-bit int cannot be shifted by 40.
        registry.FreeSpace = [](const QString&) { return std::int64_t(1) << 40; };
        // Short, so that a stalled transfer ends quickly; a test that needs the transfer to stay
        // open raises it.
        catalogue.SetStallTimeoutMs(300);
        catalogue.OnList = [this](bool fresh) {
            ++lists;
            lastFresh = fresh;
        };
        catalogue.OnDownloadEnd = [this](int, TCourseDownloadEnd end) { ends.push_back(end); };
    }
    // Scripts a fixed answer for a path; serving the same path again replaces it. A length of -2
    // announces the real body size, -1 announces none, and any other value is announced as given,
    // so 5000 with a shorter body looks like a broken transfer. The handler captures by value
    // because it runs after this call has returned.
    void serve(const QByteArray& path, int status, const QByteArray& body, qint64 length = -2)
    {
        server.On(path, [=](const TRequest& r, QTcpSocket* s) {
            s->write(TScriptedHttpServer::Answer(r, status, body, length == -2 ? body.size() : length));
            return true;
        });
    }
    // Answers HEAD normally, but sends a GET two bytes of the announced 100000 and returns false,
    // which leaves the connection open with nothing more to come.
    void serveStalled(const QByteArray& path)
    {
        server.On(path, [](const TRequest& r, QTcpSocket* s) {
            s->write(TScriptedHttpServer::Answer(r, 200, "PK", r.Method == "HEAD" ? 100000 : 100000));
            return r.Method == "HEAD";
        });
    }
    // Three lines of which one is usable: the second has no address and the third hides slashes in
    // its file name. Demo Course is therefore course 0. Both addresses go in with one arg call, so
    // the %2F in the second is not taken for a place marker.
    QString list() const
    {
        return QStringLiteral("Demo Course\\%1\nbroken line\nEvil\\%2\n")
            .arg(server.Url(QStringLiteral("/Listenings/DemoCourse.zip")),
                 server.Url(QStringLiteral("/Listenings/a%2F..%2Fb.zip")));
    }
    // The count is taken before the call, so a list delivered from within GetList is noticed as
    // well as a later one. True means only that a list was reported; lastFresh tells where it came
    // from.
    bool fetchList()
    {
        const int before = lists;
        catalogue.GetList();
        return SpinUntil([&] { return lists > before; });
    }
    // Downloads course 0 and waits for its end. True covers failed ends too, so callers check
    // ends.back(); false means the start was refused or no end came in time.
    bool download()
    {
        const size_t before = ends.size();
        if (!catalogue.StartDownload(0))
            return false;
        return SpinUntil([&] { return ends.size() > before; });
    }
    // Looks for partial downloads, hidden ones included. A folder that does not exist yet counts
    // as having none.
    bool leftovers() const
    {
        return !QDir(folder).entryList({QStringLiteral("listening.download*")}, QDir::Files | QDir::Hidden).isEmpty();
    }

    // Order matters: the catalogue is built from the registry and the server's address, so both
    // come before it and are destroyed after it. The registry spells out its path because folder
    // is still empty at that point.
    QTemporaryDir dir;
    QString folder;
    TScriptedHttpServer server;
    TLMListeningManager registry{dir.path() + QStringLiteral("/Listenings")};
    TListeningCatalogue catalogue{nullptr, registry, server.Url(QStringLiteral("/"))};
    int lists = 0;
    bool lastFresh = false;
    std::vector<TCourseDownloadEnd> ends;
};

TEST_F(CatalogueServerTest, AFetchedListIsKeptAndUsedWhileRecent)
{
    serve("/Listenings/ListeningList.list", 200, utf16WithMark(list()));
    ASSERT_TRUE(fetchList());
    EXPECT_TRUE(lastFresh);
    ASSERT_EQ(catalogue.Courses().size(), 1u);
    EXPECT_EQ(catalogue.Courses()[0].Name, QStringLiteral("Demo Course"));
    EXPECT_EQ(ReadListCopy(catalogue.CopyPath()), list());

    // Recent: the copy answers without asking the server.
    const qsizetype asked = server.Log().size();
    ASSERT_TRUE(fetchList());
    EXPECT_FALSE(lastFresh);
    // An unchanged request log proves that the list came from the copy.
    EXPECT_EQ(server.Log().size(), asked);
    EXPECT_EQ(catalogue.Courses().size(), 1u);

    // A server error page, forced or once the copy is old, leaves the copy as it was and shows it.
    serve("/Listenings/ListeningList.list", 404, "<html>Not here</html>");
    catalogue.ForceDownload = true;
    ASSERT_TRUE(fetchList());
    EXPECT_GT(server.Log().size(), asked);
    EXPECT_FALSE(lastFresh);
    // The flag serves for one fetch and is cleared even when that fetch fails.
    EXPECT_FALSE(catalogue.ForceDownload);
    EXPECT_EQ(catalogue.Courses().size(), 1u);
    EXPECT_EQ(ReadListCopy(catalogue.CopyPath()), list());
}

TEST_F(CatalogueServerTest, ACopyOlderThanThirtyDaysIsFetchedAgain)
{
    QDir().mkpath(folder);
    ASSERT_TRUE(WriteListCopy(catalogue.CopyPath(), QStringLiteral("Old\\http://h/old.zip\n")));
    const QDateTime written = QFileInfo(catalogue.CopyPath()).lastModified();
    serve("/Listenings/ListeningList.list", 200, list().toUtf8());
    // Moves the catalogue's clock instead of the file's date, counting from the stamp the copy
    // really got.
    catalogue.Now = [written] { return written.addDays(31); };
    ASSERT_TRUE(fetchList());
    EXPECT_TRUE(lastFresh);
    EXPECT_EQ(catalogue.Courses()[0].Name, QStringLiteral("Demo Course"));

    // Without the server and without a copy there is nothing to show.
    QFile::remove(catalogue.CopyPath());
    serve("/Listenings/ListeningList.list", 404, "gone");
    // A list is still reported when there is nothing to show, so waiting for it ends.
    ASSERT_TRUE(fetchList());
    EXPECT_TRUE(catalogue.Courses().empty());
}

TEST_F(CatalogueServerTest, AWholePackInstallsAndLeavesNoDownloadBehind)
{
    serve("/Listenings/ListeningList.list", 200, list().toUtf8());
    ASSERT_TRUE(fetchList());
    EXPECT_FALSE(catalogue.Installed(0));
    // With the length announced, and without (a whole transfer is then the whole pack).
    for (const qint64 length : {qint64(-2), qint64(-1)}) {
        // The second round installs over the first and must still find the course at registry
        // index 0.
        serve("/Listenings/DemoCourse.zip", 200, coursePack("DEMO COURSE"), length);
        ASSERT_TRUE(download()) << length;
        EXPECT_EQ(ends.back(), TCourseDownloadEnd::Installed) << length;
        // Installed under its name in capitals, the list's small letters find it.
        EXPECT_EQ(catalogue.RegistryIndex(0), 0);
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/DemoCourse/Listen.dat")).isFile());
        EXPECT_FALSE(leftovers());
    }
}

TEST_F(CatalogueServerTest, AFailedDownloadKeepsNothing)
{
    // The first three cases fail in the transfer. The last one arrives whole with status 200, so
    // only the install can reject it, hence the different end. All cases share one fixture, so
    // anything left by one would show up in the next.
    const struct {
        const char* what;
        std::function<void(CatalogueServerTest&)> serve;
        TCourseDownloadEnd end;
    } cases[] = {
        {"cut short", [](CatalogueServerTest& t) { t.serve("/Listenings/DemoCourse.zip", 200, "PK\3\4cut", 5000); },
         TCourseDownloadEnd::DownloadFailed},
        {"404 with a body", [](CatalogueServerTest& t) { t.serve("/Listenings/DemoCourse.zip", 404, "<html>no</html>"); },
         TCourseDownloadEnd::DownloadFailed},
        {"stalled", [](CatalogueServerTest& t) { t.serveStalled("/Listenings/DemoCourse.zip"); },
         TCourseDownloadEnd::DownloadFailed},
        {"not a zip", [](CatalogueServerTest& t) { t.serve("/Listenings/DemoCourse.zip", 200, "<html>x</html>"); },
         TCourseDownloadEnd::InstallFailed},
    };
    serve("/Listenings/ListeningList.list", 200, list().toUtf8());
    ASSERT_TRUE(fetchList());
    for (const auto& c : cases) {
        c.serve(*this);
        ASSERT_TRUE(download()) << c.what;
        EXPECT_EQ(ends.back(), c.end) << c.what;
        EXPECT_FALSE(leftovers()) << c.what;
        EXPECT_FALSE(catalogue.Installed(0)) << c.what;
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/DemoCourse"))) << c.what;
    }
}

TEST_F(CatalogueServerTest, ACancelledDownloadKeepsNothing)
{
    serve("/Listenings/ListeningList.list", 200, list().toUtf8());
    serveStalled("/Listenings/DemoCourse.zip");
    // Far longer than the test needs, so that the cancel ends the transfer and not the stall
    // timeout, which would report a failed download.
    catalogue.SetStallTimeoutMs(60000);
    ASSERT_TRUE(fetchList());
    std::int64_t received = 0;
    catalogue.OnProgress = [&](std::int64_t r, std::int64_t) { received = r; };
    ASSERT_TRUE(catalogue.StartDownload(0));
    EXPECT_FALSE(catalogue.StartDownload(0));  // one download at a time
    // Waits for the first bytes, so that the cancel meets a transfer already under way.
    ASSERT_TRUE(SpinUntil([&] { return received > 0; }));
    catalogue.CancelDownload();
    ASSERT_TRUE(SpinUntil([&] { return !ends.empty(); }));
    EXPECT_EQ(ends.back(), TCourseDownloadEnd::Cancelled);
    EXPECT_FALSE(leftovers());
}

TEST_F(CatalogueServerTest, ANewListWhileAPackDownloadsLeavesTheInstallToItsCourse)
{
    serve("/Listenings/ListeningList.list", 200, list().toUtf8());
    const QByteArray pack = coursePack("Demo Course");
    // Becomes null by itself if the socket is deleted, and being set tells the test that the GET
    // has arrived.
    QPointer<QTcpSocket> held;
    server.On("/Listenings/DemoCourse.zip", [&](const TRequest& r, QTcpSocket* s) {
        if (r.Method == "HEAD") {
            s->write(TScriptedHttpServer::Answer(r, 200, pack, pack.size()));
            return true;
        }
        // Half the body now, the rest when the test says.
        s->write(TScriptedHttpServer::Answer(r, 200, pack.left(pack.size() / 2), pack.size()));
        held = s;
        return false;
    });
    ASSERT_TRUE(fetchList());
    ASSERT_TRUE(catalogue.StartDownload(0));
    ASSERT_TRUE(SpinUntil([&] { return !held.isNull(); }));
    // The server's new list has no courses and there is no copy: the list empties.
    QFile::remove(catalogue.CopyPath());
    serve("/Listenings/ListeningList.list", 404, "gone");
    catalogue.ForceDownload = true;
    ASSERT_TRUE(fetchList());
    // Index 0 no longer names a course while its pack is still arriving, so the install has to
    // rely on what was known when the download started.
    ASSERT_TRUE(catalogue.Courses().empty());
    held->write(pack.mid(pack.size() / 2));
    // Qt sends the bytes still waiting before it closes, so the second half is not lost.
    held->disconnectFromHost();
    ASSERT_TRUE(SpinUntil([&] { return !ends.empty(); }));
    EXPECT_EQ(ends.back(), TCourseDownloadEnd::Installed);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/DemoCourse/Listen.dat")).isFile());
    EXPECT_FALSE(leftovers());
}

TEST_F(CatalogueServerTest, OnlyACoverThatDecodesIsShownAndKept)
{
    const QString twoCourses = list() + QStringLiteral("Second\\%1\n").arg(server.Url(QStringLiteral("/Listenings/Second.zip")));
    serve("/Listenings/ListeningList.list", 200, twoCourses.toUtf8());
    // Status 200 with a web page as the body: only decoding can tell that this is no cover.
    serve("/Listenings/DemoCourse.jpg", 200, "<html><body>Not found</body></html>");
    // PNG data under a .jpg name is accepted, so the content decides and not the suffix.
    serve("/Listenings/Second.jpg", 200, pngBytes(Qt::darkGreen));
    ASSERT_TRUE(fetchList());
    ASSERT_EQ(catalogue.Courses().size(), 2u);
    std::vector<int> covers;
    int done = 0;
    catalogue.OnCover = [&](int course, const QImage& image) {
        EXPECT_FALSE(image.isNull());
        covers.push_back(course);
    };
    catalogue.OnCoversDone = [&] { ++done; };
    catalogue.LoadCovers();
    ASSERT_TRUE(SpinUntil([&] { return done == 1; }));
    // Second is on the fourth line of the list but is course 1, because rejected lines take no
    // index. The failed cover gives no OnCover call, yet the round still finishes.
    EXPECT_EQ(covers, std::vector<int>{1});
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/DemoCourse.jpg")));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Second.jpg")).isFile());

    // The kept cover loads from the folder; the bad one is asked for again.
    server.On("/Listenings/Second.jpg", [](const TRequest&, QTcpSocket*) {
        ADD_FAILURE() << "a kept cover is fetched again";
        return true;
    });
    catalogue.LoadCovers();
    ASSERT_TRUE(SpinUntil([&] { return done == 2; }));
    EXPECT_EQ(covers, (std::vector<int>{1, 1}));
}

} // namespace
