// The data block of a composite exercise, as a grammar or exam screen reads it from a memo:
// whatever loads is written again and the written block must read back with the same items.
#include "fuzz_support.h"

#include "exercises/complex_model.h"

#include <cstdlib>

using namespace lumora::exercises;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TExerComplexModel model(QRectF(0, 0, 320, 240));
    if (!model.SetDataBuffer(bytes)) {
        if (model.ItemCount() != 0)
            std::abort();
        return 0;
    }
    const QByteArray again = model.GetDataBuffer(100);
    TExerComplexModel back(QRectF(0, 0, 320, 240));
    if (!again.isEmpty() && (!back.SetDataBuffer(again) || back.ItemCount() != model.ItemCount()))
        std::abort();
    (void)model.TakeSentences();
    return 0;
}
