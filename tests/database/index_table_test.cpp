// Indexes working with a table: building over a small table with duplicates and empty keys,
// exact and near seeks through the table, and the index kept in order as records are
// appended, inserted, removed and changed.

#include "database/odf_file.h"
#include "database/odf_index.h"
#include "database/odf_structure.h"
#include "database/vietnamese.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace lumora::database;

namespace {

QString U(const char16_t* s) { return QString::fromUtf16(s); }

QByteArray readFile(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray v3Header(const char* field, std::uint32_t count, bool cs, bool adv)
{
    QByteArray b("\x00\x00\x03\x00", 4);
    QByteArray name(11, '\0');
    std::memcpy(name.data(), field, std::strlen(field));
    b.append(name);
    for (int i = 0; i < 4; ++i)
        b.append(char((count >> (8 * i)) & 0xFF));
    b.append(char(cs)).append(char(adv)).append('\0').append('\0');
    return b;
}

QByteArray withEntries(QByteArray b, std::initializer_list<std::uint32_t> entries)
{
    for (std::uint32_t e : entries)
        for (int i = 0; i < 4; ++i)
            b.append(char((e >> (8 * i)) & 0xFF));
    return b;
}

// WORD (8-bit, 20), MEANING (UTF-16, 20 characters), OK (boolean).
class IndexTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto s = std::make_unique<TODFStructure>();
        ASSERT_TRUE(s->Add(ftString, "WORD", 20));
        ASSERT_TRUE(s->Add(ftWideString, "MEANING", 20));
        ASSERT_TRUE(s->Add(ftBoolean, "OK"));
        s->UpdatePosition();
        m_table = std::make_unique<TODFFile>(m_dir.filePath("t.odf"), std::move(s));
        ASSERT_EQ(m_table->odfState, 0);
        // Records 1..8: duplicates of "apple" and an empty key.
        const struct {
            const char* word;
            const char16_t* meaning;
            bool ok;
        } rows[] = {
            {"pear", u"quả lê", true},  {"apple", u"quả táo", false}, {"Abc", u"ăn", true},
            {"apple", u"an", false},    {"", u"anh", true},           {"abd", u"án", false},
            {"aa", u"ba", true},        {"apple", u"An", false},
        };
        for (const auto& r : rows) {
            ASSERT_TRUE(m_table->AppendBlank());
            m_table->setFs("WORD", QByteArrayView(r.word));
            m_table->setFu("MEANING", U(r.meaning));
            m_table->setFlog("OK", r.ok);
        }
        ASSERT_TRUE(m_table->Flush());
    }

    QString path(const char* name) const { return m_dir.filePath(name); }

    std::vector<QString> words()
    {
        std::vector<QString> r;
        for (std::uint32_t p = 1; p <= m_table->Reccount(); ++p) {
            m_table->Go(p);
            r.push_back(QString::fromLatin1(m_table->fs("WORD")));
        }
        return r;
    }

    std::vector<QString> meanings()
    {
        std::vector<QString> r;
        for (std::uint32_t p = 1; p <= m_table->Reccount(); ++p) {
            m_table->Go(p);
            r.push_back(m_table->fu("MEANING"));
        }
        return r;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TODFFile> m_table;
};

std::vector<QString> list(std::initializer_list<const char16_t*> w)
{
    std::vector<QString> r;
    for (const char16_t* s : w)
        r.push_back(U(s));
    return r;
}

} // namespace

