// The document data block and the object records, against blocks laid out by hand from
// the stored layout, then the writer against the same bytes.
#include "model_fixture.h"

#include "editor/model/data_block.h"
#include "editor/model/objects.h"

#include "support/byte_mutator.h"

#include "base/core/bytes.h"
#include "base/image/resource_file.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace lumora::editor::test {
namespace {

// Lays out stored documents byte by byte, loads them into an editor state and checks text, format
// bytes, objects and links, then writes the state again and compares the bytes. A block in the
// current layout is a header, the two format tables, tagged text, object records and an optional
// link section, in that order. The helpers take the tables from the fixture's own document, so a
// test adds its formats before it builds a block. For refused input a snapshot taken before the
// load must equal one taken after it. Templates, the tagged text form, pasteboard blocks and
// randomly corrupted blocks go through the same helpers.
QByteArray header(std::uint16_t id, std::uint32_t textSize, std::uint32_t formatSize, int fonts, int paras,
                  std::uint32_t objects, bool links)
{
    QByteArray h(kFileHeaderSize, '\0');
    put16(h, 0, id);
    // Bytes of the UTF-16 text with its terminator, so 6 for two characters. The next field is the
    // byte size of the tagged text, or of the format runs in the older layout.
    put32(h, 2, textSize);
    put32(h, 6, formatSize);
    put16(h, 10, std::uint16_t(fonts));
    put16(h, 12, std::uint16_t(paras));
    // The offset at which the tables end, worked out from the counts even when a block carries no
    // tables.
    put32(h, 14, std::uint32_t(kFileHeaderSize + kCharFormatSize * fonts + kParaFormatSize * paras));
    put32(h, 18, objects);
    h[22] = links ? 1 : 0;
    return h;
}

std::uint32_t readU32At(const QByteArray& b, int at) { return base::readU32(b.constData() + at); }
std::uint16_t readU16At(const QByteArray& b, int at) { return base::readU16(b.constData() + at); }

// Appends the NUL that the tagged size counts. The argument is read as a C string, so it ends at
// its first NUL and cannot carry one inside.
QByteArray z(const char* s) { return QByteArray(s) + '\0'; }

// A 200-byte record laid out field by field.
QByteArray record(std::uint16_t style, std::uint8_t id, std::uint32_t size, bool link = false, bool floated = false,
                  std::uint32_t anchor = 0)
{
    // Starts from zeros, so a field not set below is stored as 0.
    QByteArray r(kObjectInfoSize, '\0');
    put16(r, 0, style);
    r[2] = char(id);
    putText(r, 3, "pic.png");
    put16(r, 132, 40);
    put16(r, 134, 30);
    // The number of bytes of the object's own data that follow this record. A linked picture has 0
    // and is stored as the record alone.
    put32(r, 136, size);
    r[140] = link ? 1 : 0;
    r[145] = floated ? 1 : 0;
    // Four doubles fill bytes 155 to 186, so the next field starts at 187. The first is read back
    // as the left margin.
    for (int i = 0; i < 4; ++i)
        putF64(r, 155 + 8 * i, 2.0);
    r[187] = 1;
    // The text position a floating object hangs on; inline objects are found through their
    // placeholder instead.
    put32(r, 188, anchor);
    r[192] = 1;
    return r;
}

// Builds blocks around the tables the fixture's document holds at that moment. Formats added after
// a block is built are not in it.
class DataBlockTest : public ModelTest {
protected:
    QByteArray tables() { return fonts().SaveToBytes() + paras().SaveToBytes(); }
    // A current-layout document block over the fixture's tables.
    QByteArray block(const QByteArray& tagged, std::uint32_t textLength, const QByteArray& objects = {},
                     std::uint32_t objectCount = 0, const QByteArray& linkSection = {})
    {
        // textLength counts characters after the tags are decoded: a break counts as two, a
        // placeholder as one, an escaped angle bracket as one. The link flag follows from whether
        // a link section is given.
        return header(kDataBlockDocument, 2 * textLength + 2, std::uint32_t(tagged.size()), fonts().Count(),
                      paras().Count(), objectCount, !linkSection.isEmpty())
            + tables() + tagged + objects + linkSection;
    }
    // Writes through the stream function, whose output lacks the spare byte that GetData puts at
    // the end. The EXPECT makes a failed write show up here and not only as a byte mismatch in the
    // caller.
    QByteArray saved()
    {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        EXPECT_TRUE(SaveToStream(*info, &b));
        return b.data();
    }
};

TEST_F(DataBlockTest, TwoCharactersAreTwelveTaggedBytesAndTheNul)
{
    const QByteArray expected = block(z("<f0>ab<e0:0>"), 2);
    ASSERT_TRUE(LoadData(*info, expected));
    EXPECT_EQ(buf().Text(), QStringLiteral("ab"));
    // The f0 tag takes 4 bytes, the text 2 and the e0:0 tag 6, which with the NUL makes 13.
    EXPECT_EQ(readU32At(expected, 6), 13u);
    EXPECT_EQ(saved(), expected);
    EXPECT_EQ(GetData(*info), expected + QByteArray(1, '\0')); // the one spare byte
    // This size leaves the tagged text out: it is the header, the tables and one byte.
    EXPECT_EQ(DocumentDataSize(*info), std::uint32_t(kFileHeaderSize + tables().size() + 1));
}

TEST_F(DataBlockTest, TaggedTextTable)
{
    // The cases use character formats up to 3 and paragraph formats up to 2, so with the entries
    // already there the tables must reach 4 and 3 entries before anything is reloaded.
    fonts().AddFontFormat(format("Arial", 10));
    fonts().AddFontFormat(format("Arial", 11));
    fonts().AddFontFormat(format("Arial", 12));
    paras().AppendParaFormat(paraWith(3));
    paras().AppendParaFormat(paraWith(4));
    // bytes holds one byte per character and two for the terminator. A break's CR byte is its
    // paragraph format and its LF byte the alignment, so 2 and 0 become p2:0. A character's byte
    // may carry the mark 0x80: 0x83 is format 3 marked, written as f131.
    struct Case {
        const char* name;
        QString text;
        QByteArray bytes;
        const char* tagged;
    } cases[] = {
        {"break", QStringLiteral("a\r\nb"), QByteArray("\0\2\0\0\0\0", 6), "<f0>a<p2:0>b<e0:0>"},
        {"format after break", QStringLiteral("ab\r\nc"), QByteArray("\0\3\0\0\3\0\0", 7), "<f0>a<f3>b<p0:0>c<f0><e0:0>"},
        {"marked", QStringLiteral("ab"), QByteArray("\0\x83\0\0", 4), "<f0>a<f131>b<f0><e0:0>"},
        {"less and greater", QStringLiteral("<>"), QByteArray(4, '\0'), "<f0></><\\><e0:0>"},
        {"last paragraph format", QStringLiteral("a"), QByteArray("\0\2\1", 3), "<f0>a<f2><e2:1>"},
    };
    for (const Case& c : cases) {
        setRaw(c.text, c.bytes);
        // The terminator's first byte is compared with the running character format as a
        // character's would be, so a differing value puts an f tag before the e tag: a byte of 0
        // followed by 2 and 1 ends in f2 and e2:1. The bytes of a break cause no f tag.
        EXPECT_EQ(TaggedText(*info), QString::fromLatin1(c.tagged)) << c.name;
        const QByteArray data = GetData(*info);
        const QByteArray before = formatBytes();
        // Replaces the document, so the text and bytes compared below can only come from the load.
        setRaw(QStringLiteral("other"));
        ASSERT_TRUE(LoadData(*info, data)) << c.name;
        EXPECT_EQ(buf().Text(), c.text) << c.name;
        EXPECT_EQ(formatBytes(), before) << c.name;
    }
}

TEST_F(DataBlockTest, ObjectRecordsLaidOutByHandReadAndWriteBackByteForByte)
{
    QByteArray objects;
    objects += record(osPicture, 1, 0, true); // linked: the record alone
    QByteArray caption(kCaptionInfoSize, '\0');
    put16(caption, 0, u'A');
    objects += record(osCaption, 2, kCaptionInfoSize, false, true, 1) + caption;
    QByteArray drawing(kDrawingInfoSize, '\0');
    // Negative values are stored as 32-bit two's complement.
    put32(drawing, 1, std::uint32_t(-40));
    put32(drawing, 5, std::uint32_t(-30));
    drawing[20] = 1;
    objects += record(osDrawing, 3, kDrawingInfoSize, false, true, 2) + drawing;
    QByteArray box(kTextInfoSize + 4 + 10, '\0');
    // The count is in bytes and covers three characters and two zero ones, 10 in all. The size in
    // the record covers the box data, this 4-byte count and the text: 96 + 4 + 10 = 110.
    put32(box, kTextInfoSize, 10);
    put16(box, kTextInfoSize + 4, u'a');
    put16(box, kTextInfoSize + 6, u'b');
    put16(box, kTextInfoSize + 8, u'c');
    objects += record(osTextBox, 4, 110, false, true, 3) + box;
    // An equation whose block is no equation: kept as stored, sized 10 x 10.
    QByteArray eq = record(osEquation, 5, 5);
    put16(eq, 132, 10);
    put16(eq, 134, 10);
    objects += eq + QByteArray("\1\2\3\4\5", 5);

    QByteArray linkBytes;
    {
        // A list of its own produces the bytes, so the link found after the load comes from the
        // block.
        THyperLinks l(info.get());
        l.SetHyperLinkAt(0, 2, QStringLiteral("lesson1"), 7, QString());
        linkBytes = l.SaveToBytes();
    }
    // Only objects 1 and 5 have placeholders. Objects 2 to 4 float and are tied to the text by
    // their anchors, so the text is 4 characters long.
    const QByteArray tagged = z("<f0><j1>xy<j5><e0:0>");
    const QByteArray b = block(tagged, 4, objects, 5, linkBytes);
    ASSERT_TRUE(LoadData(*info, b));
    const TEditorObjects& list = *info->eiObjects;
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.List[0]->Info.oiIDText, QByteArray("pic.png"));
    EXPECT_TRUE(list.List[0]->Info.oiLink);
    // The size is the 200-byte record plus the object's data: nothing for the linked picture, 91
    // for the caption, 21 for the drawing and 110 for the text box.
    EXPECT_EQ(list.List[0]->DataSize(), 200u);
    EXPECT_EQ(list.List[1]->DataSize(), 291u);
    EXPECT_EQ(list.List[2]->DataSize(), 221u);
    EXPECT_EQ(list.List[3]->Text, QStringLiteral("abc"));
    EXPECT_EQ(list.List[3]->DataSize(), 310u);
    EXPECT_EQ(list.List[3]->Info.oiAnchorAt, 3u);
    EXPECT_EQ(list.List[4]->KindData, QByteArray("\1\2\3\4\5", 5));
    EXPECT_EQ(list.List[1]->Info.oiMargins.omLeft, 2.0);
    ASSERT_EQ(links().Count(), 1);
    EXPECT_EQ(links().List[0]->Info.ikEnd, 2);
    EXPECT_EQ(buf().Text(), QString(QChar(1)) + QStringLiteral("xy") + QChar(1));
    // A caption takes the size of its rendered glyph; everything else is written as read.
    const TObjectItem& cap = *list.List[1];
    EXPECT_GT(cap.Info.oiWidth, 0);
    EXPECT_GT(cap.Info.oiHeight, 0);
    EXPECT_EQ(cap.FCaptionGlyph.width(), cap.Info.oiWidth);
    QByteArray expected = b;
    // The linked picture before it has no data, so the caption's record starts exactly one record
    // after the start of the objects.
    const qsizetype capRecord = expected.indexOf(objects) + kObjectInfoSize;
    put16(expected, int(capRecord + 132), cap.Info.oiWidth);
    put16(expected, int(capRecord + 134), cap.Info.oiHeight);
    EXPECT_EQ(saved(), expected);
}

