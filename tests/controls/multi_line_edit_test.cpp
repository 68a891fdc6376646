// The multi-line edit driven like a user: key scripts on a three-line text, the clipboard,
// composed input, pointer, wheel, layout geometry and the rendered face.

#include "controls/multi_line_edit.h"

#include "edit_fixture.h"
#include "base/input/gesture.h"
#include "platform/ui/clipboard.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::controls;
using lumora::test::C;
using lumora::test::K;
using lumora::test::kCtrl;
using lumora::test::KeyStep;

namespace {

struct MultiFixture : test::EditOnForm<TMultilineDibEdit> {
    explicit MultiFixture(float width = 200, float height = 100) : EditOnForm(width, height)
    {
        base::TCanvasFont f;
        f.Family = QStringLiteral("Courier New");
        f.Size = 12;
        edit->SetFont(f);
        edit->SetLineHeightPts(20);
        edit->SetLineHeightByPixel(true);
        // Reset last, so that events raised by the font and line height setters above are not
        // counted; the tests compare changes with exact numbers that start from zero.
        changes = 0;
    }
    // Width of one column. The font is fixed-width, so it holds for other characters too, and a
    // drag of 2 * Cw() moves two characters.
    float Cw() { return edit->DibCanvas().TextWidth(QStringLiteral("a")); }
};

const QString kThree = QStringLiteral("one\r\ntwo\r\nthree"); // o0 .. \r3 \n4 t5 .. \r8 \n9 t10 .. e14

// Setup: 'd' digits filter, 'm' max length 6, 'r' read-only, 'n' no Return.
using MultiCase = test::EditScript;

// A case lists its name, start text, caret, selection start and end (-1, -1 for none) and keys,
// then the expected text, caret, selected text and change count, with the setup letters last. The
// selection end is exclusive: 1, 4 on "hello" covers "ell".
class MultiScript : public ::testing::TestWithParam<MultiCase> {};

TEST_P(MultiScript, GivesTextCaretSelectionAndChanges)
{
    // The switches go on before the start text is set, so the text is the last thing to change
    // before the keys run. The letter 'r' is not acted on here; RunScript receives the whole case,
    // setup included.
    const MultiCase& c = GetParam();
    MultiFixture f;
    const QString setup = QString::fromLatin1(c.setup);
    if (setup.contains(u'd'))
        f.edit->SetFilterChar(QStringLiteral("0123456789"));
    if (setup.contains(u'm'))
        f.edit->SetMaxLength(6);
    if (setup.contains(u'n'))
        f.edit->SetEnableEnterKey(false);
    f.edit->SetText(c.start);
    f.RunScript(c);
}

// The change counts are part of the contract: typing over a selection raises twice, once for the
// removal and once for the new character, while Backspace over one raises once. In
// FilterDropsLettersKeepsBackspaceReturn 'a' is dropped, Return gives "12\r\n", '3' makes it five
// long and Backspace returns to caret 4: three changes. MaxLengthKeepsRoomForBothHalves starts
// with 5 units of 6; the emoji would make 7, so its first half is refused too. UpClampsColumn goes
// from column 4 of "three" to a line of three letters, so the caret lands on 5 + 3 = 8.
const MultiCase kMultiScripts[] = {
    {"TypeAtEnd", kThree, 15, -1, -1, {C('s')}, "one\r\ntwo\r\nthrees", 16, "", 1},
    {"ReturnInsertsPair", "ab", 1, -1, -1, {K(ui::vkReturn)}, "a\r\nb", 3, "", 1},
    {"ReturnRefusedWithoutEnterKey", "ab", 1, -1, -1, {K(ui::vkReturn)}, "ab", 1, "", 0, "n"},
    {"BackspaceJoinsLines", kThree, 5, -1, -1, {K(ui::vkBack)}, "onetwo\r\nthree", 3, "", 1},
    {"BackspaceOverEmptyLine", "a\r\n\r\nb", 3, -1, -1, {K(ui::vkBack)}, "a\r\nb", 1, "", 1},
    {"BackspaceAfterLoneLineFeed", "ab\ncd", 3, -1, -1, {K(ui::vkBack)}, "abcd", 2, "", 1},
    {"BackspaceAtStart", kThree, 0, -1, -1, {K(ui::vkBack)}, kThree, 0, "", 0},
    {"BackspaceOverSelectionRemovesItOnly", "hello", 5, 1, 4, {K(ui::vkBack)}, "ho", 1, "", 1},
    {"TypeOverSelectionRaisesTwice", "hello", 5, 1, 4, {C('X')}, "hXo", 2, "", 2},
    {"DeleteForwardJoinsLines", kThree, 3, -1, -1, {K(ui::vkDelete)}, "onetwo\r\nthree", 3, "", 2},
    {"DeleteAtEndChangesNothingButRaisesOnce", kThree, 15, -1, -1, {K(ui::vkDelete)}, kThree, 15, "", 1},
    {"BackspaceRemovesAWholePair", QString::fromUtf8("a😀"), 3, -1, -1, {K(ui::vkBack)}, "a", 1, "", 1},
    {"DeleteRemovesAWholePair", QString::fromUtf8("😀b"), 0, -1, -1, {K(ui::vkDelete)}, "b", 0, "", 2},
    {"LeftRightStepOverAPair", QString::fromUtf8("a😀b"), 3, -1, -1, {K(ui::vkLeft), K(ui::vkRight), K(ui::vkRight)}, QString::fromUtf8("a😀b"), 4, "", 0},
    {"EmojiHalvesJoin", "ab", 1, -1, -1, {C(u'\xD83D'), C(u'\xDE00')}, QString::fromUtf8("a😀b"), 3, "", 2},
    {"LoneSecondHalfIsDropped", "ab", 1, -1, -1, {C(u'\xDE00')}, "ab", 1, "", 0},
    {"LoneFirstHalfGoesBeforeTheNext", "ab", 1, -1, -1, {C(u'\xD83D'), C(u'x')}, "axb", 2, "", 2},
    {"BackspaceTakesALoneFirstHalf", "ab", 1, -1, -1, {C(u'\xD83D'), K(ui::vkBack)}, "ab", 1, "", 2},
    {"MaxLengthKeepsRoomForBothHalves", "abcde", 5, -1, -1, {C(u'\xD83D'), C(u'\xDE00')}, "abcde", 5, "", 0, "m"},
    {"DeleteWithSelectionRaisesTwice", kThree, 0, 0, 3, {K(ui::vkDelete)}, "\r\ntwo\r\nthree", 0, "", 2},
    {"EndOnHardLine", kThree, 0, -1, -1, {K(ui::vkEnd)}, kThree, 3, "", 0},
    {"EndOnLastLine", kThree, 10, -1, -1, {K(ui::vkEnd)}, kThree, 15, "", 0},
    {"HomeOnLine", kThree, 7, -1, -1, {K(ui::vkHome)}, kThree, 5, "", 0},
    {"CtrlHomeCtrlEnd", kThree, 7, -1, -1, {K(ui::vkHome, kCtrl), K(ui::vkEnd, kCtrl)}, kThree, 15, "", 0},
    {"LeftSkipsLineBreak", kThree, 5, -1, -1, {K(ui::vkLeft)}, kThree, 3, "", 0},
    {"RightSkipsLineBreak", kThree, 3, -1, -1, {K(ui::vkRight)}, kThree, 5, "", 0},
    {"UpClampsColumn", kThree, 14, -1, -1, {K(ui::vkUp)}, kThree, 8, "", 0},
    {"DownKeepsColumn", kThree, 2, -1, -1, {K(ui::vkDown)}, kThree, 7, "", 0},
    {"UpOnFirstLine", kThree, 2, -1, -1, {K(ui::vkUp)}, kThree, 2, "", 0},
    {"ShiftDownSelects", kThree, 0, -1, -1, {K(ui::vkDown, ui::ssShift)}, kThree, 5, "one\r\n", 0},
    {"ShiftRightThenLeftDrops", "abc", 0, -1, -1, {K(ui::vkRight, ui::ssShift), K(ui::vkLeft)}, "abc", 0, "", 0},
    {"CtrlLeftToWordStart", "ab cd", 5, -1, -1, {K(ui::vkLeft, kCtrl)}, "ab cd", 3, "", 0},
    {"CtrlRightPastSpace", "ab cd", 0, -1, -1, {K(ui::vkRight, kCtrl)}, "ab cd", 3, "", 0},
    {"CtrlRightAtLastWord", "ab cd", 4, -1, -1, {K(ui::vkRight, kCtrl)}, "ab cd", 5, "", 0},
    {"FilterDropsLettersKeepsBackspaceReturn", "12", 2, -1, -1, {C('a'), K(ui::vkReturn), C('3'), K(ui::vkBack)}, "12\r\n", 4, "", 3, "d"},
    {"MaxLengthStopsTyping", "abcde", 5, -1, -1, {C('f'), C('g')}, "abcdef", 6, "", 1, "m"},
    {"ReadOnlyRefusesEdits", "abc", 1, -1, -1, {C('x'), K(ui::vkBack), K(ui::vkDelete), K(ui::vkReturn)}, "abc", 1, "", 0, "r"},
    {"CtrlASelectsAll", "ab\r\ncd", 0, -1, -1, {K('A', kCtrl)}, "ab\r\ncd", 0, "ab\r\ncd", 0},
};

// googletest builds the test names from these strings, so a case name has to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, MultiScript, ::testing::ValuesIn(kMultiScripts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MultiLineEdit, PasteNormalisesCutsAndRaisesTwiceOverSelection)
{
    MultiFixture f;
    f.Focus();
    // The tab and the control character each become one space while the line break stays a pair,
    // so the result is 7 units long and the caret ends at 7. With nothing selected the paste
    // raises one change.
    ui::TClipboard::SetText(QStringLiteral("a\tb\r\nc\x01"));
    f.edit->PasteFromClipboard();
    EXPECT_EQ(f.edit->Text(), "a b\r\nc ");
    EXPECT_EQ(f.edit->CaretPosition(), 7);
    EXPECT_EQ(f.changes, 1);

    // With Return disabled a pasted line break turns into a single space, two units into one, so
    // the same clipboard text comes out as "a b c ".
    f.edit->SetEnableEnterKey(false);
    f.edit->SetAutoSize(true); // no clipping
    f.edit->SetText(QString());
    f.edit->PasteFromClipboard();
    EXPECT_EQ(f.edit->Text(), "a b c ");

    f.edit->SetText(QStringLiteral("hello"));
    f.edit->SetSelStart(1);
    f.edit->SetSelLength(3);
    // Cleared after the text and selection are set up, so the count covers the paste alone: one
    // change for removing "ell" and one for inserting "XY".
    f.changes = 0;
    ui::TClipboard::SetText(QStringLiteral("XY"));
    f.edit->PasteFromClipboard();
    EXPECT_EQ(f.edit->Text(), "hXYo");
    EXPECT_EQ(f.changes, 2);

    // The text holds 4 units and the caret stands at 3, after "XY". A limit of 6 leaves room for
    // two, so only "12" of the six digits goes in, and it goes in before the "o".
    f.edit->SetMaxLength(6);
    ui::TClipboard::SetText(QStringLiteral("123456"));
    f.edit->PasteFromClipboard();
    EXPECT_EQ(f.edit->Text(), "hXY12o");
    // Setting Text is not limited by MaxLength.
    f.edit->SetText(QStringLiteral("a much longer text"));
    EXPECT_EQ(f.edit->Text(), "a much longer text");
}

TEST(MultiLineEdit, ClipboardShortcutsThroughTheWindow)
{
    MultiFixture f;
    f.Focus();
    // These keys enter as Qt key events on the window instead of calls on the edit, so the route
    // from the host widget to the shortcuts is covered as well.
    f.QtKey(Qt::Key_A, Qt::NoModifier, "a");
    f.QtKey(Qt::Key_Return, Qt::NoModifier, "\r");
    f.QtKey(Qt::Key_B, Qt::NoModifier, "b");
    ASSERT_EQ(f.edit->Text(), "a\r\nb");
    f.QtKey(Qt::Key_A, Qt::ControlModifier);
    f.QtKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ui::TClipboard::Text(), "a\r\nb");
    f.changes = 0;
    f.QtKey(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(f.edit->Text(), "");
    // Cutting a selection raises two changes, the same count the key scripts expect for Delete
    // with a selection.
    EXPECT_EQ(f.changes, 2);
    f.QtKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.edit->Text(), "a\r\nb");
    // Copy without a selection copies nothing; read-only refuses cut and paste.
    ui::TClipboard::SetText(QStringLiteral("kept"));
    f.edit->CopyToClipboard();
    EXPECT_EQ(ui::TClipboard::Text(), "kept");
    // SelectAll gives the cut something to remove, and the clipboard was last set to "kept", so
    // either operation getting through would show in the text.
    f.edit->SetReadOnly(true);
    f.edit->SelectAll();
    f.edit->CutToClipboard();
    f.edit->PasteFromClipboard();
    EXPECT_EQ(f.edit->Text(), "a\r\nb");
}

