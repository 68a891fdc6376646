// Book files: the check that tells a usable book from any other table (tables laid out byte
// by byte: archives and plain tables with their memo files), where a book keeps its
// introduction, the names and server paths made from a book's code, and the server's book
// list with its local copy.

#include "lessons/reading/book_files.h"

#include "lessons/common/plain_name.h"

#include "base/core/path_alias.h"
#include "database/odf_file.h"
#include "database/table_fixtures.h"
#include "lessons/reading/book_fixtures.h"
#include "services/data_module.h"
#include "support/byte_mutator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace lumora::lessons {
namespace {

using database::test::HandBytes;
using database::test::readFile;
using database::test::writeFile;
using namespace lessons::test;

// One row of the check's table. The defaults carry meaning: a row that stops after its bytes has
// no memo file and expects kNotABook, so the refusals below are the short rows, and a usable book
// must name its kind.
struct CheckCase {
    const char* what;
    const char* file;            // written into the Books folder
    QByteArray bytes;
    const char* memo = nullptr;  // a memo file written beside it
    int expected = kNotABook;
};

// Each row gets a temporary folder of its own, so a memo file written for one row can't make a
// plain table of another row pass.
TEST(CheckBookFile, TellsBooksFromOtherTables)
{
    // The rows change one thing at a time from kNormalFields or kAudioFields. A wrong type or a
    // missing field among the basic four refuses the table, while a missing or mistyped "Sents"
    // merely turns an audio book into a normal one. The cut header keeps 100 bytes of the 126 that
    // handHeader lays out, so it ends inside the header itself.
    const std::vector<CheckCase> cases{
        {"an archive with the four fields, its extension in capitals", "Capitals.ODA",
         handArchive(kNormalFields, kCoverOnly), nullptr, kNormalBook},
        {"an 8-bit title", "Ansi.oda", handArchive(withType(kNormalFields, "Title", kBookTypeAnsiText), kCoverOnly),
         nullptr, kNormalBook},
        {"field names in other cases, one more field", "Cases.oda",
         handArchive({{"CODE", kBookTypeByte},
                      {"title", kBookTypeText},
                      {"ConTents", kBookTypeMemo},
                      {"WORDS", kBookTypeMemo},
                      {"Extra", kBookTypeAnsiText}},
                     kCoverOnly),
         nullptr, kNormalBook},
        {"an audio book", "Audio.oda", handArchive(kAudioFields, kCoverOnly), nullptr, kAudioBook},
        {"\"Sound\" without \"Sents\"", "SoundOnly.oda", handArchive(without(kAudioFields, "Sents"), kCoverOnly),
         nullptr, kNormalBook},
        {"\"Sents\" of another type", "SentsText.oda",
         handArchive(withType(kAudioFields, "Sents", kBookTypeAnsiText), kCoverOnly), nullptr, kNormalBook},
        {"\"Title\" of type 3 (word)", "Word.oda", handArchive(withType(kNormalFields, "Title", 3), kCoverOnly)},
        {"\"Code\" of type 3 (word)", "CodeWord.oda", handArchive(withType(kNormalFields, "Code", 3), kCoverOnly)},
        {"no \"Words\"", "NoWords.oda", handArchive(without(kNormalFields, "Words"), kCoverOnly)},
        {"a plain table with its memo file", "Plain.odf", handPlainTable(kAudioFields), "Plain.odm", kAudioBook},
        {"a plain table, extension in capitals, with its memo file", "Upper.ODF", handPlainTable(kNormalFields),
         "Upper.odm", kNormalBook},
        {"a plain table without its memo file", "Lonely.odf", handPlainTable(kNormalFields)},
        // The engine opens a plain table whatever its name; only its memo file must be there.
        {"a plain table named \".oda\" with its memo file", "PlainNamed.oda", handPlainTable(kNormalFields),
         "PlainNamed.odm", kNormalBook},
        {"a plain table named \".oda\" without its memo file", "PlainAlone.oda", handPlainTable(kNormalFields)},
        {"bytes that are no table", "Text.oda", QByteArray("Title\\A\\code\\1 MB\r\n")},
        {"an empty file", "Empty.oda", QByteArray()},
        {"a header cut short", "Cut.oda", handArchive(kNormalFields, kCoverOnly).left(100)},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir books;
        ASSERT_TRUE(writeFile(books.filePath(QString::fromLatin1(c.file)), c.bytes));
        if (c.memo) {
            // The memo file holds no data in any row; its presence beside the table is what
            // counts. "Upper.ODF" is paired with "Upper.odm", so a lower-case memo extension must
            // be found for a table whose own extension is in capitals.
            ASSERT_TRUE(writeFile(books.filePath(QString::fromLatin1(c.memo)), handEmptyMemo()));
        }
        // The name goes in without a folder and the folder as the second argument, so the answer
        // doesn't depend on the current directory or on the data module.
        EXPECT_EQ(CheckBookFile(QString::fromLatin1(c.file), books.path()), c.expected);
    }
}

// The archive laid out here is a table the engine reads: its records are there, so the
// check above answered on the table itself and not on a refusal.
TEST(CheckBookFile, HandArchiveReadsAsATable)
{
    QTemporaryDir dir;
    // Values follow the order of kNormalFields: Code, Title, Contents, Words. The memo "text" is
    // stored as the length 4 + 12 = 16, a kind byte and four bytes, so reading it back below also
    // checks that layout.
    ASSERT_TRUE(writeFile(dir.filePath("Two.oda"),
                          handArchive(kNormalFields, {{"0", "Cover", "", "intro"}, {"1", "Chapter", "text", ""}})));
    database::TODFFile table(dir.filePath("Two.oda"), 0);
    ASSERT_EQ(table.odfState, 0);
    ASSERT_EQ(table.Reccount(), 2u);
    // Records count from 1, so Go(2) lands on the chapter, whose Code is 1. The cover is record 1
    // with Code 0.
    table.Go(2);
    EXPECT_EQ(table.StringValue("Title"), "Chapter");
    EXPECT_EQ(table.fb("Code"), 1);
    // The fallback "none" differs from the stored text, so a memo that can't be read fails the
    // comparison instead of passing unnoticed.
    EXPECT_EQ(table.ReadFromMemo("Contents").value_or("none"), "text");
}

// The two "Same.oda" files are of different kinds, audio in the Books folder and normal in the
// other. The kind that comes back therefore tells which file was opened, which a plain yes or no
// could not.
TEST(CheckBookFile, LooksOnlyInTheBooksFolder)
{
    QTemporaryDir books, other;
    ASSERT_TRUE(writeFile(books.filePath("Same.oda"), handArchive(kAudioFields, kCoverOnly)));
    ASSERT_TRUE(writeFile(other.filePath("Same.oda"), handArchive(kNormalFields, kCoverOnly)));
    ASSERT_TRUE(writeFile(other.filePath("Elsewhere.oda"), handArchive(kNormalFields, kCoverOnly)));
    // A directory that bears a book's name: existing under the right name is not enough, it has to
    // be a file.
    ASSERT_TRUE(QDir(books.path()).mkdir("Folder.oda"));
    ASSERT_TRUE(QFile::link(other.filePath("Elsewhere.oda"), books.filePath("Linked.oda")));
    // The target "Gone.oda" is not created, so this link leads nowhere. Together with "Linked.oda"
    // it shows that the answer depends on what the link reaches and not on the link being there.
    ASSERT_TRUE(QFile::link(other.filePath("Gone.oda"), books.filePath("Broken.oda")));

    // Any folder part of the name is dropped, and what remains is looked up in the Books folder.
    // So the full path of the other folder's "Same.oda" answers kAudioBook, and "x\Same.oda" does
    // too, because a backslash separates folders as a slash does. "../Elsewhere.oda" becomes
    // "Elsewhere.oda", which the Books folder lacks.
    const struct {
        QString name;
        int expected;
    } cases[]{
        {other.filePath("Same.oda"), kAudioBook},      // the Books folder's book of that name
        {other.filePath("Elsewhere.oda"), kNotABook},  // not in the Books folder
        {QStringLiteral("../Elsewhere.oda"), kNotABook},
        {QStringLiteral("x\\Same.oda"), kAudioBook},
        {QStringLiteral("Linked.oda"), kNormalBook},   // a link is followed
        {QStringLiteral("Broken.oda"), kNotABook},
        {QStringLiteral("Folder.oda"), kNotABook},
        {QStringLiteral("Missing.oda"), kNotABook},
        {QStringLiteral(".."), kNotABook},
        {QString(), kNotABook},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(CheckBookFile(c.name, books.path()), c.expected);
    }
    // An empty folder name gives no book, even for a name that the calls above found.
    EXPECT_EQ(CheckBookFile(QStringLiteral("Same.oda"), QString()), kNotABook);
}

// Without a second argument the check takes its folder from the data module's BookAlias, so the
// book has to be written there and not into a temporary folder.
TEST(CheckBookFile, UsesTheDataModulesBooksFolder)
{
    services::TLMDataObj dm;
    const QString folder = dm.BookAlias->Folder();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeFile(dm.BookAlias->GetFullPath("Tale.oda"), handArchive(kAudioFields, kCoverOnly)));
    // This folder stays empty. A full path into it still answers kAudioBook below, because just
    // the file name is used and "Tale.oda" exists in the data module's folder.
    QTemporaryDir other;
    EXPECT_EQ(CheckBookFile(QStringLiteral("Tale.oda")), kAudioBook);
    EXPECT_EQ(CheckBookFile(other.filePath("Tale.oda")), kAudioBook);
    EXPECT_EQ(CheckBookFile(QStringLiteral("Other.oda")), kNotABook);
}

