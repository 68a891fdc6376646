// What the exercise holder object does per holder kind: the kind's own set-up, its data, the
// handlers it is given (and taken back), and the selections and questions that reach only
// some kinds. Each kind is one case; a kind whose scene class is not linked is no case and
// its records add nothing.
#include "scene/interactive/exercise_holder_object.h"

#include "controls/exercise_model.h"
#include "scene/interactive/exercise_object.h"

namespace lumora::scene {

bool TDGObjExerHolder::SetupKind(int kind, TDGObjExercise& exercise, std::uint32_t style,
                                 std::unique_ptr<QImage>& request)
{
    (void)exercise;
    (void)style;
    (void)request;
    switch (kind) {
    default: return false;
    }
}

void TDGObjExerHolder::LoadKindData(int kind, TDGObjExercise& exercise, QByteArrayView data)
{
    (void)kind;
    (void)exercise;
    (void)data;
}

void TDGObjExerHolder::UnhookKind(TDGObjExercise& exercise) { (void)exercise; }

void TDGObjExerHolder::SetSelText(const QString& text) { (void)text; }

QString TDGObjExerHolder::GetSelText() const { return {}; }

void TDGObjExerHolder::SetEnableTracking(bool value) { FEnalbeTracking = value; }

int TDGObjExerHolder::QuestionIndex() const { return -1; }

void TDGObjExerHolder::SetQuestionIndex(int index) { (void)index; }

QString TDGObjExerHolder::QuestionText() const { return {}; }

QString TDGObjExerHolder::QuestionAnswer() const { return {}; }

void TDGObjExerHolder::SetQuestionAnswer(const QString& answer) { (void)answer; }

} // namespace lumora::scene