TEST_F(DataBlockTest, AnEmptyTextBoxTakesThreeHundredBytes)
{
    const QByteArray box(kTextInfoSize + 4, '\0');
    // The tagged section is empty and the text length 0, yet the object is still read. Its
    // 200-byte record and 100 bytes of box data and count make the 300.
    ASSERT_TRUE(LoadData(*info, block({}, 0, record(osTextBox, 1, 100, false, true) + box, 1)));
    ASSERT_EQ(info->eiObjects->Count(), 1);
    EXPECT_EQ(info->eiObjects->List[0]->Stored().size(), 300);
}

TEST_F(DataBlockTest, ATextBoxCutAtAnEarlyNulStillHandsOnToTheNextRecord)
{
    // "a", U+0000, "bc" and the four zero bytes: the text kept is "a", and the next record
    // starts after all twelve stored bytes.
    QByteArray box(kTextInfoSize + 4 + 12, '\0');
    put32(box, kTextInfoSize, 12);
    put16(box, kTextInfoSize + 4, u'a');
    put16(box, kTextInfoSize + 8, u'b');
    put16(box, kTextInfoSize + 10, u'c');
    const QByteArray objects = record(osTextBox, 1, 112, false, true) + box + record(osPicture, 2, 0, true);
    ASSERT_TRUE(LoadData(*info, block(z("<f0><j2><e0:0>"), 1, objects, 2)));
    ASSERT_EQ(info->eiObjects->Count(), 2);
    EXPECT_EQ(info->eiObjects->List[0]->Text, QStringLiteral("a"));
    EXPECT_EQ(info->eiObjects->List[1]->Id(), 2);
    EXPECT_TRUE(info->eiObjects->List[1]->Info.oiLink);
}

