// The questioner's data block (versions 1 to 3) and its question list on their own: whatever
// loads is written again and must read back with the same buttons and questions.
#include "fuzz_support.h"

#include "exercises/questioner.h"

#include <cstdlib>

using namespace lumora::exercises;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TExerQuestionList list;
    if (list.LoadFromBuffer(bytes)) {
        TExerQuestionList back;
        const QByteArray again = list.SaveToBuffer();
        if (!again.isEmpty() && (!back.LoadFromBuffer(again) || back.Count() != list.Count()))
            std::abort();
    }
    TExerQuestionerModel model(QRectF(0, 0, 320, 240));
    if (!model.SetQuestionerBuffer(bytes))
        return model.ButtonCount() == 0 ? 0 : (std::abort(), 0);
    (void)model.Done();
    const QByteArray again = model.GetQuestionerBuffer(100);
    TExerQuestionerModel back(QRectF(0, 0, 320, 240));
    if (!again.isEmpty() && (!back.SetQuestionerBuffer(again) || back.ButtonCount() != model.ButtonCount()))
        std::abort();
    return 0;
}
