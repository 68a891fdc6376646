// The property records of captions, text boxes and drawings as the object dialogs read them
// from an object's stored data: any bytes read as each record (padded when short), and a
// record of its full size must be written back byte for byte.
#include "fuzz_support.h"

#include "editor/dialogs/object_attributes.h"

#include <cstdio>
#include <cstdlib>

using namespace lumora::editor;

namespace {

template <class T>
void check(QByteArrayView bytes, int size, const char* name)
{
    const QByteArray written = T::FromBytes(bytes).ToBytes();
    if (written.size() != size || (bytes.size() >= size && written != bytes.first(size))) {
        std::fprintf(stderr, "%s record not written back as read\n", name);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    check<TCaptionInfo>(bytes, kCaptionInfoSize, "caption");
    check<TTextInfo>(bytes, kTextInfoSize, "text-box");
    check<TDrawingInfo>(bytes, kDrawingInfoSize, "drawing");
    return 0;
}
