// The "~" markup text: markup read into a document, a document written as markup, and the
// editing control's exchange of both.
#include "editor/markup_text.h"

#include "base/core/general_types.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/objects.h"
#include "equation/equation.h"
#include "format_editor_fixture.h"

namespace lumora::editor::test {
namespace {

using base::RGB;

// A run of the document as the tests write it: "text" in the typing format, "[B:text]" with
// the changes from it (B bold, I italic, U underline, Y Symbol, ^ superscript, _ subscript,
// #RRGGBB colour), "|" a paragraph break, "{E}" an equation object.
QString runFormat(const TCharFormat& f, const TCharFormat& typing)
{
    QString tags;
    if (f.ftAttr & 1)
        tags += u'B';
    if (f.ftAttr & 2)
        tags += u'I';
    if (f.ftUnderline)
        tags += u'U';
    if (f.FaceName() == QLatin1String("Symbol"))
        tags += u'Y';
    if (f.ftScript > 0)
        tags += u'^';
    if (f.ftScript < 0)
        tags += u'_';
    if (f.ftColor != typing.ftColor)
        tags += u'#' + base::ColorToText(f.ftColor);
    return tags;
}

QString wrap(const QString& tags, const QString& text) { return tags.isEmpty() ? text : u'[' + tags + u':' + text + u']'; }

QString describePieces(const std::vector<TMarkupPiece>& pieces, const TCharFormat& typing)
{
    QString s;
    for (const TMarkupPiece& p : pieces) {
        switch (p.Kind) {
        case TMarkupPiece::mpText: s += wrap(runFormat(p.Format, typing), p.Text); break;
        case TMarkupPiece::mpBreak: s += u'|'; break;
        case TMarkupPiece::mpEquation: s += wrap(runFormat(p.Format, typing), QStringLiteral("{E:") + p.Text + u'}'); break;
        }
    }
    return s;
}

QString describeDocument(const TEditorInfo& info, const TCharFormat& typing)
{
    QString s;
    const std::uint32_t n = info.TextLength();
    std::uint32_t i = 0;
    while (i < n) {
        const char16_t c = info.TextBuffer()[i];
        if (c == u'\r') {
            s += u'|';
            i += 2;
            continue;
        }
        if (c == 1) {
            const TObjectItem* o = info.eiObjects->Find(info.FormatBuffer()[i]);
            s += o && o->Info.oiStyle == osEquation ? QStringLiteral("{E}") : QStringLiteral("{?}");
            ++i;
            continue;
        }
        const std::uint8_t byte = info.FormatBuffer()[i];
        std::uint32_t j = i;
        while (j < n && info.FormatBuffer()[j] == byte && info.TextBuffer()[j] != u'\r' && info.TextBuffer()[j] != 1)
            ++j;
        const TFontItem* f = info.eiFonts->GetFormatItem(byte & 0x7F);
        const QString text(reinterpret_cast<const QChar*>(info.TextBuffer() + i), qsizetype(j - i));
        s += f ? wrap(runFormat(f->Format(), typing), text) : QStringLiteral("[?:") + text + u']';
        i = j;
    }
    return s;
}

// A one-element equation in its text form: the row count, then a text element "x".
QString equationX()
{
    return QStringLiteral("001100110011001000100011x");
}

TCharFormat typingFormat(std::uint32_t colour = 0)
{
    TCharFormat f = TAbstractFormatEditor::DefaultFontFormat();
    f.ftColor = colour;
    return f;
}

TEST(MarkupText, ReadsCodesIntoRuns)
{
    const struct Case {
        QString markup;
        QString pieces;
    } cases[] = {
        {QStringLiteral("x~By~Bz"), "x[B:y]z"},
        {QStringLiteral("~bbold~B ~Iitalic~i ~Uunder~u"), "[B:bold] [I:italic] [U:under]"},
        {QStringLiteral("H~_2~0O và x~-2"), "H[_:2]O và x[^:2]"},
        {QStringLiteral("~C0000FFxanh~C000000 đen"), "[#0000FF:xanh] đen"},
        {QStringLiteral("~cff0000đỏ"), "[#FF0000:đỏ]"},
        {QStringLiteral("~Ya~yb"), "[Y:a]b"},
        {QStringLiteral("a~/b~\\c"), "a~/b~\\c"},
        {QStringLiteral("50~%~"), "50~%"},
        {QStringLiteral("a~\r\nb~\x01" "c~\td"), "a|bc~\td"},   // a break after "~" is still a break
        {QStringLiteral("one\r\ntwo\r\n"), "one|two|"},
        {QStringLiteral("one\rtwo\r"), "one|two|"},       // a lone CR keeps the next character
        {QStringLiteral("a\nb\x01" "c\x02"), "abc"},        // LF and control characters are not text
        {QStringLiteral("a\tb"), "a\tb"},
        {QStringLiteral("kết~"), "kết"},                   // a final "~" is a cut-off code
        {QStringLiteral("x~C12"), "x"},                   // a colour without its six digits
        {QStringLiteral("x~C12345"), "x"},
        {QStringLiteral("x~"), "x"},
        {QStringLiteral("~B"), ""},
        {QString(), ""},
        {QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("~Bcd"), "ab"},
        {QStringLiteral("a~E") + equationX() + QStringLiteral("~eb"), "a{E:001100110011001000100011x}b"},
        {QStringLiteral("~B~E12~3~e~B"), "[B:{E:123}]"},   // a "~" inside an equation is dropped
        {QStringLiteral("~E12"), "{E:12}"},                // an equation running to the end
        {QStringLiteral("~E") + QChar(0x2018) + QChar(0x0141) + QStringLiteral("~e"),
         QStringLiteral("{E:") + QChar(0x2018) + QChar(0x41) + u'}'},
    };
    const TCharFormat typing = typingFormat();
    for (const Case& c : cases)
        EXPECT_EQ(describePieces(ReadMarkupText(c.markup, typing), typing), c.pieces)
            << c.markup.toStdString();
}

TEST(MarkupText, TheBaseFormatKeepsOnlyFaceSizeAndColour)
{
    TCharFormat typing = typingFormat(RGB(0, 0, 200));
    typing.SetFaceName(QStringLiteral("Arial"));
    typing.ftHeight = 14;
    typing.ftAttr = 3;
    typing.ftUnderline = 1;
    typing.ftShadow = 2;
    const TCharFormat w = MarkupBaseFormat(typing);
    EXPECT_EQ(w.FaceName(), QStringLiteral("Arial"));
    EXPECT_EQ(w.ftHeight, 14);
    EXPECT_EQ(w.ftColor, RGB(0, 0, 200));
    EXPECT_EQ(w.ftAttr, 0);
    EXPECT_EQ(w.ftUnderline, 0);
    EXPECT_EQ(w.ftShadow, 0);
    EXPECT_EQ(w.ftScale, 100);
    // "~C000000" is colour 0 even where the typing colour is another; "~U" takes the colour.
    const auto pieces = ReadMarkupText(QStringLiteral("~C000000~Ux"), typing);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].Format.ftColor, 0u);
    EXPECT_EQ(pieces[0].Format.ftUnderlineColor, 0u);
}