TEST_F(DataBlockTest, TwoHundredFiftyFiveObjectsSurviveAndThreeHundredAreDamage)
{
    for (int n : {1, 254, 255}) {
        QByteArray objects;
        for (int i = 1; i <= n; ++i)
            objects += record(osPicture, std::uint8_t(i), 0, true);
        QByteArray linkBytes;
        {
            THyperLinks l(info.get());
            // The link section follows the last object record, so finding this link after the load
            // shows that the reader stopped at the right byte.
            l.SetHyperLinkAt(0, 0, QStringLiteral("x"), 1, QString());
            linkBytes = l.SaveToBytes();
        }
        const QByteArray b = block(z("<f0>a<e0:0>"), 1, objects, std::uint32_t(n), linkBytes);
        ASSERT_TRUE(LoadData(*info, b)) << n;
        EXPECT_EQ(info->eiObjects->Count(), n);
        EXPECT_EQ(links().Count(), 1) << n;
        EXPECT_EQ(saved(), b) << n;
        // An id is a single byte and 0 names no object, so with 1 to 255 taken the answer is 0.
        EXPECT_EQ(info->eiObjects->GetNewId(), n == 255 ? 0 : n + 1);
    }
    const QByteArray before = snapshot();
    // All 300 records of 200 bytes are present, so the block is not refused for being cut short.
    EXPECT_FALSE(LoadData(*info, block(z("<f0>a<e0:0>"), 1, QByteArray(300 * 200, '\0'), 300)));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(DataBlockTest, AnUnknownKindEndsTheObjectsAndTheLinksAreNotRead)
{
    QByteArray caption(kCaptionInfoSize, '\0');
    const QByteArray objects = record(osPicture, 1, 0, true) + record(2, 2, 0) + record(osCaption, 3, 91) + caption;
    QByteArray linkBytes;
    {
        THyperLinks l(info.get());
        l.SetHyperLinkAt(0, 0, QStringLiteral("x"), 1, QString());
        linkBytes = l.SaveToBytes();
    }
    // Reading stops at the record of style 2. The caption behind it and the link section are
    // dropped, but the load still succeeds.
    ASSERT_TRUE(LoadData(*info, block(z("<f0><j1><j3><e0:0>"), 2, objects, 3, linkBytes)));
    EXPECT_EQ(info->eiObjects->Count(), 1);
    EXPECT_EQ(links().Count(), 0);
    // The placeholder of the object that was not read is a space.
    EXPECT_EQ(buf().Text(), QString(QChar(1)) + u' ');
}

// Damage to the header, the tables, the tagged section's size or the links fails the load and must
// leave the document as it was. Bad tags and damaged object records are repaired or dropped, and
// the result must be well formed.
TEST_F(DataBlockTest, HostileBlocksAreRefusedOrRepaired)
{
    const QByteArray good = block(z("<f0>ab<e0:0>"), 2);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool loads;
        const char* text; // when it loads
    } cases[] = {
        {"header cut", good.left(20), false, ""},
        {"tables cut", good.left(kFileHeaderSize + 50), false, ""},
        {"tagged cut", good.left(good.size() - 3), false, ""},
        {"format size lies", [&] { QByteArray b = good; put32(b, 6, 0x7FFFFFFF); return b; }(), false, ""},
        {"font count lies", [&] { QByteArray b = good; put16(b, 10, 999); return b; }(), false, ""},
        {"unknown identifier", [&] { QByteArray b = good; put16(b, 0, 0x704); return b; }(), false, ""},
        {"text longer than announced", block(z("<f0>abcdef<e0:0>"), 2), false, ""},
        {"object record cut", block(z("<f0>a<e0:0>"), 1, record(osPicture, 1, 50), 1), true, "a"},
        {"text box count odd",
         block(z("<f0>a<e0:0>"), 1, record(osTextBox, 1, 103) + QByteArray(kTextInfoSize, '\0') + QByteArray("\3\0\0\0abc", 7), 1),
         true, "a"},
        {"links cut", block(z("<f0>a<e0:0>"), 1, {}, 0, QByteArray("\1\0", 2)), false, ""},
        {"unterminated tag", block(z("<f0>ab<f1"), 2), true, "ab"},
        {"j names no object", block(z("<f0>a<j9>b<e0:0>"), 3), true, "a b"},
        {"f past the table", block(z("<f77>ab<e0:0>"), 2), true, "ab"},
        {"e past the table", block(z("<f0>ab<e9:0>"), 2), true, "ab"},
        {"raw breaks and controls", block(z("<f0>a\rb\nc\1\x00"), 9), true, "a\r\nb\r\nc "},
        {"invalid UTF-8", block(z("<f0>a\xff<e0:0>"), 2), true, "a\xef\xbf\xbd"},
        {"missing second number", block(z("<f0>a<p0>b<e0>"), 4), true, "a\r\nb"},
    };
    for (const Case& c : cases) {
        // Set anew for each case, because a case that loads replaces the document.
        setRaw(QStringLiteral("keep"));
        const QByteArray before = snapshot();
        EXPECT_EQ(LoadData(*info, c.bytes), c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(buf().Text(), QString::fromUtf8(c.text)) << c.name;
            EXPECT_TRUE(CheckWellFormed(*info, true).isEmpty()) << c.name;
        } else {
            EXPECT_EQ(snapshot(), before) << c.name;
        }
    }
}

