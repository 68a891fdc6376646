// The put-in-order kind's object record (the list box's record with its stored lines, then the
// shuffle and start number lines), read through the kind's registry entry in a playing scene.
// A record either fails or gives an exercise whose taps, dragger, status commands and new
// data keep its right positions a permutation of its items, and whose written record reads
// back to the same property text.
#include "interactive_kind_fuzz.h"

#include "exercises/arranger.h"
#include "scene/core/property_names.h"
#include "scene/interactive/arranger_object.h"

#include <QString>

#include <algorithm>
#include <vector>

using namespace lumora::scene;

namespace {

void CheckKey(const TDGObjArranger& arranger)
{
    std::vector<int> key;
    for (int i = 0; i < arranger.Count(); ++i)
        key.push_back(arranger.GetItemDataIndex(i));
    std::sort(key.begin(), key.end());
    for (int i = 0; i < int(key.size()); ++i)
        if (key[std::size_t(i)] != i + 1)
            lumora::fuzz::Fail("the right positions are no permutation of the items");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::WarmListFont<TDGObjArranger>();
    if (lumora::fuzz::HasUnescapedCharRef(data, size))
        return 0;
    const QString input = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(std::min<std::size_t>(size, 96)));
    lumora::fuzz::FuzzInteractiveRecord<TDGObjArranger>(
        ArrangerKindInfo(), data, size, "the put-in-order kind made another kind",
        [&](TDGScene&, TDGObjArranger& arranger) {
            arranger.ArrangerModel()->SetSeed(std::uint32_t(size));
            arranger.BeforePlay();
            CheckKey(arranger);
            for (int i = 0; i < 6; ++i) {
                const QRectF row = arranger.GetItemRect(int(std::uint8_t(data[i % std::max<std::size_t>(size, 1)]) % 4));
                arranger.CheckClick(float(row.center().x()), float(row.center().y()));
            }
            if (TDGObjBase* dragger = arranger.Dragger())
                dragger->SetPosition(-1e6f, 1e6f);
            CheckKey(arranger);
            arranger.SetExerciseStatus(QStringLiteral("Hint"));
            arranger.SetExerciseStatus(QStringLiteral("Done"));
            arranger.SetExerciseStatus(QStringLiteral("Redo"));
            arranger.SetExerciseStatus(QStringLiteral("Answer"));
            CheckKey(arranger);
            arranger.SetValue(pcDataText, 0, input, nullptr);
            CheckKey(arranger);
            arranger.RefreshContent();
        });
    return 0;
}
