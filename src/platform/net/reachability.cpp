/*
 * Tests a host by opening a TCP connection and dropping it at once. TcpReachable does the blocking
 * work, trying IPv6 only after IPv4 failed, and CheckReachableAsync runs it on a thread made for
 * that one check.
 */
#include "platform/net/reachability.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QMetaObject>
#include <QTcpSocket>

#include <QThread>

#include <memory>

namespace lumora::net {

namespace {

bool connectOnce(const QString& host, quint16 port, int timeoutMs, QAbstractSocket::NetworkLayerProtocol protocol)
{
    QTcpSocket socket;
    socket.connectToHost(host, port, QIODevice::ReadWrite, protocol);
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected;
}

} // namespace

bool IsUnresolvableHost(const QString& host)
{
    const QString h = host.trimmed().toLower();
    // The dot is part of the suffix: "Test.INVALID" matches once lowered, "myinvalid" does not.
    return h.isEmpty() || h == QLatin1String("invalid") || h.endsWith(QLatin1String(".invalid"));
}

TReachability TcpReachable(const QString& host, quint16 port, int connectTimeoutMs)
{
    TReachability result;
    if (IsUnresolvableHost(host))
        return result;
    if (connectOnce(host, port, connectTimeoutMs, QAbstractSocket::IPv4Protocol)) {
        result.Reachable = true;
        return result;
    }
    if (connectOnce(host, port, connectTimeoutMs, QAbstractSocket::IPv6Protocol)) {
        result.Reachable = true;
        result.OverIPv6 = true;
    }
    return result;
}

void CheckReachableAsync(const QString& host, quint16 port, int connectTimeoutMs, QObject* context,
                         std::function<void(TReachability)> done)
{
    // Shared by the worker, which writes it, and the report, which reads it only after finished;
    // it stays alive even when the report is dropped.
    auto result = std::make_shared<TReachability>();
    QThread* worker = QThread::create([host, port, connectTimeoutMs, result]() {
        *result = TcpReachable(host, port, connectTimeoutMs);
    });
    // The report is a queued connection to the context: it runs on the context's thread and
    // is dropped with the connection when the context is destroyed first.
    QObject::connect(worker, &QThread::finished, context, [result, done = std::move(done)]() {
        if (done)
            done(*result);
    });
    // Nobody keeps the thread object, so it is freed through the event loop of the thread that
    // called here.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

} // namespace lumora::net
