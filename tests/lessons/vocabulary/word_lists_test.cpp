// The learner's word lists: finding, checking, making and setting aside list files in the User
// folder, the working list's name, appending, modifying and deleting words, reading a list
// laid out byte by byte, and what a crash in the middle of a save leaves.

#include "lessons/vocabulary/word_lists.h"
#include "lessons/common/module_config.h"

#include "database/odf_file.h"
#include "database/odf_memo.h"
#include "database/odf_stream.h"
#include "database/table_fixtures.h"
#include "lessons/vocabulary/word_list_fixtures.h"
#include "services/configuration.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "support/byte_mutator.h"
#include "support/killed_child.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace lumora;
using namespace lumora::lessons;
using database::TODFFile;
using database::TODFObj;
using lessons::test::handList;
using lessons::test::handListChainedMemo;
using lessons::test::handListMemo;

namespace {

// One column of a table to be made: the database type code, the name and the length handed to
// TODFStructure::Add.
struct FieldSpec {
    std::uint8_t type;
    const char* name;
    int length;
};
const std::vector<FieldSpec> kListFields = {
    {database::ftDate, "Date", 4}, {database::ftString, "Word", 40}, {database::ftMemo, "Meaning", 10}};

// A table with those fields (their layout changed by `alter`) and one row per word (only
// "Word" set).
void makeTable(const QString& path, const std::vector<FieldSpec>& fields, const QStringList& words,
               const std::function<void(database::TODFStructure&)>& alter = {})
{
    // The ASSERT macros leave just this helper when they fail, so the calling test goes on after a
    // failed setup and reports its own failures too.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    auto st = std::make_unique<database::TODFStructure>();
    for (const FieldSpec& f : fields)
        st->Add(f.type, QString::fromLatin1(f.name), f.length);
    // Positions are worked out before `alter` runs; the other way round, a position changed by
    // `alter` would be computed anew and the intended bad layout lost.
    st->UpdatePosition();
    if (alter)
        alter(*st);
    // The table takes the structure over and `st` is null from here on, so any change to the
    // layout has to come earlier.
    TODFFile t(path, std::move(st));
    ASSERT_EQ(t.odfState, 0);
    for (const QString& w : words) {
        ASSERT_TRUE(t.AppendBlank());
        t.SetStringValue(QStringLiteral("Word"), w);
    }
    // Flushed explicitly so that a failed write shows up as a test failure here.
    ASSERT_TRUE(t.Flush());
}

// The list comes in by value, so kListFields itself stays as it is. An index inside the list
// replaces that field; one at or past the end appends, as index 3 does with the three standard
// fields.
std::vector<FieldSpec> withField(std::vector<FieldSpec> fields, std::size_t at, FieldSpec f)
{
    if (at < fields.size())
        fields[at] = f;
    else
        fields.push_back(f);
    return fields;
}

// Gives back an object even when the file could not be opened; callers that depend on the open
// have to ask Active().
std::unique_ptr<TODFObj> openList(const QString& path, database::TODFOpenMode mode)
{
    auto obj = std::make_unique<TODFObj>();
    obj->SetFilename(path);
    obj->SetOpenMode(mode);
    obj->SetActive(true);
    return obj;
}

using Row = std::tuple<int, int, int, int, QString, QString>; // row, year, month, day, word, meaning
// Flattened to a tuple so that whole lists of entries compare with ==. The row number comes first,
// and saveStates() picks rows by that element.
Row rowOf(const TVocEntry& e) { return {e.Row, e.Date.Year, e.Date.Month, e.Date.Day, e.Word, e.Meaning}; }
std::vector<Row> rowsOf(const std::vector<TVocEntry>& entries)
{
    std::vector<Row> rows;
    for (const TVocEntry& e : entries)
        rows.push_back(rowOf(e));
    return rows;
}
// The live rows as the file holds them, read through a new read-only open.
std::vector<Row> rowsOnDisk(const QString& path)
{
    // Tests call this while their own read-write component is still open on the same file. What it
    // returns therefore comes from the file, not from what that component holds in memory.
    auto obj = openList(path, database::TODFOpenMode::omRead);
    return rowsOf(ReadVocabulary(obj.get()));
}

// A fixed day lets expected rows be written out as 2026, 3, 5. It is also the day in the hand-made
// list, which the byte comparison of a freshly written list relies on.
const QDate kDay(2026, 3, 5);

// Gives each test a home of its own, a fake shell that records the messages shown, and the data
// module. Members are destroyed in reverse order, so `home` is declared first and outlasts the
// others.
class WordLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shell is registered globally before the data module is made and unregistered after
        // it is gone, so the module has a shell for its whole life.
        services::SetLumMainFrm(&shell);
        dm = std::make_unique<services::TLMDataObj>();
        // This memory is global and outlives a test; without the reset, values left by one test
        // would be seen by the next.
        VocUserMemory() = TVocUserMemory{};
    }
    void TearDown() override
    {
        dm.reset();
        services::SetLumMainFrm(nullptr);
    }
    QString user(const QString& name = {}) const
    {
        // HOME is read on each call, so the path follows the environment in force at that moment.
        // An empty name gives the folder itself, without a trailing slash.
        const QString folder = qEnvironmentVariable("HOME") + QStringLiteral("/Lumora/User");
        return name.isEmpty() ? folder : folder + u'/' + name;
    }
    // Hidden files are included so that a leftover with a leading dot would show up too, and
    // sorting by name makes two listings comparable.
    QStringList userFiles() const { return QDir(user()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    lumora::test::FreshHome home;
    services::FakeShell shell;
    std::unique_ptr<services::TLMDataObj> dm;
};

// ---- finding the working list: missing, valid, not a list, held by another program ----

struct PrepareCase {
    const char* what;
    int rows;            // rows of the list opened
    int fields;          // its field count
    const char* aside;   // the old file's new name, none when nothing was set aside
    std::function<void(const QString& folder)> setUp;
};

// Each case builds a User folder, opens the working list and checks two outcomes. An acceptable
// file is used as it is, with its rows and fields; any other is renamed together with its memo
// file, and an empty three-field list takes its place.
TEST_F(WordLists, TheWorkingListIsUsedWhenValidAndMadeAfreshOtherwiseWithTheOldFileSetAside)
{
    const auto list = [](const QString& folder) { return folder + QStringLiteral("/user.odf"); };
    const QStringList two = {QStringLiteral("apple"), QStringLiteral("pear")};
    using database::ftBoolean, database::ftLongInt, database::ftString;
    // An extra fourth field or a Word field of 30 instead of 40 bytes still makes a list, so both
    // keep their two rows. A wrong field type, an empty file, a lost memo file or overlapping
    // fields do not, and the count drops to 0.
    const PrepareCase cases[] = {
        {"no User folder", 0, 3, nullptr, [](const QString&) {}},
        {"no file", 0, 3, nullptr, [](const QString& f) { QDir().mkpath(f); }},
        {"a valid list", 2, 3, nullptr, [&](const QString& f) { makeTable(list(f), kListFields, two); }},
        {"a fourth field", 2, 4, nullptr,
         [&](const QString& f) { makeTable(list(f), withField(kListFields, 3, {ftLongInt, "Level", 4}), two); }},
        {"Word of 30 bytes", 2, 3, nullptr,
         [&](const QString& f) { makeTable(list(f), withField(kListFields, 1, {ftString, "Word", 30}), two); }},
        {"Meaning of type 7", 0, 3, "user.odf.bad",
         [&](const QString& f) { makeTable(list(f), withField(kListFields, 2, {ftBoolean, "Meaning", 1}), two); }},
        {"a zero-length file", 0, 3, "user.odf.bad",
         [&](const QString& f) {
             // The loop has removed the User folder, and writing a plain file does not go through
             // makeTable, which creates the folder itself.
             QDir().mkpath(f);
             database::test::writeFile(list(f), {});
         }},
        {"no memo file", 0, 3, "user.odf.bad",
         [&](const QString& f) {
             makeTable(list(f), kListFields, two);
             QFile::remove(f + QStringLiteral("/user.odm"));
         }},
        {"Meaning over Word", 0, 3, "user.odf.bad",
         [&](const QString& f) {
             // Field 2 is Meaning, counted from zero. Word takes 40 bytes after the 4 of Date, so
             // position 30 falls inside Word and the two fields share bytes.
             makeTable(list(f), kListFields, two,
                       [](database::TODFStructure& st) { st.Fields(2)->FieldInfo().ofPosition = 30; });
         }},
        {"the aside name taken", 0, 3, "user.odf.bad2",
         [&](const QString& f) {
             // Date as a long integer makes the list invalid. Just the memo's name user.odm.bad is
             // taken, yet the table must skip user.odf.bad as well: the pair moves under one
             // common suffix, here bad2.
             makeTable(list(f), withField(kListFields, 0, {ftLongInt, "Date", 4}), two);
             database::test::writeFile(f + QStringLiteral("/user.odm.bad"), "older");
         }},
    };
    for (const PrepareCase& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(user()).removeRecursively();
        shell.shown.clear();
        c.setUp(user());
        // Both files are read after the setup and before the call, to be compared later with what
        // lies under the aside names. A memo file that does not exist gives a null array.
        const QByteArray before = database::test::readFile(user(QStringLiteral("user.odf")));
        const QByteArray memoBefore = database::test::readFile(user(QStringLiteral("user.odm")));
        // Filled with values that differ from the defaults, so the checks below can tell that a
        // successful open has cleared all three.
        VocUserMemory() = {45000, true, QStringLiteral("board")};

        const std::unique_ptr<TODFObj> table = PrepareAddVocabulary();
        ASSERT_TRUE(table);
        ASSERT_TRUE(table->Active());
        EXPECT_FALSE(table->ODF()->ReadOnly());
        EXPECT_EQ(table->ODF()->Reccount(), std::uint32_t(c.rows));
        EXPECT_EQ(table->ODF()->FieldCount(), c.fields);
        // The memo file has to exist in every case, including those where the setup made none or
        // removed it.
        EXPECT_TRUE(QFileInfo::exists(user(QStringLiteral("user.odm"))));
        EXPECT_EQ(VocUserMemory().Day, 0);
        EXPECT_FALSE(VocUserMemory().Month);
        EXPECT_TRUE(VocUserMemory().BoardText.isEmpty());
        // With nothing set aside the user is told nothing, even when a new list was made because
        // none existed.
        if (!c.aside) {
            EXPECT_TRUE(shell.shown.empty());
            continue;
        }
        // The old file and its memo file, as they were, under the aside name; told once.
        const QString aside = QString::fromLatin1(c.aside);
        EXPECT_EQ(database::test::readFile(user(aside)), before);
        // The memo keeps the same suffix as its table: user.odf.bad2 goes with user.odm.bad2.
        const QString memoAside = user(aside).replace(QStringLiteral(".odf."), QStringLiteral(".odm."));
        // Null means there was no memo file, which differs from an empty one; without one, no
        // aside memo may appear. That is so for the zero-length file and for the removed memo.
        EXPECT_EQ(QFileInfo::exists(memoAside), !memoBefore.isNull());
        EXPECT_EQ(database::test::readFile(memoAside), memoBefore);
        ASSERT_EQ(shell.shown.size(), 1u);
        EXPECT_TRUE(shell.shown[0].contains(aside));
    }
}

// Another program's lock on a file, on a descriptor of its own.
struct ForeignLock {
    // Opens the file but takes no lock; the test does that with flock. Such a lock belongs to this
    // open of the file, so it conflicts with another open even inside the same process. A failed
    // open gives -1, and the flock after it then fails too.
    explicit ForeignLock(const QString& p) : fd(::open(QFile::encodeName(p).constData(), O_RDONLY | O_CLOEXEC)) {}
    // Closing the descriptor ends the lock, so it is released at the end of each pass, before the
    // folder is cleared again.
    ~ForeignLock() { ::close(fd); }
    int fd;
};

TEST_F(WordLists, AListHeldByAnotherProgramIsNeverTouchedAndTheOpenFails)
{
    const QString path = user(QStringLiteral("user.odf"));
    // The invalid list matters as much as the valid one: it would normally be set aside, but while
    // another program holds it, it must keep its name and its bytes.
    for (const bool valid : {true, false}) {
        SCOPED_TRACE(valid ? "a valid list" : "not a list");
        QDir(user()).removeRecursively();
        shell.shown.clear();
        makeTable(path, valid ? kListFields : withField(kListFields, 2, {database::ftBoolean, "Meaning", 1}),
                  {QStringLiteral("apple")});
        const QStringList files = userFiles();
        const QByteArray before = database::test::readFile(path);
        // Set to show that the memory is cleared on success and left alone when the open fails.
        VocUserMemory().BoardText = QStringLiteral("kept");
        ForeignLock other(path);
        ASSERT_EQ(::flock(other.fd, LOCK_EX | LOCK_NB), 0);

        EXPECT_FALSE(PrepareAddVocabulary());
        // Comparing the whole list of messages checks the text and also that it is shown once.
        EXPECT_EQ(shell.shown, std::vector<QString>{kCannotOpenDatabase});
        EXPECT_EQ(userFiles(), files);
        EXPECT_EQ(database::test::readFile(path), before);
        EXPECT_EQ(VocUserMemory().BoardText, QStringLiteral("kept"));
    }
}

// ---- names ----

TEST_F(WordLists, ListNamesArePlainFileNamesThatNoOtherTableOfTheUserFolderHas)
{
    // The length limit lies between 100, accepted, and 101, refused. Blanks inside a name and
    // Vietnamese letters are fine; separators, control characters up to U+0085, and a leading dot
    // are not. "Completions" is refused in either case because another table has that name.
    const std::pair<QString, bool> names[] = {
        {QStringLiteral("user"), true},
        {QStringLiteral("Từ vựng tháng 3"), true},
        {QString(100, u'a'), true},
        {QString(), false},
        {QStringLiteral("   "), false},
        {QString(101, u'a'), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("a:b"), false},
        {QStringLiteral("tab\there"), false},
        {QStringLiteral("c1\u0085control"), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral(".hidden"), false},
        {QStringLiteral("Completions"), false},
        {QStringLiteral("COMPLETIONS"), false},
    };
    for (const auto& [name, fine] : names) {
        // The function returns a description of the problem, so an empty string is the answer for
        // a good name.
        const QString problem = VocabularyNameProblem(name);
        EXPECT_EQ(problem.isEmpty(), fine) << name.toStdString();
    }
}

TEST_F(WordLists, TheWorkingListsNameComesFromTheConfigurationWhenItIsAListName)
{
    // A null value is written to the configuration as an empty string and gives the default
    // "user", as do stored names that may not name a list.
    const std::pair<const char*, QString> stored[] = {
        {nullptr, QStringLiteral("user")},
        {"Lists", QStringLiteral("Lists")},
        {"../outside", QStringLiteral("user")},
        {"Completions", QStringLiteral("user")},
    };
    for (const auto& [value, name] : stored) {
        services::WriteConfigString(dm->ConfigFilename, QString::fromLatin1(kKeyVocabularyFilename),
                                    value ? QString::fromUtf8(value) : QString());
        EXPECT_EQ(GetVocabularyFilename(), name) << (value ? value : "none");
    }
    // A name that may not name a list gives no path.
    EXPECT_EQ(PrepareVocFile(QStringLiteral("../outside")), QString());
    // From the User folder, "../outside" would lead one level up, so this is where a file would
    // appear if the name were used without the check.
    EXPECT_FALSE(QFileInfo::exists(qEnvironmentVariable("HOME") + QStringLiteral("/Lumora/outside.odf")));
}

TEST_F(WordLists, ListsAreFoundIgnoringTheCaseOfTheirNames)
{
    makeTable(user(QStringLiteral("user.odf")), kListFields, {QStringLiteral("apple")});
    makeTable(user(QStringLiteral("Lists.odf")), kListFields, {});
    // Two lists that differ in case alone show which one wins: "A" must find A, the exact match,
    // and not a. This needs a file system that tells the two names apart.
    makeTable(user(QStringLiteral("a.odf")), kListFields, {});
    makeTable(user(QStringLiteral("A.odf")), kListFields, {});
    EXPECT_EQ(FindVocabularyName(QStringLiteral("USER")), QStringLiteral("user"));
    EXPECT_EQ(FindVocabularyName(QStringLiteral("lists")), QStringLiteral("Lists"));
    EXPECT_EQ(FindVocabularyName(QStringLiteral("A")), QStringLiteral("A"));
    // A name that matches no file comes back as it was given, ready for a new list.
    EXPECT_EQ(FindVocabularyName(QStringLiteral("new")), QStringLiteral("new"));
    // Asking for "User" opens "user", with its word; no second list appears.
    EXPECT_EQ(PrepareVocFile(QStringLiteral("User")), user(QStringLiteral("user.odf")));
    EXPECT_FALSE(QFileInfo::exists(user(QStringLiteral("User.odf"))));
}

TEST_F(WordLists, TheListingHoldsTheValidListsOnly)
{
    makeTable(user(QStringLiteral("b.odf")), kListFields, {});
    makeTable(user(QStringLiteral("a.odf")), kListFields, {});
    // A well-formed table of the same folder, but with fields other than a list's, so it must stay
    // out of the listing.
    makeTable(user(QStringLiteral("Completions.odf")),
              {{database::ftWord, "ID", 2}, {database::ftMemo, "Content", 10}}, {});
    // Holds a valid list; it is left out because of its upper-case extension.
    makeTable(user(QStringLiteral("upper.ODF")), kListFields, {});
    database::test::writeFile(user(QStringLiteral("junk.odf")), "not a table");
    database::test::writeFile(user(QStringLiteral("a.odf.bad")), {});
    QStringList names = ListVocabularyFiles();
    // Sorted here so that the check does not depend on the order in which the names are returned.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

// ---- the stored layout ----

TEST_F(WordLists, AListLaidOutByHandReadsBackAndTheWriterLaysOutTheSameRecord)
{
    // Covers the format from both sides: bytes laid out by hand must read back as the expected
    // row, and the same row written by the code must give the same bytes. A reader and writer that
    // agreed on a wrong layout would pass a plain round trip but not this.
    ASSERT_TRUE(QDir().mkpath(user()));
    ASSERT_TRUE(database::test::writeFile(user(QStringLiteral("hand.odf")), handList()));
    ASSERT_TRUE(database::test::writeFile(user(QStringLiteral("hand.odm")), handListMemo()));
    EXPECT_TRUE(CheckVocabularyFile(user(QStringLiteral("hand.odf"))));
    EXPECT_EQ(ListVocabularyFiles(), QStringList{QStringLiteral("hand")});
    EXPECT_EQ(PrepareVocFile(QStringLiteral("hand")), user(QStringLiteral("hand.odf")));
    const std::vector<Row> expected = {{1, 2026, 3, 5, QStringLiteral("apple"), QStringLiteral("quả táo")}};
    EXPECT_EQ(rowsOnDisk(user(QStringLiteral("hand.odf"))), expected);
    // The second pair of files stores the meaning in chained form; the row read from it must be
    // equal to the first one.
    ASSERT_TRUE(database::test::writeFile(user(QStringLiteral("hand.odf")), handList(40)));
    ASSERT_TRUE(database::test::writeFile(user(QStringLiteral("hand.odm")), handListChainedMemo()));
    EXPECT_EQ(rowsOnDisk(user(QStringLiteral("hand.odf"))), expected);

    ASSERT_TRUE(CreateVocabularyFile(QStringLiteral("made.odf")));
    {
        // The inner scope closes the list before its files are compared byte by byte.
        auto list = openList(user(QStringLiteral("made.odf")), database::TODFOpenMode::omReadWrite);
        EXPECT_EQ(AppendVocabulary(list.get(), kDay, QStringLiteral("apple"), QStringLiteral("quả táo")), 1);
    }
    EXPECT_EQ(database::test::readFile(user(QStringLiteral("made.odf"))).toHex(), handList().toHex());
    // The memo's block, after the memo file's own header.
    EXPECT_EQ(database::test::readFile(user(QStringLiteral("made.odm"))).mid(46).toHex(), handListMemo().mid(46).toHex());
}

// Damaged list and memo files: checking and reading them returns, whatever the bytes.
TEST_F(WordLists, DamagedListFilesAreCheckedAndReadWithoutHarm)
{
    ASSERT_TRUE(QDir().mkpath(user()));
    const QString table = user(QStringLiteral("hand.odf"));
    const QString memo = user(QStringLiteral("hand.odm"));
    // Follows the order of real use: a file is read just when the check accepts it. Neither result
    // is compared, since damaged bytes may give any rows; the test is that both calls come back.
    const auto readList = [&] {
        if (CheckVocabularyFile(table))
            (void)rowsOnDisk(table);
    };
    database::test::writeFile(memo, handListMemo());
    // Here the table is damaged beside a good memo file, and below the memo beside a good table.
    // Each callback rewrites the whole file, so damage does not add up from one round to the next.
    lumora::test::runCorruption(handList(), 300, [&](const QByteArray& bytes) {
        database::test::writeFile(table, bytes);
        readList();
    });
    database::test::writeFile(table, handList(40));
    lumora::test::runCorruption(handListChainedMemo(), 300, [&](const QByteArray& bytes) {
        database::test::writeFile(memo, bytes);
        readList();
    });
}

// ---- appending, modifying, deleting ----

TEST_F(WordLists, AppendedWordsAreStoredAsTheyAreShownAndLongOnesKeepTheirWholeText)
{
    // Cut at 40 characters this would end in "befo", so it goes back to the last blank and keeps
    // the 35 characters up to "dictionary". The full phrase moves to the front of the meaning,
    // followed by a dash and the meaning given.
    const QString phrase = QStringLiteral("look a word up in a good dictionary before you write it down"); // 60
    // With no blank to go back to, the word is cut at 40 letters exactly. Its meaning is empty, so
    // the whole word is stored there without a dash.
    const QString noBlank = QStringLiteral("pneumonoultramicroscopicsilicovolcanoconiosis");             // 45
    // Exactly 40 characters still fit: the word is stored uncut and nothing is added to the
    // meaning.
    const QString forty = QStringLiteral("a word list entry of exactly forty chars");
    struct Case {
        QString word, meaning;
        QString storedWord, storedMeaning;
    } cases[] = {
        {QStringLiteral("apple"), QStringLiteral("quả táo"), QStringLiteral("apple"), QStringLiteral("quả táo")},
        {QStringLiteral("  pear "), QString(), QStringLiteral("pear"), QString()},
        {QStringLiteral("apple"), QStringLiteral("táo tây"), QStringLiteral("apple"), QStringLiteral("táo tây")},
        {QStringLiteral("cư"), QStringLiteral("ở"), QStringLiteral("c?"), QStringLiteral("ở")},
        {phrase, QStringLiteral("tra từ"), QStringLiteral("look a word up in a good dictionary"), phrase + QStringLiteral(" — tra từ")},
        {noBlank, QString(), noBlank.left(40), noBlank},
        {forty, QStringLiteral("x"), forty, QStringLiteral("x")},
    };
    const std::unique_ptr<TODFObj> list = PrepareAddVocabulary();
    ASSERT_TRUE(list);
    std::vector<Row> expected;
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        // FitVocabularyText is given a trimmed word here, while AppendVocabulary below gets the
        // raw one and has to trim it itself. Both must lead to the same stored text, or the user
        // would be shown something other than what is saved. For "cư" that is "c?", while its
        // meaning keeps "ở".
        const TVocText shown = FitVocabularyText(c.word.trimmed(), c.meaning);
        EXPECT_EQ(shown.Word, c.storedWord);
        EXPECT_EQ(shown.Meaning, c.storedMeaning);
        // Row numbers start at 1 and rise by one with each append; a failed append would return 0.
        EXPECT_EQ(AppendVocabulary(list.get(), kDay, c.word, c.meaning), ++row);
        expected.emplace_back(row, 2026, 3, 5, c.storedWord, c.storedMeaning);
    }
    // No day given: today.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(AppendVocabulary(list.get(), QDate(), QStringLiteral("today"), QString()), ++row);
    expected.emplace_back(row, today.year(), today.month(), today.day(), QStringLiteral("today"), QString());
    // Every one is on disk already: the file read by another open holds them, the same word twice included.
    EXPECT_EQ(rowsOnDisk(user(QStringLiteral("user.odf"))), expected);
    EXPECT_EQ(rowsOf(ReadVocabulary(list.get())), expected);
}

TEST_F(WordLists, ModifyingAndDeletingChangeTheirRowOnlyAndLeaveNothingBehind)
{
    const QString path = user(QStringLiteral("user.odf"));
    const std::unique_ptr<TODFObj> list = PrepareAddVocabulary();
    ASSERT_TRUE(list);
    ASSERT_EQ(AppendVocabulary(list.get(), kDay, QStringLiteral("apple"), QStringLiteral("táo")), 1);
    // Given another day than its neighbours, so the later change of this row also shows that
    // modifying keeps the date.
    ASSERT_EQ(AppendVocabulary(list.get(), QDate(2026, 3, 6), QStringLiteral("grap"), QStringLiteral("nhỏ")), 2);
    ASSERT_EQ(AppendVocabulary(list.get(), kDay, QStringLiteral("kiwi"), QStringLiteral("quả kiwi")), 3);

    EXPECT_TRUE(ModifyVocabulary(list.get(), 2, QStringLiteral(" grape "), QStringLiteral("quả nho")));
    EXPECT_TRUE(ModifyVocabulary(list.get(), 3, QStringLiteral("kiwi"), QString()));      // the meaning emptied
    // The meaning is passed again unchanged, and the count of stored memos at the end expects no
    // new memo for it.
    EXPECT_TRUE(ModifyVocabulary(list.get(), 1, QStringLiteral("apples"), QStringLiteral("táo"))); // the word only
    // With three rows, 1 to 3 are valid. The numbers on either side and a negative one must be
    // refused, and the comparison that follows shows that no row was changed by the attempts.
    for (const std::int32_t outside : {0, 4, -1}) {
        EXPECT_FALSE(ModifyVocabulary(list.get(), outside, QStringLiteral("x"), QStringLiteral("y")));
        EXPECT_FALSE(DeleteVocabulary(list.get(), outside));
    }
    const std::vector<Row> modified = {{1, 2026, 3, 5, QStringLiteral("apples"), QStringLiteral("táo")},
                                       {2, 2026, 3, 6, QStringLiteral("grape"), QStringLiteral("quả nho")},
                                       {3, 2026, 3, 5, QStringLiteral("kiwi"), QString()}};
    EXPECT_EQ(rowsOnDisk(path), modified);
    // The component stands on the new file and goes on writing.
    ASSERT_TRUE(list->Active());
    EXPECT_TRUE(DeleteVocabulary(list.get(), 1));
    // Deleting row 1 does not renumber the others and does not free its number: the next append
    // gets 4, not 1 or 3.
    EXPECT_EQ(AppendVocabulary(list.get(), kDay, QStringLiteral("fig"), QStringLiteral("sung")), 4);
    const std::vector<Row> after = {modified[1], modified[2], {4, 2026, 3, 5, QStringLiteral("fig"), QStringLiteral("sung")}};
    EXPECT_EQ(rowsOf(ReadVocabulary(list.get())), after);
    EXPECT_EQ(rowsOnDisk(path), after);
    // No temporary file is left, and the memo file has no freed space, so every later save
    // writes at its end: the five meanings ever stored are there, the replaced ones included.
    EXPECT_EQ(userFiles(), (QStringList{QStringLiteral("user.odf"), QStringLiteral("user.odm")}));
    database::TOdfFileStream memo;
    ASSERT_TRUE(memo.open(user(QStringLiteral("user.odm")), database::TOdfFileStream::Mode::ReadOnly));
    const std::optional<database::TMemoFileHeader> header = database::ReadMemoHeader(memo);
    ASSERT_TRUE(header);
    // The five are táo, nhỏ, quả kiwi, quả nho and sung. Emptying the meaning of kiwi stores
    // nothing, and neither does changing apple to apples with its old meaning.
    EXPECT_EQ(header->hmfNumItem, 5u);
    EXPECT_EQ(header->hmfFileSize, header->hmfDataSize + database::kMemoHeaderSize);
}

// ---- a crash in the middle of a save ----

enum class Kind { Append, Delete, Modify };
// For an append `row` is unused and stays 0; for a delete the two texts are.
struct Step {
    Kind kind;
    int row;
    QString word;
    QString meaning;
};

std::vector<Step> saveScript()
{
    // Far longer than the other meanings, so that the script also covers the saving and deleting
    // of a large memo.
    const QString longMeaning = QString(700, u'ả');
    // The row numbers rest on the appends before them: the first four make rows 1 to 4, row 2 is
    // deleted, and the last append makes row 5. Adding or moving an append means renumbering the
    // steps after it.
    return {
        {Kind::Append, 0, QStringLiteral("apple"), QStringLiteral("quả táo")},
        {Kind::Append, 0, QStringLiteral("banana"), longMeaning},
        {Kind::Append, 0, QStringLiteral("cherry"), QString()},
        {Kind::Append, 0, QStringLiteral("look a word up in a good dictionary before you write it down"), QStringLiteral("tra từ")},
        {Kind::Delete, 2, {}, {}},
        {Kind::Modify, 1, QStringLiteral("apples"), QStringLiteral("nhiều quả táo")},
        {Kind::Modify, 3, QStringLiteral("cherries"), QString()},
        {Kind::Modify, 4, QStringLiteral("phrase"), QString()},
        {Kind::Append, 0, QStringLiteral("date"), QStringLiteral("chà là")},
    };
}

// The live rows after each step of the script (index 0: before the first).
std::vector<std::vector<Row>> saveStates()
{
    // Starts with one empty state, so states[k] holds the rows after k steps; nine steps give ten
    // states.
    std::vector<std::vector<Row>> states(1);
    int rows = 0;
    for (const Step& s : saveScript()) {
        std::vector<Row> next = states.back();
        const TVocText text = FitVocabularyText(s.word, s.meaning);
        switch (s.kind) {
        // The counter goes up with appends and is not lowered by a delete, so "date" gets row 5
        // although three rows are live by then.
        case Kind::Append: next.emplace_back(++rows, 2026, 3, 5, text.Word, text.Meaning); break;
        case Kind::Delete: std::erase_if(next, [&](const Row& r) { return std::get<0>(r) == s.row; }); break;
        case Kind::Modify:
            for (Row& r : next) {
                if (std::get<0>(r) == s.row)
                    r = Row{s.row, 2026, 3, 5, text.Word, text.Meaning};
            }
            break;
        }
        states.push_back(std::move(next));
    }
    return states;
}

// Runs the script on the list at path; after each step, its number goes down the pipe.
bool runSaves(const QString& path, int reportFd, int killAfter)
{
    auto list = openList(path, database::TODFOpenMode::omReadWrite);
    if (!list->Active())
        return false;
    // Set after the list is open, so writes made while opening do not count towards the kill
    // point. The setting is global, which is why the script runs in a child process.
    database::TOdfFileStream::setKillAfterWritesForTesting(killAfter);
    const std::vector<Step> steps = saveScript();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        bool ok = false;
        switch (s.kind) {
        case Kind::Append: ok = AppendVocabulary(list.get(), kDay, s.word, s.meaning) != 0; break;
        case Kind::Delete: ok = DeleteVocabulary(list.get(), s.row); break;
        case Kind::Modify: ok = ModifyVocabulary(list.get(), s.row, s.word, s.meaning); break;
        }
        // The step number from 1 to 9 travels as a single byte.
        const char n = char(i + 1);
        // Reported after the save has returned, so the last number received is a lower limit: a
        // kill between the save and the report leaves one more step done than the parent knows of.
        if (!ok || ::write(reportFd, &n, 1) != 1)
            return false;
    }
    return true;
}

