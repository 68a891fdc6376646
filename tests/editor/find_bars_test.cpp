// The find and replace bars on a rendered form with an editing control, driven by synthetic
// keys and clicks.
#include "editor/find_bars.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/df_checkbox.h"
#include "controls/single_line_edit.h"
#include "editor/format_editor.h"
#include "editor/model/font_engine.h"
#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

namespace lumora::editor::test {
namespace {

// A form with the bar on top and an editor with fixed text below it, for either kind of bar. Tests
// act on it with clicks and keys sent to the form and read back the selection, the messages and
// the number of closes.
template <class Bar>
struct Host {
    ui::TForm form;
    TFixedMetricsFontEngine engine;
    TFormatEditor* ed = nullptr;
    Bar* bar = nullptr;
    QStringList messages;
    int closed = 0;
    Host()
    {
        engine.BitmapFaces = {QStringLiteral("*")};
        form.SetClientSize(520, 360);
        bar = new Bar(&form);
        bar->SetParent(&form);
        bar->SetPosition(QPointF(0, 0));
        ed = new TFormatEditor(&form, &engine);
        ed->SetParent(&form);
        ed->SetBounds(0, 130, 520, 230);
        // "học" stands at 4, 28 and 41, and with a capital at 19. "Anh" begins at 14 and 37. The
        // tests rely on these positions.
        ed->AppendFormatText(QStringLiteral("Tôi học tiếng Anh. Học sinh học bài; Anh học cùng."), 0);
        ed->Refresh();
        ed->SetCaretIndex(0);
        bar->SetDocument(ed);
        bar->OnMessage = [this](const QString& m) { messages << m; };
        bar->FOnClose = [this](ui::TControl*) { ++closed; };
    }
    // Sends a full left click to the middle of the control: move, press, release. The release
    // passes no button state, since the button is up by then.
    void click(ui::TControl* c)
    {
        const QPointF p = c->AbsoluteRect().center();
        form.HandleMouseMove(0, p);
        form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
        form.HandleMouseUp(ui::TMouseButton::Left, 0, p);
    }
    // Focuses the box and sends the text one character at a time, with no key code. With an empty
    // text it does no more than move the focus.
    void typeInto(controls::TDibEdit* e, const QString& text)
    {
        e->SetFocus();
        for (QChar c : text)
            form.HandleKeyDown(0, c, 0);
    }
    void key(std::uint16_t k) { form.HandleKeyDown(k, QChar(), 0); }
    // Returns the selected text, or nothing when no selection is active. The start may lie after
    // the end, so the smaller of the two is taken as the position and their distance as the
    // length.
    QString selected() const
    {
        const TEditorProcessor& e = *ed->EditorInfo();
        return e.eiSelecting ? ed->GetText(std::min(e.eiSelStart, e.eiSelEnd),
                                           std::int64_t(std::max(e.eiSelStart, e.eiSelEnd)) -
                                               std::min(e.eiSelStart, e.eiSelEnd))
                             : QString();
    }
};

// Walks through the matches to the end of the text, then repeats the search with case matching,
// and last with an emptied box.
TEST(FindBar, FindsOneMatchAfterAnotherAndSaysWhenAtTheEnd)
{
    Host<TFindFrm> h;
    TFindFrm& f = *h.bar;
    EXPECT_EQ(f.Width(), TFindFrm::kWidth);
    EXPECT_EQ(f.Height(), TFindFrm::kHeight);
    EXPECT_FALSE(f.cmdFind->Enabled());
    h.typeInto(f.edText, QStringLiteral("học"));
    EXPECT_TRUE(f.cmdFind->Enabled());
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("editor_find_bar"));
    // Case is ignored at first, so the capitalised word at 19 counts as a match; this is also why
    // the selected text is lowered before it is compared.
    const std::uint32_t expected[] = {4, 19, 28, 41};
    for (std::uint32_t at : expected) {
        h.click(f.cmdFind);
        EXPECT_TRUE(f.Found());
        EXPECT_EQ(std::min(h.ed->EditorInfo()->eiSelStart, h.ed->EditorInfo()->eiSelEnd), at);
        EXPECT_EQ(h.selected().toLower(), QStringLiteral("học"));
        EXPECT_TRUE(h.ed->IsFocused());
    }
    EXPECT_TRUE(h.messages.isEmpty());
    // A fifth search does not wrap round to the first match: it reports failure and gives the end
    // message once.
    h.click(f.cmdFind);
    EXPECT_FALSE(f.Found());
    EXPECT_EQ(h.messages, QStringList{QString::fromLatin1(kFindEndMessage)});
    // Match case: only the lower-case words, from the top again.
    h.click(f.ckCaseSensitive);
    EXPECT_EQ(f.Options(), FindOption(efoMatchCase));
    h.ed->SetCaretIndex(0);
    // The selection of the last match is dropped along with the caret move, so that the search
    // begins at the top.
    h.ed->EditorInfo()->eiSelecting = false;
    // Types nothing; it gives the box the focus that the search had passed to the document. The
    // box still holds "học".
    h.typeInto(f.edText, QString());
    h.key(ui::vkReturn);
    EXPECT_EQ(std::min(h.ed->EditorInfo()->eiSelStart, h.ed->EditorInfo()->eiSelEnd), 4u);
    EXPECT_TRUE(h.ed->IsFocused());
    f.edText->SetFocus();
    h.key(ui::vkReturn);
    // Skips the capitalised word at 19 and goes from 4 straight to 28.
    EXPECT_EQ(std::min(h.ed->EditorInfo()->eiSelStart, h.ed->EditorInfo()->eiSelEnd), 28u);
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("editor_find_bar_found"));
    // Emptying the box disables FIND NEXT; Return then searches nothing and repeats the
    // last outcome.
    f.edText->SetFocus();
    // One Backspace for each of the three letters of "học".
    for (int i = 0; i < 3; ++i)
        h.key(ui::vkBack);
    EXPECT_FALSE(f.cmdFind->Enabled());
    const std::uint32_t before = h.ed->EditorInfo()->eiSelStart;
    f.edText->SetFocus();
    h.key(ui::vkReturn);
    EXPECT_EQ(h.ed->EditorInfo()->eiSelStart, before);
    // Still the one message from before: the last search had found something, so repeating its
    // outcome adds none.
    EXPECT_EQ(h.messages.size(), 1);
    h.click(f.cmdClose);
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(h.closed, 1);
}

