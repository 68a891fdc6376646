// The pack manifest beside the dictionary packs: any bytes read as the data module reads the
// file; every size listed must be positive, and a name never listed answers 0.
#include "fuzz_support.h"

#include "dictionaries/core/dict_sounds.h"

#include <cstdlib>

using namespace lumora::dictionaries;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString name = QStringLiteral("Packs.manifest");
    if (!lumora::fuzz::WriteScratch(name, QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    const TPackManifest m = TPackManifest::Load(lumora::fuzz::ScratchPath(name));
    for (int k = 1; k <= kSoundPackCount; ++k)
        if (m.ExpectedSize(SoundPackFileName(k)) < 0)
            std::abort();
    if (m.ExpectedSize(QStringLiteral("never listed \n")) != 0)
        std::abort();
    (void)m.Present(lumora::fuzz::ScratchPath(QString()), kPicturePackFileName);
    return 0;
}
