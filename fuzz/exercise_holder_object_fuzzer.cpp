// The exercise holder kind's object record read as the scene's object reader hands it over, and
// the same bytes given to the holder as an exercise record, both as stored (compressed) and as
// the inflated record: a record either fails or gives a holder whose series stays within its
// invariants while the scene steps and the series is paged, scored and cleared.
#include "interactive_kind_fuzz.h"

#include "base/core/general_types.h"
#include "scene/interactive/exercise_holder_object.h"
#include "scene/interactive/interactive_kinds.h"
#include "scene/objects/object_kinds.h"

using namespace lumora::scene;

namespace {

void CheckSeries(const TDGObjExerHolder& holder)
{
    if (holder.CurrentIndex() < -1 || holder.CurrentIndex() >= std::max(1, holder.Count()))
        lumora::fuzz::Fail("the shown index lies outside the series");
    if ((holder.CurrentItem() == nullptr) != (holder.CurrentIndex() < 0))
        lumora::fuzz::Fail("the shown entry and its index disagree");
    if (!holder.FMultiple && holder.Count() > 1)
        lumora::fuzz::Fail("a single holder holds more than one exercise");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        RegisterSceneObjectKinds();
        RegisterSceneInteractiveKinds();
        return true;
    }();
    (void)registered;
    lumora::fuzz::FuzzInteractiveRecord<TDGObjExerHolder>(
        ExerHolderKindInfo(), data, size, "the exercise holder kind made another kind",
        [data, size](TDGScene& scene, TDGObjExerHolder& holder) {
            scene.SetPlaying(true);
            holder.FWidth = 320;
            holder.FHeight = 240;
            const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
            for (bool multiple : {false, true}) {
                holder.FMultiple = multiple;
                QByteArray stored = bytes;
                holder.AddExerciseEx(stored, QStringLiteral("help"));
                if (!stored.isEmpty())
                    lumora::fuzz::Fail("the holder kept the caller's record");
                QByteArray inflated = lumora::base::CompressBuffer(bytes);
                holder.AddExerciseEx(inflated, QString());
                CheckSeries(holder);
            }
            holder.ShowExerise(0);
            holder.SetHolderStatus(QStringLiteral("DoneAll"));
            holder.SetHolderStatus(QStringLiteral("AnswerAll"));
            holder.SetSoundPos(10);
            CheckSeries(holder);
        });
    return 0;
}