TEST_F(IndexTableTest, BuildsTheFileAndSeeksThroughIt)
{
    TODFFile& t = *m_table;
    ASSERT_EQ(t.IndexOn("WORD", path("w.idx"), 0), 0);
    // Case-insensitive 8-bit order; equal keys stand by record number.
    EXPECT_EQ(readFile(path("w.idx")), withEntries(v3Header("WORD", 8, false, false), {5, 7, 3, 6, 2, 4, 8, 1}));
    EXPECT_EQ(words(), list({u"", u"aa", u"Abc", u"abd", u"apple", u"apple", u"apple", u"pear"}));

    EXPECT_EQ(t.Seek("apple"), 5);
    EXPECT_EQ(t.CurrentRecordNumber(), 2u);
    EXPECT_EQ(t.Seek("APPLE"), 5);
    EXPECT_EQ(t.Seek("pear"), 8);   // the last key
    EXPECT_EQ(t.Seek("aa"), 2);     // the first non-empty key
    EXPECT_EQ(t.Seek("banana"), 0);
    EXPECT_EQ(t.Position(), t.Reccount()); // the table stands at its last position
    EXPECT_EQ(t.SeekNear("ab"), 3); // aa, Abc, abd: Abc
    EXPECT_EQ(QString::fromLatin1(t.fs("WORD")), "Abc");
    EXPECT_EQ(t.SeekNear("app"), 5);
    const int near = t.SeekNear("b");
    EXPECT_GE(near, 1);             // absent: the last position probed
    EXPECT_EQ(t.Position(), std::uint32_t(near));

    // Reopened from its file, in memory and not, the index gives the same answers.
    for (bool inMemory : {true, false}) {
        TODFFile again(path("t.odf"), kOdfReadOnly);
        ASSERT_EQ(again.odfState, 0);
        ASSERT_TRUE(again.SetIndex(path("w.idx"), inMemory));
        EXPECT_EQ(again.Reccount(), 8u);
        EXPECT_EQ(again.Seek("apple"), 5);
        EXPECT_EQ(again.SeekNear("ab"), 3);
    }
}

TEST_F(IndexTableTest, BlankKeysLeftOut)
{
    m_table->idxRemoveBlank = true;
    ASSERT_EQ(m_table->IndexOn("WORD", path("w.idx"), 0), 0);
    EXPECT_EQ(m_table->Reccount(), 7u);
    EXPECT_EQ(words().front(), "aa");
}

TEST_F(IndexTableTest, VietnameseAndBooleanOrders)
{
    TODFFile& t = *m_table;
    ASSERT_EQ(t.IndexOn("MEANING", path("m.idx"), idxo_Advanced), 0);
    EXPECT_TRUE(t.Index()->Advanced());
    EXPECT_EQ(meanings(), list({u"An", u"an", u"anh", u"án", u"ăn", u"ba", u"quả lê", u"quả táo"}));
    EXPECT_EQ(t.Seek(U(u"ăn")), 5);
    EXPECT_EQ(t.Seek(U(u"an")), 1);           // case ignored: the first of An, an
    EXPECT_EQ(t.SeekNear(U(u"quả")), 7);
    EXPECT_EQ(t.SeekNear(U(u"Ă")), 5);

    ASSERT_EQ(t.IndexOn("MEANING", path("mc.idx"), idxo_Advanced | idxo_CaseSensitive), 0);
    EXPECT_EQ(meanings(), list({u"An", u"an", u"anh", u"án", u"ăn", u"ba", u"quả lê", u"quả táo"}));
    EXPECT_EQ(t.Seek(U(u"an")), 2);
    EXPECT_EQ(t.Seek(U(u"AN")), 0);

    ASSERT_EQ(t.IndexOn("OK", path("b.idx"), 0), 0);
    std::vector<bool> oks;
    for (std::uint32_t p = 1; p <= t.Reccount(); ++p) {
        t.Go(p);
        oks.push_back(t.flog("OK"));
    }
    EXPECT_EQ(oks, (std::vector<bool>{true, true, true, true, false, false, false, false}));
}

