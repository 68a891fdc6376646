#pragma once
// Program-wide values and the small routines every module calls: the content-server address
// and the internet check, the free space of a volume, and the font and size fix-ups of
// documents shown in module frames.
//
// Main thread only, except where a routine says otherwise. Nothing throws.

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace lumora::services {

// The last internet check succeeded over IPv6 only.
extern bool UseIPv6;
// Dictionary views speak a shown word at once (configuration "AutoSpeak").
extern bool AutoSpeakEnabled;
// Points added to every document font size; the paragraph scale is (12 + delta) / 12.
extern std::int32_t DocFontSizeDelta;

// ---- Content server ----
// The host is a setting (configuration "ServerHost"). The shipped default lies in the
// reserved ".invalid" domain, which never resolves: the program runs offline until the
// learner names a real host.
inline constexpr const char* kServerHostKey = "ServerHost";
inline constexpr const char* kDefaultServerHost = "content.lumora.invalid";
inline constexpr const char* kServerBasePath = "/QRTApps/LumoraXT/";
inline constexpr quint16 kInternetCheckPort = 80;
inline constexpr int kInternetCheckTimeoutMs = 2000;

QString ServerHost();
// A blank host goes back to the default.
void SetServerHost(const QString& host);
// Reads the host from the configuration file (the default when absent).
void LoadServerHost(const QString& configFileName);

// "http://" + host + "/QRTApps/LumoraXT/". An IPv6 address literal is written in brackets
// (whatever UseIPv6 says); a host name is written as it is, also when it was reached over IPv6.
QString ServerBaseURL();
// ServerBaseURL() directly followed by relPath (no separator added or removed).
QString ServerURL(const QString& relPath);

// The host and port the internet check connects to: the host setting's host, and its port
// when it names one ("host:port", "[::1]:8080"), else 80.
struct TServerAddress {
    QString Host;
    quint16 Port = kInternetCheckPort;
};
TServerAddress InternetCheckAddress();

// The internet check: a TCP connection to the content server's port (80 unless the host
// setting names one, "host:port"), IPv4 then IPv6,
// each attempt bounded by 2000 ms. It runs on a worker and never holds the calling thread;
// on the thread of `context` it sets UseIPv6 and then calls done(available). Nothing is
// called when `context` is destroyed first.
void CheckInternetAvailable(QObject* context, std::function<void(bool available)> done);

// Free bytes of the volume holding path; 0 when they cannot be read.
std::int64_t GetFreeDiskSpace(const QString& path);

// ---- Document fix-ups ----
// The face name becomes a family the program ships (ASCII case ignored):
//   "Noto Serif", "Charter", "MS Reference Serif", "Utopia"     -> "Merriweather"
//   "Swiss Condense", "Swis721 Cn BT", "Myriad Condense"        -> "MyriadProCond"
//   "Pronunciations"                                            -> "Segoe UI"
// other names stay; the height becomes emSize + DocFontSizeDelta (a 16-bit sum). The
// document views' font hook calls it with their character format's fields.
void SubstituteDocFont(QString& faceName, std::int16_t& height, std::int32_t emSize);

// A stored line spacing (kind in the low 16 bits, amount in the high 16) as the kind-5 form
// the views show: tenths of a line, from the table 0/3/4 -> 1.2, 1 -> 1.7, 2 -> 2.2,
// 5 -> amount (/10 above 10) + 0.2, above 5 -> 0.2.
std::uint32_t DocLineSpacing(std::uint32_t stored);

// The lengths of a paragraph format that the scale touches.
struct TDocParagraphLengths {
    static constexpr int kTabStops = 51;
    struct TabStop {
        float Position = 0;
        bool Default = false;
    };
    float FirstIndent = 0, LeftIndent = 0, RightIndent = 0;
    std::array<float, 4> BorderSpace{}; // left, top, right, bottom
    float BulletIndent = 0;
    std::int32_t BulletSize = 0;
    std::array<TabStop, kTabStops> Tabs{};
    std::uint32_t LineSpacing = 0;
};

// What ScaleDocFormats needs of a document view: its paragraph formats, each with the
// format it had when loaded and its stored line spacing.
class IDocParagraphFormats {
public:
    virtual ~IDocParagraphFormats() = default;
    virtual int ParagraphFormatCount() const = 0;
    virtual TDocParagraphLengths CurrentFormat(int index) const = 0;
    virtual TDocParagraphLengths LoadedFormat(int index) const = 0;
    virtual std::uint32_t StoredLineSpacing(int index) const = 0;
    virtual void SetFormat(int index, const TDocParagraphLengths& format) = 0;
};

// Rescales every paragraph format by (DocFontSizeDelta + 12) / 12 from its loaded lengths:
// indents (the right one copied unscaled), border spaces, bullet indent, bullet size
// (rounded, halves to even) and the tab stops not marked default; the line spacing from
// DocLineSpacing of the stored value. Everything else stays as in the current format.
void ScaleDocFormats(IDocParagraphFormats& view);
// The same with a factor of the caller's in place of the program's text size (a screen with
// text sizes of its own).
void ScaleDocFormats(IDocParagraphFormats& view, float factor);

} // namespace lumora::services
