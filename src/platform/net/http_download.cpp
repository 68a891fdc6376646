#include "platform/net/http_download.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <condition_variable>
#include <mutex>

namespace lumora::net {

namespace {
constexpr qint64 kChunk = 64 * 1024;
constexpr qint64 kReadBuffer = 1024 * 1024;
constexpr qint64 kProgressIntervalMs = 50;
} // namespace

struct THttpDownload::Impl {
    std::mutex mutex;
    std::condition_variable ended;
    bool started = false;
    bool finished = false;
    // The worker's own object while it runs: a cancel posts the abort to it, so the running
    // request ends from the worker's event loop at once. Guarded by `mutex`.
    QObject* anchor = nullptr;
    // Worker thread only.
    QNetworkReply* reply = nullptr;
    QElapsedTimer sinceProgress;
    bool progressPending = false;
};

std::shared_ptr<THttpDownload> THttpDownload::Create(const QString& url, QIODevice* target, QObject* context)
{
    std::shared_ptr<THttpDownload> d(new THttpDownload);
    d->url_ = url;
    d->target_ = target;
    d->context_ = context;
    d->impl_ = std::make_unique<Impl>();
    return d;
}

THttpDownload::~THttpDownload() = default;

void THttpDownload::Start()
{
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->started)
            return;
        impl_->started = true;
    }
    running_ = true;
    // The thread holds the download until it ends, so an owner that lets go of its handle
    // early cannot free what the worker still uses.
    QThread* thread = QThread::create([self = shared_from_this()] { self->run(); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void THttpDownload::Cancel()
{
    cancel_ = true;
    std::lock_guard lock(impl_->mutex);
    if (impl_->anchor) {
        Impl* impl = impl_.get();
        QMetaObject::invokeMethod(
            impl->anchor,
            [impl] {
                if (impl->reply)
                    impl->reply->abort();
            },
            Qt::QueuedConnection);
    }
}

void THttpDownload::Wait()
{
    std::unique_lock lock(impl_->mutex);
    if (!impl_->started)
        return;
    impl_->ended.wait(lock, [this] { return impl_->finished; });
}

void THttpDownload::run()
{
    TDownloadResult result;
    QObject anchor;
    QNetworkAccessManager nam;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->anchor = &anchor;
    }
    std::weak_ptr<THttpDownload> weak = weak_from_this();
    QPointer<QObject> context(context_);

    auto queueProgress = [&](bool force) {
        if (!context)
            return;
        if (!force && impl_->sinceProgress.isValid() && impl_->sinceProgress.elapsed() < kProgressIntervalMs) {
            impl_->progressPending = true; // sent by the flush timer, so a pause still shows the latest count
            return;
        }
        impl_->progressPending = false;
        impl_->sinceProgress.start();
        // One update waits at a time: a slow main thread gets the latest numbers, not a queue.
        if (progressQueued_.exchange(true))
            return;
        QMetaObject::invokeMethod(
            context_,
            [weak] {
                if (auto self = weak.lock()) {
                    self->progressQueued_ = false;
                    if (self->OnProgress)
                        self->OnProgress(self->received_.load(), self->dataSize_.load());
                }
            },
            Qt::QueuedConnection);
    };

    // Runs one request to its end; true when it ended without an error.
    auto request = [&](bool head) -> bool {
        QNetworkRequest req{QUrl(url_)};
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        // The announced length must be the length of the bytes stored: no transfer encoding
        // that the client would undo behind our back.
        req.setRawHeader("Accept-Encoding", "identity");
        QNetworkReply* reply = head ? nam.head(req) : nam.get(req);
        // The client reads on a thread of its own; a bounded buffer makes it wait for the
        // disk instead of gathering the body in memory.
        reply->setReadBufferSize(kReadBuffer);
        impl_->reply = reply;
        QEventLoop loop;
        QTimer stall;
        stall.setSingleShot(true);
        stall.setInterval(stallTimeoutMs_);
        bool stalled = false;
        bool writeFailed = false;
        auto drain = [&] {
            while (!writeFailed && reply->bytesAvailable() > 0) {
                const QByteArray chunk = reply->read(kChunk);
                if (chunk.isEmpty())
                    break;
                if (target_->write(chunk) != chunk.size()) {
                    writeFailed = true;
                    reply->abort();
                    break;
                }
                received_ += chunk.size();
            }
            queueProgress(false);
        };
        QObject::connect(&stall, &QTimer::timeout, reply, [&] {
            stalled = true;
            reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &stall, [&] { stall.start(); });
        QObject::connect(reply, &QNetworkReply::readyRead, &stall, [&] {
            stall.start();
            if (!head)
                drain();
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer flush;
        flush.setInterval(int(kProgressIntervalMs));
        QObject::connect(&flush, &QTimer::timeout, &loop, [&] {
            if (impl_->progressPending)
                queueProgress(true);
        });
        flush.start();
        stall.start();
        if (cancel_)
            reply->abort();
        if (!reply->isFinished())
            loop.exec();
        if (!head && !writeFailed && !cancel_ && !stalled)
            drain();
        bool ok = reply->error() == QNetworkReply::NoError;
        if (cancel_) {
            result.Cancelled = true;
            result.Error = QStringLiteral("cancelled");
            ok = false;
        } else if (stalled) {
            result.Error = QStringLiteral("no data for %1 ms").arg(stallTimeoutMs_);
            ok = false;
        } else if (writeFailed) {
            result.Error = QStringLiteral("the target refused a write");
            ok = false;
        } else if (!ok) {
            result.Error = reply->errorString();
        }
        if (ok) {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (head) {
                dataSize_ = length.isValid() ? length.toLongLong() : -1;
            } else {
                // The announced length of the body itself, else the one HEAD gave.
                const qint64 expected = length.isValid() ? length.toLongLong() : dataSize_.load();
                if (expected >= 0 && received_.load() < expected) {
                    result.Error = QStringLiteral("the body ended after %1 of %2 bytes").arg(received_.load()).arg(expected);
                    ok = false;
                }
            }
        }
        impl_->reply = nullptr;
        delete reply;
        return ok;
    };

    received_ = 0;
    result.Success = request(true);
    if (result.Success) {
        queueProgress(true);
        result.Success = request(false);
    }
    if (cancel_) {
        // A cancel wins even over a body that happened to arrive whole.
        result.Success = false;
        result.Cancelled = true;
        if (result.Error.isEmpty())
            result.Error = QStringLiteral("cancelled");
    }
    result.DataSize = dataSize_;
    result.Received = received_;
    if (result.Success)
        result.Error.clear();
    {
        std::lock_guard lock(impl_->mutex);
        impl_->anchor = nullptr;
    }
    queueProgress(true);
    running_ = false;
    if (context) {
        // The end keeps the download alive until it has run, whoever else let go of it.
        QMetaObject::invokeMethod(
            context_,
            [self = shared_from_this(), result] {
                if (self->OnDone)
                    self->OnDone(result);
            },
            Qt::QueuedConnection);
    }
    std::lock_guard lock(impl_->mutex);
    impl_->finished = true;
    impl_->ended.notify_all();
}

} // namespace lumora::net