TEST(MultiLineEdit, ComposedInputLeavesLineBreaksAlone)
{
    MultiFixture f;
    f.edit->SetText(QStringLiteral("xin\r\nch"));
    f.Focus();
    f.changes = 0;
    // A composition in progress is not part of Text and raises nothing; it is the commit below
    // that changes the text.
    f.Compose(QStringLiteral("a"));
    EXPECT_EQ(f.edit->Text(), "xin\r\nch");
    EXPECT_EQ(f.changes, 0);
    // The commit appends two units to the 7 already there, which puts the caret at 9. Both letters
    // arrive in one step, hence one change and not two.
    f.Compose(QString(), QString::fromUtf8("ào"));
    EXPECT_EQ(f.edit->Text(), QString::fromUtf8("xin\r\nchào"));
    EXPECT_EQ(f.edit->CaretPosition(), 9);
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.edit->LineCount(), 2);
    f.edit->SetReadOnly(true);
    f.Compose(QString(), QStringLiteral("!"));
    EXPECT_EQ(f.edit->Text(), QString::fromUtf8("xin\r\nchào"));
}

TEST(MultiLineEdit, InputMethodReadsTheCaretsLineAsSurroundingText)
{
    MultiFixture f;
    f.edit->SetText(kThree);
    f.Focus();
    // Offset 7 lies on the line that starts at 5, so the input method sees column 2 of "two", not
    // a position in the whole text.
    f.edit->SetSelStart(7);
    QWidget* host = f.form.Host();
    EXPECT_EQ(host->inputMethodQuery(Qt::ImSurroundingText).toString(), "two");
    EXPECT_EQ(host->inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
    EXPECT_EQ(host->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 2);
    // A selection reaching into the next line: the anchor stops at the caret line's end.
    f.edit->SetSelStart(1);
    // The selection covers 1 to 8 with the caret at its start. Only "one" is reported, so the
    // anchor at 8 is limited to 3, that line's length; a larger value would point outside the
    // reported text.
    f.edit->SetSelLength(7);
    ASSERT_EQ(f.edit->CaretPosition(), 1);
    EXPECT_EQ(host->inputMethodQuery(Qt::ImSurroundingText).toString(), "one");
    EXPECT_EQ(host->inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
    EXPECT_EQ(host->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 3);

    // A rewrite of the letter before the caret, as read from that text, edits only it.
    f.edit->SetText(QStringLiteral("xin\r\ncha"));
    // The last two arguments describe the replaced range relative to the cursor: start one unit
    // before it, length one. The "a" at the end is swapped for "â" and the line break stays
    // untouched.
    f.Compose(QString(), QString::fromUtf8("â"), -1, 1);
    EXPECT_EQ(f.edit->Text(), QString::fromUtf8("xin\r\nchâ"));
    // The same deep inside a line longer than what the input method is shown.
    const QString longLine = QString(3000, u'a').replace(100, 1, u' ');
    f.edit->SetText(longLine + QStringLiteral(" cha") + longLine);
    // Past the four units of " cha", so the caret is right behind the "a" to be replaced. One
    // letter replaces one, which is why the caret is expected at the same offset afterwards, with
    // thousands of characters on both sides unchanged.
    f.edit->SetSelStart(longLine.size() + 4);
    f.Compose(QString(), QString::fromUtf8("â"), -1, 1);
    EXPECT_EQ(f.edit->Text(), longLine + QString::fromUtf8(" châ") + longLine);
    EXPECT_EQ(f.edit->CaretPosition(), longLine.size() + 4);
}

TEST(EditSurroundingText, LineAroundTheCaretWithinReach)
{
    // The caret and anchor going in are offsets in the whole text, while cursor and anchorOut
    // count from the start of the returned piece. For "MiddleLine" offset 6 less the line start 5
    // gives 1.
    struct Case {
        const char* name;
        QString text;
        int caret, anchor;
        QString want;
        int cursor, anchorOut;
    };
    const QString longLine = QString(2000, u'a');
    const QString pair = QString::fromUtf8("😀"); // two UTF-16 units
    // A lone line feed ends the line here, although the layout does not wrap at one. In
    // NoHalfPairAtTheStart the caret is at reach + 1, so going back by the reach would start at 1,
    // between the emoji's halves. The start moves on to 2, leaving reach - 1 units before the
    // caret.
    const Case cases[] = {
        {"Empty", "", 0, 0, "", 0, 0},
        {"WholeShortText", "hello", 2, 4, "hello", 2, 4},
        {"MiddleLine", "one\r\ntwo\r\nthree", 6, 6, "two", 1, 1},
        {"CaretAtLineEnd", "one\r\ntwo", 3, 0, "one", 3, 0},
        {"LoneLineFeed", "ab\ncd", 4, 4, "cd", 1, 1},
        {"CaretPastEndIsLimited", "abc", 9, 9, "abc", 3, 3},
        {"LongLineCutToReach", longLine, 1000, 1000, QString(2 * kSurroundingReach, u'a'), kSurroundingReach,
         kSurroundingReach},
        {"NoHalfPairAtTheStart", pair + QString(kSurroundingReach - 1, u'b') + "c", kSurroundingReach + 1,
         kSurroundingReach + 1, QString(kSurroundingReach - 1, u'b') + "c", kSurroundingReach - 1,
         kSurroundingReach - 1},
    };
    for (const Case& c : cases) {
        QString out;
        // No case expects -1, so an output that SurroundingText failed to set would be noticed.
        int cursor = -1;
        int anchor = -1;
        SurroundingText(c.text, c.caret, c.anchor, out, cursor, anchor);
        EXPECT_EQ(out, c.want) << c.name;
        EXPECT_EQ(cursor, c.cursor) << c.name;
        EXPECT_EQ(anchor, c.anchorOut) << c.name;
    }
}

TEST(MultiLineEdit, CaretPointAndOffsetAtAreInverse)
{
    // Alignment shifts where a line begins, so both directions of the conversion have to apply the
    // same shift; each alignment is checked with the same offsets.
    for (TTextAlign align : {TTextAlign::Leading, TTextAlign::Center, TTextAlign::Trailing}) {
        MultiFixture f(200, 100);
        f.edit->SetAlignment(align);
        f.edit->SetText(kThree);
        // Offsets 4 and 9 are left out because they fall between the carriage return and the line
        // feed, where the caret has no place of its own.
        for (int offset : {0, 1, 3, 5, 7, 8, 10, 12, 15}) {
            const QPoint p = f.edit->CaretPoint(offset);
            // The margin is added to turn the caret's x into a box coordinate. One pixel to the
            // right and five down keeps the point clear of the edges shared with the neighbouring
            // character and line.
            EXPECT_EQ(f.edit->OffsetAt(float(p.x() + f.edit->Margin() + 1), float(p.y() + 5)), offset)
                << "offset " << offset << " align " << int(align);
        }
        EXPECT_EQ(f.edit->OffsetAt(5, 95), 15); // below the last line: the end
    }
}

TEST(MultiLineEdit, AutoSizeFollowsTheLines)
{
    MultiFixture f(200, 30);
    int resizes = 0;
    f.edit->OnContentResize = [&](ui::TObject*) { ++resizes; };
    f.edit->SetAutoSize(true);
    // Switching AutoSize on may resize the box by itself, so the count restarts before the text
    // that is being measured.
    resizes = 0;
    f.edit->SetText(QStringLiteral("a\r\nb\r\nc"));
    // Three lines of 20 make 60, and 4 more pixels go around them. The next text also has three
    // lines, so the height stays at 64 and OnContentResize must not fire again.
    EXPECT_EQ(f.edit->Height(), 64);
    EXPECT_EQ(resizes, 1);
    f.edit->SetText(QStringLiteral("x\r\ny\r\nz"));
    EXPECT_EQ(resizes, 1);
}

TEST(MultiLineEdit, ScrollBarShowsOnlyWhenLinesFillTheBox)
{
    MultiFixture f(200, 60); // three lines of 20
    f.edit->SetText(QStringLiteral("a\r\nb"));
    EXPECT_FALSE(f.edit->ScrollBar()->Visible());
    f.edit->SetText(QStringLiteral("a\r\nb\r\nc"));
    EXPECT_TRUE(f.edit->ScrollBar()->Visible());
    // The bar appears as soon as the lines fill the box, even with nowhere to scroll. Max is the
    // highest top line: 3 lines less 3 visible gives 0, and 5 less 3 gives 2 below.
    EXPECT_EQ(f.edit->ScrollBar()->Max(), 0);
    f.edit->SetText(QStringLiteral("a\r\nb\r\nc\r\nd\r\ne"));
    EXPECT_EQ(f.edit->ScrollBar()->Max(), 2);
    EXPECT_EQ(f.edit->TopLine(), 2); // the caret at the end is brought into view
}

TEST(MultiLineEdit, WheelAndDragScroll)
{
    MultiFixture f(200, 60);
    // The clock is fixed at 1000, so no time passes between the events and the outcome depends on
    // positions alone.
    base::TGestureRecognizer gesture(nullptr, [] { return 1000u; });
    f.edit->SetGestureRecognizer(&gesture);
    f.edit->SetText(QStringLiteral("a\r\nb"));
    bool handled = false;
    // One wheel notch downwards. While all lines fit, handled stays false, so the caller can tell
    // that the edit did not use the wheel.
    f.edit->MouseWheel(0, -120, handled);
    EXPECT_FALSE(handled); // everything fits

    f.edit->SetText(QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8"));
    f.Focus();
    // Setting the text leaves the caret at the end with the view scrolled to it, so the top line
    // has to be put back before the one-line step is measured.
    f.edit->SetTopLine(0);
    handled = false;
    f.edit->MouseWheel(0, -120, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(f.edit->TopLine(), 1);
    f.edit->SetTopLine(0);

    // Held more than a line height above the press point, every move scrolls one line.
    f.Press(10, 50);
    f.Move(10, 20);
    EXPECT_EQ(f.edit->TopLine(), 1);
    f.Move(10, 20);
    f.Move(10, 19);
    EXPECT_EQ(f.edit->TopLine(), 3);
    EXPECT_FALSE(f.edit->Selecting());
    f.Release(10, 19);
    // At the top a downward drag selects instead.
    f.edit->SetTopLine(0);
    f.Press(10, 5);
    f.Move(10, 45);
    EXPECT_TRUE(f.edit->Selecting());
    f.Release(10, 45);
}

TEST(MultiLineEdit, DoubleClickAndSelectWord)
{
    MultiFixture f;
    base::TGestureRecognizer gesture(nullptr, [] { return 1000u; });
    f.edit->SetGestureRecognizer(&gesture);
    f.edit->SetText(QStringLiteral("ab cd\r\nef"));
    f.Focus();
    // Offset 4 is between "c" and "d". The word runs from 3 to 5, where the carriage return
    // stands, and the break must not be taken into the selection.
    f.edit->SetSelStart(4);
    f.edit->SelectWord();
    EXPECT_EQ(f.edit->SelText(), "cd");
    EXPECT_EQ(f.edit->SelLength(), 2);
    // The caret on a space: the word after it; a word at a line's end stops at the break.
    f.edit->ResetSelection();
    f.edit->SetSelStart(2);
    f.edit->DblClick();
    EXPECT_EQ(f.edit->SelText(), "cd");
    f.edit->ResetSelection();
    // Between "e" and "f" on the second line, which starts at 7 after the two units of the line
    // break.
    f.edit->SetSelStart(8);
    f.edit->DblClick();
    EXPECT_EQ(f.edit->SelText(), "ef");
}

TEST(MultiLineEdit, HandlesFollowTheSelectionAndStayApart)
{
    MultiFixture f(200, 100);
    f.edit->SetText(kThree);
    f.Focus();
    f.edit->SetSelStart(1);
    f.edit->SetSelLength(1); // "n"
    TEditHandle* start = f.edit->StartHandle();
    TEditHandle* end = f.edit->EndHandle();
    ASSERT_TRUE(start->Visible());
    ASSERT_TRUE(end->Visible());
    // The start handle hangs above the text and the end handle below it, so they differ in y even
    // when the selection is one letter wide.
    EXPECT_LT(start->Position().y(), end->Position().y());

    // The end handle dragged one line down and right ends the selection on the next line.
    const float lh = f.edit->LineHeight();
    // Mouse positions are relative to the handle. Moving by one column and one line takes the end
    // from column 2 of "one" to column 3 of "two", which is offset 5 + 3 = 8; Selection() gives
    // start and end as x and y.
    end->MouseDown(ui::TMouseButton::Left, ui::ssLeft, end->Width() / 2, 5);
    end->MouseMove(ui::ssLeft, end->Width() / 2 + f.Cw(), 5 + lh);
    end->MouseUp(ui::TMouseButton::Left, ui::ssLeft, end->Width() / 2 + f.Cw(), 5 + lh);
    EXPECT_EQ(f.edit->Selection().x(), 1);
    EXPECT_EQ(f.edit->Selection().y(), 8);
    EXPECT_EQ(f.edit->SelText(), "ne\r\ntwo");

    // The start handle dragged far past the end stops one character before it.
    start->MouseDown(ui::TMouseButton::Left, ui::ssLeft, start->Width() / 2, 5);
    // 150 pixels to the right would pass the end at 8, so the start is held at 7. At least one
    // character stays selected and the two handles cannot swap roles.
    start->MouseMove(ui::ssLeft, start->Width() / 2 + 150, 5 + lh);
    start->MouseUp(ui::TMouseButton::Left, ui::ssLeft, start->Width() / 2 + 150, 5 + lh);
    EXPECT_EQ(f.edit->Selection().x(), 7);
    EXPECT_EQ(f.edit->SelText(), "o");

    // Without a selection, or without focus, no handle shows.
    f.edit->ResetSelection();
    EXPECT_FALSE(start->Visible());
    EXPECT_FALSE(end->Visible());
}

TEST(MultiLineEdit, LongPressShowsTheLoupeUntilRelease)
{
    MultiFixture f;
    std::uint32_t now = 1000;
    // The clock reads now by reference, so the loop below can advance it. Six ticks of 100 bring
    // it 600 past the press, long enough for the long press to be recognised without real waiting.
    base::TGestureRecognizer gesture(nullptr, [&now] { return now; });
    f.edit->SetGestureRecognizer(&gesture);
    f.edit->SetText(kThree);
    f.Focus();
    f.Press(10, 30);
    for (int i = 0; i < 6; ++i) {
        now += 100;
        gesture.LongPressTick();
    }
    ASSERT_TRUE(f.edit->Loupe()->Visible());
    // Moving under the loupe moves the caret, never the text.
    f.Move(10 + 2 * f.Cw(), 30);
    EXPECT_EQ(f.edit->Text(), kThree);
    EXPECT_EQ(f.edit->TopLine(), 0);
    EXPECT_GE(f.edit->CaretPosition(), 5);
    EXPECT_LE(f.edit->CaretPosition(), 8);
    f.Release(10 + 2 * f.Cw(), 30);
    EXPECT_FALSE(f.edit->Loupe()->Visible());
}

TEST(MultiLineEdit, ClippingBoxRefusesOverflowButNeverCutsOnResize)
{
    MultiFixture f(120, 40); // two lines of 20
    // Return is off and AutoSize has not been switched on, so typing is limited to what the box
    // shows. Compare the long paste test, where Return stays on and text far larger than the box
    // is kept.
    f.edit->SetEnableEnterKey(false);
    f.Focus();
    f.Type(QString(40, u'w').replace(5, 1, u' ').replace(11, 1, u' ').replace(17, 1, u' '));
    const QString typed = f.edit->Text();
    EXPECT_LT(typed.size(), 40);
    EXPECT_LE(f.edit->LineCount(), 2);
    // Shrinking the box keeps every character; growing it back shows them again.
    f.edit->SetSize(60, 20);
    EXPECT_EQ(f.edit->Text(), typed);
    f.edit->SetSize(120, 40);
    EXPECT_EQ(f.edit->Text(), typed);
    // Text set by the program is exempt from the limit as well: all 200 characters stay although
    // the box cannot show them.
    f.edit->SetText(QString(200, u'x'));
    EXPECT_EQ(f.edit->Text().size(), 200);
}

TEST(MultiLineEdit, LineHeightNeverFallsBelowOnePixel)
{
    // Heights that are zero or negative must still give a usable line. The wheel, the Up key and
    // OffsetAt then run on that height, and the offset and top line they yield have to stay within
    // range.
    for (int pts : {-40, -1, 0}) {
        MultiFixture f(200, 40);
        f.edit->SetLineHeightByPixel(false);
        f.edit->SetLineHeightPts(pts);
        EXPECT_GE(f.edit->LineHeight(), 1.0f) << pts;
        f.edit->SetText(QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6"));
        f.Focus();
        bool handled = false;
        f.edit->MouseWheel(0, -120, handled);
        f.Key(ui::vkUp);
        const int at = f.edit->OffsetAt(5, 30);
        EXPECT_GE(at, 0) << pts;
        // The text's size is itself a valid result, since the caret may stand behind the last
        // character.
        EXPECT_LE(at, f.edit->Text().size()) << pts;
        EXPECT_GE(f.edit->TopLine(), 0) << pts;
    }
}

TEST(MultiLineEdit, ReplaceSetsCaretAfterTheNewTextWithoutChange)
{
    MultiFixture f;
    f.edit->SetText(QStringLiteral("hello world"));
    f.changes = 0;
    // The range is given as start and length: five units from 6 are replaced, and the caret goes
    // to 6 + 5 = 11. An insertion at 0 pulls the caret there as well, to 3, wherever it stood
    // before. Neither call raises a change, so a caller that needs one has to signal it.
    f.edit->Replace(6, 5, QStringLiteral("there"));
    EXPECT_EQ(f.edit->Text(), "hello there");
    EXPECT_EQ(f.edit->CaretPosition(), 11);
    f.edit->Replace(0, 0, QStringLiteral("oh "));
    EXPECT_EQ(f.edit->CaretPosition(), 3);
    EXPECT_EQ(f.changes, 0);
}

TEST(MultiLineEdit, CharCaseAndLoneLineFeeds)
{
    MultiFixture f;
    f.edit->SetText(QString::fromUtf8("việt nam"));
    // Changing the case converts text that is already there. The mapping is narrower than
    // QString::toUpper: "ệ" stays as it is while "ơ" below becomes "Ơ", so swapping in the Qt
    // function would change these results.
    f.edit->SetCharCase(TEditCharCase::Upper);
    EXPECT_EQ(f.edit->Text(), QString::fromUtf8("VIệT NAM"));
    f.Focus();
    f.Type(QString::fromUtf8(" ơ"));
    EXPECT_EQ(f.edit->Text(), QString::fromUtf8("VIệT NAM Ơ"));

    // The case is still Upper, yet the line below reads in lower case: assigning Text does not
    // convert. The lone line feeds start no new line and are left out of the line's displayed
    // text.
    f.edit->SetText(QStringLiteral("ab\ncd\nef"));
    EXPECT_EQ(f.edit->LineCount(), 1);
    EXPECT_EQ(f.edit->Lines()[0].Text, "abcdef");
}

TEST(MultiLineEdit, LongPasteKeepsEveryCharacter)
{
    MultiFixture f(300, 200);
    f.Focus();
    QString big;
    while (big.size() < 100000)
        big += QString::fromUtf8("Người học gõ một đoạn văn dài để luyện viết tiếng Anh. ");
    // The loop overshoots by part of a sentence; cutting to exactly 100000 lets the caret and size
    // be compared with round numbers.
    big.truncate(100000);
    ui::TClipboard::SetText(big);
    f.edit->PasteFromClipboard();
    EXPECT_EQ(f.edit->Text(), big);
    EXPECT_EQ(f.edit->CaretPosition(), 100000);
    EXPECT_GT(f.edit->LineCount(), 1000);
    f.Type(QStringLiteral("x"));
    EXPECT_EQ(f.edit->Text().size(), 100001);
    const auto& lines = f.edit->Lines();
    // Line starts must rise strictly, also after the extra "x" was typed into the long text; an
    // equal or falling start would make it unclear which line an offset belongs to.
    for (std::size_t i = 1; i < lines.size(); ++i)
        ASSERT_LT(lines[i - 1].Start, lines[i].Start);
    EXPECT_GE(f.edit->TopLine(), 1);
}

// Typing redraws only the rows it changed; the face must be the one a full render draws.
TEST(MultiLineEdit, TypingRedrawsTheFaceAFullRenderDraws)
{
    struct Case {
        const char* name;
        QString start;
        int caret;
        std::vector<KeyStep> steps;
        TTextAlign align = TTextAlign::Leading;
        bool dots = false;
    };
    const QString para = QString::fromUtf8("Tôi đang học tiếng Anh mỗi ngày để nói chuyện với bạn bè\r\n"
                                           "Quyển sách này rất hay và bổ ích cho người mới học");
    // Caret 59 in BackspaceJoinsRows is one past the start of the second paragraph: the first
    // Backspace removes the "Q" and the second the line break, so all rows below move. The
    // alignments vary because a changed row may also shift sideways.
    const Case cases[] = {
        {"TypeAtTheEnd", para, int(para.size()), {C(u'!'), C(u'?'), K(ui::vkBack)}},
        {"TypeThatRewrapsTheNextRows", para, 3, {C(u'W'), C(u'W'), C(u'W'), C(u' '), C(u'g')}, TTextAlign::Leading, true},
        {"BackspaceJoinsRows", para, 59, {K(ui::vkBack), K(ui::vkBack)}, TTextAlign::Center},
        {"ReturnSplitsARow", para, 20, {K(ui::vkReturn), C(u'Ấ'), C(u'g')}, TTextAlign::Trailing, true},
    };
    for (const Case& c : cases) {
        MultiFixture f(220, 120);
        f.edit->SetFont(base::TCanvasFont{});
        f.edit->SetLineHeightPts(0);
        f.edit->SetAlignment(c.align);
        f.edit->SetDrawDots(c.dots);
        f.edit->SetText(c.start);
        f.Focus();
        f.edit->SetSelStart(c.caret);
        // A full render gives the first step a known face to start from.
        f.edit->RefreshContent();
        for (const KeyStep& step : c.steps) {
            f.Run({step});
            // The copy is needed because RefreshContent draws the edit's bitmap anew; without it
            // the comparison below would set the picture against itself. Checking after each step
            // points to the key that left a stale row.
            const QImage typed = f.edit->GetBitmap()->copy();
            f.edit->RefreshContent();
            ASSERT_TRUE(typed == *f.edit->GetBitmap()) << c.name;
        }
    }
}

TEST(MultiLineEdit, KeyboardTargetTypesThroughKeys)
{
    MultiFixture f;
    f.edit->SetMaxLength(4);
    IKeyboardInputTarget& target = *f.edit;
    target.SendKey(0, QChar(u'a'), 0);
    target.SendKey(ui::vkReturn, QChar(0), 0);
    target.SendKey(0, QChar(u'b'), 0);
    // The limit counts both units of a line break: "a", the pair and "b" make 4, so "c" is refused
    // and only three changes are raised.
    target.SendKey(0, QChar(u'c'), 0);
    EXPECT_EQ(target.TargetText(), "a\r\nb");
    EXPECT_EQ(target.TargetCaret(), 4);
    EXPECT_EQ(target.TargetMaxLength(), 4);
    EXPECT_EQ(f.changes, 3);
}

TEST(MultiLineEdit, RenderedForms)
{
    MultiFixture f(260, 90);
    f.edit->SetFont(base::TCanvasFont{});
    f.edit->SetDrawDots(true);
    f.edit->SetText(QString::fromUtf8("Hôm nay tôi học bài mới.\r\nTôi viết một đoạn văn ngắn bằng tiếng Anh để luyện tập."));
    f.Focus();
    // The 30 units from offset 8 run past the line break at 24 into the second paragraph, so the
    // picture shows a selection over several rows.
    f.edit->SetSelStart(8);
    f.edit->SetSelLength(30);
    // The pictures are saved for viewing and not compared with anything; the scroll bar check
    // further down is the one assertion here.
    test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("multi_line_edit_selection"));

    MultiFixture p(260, 90);
    p.edit->SetFont(base::TCanvasFont{});
    p.edit->SetPromptText(QString::fromUtf8("Viết câu trả lời của bạn"));
    p.edit->SetAlignment(TTextAlign::Center);
    test::SaveTestOutput(p.form.PaintToImage(), QStringLiteral("multi_line_edit_prompt"));

    // A long text scrolled to its end shows the scroll bar; composition shows at the caret.
    MultiFixture s(260, 90);
    s.edit->SetFont(base::TCanvasFont{});
    // The text ends in a line break, so the caret, and with it the composed "Vi", is on an empty
    // last line.
    s.edit->SetText(QString::fromUtf8("Bài 1: Chào hỏi\r\nHello, how are you?\r\nI am fine, thank you.\r\n"
                                      "Bài 2: Giới thiệu\r\nMy name is Lan. I am from Hà Nội.\r\n"));
    s.Focus();
    s.Compose(QString::fromUtf8("Vi"));
    ASSERT_TRUE(s.edit->ScrollBar()->Visible());
    test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("multi_line_edit_scrolled_composing"));
}

} // namespace
