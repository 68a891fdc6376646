#pragma once
// TDownloadJob: one download that a page of a study module starts for one address, into a
// file of a folder or into memory, with progress and cancel.
//
// A file job writes "<name>.part" in the target folder and gives it the real name only when
// the body arrived whole and, when the server announced a length, has exactly that length
// (and, when PackCheck is set, the finished file opens with its own reader). The rename
// replaces an older file of that name in one step, so a failed or cut download never leaves
// a half file under the real name and the older file stays. Whatever ends the job removes
// its ".part" file. A memory job keeps the body, refused past its byte cap.
//
// The job belongs to the page that starts it (its owner): destroying the page destroys the
// job, which cancels the transfer, waits for the worker (a cancel ends it at once) and drops
// an end still on its way, so no result ever reaches a freed page. OnEnd runs exactly once
// for a started job that is not destroyed first, on the main thread, after the files are in
// their final state; Cancel() ends the job with Cancelled set. The handler may free the page
// (and with it the job).
//
// The transfer itself is THttpDownload's (platform/net/http_download.h: HEAD for the length,
// then GET on a worker thread, 30 s without bytes a failure).
//
// Main thread only.

#include "platform/core/component.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;
class QObject;

namespace lumora::net {
class THttpDownload;
struct TDownloadResult;
}

namespace lumora::lessons {

struct TDownloadJobResult {
    bool Success = false;
    bool Cancelled = false;
    // The length the server announced, -1 when none.
    std::int64_t Announced = -1;
    std::int64_t Received = 0;
    // The file that now holds the body (file jobs, on success).
    QString File;
    // The body (memory jobs, on success).
    QByteArray Body;
    // Why it failed, in English, for logs and tests; empty on success.
    QString Error;
};

class TDownloadJob : public ui::TComponent {
public:
    explicit TDownloadJob(ui::TComponent* page);
    ~TDownloadJob() override;

    // Downloads url into folder/name (name must be a plain name: plain_name.h). False, with
    // LastError() saying why and no OnEnd to come, when the address is not http or https,
    // the name is refused, the ".part" file cannot be made or a transfer of this job is
    // still running.
    bool StartFile(const QString& url, const QString& folder, const QString& name);
    // Downloads url into memory; a body of more than maxBytes bytes fails the job. Refused
    // as StartFile is (the address, a running transfer).
    bool StartMemory(const QString& url, qsizetype maxBytes);
    // Ends a running job (OnEnd comes with Cancelled); nothing when none runs.
    void Cancel();
    bool Running() const { return FDownload != nullptr; }
    const QString& LastError() const { return FLastError; }
    // The temporary file of a running file job.
    const QString& PartFile() const { return FPart; }

    // Before a start (tests shorten it).
    void SetStallTimeoutMs(int ms) { FStallTimeoutMs = ms; }

    // Opens the finished ".part" file with the pack's own reader; true when it is whole.
    std::function<bool(const QString& partFile)> PackCheck;
    std::function<void(std::int64_t received, std::int64_t announced)> OnProgress;
    std::function<void(const TDownloadJobResult&)> OnEnd;

private:
    bool canStart(const QString& url);
    bool start(const QString& url);
    void finish(const net::TDownloadResult& transfer);
    void finishFile(TDownloadJobResult& result);
    void discard();

    std::shared_ptr<net::THttpDownload> FDownload;
    std::unique_ptr<QIODevice> FDevice;
    // Ends of the worker land on this object; destroying it drops those still queued.
    std::unique_ptr<QObject> FContext;
    QString FPart;
    QString FTarget;
    QString FLastError;
    int FStallTimeoutMs;
};

// How a page checks the connection: it calls done(available) later, on the main thread.
using TInternetCheck = std::function<void(std::function<void(bool available)> done)>;

// The start of a page's download: asks check whether the internet can be reached and runs
// start when it can, shows noInternet when it cannot. checking is true while the answer is
// awaited (the page offers no second start meanwhile); an answer that comes after the page's
// life has ended changes nothing.
void CheckInternetThen(const TInternetCheck& check, bool& checking, std::weak_ptr<int> life,
                       const QString& noInternet, std::function<void()> start);

// A file job of page that reports the part received (0 to 1; 0 while the server announced no
// length) to progress and its success to ended, started on url into folder/name. When the job
// cannot start it is freed, cannotStart is shown as an error and the result is null.
// configure (when given) sets the job up before the start.
TDownloadJob* StartPageDownload(ui::TComponent* page, int stallTimeoutMs, const QString& url, const QString& folder,
                                const QString& name, const QString& cannotStart, std::function<void(float part)> progress,
                                std::function<void(bool success)> ended,
                                const std::function<void(TDownloadJob&)>& configure = {});

} // namespace lumora::lessons
