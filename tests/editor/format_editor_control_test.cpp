// The editing control's structure: properties, events, resize and its drawing.
#include "format_editor_fixture.h"

#include "editor/model/editor_fonts.h"

#include <QImage>

namespace lumora::editor::test {
namespace {

// Drives the control by keys, setters and resizes, then reads the result from the engine's fields,
// the host callbacks and the drawn bitmap. Callbacks are hooked up after the text is typed, so
// their counts and reports cover just the step under test. Positions are text indexes, in which a
// typed line break takes two characters.
TEST_F(FormatEditorTest, ResizeLaysOutOnlyWhenTheWidthChanges)
{
    type(QStringLiteral("a few words that will wrap when the control gets narrow enough to need it"));
    const std::int64_t full = ed->FullLayouts();
    ed->SetSize(ed->Width(), ed->Height() + 50);
    EXPECT_EQ(ed->FullLayouts(), full);
    int heights = 0;
    ed->OnContentHeightChanged = [&](ui::TControl*, std::int32_t) { ++heights; };
    const int before = lines().Count();
    // Going from 316 to 120 wide wraps the text onto more lines, and the whole change must cost
    // one layout and one height report.
    ed->SetSize(120, ed->Height());
    EXPECT_EQ(ed->FullLayouts(), full + 1);
    EXPECT_GT(lines().Count(), before);
    EXPECT_EQ(heights, 1);
    EXPECT_EQ(ed->Bitmap().width(), 120);
}

TEST_F(FormatEditorTest, PropertiesReachTheEngine)
{
    ed->SetMarkType(mtColor);
    EXPECT_EQ(info().eiState, 1);
    ed->SetMarkType(TEditorMarkType(7)); // not a mark type: the engine keeps its state
    EXPECT_EQ(info().eiState, 1);
    ed->SetHighlightStyle(htBar);
    // The 9 is refused, so the 1 stored by htBar stays.
    ed->SetHighlightStyle(TEditorHighlightType(9));
    EXPECT_EQ(info().eiHighlightStyle, 1);
    ed->SetMarkColor(0x123456);
    EXPECT_EQ(info().eiStateColor, 0x123456u);
    ed->SetUseDibFont(false); // unchanged: nothing happens
    EXPECT_FALSE(info().eiUseDibFont);
    ed->SetUseDibFont(true);
    EXPECT_TRUE(info().eiUseDibFont);
}

TEST_F(FormatEditorTest, StateReportFollowsTheCaretAndCarriesTheTypingFormat)
{
    type(QStringLiteral("ab"));
    TCharFormat bold = ed->TypingFormat();
    bold.ftAttr |= 1;
    ed->SetTypingFormat(bold);
    type(QStringLiteral("cd"));
    std::vector<TEditorState> states;
    // The report is copied inside the callback, so nothing depends on how long the pointer stays
    // valid.
    ed->OnUpdateState = [&](ui::TControl*, const TEditorState* s) { states.push_back(*s); };
    ed->SetCaretIndex(1);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back().stateCharFormat.ftAttr & 1, 0);
    // Caret 1 takes its format from the character before it, index 0. The mask leaves the low
    // seven bits of the format byte, the font's number.
    EXPECT_EQ(ed->TypingFontID(), info().FormatAt(0) & 0x7F);
    ed->SetCaretIndex(4);
    EXPECT_EQ(states.back().stateCharFormat.ftAttr & 1, 1);
    EXPECT_EQ(states.back().statePageWidth, info().eiBoundRect.width() - 10);
    // Typing here continues the bold run.
    key(0, QChar(u'e'));
    EXPECT_EQ(info().FormatAt(4), info().FormatAt(3));
    int changed = 0;
    ed->OnChanged = [&](ui::TControl*) { ++changed; };
    key(0, QChar(u'f'));
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(ed->IsModified());
}

TEST_F(FormatEditorTest, SelectionIsDrawnOverTheSelectedTextOnly)
{
    type(QStringLiteral("first line\nsecond"));
    // "first line" fills 0 to 9, CR LF 10 and 11, and "second" starts at 12, so the selection
    // crosses the break.
    info().SetSelText(2, 14);
    ed->RefreshContent();
    const QImage& bm = ed->Bitmap();
    const int y = lines().Items(0)->TextHeight() / 2;
    const int from = ed->GetIndexPoint(0, 2).x(), to = ed->GetIndexPoint(0, 10).x();
    // Alpha 0 means nothing was drawn at that pixel, so the highlight's colour need not be known.
    EXPECT_EQ(bm.pixelColor(from - 2, y).alpha(), 0);
    EXPECT_NE(bm.pixelColor((from + to) / 2, y).alpha(), 0);
    EXPECT_EQ(bm.pixelColor(to + 3, y).alpha(), 0);
    // The second line up to index 14 ("seco").
    const int y2 = lines().GetAbsPos(1) + lines().Items(1)->TextHeight() / 2;
    const int end2 = ed->GetIndexPoint(1, 14).x();
    EXPECT_NE(bm.pixelColor(end2 - 2, y2).alpha(), 0);
    EXPECT_EQ(bm.pixelColor(ed->GetIndexPoint(1, 18).x() + 3, y2).alpha(), 0);
}

} // namespace
} // namespace lumora::editor::test
