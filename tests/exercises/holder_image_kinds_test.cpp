// What the holder hands the filling, arranger, composite, questioner and picture matcher kinds
// beyond their data: its colours, line and font settings, cursors, image lists, the tracking
// switch and selected text, and the kinds' events forwarded to the holder's own.
#include "base/imagelist/dex_image.h"
#include "exercises/arranger.h"
#include "exercises/checker.h"
#include "exercises/matcher.h"
#include "exercises/multi_check.h"
#include "exercises/qa_exercise.h"
#include "platform/core/folders.h"
#include "exercises/complex_control.h"
#include "exercises/exercise_holder.h"
#include "exercises/exercise_record.h"
#include "exercises/filling.h"
#include "exercises/picture_exercise_controls.h"
#include "platform/ui/form.h"

#include "complex_fixture.h"
#include "holder_fixture.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::exercises;
using namespace lumora::exercises::fixture;
using Kind = TExerComplexItemType;

namespace {

// GoogleTest builds a new fixture for each test, so the form, holder and settings start afresh
// every time. HolderForm is a base class, which means its holder already exists when the
// constructor body below writes to it.
struct HolderKinds : ::testing::Test, fixture::HolderForm {
    HolderKinds()
    {
        // Values unlike every default, so that a setting left unapplied shows.
        holder->NormalColor = 0x112233;
        holder->AnswerColor = 0x445566;
        holder->WrongColor = 0x778899;
        holder->ExplainColor = 0x0A0B0C;
        holder->DotColor = 0x0D0E0F;
        holder->MinimumLineHeight = 31;
        holder->LineMultiply = 1.5f;
        holder->FillingIndentFont = QStringLiteral("Tahoma");
        holder->FillingTitleFont = QStringLiteral("Verdana");
        // The two cursors differ from each other, so a control that took one setting for both
        // would fail the later checks.
        holder->HotCursor = ui::TCursor::Cross;
        holder->ButtonCursor = ui::TCursor::IBeam;
    }
    // Adds the record and casts the exercise the holder then shows, so it counts on a new record
    // becoming the shown one. A refused record only records a failure here, because a function
    // returning a value cannot use ASSERT. The cast gives null when nothing is shown or the kind
    // made another class, so callers assert the result before using it.
    template <class Control> Control* Add(int kind, const QByteArray& data)
    {
        EXPECT_TRUE(AddRecord(kind, data)) << kind;
        return dynamic_cast<Control*>(holder->Exercise());
    }
    static QByteArray ComplexData()
    {
        const QByteArray items = Record(Kind::diEdit, 20, 20, 140, 44, 0, QStringLiteral("went"))
            + Record(Kind::diTrack, 20, 60, 140, 84, 0, QStringLiteral("home"));
        // The closing 2 matches the number of records joined in items and has to change with them.
        return ComplexBlock("QRTDF", DexRecordOf(Scene(800, 400)), items, 2);
    }
};

TEST_F(HolderKinds, TextKindsTakeTheHoldersColoursAndLineSettings)
{
    auto* filling = Add<TExerciseFilling>(1, ExerciseTextBlock(QStringLiteral("I #went# home.")));
    ASSERT_TRUE(filling);
    const TExerFillingModel& f = filling->Filling();
    EXPECT_EQ(f.NormalColor, holder->NormalColor);
    EXPECT_EQ(f.AnswerColor, holder->AnswerColor);
    EXPECT_EQ(f.WrongColor, holder->WrongColor);
    // The names differ on the two sides: the holder's ExplainColor arrives as the model's
    // BoldColor.
    EXPECT_EQ(f.BoldColor, holder->ExplainColor);
    EXPECT_EQ(f.DotColor, holder->DotColor);
    EXPECT_EQ(f.MinLineHeight, 31);
    EXPECT_FLOAT_EQ(f.LineHeightMultiply, 1.5f);
    EXPECT_GE(f.LineHeight(), 31) << "laid out with the holder's minimum line height";
    EXPECT_EQ(f.IndentFontname, "Tahoma");
    EXPECT_EQ(f.TitleFontname, "Verdana");

    // The filling's checks are finished before this record is added, so nothing below reads f once
    // another exercise is shown.
    auto* arranger = Add<TExerciseArranger>(4, ExerciseTextBlock(QStringLiteral("one\r\ntwo\r\nthree")));
    ASSERT_TRUE(arranger);
    EXPECT_EQ(arranger->Arranger().NormalColor, holder->NormalColor);
    EXPECT_EQ(arranger->Arranger().AnswerColor, holder->AnswerColor);
    EXPECT_EQ(arranger->Arranger().WrongColor, holder->WrongColor);
}

TEST_F(HolderKinds, TrackingAndSelectedTextReachEveryImageKind)
{
    const struct {
        int kind;
        QByteArray data;
    } rows[] = {{7, ComplexData()}, {9, QuestionerBlock()}, {10, MatcherBlock()}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        // TExerciseCustomComplex is the class the three kinds have in common, so one cast serves
        // every row.
        auto* control = Add<TExerciseCustomComplex>(r.kind, r.data);
        ASSERT_TRUE(control);
        EXPECT_EQ(control->HotCursor, ui::TCursor::Cross);
        EXPECT_EQ(control->ButtonCursor, ui::TCursor::IBeam) << "its own setting, not the hot cursor";
        // Tracking has to be on at the start, or the check for false after switching it off would
        // prove nothing. The holder is switched on again below, so the next row's control starts
        // from the same state.
        ASSERT_TRUE(control->EnableTracking());
        holder->SetEnableTracking(false);
        EXPECT_FALSE(control->EnableTracking());
        holder->SetEnableTracking(true);
        EXPECT_TRUE(control->EnableTracking());
        // The picture kinds' blocks here have no tracked text of their own.
        if (r.kind != 7)
            control->Complex().AddItem(QRect(20, 200, 100, 24), QStringLiteral("home"), Kind::diTrack, 0);
        // The sentence is matched against the text of a tracked item. Kind 7 brings "home" in its
        // data, while the other two were given it just above, so the item has to be there before
        // this call.
        holder->SetCurrentSentence(QStringLiteral("home"));
        EXPECT_EQ(control->SelText(), "home");
        // An empty sentence clears the selection; it does not leave the last one standing.
        holder->SetCurrentSentence({});
        EXPECT_EQ(control->SelText(), "");

        // The model's hot-track report arrives at the holder with the control as sender.
        std::vector<QString> reports;
        // Assigned after the control was created and still reached, so the forwarding looks up the
        // holder's handler when a report comes in. The handler refers to control and reports,
        // which last for one round of the loop only.
        holder->OnHottrack = [&](ui::TObject* sender, const QRect& rect, const QString& id) {
            EXPECT_EQ(sender, control);
            EXPECT_EQ(rect, QRect(1, 2, 3, 4));
            reports.push_back(id);
        };
        ASSERT_TRUE(control->Complex().OnHottrack);
        control->Complex().OnHottrack(&control->Complex(), QRect(1, 2, 3, 4), QStringLiteral("home"));
        // With the handler gone a further report has to pass without a call, so "none" must not
        // turn up in reports. This also drops the references to this round's variables before the
        // next row begins.
        holder->OnHottrack = nullptr;
        control->Complex().OnHottrack(&control->Complex(), QRect(1, 2, 3, 4), QStringLiteral("none"));
        EXPECT_EQ(reports, std::vector<QString>{QStringLiteral("home")});
    }
    // A text kind has no tracking: both commands leave it alone.
    ASSERT_TRUE(Add<TExerciseFilling>(1, ExerciseTextBlock(QStringLiteral("I #went# home."))));
    // Nothing is expected after these two calls: the test passes when both return with a filling
    // exercise shown.
    holder->SetEnableTracking(false);
    holder->SetCurrentSentence(QStringLiteral("home"));
}

TEST_F(HolderKinds, TheShownCompositeKindGivesItsSentences)
{
    // Both items are tracked, but only the first has a text in the form of a time range. The list
    // below must therefore hold one sentence, which shows that "home" is passed over.
    const QByteArray items = Record(Kind::diTrack, 20, 60, 140, 84, 0, QStringLiteral("s:1200-3400"))
        + Record(Kind::diTrack, 20, 100, 140, 124, 0, QStringLiteral("home"));
    const struct {
        int kind;
        QByteArray data;
    } rows[] = {{7, ComplexBlock("QRTDF", DexRecordOf(Scene(800, 400)), items, 2)},
                {9, QuestionerBlock()},
                {10, MatcherBlock()}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        auto* control = Add<TExerciseCustomComplex>(r.kind, r.data);
        ASSERT_TRUE(control);
        if (r.kind != 7)
            control->Complex().AddItem(QRect(20, 200, 100, 24), QStringLiteral("s:1200-3400"), Kind::diTrack, 0);
        // The picture kinds need their item added before this call, since the list is drawn from
        // the tracked items the model holds.
        const controls::TSentenceList* list = holder->GetSentences();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(list->Items(0)->WaveStart, 1200u);
        // Start and end are padded to seven digits: "s:1200-3400" gives 0001200 and 0003400,
        // behind the prefix "0:".
        EXPECT_EQ(list->Items(0)->Content, QStringLiteral("0:0001200-0003400"));
        // The played sentence lights its region, whose text now carries the padded form.
        holder->SetCurrentSentence(list->Items(0)->Content);
        EXPECT_EQ(control->SelText(), QStringLiteral("0:0001200-0003400"));
    }
}

TEST_F(HolderKinds, ComposedExerciseTakesTheTextColours)
{
    // This cast asks for TExerciseComplex itself, not the base shared with the picture kinds,
    // since the text colours are checked on the composed exercise alone.
    auto* complex = Add<TExerciseComplex>(7, ComplexData());
    ASSERT_TRUE(complex);
    const TExerComplexModel& m = complex->Complex();
    EXPECT_EQ(m.NormalColor, holder->NormalColor);
    EXPECT_EQ(m.AnswerColor, holder->AnswerColor);
    EXPECT_EQ(m.WrongColor, holder->WrongColor);
}

TEST_F(HolderKinds, QuestionerTakesTheQuestionFontAndTheQuestionEvent)
{
    // The test keeps pointers to two questioners and switches between them by index, so the first
    // has to outlive the adding of the second.
    holder->SetUseMultiple(true);
    const base::TCanvasFont first{QStringLiteral("Tahoma"), 15, base::fsBold};
    holder->SetQuestionFont(first);
    // Created without the event: its own answer panel opens.
    TExerciseItem* withPanel = AddRecord(9, QuestionerBlock());
    ASSERT_TRUE(withPanel);
    // Taken from the returned item and not from holder->Exercise(), so the pointer is tied to this
    // record whichever exercise is shown later.
    auto* panelled = dynamic_cast<TExerciseQuestioner*>(withPanel->Exercise);
    ASSERT_TRUE(panelled);
    EXPECT_EQ(panelled->Questioner().ButtonFont.Family, "Tahoma");
    EXPECT_EQ(panelled->Questioner().ButtonFont.Size, 15.0f);

    std::vector<std::pair<ui::TObject*, TExerQuestionItem*>> asked;
    // Assigned between the two records on purpose. Whether a questioner hands its questions over
    // or opens its own panel is settled when it is created, so only the second one reports here.
    holder->OnQuestion = [&](ui::TObject* sender, TExerQuestionItem* q) { asked.emplace_back(sender, q); };
    TExerciseItem* withEvent = AddRecord(9, QuestionerBlock());
    ASSERT_TRUE(withEvent);
    auto* handed = dynamic_cast<TExerciseQuestioner*>(withEvent->Exercise);
    ASSERT_TRUE(handed);

    // Indices count from zero, so 1 is the questioner created with the event.
    holder->ShowExerise(1);
    TExerQuestionerModel& q = handed->Questioner();
    ASSERT_TRUE(q.OnClick);
    // Calls the model's click handler directly, with the model as sender. The holder's event must
    // name the control instead, which the check on asked[0].first confirms.
    q.OnClick(&q, q.Questions().GetQuestion(0));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, handed);
    EXPECT_EQ(asked[0].second, q.Questions().GetQuestion(0));
    // Holds both when no panel was ever made and when one exists but is hidden.
    EXPECT_FALSE(handed->AnswerPanel() && handed->AnswerPanel()->Visible());

