#include "fuzz_support.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace lumora::fuzz {

namespace {
std::unique_ptr<QApplication> g_app;
std::unique_ptr<QTemporaryDir> g_scratch;
} // namespace

void Init()
{
    if (g_app)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Memory-backed when the machine has it: the table targets write files on every run.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    g_scratch = std::make_unique<QTemporaryDir>(base + QStringLiteral("/lumora-fuzz-XXXXXX"));
    // Nothing the targets do may reach the real user's files.
    qputenv("HOME", g_scratch->path().toLocal8Bit());
    static int argc = 1;
    static char name[] = "lumora-fuzz";
    static char* argv[] = {name, nullptr};
    g_app = std::make_unique<QApplication>(argc, argv);
    // Qt keeps its font engines in a per-thread store made at the first font use. Made here,
    // before the exit handler below is registered, it outlives the application, whose end
    // frees the engines; made later by a target that draws text, it would be gone first and
    // every engine would be reported as a leak at exit.
    (void)QFontMetricsF(QFont()).ascent();
    std::atexit([] {
        g_scratch.reset();
        g_app.reset();
    });
}

QString ScratchPath(const QString& name) { return g_scratch->filePath(name); }

bool WriteScratch(const QString& name, QByteArrayView bytes)
{
    QFile f(ScratchPath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes.data(), bytes.size()) == bytes.size();
}

std::vector<QByteArray> SplitParts(const std::uint8_t* data, std::size_t size, int count)
{
    std::vector<QByteArray> parts;
    const QByteArrayView all(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArrayView sep(kPartSeparator, qsizetype(std::strlen(kPartSeparator)));
    qsizetype at = 0;
    while (int(parts.size()) < count - 1) {
        const qsizetype next = all.indexOf(sep, at);
        if (next < 0)
            break;
        parts.push_back(all.sliced(at, next - at).toByteArray());
        at = next + sep.size();
    }
    parts.push_back(at <= all.size() ? all.sliced(at).toByteArray() : QByteArray());
    while (int(parts.size()) < count)
        parts.emplace_back();
    return parts;
}

QByteArray JoinParts(const std::vector<QByteArray>& parts)
{
    QByteArray out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += kPartSeparator;
        out += parts[i];
    }
    return out;
}

} // namespace lumora::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    lumora::fuzz::Init();
    return 0;
}