TEST_F(DataBlockTest, OlderLayoutRunsFillTheFormatBytes)
{
    fonts().AddFontFormat(format("Arial", 10));
    QByteArray text;
    for (char16_t c : std::u16string(u"abcd"))
        text += char(c), text += '\0';
    text += QByteArray(2, '\0');
    // Pairs of a count and a format byte: 3 characters of format 1, then 2 bytes of format 0 for
    // the d and the start of the terminator. The header gives the size of these pairs, 4, where
    // the current layout gives the tagged size.
    const QByteArray runs("\3\1\2\0", 4);
    const QByteArray b = header(0x601, 10, 4, fonts().Count(), paras().Count(), 0, false) + tables() + text + runs;
    ASSERT_TRUE(LoadData(*info, b));
    EXPECT_EQ(buf().Text(), QStringLiteral("abcd"));
    EXPECT_EQ(formatBytes(1), QByteArray("\1\1\1\0\0", 5));
    // Written again it is the current layout with the same text and bytes.
    const QByteArray current = GetData(*info);
    EXPECT_EQ(readU16At(current, 0), kDataBlockDocument);
    setRaw(QStringLiteral("x"));
    ASSERT_TRUE(LoadData(*info, current));
    EXPECT_EQ(formatBytes(1), QByteArray("\1\1\1\0\0", 5));

    // Objects sit between the text and the runs, and their placeholders stay.
    QByteArray withObject;
    for (char16_t c : std::u16string(u"a\u0001b"))
        withObject += char(c), withObject += '\0';
    withObject += QByteArray(2, '\0');
    const QByteArray objectRuns("\1\0\1\1\3\0", 6); // a: 0, placeholder: id 1, b and the end: 0
    const QByteArray b2 = header(0x601, 8, 6, fonts().Count(), paras().Count(), 1, false) + tables() + withObject
        + record(osCaption, 1, 91) + QByteArray(kCaptionInfoSize, '\0') + objectRuns;
    ASSERT_TRUE(LoadData(*info, b2));
    EXPECT_EQ(buf().Text(), QStringLiteral("a") + QChar(1) + u'b');
    // A placeholder's format byte holds the id of its object, not a character format.
    EXPECT_EQ(buf().FormatBuffer()[1], 1);
    EXPECT_EQ(info->eiObjects->Count(), 1);
}

