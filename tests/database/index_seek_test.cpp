// Exact and near searches over an index, and keeping the index in order as records are
// added, removed and changed. A small in-memory "table" (key text by record number) stands
// in for the table file: the searches only need the entry text at a position.

#include "database/odf_index.h"
#include "database/vietnamese.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <random>

using namespace lumora::database;

namespace {

// fromUtf16 without a length reads up to the terminating zero, so this suits literals and not text
// with embedded zeros.
QString U(const char16_t* s) { return QString::fromUtf16(s); }

// Records 1..n with one UTF-16 text field, indexed on it.
class MiniTable {
public:
    // The assertions sit in rebuild() because a gtest ASSERT expands to a plain return, which
    // needs a void function and does not compile in a constructor.
    MiniTable(std::vector<QString> keys, TIndexKind kind, bool caseSensitive)
        : m_keys(std::move(keys)), m_kind(kind), m_cs(caseSensitive)
    {
        rebuild();
    }

    void rebuild()
    {
        // The two wide kinds store UTF-16 entries and take TIdxWideRec; the other kinds take
        // Latin-1 bytes. Record numbers start at 1, so m_keys[0] becomes record 1.
        if (m_kind == TIndexKind::Wide || m_kind == TIndexKind::WideAdvanced) {
            std::vector<TIdxWideRec> recs;
            for (std::size_t i = 0; i < m_keys.size(); ++i)
                recs.push_back({std::uint32_t(i + 1), m_keys[i]});
            ASSERT_TRUE(m_index.Create("KEY", m_dir.filePath("k.idx"), recs, m_kind, m_cs));
        } else {
            std::vector<TIdxRec> recs;
            // toLatin1 cannot hold letters outside Latin-1, so tests with Vietnamese keys must use
            // one of the wide kinds.
            for (std::size_t i = 0; i < m_keys.size(); ++i)
                recs.push_back({std::uint32_t(i + 1), m_keys[i].toLatin1()});
            ASSERT_TRUE(m_index.Create("KEY", m_dir.filePath("k.idx"), recs, m_kind, m_cs));
        }
        // The limit follows m_keys.size() here and after each added record, so that the highest
        // record number always has a key behind it.
        m_index.SetRecordLimit(std::uint32_t(m_keys.size()));
    }

    // Picks both the entry type given to Create and the matcher overload used for comparing, so
    // the two agree for every kind.
    bool wide() const { return m_kind == TIndexKind::Wide || m_kind == TIndexKind::WideAdvanced; }

    // Turns a position in the index into key text by way of the record number. Record 0 means that
    // no record stands there and gives a null string; without that test, r - 1 would wrap round
    // and index far outside m_keys.
    QString textAt(std::uint32_t pos) const
    {
        const std::uint32_t r = m_index.RecordAt(pos);
        return r ? m_keys[r - 1] : QString();
    }

    TIndexMatcher matcher(const QString& sought) const
    {
        return TIndexMatcher::ForIndex(m_index, wide(), sought);
    }

    // Compares the entry at pos with the sought key: zero is a match, a negative result means the
    // entry sorts before the key, a positive one after it. Near compares as a prefix, Exact the
    // whole key.
    int compareAt(const TIndexMatcher& m, std::uint32_t pos, bool near) const
    {
        const QString t = textAt(pos);
        if (wide())
            return near ? m.Near(QStringView(t)) : m.Exact(QStringView(t));
        // The named array keeps the bytes alive while the view passed to the matcher points into
        // them.
        const QByteArray b = t.toLatin1();
        return near ? m.Near(QByteArrayView(b)) : m.Exact(QByteArrayView(b));
    }

    // Finds the first entry equal to s. When probes is given it is incremented once per comparison
    // and not reset, so the caller sets it to zero first.
    TSeekResult seek(const QString& s, int* probes = nullptr) const
    {
        const TIndexMatcher m = matcher(s);
        return IndexSeekExact(m_index.Count(), [&](std::uint32_t p) {
            if (probes)
                ++*probes;
            return compareAt(m, p, false);
        });
    }

    TSeekResult seekNear(const QString& s) const
    {
        const TIndexMatcher m = matcher(s);
        return IndexSeekNear(m_index.Count(), [&](std::uint32_t p) { return compareAt(m, p, true); },
                             m.NearStepBack());
    }

