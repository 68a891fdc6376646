#include "services/common_routines.h"

#include "services/configuration.h"

#include "platform/net/reachability.h"
#include "platform/core/folders.h"

#include <QHostAddress>
#include <QUrl>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace lumora::services {

bool UseIPv6 = false;
bool AutoSpeakEnabled = false;
std::int32_t DocFontSizeDelta = 2;

namespace {

QString& serverHost()
{
    static QString host = QString::fromLatin1(kDefaultServerHost);
    return host;
}

// Letter case of ASCII letters only: the names are ASCII, and no other letter may fold
// onto one of them.
bool asciiEqualsIgnoreCase(const QString& a, const char* b)
{
    const qsizetype n = qsizetype(std::strlen(b));
    if (a.size() != n)
        return false;
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < n; ++i)
        if (lower(a[i].unicode()) != lower(char16_t(static_cast<unsigned char>(b[i]))))
            return false;
    return true;
}

} // namespace

QString ServerHost()
{
    return serverHost();
}

void SetServerHost(const QString& host)
{
    const QString h = host.trimmed();
    serverHost() = h.isEmpty() ? QString::fromLatin1(kDefaultServerHost) : h;
}

void LoadServerHost(const QString& configFileName)
{
    SetServerHost(ReadConfigString(configFileName, QString::fromLatin1(kServerHostKey),
                                   QString::fromLatin1(kDefaultServerHost)));
}

QString ServerBaseURL()
{
    // Brackets belong to IPv6 address literals only: "[hoc.example.org]" is no address, and
    // a name reached over IPv6 is written as the name. A literal needs them in every case.
    const QString& name = ServerHost();
    const bool literal = QHostAddress(name).protocol() == QAbstractSocket::IPv6Protocol;
    const QString host = literal ? u'[' + name + u']' : name;
    return QStringLiteral("http://") + host + QLatin1String(kServerBasePath);
}

QString ServerURL(const QString& relPath)
{
    return ServerBaseURL() + relPath;
}

TServerAddress InternetCheckAddress()
{
    // A host setting may name its port ("127.0.0.1:8080", "[::1]:8080"): the server the
    // addresses point at is the one checked.
    TServerAddress address{ServerHost(), kInternetCheckPort};
    const QUrl url(QStringLiteral("http://") + address.Host + u'/');
    if (url.isValid() && url.port() > 0 && !url.host().isEmpty()) {
        address.Host = url.host();
        address.Port = quint16(url.port());
    }
    return address;
}

void CheckInternetAvailable(QObject* context, std::function<void(bool)> done)
{
    const TServerAddress address = InternetCheckAddress();
    lumora::net::CheckReachableAsync(address.Host, address.Port, kInternetCheckTimeoutMs, context,
                                     [done = std::move(done)](lumora::net::TReachability r) {
                                         UseIPv6 = r.Reachable && r.OverIPv6;
                                         if (done)
                                             done(r.Reachable);
                                     });
}

std::int64_t GetFreeDiskSpace(const QString& path)
{
    const std::int64_t bytes = lumora::os::freeSpace(path);
    return bytes < 0 ? 0 : bytes;
}

void SubstituteDocFont(QString& faceName, std::int16_t& height, std::int32_t emSize)
{
    struct Rule {
        std::initializer_list<const char*> faces;
        const char* family;
    };
    static const Rule rules[] = {
        {{"Noto Serif", "Charter", "MS Reference Serif", "Utopia"}, "Merriweather"},
        {{"Swiss Condense", "Swis721 Cn BT", "Myriad Condense"}, "MyriadProCond"},
        {{"Pronunciations"}, "Segoe UI"},
    };
    bool replaced = false;
    for (const Rule& rule : rules) {
        for (const char* face : rule.faces) {
            if (asciiEqualsIgnoreCase(faceName, face)) {
                faceName = QString::fromLatin1(rule.family);
                replaced = true;
                break;
            }
        }
        if (replaced)
            break;
    }
    height = std::int16_t(emSize + DocFontSizeDelta);
}

std::uint32_t DocLineSpacing(std::uint32_t stored)
{
    const std::uint32_t kind = stored & 0xFFFF;
    double lines = 0.2;
    switch (kind) {
    case 0:
    case 3:
    case 4:
        lines = 1.2;
        break;
    case 1:
        lines = 1.7;
        break;
    case 2:
        lines = 2.2;
        break;
    case 5: {
        double h = double(stored >> 16);
        if (h > 10)
            h /= 10;
        lines = h + 0.2;
        break;
    }
    default:
        break;
    }
    const auto tenths = std::uint32_t(std::nearbyint(lines * 10));
    return 5u | ((tenths & 0xFFFF) << 16);
}

void ScaleDocFormats(IDocParagraphFormats& view)
{
    ScaleDocFormats(view, float(DocFontSizeDelta + 12) / 12.0f);
}

void ScaleDocFormats(IDocParagraphFormats& view, float s)
{
    const int n = view.ParagraphFormatCount();
    for (int i = 0; i < n; ++i) {
        TDocParagraphLengths a = view.CurrentFormat(i);
        const TDocParagraphLengths b = view.LoadedFormat(i);
        a.LineSpacing = DocLineSpacing(view.StoredLineSpacing(i));
        a.FirstIndent = b.FirstIndent * s;
        a.LeftIndent = b.LeftIndent * s;
        a.RightIndent = b.RightIndent;
        for (std::size_t k = 0; k < a.BorderSpace.size(); ++k)
            a.BorderSpace[k] = b.BorderSpace[k] * s;
        a.BulletIndent = b.BulletIndent * s;
        a.BulletSize = std::int32_t(std::nearbyint(double(b.BulletSize) * s));
        for (int t = 0; t < TDocParagraphLengths::kTabStops; ++t)
            if (!a.Tabs[t].Default)
                a.Tabs[t].Position = b.Tabs[t].Position * s;
        view.SetFormat(i, a);
    }
}

} // namespace lumora::services
