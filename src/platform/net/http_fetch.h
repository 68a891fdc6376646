#pragma once
// THttpFetch: one HTTP GET into memory, on the calling thread's event loop (no worker
// thread: the transfer runs inside Qt's network stack and the result comes back as an
// event). It follows redirects, ends a transfer that stalls or runs past its total time as a
// failure, refuses a body larger than its cap, and reports the HTTP status and the length
// the server announced, so a caller can refuse error pages and cut bodies.
//
// Threads: create, use and free it on one thread that runs an event loop (the main thread
// for forms). Freeing it, or Cancel(), aborts the transfer at once; `done` then never runs.
// Nothing here throws.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace lumora::net {

struct THttpResult {
    bool Completed = false;       // a reply arrived whole (whatever its status)
    int Status = 0;               // HTTP status, 0 when none arrived
    std::int64_t Announced = -1;  // Content-Length, -1 when none was sent
    QByteArray Body;
    QString Error;                // why the transfer failed, empty when Completed

    // A 2xx reply with a non-empty body of the announced length (when one was announced).
    bool Usable() const;
};

struct THttpLimits {
    int StallMs = 30000;                  // no bytes for this long ends the transfer
    int TotalMs = 10000;                  // the whole transfer may take this long
    std::int64_t MaxBytes = 4 * 1024 * 1024;
};

class THttpFetch : public QObject {
public:
    explicit THttpFetch(QObject* parent = nullptr);
    ~THttpFetch() override;

    // Starts a GET (a running one is cancelled first). done runs once, later, on this
    // object's thread, unless the fetch is cancelled or freed first.
    void Get(const QUrl& url, const THttpLimits& limits, std::function<void(THttpResult)> done);
    void Cancel();
    bool Running() const { return m_reply != nullptr; }

    // Blocks the calling thread (a local event loop of this fetch only: no user input is
    // processed) until the reply or the limits end it.
    static THttpResult GetBlocking(const QUrl& url, const THttpLimits& limits);

private:
    void finish(THttpResult result);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    QNetworkReply* m_reply = nullptr;
    QTimer* m_stall = nullptr;
    QTimer* m_total = nullptr;
    THttpLimits m_limits;
    std::function<void(THttpResult)> m_done;
};

} // namespace lumora::net
