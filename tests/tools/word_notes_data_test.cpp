// The word-note builder's readers (note sources, WordNet synsets and antonyms over files laid
// out by hand) and the shipped note tables: counts, redirects, codes, recordings.

#include "note_sources.h"

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "database/vietnamese.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace lumora::database;
using namespace lumora::tools;

// An ASSERT in a helper returns from the helper only, so the calling test goes on after a failed
// open. Opening for writing empties an existing file, which lets a test reuse one path, and the
// file is closed on return, before a reader opens it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(WordNoteSources, BadNotesAreNamedWithTheirLine)
{
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"text first\n@ a\nx\n", "a.txt:1: text before"},
        {"@ a\n@ b\nx\n", "a.txt:1: a note without text"},
        {"@ a\nx\n@ b\n", "a.txt:3: a note without text"},
        {"@ a, b\nx\n@ b\ny\n", "a.txt:3: an empty or repeated head"},
        {"@ a,\nx\n", "a.txt:1: an empty or repeated head"},
        {"@ a\nthe [word\n", "a.txt:2: unbalanced"},
        {"## only a comment\n", "holds no note"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.txt"));
        writeFile(path, c.text);
        QString error;
        EXPECT_TRUE(ReadNotes(path, error).empty()) << c.text;
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << c.text << " -> " << error.toStdString();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    // A good source with its kinds of line: "##" is a comment, "@" lists the heads, plain text may
    // mark a word with square brackets, and ">" is an example whose translation follows " = ".
    writeFile(path, "## c\n@ lend, borrow\n[lend] là \"cho mượn\"\n> Lend me a pen. = Cho tôi mượn bút.\n> No translation\n");
    QString error;
    const auto notes = ReadNotes(path, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].Heads, QStringList({QStringLiteral("lend"), QStringLiteral("borrow")}));
    ASSERT_EQ(notes[0].Lines.size(), 3u);
    EXPECT_FALSE(notes[0].Lines[0].Example);
    EXPECT_EQ(notes[0].Lines[1].Text, QStringLiteral("Lend me a pen."));
    EXPECT_EQ(notes[0].Lines[1].Translation, QStringLiteral("Cho tôi mượn bút."));
    // An example without " = " is allowed; its translation is simply empty, and the tagged text
    // below then leaves out the round brackets.
    EXPECT_TRUE(notes[0].Lines[2].Translation.isEmpty());
    // The last argument is the format of the running text. A bracketed word switches to `<f4>` and
    // back to that format, here 5, so the number appears again after each marked word and before a
    // translation.
    const QString tagged = NoteTaggedText(QStringLiteral("lend, borrow"), notes[0], 5);
    EXPECT_EQ(tagged, QStringLiteral("<f1>lend, borrow<p1:0><f5><f4>lend<f5> là \"cho mượn\"<p2:0>"
                                     "<f2>Lend me a pen.<f5> (Cho tôi mượn bút.)<p4:0><f2>No translation<p4:0>"));
    // The word notes keep their Vietnamese text in the default format.
    EXPECT_TRUE(NoteTaggedText(QStringLiteral("lend"), notes[0], 0)
                    .startsWith(QStringLiteral("<f1>lend<p1:0><f0><f4>lend<f0> là \"cho mượn\"<p2:0>")));
    EXPECT_FALSE(NoteDocument(tagged).isEmpty());
    EXPECT_TRUE(FitsHeadField(QStringLiteral("café")));
    EXPECT_FALSE(FitsHeadField(QStringLiteral("Động từ")));
    // The head field has two limits. It takes "café" but not the Vietnamese "Động từ", so not
    // every letter fits, and 61 plain letters are too long.
    EXPECT_FALSE(FitsHeadField(QString(61, u'a')));
}

