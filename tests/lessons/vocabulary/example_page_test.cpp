// The word-form examples: the blank in a sentence, the examples of an entry, the draw of a
// turn over a small dictionary held in memory, and the page's game (score, flight, sound,
// the next turn) on a form. The shipped dictionary holds enough examples for the game.

#include "lessons/vocabulary/example_page.h"
#include "lessons/vocabulary/example_words.h"

#include "base/imagelist/controls/adv_panel.h"
#include "controls/df_checkbox.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "database/odf_format.h"
#include "database/table_component.h"
#include "dictionaries/core/dict_table.h"
#include "dictionaries/module/entry_panes.h"
#include "dictionaries/core/fake_dict_table.h"
#include "dictionaries/module/dict_manager.h"
#include "dictionaries/module/entry_document.h"
#include "editor/document_view.h"
#include "platform/audio/audio.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "services/data_module.h"
#include "services/sound_player.h"

#include "services/fake_shell.h"
#include "services/sound_fixture.h"
#include "support/test_output.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using namespace lumora;
using namespace lumora::lessons;

// ---- the blank ----

TEST(ExampleWords, TheWordsFormIsBlankedThroughTheStemRules)
{
    // An empty expected text means that no form of the word is found, so the sentence gives no
    // example. A match need not start at a word's beginning: in "Long ago" the "go" of "ago" is
    // cut and "a_____" remains. The cut runs on from the match to the end of the letters, so
    // "studie" found in "studies" takes the final "s" too, while the apostrophe of "cat's" and the
    // comma after "running" stay.
    struct Case {
        const char* word;
        QString sentence, blanked;
    } const cases[] = {
        {"study", u"She studies English every evening."_qs, u"She _____ English every evening."_qs}, // rule 2
        {"leaf", u"The leaves fall in autumn."_qs, u"The _____ fall in autumn."_qs},                  // rule 3
        {"stop", u"The bus stopped near our school."_qs, u"The bus _____ near our school."_qs},     // the word itself
        {"make", u"He is making a cake."_qs, u""_qs},                                                // no rule gives "mak"
        {"write", u"She writes letters."_qs, u"She _____ letters."_qs},
        {"run", u"He is running, fast."_qs, u"He is _____, fast."_qs},
        {"go", u"Long ago we used to go there."_qs, u"Long a_____ we used to go there."_qs},        // inside "ago"
        {"Apple", u"apples are red."_qs, u"_____ are red."_qs},                                      // case ignored
        {"cat", u"The cat's tail is long."_qs, u"The _____'s tail is long."_qs},
        {"dog", u"I have a cat."_qs, u""_qs},
        {"", u"I have a cat."_qs, u""_qs},
        {"go", TidyExampleText(u"it is time to go"_qs), u"It is time to _____."_qs}, // the tidied end stops the scan
        // One-unit lower-casing: "İ" stays one unit, so the cut is where the word is.
        {"big", u"İstanbul is big."_qs, u"İstanbul is _____."_qs},
        {"is", u"İstanbul is big."_qs, u"İstanbul _____ big."_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(BlankWordInExample(QString::fromUtf8(c.word), c.sentence), c.blanked);
    }
}

TEST(ExampleWords, StemRulesAndTidying)
{
    // The stem comes back in lower case. Rule 1 adds "e", rule 2 turns a final "y" into "ie", rule
    // 3 a final "f" into "ve", and rule 4 doubles the last letter.
    EXPECT_EQ(MakeExampleStem(u"Study"_qs, 1, u"x"_qs), u"studye"_qs);
    EXPECT_EQ(MakeExampleStem(u"Study"_qs, 2, u"x"_qs), u"studie"_qs);
    // A rule that does not fit the word's ending gives the word back unchanged.
    EXPECT_EQ(MakeExampleStem(u"cat"_qs, 2, u"x"_qs), u"cat"_qs);
    EXPECT_EQ(MakeExampleStem(u"leaf"_qs, 3, u"x"_qs), u"leave"_qs);
    EXPECT_EQ(MakeExampleStem(u"stop"_qs, 4, u"x"_qs), u"stopp"_qs);
    // Rule 5 is expected to give back the third argument. The rows above pass "x" there, and it
    // leaves no trace in their results.
    EXPECT_EQ(MakeExampleStem(u"stop"_qs, 5, u"stopp"_qs), u"stopp"_qs);

    // Tidying raises the first letter and adds a full stop, unless the text already ends in a mark
    // such as "?" or "!".
    EXPECT_EQ(TidyExampleText(u"hello there"_qs), u"Hello there."_qs);
    EXPECT_EQ(TidyExampleText(u"why not?"_qs), u"Why not?"_qs);
    EXPECT_EQ(TidyExampleText(u"go!"_qs), u"Go!"_qs);
    EXPECT_EQ(TidyExampleText(u"hi"_qs), u"hi."_qs); // shorter than 3: no capital
    // The box's text carries the "~B" mark and may differ in case from the word, but must
    // otherwise match it whole: "polished" is not an answer for "polish".
    EXPECT_TRUE(IsExampleAnswer(u"~BPolish"_qs, u"polish"_qs));
    EXPECT_FALSE(IsExampleAnswer(u"~Bpolished"_qs, u"polish"_qs));
}

// ---- the examples of an entry ----

TEST(ExampleWords, TextEntriesMarkExamplesAsIndentedLines)
{
    // Only the third line has both signs of an example, the two-space indent and the " = ". The
    // fourth has the indent alone and the last has the " = " alone. The colon is dropped from both
    // halves.
    const auto x = TextEntryExamples(u"danh từ\n- con mèo\n  The cat: sleeps. = Con mèo: ngủ.\n  no translation\n- x = y"_qs);
    ASSERT_EQ(x.size(), 1u);
    EXPECT_EQ(x[0].Sentence, u"The cat sleeps."_qs);
    EXPECT_EQ(x[0].Translation, u"Con mèo ngủ."_qs);
}

TEST(ExampleWords, DocumentExamplesAreTheParagraphsOfFormatOne)
{
    // A paragraph's format comes with the break that ends it, so the second argument of
    // AppendParaBreakFormat belongs to the text appended before it. The first paragraph ends with
    // format 0 and the last has no break, which leaves two examples. Within a paragraph the text
    // in style 3 is the sentence and the text in style 0 the translation. The dash in style 2 goes
    // into neither, and the second example does without it.
    editor::TDocumentView doc;
    doc.AppendFormatText(u"cat: con mèo"_qs, 0);
    doc.AppendParaBreakFormat(0, 0);
    doc.AppendFormatText(u"The cat: is sleeping"_qs, 3);
    doc.AppendFormatText(u" — "_qs, 2);
    doc.AppendFormatText(u"Con mèo: đang ngủ"_qs, 0);
    doc.AppendParaBreakFormat(0, 1);
    doc.AppendFormatText(u"A cat"_qs, 3);
    doc.AppendFormatText(u"Một con mèo"_qs, 0);
    doc.AppendParaBreakFormat(0, 1);
    doc.AppendFormatText(u"not an example"_qs, 3);
    const auto x = DocumentExamples(doc);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_EQ(x[0].Sentence, u"The cat is sleeping"_qs);
    EXPECT_EQ(x[0].Translation, u"Con mèo đang ngủ"_qs);
    EXPECT_EQ(x[1].Sentence, u"A cat"_qs);
}

// ---- a dictionary in memory ----

constexpr std::int64_t kUsable = kAttrHasExamples;
// The last sound number taken to be in the first pack, so this value plus one asks for a sound of
// another pack.
constexpr std::int64_t kSoundsInFirstPack = 25000;

// The defaults describe a record that has the example bit but no meanings and no sound. Such a
// record can be offered as a wrong choice but cannot supply the sentence of a turn.
struct Entry {
    QString word;
    std::int64_t attributes = kUsable;
    QString meanings;
    std::int64_t sound = 0;
};

// Builds meanings in the shape TextEntryExamples accepts: a heading line, then an indented
// "sentence = translation". With an empty translation nothing follows the " = ", so the line gives
// no example.
QString example(const QString& en, const QString& vi) { return u"- nghĩa\n  "_qs + en + u" = "_qs + vi; }

// The entries in a table held in memory (kept in dictionary order: words given in that order
// keep their record numbers).
dictionaries::test::FakeDictTable makeDict(const std::vector<Entry>& entries)
{
    std::vector<dictionaries::test::FakeRecord> records;
    for (const Entry& e : entries) {
        dictionaries::test::FakeRecord r(e.word, 0, QString(), !e.meanings.isEmpty());
        r.Attributes = e.attributes;
        r.SoundPos = e.sound;
        // An entry without meanings gets no memo at all, in step with the flag passed to its
        // FakeRecord above.
        if (!e.meanings.isEmpty())
            r.Memos.insert(dictionaries::kFieldMeanings, {dictionaries::kMemoUnicodeText, database::Utf16TextBytes(e.meanings)});
        records.push_back(std::move(r));
    }
    return dictionaries::test::FakeDictTable(std::move(records));
}

const QString kCatSentence = u"The black cat is sleeping on the sofa."_qs; // 7 spaces

// The reader given to DrawExampleTurn. It takes no record number, so the table must already stand
// on the record whose meanings are wanted.
std::vector<TExampleText> readText(dictionaries::TDictTable& t)
{
    // The local array keeps the bytes alive while they are read through constData(). Its size is
    // in bytes, and halving it gives the number of UTF-16 units.
    const QByteArray b = t.Memo(dictionaries::kFieldMeanings);
    return TextEntryExamples(database::ReadUtf16Text(b.constData(), b.size() / 2));
}

TEST(ExampleTurn, NoUsableRecordEndsWithoutATurn)
{
    // Each record fails in one way only, so a turn drawn here would show which condition is not
    // being applied. The draw must also come to an end when nothing qualifies.
    dictionaries::test::FakeDictTable dict = makeDict({
        {u"cat"_qs, 0, example(kCatSentence, u"Con mèo đen."_qs)},                             // no example bit
        {u"cat"_qs, kUsable | kAttrExampleSecondary, example(kCatSentence, u"Con mèo."_qs)},  // secondary
        {u"ox"_qs, kUsable, example(u"The ox is pulling the cart up the hill."_qs, u"Bò."_qs)}, // too short a word
        {u"dog"_qs, kUsable, example(u"The dog is barking at night."_qs, u"Con chó sủa."_qs)}, // five spaces
        {u"bird"_qs, kUsable, example(u"A small bird is singing in the tall tree."_qs, u""_qs)}, // no translation
        {u"cow"_qs, kUsable, example(u"My brother keeps three goldfish in a bowl."_qs, u"Anh tôi nuôi cá."_qs)}, // no form
        {u"horse"_qs, kUsable, example(u"We rode along the beach for an hour."_qs, u"Cưỡi ngựa."_qs)},      // none either
    });
    TLessonRandom random(7);
    TExampleTurn turn;
    EXPECT_FALSE(DrawExampleTurn(dict, readText, random, turn));
    EXPECT_TRUE(turn.Choices.isEmpty());
}

TEST(ExampleTurn, OneUsableRecordGivesATurnWithItsWordAlone)
{
    // The dog's sentence would do, but its record lacks the example bit. The bit matters for the
    // wrong choices too: dog is record 1 of 2, within the range other words are drawn from, and
    // still is not offered.
    dictionaries::test::FakeDictTable dict =
        makeDict({{u"dog"_qs, 0, example(u"The dog is barking at the gate now."_qs, u"Con chó."_qs)},
                  {u"cat"_qs, kUsable, example(kCatSentence, u"con mèo đen đang ngủ trên ghế sofa"_qs)}});
    TLessonRandom random(3);
    TExampleTurn turn;
    ASSERT_TRUE(DrawExampleTurn(dict, readText, random, turn));
    EXPECT_EQ(turn.Record, dict.RecordOf(u"cat"_qs));
    EXPECT_EQ(turn.Word, u"cat"_qs);
    EXPECT_EQ(turn.Blanked, u"The black _____ is sleeping on the sofa."_qs);
    // The translation was given without a capital or a full stop, so this also checks that the
    // turn tidies it.
    EXPECT_EQ(turn.Meaning, u"Con mèo đen đang ngủ trên ghế sofa."_qs);
    EXPECT_EQ(turn.Choices, QStringList{u"cat"_qs});
}

TEST(ExampleTurn, HomonymsAndCaseVariantsNeverGiveTwoBoxesOfOneWord)
{
    // Ignoring case, the eight records hold five words. Without zebra four are left, the number of
    // choices expected below whichever record supplies the sentence.
    dictionaries::test::FakeDictTable dict = makeDict({
        {u"bear"_qs, kUsable, example(u"The brown bear lives deep in the forest."_qs, u"Con gấu nâu."_qs)},
        {u"bear"_qs, kUsable, example(u"I cannot bear the noise of the city."_qs, u"Tôi không chịu nổi."_qs)},
        {u"Polish"_qs, kUsable, example(u"She speaks Polish with her old grandmother."_qs, u"Tiếng Ba Lan."_qs)},
        {u"polish"_qs, kUsable, example(u"Please polish your shoes before the party."_qs, u"Đánh bóng giày."_qs)},
        {u"cat"_qs, kUsable, example(kCatSentence, u"Con mèo."_qs)},
        {u"BEAR"_qs, kUsable, u""_qs},
        {u"tree"_qs, kUsable, u""_qs},
        {u"zebra"_qs, kUsable, u""_qs}, // the last record is never another word (drawn from 1..count - 1)
    });
    // One seed could miss a clash by luck, so the draw is repeated with many. The seeds are fixed,
    // so a failure can be repeated from the traced number.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        TLessonRandom random(seed);
        TExampleTurn turn;
        ASSERT_TRUE(DrawExampleTurn(dict, readText, random, turn));
        std::set<QString> seen;
        // The set holds lower-case forms, so insert() reports false for "BEAR" after "bear" as
        // well as for an exact repeat.
        for (const QString& c : turn.Choices)
            EXPECT_TRUE(seen.insert(c.toLower()).second) << c.toStdString();
        EXPECT_EQ(turn.Choices.size(), 4); // bear, polish, cat, tree in some case
        EXPECT_FALSE(turn.Choices.contains(u"zebra"_qs));
        // The draw puts the answer first. DealExampleChoices must therefore run before the words
        // reach the boxes, or the answer's place would give it away.
        EXPECT_EQ(turn.Choices.front(), turn.Word);
        const QStringList dealt = DealExampleChoices(turn.Choices, random);
        // Sets are compared because dealing may change the order but must neither lose a word nor
        // bring in a new one.
        EXPECT_EQ(std::set<QString>(dealt.begin(), dealt.end()), std::set<QString>(turn.Choices.begin(), turn.Choices.end()));
    }
}

