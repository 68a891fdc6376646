// The everyday hints page: the random pick as a table (never endless, never the item shown),
// the three cards over small tables made here and over the shipped ones, the items kept for
// the run, the grammar code, the speaking buttons around a recording that does not load.

#include "dictionaries/word_notes/everyday_view.h"

#include "base/core/general_types.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "database/odf_file.h"
#include "database/vietnamese.h"
#include "platform/ui/form.h"
#include "services/fake_shell.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>

namespace lumora::dictionaries {
namespace {

using namespace database;

TEST(EverydayPick, CandidatesAndNeverTheOneShown)
{
    // The fixed seed makes a run draw the same sequence each time, so a failing pick can be
    // reproduced.
    std::mt19937 gen(7);
    const TRandomBounded random = [&](std::uint32_t bound) {
        // With a bound of 0, bound - 1 would wrap to the largest 32-bit value and the draw would
        // span the whole range. The check therefore holds PickRecord to asking for a number only
        // when there is at least one candidate.
        EXPECT_GE(bound, 1u);
        return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(gen);
    };
    // (first, count) -> the empty range gives 0, one candidate gives it whatever is shown.
    const struct {
        // The candidates are the records first to count inclusive: count is the last record
        // number, not how many there are to choose from. {228, 228} thus has one candidate, while
        // {228, 227} and {228, 100} have none and must give 0.
        std::uint32_t first, count, shown, only;
    } fixed[] = {{1, 0, 0, 0},     {1, 0, 5, 0},     {1, 1, 0, 1},     {1, 1, 1, 1},       {228, 227, 0, 0},
                 {228, 227, 228, 0}, {228, 228, 0, 228}, {228, 228, 228, 228}, {228, 100, 50, 0}};
    for (const auto& c : fixed)
        EXPECT_EQ(PickRecord(c.first, c.count, c.shown, random), c.only) << c.first << " " << c.count << " " << c.shown;
    // Two or more candidates: always in range and never the one shown; every other one comes.
    const struct {
        std::uint32_t first, count;
    } ranges[] = {{1, 2}, {1, 10}, {228, 229}, {228, 300}};
    for (const auto& r : ranges) {
        // The shown values cover nothing shown (0), both ends, the middle, and a number past the
        // table, which excludes no candidate. For {1, 10} they are 0, 1, 10, 5 and 13.
        for (std::uint32_t shown : {0u, r.first, r.count, (r.first + r.count) / 2, r.count + 3}) {
            // Indexed by record number, so it needs count + 1 slots; those below first stay at
            // zero.
            std::vector<int> seen(r.count + 1, 0);
            for (int i = 0; i < 2000; ++i) {
                const std::uint32_t p = PickRecord(r.first, r.count, shown, random);
                // These are ASSERTs because p indexes seen further down: a pick above count would
                // write past the end of the vector.
                ASSERT_GE(p, r.first);
                ASSERT_LE(p, r.count);
                ASSERT_NE(p, shown);
                ++seen[p];
            }
            // Full coverage is asked only of the narrow ranges. With at most 10 candidates, 2000
            // draws practically cannot miss one; {228, 300} has 73 and is checked for range and
            // repeats only.
            if (r.count - r.first < 20) {
                // When shown lies outside the range, n != shown holds for each n, so every
                // candidate must have come up.
                for (std::uint32_t n = r.first; n <= r.count; ++n)
                    EXPECT_EQ(seen[n] > 0, n != shown) << n;
            }
        }
    }
}

TEST(EverydayPick, GrammarCodes)
{
    // The first three characters are the unit and the rest is the part. If those three are not all
    // digits the unit is 0, yet the part is still cut off behind them: "ab3x" gives 0 and "x".
    // Codes shorter than three characters, such as "7", give 0 and an empty part.
    const struct {
        const char* code;
        int unit;
        const char* part;
    } cases[] = {{"012passive", 12, "passive"}, {"001", 1, ""}, {"12a", 0, ""}, {"ab3x", 0, "x"}, {"", 0, ""},
                 {"7", 0, ""},                  {"000x", 0, "x"}};
    for (const auto& c : cases) {
        const TGrammarCode g = ParseGrammarCode(QString::fromUtf8(c.code));
        EXPECT_EQ(g.Unit, c.unit) << c.code;
        EXPECT_EQ(g.Part, QString::fromUtf8(c.part)) << c.code;
    }
}

// Stands in for the main window and notes the calls the view makes, so a test can compare them in
// order. The three flags of a look-up are dropped; only the word and its id are kept.
struct GrammarShell : services::FakeShell {
    std::vector<std::pair<int, QString>> units;
    std::vector<std::pair<QString, int>> lookups;
    void LoadGrammarUnit(int unit, const QString& part) override { units.emplace_back(unit, part); }
    void SearchEDic(const QString& word, int id, bool, bool, bool) override { lookups.emplace_back(word, id); }
};

// A table archive of the given fields; fill writes record r (1-based).
QString MakeTable(const QTemporaryDir& dir, const QString& name,
                  const std::vector<std::tuple<TODFFieldType, QString, int>>& fields, std::uint32_t records,
                  const std::function<void(TODFFile&, std::uint32_t)>& fill)
{
    auto s = std::make_unique<TODFStructure>();
    for (const auto& [type, field, size] : fields)
        s->Add(type, field, size);
    // Done once the last field is in, and before the structure is handed over to the file below.
    s->UpdatePosition();
    const QString archive = dir.filePath(name);
    // The working file sits beside the archive under a longer name, for example CommWords.oda.odf,
    // which leaves the plain name free for the archive.
    TODFFile t(dir.filePath(name + QStringLiteral(".odf")), std::move(s));
    // Counts from 1 so that r is the record number the view reports. With records = 0 the loop is
    // skipped and the archive holds a table without records, which the empty-card cases rely on.
    for (std::uint32_t r = 1; r <= records; ++r) {
        // The setters in fill name no record: they write to the one just appended. EXPECT is used
        // because a gtest ASSERT returns without a value and would not compile in a function that
        // returns a QString.
        EXPECT_TRUE(t.AppendBlank());
        fill(t, r);
    }
    EXPECT_TRUE(t.Flush());
    EXPECT_TRUE(t.CreateArchive(archive));
    return archive;
}

// Each field is derived from the record number, so a test can work out what to expect from
// VocIndex() alone. Record 4 holds "word4", sound position 104 and ID 1.
void MakeWords(const QTemporaryDir& dir, std::uint32_t n)
{
    MakeTable(dir, QStringLiteral("CommWords.oda"),
              {{ftString, QStringLiteral("Word"), 80}, {ftLongInt, QStringLiteral("SoundPos"), 4}, {ftByte, QStringLiteral("ID"), 1}},
              n, [](TODFFile& t, std::uint32_t r) {
                  t.setFs(QStringLiteral("Word"), QByteArray("word") + QByteArray::number(r));
                  // The offset of 100 keeps the sound position apart from the record number, so a
                  // view that passed on the wrong one would be noticed.
                  t.setFl(QStringLiteral("SoundPos"), std::int32_t(100 + r));
                  t.setFb(QStringLiteral("ID"), std::uint8_t(r % 3));
              });
}

// Record r takes codes[r - 1], since records count from 1 and the list from 0. An empty list makes
// an empty table, and Content stays unfilled.
void MakeGrammar(const QTemporaryDir& dir, const QStringList& codes)
{
    MakeTable(dir, QStringLiteral("GrammarSum.oda"), {{ftMemo, QStringLiteral("Content"), 10}, {ftString, QStringLiteral("Code"), 60}},
              std::uint32_t(codes.size()),
              [&](TODFFile& t, std::uint32_t r) { t.setFs(QStringLiteral("Code"), base::EncodeAnsi(codes[int(r) - 1])); });
}

void MakePhrases(const QTemporaryDir& dir, std::uint32_t n)
{
    MakeTable(dir, QStringLiteral("Phrases.oda"),
              {{ftMemo, QStringLiteral("EDesc"), 10}, {ftMemo, QStringLiteral("Content"), 10}, {ftMemo, QStringLiteral("Sound"), 10}},
              n, [](TODFFile& t, std::uint32_t r) {
                  // The early records are still appended, only left blank, so that the speaking
                  // phrases keep their real numbers. The cards test builds on this: 227 records
                  // give no phrase to show, 228 give exactly one.
                  if (r < kFirstSpeakingPhrase)
                      return;
                  // The Vietnamese text is escaped before it is encoded to 8 bits. The view has to
                  // undo both, as the test of the kept items compares DescLabel with the plain
                  // text.
                  EXPECT_EQ(t.SaveToMemo(QStringLiteral("EDesc"), base::EncodeAnsi(EscapeCodes(QStringLiteral("Chào hỏi %1").arg(r))), mkText), 0);
                  EXPECT_EQ(t.SaveToMemo(QStringLiteral("Content"), QByteArray("Hello ") + QByteArray::number(r), mkText), 0);
                  // "Sound" left empty: a recording that cannot play.
              });
}

// Two things here outlive a single frame: the registered shell and the kept items. Both are
// global, so the fixture sets them up before a frame is placed and resets them afterwards.
class Everyday : public ::testing::Test {
protected:
    void SetUp() override
    {
        services::SetLumMainFrm(&shell);
        // The kept numbers last as long as the process; without this reset a test would start with
        // the items picked by the one before it.
        EverydayKept() = {};
        form.SetClientSize(480, 720);
    }
    void TearDown() override
    {
        // The shell is a member and dies with the fixture, so the global pointer must not go on
        // pointing at it.
        services::SetLumMainFrm(nullptr);
        EverydayKept() = {};
    }
    TLMEverydayFrm* Place(const QString& folder)
    {
        // The form is the owner, so a frame that a test does not delete goes away with it. The
        // callback draws from the fixture's generator and is usable only while the fixture lives.
        auto* f = new TLMEverydayFrm(&form, folder, [this](std::uint32_t bound) {
            return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(gen);
        });
        f->SetParent(&form);
        f->SetAlign(ui::TAlignLayout::Client);
        return f;
    }

