// The checker kind's object record read as the scene's object reader hands it over: a record
// either fails or gives an object whose items, taps, new items, wheel and checks keep its marks
// among the marks a box can show, and whose written record reads back to the same property
// text; the input also goes in as a script's data text and new item.
#include "interactive_kind_fuzz.h"

#include "scene/core/property_names.h"
#include "scene/interactive/checker_object.h"

#include <QString>

using namespace lumora::scene;

namespace {

void ExpectMarksShown(const TDGObjChecker& checker)
{
    const lumora::exercises::TExerciseCheckerModel& m = checker.Checker();
    for (int i = 0; i < m.ItemCount(); ++i)
        if (m.Item(i).Status > 2 || m.Item(i).Answer > 2)
            lumora::fuzz::Fail("a box holds a mark no box shows");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    lumora::fuzz::FuzzInteractiveRecord<TDGObjChecker>(
        CheckerKindInfo(), data, size, "the checker kind made another kind", [&](TDGScene& scene, TDGObjChecker& checker) {
            scene.BeforePlay();
            scene.SetPlaying(true);
            ExpectMarksShown(checker);
            checker.SetValue(pcDataText, 0, input, nullptr);
            checker.SetValue(pcNewItem, 0, input.left(40), nullptr);
            checker.SetValue(pcThreeStates, double(size % 2), {}, nullptr);
            for (int i = 0; i < 3; ++i)
                checker.CheckClick(float(checker.FWidth) - 20, 12 + 30 * i);
            checker.MouseWheel(int(size % 3) - 1, checker.Fx + 2, checker.Fy + 2);
            checker.SetValue(pcStatus, 0, QStringLiteral("Hint"), nullptr);
            checker.SetValue(pcStatus, 0, QStringLiteral("Done"), nullptr);
            ExpectMarksShown(checker);
            checker.SetValue(pcStatus, 0, QStringLiteral("Answer"), nullptr);
            ExpectMarksShown(checker);
        });
    return 0;
}
