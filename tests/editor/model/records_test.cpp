// Stored records against bytes laid out by hand, and the corruption test of every reader of
// a stored record (format sections, link sections, pasteboard blocks).

#include "model_fixture.h"

#include "support/byte_mutator.h"

namespace lumora::editor::test {
namespace {

// Checks stored records byte by byte: fields are placed by hand at fixed offsets and compared with
// what ToBytes writes and ReadFrom parses, so a writer and a reader that changed in the same way
// would still be caught. The hand-made default records also serve as the base for fully filled
// ones and as the intact input that the corruption test damages. That test accepts a load that is
// refused or complete, and requires tables that keep an entry and documents that stay well formed.
QByteArray handDefaultFont()
{
    QByteArray b(84, '\0');
    putText(b, 0, "Times New Roman");
    put16(b, 51, 12);
    put16(b, 64, 100);
    return b;
}

TEST_F(ModelTest, CharacterFormatGoldenBytes)
{
    EXPECT_EQ(IEditorView::DefaultFontFormat().ToBytes(), handDefaultFont());

    // Every field gets a value of its own, so two fields written to each other's offsets cannot
    // pass unnoticed.
    QByteArray full(84, '\0');
    putText(full, 0, "Noto Serif-Condensed");
    put16(full, 51, 14);
    full[53] = char(0x0B);
    put32(full, 54, 0x00112233);
    put16(full, 58, 3);
    put32(full, 60, 0x00445566);
    put16(full, 64, 90);
    // The script field is signed: -1 is stored as 0xFFFF and has to come back as -1, not 65535.
    put16(full, 66, std::uint16_t(-1));
    put16(full, 68, 13);
    put32(full, 70, 0x00778899);
    put16(full, 74, 2);
    put32(full, 76, 0x00AABBCC);
    put32(full, 80, 7);
    TCharFormat f;
    f.SetFaceName(QStringLiteral("Noto Serif-Condensed"));
    f.ftHeight = 14;
    f.ftAttr = 0x0B;
    f.ftColor = 0x00112233;
    f.ftShadow = 3;
    f.ftShadColor = 0x00445566;
    f.ftScale = 90;
    f.ftScript = -1;
    f.ftUnderline = 13;
    f.ftUnderlineColor = 0x00778899;
    f.ftStrikethrough = 2;
    f.ftStrikeColor = 0x00AABBCC;
    f.ftReserved = 7;
    EXPECT_EQ(f.ToBytes(), full);
    EXPECT_EQ(TCharFormat::ReadFrom(full.constData()), f);

    // Loading a section sets each entry's reserved field to its own index.
    QByteArray section = handDefaultFont() + full;
    // The return value is the offset just past the last record: two records of 84 bytes end at
    // 168.
    ASSERT_EQ(fonts().LoadFrom(section, 0, 2), 168);
    EXPECT_EQ(fonts().GetFormatItem(0)->Format().ftReserved, 0);
    EXPECT_EQ(fonts().GetFormatItem(1)->Format().ftReserved, 1);
    EXPECT_EQ(fonts().GetFormatItem(1)->Format().FaceName(), QStringLiteral("Noto Serif-Condensed"));
}

// The 722 bytes run without gaps: indents and alignment to 25, four borders of 13 bytes to 77,
// shading to 81, the bullet to 149, 51 tab stops of 11 bytes to 710, then spacing and the reserved
// field. A border is a style byte, a double at +1 and a colour at +9.
QByteArray handDefaultPara()
{
    QByteArray b(722, '\0');
    for (int e = 0; e < 4; ++e)
        putF64(b, 25 + 13 * e + 1, 2.0);
    put32(b, 77, 0xFFFFFF);
    putText(b, 82, "Symbol");
    b[81 + 52] = char(183);
    b[81 + 59] = 1;
    putF64(b, 81 + 60, 0.3);
    // Stop i lies at 149 + 11 * i, its position in the first eight bytes. The last byte is 1 for a
    // default stop and 0 for a set one. Stop 50 starts at 699 and holds 25.0.
    for (int i = 0; i < 51; ++i) {
        putF64(b, 149 + 11 * i, 0.5 * i);
        b[149 + 11 * i + 10] = 1;
    }
    return b;
}

TEST_F(ModelTest, ParagraphFormatGoldenBytes)
{
    const TParaFormat d = IEditorView::DefaultParaFormat();
    EXPECT_EQ(d.ToBytes(), handDefaultPara());
    EXPECT_DOUBLE_EQ(d.ptTabs[50].tbPosition, 25.0);

    QByteArray full = handDefaultPara();
    putF64(full, 0, -0.25);
    putF64(full, 8, 1.5);
    putF64(full, 16, 0.75);
    full[24] = 2;
    full[25] = char(0x16); // left: box + style 6
    full[38] = char(0x29); // top: shadow + style 9
    put32(full, 38 + 9, 0x000000FF);
    // Right, then bottom: 0x1A is a box with style 10 and 0x17 a box with style 7, the style being
    // the low four bits.
    full[51] = char(0x1A);
    full[64] = char(0x17);
    put32(full, 77, 0x00E0F0FF);
    full[81] = 1;
    put16(full, 81 + 53, 14);
    put32(full, 81 + 55, 0x00123456);
    // Three set stops (a bar, a dotted right stop, a centred one) before the defaults.
    putF64(full, 149, 0.5);
    full[149 + 8] = 4;
    full[149 + 10] = 0;
    putF64(full, 160, 1.25);
    full[160 + 8] = 2;
    full[160 + 9] = 3;
    full[160 + 10] = 0;
    putF64(full, 171, 2.0);
    full[171 + 8] = 1;
    full[171 + 10] = 0;
    put16(full, 710, 6);
    put16(full, 712, 12);
    // Two values share this field, 25 in the high 16 bits and 5 in the low ones, which gives
    // 0x00190005.
    put32(full, 714, (25u << 16) | 5u);
    put32(full, 718, 9);

    TParaFormat f = d;
    f.ptIndent = {-0.25, 1.5, 0.75};
    f.ptAlign = 2;
    f.ptBorder.btLeft.beStyle = 0x16;
    f.ptBorder.btTop.beStyle = 0x29;
    f.ptBorder.btTop.beColor = 0xFF;
    f.ptBorder.btRight.beStyle = 0x1A;
    f.ptBorder.btBottom.beStyle = 0x17;
    f.ptShading = 0x00E0F0FF;
    f.ptBullet.blPresent = 1;
    f.ptBullet.blSize = 14;
    f.ptBullet.blColor = 0x00123456;
    f.ptTabs[0] = {0.5, 4, 0, 0};
    f.ptTabs[1] = {1.25, 2, 3, 0};
    f.ptTabs[2] = {2.0, 1, 0, 0};
    f.ptBefore = 6;
    f.ptAfter = 12;
    f.ptLineSpacing = (25u << 16) | 5u;
    f.ptReserved = 9;
    EXPECT_EQ(f.ToBytes(), full);
    EXPECT_EQ(TParaFormat::ReadFrom(full.constData()).ToBytes(), full);
}

TEST_F(ModelTest, EveryRecordReaderSurvivesCorruption)
{
    // Format sections.
    const QByteArray fontSection = handDefaultFont() + handDefaultFont();
    lumora::test::runCorruption(fontSection, 1500, [&](const QByteArray& b) {
        const qint64 end = fonts().LoadFrom(b, 0, 2);
        // There is no partial result: any other end offset would mean that the loader lost its
        // place between the two records.
        EXPECT_TRUE(end == -1 || end == 168);
        EXPECT_GE(fonts().Count(), 1);
    });
    const QByteArray paraSection = handDefaultPara() + handDefaultPara();
    lumora::test::runCorruption(paraSection, 1000, [&](const QByteArray& b) {
        const qint64 end = paras().LoadFrom(b, 0, 2);
        EXPECT_TRUE(end == -1 || end == 1444);
        EXPECT_GE(paras().Count(), 1);
        // Navigation and the paragraph fields of a line stay defined on any record.
        paras().GetParaInfo(0, true);
    });

    // A link section: a hyperlink and a comment.
    setRaw(QStringLiteral("0123456789"));
    // This second list only produces the bytes. Both ranges, 1 to 3 and 5 to 8, fit in the ten
    // characters set above.
    THyperLinks src(info.get());
    src.SetHyperLinkAt(1, 3, QStringLiteral("go"), 2, QString());
    src.SetHyperLinkAt(5, 8, QString(), 1, QStringLiteral("note"));
    lumora::test::runCorruption(src.SaveToBytes(), 2000, [&](const QByteArray& b) {
        // Emptied each time, so that links from the previous damaged copy cannot affect the check.
        links().Clear();
        links().LoadFrom(b, 0);
        EXPECT_TRUE(CheckWellFormed(*info).isEmpty());
    });

    // A pasteboard block of a formatted selection.
    setRaw(QStringLiteral("ab\r\ncd"), QByteArray("\x00\x00\x00\x00\x00\x00\x00\x00", 8));
    // The selection 0 to 6 covers all six characters, the break pair included; the two further
    // format bytes belong to the end of the text.
    info->eiSelecting = true;
    info->eiSelStart = 0;
    info->eiSelEnd = 6;
    const QByteArray block = buf().GetPasteboardBlock();
    ASSERT_FALSE(block.isEmpty());
    lumora::test::runCorruption(block, 1500, [&](const QByteArray& b) {
        // Each damaged block goes into a new document, so a failure comes from that block alone.
        TEditorInfo doc(nullptr, QRectF(0, 0, 100, 100), &engine);
        doc.eiBuffers->InsertDataFrom(b);
        EXPECT_TRUE(CheckWellFormed(doc).isEmpty()) << CheckWellFormed(doc).toStdString();
    });
}

} // namespace
} // namespace lumora::editor::test
