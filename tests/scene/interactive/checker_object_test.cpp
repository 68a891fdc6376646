/*
 * Checks a true/false exercise object: how its data lines become items, how taps and status
 * commands change the learner's marks, and how it is scored, scrolled, saved, copied and drawn.
 * Tests that need input place the object in the fixture's scene, start play and then tap at
 * positions taken from the item layout; the others work on a bare object. Each item holds an
 * expected mark and the learner's own mark, and the Items and Marks helpers turn these into short
 * strings for comparison. Settings go mostly through SetValue with property codes, the route that
 * the status commands use too.
 */
#include "scene/interactive/checker_object.h"

#include "base/core/string_list.h"
#include "base/draw/dib_context.h"
#include "scene/core/property_names.h"
#include "scene/interactive/support/exercise_checks.h"
#include "scene/interactive/support/interactive_stage.h"
#include "scene/objects/support/kind_record.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lumora::scene {
namespace {

using test::KindRecord;
using test::Number;
using test::ReadRecord;
using test::Text;

// True (mark 1) or false (mark 2) statements; the last one is left unmarked (mark 0).
const QString kFacts = QStringLiteral("1\\Hanoi is the capital of Vietnam.\r\n"
                                      "2\\The sun goes round the Earth.\r\n"
                                      "English has twenty-six letters.");

// The items as "statement#expected", one after another.
std::string Items(const TDGObjChecker& checker)
{
    std::string out;
    const exercises::TExerciseCheckerModel& m = checker.Checker();
    for (int i = 0; i < m.ItemCount(); ++i)
        out += (i ? " | " : "") + m.Item(i).Sentence.toStdString() + '#' + std::to_string(m.Item(i).Answer);
    return out;
}

// The learner's marks, as digits.
std::string Marks(const TDGObjChecker& checker)
{
    std::string out;
    // One character per item, so a mark's position in the string is its item index. This holds for
    // single-digit marks; the tests expect 0, 1 and 2.
    for (int i = 0; i < checker.Checker().ItemCount(); ++i)
        out += char('0' + checker.Checker().Item(i).Status);
    return out;
}

class CheckerTest : public test::InteractiveStage {
protected:
    TDGObjChecker* AddChecker(const QString& data, float x = 30, float y = 20, int width = 360, int height = 240)
    {
        auto c = std::make_unique<TDGObjChecker>();
        c->FName = QStringLiteral("Facts");
        c->SetPosition(x, y);
        c->SetSize(width, height);
        // Ownership passes to the scene here; the raw pointer serves the rest of the test. The
        // data text is set once the object is in the scene.
        TDGObjChecker* raw = Add(std::move(c));
        raw->SetDataText(data);
        return raw;
    }
    void Tap(const TDGObjChecker& checker, QPointF content)
    {
        // Item rectangles are in content coordinates, so the scroll origin is taken off and the
        // object's position added. With the object at (30, 20) and origin (0, 20), content point
        // (10, 50) becomes scene point (40, 50).
        const QPointF p = content - checker.Origin() + QPointF(checker.Fx, checker.Fy);
        TMouseGestureInfo tap;
        // The release must carry the tap flag; the press and release positions alone are not what
        // marks this as a tap.
        tap.JustTapped = true;
        scene().MouseMove(float(p.x()), float(p.y()));
        scene().MouseDown(float(p.x()), float(p.y()));
        scene().MouseUp(tap, float(p.x()), float(p.y()));
    }
    void TapBox(const TDGObjChecker& checker, int item)
    {
        Tap(checker, checker.Checker().Item(item).ButtonRng.center());
    }
    void TapText(const TDGObjChecker& checker, int item)
    {
        const QRectF r = checker.Checker().Item(item).Region;
        // Four units in from the left edge at mid height lands on the statement rather than its
        // box: the item becomes current and its mark stays as it was.
        Tap(checker, QPointF(r.left() + 4, r.center().y()));
    }
    // Plays the scene; an object added after the scene first played is readied on its own
    // and takes input from the next frame on.
    void Start(TDGObjExercise& object)
    {
        Play();
        if (!object.Initialized())
            object.BeforePlay();
        Frames(1);
    }
    void Status(TDGObjChecker& checker, const char* command)
    {
        checker.SetValue(pcStatus, 0, QString::fromUtf8(command), nullptr);
    }
};

TEST_F(CheckerTest, DataLinesAndNewItemsGiveTheirExpectedMarks)
{
    TDGObjChecker checker;
    checker.SetDataText(kFacts);
    EXPECT_EQ(Items(checker), "Hanoi is the capital of Vietnam.#1 | The sun goes round the Earth.#2 | "
                              "English has twenty-six letters.#0");
    struct Case {
        const char* text;
        const char* added; // the new last item, empty when none is added
    };
    // A line without a mark expects 0 when it comes from the data text but 1 when added as a new
    // item. Blank text adds nothing.
    const Case cases[] = {
        // The same statement as a script's new item expects mark 1.
        {"English has twenty-six letters.", "English has twenty-six letters.#1"},
        {"2\\Cats can fly.", "Cats can fly.#2"},
        {"yes\\Fish live in water.", "Fish live in water.#1"},
        // No box shows a mark 3: it is taken as 0.
        {"3\\Ice is cold.", "Ice is cold.#0"},
        {"   ", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The old count is also the index of the item about to be added.
        const int before = checker.Checker().ItemCount();
        checker.SetValue(pcNewItem, 0, QString::fromUtf8(c.text), nullptr);
        if (!*c.added) {
            EXPECT_EQ(checker.Checker().ItemCount(), before) << c.text;
            continue;
        }
        ASSERT_EQ(checker.Checker().ItemCount(), before + 1) << c.text;
        const exercises::TExerCheckerItem& item = checker.Checker().Item(before);
        EXPECT_EQ(item.Sentence.toStdString() + '#' + std::to_string(item.Answer), c.added);
    }
    // Items a script added are not part of the stored data text.
    EXPECT_EQ(Text(checker, pcDataText), kFacts);
}

TEST_F(CheckerTest, TapsCycleTheBoxByTheNumberOfMarks)
{
    struct Case {
        int statusNumber;
        const char* marks; // after each of four taps
    };
    // With one mark the box switches between 2 and empty. With two it alternates 1 and 2 and never
    // returns to empty. With three states it runs 1, 2, empty and round again.
    const Case cases[] = {
        {1, "2020"},
        {2, "1212"},
        {3, "1201"},
    };
    TDGObjBase* shown = nullptr;
    for (const Case& c : cases) {
        // Each case on a new object laid over the last one, which is hidden.
        if (shown)
            shown->SetEnabled(false);
        TDGObjChecker* checker = AddChecker(kFacts);
        shown = checker;
        // The property can only choose between two and three states, so a single mark has to be
        // set on the model directly.
        if (c.statusNumber == 1)
            checker->Checker().SetStatusNumber(1);
        else
            checker->SetValue(pcThreeStates, c.statusNumber == 3 ? 1 : 0, {}, nullptr);
        Start(*checker);
        std::string seen;
        for (int i = 0; i < 4; ++i) {
            TapBox(*checker, 1);
            seen += Marks(*checker)[1];
        }
        EXPECT_EQ(seen, c.marks) << c.statusNumber;
    }
}

TEST_F(CheckerTest, DoneScoresTheMarksLessTheHints)
{
    TDGObjChecker* checker = AddChecker(kFacts);
    auto macro = Compiled(QStringLiteral("Log \"changed\""));
    ASSERT_TRUE(checker->SetCustomMacro(1, macro));
    checker->BindMacros();
    checker->SetValue(pcThreeStates, 1, {}, nullptr);
    Play();
    TapBox(*checker, 0); // 1: right
    TapText(*checker, 1); // the current item, still unmarked
    EXPECT_EQ(Marks(*checker), "100");
    // The two taps log two entries in all, although the second leaves the marks alone.
    EXPECT_EQ(stage.log.size(), 2);
    // The hint fills in the expected mark of the current item, which is why item 1 was tapped
    // first.
    Status(*checker, "Hint");
    EXPECT_EQ(Marks(*checker), "120");
    Status(*checker, "Done");
    // The marks 1, 2, 0 match all three expected ones, the unmarked last item included. One hint
    // is taken off: (3 - 1) / 3.
    EXPECT_NEAR(Number(*checker, pcResultMark), 2.0 / 3, 1e-6);
    EXPECT_EQ(Text(*checker, pcStatus), QStringLiteral("Done"));
    // Once checked, taps change nothing.
    stage.log.clear();
    TapBox(*checker, 2);
    EXPECT_EQ(Marks(*checker), "120");
    EXPECT_TRUE(stage.log.isEmpty());
    // Redo clears both the marks and the result. Answer then fills in the expected marks, and the
    // last item stays 0 because it expects none.
    Status(*checker, "Redo");
    EXPECT_EQ(Number(*checker, pcResultMark), 0);
    EXPECT_EQ(Marks(*checker), "000");
    Status(*checker, "Answer");
    EXPECT_EQ(Marks(*checker), "120");
    EXPECT_EQ(Text(*checker, pcStatus), QStringLiteral("Answered"));
}

TEST_F(CheckerTest, ThreeStatesSetsTheNumberOfMarksOnlyWhenItChanges)
{
    TDGObjChecker checker;
    EXPECT_EQ(checker.Checker().StatusNumber(), 0);
    checker.SetThreeStates(true);
    EXPECT_EQ(checker.Checker().StatusNumber(), 3);
    checker.Checker().SetStatusNumber(1);
    // The flag is already true, so this call does nothing and the directly set 1 survives. Only
    // the real change to false below puts the number to 2.
    checker.SetValue(pcThreeStates, 1, {}, nullptr);
    EXPECT_EQ(checker.Checker().StatusNumber(), 1);
    checker.SetValue(pcThreeStates, 0, {}, nullptr);
    EXPECT_EQ(checker.Checker().StatusNumber(), 2);
    EXPECT_EQ(Number(checker, pcThreeStates), 0);
}

TEST_F(CheckerTest, WheelScrollsBySixteenOverTheObject)
{
    QString many;
    for (int i = 0; i < 6; ++i)
        many += kFacts + QStringLiteral("\r\n");
    TDGObjChecker* checker = AddChecker(many, 0, 0, 300, 60);
    Play();
    // Ensures there is room below, so that the scroll to 36 is not cut short by the end of the
    // content.
    ASSERT_GT(checker->MaxScrolling(), 40);
    checker->SetOrigin(QPointF(0, 20));
    struct Case {
        int delta;
        double origin;
    };
    // Each row starts from the origin the row before left: 20 + 16 = 36, then back to 20, 4 and
    // finally 0, as 4 - 16 is held at the top. A delta of 0 scrolls up like a positive one.
    const Case cases[] = {{-120, 36}, {0, 20}, {120, 4}, {120, 0}};
    for (const Case& c : cases) {
        EXPECT_TRUE(checker->MouseWheel(c.delta, 10, 10));
        EXPECT_EQ(checker->Origin().y(), c.origin) << c.delta;
    }
    // x = 400 is beyond the 300 wide object, so the wheel is not taken and the origin stays.
    EXPECT_FALSE(checker->MouseWheel(-120, 400, 10));
    EXPECT_EQ(checker->Origin().y(), 0);
}

TEST_F(CheckerTest, SavedRecordKeepsTheSettingsAndTheLoadedText)
{
    // The texts differ in their line ends: CR LF, a lone LF, a lone CR and an empty line between
    // two CRs. One also holds letters outside ASCII, so the encoding must survive the record.
    const QString texts[] = {kFacts, QStringLiteral("1\\Tôi là học sinh means I am a student.\n2\\Dog is a verb.\r"),
                             QStringLiteral("2\\Water boils at 50 degrees.\r\r1\\A week has seven days.")};
    for (const QString& data : texts) {
        TDGObjChecker* checker = AddChecker(data);
        checker->SetValue(pcNumberColor, 0x102030, {}, nullptr);
        checker->SetValue(pcLineColor, 0x405060, {}, nullptr);
        checker->SetValue(pcHighlightColor, 0x708090, {}, nullptr);
        checker->SetValue(pcShowLines, 0, {}, nullptr);
        checker->SetValue(pcSpacing, 6, {}, nullptr);
        checker->SetValue(pcBoxSize, 24, {}, nullptr);
        checker->SetValue(pcThreeStates, 1, {}, nullptr);
        checker->NewItem(QStringLiteral("1\\Not stored."));
        QByteArray written;
        ASSERT_TRUE(checker->Write(written));
        std::unique_ptr<TDGObjBase> object = ReadRecord(scene(), written);
        auto* again = dynamic_cast<TDGObjChecker*>(object.get());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetPropsText(), checker->GetPropsText());
        // The reference is built from the data alone. Comparing with checker itself would fail,
        // since it also holds the added item that is not stored.
        TDGObjChecker loaded;
        loaded.SetDataText(data);
        EXPECT_EQ(Items(*again), Items(loaded)) << qPrintable(data);
        for (int code : {pcNumberColor, pcLineColor, pcHighlightColor, pcShowLines, pcSpacing, pcBoxSize, pcThreeStates})
            EXPECT_EQ(Number(*again, code), Number(*checker, code)) << code;
        EXPECT_EQ(again->Checker().StatusNumber(), 3);
    }
}

TEST_F(CheckerTest, HandLaidRecordLoadsItsItems)
{
    // A CR ends a property, so the line break inside Text is written as the byte 1B. The literal
    // is split after it because the digit 2 would otherwise be read as part of the hex escape. The
    // unreadable spacing "x" ends as 0.
    const QByteArray record = KindRecord(kCheckerKindCode,
                                         QByteArray("Name:C\rWidth:300\rHeight:200\r"
                                                    "Text:1\\Books are made of paper.\x1b"
                                                    "2\\Birds have four legs.\r"
                                                    "NumberColor:$00000080\rShowLines:0\rSpacing:x\rBoxSize:20\r"
                                                    "ThreeStates:1\r"));
    std::unique_ptr<TDGObjBase> object = ReadRecord(scene(), record);
    auto* checker = dynamic_cast<TDGObjChecker*>(object.get());
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->FStyle, kCheckerKindCode);
    EXPECT_EQ(Items(*checker), "Books are made of paper.#1 | Birds have four legs.#2");
    EXPECT_EQ(checker->Checker().NumberColor, 0x000080u);
    EXPECT_FALSE(checker->Checker().DisplayLine());
    EXPECT_EQ(checker->Checker().ItemDistance(), 0);
    EXPECT_EQ(checker->Checker().BoxSize(), 20);
    EXPECT_EQ(checker->Checker().StatusNumber(), 3);
    test::ExpectTruncationsRefused(scene(), record);
}