TEST(ExampleTurn, TheShippedDictionaryHoldsEnoughExamples)
{
    const QString data = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    if (data.isEmpty() || !QFileInfo::exists(data + u"/EVDic.oda"_qs))
        GTEST_SKIP() << "the build has not made EVDic.oda";
    database::TODFObj odf;
    // The table below keeps a pointer to this object, so it is declared first and destroyed last.
    odf.SetFilename(data + u"/EVDic.oda"_qs);
    odf.SetActive(true);
    ASSERT_TRUE(odf.Active());
    dictionaries::TODFDictTable table(&odf);
    // As the page's view, over the dictionary template the entries are shown through.
    editor::TDocumentView doc;
    const QByteArray entryTemplate = dictionaries::PackTemplate(dictionaries::kEntryTemplateEntry);
    ASSERT_FALSE(entryTemplate.isEmpty());
    dictionaries::UseEntryTemplate(doc, entryTemplate);
    TLessonRandom random(1);
    int usable = 0;
    // Records are numbered from 1. PickExample runs only for those that pass ExampleRecordUsable,
    // and a record counts once however many examples it has.
    for (int r = 1; r <= table.RecCount(); ++r) {
        TExampleTurn turn;
        if (ExampleRecordUsable(table, r) &&
            PickExample(table, r, [&](dictionaries::TDictTable& t) { return EntryExamples(t, doc); }, random, turn))
            ++usable;
    }
    EXPECT_GE(usable, 200);
}

