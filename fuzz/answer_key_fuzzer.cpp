// The answer keys that exercise data stores with each answer field: typed answers separated
// by "\", list items with the answer marked by "`", check-box numbers. The input (UTF-8) is
// cut at its first NUL into a key and the learner's text; every field kind takes the key,
// checks the text, shows its answer and draws itself.
#include "fuzz_support.h"

#include "controls/exercise_types.h"

using namespace lumora::controls;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf('\0');
    const QString key = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    const QString typed = cut < 0 ? QString() : QString::fromUtf8(bytes.mid(cut + 1));

    lumora::base::TDibCanvas canvas;
    canvas.SetCanvasSize(96, 64);
    if (!canvas.BeginScene())
        return 0;
    TExerciseEditList list;
    auto* edit = list.Add(std::make_unique<TExerciseEdit>(QRectF(2, 2, 60, 16)));
    auto* lines = list.Add(std::make_unique<TExerciseMultilineEdit>(QRectF(2, 20, 60, 40)));
    auto* box = list.Add(std::make_unique<TExerciseCheck>(QRectF(70, 2, 16, 16)));
    auto* pick = list.Add(std::make_unique<TExerciseList>(QRectF(2, 44, 90, 16)));
    for (TExerciseCommonEdit* field : {static_cast<TExerciseCommonEdit*>(edit), static_cast<TExerciseCommonEdit*>(lines),
                                       static_cast<TExerciseCommonEdit*>(box)}) {
        field->SetAnswer(key);
        field->SetText(typed);
        (void)field->Check();
    }
    pick->SetItemText(key);
    pick->SetText(typed);
    (void)pick->Check();
    list.DrawContent(canvas, QPointF(0, 0));
    for (int i = 0; i < list.Count(); ++i) {
        list.Items(i)->Reset();
        list.Items(i)->DoAnswer();
    }
    list.DrawContent(canvas, QPointF(3, 5));
    canvas.EndScene();
    return 0;
}
