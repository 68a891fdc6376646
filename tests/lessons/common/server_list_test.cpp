/*
 * Exercises the way lists from the server are decoded, split and kept as local copies. Bytes
 * become text through one of several decoders, text is split into lines and then into fields at
 * backslashes, and the local copy is written and read back as UTF-16LE. The decoders return an
 * optional that is empty when the input passes the size cap, so the tests check it before reading
 * the text. The last tests cover a save that fails and bytes damaged at random.
 */
#include "lessons/common/server_list.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/byte_mutator.h"
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

using namespace lumora::lessons;

namespace {

// Takes ints because values such as 0xE0 do not fit a signed char and could not stand in a braced
// list of chars. Appending one at a time keeps zero bytes, where a C string would end.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(ServerList, AMarkDecidesTheEncodingElseUtf8)
{
    // The UTF-8 literal is split after its mark because a hex escape would otherwise swallow the
    // following "A" as another digit.
    struct {
        QByteArray Bytes;
        const char16_t* Text;
    } const cases[] = {
        {QByteArray("Kh\xC3\xB3\\a.zip"), u"Khó\\a.zip"},                           // no mark: UTF-8
        {QByteArray("\xEF\xBB\xBF" "A\xC3\xA0"), u"Aà"},                            // UTF-8 mark dropped
        {bytesOf({0xFF, 0xFE, 'A', 0, 0xE0, 0, '\\', 0}), u"Aà\\"},                 // UTF-16LE
        {bytesOf({0xFE, 0xFF, 0, 'A', 0x1E, 0xA1}), u"Aạ"},                         // UTF-16BE
        {QByteArray(), u""},
    };
    for (const auto& c : cases) {
        const auto text = DecodeMarkedText(c.Bytes);
        // Empty input must give an empty text, not an empty optional, so the last row has to pass
        // here too.
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, QString::fromUtf16(c.Text)) << c.Bytes.toHex().toStdString();
    }
}

TEST(ServerList, Utf16TextSkipsItsMarkAndEndsAtTheFirstNul)
{
    // Without a mark the low byte comes first: A1 1E reads as U+1EA1. A lone FF is half a mark and
    // gives no text.
    struct {
        QByteArray Bytes;
        const char16_t* Text;
    } const cases[] = {
        {bytesOf({0xFF, 0xFE, 'T', 0, '\\', 0, 'q', 0, 0, 0, 'X', 0}), u"T\\q"},
        {bytesOf({'T', 0, 0xA1, 0x1E}), u"Tạ"},           // no mark: nothing skipped
        {bytesOf({0xFF, 0xFE, 'T', 0, 'u'}), u"T"},        // an odd last byte is no character
        {bytesOf({0xFF, 0xFE}), u""},
        {bytesOf({0xFF}), u""},
    };
    for (const auto& c : cases) {
        const auto text = DecodeUtf16Text(c.Bytes);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, QString::fromUtf16(c.Text)) << c.Bytes.toHex().toStdString();
    }
}

TEST(ServerList, AnsiTextIsOneCharacterPerByteToTheFirstNul)
{
    const auto text = DecodeAnsiText(bytesOf({'A', 0xE0, 0x92, 0xFF, '\\', 0, 'Z'}));
    ASSERT_TRUE(text);
    // Each byte is the character of its own code (0x92 too: no code page at work).
    EXPECT_EQ(*text, QString::fromUtf16(u"A\u00E0\u0092\u00FF\\"));
}

TEST(ServerList, LinesEndAtLfOrCrLfAndFieldsAtBackslash)
{
    // Blank lines and lines of spaces are dropped, and the last line counts without a line end:
    // five pieces, three lines.
    EXPECT_EQ(ListLines(QStringLiteral("a\\b\r\nc\\d\n\r\n  \ne")),
              (QStringList{QStringLiteral("a\\b"), QStringLiteral("c\\d"), QStringLiteral("e")}));
    EXPECT_EQ(ListFields(QStringLiteral("1\\Title\\file.lms")),
              (QStringList{QStringLiteral("1"), QStringLiteral("Title"), QStringLiteral("file.lms")}));
    EXPECT_EQ(ListFields(QStringLiteral("only")), QStringList{QStringLiteral("only")});
    // An empty field is kept, so the fields after it do not shift to a lower index.
    EXPECT_EQ(ListFields(QStringLiteral("a\\\\b")), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
}

TEST(ServerList, ListsPastTheCapAreRefused)
{
    // The cap is inclusive and counts input bytes, not characters, so the same array serves all
    // four decoders.
    const QByteArray atCap(kMaxServerListBytes, 'a');
    const QByteArray pastCap(kMaxServerListBytes + 1, 'a');
    EXPECT_TRUE(DecodeMarkedText(atCap));
    EXPECT_TRUE(DecodeAnsiText(atCap));
    EXPECT_TRUE(DecodeUtf16Text(atCap));
    EXPECT_TRUE(DecodeListCopy(atCap));
    EXPECT_FALSE(DecodeMarkedText(pastCap));
    EXPECT_FALSE(DecodeAnsiText(pastCap));
    EXPECT_FALSE(DecodeUtf16Text(pastCap));
    EXPECT_FALSE(DecodeListCopy(pastCap));

    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.list"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kMaxServerListBytes + 2));
    }
    EXPECT_FALSE(ReadListCopy(big));
    EXPECT_FALSE(ReadBoundedFile(big));
    // The second argument replaces the default limit, and a file of exactly that size is still
    // read.
    EXPECT_TRUE(ReadBoundedFile(big, kMaxServerListBytes + 2));
    EXPECT_FALSE(ReadBoundedFile(dir.filePath(QStringLiteral("missing.list"))));
}