// ---- the page ----

// Records the dictionary look-ups.
struct LookUpShell : services::FakeShell {
    std::vector<QString> looked;
    void SearchEDic(const QString& word, int id, bool inform, bool autoSpeak, bool forceShow) override
    {
        // The id and the three flags are written as digits after the word: "study 0111" is id 0
        // with inform, autoSpeak and forceShow all true.
        looked.push_back(QStringLiteral("%1 %2%3%4%5").arg(word).arg(id).arg(inform).arg(autoSpeak).arg(forceShow));
    }
};

// Holds a page together with all it points to. The page keeps pointers to the form, dict and
// random and a callback into this object, so it must be deleted before any of them goes; the
// destructor does that first.
struct ExamplePage {
    QTemporaryDir home;
    // Read while the members are initialised, before the constructor's body changes HOME.
    QByteArray savedHome = qgetenv("HOME");
    std::unique_ptr<services::TLMDataObj> dm;
    LookUpShell shell;
    ui::TForm form;
    dictionaries::test::FakeDictTable dict;
    TLessonRandom random{11};
    TLMVocExampleFrm* page = nullptr;
    QByteArray sound;
    int soundAsked = 0;

    ExamplePage()
    {
        // HOME must point to the temporary folder before the data module is built, so that the
        // module does not start from the user's own home.
        qputenv("HOME", home.path().toLocal8Bit());
        dm = std::make_unique<services::TLMDataObj>();
        services::SetLumMainFrm(&shell);
        // The kept state is static and outlives each page, so without this reset a test would
        // start with the score and rows of the one before.
        TLMVocExampleFrm::KeptState() = TExamplePageState{};
        form.SetSize(1100, 700);
        // Only "study" has a sentence, so it is the answer of every turn and the tests can
        // foretell the texts. The other words have the example bit alone and serve as wrong
        // choices.
        dict = makeDict({
            {u"study"_qs, kUsable, example(u"She studies English with her friends every evening."_qs, u"Cô ấy học tiếng Anh với bạn bè mỗi tối."_qs)},
            {u"leaf"_qs, kUsable, u""_qs},
            {u"river"_qs, kUsable, u""_qs},
            {u"window"_qs, kUsable, u""_qs},
            {u"happy"_qs, kUsable, u""_qs},
            {u"garden"_qs, kUsable, u""_qs},
            {u"orange"_qs, kUsable, u""_qs},
        });
    }
    ~ExamplePage()
    {
        close();
        services::SetLumMainFrm(nullptr);
        qputenv("HOME", savedHome);
    }
    // Creates the page and replaces its table, random source and sound look-up before Setup(), so
    // that it does not work from the defaults.
    void open()
    {
        page = new TLMVocExampleFrm(&form);
        page->Table = &dict;
        page->Random = &random;
        // Reads the member at each call, so a test can set the sound before an answer and count
        // how often one was asked for.
        page->SoundOf = [this](dictionaries::TDictTable&, int) {
            ++soundAsked;
            return sound;
        };
        page->SetParent(&form);
        page->SetAlign(ui::TAlignLayout::Client);
        page->Setup();
        // The first turn is started by the timer's handler. Calling it directly spares the test
        // the wait.
        page->StartWaitTimer(page->StartWait);
    }
    void close()
    {
        // Deleting a null pointer does nothing, so the destructor may call close() again after a
        // test has done so.
        delete page;
        page = nullptr;
    }
    // Gives the first visible box that holds the answer, or one that does not. Null means there is
    // no such box on show, so the tests use box(true) to ask whether a turn is on the board.
    controls::TDFCheckbox* box(bool right)
    {
        for (controls::TDFCheckbox* b : page->cmdWords)
            if (b->Visible() && IsExampleAnswer(b->Text(), page->CurrentWord) == right)
                return b;
        return nullptr;
    }
    void click(controls::TDFCheckbox* b) { page->cmdWord1Click(b); }
    // Ends the flight of the chosen word without waiting for it. What the page does on landing,
    // such as adding the row and asking for the sound, is done when this returns.
    void land()
    {
        page->aniWordY->Stop();
        page->FloatAnimation1->Stop();
    }
};

