#include "platform/net/reachability.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace lumora::net;

namespace {

// A port on the loopback that nothing listens on: taken from a listener that then closes.
quint16 closedPort()
{
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// A listener whose accept queue is full: further connection requests are dropped unanswered,
// so a connect can only end by its timeout.
class SilentListener {
public:
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_fd, 0);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Fill the queue with connections that are never accepted.
        for (int i = 0; i < 4; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(c, F_SETFL, O_NONBLOCK);
            ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            m_fillers.push_back(c);
        }
        ::usleep(100 * 1000);
    }
    ~SilentListener()
    {
        for (int c : m_fillers)
            ::close(c);
        ::close(m_fd);
    }
    quint16 Port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::vector<int> m_fillers;
};

} // namespace

TEST(Reachability, AcceptingListenerIsReachableOverIPv4)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const TReachability r = TcpReachable(QStringLiteral("127.0.0.1"), server.serverPort(), 2000);
    EXPECT_TRUE(r.Reachable);
    EXPECT_FALSE(r.OverIPv6);
}

TEST(Reachability, RefusingPortIsUnreachableAtOnce)
{
    QElapsedTimer clock;
    clock.start();
    const TReachability r = TcpReachable(QStringLiteral("127.0.0.1"), closedPort(), 2000);
    EXPECT_FALSE(r.Reachable);
    EXPECT_FALSE(r.OverIPv6);
    EXPECT_LT(clock.elapsed(), 1500);
}

TEST(Reachability, SilentListenerEndsByTheTimeout)
{
    SilentListener silent;
    QElapsedTimer clock;
    clock.start();
    const TReachability r = TcpReachable(QStringLiteral("127.0.0.1"), silent.Port(), 500);
    EXPECT_FALSE(r.Reachable);
    // The listener never answered: the attempt waited for its timeout, and no longer.
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(Reachability, UnresolvableHostsAnswerWithoutTheNetwork)
{
    for (const char* host : {"", "  ", "content.lumora.invalid", "INVALID", "a.b.Invalid"}) {
        EXPECT_TRUE(IsUnresolvableHost(QString::fromLatin1(host))) << host;
        EXPECT_FALSE(TcpReachable(QString::fromLatin1(host), 80, 2000).Reachable) << host;
    }
    EXPECT_FALSE(IsUnresolvableHost(QStringLiteral("example.org")));
    EXPECT_FALSE(IsUnresolvableHost(QStringLiteral("invalid.example.org")));
}

TEST(Reachability, AsyncCheckReportsOnTheCallersThreadWithoutBlockingIt)
{
    SilentListener silent;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject context;
    std::vector<std::pair<quint16, bool>> reports;
    QEventLoop loop;
    auto report = [&](quint16 port) {
        return [&, port](TReachability r) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            reports.emplace_back(port, r.Reachable);
            if (reports.size() == 2)
                loop.quit();
        };
    };
    QElapsedTimer clock;
    clock.start();
    CheckReachableAsync(QStringLiteral("127.0.0.1"), silent.Port(), 800, &context, report(silent.Port()));
    CheckReachableAsync(QStringLiteral("127.0.0.1"), server.serverPort(), 800, &context, report(server.serverPort()));
    // The calls returned at once: the silent listener's attempt is still running.
    EXPECT_LT(clock.elapsed(), 400);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(reports.size(), 2u);
    // The reachable one reports first, the silent one after its timeout.
    EXPECT_EQ(reports[0], std::make_pair(server.serverPort(), true));
    EXPECT_EQ(reports[1], std::make_pair(silent.Port(), false));
}

TEST(Reachability, AsyncReportIsDroppedWhenTheContextIsGone)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    bool called = false;
    {
        QObject context;
        CheckReachableAsync(QStringLiteral("127.0.0.1"), server.serverPort(), 800, &context,
                            [&](TReachability) { called = true; });
    }
    QEventLoop loop;
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(called);
}
