#include "scene/core/script_host.h"

#include "base/core/general_types.h"
#include "database/vietnamese.h"
#include "scene/core/scene.h"

#include <array>
#include <cstring>

namespace lumora::scene {

namespace {
ScriptHost* g_host = nullptr;
}

ScriptHost* CurrentScriptHost() { return g_host; }
void SetScriptHost(ScriptHost* host) { g_host = host; }

bool StoredText(const QString& text, QByteArray& bytes)
{
    QString escaped = database::EscapeCodes(text);
    // A character below 256 that the stored code page has no byte for (the C1 controls among
    // them) would read back as another character: it is stored as its escape too.
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped.at(i);
        if (c.unicode() < 128)
            continue;
        const QByteArray byte = base::EncodeAnsi(QStringView(&c, 1));
        if (byte.size() == 1 && base::AnsiByteToChar(std::uint8_t(byte[0])) == c)
            continue;
        const QString code = QStringLiteral("&#%1#").arg(unsigned(c.unicode()));
        escaped.replace(i, 1, code);
        i += code.size() - 1;
    }
    QByteArray stored = base::EncodeAnsi(escaped);
    if (stored.size() + 1 > TMacroList::kMaxStoredSize)
        return false;
    stored.append('\0');
    bytes = std::move(stored);
    return true;
}

namespace {

// The character of every stored byte, looked up once.
const std::array<char16_t, 256>& AnsiChars()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> chars{};
        for (std::size_t b = 0; b < chars.size(); ++b)
            chars[b] = base::AnsiByteToChar(std::uint8_t(b)).unicode();
        return chars;
    }();
    return table;
}

// Whether none of the 8 bytes of word is '&' or above 127, so that each stands for the
// character of its own code.
bool PlainAscii(std::uint64_t word)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const std::uint64_t amp = word ^ (kOnes * '&');
    return ((word | ((amp - kOnes) & ~amp)) & kHighs) == 0;
}

} // namespace

QString TextOfStored(QByteArrayView bytes)
{
    // The 8-bit characters and their "&#digits#" escapes in one pass: the digits and
    // marks of an escape are bytes below 128, which stand for themselves, so reading the
    // escape from the bytes reads what the decoded text would hold. A text only shrinks.
    const char* p = bytes.data();
    const qsizetype end = bytes.indexOf('\0');
    const qsizetype n = end < 0 ? bytes.size() : end;
    QString text(n, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    char16_t* const begin = out;
    const std::array<char16_t, 256>& chars = AnsiChars();
    qsizetype i = 0;
    while (i < n) {
        if (std::uint64_t word; i + 8 <= n && (std::memcpy(&word, p + i, 8), PlainAscii(word))) {
            for (int k = 0; k < 8; ++k)
                out[k] = char16_t(std::uint8_t(p[i + k]));
            out += 8;
            i += 8;
            continue;
        }
        const auto byte = std::uint8_t(p[i]);
        if (byte != '&' || i + 1 >= n || p[i + 1] != '#') {
            *out++ = chars[byte];
            ++i;
            continue;
        }
        // An empty or oversized number counts as 0, and 0 writes nothing.
        i += 2;
        std::int64_t value = 0;
        bool fits = true;
        bool any = false;
        for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) {
            any = true;
            if (fits) {
                value = value * 10 + (p[i] - '0');
                fits = value <= INT32_MAX;
            }
        }
        if (i < n && p[i] == '#')
            ++i;
        if (const auto unit = char16_t((any && fits ? std::uint32_t(value) : 0u) & 0xFFFFu); unit != 0)
            *out++ = unit;
    }
    text.truncate(out - begin);
    return text;
}

TMacroList::TMacroList(QString source) : FSource(std::move(source))
{
    if (ScriptHost* host = CurrentScriptHost())
        FCompiled = host->compile(FSource);
}

std::unique_ptr<TMacroList> TMacroList::Copy() const
{
    std::unique_ptr<TMacroList> copy(new TMacroList(NoCompile{}, FSource));
    ScriptHost* host = CurrentScriptHost();
    if (FCompiled && host)
        copy->FCompiled = host->copy(*FCompiled);
    return copy;
}

void TMacroList::Bind(TDGScene& scene, TDGObjBase* object)
{
    FScene = &scene;
    if (ScriptHost* host = CurrentScriptHost(); host && FCompiled)
        host->bind(scene, *FCompiled, object);
}

bool TMacroList::Write(QByteArray& out, int code) const
{
    QByteArray stored;
    if (!StoredText(FSource, stored))
        return false;
    base::ByteWriter w(out);
    w.u8(static_cast<std::uint8_t>(code));
    w.u16(static_cast<std::uint16_t>(stored.size()));
    w.bytes(stored);
    return true;
}

bool TMacroList::Read(base::ByteReader& reader, std::unique_ptr<TMacroList>& macro)
{
    macro.reset();
    std::uint16_t n = 0;
    QByteArrayView bytes;
    if (!reader.u16(n) || !reader.bytes(n, bytes))
        return false;
    if (n > 0)
        macro = std::make_unique<TMacroList>(TextOfStored(bytes));
    return true;
}

bool TDGScene::RunLater(std::function<void()> fn)
{
    if (!fn || std::this_thread::get_id() != FThread)
        return false;
    FRunLater.push_back(std::move(fn));
    return true;
}

void TDGScene::RetireMacro(std::unique_ptr<TMacroList> macro)
{
    if (macro && FRunDepth > 0)
        FRetiredMacros.push_back(std::move(macro));
}

void TDGScene::DrainRunLater()
{
    if (FRunDepth > 0 || std::this_thread::get_id() != FThread)
        return;
    // The bodies queued so far; a body may queue more, or clear the queue (by emptying the
    // scene), while it runs.
    std::vector<std::function<void()>> due;
    due.swap(FRunLater);
    for (std::size_t i = 0; i < due.size(); ++i) {
        due[i]();
        if (FEnding)
            break; // the rest belonged to the scene that is going
    }
}

} // namespace lumora::scene