TEST(ExamplePageTest, AWrongChoiceCostsTheFirstTryMarkOnly)
{
    ExamplePage f;
    f.open();
    EXPECT_FALSE(f.page->StartWait->Enabled());
    ASSERT_EQ(f.page->CurrentWord, u"study"_qs);
    EXPECT_EQ(f.page->lbExample->Text(), u"~BShe _____ English with her friends every evening."_qs);
    EXPECT_EQ(f.page->lbMeaning->Text(), u"~ICô ấy học tiếng Anh với bạn bè mỗi tối."_qs);
    int shown = 0;
    for (controls::TDFCheckbox* b : f.page->cmdWords)
        shown += b->Visible() ? 1 : 0;
    // The answer and five others. "window" comes last in dictionary order, so it is outside the
    // range that other words are drawn from.
    EXPECT_EQ(shown, 6);
    lumora::test::SaveTestOutput(f.form.PaintToImage(), u"voc_examples_turn"_qs);

    // A wrong click leaves the turn open: the total stays at 0 and only the mark for a first try
    // is lost. The right click that follows closes the turn as 0 of 1.
    f.click(f.box(false));
    EXPECT_FALSE(f.page->CountResult);
    EXPECT_EQ(f.page->TotalExamples, 0);
    f.click(f.box(true));
    EXPECT_EQ(f.page->TotalExamples, 1);
    EXPECT_EQ(f.page->MarkResult, 0);
    EXPECT_EQ(f.page->lbResult->Text(), u"~BResult 0/1"_qs);
    EXPECT_TRUE(f.page->lbWordAni->Visible());
    f.land();
    // No sound: the row is added and the next turn comes at once.
    EXPECT_FALSE(f.page->lbWordAni->Visible());
    ASSERT_EQ(f.page->ListWords->Count(), 1);
    // The row shows the whole sentence, with the word back in place of the blank.
    EXPECT_EQ(f.page->ListWords->GetItem(0), u"~Mstudy~M~/She studies English with her friends every evening."_qs);
    // The sound was asked for once, for the answer just given; showing the next turn asks for
    // none.
    EXPECT_EQ(f.soundAsked, 1);
    EXPECT_TRUE(f.page->CountResult);
    EXPECT_NE(f.box(true), nullptr);

    f.click(f.box(true));
    f.land();
    EXPECT_EQ(f.page->lbResult->Text(), u"~BResult 1/2"_qs);
    lumora::test::SaveTestOutput(f.form.PaintToImage(), u"voc_examples_learned"_qs);
    // A learned sentence looks its word up.
    f.page->ListWordsMouseClicked(1);
    EXPECT_EQ(f.shell.looked, std::vector<QString>{u"study 0111"_qs});

    // The score and the rows stay for the next visit of the run.
    f.close();
    // This is a new page object, so the score and both rows can only come from the kept state.
    f.open();
    EXPECT_EQ(f.page->MarkResult, 1);
    EXPECT_EQ(f.page->TotalExamples, 2);
    EXPECT_EQ(f.page->ListWords->Count(), 2);
    EXPECT_EQ(f.page->ListWords->GetItem(1), u"~Mstudy~M~/She studies English with her friends every evening."_qs);
}

