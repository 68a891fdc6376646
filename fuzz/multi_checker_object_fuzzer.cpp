// The multiple checker kind's object record read as the scene's object reader hands it over: a
// record either fails or gives an object whose rows keep within the table's columns, whose
// header font is drawn within its size bounds, and whose written record reads back to the
// same property text; the input also goes in as a script's data text.
#include "interactive_kind_fuzz.h"

#include "scene/core/property_names.h"
#include "scene/interactive/multi_checker_object.h"

#include <QString>

using namespace lumora::scene;

namespace {

void ExpectTableBounded(const TDGObjMultiChecker& multi)
{
    const lumora::exercises::TExerMultiCheckModel& m = multi.MultiCheck();
    const float size = m.HeaderFont().Size;
    if (!(size >= kHeaderFontMinSize && size <= kHeaderFontMaxSize))
        lumora::fuzz::Fail("the header font is drawn outside its size bounds");
    for (int i = 0; i < m.RowCount(); ++i)
        if (m.Row(i).Count < 0 || m.Row(i).Count > lumora::exercises::TExerMultiCheckItem::kMaxColumns)
            lumora::fuzz::Fail("a row has more columns than a row holds");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    lumora::fuzz::FuzzInteractiveRecord<TDGObjMultiChecker>(
        MultiCheckerKindInfo(), data, size, "the multiple checker kind made another kind",
        [&](TDGScene& scene, TDGObjMultiChecker& multi) {
            scene.BeforePlay();
            scene.SetPlaying(true);
            ExpectTableBounded(multi);
            multi.SetValue(pcDataText, 0, input, nullptr);
            multi.SetValue(pcCheckMode, double(size % 4), {}, nullptr);
            for (int i = 0; i < 4; ++i)
                multi.CheckClick(float(multi.FWidth) - 10 - 30 * i, 30 + 20 * i);
            multi.MouseWheel(int(size % 3) - 1, multi.Fx + 2, multi.Fy + 2);
            multi.SetValue(pcStatus, 0, QStringLiteral("Done"), nullptr);
            multi.SetValue(pcStatus, 0, QStringLiteral("Answer"), nullptr);
            ExpectTableBounded(multi);
        });
    return 0;
}
