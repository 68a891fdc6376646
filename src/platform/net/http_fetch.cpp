/*
 * Runs one GET at a time on Qt's event loop, with two single-shot timers as its limits. Get drops
 * any running transfer, then leaves control to the reply's signals and the timers; whichever ends
 * the transfer first fills a THttpResult and passes it to finish. finish clears the reply and the
 * callback before it reports. GetBlocking takes the same path inside a local event loop.
 */
#include "platform/net/http_fetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace lumora::net {

bool THttpResult::Usable() const
{
    if (!Completed || Status < 200 || Status > 299 || Body.isEmpty())
        return false;
    // With -1 announced, a non-empty body of any length passes; with 500 announced and 320 bytes
    // received, the reply is refused.
    return Announced < 0 || Announced == Body.size();
}

THttpFetch::THttpFetch(QObject* parent)
    : QObject(parent), m_manager(std::make_unique<QNetworkAccessManager>()), m_stall(new QTimer(this)),
      m_total(new QTimer(this))
{
    m_stall->setSingleShot(true);
    m_total->setSingleShot(true);
    connect(m_stall, &QTimer::timeout, this, [this] {
        THttpResult r;
        r.Error = QStringLiteral("the transfer stalled");
        finish(std::move(r));
    });
    connect(m_total, &QTimer::timeout, this, [this] {
        THttpResult r;
        r.Error = QStringLiteral("the transfer took too long");
        finish(std::move(r));
    });
}

THttpFetch::~THttpFetch()
{
    Cancel();
}

void THttpFetch::Cancel()
{
    m_done = nullptr;
    m_stall->stop();
    m_total->stop();
    if (QNetworkReply* reply = std::exchange(m_reply, nullptr)) {
        // abort() emits finished at once, so the handlers are disconnected first; otherwise the
        // cancelled reply would come back through them.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void THttpFetch::Get(const QUrl& url, const THttpLimits& limits, std::function<void(THttpResult)> done)
{
    Cancel();
    m_limits = limits;
    m_done = std::move(done);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Lumora"));
    m_reply = m_manager->get(request);
    QNetworkReply* reply = m_reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        if (reply != m_reply)
            return;
        // Each sign of progress restarts the stall timer but not the total timer, so a slow
        // trickle of bytes still ends after TotalMs.
        m_stall->start(m_limits.StallMs);
        if (received > m_limits.MaxBytes) {
            THttpResult r;
            r.Error = QStringLiteral("the reply is larger than allowed");
            finish(std::move(r));
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply != m_reply)
            return;
        THttpResult r;
        r.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        r.Announced = length.isValid() ? length.toLongLong() : -1;
        // Reading one byte past the cap tells a body of exactly MaxBytes, which is accepted, from
        // a longer one.
        r.Body = reply->read(m_limits.MaxBytes + 1);
        if (r.Body.size() > m_limits.MaxBytes) {
            r.Body.clear();
            r.Error = QStringLiteral("the reply is larger than allowed");
        } else if (reply->error() != QNetworkReply::NoError && r.Status == 0) {
            r.Error = reply->errorString();
        } else {
            // An HTTP error status is a completed reply; Usable() refuses it.
            r.Completed = true;
        }
        finish(std::move(r));
    });
    m_stall->start(m_limits.StallMs);
    m_total->start(m_limits.TotalMs);
}

void THttpFetch::finish(THttpResult result)
{
    // The callback is moved out and the state cleared before the call, so done can start another
    // Get on this object; no member is touched after it.
    auto done = std::move(m_done);
    m_done = nullptr;
    m_stall->stop();
    m_total->stop();
    if (QNetworkReply* reply = std::exchange(m_reply, nullptr)) {
        reply->disconnect(this);
        if (!result.Completed)
            reply->abort();
        reply->deleteLater();
    }
    if (done)
        done(std::move(result));
}

THttpResult THttpFetch::GetBlocking(const QUrl& url, const THttpLimits& limits)
{
    THttpFetch fetch;
    THttpResult out;
    QEventLoop loop;
    bool ended = false;
    fetch.Get(url, limits, [&](THttpResult r) {
        out = std::move(r);
        ended = true;
        loop.quit();
    });
    // quit() has no effect on a loop that isn't running yet, so a result that came during Get must
    // skip exec() or the wait would not end.
    if (!ended)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return out;
}

} // namespace lumora::net