TEST_F(IndexTableTest, KeptInOrderAsRecordsChange)
{
    TODFFile& t = *m_table;
    ASSERT_EQ(t.IndexOn("MEANING", path("m.idx"), idxo_Advanced), 0);

    // Appending through the index: place the key, then append the record.
    const std::int32_t p = t.UpdateStrIndex(U(u"ăng"));
    EXPECT_EQ(p, 6);
    ASSERT_TRUE(t.AppendBlank());
    t.setFu("MEANING", U(u"ăng"));
    t.setFs("WORD", "hang");
    ASSERT_TRUE(t.Flush());
    EXPECT_EQ(meanings(), list({u"An", u"an", u"anh", u"án", u"ăn", u"ăng", u"ba", u"quả lê", u"quả táo"}));
    EXPECT_EQ(t.Seek(U(u"ăng")), 6);
    EXPECT_EQ(t.Seek(U(u"quả táo")), 9);   // the last key moved one on

    // A record inserted before record 3: the index entries follow their records.
    t.Go(t.Seek(U(u"ăn")));
    ASSERT_EQ(t.CurrentRecordNumber(), 3u);
    ASSERT_TRUE(t.InsertBlank());
    EXPECT_EQ(t.Index()->PositionOf(4), 5u); // "ăn" was record 3, now 4
    t.Go(1);
    EXPECT_EQ(meanings(), list({u"An", u"an", u"anh", u"án", u"ăn", u"ăng", u"ba", u"quả lê", u"quả táo"}));

    // Removing the first key's record drops its entry.
    ASSERT_EQ(t.Seek(U(u"An")), 1);
    EXPECT_TRUE(t.Remove());
    EXPECT_EQ(t.Reccount(), 8u);
    EXPECT_EQ(meanings().front(), "an");
    EXPECT_EQ(t.Seek(U(u"an")), 1);
    EXPECT_EQ(t.Seek(U(u"quả táo")), 8);

    // Changing a key: move its entry to the key's new place.
    ASSERT_EQ(t.Seek(U(u"ba")), 6);
    const std::uint32_t rec = t.CurrentRecordNumber();
    t.setFu("MEANING", U(u"ai"));
    ASSERT_TRUE(t.Flush());
    TODFIndex& idx = *t.Index();
    ASSERT_TRUE(idx.RemoveAt(idx.PositionOf(rec)));
    const TIndexMatcher m = TIndexMatcher::ForIndex(idx, true, U(u"ai"));
    const std::uint32_t at = IndexInsertPosition(idx.Count(), [&](std::uint32_t pos) {
        t.Go(pos);
        return m.Order(QStringView(t.fu("MEANING")));
    });
    ASSERT_TRUE(idx.InsertAt(at, rec));
    EXPECT_EQ(meanings(), list({u"ai", u"an", u"anh", u"án", u"ăn", u"ăng", u"quả lê", u"quả táo"}));
    EXPECT_EQ(t.Seek(U(u"ai")), 1);
    EXPECT_EQ(t.Seek(U(u"ăng")), 6);
}

