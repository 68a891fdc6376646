// The writing tables' readable source: the entries it reads, the lines it refuses (each named
// by its line), the word index of the common errors, document lines keeping the file's line
// numbers, and the shipped lessons table read back as the lessons page reads it.

#include "../../tools/document_source.h"
#include "../../tools/writing_source.h"

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "database/odf_format.h"
#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_info.h"
#include "editor/model/font_engine.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

using namespace lumora;
using tools::ReadWritingSource;
using tools::TWritingSource;
using tools::TWritingSourceKind;

TEST(WritingSource, ReadsEntriesWithTheirKeyWordsAndDocuments)
{
    const QString text = QStringLiteral(
        "## the errors\n"
        "#font Arial|12|b|000000\n"
        "\n"
        "#para 0|6\n"
        "@entry 0|Articles\n"
        "@entry 1|A or an\r\n"
        "@words an, a,Hour\n"
        "\n"
        "<f1>Wrong:<f0> a hour\n"
        "\n"
        "Right: an hour\n"
        "\n"
        "\n"
        "@entry 2|Chữ Việt trong tiêu đề\n"
        "## only a comment\n");
    TWritingSource s;
    QString error;
    ASSERT_TRUE(ReadWritingSource(text, TWritingSourceKind::Errors, s, error)) << error.toStdString();
    // The formats are kept as written and in file order; the blank line between the two and the
    // comment above them leave nothing in the list.
    EXPECT_EQ(s.Formats, QStringList({QStringLiteral("#font Arial|12|b|000000"), QStringLiteral("#para 0|6")}));
    // This stops the test on a wrong count, because the lines below index the entries directly.
    ASSERT_EQ(s.Entries.size(), 3u);
    EXPECT_EQ(s.Entries[0].Level, 0);
    EXPECT_EQ(s.Entries[0].BodyLine, 0);
    // This entry's line ends in a carriage return as well as a newline, so an exact match shows
    // that the return does not stay on the title.
    EXPECT_EQ(s.Entries[1].Title, QStringLiteral("A or an"));
    EXPECT_EQ(s.Entries[1].Words, QStringLiteral("an, a,Hour"));
    // The words are split at the commas and trimmed, but their case and order stay as typed. Words
    // above keeps the uncut text, including its uneven spaces.
    EXPECT_EQ(s.Entries[1].Keys, QStringList({QStringLiteral("an"), QStringLiteral("a"), QStringLiteral("Hour")}));
    EXPECT_EQ(s.Entries[1].Line, 6);
    // The document from its first line, blank lines at its ends dropped, those inside kept.
    EXPECT_EQ(s.Entries[1].BodyLine, 9);
    EXPECT_EQ(s.Entries[1].Body.size(), 3);
    EXPECT_EQ(s.Entries[2].Title, QStringLiteral("Chữ Việt trong tiêu đề"));
    EXPECT_EQ(s.Entries[2].BodyLine, 0); // comments make no document
    EXPECT_TRUE(s.Entries[2].Body.isEmpty());

    // The document lines stand at the file's own line numbers, after the formats.
    const QStringList doc = tools::WritingEntryDocument(s, s.Entries[1]);
    ASSERT_EQ(doc.size(), 11);
    EXPECT_EQ(doc[1], QStringLiteral("#font Arial|12|b|000000"));
    EXPECT_EQ(doc[8], QStringLiteral("<f1>Wrong:<f0> a hour"));
    QString docError;
    EXPECT_FALSE(tools::BuildDocumentBlock(doc, 1, docError).isEmpty()) << docError.toStdString();
    TWritingSource bad;
    // Reading succeeds although format 7 is not declared: the tags are examined only when the
    // document is built. The bad tag is on the second line of the body but the fifth of the file,
    // and the builder's message must give the latter.
    ASSERT_TRUE(ReadWritingSource(QStringLiteral("#font Arial|12|b|000000\n@entry 2|x\n\nok\n<f7>no such format\n"),
                                  TWritingSourceKind::Lessons, bad, error));
    tools::BuildDocumentBlock(tools::WritingEntryDocument(bad, bad.Entries[0]), 1, docError);
    EXPECT_TRUE(docError.startsWith(QStringLiteral("line 5:"))) << docError.toStdString();
}

