// Creators of the checker (3), matcher (5), multiple-check (6) and tracker (8) kinds for the exercise holder.
#include "exercises/checker.h"
#include "exercises/exercise_holder.h"
#include "exercises/matcher.h"
#include "exercises/multi_check.h"
#include "exercises/tracker.h"

namespace lumora::exercises {

namespace {

template <class Control>
Control* NewControl(TExerciseHolder& holder)
{
    auto* control = new Control(&holder);
    control->SetParent(&holder);
    control->SetAlign(ui::TAlignLayout::Client);
    control->SetFont(holder.ExerciseFont);
    control->SetTextColor(holder.TextColor);
    control->SetUseDibFont(holder.UseDibFont);
    return control;
}

std::unique_ptr<QImage> CopyOf(const QImage* image) { return image ? std::make_unique<QImage>(*image) : nullptr; }

} // namespace

void RegisterExerciseKindsII()
{
    RegisterExerciseKind(3, [](TExerciseHolder& holder, const TExerciseKindData& d) -> controls::TExerciseControl* {
        auto* control = NewControl<TExerciseChecker>(holder);
        TExerciseCheckerModel& m = control->Checker();
        m.SetStatusNumber(int(d.Style));
        m.NumberColor = holder.NumberColor;
        m.LineColor = holder.ConnectLineColor;
        m.HighlightColor = holder.HighlightColor;
        m.SetCheckBitmap(holder.BitmapCheck);
        m.SetRequestBitmap(CopyOf(d.RequestBitmap));
        if (holder.OnMeasureItem) {
            m.OnMeasureItem = [&holder, control](int index, const QString& text, float width) {
                return holder.OnMeasureItem ? holder.OnMeasureItem(control, index, text, width) : 0.0f;
            };
        }
        if (holder.OnDrawItem) {
            m.OnDrawItem = [&holder, control](base::TDibCanvas& canvas, int index, const QRectF& rect) {
                const TExerciseCheckerModel& model = control->Checker();
                if (holder.OnDrawItem && index >= 0 && index < model.ItemCount())
                    holder.OnDrawItem(control, canvas, index, rect, model.Item(index).Sentence);
            };
        }
        control->SetDataText(ExerciseTextOf(d.Data));
        return control;
    });
    RegisterExerciseKind(5, [](TExerciseHolder& holder, const TExerciseKindData& d) -> controls::TExerciseControl* {
        auto* control = NewControl<TExerciseMatcher>(holder);
        TExerciseMatcherModel& m = control->Matcher();
        m.SetOption(d.Style);
        m.LineColor = holder.ConnectLineColor;
        m.HighlightColor = holder.HighlightColor;
        m.SetBetweenSpace(control->Width() < 400 ? 45 : holder.ConnectBetweenSpace);
        m.SetButtonBitmap(holder.BitmapConnect);
        m.SetRequestBitmap(CopyOf(d.RequestBitmap));
        m.AutoShuffle = true;
        if (holder.OnMeasureItem) {
            m.OnMeasureItem = [&holder, control](const QRectF& rect, const QString& content) {
                return holder.OnMeasureItem ? holder.OnMeasureItem(control, -1, content, float(rect.width())) : 0.0f;
            };
        }
        if (holder.OnDrawItem) {
            m.OnDrawItem = [&holder, control](base::TDibCanvas& canvas, const QRectF& rect, const QString& content) {
                if (holder.OnDrawItem)
                    holder.OnDrawItem(control, canvas, -1, rect, content);
            };
        }
        control->SetDataText(ExerciseTextOf(d.Data));
        control->Shuffle();
        return control;
    });
    RegisterExerciseKind(6, [](TExerciseHolder& holder, const TExerciseKindData& d) -> controls::TExerciseControl* {
        auto* control = NewControl<TExerciseMultiChecker>(holder);
        TExerMultiCheckModel& m = control->MultiCheck();
        m.SetStyle(d.Style != 0 ? TExerciseMultiCheckStyle::mcChecks : TExerciseMultiCheckStyle::mcOptions);
        m.SetHeaderFont(holder.HeaderFont);
        m.HeaderColor = holder.HeaderColor;
        m.HeaderTextColor = holder.HeaderTextColor;
        m.HighlightColor = holder.HighlightColor;
        m.NumberColor = holder.NumberColor;
        m.LineColor = holder.ConnectLineColor;
        m.SetBitmapCheck(holder.BitmapCheck);
        m.SetBitmapQA(holder.BitmapQA);
        m.SetRequestBitmap(CopyOf(d.RequestBitmap));
        control->SetDataText(ExerciseTextOf(d.Data));
        return control;
    });
    RegisterExerciseKind(8, [](TExerciseHolder& holder, const TExerciseKindData& d) -> controls::TExerciseControl* {
        // The tracker draws its own picture: it takes no font from the holder.
        auto* control = new TTrackerControl(&holder);
        control->SetParent(&holder);
        control->SetAlign(ui::TAlignLayout::Client);
        control->SetTextColor(holder.TextColor);
        control->AutoScale = holder.AutoScale;
        control->EnableStretch = holder.EnableStretch;
        control->HotCursor = holder.HotCursor;
        TTrackerModel& m = control->Tracker();
        m.ShowHotRegion = (d.Style & (1u << 30)) != 0;
        m.HotType = (d.Style & (1u << 31)) != 0 ? TTrackerRegionType::hrBar : TTrackerRegionType::hrFrame;
        if ((d.Style & 0xFFFFFFu) != 0)
            m.HotColor = d.Style & 0xFFFFFFu;
        TExerciseHolder* owner = &holder;
        control->OnHottrack = [owner](ui::TObject* sender, const QRect& rect, const QString& id) {
            if (owner->OnHottrack)
                owner->OnHottrack(sender, rect, id);
        };
        m.OnDrawContent = [owner, control](TTrackerModel*) {
            if (owner->OnDrawTracker)
                owner->OnDrawTracker(control);
        };
        control->SetDataBuffer(d.Data);
        return control;
    });
}

} // namespace lumora::exercises
