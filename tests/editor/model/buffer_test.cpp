// The text buffer: capacity, format bytes, words and sentences, paragraph operations, text
// files and the pasteboard block.

#include "model_fixture.h"

#include "editor/model/well_formed.h"

#include "base/core/bytes.h"

#include <QTemporaryDir>

namespace lumora::editor::test {
namespace {

TEST_F(ModelTest, NewStateIsAnEmptyWellFormedDocument)
{
    EXPECT_EQ(fonts().Count(), 1);
    EXPECT_EQ(paras().Count(), 1);
    EXPECT_EQ(buf().TextLength(), 0u);
    EXPECT_EQ(buf().CharAt(0), 0);
    EXPECT_EQ(buf().FormatAt(0), 0);
    EXPECT_FALSE(info->eiSelecting);
    EXPECT_EQ(info->eiSelStart, info->eiSelEnd);
    EXPECT_EQ(info->eiHighStart, info->eiHighEnd);
    EXPECT_TRUE(info->LastBullet == paras().GetFormatItem(0)->Format().ptBullet);
    EXPECT_EQ(buf().Capacity(), 256u);
    EXPECT_TRUE(CheckWellFormed(*info).isEmpty());
    // The default character format becomes scale 100 once built.
    EXPECT_EQ(fonts().GetFormatItem(0)->Format().ftHeight, 14);
    EXPECT_EQ(fonts().GetFormatItem(0)->Format().ftScale, 100);
    std::uint32_t size = 5;
    EXPECT_EQ(info->ObjectGetData(nullptr, size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(ModelTest, CapacityRule)
{
    struct Row { std::uint64_t n; std::uint32_t cap; };
    for (const Row& r : {Row{0, 1024}, Row{511, 1024}, Row{512, 1536}, Row{1023, 1536}, Row{1024, 2048}}) {
        ASSERT_TRUE(buf().SetCapacity(r.n));
        EXPECT_EQ(buf().Capacity(), r.cap) << r.n;
    }
    const QString text(3000, u'x');
    ASSERT_TRUE(buf().InsertChar(reinterpret_cast<const char16_t*>(text.utf16()), 0, text.size(), 0));
    EXPECT_GE(buf().Capacity(), 3002u);
    buf().DeleteChar(10, 2990);
    EXPECT_EQ(buf().TextLength(), 10u);
    EXPECT_EQ(buf().Capacity(), 1024u);

    buf().Clear();
    buf().SetMaximumSize(100);
    const QString sixty(60, u'a');
    const QByteArray before = snapshot();
    EXPECT_FALSE(buf().InsertChar(reinterpret_cast<const char16_t*>(sixty.utf16()), 0, 60, 0)); // 122 > 100
    EXPECT_EQ(snapshot(), before);
}

TEST(EditorBuffer, LengthAfterAnInsertIsTheRecountedLength)
{
    // Characters written into an opened gap: the length looks only at them, and comes out as
    // a recount from the start does, a U+0000 among them cutting the text there.
    struct Row { std::int64_t at; std::u16string chars; };
    const Row rows[] = {{0, u"ab"}, {3, u"x"}, {5, u"xy"}, {2, std::u16string(u"a\0b", 3)},
                        {0, std::u16string(1, u'\0')}, {5, std::u16string(u"zz\0", 3)}};
    for (const Row& r : rows) {
        TEditorBuffer fast(nullptr), full(nullptr);
        for (TEditorBuffer* b : {&fast, &full}) {
            ASSERT_TRUE(b->InsertBuffer(0, 5));
            std::copy_n(u"hello", 5, b->TextBuffer());
            ASSERT_TRUE(b->InsertBuffer(r.at, std::int64_t(r.chars.size())));
            std::copy(r.chars.begin(), r.chars.end(), b->TextBuffer() + r.at);
        }
        fast.UpdateLengthAfterInsert(r.at, std::int64_t(r.chars.size()));
        full.UpdateLength();
        EXPECT_EQ(fast.TextLength(), full.TextLength()) << r.at;
        EXPECT_EQ(fast.Text(), full.Text()) << r.at;
        EXPECT_EQ(fast.CharAt(fast.TextLength()), 0) << r.at;
    }
}

TEST_F(ModelTest, InsertedBreaksGetZeroAndFormatAtLooksBack)
{
    const char16_t chars[] = {u'a', u'\r', u'\n', u'b'};
    ASSERT_TRUE(buf().InsertChar(chars, 3, 4, 0));
    EXPECT_EQ(formatBytes(0), QByteArray("\x03\x00\x00\x03", 4));
    setRaw(QStringLiteral("abcde\r\nf"), QByteArray("\x01\x01\x01\x01\x85\x00\x00\x01", 8));
    EXPECT_EQ(buf().FormatAt(5), 5); // the CR reads the byte before it, mark cleared
    EXPECT_EQ(buf().FormatAt(-3), 0);
    // No break, terminator or placeholder lends its byte as a character format.
    struct Row { const char16_t* text; const char* bytes; int index; int format; };
    const Row rows[] = {
        {u"", "\x02\x01", 0, 0},                          // empty document, paragraph 2
        {u"\r\nb", "\x02\x00\x01\x00\x00", 0, 0},         // CR of an empty first paragraph
        {u"a\r\n\r\nb", "\x01\x00\x03\x00\x02\x01\x00\x00", 3, 0}, // empty paragraph after aligned LF
        {u"a\x01" u"b", "\x01\x07\x01\x00\x00", 1, 0},    // a placeholder
        {u"a\x01", "\x01\x07\x00\x00", 2, 0},              // the terminator after a placeholder
        {u"ab", "\x01\x81\x00\x00", 2, 1},                  // the terminator after text
    };
    for (const Row& r : rows) {
        const QString t = QString::fromUtf16(r.text);
        setRaw(t, QByteArray(r.bytes, t.size() + 2));
        EXPECT_EQ(buf().FormatAt(r.index), r.format) << t.toStdString() << " at " << r.index;
    }
    EXPECT_EQ(buf().CharAt(99), 0);
}

TEST_F(ModelTest, WordsAndSentences)
{
    struct Row { const char16_t* text; int index; bool ok; int start; int end; };
    const Row words[] = {
        {u"hello world", 7, true, 6, 10}, {u"hello world", 5, true, 6, 10}, {u"a  b", 1, true, 2, 1},
        {u"abc123", 1, true, 0, 2}, {u"x\u2013y", 2, true, 2, 2}, {u"", 0, false, 0, 0}, {u"ab", 3, false, 0, 0},
    };
    for (const Row& r : words) {
        setRaw(QString::fromUtf16(r.text));
        std::int64_t s = -1, e = -1;
        EXPECT_EQ(buf().GetWordRangeAt(r.index, s, e), r.ok) << QString::fromUtf16(r.text).toStdString();
        if (r.ok) {
            EXPECT_EQ(s, r.start) << QString::fromUtf16(r.text).toStdString() << " at " << r.index;
            EXPECT_EQ(e, r.end) << QString::fromUtf16(r.text).toStdString() << " at " << r.index;
        }
    }
    setRaw(QStringLiteral("abc123"));
    EXPECT_EQ(buf().GetWordAt(1), QStringLiteral("abc"));

    const Row sentences[] = {
        {u"I met Mr. Smith. He left.", 11, true, 0, 15},
        {u"I met DR. Smith. He left.", 11, true, 0, 15},
        {u"I met mRs. Smith. He", 12, true, 0, 16},
        {u"Dr. X", 4, true, 3, 5},      // "r" is not "dr": that stop ends a sentence
        {u"One. Two", 3, true, 4, 8},   // a click on the closing stop yields the next sentence
    };
    for (const Row& r : sentences) {
        setRaw(QString::fromUtf16(r.text));
        std::int64_t s = -1, e = -1;
        ASSERT_TRUE(buf().GetSentenceRangeAt(r.index, s, e));
        EXPECT_EQ(s, r.start) << QString::fromUtf16(r.text).toStdString();
        EXPECT_EQ(e, r.end) << QString::fromUtf16(r.text).toStdString();
    }
    setRaw(QStringLiteral("ab  cd"));
    EXPECT_EQ(buf().RightWord(0), 4);
    EXPECT_EQ(buf().RightWord(6), 6);
    EXPECT_EQ(buf().LeftWord(6), 3);
    EXPECT_EQ(buf().LeftWord(0), 0);
}

TEST(CharacterClasses, DelimitersBreaksAndSentenceEnds)
{
    struct Row { char16_t c; bool word; bool brk; bool lineEnd; bool sentence; };
    const Row rows[] = {
        {u'a', false, false, false, false},  {u'7', true, false, false, false},
        {u' ', true, false, false, false},   {u'\t', true, false, false, false},
        {u'\r', true, true, true, true},     {u'\n', true, true, true, true},
        {0, true, true, true, true},         {1, true, true, false, false},
        {u'.', true, false, false, true},    {u';', true, false, false, true},
        {u'?', true, false, false, true},    {u',', true, false, false, false},
        {u'-', false, false, false, false},  {0x2013, true, false, false, false},
        {0x2014, true, false, false, false}, {0x0111, false, false, false, false}, // "đ" is a letter
    };
    for (const Row& r : rows) {
        EXPECT_EQ(IsWordDelimiter(r.c), r.word) << int(r.c);
        EXPECT_EQ(IsBreakChar(r.c), r.brk) << int(r.c);
        EXPECT_EQ(IsLineEndChar(r.c), r.lineEnd) << int(r.c);
        EXPECT_EQ(IsSentenceEndChar(r.c), r.sentence) << int(r.c);
    }
}

TEST_F(ModelTest, PasteboardTextAndBlockAreTheSelection)
{
    setRaw(QStringLiteral("abc"));
    struct Row { bool selecting; std::uint32_t start, end; const char16_t* text; };
    const Row rows[] = {
        {false, 0, 2, u""},   // no selection
        {true, 1, 1, u""},    // an empty selection
        {true, 2, 0, u"ab"},  // the ends in either order
        {true, 1, 99, u"bc"}, // the end limited to the text
    };
    for (const Row& r : rows) {
        info->eiSelecting = r.selecting;
        info->eiSelStart = r.start;
        info->eiSelEnd = r.end;
        const QString text = QString::fromUtf16(r.text);
        EXPECT_EQ(buf().GetPasteboardText(), text) << r.start << ' ' << r.end;
        EXPECT_EQ(buf().GetPasteboardBlock().isEmpty(), text.isEmpty()) << r.start << ' ' << r.end;
    }
}

TEST_F(ModelTest, AddFormatTextKeepsTheOldLastParagraph)
{
    // An empty buffer gets no separator.
    ASSERT_TRUE(buf().AddFormatText(QStringLiteral("ab"), QByteArray("\x01\x01\x00\x00", 4)));
    EXPECT_EQ(buf().Text(), QStringLiteral("ab"));
    fonts().SearchFont(format("Arial", 10));
    // The last paragraph uses format 0 aligned right.
    paras().AddParaFormat([] { TParaFormat f = TParagraphItem::DefaultFormat(); f.ptBefore = 3; return f; }());
    buf().FormatBuffer()[2] = 1;
    buf().FormatBuffer()[3] = 2;
    ASSERT_TRUE(buf().AddFormatText(QStringLiteral("cd"), QByteArray("\x00\x00\x00\x00", 4)));
    EXPECT_EQ(buf().Text(), QStringLiteral("ab\r\n\r\ncd"));
    EXPECT_EQ(paras().GetParaAttr(0), 1);
    EXPECT_EQ(paras().GetParaAlign(0), 2);
    // Too few bytes: refused, nothing changed.
    const QByteArray before = snapshot();
    EXPECT_FALSE(buf().AddFormatText(QStringLiteral("xyz"), QByteArray(3, '\0')));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ModelTest, DeletingParagraphs)
{
    // The deleted last paragraph's terminator bytes move to the cut.
    paras().AddParaFormat([] { TParaFormat f = TParagraphItem::DefaultFormat(); f.ptAfter = 3; return f; }());
    setRaw(QStringLiteral("ab\r\ncd"), QByteArray("\x81\x01\x00\x03\x01\x81\x01\x02", 8));
    buf().DeleteParas(1);
    EXPECT_EQ(buf().Text(), QStringLiteral("ab\r\n"));
    EXPECT_EQ(buf().FormatBuffer()[4], 1);
    EXPECT_EQ(buf().FormatBuffer()[5], 2);
    // A middle paragraph goes with its CR LF.
    setRaw(QStringLiteral("a\r\nb\r\nc"), QByteArray("\x00\x00\x00\x00\x01\x00\x00\x00\x00", 9));
    buf().DeleteParas(1);
    EXPECT_EQ(buf().Text(), QStringLiteral("a\r\nc"));

    setRaw(QStringLiteral("\r\n\r\na\r\n\r\n\r\nb"));
    buf().DeleteDoubleSpaceParas();
    EXPECT_EQ(buf().Text(), QStringLiteral("a\r\n\r\nb"));
    setRaw(QStringLiteral("a\r\n \r\n \r\nb")); // spaces are not empty
    buf().DeleteDoubleSpaceParas();
    EXPECT_EQ(buf().Text(), QStringLiteral("a\r\n \r\n \r\nb"));
}

TEST(IncomingText, BreaksBecomeCrLfAndControlsBlanksWithTheirBytes)
{
    // Each break a CR LF (a lone CR or LF gets the break byte for the character it adds),
    // U+0000 and U+0001 a blank; every other character and its byte as it came, in runs of
    // any length; bytes past the text carried, missing ones 0.
    struct Case {
        QString text;
        QByteArray bytes, text_out_bytes;
        QString out;
    } cases[] = {
        {QString(), QByteArray(), QByteArray(), QString()},
        {QStringLiteral("plain words"), QByteArray("abcdefghijk"), QByteArray("abcdefghijk"),
         QStringLiteral("plain words")},
        {QStringLiteral("ab\rc"), QByteArray("1234XY"), QByteArray("12374XY"), QStringLiteral("ab\r\nc")},
        {QStringLiteral("a\r\nb"), QByteArray("1234"), QByteArray("1234"), QStringLiteral("a\r\nb")},
        {QStringLiteral("a\nb"), QByteArray("123"), QByteArray("1723"), QStringLiteral("a\r\nb")},
        {QStringLiteral("\r\n\r"), QByteArray("123"), QByteArray("1237"), QStringLiteral("\r\n\r\n")},
        {QString::fromUtf16(u"a\u0000b\u0001c", 5), QByteArray("12345"), QByteArray("12345"),
         QStringLiteral("a b c")},
        {QString::fromUtf16(u"người\nta"), QByteArray("1234567X"), QByteArray("12345767X"),
         QString::fromUtf16(u"người\r\nta")},
        {QStringLiteral("abc\rd"), QByteArray("1"), QByteArray("1\0\0\0" "7\0", 6), QStringLiteral("abc\r\nd")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QByteArray bytes = c.bytes;
        EXPECT_EQ(NormalizeIncomingText(c.text, &bytes, '7'), c.out);
        EXPECT_EQ(bytes, c.text_out_bytes);
        EXPECT_EQ(NormalizeIncomingText(c.text), c.out);
    }
}

TEST_F(ModelTest, TextFilesFollowTheIncomingTextRule)
{
    QTemporaryDir dir;
    struct Row { const char* name; QByteArray bytes; QString text; };
    auto le = [](const char16_t* s) {
        QByteArray b;
        for (; *s; ++s) {
            b.append(char(*s & 0xFF));
            b.append(char(*s >> 8));
        }
        return b;
    };
    const Row rows[] = {
        {"crlf", le(u"a\r\nb"), QStringLiteral("a\r\nb")},
        {"lf", le(u"a\nb\n"), QStringLiteral("a\r\nb\r\n")},
        {"cr", le(u"a\rb"), QStringLiteral("a\r\nb")},
        {"mixed", le(u"a\r\n\nb\r"), QStringLiteral("a\r\n\r\nb\r\n")},
        {"bom", le(u"\xFEFFhi"), QChar(0xFEFF) + QStringLiteral("hi")},
        {"odd", le(u"ab") + 'x', QStringLiteral("ab")},
        {"nul", le(u"a") + QByteArray(2, '\0') + le(u"\x01z"), QStringLiteral("a  z")},
        {"empty", QByteArray(), QString()},
    };
    for (const Row& r : rows) {
        const QString path = dir.filePath(QString::fromLatin1(r.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(r.bytes);
        f.close();
        ASSERT_TRUE(buf().LoadTextFrom(path)) << r.name;
        EXPECT_EQ(buf().Text(), r.text) << r.name;
        EXPECT_EQ(formatBytes(), QByteArray(r.text.size() + 2, '\0')) << r.name;
        EXPECT_TRUE(CheckWellFormed(*info).isEmpty()) << r.name;
    }
    const QByteArray before = snapshot();
    EXPECT_FALSE(buf().LoadTextFrom(dir.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(snapshot(), before);
    if (QFile::exists(QStringLiteral("/dev/zero"))) { // a device that never ends
        EXPECT_FALSE(buf().LoadTextFrom(QStringLiteral("/dev/zero")));
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(ModelTest, PlainTextPasteFollowsTheIncomingTextRule)
{
    setRaw(QStringLiteral("xy"), QByteArray("\x00\x00\x00\x00", 4));
    info->eiIndex = 1;
    EXPECT_EQ(buf().InsertPlainText(QString::fromUtf16(u"a\nb\x01")), 5u);
    EXPECT_EQ(buf().Text(), QString::fromUtf16(u"xa\r\nb y"));
    EXPECT_TRUE(CheckWellFormed(*info).isEmpty());
}

TEST_F(ModelTest, PasteboardRoundTripMapsFormatsIntoTheOtherDocument)
{
    const int bold = fonts().SearchFont(format("Arial", 10, kAttrBold));
    ASSERT_EQ(bold, 1);
    TParaFormat centred = TParagraphItem::DefaultFormat();
    centred.ptBefore = 6;
    const int para = paras().AddParaFormat(centred);
    ASSERT_EQ(para, 1); // entry 0 is the terminator's
    setRaw(QString::fromUtf16(u"ab\r\nc\x01"), QByteArray("\x81\x01\x01\x00\x01\x07\x00\x00", 8));
    info->eiSelecting = true;
    info->eiSelStart = 0;
    info->eiSelEnd = 6;
    EXPECT_EQ(buf().GetPasteboardText(), QString::fromUtf16(u"ab\r\nc\x01"));
    const QByteArray block = buf().GetPasteboardBlock();
    ASSERT_FALSE(block.isEmpty());
    // The placeholder names no object: it travels as a space and the header counts no record.
    EXPECT_EQ(base::readU32(block.constData() + 18), 0u);
    EXPECT_EQ(base::readU32(block.constData() + 2), 14u);

    TEditorInfo other(nullptr, QRectF(0, 0, 100, 100), &engine);
    other.eiFonts->SearchFont(format("Arial", 10, kAttrBold)); // an equal entry already there
    other.eiBuffers->InsertPlainText(QStringLiteral("XY"));
    other.eiIndex = 1;
    EXPECT_EQ(other.eiBuffers->InsertDataFrom(block), 6u);
    EXPECT_EQ(other.eiBuffers->Text(), QString::fromUtf16(u"Xab\r\nc Y"));
    const std::uint8_t* f = other.eiBuffers->FormatBuffer();
    EXPECT_EQ(f[1], 1); // the mark of a mapped format is not carried, the index is
    EXPECT_EQ(f[2], 1);
    EXPECT_EQ(f[6], 0); // the placeholder became a space with byte 0
    EXPECT_EQ(other.eiFonts->Count(), 2);
    EXPECT_TRUE(CheckWellFormed(other).isEmpty()) << CheckWellFormed(other).toStdString();
}

TEST_F(ModelTest, PasteboardBlockLaidOutByHand)
{
    // Header, one character format (Arial 10 bold), one paragraph format (6 pt before), the
    // text "hi CR LF yo" with its terminator, no objects, then one byte per character.
    const QString text = QStringLiteral("hi\r\nyo");
    QByteArray block(23, '\0');
    put16(block, 0, 0x701);
    put32(block, 2, 2 * 6 + 2);
    put32(block, 6, 6);
    put16(block, 10, 1);
    put16(block, 12, 1);
    put32(block, 14, 23 + 84 + 722);
    QByteArray font(84, '\0');
    putText(font, 0, "Arial");
    put16(font, 51, 10);
    font[53] = char(kAttrBold);
    put16(font, 64, 100);
    block += font + paraWith(6).ToBytes();
    for (QChar c : text)
        block += QByteArray(1, char(c.unicode())) + QByteArray(1, '\0');
    block += QByteArray(2, '\0');
    block += QByteArray("\x80\x00\x00\x00\x00\x00", 6); // 'h' marked, the CR paragraph 0

    setRaw(QStringLiteral("AB"));
    info->eiIndex = 1;
    ASSERT_EQ(buf().InsertDataFrom(block), 6u);
    EXPECT_EQ(buf().Text(), QStringLiteral("Ahi\r\nyoB"));
    const TCharFormat& got = fonts().GetFormatItem(buf().FormatBuffer()[1] & 0x7F)->Format();
    EXPECT_EQ(got.FaceName(), QStringLiteral("Arial"));
    EXPECT_EQ(got.ftHeight, 10);
    EXPECT_EQ(got.ftAttr, kAttrBold);
    EXPECT_EQ(buf().FormatBuffer()[2], buf().FormatBuffer()[1]);
    EXPECT_EQ(paras().GetFormatItem(buf().FormatBuffer()[3])->Format().ptBefore, 6);

    // The writer lays the same header out for a selection of the same shape.
    info->eiSelecting = true;
    info->eiSelStart = 1;
    info->eiSelEnd = 7;
    const QByteArray out = buf().GetPasteboardBlock();
    QByteArray header = block.left(23);
    put16(header, 10, std::uint16_t(fonts().Count()));
    put16(header, 12, std::uint16_t(paras().Count()));
    put32(header, 14, std::uint32_t(23 + 84 * fonts().Count() + 722 * paras().Count()));
    EXPECT_EQ(out.left(23), header);
    EXPECT_EQ(out.size(), 23 + 84 * fonts().Count() + 722 * paras().Count() + 14 + 6);
    EXPECT_EQ(out.mid(out.size() - 6 - 14, 14), block.mid(23 + 84 + 722, 14)); // the text as laid out
}

TEST_F(ModelTest, PasteIntoAFullTableNeverWritesAnIndexItDoesNotHold)
{
    const int georgia = fonts().SearchFont(format("Georgia", 9));
    setRaw(QStringLiteral("ab"), QByteArray(1, char(georgia)) + QByteArray("\x81\x00\x00", 3));
    info->eiSelecting = true;
    info->eiSelStart = 0;
    info->eiSelEnd = 2;
    const QByteArray block = buf().GetPasteboardBlock();

    TEditorInfo full(nullptr, QRectF(0, 0, 100, 100), &engine);
    for (int i = 1; full.eiFonts->Count() < kMaxFormats; ++i)
        full.eiFonts->SearchFont(format("Arial", i));
    full.eiBuffers->InsertPlainText(QStringLiteral("xy")); // entry 0 is in use: not edited in place
    full.eiIndex = 2;
    ASSERT_EQ(full.eiBuffers->InsertDataFrom(block), 2u);
    const std::uint8_t* f = full.eiBuffers->FormatBuffer();
    EXPECT_EQ(f[2], 0);    // no free entry: entry 0
    EXPECT_EQ(f[3], 0x80); // with its own mark
    EXPECT_EQ(full.eiFonts->Count(), kMaxFormats);
}

TEST_F(ModelTest, PastedFormatsKeepTheirOwnEntries)
{
    // The source: two character formats and two paragraph formats, none the default.
    fonts().List[0]->ResetFont(format("Georgia", 9));
    fonts().SearchFont(format("Verdana", 11));
    paras().List[0]->SetFormat(paraWith(6));
    paras().AddParaFormat(paraWith(12));
    ASSERT_EQ(paras().Count(), 2);
    setRaw(QStringLiteral("a\r\nb\r\nc"), QByteArray("\x00\x00\x00\x01\x01\x00\x00\x00\x00", 9));
    info->eiSelecting = true;
    info->eiSelStart = 0;
    info->eiSelEnd = 7;
    const QByteArray block = buf().GetPasteboardBlock();

    // The target: neither its character entry 0 nor its paragraph entry 0 is in use, so the
    // first pasted format of each may take it over, but the second must not take it again.
    TEditorInfo doc(nullptr, QRectF(0, 0, 100, 100), &engine);
    doc.eiFonts->SearchFont(format("Arial", 10));
    doc.eiParas->AddParaFormat(paraWith(30));
    doc.eiBuffers->InsertPlainText(QStringLiteral("XY"));
    doc.eiBuffers->FormatBuffer()[0] = 1;
    doc.eiBuffers->FormatBuffer()[1] = 1;
    doc.eiBuffers->FormatBuffer()[2] = 1; // the terminator: paragraph entry 1
    doc.eiIndex = 2;
    ASSERT_EQ(doc.eiBuffers->InsertDataFrom(block), 7u);
    const std::uint8_t* f = doc.eiBuffers->FormatBuffer();
    EXPECT_EQ(doc.eiFonts->GetFormatItem(f[2])->Format().FaceName(), QStringLiteral("Georgia"));
    EXPECT_EQ(doc.eiFonts->GetFormatItem(f[5])->Format().FaceName(), QStringLiteral("Verdana"));
    EXPECT_EQ(doc.eiFonts->GetFormatItem(f[0])->Format().FaceName(), QStringLiteral("Arial"));
    EXPECT_EQ(doc.eiParas->GetFormatItem(f[3])->Format().ptBefore, 6);
    EXPECT_EQ(doc.eiParas->GetFormatItem(f[6])->Format().ptBefore, 12);
    EXPECT_EQ(doc.eiParas->GetFormatItem(f[9])->Format().ptBefore, 30);
    EXPECT_TRUE(CheckWellFormed(doc).isEmpty()) << CheckWellFormed(doc).toStdString();

    // The first pasted format equals the target's unused entry 0 and maps to it: the second
    // may not take entry 0 over either.
    fonts().List[0]->ResetFont(format("Arial", 10));
    const QByteArray second = buf().GetPasteboardBlock();
    TEditorInfo again(nullptr, QRectF(0, 0, 100, 100), &engine);
    again.eiFonts->List[0]->ResetFont(format("Arial", 10));
    again.eiFonts->SearchFont(format("Courier", 8));
    again.eiBuffers->InsertPlainText(QStringLiteral("XY"));
    again.eiBuffers->FormatBuffer()[0] = 1;
    again.eiBuffers->FormatBuffer()[1] = 1;
    again.eiIndex = 0;
    ASSERT_EQ(again.eiBuffers->InsertDataFrom(second), 7u);
    const std::uint8_t* g = again.eiBuffers->FormatBuffer();
    EXPECT_EQ(again.eiFonts->GetFormatItem(g[0])->Format().FaceName(), QStringLiteral("Arial"));
    EXPECT_EQ(again.eiFonts->GetFormatItem(g[3])->Format().FaceName(), QStringLiteral("Verdana"));
}

TEST_F(ModelTest, HostileOrForeignPasteboardBlocksLeaveTheDocumentUnchanged)
{
    setRaw(QStringLiteral("abc"));
    info->eiSelecting = true;
    info->eiSelStart = 0;
    info->eiSelEnd = 3;
    const QByteArray good = buf().GetPasteboardBlock();
    ASSERT_EQ(good.size(), 23 + 84 + 722 + 8 + 3);

    TEditorInfo doc(nullptr, QRectF(0, 0, 100, 100), &engine);
    doc.eiBuffers->InsertPlainText(QStringLiteral("keep"));
    auto docSnap = [&] {
        return doc.eiBuffers->Text().toUtf8() + doc.eiFonts->SaveToBytes() + doc.eiParas->SaveToBytes()
            + QByteArray(reinterpret_cast<const char*>(doc.eiBuffers->FormatBuffer()), 6);
    };
    const QByteArray before = docSnap();
    std::vector<QByteArray> hostile;
    for (int cut : {0, 10, 22, 23, 23 + 84, 23 + 84 + 722, 23 + 84 + 722 + 7, int(good.size()) - 1})
        hostile.push_back(good.left(cut));
    auto withWord = [&](int at, std::uint32_t v, bool wide) {
        QByteArray b = good;
        if (wide)
            put32(b, at, v);
        else
            put16(b, at, std::uint16_t(v));
        return b;
    };
    hostile.push_back(withWord(0, 0x703, false));              // a template block
    hostile.push_back(withWord(2, 0, true));                   // text size 0: n would be -1
    hostile.push_back(withWord(2, 1, true));
    hostile.push_back(withWord(2, 9, true));                   // odd
    hostile.push_back(withWord(2, 0x80000000u, true));
    hostile.push_back(withWord(10, 40, false));                // fonts beyond the block
    hostile.push_back(withWord(12, 0xFFFF, false));
    hostile.push_back(withWord(18, 1, true));                  // an object record that is not there
    for (const QByteArray& b : hostile) {
        EXPECT_EQ(doc.eiBuffers->InsertDataFrom(b), 0u);
        EXPECT_EQ(docSnap(), before);
    }
    // Text holding U+0000 and a lone LF comes in under the rule, nothing after the caret lost.
    QByteArray nul = good;
    put16(nul, 23 + 84 + 722 + 2, 0);
    put16(nul, 23 + 84 + 722 + 4, u'\n');
    doc.eiIndex = 0;
    EXPECT_EQ(doc.eiBuffers->InsertDataFrom(nul), 4u);
    EXPECT_EQ(doc.eiBuffers->Text(), QStringLiteral("a \r\nkeep"));
}

} // namespace
} // namespace lumora::editor::test
