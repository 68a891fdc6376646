#pragma once
// TCP reachability of a host: whether a connection to a port can be completed, first over
// IPv4, then over IPv6. Nothing is sent; the connection is closed at once.
//
// Threads: TcpReachable blocks its calling thread (up to the connect timeout per protocol,
// plus the name lookup), so it is meant for workers. CheckReachableAsync runs it on a worker
// of its own and hands the result to the thread of `context` (the main thread for forms);
// the caller never waits. Nothing here throws.

#include <QString>

#include <functional>

class QObject;

namespace lumora::net {

struct TReachability {
    bool Reachable = false;
    // The IPv4 attempt failed and the IPv6 one succeeded.
    bool OverIPv6 = false;
};

// Hosts that can never resolve (empty, or under the reserved ".invalid" domain) are answered
// at once without touching the network.
bool IsUnresolvableHost(const QString& host);

// Connects to host:port over IPv4, then over IPv6, each bounded by connectTimeoutMs.
TReachability TcpReachable(const QString& host, quint16 port, int connectTimeoutMs);

// The same on a worker thread; `done` runs on the thread of `context` with the result, and
// not at all when `context` was destroyed meanwhile.
void CheckReachableAsync(const QString& host, quint16 port, int connectTimeoutMs, QObject* context,
                         std::function<void(TReachability)> done);

} // namespace lumora::net
