/*
 * Checks the sentence-ordering exercise: its answer key, scoring, tap handling, dragger and
 * drawing. Arranger places a seeded object on the interactive stage, and setting pcDataText then
 * fills it with lines and their right positions. Key reads the answer back independently of the
 * shown order, while ReadBack sends an object through its stored record. The tests act through
 * script values, direct clicks or scene mouse events, and score the result with the status "Done",
 * which sets FResultMark.
 */
#include "scene/interactive/arranger_object.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "controls/list_model.h"
#include "exercises/arranger.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/objects/support/kind_record.h"
#include "support/byte_mutator.h"
#include "support/interactive_stage.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <memory>
#include <vector>

namespace lumora::scene {
namespace {

constexpr std::uint32_t kVersion = 0x00090000;

// The morning of a pupil, with the right positions after the "\": the first line written is
// the third of the story.
const QString kStory = QStringLiteral("I go to school by bus.\r\nI wake up at six o'clock.\r\n"
                                      "I have breakfast with my family.\\3,1,2");

// An object record of kind 49 laid out byte by byte (the object base's record).
QByteArray Record(const QByteArray& text) { return test::KindRecord(49, text); }

// Objects made by Arranger belong to the stage and are used through raw pointers, whereas those
// from ReadBack belong to the caller and have no parent scene until a test sets one.
class ArrangerTest : public test::InteractiveStage {
protected:
    TDGObjArranger* Arranger(float x, float y, int w, int h, std::uint32_t seed = 7)
    {
        auto arranger = std::make_unique<TDGObjArranger>();
        arranger->FName = QStringLiteral("Story");
        arranger->Fx = x;
        arranger->Fy = y;
        arranger->FWidth = w;
        arranger->FHeight = h;
        arranger->SizeChanged();
        arranger->UpdateLocalRect();
        // The seed is set before any text is loaded, because loading shuffles the items; the same
        // seed then gives the same order in each run.
        arranger->ArrangerModel()->SetSeed(seed);
        return Add(std::move(arranger));
    }
    // The item texts ordered by their right positions.
    static QStringList Key(const TDGObjArranger& a)
    {
        std::vector<std::pair<int, QString>> items;
        for (int i = 0; i < a.Count(); ++i)
            items.emplace_back(a.GetItemDataIndex(i), a.GetItemText(i));
        std::sort(items.begin(), items.end());
        QStringList out;
        for (const auto& item : items)
            out << item.second;
        return out;
    }
    // Writes the object and reads the bytes as a new one, whose items may be shuffled anew;
    // compare it by Key or property text, not by shown order. Null means that the record was
    // refused or held another kind.
    std::unique_ptr<TDGObjArranger> ReadBack(const TDGObjBase& object)
    {
        QByteArray written;
        EXPECT_TRUE(object.Write(written));
        base::ByteReader reader(written);
        std::unique_ptr<TDGObjBase> read = scene().ReadAnObject(reader, kVersion);
        auto* raw = dynamic_cast<TDGObjArranger*>(read.get());
        // The object is released only once the cast has succeeded, so a wrong kind is still freed
        // by its base pointer.
        if (!raw)
            return nullptr;
        read.release();
        return std::unique_ptr<TDGObjArranger>(raw);
    }
    static double Number(const TDGObjBase& object, int code)
    {
        // Starts at 0, so a code that delivers no number reads as 0.
        double n = 0;
        QString text;
        TDGObjBase* other = nullptr;
        object.GetValue(code, n, text, other);
        return n;
    }
};

// The lines of kStory sorted by the positions 3,1,2: the second line, then the third, then the
// first.
const QStringList kRightOrder = {QStringLiteral("I wake up at six o'clock."),
                                 QStringLiteral("I have breakfast with my family."),
                                 QStringLiteral("I go to school by bus.")};

// Saving and loading again (each load shuffles) keeps the answer key: the items are stored in
// their right order, which a stored list without positions reads back as.
TEST_F(ArrangerTest, SaveAndLoadKeepTheAnswerKey)
{
    TDGObjArranger* arranger = Arranger(0, 0, 300, 200);
    arranger->SetValue(pcDataText, 0, kStory, nullptr);
    ASSERT_EQ(Key(*arranger), kRightOrder);
    // Shows that the shuffle left the items out of order, so the key was not simply read from a
    // solved list.
    EXPECT_FALSE(arranger->ArrangerModel()->InRightOrder());
    // Items are joined with character 27 because '\r' ends a property line, and a line break
    // inside the story would cut the text short.
    EXPECT_TRUE(arranger->GetPropsText().contains(QStringLiteral("\rText:") + kRightOrder.join(QChar(27)) + u'\r'));

    std::unique_ptr<TDGObjArranger> current;
    const TDGObjArranger* source = arranger;
    // Each round reads what the previous one wrote, so a key that drifts a little on each save
    // would show within five rounds.
    for (int round = 0; round < 5; ++round) {
        std::unique_ptr<TDGObjArranger> next = ReadBack(*source);
        ASSERT_NE(next, nullptr) << round;
        EXPECT_EQ(next->FStyle, kArrangerKindCode);
        EXPECT_EQ(Key(*next), kRightOrder) << round;
        // The previous object is freed only here, after its record has been written and read;
        // source is then moved to the new owner's object.
        current = std::move(next);
        source = current.get();
    }
    current->SetParentScene(&scene());
    // The status "Answer" puts the items in their right order, which the shown texts below
    // confirm.
    current->SetExerciseStatus(QStringLiteral("Answer"));
    EXPECT_TRUE(current->ArrangerModel()->InRightOrder());
    QStringList shown;
    for (int i = 0; i < current->Count(); ++i)
        shown << current->GetItemText(i);
    EXPECT_EQ(shown, kRightOrder);
}

// Scores through "Status": a block without "\" keeps its written order, so with AutoShuffle
// off it stands solved.
TEST_F(ArrangerTest, StatusScoresTheOrder)
{
    struct Case {
        const char* what;
        bool shuffle;
        QString data;
        float mark;
    };
    const std::vector<Case> cases = {
        {"written order, no shuffle", false, QStringLiteral("Open your book.\r\nRead the text.\r\nAnswer the questions."),
         1.0f},
        {"positions, no shuffle", false, kStory, 0.0f},
    };
    for (const Case& c : cases) {
        TDGObjArranger* arranger = Arranger(0, 0, 300, 200);
        // Shuffling is switched off before the text is set, since setting the text is what would
        // shuffle the lines.
        arranger->SetValue(pcAutoShuffle, c.shuffle ? 1 : 0, {}, nullptr);
        arranger->SetValue(pcDataText, 0, c.data, nullptr);
        arranger->SetExerciseStatus(QStringLiteral("Done"));
        EXPECT_FLOAT_EQ(arranger->FResultMark, c.mark) << c.what;
    }
}

TEST_F(ArrangerTest, CodesOfTheArranger)
{
    TDGObjArranger* arranger = Arranger(0, 0, 300, 200);
    arranger->SetValue(pcAutoNumber, 0, {}, nullptr);
    EXPECT_EQ(Number(*arranger, pcAutoNumber), 1); // switched on whatever the value
    arranger->SetValue(pcAutoShuffle, 0, {}, nullptr);
    arranger->SetValue(pcStartNumber, 4.6, {}, nullptr);
    EXPECT_EQ(Number(*arranger, pcAutoShuffle), 0);
    // 4.6 is rounded to the nearest whole number, not cut to 4.
    EXPECT_EQ(Number(*arranger, pcStartNumber), 5);
    const QString text = arranger->GetPropsText();
    EXPECT_TRUE(text.endsWith(QStringLiteral("AutoShuffle:0\rStartNum:5\r")));
    // Copies through the factory registered for the kind, so its registration is checked together
    // with the copied settings.
    std::unique_ptr<TDGObjBase> copy = Kinds().find(kArrangerKindCode)->copyFactory(*arranger);
    auto* copied = dynamic_cast<TDGObjArranger*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->FStyle, kArrangerKindCode);
    EXPECT_FALSE(copied->AutoShuffle());
    EXPECT_EQ(copied->StartNumber(), 5);
    EXPECT_EQ(copied->Dragger(), nullptr);
}

// Select, pick up, place, by taps on the real model with a seeded shuffle.
TEST_F(ArrangerTest, TapsPickUpAndPlaceAnItem)
{
    TDGObjArranger* arranger = Arranger(20, 30, 300, 240);
    arranger->SetValue(pcDataText, 0, kStory, nullptr);
    // Brings the list's layout up to date before row rectangles are asked for.
    arranger->ListModel()->UpdateControl();
    Play();
    const QStringList before = {arranger->GetItemText(0), arranger->GetItemText(1), arranger->GetItemText(2)};
    // Gives the row's centre in the arranger's own coordinates, which CheckClick takes. It is
    // worked out at each call, so it follows the current layout.
    auto rowY = [&](int i) { return float(arranger->GetItemRect(i).center().y()); };
    // The first tap on a row only selects it; a second tap on the selected row picks it up and
    // brings in the dragger.
    arranger->CheckClick(150, rowY(0));
    EXPECT_EQ(arranger->ItemIndex(), 0);
    EXPECT_EQ(arranger->Dragger(), nullptr);
    arranger->CheckClick(150, rowY(0));
    TDGObjBase* dragger = arranger->Dragger();
    ASSERT_NE(dragger, nullptr);
    EXPECT_TRUE(dragger->FEnabled);
    EXPECT_EQ(dragger->FStyle, 1);
    // Three quarters of the width from the left edge: 20 + 225 = 245.
    EXPECT_FLOAT_EQ(dragger->Fx, 20 + 300 * 0.75f);
    const float hp = float(dragger->FHeight) / 2;
    // The dragger is centred on half the arranger's height, 30 + 120 = 150, and its top lies half
    // its own height above that.
    EXPECT_NEAR(dragger->Fy, 30 + 120 - hp, 1.0);
    arranger->CheckClick(150, rowY(2));
    // Placing the item disables the dragger but does not delete it, so the pointer is still valid
    // here.
    EXPECT_FALSE(dragger->FEnabled);
    // The item from row 0 lands in row 2 and the two below it move up one; the selection goes
    // along to row 2.
    EXPECT_EQ(arranger->GetItemText(2), before[0]);
    EXPECT_EQ(arranger->GetItemText(0), before[1]);
    EXPECT_EQ(arranger->GetItemText(1), before[2]);
    EXPECT_EQ(arranger->ItemIndex(), 2);
}

// The learner's taps in the playing scene, scored by "Done": the lines stand as written (no
// shuffle), so each sequence of picks and places gives a known order. The answered exercise
// is then saved and read back unchanged.
TEST_F(ArrangerTest, TappedOrdersAreScored)
{
    struct Case {
        const char* what;
        std::vector<int> taps; // rows tapped in turn
        float mark;
    };
    // Three taps select, pick up and place. The lines start with positions 3,1,2. Taps 0,0,2 give
    // 1,2,3 and full marks; taps 1,1,0 give 1,3,2, where only the first row is right, so 1/3; taps
    // 2,2,2 change nothing, and no row is right.
    const std::vector<Case> cases = {
        {"no move", {}, 0.0f},
        {"the first line picked up and put last", {0, 0, 2}, 1.0f},
        {"the second line put first", {1, 1, 0}, 1.0f / 3},
        {"picked up and put back on itself", {2, 2, 2}, 0.0f},
    };
    for (const Case& c : cases) {
        TDGObjArranger* arranger = Arranger(40, 20, 300, 200);
        arranger->SetValue(pcAutoShuffle, 0, {}, nullptr);
        arranger->SetValue(pcDataText, 0, kStory, nullptr);
        arranger->ListModel()->UpdateControl();
        Play();
        Frames(1);
        for (int row : c.taps) {
            // Mouse events take scene coordinates, so the arranger's position (40, 20) is added to
            // the row's local centre.
            const QPointF at = arranger->GetItemRect(row).center() + QPointF(40, 20);
            scene().MouseDown(float(at.x()), float(at.y()));
            scene().MouseUp({false, false, 0, 0, true}, float(at.x()), float(at.y())); // a tap
            Frames(1);
        }
        arranger->SetExerciseStatus(QStringLiteral("Done"));
        EXPECT_FLOAT_EQ(arranger->FResultMark, c.mark) << c.what;
        std::unique_ptr<TDGObjArranger> again = ReadBack(*arranger);
        ASSERT_NE(again, nullptr) << c.what;
        // With shuffling off, the stored text can be compared as a whole; the learner's moves must
        // not have changed the answer key either.
        EXPECT_EQ(again->GetPropsText(), arranger->GetPropsText()) << c.what;
        EXPECT_EQ(Key(*again), kRightOrder) << c.what;
        // Removes this case's arranger at once, since the next one stands in the same place and
        // must receive the taps itself.
        scene().DeleteThis(arranger);
        scene().FreeQueuedObjects();
    }
}

// The dragger moves along the arranger only; an arranger narrower than the margin keeps it
// at its left edge.
TEST_F(ArrangerTest, DraggerStaysAlongTheArranger)
{
    struct Case {
        int width;
        float toX, toY;
        float x;
    };
    // The dragger's x is kept between the arranger's left edge and 100 short of its right edge: at
    // width 300 that is 50 to 250, so 500 becomes 250 and 120 stays. At width 60 the right limit
    // would be 10, left of the edge, and 50 is used.
    const std::vector<Case> cases = {
        {300, -40, 500, 50}, {300, 1000, -30, 250}, {300, 120, 90, 120}, {60, 1000, 0, 50}, {60, -5, 300, 50},
    };
    QImage picture(120, 40, QImage::Format_ARGB32_Premultiplied);
    picture.fill(0xFF336699u);
    for (const Case& c : cases) {
        TDGObjArranger* arranger = Arranger(50, 100, c.width, 200);
        arranger->CreateDragger(picture, 30, 100);
        TDGObjBase* dragger = arranger->Dragger();
        ASSERT_NE(dragger, nullptr);
        // The picture is centred on the given y of 100 inside an arranger at 100: 100 + 100 - 40 /
        // 2 = 180. The tag holds this height, and SetPosition leaves Fy at it whatever y is asked
        // for.
        EXPECT_EQ(dragger->FTag, 180);
        EXPECT_EQ(dragger->FWidth, 120);
        dragger->SetPosition(c.toX, c.toY);
        EXPECT_FLOAT_EQ(dragger->Fx, c.x) << c.width << " " << c.toX;
        EXPECT_FLOAT_EQ(dragger->Fy, 180) << c.width << " " << c.toY;
    }
}

// A script may delete the dragger; the arranger then makes a new one, and deleting the
// arranger deletes only what still exists.
TEST_F(ArrangerTest, DraggerDeletedByAScriptIsNotTouchedAgain)
{
    TDGObjArranger* arranger = Arranger(0, 0, 300, 200);
    QImage picture(80, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(0xFFAA5500u);
    arranger->CreateDragger(picture, 10, 50);
    TDGObjBase* first = arranger->Dragger();
    ASSERT_NE(first, nullptr);
    scene().DeleteThis(first);
    scene().FreeQueuedObjects();
    // A frame is played with the dragger gone, so a pointer still kept by the arranger would be
    // used here.
    Frames(1);
    EXPECT_EQ(arranger->Dragger(), nullptr);
    arranger->CreateDragger(picture, 10, 50);
    TDGObjBase* second = arranger->Dragger();
    ASSERT_NE(second, nullptr);
    // The reference reads as null once its object is gone, which a raw pointer could not tell.
    const ObjRef secondRef = second->Ref();
    scene().DeleteThis(arranger);
    scene().FreeQueuedObjects();
    Frames(2);
    EXPECT_EQ(secondRef.Get(), nullptr);
}

TEST_F(ArrangerTest, CorruptRecordsFailOrReadBack)
{
    // Three items are followed by only two positions, so the mutations start from a record whose
    // key is already incomplete.
    const QByteArray bytes = Record("Name:Story\rText:one\x1btwo\x1bthree\x1b\\2,1\rAutoShuffle:1\rStartNum:3\r");
    const int rounds = lumora::test::runCorruption(bytes, 2000, [&](const QByteArray& mutated) {
        base::ByteReader reader(mutated);
        std::unique_ptr<TDGObjBase> object = scene().ReadAnObject(reader, kVersion);
        // The cast gives null for a refused record and for a mutated kind byte; such rounds count
        // as handled.
        if (auto* arranger = dynamic_cast<TDGObjArranger*>(object.get())) {
            std::unique_ptr<TDGObjArranger> again = ReadBack(*arranger);
            ASSERT_NE(again, nullptr);
            // Reading back may shuffle again, so the keys are compared and not the shown order.
            EXPECT_EQ(Key(*again), Key(*arranger));
        }
    });
    EXPECT_EQ(rounds, 2000);
}

// The story shuffled, one line picked up: the numbered lines with the dragger beside them.
TEST_F(ArrangerTest, DrawsTheShuffledStory)
{
    TDGObjArranger* arranger = Arranger(8, 8, 300, 160);
    arranger->SetValue(pcDataText, 0, kStory, nullptr);
    arranger->ListModel()->UpdateControl();
    Play();
    // Selecting by script marks row 1, whose background colour is tested at the end.
    arranger->SetValue(pcItemIndex, 1, {}, nullptr);
    arranger->RefreshContent();
    QImage surface(320, 176, QImage::Format_ARGB32_Premultiplied);
    surface.fill(0xFFFFFFFFu);
    auto ctx = base::TDGDibContext::CreateFrom(&surface);
    ctx->BeginScene();
    arranger->Draw(*ctx);
    ctx->EndScene();
    lumora::test::SaveTestOutput(surface, QStringLiteral("arranger"));
    const QRectF row = arranger->GetItemRect(1);
    // The row rectangle is local, so the arranger's offset of 8 is added. Column 290 of 300 lies
    // near the right end of the row, away from the start of the text, and the mask leaves out the
    // alpha byte.
    EXPECT_EQ(surface.pixel(8 + 290, 8 + int(row.center().y())) & 0xFFFFFFu, 0x006CCBu);
}

} // namespace
} // namespace lumora::scene
