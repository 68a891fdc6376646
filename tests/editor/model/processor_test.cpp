// The document engine: keyboard selection, the selection text, highlight, marks, the three
// searches with their callbacks, the one-pass and paced layouts and the font-creation hook.

#include "editor/model/editor_processor.h"

#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_paras.h"
#include "editor/model/font_engine.h"
#include "editor/model/well_formed.h"

#include "model_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <cstring>
#include <functional>
#include <memory>

namespace lumora::editor::test {
namespace {

// A view that logs the engine's callbacks.
class TLogView : public IEditorView {
public:
    // Callbacks are recorded in call order, so a test compares the whole sequence against an exact
    // list. ScrollToLine, DoFinishLoading and DoCreateFont stay out of it and are observed through
    // the fields below.
    QStringList Log;
    // Stays -1 until ScrollToLine is called; a test that wants to show that no scroll happened
    // puts -1 back first.
    std::int32_t ScrolledTo = -1;
    // Borrowed from the engine in SetUp, and null before that, which is why ScrollToLine checks
    // it.
    TEditorLines* Lines = nullptr;
    // Chooses the layout path: while true, CalculateLines returns with Calculating() still true
    // and the rest is done as events are processed.
    bool Repaginating = false;
    int Finished = 0;
    std::function<void(TCharFormatHelper&)> CreateFont;

    bool JustRepaginating() const override { return Repaginating; }
    void DoFinishLoading() override { ++Finished; }
    bool DoCreateFont(TCharFormatHelper& h) override
    {
        // An empty hook answers false, and the engine then keeps the stored format. True tells it
        // that the helper was filled in and is to be read back.
        if (!CreateFont)
            return false;
        CreateFont(h);
        return true;
    }

    void RepaintSelection() override { Log << "RepaintSelection"; }
    void RepaintHighlight() override { Log << "RepaintHighlight"; }
    void EndSelecting() override { Log << "EndSelecting"; }
    void BeginSelecting(std::uint32_t a, std::uint32_t b) override
    {
        Log << QStringLiteral("BeginSelecting %1 %2").arg(a).arg(b);
    }
    void ScrollInView(std::uint32_t a, std::uint32_t b) override
    {
        Log << QStringLiteral("ScrollInView %1 %2").arg(a).arg(b);
    }
    void SetCaretIndex(std::uint32_t i) override { Log << QStringLiteral("SetCaretIndex %1").arg(i); }
    void RefreshContent() override { Log << "RefreshContent"; }
    void UpdateScrollRange() override { Log << "UpdateScrollRange"; }
    void RepaginatePages() override { Log << "RepaginatePages"; }
    void UpdateCaret() override { Log << "UpdateCaret"; }
    void ScrollToLine(int line) override
    {
        // Moving the engine's top line, as a real view would, matters to the tests: the next
        // SetHighlight judges what is visible from the new position.
        ScrolledTo = line;
        if (Lines)
            Lines->SetTopLine(line);
    }
};

// Gives each test a fresh engine over a 600 by 100 view with fixed font metrics. Tests write the
// engine's public fields directly to set up a state without the callbacks that the methods would
// send.
class ProcessorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler turns a report of a malformed document into a failure of the running test,
        // so the tests check the buffers' form without asking for it.
        SetWellFormedHandler([](const QString& broken) { ADD_FAILURE() << "not well formed: " << broken.toStdString(); });
        engine.BitmapFaces = {QStringLiteral("*")};
        e = std::make_unique<TEditorProcessor>(&view, QRectF(0, 0, 600, 100), &engine);
        e->eiScale = 1;
        view.Lines = e->eiLines;
        // Comes last, once the scale and the view's Lines are set, so the entries made at
        // construction are rebuilt under the settings the tests run with.
        e->eiFonts->RecreateFonts();
    }
    // The handler is installed through a free function and would outlive the fixture. The engine
    // itself is destroyed after this, together with the fixture's members.
    void TearDown() override { SetWellFormedHandler(nullptr); }

