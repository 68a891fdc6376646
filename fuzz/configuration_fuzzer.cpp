// The configuration file: read as the program reads "LUMORAXT.ini" (names in any letter case,
// integers), then one value written; the write must succeed and keep every other value read
// before it.
#include "fuzz_support.h"

#include "services/configuration.h"

#include <cstdlib>

using namespace lumora::services;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString name = QStringLiteral("LUMORAXT.ini");
    if (!lumora::fuzz::WriteScratch(name, QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    const QString path = lumora::fuzz::ScratchPath(name);
    const QString names[] = {QStringLiteral("AutoSpeak"), QStringLiteral("recenttip"), QStringLiteral("ServerHost"),
                             QStringLiteral("A"), QStringLiteral("")};
    QString before[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i) {
        before[i] = ReadConfigString(path, names[i], QStringLiteral("<none>"));
        (void)ReadConfigInt(path, names[i], -1);
    }
    if (!WriteConfigInt(path, QStringLiteral("FuzzWritten"), 7))
        std::abort();
    if (ReadConfigInt(path, QStringLiteral("FuzzWritten"), 0) != 7)
        std::abort();
    for (std::size_t i = 0; i < std::size(names); ++i)
        if (ReadConfigString(path, names[i], QStringLiteral("<none>")) != before[i])
            std::abort();
    return 0;
}
