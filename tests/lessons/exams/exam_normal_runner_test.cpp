// The normal exam runner over libraries and designs made in a temporary folder: the draw into
// items (whole entries, passages kept together, a library smaller than asked, counts taken
// from the contents), a design's passage titles counted across its items, the time limit on a
// driven clock (ending also when a tick comes late, blinking from five minutes), the score
// (no answer, all right, hints never below nothing), a design that does not read, and the
// passage beside the questions on a wide runner or behind its button on a narrow one.

#include "lessons/exams/exam_normal_runner.h"

#include "lessons/common/random_source.h"
#include "lessons/exams/qa_fixtures.h"

#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "base/image/resource_file.h"
#include "controls/fx_label.h"
#include "controls/image_view.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/format_editor.h"
#include "editor/memo_tool.h"
#include "exercises/qa_exercise.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "support/event_loop.h"
#include "support/test_output.h"

#include <QDir>
#include <QImage>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace lumora;
using namespace lumora::lessons;

namespace {

using lessons::test::documentBlock;
using lessons::test::questions;
using lessons::test::writeFile;

// An entry: its questions, and a passage when it holds several.
TQALibraryEntry entry(int count, int n, bool withPassage = true)
{
    TQALibraryEntry e;
    // The name is worked into the questions and the passage as well, so a test can tell an entry
    // from its text alone: entry(2, 3) is "E3", its questions begin with "E3 " and its passage
    // reads "Passage of E3."
    e.Name = QStringLiteral("E%1").arg(n);
    e.Content = questions(count, e.Name);
    // A single question gets no passage even when withPassage is left true. entry(3, 1, false)
    // gives a group of three with nothing to read.
    if (count > 1 && withPassage)
        e.Passage = documentBlock(QStringLiteral("Passage of %1.").arg(e.Name));
    return e;
}

// Reads the whole document from position 0. Callers trim the result before comparing, so blank
// space or line ends around the text do not count.
QString text(editor::TDocumentView* view)
{
    return view->GetText(0, view->TextLength());
}

// Surrounds a runner with what it needs and drives it from outside: the draw through rng, the time
// through clock. The shell is registered before the data object is made and stays registered until
// that object is gone; keep this order in both the constructor and the destructor.
struct Runner {
    services::FakeShell shell;
    std::unique_ptr<services::TLMDataObj> dm;
    QTemporaryDir dir;
    ui::TForm form;
    // The fixed seed makes each new Runner draw the same way again. The frame is handed a pointer
    // to this member, so it has to be gone before the member is.
    TLessonRandom rng{11};
    TLMQANormalFrm* runner = nullptr;
    QDateTime clock = QDateTime(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC);
    int newQA = 0;