    // Returns where a new entry for s belongs, from 1 to Count() + 1. It compares with Order and
    // not Exact, and an entry equal to s stays in front: over b, c, d, e, f the key "c" gives 3.
    std::uint32_t insertPosition(const QString& s) const
    {
        const TIndexMatcher m = matcher(s);
        return IndexInsertPosition(m_index.Count(), [&](std::uint32_t p) {
            const QString t = textAt(p);
            return wide() ? m.Order(QStringView(t)) : m.Order(QByteArrayView(t.toLatin1()));
        });
    }

    // Appends a record and places it in the index.
    void append(const QString& key)
    {
        // The search runs before the key is pushed, so it sees just the entries already in the
        // index. The new record's number is the size of m_keys after the push.
        const std::uint32_t p = insertPosition(key);
        m_keys.push_back(key);
        m_index.SetRecordLimit(std::uint32_t(m_keys.size()));
        ASSERT_TRUE(m_index.InsertAt(p, std::uint32_t(m_keys.size())));
    }

    // Inserts a record before record r (the later records move one number up).
    void insertBefore(std::uint32_t r, const QString& key)
    {
        // The order matters. Keys shift first, then RenumberFrom moves entries r and up by one,
        // and only then is the position searched. With keys a, c and "b" inserted before record 2,
        // the entry for "c" must already say 3, or the search would read "b" in its place.
        m_keys.insert(m_keys.begin() + (r - 1), key);
        m_index.SetRecordLimit(std::uint32_t(m_keys.size()));
        m_index.RenumberFrom(r);
        ASSERT_TRUE(m_index.InsertAt(insertPosition(key), r));
    }

    // Deletes record r from the index (the record itself stays, marked deleted).
    void removeFromIndex(std::uint32_t r) { ASSERT_TRUE(m_index.RemoveAt(m_index.PositionOf(r))); }

    // Changes record r's key and moves its entry.
    void edit(std::uint32_t r, const QString& key)
    {
        // The old entry goes before the key changes. Left in place, it would show the new text at
        // the old position, and the search for the new position would run over entries that are
        // out of order.
        ASSERT_TRUE(m_index.RemoveAt(m_index.PositionOf(r)));
        m_keys[r - 1] = key;
        ASSERT_TRUE(m_index.InsertAt(insertPosition(key), r));
    }

    std::vector<QString> inOrder() const
    {
        std::vector<QString> r;
        for (std::uint32_t p = 1; p <= m_index.Count(); ++p)
            r.push_back(textAt(p));
        return r;
    }

    TODFIndex& index() { return m_index; }

private:
    // Each table has its own directory, so the fixed name k.idx never collides. Members are
    // destroyed in reverse order, so m_index goes while the directory still exists.
    QTemporaryDir m_dir;
    // The key of record r is m_keys[r - 1]. Keys are never erased, even when the record leaves the
    // index.
    std::vector<QString> m_keys;
    TIndexKind m_kind;
    bool m_cs;
    TODFIndex m_index;
};

std::vector<QString> words(std::initializer_list<const char16_t*> w)
{
    std::vector<QString> r;
    for (const char16_t* s : w)
        r.push_back(U(s));
    return r;
}

} // namespace

