// The exercise holder kind's object record read as the scene's object reader hands it over, and
// the same bytes given to the holder as an exercise record, both as stored (compressed) and as
// the inflated record: a record either fails or gives a holder whose series stays within its
// invariants while the scene steps and the series is paged, scored and cleared.
#include "interactive_kind_fuzz.h"

#include "base/core/general_types.h"
#include "base/draw/dib_context.h"
#include "scene/interactive/exercise_holder_object.h"
#include "scene/interactive/interactive_kinds.h"
#include "scene/objects/object_kinds.h"

#include <sanitizer/lsan_interface.h>

#include <QtEndian>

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

// The fonts the exercises draw with: the platform keeps every font it loaded until the end,
// so the fuzzed record does not choose them.
void FixFonts(TDGObjExerHolder& holder)
{
    holder.FFontname = QStringLiteral("Arial");
    holder.FFontSize = 12;
    holder.FFontBold = false;
    holder.FFontItalic = false;
    holder.FUseDibFont = false;
    holder.FHeaderFontName = QStringLiteral("Arial");
    holder.FHeaderFontSize = 14;
    holder.FHeaderFontBold = true;
    holder.FScalePara = 1;
    holder.FMergeRequest = false;
    holder.FWidth = 320;
    holder.FHeight = 240;
}

// One record of every holder kind loaded and drawn, so that the fonts they use are loaded
// once, outside the leak check.
void WarmUp()
{
    __lsan_disable();
    {
        TDGScene scene;
        auto object = std::make_unique<TDGObjExerHolder>();
        TDGObjExerHolder* holder = object.get();
        holder->SetParentScene(&scene);
        scene.AddObject(std::move(object));
        FixFonts(*holder);
        holder->FMultiple = true;
        scene.SetPlaying(true);
        const QString text = QStringLiteral("She ___ (go) to school every day.");
        const QByteArray data(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        for (int kind = 1; kind <= 10; ++kind) {
            QByteArray record(36, '\0');
            record[21] = char(kind);
            qToLittleEndian<std::uint32_t>(std::uint32_t(data.size()), record.data() + 26);
            QByteArray stored = lumora::base::CompressBuffer(record + data);
            holder->AddExerciseEx(stored, QString());
        }
        lumora::base::TDGDibContext context(320, 240);
        for (int i = 0; i < holder->Count(); ++i) {
            holder->ShowExerise(i);
            scene.DoAction(&context);
            scene.DoDraw(&context);
        }
    }
    __lsan_enable();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        lumora::fuzz::Init();
        RegisterSceneObjectKinds();
        RegisterSceneInteractiveKinds();
        WarmUp();
        return true;
    }();
    (void)registered;
    lumora::fuzz::FuzzInteractiveRecord<TDGObjExerHolder>(
        ExerHolderKindInfo(), data, size, "the exercise holder kind made another kind",
        [data, size](TDGScene& scene, TDGObjExerHolder& holder) {
            scene.SetPlaying(true);
            FixFonts(holder);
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
