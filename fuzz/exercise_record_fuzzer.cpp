// The stored exercise record as the holder reads it from a memo field, here already inflated
// (the zlib layer has its own target): header, data block, request document. A record that
// reads is shown in the holder as its kind's exercise, answered, checked and redone; then the
// whole record goes through the holder's own path twice, its request document shown above
// the exercise in the request view and then rendered into the exercise (merge mode).
#include "fuzz_support.h"

#include "base/core/general_types.h"
#include "exercises/exercise_holder.h"
#include "platform/ui/form.h"

using namespace lumora::exercises;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<TExerciseRecord> record = ParseExerciseRecord(bytes);
    if (!record)
        return 0;
    (void)ExerciseTextOf(record->Data);
    lumora::ui::TForm form;
    auto* holder = new TExerciseHolder(&form);
    holder->SetParent(&form);
    if (holder->AddExercise(record->Kind, record->Data, record->Style, nullptr)) {
        holder->ShowExerise(0);
        holder->Exercise()->RefreshContent();
        holder->HintMe();
        holder->Answer();
        (void)holder->Done();
        holder->Redo();
        holder->Exercise()->RefreshContent();
    }
    for (const bool merge : {false, true}) {
        holder->MergeRequest = merge;
        QByteArray stored = lumora::base::CompressBuffer(bytes);
        if (holder->AddExerciseEx(stored, {}))
            holder->SetBounds(0, 0, 320, 200); // the request height rule again
    }
    return 0;
}
