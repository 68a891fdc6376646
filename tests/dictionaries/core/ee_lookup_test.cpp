// The English-English look-up over small hand-built tables: the homonym walk, the pass over
// flagged records, roots, the English-Vietnamese sound, the phrase search, the kinds and
// idioms of an entry, and the list row.
#include "dictionaries/core/ee_lookup.h"

#include "fake_dict_table.h"

#include <gtest/gtest.h>

#include <map>

using namespace lumora::dictionaries;
using lumora::dictionaries::test::FakeDictTable;
using lumora::dictionaries::test::FakeRecord;

namespace {

// A meanings document: text with one format byte per character; runs are maximal stretches
// of one format without line breaks (as the view's FindFormat gives them).
class FakeEntryText final : public TEntryText {
public:
    // Pieces of (format, text).
    explicit FakeEntryText(std::vector<std::pair<int, QString>> pieces = {})
    {
        for (const auto& [f, t] : pieces) {
            m_text += t;
            m_formats.append(QByteArray(t.size(), char(f)));
        }
    }
    int TextLength() const override { return int(m_text.size()); }
    int FindFormat(int start, std::uint8_t format, QString& text) override
    {
        ++Calls;
        for (int i = std::max(0, start); i < TextLength(); ++i) {
            if (std::uint8_t(m_formats[i]) != format || m_text[i] == QLatin1Char('\n')) continue;
            int j = i;
            while (j < TextLength() && std::uint8_t(m_formats[j]) == format && m_text[j] != QLatin1Char('\n')) ++j;
            text = m_text.mid(i, j - i);
            return i;
        }
        return -1;
    }
    int Find(int start, const QString& what, int format) override
    {
        for (int i = std::max(0, start); (i = int(m_text.indexOf(what, i))) >= 0; ++i) {
            bool ok = true;
            for (int k = 0; k < what.size() && ok; ++k) ok = format < 0 || std::uint8_t(m_formats[i + k]) == format;
            if (ok) return i;
        }
        return -1;
    }
    int Calls = 0;

private:
    QString m_text;
    QByteArray m_formats;
};

FakeRecord rec(const char* word, int ord = 0, std::int64_t sound = 0, std::int64_t attrs = 0, const char* root = "",
               bool meanings = true)
{
    FakeRecord r(QString::fromUtf8(word), ord, QString::fromUtf8(root), meanings);
    r.SoundPos = sound;
    r.Attributes = attrs;
    return r;
}

// The English-English fixture has words in front that the English-Vietnamese one lacks, so
// the same head word stands at different record numbers in the two tables.
FakeDictTable eeTable()
{
    return FakeDictTable({rec("aardvark"), rec("abacus"), rec("bank", 1), rec("bank", 2), rec("bank", 3), rec("bank", 4),
                          rec("bear", 1), rec("bear", 2), rec("beard"), rec("look"), rec("looked", 0, 0, 0, "look", false),
                          rec("run"), rec("ran", 0, 0, 0, "run", false), rec("lost", 0, 0, 0, "nothing", false),
                          rec("read", 0, 0, kAttrSoundNotPreferred), rec("read"), rec("tear", 0, 0, kAttrSoundNotPreferred),
                          rec("tear", 0, 0, kAttrSoundNotPreferred), rec("zebra")});
}

FakeDictTable evTable()
{
    return FakeDictTable({rec("bank", 1, 0), rec("bank", 2, 12), rec("look", 0, 30), rec("run", 0, 40), rec("zebra", 0, 0)});
}

} // namespace

