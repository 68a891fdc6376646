// The editing control's commands on a control without a window: (document, selection,
// command) -> document, read back as text, per-character formats and paragraph records.
#include "format_editor_fixture.h"

#include "editor/document_facades.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_paras.h"
#include "editor/model/undo_snapshots.h"
#include "platform/ui/clipboard.h"

#include <functional>
#include <random>

namespace lumora::editor::test {
namespace {

// Plain text here is the editor's own default format. formats() leaves out a height of 12, a
// colour of 0 and Times New Roman, so a plain character reads back as ".".
TCharFormat plainFormat() { return TAbstractFormatEditor::DefaultFontFormat(); }
// Bit 0 of ftAttr is the bold bit that formats() prints as "B"; the other fields stay at the
// defaults.
TCharFormat boldFormat()
{
    TCharFormat f = plainFormat();
    f.ftAttr = 1;
    return f;
}
TCharFormat bigFormat()
{
    TCharFormat f = plainFormat();
    f.ftHeight = 20;
    return f;
}

// Most tests run in the same steps: load() builds a document, select() or SetCaretIndex() sets the
// target, a command runs, then formats() and PlainText() read the result back. Positions are
// document positions, where a paragraph break takes two characters (\r\n), so in "ab\ncd" the
// letter c is at 4.
class CommandsTest : public FormatEditorTest {
protected:
    // text: paragraphs split by '\n'; fonts: per character of text '0' plain, 'b' bold,
    // '2' 20 high ('\n' positions ignored; missing entries are plain).
    // boxed: per paragraph 'x' for a boxed paragraph with space after it, else the default.
    void load(const QString& text, const QString& fonts = QString(), TFormatEditor* target = nullptr,
              const QString& boxed = QString())
    {
        TFormatEditor& e = target ? *target : *ed;
        e.Clear();
        const TCharFormat p = plainFormat(), b = boldFormat(), big = bigFormat();
        // The order of these three calls matters: the bold entry has to be number 1 because the
        // ApplyFontFast(1) case names it by that number. Put a new format after these, not between
        // them.
        const int plain = e.AddFontFormat(&p);
        const int bold = e.AddFontFormat(&b);
        const int twenty = e.AddFontFormat(&big);
        TParaFormat box = TParagraphItem::DefaultFormat();
        for (int k = 0; k < 4; ++k)
            box.ptBorder.Edge(k) = TBorderEdge{std::uint8_t(kBorderBox | 1), 4.0, 0xFF};
        box.ptAfter = 6;
        // The box format goes into the paragraph table only when boxed is given. Otherwise the
        // index stays 0, the entry that unboxed paragraphs use.
        const int boxIndex = boxed.isEmpty() ? 0 : e.AddParaFormat(&box);
        // Counts positions in text, the '\n' included, so that fonts lines up with text character
        // by character. For "ab\ncd" with "b2 00", a takes 'b', b takes '2', the blank falls on
        // the '\n', and c and d take '0'.
        qsizetype i = 0;
        int paragraph = 0;
        for (const QString& para : text.split(u'\n')) {
            // True from the second paragraph on, even when the first one is empty, because the
            // step over the '\n' below has already raised i to 1.
            if (i > 0) {
                // A break carries the format of the paragraph it ends. At this point paragraph
                // counts the paragraphs already written, so paragraph - 1 is the one being closed.
                // The last paragraph gets no break, so a letter for it in boxed has no effect.
                const bool isBoxed = paragraph - 1 < boxed.size() && boxed.at(paragraph - 1) == u'x';
                e.AppendParaBreakFormat(0, std::uint8_t(isBoxed ? boxIndex : 0));
            }
            ++paragraph;
            for (QChar c : para) {
                const QChar code = i < fonts.size() ? fonts.at(i) : QChar(u'0');
                const int font = code == u'b' ? bold : code == u'2' ? twenty : plain;
                e.AppendFormatText(QString(c), std::uint8_t(font));
                ++i;
            }
            ++i; // the '\n'
        }
        e.Refresh();
        e.SetCaretIndex(0);
    }
    // a and b are document positions and b is exclusive: select(0, 2) takes two characters. The
    // caret index is set separately, to the end of the selection.
    void select(std::uint32_t a, std::uint32_t b)
    {
        info().SetSelText(a, b);
        info().eiIndex = b;
    }
    // One token per character: "B" bold, "I" italic, "U" underline, the height when not 12,
    // "#rrggbb" a colour, "." plain; breaks as "/", marked characters with a trailing "*".
    QString formats()
    {
        QStringList out;
        for (std::uint32_t i = 0; i < info().TextLength(); ++i) {
            const char16_t c = info().CharAt(i);
            if (c == u'\r' || c == u'\n') {
                // The \r gives the "/" and the \n gives nothing, so a two-character break is one
                // token in the result.
                if (c == u'\r')
                    out << QStringLiteral("/");
                continue;
            }
            // The low seven bits of a format byte are the index in the font table and the top bit
            // is the mark. The index has to be masked before the lookup, or marked text would ask
            // for an entry 128 too high.
            const std::uint8_t byte = info().FormatBuffer()[i];
            const TCharFormat f = info().eiFonts->GetFormatItem(byte & 0x7F)->GetAttr();
            QString t;
            if (f.ftAttr & 1)
                t += u'B';
            if (f.ftAttr & 2)
                t += u'I';
            // Any underline gives the same "U", so single and double underline cannot be told
            // apart in the expected strings. Script position is not printed at all; a test that
            // needs it must read the format itself.
            if (f.ftUnderline)
                t += u'U';
            if (f.ftHeight != 12)
                t += QString::number(f.ftHeight);
            // The colour is printed as a six-digit hex number, padded with zeros: 0xFF becomes
            // "#0000ff". Colour 0 is the default and is left out.
            if (f.ftColor)
                t += QStringLiteral("#%1").arg(f.ftColor, 6, 16, QChar(u'0'));
            if (f.FaceName() != QStringLiteral("Times New Roman"))
                t += f.FaceName();
            if (t.isEmpty())
                t = QStringLiteral(".");
            if (byte & 0x80)
                t += u'*';
            out << t;
        }
        return out.join(u' ');
    }
    // Checks the lines left by the command against those of a full layout, and that the editor did
    // not count a fallback on the way. A correct result reached through a fallback still fails.
    void expectLinesWhole()
    {
        EXPECT_EQ(rows(), fullLayoutRows());
        EXPECT_EQ(ed->RelayoutFallbacks(), 0);
    }
};

// ---- character formats ----

TEST_F(CommandsTest, CharacterCommandsOnASelection)
{
    struct Case {
        const char* name;
        const char* text;
        const char* fonts;
        std::uint32_t a, b;
        std::function<void(TFormatEditor&)> command;
        const char* expected;
    };
    // Style commands take the first selected character as base, and size, colour and face take the
    // last one. The whole selection then gets that one format: italic on characters 1 to 2 of
    // "bb0" makes the plain c bold italic, while size 16 on "b00" takes the bold off a.
    const Case cases[] = {
        {"toggle bold on a bold first character clears it", "abcd", "bb00", 0, 4,
         [](TFormatEditor& e) { e.ToggleStyle(0); }, ". . . ."},
        {"toggle bold on a plain first character sets it", "abcd", "00bb", 0, 3,
         [](TFormatEditor& e) { e.ToggleStyle(0); }, "B B B B"},
        {"italic switched on keeps the first character's other fields", "abc", "bb0", 1, 3,
         [](TFormatEditor& e) { e.FormatStyle(1, true); }, "B BI BI"},
        {"underline then double underline", "ab", "00", 0, 2,
         [](TFormatEditor& e) {
             // The second call starts from the format left by the first. The "U" expected below
             // says that an underline is still there, not which kind.
             e.FormatStyle(2, true);
             e.FormatStyle(3, true);
         },
         "U U"},
        {"size 0 changes nothing", "abc", "b00", 0, 3, [](TFormatEditor& e) { e.ApplyFontSize(0); }, "B . ."},
        {"size from the last character makes one format", "abc", "b00", 0, 3,
         [](TFormatEditor& e) { e.ApplyFontSize(16); }, "16 16 16"},
        {"the same size as the last character changes nothing", "abc", "b22", 0, 3,
         [](TFormatEditor& e) { e.ApplyFontSize(20); }, "B 20 20"},
        {"colour", "abc", "000", 1, 2, [](TFormatEditor& e) { e.ApplyFontColor(0x00FF00); }, ". #00ff00 ."},
        {"face", "ab", "bb", 0, 2, [](TFormatEditor& e) { e.ApplyFontFace(QStringLiteral("Arial")); },
         "BArial BArial"},
        {"a selection ending in a paragraph break takes the last letter as base", "ab\ncd", "b2 00", 0, 4,
         [](TFormatEditor& e) { e.ApplyFontColor(0xFF); }, "20#0000ff 20#0000ff / . ."},
        {"fast format from entry 1 (bold)", "abc", "000", 0, 2, [](TFormatEditor& e) { e.ApplyFontFast(1); },
         "B B ."},
        {"fast format past the table does nothing", "abc", "000", 0, 2,
         [](TFormatEditor& e) { e.ApplyFontFast(99); }, ". . ."},
        {"superscript then subscript replaces it", "ab", "00", 0, 2,
         [](TFormatEditor& e) {
             e.FormatStyle(5, true);
             e.FormatStyle(6, true);
             // Checked inside the command because formats() does not print ftScript. The value -1
             // shows that subscript took the place of the superscript set just before.
             EXPECT_EQ(e.SelFormat().ftScript, -1);
         },
         ". ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(QString::fromUtf8(c.text), QString::fromUtf8(c.fonts));
        select(c.a, c.b);
        c.command(*ed);
        EXPECT_EQ(formats(), QString::fromUtf8(c.expected));
        expectLinesWhole();
        // The selection has to outlive the command, also in the cases that change nothing, so that
        // a further command can act on the same text.
        EXPECT_TRUE(info().eiSelecting);
    }
}

TEST_F(CommandsTest, MarkedTextKeepsItsMarkAndTakesCommands)
{
    load(QStringLiteral("abcd"), QStringLiteral("bbbb"));
    info().MarkRange(1, 2);
    ASSERT_EQ(formats(), QStringLiteral("B B* B* B"));
    // The base character is marked: its byte still names the bold entry.
    select(1, 4);
    // The size comes from the last selected character, d, which has no mark. The new entry is
    // written to b, c and d, yet b and c keep their "*": a command replaces the index in the byte
    // and leaves the top bit.
    ed->ApplyFontSize(18);
    EXPECT_EQ(formats(), QStringLiteral("B B18* B18* B18"));
    // Here the base is b, the first selected character, which is marked. If its byte were used
    // unmasked, the bold entry would not be found and the toggle could not clear bold on all
    // three.
    ed->ToggleStyle(0);
    EXPECT_EQ(formats(), QStringLiteral("B 18* 18* 18"));
    select(2, 3);
    ed->Characters().SetFormat(boldFormat());
    EXPECT_EQ(formats(), QStringLiteral("B 18* B* 18"));
}

TEST_F(CommandsTest, WithoutASelectionTheTypingFormatChanges)
{
    load(QStringLiteral("ab"));
    ed->SetCaretIndex(2);
    ed->ToggleStyle(0);
    // The value -1 means that the typing format is not tied to a table entry. The format itself is
    // then read from TypingFormat().
    EXPECT_EQ(ed->TypingFontID(), -1);
    EXPECT_EQ(ed->TypingFormat().ftAttr & 1, 1);
    ed->ApplyFontSize(15);
    ed->ApplyFontColor(0xFF0000);
    // A height of 0 would make typed text invisible: it is ignored.
    ed->ApplyFontSize(0);
    EXPECT_EQ(ed->TypingFormat().ftHeight, 15);
    // The typed letters take all the changes gathered so far: bold, height 15 and the colour. The
    // text already there stays plain, since with no selection the commands touch no character.
    type(QStringLiteral("cd"));
    EXPECT_EQ(formats(), QStringLiteral(". . B15#ff0000 B15#ff0000"));
    EXPECT_EQ(ed->PlainText(), QStringLiteral("abcd"));
}

TEST_F(CommandsTest, AFullFontTableChangesNothing)
{
    load(QStringLiteral("abc"));
    // The loop runs on the table's count, not on i. The index only gives each filler a colour of
    // its own, from 1000 up, so that it differs from the plain, bold and 20-high entries and from
    // the other fillers.
    for (int i = 0; info().eiFonts->Count() < kMaxFormats; ++i) {
        TCharFormat f = plainFormat();
        f.ftColor = std::uint32_t(1000 + i);
        info().eiFonts->AddFontFormat(f);
    }
    select(0, 2);
    // Both commands need a format that the table does not hold and has no room for. They must
    // leave the characters on their old entries and the count at the limit.
    ed->ApplyFontSize(30);
    ed->ApplyFontColor(0x123456);
    EXPECT_EQ(formats(), QStringLiteral(". . ."));
    EXPECT_EQ(info().eiFonts->Count(), kMaxFormats);
}

// ---- paragraph formats ----

TEST_F(CommandsTest, ParagraphCommands)
{
    struct Case {
        const char* name;
        std::uint32_t a, b; // a == b: the caret
        std::function<void(TFormatEditor&)> command;
        // May be null: such a case is judged by its alignments alone. The three arguments are the
        // formats of the paragraphs starting at 0, 5 and 10.
        std::function<void(const TParaFormat& first, const TParaFormat& second, const TParaFormat& third)> check;
        // One digit for each paragraph, in order: "200" means that the first has alignment 2 and
        // the others 0.
        const char* aligns;
    };
    const TParaFormat d = TParagraphItem::DefaultFormat();
    const Case cases[] = {
        {"shading of the caret's paragraph", 5, 5, [](TFormatEditor& e) { e.ApplyShading(0xFFEEDD); },
         [&](const TParaFormat& p1, const TParaFormat& p2, const TParaFormat& p3) {
             EXPECT_EQ(p1.ptShading, d.ptShading);
             EXPECT_EQ(p2.ptShading, 0xFFEEDDu);
             EXPECT_EQ(p3.ptShading, d.ptShading);
         },
         "000"},
        {"indent of a selection over two paragraphs", 1, 6,
         [](TFormatEditor& e) { e.ApplyIndent(TIndent{0.25, 0.5, 0.1}); },
         [&](const TParaFormat& p1, const TParaFormat& p2, const TParaFormat& p3) {
             EXPECT_EQ(p1.ptIndent.inLeft, 0.5);
             // The selection from 1 to 6 begins and ends inside a paragraph, and both paragraphs
             // are changed in full. A paragraph command has no partial effect.
             EXPECT_EQ(p2.ptIndent.inFirst, 0.25);
             EXPECT_EQ(p3.ptIndent.inLeft, 0);
         },
         "000"},
        {"a selection ending at a paragraph's start leaves that paragraph", 0, 5,
         [](TFormatEditor& e) { e.Paragraphs().SetAlignment(2); }, nullptr, "200"},
        {"alignment over all three", 2, 11, [](TFormatEditor& e) { e.SetAlignment(3); }, nullptr, "333"},
        {"alignment out of range does nothing", 2, 11, [](TFormatEditor& e) { e.SetAlignment(4); }, nullptr, "000"},
        {"a box of style 3 gives four edges of style 19", 5, 5,
         [](TFormatEditor& e) { e.ModifyBorder(5, 3, 0xFF); },
         [](const TParaFormat&, const TParaFormat& p2, const TParaFormat&) {
             for (int i = 0; i < 4; ++i) {
                 // The stored style is the requested one plus 16: 3 becomes 19. The shadow case
                 // below adds the same 16, giving 25 for the left and top edges and 26 for the
                 // right and bottom ones.
                 EXPECT_EQ(p2.ptBorder.Edge(i).beStyle, 19) << i;
                 EXPECT_EQ(p2.ptBorder.Edge(i).beSpace, 5.0);
                 EXPECT_EQ(p2.ptBorder.Edge(i).beColor, 0xFFu);
             }
         },
         "000"},
        {"shadow boxes 9 and 10", 5, 5,
         [](TFormatEditor& e) { e.ModifyBorder(5, 9, 1); },
         [](const TParaFormat&, const TParaFormat& p2, const TParaFormat&) {
             EXPECT_EQ(p2.ptBorder.btLeft.beStyle, 25);
             EXPECT_EQ(p2.ptBorder.btTop.beStyle, 25);
             EXPECT_EQ(p2.ptBorder.btRight.beStyle, 26);
             EXPECT_EQ(p2.ptBorder.btBottom.beStyle, 26);
         },
         "000"},
        {"a box of an unknown line style has no lines", 5, 5,
         [](TFormatEditor& e) {
             // A box with lines is put on first. Without it the zeros checked below could just be
             // the default border.
             e.ModifyBorder(5, 3, 1);
             e.ModifyBorder(5, 12, 1);
         },
         [](const TParaFormat&, const TParaFormat& p2, const TParaFormat&) {
             for (int i = 0; i < 4; ++i)
                 EXPECT_EQ(p2.ptBorder.Edge(i).beStyle, 0);
         },
         "000"},
        {"one edge, then an unknown command changes nothing", 5, 5,
         [](TFormatEditor& e) {
             // Command 3 sets the top edge alone. The two calls after it use commands outside the
             // known ones and another colour, so if either took effect on the top edge, 0xBB would
             // show there instead of 0xAA.
             e.ModifyBorder(3, 2, 0xAA);
             e.ModifyBorder(6, 2, 0xBB);
             e.ApplyBorderFast(7, 2, 0xBB);
         },
         [&](const TParaFormat&, const TParaFormat& p2, const TParaFormat&) {
             EXPECT_EQ(p2.ptBorder.btTop, (TBorderEdge{2, 5.0, 0xAA}));
             EXPECT_EQ(p2.ptBorder.btLeft, d.ptBorder.btLeft);
         },
         "000"},
        {"command 0 removes the border", 5, 5,
         [](TFormatEditor& e) {
             e.ModifyBorder(5, 1, 1);
             e.ModifyBorder(0, 1, 1);
         },
         [](const TParaFormat&, const TParaFormat& p2, const TParaFormat&) {
             EXPECT_EQ(p2.ptBorder.btBottom.beStyle, 0);
         },
         "000"},
        {"a hanging bullet", 5, 5,
         [](TFormatEditor& e) {
             // A reference into the editor's state, not a copy. ApplyBulletFast() takes the
             // bullet's character, indent and hanging flag from LastBullet, so they have to be set
             // before the call.
             TBullet& b = e.EditorInfo()->LastBullet;
             b.blHanging = 1;
             b.blIndent = 0.4;
             b.blChar = 167;
             e.ApplyBulletFast(true);
         },
         [](const TParaFormat&, const TParaFormat& p2, const TParaFormat&) {
             EXPECT_EQ(p2.ptBullet.blPresent, 1);
             EXPECT_EQ(p2.ptBullet.blChar, 167);
             EXPECT_EQ(p2.ptIndent.inLeft, 0.4);
             // A hanging bullet moves the whole paragraph in by blIndent and pulls the first line
             // back by the same amount: left 0.4 and first line -0.4, which puts the bullet at the
             // margin.
             EXPECT_EQ(p2.ptIndent.inFirst, -0.4);
         },
         "000"},
        {"a bullet that does not hang indents the first line", 5, 5,
         [](TFormatEditor& e) {
             TBullet& b = e.EditorInfo()->LastBullet;
             b.blHanging = 0;
             b.blIndent = 0.2;
             e.ApplyBulletFast(true);
             // Switching the bullet off clears blPresent but leaves the first-line indent of 0.2
             // that switching it on had set.
             e.ApplyBulletFast(false);
         },
         [](const TParaFormat&, const TParaFormat& p2, const TParaFormat&) {
             EXPECT_EQ(p2.ptBullet.blPresent, 0);
             EXPECT_EQ(p2.ptIndent.inFirst, 0.2);
         },
         "000"},
        {"tab stops", 0, 0,
         [](TFormatEditor& e) {
             TTabStops tabs{};
             tabs[0] = TTab{1.5, 2, 1, 0};
             e.ApplyTab(tabs);
         },
         [](const TParaFormat& p1, const TParaFormat&, const TParaFormat&) {
             EXPECT_EQ(p1.ptTabs[0], (TTab{1.5, 2, 1, 0}));
         },
         "000"},
        {"a paragraph format with its alignment", 5, 11,
         [](TFormatEditor& e) {
             TParaFormat f = TParagraphItem::DefaultFormat();
             f.ptAfter = 6;
             f.ptAlign = 1;
             // The selection from 5 to 11 takes in only the first letter of the third paragraph,
             // which still gets the format. With true as the last argument ptAlign is applied too,
             // hence "011".
             e.ApplyPara(0, f, true);
         },
         [](const TParaFormat& p1, const TParaFormat& p2, const TParaFormat& p3) {
             EXPECT_EQ(p1.ptAfter, 0);
             EXPECT_EQ(p2.ptAfter, 6);
             EXPECT_EQ(p3.ptAfter, 6);
         },
         "011"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "abc" 0-2, "def" 5-7, "ghi" 10-12.
        load(QStringLiteral("abc\ndef\nghi"));
        if (c.a == c.b)
            ed->SetCaretIndex(c.a);
        else
            select(c.a, c.b);
        c.command(*ed);
        TEditorParagraphs& p = *info().eiParas;
        // GetParaAttr() gives the index of the paragraph's format in the table. Alignment is kept
        // beside that index and is read with GetParaAlign(), which is why it is compared
        // separately below.
        auto format = [&](std::uint32_t i) { return p.GetFormatItem(p.GetParaAttr(i))->Format(); };
        if (c.check)
            c.check(format(0), format(5), format(10));
        const QString aligns = QString::number(p.GetParaAlign(0)) + QString::number(p.GetParaAlign(5)) +
                               QString::number(p.GetParaAlign(10));
        EXPECT_EQ(aligns, QString::fromLatin1(c.aligns));
        expectLinesWhole();
        EXPECT_EQ(ed->PlainText(), QStringLiteral("abc\r\ndef\r\nghi"));
    }
}

// ---- change case ----

TEST_F(CommandsTest, ChangeCaseCyclesWithVietnameseLetters)
{
    struct Case {
        const char* text;
        std::uint32_t a, b;
        const char* expected;
    };
    // The command goes from lower case to capitals on each word, then to all upper case, then back
    // to lower. A word starts at the start of the selection, after a blank, a line break or one of
    // . , ; : ! ? but not after a hyphen, so "hà-nội" becomes "Hà-nội".
    const Case cases[] = {
        {"ab", 0, 2, "Ab"},
        {"Ab", 0, 2, "AB"},
        {"AB", 0, 2, "ab"},
        {"ab", 0, 1, "ab"}, // one character: left alone
        {"đi học. việt nam,hà-nội;ơi:ư!ạ?ế", 0, 32, "Đi Học. Việt Nam,Hà-nội;Ơi:Ư!Ạ?Ế"},
        {"Đi học", 0, 6, "ĐI HỌC"},
        {"ĐI HỌC", 0, 6, "đi học"},
        {"xin chào", 4, 8, "xin Chào"},
        {"ab\ncd", 0, 6, "Ab\r\nCd"}, // a new line starts a word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // All the text is bold, so that a command which rewrote the letters in the default font
        // would show in the comparison with before.
        load(text, QString(text.size(), u'b'));
        const QString before = formats();
        select(c.a, c.b);
        const QString original = ed->PlainText();
        ed->ChangeCase();
        EXPECT_EQ(ed->PlainText(), QString::fromUtf8(c.expected));
        EXPECT_EQ(formats(), before);
        expectLinesWhole();
        // A change of case is one undo step (a one-character selection changes nothing).
        if (c.b - c.a >= 2) {
            // The test takes no snapshot of its own, so this undo works only if ChangeCase() took
            // one before changing the text.
            EXPECT_TRUE(ed->Undo());
            EXPECT_EQ(ed->PlainText(), original);
        }
    }
}

// ---- find and replace ----

TEST_F(CommandsTest, FindOverVietnameseText)
{
    load(QStringLiteral("Học sinh học tiếng Anh.\nHỌC bài, họcsinh."));
    const std::uint32_t match = FindOption(efoMatchCase), whole = FindOption(efoWholeWord);
    struct Case {
        std::uint32_t start;
        const char* what;
        std::uint32_t options;
        std::int32_t expected;
    };
    // In document positions the text holds "học" in some case at 0, 9, 25 and 34, the break being
    // at 23 and 24. The one at 34 runs on into "sinh", so a whole-word search from 26 finds
    // nothing, and neither does one for "sinh" from 5.
    const Case cases[] = {
        {0, "học", 0, 0},         {1, "học", 0, 9},       {1, "học", match, 9},  {10, "học", 0, 25},
        {10, "học", match, 34},   {26, "học", whole, -1}, {0, "tiếng anh", 0, 13}, {0, "tiếng anh", match, -1},
        {0, "sinh", whole, 4},    {5, "sinh", whole, -1}, {0, "", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " from " + std::to_string(c.start));
        // Cleared before each search, so that the check below sees the selection made by this hit
        // and not one left by the case before.
        info().eiSelecting = false;
        EXPECT_EQ(ed->Find(c.start, QString::fromUtf8(c.what), -1, c.options, true), c.expected);
        if (c.expected >= 0) {
            EXPECT_TRUE(info().eiSelecting);
            EXPECT_EQ(ed->Characters().SelLength(), std::uint32_t(QString::fromUtf8(c.what).size()));
        }
    }
    // From the caret (or the selection's end) on, one match after another.
    ed->SetCaretIndex(0);
    info().eiSelecting = false;
    std::vector<std::int32_t> hits;
    // The start value 0xFFFFFFFF asks the search to go on from where the last hit ended. The limit
    // of 10 ends the loop if the search were ever to stand still or wrap round; the expected list
    // then fails instead of the test hanging.
    for (std::int32_t i; (i = ed->Find(0xFFFFFFFFu, QStringLiteral("học"), -1, 0, true)) >= 0 && hits.size() < 10;)
        hits.push_back(i);
    EXPECT_EQ(hits, (std::vector<std::int32_t>{0, 9, 25, 34}));
}

TEST_F(CommandsTest, ReplaceAllCases)
{
    struct Case {
        const char* name;
        const char* text;
        std::uint32_t caret;
        const char* what;
        const char* with;
        std::uint32_t options;
        std::int32_t count;
        const char* expected;
    };
    // Hits are taken from left to right in the original text. In "a a a a" with the caret at 3 the
    // hits at 4 and 6 are replaced and those at 0 and 2 stay. In "aab", replacing "ab" by "b"
    // leaves "ab", whose new hit is not counted or replaced.
    const Case cases[] = {
        {"every later hit", "học và học, Học!", 0, "học", "đọc", 0, 3, "đọc và đọc, đọc!"},
        {"match case", "học và học, Học!", 0, "Học", "X", FindOption(efoMatchCase), 1, "học và học, X!"},
        {"from the caret on", "a a a a", 3, "a", "b", 0, 2, "a a b b"},
        {"a caret at the end starts at the top", "a a", 3, "a", "b", 0, 2, "b b"},
        {"a replacement holding the search text is not searched again", "a a a", 0, "a", "aa", 0, 3,
         "aa aa aa"},
        {"a replacement that recreates the search text", "aab", 0, "ab", "b", 0, 1, "ab"},
        {"adjacent hits", "aaaa", 0, "aa", "b", 0, 2, "bb"},
        {"deleting every hit", "x-x-x", 0, "-", "", 0, 2, "xxx"},
        {"deleting everything", "abab", 0, "ab", "", 0, 2, ""},
        {"whole words", "cat cats cat", 0, "cat", "dog", FindOption(efoWholeWord), 2, "dog cats dog"},
        {"across paragraphs", "an\nan", 0, "an", "ăn", 0, 2, "ăn\r\năn"},
        {"an empty search with no format searches nothing", "abc", 0, "", "x", 0, 0, "abc"},
        {"nothing found", "abc", 0, "z", "x", 0, 0, "abc"},
        {"a replacement with a line break", "a;b", 0, ";", "\n", 0, 1, "a\r\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(QString::fromUtf8(c.text));
        ed->SetCaretIndex(c.caret);
        EXPECT_EQ(ed->ReplaceAll(QString::fromUtf8(c.what), -1, QString::fromUtf8(c.with), nullptr, c.options),
                  c.count);
        EXPECT_EQ(ed->PlainText(), QString::fromUtf8(c.expected));
        EXPECT_EQ(CheckWellFormed(info()), QString());
        expectLinesWhole();
        // One undo takes the whole replace-all back; one that replaced nothing leaves no step.
        const int steps = ed->UndoList()->Count();
        // With nothing replaced Undo() must return false, which also shows that load() left no
        // step behind. An empty snapshot would make the user undo twice to reach the real change.
        EXPECT_EQ(ed->Undo(), c.count > 0);
        if (c.count > 0) {
            EXPECT_EQ(ed->PlainText(), QString::fromUtf8(c.text).replace(u'\n', QStringLiteral("\r\n")));
            EXPECT_EQ(ed->UndoList()->Count(), steps - 1);
        }
    }
}

// The one-pass replacement of every hit gives what replacing them one by one gives: text,
// format bytes, count, the selection and the caret.
TEST_F(CommandsTest, ReplaceAllEqualsReplacingEachHitInTurn)
{
    // A fixed seed gives the same 150 documents on each run, so the round number in a failure
    // message is enough to reproduce it. Adding or moving a call to rng changes all the rounds
    // after it.
    std::mt19937 rng(25);
    // The pieces are chosen so that hits can also form across their borders: "c h" needs "học", a
    // blank and "học" in a row. The pieces have fonts of their own, so such a hit may hold several
    // formats.
    const QStringList pieces = {QStringLiteral("học"), QStringLiteral("Học"), QStringLiteral(" "),
                                QStringLiteral("a"),   QStringLiteral("ab"),  QStringLiteral("\n"),
                                QStringLiteral(","),   QStringLiteral("họ")};
    const QStringList searches = {QStringLiteral("học"), QStringLiteral("a"), QStringLiteral("ab"),
                                  QStringLiteral("c h"), QStringLiteral("ọ")};
    const QStringList replacements = {QString(), QStringLiteral("x"), QStringLiteral("học"),
                                      QStringLiteral("aab"), QStringLiteral("Đ")};
    TFormatEditor* other = new TFormatEditor(form.get(), &engine);
    other->SetParent(form.get());
    other->SetBounds(0, 0, 316, 200);
    for (int round = 0; round < 150; ++round) {
        QString text, fonts;
        for (int i = 0, n = 1 + int(rng() % 14); i < n; ++i) {
            const QString& p = pieces.at(int(rng() % pieces.size()));
            text += p;
            fonts += QString(p.size(), rng() % 3 == 0 ? u'b' : rng() % 2 ? u'2' : u'0');
        }
        const QString& what = searches.at(int(rng() % searches.size()));
        const QString& with = replacements.at(int(rng() % replacements.size()));
        const std::uint32_t options = std::uint32_t(rng() % 4);
        // A text has at most 14 pieces and so at most 14 breaks. Sixteen letters therefore cover
        // each paragraph that ends in a break, the ones whose format load() can set.
        QString boxed;
        for (int k = 0; k < 16; ++k)
            boxed += rng() % 2 ? u'x' : u'0';
        load(text, fonts, nullptr, boxed);
        const std::uint32_t caret = std::uint32_t(rng() % (info().TextLength() + 1));
        // A random position may fall between the \r and the \n of a break. The caret is then moved
        // back to before the \r, so that it does not split the pair.
        ed->SetCaretIndex(info().CharAt(caret) == u'\n' ? caret - 1 : caret);
        // The same document in the second control, replaced hit by hit.
        load(text, fonts, other, boxed);
        other->SetCaretIndex(ed->CaretIndex());
        std::int32_t count = 0;
        // The start of -1 lets the first search begin at the caret set above, as ReplaceAll()
        // does. The later ones get an explicit position.
        std::int64_t start = -1;
        while (true) {
            const std::int32_t hit = other->EditorInfo()->Find(start, what, -1, options, true);
            if (hit < 0)
                break;
            other->ReplaceWith(with, nullptr);
            ++count;
            const TEditorProcessor& o = *other->EditorInfo();
            // After a replacement the search goes on behind the inserted text, which ReplaceWith()
            // leaves selected. Otherwise replacing "học" by "học" would find the same hit for
            // ever. An empty replacement inserts nothing to step over, so the search goes on at
            // the hit's own position.
            start = with.isEmpty() ? hit : std::max(o.eiSelStart, o.eiSelEnd);
        }
        SCOPED_TRACE(QStringLiteral("round %1: \"%2\" -> \"%3\" in \"%4\"").arg(round).arg(what, with, text).toStdString());
        EXPECT_EQ(ed->ReplaceAll(what, -1, with, nullptr, options), count);
        // Stops the test on a difference, because the byte comparison below makes sense only for
        // texts of equal length.
        ASSERT_EQ(ed->PlainText(), other->PlainText());
        const TEditorProcessor& o = *other->EditorInfo();
        // The raw bytes can be compared because load() fills both font tables in the same order,
        // so equal indices mean equal formats. The two bytes after the text are compared as well.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(info().FormatBuffer()), info().TextLength() + 2),
                  QByteArray(reinterpret_cast<const char*>(o.FormatBuffer()), o.TextLength() + 2));
        EXPECT_EQ(info().eiSelecting, o.eiSelecting);
        if (o.eiSelecting) {
            // The ends are compared in order, since the two ways may leave the selection running
            // in opposite directions.
            EXPECT_EQ(std::min(info().eiSelStart, info().eiSelEnd), std::min(o.eiSelStart, o.eiSelEnd));
            EXPECT_EQ(std::max(info().eiSelStart, info().eiSelEnd), std::max(o.eiSelStart, o.eiSelEnd));
        }
        EXPECT_EQ(info().eiIndex, o.eiIndex);
        expectLinesWhole();
    }
}

TEST_F(CommandsTest, ReplaceWithCases)
{
    // The cases keep a pointer to this format, so it has to live as long as the table below.
    const TCharFormat big = bigFormat();
    struct Case {
        const char* name;
        const char* text;
        const char* fonts;
        std::uint32_t a, b; // a == b: no selection
        const char* with;
        const TCharFormat* format;
        const char* expectedText;
        const char* expectedFormats;
    };
    // New text takes the font of the character after the selection: replacing a in "abc" by "xy"
    // gives both letters the bold of b. If a paragraph break follows, the character before the
    // selection decides, so x in "ax" is bold like a.
    const Case cases[] = {
        {"nothing selected changes nothing", "abc", "000", 1, 1, "x", nullptr, "abc", ". . ."},
        {"the font of the character after the selection", "abc", "0b0", 0, 1, "xy", nullptr, "xybc", "B B B ."},
        {"before a paragraph break the font of the character before it", "ab\ncd", "b0 00", 1, 2, "x", nullptr,
         "ax\r\ncd", "B B / . ."},
        {"with a format", "abc", "000", 1, 2, "xy", &big, "axyc", ". 20 20 ."},
        {"empty text with a format changes the selection's format", "abc", "000", 0, 2, "", &big, "abc",
         "20 20 ."},
        {"empty text without a format deletes", "abc", "000", 0, 2, "", nullptr, "c", "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(QString::fromUtf8(c.text), QString::fromUtf8(c.fonts));
        if (c.a == c.b)
            ed->SetCaretIndex(c.a);
        else
            select(c.a, c.b);
        ed->ReplaceWith(QString::fromUtf8(c.with), c.format);
        EXPECT_EQ(ed->PlainText(), QString::fromUtf8(c.expectedText));
        EXPECT_EQ(formats(), QString::fromUtf8(c.expectedFormats));
        const auto n = std::uint32_t(QString::fromUtf8(c.with).size());
        // Without a selection, or with an empty replacement, there is no inserted text to select,
        // and only the text and formats are checked.
        if (n > 0 && c.a != c.b) {
            EXPECT_TRUE(info().eiSelecting);
            EXPECT_EQ(std::min(info().eiSelStart, info().eiSelEnd), c.a);
            EXPECT_EQ(std::max(info().eiSelStart, info().eiSelEnd), c.a + n);
        }
        expectLinesWhole();
    }
}

TEST_F(CommandsTest, ReplaceAllByFormat)
{
    // The blanks in the font string match neither code, so the blanks between the words are plain.
    // They separate the bold text into two runs, "ab" and "ef", which gives the count of 2 below.
    load(QStringLiteral("ab cd ef"), QStringLiteral("bb 00 bb"));
    // Nothing is marked here, so the byte is the plain table index of the bold entry and can be
    // passed as the font to search for.
    const std::uint8_t bold = info().FormatBuffer()[0];
    const TCharFormat big = bigFormat();
    // An empty search text with a replacement format: the runs of the bold entry.
    EXPECT_EQ(ed->ReplaceAll(QString(), bold, QString(), &big, 0), 2);
    EXPECT_EQ(formats(), QStringLiteral("20 20 . . . . 20 20"));
    EXPECT_EQ(ed->PlainText(), QStringLiteral("ab cd ef"));
    // Neither a text nor a font to look for: nothing matches, although a replacement format is
    // given.
    EXPECT_EQ(ed->ReplaceAll(QString(), -1, QString(), &big, 0), 0);
}

// ---- text and selection ----

TEST_F(CommandsTest, GetTextLimitsTheRange)
{
    load(QStringLiteral("abcdef"));
    // A length past the end is cut to the text, so (0, 100) gives all six letters. A negative
    // start is not moved to 0: (-1, 3) gives an empty string, as does a negative length.
    const std::tuple<std::int64_t, std::int64_t, const char*> cases[] = {
        {0, 6, "abcdef"}, {0, 100, "abcdef"}, {4, 2, "ef"}, {5, 1, "f"}, {2, 0, ""},
        {6, 1, ""},       {-1, 3, ""},        {1, -2, ""},  {0, 1, "a"},
    };
    for (auto [start, length, expected] : cases) {
        EXPECT_EQ(ed->GetText(start, length), QString::fromLatin1(expected)) << start << " " << length;
        EXPECT_EQ(ed->Characters().GetText(start, length), QString::fromLatin1(expected));
    }
}

TEST_F(CommandsTest, SelectAllAndThePasteboard)
{
    ed->Clear();
    ed->SelectAll();
    EXPECT_FALSE(info().eiSelecting);
    load(QStringLiteral("xin chào"));
    ed->SelectAll();
    EXPECT_TRUE(info().eiSelecting);
    EXPECT_EQ(ed->Characters().SelLength(), 8u);
    ed->EditCut();
    EXPECT_EQ(ed->PlainText(), QString());
    ed->EditPaste();
    EXPECT_EQ(ed->PlainText(), QStringLiteral("xin chào"));
    // Copying without a selection leaves the pasteboard as it was.
    ed->SetCaretIndex(0);
    // If this copy emptied the pasteboard, the next paste would add nothing; the doubled text
    // shows that it still holds what the cut put there.
    ed->EditCopy();
    ed->EditPaste();
    EXPECT_EQ(ed->PlainText(), QStringLiteral("xin chàoxin chào"));
    ed->SetCanModify(false);
    ed->EditPaste();
    EXPECT_EQ(ed->PlainText(), QStringLiteral("xin chàoxin chào"));
}

// The paste takes its own snapshot and drops only that one when nothing went in: the step
// before it can still be undone.
TEST_F(CommandsTest, AnEmptyPasteKeepsTheEarlierSnapshots)
{
    load(QStringLiteral("abc"));
    TUndoOperator& undo = *ed->UndoList();
    undo.Max = 5;
    undo.CreateUndo();
    ASSERT_EQ(undo.Count(), 1);
    // An empty pasteboard pastes nothing.
    ui::TClipboard::SetText(QString());
    ed->SetCaretIndex(3);
    ed->EditPaste();
    EXPECT_EQ(ed->PlainText(), QStringLiteral("abc"));
    // The count is 1 again after the paste: its own snapshot is gone and the one made above is
    // still there.
    EXPECT_EQ(undo.Count(), 1);
}

// ---- dialogs ----

TEST_F(CommandsTest, FontDialogSampleAndApply)
{
    struct Case {
        const char* text;
        std::uint32_t a, b;
        const char* sample;
    };
    // The sample is the selected text up to the first paragraph break. In "ab\n\ncd" the selection
    // from 1 to 4 covers b and one break, so the sample is "b"; a caret gives an empty one.
    const Case cases[] = {
        {"abc", 0, 3, "abc"}, {"ab\ncd", 0, 6, "ab"}, {"ab\ncd", 0, 4, "ab"}, {"ab\n\ncd", 1, 4, "b"},
        {"abc", 1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        load(QString::fromUtf8(c.text), QStringLiteral("bbbbbb"));
        if (c.a == c.b)
            ed->SetCaretIndex(c.a);
        else
            select(c.a, c.b);
        int shown = 0;
        // Stands in for the dialog and applies at once, before FormatFont() returns. It holds
        // references to shown and c of this round, so it must be replaced before a dialog is asked
        // for after the loop.
        ed->OnShowFontDialog = [&](TFormatEditor* sender, const TCharFormat& f, const QString& sample, bool,
                                   const TFormatEditor::TFontApply& apply) {
            ++shown;
            EXPECT_EQ(sender, ed);
            EXPECT_EQ(f.ftAttr & 1, 1);
            EXPECT_EQ(sample, QString::fromUtf8(c.sample));
            TCharFormat changed = f;
            changed.ftHeight = 9;
            apply(changed);
        };
        ed->FormatFont();
        EXPECT_EQ(shown, 1);
        // With a selection the new height goes to the selected characters; with a caret it goes to
        // the format for the next typed text.
        if (c.a != c.b)
            EXPECT_EQ(ed->SelFormat().ftHeight, 9);
        else
            EXPECT_EQ(ed->TypingFormat().ftHeight, 9);
    }
    // A document on a template opens no dialog.
    int shown = 0;
    ed->OnShowFontDialog = [&](TFormatEditor*, const TCharFormat&, const QString&, bool,
                               const TFormatEditor::TFontApply&) { ++shown; };
    ed->SetDocumentType(TEditorDocumentType::dtUseTemplate);
    ed->FormatFont();
    EXPECT_EQ(shown, 0);
    ed->SetDocumentType(TEditorDocumentType::dtNormal);
    // Entry 99 is not in the table, so no dialog opens. Entry 0 below is, and the count of 1 also
    // shows that the handler was still in place.
    ed->ModifyFontFormat(99);
    EXPECT_EQ(shown, 0);
    ed->ModifyFontFormat(0);
    EXPECT_EQ(shown, 1);
}

TEST_F(CommandsTest, ParagraphAndFormatsDialogs)
{
    load(QStringLiteral("abc\ndef"));
    ed->SetCaretIndex(5);
    TFormatEditor::TParaApply apply;
    // The value 9 is not an alignment the editor accepts, so the 0 expected below can only come
    // from the handler.
    std::uint8_t openedWith = 9;
    ed->OnShowParaDialog = [&](TFormatEditor*, const TParaFormat&, std::uint8_t alignment,
                               TFormatEditor::TParaApply a) {
        openedWith = alignment;
        // The apply function is kept and called after FormatPara() has returned, as a dialog that
        // stays open would do.
        apply = std::move(a);
    };
    ed->FormatPara();
    ASSERT_TRUE(apply);
    EXPECT_EQ(openedWith, 0);
    TParaFormat f = TParagraphItem::DefaultFormat();
    f.ptBefore = 12;
    apply(f, 2);
    TEditorParagraphs& p = *info().eiParas;
    EXPECT_EQ(p.GetParaAlign(5), 2);
    EXPECT_EQ(p.GetFormatItem(p.GetParaAttr(5))->Format().ptBefore, 12);
    EXPECT_EQ(p.GetParaAlign(0), 0);
    expectLinesWhole();

    // The review dialog: apply of a paragraph format (256 on) and of a character format.
    TFormatEditor::TFormatsEvent event;
    ed->OnShowFormatsDialog = [&](TFormatEditor*, TFormatEditor::TFormatsEvent e) { event = std::move(e); };
    ed->SetCanModify(false);
    ed->ModifyFormat();
    EXPECT_FALSE(event);
    ed->SetCanModify(true);
    ed->ModifyFormat();
    ASSERT_TRUE(event);
    // The caret moves after the event was handed out, and the format then goes to the first
    // paragraph: the event works on the caret or selection at the time it is called.
    ed->SetCaretIndex(0);
    // Numbers from 256 on mean paragraph formats, with 256 taken off to get the table index;
    // smaller ones are entries of the font table, as in the call with bold below.
    event(2, 256 + p.GetParaAttr(5));
    EXPECT_EQ(p.GetFormatItem(p.GetParaAttr(0))->Format().ptBefore, 12);
    const TCharFormat b = boldFormat();
    const int bold = ed->AddFontFormat(&b);
    select(0, 2);
    event(2, bold);
    EXPECT_EQ(formats(), QStringLiteral("B B . / . . ."));
    event(3, 0);
    EXPECT_EQ(ed->TypingFontID(), -1);
    // The dialog outliving the control applies nothing.
    form.reset();
    apply(f, 1);
    event(2, 0);
}

} // namespace
} // namespace lumora::editor::test
namespace lumora::editor::test {
namespace {

// A replace-all in a long document lays out only the paragraphs that held a hit, and the view
// stays where it was scrolled to.
TEST_F(CommandsTest, ReplaceAllLaysOutOnlyTheParagraphsWithHits)
{
    // Every sixth of the 300 paragraphs starts with "apple", from 0 to 294, which makes the 50
    // hits expected below. The rest of each line is long enough to make wrapping matter.
    QString text;
    for (int i = 0; i < 300; ++i)
        text += (i ? QStringLiteral("\n") : QString()) + (i % 6 == 0 ? QStringLiteral("apple") : QStringLiteral("house")) +
                QStringLiteral(": từ số %1, nghĩa là một danh từ thường gặp trong bài học hằng ngày.").arg(i);
    load(text);
    const int count = lines().Count();
    ed->ScrollTo(ed->MaxVScroll() / 2);
    const std::int32_t origin = ed->OriginY();
    const int top = lines().TopLine();
    ASSERT_GT(top, 0);
    const std::int64_t relaid = ed->RelaidLines(), whole = ed->FullLayouts();
    // The replacement starts at the caret, so the caret goes to the top to reach every hit. Moving
    // it may scroll the view, which is why the earlier origin is set again before the replacement.
    ed->SetCaretIndex(0);
    info().eiSelecting = false;
    ed->ScrollTo(origin);
    EXPECT_EQ(ed->ReplaceAll(QStringLiteral("apple"), -1, QStringLiteral("grapefruit"), nullptr, 0), 50);
    expectLinesWhole();
    EXPECT_EQ(ed->FullLayouts(), whole);
    // Allows each of the 50 paragraphs the average number of lines and two more. With 600 lines in
    // all, for example, the limit would be 50 * (2 + 2) = 200, well below laying out the whole
    // document.
    EXPECT_LE(ed->RelaidLines() - relaid, 50 * (count / 300 + 2));
    // The top line is the one at the view's origin.
    EXPECT_EQ(lines().TopLine(), lines().GetLineAtAbsPos(ed->OriginY() + 1));
    EXPECT_EQ(ed->PlainText().count(QStringLiteral("grapefruit")), 50);
    // It paints what a whole layout of the same text paints.
    const QImage painted = ed->Bitmap().copy();
    ed->Refresh();
    EXPECT_TRUE(painted == ed->Bitmap());
}

} // namespace
} // namespace lumora::editor::test
