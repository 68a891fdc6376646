// The character and paragraph facades of the editing control.
#include "format_editor_fixture.h"

#include "editor/document_facades.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_paras.h"

namespace lumora::editor::test {
namespace {

// Shorthands for the two facades of the fixture's editor, plus a loader for plain text.
class FacadesTest : public FormatEditorTest {
protected:
    TDocumentCharacters& chars() { return ed->Characters(); }
    TDocumentParagraphs& paras() { return ed->Paragraphs(); }
    // Rebuilds the document from text with \n between paragraphs and leaves the caret at 0. Each
    // break takes two positions, CR and LF, so indexes after it are one higher per break than in
    // the string passed in.
    void load(const QString& text)
    {
        ed->Clear();
        const QStringList parts = text.split(u'\n');
        // The break goes in before each part but the first, so n parts give n - 1 breaks. Empty
        // parts stay and become empty paragraphs.
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                ed->AppendParaBreakFormat(0, 0);
            ed->AppendFormatText(parts.at(i), 0);
        }
        ed->Refresh();
        ed->SetCaretIndex(0);
    }
};

// Pins the default character and paragraph formats field by field. Both come from static calls, so
// the text in the editor plays no part.
TEST_F(FacadesTest, DefaultFormats)
{
    const TCharFormat c = TDocumentCharacters::DefaultFormat();
    EXPECT_EQ(c.FaceName(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(c.ftHeight, 11);
    EXPECT_EQ(c.ftShadColor, 0xC0C0C0u);
    EXPECT_EQ(c.ftScale, 100);
    // Joining the fields with OR gives 0 only if each of them is 0.
    EXPECT_EQ(c.ftAttr | c.ftColor | c.ftShadow | c.ftScript | c.ftUnderline | c.ftStrikethrough, 0u);

    const TParaFormat p = TDocumentParagraphs::DefaultFormat();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p.ptBorder.Edge(i), (TBorderEdge{0, 2.0, 0}));
    EXPECT_EQ(p.ptShading, 0xFFFFFFu);
    // Samples the tab table at its start, middle and index 50: tabs stand 0.5 apart, so tab 50 is
    // at 25.0.
    for (int i : {0, 1, 25, 50})
        EXPECT_EQ(p.ptTabs[std::size_t(i)], (TTab{i * 0.5, 0, 0, 1})) << i;
    EXPECT_EQ(p.ptBullet.FaceName(), QStringLiteral("Symbol"));
    EXPECT_EQ(p.ptBullet.blChar, 183);
    EXPECT_EQ(p.ptBullet.blHanging, 1);
    EXPECT_EQ(p.ptBullet.blIndent, 0.3);
    EXPECT_EQ(p.ptBullet.blPresent, 0);
    EXPECT_EQ(p.ptIndent, TIndent());
    EXPECT_EQ(p.ptLineSpacing, 0u);
}

TEST_F(FacadesTest, CharactersReadAndWrite)
{
    // Positions: h 0, ọ 1, c 2, CR 3, LF 4, b 5, à 6, i 7, and 8 is the end.
    load(QStringLiteral("học\nbài"));
    struct Case {
        std::int64_t index;
        QChar put;
        const char* after;
    };
    // The cases build on each other: the first turns ọ into o, and the later texts keep that
    // change. Refused writes repeat the text before them, and the lone surrogate 0xD83D is refused
    // because it is half of a pair.
    const Case cases[] = {
        {1, u'o', "hoc\r\nbài"},       // a letter
        {3, u'x', "hoc\r\nbài"},       // the CR is not replaced
        {0, u'\r', "hoc\r\nbài"},      // nor by a break
        {8, u'x', "hoc\r\nbài"},       // the end
        {-1, u'x', "hoc\r\nbài"},      // before the text
        {7, QChar(0xD83D), "hoc\r\nbài"}, // half a character
        {7, u'ì', "hoc\r\nbàì"},
    };
    for (const Case& c : cases) {
        chars().SetCharacter(c.index, c.put);
        EXPECT_EQ(ed->PlainText(), QString::fromUtf8(c.after)) << c.index;
        // After an edit the rows kept by the editor have to equal those of a full layout.
        EXPECT_EQ(rows(), fullLayoutRows());
    }
    EXPECT_EQ(chars().Character(0), QChar(u'h'));
    // Reading at the end or before the text gives a null character.
    EXPECT_EQ(chars().Character(8), QChar(0));
    EXPECT_EQ(chars().Character(-3), QChar(0));
    EXPECT_EQ(chars().Count(), 8u);
    // Index 6 lies inside the second word; the whole word comes back, with the ì written by the
    // last case.
    EXPECT_EQ(chars().Words(6), QStringLiteral("bàì"));
}

TEST_F(FacadesTest, SelectionAndStyles)
{
    load(QStringLiteral("xin chào bạn"));
    EXPECT_EQ(chars().SelStart(), 0u);
    EXPECT_EQ(chars().SelLength(), 0u);
    // Positions 4 to 7 are the word "chào"; the styles set below apply to this selection.
    chars().SetSelStart(4);
    chars().SetSelLength(4);
    EXPECT_EQ(chars().SelStart(), 4u);
    EXPECT_EQ(chars().SelLength(), 4u);
    chars().SetBold(true);
    chars().SetFontSize(18);
    chars().SetColor(0x0000FF);
    chars().SetFontName(QStringLiteral("Arial"));
    EXPECT_TRUE(chars().Bold());
    EXPECT_FALSE(chars().Italic());
    EXPECT_EQ(chars().FontSize(), 18);
    EXPECT_EQ(chars().Color(), 0x0000FFu);
    EXPECT_EQ(chars().FontName(), QStringLiteral("Arial"));
    const std::uint8_t id = chars().SelFormatID();
    EXPECT_EQ(chars().Formats(id).ftHeight, 18);
    EXPECT_NE(chars().FontItem(id), nullptr);
    // An id with no format behind it gives null.
    EXPECT_EQ(chars().FontItem(999), nullptr);
    // A marked character still names its format.
    chars().Mark(5, 5);
    EXPECT_EQ(chars().SelFormatID(), id);
    // Position 5 lies in the selected word. The mask drops the top bit of its format byte, and the
    // remaining seven bits are the format id.
    EXPECT_EQ(info().FormatBuffer()[5] & 0x7F, id);
    chars().ClearMarks();
    // Underline through the facade; the first character not selected stays plain.
    chars().SetUnderline(true);
    EXPECT_TRUE(chars().Underline());
    // A length of 0 ends the selection.
    chars().SetSelLength(0);
    EXPECT_FALSE(info().eiSelecting);
    // Moves to the first word, which was never selected, so the bold set above must not show
    // there.
    chars().SetSelStart(0);
    EXPECT_FALSE(chars().Bold());
    EXPECT_EQ(chars().FormatCount(), info().eiFonts->Count());
}

TEST_F(FacadesTest, InsertMoveAndDelete)
{
    load(QStringLiteral("abc"));
    // Needed because load leaves the caret at 0; without it the text would go in front of "abc".
    chars().EndOfDoc(false);
    chars().InsertText(QStringLiteral(" đẹp"));
    chars().InsertText(QString());
    EXPECT_EQ(ed->PlainText(), QStringLiteral("abc đẹp"));
    chars().InsertParagraph();
    chars().InsertFormatText(QStringLiteral("xy"), 0);
    EXPECT_EQ(ed->PlainText(), QStringLiteral("abc đẹp\r\nxy"));
    chars().StartOfDoc(false);
    // The second argument extends the selection, here over "ab"; the later move passes false there
    // and drops it.
    chars().MoveRight(2, true, false);
    EXPECT_EQ(chars().SelLength(), 2u);
    EXPECT_EQ(chars().GetText(chars().SelStart(), chars().SelLength()), QStringLiteral("ab"));
    chars().MoveRight(1, false, true);
    EXPECT_FALSE(info().eiSelecting);
    // Removes the four characters "abc " at the start.
    chars().Delete(0, 4);
    EXPECT_EQ(ed->PlainText(), QStringLiteral("đẹp\r\nxy"));
    chars().EndOfDoc(false);
    chars().MoveLeft(2, false, false);
    // The text is now "đẹp", CR, LF, "xy", seven positions long; two back from the end is 5, just
    // before the x.
    EXPECT_EQ(ed->CaretIndex(), 5u);
    chars().DeleteKey(true); // the pasteboard variant deletes nothing
    EXPECT_EQ(ed->PlainText(), QStringLiteral("đẹp\r\nxy"));
    chars().DeleteKey(false);
    EXPECT_EQ(ed->PlainText(), QStringLiteral("đẹp\r\ny"));
    EXPECT_EQ(rows(), fullLayoutRows());
}

TEST_F(FacadesTest, Paragraphs)
{
    load(QStringLiteral("one\ntwo\nthree"));
    TParaFormat f = TDocumentParagraphs::DefaultFormat();
    f.ptShading = 0x00FF00;
    const int green = paras().AddFormat(f);
    ASSERT_GT(green, 0);
    // "one" and its CR LF take positions 0 to 4, so 5 is the start of "two".
    ed->SetCaretIndex(5);
    paras().ApplyParaFormat(green);
    EXPECT_EQ(paras().FormatID(), green);
    EXPECT_EQ(paras().ParaColors(green), 0x00FF00u);
    // Recolours by value: the format that was shaded 0x00FF00 now has 0x0000FF, under the same id.
    paras().ChangeColors(0x00FF00, 0x0000FF);
    EXPECT_EQ(paras().Paragraphs(green).ptShading, 0x0000FFu);
    paras().SetParaColors(green, 0x123456);
    EXPECT_EQ(paras().Format().ptShading, 0x123456u);
    EXPECT_EQ(paras().ParaItem(99), nullptr);
    // Writing the format applies it with its alignment.
    TParaFormat centred = paras().Format();
    centred.ptAlign = 1;
    centred.ptBefore = 4;
    paras().SetFormat(centred);
    EXPECT_EQ(info().eiParas->GetParaAlign(5), 1);
    EXPECT_EQ(paras().Format().ptBefore, 4);
    // The first paragraph keeps its alignment; only the one with the caret was written.
    EXPECT_EQ(info().eiParas->GetParaAlign(0), 0);
    const int count = paras().FormatCount();
    // Removes the paragraphs that use this format, which is "two" alone, together with its break.
    // The format itself stays in the table, so the count does not change.
    paras().DeleteParagraphs(std::uint8_t(paras().FormatID()));
    EXPECT_EQ(ed->PlainText(), QStringLiteral("one\r\nthree"));
    EXPECT_EQ(paras().FormatCount(), count);
    EXPECT_EQ(rows(), fullLayoutRows());
}

// Four breaks between the letters make three empty paragraphs in a row; one of them remains.
TEST_F(FacadesTest, DoubleEmptyParagraphsGo)
{
    load(QStringLiteral("a\n\n\n\nb"));
    paras().DeleteDoubleSpaceParagraphs();
    EXPECT_EQ(ed->PlainText(), QStringLiteral("a\r\n\r\nb"));
    EXPECT_EQ(rows(), fullLayoutRows());
}

} // namespace
} // namespace lumora::editor::test
