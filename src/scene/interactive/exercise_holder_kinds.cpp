// What the exercise holder object does per holder kind: the kind's own set-up, its data, the
// handlers it is given (and taken back), and the selections and questions that reach only
// some kinds. Each kind is one case of each switch.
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
#include "exercises/questioner.h"
#include "scene/interactive/arranger_object.h"
#include "scene/interactive/checker_object.h"
#include "scene/interactive/connector_object.h"
#include "scene/interactive/exercise_complex.h"
#include "scene/interactive/exercise_object.h"
#include "scene/interactive/filling_object.h"
#include "scene/interactive/multi_checker_object.h"
#include "scene/interactive/picture_matcher_object.h"
#include "scene/interactive/qa_object.h"
#include "scene/interactive/questioner_object.h"
#include "scene/interactive/tracker_object.h"

#include <algorithm>

namespace lumora::scene {

namespace {

// The low 24 bits of a style word: a colour in the scene's colour layout, 0 for none.
base::TColor StyleColor(std::uint32_t style) { return style & 0x00FFFFFFu; }
// Works for bits 0 to 31 only, since a wider shift of a 32-bit value is undefined. The flags used
// below are bits 25 and 28 to 31, above the 24 colour bits, so one word carries both: style
// 0x40FF0000 gives bit 30 set and colour 0xFF0000.
bool StyleBit(std::uint32_t style, int bit) { return ((style >> bit) & 1u) != 0; }

// Kinds 7, 9 and 10 are composites: they share the selection, tracking and hot-track hooks.
TDGObjCustomComplex* Composite(TDGObjExercise* exercise, int kind)
{
    // The kind is tested before the cast because the filling (kind 1) also derives from
    // TDGObjCustomComplex; the cast alone would let it through to the selection and tracking
    // calls. A null exercise gives null.
    return kind == 7 || kind == 9 || kind == 10 ? dynamic_cast<TDGObjCustomComplex*>(exercise) : nullptr;
}

} // namespace

// Each case casts to the class its kind needs before it sets anything, so false means the object
// was left untouched: either the kind is unknown or the object is of another class. The style word
// has no common layout; each case reads it in its own way.
bool TDGObjExerHolder::SetupKind(int kind, TDGObjExercise& exercise, std::uint32_t style,
                                 std::unique_ptr<QImage>& request)
{
    (void)request;
    // The handlers below outlive this call, so they copy this weak reference instead of capturing
    // the holder itself. Each one resolves it when it fires and does nothing once the holder is
    // gone.
    const ObjRef self(this);
    // Shared by kinds 7 and 10. Kind 8 gets its own handler in PrepareKind, because the sender
    // type of its event differs.
    auto hottrack = [self](TDGObjCustomComplex&, const QRect&, const QString& text) {
        if (auto* holder = dynamic_cast<TDGObjExerHolder*>(self.Get()))
            holder->ExerciseHottrack(text);
    };
    switch (kind) {
    case 2: {
        auto* qa = dynamic_cast<TDGObjExerQA*>(&exercise);
        if (!qa)
            return false;
        qa->QA().NumberColor = FNumberColor;
        qa->QA().LineColor = FLineColor;
        qa->QA().UseFormatText = true;
        return true;
    }
    case 3: {
        auto* checker = dynamic_cast<TDGObjChecker*>(&exercise);
        if (!checker)
            return false;
        // Here the whole style word is a plain number, not flags and a colour.
        checker->Checker().SetStatusNumber(int(style));
        checker->SetUseDibFont(FUseDibFont);
        checker->Checker().NumberColor = FNumberColor;
        checker->Checker().LineColor = FLineColor;
        checker->Checker().HighlightColor = FHighlightColor;
        return true;
    }
    case 4: {
        auto* arranger = dynamic_cast<TDGObjArranger*>(&exercise);
        // The model is checked as well as the class, since the lines below write straight into it.
        if (!arranger || !arranger->ArrangerModel())
            return false;
        arranger->ArrangerModel()->UseFormatText = true;
        arranger->SetTextColors(FNormalColor, FAnswerColor, FWrongColor);
        arranger->ArrangerModel()->AutoLineHeight = true;
        arranger->ArrangerModel()->SetNumberColor(FRedColor);
        arranger->SetAutoShuffle(FAutoShuffle);
        return true;
    }
    case 5: {
        auto* connector = dynamic_cast<TDGObjConnector*>(&exercise);
        if (!connector)
            return false;
        // This value holds only for wide exercises: the width test below replaces it with 45. A
        // width of 399 gets 45, a width of 400 keeps FSpace. The exercise must therefore have its
        // width before this set-up runs.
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
        // The sense is inverted: style 0 selects check mode 1, and any other style selects mode 0.
        multi->SetCheckMode(style != 0 ? 0 : 1);
        return true;
    }
    case 7: {
        auto* complex = dynamic_cast<TDGObjComplex*>(&exercise);
        if (!complex)
            return false;
        complex->SetTextColors(FNormalColor, FAnswerColor, FWrongColor);
        complex->SetAutoShuffle(FAutoShuffle);
        complex->SetOnHottrack(hottrack);
        complex->SetFontBold(StyleBit(style, 25));
        // Flags are added to the options the model already has and none is cleared. With bits 28
        // and 30 set, dmOptionCheck and dmHighlight are switched on and the rest stays as it was.
        // Kinds 9 and 10 replace the whole set instead.
        std::uint8_t options = complex->Options();
        if (StyleBit(style, 28))
            options |= exercises::dmOptionCheck;
        if (StyleBit(style, 29))
            options |= exercises::dmThreeState;
        if (StyleBit(style, 30))
            options |= exercises::dmHighlight;
        complex->SetOptions(options);
        // Colour 0 stands for "none given", so black cannot be requested through the style. In
        // that case the connecting lines fall back to the holder's line colour, while the
        // highlight colour keeps the value it has.
        if (StyleColor(style) != 0) {
            complex->SetHighlightColor(StyleColor(style));
            complex->SetConnectLineColor(StyleColor(style));
        } else {
            complex->SetConnectLineColor(FLineColor);
        }
        return true;
    }
    case 1: {
        auto* filling = dynamic_cast<TDGObjFilling*>(&exercise);
        if (!filling)
            return false;
        // The style is not used here for kind 1; FinishKind applies it as the exercise style.
        filling->SetNormalColor(FNormalColor);
        filling->SetAnswerColor(FAnswerColor);
        filling->SetWrongColor(FWrongColor);
        filling->SetLabelColor(FNumberColor);
        filling->SetTitleColor(FRedColor);
        filling->SetBoldColor(FBlueColor);
        filling->SetDotColor(FDotColor);
        return true;
    }
    case 8: {
        auto* tracker = dynamic_cast<TDGObjTracker*>(&exercise);
        if (!tracker)
            return false;
        tracker->SetShowHotRegion(StyleBit(style, 30));
        // Bit 31 switches the frame region off, so a style of 0 leaves it on, whereas the hot
        // region of bit 30 has to be asked for.
        tracker->SetUseFrameRegion(!StyleBit(style, 31));
        if (StyleColor(style) != 0)
            tracker->SetHotColor(StyleColor(style));
        return true;
    }
    case 9: {
        auto* questioner = dynamic_cast<TDGObjQuestioner*>(&exercise);
        if (!questioner)
            return false;
        // The question's fields are read at the moment of the click, so the holder gets the answer
        // as it then stands. UnhookKind takes this handler back.
        questioner->SetOnQuestionClick([self](TDGObjQuestioner&, exercises::TExerQuestionItem& question) {
            if (auto* holder = dynamic_cast<TDGObjExerHolder*>(self.Get()))
                holder->QuestionClicked(question.ItemIndex, question.Question, question.CurrentAnswer,
                                        std::int32_t(question.QuesSound));
        });
        // Overwrites all options: the result is either dmHighlight alone or nothing.
        questioner->SetOptions(StyleBit(style, 30) ? std::uint8_t(exercises::dmHighlight) : std::uint8_t(0));
        if (StyleColor(style) != 0)
            questioner->SetHighlightColor(StyleColor(style));
        return true;
    }
    case 10: {
        auto* matcher = dynamic_cast<TDGObjPicMatcher*>(&exercise);
        if (!matcher)
            return false;
        matcher->SetOnHottrack(hottrack);
        matcher->SetOnButtonClick([self](TDGObjPicMatcher&, const QString& text) {
            if (auto* holder = dynamic_cast<TDGObjExerHolder*>(self.Get()))
                holder->ButtonClicked(text);
        });
        // Every handler given to the matcher here needs its counterpart in UnhookKind.
        matcher->SetOnAttached([self](TDGObjBase&) {
            if (auto* holder = dynamic_cast<TDGObjExerHolder*>(self.Get()))
                holder->ButtonAttached();
        });
        matcher->SetOptions(StyleBit(style, 30) ? std::uint8_t(exercises::dmHighlight) : std::uint8_t(0));
        matcher->SetShowText(false);
        if (StyleColor(style) != 0)
            matcher->SetHighlightColor(StyleColor(style));
        return true;
    }
    default: return false;
    }
}

void TDGObjExerHolder::PrepareKind(int kind, TDGObjExercise& exercise)
{
    if (auto* tracker = kind == 8 ? dynamic_cast<TDGObjTracker*>(&exercise) : nullptr) {
        // The holder hands the data over once: pictures released while hidden could not come
        // back from a block the tracker does not keep.
        tracker->AutoReleaseImage = false;
        const ObjRef self(this);
        tracker->SetOnHottrack([self](TDGObjTracker&, const QRect&, const QString& text) {
            if (auto* holder = dynamic_cast<TDGObjExerHolder*>(self.Get()))
                holder->ExerciseHottrack(text);
        });
    }
}

void TDGObjExerHolder::FinishKind(int kind, TDGObjExercise& exercise, std::uint32_t style)
{
    // Styles above 255 are capped before the narrowing: 300 becomes 255, where a bare cast would
    // wrap it to 44.
    if (auto* filling = kind == 1 ? dynamic_cast<TDGObjFilling*>(&exercise) : nullptr)
        filling->SetExerciseStyle(std::uint8_t(std::min<std::uint32_t>(style, 0xFF)));
}

void TDGObjExerHolder::LoadKindData(int kind, TDGObjExercise& exercise, QByteArrayView data)
{
    // Text kinds take their text only when there is some; binary kinds always take theirs.
    const QString text = kind >= 1 && kind <= 6 ? exercises::ExerciseTextOf(data) : QString();
    // The emptiness tests look at the raw block, not at the decoded text, so a block that has
    // bytes but decodes to an empty string is still handed over. With an empty block a text kind
    // keeps the content it has.
    switch (kind) {
    case 2:
        if (auto* qa = dynamic_cast<TDGObjExerQA*>(&exercise); qa && !data.isEmpty())
            qa->SetDataText(text);
        break;
    case 3:
        if (auto* checker = dynamic_cast<TDGObjChecker*>(&exercise); checker && !data.isEmpty())
            checker->SetDataText(text);
        break;
    case 4:
        if (auto* arranger = dynamic_cast<TDGObjArranger*>(&exercise); arranger && !data.isEmpty())
            arranger->SetDataText(text);
        break;
    case 5:
        if (auto* connector = dynamic_cast<TDGObjConnector*>(&exercise); connector && !data.isEmpty())
            connector->SetDataText(text);
        break;
    case 6:
        if (auto* multi = dynamic_cast<TDGObjMultiChecker*>(&exercise); multi && !data.isEmpty())
            multi->SetDataText(text);
        break;
    case 1:
        if (auto* filling = dynamic_cast<TDGObjFilling*>(&exercise); filling && !data.isEmpty())
            filling->SetDataText(text);
        break;
    case 7:
    case 9:
    case 10:
        if (auto* composite = Composite(&exercise, kind))
            composite->SetDataBuffer(data);
        break;
    case 8:
        if (auto* tracker = dynamic_cast<TDGObjTracker*>(&exercise))
            tracker->SetDataBuffer(data);
        break;
    default: break;
    }
}

// Works from the object's class, not its kind, so it needs no record of what was hooked. The tests
// are separate ifs on purpose: a questioner or a picture matcher also matches the first one and
// must lose both its hot-track handler and its own. A handler added in SetupKind or PrepareKind
// has to be cleared here too.
void TDGObjExerHolder::UnhookKind(TDGObjExercise& exercise)
{
    if (auto* composite = dynamic_cast<TDGObjCustomComplex*>(&exercise))
        composite->SetOnHottrack(nullptr);
    if (auto* tracker = dynamic_cast<TDGObjTracker*>(&exercise))
        tracker->SetOnHottrack(nullptr);
    if (auto* questioner = dynamic_cast<TDGObjQuestioner*>(&exercise))
        questioner->SetOnQuestionClick(nullptr);
    if (auto* matcher = dynamic_cast<TDGObjPicMatcher*>(&exercise)) {
        matcher->SetOnButtonClick(nullptr);
        matcher->SetOnAttached(nullptr);
    }
}

namespace {
TDGObjTracker* Tracker(TDGObjExercise* exercise, int kind)
{
    return kind == 8 ? dynamic_cast<TDGObjTracker*>(exercise) : nullptr;
}
} // namespace

void TDGObjExerHolder::SetSelText(const QString& text)
{
    if (!FCurrentExer)
        return;
    // The kinds accepted by Composite (7, 9, 10) and by Tracker (8) do not overlap, so at most one
    // of the two calls takes effect. For other kinds the text is dropped.
    if (TDGObjCustomComplex* composite = Composite(CurrentExercise(), FCurrentExer->Style))
        composite->SetSelText(text);
    if (TDGObjTracker* tracker = Tracker(CurrentExercise(), FCurrentExer->Style))
        tracker->SetSelText(text);
}

QString TDGObjExerHolder::GetSelText() const
{
    if (!FCurrentExer)
        return {};
    if (TDGObjCustomComplex* composite = Composite(CurrentExercise(), FCurrentExer->Style))
        return composite->SelText();
    if (TDGObjTracker* tracker = Tracker(CurrentExercise(), FCurrentExer->Style))
        return tracker->SelText();
    // Kinds without a selection give the same empty string as having no current exercise, so a
    // caller cannot tell these cases from an empty selection.
    return {};
}

void TDGObjExerHolder::SetEnableTracking(bool value)
{
    // Stored before the early return, so the setting is kept even when there is no current
    // exercise or its kind has no tracking.
    FEnalbeTracking = value;
    if (!FCurrentExer)
        return;
    if (TDGObjCustomComplex* composite = Composite(CurrentExercise(), FCurrentExer->Style))
        composite->SetEnableTracking(value);
    if (TDGObjTracker* tracker = Tracker(CurrentExercise(), FCurrentExer->Style))
        tracker->SetEnableTracking(value);
}

namespace {
TDGObjQuestioner* Questioner(const TDGExerciseItem* item)
{
    // Takes the item rather than the exercise and accepts null, which is why the question methods
    // below pass FCurrentExer without testing it.
    return item && item->Style == 9 ? dynamic_cast<TDGObjQuestioner*>(item->Exercise()) : nullptr;
}
} // namespace

int TDGObjExerHolder::QuestionIndex() const
{
    const TDGObjQuestioner* questioner = Questioner(FCurrentExer);
    // -1 tells that the current exercise is not a questioner; otherwise the questioner's own index
    // is passed through unchanged.
    return questioner ? questioner->QuestionIndex() : -1;
}

void TDGObjExerHolder::SetQuestionIndex(int index)
{
    // The index is not range-checked here, and is ignored when no questioner is current.
    if (TDGObjQuestioner* questioner = Questioner(FCurrentExer))
        questioner->SetQuestionIndex(index);
}

QString TDGObjExerHolder::QuestionText() const
{
    const TDGObjQuestioner* questioner = Questioner(FCurrentExer);
    return questioner ? questioner->Question() : QString();
}

QString TDGObjExerHolder::QuestionAnswer() const
{
    const TDGObjQuestioner* questioner = Questioner(FCurrentExer);
    return questioner ? questioner->CurrentAnswer() : QString();
}

void TDGObjExerHolder::SetQuestionAnswer(const QString& answer)
{
    if (TDGObjQuestioner* questioner = Questioner(FCurrentExer))
        questioner->SetCurrentAnswer(answer);
}

} // namespace lumora::scene
