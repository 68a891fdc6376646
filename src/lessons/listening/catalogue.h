#pragma once
// The catalogue of listening courses the content server offers, behind the start screen's
// course box: the server's list, its local copy, the covers and the download and install of
// a course pack. The box draws; this part fetches, checks and keeps.
//
// The list "Listenings/ListeningList.list" below the server's base address: one course a
// line, "<name>\<pack address>"; blank lines are skipped. From the pack address come the
// cover's address (the extension of the address's last path segment replaced by ".jpg"),
// the cover's file name (that segment) and the course folder (the segment without its
// extension). Everything of a line is the server's word, so a line gives a course only when
// the name is not empty, the address is http or https without "." or ".." segments and both
// derived names are plain names (plain_name.h) once percent-decoded, the folder name not
// starting with "." either (the registry leaves hidden folders out, so such a course would
// install and never show). Other lines give no tile.
//
// The local copy "Listenings.list" (server_list.h's copy form, written atomically) is used
// while it is at most 30 whole days old; an older one, or one dated in the future (a clock
// put back), is fetched again. A fetch that fails falls back to the copy.
//
// Covers are fetched one after another; a cover is kept as "<cover file>" in the Listenings
// folder only when its bytes decode as a picture, through a temporary name, so an error page
// or a cut picture is never taken for the cover on later starts.
//
// A course pack downloads as "listening.download" in the Listenings folder (through its
// ".part" name, lessons/common/download_job.h) and is then installed by the registry
// (AddListening), which deletes it in every case. One course download at a time.
//
// Every result reaches the catalogue on the main thread and only while it lives: its jobs
// belong to it, and destroying it cancels them.
//
// Main thread only.

#include "platform/core/component.h"

#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace lumora::lessons {

class TDownloadJob;
class TLMListeningManager;

inline constexpr const char* kCatalogueListPath = "Listenings/ListeningList.list";
inline constexpr const char* kCatalogueCopyName = "Listenings.list";
inline constexpr const char* kCatalogueDownloadName = "listening.download";
inline constexpr qint64 kCatalogueDayMs = 86400000;
inline constexpr qint64 kCatalogueCopyDays = 30;
// A cover larger than this is no cover.
inline constexpr qsizetype kMaxCoverBytes = 8 * 1024 * 1024;

// The tiles of the box: their size and the gap around them.
inline constexpr double kCatalogueTileWidth = 150;
inline constexpr double kCatalogueTileHeight = 208;
inline constexpr double kCatalogueTileGap = 8;

struct TCatalogueCourse {
    int Line = -1;       // the line of the server list (from 0, blank lines counted)
    QString Name;
    QString ZipUrl;
    QString IconUrl;
    QString IconFile;    // a plain name
    QString FolderName;  // a plain name
};

// The course of one list line; std::nullopt when the line gives no tile (see above).
std::optional<TCatalogueCourse> ParseCatalogueLine(const QString& line);
// The courses of a list text, each with its line number.
std::vector<TCatalogueCourse> ParseCatalogue(const QString& text);

// Whether a local copy last written at `modified` may still be used at `now`.
bool CatalogueCopyIsRecent(const QDateTime& modified, const QDateTime& now);

// The top-left corners of `count` tiles in a list `width` wide: one row (oneRow), or rows of
// as many columns as fit, centred.
std::vector<QPointF> CatalogueTilePositions(int count, double width, bool oneRow);

// Decodes cover bytes; a null image when they are no picture.
QImage DecodeCover(const QByteArray& bytes);

enum class TCourseDownloadEnd {
    Installed,       // downloaded whole and installed
    InstallFailed,   // downloaded, but the pack did not install
    DownloadFailed,  // failed or cut short; nothing kept
    Cancelled,       // cancelled; nothing kept
};

class TListeningCatalogue : public ui::TComponent {
public:
    // registry: the installed courses (its folder is the Listenings folder); baseUrl: the
    // content server's base address, ending in "/".
    TListeningCatalogue(ui::TComponent* owner, TLMListeningManager& registry, const QString& baseUrl);
    ~TListeningCatalogue() override;

    QString Folder() const;
    QString CopyPath() const;
    // The server's base address for the next fetches (the host may change in the settings).
    void SetBaseUrl(const QString& baseUrl) { FBaseUrl = baseUrl; }

    // The clock that dates the local copy (tests drive it).
    std::function<QDateTime()> Now;
    // Fetch the list even when the copy is recent (cleared once the fetch has started or been skipped).
    bool ForceDownload = false;

    // Empties the list, then fetches it when forced or the copy is missing or old, else
    // shows the copy at once. OnList comes once per call, now or when the fetch ends
    // (a fetch started while another runs replaces it).
    void GetList();
    bool Fetching() const;
    // fresh: the text came from the server just now. The courses are empty when neither the
    // server nor the copy gave any.
    std::function<void(bool fresh)> OnList;
    const QString& ListText() const { return FText; }
    const std::vector<TCatalogueCourse>& Courses() const { return FCourses; }

    // Loads the covers in order, from the folder or the server; OnCover comes for each that
    // loaded (a picture), OnCoversDone once after the last. A new list stops the loading.
    void LoadCovers();
    std::function<void(int course, const QImage& cover)> OnCover;
    std::function<void()> OnCoversDone;

    // Starts downloading course `course` (an index of Courses()); false, with nothing to
    // come, when one already downloads, the index is wrong or the file cannot be made.
    bool StartDownload(int course);
    void CancelDownload();
    bool Downloading() const;
    int DownloadingCourse() const { return FDownloading; }
    std::function<void(std::int64_t received, std::int64_t announced)> OnProgress;
    // course: the index the download started with (the list may have changed since).
    std::function<void(int course, TCourseDownloadEnd end)> OnDownloadEnd;

    // Whether the registry has the course (its name, letters A to Z without regard to case).
    bool Installed(int course) const;
    // The course's position in the registry, -1 when it is not installed.
    int RegistryIndex(int course) const;

    // Before the jobs start (tests shorten it).
    void SetStallTimeoutMs(int ms) { FStallTimeoutMs = ms; }

private:
    void showList(bool fresh);
    void loadCover(int course);
    void coverDone(int course);

    TLMListeningManager& FRegistry;
    QString FBaseUrl;
    QString FText;
    std::vector<TCatalogueCourse> FCourses;
    TDownloadJob* FListJob = nullptr;
    TDownloadJob* FCoverJob = nullptr;
    TDownloadJob* FCourseJob = nullptr;
    int FDownloading = -1;
    int FStallTimeoutMs = 30000;
};

} // namespace lumora::lessons