class MarkupEditorTest : public FormatEditorTest {
protected:
    QString document() { return describeDocument(info(), ed->TypingFormat()); }
    // A document of runs in the given formats, one paragraph per entry of paras.
    void build(const std::vector<std::vector<std::pair<QString, TCharFormat>>>& paras)
    {
        ed->Clear();
        for (std::size_t p = 0; p < paras.size(); ++p) {
            if (p > 0)
                ed->AppendParaBreakFormat(0, 0);
            for (const auto& [text, format] : paras[p])
                ed->AppendFormatText(text, std::uint8_t(ed->AddFontFormat(&format)));
        }
        ed->Refresh();
        // The typing format follows the caret; the codes are written relative to it.
        ed->SetTypingFormat(typingFormat());
    }
};

TEST_F(MarkupEditorTest, MarkupBecomesTheDocument)
{
    const struct Case {
        QString markup;
        const char* document;
        int fonts; // the formats used, and the default entry the typing format is not
    } cases[] = {
        {QStringLiteral("x~By~Bz"), "x[B:y]z", 2 + 1},
        {QStringLiteral("Học ~Benglish~B mỗi ngày.\r\n~Iapple~I: quả táo"), "Học [B:english] mỗi ngày.|[I:apple]: quả táo", 3 + 1},
        {QStringLiteral("~C0000FFblue~C000000 black"), "[#0000FF:blue] black", 2 + 1},
        {QStringLiteral("a~/b~\\c"), "a~/b~\\c", 1 + 1},
        {QStringLiteral("cuối câu~"), "cuối câu", 1 + 1},
        {QStringLiteral("màu ~C00F"), "màu ", 1 + 1},
        {QStringLiteral("dòng\r"), "dòng|", 1 + 1},
        {QStringLiteral("a~E") + equationX() + QStringLiteral("~e b"), "a{E} b", 1 + 1},
        {QStringLiteral("a~E999~eb"), "ab", 1 + 1}, // an equation text that reads as nothing
        {QString(), "", 1 + 1},
    };
    for (const Case& c : cases) {
        ed->SetContentFromText(c.markup);
        EXPECT_EQ(document(), QString::fromUtf8(c.document)) << c.markup.toStdString();
        EXPECT_EQ(info().eiFonts->Count(), c.fonts) << c.markup.toStdString();
        EXPECT_EQ(ed->CaretIndex(), info().TextLength());
    }
    ed->SetIsModified(false);
    ed->SetContentFromText(QStringLiteral("x"));
    EXPECT_TRUE(ed->IsModified());
}

