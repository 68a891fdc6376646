#include "lessons/common/download_job.h"

#include "lessons/common/plain_name.h"

#include "platform/net/http_download.h"
#include "services/shell_routines.h"

#include <QBuffer>
#include <QFile>
#include <QObject>
#include <QUrl>

#include <cstdio>

#include <unistd.h>

namespace lumora::lessons {

namespace {

// A memory target that refuses the write that would take it past its cap, which fails the
// transfer: a lying or endless body cannot fill the memory.
class TCappedBuffer : public QBuffer {
public:
    explicit TCappedBuffer(qsizetype cap) : FCap(cap) {}

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        if (size() + len > FCap)
            return -1;
        return QBuffer::writeData(data, len);
    }

private:
    qsizetype FCap;
};

} // namespace

TDownloadJob::TDownloadJob(ui::TComponent* page)
    : TComponent(page), FStallTimeoutMs(net::THttpDownload::kDefaultStallTimeoutMs)
{
}

TDownloadJob::~TDownloadJob()
{
    if (FDownload) {
        FDownload->Cancel();
        FDownload->Wait();
    }
    // An end still queued goes with its context.
    FContext.reset();
    FDownload.reset();
    discard();
}

bool TDownloadJob::StartFile(const QString& url, const QString& folder, const QString& name)
{
    if (!canStart(url))
        return false;
    const QString target = JoinPlainName(folder, name);
    if (target.isEmpty()) {
        FLastError = QStringLiteral("refused file name %1").arg(name);
        return false;
    }
    auto file = std::make_unique<QFile>(target + QStringLiteral(".part"));
    // Every start writes from empty: old bytes past a new body's end would pass for its tail.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FLastError = QStringLiteral("cannot create %1").arg(file->fileName());
        return false;
    }
    FTarget = target;
    FPart = file->fileName();
    FDevice = std::move(file);
    return start(url);
}

bool TDownloadJob::StartMemory(const QString& url, qsizetype maxBytes)
{
    if (!canStart(url))
        return false;
    auto buffer = std::make_unique<TCappedBuffer>(maxBytes);
    buffer->open(QIODevice::WriteOnly);
    FTarget.clear();
    FPart.clear();
    FDevice = std::move(buffer);
    return start(url);
}

bool TDownloadJob::canStart(const QString& url)
{
    if (Running()) {
        FLastError = QStringLiteral("a download of this job is running");
        return false;
    }
    // Addresses come from server lists and course files: only the web is fetched, never a
    // local file or another scheme the network stack would also answer.
    const QString scheme = QUrl(url).scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        FLastError = QStringLiteral("refused address %1").arg(url);
        return false;
    }
    return true;
}

bool TDownloadJob::start(const QString& url)
{
    FLastError.clear();
    // Kept from one transfer to the next: a new start from inside OnEnd runs on it.
    if (!FContext)
        FContext = std::make_unique<QObject>();
    FDownload = net::THttpDownload::Create(url, FDevice.get(), FContext.get());
    FDownload->SetStallTimeoutMs(FStallTimeoutMs);
    FDownload->OnProgress = [this](std::int64_t received, std::int64_t announced) {
        if (OnProgress)
            OnProgress(received, announced);
    };
    FDownload->OnDone = [this](const net::TDownloadResult& r) { finish(r); };
    FDownload->Start();
    return true;
}

void TDownloadJob::Cancel()
{
    if (FDownload)
        FDownload->Cancel();
}

void TDownloadJob::finish(const net::TDownloadResult& transfer)
{
    FDownload.reset();
    TDownloadJobResult result;
    result.Cancelled = transfer.Cancelled;
    result.Announced = transfer.DataSize;
    result.Received = transfer.Received;
    result.Error = transfer.Error;
    bool whole = transfer.Success && !transfer.Cancelled;
    auto* file = qobject_cast<QFile*>(FDevice.get());
    // On the disk before it takes the real name, so a crash cannot leave an empty file there.
    if (whole && file && (!file->flush() || ::fsync(file->handle()) != 0)) {
        whole = false;
        result.Error = QStringLiteral("cannot write %1").arg(FPart);
    }
    const std::int64_t stored = FDevice->size();
    if (whole && transfer.DataSize >= 0 && stored != transfer.DataSize) {
        whole = false;
        result.Error = QStringLiteral("received %1 bytes of the %2 announced").arg(stored).arg(transfer.DataSize);
    }
    result.Success = whole;
    if (file) {
        file->close();
        if (whole)
            finishFile(result);
    } else if (whole) {
        result.Body = static_cast<QBuffer*>(FDevice.get())->data();
    }
    discard();
    // The handler may free the page, and this job with it: nothing of the job is touched after.
    const auto handler = OnEnd;
    if (handler)
        handler(result);
}

void TDownloadJob::finishFile(TDownloadJobResult& result)
{
    // A pack is opened with its own reader before it takes the real name, so a damaged body
    // never replaces or poses as the pack.
    if (PackCheck && !PackCheck(FPart)) {
        result.Success = false;
        result.Error = QStringLiteral("%1 does not open").arg(FPart);
        return;
    }
    // rename() replaces the older file in one step: there is no moment without either.
    if (std::rename(QFile::encodeName(FPart).constData(), QFile::encodeName(FTarget).constData()) != 0) {
        result.Success = false;
        result.Error = QStringLiteral("cannot rename %1 to %2").arg(FPart, FTarget);
        return;
    }
    result.File = FTarget;
}

void TDownloadJob::discard()
{
    FDevice.reset();
    if (!FPart.isEmpty() && QFile::exists(FPart))
        QFile::remove(FPart);
    FPart.clear();
}

void CheckInternetThen(const TInternetCheck& check, bool& checking, std::weak_ptr<int> life,
                       const QString& noInternet, std::function<void()> start)
{
    checking = true;
    check([&checking, life = std::move(life), noInternet, start = std::move(start)](bool available) {
        if (life.expired())
            return;
        checking = false;
        if (!available) {
            services::AppShowMessage(noInternet);
            return;
        }
        start();
    });
}

TDownloadJob* StartPageDownload(ui::TComponent* page, int stallTimeoutMs, const QString& url, const QString& folder,
                                const QString& name, const QString& cannotStart, std::function<void(float part)> progress,
                                std::function<void(bool success)> ended,
                                const std::function<void(TDownloadJob&)>& configure)
{
    auto* job = new TDownloadJob(page);
    job->SetStallTimeoutMs(stallTimeoutMs);
    if (configure)
        configure(*job);
    job->OnProgress = [progress = std::move(progress)](std::int64_t received, std::int64_t announced) {
        progress(announced > 0 ? float(double(received) / double(announced)) : 0.0f);
    };
    job->OnEnd = [ended = std::move(ended)](const TDownloadJobResult& result) { ended(result.Success); };
    if (!job->StartFile(url, folder, name)) {
        job->Free();
        services::AppMessageDialog(cannotStart, services::TMsgDlgType::mtError, services::mbOK);
        return nullptr;
    }
    return job;
}

} // namespace lumora::lessons