    explicit Runner(float width = 1280, float height = 800)
    {
        services::SetLumMainFrm(&shell);
        dm = std::make_unique<services::TLMDataObj>();
        form.SetClientSize(width, height);
        runner = new TLMQANormalFrm(&form);
        runner->SetParent(&form);
        runner->SetAlign(ui::TAlignLayout::Client);
        runner->SetRandom(&rng);
        // These lambdas capture this object, so a Runner has to stay at one address while its
        // frame lives.
        runner->Now = [this] { return clock; };
        runner->FOnNewQA = [this] { ++newQA; };
    }
    ~Runner()
    {
        // Deleted by hand, before the form and the generator it points to are destroyed. A test in
        // which the frame has already freed itself sets runner to null first, which makes this
        // line do nothing.
        delete runner;
        dm.reset();
        services::SetLumMainFrm(nullptr);
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // A library of the entries, its path.
    QString library(const std::vector<TQALibraryEntry>& entries)
    {
        // The name is fixed, so one Runner holds one library at a time; a second call writes to
        // the same path.
        const QString p = path("lib.odf");
        lessons::test::writeLibrary(p, entries);
        return p;
    }
    QString libraryOfCounts(const std::vector<int>& counts)
    {
        std::vector<TQALibraryEntry> entries;
        // Names count from 1, as the record numbers do: counts[0] becomes record 1 with the name
        // "E1". The tests rely on this match to check a question against its recIndex.
        for (std::size_t i = 0; i < counts.size(); ++i)
            entries.push_back(entry(counts[i], int(i) + 1));
        return library(entries);
    }
    // A design of items of these question counts (a passage on each of several questions).
    QString design(const std::vector<int>& counts, int minutes = 30)
    {
        TQADesignItems items;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const TQALibraryEntry e = entry(counts[i], int(i) + 1);
            auto item = std::make_unique<TQADesignItem>();
            item->FName = e.Name;
            item->FContent = e.Content;
            item->FPassage = e.Passage;
            // The count is stored apart from the content. Both come from counts[i] here, so they
            // agree, unlike in the hand-made library, where they are made to differ.
            item->FQACount = std::uint16_t(counts[i]);
            items.push_back(std::move(item));
        }
        TQADesignHeader header;
        header.SetTitle(QStringLiteral("Kiểm tra giữa kỳ"));
        header.qatTime = std::uint16_t(minutes);
        header.SetRequest(documentBlock(QStringLiteral("Choose the best answer.")));
        const QString p = path("exam.qaf");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so does not
        // compile in a function that returns a string.
        EXPECT_TRUE(WriteExamDesignFile(items, header, p));
        return p;
    }
    // With minutes left at 0 the exam is untimed and Timer1 stays off, so tests that do not look
    // at the clock need not drive it.
    void start(const QString& libraryPath, int requested, int minutes = 0)
    {
        runner->CreateFromOptions(lessons::test::libraryOptions(libraryPath, requested, minutes));
    }
    void startDesign(const QString& file) { runner->CreateFromOptions(lessons::test::designOptions(file)); }
    exercises::TQAExerciseModel& view() { return runner->QAExercises->QAModel(); }
    // Lets the question control lay out what it was given.
    void laidOut()
    {
        // Needed before a test uses positions, such as scrolling to a question or clicking in the
        // region of an answer. The frame is resized after the questions have been laid out, so
        // that it works with their new layout.
        runner->QAExercises->UpdateControl();
        runner->FrameResize();
    }
    void save(const char* name) { lumora::test::SaveTestOutput(form.PaintToImage(), QString::fromLatin1(name)); }
    // Moves the clock and then delivers a single tick, however large the step, so a long step
    // stands for ticks that were missed. A step of 0.5 is 30000 ms, one interval of Timer1.
    void minutesLater(double minutes)
    {
        clock = clock.addMSecs(qint64(minutes * 60000));
        runner->Timer1Timer();
    }
};

// Whole entries in exam order: an entry's questions follow one another, carry its record,
// and a group of several names its own first and last question.
void expectWholeEntries(const std::vector<TLMQAItem>& items, bool ownRequests = true)
{
    // Walks run by run, each run being neighbours with the same recIndex. Records 1, 1, 2 give i =
    // 0, j = 2 for a group with passageFrom 0 and passageTo 1, then i = 2, j = 3 for a single
    // question. As j ends at least one past i, the loop moves on.
    for (std::size_t i = 0; i < items.size();) {
        const int rec = items[i].recIndex;
        std::size_t j = i;
        while (j < items.size() && items[j].recIndex == rec)
            ++j;
        const int n = int(j - i);
        for (std::size_t k = i; k < j; ++k) {
            // The flag is expected from the size of the run alone. Whether the record really has
            // passage text is not looked at here.
            EXPECT_EQ(items[k].hasPassage, n > 1) << k;
            if (n > 1) {
                EXPECT_EQ(items[k].passageFrom, int(i)) << k;
                EXPECT_EQ(items[k].passageTo, int(j) - 1) << k;
            }
            // Libraries built by entry() give every record its own request. The caller that loads
            // the standard library switches this check off.
            if (ownRequests) {
                EXPECT_EQ(items[k].reqIndex, rec) << k;
            }
        }
        i = j;
    }
}

TEST(QANormalRunner, DrawTakesWholeEntriesUpToTheNumberAsked)
{
    struct Case {
        const char* what;
        std::vector<int> counts;
        int requested;
        int total;
    };
    // Entries are not split to reach the number asked: with fives and 12 asked, 5 + 5 = 10 is the
    // end, since a third would make 15. The mixed entries hold 16 questions and can reach 9
    // exactly, for example as 5 + 3 + 1.
    const Case cases[] = {
        {"40 single of 25", std::vector<int>(40, 1), 25, 25},
        {"fewer than asked", {2, 1, 3}, 25, 6},
        {"entries of five, 12 asked", std::vector<int>(6, 5), 12, 10},
        {"entries without questions", {0, 1, 0, 0, 2, 0}, 25, 3},
        {"mixed", {5, 1, 1, 4, 1, 3, 1}, 9, 9},
        {"over a hundred entries drawn", std::vector<int>(150, 1), 120, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runner f;
        f.start(f.libraryOfCounts(c.counts), c.requested);
        // The runner's total, its item list and the question control each hold a count of their
        // own; all three have to agree, or item indexes would not fit the questions shown.
        EXPECT_EQ(f.runner->Total(), c.total);
        EXPECT_EQ(int(f.runner->QAItems().size()), c.total);
        EXPECT_EQ(f.view().Count(), c.total);
        EXPECT_EQ(f.runner->lbTotal->Text(), QStringLiteral("Total of sentences: ~C1A66A4~B%1").arg(c.total));
        expectWholeEntries(f.runner->QAItems());
        // No entry is taken twice, and each question is its entry's.
        QSet<int> records;
        // Record numbers start at 1, so 0 makes the first item count as a new run. Only the start
        // of a run is looked up: records 3, 3, 5, 3 fail at the last 3, not at the second.
        int previous = 0;
        for (const TLMQAItem& item : f.runner->QAItems()) {
            if (item.recIndex != previous) {
                EXPECT_FALSE(records.contains(item.recIndex));
            }
            records.insert(item.recIndex);
            previous = item.recIndex;
        }
        // The space after the number matters: without it a question of E10 would also pass as one
        // of E1.
        for (int i = 0; i < c.total; ++i)
            EXPECT_TRUE(f.view().GetItem(i)->Question.startsWith(
                QStringLiteral("E%1 ").arg(f.runner->QAItems()[std::size_t(i)].recIndex)))
                << i;
        // No event loop has run since the start, so the exam has to be complete, with its creating
        // notice gone, when CreateFromOptions returns.
        EXPECT_FALSE(f.runner->ltCreating->Visible());
        EXPECT_TRUE(f.runner->cmdDone->Visible());
    }
}

TEST(QANormalRunner, TheSameSeedDrawsTheSameExam)
{
    std::vector<int> first;
    for (int run = 0; run < 2; ++run) {
        // A new Runner for each pass starts the generator from its seed again. The first pass
        // keeps its record order and the second must repeat it, order included.
        Runner f;
        f.start(f.libraryOfCounts(std::vector<int>(30, 1)), 10);
        std::vector<int> records;
        for (const TLMQAItem& item : f.runner->QAItems())
            records.push_back(item.recIndex);
        if (run == 0)
            first = records;
        else
            EXPECT_EQ(records, first);
    }
}

TEST(QANormalRunner, CountsComeFromTheContentNotTheStoredCount)
{
    // Record 2 says it holds 5 questions; its content holds one. Record 1's request serves it.
    Runner f;
    // The table and its memo file share a base name in one folder. They are written from prepared
    // bytes because writing through the normal path would not give the wrong stored count this
    // test needs.
    writeFile(f.path("hand.odf"), lessons::test::handLibrary());
    writeFile(f.path("hand.odm"), lessons::test::handLibraryMemo());
    f.start(f.path("hand.odf"), 50);
    // Each record gives one question, so 50 asked yields 1 + 1 = 2. Trusting the stored 5 of
    // record 2 would give a larger total than there are questions.
    EXPECT_EQ(f.runner->Total(), 2);
    ASSERT_EQ(f.runner->QAItems().size(), 2u);
    EXPECT_EQ(f.view().Count(), 2);
    for (const TLMQAItem& item : f.runner->QAItems()) {
        EXPECT_FALSE(item.hasPassage);
        EXPECT_EQ(item.reqIndex, 1);
    }
    // Record 2 holds a passage, but no group of several questions names it.
    EXPECT_TRUE(f.runner->PassageExists());
    f.laidOut();
    f.runner->UpdatePassage();
    // Index 0 means that no passage belongs to the questions in view; records count from 1, so it
    // cannot be mistaken for one.
    EXPECT_EQ(f.runner->PassageIndex(), 0);
    f.runner->cmdDoneClick();
    EXPECT_EQ(f.runner->lbResult->Text(), QStringLiteral("~BResult: 0/2"));
}

TEST(QANormalRunner, ALibraryThatDoesNotOpenIsReportedAndLeavesAnEmptyExam)
{
    Runner f;
    writeFile(f.path("broken.odf"), QByteArray("not a table at all"));
    // Thirty minutes are asked for, so the timer check below shows that a failed library starts no
    // clock. The runner itself stays, and the destructor of the fixture deletes it as usual.
    f.start(f.path("broken.odf"), 25, 30);
    ASSERT_EQ(f.shell.shown.size(), 1u);
    EXPECT_EQ(f.shell.shown[0], services::kCannotOpenDatabase);
    EXPECT_EQ(f.runner->Total(), 0);
    EXPECT_EQ(f.view().Count(), 0);
    EXPECT_FALSE(f.runner->Timer1->Enabled());
}

TEST(QANormalRunner, DesignPassagesAreTitledAcrossItsItems)
{
    Runner f(1300, 420);
    f.startDesign(f.design({4, 6, 5}, 45));
    ASSERT_TRUE(f.shell.shown.empty());
    EXPECT_TRUE(f.runner->QAFromFile());
    EXPECT_EQ(f.runner->Total(), 15);
    EXPECT_EQ(f.runner->lbLevel->Text(), QStringLiteral("~BKiểm tra giữa kỳ"));
    EXPECT_EQ(f.runner->lbTime->Text(), QStringLiteral("Time to do: ~C1A66A4~B45 minutes"));
    EXPECT_EQ(text(f.runner->docRequest).trimmed(), QStringLiteral("Choose the best answer."));
    const std::vector<TLMQAItem>& items = f.runner->QAItems();
    ASSERT_EQ(items.size(), 15u);
    // Items count from 0 over the whole exam: the sizes 4, 6 and 5 give the ranges 0-3, 4-9 and
    // 10-14. The request index is 0 throughout, as a design has one request in its header and none
    // per item.
    EXPECT_EQ(items[3], (TLMQAItem{1, 0, true, 0, 3}));
    EXPECT_EQ(items[4], (TLMQAItem{2, 0, true, 4, 9}));
    EXPECT_EQ(items[14], (TLMQAItem{3, 0, true, 10, 14}));
    f.laidOut();
    struct Step {
        int question;
        int passage;
        const char* numbers;
    };
    // The jumps go forward and back, and question 5 is not the first of its group, so any question
    // of a group must bring up the passage. Index 5 lies in 4-9, which the titles show counted
    // from 1 as "5-10".
    for (const Step s : {Step{0, 1, "1-4"}, Step{10, 3, "11-15"}, Step{5, 2, "5-10"}}) {
        SCOPED_TRACE(s.question);
        // Scrolling alone brings the passage of the questions in view.
        f.view().ScrollToQuestion(s.question);
        EXPECT_EQ(f.runner->PassageIndex(), s.passage);
        EXPECT_EQ(f.runner->lbPassageTitle->Text(),
                  QStringLiteral("Read this passage to answer sentences ") + QLatin1String(s.numbers));
        EXPECT_EQ(f.runner->lbFullTitle->Text(), QStringLiteral("Passage for sentences ") + QLatin1String(s.numbers));
        EXPECT_EQ(text(f.runner->docPassage).trimmed(), QStringLiteral("Passage of E%1.").arg(s.passage));
        // The full-size copy is kept in step even while it is hidden, so opening it needs no
        // further loading.
        EXPECT_EQ(text(f.runner->docFullPassage).trimmed(), text(f.runner->docPassage).trimmed());
    }
    EXPECT_TRUE(f.runner->ltPassageContent->Visible());
    EXPECT_FALSE(f.runner->cmdPassage->Visible());
    f.save("exam_normal_runner_design_wide");
}

TEST(QANormalRunner, ANarrowRunnerPutsThePassageBehindItsButton)
{
    // Half of 640 is 320, under the 400 the questions need at least, so by the rule in LayoutRule
    // no room is left for a passage beside them.
    Runner f(640, 800);
    f.start(f.libraryOfCounts({5}), 25);
    ASSERT_TRUE(f.runner->PassageExists());
    f.laidOut();
    EXPECT_FALSE(f.runner->PassageCanShow());
    EXPECT_EQ(f.runner->PassageIndex(), 1);
    EXPECT_FALSE(f.runner->ltPassageContent->Visible());
    ASSERT_TRUE(f.runner->cmdPassage->Visible());
    EXPECT_EQ(f.runner->cmdPassage->Text(), QStringLiteral("1-5"));
    f.save("exam_normal_runner_narrow");
    f.runner->cmdPassageClick();
    EXPECT_TRUE(f.runner->ltFullPassage->Visible());
    // The opened passage covers the whole width but starts below the top panel, which stays in
    // sight.
    EXPECT_EQ(f.runner->ltFullPassage->Position().y(), f.runner->panTop->Height());
    EXPECT_EQ(f.runner->ltFullPassage->Width(), f.runner->Width());
    EXPECT_EQ(text(f.runner->docFullPassage).trimmed(), QStringLiteral("Passage of E1."));
    EXPECT_EQ(f.runner->lbFullTitle->Text(), QStringLiteral("Passage for sentences 1-5"));
    f.save("exam_normal_runner_full_passage");
    f.runner->cmdClosePassageClick();
    EXPECT_FALSE(f.runner->ltFullPassage->Visible());
    // Wider again, the passage shows beside the questions.
    f.form.SetClientSize(1300, 800);
    // The width rule has to work in both directions: after the form has grown, this call must
    // bring back the side passage and take the button away.
    f.runner->FrameResize();
    EXPECT_TRUE(f.runner->PassageCanShow());
    EXPECT_TRUE(f.runner->ltPassageContent->Visible());
    EXPECT_FALSE(f.runner->cmdPassage->Visible());
}

TEST(QANormalRunner, ASeveralQuestionEntryWithoutPassageIsStillAGroup)
{
    Runner f(1300, 800);
    f.start(f.library({entry(3, 1, false)}), 25);
    EXPECT_FALSE(f.runner->PassageExists());
    f.laidOut();
    // The index names the record of the group, not a text that was found: it is 1 although
    // PassageExists is false. The title still gives the range, over an empty document.
    EXPECT_EQ(f.runner->PassageIndex(), 1);
    EXPECT_TRUE(text(f.runner->docPassage).trimmed().isEmpty());
    EXPECT_EQ(f.runner->lbPassageTitle->Text(), QStringLiteral("Read this passage to answer sentences 1-3"));
}

TEST(QANormalRunner, LayoutRule)
{
    struct Case {
        float width;
        bool passages;
        float qa;
        float right;
        bool canShow;
    };
    // Worked through: 1600 / 2 - 5 = 795 is held at 700; 1200 / 2 - 5 = 595 fits; 700 / 2 - 5 =
    // 345 is too little, so 700 - 100 = 600 is used; 450 - 100 = 350 is raised to 400.
    // PassageCanShow follows the width and not the passages, as the fifth case shows.
    const Case cases[] = {
        {1600, true, 700, 12, true},   // half is over 700
        {1200, true, 595, 12, true},   // half the width less 5
        {700, true, 600, 12, false},   // half under 400: all but 100
        {450, true, 400, 12, false},   // never under 400
        {1600, false, 700, 395, true}, // centred without passages
        {700, false, 590, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const TQANormalLayout l = QANormalLayout(c.width, c.passages);
        EXPECT_FLOAT_EQ(l.QAWidth, c.qa);
        EXPECT_FLOAT_EQ(l.RightWidth, c.right);
        EXPECT_EQ(l.PassageCanShow, c.canShow);
    }
}

TEST(QANormalRunner, ClockCountsMinutesEndsAtZeroAndBlinksFromFive)
{
    Runner f;
    f.start(f.libraryOfCounts(std::vector<int>(10, 1)), 10, 60);
    EXPECT_TRUE(f.runner->Timer1->Enabled());
    EXPECT_EQ(f.runner->Timer1->Interval(), 30000);
    EXPECT_EQ(f.runner->RemainTime(), 60);
    EXPECT_EQ(f.runner->Clock->FrameIndex(), 0);
    EXPECT_TRUE(f.runner->ClockHand->Visible());
    f.minutesLater(0.5);
    // Half a minute in, 59.5 minutes are left and still count as 60: a started minute is not taken
    // off until it is over.
    EXPECT_EQ(f.runner->RemainTime(), 60);
    f.minutesLater(14.5);
    EXPECT_EQ(f.runner->RemainTime(), 45);
    // 0.5 + 14.5 = 15 of 60 minutes have passed, a quarter of the way round, hence 90 degrees.
    EXPECT_FLOAT_EQ(f.runner->ClockHand->RotationAngle(), 90);
    EXPECT_FALSE(f.runner->Timer2->Enabled());
    f.minutesLater(40);
    EXPECT_EQ(f.runner->RemainTime(), 5);
    EXPECT_TRUE(f.runner->Timer2->Enabled());
    // The blink is driven by hand too: each call swaps frames 0 and 1, so two calls lead back to
    // the start.
    f.runner->Timer2Timer();
    EXPECT_EQ(f.runner->Clock->FrameIndex(), 1);
    f.runner->Timer2Timer();
    EXPECT_EQ(f.runner->Clock->FrameIndex(), 0);
    f.save("exam_normal_runner_clock_five_minutes");
    f.minutesLater(5);
    // The steps add up to 0.5 + 14.5 + 40 + 5 = 60 minutes. Running out does the same as pressing
    // Done: both timers stop, the clock rests on frame 2 without its hand and the unanswered exam
    // is scored.
    EXPECT_EQ(f.runner->RemainTime(), 0);
    EXPECT_FALSE(f.runner->Timer1->Enabled());
    EXPECT_FALSE(f.runner->Timer2->Enabled());
    EXPECT_EQ(f.runner->Clock->FrameIndex(), 2);
    EXPECT_FALSE(f.runner->ClockHand->Visible());
    EXPECT_TRUE(f.runner->lbResult->Visible());
    EXPECT_EQ(f.runner->lbResult->Text(), QStringLiteral("~BResult: 0/10"));
}

TEST(QANormalRunner, ALateTickStillEndsOrBlinks)
{
    struct Case {
        double late;     // minutes after the start of the tick that comes
        bool ended;
        bool blinking;
    };
    // At 57 minutes 3 are left and no tick saw exactly 5, so blinking must start at five or fewer.
    // At 70 the time is overrun by 10 minutes, so the end must be zero or less, not zero exactly.
    const Case cases[] = {
        {70, true, false}, // the machine slept past the end
        {57, false, true}, // the tick at five minutes left was missed
        {60, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.late);
        Runner f;
        f.start(f.libraryOfCounts(std::vector<int>(4, 1)), 4, 60);
        f.minutesLater(1);
        EXPECT_EQ(f.runner->RemainTime(), 59);
        // The first tick came at minute 1, so the second step is late - 1: for 70 that is 69 more
        // minutes in a single tick.
        f.minutesLater(c.late - 1);
        EXPECT_EQ(f.runner->Timer1->Enabled(), !c.ended);
        EXPECT_EQ(f.runner->lbResult->Visible(), c.ended);
        EXPECT_EQ(f.runner->Timer2->Enabled(), c.blinking);
        EXPECT_GE(f.runner->RemainTime(), 0);
    }
}

TEST(QANormalRunner, AnUntimedExamHasNoClock)
{
    Runner f;
    // Zero minutes means no limit. The clock then shows the same frame 2 without a hand as after
    // the end of a timed exam.
    f.start(f.libraryOfCounts({1, 1}), 2, 0);
    EXPECT_FALSE(f.runner->Timer1->Enabled());
    EXPECT_FALSE(f.runner->lbTime->Visible());
    EXPECT_EQ(f.runner->Clock->FrameIndex(), 2);
    EXPECT_FALSE(f.runner->ClockHand->Visible());
}

TEST(QANormalRunner, ScoreIsKeptWithinTheExamAndRoundsHalfToEven)
{
    struct Case {
        float done;
        int total;
        int score;
    };
    // The first value is a fraction of the exam and is exact in binary, so the halves are true
    // halves: 0.25 x 10 = 2.5 gives 2, 0.375 x 4 = 1.5 gives 2, 0.125 x 4 = 0.5 gives 0. Rounding
    // halves up would give 3 and 1 for the first and last. Results outside 0 to total are held at
    // the nearer end.
    const Case cases[] = {
        {0, 10, 0}, {1, 25, 25}, {-0.5f, 10, 0}, {1.5f, 10, 10}, {0.25f, 10, 2}, {0.75f, 2, 2}, {0.125f, 4, 0},
        {0.375f, 4, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QAExamScore(c.done, c.total), c.score) << c.done << " of " << c.total;
}

TEST(QANormalRunner, DoneScoresTheAnswers)
{
    struct Case {
        const char* what;
        std::function<void(exercises::TQAExerciseModel&)> answer;
        const char* result;
    };
    const Case cases[] = {
        {"no answer", [](exercises::TQAExerciseModel&) {}, "~BResult: 0/4"},
        {"all right",
         [](exercises::TQAExerciseModel& m) {
             for (int i = 0; i < m.Count(); ++i)
                 m.GetItem(i)->CurrentSelect = 0;
         },
         "~BResult: 4/4"},
        {"three right, one wrong",
         [](exercises::TQAExerciseModel& m) {
             for (int i = 0; i < m.Count(); ++i)
                 m.GetItem(i)->CurrentSelect = i == 2 ? 1 : 0;
         },
         "~BResult: 3/4"},
        // A hint given, then the learner chose the wrong answer there: less than nothing
        // right, shown as nothing.
        {"hint then wrong",
         [](exercises::TQAExerciseModel& m) {
             // The click makes question 0 the current one, so the hint goes there; the assertion
             // after Hint confirms that it selected answer 0, the right one in these fixtures. A
             // failed ASSERT leaves just this lambda, and the checks after c.answer still run.
             const QPointF wrong = m.GetItem(0)->Answers[1].Region.center();
             ASSERT_TRUE(m.MouseDown(float(wrong.x()), float(wrong.y())));
             m.Hint();
             ASSERT_EQ(m.GetItem(0)->CurrentSelect, 0);
             for (int i = 0; i < m.Count(); ++i)
                 m.GetItem(i)->CurrentSelect = 1;
         },
         "~BResult: 0/4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runner f;
        // The entries hold 2 + 1 + 1 = 4 questions and 4 are asked, so all are taken and the total
        // does not depend on the draw.
        f.start(f.libraryOfCounts({2, 1, 1}), 4, 30);
        f.laidOut();
        c.answer(f.view());
        f.runner->cmdDoneClick();
        EXPECT_EQ(f.runner->lbResult->Text(), QLatin1String(c.result));
        EXPECT_TRUE(f.runner->lbResult->Visible());
        EXPECT_FALSE(f.runner->cmdDone->Visible());
        EXPECT_TRUE(f.runner->cmdAnswer->Visible());
        EXPECT_FALSE(f.runner->Timer1->Enabled());
        EXPECT_EQ(f.runner->Clock->FrameIndex(), 2);
    }
}

TEST(QANormalRunner, AnswerShowsTheRightAnswers)
{
    Runner f;
    f.start(f.libraryOfCounts({3, 1, 1, 2}), 7);
    f.laidOut();
    f.runner->cmdDoneClick();
    // Moves the animation on by hand, without waiting; the result label has then slid to its
    // resting place at x = 0.
    f.runner->aniResult->Advance(1);
    EXPECT_EQ(f.runner->lbResult->Position().x(), 0);
    f.save("exam_normal_runner_done");
    f.runner->cmdAnswerClick();
    EXPECT_FALSE(f.runner->cmdAnswer->Visible());
    for (int i = 0; i < f.view().Count(); ++i)
        EXPECT_EQ(f.view().GetItem(i)->CurrentSelect, 0) << i;
    f.save("exam_normal_runner_answers");
}

TEST(QANormalRunner, ADesignThatDoesNotReadIsReportedAndGoesBack)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"no design", QByteArray("hello")},
        {"an item cut short", lessons::test::handDesign({{"A", lessons::test::kOneQuestion, {}, 1, 40}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runner f;
        writeFile(f.path("bad.qaf"), c.bytes);
        // The frame frees itself in this case. The weak reference tells when it has gone without
        // touching freed memory.
        ui::TWeakRef<TLMQANormalFrm> alive(f.runner);
        f.startDesign(f.path("bad.qaf"));
        ASSERT_EQ(f.shell.shown.size(), 1u);
        EXPECT_EQ(f.shell.shown[0], QStringLiteral("File bad.qaf không phải là file đề thi trắc nghiệm!"));
        EXPECT_EQ(f.newQA, 1);
        // The frame can still be read here because its release is deferred; it goes when
        // RunDeferredDeletes runs.
        EXPECT_FALSE(f.runner->Timer1->Enabled());
        lumora::test::RunDeferredDeletes();
        EXPECT_EQ(alive.Get(), nullptr);
        // The frame no longer exists, so the pointer is cleared to keep the destructor of the
        // fixture from deleting it a second time.
        f.runner = nullptr;
    }
}

TEST(QANormalRunner, NewExamRaisesTheEventAndTheRunnerGoesAfterIt)
{
    Runner f;
    f.start(f.libraryOfCounts({1, 1, 1}), 3, 20);
    ui::TWeakRef<TLMQANormalFrm> alive(f.runner);
    bool aliveInHandler = false;
    // Replaces the counter set by the fixture. The handler looks at the reference while the event
    // is being raised, which shows that the event comes before the release.
    f.runner->FOnNewQA = [&] { aliveInHandler = alive.Get() != nullptr; };
    f.runner->cmdRedoClick();
    EXPECT_TRUE(aliveInHandler);
    // The frame must also survive the return of the click, since the button that was pressed
    // belongs to it; the deletion waits for the deferred pass below.
    EXPECT_NE(alive.Get(), nullptr);
    lumora::test::RunDeferredDeletes();
    EXPECT_EQ(alive.Get(), nullptr);
    f.runner = nullptr;
}

TEST(QANormalRunner, StandardLibraryOfLevelB)
{
    Runner f;
    TQAOptions options;
    options.style = qaStandardLibrary;
    options.Level = 2;
    options.TotalSentences = 25;
    options.TimeToDo = 30;
    f.runner->CreateFromOptions(options);
    // The streamed text is evaluated only when the assertion fails, and then shown has a first
    // element.
    ASSERT_TRUE(f.shell.shown.empty()) << f.shell.shown[0].toStdString();
    EXPECT_EQ(f.runner->lbLevel->Text(), QStringLiteral("~BStandard Q&A Library – Level B"));
    EXPECT_GT(f.runner->Total(), 0);
    // An upper bound and not 25 exactly, because whole entries need not add up to the number
    // asked.
    EXPECT_LE(f.runner->Total(), 25);
    EXPECT_EQ(f.view().Count(), f.runner->Total());
    expectWholeEntries(f.runner->QAItems(), false);
    f.laidOut();
    f.save("exam_normal_runner_level_b");
}

TEST(QANormalRunner, ItsPicturesAreInTheInterfacePackFrameByFrame)
{
    // Entry, logical frame size (stored at two pixels a unit), frames.
    struct Entry {
        int id;
        int width, height;
        int frames;
    };
    const Entry entries[] = {
        {224, 96, 96, 1}, {225, 64, 32, 1}, {226, 80, 240, 1}, {227, 24, 24, 4},
        {228, 44, 44, 3}, {229, 44, 44, 1}, {230, 24, 24, 4}, {231, 24, 24, 4},
    };
    services::FakeShell shell;
    services::SetLumMainFrm(&shell);
    {
        services::TLMDataObj dm;
        const auto pack = dm.OpenResourceFile();
        ASSERT_TRUE(pack && pack->IsValid());
        for (const Entry& e : entries) {
            SCOPED_TRACE(e.id);
            base::TDEXImage image;
            image.SetScale(2);
            image.DEXBitmap()->LoadFromResource(pack.get(), e.id);
            ASSERT_FALSE(image.IsEmpty());
            const QImage sheet = image.CreateNewBitmap();
            // The frames lie side by side in one sheet. Entry 227 is 24 units wide with 4 frames,
            // so 24 x 2 x 4 = 192 pixels by 48.
            ASSERT_EQ(sheet.width(), e.width * 2 * e.frames);
            ASSERT_EQ(sheet.height(), e.height * 2);
            // Every frame drawn, not left blank or of one colour.
            for (int frame = 0; frame < e.frames; ++frame) {
                // Looks at every second pixel both ways, within the columns of this frame: frame 1
                // of entry 227 covers x from 48 up to 95. More than three colours are asked for,
                // so a flat fill does not pass.
                std::set<QRgb> colours;
                for (int y = 0; y < sheet.height(); y += 2)
                    for (int x = frame * e.width * 2; x < (frame + 1) * e.width * 2; x += 2)
                        colours.insert(sheet.pixel(x, y));
                EXPECT_GT(colours.size(), 3u) << "frame " << frame;
            }
        }
    }
    services::SetLumMainFrm(nullptr);
}

TEST(QANormalRunner, PassageWordsAreSpokenOnRightClickOrWithCtrl)
{
    struct Case {
        ui::TMouseButton button;
        ui::TShiftState shift;
        bool spoken;
    };
    const Case cases[] = {
        {ui::TMouseButton::Left, 0, false},
        {ui::TMouseButton::Right, 0, true},
        {ui::TMouseButton::Left, ui::ssCtrl, true},
        {ui::TMouseButton::Left, ui::ssCommand, true},
        {ui::TMouseButton::Left, ui::ssShift, false},
    };
    Runner f;
    // No exam is started: the handler is called directly, and it must report the click even while
    // both documents are empty.
    for (const Case& c : cases) {
        for (editor::TDocumentView* view : {f.runner->docPassage, f.runner->docFullPassage}) {
            editor::TDocumentView* spokenIn = nullptr;
            QPointF at;
            // Set anew on each pass because it captures that pass's locals. It takes the place of
            // real speech and notes the view and the point, which must arrive unchanged.
            f.runner->SpeakAt = [&](editor::TDocumentView& v, QPointF p) {
                spokenIn = &v;
                at = p;
            };
            f.runner->docPassageMouseDown(*view, c.button, c.shift, 30, 40);
            EXPECT_EQ(spokenIn, c.spoken ? view : nullptr) << int(c.button) << " " << int(c.shift);
            if (c.spoken) {
                EXPECT_EQ(at, QPointF(30, 40));
            }
        }
    }
}

} // namespace
