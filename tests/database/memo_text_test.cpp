// Texts in memo fields.

#include "database/memo_text.h"

#include "base/core/general_types.h"

#include "memo_fixture.h"

using namespace lumora::database;
using namespace lumora::database::testing;

namespace {

// Each UTF-16 unit goes out low byte first, so ế (U+1EBF) becomes the bytes BF 1E. The optional
// terminator is one zero unit, two bytes.
QByteArray utf16(const QString& s, bool terminator)
{
    QByteArray b;
    for (QChar c : s) b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    if (terminator) b.append(2, '\0');
    return b;
}

} // namespace

TEST(MemoText, UnicodeTextRoundTrip)
{
    Memos m;
    ASSERT_TRUE(m.obj.Active());
    const QString word = QString::fromUtf8("Tiếng");
    // Guards the byte count below: ế must be one precomposed unit. Spelled as a letter plus
    // combining marks, the word would be longer than five units.
    ASSERT_EQ(word.size(), 5);
    ASSERT_TRUE(WriteMemoString(&m.obj, 2, "NOTE", word));
    TODFFile* t = m.obj.ODF();
    t->Go(2);
    EXPECT_EQ(t->fm("NOTE").mfStyle, mkUnicode);
    // The stored form includes the terminator: 5 units of 2 bytes plus 2 zero bytes make 12.
    EXPECT_EQ(t->ReadFromMemo("NOTE").value_or("").size(), 12);
    EXPECT_EQ(ReadMemoString(&m.obj, 2, "NOTE"), word);
    EXPECT_EQ(ReadMemoText(&m.obj, 2, "NOTE"), word);
    // An empty text leaves the memo as it was.
    EXPECT_FALSE(WriteMemoString(&m.obj, 2, "NOTE", ""));
    EXPECT_EQ(ReadMemoString(&m.obj, 2, "NOTE"), word);
    // Another record holds no memo.
    EXPECT_EQ(ReadMemoString(&m.obj, 1, "NOTE"), "");
}

TEST(MemoText, EncodingsByKind)
{
    Memos m;
    const QString viet = QString::fromUtf8("Xin chào các bạn");
    struct Row {
        QByteArray data;
        std::uint8_t kind;
        QString text;      // ReadMemoText
        QString utf8;      // ReadMemoUTF8Text
    };
    const Row rows[] = {
        // Kind 7 is never inflated, even when its bytes happen to be a zlib stream.
        {utf16(viet, true), mkUnicode, viet, {}},
        {lumora::base::CompressBuffer(utf16(viet, true)), mkCUText, viet, {}},
        {QByteArray("abc\0def", 7), mkUtf8, {}, "abc"},
        {lumora::base::CompressBuffer(viet.toUtf8()), mkCUtf8, {}, viet},
        {QByteArray("not zlib at all"), mkCUText, "", ""},
    };
    for (const Row& r : rows) {
        // A failed assertion inside store() leaves only store(), so the loop would go on to read
        // whatever the memo held before.
        m.store(1, r.data, r.kind);
        SCOPED_TRACE(int(r.kind));
        // Each row goes to the one reader that suits its kind; the text column of the UTF-8 rows
        // and the utf8 column of the UTF-16 rows are never compared.
        if (r.kind != mkUtf8 && r.kind != mkCUtf8) {
            EXPECT_EQ(ReadMemoText(&m.obj, 1, "NOTE"), r.text);
        }
        if (r.kind != mkUnicode && r.kind != mkCUText) {
            EXPECT_EQ(ReadMemoUTF8Text(&m.obj, 1, "NOTE"), r.utf8);
        }
    }
    // The explicit length 7 keeps the zero byte and "def" in the memo, so the reader itself has to
    // stop at the zero.
    m.store(1, QByteArray("abc\0def", 7), mkUtf8);
    EXPECT_EQ(ReadMemoUTF8Plain(&m.obj, 1, "NOTE"), "abc");
    // One byte stands for one character here: e1 is á and 62 is b. Read as UTF-8, e1 would open a
    // three-byte sequence.
    m.store(1, QByteArray::fromHex("e162"), mkText);
    EXPECT_EQ(ReadMemoAnsiString(&m.obj, 1, "NOTE"), QString::fromUtf8("áb"));
    // A text without terminator stops at the memo's end (an odd last byte is dropped).
    m.store(1, utf16("abc", false) + "x", mkUnicode);
    EXPECT_EQ(ReadMemoString(&m.obj, 1, "NOTE"), "abc");
}

TEST(MemoText, PositionsOutsideTheTableReadNothing)
{
    Memos m;
    ASSERT_TRUE(WriteMemoString(&m.obj, 3, "NOTE", "last"));
    m.obj.ODF()->Go(3);
    // The fixture has three records, so 0 and 4 are the nearest positions outside it on either
    // side.
    EXPECT_EQ(ReadMemoString(&m.obj, 0, "NOTE"), "");
    EXPECT_EQ(ReadMemoString(&m.obj, 4, "NOTE"), "");
    EXPECT_EQ(m.obj.ODF()->RecNo(), 3u); // the table was not moved
    EXPECT_EQ(ReadMemoString(&m.obj, 3, "NOSUCH"), "");
    // NAME exists but is a text field; it reads as empty, just like an unknown name.
    EXPECT_EQ(ReadMemoString(&m.obj, 3, "NAME"), "");
    EXPECT_FALSE(WriteMemoString(&m.obj, 4, "NOTE", "x"));
    EXPECT_EQ(ReadMemoString(nullptr, 1, "NOTE"), "");
    TODFObj closed;
    EXPECT_EQ(ReadMemoText(&closed, 1, "NOTE"), "");
}
