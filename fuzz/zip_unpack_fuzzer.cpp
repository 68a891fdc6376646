// Downloaded ZIP archives: unpacked file by file into a scratch folder, as the download
// strip unpacks "dwnfile.zip"; every entry is checked before anything is written.
#include "fuzz_support.h"

#include "services/zip_unpack.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!lumora::fuzz::WriteScratch(QStringLiteral("dwnfile.zip"),
                                    QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    const QString out = lumora::fuzz::ScratchPath(QStringLiteral("out"));
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    // A bounded free space keeps a lying archive from filling the disk.
    lumora::services::UnpackZip(lumora::fuzz::ScratchPath(QStringLiteral("dwnfile.zip")), out, true,
                                [](const QString&) { return std::int64_t(64) << 20; });
    return 0;
}
