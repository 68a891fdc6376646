// The Vietnamese-English table made by turning the English-Vietnamese meanings round: the terms
// a meaning gives, the entries and their order, and the shipped VEDic.oda (skipped when the
// build has not made it).

#include "dictionaries/core/ve_search.h"
#include "ve_sources.h"

#include "database/odf_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

using namespace lumora::database;
using namespace lumora::tools;

// Each case gives one meaning line and the exact list of terms expected from it, in order, since
// the string lists are compared item by item.
TEST(VeSources, TermsOfAMeaningLine)
{
    struct Case {
        const char* meaning;
        QStringList terms;
    };
    // A comma parts two terms, but not inside brackets: "bờ (sông, hồ)" gives one term and no
    // stray "hồ)". Runs of spaces shrink to one and a closing full stop goes. A part that is
    // refused takes nothing else with it, so "chào" survives beside the quoted English.
    const Case cases[] = {
        {"về, nói về", {QStringLiteral("về"), QStringLiteral("nói về")}},
        {"bờ (sông, hồ)", {QStringLiteral("bờ")}},                           // brackets explain
        {"một (đứng trước danh từ số ít)", {QStringLiteral("một")}},
        {"người bi quan trên thị trường chứng khoán", {}},                    // an explanation
        {"  chạy ,  chạy   đua. ", {QStringLiteral("chạy"), QStringLiteral("chạy đua")}},
        {"cái túi, cái túi", {QStringLiteral("cái túi")}},                    // once
        {"(trợ động từ của thì tiếp diễn)", {}},
        {"nói \"hello\", chào", {QStringLiteral("chào")}},                     // English inside
    };
    for (const Case& c : cases) EXPECT_EQ(VeTerms(QString::fromUtf8(c.meaning)), c.terms) << c.meaning;
}

TEST(VeSources, EveryMeaningWordLeadsBackToItsEnglishWords)
{
    // "house" and "home" both give "nhà", the first as its second term and the second as its
    // first. "home" also has two sections, so terms are gathered from more than one part of
    // speech.
    std::vector<TEvSourceEntry> src(3);
    src[0].Word = QStringLiteral("house");
    src[0].Sections = {TEvSection{QStringLiteral("danh từ"), {QStringLiteral("ngôi nhà, nhà")}, {}}};
    src[1].Word = QStringLiteral("home");
    src[1].Sections = {TEvSection{QStringLiteral("danh từ"), {QStringLiteral("nhà, gia đình")}, {}},
                       TEvSection{QStringLiteral("phó từ"), {QStringLiteral("về nhà")}, {}}};
    src[2].Word = QStringLiteral("houses");
    src[2].Root = QStringLiteral("house"); // a reference gives no meanings
    const std::vector<TVeEntry> ve = BuildVeEntries(src);
    QStringList words;
    for (const TVeEntry& e : ve) words << e.Word;
    // Five terms make four heads, because "nhà" comes from two English words and is merged into
    // one entry.
    EXPECT_EQ(words, (QStringList{QStringLiteral("gia đình"), QStringLiteral("ngôi nhà"), QStringLiteral("nhà"),
                                  QStringLiteral("về nhà")}));
    // By the order just compared, "nhà" is at index 2. It has two senses although "house" reaches
    // it twice, directly and through "ngôi nhà": an English word is listed once under a head.
    const TVeEntry& nha = ve[2];
    ASSERT_EQ(nha.Senses.size(), 2u);
    EXPECT_EQ(nha.Senses[0].English, QStringLiteral("home")); // its first term before house's second
    EXPECT_EQ(nha.Senses[1].English, QStringLiteral("house"));
    // The English words alone in an English format (1); the Vietnamese parts in 2, 4 and 5.
    EXPECT_EQ(nha.Content, QStringLiteral("<f2>nhà<p0:0><f1>home<f4> (danh từ)<f5>: nhà, gia đình<p0:0>"
                                          "<f1>house<f4> (danh từ)<f5>: ngôi nhà, nhà"));
}