// The letter case of the name is ignored, but the whole name has to match: "Levels" does not find
// "Level", and an empty name finds nothing. A field of the right name and another type is a no as
// well.
TEST(FieldHasType, NameInAnyCaseAndExactType)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("B.oda"), handArchive(kAudioFields, kCoverOnly)));
    database::TODFFile table(dir.filePath("B.oda"), 0);
    ASSERT_EQ(table.odfState, 0);
    EXPECT_TRUE(FieldHasType(table, "sents", kBookTypeMemo));
    EXPECT_TRUE(FieldHasType(table, "LEVEL", kBookTypeByte));
    EXPECT_FALSE(FieldHasType(table, "Level", kBookTypeMemo));
    EXPECT_FALSE(FieldHasType(table, "Levels", kBookTypeByte));
    EXPECT_FALSE(FieldHasType(table, "", kBookTypeByte));
}

// Record numbers count from 1 and 0 means no introduction. The search stops at the second record:
// the cover's "Words" win, then the "Contents" of record 2 if its title is "Introduction" or
// begins with "about" in any case. In the first row both exist and record 1 is taken.
TEST(BookIntroduction, WordsFirstThenAnIntroductionChapter)
{
    const struct {
        const char* what;
        std::vector<QStringList> records;
        std::uint32_t record;
        const char* data;
    } cases[]{
        {"the cover's \"Words\"", {{"0", "Book", "", "intro words"}, {"1", "Introduction", "chapter", ""}}, 1,
         "intro words"},
        {"a chapter titled \"Introduction\"", {{"0", "Book", "", ""}, {"1", "Introduction", "first", ""}}, 2, "first"},
        {"a chapter titled \"About ...\"", {{"0", "Book", "", ""}, {"1", "about the author", "about", ""}}, 2,
         "about"},
        {"\"Introductions\" is a chapter", {{"0", "Book", "", ""}, {"1", "Introductions", "text", ""}}, 0, nullptr},
        {"a first chapter", {{"0", "Book", "", ""}, {"1", "Chapter 1", "text", ""}}, 0, nullptr},
        {"only the third record is an introduction",
         {{"0", "Book", "", ""}, {"1", "One", "a", ""}, {"2", "Introduction", "b", ""}}, 0, nullptr},
        {"a book without chapters", {{"0", "Book", "", ""}}, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(writeFile(dir.filePath("I.oda"), handArchive(kNormalFields, c.records)));
        database::TODFFile table(dir.filePath("I.oda"), 0);
        ASSERT_EQ(table.odfState, 0);
        EXPECT_EQ(FindBookIntroduction(table).Record, c.record);
        const auto data = ReadBookIntroduction(table);
        // A null data pointer in the row stands for no value at all, which is a different result
        // from an introduction that is present but empty.
        if (c.data) {
            EXPECT_EQ(data.value_or("none"), QByteArray(c.data));
        } else {
            EXPECT_FALSE(data.has_value());
        }
    }
}

// A code becomes part of a file name and of a server path, so both makers answer with an empty
// string unless the trimmed code is a plain name. A caller can test for emptiness and needs no
// second check.
TEST(BookNames, OnlyPlainCodesBecomeNames)
{
    EXPECT_EQ(BookFileName("tale", kBookTableExt), "tale.oda");
    EXPECT_EQ(BookFileName(" tale ", kBookThumbnailSuffix), "tale_tb.jpg");
    EXPECT_EQ(BookServerPath("tale", kBookIntroExt), "Books/tale.pfd");
    // The code is percent-encoded from its UTF-8 bytes: "ô" is C3 B4 and gives %C3%B4, the blank
    // gives %20. The slash after "Books" stays as it is because it belongs to the path and not to
    // the code.
    EXPECT_EQ(BookServerPath("Cô Tấm", kBookCoverExt), "Books/C%C3%B4%20T%E1%BA%A5m.jpg");
    // Blank codes, both kinds of slash, the parent folder, a colon and a line break each make a
    // code unusable.
    for (const char* bad : {"", " ", "../x", "a/b", "a\\b", "..", "c:x", "a\nb"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(BookFileName(QString::fromUtf8(bad), kBookTableExt).isEmpty());
        EXPECT_TRUE(BookServerPath(QString::fromUtf8(bad), kBookTableExt).isEmpty());
    }
    // The folders and the last extension alone are cut, so a dot inside the book's own name
    // survives.
    EXPECT_EQ(BookNameOf("/x/y/Tale.Book.oda"), "Tale.Book");
    EXPECT_EQ(BookNameOf("Tale"), "Tale");
}

// ---- the book list ----

struct ListCase {
    const char* what;
    QByteArray bytes;
    // The expected items in the order of the lines. A line with too few fields still counts and is
    // written as one empty item, while blank lines add none.
    std::vector<TBookListItem> items;
};

// Compares the four fields that a list line supplies and leaves CanFetch to a check of its own.
bool sameItem(const TBookListItem& a, const TBookListItem& b)
{
    return a.Title == b.Title && a.Audio == b.Audio && a.Code == b.Code && a.SizeText == b.SizeText;
}

TEST(BookList, ServerBytes)
{
    using namespace Qt::Literals::StringLiterals;
    // The text with a NUL is built from two literals because "\0" followed by "2" in one literal
    // would be read as the single octal escape \02. What remains before the NUL is "b\A\c", three
    // fields where four are needed, hence the empty second item. A code that is no plain name is
    // blanked, but its line keeps title, kind and size.
    const std::vector<ListCase> cases{
        {"five fields with a capital A", "Tale\\A\\tale\\12 MB\\more\r\n"_ba, {{"Tale", true, "tale", "12 MB"}}},
        {"a normal book", "Story\\N\\story\\3 MB"_ba, {{"Story", false, "story", "3 MB"}}},
        {"kinds other than a single capital A",
         "a\\a\\c1\\s\r\nb\\ A\\c2\\s\r\nc\\AA\\c3\\s\r\n"_ba,
         {{"a", false, "c1", "s"}, {"b", false, "c2", "s"}, {"c", false, "c3", "s"}}},
        {"two fields", "Only\\A\r\n"_ba, {{}}},
        {"a code \"../x\"", "Escape\\A\\../x\\1 MB\r\n"_ba, {{"Escape", true, "", "1 MB"}}},
        {"codes that are not plain names",
         "a\\A\\..\\s\nb\\A\\c:d\\s\nc\\A\\ \\s\n"_ba,
         {{"a", true, "", "s"}, {"b", true, "", "s"}, {"c", true, "", "s"}}},
        {"a code with blanks around it", "T\\A\\ tale \\s"_ba, {{"T", true, "tale", "s"}}},
        {"lone CR line ends", "a\\A\\c1\\s1\rb\\N\\c2\\s2\r"_ba, {{"a", true, "c1", "s1"}, {"b", false, "c2", "s2"}}},
        {"LF line ends, blank lines between", "a\\A\\c1\\s1\n \t \n\r\n\nb\\N\\c2\\s2\n"_ba,
         {{"a", true, "c1", "s1"}, {"b", false, "c2", "s2"}}},
        {"a NUL in the middle ends the text", "a\\A\\c1\\s1\r\nb\\A\\c\0"_ba + "2\\s2\r\n"_ba,
         {{"a", true, "c1", "s1"}, {"", false, "", ""}}},
        {"bytes 128 to 255", "\xC0\xE9\x80\\A\\c\\\xFF MB"_ba,
         {{u"\u00C0\u00E9\u0080"_s, true, "c", u"\u00FF MB"_s}}},
        {"nothing", ""_ba, {}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto items = ParseServerBookList(c.bytes);
        ASSERT_TRUE(items.has_value());
        // The counts are asserted before the loop, which indexes both lists with the same i.
        ASSERT_EQ(items->size(), c.items.size());
        for (size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_TRUE(sameItem((*items)[i], c.items[i])) << i << ": " << (*items)[i].Title.toStdString() << " / "
                                                           << (*items)[i].Code.toStdString();
            // An item can be fetched exactly when its code survived the parsing, so an unusable
            // code disables the download and still leaves the book visible in the list.
            EXPECT_EQ((*items)[i].CanFetch(), !c.items[i].Code.isEmpty());
        }
    }
    // Five MiB are refused as a whole with no value, whereas empty input above gives a list
    // without items. Callers can tell the two apart.
    EXPECT_FALSE(ParseServerBookList(QByteArray(5 * 1024 * 1024, 'a')).has_value());
}

TEST(BookList, LocalCopyLaidOutByHand)
{
    QTemporaryDir books;
    // "Tale\A\tale\1 MB" as UTF-16LE, one NUL unit, then bytes that are not read.
    HandBytes h;
    // The loop over a literal also visits its closing NUL, which the test on c skips. The next
    // statement then writes the one NUL unit on purpose, after 16 units or 32 bytes of text.
    for (const char16_t c : u"T\u1EA1le\\A\\tale\\1 MB")
        if (c)
            h.u16(c);
    h.u16(0).raw("junk after the NUL");
    ASSERT_TRUE(writeFile(books.filePath("Books.list"), h.b));
    const auto text = ReadBookListCopy(books.path());
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, u"T\u1EA1le\\A\\tale\\1 MB");
    const auto items = ParseBookList(*text);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].Audio);
    EXPECT_EQ(items[0].Code, "tale");
}

