// The editing control's keys, composed input, caret placement and scrolling, and its
// rendered form.
#include "format_editor_fixture.h"

#include "platform/ui/caret.h"
#include "support/test_output.h"

#include <QCoreApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QPainter>

#include <random>

namespace lumora::editor::test {
namespace {

// A Command chord in these tests sets both bits, so the direct calls below need only this one
// constant. Shift is added to it where a case needs it.
constexpr ui::TShiftState kCmd = ui::ssCtrl | ui::ssCommand;

// One key press as the table below spells it. A step with key 0 carries only a typed character,
// and a step with ch 0 carries only a key code.
struct TKeyStep {
    std::uint16_t key;
    char16_t ch;
    ui::TShiftState shift;
};

// Each row is a small script: start text, caret, keys, then the text and caret expected. Starts
// are written with a bare line feed, but the editor stores a break as CR LF, so it takes up two
// indices. In "ab\ncd" the CR is at 2, the LF at 3 and the c at 4.
TEST_F(FormatEditorTest, KeySequences)
{
    struct Case {
        const char* name;
        QString start;
        std::uint32_t caret;
        std::vector<TKeyStep> keys;
        QString text;
        std::uint32_t caretAfter;
    };
    // The Up and Down row traced: the stored text is "abc\r\ndef" and caret 6 stands between d and
    // e. The first Up lands after the a, at 1, and the second has no line to go to. Typing 1 gives
    // "a1bc" with the caret after two characters, so Down lands after "de", and the second Down
    // stays there. Typing 2 leaves the caret at 4 + 2 + 3 = 9.
    const std::vector<Case> cases = {
        {"quote at 0 and after a space opens, after a letter closes", QString(), 0,
         {{0, u'"', 0}, {0, u'a', 0}, {0, u'"', 0}, {0, u' ', 0}, {0, u'\'', 0}},
         QStringLiteral("\u201Ca\u201D \u2018"), 5},
        {"symbol keys", QString(), 0,
         {{ui::vkMinus, 0, kCmd | ui::ssShift}, {ui::vkMinus, 0, kCmd}, {67, 0, kCmd | ui::ssShift},
          {ui::vkPeriod, 0, kCmd | ui::ssShift}},
         QStringLiteral("\u2014\u2013\u00A2\u2026"), 4},
        {"Backspace just after a break deletes CR and LF", QStringLiteral("ab\ncd"), 4,
         {{ui::vkBack, 0, 0}}, QStringLiteral("abcd"), 2},
        {"Right at a CR steps over the break", QStringLiteral("ab\ncd"), 2,
         {{ui::vkRight, 0, 0}, {0, u'X', 0}}, QStringLiteral("ab\r\nXcd"), 5},
        {"Left from a paragraph start lands before the CR", QStringLiteral("ab\ncd"), 4,
         {{ui::vkLeft, 0, 0}, {0, u'X', 0}}, QStringLiteral("abX\r\ncd"), 3},
        {"Shift+Return inserts nothing", QStringLiteral("ab"), 2, {{ui::vkReturn, 0, ui::ssShift}},
         QStringLiteral("ab"), 2},
        {"control characters are not typed", QStringLiteral("ab"), 2,
         {{0, u'\x01', 0}, {0, u'\x1B', 0}, {0, QChar::Null, 0}}, QStringLiteral("ab"), 2},
        {"Shift+Delete deletes nothing, Delete deletes a break whole", QStringLiteral("ab\ncd"), 2,
         {{ui::vkDelete, 0, ui::ssShift}, {ui::vkDelete, 0, 0}}, QStringLiteral("abcd"), 2},
        {"Command+Home, then Shift+Command+End selects all and typing replaces it", QStringLiteral("ab\ncd"), 3,
         {{ui::vkHome, 0, kCmd}, {ui::vkEnd, 0, kCmd | ui::ssShift}, {0, u'Z', 0}}, QStringLiteral("Z"), 1},
        {"Command+Left moves by word", QStringLiteral("one two"), 7, {{ui::vkLeft, 0, kCmd}, {0, u'X', 0}},
         QStringLiteral("one Xtwo"), 5},
        {"Up and Down keep to the lines and the caret's x", QStringLiteral("abc\ndef"), 6,
         {{ui::vkUp, 0, 0}, {ui::vkUp, 0, 0}, {0, u'1', 0}, {ui::vkDown, 0, 0}, {ui::vkDown, 0, 0}, {0, u'2', 0}},
         QStringLiteral("a1bc\r\nde2f"), 9},
        {"Backspace at 0 and Delete at the end do nothing", QStringLiteral("a"), 0,
         {{ui::vkBack, 0, 0}, {ui::vkEnd, 0, 0}, {ui::vkDelete, 0, 0}, {ui::vkRight, 0, 0}}, QStringLiteral("a"), 1},
    };
    // All rows run on the same editor, so each starts from Clear. The trace puts the row's name
    // into a failure message, which would otherwise show only the shared line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ed->Clear();
        type(c.start);
        // The caret is placed by its index in the stored text, after typing, because typing moves
        // it.
        ed->SetCaretIndex(c.caret);
        for (const TKeyStep& k : c.keys)
            key(k.key, QChar(k.ch), k.shift);
        EXPECT_EQ(ed->PlainText(), c.text);
        EXPECT_EQ(info().eiIndex, c.caretAfter);
    }
}

TEST_F(FormatEditorTest, CommandKeysRunTheKeyMapAndReadOnlyArrowsScroll)
{
    type(QStringLiteral("one two"));
    info().SetSelText(4, 7);
    key('C', QChar(), kCmd); // Command+C: EditCopy through the key map
    key(ui::vkEnd, QChar(), kCmd);
    key('V', QChar(), kCmd); // Command+V: EditPaste
    // Indices 4 to 7 hold "two". The End key drops the selection before the paste, so the copy is
    // added after the original instead of replacing it, and the text grows from 7 to 10.
    EXPECT_EQ(ed->PlainText(), QStringLiteral("one twotwo"));
    EXPECT_EQ(info().eiIndex, 10u);
    EXPECT_EQ(rows(), fullLayoutRows());
    // An unbound Command key is left to the inherited handling, and changes nothing.
    std::uint16_t k = 'Q';
    QChar c;
    // KeyDown is called directly with a named variable, so that the key code can be read back
    // after the call.
    ed->KeyDown(k, c, kCmd);
    EXPECT_EQ(k, 'Q');
    for (int i = 0; i < 60; ++i)
        type(QStringLiteral("\nline"));
    // This comes after the sixty lines are typed, since a read-only editor takes no typing.
    ed->SetCanModify(false);
    key(ui::vkHome, QChar(), kCmd);
    // The next checks need room for two scroll steps. In a shorter document the top line could not
    // reach 2, so the test stops here.
    ASSERT_GE(ed->MaxVScroll(), 2);
    key(ui::vkDown);
    key(ui::vkDown);
    // In a read-only editor each Down moves the view by one line and leaves the caret where
    // Command+Home put it.
    EXPECT_EQ(lines().TopLine(), 2);
    EXPECT_EQ(info().eiIndex, 0u);
    EXPECT_GT(ed->OriginY(), 0);
    key(0, QChar(u'x'));
    key(ui::vkBack);
    // Ten characters are enough: an x typed at caret 0 would push the text along and show up at
    // the front.
    EXPECT_EQ(ed->PlainText().left(10), QStringLiteral("one twotwo"));
}

TEST_F(FormatEditorTest, WithoutSmartQuotesAQuoteStaysStraight)
{
    TEditorOptions o = ed->Options();
    // This changes a local copy, and the editor sees it only through SetOptions.
    o.Exclude(TEditorOption::eoAutoStrokeQuote);
    ed->SetOptions(o);
    type(QStringLiteral("\"a\""));
    EXPECT_EQ(ed->PlainText(), QStringLiteral("\"a\""));
}

TEST_F(FormatEditorTest, BreakCharacterReportsTheWordsLastCharacter)
{
    std::vector<std::pair<QChar, std::uint32_t>> got;
    ed->OnBreakChar = [&](ui::TControl*, QChar ch, std::uint32_t j) { got.emplace_back(ch, j); };
    type(QStringLiteral("word "));
    // Shift+Return inserts no text, yet it is still reported as a break character.
    key(ui::vkReturn, QChar(), ui::ssShift);
    ASSERT_EQ(got.size(), 2u);
    // In "word " the d is at 3 and the space at 4. The index reported is that of the word's last
    // letter, not of the break character.
    EXPECT_EQ(got[0], std::make_pair(QChar(u' '), 3u));
    EXPECT_EQ(got[1].first, QChar(u'\r'));
}

TEST_F(FormatEditorTest, ComposedVietnameseInput)
{
    // A commit, then an input method that rewrites the last syllable through a replacement
    // (as telex does: "Vie" then "Việ"), then a multi-line commit with a control character.
    ui::TInputMethodEvent e;
    e.Commit = QStringLiteral("Tie");
    ed->InputMethod(e);
    // The event is reset between uses, so that no commit text or replacement range from the last
    // one is applied again.
    e = {};
    // The start counts from the caret: with the caret at 3, a start of -3 and a length of 3 cover
    // "Tie" exactly.
    e.ReplacementStart = -3;
    e.ReplacementLength = 3;
    e.Commit = QStringLiteral("Tiếng");
    ed->InputMethod(e);
    e = {};
    // The line feed is stored as CR LF and the control character is dropped, just as with typed
    // keys.
    e.Commit = QStringLiteral(" Việt\nrất\x01 hay");
    ed->InputMethod(e);
    EXPECT_EQ(ed->PlainText(), QStringLiteral("Tiếng Việt\r\nrất hay"));
    EXPECT_EQ(info().eiIndex, info().TextLength());
    EXPECT_EQ(lines().Count(), 2);
    // What the input method reads around the caret: its paragraph.
    QString around;
    int cursor = -1, anchor = -1;
    ASSERT_TRUE(ed->InputMethodSurrounding(around, cursor, anchor));
    EXPECT_EQ(around, QStringLiteral("rất hay"));
    // The cursor counts from the paragraph's start. In the whole text the caret is at 10 + 2 + 7 =
    // 19, but here it is 7. The anchor is equal to it because nothing is selected.
    EXPECT_EQ(cursor, 7);
    EXPECT_EQ(anchor, 7);
    // A preedit alone changes nothing in the text and shows at the caret; a read-only
    // editor takes no input.
    e = {};
    e.Preedit = QStringLiteral("ư");
    ed->InputMethod(e);
    EXPECT_EQ(ed->MarkedText(), QStringLiteral("ư"));
    {
        QImage withMark(ed->Bitmap().size(), QImage::Format_ARGB32_Premultiplied);
        // The image starts with alpha 0, so an opaque pixel can only come from Paint.
        withMark.fill(Qt::transparent);
        QPainter p(&withMark);
        ed->Paint(p);
        p.end();
        const QPointF at = ed->CaretObject()->Pos() + QPointF(2, 2);
        EXPECT_EQ(withMark.pixelColor(at.toPoint()).alpha(), 255); // the composition's background
    }
    ed->SetCanModify(false);
    e.Commit = QStringLiteral("x");
    ed->InputMethod(e);
    type(QStringLiteral("y"));
    EXPECT_EQ(ed->PlainText(), QStringLiteral("Tiếng Việt\r\nrất hay"));
}

// Events go to the form's host widget instead of the editor's own methods, so the editor must have
// the focus to receive them.
TEST_F(FormatEditorTest, QtKeysAndInputMethodEventsThroughTheForm)
{
    ASSERT_TRUE(ed->SetFocus());
    auto qtKey = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QCoreApplication::sendEvent(form->Host(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QCoreApplication::sendEvent(form->Host(), &release);
    };
    auto compose = [&](const QString& preedit, const QString& commit, int from = 0, int length = 0) {
        QInputMethodEvent ev(preedit, {});
        // A preedit-only event must carry no commit string. A bare replacement length still
        // counts, as it deletes text without committing any.
        if (!commit.isEmpty() || length)
            ev.setCommitString(commit, from, length);
        QCoreApplication::sendEvent(form->Host(), &ev);
    };
    qtKey(Qt::Key_I, Qt::NoModifier, QStringLiteral("I"));
    qtKey(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // A composing input method: preedit while the syllable is built, then the commit.
    compose(QStringLiteral("h"), {});
    compose(QStringLiteral("họ"), {});
    EXPECT_EQ(ed->PlainText(), QStringLiteral("I "));
    compose({}, QStringLiteral("học"));
    EXPECT_TRUE(ed->MarkedText().isEmpty());
    qtKey(Qt::Key_Return);
    qtKey(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    qtKey(Qt::Key_Backspace);
    qtKey(Qt::Key_Backspace); // the break
    qtKey(Qt::Key_Left, Qt::ControlModifier); // Command+Left: by word
    qtKey(Qt::Key_QuoteDbl, Qt::ShiftModifier, QStringLiteral("\""));
    EXPECT_EQ(ed->PlainText(), QStringLiteral("I \u201Chọc"));
    EXPECT_EQ(info().eiIndex, 3u);
}

TEST_F(FormatEditorTest, ShortDocumentNeverScrollsNegative)
{
    type(QStringLiteral("short"));
    EXPECT_EQ(ed->MaxVScroll(), 0);
    key(ui::vkNext);
    EXPECT_EQ(ed->OriginY(), 0);
    EXPECT_EQ(info().eiIndex, 0u);
    bool handled = false;
    ed->MouseWheel(0, -120, handled);
    EXPECT_EQ(ed->OriginY(), 0);
    // With nothing to scroll the wheel goes on to the box the editor stands in.
    EXPECT_FALSE(handled);
}

TEST_F(FormatEditorTest, AnEditorThatDoesNotScrollLeavesTheWheel)
{
    for (int i = 0; i < 40; ++i)
        type(QStringLiteral("line %1\n").arg(i));
    // Without room to scroll, the wheel would be left unhandled for a different reason, and the
    // checks below would prove nothing.
    ASSERT_GT(ed->MaxVScroll(), 0);
    bool handled = false;
    ed->MouseWheel(0, -120, handled);
    EXPECT_TRUE(handled);
    EXPECT_GT(ed->OriginY(), 0);
    ed->SetDisableScrolling(true);
    // The flag is still true from the scroll above, so it must be cleared to show that this call
    // leaves it alone.
    handled = false;
    ed->MouseWheel(0, -120, handled);
    EXPECT_FALSE(handled);
}

TEST_F(FormatEditorTest, CaretLineScrollsIntoTheFreeArea)
{
    for (int i = 0; i < 40; ++i)
        type(QStringLiteral("line %1\n").arg(i));
    EXPECT_GT(ed->MaxVScroll(), 0);
    // The caret's line stays inside the view as the text grows.
    const auto* caret = ed->CaretObject();
    EXPECT_GE(caret->Pos().y(), 0);
    EXPECT_LE(caret->Pos().y() + caret->Size().height(), ed->Height());
    // An on-screen keyboard over the lower half: the caret line comes above it.
    ed->SetVKOverlapHeight(100);
    EXPECT_LE(caret->Pos().y() + caret->Size().height(), ed->Height() - 100);
    key(ui::vkHome, QChar(), kCmd);
    EXPECT_EQ(ed->OriginY(), 0);
    EXPECT_EQ(info().eiIndex, 0u);
}

TEST_F(FormatEditorTest, RandomKeysNeverLoseTheCaretOrText)
{
    // The seed is fixed, so a failing run of the same build can be repeated.
    std::mt19937 rng(7);
    const std::vector<std::uint16_t> keys = {ui::vkLeft, ui::vkRight, ui::vkUp,   ui::vkDown,  ui::vkHome,
                                             ui::vkEnd,  ui::vkPrior, ui::vkNext, ui::vkReturn, ui::vkBack};
    for (int i = 0; i < 600; ++i) {
        // About one step in three types a character. The string has six of them, so the index runs
        // from 0 to 5 and never picks the terminating null.
        if (rng() % 3 == 0)
            key(0, QChar(u"aăb đc"[rng() % 6]));
        else
            key(keys[rng() % keys.size()], QChar(), (rng() % 4 == 0) ? ui::TShiftState(ui::ssShift) : ui::TShiftState(0));
        // The rules are checked after every step, and ASSERT stops at the first step that breaks
        // one. The caret may equal the text length, which is the place after the last character.
        ASSERT_LE(info().eiIndex, info().TextLength());
        ASSERT_NE(info().CharAt(info().eiIndex), u'\n') << "caret between CR and LF";
        ASSERT_GE(ed->OriginY(), 0);
    }
    EXPECT_EQ(ed->RelayoutFallbacks(), 0);
}

TEST_F(FormatEditorTest, RendersAnEditedMixedDocumentWithSelectionAndCaret)
{
    engine.BitmapFaces = {};
    type(QStringLiteral("Bài viết của tôi: My first essay.\nTôi thích học tiếng Anh vì nó giúp tôi "
                        "đọc sách và xem phim. I practise every morning before school.\n"));
    // This removes the final break, so the line typed next, which brings its own, follows without
    // an empty paragraph between.
    key(ui::vkBack);
    type(QStringLiteral("\nCảm ơn!"));
    info().SetSelText(18, 40);
    ed->RefreshContent();
    ed->SetCaretIndex(info().TextLength());
    const QImage& bm = ed->Bitmap();
    ASSERT_FALSE(bm.isNull());
    QImage out(bm.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    {
        QPainter p(&out);
        ed->CaretObject()->SetVisible(true);
        ed->Paint(p);
    }
    // Ink where the text is, the selection's fill, nothing in the blank bottom.
    bool ink = false;
    // The scan crosses the first row of text, since any single pixel could fall between two
    // letters.
    for (int x = 0; x < 100 && !ink; ++x)
        ink = out.pixelColor(x, 8) != QColor(Qt::white);
    EXPECT_TRUE(ink);
    EXPECT_EQ(out.pixelColor(10, out.height() - 5), QColor(Qt::white));
    EXPECT_FALSE(lumora::test::SaveTestOutput(out, QStringLiteral("editor_format_editor_edited")).isEmpty());
}

} // namespace
} // namespace lumora::editor::test