    // The questioner made before the event was assigned keeps its panel.
    holder->ShowExerise(0);
    panelled->Questioner().OnClick(&panelled->Questioner(), panelled->Questioner().Questions().GetQuestion(0));
    EXPECT_EQ(asked.size(), 1u);
    ASSERT_TRUE(panelled->AnswerPanel());
    EXPECT_TRUE(panelled->AnswerPanel()->Visible());

    // A new question font reaches every questioner of the series.
    holder->SetQuestionFont(base::TCanvasFont{QStringLiteral("Verdana"), 11, 0});
    EXPECT_EQ(panelled->Questioner().ButtonFont.Family, "Verdana");
    // The first questioner is the one shown at this point, so this proves that the font also
    // reaches an exercise that is not on view.
    EXPECT_EQ(handed->Questioner().ButtonFont.Family, "Verdana");
    EXPECT_EQ(handed->Questioner().ButtonFont.Size, 11.0f);
}

TEST_F(HolderKinds, PictureMatcherForwardsItsButtonsAndTakesTheWrongMark)
{
    // Nothing is loaded into this image, because the checks compare its address. As a local it is
    // destroyed before the fixture's holder.
    base::TDEXImage wrong;
    holder->BitmapWrong = &wrong;
    std::vector<std::pair<ui::TObject*, QString>> clicks;
    std::vector<ui::TObject*> attached;
    // Both events and the wrong mark are in place before the matcher is created.
    holder->OnPicMatchButton = [&](ui::TObject* sender, const QString& text) { clicks.emplace_back(sender, text); };
    holder->OnPicAttached = [&](ui::TObject* sender) { attached.push_back(sender); };
    auto* matcher = Add<TExerPicMatcher>(10, MatcherBlock());
    ASSERT_TRUE(matcher);
    TExerPicMatchModel& m = matcher->PicMatch();
    EXPECT_FALSE(m.ShowText());
    EXPECT_EQ(m.WrongBitmap, &wrong);
    ASSERT_EQ(m.ButtonCount(), 2);
    for (int i = 0; i < m.ButtonCount(); ++i)
        EXPECT_EQ(m.GetButton(i)->WrongBitmap, &wrong) << "given to the buttons read";

    ASSERT_TRUE(m.OnClick && m.OnAttached);
    // Called on the model with the model as sender; the holder's events must still receive the
    // matcher control.
    m.OnClick(&m, QStringLiteral("book"));
    m.OnAttached(&m);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].first, matcher);
    EXPECT_EQ(clicks[0].second, "book");
    EXPECT_EQ(attached, std::vector<ui::TObject*>{matcher});

    // Checked with both buttons on the wrong regions: they are marked and drawn with it.
    m.GetButton(0)->BelongTo = m.GetItem(0);
    m.GetButton(1)->BelongTo = m.GetItem(1);
    // Neither of the two buttons is on its right region, so the score is 0 and not a half.
    EXPECT_EQ(holder->Done(), 0.0f);
    EXPECT_TRUE(m.GetButton(0)->Wrong);
    (void)form.PaintToImage();
}

} // namespace

