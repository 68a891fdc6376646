/*
 * Tests the fields an exercise page is made of, which are typed edits, check boxes and pick lists,
 * and the list that owns them and passes presses and releases on. A field holds a key and the
 * learner's entry; Check compares the two and closes the field, DoAnswer shows the key, and Reset
 * opens the field again. The list adds what needs several fields at once: option groups, the
 * current field, and the opening and closing of an input control through the owner's callbacks.
 * Drawing is tested on an off-screen canvas, with the results also saved as images.
 */
#include "controls/exercise_types.h"

#include "base/imagelist/dex_image.h"
#include "platform/core/folders.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace lumora::controls {
namespace {

// An open edit control as the owner would give one.
class FakeControl : public IDibCanvasControl {
public:
    const QImage* GetBitmap() const override { return nullptr; }
    QString GetText() const override { return text; }
    void SetText(const QString& value) override { text = value; }
    // Public so that a test can play the learner by changing the text while the control is open.
    QString text;
};

struct CheckCase {
    const char* key;
    const char* typed;
    bool right;
};

TEST(ExerciseEdit, ChecksTypedTextAgainstEveryAlternativeOfTheKey)
{
    // A single backslash, written as two in C++ source, separates the alternatives. An empty
    // alternative matches nothing, yet a key that is empty as a whole accepts an empty entry.
    const CheckCase cases[] = {
        {"went\\goes", "Went", true},   // ASCII case ignored
        {"went\\goes", "goes", true},   // second alternative
        {"went\\goes", "gone", false},
        {"went\\goes", "", false},      // nothing typed
        {"", "", true},                 // nothing expected, nothing typed
        {"", "went", false},
        {"\\went", "went", true},       // empty first alternative never matches, the second does
        {"I am here", "I'm here.", true}, // contraction and punctuation forgiven
        {"don't", "don\u2019t", true},  // curly apostrophe
        {"went\\\\goes", "goes", true}, // an empty piece between alternatives
    };
    for (const CheckCase& c : cases) {
        TExerciseEdit edit(QRectF(0, 0, 50, 20));
        edit.SetAnswer(QString::fromUtf8(c.key));
        edit.SetText(QString::fromUtf8(c.typed));
        // Check has to run first, because it sets the status, colour and read-only flag that the
        // next lines read.
        EXPECT_EQ(edit.Check(), c.right) << c.key << " / " << c.typed;
        EXPECT_EQ(edit.Status(), c.right ? TExerciseStatus::exNormal : TExerciseStatus::exWrong) << c.key;
        EXPECT_EQ(edit.Color(), c.right ? edit.NormalColor : edit.WrongColor) << c.key;
        EXPECT_TRUE(edit.ReadOnly()) << "a checked field is closed to the learner: " << c.key;
    }
}

TEST(ExerciseEdit, DoAnswerShowsTheFirstAlternativeOrTheWholeKeyWhenItLeadsWithABackslash)
{
    // The text before the first backslash is shown, so "went\goes" gives "went". With a leading
    // backslash that piece would be empty, and the whole key appears instead, backslash included.
    const struct {
        const char* key;
        const char* shown;
    } cases[] = {{"went\\goes", "went"}, {"went", "went"}, {"\\went", "\\went"}};
    for (const auto& c : cases) {
        TExerciseEdit edit(QRectF(0, 0, 50, 20));
        edit.SetAnswer(QString::fromUtf8(c.key));
        edit.DoAnswer();
        EXPECT_EQ(edit.Text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(edit.Status(), TExerciseStatus::exAnswered);
        // A field whose answer was shown carries no mark; Reset gives the mark back along with an
        // empty, editable field.
        EXPECT_EQ(edit.Mark(), 0);
        EXPECT_TRUE(edit.ReadOnly());
        EXPECT_EQ(edit.Color(), edit.AnswerColor);
        edit.Reset();
        EXPECT_EQ(edit.Text(), QString());
        EXPECT_EQ(edit.Mark(), 1);
        EXPECT_FALSE(edit.ReadOnly());
    }
    TExerciseEdit empty(QRectF(0, 0, 50, 20));
    empty.SetText(QStringLiteral("mine"));
    empty.DoAnswer();
    EXPECT_EQ(empty.Text(), QStringLiteral("mine")) << "no key: nothing to show";
    EXPECT_EQ(empty.Mark(), 1);
}

TEST(ExerciseEdit, HitTestTakesLeftAndTopEdgesOnly)
{
    // The field covers x from 10 up to but not including 40, and y from 20 up to but not including
    // 30. Two fields that share an edge therefore never both claim a press on it.
    TExerciseEdit edit(QRectF(10, 20, 30, 10));
    const struct {
        float x, y;
        bool in;
    } cases[] = {{10, 20, true}, {39.9f, 29.9f, true}, {40, 25, false}, {20, 30, false}, {9.9f, 25, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(edit.MouseDown({}, c.x, c.y), c.in) << c.x << "," << c.y;
        EXPECT_EQ(edit.MouseUp({}, c.x, c.y), c.in) << c.x << "," << c.y;
    }
}

TEST(ExerciseEdit, ReadOnlyFieldTakesPressesOnlyWhenItsTextDoesNotFit)
{
    base::TDibCanvas canvas;
    canvas.SetCanvasSize(400, 100);
    TExerciseEdit narrow(QRectF(0, 0, 20, 20));
    // A closed field still takes presses if its text is wider than the field, which is the case at
    // 20 wide; at 300 wide the short text fits and the press is refused.
    narrow.SetText(QStringLiteral("a rather long answer that cannot fit"));
    narrow.SetReadOnly(true);
    narrow.DrawContent(canvas, QPointF());
    EXPECT_TRUE(narrow.NeedScrolling());
    EXPECT_TRUE(narrow.MouseDown({}, 5, 5));

    TExerciseEdit wide(QRectF(0, 0, 300, 20));
    wide.SetText(QStringLiteral("fits"));
    wide.SetReadOnly(true);
    wide.DrawContent(canvas, QPointF());
    EXPECT_FALSE(wide.NeedScrolling());
    EXPECT_FALSE(wide.MouseDown({}, 5, 5));
}

TEST(ExerciseCheck, TapsStepTheValueByMode)
{
    // Each box starts at 0. A normal box never returns to 0 once tapped, a three-state box goes
    // round through 0, and an option stays at 1 however often it is tapped.
    const struct {
        TExerciseCheckMode mode;
        std::vector<int> values;
    } cases[] = {
        {TExerciseCheckMode::cmNormal, {1, 2, 1, 2}},
        {TExerciseCheckMode::cmThreeState, {1, 2, 0, 1}},
        {TExerciseCheckMode::cmOption, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        TExerciseCheck box(QRectF(0, 0, 20, 20));
        box.Mode = c.mode;
        int repaints = 0;
        box.OnRepaint = [&](TExerciseCommonEdit*) { ++repaints; };
        for (int expected : c.values) {
            EXPECT_TRUE(box.MouseDown({}, 5, 5));
            EXPECT_EQ(box.CheckValue(), expected) << int(c.mode);
        }
        // Each accepted tap repaints once, even when the value stays the same: the option box
        // repaints three times for 1, 1, 1.
        EXPECT_EQ(repaints, int(c.values.size()));
        EXPECT_FALSE(box.MouseDown({}, 25, 5)) << "outside";
        EXPECT_EQ(box.CheckValue(), c.values.back());
    }
}

TEST(ExerciseCheck, CheckTableByModeAnswerAndValue)
{
    // A normal box left at 0 is wrong even against the key "0". An option with key "2" accepts 0
    // as well as 2, since only ticking it is a mistake. A three-state box needs the exact value,
    // and a key that is not a number counts as 0.
    const struct {
        TExerciseCheckMode mode;
        const char* answer;
        int value;
        bool right;
    } cases[] = {
        {TExerciseCheckMode::cmNormal, "1", 1, true},       {TExerciseCheckMode::cmNormal, "1", 2, false},
        {TExerciseCheckMode::cmNormal, "2", 2, true},       {TExerciseCheckMode::cmNormal, "0", 0, false},
        {TExerciseCheckMode::cmOption, "2", 0, true},       {TExerciseCheckMode::cmOption, "2", 2, true},
        {TExerciseCheckMode::cmOption, "2", 1, false},      {TExerciseCheckMode::cmOption, "1", 1, true},
        {TExerciseCheckMode::cmOption, "1", 0, false},      {TExerciseCheckMode::cmThreeState, "0", 0, true},
        {TExerciseCheckMode::cmThreeState, "2", 1, false},  {TExerciseCheckMode::cmThreeState, "x", 0, true},
    };
    for (const auto& c : cases) {
        TExerciseCheck box(QRectF(0, 0, 20, 20));
        box.Mode = c.mode;
        box.SetAnswer(QString::fromUtf8(c.answer));
        box.SetCheckValue(std::uint8_t(c.value));
        EXPECT_EQ(box.Check(), c.right) << int(c.mode) << " " << c.answer << " " << c.value;
        EXPECT_TRUE(box.ReadOnly()) << "a checked box no longer takes taps";
        // The refused tap must leave the value alone, so the learner's choice stays as it was when
        // checked.
        EXPECT_FALSE(box.MouseDown({}, 5, 5));
        EXPECT_EQ(box.CheckValue(), c.value);
    }
}

TEST(ExerciseCheck, RepairBoxShowsWhileCrossedAndAnswerShowsTheKey)
{
    // Declared before the box that points to it, so it is destroyed after the box.
    TExerciseEdit repair(QRectF(30, 0, 50, 20));
    repair.Visible = false;
    // Some text is put in first so that its clearing by the tick can be seen.
    repair.SetText(QStringLiteral("fix"));
    TExerciseCheck box(QRectF(0, 0, 20, 20));
    box.RepairBox = &repair;
    box.MouseDown({}, 5, 5); // 1
    EXPECT_FALSE(repair.Visible);
    EXPECT_EQ(repair.Text(), QString()) << "a tick clears the correction";
    box.MouseDown({}, 5, 5); // 2
    EXPECT_TRUE(repair.Visible);
    box.SetAnswer(QStringLiteral("1"));
    // The value goes from 2 to 1, and the correction field hides just as it does after a tap that
    // ticks the box.
    box.DoAnswer();
    EXPECT_EQ(box.CheckValue(), 1);
    EXPECT_EQ(box.Status(), TExerciseStatus::exAnswered);
    EXPECT_EQ(box.Mark(), 0);
    EXPECT_FALSE(repair.Visible);
    box.Reset();
    EXPECT_EQ(box.CheckValue(), 0);
    EXPECT_FALSE(box.ReadOnly());
    EXPECT_EQ(box.Mark(), 1);
}

TEST(ExerciseCheck, DrawsTheFrameOfItsValueCentredInItsPlace)
{
    base::TDEXImage boxes;
    // The frames come from a file in the program data folder. The assertion ends the test if
    // loading fails, because nothing after it can work without them.
    ASSERT_TRUE(boxes.LoadFromFile(os::programDataFolder() + "/Interface/checkbox.dex"));
    boxes.SetScale(2);
    const QColor ticked(0x1E, 0x6F, 0xD9); // the ticked frame's fill
    for (int value : {0, 1}) {
        base::TDibCanvas canvas;
        canvas.SetCanvasSize(100, 60);
        ASSERT_TRUE(canvas.BeginScene());
        canvas.Canvas()->Clear(0xFFFFFFFFu);
        // Taking the origin (20, 20) from the place's corner (40, 30) gives 20,10 on the canvas.
        // With a size of 60 by 40 the centre falls on 50,30, which is what the checks below
        // expect.
        TExerciseCheck box(QRectF(40, 30, 60, 40)); // content coordinates
        box.CheckBitmap = &boxes;
        box.SetCheckValue(std::uint8_t(value));
        box.DrawContent(canvas, QPointF(20, 20)); // shown at 20,10 .. 80,50
        canvas.EndScene();
        const QImage& out = *canvas.Bitmap();
        lumora::test::SaveTestOutput(out, QStringLiteral("exercise_check_%1").arg(value));
        int tickedPixels = 0;
        // Starts as a null rectangle; uniting that with a pixel gives the pixel itself, so this
        // grows into the bounding box of all ticked pixels.
        QRect where;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                if (out.pixelColor(x, y) == ticked) {
                    ++tickedPixels;
                    where |= QRect(x, y, 1, 1);
                }
        EXPECT_EQ(tickedPixels > 0, value == 1) << value;
        if (value == 1) {
            // The tolerance allows for whole pixels: QRect::center of columns 20 to 79 is 49, not
            // 49.5.
            EXPECT_NEAR(where.center().x(), 50, 1.5) << "centred across";
            EXPECT_NEAR(where.center().y(), 30, 1.5) << "and down";
        }
        EXPECT_EQ(out.pixelColor(5, 5), QColor(Qt::white)) << "outside its place";
    }
}

TEST(ExerciseEditList, OptionTapClearsEveryOtherBoxOfItsGroupWhateverItsMode)
{
    TExerciseEditList list;
    auto make = [&](float x, TExerciseCheckMode mode, int group) {
        auto box = std::make_unique<TExerciseCheck>(QRectF(x, 0, 20, 20));
        box->Mode = mode;
        box->GroupID = group;
        // Every box starts crossed, so a box cleared to 0 can be told from one that was left
        // alone.
        box->SetCheckValue(2);
        // The list takes ownership; the pointer returned stays usable for as long as the list
        // keeps the box.
        return list.Add(std::move(box));
    };
    TExerciseCheck* a = make(0, TExerciseCheckMode::cmOption, 0);
    TExerciseCheck* b = make(30, TExerciseCheckMode::cmNormal, 0);
    TExerciseCheck* c = make(60, TExerciseCheckMode::cmOption, 7);
    TExerciseCheck* d = make(90, TExerciseCheckMode::cmOption, 0);
    int repaints = 0;
    list.OnRepaint = [&] { ++repaints; };
    // The tap lands on the first box. The second is cleared although it is a normal box, because
    // the group decides and not the mode.
    EXPECT_TRUE(list.MouseDown({}, 5, 5));
    EXPECT_EQ(a->CheckValue(), 1);
    EXPECT_EQ(b->CheckValue(), 0);
    EXPECT_EQ(c->CheckValue(), 2) << "another group";
    EXPECT_EQ(d->CheckValue(), 0);
    // Three boxes change but the list asks for only one repaint.
    EXPECT_EQ(repaints, 1);
}

TEST(ExerciseEditList, ReleaseOnThePressedFieldOpensAndClosesTheOwnersControl)
{
    TExerciseEditList list;
    auto* first = list.Add(std::make_unique<TExerciseEdit>(QRectF(0, 0, 50, 20)));
    auto* second = list.Add(std::make_unique<TExerciseEdit>(QRectF(0, 30, 50, 20)));
    first->SetAnswer(QStringLiteral("went\\goes"));
    FakeControl control;
    std::vector<std::pair<char, TExerciseCommonEdit*>> calls;
    // The owner only supplies the control; copying the field's text into it is done by the list,
    // as the check on control.text shows.
    list.OnCreateControl = [&](TExerciseCommonEdit* item) {
        calls.emplace_back('c', item);
        item->Control = &control;
    };
    list.OnDeleteControl = [&](TExerciseCommonEdit* item) {
        calls.emplace_back('d', item);
        item->Control = nullptr;
    };
    first->SetText(QStringLiteral("go"));
    EXPECT_TRUE(list.MouseDown({}, 5, 5));
    // The control opens on release, not on press. The pointer may move in between as long as it
    // stays on the same field.
    EXPECT_TRUE(list.MouseUp({}, 6, 6));
    EXPECT_EQ(list.ActiveItem(), first);
    EXPECT_EQ(control.text, QStringLiteral("go")) << "the control starts with the field's text";
    control.text = QStringLiteral("gone");

    // Pressed on one field, released on another: the press closes the current control and
    // the release opens nothing.
    EXPECT_TRUE(list.MouseDown({}, 5, 35));
    EXPECT_EQ(first->Text(), QStringLiteral("gone")) << "closing takes the control's text";
    EXPECT_TRUE(list.MouseUp({}, 5, 5));
    EXPECT_EQ(list.ActiveItem(), nullptr);
    EXPECT_FALSE(list.MouseUp({}, 500, 500));

    list.MouseDown({}, 5, 5);
    list.MouseUp({}, 5, 5);
    // A hint acts on the current field only: it shows the first alternative and closes the
    // control, so a second hint finds no field to act on.
    EXPECT_TRUE(list.DoHint());
    EXPECT_EQ(first->Text(), QStringLiteral("went"));
    EXPECT_EQ(list.ActiveItem(), nullptr);
    EXPECT_FALSE(list.DoHint()) << "no current field";
    // Two rounds of opening and closing, all on the first field; the press on the second field
    // added no call of its own.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], std::make_pair('c', static_cast<TExerciseCommonEdit*>(first)));
    EXPECT_EQ(calls[1], std::make_pair('d', static_cast<TExerciseCommonEdit*>(first)));

    calls.clear();
    list.Clear();
    // Clear reports every field, even those with no control open, so an owner's handler has to
    // cope with a field whose Control is already null.
    ASSERT_EQ(calls.size(), 2u);
    // The pointer is only compared here, not followed, since the list has already been cleared.
    EXPECT_EQ(calls[1].second, second);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Items(0), nullptr);
}

TEST(ExerciseList, SetItemTextSplitsSkipsEmptyPiecesAndTakesTheMarkedAnswer)
{
    TExerciseList field(QRectF(0, 0, 80, 20));
    // The string reads a\`b\\c. The backquote marks the answer and is removed from the item, and
    // the empty piece between the two backslashes is dropped.
    field.SetItemText(QStringLiteral("a\\`b\\\\c"));
    EXPECT_EQ(field.Items, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(field.Answer(), QStringLiteral("b"));
    // Unlike a typed edit, which ignores ASCII case, a list field tells "B" from "b".
    field.SetText(QStringLiteral("B"));
    EXPECT_FALSE(field.Check()) << "list answers are exact";
    field.Reset();
    field.SetText(QStringLiteral("b"));
    EXPECT_TRUE(field.Check());

    TExerciseList unmarked(QRectF(0, 0, 80, 20));
    unmarked.SetItemText(QStringLiteral("x\\y"));
    EXPECT_EQ(unmarked.Answer(), QStringLiteral("0")) << "without a mark the answer stays";
}

TEST(ExerciseFields, RenderedForm)
{
    base::TDibCanvas canvas;
    canvas.SetCanvasSize(320, 120);
    canvas.BeginScene();
    canvas.Canvas()->Clear(0xFFFFFFFFu);
    TExerciseEditList list;
    auto* typed = list.Add(std::make_unique<TExerciseEdit>(QRectF(10, 10, 140, 24)));
    typed->DrawDots = true;
    typed->SetText(QStringLiteral("went"));
    auto* wrong = list.Add(std::make_unique<TExerciseEdit>(QRectF(160, 10, 140, 24)));
    wrong->SetAnswer(QStringLiteral("goes"));
    wrong->SetText(QStringLiteral("gone"));
    // Checked before drawing so that the field appears in its wrong-answer colour beside an
    // untouched one and two that show their answers.
    wrong->Check();
    auto* shown = list.Add(std::make_unique<TExerciseMultilineEdit>(QRectF(10, 44, 140, 60)));
    // The text goes beyond ASCII and ends with a second alternative, which DoAnswer leaves out.
    shown->SetAnswer(QStringLiteral("Tôi đã đi học hôm qua\\x"));
    shown->DoAnswer();
    auto* pick = list.Add(std::make_unique<TExerciseList>(QRectF(160, 44, 140, 24)));
    pick->SetItemText(QStringLiteral("is\\`are\\am"));
    pick->DoAnswer();
    list.DrawContent(canvas, QPointF(0, 0));
    canvas.EndScene();
    ASSERT_NE(canvas.Bitmap(), nullptr);
    lumora::test::SaveTestOutput(*canvas.Bitmap(), QStringLiteral("exercise_fields"));
    // Read after drawing, when the text has been laid out on the canvas.
    EXPECT_GT(typed->TextWidth(), 0);
    EXPECT_GT(wrong->TextWidth(), 0);
}

} // namespace
} // namespace lumora::controls
