// What the exercise holder object does per holder kind: the kind's own set-up, its data, the
// handlers it is given (and taken back), and the selections and questions that reach only
// some kinds. Each kind is one case; a kind whose scene class is not linked is no case and
// its records add nothing.
#include "scene/interactive/exercise_holder_object.h"

#include "controls/exercise_model.h"
#include "controls/list_model.h"
#include "exercises/arranger.h"
#include "exercises/checker.h"
#include "exercises/complex_model.h"
#include "exercises/exercise_record.h"
#include "exercises/matcher.h"
#include "exercises/multi_check.h"
#include "exercises/qa_exercise.h"
#include "scene/interactive/exercise_complex.h"
#include "scene/interactive/exercise_object.h"

// The kinds are linked as their scene classes are: a kind whose class is not in this build
// is no case below.
#if __has_include("scene/interactive/filling_object.h")
#include "scene/interactive/filling_object.h"
#define LUMORA_HOLDER_FILLING 1
#endif
#if __has_include("scene/interactive/qa_object.h")
#include "scene/interactive/qa_object.h"
#define LUMORA_HOLDER_QA 1
#endif
#if __has_include("scene/interactive/checker_object.h")
#include "scene/interactive/checker_object.h"
#define LUMORA_HOLDER_CHECKER 1
#endif
#if __has_include("scene/interactive/arranger_object.h")
#include "scene/interactive/arranger_object.h"
#define LUMORA_HOLDER_ARRANGER 1
#endif
#if __has_include("scene/interactive/connector_object.h")
#include "scene/interactive/connector_object.h"
#define LUMORA_HOLDER_CONNECTOR 1
#endif
#if __has_include("scene/interactive/multi_checker_object.h")
#include "scene/interactive/multi_checker_object.h"
#define LUMORA_HOLDER_MULTI_CHECKER 1
#endif
#if __has_include("scene/interactive/tracker_object.h")
#include "scene/interactive/tracker_object.h"
#define LUMORA_HOLDER_TRACKER 1
#endif
#if __has_include("scene/interactive/questioner_object.h")
#include "scene/interactive/questioner_object.h"
#define LUMORA_HOLDER_QUESTIONER 1
#endif
#if __has_include("scene/interactive/picture_matcher_object.h")
#include "scene/interactive/picture_matcher_object.h"
#define LUMORA_HOLDER_PICTURE_MATCHER 1
#endif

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
#ifdef LUMORA_HOLDER_QA
    case 2: {
        auto* qa = dynamic_cast<TDGObjExerQA*>(&exercise);
        if (!qa)
            return false;
        qa->QA().NumberColor = FNumberColor;
        qa->QA().LineColor = FLineColor;
        qa->QA().UseFormatText = true;
        return true;
    }
#endif
#ifdef LUMORA_HOLDER_CHECKER
    case 3: {
        auto* checker = dynamic_cast<TDGObjChecker*>(&exercise);
        if (!checker)
            return false;
        checker->Checker().SetStatusNumber(int(style));
        checker->SetUseDibFont(FUseDibFont);
        checker->Checker().NumberColor = FNumberColor;
        checker->Checker().LineColor = FLineColor;
        checker->Checker().HighlightColor = FHighlightColor;
        return true;
    }
#endif
#ifdef LUMORA_HOLDER_ARRANGER
    case 4: {
        auto* arranger = dynamic_cast<TDGObjArranger*>(&exercise);
        if (!arranger || !arranger->ArrangerModel())
            return false;
        arranger->ArrangerModel()->UseFormatText = true;
        arranger->SetTextColors(FNormalColor, FAnswerColor, FWrongColor);
        arranger->ArrangerModel()->AutoLineHeight = true;
        arranger->ArrangerModel()->SetNumberColor(FRedColor);
        arranger->SetAutoShuffle(FAutoShuffle);
        return true;
    }
#endif
#ifdef LUMORA_HOLDER_CONNECTOR
    case 5: {
        auto* connector = dynamic_cast<TDGObjConnector*>(&exercise);
        if (!connector)
            return false;
        connector->SetBetweenSpace(FSpace);
        connector->SetLineColor(FLineColor);
        connector->SetHighlightColor(FHighlightColor);
        // Narrow exercises keep their columns apart by less.
        if (connector->FWidth / 4 < 100)
            connector->SetBetweenSpace(45);
        connector->SetOption(style);
        connector->SetAutoShuffle(FAutoShuffle);
        return true;
    }
#endif
#ifdef LUMORA_HOLDER_MULTI_CHECKER
    case 6: {
        auto* multi = dynamic_cast<TDGObjMultiChecker*>(&exercise);
        if (!multi)
            return false;
        multi->MultiCheck().NumberColor = FNumberColor;
        multi->MultiCheck().LineColor = FLineColor;
        multi->MultiCheck().HighlightColor = FHighlightColor;
        multi->SetHeaderFontName(FHeaderFontName);
        multi->SetHeaderFontSize(FHeaderFontSize);
        multi->SetHeaderFontBold(FHeaderFontBold);
        multi->MultiCheck().HeaderColor = FHeaderColor;
        multi->MultiCheck().HeaderTextColor = FHeaderTextColor;
        multi->SetCheckMode(style != 0 ? 0 : 1);
        return true;
    }
#endif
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
    // Text kinds take their text only when there is some; binary kinds always take theirs.
    const QString text = kind >= 1 && kind <= 6 ? exercises::ExerciseTextOf(data) : QString();
    switch (kind) {
#ifdef LUMORA_HOLDER_QA
    case 2:
        if (auto* qa = dynamic_cast<TDGObjExerQA*>(&exercise); qa && !data.isEmpty())
            qa->SetDataText(text);
        break;
#endif
#ifdef LUMORA_HOLDER_CHECKER
    case 3:
        if (auto* checker = dynamic_cast<TDGObjChecker*>(&exercise); checker && !data.isEmpty())
            checker->SetDataText(text);
        break;
#endif
#ifdef LUMORA_HOLDER_ARRANGER
    case 4:
        if (auto* arranger = dynamic_cast<TDGObjArranger*>(&exercise); arranger && !data.isEmpty())
            arranger->SetDataText(text);
        break;
#endif
#ifdef LUMORA_HOLDER_CONNECTOR
    case 5:
        if (auto* connector = dynamic_cast<TDGObjConnector*>(&exercise); connector && !data.isEmpty())
            connector->SetDataText(text);
        break;
#endif
#ifdef LUMORA_HOLDER_MULTI_CHECKER
    case 6:
        if (auto* multi = dynamic_cast<TDGObjMultiChecker*>(&exercise); multi && !data.isEmpty())
            multi->SetDataText(text);
        break;
#endif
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