// Each case is a whole source with one fault, paired with the rule that must refuse it. The kind
// matters: "@words" is refused in a lesson because of the kind, but in the errors only for its
// place, its repetition or its contents.
TEST(WritingSource, RefusesABadLineNamingIt)
{
    // One character above the limit of 100. Its case also has no newline at the end, so an
    // unfinished last line must be checked too.
    const QString title101(101, u'x');
    const struct {
        TWritingSourceKind kind;
        QString text;
        // Only the start is compared, so the rest of a message can be reworded while its line
        // number and opening words stay fixed. A source without an entry has no line to blame, and
        // its message starts without a number.
        const char* error; // the start of the message
    } cases[] = {
        {TWritingSourceKind::Lessons, QStringLiteral("Some text\n@entry 1|x\n"), "line 1: text before"},
        {TWritingSourceKind::Lessons, QStringLiteral("## c\n@entry x|Title\n"), "line 2: an entry starts"},
        {TWritingSourceKind::Lessons, QStringLiteral("@entry 2 Title\n"), "line 1: an entry starts"},
        {TWritingSourceKind::Lessons, QStringLiteral("@entry 256|Title\n"), "line 1: an entry starts"},
        {TWritingSourceKind::Lessons, QStringLiteral("@entry -1|Title\n"), "line 1: an entry starts"},
        {TWritingSourceKind::Lessons, QStringLiteral("@entry 1|  \n"), "line 1: a title is 1 to 100"},
        {TWritingSourceKind::Lessons, QStringLiteral("@entry 1|") + title101, "line 1: a title is 1 to 100"},
        {TWritingSourceKind::Essays, QStringLiteral("@entry 0|Topic\n"), "line 1: an essay's level"},
        {TWritingSourceKind::Essays, QStringLiteral("@entry 4|Topic\n"), "line 1: an essay's level"},
        {TWritingSourceKind::Lessons, QStringLiteral("@entry 1|x\n@words a\n"), "line 2: only the common errors"},
        {TWritingSourceKind::Errors, QStringLiteral("@words a\n"), "line 1: \"@words\" stands"},
        {TWritingSourceKind::Errors, QStringLiteral("@entry 1|x\ntext\n@words a\n"), "line 3: \"@words\" stands"},
        {TWritingSourceKind::Errors, QStringLiteral("@entry 1|x\n@words a\n@words b\n"), "line 3: \"@words\" stands"},
        {TWritingSourceKind::Errors, QStringLiteral("@entry 0|Group\n@words a\n"), "line 2: a heading"},
        {TWritingSourceKind::Errors, QStringLiteral("@entry 1|x\n@words a,,b\n"), "line 2: an empty key word"},
        {TWritingSourceKind::Errors, QStringLiteral("@entry 1|x\n@words a, b,\n"), "line 2: an empty key word"},
        {TWritingSourceKind::Errors, QStringLiteral("@entry 1|x\n@words\n"), "line 2: an empty key word"},
        {TWritingSourceKind::Errors, QStringLiteral("@entry 1|x\n@words đúng\n"), "line 2: key words are ASCII"},
        {TWritingSourceKind::Errors, QStringLiteral("@entry 1|x\n@words a:3\n"), "line 2: key words are ASCII"},
        {TWritingSourceKind::Lessons, QStringLiteral("@entry 1|x\n@entyr 2|y\n"), "line 2: unknown directive"},
        {TWritingSourceKind::Lessons, QStringLiteral("@entry 1|x\n#font Arial|12|b|000000\n"), "line 2: formats are declared"},
        {TWritingSourceKind::Lessons, QStringLiteral("## nothing\n\n"), "no entry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A new result and a new message for each case keep an earlier error from satisfying a
        // later comparison.
        TWritingSource s;
        QString error;
        EXPECT_FALSE(ReadWritingSource(c.text, c.kind, s, error));
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
    }
}

TEST(WritingSource, TheWordIndexListsEveryKeyWordSortedWithoutCase)
{
    // The first entry is left without key words but still takes record 1, so the words of
    // entries[1] must come out with ":2". Numbering only the entries that have words would fail
    // here.
    std::vector<tools::TWritingSourceEntry> entries(4);
    entries[1].Keys = {QStringLiteral("since"), QStringLiteral("For")};
    entries[2].Keys = {QStringLiteral("ago"), QStringLiteral("for")};
    entries[3].Keys = {QStringLiteral("a lot of"), QStringLiteral("Since")};
    // Records from 1; the same word in two entries keeps the entries' order.
    EXPECT_EQ(tools::WritingWordIndex(entries),
              QStringList({QStringLiteral("a lot of:4"), QStringLiteral("ago:3"), QStringLiteral("For:2"),
                           QStringLiteral("for:3"), QStringLiteral("since:2"), QStringLiteral("Since:4")}));
    // No entries give an empty list rather than an error.
    EXPECT_TRUE(tools::WritingWordIndex({}).isEmpty());
}

// Reads the built table from the folder named in the environment and is skipped when the folder is
// not set or the table is not there, so the other tests can run without the data build.
TEST(WritingData, TheShippedLessonsAreHeadingsWithoutPagesAndLessonsThatRead)
{
    const QString dir = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    const QString path = dir + QStringLiteral("/Writings.oda");
    if (dir.isEmpty() || !QFileInfo::exists(path))
        GTEST_SKIP() << "the build has not made Writings.oda";
    database::TODFFile t(path, database::kOdfReadOnly);
    // Nothing below can be trusted if the table did not open, so the test ends here on a nonzero
    // state.
    ASSERT_EQ(t.odfState, 0);
    int lessons = 0, parts = 0;
    // Records are numbered from 1 to the record count inclusive, and Go must come before the field
    // reads, which take the current record.
    for (std::uint32_t r = 1; r <= t.Reccount(); ++r) {
        t.Go(r);
        const int level = t.fb(QStringLiteral("Level"));
        const QString title = t.fu(QStringLiteral("Title"));
        SCOPED_TRACE(title.toStdString());
        EXPECT_FALSE(title.isEmpty());
        const bool page = t.fm(QStringLiteral("Content")).holdsMemo();
        // Checked in both directions: a heading of level 0 or 1 must have no page, and an entry of
        // level 2 or more must have one.
        EXPECT_EQ(page, level >= 2);
        // Adds 1 for a record of level 0 and nothing for others.
        parts += level == 0;
        if (!page)
            continue;
        ++lessons;
        EXPECT_EQ(t.fm(QStringLiteral("Content")).mfStyle, database::mkCFText);
        // The memo is stored compressed. A failed read or a failed unpacking becomes an empty
        // block here, which leaves the checks on the loaded document to report it.
        const QByteArray block =
            base::DecompressBuffer(t.ReadFromMemo(QStringLiteral("Content")).value_or(QByteArray())).value_or(QByteArray());
        // The engine is declared before the editor info that is given its address, so it is
        // destroyed after it.
        editor::TFixedMetricsFontEngine engine;
        editor::TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
        ASSERT_TRUE(editor::LoadData(info, block));
        // Loading alone would not show a page with next to no text, so a minimum length is asked
        // for as well.
        EXPECT_GT(info.TextLength(), 100u);
    }
    // The loop leaves the table on its last record, so it must be moved back before the first one
    // is checked: the list has to open with a part.
    t.Go(1);
    EXPECT_EQ(t.fb(QStringLiteral("Level")), 0);
    EXPECT_EQ(parts, 3);
    // The parts are counted exactly but the lessons only from below, so lessons can be added
    // without changing this test, while a new part needs the number above changed.
    EXPECT_GE(lessons, 12);
}

} // namespace