TEST(EELookup, HomonymWalkStaysInsideTheRunAndTheTable)
{
    FakeDictTable ee = eeTable(), ev = evTable();
    TEELookup look(&ee, &ev);
    struct Case {
        const char* word;
        int ord;
        int shown;
        int expected; // record
    };
    const Case cases[] = {
        {"bank", 0, 0, ee.RecordOf("bank", 1)},
        {"bank", 2, 0, ee.RecordOf("bank", 2)},
        {"bank", 4, 0, ee.RecordOf("bank", 4)},
        {"bear", 7, 0, ee.RecordOf("bear", 1)},   // a homonym the run lacks keeps the found record
        {"bear", 2, 0, ee.RecordOf("bear", 2)},
        {"bank", 3, ee.RecordOf("bank", 1), ee.RecordOf("bank", 1)}, // the entry shown: no walk
        {"ran", 0, 0, ee.RecordOf("run")},        // a reference followed to its meanings
        {"nonsense", 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(look.SearchWordEntry(QString::fromUtf8(c.word), c.ord, c.shown).Record, c.expected) << c.word << c.ord;
    FakeDictTable closed({}, false);
    EXPECT_EQ(TEELookup(&closed, &ev).SearchWordEntry(QStringLiteral("bank"), 0, 0).Record, -1);
}

TEST(EELookup, ReducedFormsReportTheirRuleAndSection)
{
    FakeDictTable ee = eeTable(), ev = evTable();
    TEELookup look(&ee, &ev);
    const TEEFound running = look.SearchWordEntry(QStringLiteral("running"), 0, 0);
    EXPECT_EQ(running.Record, ee.RecordOf("run"));
    EXPECT_EQ(SectionHeadingOfRule(running.Rule), QStringLiteral("verb"));
    const TEEFound banks = look.SearchWordEntry(QStringLiteral("banks"), 0, 0);
    EXPECT_EQ(banks.Record, ee.RecordOf("bank", 1));
    EXPECT_EQ(SectionHeadingOfRule(banks.Rule), QString()); // a plural opens at the top
    for (int r = 13; r <= 20; ++r) EXPECT_EQ(SectionHeadingOfRule(r), QStringLiteral("adjective"));
    EXPECT_EQ(SectionHeadingOfRule(12), QString());
    EXPECT_EQ(SectionHeadingOfRule(21), QString());
}

TEST(EELookup, PassOverFlaggedRecordsNeverLeavesTheRun)
{
    FakeDictTable ee = eeTable(), ev = evTable();
    TEELookup look(&ee, &ev);
    const int read = ee.RecordOf("read");
    EXPECT_EQ(look.SkipPassedOver(read), read + 1);                  // the unflagged second
    const int tear = ee.RecordOf("tear");
    EXPECT_EQ(look.SkipPassedOver(tear), tear + 1);                  // all flagged: the last
    EXPECT_EQ(look.SkipPassedOver(ee.RecordOf("zebra")), ee.RecordOf("zebra"));
}

TEST(EELookup, EntryOfARecordWithoutMeaningsIsItsRoot)
{
    FakeDictTable ee = eeTable(), ev = evTable();
    TEELookup look(&ee, &ev);
    EXPECT_EQ(look.EntryOf(ee.RecordOf("looked")), ee.RecordOf("look"));
    EXPECT_EQ(look.EntryOf(ee.RecordOf("look")), ee.RecordOf("look"));
    EXPECT_EQ(look.EntryOf(ee.RecordOf("lost")), 0); // a broken reference shows nothing
    EXPECT_EQ(look.EntryOf(0), 0);
    EXPECT_EQ(look.EntryOf(ee.RecCount() + 1), 0);
}

TEST(EELookup, SoundComesFromTheEnglishVietnameseTable)
{
    FakeDictTable ee = eeTable(), ev = evTable();
    TEELookup look(&ee, &ev);
    EXPECT_EQ(look.FindWordSound(QStringLiteral("bank")), 12); // on the second record of the run
    EXPECT_EQ(look.FindWordSound(QStringLiteral("run")), 40);
    EXPECT_EQ(look.FindWordSound(QStringLiteral("zebra")), 0); // no sound, at the table's end
    EXPECT_EQ(look.FindWordSound(QStringLiteral("aardvark")), 0); // not in that table
    EXPECT_EQ(look.FindWordSound(QString()), 0);
}

TEST(EELookup, PhraseSearchFindsTheIdiomInAHiddenCandidate)
{
    FakeDictTable ee = eeTable(), ev = evTable();
    TEELookup look(&ee, &ev);
    std::map<int, FakeEntryText> docs;
    docs[ee.RecordOf("look")] = FakeEntryText({{5, QStringLiteral("verb")}, {0, QStringLiteral("\n- to see\n")},
                                               {14, QStringLiteral("look after")}, {0, QStringLiteral(": care for\n")}});
    docs[ee.RecordOf("run")] = FakeEntryText({{5, QStringLiteral("verb")}, {0, QStringLiteral("\n- move fast\n")}});
    std::vector<int> loaded;
    auto loader = [&](int entry) -> TEntryText* {
        loaded.push_back(entry);
        auto it = docs.find(entry);
        return it == docs.end() ? nullptr : &it->second;
    };
    // "looked after": the first word leads to "look", whose idioms hold "look after".
    const auto hit = look.SearchPhrase(QStringLiteral("looked  after"), loader);
    EXPECT_EQ(hit.Record, ee.RecordOf("look")); // the entry the reference leads to
    EXPECT_EQ(hit.Phrase, QStringLiteral("look after"));
    EXPECT_EQ(hit.Pos, 14);
    // No entry holds the phrase: nothing found, each candidate read once.
    loaded.clear();
    EXPECT_EQ(look.SearchPhrase(QStringLiteral("run after"), loader).Record, 0);
    EXPECT_EQ(loaded, std::vector<int>{ee.RecordOf("run")});
    // One word, or an unknown word alone, never enters the phrase search.
    loaded.clear();
    EXPECT_EQ(look.SearchPhrase(QStringLiteral("qwerty"), loader).Record, 0);
    EXPECT_EQ(look.SearchPhrase(QStringLiteral("  qwerty  "), loader).Record, 0);
    EXPECT_TRUE(loaded.empty());
}

TEST(EELookup, KindsAndIdiomsOfAnEntry)
{
    FakeEntryText doc({{5, QStringLiteral("noun")},
                       {0, QStringLiteral("\n- a look\n")},
                       {5, QStringLiteral("v")}, // one character: skipped
                       {0, QStringLiteral("\n")},
                       {5, QStringLiteral("verb")},
                       {0, QStringLiteral("\n")},
                       {14, QStringLiteral("look out: ")},
                       {0, QStringLiteral("\n")},
                       {14, QStringLiteral("look after (")},
                       {0, QStringLiteral("\n")},
                       {14, QStringLiteral(" ,;")}, // nothing left once trimmed
                       {0, QStringLiteral("\n")},
                       {14, QStringLiteral("Look for;")}});
    const std::vector<TEntryMark> kinds = EntryKinds(doc);
    EXPECT_EQ(kinds, (std::vector<TEntryMark>{{QStringLiteral("noun"), 0}, {QStringLiteral("verb"), 16}}));
    const std::vector<TEntryMark> idioms = EntryIdioms(doc);
    EXPECT_EQ(idioms, (std::vector<TEntryMark>{{QStringLiteral("look after"), 32},
                                               {QStringLiteral("Look for"), 49},
                                               {QStringLiteral("look out"), 21}}));
    FakeEntryText adjacent({{5, QStringLiteral("ab")}, {5, QStringLiteral("cd")}, {5, QStringLiteral("e")}});
    EXPECT_EQ(EntryKinds(adjacent), (std::vector<TEntryMark>{{QStringLiteral("abcde"), 0}}));
    EXPECT_LE(adjacent.Calls, 2); // the walk goes on after each run
    FakeEntryText empty;
    EXPECT_TRUE(EntryKinds(empty).empty());
    EXPECT_TRUE(EntryIdioms(empty).empty());
}

TEST(EELookup, ListRowTextIconsAndStoredRecord)
{
    EXPECT_EQ(EERowText(QStringLiteral("bank"), 0), QStringLiteral("bank"));
    EXPECT_EQ(EERowText(QStringLiteral("bank"), 2), QStringLiteral("bank \u00B2"));
    EXPECT_EQ(EERowText(QStringLiteral("bank"), 3), QStringLiteral("bank \u00B3"));
    EXPECT_EQ(EERowText(QStringLiteral("bank"), 4), QStringLiteral("bank (4)"));
    struct Icon {
        bool meanings;
        std::int64_t attrs;
        bool selected;
        int icon;
    };
    const Icon icons[] = {{false, 0x8100, false, 1}, {true, 0, false, 0},     {true, 0x100, false, 3},
                          {true, 0x8000, false, 2},  {true, 0x8100, false, 4}, {true, 0x8100, true, 10},
                          {false, 0, true, 7}};
    for (const Icon& i : icons) EXPECT_EQ(EELeadingIcon(i.meanings, i.attrs, i.selected), i.icon);
    EXPECT_EQ(EETrailingIcon(0, false), -1);
    EXPECT_EQ(EETrailingIcon(-3, true), -1);
    EXPECT_EQ(EETrailingIcon(7, false), 5);
    EXPECT_EQ(EETrailingIcon(7, true), 11);
    EXPECT_EQ(ClampStoredRecord(0, 10), 1);
    EXPECT_EQ(ClampStoredRecord(-5, 10), 1);
    EXPECT_EQ(ClampStoredRecord(11, 10), 10);
    EXPECT_EQ(ClampStoredRecord(4, 10), 4);
    EXPECT_EQ(ClampStoredRecord(4, 0), 0);
}