// WordNet lines laid out by hand as its data and index files hold them (synset offset,
// lexicographer file, type, hexadecimal word count, words with lexical ids, pointer count,
// pointers with their source/target word numbers, gloss).
TEST(WordNoteSources, PhraseLessonsNumberTheirPhrasesAndSoundsAndNameBadLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    // "==" starts a heading, "*" a lesson, ">" a line of Vietnamese text, and "+" an English
    // phrase with its translation after "|". The Vietnamese is written as UTF-8 bytes, which the
    // expected contents below show as text.
    writeFile(path, "## c\n== Meeting people\n* Hello\n\n> Ch\xc3\xa0o h\xe1\xbb\x8fi\n+ Hi! | Xin ch\xc3\xa0o!\n\n"
                    "+ Bye. | T\xe1\xba\xa1m bi\xe1\xbb\x87t.\n\n== Shopping\n* Prices\n+ How much? | Bao nhi\xc3\xaau?\n");
    QString error;
    const TPhraseLessons lessons = ReadPhraseLessons(path, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Headings and lessons share one list in source order: heading, "Hello", heading, "Prices".
    ASSERT_EQ(lessons.Rows.size(), 4u);
    // Level 0 marks a heading. A lesson's level is above 0 but is no fixed depth: "Hello" has 1,
    // and "Prices" under the second heading has 2.
    EXPECT_EQ(lessons.Rows[0].Level, 0);
    EXPECT_EQ(lessons.Rows[1].Title, QStringLiteral("Hello"));
    EXPECT_EQ(lessons.Rows[1].Level, 1);
    // The gap at the lesson's start is dropped; phrases count from 1 in each lesson, sounds
    // through the whole file.
    EXPECT_EQ(lessons.Rows[1].Content, QStringLiteral("|Chào hỏi\r\n#1#@1@~BHi!~B\\n~IXin chào!~I\r\n\r\n"
                                                      "#2#@2@~BBye.~B\\n~ITạm biệt.~I"));
    // The phrase number starts again at 1 while the sound number goes on from the 2 of "Bye.".
    // Between phrase and translation stand a backslash and the letter n, two characters, not a
    // line break.
    EXPECT_EQ(lessons.Rows[3].Level, 2);
    EXPECT_EQ(lessons.Rows[3].Content, QStringLiteral("#1#@3@~BHow much?~B\\n~IBao nhiêu?~I"));
    // Sentence i of this list, counted from 0, belongs to sound mark i + 1: "How much?" is at
    // index 2 and is marked "@3@". The numbers in the contents are right only while both keep the
    // same order.
    EXPECT_EQ(lessons.Sentences, QStringList({QStringLiteral("Hi!"), QStringLiteral("Bye."), QStringLiteral("How much?")}));

    // A lesson before the first heading, a phrase before the first lesson, a phrase without "|", a
    // reserved "~", and an unknown mark are refused at their line. A heading alone has no faulty
    // line, so that message is matched without one.
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"* Lesson\n+ a | b\n", "a.txt:1: the first lesson needs a heading"},
        {"== H\n+ a | b\n", "a.txt:2: text outside a lesson"},
        {"== H\n* L\n+ a\n", "a.txt:3: expected"},
        {"== H\n* L\n+ a ~B | b\n", "a.txt:3: \"~\""},
        {"== H\n* L\n- a\n", "a.txt:3: a line starts with"},
        {"== H\n", "no lesson"},
    };
    for (const auto& c : cases) {
        // The same path is written again for each case; the text of the case before is gone
        // because opening for writing truncates the file.
        writeFile(path, c.text);
        QString why;
        EXPECT_TRUE(ReadPhraseLessons(path, why).Rows.empty()) << c.text;
        EXPECT_TRUE(why.contains(QLatin1String(c.why))) << c.text << " -> " << why.toStdString();
    }
}