TEST_F(IndexTableTest, HandLaidIndexWithBadEntries)
{
    // Entries 0 and beyond the table's 8 records map to no record; the others work.
    QFile f(path("bad.idx"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(withEntries(v3Header("WORD", 4, false, false), {7, 0, 9, 1}));
    f.close();
    TODFFile& t = *m_table;
    ASSERT_TRUE(t.SetIndex(path("bad.idx"), true));
    EXPECT_EQ(t.Reccount(), 4u);
    EXPECT_EQ(t.Index()->RecordAt(1), 7u);
    EXPECT_EQ(t.Index()->RecordAt(2), 0u);
    EXPECT_EQ(t.Index()->RecordAt(3), 0u);
    for (std::uint32_t p = 1; p <= 4; ++p)
        t.Go(p); // no crash, no read outside the table

    // A count the file cannot hold: no entries at all.
    QFile g(path("short.idx"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(withEntries(v3Header("WORD", 1000, false, false), {1, 2}));
    g.close();
    EXPECT_FALSE(t.SetIndex(path("short.idx"), false));
    EXPECT_EQ(t.Reccount(), 0u);
}

// Over an order that tells case variants apart, the entries that match a case-blind test
// need not lie together: "Zoo" (or "Tiếng") sorts between "2024" and "a". A search that met a
// match past such an entry walks back to the first entry of its own run and never ends on
// the entry that does not match. The indexes are laid out by hand, over records stored in
// the reverse of their key order.
TEST(IndexSeekCaseSensitive, MatchesPastANonMatchingEntryWalkBack)
{
    enum Search { Near, NearEvent, ISeekNearText, ISeekText, SeekEvent };
    struct Case {
        std::vector<const char16_t*> keys; // in index order
        bool wide, advanced;
        Search search;
        const char16_t* sought;
        int want;
    };
    const std::vector<const char16_t*> text8 = {u"2024", u"Zoo", u"a", u"ai", u"anh", u"em", u"oi"};
    const std::vector<const char16_t*> runs = {u"1", u"B", u"a", u"a", u"a", u"c", u"d"};
    const Case cases[] = {
        {text8, false, false, Near, u"a", 3},
        {{u"2024", u"Tiếng", u"a", u"ai", u"anh", u"em", u"ơi"}, true, true, Near, u"a", 3},
        {text8, false, false, NearEvent, u"a", 3},
        {text8, false, false, ISeekNearText, u"a", 3},
        {runs, false, false, ISeekText, u"a", 3},
        {runs, false, false, SeekEvent, u"a", 3},
    };
    auto caseBlind = [](QByteArrayView a, QByteArrayView b, qsizetype n) {
        return TODFIndex::ExStrComp(a.first(std::min(n, a.size())), b.first(std::min(n, b.size())));
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        QTemporaryDir dir;
        auto s = std::make_unique<TODFStructure>();
        ASSERT_TRUE(s->Add(ftString, "WORD", 20));
        ASSERT_TRUE(s->Add(ftWideString, "MEANING", 20));
        s->UpdatePosition();
        TODFFile t(dir.filePath("t.odf"), std::move(s));
        ASSERT_EQ(t.odfState, 0);
        const std::uint32_t n = std::uint32_t(c.keys.size());
        for (std::uint32_t i = n; i-- > 0;) {
            ASSERT_TRUE(t.AppendBlank());
            t.setFs("WORD", U(c.keys[i]).toLatin1());
            t.setFu("MEANING", U(c.keys[i]));
        }
        ASSERT_TRUE(t.Flush());
        QByteArray idx = v3Header(c.wide ? "MEANING" : "WORD", n, true, c.advanced);
        for (std::uint32_t p = 1; p <= n; ++p)
            idx = withEntries(idx, {n + 1 - p});
        QFile f(dir.filePath("k.idx"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(idx);
        f.close();
        ASSERT_TRUE(t.SetIndex(dir.filePath("k.idx"), true));
        ASSERT_TRUE(t.Index()->CaseSensitive());

        const QString sought = U(c.sought);
        int got = 0;
        switch (c.search) {
        case Near: got = t.SeekNear(sought); break;
        case NearEvent:
            t.OnStrNearComp = [&](TODFFile*, QByteArrayView entry, QByteArrayView st, int len, int& r) {
                r = caseBlind(entry, st, len);
            };
            got = t.SeekNear(sought);
            break;
        case ISeekNearText: got = t.ISeekNear(sought.toLatin1()); break;
        case ISeekText: got = int(t.ISeek(sought.toLatin1())); break;
        case SeekEvent:
            t.OnStrComp = [&](TODFFile*, QByteArrayView entry, QByteArrayView st, int& r) {
                r = caseBlind(entry, st, 255);
            };
            got = t.Seek(sought);
            break;
        }
        EXPECT_EQ(got, c.want);
    }
}

// A table of a few thousand records whose index is read from its file on demand (only the
// blocks its moves and probes fall in): walks, exact and near seeks and the index's changes
// as records are removed, inserted and appended follow the order of the keys, as the whole
// index read at once does.
TEST(IndexReadOnDemand, WalksSeeksAndEditsFollowTheKeyOrder)
{
    QTemporaryDir dir;
    const QString table = dir.filePath("w.odf");
    const QString index = dir.filePath("w.idx");
    constexpr int kRecords = 3000;
    std::vector<QByteArray> words; // by record number, from 1
    {
        auto s = std::make_unique<TODFStructure>();
        ASSERT_TRUE(s->Add(ftString, "WORD", 12));
        s->UpdatePosition();
        TODFFile t(table, std::move(s));
        ASSERT_EQ(t.odfState, 0);
        for (int i = 0; i < kRecords; ++i) {
            // 2000 keys, a third of the records repeating one in another case.
            QByteArray w = "w" + QByteArray::number((i * 7919) % 2000).rightJustified(4, '0');
            if (i % 3 == 0)
                w[0] = 'W';
            words.push_back(w);
            ASSERT_TRUE(t.AppendBlank());
            t.setFs("WORD", w);
        }
        ASSERT_EQ(t.IndexOn("WORD", index), 0); // ignoring case
    }
    // The build order: keys ignoring case, equal keys by record number.
    const auto key = [&](std::uint32_t rec) { return words[rec - 1].toUpper(); };
    std::vector<std::uint32_t> order(kRecords);
    for (std::uint32_t r = 1; r <= std::uint32_t(kRecords); ++r)
        order[r - 1] = r;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });

    const auto expectWalk = [&](TODFFile& t) {
        ASSERT_EQ(t.Reccount(), order.size());
        for (std::uint32_t p = 1; p <= t.Reccount(); ++p) {
            t.Go(p);
            ASSERT_EQ(t.CurrentRecordNumber(), order[p - 1]) << "position " << p;
        }
    };
    // Exact seeks of keys that are there (in either case) and of keys that are not; near
    // seeks of prefixes that are there: the first position of the key or prefix.
    const auto expectSeeks = [&](TODFFile& t) {
        const auto first = [&](const QByteArray& k, bool prefix) {
            for (std::size_t p = 0; p < order.size(); ++p) {
                const QByteArray e = key(order[p]);
                if (prefix ? e.startsWith(k.toUpper()) : e == k.toUpper())
                    return int(p + 1);
            }
            return 0;
        };
        for (std::uint32_t r = 1; r <= std::uint32_t(kRecords); r += 97) {
            for (const QByteArray& k : {words[r - 1], words[r - 1].toLower(), words[r - 1] + "x"})
                ASSERT_EQ(t.SeekAnsi(k), first(k, false)) << k.constData();
            const QByteArray prefix = words[r - 1].left(4);
            ASSERT_EQ(t.SeekNearAnsi(prefix), first(prefix, true)) << prefix.constData();
        }
        for (const QByteArray k : {"a", "w", "W9999", "zz"})
            ASSERT_EQ(t.SeekAnsi(k), first(k, false)) << k.constData();
    };

    {
        TODFFile reader(table, kOdfReadOnly);
        ASSERT_TRUE(reader.SetIndex(index, false)); // read-only index
        expectSeeks(reader);
        expectWalk(reader);
    }
    TODFFile t(table, kOdfReadWrite);
    ASSERT_TRUE(t.SetIndex(index, true)); // changes kept in memory
    expectSeeks(t);

    // Removing the record at a position drops its entry.
    t.Go(1500);
    ASSERT_TRUE(t.Remove());
    order.erase(order.begin() + 1499);
    // A record inserted before record 700: the entries follow their records.
    t.Go(std::uint32_t(std::find(order.begin(), order.end(), 700u) - order.begin()) + 1);
    ASSERT_EQ(t.CurrentRecordNumber(), 700u);
    ASSERT_TRUE(t.InsertBlank());
    for (std::uint32_t& e : order)
        e += e >= 700 ? 1 : 0;
    words.insert(words.begin() + 699, QByteArray());
    // A new key placed through the index, then its record appended.
    const QByteArray added = "w1234b";
    const std::int32_t at = t.UpdateStrIndex(QString::fromLatin1(added));
    ASSERT_GT(at, 0);
    ASSERT_TRUE(t.AppendBlank());
    t.setFs("WORD", added);
    ASSERT_TRUE(t.Flush());
    words.push_back(added);
    const std::uint32_t rec = std::uint32_t(words.size());
    order.insert(std::upper_bound(order.begin(), order.end(), rec,
                                  [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); }),
                 rec);
    EXPECT_EQ(order[std::size_t(at) - 1], rec);
    expectWalk(t);
    expectSeeks(t);
}