TEST_F(WordLists, ASaveKilledAtAnyWriteLeavesTheListBeforeOrAfterItWhole)
{
    const QString path = user(QStringLiteral("words.odf"));
    const std::vector<std::vector<Row>> states = saveStates();
    int killPoints = 0;
    bool finished = false;
    // Each round lets the child get one write further before it is killed. The loop ends with the
    // first round in which the script runs through; 500 is a stop in case that never happens.
    for (int n = 0; !finished && n < 500; ++n) {
        // Every kill point starts from a new empty list, since the expected states are counted
        // from there.
        QDir(user()).removeRecursively();
        ASSERT_TRUE(CreateVocabularyFile(QStringLiteral("words.odf")));
        int reported = -1;
        const lumora::test::ChildEnd end =
            lumora::test::runKilledChild([&](int fd) { return runSaves(path, fd, n); }, lumora::test::lastReported, reported);
        ASSERT_NE(end, lumora::test::ChildEnd::Failed) << "the saves failed without a kill at " << n;
        finished = end == lumora::test::ChildEnd::Finished;
        killPoints += end == lumora::test::ChildEnd::Killed;
        // If the child was killed before its first report, `reported` is negative and the
        // comparison starts at state 0.
        const std::size_t done = std::size_t(std::max(reported, 0));
        const std::string where = "kill point " + std::to_string(n) + ", after step " + std::to_string(done);

        const std::vector<Row> rows = rowsOnDisk(path);
        const bool before = rows == states[done];
        // Covers a save that took hold before its step was reported. After step 9 there is no
        // later state, and the size check keeps the index inside the ten.
        const bool after = done + 1 < states.size() && rows == states[done + 1];
        ASSERT_TRUE(before || after) << where << ": " << rows.size() << " rows";
        // The list must still be recognised as valid; otherwise the next open would set it aside
        // and the user's words with it.
        EXPECT_EQ(ListVocabularyFiles(), QStringList{QStringLiteral("words")}) << where;
        // The next save works on what is there.
        auto list = openList(path, database::TODFOpenMode::omReadWrite);
        ASSERT_TRUE(list->Active()) << where;
        const std::int32_t added = AppendVocabulary(list.get(), kDay, QStringLiteral("next"), QStringLiteral("tiếp"));
        // The number itself is not foretold, since it depends on how far the killed save got; it
        // just has to be a real row.
        ASSERT_GT(added, 0) << where;
        EXPECT_TRUE(ModifyVocabulary(list.get(), added, QStringLiteral("next one"), QStringLiteral("cái tiếp"))) << where;
        // The row appended last is expected at the end of the reading, behind whatever rows
        // survived.
        EXPECT_EQ(rowsOf(ReadVocabulary(list.get())).back(),
                  Row(added, 2026, 3, 5, QStringLiteral("next one"), QStringLiteral("cái tiếp"))) << where;
    }
    EXPECT_TRUE(finished) << "the saves never ran to their end";
    // Guards against a kill that never fires: the child would then finish at once, and the loop
    // would pass without having tested a crash.
    EXPECT_GT(killPoints, 20);
    std::printf("[ kill points ] %d\n", killPoints);
}

} // namespace
