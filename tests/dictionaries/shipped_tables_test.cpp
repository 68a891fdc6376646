// Over the shipped dictionaries (skipped when the build has not made them): common inflected
// forms, typed as a learner types them, find their head word, and an archive built the way the
// data tools build one opens through the data module with its key order.

#include "dictionaries/module/dict_manager.h"

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "database/table_component.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

namespace lumora::dictionaries {
namespace {

// Typed form -> head word. Only forms whose earlier rules give no common English word.
const char* const kInflected[][2] = {
    {"cats", "cat"}, {"dogs", "dog"}, {"books", "book"}, {"girls", "girl"}, {"boys", "boy"},
    {"days", "day"}, {"years", "year"}, {"friends", "friend"}, {"schools", "school"}, {"trees", "tree"},
    {"birds", "bird"}, {"hands", "hand"}, {"eyes", "eye"}, {"rooms", "room"}, {"doors", "door"},
    {"horses", "horse"}, {"houses", "house"}, {"mothers", "mother"}, {"fathers", "father"}, {"sisters", "sister"},
    {"brothers", "brother"}, {"phones", "phone"},
    {"windows", "window"}, {"cars", "car"}, {"roads", "road"}, {"animals", "animal"}, {"students", "student"},
    {"teachers", "teacher"}, {"parents", "parent"}, {"apples", "apple"}, {"tables", "table"}, {"chairs", "chair"},
    {"words", "word"}, {"questions", "question"}, {"answers", "answer"}, {"lessons", "lesson"}, {"songs", "song"},
    {"boxes", "box"}, {"watches", "watch"}, {"classes", "class"}, {"buses", "bus"}, {"dishes", "dish"},
    {"churches", "church"}, {"glasses", "glass"}, {"kisses", "kiss"}, {"wishes", "wish"}, {"foxes", "fox"},
    {"cities", "city"}, {"countries", "country"}, {"families", "family"}, {"babies", "baby"}, {"stories", "story"},
    {"parties", "party"}, {"ladies", "lady"}, {"studies", "study"}, {"flies", "fly"}, {"tries", "try"},
    {"quickly", "quick"}, {"slowly", "slow"}, {"quietly", "quiet"}, {"badly", "bad"}, {"sadly", "sad"},
    {"kindly", "kind"}, {"loudly", "loud"}, {"softly", "soft"}, {"clearly", "clear"}, {"nearly", "near"},
    {"making", "make"}, {"taking", "take"}, {"coming", "come"}, {"writing", "write"}, {"driving", "drive"},
    {"giving", "give"}, {"living", "live"}, {"moving", "move"}, {"using", "use"}, {"closing", "close"},
    {"hoping", "hope"}, {"dancing", "dance"}, {"smiling", "smile"}, {"leaving", "leave"}, {"changing", "change"},
    {"going", "go"}, {"doing", "do"}, {"playing", "play"}, {"reading", "read"}, {"eating", "eat"},
    {"walking", "walk"}, {"talking", "talk"}, {"looking", "look"}, {"working", "work"}, {"helping", "help"},
    {"learning", "learn"}, {"speaking", "speak"}, {"sleeping", "sleep"}, {"teaching", "teach"}, {"thinking", "think"},
    {"running", "run"}, {"swimming", "swim"}, {"sitting", "sit"}, {"getting", "get"}, {"stopping", "stop"},
    {"cutting", "cut"}, {"shopping", "shop"}, {"planning", "plan"}, {"beginning", "begin"}, {"putting", "put"},
    {"liked", "like"}, {"lived", "live"}, {"loved", "love"}, {"used", "use"}, {"closed", "close"},
    {"moved", "move"}, {"danced", "dance"}, {"changed", "change"}, {"arrived", "arrive"}, {"decided", "decide"},
    {"walked", "walk"}, {"talked", "talk"}, {"looked", "look"}, {"worked", "work"}, {"helped", "help"},
    {"played", "play"}, {"wanted", "want"}, {"needed", "need"}, {"asked", "ask"}, {"opened", "open"},
    {"started", "start"}, {"finished", "finish"}, {"visited", "visit"}, {"answered", "answer"}, {"listened", "listen"},
    {"tried", "try"}, {"cried", "cry"}, {"studied", "study"}, {"carried", "carry"}, {"worried", "worry"},
    {"stopped", "stop"}, {"planned", "plan"}, {"dropped", "drop"}, {"shopped", "shop"}, {"stepped", "step"},
    {"taller", "tall"}, {"smaller", "small"}, {"older", "old"}, {"longer", "long"}, {"cheaper", "cheap"},
    {"colder", "cold"}, {"faster", "fast"}, {"higher", "high"}, {"richer", "rich"}, {"kinder", "kind"},
    {"larger", "large"}, {"nicer", "nice"}, {"safer", "safe"}, {"wider", "wide"}, {"later", "late"},
    {"bigger", "big"}, {"hotter", "hot"}, {"thinner", "thin"}, {"fatter", "fat"}, {"wetter", "wet"},
    {"happier", "happy"}, {"easier", "easy"}, {"prettier", "pretty"}, {"heavier", "heavy"}, {"funnier", "funny"},
    {"tallest", "tall"}, {"smallest", "small"}, {"oldest", "old"}, {"longest", "long"}, {"cheapest", "cheap"},
    {"coldest", "cold"}, {"fastest", "fast"}, {"highest", "high"}, {"richest", "rich"}, {"youngest", "young"},
    {"largest", "large"}, {"nicest", "nice"}, {"safest", "safe"}, {"widest", "wide"}, {"latest", "late"},
    {"biggest", "big"}, {"hottest", "hot"}, {"thinnest", "thin"}, {"fattest", "fat"}, {"saddest", "sad"},
    {"happiest", "happy"}, {"easiest", "easy"}, {"prettiest", "pretty"}, {"heaviest", "heavy"}, {"funniest", "funny"},
    {"happily", "happy"}, {"easily", "easy"}, {"angrily", "angry"}, {"busily", "busy"}, {"luckily", "lucky"},
    {"Cats'", "cat"}, {"Teacher's", "teacher"}, {"  Books ", "book"}, {"RUNNING", "run"}, {"Walked.", "walk"},
};

// An unset variable gives an empty string, which the test below takes as a reason to skip.
QString programData()
{
    return qEnvironmentVariable("LUMORA_PROGRAM_DATA");
}

// Searches each typed form and gathers the misses in a list instead of stopping at the first, so
// that one run names every form that fails and what was found in its place.
TEST(DictShipped, CommonInflectedFormsFindTheirHeadWord)
{
    const QString dir = programData();
    // The empty folder is tested first: joined with u'/' it would otherwise give a path in the
    // root folder.
    if (dir.isEmpty() || !QFileInfo::exists(dir + u'/' + kEVDicFileName))
        GTEST_SKIP() << "the build has not made " << kEVDicFileName.toStdString();
    TDictManager m;
    m.Open(dir, QString());
    ASSERT_TRUE(m.EVDic()->Active());
    // Guards the word list itself: a list cut short by mistake would let the loop pass with little
    // checked.
    EXPECT_GE(std::size(kInflected), 200u);
    QStringList missed;
    for (const auto& row : kInflected) {
        const QString typed = QString::fromLatin1(row[0]);
        const QString head = QString::fromLatin1(row[1]);
        // The search also moves EVDic() to the record it returns, which is why Word() can be read
        // straight after it. Zero or less means that nothing was found.
        const int rec = m.Search().SearchWord(typed);
        bool ok = rec > 0 && m.EVDic()->Word().compare(head, Qt::CaseInsensitive) == 0;
        if (!ok && rec > 0) {
            // A second chance for a hit whose own word is not the head word: FindWordAt may lead
            // from that record to another one, and then the word there must match. This runs only
            // for a positive rec, so no failed search is followed up.
            const int meanings = m.Search().FindWordAt(rec);
            ok = meanings > 0 && m.Search().GetWordAt(meanings).compare(head, Qt::CaseInsensitive) == 0;
        }
        if (!ok)
            missed << typed + u" -> "_qs + (rec > 0 ? m.Search().GetWordAt(rec) : u"(none)"_qs);
    }
    EXPECT_TRUE(missed.isEmpty()) << missed.join(u", "_qs).toStdString();
}

// Builds a small archive in a temporary folder and opens it as the program would. The order
// matters: the fields, then the records, then the index over them, then the archive. The inner
// block closes the work table before the data module opens the folder.
TEST(DictShipped, AnIndexedArchiveOpensThroughTheDataModule)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        auto s = std::make_unique<database::TODFStructure>();
        s->Add(database::ftString, kFieldWord, 40);
        s->Add(database::ftByte, kFieldOrd);
        s->Add(database::ftMemo, kFieldMeanings);
        // Called once after the last Add and before the structure is moved into the file, which
        // owns it from then on.
        s->UpdatePosition();
        database::TODFFile t(dir.filePath(u"src.odf"_qs), std::move(s));
        ASSERT_EQ(t.odfState, 0);
        // The words are appended out of order, so a right answer to SeekNear below must come from
        // the index and not from the record order. Two pairs test the key: "Polish" and "polish"
        // differ only in case, "café" and "cafe au lait" share their first four letters once the
        // accent is folded.
        for (const char16_t* w : {u"run", u"Polish", u"café", u"cafe au lait", u"polish", u"happy"}) {
            t.AppendBlank();
            // The string field holds bytes, so the UTF-16 word is encoded to the ANSI form first;
            // the memo needs just some content.
            t.setFs(kFieldWord, base::EncodeAnsi(QString::fromUtf16(w)));
            t.SaveToMemo(kFieldMeanings, QByteArray("m"), database::mkData);
        }
        // BuildDictionaryIndex reports success with 0, CreateArchive with true, hence the two
        // kinds of check.
        ASSERT_EQ(BuildDictionaryIndex(t, dir.filePath(u"src.idx"_qs)), 0);
        ASSERT_TRUE(t.CreateArchive(dir.filePath(kEVDicFileName)));
    }
    TDictManager m;
    m.Open(dir.path(), QString());
    ASSERT_TRUE(m.EVDic()->Active());
    // Starts at a value the check below does not accept, so the 7 must have been written by the
    // search.
    int style = -1;
    // "running" is not among the six words: the search has to come to "run" by way of the
    // inflected form.
    ASSERT_GT(m.Search().DoSearchDic(u"running"_qs, &style), 0);
    EXPECT_EQ(m.EVDic()->Word(), u"run"_qs);
    EXPECT_EQ(style, 7);
    ASSERT_GT(m.Search().SearchWord(u"happiest"_qs), 0);
    EXPECT_EQ(m.EVDic()->Word(), u"happy"_qs);
    // "caf" is no entry, so the nearest following key is wanted. With the accent folded, "café"
    // counts as "cafe" and comes before the longer "cafe au lait"; in plain byte order é stands
    // after e and "cafe au lait" would come first.
    ASSERT_GT(m.EVDic()->SeekNear(u"caf"_qs), 0);
    EXPECT_EQ(m.EVDic()->Word(), u"café"_qs);
    EXPECT_FALSE(m.EEDic()->Active()); // no English-English table in that folder
    // One past the last record: a number out of range gives 0, not a record.
    EXPECT_EQ(m.Search().FindWordAt(m.EVDic()->RecCount() + 1), 0);