TEST_F(DataBlockTest, ADocumentOverATemplateEndsWithItsSpareByte)
{
    // The document type selects the layout that is written; with this one the tables are left out.
    info->eiEditorType = TEditorDocumentType::dtUseTemplate;
    const QByteArray tagged = z("<f0>ab<e0:0>");
    // The header still states the table counts, although no tables follow it.
    const QByteArray laid = header(kDataBlockNoTables, 6, std::uint32_t(tagged.size()), fonts().Count(),
                                   paras().Count(), 0, false)
        + tagged;
    ASSERT_TRUE(LoadData(*info, laid));
    EXPECT_EQ(saved(), laid);
    EXPECT_EQ(GetData(*info), laid + QByteArray(1, '\0'));
}

TEST_F(DataBlockTest, TemplatesAndDocumentsOverTemplates)
{
    fonts().AddFontFormat(format("Arial", 10));
    paras().AppendParaFormat(paraWith(5));
    setRaw(QStringLiteral("ab"), QByteArray("\1\0\1", 3));
    info->eiEditorType = TEditorDocumentType::dtTemplate;
    const QByteArray tmpl = saved();
    // A template is the header and the two tables; the text set above is not stored.
    EXPECT_EQ(tmpl.size(), kFileHeaderSize + 2 * kCharFormatSize + 2 * kParaFormatSize);

    info->eiEditorType = TEditorDocumentType::dtUseTemplate;
    const QByteArray over = saved();
    EXPECT_EQ(readU16At(over, 0), kDataBlockNoTables);
    EXPECT_EQ(readU16At(over, 10), 2);

    // A document over a template keeps the tables it has.
    info->eiEditorType = TEditorDocumentType::dtNormal;
    const QByteArray tablesBefore = fonts().SaveToBytes() + paras().SaveToBytes();
    setRaw(QStringLiteral("zz"));
    ASSERT_TRUE(LoadData(*info, over));
    EXPECT_EQ(buf().Text(), QStringLiteral("ab"));
    EXPECT_EQ(fonts().SaveToBytes() + paras().SaveToBytes(), tablesBefore);

    // A fresh document takes the template's tables and keeps its text.
    ModelTest::TearDown();
    // Rebuilds the fixture's document within the test. The byte arrays made earlier are
    // independent copies and stay valid.
    ModelTest::SetUp();
    setRaw(QStringLiteral("q"));
    EXPECT_EQ(LoadTemplateFromBuffer(*info, tmpl), 1);
    EXPECT_EQ(fonts().Count(), 2);
    EXPECT_EQ(paras().Count(), 2);
    EXPECT_EQ(buf().Text(), QStringLiteral("q"));
    // The header alone announces tables that do not follow. The block on the next line is refused
    // as well, as it carries none.
    EXPECT_EQ(LoadTemplateFromBuffer(*info, tmpl.left(kFileHeaderSize)), 0);
    EXPECT_EQ(LoadTemplateFromBuffer(*info, over), 0);

    // A document with an object keeps it and its placeholder under new tables.
    ASSERT_TRUE(LoadData(*info, block(z("<f0><j1>q<e0:0>"), 2, record(osPicture, 1, 0, true), 1)));
    EXPECT_EQ(LoadTemplateFromBuffer(*info, tmpl), 1);
    EXPECT_EQ(info->eiObjects->Count(), 1);
    EXPECT_EQ(buf().Text(), QString(QChar(1)) + u'q');
    // The placeholder keeps its object's id in its byte while the tables under it are exchanged.
    EXPECT_EQ(formatBytes(1).left(1), QByteArray(1, '\1'));
    EXPECT_EQ(LoadTemplate(*info, QStringLiteral("/nonexistent/x.itf")), 0);

    // From a file and from a resource-pack entry.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.itf"));
    {
        // The inner scope destroys the file object, which closes the file and flushes it before it
        // is read below.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tmpl);
    }
    ModelTest::TearDown();
    ModelTest::SetUp();
    EXPECT_EQ(LoadTemplate(*info, file), 1);
    EXPECT_EQ(paras().Count(), 2);
    base::TResourcePackWriter writer;
    writer.AddData(QStringLiteral("template"), tmpl);
    const QString packFile = dir.filePath(QStringLiteral("t.rsf"));
    ASSERT_TRUE(writer.SaveToFile(packFile));
    base::TQRTResourceFile pack(packFile);
    ModelTest::TearDown();
    ModelTest::SetUp();
    // Pack entries count from 1, so with a single entry in the pack, 2 finds nothing.
    EXPECT_EQ(LoadTemplateFromResource(*info, pack, 2), 0);
    EXPECT_EQ(LoadTemplateFromResource(*info, pack, 1), 1);
    EXPECT_EQ(paras().Count(), 2);
}

