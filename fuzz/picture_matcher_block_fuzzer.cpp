// The picture matcher's data block (versions 1 to 3): whatever loads is written again as
// version 3 and must read back with the same regions and buttons.
#include "fuzz_support.h"

#include "exercises/picture_matcher.h"

#include <cstdlib>

using namespace lumora::exercises;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TExerPicMatchModel model(QRectF(0, 0, 320, 240));
    if (!model.SetPicMatchBuffer(bytes))
        return model.ButtonCount() == 0 ? 0 : (std::abort(), 0);
    (void)model.Done();
    const QByteArray again = model.GetPicMatchBuffer(100);
    TExerPicMatchModel back(QRectF(0, 0, 320, 240));
    if (!again.isEmpty()
        && (!back.SetPicMatchBuffer(again) || back.ButtonCount() != model.ButtonCount()
            || back.ItemCount() != model.ItemCount()))
        std::abort();
    return 0;
}
