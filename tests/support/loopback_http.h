#pragma once
// Real HTTP servers on the loopback for download tests. Header only: a test that includes it
// links Qt6::Network through the library it tests.
//
// TStaticHttpServer runs python3's http.server over a folder (the plain paths).
// TScriptedHttpServer answers each request from a handler the test gives per path (refused
// HEAD, redirects, stalls, drops, short bodies) and keeps a log of "METHOD path" lines. It
// lives on the thread that creates it, which must run its event loop while requests come.
// BodyHandler makes the common handler of a file: whole, cut short, held open or missing.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

namespace lumora::test {

// Runs the event loop until pred() holds or timeoutMs passed; returns pred().
inline bool SpinUntil(const std::function<bool()>& pred, int timeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return pred();
}

class TStaticHttpServer {
public:
    explicit TStaticHttpServer(const QString& folder)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("python3"),
                        {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("0"),
                         QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), folder});
        const QRegularExpression portLine(QStringLiteral("port (\\d+)"));
        QByteArray out;
        SpinUntil([&] {
            m_process.waitForReadyRead(50);
            out += m_process.readAll();
            const auto m = portLine.match(QString::fromLatin1(out));
            if (m.hasMatch())
                m_port = quint16(m.captured(1).toUInt());
            return m_port != 0 || m_process.state() == QProcess::NotRunning;
        });
    }
    ~TStaticHttpServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    quint16 Port() const { return m_port; }
    QString BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

class TScriptedHttpServer {
public:
    struct TRequest {
        QByteArray Method;
        QByteArray Path;
    };
    // Writes the answer (or part of it) to the socket; the socket closes when the handler
    // closes it, else after the answer was written unless the handler returns false (the
    // connection is then left open, for stalls).
    using THandler = std::function<bool(const TRequest&, QTcpSocket*)>;

    TScriptedHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection())
                accept(s);
        });
    }
    ~TScriptedHttpServer()
    {
        for (auto& s : m_open)
            if (s)
                s->abort();
        m_server.close();
    }

    quint16 Port() const { return m_server.serverPort(); }
    QString Url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path); }
    void On(const QByteArray& path, THandler handler) { m_handlers[path] = std::move(handler); }
    const QStringList& Log() const { return m_log; }

    // A complete answer with the given status, body and Content-Length (-1: none, ended by
    // the close); a HEAD gets the headers only.
    static QByteArray Answer(const TRequest& r, int status, const QByteArray& body, qint64 contentLength,
                             const QByteArray& extraHeaders = {})
    {
        QByteArray a = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nConnection: close\r\n" + extraHeaders;
        if (contentLength >= 0)
            a += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
        a += "\r\n";
        if (r.Method != "HEAD")
            a += body;
        return a;
    }

    // How a handler made by BodyHandler answers a GET (a HEAD always gets the whole headers).
    enum class TBodyAnswer {
        Whole,   // the body with its length
        Cut,     // the first half of the body, the whole length announced
        Held,    // ten bytes, then the connection stays open (the socket goes to *held)
        Missing, // 404
    };
    static THandler BodyHandler(QByteArray body, TBodyAnswer answer, std::vector<QPointer<QTcpSocket>>* held = nullptr)
    {
        return [body = std::move(body), answer, held](const TRequest& r, QTcpSocket* s) {
            if (answer == TBodyAnswer::Missing) {
                s->write(Answer(r, 404, "missing", 7));
                return true;
            }
            if (r.Method == "HEAD" || answer == TBodyAnswer::Whole) {
                s->write(Answer(r, 200, body, body.size()));
                return true;
            }
            if (answer == TBodyAnswer::Cut) {
                s->write(Answer(r, 200, body.left(body.size() / 2), body.size()));
                return true;
            }
            s->write(Answer(r, 200, body.left(10), body.size()));
            s->flush();
            if (held)
                held->push_back(s);
            return false;
        };
    }

private:
    void accept(QTcpSocket* s)
    {
        m_open.push_back(s);
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
            *buffer += s->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
            buffer->clear();
            TRequest r{first.value(0), first.value(1)};
            m_log << QString::fromLatin1(r.Method + ' ' + r.Path);
            auto it = m_handlers.find(r.Path);
            bool close = true;
            if (it == m_handlers.end())
                s->write(Answer(r, 404, "missing", 7));
            else
                close = it->second(r, s);
            if (close) {
                s->flush();
                s->disconnectFromHost();
            }
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }

    QTcpServer m_server;
    std::map<QByteArray, THandler> m_handlers;
    QStringList m_log;
    std::vector<QPointer<QTcpSocket>> m_open;
};

} // namespace lumora::test