// The long text comes first, 50 lines of 25 characters or 2502 bytes with the NUL, so a shorter
// write that left the old tail in place would show in the size.
TEST(BookList, CopyWrittenWholeAndReadBack)
{
    QTemporaryDir books;
    const QString longText = QStringLiteral("Long title\\A\\long\\10 MB\r\n").repeated(50);
    const QString text = QString::fromUtf8("Cô Tấm\\A\\cotam\\2 MB\r\nB\\N\\b\\1 MB\r\n");
    ASSERT_TRUE(WriteBookListCopy(books.path(), longText));
    ASSERT_TRUE(WriteBookListCopy(books.path(), text));
    // Exactly the text's units and one NUL: nothing of the longer copy before remains.
    const QByteArray bytes = readFile(books.filePath("Books.list"));
    EXPECT_EQ(bytes.size(), (text.size() + 1) * 2);
    // The length is passed because a QByteArray made from the bare literal would end at its NUL.
    // The low byte comes first in the file.
    EXPECT_EQ(bytes.left(2), QByteArray("C\0", 2));
    EXPECT_EQ(bytes.right(2), QByteArray(2, '\0'));
    EXPECT_EQ(ReadBookListCopy(books.path()).value_or("none"), text);
    // Hidden files are listed too, so a temporary file left behind by either write would be found.
    EXPECT_EQ(QDir(books.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Books.list"});

    QString error;
    EXPECT_FALSE(WriteBookListCopy(books.filePath("missing/folder"), text, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(WriteBookListCopy(QString(), text, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ReadBookListCopy(books.filePath("missing")).has_value());
}

// Damaged copies of a good book and of a good list: every answer is one the bytes allow, and
// a book that fetches always has a plain code.
TEST(BookFilesCorruption, DamagedBooksAndLists)
{
    QTemporaryDir books;
    const QByteArray book =
        handArchive(kAudioFields, {{"0", "Cover", "", "intro"}, {"1", "Introduction", "text", "", "", "", "0"}});
    const QString path = books.filePath("Hurt.oda");
    // ASSERT_TRUE inside the lambda leaves the lambda and not the test, so a failed write ends
    // that round alone.
    lumora::test::runCorruption(book, 2000, [&](const QByteArray& bytes) {
        ASSERT_TRUE(writeFile(path, bytes));
        const int kind = CheckBookFile(QStringLiteral("Hurt.oda"), books.path());
        EXPECT_TRUE(kind >= kNotABook && kind <= kAudioBook);
        // The table is opened whatever kind was answered, and its state is not looked at.
        // ReadBookIntroduction therefore has to cope with a table that did not open; its result
        // may be anything, it just has to return.
        database::TODFFile table(path, 0);
        (void)ReadBookIntroduction(table);
    });

    // The third line starts out with a code that is no plain name, so the rule on fetchable items
    // is tried from both sides.
    const QByteArray list("Ruth\\N\\ruth\\4 chapters\r\nKite\\A\\kite\\A1\r\nUp\\A\\../x\\1 MB\r\n");
    lumora::test::runCorruption(list, 2000, [&](const QByteArray& bytes) {
        const auto items = ParseServerBookList(bytes);
        ASSERT_TRUE(items.has_value());
        for (const TBookListItem& item : *items)
            if (item.CanFetch()) {
                EXPECT_TRUE(IsPlainName(item.Code)) << item.Code.toStdString();
            }
        // These are 8-bit bytes, while the copy is read as UTF-16: "Ru" becomes the one unit
        // 0x7552. The reader thus gets meaningless units and odd lengths, and may answer with a
        // text or with nothing.
        ASSERT_TRUE(writeFile(books.filePath("Books.list"), bytes));
        if (const auto copy = ReadBookListCopy(books.path()))
            (void)ParseBookList(*copy);
    });
}

} // namespace
} // namespace lumora::lessons
