/*
 * Checks the reading vocabulary format from both ends, against bytes the tests assemble on their
 * own and against files saved beside a book. The first half feeds hand-made, cut and mutated files
 * to the parser and compares the writer's output with literal bytes. The second half opens a book
 * table in a temporary folder and goes through the load, save, delete and add calls, looking at
 * the resulting file bytes and the folder's listing. Expected bytes come from small little-endian
 * helpers instead of the writer being tested, so a mistake shared by reader and writer would still
 * show.
 */
#include "lessons/reading/reading_vocabulary.h"

#include "chapter_table.h"

#include "support/byte_mutator.h"
#include "support/file_size_limit.h"

#include "base/core/path_alias.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "database/table_component.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace lumora::lessons {
namespace {

// ---- bytes laid out by hand ----

QByteArray le16(unsigned v)
{
    // Low byte first whatever the machine's own order, and bits above the sixteenth are dropped:
    // 0x1234 gives 34 12.
    const char bytes[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    return QByteArray(bytes, 2);
}

QByteArray le32(std::uint32_t v)
{
    // The low half goes first, so 0x4C4D5256 becomes 56 52 4D 4C.
    return le16(v & 0xFFFF) + le16(v >> 16);
}

// An item: its text size, then the UTF-16 units as given (the caller adds the NUL).
QByteArray rawItem(std::uint32_t size, const QByteArray& units)
{
    // The size is not checked against the units, which lets a case claim 0xFFFFFFF0 bytes while
    // giving four.
    return le32(size) + units;
}

// A text item as the layout says: 2 * (characters + 1), the units, one NUL unit.
QByteArray textItem(const char16_t* text)
{
    // For "Hà" n ends at 2, so the size is 6 and the units are 48 00, E0 00 and 00 00. An empty
    // text would still get size 2 and its NUL, which is not the same bytes as emptyItem.
    QByteArray units;
    std::uint32_t n = 0;
    for (; text[n]; ++n)
        units += le16(text[n]);
    return rawItem(2 * (n + 1), units + le16(0));
}

QByteArray emptyItem()
{
    // Size zero with no NUL after it, four bytes in all; this is the form expected for a chapter
    // without words.
    return le32(0);
}

// A file of these items; totalDelta is added to the right total size, count < 0 says the
// number of items given.
QByteArray handFile(const std::vector<QByteArray>& items, int totalDelta = 0, int count = -1,
                    unsigned headerSize = 12, std::uint32_t signature = 0x4C4D5256)
{
    QByteArray body;
    for (const QByteArray& i : items)
        body += i;
    // The total counts the 12 header bytes (2 + 4 + 4 + 2) as well. One textItem(u"ab") takes 10
    // bytes, so the right total is 22, and a totalDelta of 1 states 23.
    const std::uint32_t total = std::uint32_t(12 + body.size() + totalDelta);
    // headerSize changes the stated number only; the header laid out here stays 12 bytes long.
    return le16(headerSize) + le32(signature) + le32(total) + le16(count < 0 ? unsigned(items.size()) : unsigned(count))
        + body;
}

std::vector<QString> texts(const TLMReadingVocItems& items)
{
    // The texts are copied out because comparing the lists themselves would compare pointers.
    std::vector<QString> out;
    for (const auto& i : items)
        out.push_back(i->FWords);
    return out;
}

TEST(ReadingVocabularyFile, SignatureIsTheBytesVRMLInFileOrder)
{
    EXPECT_EQ(handFile({}).mid(2, 4), QByteArray("VRML"));
    // Six bytes are enough for this check: the header size and the signature. Reversed letters and
    // a signature cut after three bytes are refused.
    EXPECT_TRUE(CheckReadingVocHeader(QByteArray::fromHex("0c00") + "VRML"));
    EXPECT_FALSE(CheckReadingVocHeader(QByteArray::fromHex("0c00") + "LMRV"));
    EXPECT_FALSE(CheckReadingVocHeader(QByteArray::fromHex("0c00") + "VRM"));
}

// `words` lists what the parser adds to the list, so it stays empty for a file that is refused.
struct ReadCase {
    const char* name;
    QByteArray bytes;
    bool read;
    std::vector<QString> words;
};

TEST(ReadingVocabularyFile, ReadsFilesLaidOutByHand)
{
    // Four bytes with no NUL, the base for the cases that state a size of 4, 5 or far more.
    const QByteArray ha = le16(u'H') + le16(u'à');
    const ReadCase cases[] = {
        {"three items", handFile({emptyItem(), textItem(u"Hà Nội"), textItem(u"x")}), true, {QString(), QStringLiteral("Hà Nội"), QStringLiteral("x")}},
        {"a header and no items", handFile({}), true, {}},
        {"total size one more", handFile({textItem(u"ab")}, 1), false, {}},
        {"total size one less", handFile({textItem(u"ab")}, -1), false, {}},
        {"header size 13", handFile({textItem(u"ab")}, 0, -1, 13), false, {}},
        {"another signature", handFile({textItem(u"ab")}, 0, -1, 12, 0x564D524C), false, {}},
        {"fewer than 12 bytes", handFile({}).left(11), false, {}},
        {"nothing", QByteArray(), false, {}},
        {"size 6, second unit NUL", handFile({rawItem(6, le16(u'a') + le16(0) + le16(u'b'))}), true, {QStringLiteral("a")}},
        {"no NUL: every whole unit", handFile({rawItem(4, ha)}), true, {QStringLiteral("Hà")}},
        {"odd size: the half unit dropped", handFile({rawItem(5, ha + "z")}), true, {QStringLiteral("Hà")}},
        {"NUL first", handFile({rawItem(4, le16(0) + le16(u'a'))}), true, {QString()}},
        {"size beyond the file", handFile({rawItem(0xFFFFFFF0u, ha)}), false, {}},
        {"size one past the file", handFile({rawItem(5, ha)}), false, {}},
        {"count above the items", handFile({textItem(u"a")}, 0, 2), false, {}},
        {"count below the items", handFile({textItem(u"a"), textItem(u"b")}, 0, 1), false, {}},
        {"count 65535 in a small file", handFile({emptyItem()}, 0, 65535), false, {}},
    };
    for (const ReadCase& c : cases) {
        TLMReadingVocItems items;
        // One item is already in the list, which shows that the parser appends: the items of a
        // good file follow "before", and a refused file leaves "before" alone.
        items.push_back(std::make_unique<TLMReadingVocItem>(QStringLiteral("before")));
        EXPECT_EQ(ParseReadingVocabulary(c.bytes, items), c.read) << c.name;
        std::vector<QString> expected{QStringLiteral("before")};
        expected.insert(expected.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(texts(items), expected) << c.name;
    }
}

TEST(ReadingVocabularyFile, WriterLaysOutTheBytesOfTheLayout)
{
    TLMReadingVocItems items;
    items.push_back(std::make_unique<TLMReadingVocItem>());
    items.push_back(std::make_unique<TLMReadingVocItem>(QStringLiteral("Hà")));
    // An empty item is its size field alone. "Hà" takes 4 + 2 * (2 + 1) = 10 bytes, and with the
    // 12 of the header the file is 26, the 1a in the bytes below.
    EXPECT_EQ(items[0]->GetDataSize(), 4);
    EXPECT_EQ(items[1]->GetDataSize(), 10);
    EXPECT_EQ(ComputeReadingVocSize(items), 26);
    const QByteArray expected = QByteArray::fromHex("0c00" "56524d4c" "1a000000" "0200"
                                                    "00000000"
                                                    "06000000" "4800" "e000" "0000");
    EXPECT_EQ(ReadingVocabularyBytes(items), expected);
    EXPECT_EQ(ReadingVocabularyBytes({}), handFile({}));
}

TEST(ReadingVocabularyFile, WriterRefusesMoreItemsThanTheCountCanSay)
{
    TLMReadingVocItems items;
    for (int i = 0; i < kReadingVocMaxItems; ++i)
        items.push_back(std::make_unique<TLMReadingVocItem>());
    // Exactly at the limit the writer must still give bytes, and the parser must take all of them
    // back.
    const std::optional<QByteArray> full = ReadingVocabularyBytes(items);
    ASSERT_TRUE(full);
    TLMReadingVocItems back;
    EXPECT_TRUE(ParseReadingVocabulary(*full, back));
    EXPECT_EQ(back.size(), std::size_t(kReadingVocMaxItems));
    // One item more and the writer returns no bytes at all, instead of a count that has wrapped
    // round.
    items.push_back(std::make_unique<TLMReadingVocItem>());
    EXPECT_FALSE(ReadingVocabularyBytes(items));
}

// A file either reads whole, as many items as its count says, or not at all.
void expectWholeOrNothing(const QByteArray& bytes, const char* what, qsizetype at)
{
    TLMReadingVocItems items;
    if (ParseReadingVocabulary(bytes, items)) {
        // Guards the two index reads below. A failed ASSERT leaves this helper only, so the
        // caller's loop goes on.
        ASSERT_GE(bytes.size(), 12);
        // The count is at bytes 10 and 11, low byte first. The casts matter where char is signed:
        // 0xFF would otherwise widen to a huge number.
        const unsigned count = std::uint8_t(bytes[10]) | (unsigned(std::uint8_t(bytes[11])) << 8);
        EXPECT_EQ(items.size(), count) << what << " at " << at;
    } else {
        EXPECT_TRUE(items.empty()) << what << " at " << at;
    }
}

TEST(ReadingVocabularyFile, CutsAndFlipsNeverGiveHalfAList)
{
    const QByteArray good = handFile({emptyItem(), textItem(u"apple: quả táo"), emptyItem(), textItem(u"go")});
    for (qsizetype cut = 0; cut < good.size(); ++cut) {
        TLMReadingVocItems items;
        // A shortened file either lacks a whole header or states a total size larger than its
        // length, so no cut may read.
        EXPECT_FALSE(ParseReadingVocabulary(good.left(cut), items)) << "cut at " << cut;
        EXPECT_TRUE(items.empty());
    }
    for (qsizetype at = 0; at < good.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray flipped = good;
            // The outcome is left open here: a flipped bit in a letter reads as another letter,
            // while one in the total size is refused.
            flipped[at] = char(flipped[at] ^ (1 << bit));
            expectWholeOrNothing(flipped, "bit flip", at);
        }
    }
    // Mutated bytes have no single position to report, hence the 0 passed as `at`.
    const int rounds = lumora::test::runCorruption(good, 3000, [](const QByteArray& bytes) {
        expectWholeOrNothing(bytes, "mutation", 0);
    });
    EXPECT_EQ(rounds, 3000);
}

// ---- the vocabulary of a book ----

class ReadingVocabularyBook : public ::testing::Test {
protected:
    void SetUp() override { openBook(5); }

    // A book table of the given number of records in the test folder, open in the component.
    void openBook(int records)
    {
        test::OpenChapterTable(book, dir.filePath(QStringLiteral("Book.odf")), records);
    }
    QString erv() const { return dir.filePath(QStringLiteral("Book.erv")); }
    // The ASSERT macros return without a value, so a helper using them has to be void.
    static void writeBytes(const QString& p, const QByteArray& b)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(b), b.size());
    }
    // A missing file and an empty one both give an empty array; tests that care ask for the file's
    // existence separately.
    static QByteArray readBytes(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Folders are listed too, so a directory standing in for the file is seen, and so is anything
    // a save leaves behind.
    QStringList folder() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

    // Declared before the book and so destroyed after it: the folder is still there while the book
    // goes.
    QTemporaryDir dir;
    database::TODFObj book;
};

TEST_F(ReadingVocabularyBook, IsBesideTheBookWithTheExtensionErv)
{
    EXPECT_EQ(ReadingVocabularyPath(&book), erv());
    base::TPathAlias alias;
    alias.SetPath(dir.path());
    database::TODFObj aliased;
    aliased.SetAlias(&alias);
    // The name has two dots, and only what follows the last one is replaced. The folder comes from
    // the alias, because the name carries none.
    aliased.SetFilename(QStringLiteral("Ruth.v2.oda"));
    EXPECT_EQ(ReadingVocabularyPath(&aliased), dir.filePath(QStringLiteral("Ruth.v2.erv")));
    EXPECT_EQ(ReadingVocabularyPath(nullptr), QString());
    const database::TODFObj unnamed;
    EXPECT_EQ(ReadingVocabularyPath(&unnamed), QString());
}

struct SaveCase {
    const char* name;
    std::optional<QByteArray> before; // the file before the save; none: no file
    int index;
    const char16_t* words;
    std::optional<QByteArray> after; // none: still no file
};

TEST_F(ReadingVocabularyBook, SavesAChaptersWords)
{
    const QByteArray e = emptyItem();
    // Five items, one per record of the book that SetUp opens, with the text at index 1.
    const QByteArray old = handFile({e, textItem(u"old"), e, e, e});
    // The index is the item's position counted from 0. A new file gets as many items as the book
    // has records, or index + 1 if that is more: index 3 of 5 gives 5 items, index 5 gives 6.
    const SaveCase cases[] = {
        {"an empty text and no file writes nothing", std::nullopt, 2, u"", std::nullopt},
        {"index 3 of 5 makes one item per record", std::nullopt, 3, u"w: từ", handFile({e, e, e, textItem(u"w: từ"), e})},
        {"the last chapter, index 5 of 5, gets an item", std::nullopt, 5, u"end", handFile({e, e, e, e, e, textItem(u"end")})},
        {"index 7 of 5 appends up to it", old, 7, u"x", handFile({e, textItem(u"old"), e, e, e, e, e, textItem(u"x")})},
        {"a text replaced", old, 1, u"new", handFile({e, textItem(u"new"), e, e, e})},
        {"a text cleared", old, 1, u"", handFile({e, e, e, e, e})},
        {"an empty text beyond the items changes nothing", old, 9, u"", old},
        {"a negative index changes nothing", old, -1, u"x", old},
    };
    for (const SaveCase& c : cases) {
        QFile::remove(erv());
        if (c.before)
            writeBytes(erv(), *c.before);
        // Filled beforehand so that a successful save is seen to clear it.
        QString error = QStringLiteral("unset");
        EXPECT_TRUE(SaveReadingWords(&book, c.index, QString::fromUtf16(c.words), &error)) << c.name;
        EXPECT_EQ(error, QString()) << c.name;
        EXPECT_EQ(QFileInfo::exists(erv()), c.after.has_value()) << c.name;
        if (c.after) {
            EXPECT_EQ(readBytes(erv()), *c.after) << c.name;
        }
        // Two entries are the book and its vocabulary; a third would be a temporary file or one
        // set aside.
        EXPECT_EQ(folder().size(), c.after ? 2 : 1) << c.name;
    }
}

TEST_F(ReadingVocabularyBook, ChaptersReadBackWhatWasSaved)
{
    EXPECT_EQ(LoadReadingWords(&book, 1), QString());
    for (int chapter = 1; chapter <= 5; ++chapter)
        ASSERT_TRUE(SaveReadingWords(&book, chapter, QStringLiteral("words %1").arg(chapter)));
    for (int chapter = 1; chapter <= 5; ++chapter)
        EXPECT_EQ(LoadReadingWords(&book, chapter), QStringLiteral("words %1").arg(chapter));
    // Item 0 exists here but no chapter was saved to it, -1 and 6 lie outside the six items, and
    // 70000 does not fit in 16 bits.
    for (int outside : {-1, 0, 6, 70000})
        EXPECT_EQ(LoadReadingWords(&book, outside), QString()) << outside;
    EXPECT_EQ(LoadReadingWords(nullptr, 1), QString());
}

TEST_F(ReadingVocabularyBook, ABookWithNoRecordsStillStoresItsChapter)
{
    openBook(0);
    ASSERT_TRUE(SaveReadingWords(&book, 2, QStringLiteral("w")));
    // With no records to count, index 2 alone decides the length: 2 + 1 = 3 items.
    EXPECT_EQ(readBytes(erv()), handFile({emptyItem(), emptyItem(), textItem(u"w")}));
}

TEST_F(ReadingVocabularyBook, ADamagedFileIsSetAsideNotReplaced)
{
    // The items are good, but the stated total is one too high, which is enough for the file to be
    // refused.
    const QByteArray damaged = handFile({textItem(u"a"), textItem(u"b")}, 1);
    writeBytes(erv(), damaged);
    // Nothing to store: the damaged file stays as it is.
    EXPECT_TRUE(SaveReadingWords(&book, 1, QString()));
    EXPECT_EQ(readBytes(erv()), damaged);
    EXPECT_EQ(folder().size(), 2);

    ASSERT_TRUE(SaveReadingWords(&book, 1, QStringLiteral("w")));
    EXPECT_EQ(readBytes(erv() + QStringLiteral(".bad")), damaged);
    EXPECT_EQ(LoadReadingWords(&book, 1), QStringLiteral("w"));
    // A second damaged file does not replace the first one set aside.
    writeBytes(erv(), "notes");
    ASSERT_TRUE(SaveReadingWords(&book, 2, QStringLiteral("v")));
    EXPECT_EQ(readBytes(erv() + QStringLiteral(".bad")), damaged);
    EXPECT_EQ(readBytes(erv() + QStringLiteral(".bad2")), QByteArray("notes"));
    // The new file starts from empty items, so the "w" saved for chapter 1 is not carried over
    // from the file set aside.
    EXPECT_EQ(readBytes(erv()), handFile({emptyItem(), emptyItem(), textItem(u"v"), emptyItem(), emptyItem()}));
}

TEST_F(ReadingVocabularyBook, AFileThatCannotBeOpenedIsLeftAloneAndTheSaveFails)
{
    // A folder of the file's name cannot be opened as a file, not even by the superuser.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Book.erv")));
    // Gives something to look for afterwards, showing that the folder was neither moved nor
    // emptied.
    ASSERT_TRUE(QDir(erv()).mkdir(QStringLiteral("inside")));
    QString error;
    EXPECT_FALSE(SaveReadingWords(&book, 1, QStringLiteral("w"), &error));
    EXPECT_EQ(error, kReadingVocUnreadable.arg(QStringLiteral("Book.erv")));
    EXPECT_TRUE(QFileInfo(erv() + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(folder(), QStringList({QStringLiteral("Book.erv"), QStringLiteral("Book.odf")}));
}

TEST_F(ReadingVocabularyBook, AFailedSaveSaysSoAndLeavesThePreviousFile)
{
    writeBytes(erv(), handFile({emptyItem(), textItem(u"kept"), emptyItem(), emptyItem(), emptyItem()}));
    QString error;
    // 500 letters need 2 * 501 = 1002 bytes, well past the 100 given here, while the file already
    // there is only 42 bytes long.
    lumora::test::ExpectFullDiskKeepsTheOldFile(erv(), 100, [&] {
        return SaveReadingWords(&book, 2, QString(500, u'w'), &error);
    });
    EXPECT_EQ(error, kReadingVocSaveFailed.arg(QStringLiteral("Book.erv")));
    EXPECT_EQ(LoadReadingWords(&book, 1), QStringLiteral("kept"));
}

TEST_F(ReadingVocabularyBook, DeleteAndAddMoveTheItems)
{
    writeBytes(erv(), handFile({textItem(u"a"), textItem(u"b"), textItem(u"c")}));
    TLMReadingVocabulary vocabulary(&book);
    EXPECT_TRUE(vocabulary.DeleteWordOfChapter(1));
    EXPECT_EQ(readBytes(erv()), handFile({textItem(u"a"), textItem(u"c")}));
    // Two items are left, so index 2 is past the end: the call succeeds and changes nothing.
    EXPECT_TRUE(vocabulary.DeleteWordOfChapter(2));
    EXPECT_EQ(readBytes(erv()), handFile({textItem(u"a"), textItem(u"c")}));
    EXPECT_TRUE(vocabulary.AddNewChapter());
    EXPECT_EQ(readBytes(erv()), handFile({textItem(u"a"), textItem(u"c"), emptyItem()}));
    EXPECT_EQ(vocabulary.Count(), 3);

    // Without a file neither makes one.
    QFile::remove(erv());
    EXPECT_TRUE(vocabulary.AddNewChapter());
    EXPECT_TRUE(vocabulary.DeleteWordOfChapter(0));
    EXPECT_FALSE(QFileInfo::exists(erv()));
}

TEST_F(ReadingVocabularyBook, AnIndexBeyondTheCountFieldIsRefused)
{
    QString error;
    // This index would need one item more than the limit; the largest that can be stored is the
    // limit less one, tried below.
    EXPECT_FALSE(SaveReadingWords(&book, kReadingVocMaxItems, QStringLiteral("w"), &error));
    EXPECT_EQ(error, kReadingVocTooManyItems.arg(kReadingVocMaxItems));
    EXPECT_FALSE(QFileInfo::exists(erv()));
    ASSERT_TRUE(SaveReadingWords(&book, kReadingVocMaxItems - 1, QStringLiteral("w")));
    EXPECT_EQ(LoadReadingWords(&book, kReadingVocMaxItems - 1), QStringLiteral("w"));
    // Clearing a chapter that cannot have words is no failure.
    EXPECT_TRUE(SaveReadingWords(&book, kReadingVocMaxItems, QString()));
}

} // namespace
} // namespace lumora::lessons