TEST_F(DataBlockTest, EmptyDocumentAndEmptyTables)
{
    setRaw(QString());
    const QByteArray b = saved();
    // An empty text is written with no tagged bytes at all, not even the closing e tag.
    EXPECT_EQ(readU32At(b, 6), 0u);
    setRaw(QStringLiteral("x"));
    ASSERT_TRUE(LoadData(*info, b));
    EXPECT_EQ(buf().TextLength(), 0u);
    // Sections of no records give each table its default entry.
    ASSERT_TRUE(LoadData(*info, header(kDataBlockDocument, 4, 12, 0, 0, 0, false) + z("<f0>a<e0:0>").left(11) + '\0'));
    EXPECT_EQ(fonts().Count(), 1);
    EXPECT_EQ(paras().Count(), 1);
}

TEST_F(DataBlockTest, LoneBreaksKeepEveryCharacter)
{
    setRaw(QStringLiteral("a\rb"));
    const QByteArray b = GetData(*info);
    setRaw(QString());
    ASSERT_TRUE(LoadData(*info, b));
    EXPECT_EQ(buf().Text(), QStringLiteral("a\r\nb"));
}

// Accepts 100 bytes in all and then reports an error, which is less than the header and tables
// need, so a save cannot finish.
class FailingDevice : public QIODevice {
public:
    // QIODevice refuses writes to a device that is not open.
    FailingDevice() { open(QIODevice::WriteOnly); }
    qint64 written = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 len) override
    {
        // Takes only what still fits: after 60 bytes, a request for 84 takes 40, and the next one
        // gets -1.
        const qint64 n = std::min<qint64>(len, 100 - written);
        written += n;
        return n > 0 ? n : -1;
    }
};