TEST(ExamplePageTest, ASoundThatCannotPlayStartsTheNextTurnAtOnce)
{
    ExamplePage f;
    // Not empty, so the page has something to try to play. As playing never starts, no end of the
    // sound will come, and the next turn must not wait for it.
    f.sound = QByteArray("not a sound at all");
    f.open();
    f.click(f.box(true));
    f.land();
    EXPECT_EQ(f.soundAsked, 1);
    EXPECT_FALSE(f.page->Speaker->Playing());
    EXPECT_NE(f.box(true), nullptr); // the next turn is shown
    EXPECT_TRUE(f.page->CountResult);
}

TEST(ExamplePageTest, TheNextTurnWaitsForTheSoundAndThePageMayGoWhileItPlays)
{
    ExamplePage f;
    std::vector<std::int16_t> v;
    services::testing::tone(v, 22050, 0.5, 8000);
    f.sound = services::testing::makeWav(22050, 1, v);
    f.open();
    f.click(f.box(true));
    f.land();
    ASSERT_TRUE(f.page->Speaker->Playing());
    EXPECT_EQ(f.box(true), nullptr); // waiting for the sound's end
    // Moves the audio clock by hand, up to 10 steps of 100. The limit keeps a sound that never
    // ends from hanging the test.
    for (int i = 0; i < 10 && f.page->Speaker->Playing(); ++i) {
        audio::AdvanceClock(100);
        // The speaker's timer handler is called directly, so it can notice the end of the sound
        // and let the page go on.
        f.page->Speaker->PlayTimerTick();
    }
    EXPECT_NE(f.box(true), nullptr);

    // Freed while the sound of the next answer plays: nothing reaches the page afterwards.
    f.click(f.box(true));
    f.land();
    ASSERT_TRUE(f.page->Speaker->Playing());
    f.close();
    // The clock passes the sound's end and the waiting events are delivered with the page already
    // deleted, so a callback still tied to it would run here.
    audio::AdvanceClock(1000);
    services::testing::pump();
}