namespace {

// Whether the exercise still points at one of the lists.
bool HoldsAnyOf(controls::TExerciseControl* e, const std::vector<const base::TDEXImage*>& lists)
{
    // Collects the image list pointers the exercise holds now, by trying each class in turn. An
    // exercise that fits none of the casts leaves this empty, and the answer is then false.
    std::vector<const base::TDEXImage*> held;
    if (auto* qa = dynamic_cast<TQAExerciseControl*>(e))
        held = {qa->QAModel().CheckBitmap};
    else if (auto* c = dynamic_cast<TExerciseChecker*>(e))
        held = {c->Checker().CheckBitmap()};
    else if (auto* m = dynamic_cast<TExerciseMatcher*>(e))
        held = {m->Matcher().ButtonBitmap()};
    else if (auto* mc = dynamic_cast<TExerciseMultiChecker*>(e))
        held = {mc->MultiCheck().BitmapCheck(), mc->MultiCheck().BitmapQA()};
    // A separate test and not another else, because a picture matcher passes this cast as well as
    // the next one. This branch replaces held, so it has to come before the one that appends.
    if (auto* cc = dynamic_cast<TExerciseCustomComplex*>(e))
        held = {cc->Complex().CheckBitmap, cc->Complex().QABitmap, cc->Complex().ConnectBitmap};
    // Adds the model's own wrong mark and the one each button carries, since the buttons hold
    // pointers of their own.
    if (auto* pm = dynamic_cast<TExerPicMatcher*>(e)) {
        held.push_back(pm->PicMatch().WrongBitmap);
        for (int i = 0; i < pm->PicMatch().ButtonCount(); ++i)
            held.push_back(pm->PicMatch().GetButton(i)->WrongBitmap);
    }
    // Null pointers are skipped and the rest are compared by address alone. The lists may already
    // be freed when this runs, so they must not be dereferenced here.
    for (const base::TDEXImage* h : held)
        if (h && std::find(lists.begin(), lists.end(), h) != lists.end())
            return true;
    return false;
}

} // namespace