namespace {

// Builds a source entry from pairs of a part of speech and its meaning lines. The order of both
// lists is kept and matters, since the ranking tests depend on which meaning of which section
// comes first. `Root` stays unset, so the entry is no reference to another word.
TEvSourceEntry evEntry(const char* word, std::initializer_list<std::pair<const char*, std::initializer_list<const char*>>> kinds)
{
    TEvSourceEntry e;
    e.Word = QString::fromUtf8(word);
    for (const auto& [kind, meanings] : kinds) {
        TEvSection s{QString::fromUtf8(kind), {}, {}};
        for (const char* m : meanings) s.Meanings << QString::fromUtf8(m);
        e.Sections.push_back(std::move(s));
    }
    return e;
}

// Gives the English words of a head in their ranked order. The list is empty when the head does
// not exist, so a test that asks about the head itself uses `hasHead`.
QStringList englishOf(const std::vector<TVeEntry>& ve, const char* word)
{
    QStringList out;
    for (const TVeEntry& e : ve)
        if (e.Word == QString::fromUtf8(word))
            for (const TVeSense& s : e.Senses) out << s.English;
    return out;
}

bool hasHead(const std::vector<TVeEntry>& ve, const char* word)
{
    return std::any_of(ve.begin(), ve.end(), [&](const TVeEntry& e) { return e.Word == QString::fromUtf8(word); });
}

} // namespace

// Two things rank the English words under a head: the place of the term among the word's meanings,
// and how common the word is. Place comes first. "soul" has a count of 30 against 17 for "folk",
// yet it ends the list of "người" because that is its second meaning.
TEST(VeSources, TheFirstAndCommonestMeaningsLead)
{
    const std::vector<TEvSourceEntry> src = {
        evEntry("favourite", {{"tính từ", {"yêu thích nhất"}}, {"danh từ", {"người, vật được yêu thích nhất"}}}),
        evEntry("folk", {{"danh từ", {"người", "(folks) bà con"}}}),
        evEntry("man", {{"danh từ", {"người đàn ông", "con người"}}}),
        evEntry("people", {{"danh từ", {"người, người ta", "dân tộc"}}}),
        evEntry("person", {{"danh từ", {"người, con người"}}}),
        evEntry("soul", {{"danh từ", {"linh hồn, tâm hồn", "người"}}}),
        evEntry("grandfather", {{"danh từ", {"ông, ông nội"}}}),
        evEntry("eat", {{"động từ", {"ăn"}}}),
        evEntry("have", {{"động từ", {"có", "ăn, uống"}}}),
        evEntry("meal", {{"danh từ", {"bữa ăn"}}}),
        evEntry("go", {{"danh từ", {"lượt"}}, {"động từ", {"đi"}}}), // a later kind, still a first meaning
        evEntry("walk", {{"động từ", {"đi bộ"}}}),
        evEntry("leave", {{"động từ", {"rời đi", "đi"}}}),
    };
    // "favorite" is counted in its American spelling while the source entry above is "favourite",
    // so a look-up has to bridge the two.
    const QHash<QString, int> counts = {
        {u"person"_qs, 6834}, {u"man"_qs, 1295}, {u"people"_qs, 290}, {u"folk"_qs, 17},  {u"soul"_qs, 30},
        {u"favorite"_qs, 8},  {u"eat"_qs, 78},   {u"have"_qs, 2372},  {u"meal"_qs, 20},  {u"grandfather"_qs, 4},
        {u"go"_qs, 598},      {u"walk"_qs, 207}, {u"leave"_qs, 417},
    };
    const std::vector<TVeEntry> ve = BuildVeEntries(src, counts);
    // "man" is a "người đàn ông": the whole term begins with the head word.
    EXPECT_EQ(englishOf(ve, "người"), (QStringList{u"person"_qs, u"man"_qs, u"people"_qs, u"folk"_qs, u"favourite"_qs, u"soul"_qs}));
    // "have" is common, but "ăn" is only its second meaning.
    EXPECT_EQ(englishOf(ve, "ăn"), (QStringList{u"eat"_qs, u"meal"_qs, u"have"_qs}));
    // "go" leads with "đi" as the first meaning of its second section. "walk" (207) comes through
    // the longer term "đi bộ" and still stands before "leave" (417), where "đi" is a second
    // meaning.
    EXPECT_EQ(englishOf(ve, "đi"), (QStringList{u"go"_qs, u"walk"_qs, u"leave"_qs}));
    // A term's end is not its head: "ông" keeps to its own words.
    EXPECT_EQ(englishOf(ve, "ông"), (QStringList{u"grandfather"_qs}));
    // Without counts the places alone rank.
    EXPECT_EQ(englishOf(BuildVeEntries(src), "người").mid(0, 3), (QStringList{u"folk"_qs, u"people"_qs, u"person"_qs}));
    // Parts of a term are never head words of their own.
    EXPECT_FALSE(hasHead(ve, "người đàn"));
    // "bữa ăn" lends "meal" to "ăn", which is a head because "eat" gives it as a whole term.
    // Nothing gives "bữa" alone, so it gets no entry.
    EXPECT_FALSE(hasHead(ve, "bữa"));
}

