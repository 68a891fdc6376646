// Sound numbers, server paths, pack availability, phonetic glyphs and the look-up history.

#include "dictionaries/core/dict_history.h"
#include "dictionaries/core/dict_phonetics.h"
#include "dictionaries/core/dict_sounds.h"

#include "support/byte_mutator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace lumora::dictionaries {
namespace {

TEST(DictSoundNumbers, PackRecordAndServerPath)
{
    // A pack of 0 marks a number that has no location; its path must then be empty.
    struct Case { std::int64_t n; int pack; int record; const char* path; };
    // Packs 1 to 5 hold 25000 sounds each and the record counts from 1 within its pack: 123456
    // lies in pack 5 as 123456 - 100000 = 23456. Pack 6 takes all the rest, so its records go past
    // 25000 (150001 - 125000 = 25001). The server folder is the number divided by 1000, whatever
    // the pack: 25000 is in pack 1 but in folder 025.
    const Case cases[] = {
        {1, 1, 1, "DicSounds/000/00000001.mp3"},
        {7, 1, 7, "DicSounds/000/00000007.mp3"},
        {25000, 1, 25000, "DicSounds/025/00025000.mp3"},
        {25001, 2, 1, "DicSounds/025/00025001.mp3"},
        {123456, 5, 23456, "DicSounds/123/00123456.mp3"},
        {125000, 5, 25000, "DicSounds/125/00125000.mp3"},
        {125001, 6, 1, "DicSounds/125/00125001.mp3"},
        {130000, 6, 5000, "DicSounds/130/00130000.mp3"},
        {150001, 6, 25001, "DicSounds/150/00150001.mp3"},
        {99999999, 6, int(99999999 - 125000), "DicSounds/99999/99999999.mp3"},
        {0, 0, 0, ""}, {-1, 0, 0, ""}, {100000000, 0, 0, ""}, {-2147483647 - 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const auto loc = SoundLocation(c.n);
        EXPECT_EQ(loc.has_value(), c.pack != 0) << c.n;
        // The check above reports a missing location without ending the test, so the value is read
        // only when there is one.
        if (loc) {
            EXPECT_EQ(loc->Pack, c.pack) << c.n;
            EXPECT_EQ(loc->Record, c.record) << c.n;
        }
        EXPECT_EQ(SoundServerPath(c.n), QString::fromLatin1(c.path)) << c.n;
    }
    // Picture numbers have five digits, so 1 to 99999 is the range; 0 and 100000 fall just outside
    // it and give an empty path.
    EXPECT_EQ(PictureServerPath(42), u"Illustrations/00042.dex"_qs);
    EXPECT_EQ(PictureServerPath(0), QString());
    EXPECT_EQ(PictureServerPath(100000), QString());
    EXPECT_EQ(SoundPackFileName(1), u"EDS01.oda"_qs);
    EXPECT_EQ(SoundPackFileName(6), u"EDS06.oda"_qs);
    // There are six packs; a number beyond them gives an empty name.
    EXPECT_EQ(SoundPackFileName(7), QString());
}

TEST(DictSoundNumbers, ParseSpokenNumber)
{
    // An n of 0 is the answer for text that is not a usable sound number, which works because 0 is
    // not a valid sound either.
    struct Case { const char* text; std::int64_t n; };
    // Blanks around the digits are dropped, but a sign is refused even where the value would fit
    // ("+3"). 99999999 is the largest number SoundLocation accepts; 4294967295 is refused, not cut
    // down to a smaller number.
    const Case cases[] = {{"42", 42}, {" 42 ", 42}, {"0", 0}, {"-5", 0}, {"4294967295", 0}, {"99999999", 99999999},
                          {"12a", 0}, {"", 0}, {"+3", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseSoundNumber(QString::fromLatin1(c.text)), c.n) << c.text;
}

TEST(DictPacks, PresentOnlyAtTheListedSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The text mixes a comment line, both kinds of line end, a line of the wrong shape and a size
    // that is not a number. The carriage return after the first size must not spoil its 10.
    const TPackManifest m = TPackManifest::FromText(
        u"# sizes\nEDS01.oda 10\r\nEDS02.oda 10\nEDS03.oda 10\nEDS04.oda 10\nbroken line here\nEDS05.oda x\n"_qs);
    // An ASSERT inside this lambda leaves the lambda, not the test. The file is closed when the
    // lambda returns, so its full size is on disk before Present looks at it.
    auto write = [&](const char* name, int size) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
    };
    write("EDS01.oda", 10);
    // One byte short and one byte too many: the size must be equal, so a partly downloaded pack
    // does not count as present.
    write("EDS02.oda", 9);
    write("EDS03.oda", 11);
    // A folder that bears a pack's name must not pass for the pack.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"EDS04.oda"_qs));
    EXPECT_TRUE(m.Present(dir.path(), u"EDS01.oda"_qs));
    EXPECT_FALSE(m.Present(dir.path(), u"EDS02.oda"_qs));
    EXPECT_FALSE(m.Present(dir.path(), u"EDS03.oda"_qs));
    EXPECT_FALSE(m.Present(dir.path(), u"EDS04.oda"_qs));
    EXPECT_FALSE(m.Present(dir.path(), u"EDS05.oda"_qs));
    EXPECT_FALSE(m.Present(dir.path(), u"EDS06.oda"_qs));
    EXPECT_EQ(m.ExpectedSize(u"EDS01.oda"_qs), 10);
    // A manifest file that does not exist loads as an empty manifest, and a pack without an entry
    // has the expected size 0.
    EXPECT_EQ(TPackManifest::Load(dir.filePath(u"missing"_qs)).ExpectedSize(u"EDS01.oda"_qs), 0);
}

TEST(DictPacks, DamagedManifestsGiveSizesOrNothing)
{
    const QByteArray good = "# packs\nEDS01.oda 60753993\nEDS02.oda 63759850\nIllustrations.oda 46375335\n";
    // Damaged digits may still form a number, so a wrong size is allowed; what must hold in each
    // round is that no size is negative.
    const int rounds = lumora::test::runCorruption(good, 3000, [](const QByteArray& bytes) {
        const TPackManifest m = TPackManifest::FromText(QString::fromUtf8(bytes));
        for (int k = 1; k <= kSoundPackCount; ++k)
            ASSERT_GE(m.ExpectedSize(SoundPackFileName(k)), 0);
    });
    // Without this count the test would also pass if the harness had run no rounds.
    EXPECT_EQ(rounds, 3000);
    EXPECT_EQ(TPackManifest::FromText(QString::fromUtf8(good)).ExpectedSize(u"EDS02.oda"_qs), 63759850);
}

TEST(DictPhonetics, OldGlyphsRoundTrip)
{
    const QString old = u"AINSTZàâèòùđơ"_qs;
    const QString ipa = ConvertOldPhonetics(old);
    EXPECT_EQ(ipa, u"ɑɪŋʃθʒɒʌɜɔʊʧ\u01DD"_qs);
    EXPECT_EQ(NewToOldPhonetics(ipa), old);
    // The way back accepts more glyphs than the way out produces: both ∫ and U+0283 become S, and
    // both ə and U+01DD become ơ. Such text would not come back unchanged from a round trip. ð has
    // no old letter and stays.
    EXPECT_EQ(NewToOldPhonetics(u"∫ə\u0283\u01DDð"_qs), u"SơSơð"_qs);
    EXPECT_EQ(ConvertOldPhonetics(u"bcx"_qs), u"bcx"_qs);
}

TEST(DictHistory, BoundedBackHistory)
{
    TLMHistory h;
    // The text is filled beforehand to show that RemoveLast clears it when the history is empty,
    // so no stale word is left with the caller.
    QString w = u"junk"_qs;
    EXPECT_EQ(h.RemoveLast(w), 0);
    EXPECT_TRUE(w.isEmpty());
    EXPECT_EQ(h.RemoveFirst(), 0);
    // One item more than the history holds. Adding w51 pushes out w1, so the oldest entry is now
    // the one with data 2.
    for (int i = 1; i <= 51; ++i)
        h.AddItem(QStringLiteral("w%1").arg(i), i);
    EXPECT_EQ(h.Count(), kMaxHistoryItems);
    EXPECT_EQ(h.Item(0).Data, 2);
    // The newest item leaves first, its data as the result and its word through the argument;
    // RemoveFirst takes from the other end.
    EXPECT_EQ(h.RemoveLast(w), 51);
    EXPECT_EQ(w, u"w51"_qs);
    EXPECT_EQ(h.RemoveFirst(), 2);
    h.AddItem(u"again"_qs, 7);
    h.AddItem(u"again"_qs, 7); // kept twice: the view goes back through both
    // 50 items, less one from each end, plus the two just added.
    EXPECT_EQ(h.Count(), 50);
    EXPECT_EQ(h.RemoveLast(w), 7);
    EXPECT_EQ(h.RemoveLast(w), 7);
    EXPECT_EQ(h.RemoveLast(w), 50);
}

} // namespace
} // namespace lumora::dictionaries