    // Fills the buffers without laying out lines; tests that need lines call CalculateLines
    // afterwards. The bytes, when given, hold one format per character plus two for the closing
    // terminator.
    void setText(const QString& s, const QByteArray& bytes = QByteArray()) { setRawText(*e->eiBuffers, s, bytes); }
    QStringList takeLog()
    {
        QStringList l = view.Log;
        view.Log.clear();
        return l;
    }

    TFixedMetricsFontEngine engine;
    TLogView view;
    // Declared after the font engine and the view because it holds pointers to both: members are
    // destroyed in reverse order, so the processor goes first.
    std::unique_ptr<TEditorProcessor> e;
};

TEST_F(ProcessorTest, CreationDefaults)
{
    EXPECT_EQ(e->GetDefaultCharFormat().FaceName(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(e->GetDefaultCharFormat().ftHeight, 14);
    EXPECT_EQ(e->GetDefaultCharFormat().ftAttr, 0);
    EXPECT_EQ(e->GetDefaultParaFormat().ToBytes(), TParagraphItem::DefaultFormat().ToBytes());
    const TEditorOptions o{TEditorOption::eoWithHotspot, TEditorOption::eoExpert, TEditorOption::eoObjectClick,
                           TEditorOption::eoAutoStrokeQuote};
    EXPECT_EQ(e->Options(), o);
    EXPECT_TRUE(e->eiExpert);
    EXPECT_TRUE(e->FShowObject);
    EXPECT_TRUE(e->FEnableFitObjs);
    EXPECT_FALSE(e->FUseFixColumnWidth);
    EXPECT_EQ(e->FColumnWidth, 600);
    EXPECT_EQ(e->CurrentLine(), 0);
    // The new set replaces the old one instead of adding to it. It lacks eoExpert, so the eiExpert
    // flag must drop with it.
    e->SetOptions({TEditorOption::eoRespond});
    EXPECT_FALSE(e->eiExpert);
}

TEST_F(ProcessorTest, DefaultFormatsReachEntryZeroUnlessTheDocumentUsesATemplate)
{
    TCharFormat f;
    f.SetFaceName(QStringLiteral("Arial"));
    f.ftHeight = 20;
    e->SetDefaultCharFormat(f);
    EXPECT_EQ(e->eiFonts->GetFormatItem(0)->Format().ftHeight, 20);
    TParaFormat p = TParagraphItem::DefaultFormat();
    p.ptBefore = 7;
    e->SetDefaultParaFormat(p);
    EXPECT_EQ(e->eiParas->GetFormatItem(0)->Format().ptBefore, 7);

    // From here the defaults are still stored, but entry 0 keeps what it had: the height stays 20
    // while the default becomes 30, and ptBefore stays 7 although 9 is set.
    e->eiEditorType = TEditorDocumentType::dtUseTemplate;
    f.ftHeight = 30;
    e->SetDefaultCharFormat(f);
    EXPECT_EQ(e->GetDefaultCharFormat().ftHeight, 30);
    EXPECT_EQ(e->eiFonts->GetFormatItem(0)->Format().ftHeight, 20);
    p.ptBefore = 9;
    e->SetDefaultParaFormat(p);
    EXPECT_EQ(e->eiParas->GetFormatItem(0)->Format().ptBefore, 7);
}

TEST_F(ProcessorTest, KeyboardSelectionSequence)
{
    setText(QStringLiteral("abcdefghij"));
    // The arguments are the caret before the key, the caret after it and whether Shift is held.
    // The old caret, 5, becomes the fixed end of the selection and later keys move the other end.
    e->SelectKey(5, 6, true); // Shift+Right
    EXPECT_TRUE(e->eiSelecting);
    EXPECT_EQ(e->eiSelStart, 5u);
    EXPECT_EQ(e->eiSelEnd, 6u);
    EXPECT_EQ(takeLog(), (QStringList{"BeginSelecting 5 6", "RepaintSelection"}));
    e->SelectKey(6, 7, true);
    EXPECT_EQ(e->eiSelEnd, 7u);
    EXPECT_EQ(takeLog(), (QStringList{"RepaintSelection"})); // no second BeginSelecting
    // The new caret equals the fixed end, 5, so nothing is left selected. EndSelecting comes
    // before the repaint here, while a plain key below gives the opposite order; the exact lists
    // pin both.
    e->SelectKey(7, 5, true); // back to the start: the selection ends
    EXPECT_FALSE(e->eiSelecting);
    EXPECT_EQ(takeLog(), (QStringList{"EndSelecting", "RepaintSelection"}));
    e->SelectKey(5, 6, true);
    takeLog();
    e->SelectKey(6, 7, false); // plain Right
    EXPECT_FALSE(e->eiSelecting);
    EXPECT_EQ(takeLog(), (QStringList{"RepaintSelection", "EndSelecting"}));
    // With no selection left to drop, a plain key must not call the view at all.
    e->SelectKey(7, 8, false);
    EXPECT_TRUE(takeLog().isEmpty());
}

TEST_F(ProcessorTest, SetSelTextTable)
{
    setText(QStringLiteral("abcdefghijklmnop")); // 16 characters
    const struct {
        // The inputs are signed and 64 bits wide so that a row can pass -5, which is limited to 0.
        // Where nothing gets selected, the expected bounds are 2 and 4, the values the loop puts
        // in beforehand.
        std::int64_t start, end;
        bool before; // a selection exists first
        bool selecting;
        std::uint32_t selStart, selEnd;
        QStringList log;
    } cases[] = {
        {3, 3, false, false, 2, 4, {}},
        {3, 3, true, false, 2, 4, {"RepaintSelection"}},
        {10, 4, false, true, 10, 4, {"BeginSelecting 10 4", "ScrollInView 10 4", "RepaintSelection"}},
        // Indexes beyond the text are limited to it, the order kept.
        {40, 2, false, true, 16, 2, {"BeginSelecting 16 2", "ScrollInView 16 2", "RepaintSelection"}},
        {-5, 3, false, true, 0, 3, {"BeginSelecting 0 3", "ScrollInView 0 3", "RepaintSelection"}},
        {20, 30, true, false, 2, 4, {"RepaintSelection"}}, // both beyond: nothing to select
    };
    for (const auto& c : cases) {
        // Sets the prior state through the fields, so no BeginSelecting is logged for it. Each row
        // then depends on its own seed and not on the row before.
        e->eiSelecting = c.before;
        e->eiSelStart = 2;
        e->eiSelEnd = 4;
        takeLog();
        e->SetSelText(c.start, c.end);
        EXPECT_EQ(e->eiSelecting, c.selecting) << c.start << " " << c.end;
        EXPECT_EQ(e->eiSelStart, c.selStart) << c.start << " " << c.end;
        EXPECT_EQ(e->eiSelEnd, c.selEnd) << c.start << " " << c.end;
        EXPECT_EQ(takeLog(), c.log) << c.start << " " << c.end;
    }
    // The caret takes the end of the previous selection.
    e->eiSelStart = 12;
    e->eiSelEnd = 9;
    e->SetSelText(10, 4);
    // The earlier bounds were 12 and 9, a selection made backwards, so the expected caret is the
    // larger one, 12, and not the value in eiSelEnd.
    EXPECT_EQ(e->eiIndex, 12u);
}

TEST_F(ProcessorTest, SelectedTextTable)
{
    const struct {
        const char16_t* text;
        // Both bounds are inclusive and may come in either order: 0 and 3 give four characters. A
        // bound on the CR at 2 brings its LF along, the character 1 reads as a space, and a bound
        // of 9 in a three-character text stops at the end.
        std::uint32_t a, b;
        const char16_t* expected;
    } cases[] = {
        {u"abcde", 0, 3, u"abcd"},
        {u"abcde", 3, 0, u"abcd"},
        {u"ab\r\ncd", 0, 2, u"ab\r\n"},
        {u"a\u0001b", 0, 2, u"a b"},
        {u"abc", 1, 9, u"bc"},
    };
    for (const auto& c : cases) {
        const QString t = QString::fromUtf16(c.text);
        // Two bytes more than the text has characters: they belong to the terminator that closes
        // the last paragraph.
        QByteArray bytes(t.size() + 2, '\0');
        // A placeholder without its object: only the text is read here.
        SetWellFormedHandler(nullptr);
        setText(t, bytes);
        e->eiSelecting = true;
        e->eiSelStart = c.a;
        e->eiSelEnd = c.b;
        EXPECT_EQ(e->GetSelText(), QString::fromUtf16(c.expected)) << t.toStdString();
    }
    // The bounds are still set from the last row; the flag alone decides that there is no selected
    // text.
    e->eiSelecting = false;
    EXPECT_TRUE(e->GetSelText().isEmpty());
}

TEST_F(ProcessorTest, HighlightAndItsAdjustment)
{
    setText(QString(40, u'x'));
    e->SetHighlight(8, 2, false);
    EXPECT_EQ(e->eiHighStart, 2);
    EXPECT_EQ(e->eiHighEnd, 8);
    // The ends are sorted and both are included, so 2 to 8 covers 8 - 2 + 1 = 7 characters.
    EXPECT_EQ(e->GetHighlightText(), QString(7, u'x'));
    takeLog();
    // Equal ends remove the highlight and reset both bounds to 0. The request to scroll is ignored
    // then, as the untouched ScrolledTo shows.
    e->SetHighlight(5, 5, true);
    EXPECT_EQ(e->eiHighStart, 0);
    EXPECT_EQ(e->eiHighEnd, 0);
    EXPECT_EQ(takeLog(), (QStringList{"RepaintHighlight"}));
    EXPECT_EQ(view.ScrolledTo, -1);

    // A word is highlighted through its last character; a one-letter word cannot be (its two
    // ends are equal, which means no highlight).
    setText(QStringLiteral("a cat sat"));
    e->HighlightWordAt(3);
    EXPECT_EQ(e->eiHighStart, 2);
    EXPECT_EQ(e->eiHighEnd, 4);
    EXPECT_EQ(e->GetHighlightText(), QStringLiteral("cat"));
    e->HighlightWordAt(0);
    EXPECT_EQ(e->eiHighStart, e->eiHighEnd);
    e->HighlightWordAt(99); // beyond the text: nothing
    EXPECT_EQ(e->eiHighStart, e->eiHighEnd);
    setText(QString(40, u'x'));

    const struct {
        // Each row starts from a highlight of 10 to 20. Inserting 3 at 5 reaches 8, short of the
        // start, and shifts both ends; at 8 it reaches 11 and removes the highlight. Deleting 4 at
        // 15 pulls only the end back, to 16. Deleting 4 at 8 takes 8 to 11, so the surviving text
        // starts at 8 and ends at 20 - 4 = 16.
        std::int64_t index, delta;
        std::int32_t start, end; // 0, 0: removed
    } cases[] = {
        {5, 3, 13, 23},  // an insertion before it moves it
        {8, 3, 0, 0},    // within reach of its start: removed
        {15, 3, 0, 0},   // inside it: removed
        {25, 3, 10, 20}, // after it: nothing
        {15, -4, 10, 16},
        {2, -3, 7, 17},  // a deletion wholly before it
        {8, -4, 8, 16},  // a deletion over its start keeps the text that stays
        {10, -11, 0, 0}, // the whole highlight deleted
    };
    for (const auto& c : cases) {
        e->eiHighStart = 10;
        e->eiHighEnd = 20;
        e->AdjustHighlight(c.index, c.delta);
        EXPECT_EQ(e->eiHighStart, c.start) << c.index << " " << c.delta;
        EXPECT_EQ(e->eiHighEnd, c.end) << c.index << " " << c.delta;
    }
}

TEST_F(ProcessorTest, HighlightScrollsItsFirstLineIntoView)
{
    // Forty short paragraphs; the view shows about five lines.
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("line%1\r\n").arg(i, 2, 10, QChar(u'0'));
    // Drops the last CR LF, since the buffer closes the final paragraph itself; this keeps the
    // count at 40 lines.
    text.chop(2);
    setText(text);
    e->CalculateLines();
    ASSERT_EQ(e->eiLines->Count(), 40);
    // Reads the line's start from the layout on each call, so the positions used below are those
    // of the current lines.
    const auto startOf = [&](int line) { return std::int64_t(e->eiLines->Items(line)->At); };
    takeLog();
    e->SetHighlight(startOf(20), startOf(20) + 3, true); // below the view
    EXPECT_EQ(view.ScrolledTo, 20);
    EXPECT_EQ(e->CurrentLine(), 20);
    EXPECT_EQ(e->eiIndex, std::uint32_t(startOf(20)));
    EXPECT_EQ(takeLog(), (QStringList{"RepaintHighlight", "UpdateCaret"}));
    e->SetHighlight(startOf(10), startOf(10) + 2, true); // above the view: one line of context
    EXPECT_EQ(view.ScrolledTo, 9);
    view.ScrolledTo = -1;
    e->SetHighlight(startOf(10), startOf(10) + 2, true); // visible: no scroll
    EXPECT_EQ(view.ScrolledTo, -1);
}

TEST_F(ProcessorTest, MarksLeaveBreaksAndPlaceholdersAlone)
{
    // The length 8 is given explicitly because the literal contains zero bytes: six for the
    // characters and two for the terminator.
    setText(QStringLiteral("ab\r\ncd"), QByteArray("\2\2\0\0\3\3\0\0", 8));
    e->MarkRange(0, e->TextLength());
    // The mark is the top bit of the format byte: 2 with 0x80 added gives 0x82. FormatAt masks it,
    // but Find compares the raw byte, so a marked character no longer matches format 2.
    EXPECT_EQ(e->eiBuffers->FormatBuffer()[0], 0x82);
    EXPECT_EQ(e->eiBuffers->FormatBuffer()[2], 0x00); // CR
    EXPECT_EQ(e->eiBuffers->FormatBuffer()[3], 0x00); // LF
    EXPECT_EQ(e->FormatAt(0), 2);                   // the mark bit is hidden
    EXPECT_EQ(e->Find(0, QStringLiteral("a"), 2, 0, false), -1); // marked: byte 0x82
    EXPECT_EQ(e->Find(0, QStringLiteral("a"), 0x82, 0, false), 0);
    e->UnMarkRange(4, 5);
    EXPECT_EQ(e->eiBuffers->FormatBuffer()[4], 3);
    e->ClearMarks();
    EXPECT_EQ(e->eiBuffers->FormatBuffer()[0], 2);
    takeLog();
    // Position 5 is the d of "cd", so the word is 4 to 5 and the line break before it bounds it.
    // Format 3 becomes 0x83 in both bytes.
    e->MarkWordAt(5);
    EXPECT_EQ(e->eiBuffers->FormatBuffer()[4], 0x83);
    EXPECT_EQ(e->eiBuffers->FormatBuffer()[5], 0x83);
    EXPECT_EQ(e->eiBuffers->FormatBuffer()[1], 2);
    e->UnMarkWordAt(4);
    EXPECT_EQ(e->eiBuffers->FormatBuffer()[4], 3);
    e->SetMarkType(mtColor, 0x00FF00);
    EXPECT_EQ(e->eiState, mtColor);
    EXPECT_EQ(e->eiStateColor, 0x00FF00u);
    // One refresh each for MarkWordAt, UnMarkWordAt and SetMarkType; the earlier marking calls
    // were cleared from the log before them.
    EXPECT_EQ(takeLog(), (QStringList{"RefreshContent", "RefreshContent", "RefreshContent"}));
}

TEST_F(ProcessorTest, TextSearchTable)
{
    const struct {
        const char16_t* text;
        const char16_t* what;
        // With whole words asked for, the "in" that opens "inside" is passed over and the match is
        // at 7. The last row needs case folding beyond ASCII: "Đường" takes 0 to 4 and the blank
        // 5, so "đi" is at 6.
        TEditorFindOptions options;
        std::int32_t at;
    } cases[] = {
        {u"inside in", u"in", FindOption(efoWholeWord), 7},
        {u"inside in", u"in", 0, 0},
        {u"inside in", u"IN", FindOption(efoMatchCase), -1},
        {u"inside in", u"IN", 0, 0},
        {u"Đường đi", u"ĐI", FindOption(efoWholeWord), 6},
    };
    for (const auto& c : cases) {
        setText(QString::fromUtf16(c.text));
        e->eiIndex = 0;
        e->eiSelecting = false;
        takeLog();
        EXPECT_EQ(e->Find(0, QString::fromUtf16(c.what), -1, c.options, true), c.at)
            << QString::fromUtf16(c.what).toStdString();
        const QStringList log = takeLog();
        if (c.at < 0) {
            // A failed search that may select sends the caret to the end of the text and makes no
            // other call to the view.
            EXPECT_EQ(log, QStringList{QStringLiteral("SetCaretIndex %1").arg(e->TextLength())});
        } else {
            EXPECT_EQ(e->eiSelStart, std::uint32_t(c.at));
            // The end is the match's start plus its length, one past its last character: a match
            // at 7 of length 2 ends at 9.
            EXPECT_EQ(e->eiSelEnd, std::uint32_t(c.at + QString::fromUtf16(c.what).size()));
            EXPECT_TRUE(log.contains(QStringLiteral("ScrollInView %1 %2").arg(c.at).arg(e->eiSelEnd)));
        }
    }
    // Start -1 goes on from the selection's end; from the caret at the end it starts over.
    setText(QStringLiteral("in in in"));
    EXPECT_EQ(e->Find(0, QStringLiteral("in"), -1, 0, true), 0);
    // The first match left the selection at 0 to 2, so the search resumes at 2 and finds the next
    // one at 3.
    EXPECT_EQ(e->Find(-1, QStringLiteral("in"), -1, 0, true), 3);
    e->eiSelecting = false;
    e->eiIndex = 8;
    // The text has 8 characters, so the caret at 8 is at its end and the search wraps to 0. An
    // explicit start of 9 does not wrap and finds nothing.
    EXPECT_EQ(e->Find(-1, QStringLiteral("in"), -1, 0, false), 0);
    EXPECT_EQ(e->Find(9, QStringLiteral("in"), -1, 0, false), -1);
    EXPECT_EQ(e->Find(0, QString(), -1, 0, false), -1);
}

TEST_F(ProcessorTest, FormatAndParagraphSearches)
{
    // "ab cd\r\nef gh": cd and the "e" in format 2; the first paragraph in paragraph format 1.
    setText(QStringLiteral("ab cd\r\nef gh"), QByteArray("\0\0\0\2\2\1\0\2\0\0\0\0\0\0\0", 14));
    QString run;
    // Format 2 covers 3 and 4. The byte of the CR at 5 holds 1, the paragraph's format, which is
    // what FindPara looks for below.
    EXPECT_EQ(e->FindFormat(0, 2, true, run), 3);
    EXPECT_EQ(run, QStringLiteral("cd")); // the run stops at the CR
    EXPECT_TRUE(e->eiSelecting);
    EXPECT_EQ(e->eiSelStart, 3u);
    EXPECT_EQ(e->eiSelEnd, 5u);
    // Start -1 with a selection: from its end, the selection flag dropped.
    EXPECT_EQ(e->FindFormat(-1, 2, false, run), 7);
    EXPECT_FALSE(e->eiSelecting);
    takeLog();
    EXPECT_EQ(e->FindFormat(8, 2, false, run), -1);
    // 12 is the text length: like Find, a failed format search leaves the caret at the end.
    EXPECT_EQ(takeLog(), QStringList{"SetCaretIndex 12"});

    // The match comes from the CR's byte at 5, and the selection covers the paragraph's text, 0 to
    // 5, without the break.
    EXPECT_TRUE(e->FindPara(0, 1));
    EXPECT_EQ(e->eiSelStart, 0u);
    EXPECT_EQ(e->eiSelEnd, 5u);
    // The search starts inside the first paragraph, whose format is 1, so it moves on to the
    // second, at 7. That one's format is in the terminator's byte at 12, just after the text.
    EXPECT_TRUE(e->FindPara(2, 0)); // the last paragraph, through its terminator
    EXPECT_EQ(e->eiSelStart, 7u);
    EXPECT_EQ(e->eiSelEnd, 12u);
    EXPECT_FALSE(e->FindPara(11, 0)); // from the last character the terminator is not tested
    // Start -1 with a selection looks from three characters after its end.
    e->eiSelecting = true;
    e->eiSelStart = 0;
    e->eiSelEnd = 3;
    EXPECT_FALSE(e->FindPara(-1, 1)); // from 6, past the first paragraph's CR
    e->eiSelecting = false;
    e->eiIndex = 0;
    // Without a selection, -1 starts from the caret, here 0, so the CR at 5 is still ahead.
    EXPECT_TRUE(e->FindPara(-1, 1));
}

TEST_F(ProcessorTest, OnePassLayoutReportsToTheParent)
{
    setText(QStringLiteral("one\r\ntwo"));
    e->eiIndex = 4;
    takeLog();
    e->CalculateLines();
    EXPECT_EQ(e->eiLines->Count(), 2);
    EXPECT_EQ(e->DocumentHeight(), std::uint32_t(e->eiLines->DocumentHeight()));
    EXPECT_GT(e->DocumentHeight(), 0u);
    // The list fixes the order: scroll range first, then the caret put back at its old index, then
    // the pages.
    EXPECT_EQ(takeLog(), (QStringList{"UpdateScrollRange", "SetCaretIndex 4", "RepaginatePages"}));
}

TEST_F(ProcessorTest, PacedLayoutWhileRepaginatingEndsWithTheSameLines)
{
    QString text;
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("paragraph %1 with a few words to wrap around\r\n").arg(i);
    text.chop(2);
    setText(text);
    e->CalculateLines();
    // The one-pass result serves as the reference: the paced layout of the same text must end with
    // this line count and height.
    const int lines = e->eiLines->Count();
    const std::uint32_t height = e->DocumentHeight();

    // A reference, so each later check reads the view's current count. The view outlives the
    // engine, which keeps it valid after the reset below.
    const int& finished = view.Finished;
    view.Repaginating = true;
    takeLog();
    e->CalculateLines();
    EXPECT_TRUE(e->Calculating());
    EXPECT_TRUE(e->KeepCalculatingLines);
    // The bound turns a layout that does not end into a failed expectation instead of a hanging
    // test.
    for (int i = 0; i < 10000 && e->Calculating(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(e->Calculating());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(e->eiLines->Count(), lines);
    EXPECT_EQ(e->DocumentHeight(), height);
    // The parent gets the new range and content, then the pages.
    const QStringList log = takeLog();
    EXPECT_TRUE(log.contains("UpdateScrollRange"));
    EXPECT_TRUE(log.contains("RepaginatePages"));
    EXPECT_EQ(log.last(), QStringLiteral("RefreshContent"));

    // Stopped through the flag: the lines so far stay and the closing still runs.
    e->CalculateLines();
    QCoreApplication::processEvents();
    // Clearing the flag does not end the layout at once: events must still be processed for it to
    // notice and run its closing step, which raises the count to 2.
    e->KeepCalculatingLines = false;
    for (int i = 0; i < 100 && e->Calculating(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(e->Calculating());
    EXPECT_EQ(finished, 2);
    EXPECT_LT(e->eiLines->Count(), lines);

    // Freed mid-way: nothing runs afterwards (ASan watches).
    e->CalculateLines();
    QCoreApplication::processEvents();
    // Destroys the engine with a layout still under way. The count staying at 2 shows that the
    // closing step did not run for it.
    e.reset();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(finished, 2);
}

TEST_F(ProcessorTest, FontCallbackWritesBackAllButTheCarriedAttributeBits)
{
    // Without a handler the stored format is used as it is.
    TCharFormat f;
    f.SetFaceName(QStringLiteral("Test"));
    f.ftHeight = 12;
    f.ftAttr = 0x01 | 0x08; // bold, hot link
    f.ftUnderline = 1;
    f.ftUnderlineColor = 0x123456;
    f.ftReserved = 7;
    const int plain = e->eiFonts->AddFontFormat(f);
    EXPECT_EQ(e->eiFonts->GetFormatItem(plain)->Format().ftAttr, 0x09);
    EXPECT_EQ(e->eiFonts->GetFormatItem(plain)->Format().ftHeight, 12);
    // Read back after storing, so the later check compares against what the engine keeps and does
    // not assume the 7 that was passed.
    const std::int32_t reserved = e->eiFonts->GetFormatItem(plain)->Format().ftReserved;

    TCharFormatHelper seen;
    view.CreateFont = [&](TCharFormatHelper& h) {
        seen = h;
        // The hook is also called for other entries, such as the default one, so the name test
        // confines the changes to the format added above.
        if (h.ftFaceName == QStringLiteral("Test")) {
            h.ftBold = false;
            h.ftUnderlineColor = 0x654321;
            h.ftHeight = 16;
            h.ftIndex = 99; // not written back
        }
    };
    // Sends the existing entries through the hook; setting the hook alone changes nothing in
    // formats already stored.
    e->eiFonts->RecreateFonts();
    const TCharFormat& g = e->eiFonts->GetFormatItem(plain)->Format();
    EXPECT_TRUE(seen.ftFaceName == QStringLiteral("Test") || seen.ftFaceName == QStringLiteral("Times New Roman"));
    // The stored 0x09 loses the bold bit, 0x01, because the hook cleared ftBold. 0x08 has to be
    // carried over from the stored format.
    EXPECT_EQ(g.ftAttr, 0x08); // the hot-link bit stays
    EXPECT_EQ(g.ftUnderline, 1);
    EXPECT_EQ(g.ftUnderlineColor, 0x654321u);
    EXPECT_EQ(g.ftHeight, 16);
    // ftIndex is filled from ftReserved but not read back, so the hook's 99 must not show up here.
    EXPECT_EQ(g.ftReserved, reserved);
}

TEST_F(ProcessorTest, FontCallbackHandsTheFormatOver)
{
    TCharFormat f;
    f.SetFaceName(QStringLiteral("Noto Serif"));
    f.ftHeight = 18;
    f.ftAttr = 0x02;
    f.ftColor = 0xAABBCC;
    f.ftReserved = 5;
    std::vector<TCharFormatHelper> seen;
    view.CreateFont = [&](TCharFormatHelper& h) { seen.push_back(h); };
    // Adding a format calls the hook right away, without RecreateFonts.
    e->eiFonts->AddFontFormat(f);
    // An assertion that stops the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    const TCharFormatHelper& h = seen.back();
    EXPECT_EQ(h.ftFaceName, QStringLiteral("Noto Serif"));
    EXPECT_EQ(h.ftHeight, 18);
    EXPECT_FALSE(h.ftBold);
    EXPECT_TRUE(h.ftItalic);
    EXPECT_EQ(h.ftColor, 0xAABBCCu);
    // The helper's ftIndex carries the format's ftReserved, 5, and not the entry's position in the
    // font list.
    EXPECT_EQ(h.ftIndex, 5);
}

} // namespace
} // namespace lumora::editor::test