TEST(ExamplePageTest, WithoutExamplesThePageSaysSo)
{
    ExamplePage f;
    // Replaces the contents before open(). The only record has a good sentence but no example bit,
    // so no turn can be drawn.
    f.dict = makeDict({{u"cat"_qs, 0, example(kCatSentence, u"Con mèo."_qs)}});
    f.open();
    EXPECT_TRUE(f.page->NoExample());
    EXPECT_EQ(f.page->lbExample->Text(), u"~B"_qs + kNoExampleFound);
    for (controls::TDFCheckbox* b : f.page->cmdWords)
        EXPECT_FALSE(b->Visible());
    // The handler is called on a hidden box to show that without a turn an answer is not counted.
    f.page->cmdWord1Click(f.page->cmdWords[0]);
    EXPECT_EQ(f.page->TotalExamples, 0);
}

TEST(ExamplePageTest, ThePageMayGoDuringTheFlight)
{
    ExamplePage f;
    f.open();
    f.click(f.box(true));
    ASSERT_TRUE(f.page->FloatAnimation1->Running());
    f.close();
    services::testing::pump();
    // The score is kept at the click and not at the landing, so closing the page in mid-flight
    // does not lose it.
    EXPECT_EQ(TLMVocExampleFrm::KeptState().TotalExamples, 1);
}

