// The holder's tracker entries (kind 8): hot-track reports and the draw event reach the
// holder's own events, the sentence list of time-range items, and the settings the holder
// hands to the shown exercise after creation (font, scroll bar).

#include "exercises/exercise_holder.h"
#include "exercises/exercise_record.h"
#include "exercises/tracker.h"

#include "platform/ui/form.h"

#include <gtest/gtest.h>

namespace lumora::exercises {
namespace {

// Fills a tracker model and stores its data buffer as a kind 8 record. Item i covers x 0 to 200
// and y 50*i to 50*i + 40, so a test can work out where to click from an item's place in the list.
QByteArray TrackerRecord(const QStringList& texts)
{
    TTrackerModel m(QRectF(0, 0, 320, 400));
    QImage picture(320, 400, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(240, 248, 255));
    m.SetImage(picture);
    for (int i = 0; i < texts.size(); ++i)
        m.AddItem(QRect(0, 50 * i, 200, 40), texts[i]);
    TExerciseRecord r;
    r.Kind = 8;
    r.Style = 1u << 30;
    r.Data = m.GetDataBuffer(100);
    return StoreExerciseRecord(r);
}

TEST(HolderTracker, EventsAndSentencesOfATrackerEntry)
{
    ui::TForm form;
    form.SetClientSize(320, 400);
    auto* holder = new TExerciseHolder(&form);
    holder->SetParent(&form);
    holder->SetBounds(0, 0, 320, 400);
    // The later time range comes first, so list order and item order differ. The plain word is no
    // time range and must stay out of the sentence list.
    QByteArray stored = TrackerRecord({u"0:1200-3400"_qs, u"0:100-900"_qs, u"apple"_qs});
    ASSERT_TRUE(holder->AddExerciseEx(stored, {}));
    auto* tracker = dynamic_cast<TTrackerControl*>(holder->Exercise());
    ASSERT_TRUE(tracker);

    std::vector<std::pair<ui::TObject*, QString>> reports;
    int draws = 0;
    ui::TObject* drawnBy = nullptr;
    holder->OnHottrack = [&](ui::TObject* sender, const QRect&, const QString& id) { reports.push_back({sender, id}); };
    holder->OnDrawTracker = [&](ui::TObject* sender) {
        ++draws;
        drawnBy = sender;
    };
    // y 120 falls in the third item, which spans 100 to 140, so the report must carry its text.
    // Press and release together give one report.
    tracker->MouseDown(ui::TMouseButton::Left, ui::ssLeft, 20, 120);
    tracker->MouseUp(ui::TMouseButton::Left, 0, 20, 120);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, tracker) << "the exercise control is the sender";
    EXPECT_EQ(reports[0].second, "apple");
    // The image is dropped; painting is what raises the draw event.
    form.PaintToImage();
    EXPECT_GT(draws, 0);
    EXPECT_EQ(drawnBy, tracker);

    const controls::TSentenceList* list = holder->GetSentences();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 2);
    // The list is ordered by start time, and both times come back padded to seven digits, so the
    // raw item text would not match.
    EXPECT_EQ(list->Items(0)->Content, "0:0000100-0000900");
    // Items(1) is the 1200-3400 sentence, made from tracker item 0. The two indexes differ, so the
    // sentence is passed by its content.
    holder->SetCurrentSentence(list->Items(1)->Content);
    EXPECT_EQ(tracker->Tracker().SelItem(), tracker->Tracker().GetItem(0)) << "the played sentence lights its region";

    holder->Clear();
    EXPECT_EQ(holder->GetSentences(), nullptr);
}

TEST(HolderTracker, SettingsReachTheShownExercise)
{
    ui::TForm form;
    auto* holder = new TExerciseHolder(&form);
    holder->SetParent(&form);
    holder->SetUseMultiple(true);
    TExerciseRecord checker;
    checker.Kind = 3;
    checker.Data = ExerciseTextBlock(u"1\\I am a student."_qs);
    QByteArray a = StoreExerciseRecord(checker);
    QByteArray b = TrackerRecord({u"x"_qs});
    ASSERT_TRUE(holder->AddExerciseEx(a, {}));
    ASSERT_TRUE(holder->AddExerciseEx(b, {}));
    // The checker becomes the shown entry and the tracker stays hidden; the checks below depend on
    // that split.
    holder->ShowExerise(0);

    base::TCanvasFont font;
    font.Family = QStringLiteral("DejaVu Serif");
    font.Size = 19;
    holder->SetFont(font);
    EXPECT_EQ(holder->GetExerciseItem(0)->Exercise->Font(), font);
    EXPECT_NE(holder->GetExerciseItem(1)->Exercise->Font(), font) << "the tracker takes no font";

    holder->SetScrollbarSize(20);
    EXPECT_EQ(holder->Exercise()->ScrollbarSize(), 20);
    EXPECT_EQ(holder->GetExerciseItem(1)->Exercise->ScrollbarSize(), 12) << "hidden entries keep theirs";
}

} // namespace
} // namespace lumora::exercises
