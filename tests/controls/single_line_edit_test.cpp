// The single-line edit driven like a user: key scripts, clipboard, input method, the text
// filter, scrolling, the pointer and its rendered face.

#include "controls/single_line_edit.h"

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

using Fixture = test::EditOnForm<TDibEdit>;

// Setup: 'r' read-only, 'o' one char, 'd' digits filter, 'm' max length 3, 'u' upper.
using ScriptCase = test::EditScript;

class SingleLineScript : public ::testing::TestWithParam<ScriptCase> {};

// The text goes in before the limits are switched on, so a filter or length limit from the setup
// works on the keys and not on the starting text. 'r' has no branch here; the whole case, setup
// string included, goes on to RunScript.
TEST_P(SingleLineScript, GivesTextCaretSelectionAndChanges)
{
    const ScriptCase& c = GetParam();
    Fixture f;
    f.edit->SetAutoSelect(false);
    f.edit->SetText(c.start);
    const QString setup = QString::fromLatin1(c.setup);
    if (setup.contains(u'o'))
        f.edit->SetOneChar(true);
    if (setup.contains(u'd'))
        f.edit->SetFilterChar(QStringLiteral("0123456789"));
    if (setup.contains(u'm'))
        f.edit->SetMaxLength(3);
    if (setup.contains(u'u'))
        f.edit->SetCharCase(TEditCharCase::Upper);
    f.RunScript(c);
    EXPECT_GE(f.edit->CaretPosition(), 0);
    EXPECT_LE(f.edit->CaretPosition(), f.edit->Text().size());
}