TEST_F(MarkupEditorTest, AFullFormatTableNeverGetsAByteItCannotName)
{
    // 140 colours: the table holds at most 128 formats, the later runs stay in the last one.
    QString markup;
    for (int i = 1; i <= 140; ++i)
        markup += QStringLiteral("~C%1x").arg(i, 6, 16, QChar(u'0'));
    ed->SetContentFromText(markup);
    EXPECT_EQ(info().eiFonts->Count(), kMaxFormats);
    EXPECT_EQ(CheckWellFormed(info()), QString());
    EXPECT_EQ(ed->PlainText(), QString(140, u'x'));
    EXPECT_EQ(info().FormatBuffer()[139], info().FormatBuffer()[126]);
}

TEST_F(MarkupEditorTest, TheDocumentBecomesMarkup)
{
    TCharFormat plain = typingFormat(), boldRed = plain, italic = plain, under = plain, sym = plain, sup = plain;
    boldRed.ftAttr = 1;
    boldRed.ftColor = RGB(255, 0, 0);
    italic.ftAttr = 2;
    under.ftUnderline = 1;
    sym.SetFaceName(QStringLiteral("Symbol"));
    sup.ftScript = 1;
    const struct Case {
        std::vector<std::vector<std::pair<QString, TCharFormat>>> paras;
        QString markup;
    } cases[] = {
        {{}, QString()},
        {{{{QStringLiteral("Xin chào"), plain}}, {{QStringLiteral("bạn"), plain}}}, QStringLiteral("Xin chào\r\nbạn")},
        // The example of a bold red character: the codes return before the break.
        {{{{QStringLiteral("a"), plain}, {QStringLiteral("b"), boldRed}}, {{QStringLiteral("c"), plain}}},
         QStringLiteral("a~CFF0000~Bb~C000000~B\r\nc")},
        {{{{QStringLiteral("from "), plain}, {QStringLiteral("word"), italic}}}, QStringLiteral("from ~Iword")},
        {{{{QStringLiteral("u"), under}, {QStringLiteral("p"), sym}, {QStringLiteral("2"), sup}}},
         QStringLiteral("~Uu~U~Yp~-~Y2")},
        {{{{QStringLiteral("a~b"), plain}}}, QStringLiteral("a~b")}, // a "~" is written as it stands
        // A backslash keeps its format: no codes inside a "~\" pair.
        {{{{QStringLiteral("x"), plain}, {QStringLiteral("a~\\b"), boldRed}}}, QStringLiteral("x~CFF0000~Ba~\\b")},
    };
    for (const Case& c : cases) {
        build(c.paras);
        EXPECT_EQ(ed->GetTextContent(), c.markup) << c.markup.toStdString();
    }
}

TEST_F(MarkupEditorTest, EquationsAreWrittenAndPicturesAreNot)
{
    ed->SetContentFromText(QStringLiteral("x = ~E") + equationX() + QStringLiteral("~e"));
    ASSERT_EQ(info().eiObjects->Count(), 1);
    const QString markup = ed->GetTextContent();
    EXPECT_TRUE(markup.startsWith(QStringLiteral("x = ~E"))) << markup.toStdString();
    EXPECT_TRUE(markup.endsWith(QStringLiteral("~e")));
    info().eiIndex = info().TextLength();
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ed->AppendImageFromBitmap(image);
    ed->Refresh();
    EXPECT_EQ(ed->GetTextContent(), markup);
    // Read back, the equation is the same equation.
    const QString again = ed->GetTextContent();
    ed->SetContentFromText(again);
    EXPECT_EQ(ed->GetTextContent(), again);
}

TEST_F(MarkupEditorTest, MarkupOfTheEditorsOwnFormatsReadsBackTheSame)
{
    const QString texts[] = {
        QStringLiteral("~Bapple~B: quả táo\r\n~Ihouse~I: ngôi nhà"),
        QStringLiteral("H~_2~0O, E = mc~-2~0\r\n~C0000FFxanh~C000000 ~Uđỏ~U ~Yabc"),
        QStringLiteral("~B~Itiêu đề~B~I\r\n\r\n\tthụt lề"),
    };
    for (const QString& t : texts) {
        ed->SetContentFromText(t);
        EXPECT_EQ(ed->GetTextContent(), t) << t.toStdString();
    }
}

TEST_F(MarkupEditorTest, TheTypingColourIsTheMarkupsDefaultColour)
{
    TCharFormat blue = typingFormat(RGB(0, 0, 255));
    ed->SetTypingFormat(blue);
    ed->SetContentFromText(QStringLiteral("xanh ~CFF0000đỏ~C000000 đen"));
    // Colour 0 is written as the default colour's code only where it is the typing colour.
    EXPECT_EQ(ed->GetTextContent(), QStringLiteral("xanh ~CFF0000đỏ~C000000 đen"));
    EXPECT_EQ(ed->TypingFormat().ftColor, RGB(0, 0, 255));
}

} // namespace
} // namespace lumora::editor::test