TEST_F(DataBlockTest, ShortWriteIsAFailure)
{
    setRaw(QStringLiteral("abc"));
    FailingDevice d;
    EXPECT_FALSE(SaveToStream(*info, &d));
    EXPECT_FALSE(SaveToStream(*info, nullptr));
}

TEST_F(DataBlockTest, FloatingAnchorsFollowEdits)
{
    setRaw(QString(200, u'x'));
    TObjectInfo r;
    r.oiStyle = osCaption;
    r.oiFloated = true;
    r.oiAnchorAt = 100;
    ASSERT_TRUE(info->eiObjects->AddNewObject(std::make_unique<TObjectItem>(info.get(), r, QByteArray(91, '\0'))));
    // A reference into the list's own item, so it shows each change made by the edits. It holds
    // because no object is removed below.
    std::uint32_t& anchor = info->eiObjects->List[0]->Info.oiAnchorAt;
    const QString five(5, u'y');
    // Five characters go in at 50, before the anchor, and push it from 100 to 105.
    buf().InsertChar(reinterpret_cast<const char16_t*>(five.utf16()), 0, 5, 50);
    EXPECT_EQ(anchor, 105u);
    // Removes positions 95 to 104. The anchor at 105 lies just past them and moves back by 10.
    buf().DeleteChar(95, 10);
    EXPECT_EQ(anchor, 95u);
    // An insertion behind the anchor leaves it alone.
    buf().InsertChar(reinterpret_cast<const char16_t*>(five.utf16()), 0, 5, 120);
    EXPECT_EQ(anchor, 95u);
}

TEST_F(DataBlockTest, FormatTextCarriesObjectsAndLinks)
{
    QByteArray caption(kCaptionInfoSize, '\0');
    ASSERT_TRUE(LoadData(*info, block(z("<f0>a<j1>b<e0:0>"), 3, record(osCaption, 1, 91) + caption, 1)));
    links().SetHyperLinkAt(0, 1, QStringLiteral("go"), 3, QString());
    const QString text = FormatText(*info);
    const QString linkText = links().List[0]->GetTextData();
    EXPECT_EQ(info->eiObjects->List[0]->Info.GetTextData().split(QStringLiteral("\r\n")).size(), 12);

    ModelTest::TearDown();
    ModelTest::SetUp();
    SetFormatText(*info, text);
    EXPECT_EQ(buf().Text(), QStringLiteral("a") + QChar(1) + u'b');
    ASSERT_EQ(info->eiObjects->Count(), 1);
    // The object was loaded with its data, but after the trip through the text form it is marked
    // as a link and has no width.
    EXPECT_TRUE(info->eiObjects->List[0]->Info.oiLink);
    EXPECT_EQ(info->eiObjects->List[0]->Info.oiWidth, 0);
    ASSERT_EQ(links().Count(), 1);
    EXPECT_EQ(links().List[0]->GetTextData(), linkText);
}

// A value whose link tags come before any text (found by fuzzing): the text is empty, so no
// link may stay, and the document is well formed.
TEST_F(DataBlockTest, FormatTextWithLinksButNoTextKeepsNoLink)
{
    SetFormatText(*info, QStringLiteral("<h0\r\n0\r\n3\r\ngo>"));
    EXPECT_EQ(info->TextLength(), 0);
    EXPECT_EQ(links().Count(), 0);
    EXPECT_TRUE(CheckWellFormed(*info, true).isEmpty()) << CheckWellFormed(*info, true).toStdString();
}

