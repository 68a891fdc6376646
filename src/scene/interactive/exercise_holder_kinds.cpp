// What the exercise holder object does per holder kind: the kind's own set-up, its data, the
// handlers it is given (and taken back), and the selections and questions that reach only
// some kinds. Each kind is one case; a kind whose scene class is not linked is no case and
// its records add nothing.
#include "scene/interactive/exercise_holder_object.h"

#include "controls/exercise_model.h"
#include "exercises/complex_model.h"
#include "scene/interactive/exercise_complex.h"
#include "scene/interactive/exercise_object.h"

namespace lumora::scene {

namespace {

// The low 24 bits of a style word: a colour in the scene's colour layout, 0 for none.
base::TColor StyleColor(std::uint32_t style) { return style & 0x00FFFFFFu; }
bool StyleBit(std::uint32_t style, int bit) { return ((style >> bit) & 1u) != 0; }

// Kinds 7, 9 and 10 are composites: they share the selection, tracking and hot-track hooks.
TDGObjCustomComplex* Composite(TDGObjExercise* exercise, int kind)
{
    return kind == 7 || kind == 9 || kind == 10 ? dynamic_cast<TDGObjCustomComplex*>(exercise) : nullptr;
}

} // namespace

bool TDGObjExerHolder::SetupKind(int kind, TDGObjExercise& exercise, std::uint32_t style,
                                 std::unique_ptr<QImage>& request)
{
    (void)request;
    const ObjRef self(this);
    auto hottrack = [self](TDGObjCustomComplex&, const QRect&, const QString& text) {
        if (auto* holder = dynamic_cast<TDGObjExerHolder*>(self.Get()))
            holder->ExerciseHottrack(text);
    };
    switch (kind) {
    case 7: {
        auto* complex = dynamic_cast<TDGObjComplex*>(&exercise);
        if (!complex)
            return false;
        complex->SetTextColors(FNormalColor, FAnswerColor, FWrongColor);
        complex->SetAutoShuffle(FAutoShuffle);
        complex->SetOnHottrack(hottrack);
        complex->SetFontBold(StyleBit(style, 25));
        std::uint8_t options = complex->Options();
        if (StyleBit(style, 28))
            options |= exercises::dmOptionCheck;
        if (StyleBit(style, 29))
            options |= exercises::dmThreeState;
        if (StyleBit(style, 30))
            options |= exercises::dmHighlight;
        complex->SetOptions(options);
        if (StyleColor(style) != 0) {
            complex->SetHighlightColor(StyleColor(style));
            complex->SetConnectLineColor(StyleColor(style));
        } else {
            complex->SetConnectLineColor(FLineColor);
        }
        return true;
    }
    default: return false;
    }
}

void TDGObjExerHolder::LoadKindData(int kind, TDGObjExercise& exercise, QByteArrayView data)
{
    switch (kind) {
    case 7:
    case 9:
    case 10:
        if (auto* composite = Composite(&exercise, kind))
            composite->SetDataBuffer(data);
        break;
    default: break;
    }
}

void TDGObjExerHolder::UnhookKind(TDGObjExercise& exercise)
{
    if (auto* composite = dynamic_cast<TDGObjCustomComplex*>(&exercise))
        composite->SetOnHottrack(nullptr);
}

void TDGObjExerHolder::SetSelText(const QString& text)
{
    if (!FCurrentExer)
        return;
    if (TDGObjCustomComplex* composite = Composite(CurrentExercise(), FCurrentExer->Style))
        composite->SetSelText(text);
}

QString TDGObjExerHolder::GetSelText() const
{
    if (!FCurrentExer)
        return {};
    if (TDGObjCustomComplex* composite = Composite(CurrentExercise(), FCurrentExer->Style))
        return composite->SelText();
    return {};
}

void TDGObjExerHolder::SetEnableTracking(bool value)
{
    FEnalbeTracking = value;
    if (!FCurrentExer)
        return;
    if (TDGObjCustomComplex* composite = Composite(CurrentExercise(), FCurrentExer->Style))
        composite->SetEnableTracking(value);
}

int TDGObjExerHolder::QuestionIndex() const { return -1; }

void TDGObjExerHolder::SetQuestionIndex(int index) { (void)index; }

QString TDGObjExerHolder::QuestionText() const { return {}; }

QString TDGObjExerHolder::QuestionAnswer() const { return {}; }

void TDGObjExerHolder::SetQuestionAnswer(const QString& answer) { (void)answer; }

} // namespace lumora::scene
