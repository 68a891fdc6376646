// The searches over a dictionary table of the real engine, built with its writers and the
// dictionary index, with the same cases as the table in memory.

#include "dictionaries/core/dict_search.h"
#include "dictionaries/core/dict_table.h"

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "database/table_component.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace lumora::dictionaries {
namespace {

using namespace lumora::database;

// One record to write. A non-empty root makes it a reference without meanings; an empty root makes
// it an entry with its own meanings memo.
struct Row { const char16_t* word; int ord; const char16_t* root; std::int32_t sound; };

// Writes the rows into a new table in dir and builds its index beside it. Returns null if the
// table does not open with state 0 or the index fails; otherwise the caller owns the file, and dir
// has to outlive it.
std::unique_ptr<TODFFile> buildTable(const QString& dir, const std::vector<Row>& rows)
{
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftString, kFieldWord, 60);
    s->Add(ftByte, kFieldOrd);
    s->Add(ftMemo, kFieldMeanings);
    s->Add(ftString, kFieldRoot, 60);
    s->Add(ftLongInt, kFieldSoundPos);
    s->Add(ftLongInt, kFieldAttributes);
    s->Add(ftLongInt, kFieldPicture);
    s->UpdatePosition();
    auto t = std::make_unique<TODFFile>(dir + u"/EVDic.odf"_qs, std::move(s));
    if (t->odfState != 0)
        return nullptr;
    for (const Row& r : rows) {
        // The setters below take no record number, so the blank record has to be appended before
        // they fill it.
        t->AppendBlank();
        t->setFs(kFieldWord, lumora::base::EncodeAnsi(QString::fromUtf16(r.word)));
        t->setFb(kFieldOrd, std::uint8_t(r.ord));
        const QString root = QString::fromUtf16(r.root);
        if (root.isEmpty())
            t->SaveToMemo(kFieldMeanings, QByteArray("meanings"), mkData);
        else
            t->setFs(kFieldRoot, lumora::base::EncodeAnsi(root));
        t->setFl(kFieldSoundPos, r.sound);
    }
    // Written out of order on purpose: the index, not the record order, drives the seeks.
    if (BuildDictionaryIndex(*t, dir + u"/EVDic.idx"_qs) != 0)
        return nullptr;
    return t;
}

TEST(DictEngine, SearchReferencesAndKnownWordsOverARealTable)
{
    // Declared first so that it is destroyed last: the folder is removed only after obj, which
    // takes over the open file, is gone.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The rows hold the hard cases: "bear" with its homonyms in reverse order, "Polish" and
    // "polish" differing only in case, "beer" referring to the second "bear", and "ping" and
    // "pong" referring to each other.
    auto file = buildTable(dir.path(), {
        {u"run", 0, u"", 5}, {u"Polish", 0, u"", 0}, {u"café", 0, u"", 0}, {u"bear", 2, u"", 0},
        {u"bear", 1, u"", 0}, {u"make", 0, u"", 0}, {u"beer", 0, u"bear[2]", 0}, {u"happy", 0, u"", 0},
        {u"polish", 0, u"", 0}, {u"cafe au lait", 0, u"", 0}, {u"co-op", 0, u"", 0}, {u"ping", 0, u"pong", 0},
        {u"pong", 0, u"ping", 0}, {u"glass", 0, u"", 0}, {u"fly", 0, u"", 0},
    });
    ASSERT_TRUE(file);
    TODFObj obj;
    obj.SetODF(std::move(file));
    TODFDictTable::InstallComparers(obj);
    TODFDictTable table(&obj);
    ASSERT_TRUE(table.Active());
    TDictSearch search(&table);

    // style is the number of the rule that reduced the typed form, such as 7 for "running" to
    // "run", and 0 when the word matches apart from letter case. It is not checked for "zebra",
    // which finds nothing.
    struct Case { QString typed; QString found; int style; };
    const Case cases[] = {
        {u"running"_qs, u"run"_qs, 7}, {u"making"_qs, u"make"_qs, 5}, {u"flies"_qs, u"fly"_qs, 3},
        {u"happier"_qs, u"happy"_qs, 16}, {u"glasses"_qs, u"glass"_qs, 2}, {u"Café"_qs, u"café"_qs, 0},
        {u"CO-OP"_qs, u"co-op"_qs, 0}, {u"zebra"_qs, QString(), 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that the search writes the style itself, even when the result is 0.
        int style = -1;
        const int rec = search.DoSearchDic(c.typed, &style);
        if (c.found.isEmpty()) {
            EXPECT_EQ(rec, 0) << c.typed.toStdString();
            continue;
        }
        ASSERT_GT(rec, 0) << c.typed.toStdString();
        EXPECT_EQ(table.Word(), c.found) << c.typed.toStdString();
        EXPECT_EQ(style, c.style) << c.typed.toStdString();
    }
    // Homonyms are adjacent and "Ord" picks one of them.
    const int beer = search.SearchWord(u"beer"_qs);
    ASSERT_GT(beer, 0);
    // The root "bear[2]" is read as the word "bear" with Ord 2, so following it must pass the
    // homonym with Ord 1 and leave the table on the second.
    const int meanings = search.FindWordAt(beer);
    ASSERT_GT(meanings, 0);
    EXPECT_EQ(table.Word(), u"bear"_qs);
    EXPECT_EQ(table.Number(kFieldOrd), 2);
    const int ping = search.SearchWord(u"ping"_qs);
    // Neither "ping" nor "pong" has meanings, so following the references has to end with 0
    // instead of going round.
    EXPECT_EQ(search.FindWordAt(ping), 0);
    EXPECT_EQ(search.FindWordAt(int(table.RecCount()) + 1), 0);
    EXPECT_TRUE(search.WordExist(u"polished"_qs));
    EXPECT_FALSE(search.WordExist(u"teh"_qs));
    // Both calls end on "run", so the sound position read next is right whichever argument is
    // evaluated first.
    EXPECT_EQ(search.FindWordForSound(u"running"_qs), search.SearchWord(u"run"_qs));
    EXPECT_EQ(table.Number(kFieldSoundPos), 5);
    // The nearest seek of the type-ahead list lands on the first word of the prefix.
    ASSERT_GT(table.SeekNear(u"caf"_qs), 0);
    EXPECT_EQ(table.Word(), u"café"_qs);
    ASSERT_GT(table.SeekNear(u"pol"_qs), 0);
    // Lowered because either "Polish" or "polish" may come first.
    EXPECT_EQ(table.Word().toLower(), u"polish"_qs);
}

} // namespace
} // namespace lumora::dictionaries