TEST(ExamplePageTest, TheListOfLearnedSentencesShowsOnlyWhenThereIsRoom)
{
    // Widths on both sides of the point where the list appears. The list grows with the page, and
    // its width is 0 in the rows where it is hidden.
    struct Case {
        float width;
        bool shown;
        float listWidth;
    } const cases[] = {{800, false, 0}, {855, false, 0}, {900, true, 230}, {1100, true, 300}};
    ExamplePage f;
    f.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        f.form.SetSize(c.width, 700);
        // Called directly, so the layout is up to date without waiting for a resize event.
        f.page->FrameResize(f.page);
        EXPECT_EQ(f.page->panLeft->Visible(), c.shown);
        if (c.shown) {
            EXPECT_FLOAT_EQ(f.page->panLeft->Width(), c.listWidth);
        }
        // The board takes the rest of the width.
        EXPECT_FLOAT_EQ(float(f.page->panBoard->Position().x()), (c.shown ? c.listWidth : 0) + 16);
    }
    lumora::test::SaveTestOutput(f.form.PaintToImage(), u"voc_examples_narrow"_qs);
}

TEST(ExamplePageTest, TheAnswersSoundPackIsTheOneOfItsSoundNumber)
{
    const QString data = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    dictionaries::TDictManager dict;
    dict.Open(data, QString(), data + u"/Data"_qs);
    // The test needs the first pack present and the next one absent. Only then does an empty
    // result tell a look-up by sound number from one by record number.
    if (!dict.EVDic()->Active() || !dict.SoundReady(1) || dict.SoundReady(kSoundsInFirstPack + 1))
        GTEST_SKIP() << "the build has not made the dictionary with its first sound pack alone";
    // A record of the shipped table with a sound.
    int rec = 0;
    std::int64_t soundPos = 0;
    // Stops at the first record that has a sound number and whose sound can really be read.
    for (int r = 1; r <= dict.EVDic()->RecCount() && rec == 0; ++r)
        if (dict.EVDic()->Go(r) && dict.EVDic()->Number(dictionaries::kFieldSoundPos) > 0 && !dict.GetSound(r).isEmpty()) {
            rec = r;
            soundPos = dict.EVDic()->Number(dictionaries::kFieldSoundPos);
        }
    ASSERT_GT(rec, 0);
    ExamplePage f;
    f.open();
    ASSERT_EQ(dictionaries::DictManager(), &dict);
    // The fixture replaces SoundOf on its own page, so a second page is made to test the look-up
    // the constructor sets. Declared after the fixture, it is destroyed before the form it belongs
    // to.
    TLMVocExampleFrm defaults(&f.form);
    std::vector<Entry> entries;
    // The numbers are padded to five digits so that dictionary order is number order: "w00002"
    // comes before "w00010", where "w2" would come after "w10". The record wanted therefore keeps
    // the number rec.
    for (int r = 1; r <= rec; ++r)
        entries.push_back({QStringLiteral("w%1").arg(r, 5, 10, QLatin1Char('0')), kUsable, QString(), 0});
    dictionaries::test::FakeDictTable table = makeDict(entries);
    // The record's own number is in the pack that is here, its sound number in one that is not.
    table.Record(rec).SoundPos = kSoundsInFirstPack + 1;
    EXPECT_TRUE(defaults.SoundOf(table, rec).isEmpty());
    // With its real sound number back, the same record gives a sound, so the empty result above
    // was due to the number alone.
    table.Record(rec).SoundPos = soundPos;
    EXPECT_FALSE(defaults.SoundOf(table, rec).isEmpty());
}

} // namespace
