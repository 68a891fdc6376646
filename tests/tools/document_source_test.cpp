// The tagged-text source of documents (tools/document_source.h), which the document tool and
// the request documents of the sample exercises are built with.

#include "../../tools/document_source.h"

#include "editor/model/hyperlinks.h"
#include "editor/model/objects.h"

#include <gtest/gtest.h>

namespace lumora::tools {
namespace {

// Builds a block from tagged lines and loads it with the editor's own loader, so the builder and
// the loader are checked against each other.
TEST(DocumentSource, FormatsAndParagraphsReadBack)
{
    const QStringList lines = {
        u"## a comment"_qs,
        u"#font Arial|12|bi|FF0000"_qs,
        u"#para 4|6"_qs,
        u"<f1>Chọn đáp án đúng<p1:1>"_qs,
        u"Plain </>text<\\>"_qs,
        QString(),
        QString(),
    };
    QString error;
    std::uint32_t characters = 0;
    // The second argument is the number that the first line has in error messages, and the last
    // one receives the length of the finished text.
    const QByteArray block = BuildDocumentBlock(lines, 1, error, &characters);
    ASSERT_FALSE(block.isEmpty()) << error.toStdString();
    editor::TFixedMetricsFontEngine engine;
    editor::TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    ASSERT_TRUE(editor::LoadData(info, block));
    EXPECT_EQ(info.TextLength(), characters);
    // Tags and declarations leave nothing in the text, and "</>" and "<\>" become angle brackets.
    // The length is 16 characters, 2 for the break and 12 for the second paragraph, 30 in all,
    // with no break at the end.
    EXPECT_EQ(info.eiBuffers->Text().left(qsizetype(characters)), u"Chọn đáp án đúng\r\nPlain <text>"_qs)
        << "blank lines at the end make no paragraphs";
    // Format 0 exists without being declared, so the one #font line makes two and becomes number
    // 1. The paragraph formats count in the same way.
    ASSERT_EQ(info.eiFonts->Count(), 2);
    const editor::TCharFormat f = info.eiFonts->GetFormatItem(1)->Format();
    EXPECT_EQ(f.ftHeight, 12);
    EXPECT_EQ(f.ftAttr & 3, 3) << "bold and italic";
    // The source writes red first, as FF0000, while the stored number has red in its lowest byte,
    // so the bytes are turned round on the way.
    EXPECT_EQ(f.ftColor, 0x0000FFu) << "red in the low byte";
    EXPECT_EQ(info.eiBuffers->FormatBuffer()[0], 1);
    EXPECT_EQ(info.eiParas->Count(), 2);
}

// A #default line replaces format 0 instead of adding a format, so one #default and one #font
// still make two.
TEST(DocumentSource, TheDefaultFormatTakesItsFontAndReadsBack)
{
    QString error;
    const QByteArray block = BuildDocumentBlock(
        {u"#default Segoe UI|11|-|202020"_qs, u"#font Segoe UI|11|b|202020"_qs, u"xin chào <f1>hello"_qs}, 1, error);
    ASSERT_FALSE(block.isEmpty()) << error.toStdString();
    editor::TFixedMetricsFontEngine engine;
    editor::TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    ASSERT_TRUE(editor::LoadData(info, block));
    ASSERT_EQ(info.eiFonts->Count(), 2) << "the bold format differs from the default only by its style";
    const editor::TCharFormat f = info.eiFonts->GetFormatItem(0)->Format();
    EXPECT_EQ(f.FaceName(), u"Segoe UI"_qs);
    EXPECT_EQ(f.ftHeight, 11);
    EXPECT_EQ(f.ftColor, 0x202020u);
    // Text before the first tag takes format 0.
    EXPECT_EQ(info.eiBuffers->FormatBuffer()[0], 0);
}

// A bad source gives an empty block and a message with the line and the reason. Repeated formats
// are refused too, and #default has to come before the #font lines.
TEST(DocumentSource, ABadSourceLineIsNamed)
{
    const struct {
        QStringList lines;
        const char* error;
    } cases[] = {
        {{u"<f1>x"_qs}, "line 10: character format not declared"},
        {{u"#font Arial|12|-|FF0000"_qs, u"x<p1:0>"_qs}, "line 11: paragraph format not declared"},
        {{u"#font Arial|0|-|FF0000"_qs}, "line 10: bad #font line"},
        {{u"#font Arial|12|x|FF0000"_qs}, "line 10: bad #font line"},
        {{u"ok"_qs, u"#para 1"_qs}, "line 11: bad #para line"},
        {{u"#para 2|0"_qs, u"#para 2|0"_qs}, "line 11: the same as an earlier paragraph format"},
        {{u"#font Arial|12|-|FF0000"_qs, u"#font Arial|12|-|FF0000"_qs}, "line 11: the same as an earlier character format"},
        {{u"#default Arial|12|-|FF00"_qs}, "line 10: bad #default line (it comes before the #font lines)"},
        {{u"#font Arial|12|-|FF0000"_qs, u"#default Arial|12|-|000000"_qs},
         "line 11: bad #default line (it comes before the #font lines)"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_TRUE(BuildDocumentBlock(c.lines, 10, error).isEmpty()) << c.error;
        EXPECT_EQ(error.toStdString(), c.error);
    }
}

// Anchors and links are stored differently. An <obj> puts one placeholder character into the text,
// while a <link> adds no character and only records the range it covers.
TEST(DocumentSource, AnchorsAndLinksReadBack)
{
    const QStringList lines = {
        u"<obj A>Xem <link 7b>bài 7</link>.<p0:0>"_qs,
        u"</>x<\\> <obj B><link 12>12</link>"_qs,
        u"<link line|3>Linh:</link> Hello."_qs,
    };
    QString error;
    const QByteArray block = BuildDocumentBlock(lines, 1, error);
    ASSERT_FALSE(block.isEmpty()) << error.toStdString();
    editor::TFixedMetricsFontEngine engine;
    editor::TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    ASSERT_TRUE(editor::LoadData(info, block));
    const QString text = info.eiBuffers->Text().left(qsizetype(info.TextLength()));
    ASSERT_EQ(info.eiObjects->Count(), 2);
    const char* ids[] = {"A", "B"};
    for (int i = 0; i < 2; ++i) {
        const editor::TObjectItem& o = *info.eiObjects->List[std::size_t(i)];
        EXPECT_EQ(o.Info.oiIDText, QByteArray(ids[i]));
        // Placeholders are the character U+0001. The first stands at index 0, because the text
        // opens with <obj A>, so a search from index 1 finds the second.
        const qsizetype at = text.indexOf(QChar(1), i == 0 ? 0 : 1);
        ASSERT_GE(at, 0);
        // At a placeholder the format buffer holds the object's Id, not the number of a character
        // format.
        EXPECT_EQ(info.eiBuffers->FormatBuffer()[at], o.Id()) << "the placeholder names its object";
    }
    ASSERT_EQ(info.eiLinks->Count(), 3);
    const struct {
        const char* text;
        QString covered;
        int data;
    } links[] = {{"7b", u"bài 7"_qs, 0}, {"12", u"12"_qs, 0}, {"line", u"Linh:"_qs, 3}};
    for (int i = 0; i < 3; ++i) {
        const editor::TLinkItem& l = *info.eiLinks->List[std::size_t(i)];
        EXPECT_STREQ(l.Info.ikText, links[i].text);
        // ikEnd is the index of the last covered character, not the one after it, hence the + 1:
        // the link over "12" has an end one past its start and covers two characters.
        EXPECT_EQ(text.mid(l.Info.ikStart, l.Info.ikEnd - l.Info.ikStart + 1), links[i].covered);
        EXPECT_EQ(l.Info.ikData, links[i].data) << "a text ending in |N carries the data N";
    }
}

// The number in a <snd> tag is kept as the object's identifier text, so "12" and "7" come back as
// text and in source order.
TEST(DocumentSource, SoundObjectsCarryTheNumberOfTheirSound)
{
    QString error;
    const QByteArray block = BuildDocumentBlock({u"<snd 12> I'd like a table. <snd 7>Two<p0:0>"_qs}, 1, error);
    ASSERT_FALSE(block.isEmpty()) << error.toStdString();
    editor::TFixedMetricsFontEngine engine;
    editor::TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    ASSERT_TRUE(editor::LoadData(info, block));
    ASSERT_EQ(info.eiObjects->Count(), 2);
    const char* ids[] = {"12", "7"};
    for (int i = 0; i < 2; ++i) {
        const editor::TObjectItem& o = *info.eiObjects->List[std::size_t(i)];
        EXPECT_EQ(o.Info.oiStyle, editor::osSound);
        EXPECT_EQ(o.Info.oiIDText, QByteArray(ids[i]));
        // No sound of their own: a click goes to the page, which plays the numbered sound.
        EXPECT_TRUE(o.KindData.isEmpty());
    }
}

// Each line breaks one rule: a link left open, an end without a start, a link within a link, a
// link around nothing, and identifiers with Ă, a letter outside Latin-1.
TEST(DocumentSource, ABadAnchorOrLinkIsRefused)
{
    for (const QString& line : {u"<link 7>x"_qs, u"x</link>"_qs, u"<link 7><link 8>x</link></link>"_qs,
                                u"<link 7></link>"_qs, u"<obj Ă>"_qs, u"<snd Ă>"_qs}) {
        QString error;
        EXPECT_TRUE(BuildDocumentBlock({line}, 1, error).isEmpty()) << line.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
} // namespace lumora::tools