TEST(WordNoteSources, ThesaurusFromSynsetsAndLexicalAntonyms)
{
    QTemporaryDir dir;
    // The offsets work as labels here. 00003000 lies far past the end of this short text, so a
    // synset must be found by the number that starts its line, not by seeking to that position.
    // The indented licence line is no synset.
    writeFile(dir.filePath(QStringLiteral("data.adj")),
              "  1 This software and database is being provided\n"
              "00001000 00 a 02 happy 0 glad(p) 0 001 ! 00002000 a 0101 | enjoying well-being\n"
              "00002000 00 a 01 unhappy 0 001 ! 00001000 a 0101 | not happy\n"
              "00003000 00 a 02 felicitous 0 happy 0 001 & 00001000 a 0000 | marked by good fortune\n");
    // "happy" lists two offsets, and their order is the order of its synonym groups: "glad" from
    // the first, "felicitous" from the second.
    writeFile(dir.filePath(QStringLiteral("index.adj")),
              "  1 This software and database is being provided\n"
              "felicitous a 1 1 & 1 0 00003000\n"
              "glad a 1 1 ! 1 0 00001000\n"
              "happy a 2 2 ! & 2 1 00001000 00003000\n"
              "unhappy a 1 1 ! 1 0 00002000\n");
    writeFile(dir.filePath(QStringLiteral("data.noun")),
              "00010000 05 n 03 cat 0 true_cat 0 Felis 0 000 | feline mammal\n"
              "00020000 05 n 01 ice_cream 0 000 | frozen dessert\n");
    // "Felis" stands in a synset but has no index line, and so it becomes a synonym of "cat"
    // without an entry of its own.
    writeFile(dir.filePath(QStringLiteral("index.noun")),
              "cat n 1 0 1 0 00010000\nice_cream n 1 0 1 0 00020000\ntrue_cat n 1 0 1 0 00010000\n");
    // Verbs and adverbs get empty files. The reader must take a part of speech with no lines as
    // having no entries, not as an error.
    for (const char* f : {"data.verb", "index.verb", "data.adv", "index.adv"})
        writeFile(dir.filePath(QLatin1String(f)), "");
    QString error;
    const auto entries = ReadThesaurus(dir.path(), error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QStringList words;
    for (const auto& e : entries)
        words << e.Word;
    // Single words only, in byte order; "ice_cream" has no other word, "true_cat" is no single word.
    EXPECT_EQ(words, QStringList({QStringLiteral("cat"), QStringLiteral("felicitous"), QStringLiteral("glad"),
                                  QStringLiteral("happy"), QStringLiteral("unhappy")}));
    // Index 3 follows from the order of the words just compared.
    const TThesaurusEntry& happy = entries[3];
    // Two synsets of the same part of speech make one part with two synonym groups, not two parts.
    ASSERT_EQ(happy.Parts.size(), 1u);
    EXPECT_EQ(happy.Parts[0].Kind, QStringLiteral("adjective (tính từ)"));
    ASSERT_EQ(happy.Parts[0].Synonyms.size(), 2u);
    EXPECT_EQ(happy.Parts[0].Synonyms[0], QStringList({QStringLiteral("glad")})); // marker "(p)" dropped
    EXPECT_EQ(happy.Parts[0].Synonyms[1], QStringList({QStringLiteral("felicitous")}));
    // The pointer "! 00002000 a 0101" joins word 1 of this synset with word 1 of the other, and
    // "happy" is word 1.
    EXPECT_EQ(happy.Parts[0].Antonyms, QStringList({QStringLiteral("unhappy")}));
    // The antonym is lexical: it belongs to "happy" (word 1), not to "glad" (word 2).
    EXPECT_TRUE(entries[2].Parts[0].Antonyms.isEmpty());
    // The entry's own word is left out, underscores become spaces, and the capital of "Felis" is
    // kept.
    EXPECT_EQ(entries[0].Parts[0].Synonyms[0], QStringList({QStringLiteral("true cat"), QStringLiteral("Felis")}));
    const QString text = ThesaurusTaggedText(happy);
    EXPECT_TRUE(text.contains(QStringLiteral("<f4>unhappy")));
    EXPECT_FALSE(NoteDocument(text).isEmpty());
}

// Empty when the variable is not set, which the shipped-table tests take as a reason to skip.
QString programData()
{
    return qEnvironmentVariable("LUMORA_PROGRAM_DATA");
}

// Declares the table under the given name, and its path beside it, in the scope of the test, so it
// must stand as statements of its own in a test body. Both the skip and the failed ASSERT return
// from that test. `name` has to be a string literal, as `QStringLiteral` takes nothing else.
#define OPEN_NOTES_OR_SKIP(var, name)                                                          \
    const QString var##Path = programData() + QStringLiteral("/") + QStringLiteral(name);      \
    if (programData().isEmpty() || !QFileInfo::exists(var##Path))                              \
        GTEST_SKIP() << "the build has not made " << name;                                      \
    TODFFile var(var##Path, kOdfReadOnly);                                                      \
    ASSERT_EQ(var.odfState, 0) << name

// A record's "At" is a record number: its own when it holds a note, another's when it is a
// redirect. If record 7 says 3, record 3 must say 3 itself, so one step always reaches the text.
TEST(ShippedWordNotes, UsageNotesAndAffixes)
{
    OPEN_NOTES_OR_SKIP(usage, "Usage.oda");
    std::uint32_t own = 0;
    for (std::uint32_t r = 1; r <= usage.Reccount(); ++r) {
        usage.Go(r);
        const std::uint32_t at = usage.fw(QStringLiteral("At"));
        // The range is asserted before `Go(at)` uses the number, since 0 or a number past the last
        // record names no record.
        ASSERT_GE(at, 1u);
        ASSERT_LE(at, usage.Reccount()) << r;
        if (at == r) {
            ++own;
            EXPECT_TRUE(usage.ReadFromMemo(QStringLiteral("Content")).has_value()) << r;
        } else {
            // A redirect leads to a record with its own text, never to another redirect.
            usage.Go(at);
            // The table now stands on the target, not on r. The loop's next `Go` sets the position
            // again, so nothing after this may read record r without going back.
            EXPECT_EQ(usage.fw(QStringLiteral("At")), at) << r;
        }
    }
    EXPECT_GE(own, 50u);
    for (const auto& [name, field] : {std::pair{"Prefixes.oda", "Pre"}, std::pair{"Suffixes.oda", "Suf"}}) {
        // These tables are opened without a check for the file: once Usage.oda exists they are
        // expected too, and a missing one fails the test instead of skipping it.
        TODFFile t(programData() + QLatin1Char('/') + QLatin1String(name), kOdfReadOnly);
        ASSERT_EQ(t.odfState, 0) << name;
        EXPECT_GE(t.Reccount(), 30u) << name;
        for (std::uint32_t r = 1; r <= t.Reccount(); ++r) {
            t.Go(r);
            const QString affix = lumora::base::DecodeAnsi(t.fs(QLatin1String(field)));
            // Affixes are stored bare, as in "un" and not "un-".
            EXPECT_FALSE(affix.isEmpty() || affix.contains(u'-')) << name << " " << r;
        }
    }
}

TEST(ShippedWordNotes, EverydayTablesAndThesaurus)
{
    // This table alone decides whether the test is skipped; when it is there, the other tables
    // opened below must open as well.
    OPEN_NOTES_OR_SKIP(grammar, "GrammarSum.oda");
    EXPECT_GE(grammar.Reccount(), 20u);
    for (std::uint32_t r = 1; r <= grammar.Reccount(); ++r) {
        grammar.Go(r);
        const QString code = lumora::base::DecodeAnsi(grammar.fs(QStringLiteral("Code")));
        // A code begins with a positive number in its first three characters. `toInt` gives 0 for
        // text that is no number, so such a code fails as well.
        EXPECT_GT(code.left(3).toInt(), 0) << code.toStdString();
    }
    TODFFile phrases(programData() + QStringLiteral("/Phrases.oda"), kOdfReadOnly);
    ASSERT_EQ(phrases.odfState, 0);
    // Records 1 to 227 are the recordings of the phrase lessons, and the everyday phrases start at
    // 228. The sum asks for at least 250 of those.
    ASSERT_GE(phrases.Reccount(), 227u + 250u);
    for (std::uint32_t r = 228; r <= phrases.Reccount(); ++r) {
        phrases.Go(r);
        const auto sound = phrases.ReadFromMemo(QStringLiteral("Sound"));
        // Must be an ASSERT: the next check looks into the bytes, which needs a memo that exists
        // and has at least two of them.
        ASSERT_TRUE(sound && sound->size() > 500) << r;
        // MP3 data starts with an ID3 tag or directly with a frame, whose first eleven bits are
        // set: 0xFF, then the top three bits of the next byte. The casts matter where `char` is
        // signed, as 0xFF would compare as -1.
        EXPECT_TRUE(sound->startsWith("ID3") || (uchar(sound->at(0)) == 0xFF && (uchar(sound->at(1)) & 0xE0) == 0xE0)) << r;
        const auto desc = phrases.ReadFromMemo(QStringLiteral("EDesc"));
        ASSERT_TRUE(desc.has_value());
        // No numeric character code may be left after unescaping, or it would stand in the text as
        // "&#" and digits.
        EXPECT_FALSE(UnescapeCodes(lumora::base::DecodeAnsi(*desc)).contains(QStringLiteral("&#"))) << r;
    }
    // The phrase lessons' sounds lie below record 228: every "@n@" of a lesson is a recording.
    TODFFile lessons(programData() + QStringLiteral("/PhraseContent.oda"), kOdfReadOnly);
    ASSERT_EQ(lessons.odfState, 0);
    int lessonCount = 0;
    for (std::uint32_t r = 1; r <= lessons.Reccount(); ++r) {
        lessons.Go(r);
        // Headings have level 0 and carry no phrases, so they are neither counted nor searched for
        // sound marks.
        if (lessons.fb(QStringLiteral("Level")) == 0)
            continue;
        ++lessonCount;
        // A lesson without a content memo is read as empty text and so has no marks to check, but
        // it still counts as a lesson.
        const QString text = UnescapeCodes(lumora::base::DecodeAnsi(lessons.ReadFromMemo(QStringLiteral("Content")).value_or(QByteArray())));
        static const QRegularExpression soundMark(QStringLiteral("@(\\d+)@"));
        for (auto m = soundMark.globalMatch(text); m.hasNext();) {
            const std::uint32_t n = m.next().captured(1).toUInt();
            // The number in the mark is used directly as a record number of the phrase table. The
            // upper bound keeps a lesson from pointing at an everyday phrase, whose record would
            // also hold a sound and pass the size check.
            ASSERT_TRUE(n >= 1 && n < 228) << n;
            phrases.Go(n);
            const auto sound = phrases.ReadFromMemo(QStringLiteral("Sound"));
            EXPECT_TRUE(sound && sound->size() > 500) << n;
        }
    }
    EXPECT_GE(lessonCount, 4);
    TODFFile words(programData() + QStringLiteral("/CommWords.oda"), kOdfReadOnly);
    ASSERT_EQ(words.odfState, 0);
    EXPECT_GE(words.Reccount(), 1000u);
    // Takes a sample, not the whole table: records 1, 98, 195 and so on, which is eleven checks
    // for 1000 records.
    for (std::uint32_t r = 1; r <= words.Reccount(); r += 97) {
        words.Go(r);
        EXPECT_GT(words.fl(QStringLiteral("SoundPos")), 0) << r;
    }
    TODFFile thesaurus(programData() + QStringLiteral("/SynAnts.oda"), kOdfReadOnly);
    ASSERT_EQ(thesaurus.odfState, 0);
    EXPECT_GT(thesaurus.Reccount(), 40000u);
    // A result above 0 counts as found.
    for (const char* w : {"happy", "big", "run", "cat"})
        EXPECT_GT(thesaurus.Seek(QString::fromLatin1(w)), 0) << w;
}

} // namespace