TEST_F(DataBlockTest, CorruptedBlocksLoadWhollyOrLeaveTheDocument)
{
    fonts().AddFontFormat(format("Arial", 10));
    paras().AppendParaFormat(paraWith(5));
    QByteArray caption(kCaptionInfoSize, '\0');
    QByteArray box(kTextInfoSize + 4 + 6, '\0');
    put32(box, kTextInfoSize, 6);
    put16(box, kTextInfoSize + 4, u'q');
    const QByteArray objects = record(osPicture, 1, 3) + QByteArray("abc") + record(osCaption, 2, 91, false, true, 2)
        + caption + record(osTextBox, 3, 106, false, true, 1) + box;
    QByteArray linkBytes;
    {
        THyperLinks l(info.get());
        l.SetHyperLinkAt(0, 1, QStringLiteral("x"), 1, QString());
        l.SetHyperLinkAt(2, 3, QString(), 2, QStringLiteral("note"));
        linkBytes = l.SaveToBytes();
    }
    // Eight characters after decoding: a, an angle bracket, b, the other angle bracket, CR, LF,
    // the placeholder and c.
    const QByteArray fixture = block(z("<f0>a</><f1>b<\\><p1:0><j1>c<e1:0>"), 8, objects, 3, linkBytes);
    // The undamaged block must load first, or the corrupted ones could all be refused for a reason
    // of its own.
    ASSERT_TRUE(LoadData(*info, fixture));
    setRaw(QStringLiteral("keep"));
    info->eiObjects->Clear();
    links().Clear();
    // The small document that every corrupted block is loaded over. These bytes restore it; the
    // snapshot on the next line is what it is compared with.
    const QByteArray keep = GetData(*info);
    const QByteArray before = snapshot();
    int loaded = 0;
    // An ASSERT in here returns from the lambda only, not from the test.
    const int runs = lumora::test::runCorruption(fixture, 3000, [&](const QByteArray& m) {
        if (LoadData(*info, m)) {
            ++loaded;
            ASSERT_TRUE(CheckWellFormed(*info, true).isEmpty());
            // What loaded writes a block that reads back to the same bytes.
            const QByteArray written = GetData(*info);
            TEditorInfo again(nullptr, QRectF(0, 0, 600, 800), &engine);
            ASSERT_TRUE(LoadData(again, written));
            ASSERT_EQ(GetData(again), written);
            // Puts the small document back, so that the snapshot still applies when a later block
            // is refused.
            ASSERT_TRUE(LoadData(*info, keep));
        } else {
            ASSERT_EQ(snapshot(), before);
        }
        // The result is not used: the call checks that whatever document is left can be written.
        GetData(*info);
    });
    EXPECT_EQ(runs, 3000);
    // Had every corrupted block been refused, the checks on loaded documents would never have run.
    EXPECT_GT(loaded, 0);
}

} // namespace
} // namespace lumora::editor::test

namespace lumora::editor::test {
namespace {

TEST_F(DataBlockTest, PastedObjectsTravelWithTheirPlaceholdersUnderFreeIds)
{
    QByteArray caption(kCaptionInfoSize, '\0');
    put16(caption, 0, u'Z');
    ASSERT_TRUE(LoadData(*info, block(z("<f0>a<j1>b<e0:0>"), 3, record(osCaption, 1, 91) + caption, 1)));
    info->eiSelecting = true;
    info->eiSelStart = 0;
    // The end is exclusive: 0 to 3 takes a, the placeholder and b.
    info->eiSelEnd = 3;
    const QByteArray pasteboard = buf().GetPasteboardBlock();
    info->eiSelecting = false;
    info->eiIndex = 3;
    ASSERT_EQ(buf().InsertDataFrom(pasteboard), 3u);
    EXPECT_EQ(buf().Text(), QStringLiteral("a") + QChar(1) + QStringLiteral("ba") + QChar(1) + u'b');
    ASSERT_EQ(info->eiObjects->Count(), 2);
    // Id 1 belongs to the object already there, so the pasted one gets 2, and the pasted
    // placeholder at position 4 must name it.
    EXPECT_EQ(buf().FormatBuffer()[4], 2);
    EXPECT_EQ(info->eiObjects->Find(2)->KindData, caption);
    // A block whose object record is cut is refused whole.
    const QByteArray before = snapshot();
    // The block ends with one format byte per character, three here, so dropping 10 bytes also
    // takes 7 from the caption's data.
    EXPECT_EQ(buf().InsertDataFrom(pasteboard.left(pasteboard.size() - 10)), 0u);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
} // namespace lumora::editor::test

namespace lumora::editor::test {
namespace {

TEST_F(DataBlockTest, ADocumentBuiltInMemoryReadsBackAndThenWritesStably)
{
    fonts().AddFontFormat(format("Times New Roman", 18, 1));
    paras().AppendParaFormat(paraWith(6));
    SetFormatText(*info, QStringLiteral("<f1>Bắt đầu<p1:1><f0>a </>b<\\><e0:0>"));
    TEditorInfo check(nullptr, QRectF(0, 0, 600, 800), &engine);
    ASSERT_TRUE(LoadData(check, GetData(*info)));
    EXPECT_EQ(check.eiBuffers->Text(), buf().Text());
    // The tags spell out the format numbers, so equal tagged text means the indexes survived as
    // well as the characters.
    EXPECT_EQ(TaggedText(check), TaggedText(*info));
    // A table read from a block numbers its entries, so from the first reading on the
    // bytes are stable.
    const QByteArray once = GetData(check);
    ASSERT_TRUE(LoadData(*info, once));
    EXPECT_EQ(GetData(*info), once);
}

} // namespace
} // namespace lumora::editor::test