// Covers words that reach a head through a part of a longer term: how many of them are taken in,
// and which leading words may not act as heads.
TEST(VeSources, APartLendsAfterAClassifierAndOnlyAFewLendTheirWords)
{
    std::vector<TEvSourceEntry> src = {
        evEntry("home", {{"danh từ", {"nhà"}}}),
        evEntry("house", {{"danh từ", {"ngôi nhà"}}}),
        evEntry("throne", {{"danh từ", {"ngôi, ngai vàng"}}}),
    };
    // Ten terms that begin with "nhà". With "ngôi nhà" from "house", eleven longer terms compete
    // for the places that `kMaxVePartSenses` allows.
    const char* const compounds[] = {"nhà an", "nhà bê", "nhà ca", "nhà đo", "nhà ga", "nhà hồ", "nhà kê", "nhà la", "nhà mơ", "nhà nô"};
    // The English word is the text after the first space, so a compound added here must contain a
    // space; `strchr` would return null without one.
    for (const char* c : compounds) src.push_back(evEntry(std::strchr(c, ' ') + 1, {{"danh từ", {c}}})); // "an", "bê"...
    // Counts are given for two words only. The 181 of "house" puts it ahead of the ten uncounted
    // lenders, while "home" leads because "nhà" is its own whole term.
    const std::vector<TVeEntry> ve = BuildVeEntries(src, {{u"home"_qs, 190}, {u"house"_qs, 181}});
    const QStringList nha = englishOf(ve, "nhà");
    // "home", then the best of the words lent by longer terms ("house" among them).
    ASSERT_EQ(nha.size(), 1 + kMaxVePartSenses) << nha.join(u", "_qs).toStdString();
    EXPECT_EQ(nha.mid(0, 2), (QStringList{u"home"_qs, u"house"_qs}));
    // "ngôi nhà" begins with "ngôi", but "house" must not appear here, unlike "man", which "người
    // đàn ông" does place under "người".
    EXPECT_EQ(englishOf(ve, "ngôi"), (QStringList{u"throne"_qs})); // a classifier is no head
}

// Each count line has a sense key, a sense number and a count. The word is the part of the key
// before "%", and its senses are added up: "man" has 100 and 5, which makes 105.
TEST(VeSources, WordCountsSumTheSensesOfALemma)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(u"cntlist.rev"_qs));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("man%1:18:00:: 1 100\n"
            "man%2:33:00:: 3 5\n"
            "ice_cream%1:13:00:: 1 7\n"
            "color%1:07:00:: 1 40\n"
            "favorite%3:00:00:: 1 8\n"
            "not a count line\n"
            "center%1:15:00:: 1 x\n");
    // The file must be closed before it is read, as buffered text may not have reached the disk
    // yet.
    f.close();
    QString error;
    const QHash<QString, int> counts = ReadWordCounts(f.fileName(), error);
    // The line that is no count line and the one ending in "x" are passed over without an error.
    // The latter leaves "centre" at 0, the same answer as for the unknown word "gone".
    EXPECT_TRUE(error.isEmpty());
    const struct {
        const char* word;
        int count;
    } cases[] = {{"man", 105}, {"Man", 105}, {"ice cream", 7}, {"colour", 40}, {"favourite", 8}, {"centre", 0}, {"gone", 0}};
    // Look-up ignores case, takes a space where the file has an underscore, and finds British
    // spellings under American ones: "colour" gets the 40 of "color".
    for (const auto& c : cases) EXPECT_EQ(WordCount(counts, QString::fromUtf8(c.word)), c.count) << c.word;
    ReadWordCounts(dir.filePath(u"none"_qs), error);
    EXPECT_FALSE(error.isEmpty());
}

