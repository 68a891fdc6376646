// Downloaded ZIP archives: unpacked file by file into a scratch folder, as the download
// strip unpacks "dwnfile.zip"; every entry is checked before anything is written. Then the
// first entry alone under a fixed name, as a pack of one table is unpacked, and the entry of
// one name alone (refused by its check half the time): nothing but that name may appear in
// its folder.
#include "fuzz_support.h"

#include "services/zip_unpack.h"

#include <QDir>
#include <QStringList>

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

    const QString single = lumora::fuzz::ScratchPath(QStringLiteral("single"));
    QDir(single).removeRecursively();
    QDir().mkpath(single);
    const auto r = lumora::services::UnpackFirstEntry(lumora::fuzz::ScratchPath(QStringLiteral("dwnfile.zip")),
                                                      single + QStringLiteral("/pack.oda"),
                                                      [](const QString&) { return std::int64_t(64) << 20; });
    const QStringList left = QDir(single).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (left != (r.Success ? QStringList{QStringLiteral("pack.oda")} : QStringList{}))
        lumora::fuzz::Fail("the first entry left something besides its fixed name");

    const QString named = lumora::fuzz::ScratchPath(QStringLiteral("named"));
    QDir(named).removeRecursively();
    QDir().mkpath(named);
    const bool accept = size % 2 == 0;
    const auto n = lumora::services::UnpackNamedEntry(
        lumora::fuzz::ScratchPath(QStringLiteral("dwnfile.zip")), QStringLiteral("SpeakDlgs.oda"),
        named + QStringLiteral("/SpeakDlgs.oda"), [](const QString&) { return std::int64_t(64) << 20; },
        [accept](const QString&) { return accept; });
    const QStringList kept = QDir(named).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if ((n.Success && !accept) || kept != (n.Success ? QStringList{QStringLiteral("SpeakDlgs.oda")} : QStringList{}))
        lumora::fuzz::Fail("the named entry left something besides its name, or passed a refusing check");
    return 0;
}