    // Declared ahead of the form and therefore destroyed after it, so the generator and the shell
    // are still there while the form takes its remaining frames down.
    std::mt19937 gen{11};
    GrammarShell shell;
    ui::TForm form;
};

TEST_F(Everyday, CardsOfEmptyOneAndManyRecordTables)
{
    const struct {
        std::uint32_t words, phrases;
        int grammars;
        // Exact numbers are given only where there is no choice: no candidate shows 0, a single
        // one shows itself. With two or more the pick is random.
        std::uint32_t shownWord, shownPhrase; // 0: empty card; ~0u: any
    } cases[] = {{0, 0, 0, 0, 0}, {1, 227, 1, 1, 0}, {1, 228, 1, 1, 228}, {2, 229, 2, ~0u, ~0u}, {10, 300, 10, ~0u, ~0u}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        MakeWords(dir, c.words);
        MakePhrases(dir, c.phrases);
        QStringList codes;
        // Codes are padded to three digits, as the parser needs: i = 1 gives "001part", i = 10
        // gives "010part".
        for (int i = 1; i <= c.grammars; ++i)
            codes << QStringLiteral("%1part").arg(i, 3, 10, QLatin1Char('0'));
        MakeGrammar(dir, codes);
        // Makes each case a fresh run; otherwise the frame would start from the numbers kept by
        // the previous case.
        EverydayKept() = {};
        auto* f = Place(dir.path());
        if (c.shownWord != ~0u) {
            EXPECT_EQ(f->VocIndex(), c.shownWord) << c.words;
        }
        if (c.shownPhrase != ~0u) {
            EXPECT_EQ(f->SpeakingIndex(), c.shownPhrase) << c.phrases;
        }
        EXPECT_EQ(f->SoundWordButton()->Enabled(), c.words > 0);
        EXPECT_EQ(f->NextSpeakingButton()->Enabled(), c.phrases >= kFirstSpeakingPhrase);
        EXPECT_EQ(f->GrammarButton()->Enabled(), c.grammars > 0);
        if (c.words == 0) {
            EXPECT_TRUE(f->WordLabel()->Text().isEmpty());
        }
        if (c.phrases < kFirstSpeakingPhrase) {
            EXPECT_TRUE(f->SpeakingLabel()->Text().isEmpty());
        }
        // The next buttons never repeat with two candidates or more, and end with one.
        for (int i = 0; i < 30; ++i) {
            // Read before the clicks, as the comparisons below need the items that were shown
            // until then.
            const std::uint32_t word = f->VocIndex(), phrase = f->SpeakingIndex(), grammar = f->GrammarIndex();
            f->NextWordButton()->Click();
            f->NextSpeakingButton()->Click();
            f->NextGrammarButton()->Click();
            if (c.words >= 2) {
                EXPECT_NE(f->VocIndex(), word);
            } else {
                EXPECT_EQ(f->VocIndex(), word);
            }
            if (c.phrases >= kFirstSpeakingPhrase + 1) {
                EXPECT_NE(f->SpeakingIndex(), phrase);
            }
            if (c.grammars >= 2) {
                EXPECT_NE(f->GrammarIndex(), grammar);
            }
        }
        // Deleted before dir goes out of scope, so no frame is left on a folder that has been
        // removed, and the next case gets the form to itself.
        delete f;
    }
}

TEST_F(Everyday, ItemsAreKeptForTheRunAndButtonsActOnThem)
{
    QTemporaryDir dir;
    MakeWords(dir, 10);
    MakePhrases(dir, 240);
    MakeGrammar(dir, {QStringLiteral("012passive"), QStringLiteral("abcnothing"), QStringLiteral("003past")});
    auto* f = Place(dir.path());
    std::vector<std::int64_t> spoken;
    // Connected after the frame is placed, so the first pick is not counted and the one entry
    // below comes from the click.
    f->OnSpeakWord = [&](std::int64_t n) { spoken.push_back(n); };
    f->NextWordButton()->Click();
    ASSERT_EQ(spoken.size(), 1u);
    // The number spoken is the SoundPos of the new word, 100 + its record number, not the record
    // number itself.
    EXPECT_EQ(spoken[0], 100 + f->VocIndex());
    EXPECT_EQ(f->WordLabel()->Text(), QStringLiteral("~Bword%1").arg(f->VocIndex()));
    f->SearchWordButton()->Click();
    ASSERT_EQ(shell.lookups.size(), 1u);
    // The look-up gets the bare word, without the "~B" markup that the label carries.
    EXPECT_EQ(shell.lookups[0].first, QStringLiteral("word%1").arg(f->VocIndex()));
    EXPECT_EQ(shell.lookups[0].second, int(f->VocIndex() % 3));
    const std::uint32_t word = f->VocIndex(), grammar = f->GrammarIndex(), phrase = f->SpeakingIndex();
    EXPECT_EQ(f->DescLabel()->Text(), QStringLiteral("Chào hỏi %1").arg(phrase));
    // The kept items are deliberately not reset here, unlike in the cards test: the next frame has
    // to find them.
    delete f;
    // Created again in the same run: the same three items.
    f = Place(dir.path());
    EXPECT_EQ(f->VocIndex(), word);
    EXPECT_EQ(f->GrammarIndex(), grammar);
    EXPECT_EQ(f->SpeakingIndex(), phrase);
    // "DETAILS" opens the unit of a three-digit code and nothing for another code.
    for (int i = 0; i < 12; ++i) {
        // Cleared on each pass so that the list holds only what this click on "DETAILS" opened. As
        // the next button never repeats an item, twelve passes practically always reach record 2
        // as well.
        shell.units.clear();
        f->NextGrammarButton()->Click();
        f->GrammarButton()->Click();
        if (f->GrammarIndex() == 2) {
            EXPECT_TRUE(shell.units.empty());
        } else {
            // Record 1 is "012passive" and must open unit 12 with "passive"; record 3 is "003past"
            // and must open unit 3 with "past".
            ASSERT_EQ(shell.units.size(), 1u);
            EXPECT_EQ(shell.units[0], (f->GrammarIndex() == 1 ? std::pair<int, QString>(12, QStringLiteral("passive"))
                                                              : std::pair<int, QString>(3, QStringLiteral("past"))));
        }
    }
    // A recording that does not load leaves the speaking buttons usable.
    f->SoundSpeakButton()->Click();
    EXPECT_TRUE(f->SoundSpeakButton()->Enabled());
    EXPECT_TRUE(f->NextSpeakingButton()->Enabled());
    // A kept number beyond a replaced, shorter table is picked again.
    delete f;
    QTemporaryDir shorter;
    MakeWords(shorter, 1);
    MakePhrases(shorter, 0);
    MakeGrammar(shorter, {});
    // Set while no frame exists, so the next one starts from it. Word 9 does not exist in a table
    // of one word, hence record 1; the phrase and grammar numbers kept from above meet empty
    // tables and become 0.
    EverydayKept().Word = 9;
    f = Place(shorter.path());
    EXPECT_EQ(f->VocIndex(), 1u);
    EXPECT_EQ(f->SpeakingIndex(), 0u);
    EXPECT_EQ(f->GrammarIndex(), 0u);
}

TEST_F(Everyday, ShippedTablesInBothLayouts)
{
    const QString folder = os::programDataFolder();
    // Without the shipped tables the test is skipped rather than failed, since every check below
    // needs real records.
    if (!QFile::exists(QDir(folder).filePath(QStringLiteral("Phrases.oda"))))
        GTEST_SKIP() << "no program data at " << folder.toStdString();
    auto* f = Place(folder);
    EXPECT_GT(f->VocIndex(), 0u);
    EXPECT_GT(f->GrammarIndex(), 0u);
    EXPECT_GE(f->SpeakingIndex(), kFirstSpeakingPhrase);
    EXPECT_FALSE(f->DescLabel()->Text().contains(QStringLiteral("&#"))); // escapes read back
    EXPECT_TRUE(f->SpeakingLabel()->Text().startsWith(QStringLiteral("~B")));
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("everyday_stacked"));
    // Wide and low for the cards side by side; the first picture was taken at the tall size from
    // SetUp.
    form.SetClientSize(900, 420);
    int changed = 0;
    f->OnDataChanged = [&](ui::TObject*) { ++changed; };
    f->SetHorzLayouts(true);
    f->NextSpeakingButton()->Click();
    // The switch of layout and the click together must report exactly one change.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(f->GetHorizonHeight(900), 266.f); // the word and speaking cards, 112 + 150 + 4
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("everyday_side_by_side"));
}

} // namespace
} // namespace lumora::dictionaries