// A row holds a name, the starting text, caret and selection ends, the keys, then the expected
// text, caret, selected text and number of changes, and last the setup letters. -1, -1 means no
// selection, and the ends may be reversed: 4, 1 selects the same "ell" as 1, 4. Offsets count
// UTF-16 units, so "a" and an emoji are 3 long. With the limit of 3 from 'm', "ab" has room for
// one unit only, so neither half of an emoji goes in and no change is reported.
const ScriptCase kScripts[] = {
    {"TypeIntoEmpty", "", 0, -1, -1, {C('a'), C('b'), C('c')}, "abc", 3, "", 3},
    {"TypeInMiddle", "ac", 1, -1, -1, {C('b')}, "abc", 2, "", 1},
    {"BackspaceAtEnd", "hello", 5, -1, -1, {K(ui::vkBack)}, "hell", 4, "", 1},
    {"BackspaceAtStart", "hello", 0, -1, -1, {K(ui::vkBack)}, "hello", 0, "", 0},
    {"DeleteAtStart", "hello", 0, -1, -1, {K(ui::vkDelete)}, "ello", 0, "", 1},
    {"DeleteAtEnd", "hello", 5, -1, -1, {K(ui::vkDelete)}, "hello", 5, "", 0},
    {"BackspaceRemovesAWholePair", QString::fromUtf8("a😀"), 3, -1, -1, {K(ui::vkBack)}, "a", 1, "", 1},
    {"DeleteRemovesAWholePair", QString::fromUtf8("😀b"), 0, -1, -1, {K(ui::vkDelete)}, "b", 0, "", 1},
    {"LeftRightStepOverAPair", QString::fromUtf8("a😀b"), 3, -1, -1, {K(ui::vkLeft), K(ui::vkRight), K(ui::vkRight)}, QString::fromUtf8("a😀b"), 4, "", 0},
    {"EmojiHalvesJoin", "ab", 1, -1, -1, {C(u'\xD83D'), C(u'\xDE00')}, QString::fromUtf8("a😀b"), 3, "", 2},
    {"LoneSecondHalfIsDropped", "ab", 1, -1, -1, {C(u'\xDE00')}, "ab", 1, "", 0},
    {"LoneFirstHalfGoesBeforeTheNext", "ab", 1, -1, -1, {C(u'\xD83D'), C(u'x')}, "axb", 2, "", 2},
    {"MaxLengthKeepsRoomForBothHalves", "ab", 2, -1, -1, {C(u'\xD83D'), C(u'\xDE00')}, "ab", 2, "", 0, "m"},
    {"HomeThenType", "ello", 4, -1, -1, {K(ui::vkHome), C('h')}, "hello", 1, "", 1},
    {"EndThenType", "hell", 0, -1, -1, {K(ui::vkEnd), C('o')}, "hello", 5, "", 1},
    {"LeftRightStayInside", "ab", 0, -1, -1, {K(ui::vkLeft), K(ui::vkRight), K(ui::vkRight), K(ui::vkRight)}, "ab", 2, "", 0},
    {"ShiftLeftSelects", "hello", 5, -1, -1, {K(ui::vkLeft, ui::ssShift), K(ui::vkLeft, ui::ssShift)}, "hello", 3, "lo", 0},
    {"ShiftHomeSelects", "hello", 2, -1, -1, {K(ui::vkHome, ui::ssShift)}, "hello", 0, "he", 0},
    {"ShiftEndThenLeftDrops", "hello", 2, -1, -1, {K(ui::vkEnd, ui::ssShift), K(ui::vkLeft)}, "hello", 4, "", 0},
    {"CtrlLeftFromEnd", "ab cd", 5, -1, -1, {K(ui::vkLeft, kCtrl)}, "ab cd", 3, "", 0},
    {"CtrlRightFromStart", "ab cd", 0, -1, -1, {K(ui::vkRight, kCtrl)}, "ab cd", 3, "", 0},
    {"CtrlShiftLeftSelectsWord", "ab cd", 5, -1, -1, {K(ui::vkLeft, kCtrl | ui::ssShift)}, "ab cd", 3, "cd", 0},
    {"TypeOverSelection", "hello", 0, 1, 4, {C('X')}, "hXo", 2, "", 1},
    {"BackspaceOverSelectionRemovesItOnly", "hello", 0, 1, 4, {K(ui::vkBack)}, "ho", 1, "", 1},
    {"DeleteOverSelection", "hello", 0, 4, 1, {K(ui::vkDelete)}, "ho", 1, "", 1},
    {"FilterRefusesAndKeepsSelection", "12", 0, 0, 2, {C('a')}, "12", 0, "12", 0, "d"},
    {"FilterLetsDigitsAndBackspace", "12", 2, -1, -1, {C('3'), K(ui::vkBack), K(ui::vkBack)}, "1", 1, "", 3, "d"},
    {"MaxLengthStopsTyping", "ab", 2, -1, -1, {C('c'), C('d')}, "abc", 3, "", 1, "m"},
    {"OneCharKeepsLast", "", 0, -1, -1, {C('x'), C('y')}, "y", 1, "", 2, "o"},
    {"UpperCaseVietnamese", "", 0, -1, -1, {C(u'ấ'), C('a')}, QString::fromUtf8("ẤA"), 2, "", 2, "u"},
    {"ReadOnlyRefusesEdits", "hello", 2, -1, -1, {C('x'), K(ui::vkBack), K(ui::vkDelete)}, "hello", 2, "", 0, "r"},
    {"CtrlASelectsAll", "abc", 3, -1, -1, {K('A', kCtrl)}, "abc", 0, "abc", 0},
};