TEST(IndexSeek, FirstOfEqualEntriesAtEitherEndAndInside)
{
    struct Case {
        std::vector<QString> keys;
        const char16_t* sought;
        std::uint32_t want;
    };
    // The wanted number is a position in sorted order, not a record number. In the third row the
    // keys sort to a, b, k, k, k, m, z, so the first "k" is at 3.
    const Case cases[] = {
        {words({u"b", u"a", u"a", u"c", u"a", u"d", u"e"}), u"a", 1},          // at the start
        {words({u"b", u"x", u"a", u"x", u"c", u"x", u"d"}), u"x", 5},          // at the end
        {words({u"m", u"a", u"k", u"k", u"z", u"k", u"b"}), u"k", 3},          // inside
        {words({u"k"}), u"k", 1},
        {words({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"}), u"h", 8},    // last key
        {words({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"}), u"a", 1},    // first key
    };
    for (TIndexKind kind : {TIndexKind::Text8, TIndexKind::Wide, TIndexKind::WideAdvanced})
        for (const Case& c : cases) {
            MiniTable t(c.keys, kind, false);
            const TSeekResult r = t.seek(U(c.sought));
            EXPECT_TRUE(r.Found);
            EXPECT_EQ(r.Position, c.want) << QString::fromUtf16(c.sought).toStdString() << " kind " << int(kind);
            EXPECT_EQ(t.textAt(r.Position), U(c.sought));
            // A match alone is not enough: the entry before it must differ, which proves that the
            // search landed on the first of the equal ones.
            if (r.Position > 1) {
                EXPECT_NE(t.textAt(r.Position - 1), U(c.sought));
            }
        }
}

TEST(IndexSeek, AbsentKeysAndTheLastProbe)
{
    MiniTable t(words({u"b", u"d", u"f", u"h"}), TIndexKind::Text8, true);
    for (const char16_t* s : {u"a", u"c", u"e", u"g", u"i"}) {
        const TSeekResult r = t.seek(U(s));
        EXPECT_FALSE(r.Found) << QString::fromUtf16(s).toStdString();
        ASSERT_GE(r.Position, 1u);
        ASSERT_LE(r.Position, 4u);
        // The last probe stands next to where the key would be.
        const std::uint32_t ins = t.insertPosition(U(s));
        // "c" belongs at 3, between b, d and f, so a last probe at 2 or 3 is accepted. At the ends
        // the range checks leave one answer: 1 for "a", and 4 for "i", whose insert position is 5.
        EXPECT_TRUE(r.Position == ins || r.Position + 1 == ins) << QString::fromUtf16(s).toStdString();
    }
    MiniTable empty({}, TIndexKind::Text8, true);
    EXPECT_FALSE(empty.seek("a").Found);
    // With no entries there is nothing to probe, so the position is 0, while the insert position
    // is still 1.
    EXPECT_EQ(empty.seek("a").Position, 0u);
    EXPECT_EQ(empty.seekNear("a").Position, 0u);
    EXPECT_EQ(empty.insertPosition("a"), 1u);
}

TEST(IndexSeek, NearFindsTheFirstEntryWithThePrefix)
{
    MiniTable t(words({u"abd", u"aa", u"Abc"}), TIndexKind::Text8, false);
    EXPECT_EQ(t.inOrder(), words({u"aa", u"Abc", u"abd"}));
    TSeekResult r = t.seekNear("ab");
    // Both "Abc" and "abd" begin with "ab" when case is ignored; the first of them is at 2, after
    // "aa".
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(r.Position, 2u);
    r = t.seekNear("AB");
    EXPECT_EQ(r.Position, 2u);
    r = t.seekNear("ac"); // absent: the last probe
    EXPECT_FALSE(r.Found);
    EXPECT_GE(r.Position, 1u);

    // Vietnamese near search works on the sort keys: "ă" finds ăn before ăng, after án.
    MiniTable v(words({u"ba", u"ăng", u"an", u"án", u"ăn", u"anh", u"Ăn"}), TIndexKind::WideAdvanced, false);
    EXPECT_EQ(v.inOrder(), words({u"an", u"anh", u"án", u"Ăn", u"ăn", u"ăng", u"ba"}));
    r = v.seekNear(U(u"ă"));
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(r.Position, 4u);
    r = v.seekNear(U(u"ĂN"));
    EXPECT_EQ(r.Position, 4u);
    r = v.seekNear(U(u"an"));
    EXPECT_EQ(r.Position, 1u);
    // Plain UTF-16 near search: first n units ignoring ASCII case.
    MiniTable w(words({u"Zebra", u"apple", u"Apricot", u"banana"}), TIndexKind::Wide, true);
    // The index was created case-sensitive, yet "AP" still finds "apple", ahead of "Apricot".
    EXPECT_EQ(w.seekNear("AP").Position, 1u);
    EXPECT_EQ(w.textAt(w.seekNear("apr").Position), "Apricot");
}

TEST(IndexSeek, CaseSensitiveSearchNeverLandsOnACaseVariant)
{
    MiniTable t(words({u"apple", u"Apple", u"banana"}), TIndexKind::Text8, true);
    // The capital sorts first although "apple" is record 1, so the positions are the reverse of
    // the record numbers.
    EXPECT_EQ(t.inOrder(), words({u"Apple", u"apple", u"banana"}));
    EXPECT_EQ(t.seek("apple").Position, 2u);
    EXPECT_EQ(t.seek("Apple").Position, 1u);
    EXPECT_FALSE(t.seek("APPLE").Found);

    MiniTable v(words({u"an", u"An", u"ăn"}), TIndexKind::WideAdvanced, true);
    EXPECT_EQ(v.inOrder(), words({u"An", u"an", u"ăn"}));
    EXPECT_EQ(v.seek("an").Position, 2u);
    EXPECT_FALSE(v.seek(U(u"Ăn")).Found);
    MiniTable vi(words({u"an", u"An", u"ăn"}), TIndexKind::WideAdvanced, false);
    EXPECT_EQ(vi.inOrder(), words({u"An", u"an", u"ăn"}));
    EXPECT_EQ(vi.seek("an").Position, 1u);      // case ignored: the first of An, an
    EXPECT_EQ(vi.seek(U(u"ĂN")).Position, 3u);
}

TEST(IndexSeek, IndexesSortedIgnoringCaseAreSearchedSo)
{
    // An advanced 8-bit index is sorted ignoring case whatever its case flag says.
    MiniTable t(words({u"b", u"C", u"a", u"D", u"e"}), TIndexKind::Text8Advanced, true);
    // In byte order C and D would come before a. A search by bytes for "D" that probed "b" would
    // turn left and miss the entry at 4, so the search has to use the order the index was sorted
    // by.
    EXPECT_EQ(t.inOrder(), words({u"a", u"b", u"C", u"D", u"e"}));
    for (const char16_t* s : {u"a", u"b", u"C", u"D", u"e"})
        EXPECT_TRUE(t.seek(U(s)).Found) << QString::fromUtf16(s).toStdString();
    // So is a plain UTF-16 index.
    MiniTable w(words({u"b", u"C", u"a", u"D", u"e"}), TIndexKind::Wide, true);
    for (const char16_t* s : {u"a", u"b", u"C", u"D", u"e"})
        EXPECT_TRUE(w.seek(U(s)).Found) << QString::fromUtf16(s).toStdString();
}

TEST(IndexSeek, InsertPositionsAtTheEnds)
{
    MiniTable t(words({u"b", u"c", u"d", u"e", u"f"}), TIndexKind::Text8, true);
    EXPECT_EQ(t.insertPosition("a"), 1u);
    EXPECT_EQ(t.insertPosition("z"), 6u);
    EXPECT_EQ(t.insertPosition("c"), 3u); // after the equal entry
    t.append("a");
    // RecordAt gives the record number: "a" was appended as record 6 and stands at position 1.
    EXPECT_EQ(t.index().RecordAt(1), 6u);
    t.append("z");
    EXPECT_EQ(t.index().RecordAt(7), 7u);
    EXPECT_EQ(t.inOrder(), words({u"a", u"b", u"c", u"d", u"e", u"f", u"z"}));
}

TEST(IndexSeek, StaysInOrderThroughInsertsDeletesAndEdits)
{
    // The fixed seed makes each run repeat the same operations. Words of one to three letters from
    // a small alphabet give many equal keys and many that differ only in case or accent.
    std::mt19937 rng(99);
    const QString letters = U(u"aAbăâđeêoơuưáàạấ");
    auto randomWord = [&] {
        QString w;
        const int n = 1 + int(rng() % 3);
        for (int i = 0; i < n; ++i)
            w.append(letters[int(rng() % letters.size())]);
        return w;
    };
    for (TIndexKind kind : {TIndexKind::WideAdvanced, TIndexKind::Wide}) {
        for (bool cs : {true, false}) {
            std::vector<QString> keys;
            for (int i = 0; i < 30; ++i)
                keys.push_back(randomWord());
            MiniTable t(keys, kind, cs);
            // A model of the index kept beside it: every operation is applied to both, and they
            // are compared after each step.
            std::map<std::uint32_t, QString> live; // record -> key, records in the index
            for (std::uint32_t i = 0; i < keys.size(); ++i)
                live[i + 1] = keys[i];
            // Counts all records, including those removed from the index, so it can exceed
            // live.size(). Using live.size() for a new record would give a number already taken.
            // It starts at 30 and only grows, so the modulus below is never zero.
            std::uint32_t records = std::uint32_t(keys.size());
            for (int step = 0; step < 200; ++step) {
                const int op = int(rng() % 4);
                if (op == 0) {
                    const QString k = randomWord();
                    t.append(k);
                    live[++records] = k;
                } else if (op == 1 && !live.empty()) {
                    auto it = std::next(live.begin(), long(rng() % live.size()));
                    t.removeFromIndex(it->first);
                    live.erase(it);
                } else if (op == 2 && !live.empty()) {
                    auto it = std::next(live.begin(), long(rng() % live.size()));
                    it->second = randomWord();
                    t.edit(it->first, it->second);
                } else if (op == 3) {
                    // r may be a record already removed from the index; the insertion must still
                    // shift everything from r upwards.
                    const std::uint32_t r = 1 + rng() % records;
                    const QString k = randomWord();
                    t.insertBefore(r, k);
                    std::map<std::uint32_t, QString> moved;
                    // Mirrors RenumberFrom: with r = 5, record 4 stays and record 5 becomes 6,
                    // which leaves 5 free for the new key.
                    for (auto& [rec, key] : live)
                        moved[rec >= r ? rec + 1 : rec] = key;
                    moved[r] = k;
                    live = std::move(moved);
                    ++records;
                }
                // A failed ASSERT inside a MiniTable helper returns from that helper only, so the
                // loop has to check for it and stop here.
                ASSERT_FALSE(HasFatalFailure());
                // The order through the index is sorted and holds exactly the live records.
                ASSERT_EQ(t.index().Count(), live.size());
                const std::vector<QString> order = t.inOrder();
                for (std::size_t i = 1; i < order.size(); ++i) {
                    // The order is checked with the comparison that fits the kind of index. The
                    // plain wide one ignores cs, and its limit of 1000 units is far beyond three
                    // letters, so whole words are compared.
                    const int c = kind == TIndexKind::WideAdvanced
                        ? (cs ? VietStrComp(order[i - 1], order[i]) : VietStrIComp(order[i - 1], order[i]))
                        : TODFIndex::WideNearComp(order[i - 1], order[i], 1000);
                    ASSERT_LE(c, 0) << step << ": " << order[i - 1].toStdString() << " > " << order[i].toStdString();
                }
                for (std::uint32_t p = 1; p <= t.index().Count(); ++p) {
                    const std::uint32_t r = t.index().RecordAt(p);
                    // Comes before live[r], since operator[] would add an empty key for a record
                    // that is not in the map.
                    ASSERT_TRUE(live.count(r)) << step;
                    ASSERT_EQ(live[r], t.textAt(p));
                }
                // A seek of a live key finds its first equal entry; the first and last keys too.
                if (!live.empty()) {
                    auto it = std::next(live.begin(), long(rng() % live.size()));
                    for (const QString& s : {it->second, order.front(), order.back()}) {
                        const TSeekResult r = t.seek(s);
                        ASSERT_TRUE(r.Found) << s.toStdString();
                        const TIndexMatcher m = t.matcher(s);
                        // Uses the matcher and not string equality, because with case ignored "a"
                        // and "A" are equal entries with different text. The vector counts from 0,
                        // so position - 1 is the entry found and position - 2 the one before it.
                        ASSERT_EQ(m.Exact(QStringView(order[r.Position - 1])), 0);
                        if (r.Position > 1) {
                            ASSERT_NE(m.Exact(QStringView(order[r.Position - 2])), 0);
                        }
                    }
                }
            }
        }
    }
}

TEST(IndexSeek, ProbesStayLogarithmic)
{
    std::vector<QString> keys;
    // 7919 shares no factor with 5000, so the products modulo 5000 run through w00000 to w04999
    // once each, in scattered order.
    for (int i = 0; i < 5000; ++i)
        keys.push_back(QString("w%1").arg(i * 7919 % 5000, 5, 10, QChar('0')));
    MiniTable t(keys, TIndexKind::Text8, true);
    int probes = 0;
    EXPECT_TRUE(t.seek("w01234", &probes).Found);
    // 2^13 = 8192 exceeds 5000, so 13 halvings narrow the range to one position; the bound leaves
    // room for one more probe.
    EXPECT_LE(probes, 14);
}

// A key shared by most of the records: the first of them is found by halving, not by
// walking back over the run.
TEST(IndexSeek, LongRunsOfEqualKeysStayLogarithmic)
{
    struct Case {
        std::uint32_t count, runStart, runEnd;
    };
    // The runs lie inside, over the whole range, at either end, and one short of both ends, plus
    // an index with a single entry.
    for (const Case c : {Case{10000, 3000, 9000}, Case{10000, 1, 10000}, Case{10000, 1, 1},
                         Case{10000, 10000, 10000}, Case{10000, 2, 9999}, Case{1, 1, 1}}) {
        int probes = 0;
        // No index is needed: the callback plays a sorted one, answering -1 before the run, 0
        // within it and 1 after it.
        const TSeekResult r = IndexSeekExact(c.count, [&](std::uint32_t p) {
            ++probes;
            return p < c.runStart ? -1 : p <= c.runEnd ? 0 : 1;
        });
        SCOPED_TRACE(::testing::Message() << c.runStart << ".." << c.runEnd);
        EXPECT_TRUE(r.Found);
        EXPECT_EQ(r.Position, c.runStart);
        // 10000 entries take about 14 halvings, so 30 allows for two such searches. Stepping back
        // one entry at a time from a match at 5000 to the run's start at 3000 would alone take
        // 2000 probes.
        EXPECT_LE(probes, 30);
    }
}
