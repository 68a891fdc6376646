// The scene's image and sound entry records: the input is read as a run of image entries, then
// of sound entries, once as the player reads (load when used) and once as the designer does
// (load now); every first use then reads from the input as the open scene file. Every read must
// stay inside the input, and held data must be exactly the size the entry gives.
#include "fuzz_support.h"

#include "base/image/dib_object.h"
#include "scene/core/scene_tables.h"

#include <QBuffer>

using namespace lumora::scene;

namespace {

void CheckRange(std::uint32_t position, std::uint32_t size, std::size_t total)
{
    if (std::uint64_t(position) + size > total)
        lumora::fuzz::Fail("an entry's range lies beyond the bytes read");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer open(&file);
    open.open(QIODevice::ReadOnly);
    for (bool design : {false, true}) {
        const TTableLoadContext context{lumora::fuzz::ScratchPath(QStringLiteral("scene")), design, false};
        lumora::base::ByteReader in(file);
        for (int i = 0; i < 4 && !in.atEnd(); ++i) {
            TDibEntry entry;
            if (!entry.LoadFromStream(in, context))
                break;
            CheckRange(entry.Position, entry.Size, size);
            if (entry.Filename.size() > TDibEntry::kMaxStoredNameLength)
                lumora::fuzz::Fail("a picture name longer than the limit was kept");
            entry.Reload(&open);
            if (!entry.Dib())
                lumora::fuzz::Fail("an image entry has no image after its first use");
        }
        for (int i = 0; i < 4 && !in.atEnd(); ++i) {
            TSoundEntry entry;
            if (!entry.LoadFromStream(in, context))
                break;
            CheckRange(entry.Position, entry.Size, size);
            if (entry.SoundStyle < 1 || entry.SoundStyle > 4)
                lumora::fuzz::Fail("a sound style outside 1 to 4");
            if (!entry.HasBuffer())
                entry.Reload(&open);
            if (entry.HasBuffer() && entry.Buffer().size() != qint64(entry.Size))
                lumora::fuzz::Fail("a sound buffer of another size than the entry's");
        }
    }
    return 0;
}