TEST_F(CheckerTest, CorruptedRecordsFailOrGiveAnObject)
{
    TDGObjChecker* checker = AddChecker(kFacts);
    QByteArray record;
    ASSERT_TRUE(checker->Write(record));
    // The callback walks every item of whatever object is read back, so damage that still yields
    // an object must leave its items readable.
    test::ReadDamagedRecords<TDGObjChecker>(scene(), record, 51,
                                  [](const TDGObjChecker& again) { (void)Items(again); });
}

TEST_F(CheckerTest, CopyHasTheSettingsButNoItems)
{
    TDGObjChecker* checker = AddChecker(kFacts);
    checker->SetValue(pcSpacing, 9, {}, nullptr);
    checker->SetValue(pcBoxSize, 18, {}, nullptr);
    checker->SetValue(pcThreeStates, 1, {}, nullptr);
    checker->SetValue(pcShowLines, 0, {}, nullptr);
    checker->SetValue(pcHighlightColor, 0x00FFFF, {}, nullptr);
    const KindInfo* info = Kinds().find(kCheckerKindCode);
    ASSERT_NE(info, nullptr);
    // The copy is made through the registered kind, so this covers the registration too. The
    // settings come along, but both the items and the text they were loaded from stay empty.
    std::unique_ptr<TDGObjBase> copy = info->copyFactory(*checker);
    auto* copied = dynamic_cast<TDGObjChecker*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Checker().ItemCount(), 0);
    EXPECT_TRUE(copied->FOrgText.isEmpty());
    EXPECT_EQ(copied->Checker().ItemDistance(), 9);
    EXPECT_EQ(copied->Checker().BoxSize(), 18);
    EXPECT_TRUE(copied->ThreeStates());
    EXPECT_EQ(copied->Checker().StatusNumber(), 3);
    EXPECT_FALSE(copied->Checker().DisplayLine());
    EXPECT_EQ(copied->Checker().HighlightColor, 0x00FFFFu);
}

