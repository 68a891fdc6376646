/*
 * Turns the server's list text into courses and runs three independent download jobs: one for the
 * list, one for covers and one for a course pack. GetList picks the server or the local copy, and
 * both routes end in showList, which parses the text and reports it. Covers form a chain in which
 * loadCover handles one index and coverDone moves to the next. Course indices refer to the current
 * FCourses, so the pack's end handler carries its own copy of the folder name.
 */
#include "lessons/listening/catalogue.h"

#include "lessons/common/download_job.h"
#include "lessons/common/plain_name.h"
#include "lessons/common/server_list.h"
#include "lessons/listening/listening_manager.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QUrl>

#include <cmath>

namespace lumora::lessons {

namespace {

// A percent-encoded path segment as a name; empty when it does not decode to text.
QString decodedSegment(const QString& segment)
{
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

} // namespace

std::optional<TCatalogueCourse> ParseCatalogueLine(const QString& line)
{
    const QStringList fields = ListFields(line);
    if (fields.size() < 2)
        return std::nullopt;
    TCatalogueCourse course;
    course.Name = fields[0].trimmed();
    const QString address = fields[1].trimmed();
    if (course.Name.isEmpty() || address.isEmpty())
        return std::nullopt;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    // The path is split while still encoded, so an encoded slash inside a segment does not create
    // a new segment. The segments are then decoded one by one, which lets the test below catch
    // "%2e%2e" as well as "..".
    const QString path = url.path(QUrl::FullyEncoded);
    const QStringList segments = path.split(u'/');
    for (const QString& s : segments) {
        const QString decoded = decodedSegment(s);
        if (decoded == u"." || decoded == u"..")
            return std::nullopt;
    }
    const QString last = segments.isEmpty() ? QString() : segments.last();
    // For a last segment "Easy%20One.zip" the decoded file is "Easy One.zip", the folder "Easy
    // One" and the cover file "Easy One.jpg". The cover address keeps the encoded form,
    // "Easy%20One.jpg".
    const QString file = decodedSegment(last);
    const qsizetype dot = file.lastIndexOf(u'.');
    const QString folder = dot < 0 ? file : file.left(dot);
    const QString cover = folder + QStringLiteral(".jpg");
    if (!IsPlainName(file) || !IsPlainName(folder) || !IsPlainName(cover) || folder.trimmed() != folder ||
        folder.startsWith(u'.'))
        return std::nullopt;
    const qsizetype lastDot = last.lastIndexOf(u'.');
    QUrl coverUrl = url;
    // The path passed here is already encoded. StrictMode takes it as such, while the default mode
    // of setPath would encode its percent signs a second time.
    coverUrl.setPath(path.left(path.size() - last.size()) + (lastDot < 0 ? last : last.left(lastDot)) +
                         QStringLiteral(".jpg"),
                     QUrl::StrictMode);
    course.ZipUrl = url.toString(QUrl::FullyEncoded);
    course.IconUrl = coverUrl.toString(QUrl::FullyEncoded);
    course.IconFile = cover;
    course.FolderName = folder;
    return course;
}

std::vector<TCatalogueCourse> ParseCatalogue(const QString& text)
{
    // Line numbers count every line of the text, blank ones too, as the tiles are named after them.
    std::vector<TCatalogueCourse> courses;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = normalised.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        if (auto course = ParseCatalogueLine(lines[i])) {
            course->Line = i;
            courses.push_back(*course);
        }
    }
    return courses;
}

bool CatalogueCopyIsRecent(const QDateTime& modified, const QDateTime& now)
{
    if (!modified.isValid() || !now.isValid())
        return false;
    const qint64 age = modified.msecsTo(now);
    // A copy dated after now was written under a clock since put back: its age is unknown.
    if (age < 0)
        return false;
    // The division drops the part of a day: 30 days and 23 hours count as 30 and still pass, while
    // 31 full days do not.
    return age / kCatalogueDayMs <= kCatalogueCopyDays;
}

std::vector<QPointF> CatalogueTilePositions(int count, double width, bool oneRow)
{
    std::vector<QPointF> at;
    const double step = kCatalogueTileWidth + kCatalogueTileGap;
    if (oneRow) {
        for (int i = 0; i < count; ++i)
            at.emplace_back(kCatalogueTileGap + i * step, kCatalogueTileGap);
        return at;
    }
    // A step is 158. For a width of 500 this gives (500 - 8) / 158 = 3 columns and a left edge of
    // (500 - 474) / 2 = 13, so tiles start at 13, 171 and 329. A list narrower than one tile still
    // gets one column, at 0.
    const int columns = std::max(1, int((std::lround(width) - kCatalogueTileGap) / step));
    const double x0 = std::max(0.0, (width - step * columns) / 2);
    double x = x0;
    double y = kCatalogueTileGap;
    for (int i = 0; i < count; ++i) {
        at.emplace_back(x, y);
        x += step;
        // The column count serves just to centre the rows; the wrap comes from this test. At width
        // 500 the fourth tile would end at 487 + 150 = 637, so it starts the next row, 216 lower.
        if (x + kCatalogueTileWidth >= width) {
            x = x0;
            y += kCatalogueTileHeight + kCatalogueTileGap;
        }
    }
    return at;
}

QImage DecodeCover(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > kMaxCoverBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A server page that merely names a picture type is no picture: the bytes must decode.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

// ---------------------------------------------------------------- the catalogue

TListeningCatalogue::TListeningCatalogue(ui::TComponent* owner, TLMListeningManager& registry, const QString& baseUrl)
    : TComponent(owner), Now([] { return QDateTime::currentDateTimeUtc(); }), FRegistry(registry), FBaseUrl(baseUrl)
{
}

TListeningCatalogue::~TListeningCatalogue() = default;

QString TListeningCatalogue::Folder() const
{
    return FRegistry.Path();
}

QString TListeningCatalogue::CopyPath() const
{
    return JoinPlainName(Folder(), QString::fromLatin1(kCatalogueCopyName));
}

bool TListeningCatalogue::Fetching() const
{
    return FListJob && FListJob->Running();
}

bool TListeningCatalogue::Downloading() const
{
    return FCourseJob && FCourseJob->Running();
}

void TListeningCatalogue::GetList()
{
    FText.clear();
    const QFileInfo copy(CopyPath());
    const bool fetch = ForceDownload || !copy.exists() || !CatalogueCopyIsRecent(copy.lastModified(), Now());
    // Cleared once the choice is made, so one request forces one fetch.
    ForceDownload = false;
    if (!fetch) {
        showList(false);
        return;
    }
    delete FListJob;
    FListJob = new TDownloadJob(this);
    FListJob->SetStallTimeoutMs(FStallTimeoutMs);
    FListJob->OnEnd = [this](const TDownloadJobResult& result) {
        // The job is still running its own callback here, so it is released instead of deleted.
        // Clearing the pointer first makes Fetching() false by the time OnList is called.
        FListJob->Release();
        FListJob = nullptr;
        if (result.Success)
            if (auto text = DecodeMarkedText(result.Body))
                FText = *text;
        // Text without a single valid course, such as an error page, counts as a failed fetch and
        // does not overwrite the local copy.
        const bool fresh = !ParseCatalogue(FText).empty();
        if (fresh) {
            QDir().mkpath(Folder());
            WriteListCopy(CopyPath(), FText);
        } else {
            FText.clear();
        }
        showList(fresh);
    };
    if (!FListJob->StartMemory(FBaseUrl + QString::fromLatin1(kCatalogueListPath), kMaxServerListBytes)) {
        delete FListJob;
        FListJob = nullptr;
        showList(false);
    }
}

void TListeningCatalogue::showList(bool fresh)
{
    // A new list stops the covers of the old one.
    delete FCoverJob;
    FCoverJob = nullptr;
    // A fresh text was already stored by the list job's end handler. Otherwise the copy is read,
    // and an unreadable one leaves an empty text and no courses, still reported through OnList.
    if (!fresh)
        FText = ReadListCopy(CopyPath()).value_or(QString());
    FCourses = ParseCatalogue(FText);
    if (OnList)
        OnList(fresh);
}

void TListeningCatalogue::LoadCovers()
{
    delete FCoverJob;
    FCoverJob = nullptr;
    loadCover(0);
}

// A cover found on disk leads straight on to the next course within the same call, so OnCover and
// even OnCoversDone can come before LoadCovers returns. An empty list reports OnCoversDone at
// once. A file that is unreadable or does not decode is fetched again.
void TListeningCatalogue::loadCover(int course)
{
    if (course >= int(FCourses.size())) {
        if (OnCoversDone)
            OnCoversDone();
        return;
    }
    const TCatalogueCourse& c = FCourses[course];
    const QString file = JoinPlainName(Folder(), c.IconFile);
    if (auto bytes = ReadBoundedFile(file, kMaxCoverBytes)) {
        const QImage cover = DecodeCover(*bytes);
        if (!cover.isNull()) {
            if (OnCover)
                OnCover(course, cover);
            coverDone(course);
            return;
        }
    }
    FCoverJob = new TDownloadJob(this);
    FCoverJob->SetStallTimeoutMs(FStallTimeoutMs);
    FCoverJob->OnEnd = [this, course, file](const TDownloadJobResult& result) {
        FCoverJob->Release();
        FCoverJob = nullptr;
        const QImage cover = result.Success ? DecodeCover(result.Body) : QImage();
        if (!cover.isNull()) {
            QDir().mkpath(Folder());
            // QSaveFile writes to a temporary file and replaces the target on commit, so a short
            // write leaves an older file as it was. The cover is shown even when saving fails.
            QSaveFile save(file);
            if (save.open(QIODevice::WriteOnly) && save.write(result.Body) == result.Body.size())
                save.commit();
            if (OnCover)
                OnCover(course, cover);
        }
        // Reached after a failure too, so one missing cover does not stop the rest.
        coverDone(course);
    };
    if (!FCoverJob->StartMemory(c.IconUrl, kMaxCoverBytes)) {
        delete FCoverJob;
        FCoverJob = nullptr;
        coverDone(course);
    }
}

void TListeningCatalogue::coverDone(int course)
{
    loadCover(course + 1);
}

bool TListeningCatalogue::Installed(int course) const
{
    return RegistryIndex(course) >= 0;
}

int TListeningCatalogue::RegistryIndex(int course) const
{
    if (course < 0 || course >= int(FCourses.size()))
        return -1;
    return FRegistry.FindListening(FCourses[course].Name);
}

bool TListeningCatalogue::StartDownload(int course)
{
    if (Downloading() || course < 0 || course >= int(FCourses.size()))
        return false;
    QDir().mkpath(Folder());
    delete FCourseJob;
    FCourseJob = new TDownloadJob(this);
    FCourseJob->SetStallTimeoutMs(FStallTimeoutMs);
    FCourseJob->OnProgress = [this](std::int64_t received, std::int64_t announced) {
        if (OnProgress)
            OnProgress(received, announced);
    };
    // The list may be fetched again while the pack downloads: the course is kept as it was.
    FCourseJob->OnEnd = [this, course, folder = FCourses[course].FolderName](const TDownloadJobResult& result) {
        FCourseJob->Release();
        FCourseJob = nullptr;
        // The job state is reset before the install and before OnDownloadEnd, so a handler may
        // start the next download from inside the callback.
        FDownloading = -1;
        TCourseDownloadEnd end = TCourseDownloadEnd::Cancelled;
        if (!result.Cancelled && !result.Success)
            end = TCourseDownloadEnd::DownloadFailed;
        else if (result.Success)
            end = FRegistry.AddListening(result.File, folder) ? TCourseDownloadEnd::Installed
                                                              : TCourseDownloadEnd::InstallFailed;
        if (OnDownloadEnd)
            OnDownloadEnd(course, end);
    };
    if (!FCourseJob->StartFile(FCourses[course].ZipUrl, Folder(), QString::fromLatin1(kCatalogueDownloadName))) {
        delete FCourseJob;
        FCourseJob = nullptr;
        return false;
    }
    FDownloading = course;
    return true;
}

void TListeningCatalogue::CancelDownload()
{
    // The job's end handler, not this call, clears FCourseJob and reports Cancelled.
    if (FCourseJob)
        FCourseJob->Cancel();
}

} // namespace lumora::lessons