// The row's name becomes part of the test's name, where GoogleTest accepts only letters, digits
// and underscores and no duplicates; a new row needs a name that fits.
INSTANTIATE_TEST_SUITE_P(Keys, SingleLineScript, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SingleLineEdit, ClipboardShortcutsThroughTheWindow)
{
    Fixture f;
    f.edit->SetAutoSelect(false);
    f.Focus();
    f.QtKey(Qt::Key_H, Qt::NoModifier, "h");
    f.QtKey(Qt::Key_I, Qt::NoModifier, "i");
    ASSERT_EQ(f.edit->Text(), "hi");
    // A Ctrl chord brings a control character as its text: 1 for A, 3 for C, 24 for X and 22 for
    // V. The edit has to act on the key and not insert that character, or the text checks below
    // would fail.
    f.QtKey(Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
    f.QtKey(Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
    EXPECT_EQ(ui::TClipboard::Text(), "hi");
    f.QtKey(Qt::Key_X, Qt::ControlModifier, QString(QChar(24)));
    EXPECT_EQ(f.edit->Text(), "");
    EXPECT_EQ(ui::TClipboard::Text(), "hi");
    // A line break and a tab each turn into one space on paste, and \r\n counts as one break, so
    // six characters become five.
    ui::TClipboard::SetText(QStringLiteral("a\r\nb\tc"));
    f.QtKey(Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
    EXPECT_EQ(f.edit->Text(), "a b c");
    EXPECT_EQ(f.edit->CaretPosition(), 5);
    f.QtKey(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(f.edit->Text(), "a b ca b c");
}

TEST(SingleLineEdit, AKeyTypingAnEmojiTypesBothHalves)
{
    Fixture f;
    f.edit->SetAutoSelect(false);
    f.Focus();
    f.QtKey(Qt::Key_A, Qt::NoModifier, "a");
    // One key event carries two UTF-16 units here. Both must go in, which takes the caret from 1
    // to 3.
    f.QtKey(Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("😀"));
    EXPECT_EQ(f.edit->Text(), QString::fromUtf8("a😀"));
    EXPECT_EQ(f.edit->CaretPosition(), 3);
}

TEST(SingleLineEdit, CopyWithoutSelectionCopiesAllAndCutNeedsOne)
{
    Fixture f;
    f.edit->SetText(QStringLiteral("hello"));
    f.edit->SelectAll();
    EXPECT_EQ(f.edit->SelLength(), 5);
    f.edit->ResetSelection();
    f.edit->CopyToClipboard();
    EXPECT_EQ(ui::TClipboard::Text(), "hello");
    f.changes = 0;
    ui::TClipboard::SetText(QStringLiteral("x"));
    // Copy falls back to the whole text when nothing is selected, but cut does not: it reports no
    // change and leaves the "x" on the clipboard.
    f.edit->CutToClipboard();
    EXPECT_EQ(ui::TClipboard::Text(), "x");
    EXPECT_EQ(f.changes, 0);
}

TEST(SingleLineEdit, PasteRespectsFilterMaxLengthAndReadOnly)
{
    Fixture f;
    f.edit->SetText(QStringLiteral("abcd"));
    f.edit->SetMaxLength(3); // set after the text: the text stays, nothing fits
    // The limit of 3 is below the 4 characters present. Paste removes the selected "b" first, and
    // the remaining "acd" is already 3 long, so none of "xyz" fits.
    f.edit->SetSelStart(1);
    f.edit->SetSelLength(1);
    ui::TClipboard::SetText(QStringLiteral("xyz"));
    f.changes = 0;
    f.edit->PasteFromClipboard();
    EXPECT_EQ(f.edit->Text(), "acd"); // the selection went, nothing was inserted
    EXPECT_EQ(f.changes, 1);
    // With a limit of 5, "acd" leaves room for two characters, so the paste is cut to "xy" at
    // caret 1 and not refused as a whole.
    f.edit->SetMaxLength(5);
    f.edit->PasteFromClipboard();
    EXPECT_EQ(f.edit->Text(), "axycd");

    f.edit->SetReadOnly(true);
    f.edit->SelectAll();
    f.changes = 0;
    f.edit->CutToClipboard();
    f.edit->PasteFromClipboard();
    EXPECT_EQ(f.edit->Text(), "axycd");
    EXPECT_EQ(f.changes, 0);
    f.edit->CopyToClipboard();
    EXPECT_EQ(ui::TClipboard::Text(), "axycd");

    // A paste normally replaces the selection, so clipboard text has to be looked for before
    // anything is removed; otherwise an empty clipboard could wipe the text that SelectAll marked
    // above.
    ui::TClipboard::Clear();
    f.edit->SetReadOnly(false);
    f.edit->PasteFromClipboard(); // no text on the clipboard: nothing happens
    EXPECT_EQ(f.edit->Text(), "axycd");
}

TEST(SingleLineEdit, TextPropertyFiltersAndPlacesCaret)
{
    Fixture f;
    // Setting the text drops tabs and line breaks, where a paste turns them into spaces. The caret
    // goes to the end of what is left.
    f.edit->SetText(QStringLiteral("a\tb\nc"));
    EXPECT_EQ(f.edit->Text(), "abc");
    EXPECT_EQ(f.edit->CaretPosition(), 3);
    EXPECT_EQ(f.changes, 1);
    f.edit->SetText(QStringLiteral("abc"));
    EXPECT_EQ(f.changes, 1); // unchanged: no event
    f.edit->SetMaxLength(3);
    f.edit->SetText(QStringLiteral("abcdef"));
    EXPECT_EQ(f.edit->Text(), "abc");
    f.edit->SetReadOnly(true);
    // Read-only holds back the user, not the program: the text does become "xy", as the caret
    // limit of 2 shows further down. The caret is at 0 after this, not at the end.
    f.edit->SetText(QStringLiteral("xy"));
    EXPECT_EQ(f.edit->CaretPosition(), 0);
    // Offsets from outside are limited to the text.
    f.edit->SetReadOnly(false);
    f.edit->SetSelStart(99);
    EXPECT_EQ(f.edit->CaretPosition(), 2);
    // The length is measured from the start set here, in either direction. -5 from 1 is cut to the
    // range 0 to 1, which is "x"; 50 from 1 is cut to 1 to 2, which is "y".
    f.edit->SetSelStart(1);
    f.edit->SetSelLength(-5);
    EXPECT_EQ(f.edit->SelText(), "x");
    f.edit->SetSelLength(50);
    EXPECT_EQ(f.edit->SelText(), "y");
    f.edit->Replace(0, 99, QStringLiteral("hello"));
    EXPECT_EQ(f.edit->Text(), "hello");
    EXPECT_EQ(f.edit->CaretPosition(), 5);
}

TEST(SingleLineEdit, ComposedInputCommitsExactlyOnce)
{
    Fixture f;
    f.edit->SetAutoSelect(false);
    f.Focus();
    // Text still being composed is held by the text service alone; it is not in Text() and raises
    // no change until it is committed.
    f.Compose(QStringLiteral("a"));
    EXPECT_EQ(f.edit->Text(), "");
    EXPECT_EQ(f.edit->TextService().MarkedText(), "a");
    EXPECT_EQ(f.changes, 0);
    f.Compose(QString(), QString::fromUtf8("ấ"));
    EXPECT_EQ(f.edit->Text(), QString::fromUtf8("ấ"));
    EXPECT_EQ(f.edit->CaretPosition(), 1);
    EXPECT_FALSE(f.edit->TextService().Composing());
    EXPECT_EQ(f.changes, 1);

    // An input method that rewrites the letter before the caret (surrounding-text mode).
    f.Type(QStringLiteral(" a"));
    // The last two arguments are a start relative to the caret and a length: with the caret at 3,
    // -1 and 1 name the "a" just typed.
    f.Compose(QString(), QString::fromUtf8("â"), -1, 1);
    EXPECT_EQ(f.edit->Text(), QString::fromUtf8("ấ â"));
    EXPECT_EQ(f.edit->CaretPosition(), 3);
    // A range reaching past the text is limited to it.
    f.Compose(QString(), QStringLiteral("!"), -10, 40);
    EXPECT_EQ(f.edit->Text(), "!");
}

TEST(SingleLineEdit, InputMethodReadsTextCaretAndAnchor)
{
    Fixture f;
    f.edit->SetAutoSelect(false);
    f.Focus();
    f.Type(QStringLiteral("xin cha"));
    QWidget* host = f.form.Host();
    EXPECT_TRUE(host->inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_EQ(host->inputMethodQuery(Qt::ImSurroundingText).toString(), "xin cha");
    EXPECT_EQ(host->inputMethodQuery(Qt::ImCursorPosition).toInt(), 7);
    // Shift+Left moves the caret and leaves the anchor, so the input method sees 5 and 7 and can
    // tell which end is moving.
    f.Key(ui::vkLeft, ui::ssShift);
    f.Key(ui::vkLeft, ui::ssShift);
    EXPECT_EQ(host->inputMethodQuery(Qt::ImCursorPosition).toInt(), 5);
    EXPECT_EQ(host->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 7);
    f.edit->SetReadOnly(true);
    EXPECT_FALSE(host->inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST(SingleLineEdit, ComposedInputFollowsFilterCaseAndReadOnly)
{
    Fixture f;
    f.edit->SetAutoSelect(false);
    f.edit->SetCharCase(TEditCharCase::Upper);
    f.edit->SetMaxLength(4);
    f.Focus();
    f.Compose(QString(), QString::fromUtf8("việt nam"));
    EXPECT_EQ(f.edit->Text(), QString::fromUtf8("VIỆT"));
    f.edit->SetText(QString());
    f.edit->SetFilterChar(QStringLiteral("0123456789"));
    // The filter drops single characters from a commit and keeps the rest; it does not refuse
    // "1a2" as a whole. The limit of 4 is still on but is not reached.
    f.Compose(QString(), QStringLiteral("1a2"));
    EXPECT_EQ(f.edit->Text(), "12");
    f.edit->SetReadOnly(true);
    f.changes = 0;
    f.Compose(QString(), QStringLiteral("3"));
    EXPECT_EQ(f.edit->Text(), "12");
    EXPECT_EQ(f.changes, 0);
}

TEST(SingleLineEdit, CentredEditStopsAtItsWidthLeadingScrolls)
{
    // A centred edit does not scroll to make room, so typing stops while the text plus the width
    // of a space still fits in the 60 units.
    Fixture centred(60, 25);
    centred.edit->SetAlignment(TTextAlign::Center);
    centred.edit->SetAutoSelect(false);
    centred.Focus();
    centred.Type(QString(40, u'm'));
    const QString kept = centred.edit->Text();
    EXPECT_LT(kept.size(), 40);
    EXPECT_GT(kept.size(), 0);
    EXPECT_LE(centred.edit->DibCanvas().TextWidth(kept) + centred.edit->DibCanvas().TextWidth(" "), 60.0f);

    // A leading-aligned edit takes all 40 letters and scrolls instead. XPos is the caret's place
    // in the view, so it stays near the right edge while XOrg grows.
    Fixture leading(100, 25);
    leading.edit->SetAutoSelect(false);
    leading.Focus();
    leading.Type(QString(40, u'm'));
    EXPECT_EQ(leading.edit->Text().size(), 40);
    EXPECT_GT(leading.edit->XOrg(), 0);
    // The caret keeps the width of a "W" and the margin from the right edge.
    EXPECT_NEAR(leading.edit->XPos(), 100 - leading.edit->Margin() - leading.edit->MaxCharWidth(), 1);
    leading.Key(ui::vkHome);
    EXPECT_EQ(leading.edit->XOrg(), 0);
    EXPECT_EQ(leading.edit->XPos(), 0);
}

TEST(SingleLineEdit, PointerPlacesCaretDragSelectsAndPans)
{
    Fixture f(200, 25);
    f.edit->SetAutoSelect(false);
    base::TGestureRecognizer gesture(nullptr, [] { return 1000u; });
    f.edit->SetGestureRecognizer(&gesture);
    f.edit->SetText(QStringLiteral("hello world"));
    f.Focus();
    f.Press(1);
    EXPECT_EQ(f.edit->CaretPosition(), 0);
    const float end = f.edit->Margin() + f.edit->CharX(5);
    f.Move(end);
    f.Release(end);
    EXPECT_EQ(f.edit->SelText(), "hello");
    EXPECT_TRUE(f.edit->StartHandle()->Visible());
    EXPECT_TRUE(f.edit->EndHandle()->Visible());
    f.Press(199);
    EXPECT_EQ(f.edit->CaretPosition(), 11);
    EXPECT_FALSE(f.edit->Selecting());
    f.Release(199);

    // Double click: the word between spaces.
    f.edit->SetSelStart(7);
    // The third argument marks a double click. Index 7 lies inside "world", and the selection
    // grows to the whole word, 6 to 11.
    f.Press(f.edit->Margin() + f.edit->CharX(7), 12, true);
    f.Release(f.edit->Margin() + f.edit->CharX(7));
    EXPECT_EQ(f.edit->SelText(), "world");

    // An overflowing edit pans while it can, then selects.
    Fixture p(80, 25);
    p.edit->SetAutoSelect(false);
    p.edit->SetGestureRecognizer(&gesture);
    p.edit->SetText(QStringLiteral("the quick brown fox jumps"));
    p.Focus();
    // Setting the text leaves the caret at the end, and a long text is then scrolled. Home brings
    // XOrg back to 0, so that the move from 60 to 40 below gives exactly 20.
    p.Key(ui::vkHome);
    ASSERT_GT(p.edit->ScrollRange(), 0);
    p.Press(60);
    p.Move(40);
    EXPECT_EQ(p.edit->XOrg(), 20);
    EXPECT_FALSE(p.edit->Selecting());
    p.Release(40);
    p.edit->SetSelStart(0);
    p.Key(ui::vkHome);
    p.Press(10);
    p.Move(30); // nothing to pan towards the start: a drag selection starts
    EXPECT_TRUE(p.edit->Selecting());
    p.Release(30);
}

TEST(SingleLineEdit, StartHandleStopsOneBeforeTheEnd)
{
    Fixture f(200, 25);
    f.edit->SetAutoSelect(false);
    f.edit->SetText(QStringLiteral("abcdef"));
    f.Focus();
    f.edit->SetSelStart(1);
    f.edit->SetSelLength(2); // "bc"
    // The selection runs from 1 to 3. Dragging the start handle 150 units to the right would pass
    // its end, so the start stops at 2: one character stays selected and the end does not move.
    TEditHandle* h = f.edit->StartHandle();
    ASSERT_TRUE(h->Visible());
    h->MouseDown(ui::TMouseButton::Left, ui::ssLeft, h->Width() / 2, 5);
    h->MouseMove(ui::ssLeft, h->Width() / 2 + 150, 5);
    h->MouseUp(ui::TMouseButton::Left, ui::ssLeft, h->Width() / 2 + 150, 5);
    EXPECT_EQ(f.edit->Selection().x(), 2);
    EXPECT_EQ(f.edit->Selection().y(), 3);
    EXPECT_EQ(f.edit->SelText(), "c");
}

TEST(SingleLineEdit, LongPressShowsTheLoupe)
{
    Fixture f;
    f.edit->SetAutoSelect(false);
    std::uint32_t now = 1000;
    base::TGestureRecognizer gesture(nullptr, [&now] { return now; });
    f.edit->SetGestureRecognizer(&gesture);
    f.edit->SetText(QStringLiteral("hello"));
    f.Focus();
    f.Press(20);
    // LongPressTick is called by hand in place of a timer, with the clock moved 100 ms before each
    // call, so the press has lasted 600 ms at the last one.
    for (int i = 0; i < 6; ++i) {
        now += 100;
        gesture.LongPressTick();
    }
    EXPECT_TRUE(f.edit->Loupe()->Visible());
    f.Release(20);
    EXPECT_FALSE(f.edit->Loupe()->Visible());
}

TEST(SingleLineEdit, TinyControlKeepsItsPictureAndPromptShowsWhenEmpty)
{
    // At a height of 15 the edit keeps its old picture, so new text must leave the render count
    // alone.
    Fixture f(100, 15);
    const int before = f.edit->RenderCount();
    f.edit->SetText(QStringLiteral("abc"));
    EXPECT_EQ(f.edit->RenderCount(), before);

    Fixture p(160, 25);
    p.edit->SetPromptText(QStringLiteral("Tìm từ"));
    // The low byte is red here, the reverse of QRgb, where 0x0000FF is blue.
    p.edit->SetPromptColor(0x0000FF); // red
    const QImage withPrompt = *p.edit->GetBitmap();
    auto hasRed = [](const QImage& img) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(hasRed(withPrompt));
    p.edit->SetText(QStringLiteral("word"));
    EXPECT_FALSE(hasRed(*p.edit->GetBitmap()));
}

TEST(SingleLineEdit, ThickStrokeCollapsesToACentreLine)
{
    TShapeStyle style;
    style.Fill = QColor(255, 0, 0);
    style.Stroke = QColor(0, 0, 255);
    style.Thickness = 30;
    bool fill = true;
    float t = 0;
    // A stroke of 30 is wider than the rectangle's 20 units. It is cut to 20 and centred on x =
    // 10, where a rectangle 0.01 wide is left to draw along, and the fill is switched off because
    // the stroke covers the whole width. fill and t are changed in place.
    const QRectF r = ShapeDrawingRect(QRectF(0, 0, 20, 50), style, fill, t);
    EXPECT_FALSE(fill);
    EXPECT_FLOAT_EQ(t, 20);
    EXPECT_NEAR(r.left(), 10, 1e-9);
    EXPECT_NEAR(r.width(), 0.01, 1e-9);

    base::TDibCanvas canvas;
    canvas.SetScaleFactor(1);
    canvas.SetCanvasSize(20, 50);
    ASSERT_TRUE(canvas.BeginScene());
    canvas.Clear();
    DrawShapeBackground(canvas, QRectF(0, 0, 20, 50), style);
    canvas.EndScene();
    const QImage& img = *canvas.Bitmap();
    EXPECT_EQ(img.pixelColor(10, 25).blue(), 255);  // the collapsed stroke
    EXPECT_NE(img.pixelColor(10, 25).red(), 255);   // no fill anywhere
    EXPECT_NE(img.pixelColor(1, 25).red(), 255);
}

TEST(SingleLineEdit, KeyboardTargetSeesStateAndTypesThroughKeys)
{
    Fixture f;
    f.edit->SetAutoSelect(false);
    f.edit->SetFilterChar(QStringLiteral("abc"));
    f.edit->SetMaxLength(5);
    f.edit->SetKeyboardType(TVirtualKeyboardType::NumberPad);
    f.edit->SetReturnKeyType(TReturnKeyType::Search);
    IKeyboardInputTarget& target = *f.edit;
    // SendKey takes a key code, a character and the shift state. A printable character goes with
    // code 0 and meets the filter like a typed one, so "z" is refused.
    target.SendKey(0, QChar(u'a'), 0);
    target.SendKey(0, QChar(u'z'), 0);
    target.SendKey(0, QChar(u'b'), 0);
    // Shift+Left selects "b", so caret and selection start are both 1, and the Backspace below
    // removes just that letter. The changes come to 3: "a", "b" and the Backspace, with none for
    // "z" or for the caret move.
    target.SendKey(ui::vkLeft, QChar(0), ui::ssShift);
    EXPECT_EQ(target.TargetText(), "ab");
    EXPECT_EQ(target.TargetCaret(), 1);
    EXPECT_EQ(target.TargetSelStart(), 1);
    EXPECT_EQ(target.TargetSelLength(), 1);
    EXPECT_EQ(target.TargetFilterChars(), "abc");
    EXPECT_EQ(target.TargetMaxLength(), 5);
    EXPECT_EQ(target.TargetKeyboardType(), TVirtualKeyboardType::NumberPad);
    EXPECT_EQ(target.TargetReturnKeyType(), TReturnKeyType::Search);
    EXPECT_FALSE(target.TargetReadOnly());
    target.SendKey(ui::vkBack, QChar(0), 0);
    EXPECT_EQ(target.TargetText(), "a");
    EXPECT_EQ(f.changes, 3);
}

TEST(SingleLineEdit, RenderedForms)
{
    // These pictures are saved for looking at; apart from the check for a null image, nothing here
    // compares them.
    Fixture f(220, 28);
    f.edit->SetAutoSelect(false);
    f.edit->SetText(QString::fromUtf8("Tiếng Việt và English"));
    f.edit->SetDrawDots(true);
    f.Focus();
    f.edit->SetSelStart(6);
    f.edit->SetSelLength(4);
    QImage img = f.form.PaintToImage();
    EXPECT_FALSE(img.isNull());
    test::SaveTestOutput(img, QStringLiteral("single_line_edit_selection"));

    Fixture c(220, 28);
    c.edit->SetPromptText(QStringLiteral("Nhập từ cần tra"));
    c.edit->SetRadius(6, 6);
    test::SaveTestOutput(c.form.PaintToImage(), QStringLiteral("single_line_edit_prompt"));

    Fixture o(40, 40);
    o.edit->SetOneChar(true);
    o.edit->SetText(QString::fromUtf8("ư"));
    test::SaveTestOutput(o.form.PaintToImage(), QStringLiteral("single_line_edit_one_char"));

    Fixture m(220, 28);
    m.edit->SetAutoSelect(false);
    m.Focus();
    m.Type(QStringLiteral("Vi"));
    // "ệt" is left uncommitted, so the picture is taken with typed and composed text side by side.
    m.Compose(QString::fromUtf8("ệt"));
    test::SaveTestOutput(m.form.PaintToImage(), QStringLiteral("single_line_edit_composing"));
}

} // namespace