    int replaced = 0;
    m.OnTablesReplaced = [&] { ++replaced; };
    // Rebirth replaces the tables and tells the listener once. Code that kept a table pointer has
    // to fetch it again in that callback; the checks below likewise ask EVDic() anew.
    m.Rebirth();
    EXPECT_EQ(replaced, 1);
    ASSERT_TRUE(m.EVDic()->Active());
    ASSERT_GT(m.Search().SearchWord(u"Polish"_qs), 0);
    // Lowered before the comparison because the table holds both "Polish" and "polish", and either
    // may be the one found.
    EXPECT_EQ(m.EVDic()->Word().toLower(), u"polish"_qs);
}

// Covers the fallback for an index made with plain IndexOn instead of BuildDictionaryIndex. In
// byte order the words run apple, eb, zebra, éa; folded, the last key becomes "ea", which is
// smaller than "zebra", so a binary search over the folded keys could miss words that are there.
TEST(DictShipped, ATableIndexedAnotherWayIsSoughtThroughTheEngine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto s = std::make_unique<database::TODFStructure>();
    s->Add(database::ftString, kFieldWord, 40);
    s->UpdatePosition();
    auto t = std::make_unique<database::TODFFile>(dir.filePath(u"t.odf"_qs), std::move(s));
    ASSERT_EQ(t->odfState, 0);
    // Plain byte order puts "éa" after "zebra"; the dictionary key folds it to "ea" before
    // "eb": the kept keys are not sorted and the engine's seek serves.
    for (const char16_t* w : {u"éa", u"eb", u"zebra", u"apple"}) {
        t->AppendBlank();
        t->setFs(kFieldWord, base::EncodeAnsi(QString::fromUtf16(w)));
    }
    ASSERT_EQ(t->IndexOn(kFieldWord, dir.filePath(u"t.idx"_qs), 0), 0);
    database::TODFObj obj;
    // The file moves into obj here, so t is empty afterwards. The comparers are then installed on
    // obj before the table is built over it, and obj is declared first so that it outlives the
    // table.
    obj.SetODF(std::move(t));
    TODFDictTable::InstallComparers(obj);
    TODFDictTable table(&obj);
    ASSERT_GT(table.Seek(u"apple"_qs), 0);
    EXPECT_EQ(table.Word(), u"apple"_qs);
    ASSERT_GT(table.Seek(u"zebra"_qs), 0);
    EXPECT_EQ(table.Word(), u"zebra"_qs);
    // An exact seek gives 0 for a missing word. It does not settle for "éa", the next key in byte
    // order after "zzz".
    EXPECT_EQ(table.Seek(u"zzz"_qs), 0);
}

} // namespace
} // namespace lumora::dictionaries
