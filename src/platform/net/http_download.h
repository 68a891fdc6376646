#pragma once
// THttpDownload: one HTTP download on a worker thread of its own. It asks HEAD for the size
// first (a server that refuses HEAD fails the download before any GET is sent), then sends
// GET and streams the body into the caller's device from its current position, so the body
// is never held in memory. Redirections are followed (never from https down to http).
//
// A download fails when: HEAD or GET fails (no connection, an HTTP error status, a dropped
// connection), no byte arrives for StallTimeoutMs (30 s by default), the body is shorter than
// the length the server announced, the device refuses a write, or it was cancelled. A body of
// unknown length is accepted when the transfer ended without an error.
//
// Threads: create, Start and Cancel on any thread; Cancel acts at once (the running request
// is aborted from the worker's event loop, not at the next bytes). Progress and the end run
// on the thread of `context` (the main thread for forms): progress at most every 50 ms and
// once before the end, the end exactly once, neither after `context` was destroyed. The
// device is written on the worker only, between Start and the end: the caller keeps it alive
// and leaves it alone until the end has run. Nothing here throws.

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;
class QObject;

namespace lumora::net {

struct TDownloadResult {
    bool Success = false;
    bool Cancelled = false;
    // The length HEAD announced; -1 when the server gave none.
    std::int64_t DataSize = -1;
    std::int64_t Received = 0;
    // Why it failed, in English, for logs and tests; empty on success.
    QString Error;
};

class THttpDownload : public std::enable_shared_from_this<THttpDownload> {
public:
    static constexpr int kDefaultStallTimeoutMs = 30000;

    using TProgress = std::function<void(std::int64_t received, std::int64_t dataSize)>;
    using TDone = std::function<void(const TDownloadResult&)>;

    static std::shared_ptr<THttpDownload> Create(const QString& url, QIODevice* target, QObject* context);

    // Before Start.
    void SetStallTimeoutMs(int ms) { stallTimeoutMs_ = ms; }
    TProgress OnProgress;
    TDone OnDone;

    // Starts the worker; a download runs once.
    void Start();
    void Cancel();
    bool Running() const { return running_.load(); }
    // Blocks until the worker has ended (its end may still be queued for `context`).
    void Wait();

    ~THttpDownload();

private:
    THttpDownload() = default;
    void run();
    friend class TDownloadWorker;

    QString url_;
    QIODevice* target_ = nullptr;
    QObject* context_ = nullptr;
    int stallTimeoutMs_ = kDefaultStallTimeoutMs;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> progressQueued_{false};
    std::atomic<std::int64_t> received_{0};
    std::atomic<std::int64_t> dataSize_{-1};
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace lumora::net