TEST(ServerList, TheLocalCopyIsUtf16LeWithOneClosingNul)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Dialogs.list"));
    ASSERT_TRUE(WriteListCopy(path, QString::fromUtf16(u"Aạ\\b\r\n")));
    // Six characters take 12 bytes and the closing NUL 2 more, 14 in all. No byte order mark is
    // written.
    EXPECT_EQ(fileBytes(path), bytesOf({'A', 0, 0xA1, 0x1E, '\\', 0, 'b', 0, '\r', 0, '\n', 0, 0, 0}));
    EXPECT_EQ(ReadListCopy(path), QString::fromUtf16(u"Aạ\\b\r\n"));
    // A copy laid out by hand, with bytes after the closing NUL that are not part of it.
    const QString hand = dir.filePath(QStringLiteral("hand.list"));
    {
        QFile f(hand);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytesOf({'x', 0, '\\', 0, 'y', 0, 0, 0, 'z', 0}));
    }
    EXPECT_EQ(ReadListCopy(hand), QStringLiteral("x\\y"));
    // A NUL in the text ends it for the reader: the writer cuts it there, so it reads back as written.
    ASSERT_TRUE(WriteListCopy(path, QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")));
    EXPECT_EQ(fileBytes(path), bytesOf({'a', 0, 'b', 0, 0, 0}));
}

TEST(ServerList, AFailedSaveLeavesTheOldCopy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Books.list"));
    ASSERT_TRUE(WriteListCopy(path, QStringLiteral("old")));
    lumora::test::ExpectFullDiskKeepsTheOldFile(path, 64, [&] {
        QString why;
        // The new text needs 1000 * 2 + 2 = 2002 bytes, while the old copy holds only 8.
        const bool saved = WriteListCopy(path, QString(1000, u'n'), &why);
        // A message is demanded only when the save fails, and it must then name the file.
        EXPECT_TRUE(saved || why.contains(path));
        return saved;
    });
    EXPECT_EQ(ReadListCopy(path), QStringLiteral("old"));
}

TEST(ServerList, DamagedListsDecodeWithinTheirBytes)
{
    QByteArray utf16("\xFF\xFE", 2);
    // Adds a zero after each ASCII character, which makes it UTF-16LE to match the mark above.
    for (char c : QByteArray("Exam 1\\qa1.zip\r\nExam 2\\qa2.zip"))
        utf16.append(c).append('\0');
    const QByteArray fixtures[] = {QByteArray("1\\Greetings\\greet.lms\r\n2\\Shop\\shop.lms\r\n"), utf16,
                                   QByteArray("\xEF\xBB\xBF" "Kh\xC3\xB3\\a.zip\n")};
    for (const QByteArray& fixture : fixtures)
        lumora::test::runCorruption(fixture, 2000, [](const QByteArray& bytes) {
            // All decoders get the same bytes whatever the fixture's encoding, since damage can
            // hit the mark as well.
            for (const auto& text : {DecodeMarkedText(bytes), DecodeUtf16Text(bytes), DecodeAnsiText(bytes), DecodeListCopy(bytes)}) {
                ASSERT_TRUE(text);
                // Holds for all of them: ANSI gives one unit per byte, UTF-16 one per two bytes,
                // and UTF-8 never more units than bytes.
                ASSERT_LE(text->size(), bytes.size());
                for (const QString& line : ListLines(*text))
                    ASSERT_FALSE(line.contains(u'\n'));
            }
        });
}