// In tagged text "<" is written as "</>" and ">" as "<\>", so a bracket in a word or a meaning
// cannot be read as a format tag. Both places are covered, "a<b>" in the head and "<m>" in the
// meaning.
TEST(VeSources, TaggedTextEscapesItsBrackets)
{
    TVeEntry e{QStringLiteral("a<b>"), {TVeSense{QStringLiteral("x"), QStringLiteral("k"), QStringLiteral("<m>")}}, {}};
    EXPECT_EQ(VeContent(e), QStringLiteral("<f2>a</>b<\\><p0:0><f1>x<f4> (k)<f5>: </>m<\\>"));
}

TEST(ShippedDictionaries, VietnameseEnglishIsTheInvertedTableInLookUpOrder)
{
    const QString dir = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    const QString path = dir + QStringLiteral("/VEDic.oda");
    if (dir.isEmpty() || !QFileInfo::exists(path)) GTEST_SKIP() << "the build has not made VEDic.oda";
    TODFFile t(path, kOdfReadOnly);
    ASSERT_EQ(t.odfState, 0);
    EXPECT_EQ(t.Version() >> 16, 2u);
    ASSERT_GT(t.Reccount(), 1000u);
    QString previous;
    // Records count from 1, so 0 means that "ngân hàng" has not been met.
    std::uint32_t nha = 0;
    for (std::uint32_t r = 1; r <= t.Reccount(); ++r) {
        t.Go(r);
        const QString w = t.fu(QStringLiteral("Word"));
        ASSERT_FALSE(w.isEmpty()) << r;
        if (r > 1) {
            // The comparison is strict: two neighbours with equal sort keys fail as well as two in
            // the wrong order. It uses the dictionary's own `VESortKey`, because plain string
            // order differs for Vietnamese letters.
            EXPECT_LT(lumora::dictionaries::VESortKey(previous), lumora::dictionaries::VESortKey(w)) << r;
        }
        previous = w;
        if (w == QStringLiteral("ngân hàng")) nha = r;
    }
    ASSERT_GT(nha, 0u);
    t.Go(nha);
    const auto bytes = t.ReadFromMemo(QStringLiteral("Content"));
    ASSERT_TRUE(bytes);
    const QString content = QString::fromUtf8(*bytes);
    EXPECT_TRUE(content.contains(QStringLiteral("<f1>bank<f4>"))) << content.toStdString();

    // The commonest renderings of everyday words lead their entries.
    const struct {
        const char* word;
        // Must be written in sorted order, since the words found are sorted before the comparison
        // and these are not.
        QStringList first; // the English words first, in any order
    } leads[] = {
        {"người", {u"man"_qs, u"person"_qs}}, {"nhà", {u"home"_qs, u"house"_qs}}, {"ăn", {u"eat"_qs}},
        {"đẹp", {u"beautiful"_qs}},           {"học", {u"learn"_qs, u"study"_qs}},
    };
    for (const auto& c : leads) {
        QStringList english;
        // Scans from the first record and stops once a matching entry has given English words. A
        // missing head leaves the list empty, and the comparison below then fails.
        for (std::uint32_t r = 1; r <= t.Reccount() && english.isEmpty(); ++r) {
            t.Go(r);
            if (t.fu(QStringLiteral("Word")) != QString::fromUtf8(c.word)) continue;
            const auto memo = t.ReadFromMemo(QStringLiteral("Content"));
            ASSERT_TRUE(memo);
            // Captures what stands between the English format and the format of the part of
            // speech, so the words come out in entry order.
            static const QRegularExpression tag(QStringLiteral("<f1>([^<]*)<f4>"));
            for (const auto& m : tag.globalMatch(QString::fromUtf8(*memo))) english << m.captured(1);
        }
        // Takes as many leading words as are expected, then sorts them: for "nhà", "house" before
        // "home" passes too, but a third word among the first two fails.
        QStringList first = english.mid(0, c.first.size());
        first.sort();
        EXPECT_EQ(first, c.first) << c.word << ": " << english.join(u", "_qs).toStdString();
    }
}
