// The dictionary builder's collation, and the tables and packs the build made, opened with the
// table engine's own readers (skipped when the build has not made them).

#include "dict_sources.h"

#include "../document_source.h"

#include "base/core/general_types.h"
#include "base/image/dib_object.h"
#include "database/odf_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace lumora::database;
using namespace lumora::tools;

namespace {

// Yields an empty string when the variable is not set. OPEN_OR_SKIP tests for that before it looks
// for the file, so a run without the build's data skips the table tests instead of failing them.
QString programData()
{
    return qEnvironmentVariable("LUMORA_PROGRAM_DATA");
}

// Opens StartUp/<name> or skips the test.
#define OPEN_OR_SKIP(var, relPath)                                                              \
    const QString var##Path = programData() + QStringLiteral("/") + QStringLiteral(relPath);    \
    if (programData().isEmpty() || !QFileInfo::exists(var##Path))                               \
        GTEST_SKIP() << "the build has not made " << relPath;                                    \
    TODFFile var(var##Path, kOdfReadOnly);                                                       \
    ASSERT_EQ(var.odfState, 0) << relPath

// The dictionary template's tables, as the views hold them before an entry is loaded.
const QByteArray& templateBlock()
{
    // The template is read and built once, on the first call, and later calls share the block. If
    // the file cannot be opened the block is empty. The message left in error is not passed on, so
    // a caller sees a failure only through the block it gets.
    static const QByteArray block = [] {
        QFile f(QStringLiteral(LUMORA_DICT_TEMPLATE));
        QString error;
        return f.open(QIODevice::ReadOnly)
                   ? BuildDocumentBlock(QString::fromUtf8(f.readAll()).split(u'\n'), 1, error)
                   : QByteArray();
    }();
    return block;
}

// A memo's text: UTF-16 text as it stands; an entry document read over the template's tables,
// its paragraph breaks as line feeds.
QString memoText(TODFFile& t, const QString& field)
{
    // Reads the current record, so the caller must have called Go first. A record without this
    // memo gives an empty string, the same result as a memo whose text is empty.
    const auto bytes = t.ReadFromMemo(field);
    if (!bytes)
        return QString();
    // The memo's own style decides how it is read. Plain text is counted in 16-bit units, hence
    // the halved size: 10 bytes are 5 characters.
    if (t.fm(field).mfStyle != mkCFText)
        return ReadUtf16Text(bytes->constData(), bytes->size() / 2);
    // The info keeps a pointer to the engine, so the engine is declared first and destroyed last.
    lumora::editor::TFixedMetricsFontEngine engine;
    lumora::editor::TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    info.eiEditorType = lumora::editor::TEditorDocumentType::dtUseTemplate;
    // The order of the three conditions matters. A memo that does not decompress is given up
    // first, then the template's tables are loaded, and the entry goes in on top of them because
    // its text names formats that the template declares. When one step fails, the caller gets the
    // marker text below instead of a document.
    const auto block = lumora::base::DecompressBuffer(*bytes, 1 << 24);
    if (!block || !lumora::editor::LoadData(info, templateBlock()) || !lumora::editor::LoadData(info, *block))
        return QStringLiteral("(no document)");
    // The buffer's text is cut to the document's own length before use. Turning each CR LF into a
    // line feed lets the tests search for strings such as "noun\n" whatever the document stores.
    return info.eiBuffers->Text().left(qsizetype(info.TextLength())).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Takes the word from whichever record the table stands on, so it follows a call to Go.
QString wordOf(TODFFile& t)
{
    return lumora::base::DecodeAnsi(t.fs(QStringLiteral("Word")));
}

// Record number of the first record whose head word is `word` (exact spelling), 0 when none.
std::uint32_t findWord(TODFFile& t, const QString& word)
{
    // Records count from 1, which leaves 0 free to mean "not found". The scan moves the table: on
    // a hit it stays on the record returned, on a miss it is left on the last one. It compares
    // spellings exactly and not with DictCompare, because that treats "Polish" and "polish" as
    // equal and could not tell the two records apart.
    for (std::uint32_t r = 1; r <= t.Reccount(); ++r) {
        t.Go(r);
        if (wordOf(t) == word) return r;
    }
    return 0;
}

// Pins down which characters the key loses, character by character. The accents of é, à, ñ, Å, ö
// and Ü go, while ï and ç stay as they are. A hyphen becomes a space, so "café-au-lait" and "café
// au lait" share a key. The apostrophe, the opening bracket and both slashes vanish, but the
// closing bracket is kept: "(a/b\c)" gives "abc)".
TEST(DictionaryCollation, FoldsAndDropsAsTheIndexDoes)
{
    const struct {
        const char16_t* in;
        const char16_t* key;
    } cases[] = {
        {u"café-au-lait", u"cafe au lait"}, {u"naïve", u"naïve"}, {u"o'clock", u"oclock"},
        {u"Ångström", u"Angstrom"},         {u"(a/b\\c)", u"abc)"},   {u"señor", u"senor"},
        {u"Über", u"Uber"},                 {u"ça", u"ça"},           {u"déjà vu", u"deja vu"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoldAccents(QString::fromUtf16(c.in)), QString::fromUtf16(c.key)) << QString::fromUtf16(c.in).toStdString();
}

// Sorting and binary search both rely on DictCompare being a proper order, so this checks its laws
// on keys that differ only in case, accent, hyphen or apostrophe, where a comparison in several
// stages is easiest to get wrong.
TEST(DictionaryCollation, IsAConsistentOrderOverAHandBuiltKeyList)
{
    const QStringList keys = {u"a"_qs,    u"A"_qs,      u"bank"_qs,  u"Bank"_qs,         u"café"_qs, u"cafe"_qs,
                              u"café au lait"_qs, u"co-op"_qs, u"coop"_qs, u"o'clock"_qs, u"oclock"_qs, u"Polish"_qs,
                              u"polish"_qs, u"naïve"_qs, u"naive"_qs, u"zoo"_qs, u"mother-in-law"_qs, u"mother"_qs};
    // The 18 keys give 324 pairs and 5832 triples, small enough to try them all.
    for (const QString& a : keys)
        for (const QString& b : keys) {
            // Asks for exact negation, not merely the opposite sign, so the results must have the
            // same size both ways. When a and b are the same key, only 0 equals its own negation,
            // so this also proves that a key equals itself.
            EXPECT_EQ(DictCompare(a, b), -DictCompare(b, a)) << a.toStdString() << " " << b.toStdString();
            // Transitivity: if a is not after b and b is not after c, then a must not be after c.
            // Without it the place of a word would depend on the order in which the sort happened
            // to compare.
            for (const QString& c : keys)
                if (DictCompare(a, b) <= 0 && DictCompare(b, c) <= 0) {
                    EXPECT_LE(DictCompare(a, c), 0) << a.toStdString() << " " << b.toStdString() << " " << c.toStdString();
                }
        }
    // Case alone makes no difference, but an accent does: "cafe" and "café" fold to the same key,
    // and the plain spelling still comes first. A word also precedes the longer phrase that begins
    // with it.
    EXPECT_EQ(DictCompare(u"Polish"_qs, u"polish"_qs), 0);
    EXPECT_LT(DictCompare(u"cafe"_qs, u"café"_qs), 0);
    EXPECT_LT(DictCompare(u"café"_qs, u"café au lait"_qs), 0);

    // The words go in out of order, with "bear" twice, to test the sort by word and then by Ord.
    std::vector<TDictEntry> entries;
    for (const char16_t* w : {u"bear", u"zoo", u"bear", u"Polish", u"polish", u"café", u"apple"}) {
        TDictEntry e;
        e.Word = QString::fromUtf16(w);
        entries.push_back(e);
    }
    // The first "bear" gets number 2 and the second number 1, so the sort has to swap them; had it
    // only kept equal words in input order, the result would show "bear2" before "bear1". The
    // other entries keep an Ord of 0.
    entries[0].Ord = 2;
    entries[2].Ord = 1;
    SortDictionary(entries);
    QStringList got;
    // Word and number are joined, so one list comparison checks both: the homonyms read "bear1",
    // "bear2". "Polish" and "polish" tie on word and number, and the capital comes first.
    for (const TDictEntry& e : entries) got << e.Word + QString::number(e.Ord);
    EXPECT_EQ(got, (QStringList{u"apple0"_qs, u"bear1"_qs, u"bear2"_qs, u"café0"_qs, u"Polish0"_qs, u"polish0"_qs, u"zoo0"_qs}));
}

// Each source text holds one mistake, and the message must name the file and contain the given
// fragment. The cases cover the shape of a line, numbering, repeated entries and references. A
// reference has to end at an entry with meanings, so "ran -> run" with "run -> ran" is refused
// although each word exists as a reference.
TEST(DictionarySources, ABadLineIsNamedAndNothingIsBuilt)
{
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"cat = con mèo\n", "has no \"kind: \""},
        {"cat = x: con mèo\n", "unknown part"},
        {"cat = ex: A cat. = Con mèo.\n", "an example before any kind"},
        {"bear#0 = n: con gấu\n", "homonym number"},
        {"cat = n: con mèo\ncat = n: mèo\n", "given twice"},
        {"went -> go\n", "leads to no entry"},
        {"ran -> run\nrun -> ran\n", "leads to no entry"},
        {"cat = n: con mèo | pic: nothing\n", "no picture"},
    };
    for (const auto& c : cases) {
        // A new directory for each case keeps one bad file from showing up in the next case.
        QTemporaryDir dir;
        QFile f(dir.filePath(u"a.txt"_qs));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
        // Closing writes the buffered text out, so it has to happen before the directory is read.
        f.close();
        QString error;
        const auto src = ReadEvSources(dir.path(), error);
        // Some mistakes are found while reading and others while building. The build runs only
        // when reading reported nothing, so the first message is the one that is checked.
        if (error.isEmpty()) BuildEvEntries(src, SoundWords(src), {}, {}, error);
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << c.text << " -> " << error.toStdString();
        // With no message at all the expectation above has already failed, and a second failure
        // about the prefix would add nothing.
        if (!error.isEmpty()) {
            EXPECT_TRUE(error.startsWith(u"a.txt:"_qs)) << error.toStdString();
        }
    }
}

// Follows an entry's plain lines into tagged text. A line with no mark is a heading, "- " starts a
// meaning or idiom, and two leading spaces start an example. Headings end in <p3:0> and examples
// in <p1:0>, while meaning and idiom lines carry no paragraph tag.
TEST(DictionarySources, EntryLinesBecomeDocumentsInTheTemplatesFormats)
{
    // The word in angle brackets is there for the escapes: since tags are written with the same
    // signs, "<" must come out as "</>" and ">" as "<\>", or the word would be read as a tag.
    const QString ev = u"danh từ\n- cái <hộp>\n  I have a box. = Tôi có một cái hộp.\nThành ngữ\n- out of the box = sáng tạo"_qs;
    // With Vietnamese, " = " splits an example or idiom into two differently formatted halves: the
    // English takes f3 in an example and f15 in an idiom, and the translation takes f0.
    EXPECT_EQ(MeaningsDocumentLines(ev, TEntryLanguage::EnglishVietnamese),
              QStringList({u"<f5>danh từ<p3:0>"_qs, u"<f2>- <f0>cái </>hộp<\\>"_qs,
                           u"<f2>  <f3>I have a box.<f2> = <f0>Tôi có một cái hộp.<p1:0>"_qs, u"<f6>Thành ngữ<p3:0>"_qs,
                           u"<f2>- <f15>out of the box<f2> = <f0>sáng tạo"_qs}));
    // An English-English example is English alone, even with " = " in it; its idioms are 14.
    const QString ee = u"verb\n- perceive\n  2 + 2 = 4\nidioms\n- look after"_qs;
    EXPECT_EQ(MeaningsDocumentLines(ee, TEntryLanguage::EnglishEnglish),
              QStringList({u"<f5>verb<p3:0>"_qs, u"<f2>- <f0>perceive"_qs, u"<f2>  <f3>2 + 2 = 4<p1:0>"_qs,
                           u"<f6>idioms<p3:0>"_qs, u"<f2>- <f14>look after"_qs}));
    // Splitting an empty string would give one empty line, so the empty case is checked by itself:
    // it must give no lines.
    EXPECT_TRUE(MeaningsDocumentLines(QString(), TEntryLanguage::EnglishEnglish).isEmpty());

    const struct {
        const char16_t* word;
        const char16_t* header;
        const char16_t* line;
    } headers[] = {
        {u"water", u"water /ˈwɔːtər/", u"<f1>water<f2> /<f11>ˈwɔːtər<f2>/"},
        {u"water", u"water", u"<f1>water"},
        {u"a/b", u"a/b", u"<f1>a/b"},        // a slash of the word is no pronunciation
        {u"x", u"x //", u"<f1>x //"},        // nor an empty one
    };
    // A pronunciation is recognised only as text between slashes after the word. "water /ˈwɔːtər/"
    // therefore has its slashes and sounds tagged separately, while the other three headers stay
    // in f1 as a whole.
    for (const auto& h : headers)
        EXPECT_EQ(HeaderDocumentLines(QString::fromUtf16(h.word), QString::fromUtf16(h.header)),
                  QStringList({QString::fromUtf16(h.line)}));
    EXPECT_EQ(FooterDocumentLines(u"Số nhiều: boxes\nxem box"_qs), QStringList({u"<f7>Số nhiều: boxes"_qs, u"<f7>xem box"_qs}));

    // Every line makes a document over the template's declarations.
    QFile f(QStringLiteral(LUMORA_DICT_TEMPLATE));
    // The template is an input of the build and not one of its products, so a missing one fails
    // the test and does not skip it.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList declarations;
    // Keeps just the declarations and drops the template's own text. The block built below then
    // consists of the entry's lines, and a tag naming a format that the template does not declare
    // makes the build return an empty block.
    for (const QString& l : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (l.startsWith(u"#default "_qs) || l.startsWith(u"#font "_qs) || l.startsWith(u"#para "_qs)) declarations << l;
    QString error;
    EXPECT_FALSE(BuildDocumentBlock(declarations + MeaningsDocumentLines(ev, TEntryLanguage::EnglishVietnamese), 1, error,
                                    nullptr, true)
                     .isEmpty())
        << error.toStdString();
}

// The speech lines use other symbols than the headers show. In "ˌʌndɚstˈænd" the ɚ becomes "ər"
// and the stress mark moves from before the vowel to before "st", giving "ˌʌndərˈstænd". In
// "wˈɔːɾɚ" the ɾ becomes "t" as well.
TEST(DictionarySources, HeadersShowTheLearnersPronunciation)
{
    std::vector<TEvSourceEntry> src(3);
    src[0].Word = u"understand"_qs;
    src[1].Word = u"water"_qs;
    src[2].Word = u"waters"_qs;
    src[2].Root = u"water"_qs;
    // Only the first two entries get meanings. The third has a Root instead, which makes it a
    // reference to "water".
    for (std::size_t i = 0; i < 2; ++i) src[i].Sections = {TEvSection{u"động từ"_qs, {u"hiểu"_qs}, {}}};
    QString error;
    // espeak-ng's lines, as the speech step writes them.
    const auto d = BuildEvEntries(src, SoundWords(src), {u"ˌʌndɚstˈænd"_qs, u"wˈɔːɾɚ"_qs, u" wˈɔːɾɚz"_qs}, {}, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].Header, u"understand /ˌʌndərˈstænd/"_qs);
    EXPECT_EQ(d[1].Header, u"water /ˈwɔːtər/"_qs);
    EXPECT_EQ(d[2].Header, u"waters /ˈwɔːtərz/"_qs); // a reference shows its own sound's
}

// The builder sets the example bit by looking at an entry's sections and adds it to the attributes
// already there, so the 0x100 given to "cat" survives. "dog" has no example and stays at 0. "cats"
// leads to "cat" but does not take over its bit.
TEST(DictionarySources, EntriesWithExamplesCarryTheExampleBit)
{
    std::vector<TEvSourceEntry> src(3);
    src[0].Word = u"cat"_qs;
    src[0].Sections = {TEvSection{u"danh từ"_qs, {u"con mèo"_qs}, {u"The cat is asleep. = Con mèo đang ngủ."_qs}}};
    src[0].Attributes = 0x100;
    src[1].Word = u"dog"_qs;
    src[1].Sections = {TEvSection{u"danh từ"_qs, {u"con chó"_qs}, {}}};
    src[2].Word = u"cats"_qs;
    src[2].Root = u"cat"_qs;
    QString error;
    const auto d = BuildEvEntries(src, SoundWords(src), {}, {}, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].Attributes, kAttrHasExamples | 0x100);
    EXPECT_EQ(d[1].Attributes, 0);
    EXPECT_EQ(d[2].Attributes, 0);
}

// Walks the table twice: once to compare neighbouring records and once to follow the references.
TEST(ShippedDictionaries, EnglishVietnameseRecordsStandInIndexOrderAndAreClean)
{
    OPEN_OR_SKIP(ev, "EVDic.oda");
    // A lower bound, since the loops below would pass without checking anything on an empty table.
    ASSERT_GT(ev.Reccount(), 200u);
    EXPECT_EQ(ev.IndexFieldname(), u"Word"_qs);
    QString previous;
    int previousOrd = -1;
    for (std::uint32_t r = 1; r <= ev.Reccount(); ++r) {
        ev.Go(r);
        const QString w = wordOf(ev);
        const int ord = ev.fb(u"Ord"_qs);
        if (r > 1) {
            const int c = DictCompare(previous, w);
            // Neighbours may tie in DictCompare for two reasons: homonyms, whose numbers must then
            // rise ("bank" 1, "bank" 2), or spellings that differ only in a way the order ignores,
            // such as "Polish" and "polish" with the same number. Two records with the same
            // spelling and the same number fail.
            EXPECT_TRUE(c < 0 || (c == 0 && (ord > previousOrd || (ord == previousOrd && previous != w))))
                << previous.toStdString() << " before " << w.toStdString();
        }
        const QString root = lumora::base::DecodeAnsi(ev.fs(u"Root"_qs));
        const bool hasMeanings = ev.fm(u"Meanings"_qs).holdsMemo();
        // Both sides are booleans, so this holds when exactly one of Root and Meanings is present.
        // An entry with both fails, and so does one with neither.
        EXPECT_NE(root.isEmpty(), !hasMeanings) << w.toStdString() << ": either meanings or a reference";
        if (hasMeanings) {
            const QString text = memoText(ev, u"Meanings"_qs);
            EXPECT_FALSE(text.trimmed().isEmpty()) << w.toStdString();
        }
        previous = w;
        previousOrd = ord;
    }
    // Every reference leads to a record with meanings.
    for (std::uint32_t r = 1; r <= ev.Reccount(); ++r) {
        // The search below moves the same table, so each round has to return to its own record,
        // and the Root text is copied out before the search starts.
        ev.Go(r);
        QString root = lumora::base::DecodeAnsi(ev.fs(u"Root"_qs));
        if (root.isEmpty()) continue;
        int n = 0;
        // A number in brackets picks one homonym. For "bear[2]" the bracket is at index 4, the
        // rest "2]" loses its last character and gives 2, and the root is then cut to "bear". The
        // number has to be taken first, because cutting the root removes it.
        if (root.contains(u'[')) {
            n = root.mid(root.indexOf(u'[') + 1).chopped(1).toInt();
            root = root.left(root.indexOf(u'['));
        }
        bool found = false;
        for (std::uint32_t k = 1; k <= ev.Reccount() && !found; ++k) {
            ev.Go(k);
            // Without a number (n is 0) a record with the word in either case will do. Asking for
            // meanings rules out a reference that leads only to another reference.
            found = wordOf(ev).compare(root, Qt::CaseInsensitive) == 0 && (n == 0 || ev.fb(u"Ord"_qs) == n) &&
                    ev.fm(u"Meanings"_qs).holdsMemo();
        }
        EXPECT_TRUE(found) << root.toStdString();
    }
}

// The first list must be head words of their own. The second must not be: it holds inflected forms
// together with what is left when an ending is cut off in different places, such as "running",
// "runne" and "runn".
TEST(ShippedDictionaries, EveryRuleCaseHasItsHeadWordAndLacksItsTypedForms)
{
    OPEN_OR_SKIP(ev, "EVDic.oda");
    const char* const present[] = {"cat", "box", "glass", "fly", "quick", "make", "go", "run", "like", "walk", "look",
                                   "try", "stop", "wolf", "tall", "large", "big", "happy", "simple", "mouse", "good",
                                   "café", "café au lait", "co-op", "o'clock", "mother-in-law", "blue", "green", "naive",
                                   "Polish", "polish"};
    const char* const absent[] = {"cats", "boxe", "boxes", "glasse", "glasses", "flie", "fli", "flies", "quickly", "making",
                                  "mak", "going", "goe", "running", "runne", "runn", "liked", "walked", "walke", "looked",
                                  "looke", "tried", "trie", "tri", "stopped", "stoppe", "stopp", "wolves", "wolve", "wolv",
                                  "taller", "larger", "larg", "bigger", "bigg", "bigge", "happier", "happi", "happie", "happ",
                                  "tallest", "largest", "biggest", "happiest", "happily", "simply", "simp", "leaves"};
    // The lists are UTF-8 because of "café", so fromLatin1 would spoil the accented words.
    for (const char* w : present) EXPECT_GT(findWord(ev, QString::fromUtf8(w)), 0u) << w;
    for (const char* w : absent) EXPECT_EQ(findWord(ev, QString::fromUtf8(w)), 0u) << w;

    // Homonyms follow each other with their numbers.
    const std::uint32_t bank = findWord(ev, u"bank"_qs);
    // The loop counts on from this record, so a missing word has to stop the test here.
    ASSERT_GT(bank, 0u);
    for (int n = 1; n <= 5; ++n) {
        // Number n stands n - 1 records after the first, so the five homonyms must fill five
        // records in a row with nothing between them.
        ev.Go(bank + std::uint32_t(n - 1));
        EXPECT_EQ(wordOf(ev), u"bank"_qs);
        EXPECT_EQ(ev.fb(u"Ord"_qs), n);
    }
    const std::uint32_t read = findWord(ev, u"read"_qs);
    ASSERT_GT(read, 0u);
    // The record straight after the first "read" is its second homonym. Masking with the flag
    // leaves its other attributes out of the comparison.
    ev.Go(read + 1);
    EXPECT_EQ(ev.fl(u"Attributes"_qs) & kAttrSoundNotPreferred, kAttrSoundNotPreferred);
    ev.Go(findWord(ev, u"bore"_qs));
    EXPECT_EQ(lumora::base::DecodeAnsi(ev.fs(u"Root"_qs)), u"bear[2]"_qs);
    ev.Go(findWord(ev, u"happy"_qs));
    EXPECT_TRUE(memoText(ev, u"Sames"_qs).contains(u"happiness, n"_qs));
    const QString meanings = memoText(ev, u"Meanings"_qs);
    // The adjective section is not the first one, so a jump to it shows.
    EXPECT_GT(meanings.indexOf(u"tính từ"_qs), 0);
    ev.Go(findWord(ev, u"look"_qs));
    EXPECT_TRUE(memoText(ev, u"Meanings"_qs).contains(u"look after"_qs));
    EXPECT_TRUE(memoText(ev, u"Header"_qs).contains(u'/'));
}

// Reads each header through the template and looks for leftovers of the speech notation in its
// pronunciation.
TEST(ShippedDictionaries, EnglishVietnameseHeadersHoldNoMachineSymbols)
{
    OPEN_OR_SKIP(ev, "EVDic.oda");
    int shown = 0;
    QStringList bad;
    for (std::uint32_t r = 1; r <= ev.Reccount(); ++r) {
        ev.Go(r);
        const QString header = memoText(ev, u"Header"_qs);
        const qsizetype slash = header.indexOf(u'/');
        // A header without a slash shows no pronunciation and is not counted.
        if (slash < 0) continue;
        ++shown;
        // The learners' notation has no /ɹ/, flap, glottal stop or reduced-vowel symbols.
        for (const QChar c : u"ɹɾʔɚɐᵻɛ\u0329"_qs)
            if (header.indexOf(c, slash) >= 0 && !bad.contains(header)) bad << header;
    }
    // Makes sure that enough headers were examined for an empty list of bad ones to mean
    // something.
    EXPECT_GT(shown, 1000);
    EXPECT_TRUE(bad.isEmpty()) << bad.size() << " headers, such as " << bad.mid(0, 5).join(u", "_qs).toStdString();
}

// Checks the dictionary's numbers against the packs they point into, then the contents of the
// packs, and finally the files' sizes.
TEST(ShippedDictionaries, SoundsAndPicturesAreInTheirPacksAtTheManifestSizes)
{
    OPEN_OR_SKIP(ev, "EVDic.oda");
    OPEN_OR_SKIP(sounds, "Data/EDS01.oda");
    OPEN_OR_SKIP(pictures, "Data/Illustrations.oda");
    std::int32_t maxSound = 0;
    for (std::uint32_t r = 1; r <= ev.Reccount(); ++r) {
        ev.Go(r);
        const std::int32_t n = ev.fl(u"SoundPos"_qs);
        EXPECT_GE(n, 0);
        maxSound = std::max(maxSound, n);
        const std::int32_t pic = ev.fl(u"Picture"_qs);
        // The cast also catches negative numbers: -1 becomes 4294967295, far beyond the record
        // count. A 0 passes.
        EXPECT_LE(std::uint32_t(pic), pictures.Reccount()) << wordOf(ev).toStdString();
    }
    // The highest number in use must be the last sound's record, so no entry points past the end
    // of the pack and the pack has no unused sounds at its end.
    EXPECT_EQ(std::uint32_t(maxSound), sounds.Reccount());
    for (std::uint32_t r = 1; r <= sounds.Reccount(); ++r) {
        sounds.Go(r);
        EXPECT_EQ(sounds.fm(u"Sound"_qs).mfStyle, mkMp3);
        const auto mp3 = sounds.ReadFromMemo(u"Sound"_qs);
        // The size is tested before the first two bytes are looked at.
        ASSERT_TRUE(mp3 && mp3->size() > 100) << r;
        // An MP3 begins with an ID3 tag or a frame sync.
        EXPECT_TRUE(mp3->startsWith("ID3") || (std::uint8_t((*mp3)[0]) == 0xFF && (std::uint8_t((*mp3)[1]) & 0xE0) == 0xE0)) << r;
    }
    EXPECT_GE(pictures.Reccount(), 30u);
    for (std::uint32_t r = 1; r <= pictures.Reccount(); ++r) {
        pictures.Go(r);
        const auto dex = pictures.ReadFromMemo(u"Picture"_qs);
        ASSERT_TRUE(dex.has_value()) << r;
        lumora::base::TDibObject image;
        ASSERT_TRUE(image.LoadFromBuffer(QByteArrayView(*dex))) << r;
        EXPECT_GT(image.Width(), 0);
    }
    QFile manifest(programData() + u"/Data/Packs.manifest"_qs);
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    int listed = 0;
    for (const QByteArray& line : manifest.readAll().split('\n')) {
        // The line break at the end of the file leaves an empty last piece, which is skipped along
        // with the comment lines.
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QList<QByteArray> parts = line.split(' ');
        ASSERT_EQ(parts.size(), 2);
        // Each line is a file name and its size in bytes, separated by one space. QFileInfo
        // reports 0 for a file that does not exist, so a missing pack shows up as a wrong size.
        EXPECT_EQ(QFileInfo(programData() + u"/Data/"_qs + QString::fromLatin1(parts[0])).size(), parts[1].toLongLong());
        ++listed;
    }
    // Without this count a manifest with no entries would pass.
    EXPECT_EQ(listed, 2);
}

TEST(ShippedDictionaries, EnglishEnglishHoldsWordNetWithItsIrregularForms)
{
    OPEN_OR_SKIP(ee, "EEDic.oda");
    EXPECT_GT(ee.Reccount(), 140000u);
    EXPECT_TRUE(QFileInfo::exists(programData() + u"/EEDic.licence.txt"_qs));
    // The index is in dictionary order: a binary search over it finds the words.
    auto seek = [&](const QString& w) -> std::uint32_t {
        // Bounds are inclusive and start at 1, so hi can fall to 0 but not below, and the unsigned
        // numbers do not wrap. An empty table ends the loop at once.
        std::uint32_t lo = 1, hi = ee.Reccount();
        while (lo <= hi) {
            const std::uint32_t mid = lo + (hi - lo) / 2;
            ee.Go(mid);
            const int c = DictCompare(wordOf(ee), w);
            if (c == 0) return mid;
            if (c < 0) lo = mid + 1;
            else hi = mid - 1;
        }
        return 0;
    };
    for (const char* w : {"cat", "run", "happy", "look after", "mother-in-law", "zoo", "a"}) EXPECT_GT(seek(QString::fromLatin1(w)), 0u) << w;
    const struct {
        const char* form;
        const char* root;
    } refs[] = {{"went", "go"}, {"mice", "mouse"}};
    for (const auto& r : refs) {
        ASSERT_GT(seek(QString::fromLatin1(r.form)), 0u) << r.form;
        EXPECT_EQ(lumora::base::DecodeAnsi(ee.fs(u"Root"_qs)), QString::fromLatin1(r.root));
        // An irregular form only points to its root and has no meanings of its own.
        EXPECT_FALSE(ee.fm(u"Meanings"_qs).holdsMemo());
    }
    ASSERT_GT(seek(u"look"_qs), 0u);
    const QString look = memoText(ee, u"Meanings"_qs);
    // The noun section has to open the text, and the verb heading must fill a line of its own,
    // hence the line breaks on both sides.
    EXPECT_TRUE(look.startsWith(u"noun\n"_qs)) << look.left(40).toStdString();
    EXPECT_TRUE(look.contains(u"\nverb\n"_qs));
    EXPECT_TRUE(look.contains(u"- look after"_qs));
    ASSERT_GT(seek(u"happy"_qs), 0u);
    EXPECT_TRUE(memoText(ee, u"Sames"_qs).contains(u"happiness, n"_qs));
}

} // namespace
