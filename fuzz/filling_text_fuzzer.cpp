// The cloze exercise's marked-up text (the data of a stored kind 1 record), in every style and
// at a narrow and a usual width: it lays out without hanging, and every blank has a place.
#include "fuzz_support.h"

#include "exercises/filling.h"

#include <cstdlib>

using namespace lumora::exercises;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    if (size < 1 || size > 64 * 1024)
        return 0;
    const auto style = TExerciseFillingType(data[0] % 7);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    for (float width : {24.0f, 480.0f}) {
        TExerFillingModel model(QRectF(0, 0, width, 200));
        model.SetFillStyle(style);
        model.SetDataText(text);
        if (model.LineHeight() < 1)
            std::abort();
        for (int i = 0; i < model.ItemCount(); ++i)
            if (const auto* field = model.GetItem(i)->frEditor; field && field->Region().width() < 1)
                std::abort();
        model.SetEditContents(model.GetEditContents());
        (void)model.Done();
    }
    return 0;
}
