// The tagged-text source of documents (tools/document_source.h), which the document tool and
// the request documents of the sample exercises are built with.

#include "../../tools/document_source.h"

#include <gtest/gtest.h>

namespace lumora::tools {
namespace {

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
    const QByteArray block = BuildDocumentBlock(lines, 1, error, &characters);
    ASSERT_FALSE(block.isEmpty()) << error.toStdString();
    editor::TFixedMetricsFontEngine engine;
    editor::TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    ASSERT_TRUE(editor::LoadData(info, block));
    EXPECT_EQ(info.TextLength(), characters);
    EXPECT_EQ(info.eiBuffers->Text().left(qsizetype(characters)), u"Chọn đáp án đúng\r\nPlain <text>"_qs)
        << "blank lines at the end make no paragraphs";
    ASSERT_EQ(info.eiFonts->Count(), 2);
    const editor::TCharFormat f = info.eiFonts->GetFormatItem(1)->Format();
    EXPECT_EQ(f.ftHeight, 12);
    EXPECT_EQ(f.ftAttr & 3, 3) << "bold and italic";
    EXPECT_EQ(f.ftColor, 0x0000FFu) << "red in the low byte";
    EXPECT_EQ(info.eiBuffers->FormatBuffer()[0], 1);
    EXPECT_EQ(info.eiParas->Count(), 2);
}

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
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_TRUE(BuildDocumentBlock(c.lines, 10, error).isEmpty()) << c.error;
        EXPECT_EQ(error.toStdString(), c.error);
    }
}

} // namespace
} // namespace lumora::tools