TEST_F(CheckerTest, PropertyListAddsTheKindsCodesInOrder)
{
    TDGObjChecker checker;
    base::TDataStringList mine;
    base::TDataStringList base;
    checker.GetPropsToList(mine);
    // The qualified call runs the parent class's version instead of the override. Its length is
    // the offset at which this kind's own nine names must begin, in the order of codes.
    checker.TDGObjExercise::GetPropsToList(base);
    const int codes[] = {pcDataText, pcNumberColor, pcLineColor, pcShowLines, pcHighlightColor,
                         pcSpacing,  pcBoxSize,     pcThreeStates, pcNewItem};
    ASSERT_EQ(mine.Count(), base.Count() + 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(mine.GetItems(base.Count() + i), PropertyName(codes[i])) << i;
}

TEST_F(CheckerTest, DrawsTheStatementsInTheScene)
{
    TDGObjChecker* checker = AddChecker(kFacts, 10, 10, 360, 200);
    checker->SetValue(pcThreeStates, 1, {}, nullptr);
    Play();
    TapBox(*checker, 0);
    TapBox(*checker, 1);
    Frames(1);
    base::TDGDibContext canvas(380, 220);
    canvas.Bitmap()->fill(Qt::white);
    canvas.BeginScene();
    checker->Draw(canvas);
    canvas.EndScene();
    const QImage& shot = *canvas.Bitmap();
    lumora::test::SaveTestOutput(shot, QStringLiteral("checker_object_marked"));
    // Counts dark pixels within the object's rectangle instead of comparing an image, so the
    // result does not hang on the exact font. The pixel at (375, 215) is outside the rectangle and
    // must stay white.
    int inked = 0;
    for (int y = 10; y < 210; ++y)
        for (int x = 10; x < 370; ++x)
            inked += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(inked, 100);
    EXPECT_EQ(shot.pixel(375, 215), qRgb(255, 255, 255));
}

} // namespace
} // namespace lumora::scene