// With no earlier search the outcome counts as not found, so each Return gives one message.
TEST(FindBar, AnEmptyBoxWithNoEarlierSearchGivesTheMessage)
{
    Host<TFindFrm> h;
    h.bar->edText->SetFocus();
    h.key(ui::vkReturn);
    h.key(ui::vkReturn);
    EXPECT_EQ(h.messages.size(), 2);
    EXPECT_FALSE(h.ed->EditorInfo()->eiSelecting);
}

// "An" occurs only as the start of "Anh", so a whole-word search misses it. Clearing the box sets
// the options back to 0, and the same text is then found.
TEST(FindBar, WholeWords)
{
    Host<TFindFrm> h;
    h.click(h.bar->ckWholeWord);
    EXPECT_EQ(h.bar->Options(), FindOption(efoWholeWord));
    h.typeInto(h.bar->edText, QStringLiteral("An"));
    h.click(h.bar->cmdFind);
    EXPECT_FALSE(h.bar->Found());
    h.click(h.bar->ckWholeWord);
    EXPECT_EQ(h.bar->Options(), 0u);
    h.click(h.bar->cmdFind);
    EXPECT_TRUE(h.bar->Found());
}

// FIND and REPLACE ALL depend on the search box having text, while REPLACE also needs a successful
// search.
TEST(ReplaceBar, ButtonsFollowTheTextAndTheOutcome)
{
    Host<TReplaceFrm> h;
    TReplaceFrm& r = *h.bar;
    EXPECT_EQ(r.Width(), TReplaceFrm::kWidth);
    EXPECT_FALSE(r.cmdFind->Enabled());
    EXPECT_FALSE(r.cmdReplace->Enabled());
    EXPECT_FALSE(r.cmdReplaceAll->Enabled());
    h.typeInto(r.edText, QStringLiteral("xyz"));
    EXPECT_TRUE(r.cmdFind->Enabled());
    EXPECT_FALSE(r.cmdReplace->Enabled());
    EXPECT_TRUE(r.cmdReplaceAll->Enabled());
    // Nothing found: one message per click, REPLACE stays off.
    h.click(r.cmdFind);
    h.click(r.cmdFind);
    EXPECT_EQ(h.messages.size(), 2);
    EXPECT_FALSE(r.cmdReplace->Enabled());
    r.edText->SetFocus();
    // Deletes "xyz", so that the next text does not land behind it.
    for (int i = 0; i < 3; ++i)
        h.key(ui::vkBack);
    h.typeInto(r.edText, QStringLiteral("học"));
    // Return in the search box goes to the replacement box; Return there searches.
    r.edText->SetFocus();
    h.key(ui::vkReturn);
    EXPECT_TRUE(r.edReplace->IsFocused());
    h.typeInto(r.edReplace, QStringLiteral("đọc"));
    r.edReplace->SetFocus();
    h.key(ui::vkReturn);
    EXPECT_TRUE(r.Found());
    EXPECT_TRUE(r.cmdReplace->Enabled());
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("editor_replace_bar"));
    h.click(r.cmdReplace);
    // Only the first match, the one selected by the search, is replaced.
    EXPECT_EQ(h.ed->PlainText(), QStringLiteral("Tôi đọc tiếng Anh. Học sinh học bài; Anh học cùng."));
    // REPLACE does not search on: the replaced text stays selected.
    EXPECT_EQ(h.selected(), QStringLiteral("đọc"));
    // Emptying the search box turns all three off.
    r.edText->SetFocus();
    // The search box still holds the three letters of "học"; the replacement went into the other
    // box.
    for (int i = 0; i < 3; ++i)
        h.key(ui::vkBack);
    EXPECT_FALSE(r.cmdFind->Enabled());
    EXPECT_FALSE(r.cmdReplace->Enabled());
    EXPECT_FALSE(r.cmdReplaceAll->Enabled());
}