// The holder's lists are freed while each kind shows: the exercise drops them and draws on
// without them (a list drawn from after it went would be a use after free under ASan).
TEST_F(HolderKinds, AFreedImageListIsDroppedByTheExerciseShowingIt)
{
    const struct {
        int kind;
        QByteArray data;
    } kinds[] = {
        {1, ExerciseTextBlock(QStringLiteral("Last Sunday I #went# to the market."))},
        {2, ExerciseTextBlock(QStringLiteral("Where is the book?\\2\\under the table\non the table\\"))},
        {3, ExerciseTextBlock(QStringLiteral("1\\I am a student.\n2\\She have two cats."))},
        {5, ExerciseTextBlock(QStringLiteral("apple\nbook\\2,1\nquy\u1EC3n s\u00E1ch\nqu\u1EA3 t\u00E1o"))},
        {6, ExerciseTextBlock(QStringLiteral("Sentence\tTrue\tFalse\n10\\It rains."))},
        {7, ComplexData()},
        {10, MatcherBlock()},
    };
    // Read from the program data folder, so the test needs that file in place; the ASSERT on
    // loading stops it otherwise.
    const QString file = os::programDataFolder() + "/Interface/checkbox.dex";
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        std::vector<std::unique_ptr<base::TDEXImage>> lists;
        // The same file is loaded into four separate objects, so each holder setting has an
        // address of its own to be looked for later.
        for (int i = 0; i < 4; ++i) {
            lists.push_back(std::make_unique<base::TDEXImage>());
            ASSERT_TRUE(lists.back()->LoadFromFile(file));
        }
        // The lists are set before the record is added, so that the new exercise is created with
        // them.
        holder->BitmapCheck = lists[0].get();
        holder->BitmapQA = lists[1].get();
        holder->BitmapConnect = lists[2].get();
        holder->BitmapWrong = lists[3].get();
        ASSERT_TRUE(AddRecord(k.kind, k.data));
        controls::TExerciseControl* shown = holder->Exercise();
        ASSERT_TRUE(shown);
        // Drawn once while the lists are alive, so pointers that are handed on during drawing are
        // in place before the lists go.
        RenderShown(QStringLiteral("holder_lists_%1_before").arg(k.kind));
        // The addresses are copied first, because the owning pointers are gone after the clear.
        const std::vector<const base::TDEXImage*> gone = {lists[0].get(), lists[1].get(), lists[2].get(),
                                                          lists[3].get()};
        // Destroys all four lists while the exercise is still shown and no one has told the
        // holder.
        lists.clear();
        // The test never resets these settings itself: destroying a list is what has to turn the
        // holder's pointer to null.
        EXPECT_EQ(holder->BitmapCheck, nullptr);
        EXPECT_EQ(holder->BitmapQA, nullptr);
        EXPECT_EQ(holder->BitmapConnect, nullptr);
        EXPECT_EQ(holder->BitmapWrong, nullptr);
        EXPECT_FALSE(HoldsAnyOf(shown, gone));
        // RenderShown refreshes the content before painting, so this second drawing has to manage
        // without the freed lists.
        RenderShown(QStringLiteral("holder_lists_%1_after").arg(k.kind));
    }
}