TEST(ReplaceBar, ReplaceWithNothingSelectedAndReplaceAll)
{
    Host<TReplaceFrm> h;
    TReplaceFrm& r = *h.bar;
    h.typeInto(r.edText, QStringLiteral("học"));
    h.typeInto(r.edReplace, QStringLiteral("đọc"));
    // Switched on by hand, because no search has run that would enable it. This lets the click
    // reach the case with nothing selected, which must leave the text alone.
    r.cmdReplace->SetEnabled(true);
    h.click(r.cmdReplace);
    EXPECT_EQ(h.ed->PlainText(), QStringLiteral("Tôi học tiếng Anh. Học sinh học bài; Anh học cùng."));
    h.click(r.cmdReplaceAll);
    // The capitalised word is matched too and gets the replacement as typed, in lower case.
    EXPECT_EQ(h.ed->PlainText(), QStringLiteral("Tôi đọc tiếng Anh. đọc sinh đọc bài; Anh đọc cùng."));
    EXPECT_TRUE(h.messages.isEmpty()); // the count is not shown
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("editor_replace_bar_all"));
    // A freed document: the bar does nothing.
    delete h.ed;
    h.click(r.cmdReplaceAll);
    h.click(r.cmdFind);
    // The list was empty before the document went away, so the two clicks together give a single
    // message.
    EXPECT_EQ(h.messages.size(), 1);
}

} // namespace
} // namespace lumora::editor::test
