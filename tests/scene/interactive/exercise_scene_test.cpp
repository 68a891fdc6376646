// One scene holding an object of every exercise kind and an exercise holder with a series,
// some of them answered: saved to a file and loaded into another scene, every object comes
// back with the same kind, name, property text, record bytes and data, and saving the loaded
// scene again writes the same file.

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "exercises/complex_model.h"
#include "exercises/picture_matcher.h"
#include "exercises/questioner.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/interactive/arranger_object.h"
#include "scene/interactive/checker_object.h"
#include "scene/interactive/connector_object.h"
#include "scene/interactive/exercise_complex.h"
#include "scene/interactive/exercise_holder_object.h"
#include "scene/interactive/filling_object.h"
#include "scene/interactive/list_box_object.h"
#include "scene/interactive/multi_checker_object.h"
#include "scene/interactive/picture_matcher_object.h"
#include "scene/interactive/qa_object.h"
#include "scene/interactive/questioner_object.h"
#include "scene/interactive/support/interactive_stage.h"
#include "scene/interactive/tracker_object.h"
#include "scene/objects/scroll_bar_object.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace lumora::scene {
namespace {

using Kind = exercises::TExerComplexItemType;

// ---- exercise data for learners of English ----

const QString kGapText = QStringLiteral("She #goes# to school every day. (go)\r\n"
                                        "My father #works# in a hospital. (work)\r\n"
                                        "They #play# football on Sundays. (play)");
// Four lines with no marks of any kind: a list box has no answer key, so its data text is just its
// rows.
const QString kWordList = QStringLiteral("teacher\r\nlibrary\r\nbreakfast\r\numbrella");
// The numbers after the backslash give the right position of each line as written: 3,1,2 puts the
// bus line third, waking up first and breakfast second.
const QString kStory = QStringLiteral("I go to school by bus.\r\nI wake up at six o'clock.\r\n"
                                      "I have breakfast with my family.\\3,1,2");
// Each question is followed by the number of its right choice, counted from 1, and then its
// choices, one per line: 2 picks "goes" out of go, goes, going, and 1 picks "play".
const QString kQuiz = QStringLiteral("She ___ to school every day.\\2\\go\r\ngoes\r\ngoing\\"
                                     "They ___ football on Sundays.\\1\\play\r\nplays\r\nplaying\\");
// A leading 1 stands before a true sentence and a leading 2 before a false one. The third line has
// no number at all, so the data also covers a line without a key.
const QString kFacts = QStringLiteral("1\\Hanoi is the capital of Vietnam.\r\n"
                                      "2\\The sun goes round the Earth.\r\n"
                                      "English has twenty-six letters.");
// The first line names the columns, split by tabs. Each later row starts with one digit per
// column: 10 marks "teacher" under Noun and 01 marks "swim" under Verb.
const QString kNounsVerbs = QStringLiteral("Word\tNoun\tVerb\r\n10\\teacher\r\n01\\swim\r\n10\\happiness");
// Left halves, then the key, then right halves. The nth number is the place, counted from 1, of
// the right half that completes the nth left half: 2,3,1 joins "She brushes her teeth" to "after
// every meal."
const QString kHalves = QStringLiteral("She brushes her teeth\r\nWe go to school\r\nThey play football\r\n"
                                       "\\2,3,1\r\n"
                                       "in the park on Sundays.\r\nafter every meal.\r\nby bus every morning.\r\n");

QImage Sheet(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setPen(QColor(0x20, 0x30, 0x40));
    // Lines start at 30 and come every 40 pixels, so a sheet 160 high gets them at 30, 70, 110 and
    // 150. The pattern gives the picture some content beyond one flat colour.
    for (int y = 30; y < h; y += 40)
        p.drawLine(0, y, w, y);
    return image;
}

// A page of gaps typed in, one per row.
QByteArray GapPage()
{
    exercises::TExerComplexModel m(QRectF(0, 0, 300, 160));
    m.SetPicture(Sheet(300, 160, QColor(0xFB, 0xF7, 0xEC)));
    const char* answers[] = {"goes", "play", "doesn't like\\does not like"};
    // The rows start at y = 10, 60 and 110 and are 26 high, so the last one ends at 136, inside
    // the page of 160. The third answer holds two wordings joined by a backslash.
    for (int i = 0; i < 3; ++i)
        m.AddItem(QRect(70, 10 + 50 * i, 110, 26), QString::fromLatin1(answers[i]), Kind::diEdit, 0);
    return m.GetDataBuffer();
}

// Each call wraps the array in a new writer that adds at its end, so fields land in the block in
// the order of the calls.
void P16(QByteArray& b, std::uint16_t v) { base::ByteWriter(b).u16(v); }
void P32(QByteArray& b, std::uint32_t v) { base::ByteWriter(b).u32(v); }

// A classroom picture with three places to find: a tracker block laid out from its header.
QByteArray ClassroomBlock()
{
    base::TDibObject dib;
    // The picture is encoded before the header is written, because the header states its encoded
    // size.
    dib.AssignBitmap(Sheet(200, 300, QColor(250, 248, 236)));
    QByteArray picture;
    dib.SaveDexToBuffer(picture, 100);
    const std::pair<QRect, QString> items[] = {{QRect(10, 10, 80, 40), QStringLiteral("desk")},
                                               {QRect(100, 10, 90, 40), QStringLiteral("board")},
                                               {QRect(10, 200, 80, 40), QStringLiteral("window")}};
    // The records are also built ahead of the header, since the total length stored there counts
    // them.
    QByteArray records;
    for (const auto& [r, text] : items) {
        // QRect::right() and bottom() name the last pixel inside, so 1 is added to store the edge
        // just past it: the desk at (10, 10), 80 x 40, is written as 10, 10, 90, 50.
        for (int v : {r.left(), r.top(), r.right() + 1, r.bottom() + 1})
            P32(records, std::uint32_t(v));
        // The length is in bytes and includes the two-byte terminator written after the
        // characters: "desk" gives 4 * 2 + 2 = 10.
        P16(records, std::uint16_t(text.size() * 2 + 2));
        for (QChar c : text)
            P16(records, c.unicode());
        P16(records, 0);
    }
    QByteArray b;
    P32(b, 0x00EDCFEC);
    // 27 is the size of this header: four 32-bit fields, one byte and five 16-bit fields, 16 + 1 +
    // 10. A field added or removed here must change that number too, or the stated length no
    // longer matches the block.
    P32(b, std::uint32_t(27 + picture.size() + records.size()));
    P32(b, std::uint32_t(picture.size()));
    P32(b, 0);
    b.append(char(0));
    P16(b, 3);
    P16(b, 1);
    P16(b, 0);
    P16(b, 0);
    P16(b, 1);
    // The picture follows the header directly and the records come last, so their start is found
    // from the picture size in the header.
    return b + picture + records;
}

// Animals in a picture: each word is dragged onto its animal.
QByteArray AnimalsBlock()
{
    // Each word is used twice: as the text of a target area at y = 120 and as the text of a button
    // at y = 20 in the same column, x = 20, 120 or 220. The matching texts are what tie a button
    // to its animal; the buttons are given a null image.
    exercises::TExerPicMatchModel model(QRectF(0, 0, 320, 200));
    model.SetPicture(Sheet(320, 200, QColor(0xDD, 0xEE, 0xCC)));
    const char* words[] = {"cat", "dog", "bird"};
    for (int i = 0; i < 3; ++i)
        model.AddItem(QRect(20 + 100 * i, 120, 70, 50), QString::fromLatin1(words[i]), Kind::diSpace, 0);
    for (int i = 0; i < 3; ++i)
        model.AddButton(QImage(), 20 + 100 * i, 20, QString::fromLatin1(words[i]));
    return model.GetPicMatchBuffer();
}

// A town with a numbered button on each place, each a grammar question.
QByteArray TownBlock()
{
    exercises::TExerQuestionerModel model(QRectF(0, 0, 300, 200));
    model.SetPicture(Sheet(300, 200, QColor(0xE8, 0xF0, 0xD8)));
    QImage button(40, 40, QImage::Format_ARGB32);
    button.fill(QColor(0x30, 0x60, 0xC0));
    model.SetQuestionDib(button);
    const char* questions[][2] = {{"She ___ (go) to school every day.", "goes"},
                                  {"They ___ (be) at the park now.", "are"}};
    // A question and its button are added in the same pass, and both carry i + 1, so button "1"
    // goes with the question whose ItemIndex is 1. The model takes ownership of the question item.
    for (int i = 0; i < 2; ++i) {
        auto q = std::make_unique<exercises::TExerQuestionItem>();
        q->ItemIndex = i + 1;
        q->Question = QString::fromUtf8(questions[i][0]);
        q->Answers = QStringList{QString::fromUtf8(questions[i][1])};
        model.Questions().Add(std::move(q));
        model.AddButton(20 + 80 * i, 20, QString::number(i + 1));
    }
    return model.GetQuestionerBuffer();
}

// Gives the characters as 16-bit units in the machine's byte order with a two-byte zero at the
// end: "go" becomes 6 bytes. The bytes are copied, so the result does not depend on the string
// passed in.
QByteArray Utf16(const QString& text)
{
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes + QByteArray(2, '\0');
}

// GetValue answers through three output arguments; only the text is wanted here, and the returned
// value kind is dropped. Use it for codes that are known to read as text.
QString TextValue(const TDGObjBase& object, int code)
{
    double number = 0;
    QString text;
    TDGObjBase* other = nullptr;
    object.GetValue(code, number, text, other);
    return text;
}

// The kinds whose data is not part of their record: it reaches them through "Data" (a data
// block a script hands over) or the exercise holder, so a loaded one waits for its data.
bool DataOutsideRecord(const TDGObjBase& object)
{
    // Every object accepted here is later cast with static_cast to TDGObjCustomComplex, so a kind
    // added to this list must derive from that class.
    return object.FStyle == kComplexKindCode || object.FStyle == kPicMatcherKindCode
        || object.FStyle == kQuestionerKindCode;
}

// What an object's data reads as: the tracker's data block, the answer key of the arranger
// (its lines by their right positions: every load shuffles them anew), the data text of the
// others.
QByteArray DataOf(const TDGObjBase& object)
{
    if (const auto* a = dynamic_cast<const TDGObjArranger*>(&object)) {
        std::vector<std::pair<int, QString>> items;
        for (int i = 0; i < a->Count(); ++i)
            items.emplace_back(a->GetItemDataIndex(i), a->GetItemText(i));
        // Pairs sort by position first and by text second, so the result does not depend on the
        // shuffled order even if two positions were equal.
        std::sort(items.begin(), items.end());
        QStringList key;
        for (const auto& item : items)
            key << item.second;
        return key.join(QLatin1Char('|')).toUtf8();
    }
    if (const auto* t = dynamic_cast<const TDGObjTracker*>(&object))
        return t->GetDataBuffer();
    if (const auto* f = dynamic_cast<const TDGObjFilling*>(&object))
        return f->DataText().toUtf8();
    // Objects without a branch of their own end up here, the scroll bar included, so an empty
    // result is normal for something that is not an exercise.
    return TextValue(object, pcDataText).toUtf8();
}

// A file that can't be opened reads as empty, and two such files would compare equal. Assert that
// the saving worked before comparing, as the test does.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Holds the steps of the test, which must run in order: Build fills the scene, Play starts it, and
// AnswerSome then works on objects it looks up by the names Build gave them.
class ExerciseSceneTest : public test::InteractiveStage {
protected:
    // Name, position and size are set before the object is handed to the scene. Ownership goes
    // with it, so the returned pointer is only borrowed and must not be deleted.
    template <class K>
    K* Place(const char* name, float x, float y, int w, int h)
    {
        auto object = std::make_unique<K>();
        object->FName = QString::fromLatin1(name);
        object->SetPosition(x, y);
        object->SetSize(w, h);
        return Add(std::move(object));
    }
    void Tap(const TDGObjExercise& ex, QPointF content)
    {
        // Turns a point of the exercise's content into a scene point by taking off the scrolled
        // origin and adding the object's position. With origin (0, 10) and the object at (0, 500),
        // content point (50, 30) is tapped at (50, 520).
        const QPointF p = content - ex.Origin() + QPointF(ex.Fx, ex.Fy);
        TMouseGestureInfo tap;
        tap.JustTapped = true;
        scene().MouseMove(float(p.x()), float(p.y()));
        scene().MouseDown(float(p.x()), float(p.y()));
        scene().MouseUp(tap, float(p.x()), float(p.y()));
        // One frame runs after the release, so that the scene has handled the tap before the
        // caller goes on.
        Frames(1);
    }

    // Every kind with its data, side by side within 1120 x 940 pixels.
    void Build()
    {
        // The page comes from a separate model's buffer, so the object gets it as finished bytes,
        // the same form in which its data is compared later.
        Place<TDGObjComplex>("Gaps", 0, 0, 300, 160)->SetDataBuffer(GapPage());
        auto* tracker = Place<TDGObjTracker>("Classroom", 320, 0, 200, 150);
        EXPECT_TRUE(tracker->SetDataBuffer(ClassroomBlock()));
        Place<TDGObjFilling>("Verbs", 540, 0, 400, 160)->SetDataText(kGapText);
        Place<TDGObjListBox>("Words", 0, 180, 200, 160)->SetValue(pcDataText, 0, kWordList, nullptr);
        auto* arranger = Place<TDGObjArranger>("Story", 220, 180, 300, 160);
        // The seed must be set before the text, because taking the text shuffles the lines; this
        // way the shuffle is the same on every run.
        arranger->ArrangerModel()->SetSeed(7);
        arranger->SetValue(pcDataText, 0, kStory, nullptr);
        Place<TDGObjExerQA>("Quiz", 540, 180, 420, 300)->SetDataText(kQuiz);
        Place<TDGObjChecker>("Facts", 0, 500, 360, 200)->SetDataText(kFacts);
        Place<TDGObjMultiChecker>("Nouns", 380, 500, 360, 200)->SetDataText(kNounsVerbs);
        Place<TDGObjConnector>("Halves", 0, 720, 460, 200)->SetDataText(kHalves);
        auto* matcher = Place<TDGObjPicMatcher>("Animals", 480, 720, 320, 200);
        // The block is first registered with the scene's object manager, and the object receives
        // only the number returned for it. This is the route a script takes, and the last part of
        // the test repeats it.
        matcher->SetValue(pcData, scene().ObjectManager().AddDataFromBuffer(AnimalsBlock()), QString(), nullptr);
        auto* questioner = Place<TDGObjQuestioner>("Town", 760, 500, 300, 200);
        questioner->SetValue(pcData, scene().ObjectManager().AddDataFromBuffer(TownBlock()), QString(), nullptr);

        // The bar stands two pixels right of the quiz, whose right edge is 540 + 420 = 960, and
        // has the same top and height. The quiz refers to it by name, which is what has to survive
        // the save.
        Place<TDGObjScrollbar>("QuizBar", 962, 180, 12, 300);
        static_cast<TDGObjExerQA*>(scene().GetObjectName(u"Quiz"))->SetScrollbarName(QStringLiteral("QuizBar"));

        holder = Place<TDGObjExerHolder>("Lesson", 820, 720, 300, 200);
        holder->SetPropText(QStringLiteral("Multiple"), QStringLiteral("1"));
        // The first argument must suit the data: 1 goes with the gap text, 3 with the marked facts
        // and 2 with the quiz. A null result means the exercise was not added.
        EXPECT_NE(holder->AddExercise(1, Utf16(QStringLiteral("He #doesn't like# coffee. (not like)")), 0, nullptr),
                  nullptr);
        EXPECT_NE(holder->AddExercise(3, Utf16(kFacts), 0, nullptr), nullptr);
        EXPECT_NE(holder->AddExercise(2, Utf16(kQuiz), 0, nullptr), nullptr);
        holder->ShowExerise(1);

        // Settings off their defaults, so their lines are worth reading back.
        struct Setting {
            const char* object;
            const char* key;
            const char* value;
        };
        // Values are spelled exactly as the objects write them back, since the check below
        // compares text: colours with eight hex digits, fractions with two decimals, as in
        // "13.50".
        const Setting settings[] = {
            {"Gaps", "CheckMode", "1"},          {"Gaps", "AnswerColor", "$00208040"},
            {"Classroom", "FrameRegion", "1"},   {"Classroom", "Color", "$000080FF"},
            {"Verbs", "ExerStyle", "2"},         {"Verbs", "MinHeight", "22"},
            {"Verbs", "LabelColor", "$00FF0000"}, {"Words", "ShowNum", "0"},
            {"Words", "Indent", "6"},            {"Words", "Fontname", "Arial"},
            {"Words", "Size", "14"},             {"Words", "Bold", "1"},
            {"Story", "StartNum", "4"},          {"Story", "AutoShuffle", "0"},
            {"Quiz", "StartNumber", "3"},        {"Quiz", "LineColor", "$00C0C0C0"},
            {"Facts", "ThreeStates", "1"},       {"Facts", "BoxSize", "18"},
            {"Nouns", "CheckMode", "0"},         {"Nouns", "HFontsize", "13.50"},
            {"Nouns", "HFontBold", "1"},         {"Halves", "Italic", "1"},
            {"Animals", "ShowText", "0"},        {"Animals", "ButtonColor", "$0000A0FF"},
            {"Town", "HighColor", "$0000FFFF"},  {"Town", "Angle", "3.50"},
            {"Lesson", "MinHeight", "40"},       {"Lesson", "AnswerColor", "$00008000"},
        };
        for (const Setting& s : settings) {
            TDGObjBase* object = scene().GetObjectName(QString::fromLatin1(s.object));
            // ASSERT_NE returns from Build only, not from the test that called it, so a missing
            // object leaves the rest of the table unapplied and the failure names it.
            ASSERT_NE(object, nullptr) << s.object;
            object->SetPropText(QString::fromLatin1(s.key), QString::fromLatin1(s.value));
            // The carriage returns on both sides pin the whole line: "Size:14" cannot be found
            // inside "BoxSize:14", nor "StartNum:4" inside "StartNum:40".
            EXPECT_TRUE(object->GetPropsText().contains(QStringLiteral("\r%1:%2\r").arg(s.key, s.value)))
                << s.object << ' ' << s.key;
        }
    }

    // Some answers through the scene's input, so what is saved is a scene in use.
    void AnswerSome()
    {
        auto* facts = static_cast<TDGObjChecker*>(scene().GetObjectName(u"Facts"));
        // Button areas are in content coordinates, which is what Tap expects. They come from the
        // model's layout, so the taps follow it if sizes or fonts change.
        Tap(*facts, facts->Checker().Item(0).ButtonRng.center());
        Tap(*facts, facts->Checker().Item(1).ButtonRng.center());
        auto* nouns = static_cast<TDGObjMultiChecker*>(scene().GetObjectName(u"Nouns"));
        Tap(*nouns, nouns->MultiCheck().CellRect(0, 0).center());
        auto* quiz = static_cast<TDGObjExerQA*>(scene().GetObjectName(u"Quiz"));
        // Index 1 is the second choice, as this list counts from 0 while the number in the quiz
        // text counts from 1.
        Tap(*quiz, quiz->GetItem(0)->Answers[1].Region.center());
        auto* story = static_cast<TDGObjArranger*>(scene().GetObjectName(u"Story"));
        story->SetValue(pcItemIndex, 1, {}, nullptr);
        facts->SetValue(pcStatus, 0, QStringLiteral("Done"), nullptr);
        Frames(2);
        // These checks prove that the taps landed. Without them a missed tap would leave an
        // untouched scene, and the comparison after loading would still pass.
        EXPECT_NE(facts->Checker().Item(0).Status, 0);
        EXPECT_EQ(facts->GetExerciseStatus(), QStringLiteral("Done"));
        EXPECT_NE(nouns->MultiCheck().Row(0).Status[0], 0);
    }

    // Null until Build has run. The scene owns the object; this is only a borrowed pointer for the
    // test.
    TDGObjExerHolder* holder = nullptr;
};

TEST_F(ExerciseSceneTest, EveryExerciseKindSavesAndLoadsUnchanged)
{
    Build();
    Play();
    Frames(1);
    AnswerSome();
    EXPECT_EQ(holder->Count(), 3);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("lesson.scn"));
    ASSERT_TRUE(scene().SaveToFile(first));

    TDGScene loaded;
    ASSERT_TRUE(loaded.LoadFromFile(first));
    // The loops below walk both scenes by one index, so the counts must agree before any object is
    // compared with its partner.
    ASSERT_EQ(loaded.ObjectCount(), scene().ObjectCount());
    // Each of these codes must turn up at least once, so an object dropped from Build fails here
    // instead of silently shrinking what the loops below compare.
    const int kinds[] = {47, 34, 48, 39, 49, 50, 51, 52, 53, 54, 55, 56};
    for (int kind : kinds) {
        int found = 0;
        for (int i = 0; i < scene().ObjectCount(); ++i)
            found += scene().GetObject(i)->FStyle == kind;
        EXPECT_GE(found, 1) << kind;
    }
    for (int i = 0; i < scene().ObjectCount(); ++i) {
        const TDGObjBase* saved = scene().GetObject(i);
        const TDGObjBase* back = loaded.GetObject(i);
        ASSERT_NE(back, nullptr) << i;
        // Adds the object's name to every failure in this pass, since the checks themselves show
        // only values.
        SCOPED_TRACE(saved->FName.toStdString());
        EXPECT_EQ(back->FStyle, saved->FStyle);
        EXPECT_EQ(back->FName, saved->FName);
        EXPECT_EQ(back->GetPropsText(), saved->GetPropsText());
        QByteArray a, b;
        ASSERT_TRUE(saved->Write(a));
        ASSERT_TRUE(back->Write(b));
        EXPECT_EQ(b, a);
        // A loaded object of these kinds has no data yet, so comparing it now would fail. It is
        // compared further down, once its block has been handed over.
        if (DataOutsideRecord(*saved))
            continue;
        EXPECT_EQ(DataOf(*back), DataOf(*saved));
        // Two empty texts would compare equal, so an exercise must also have data to lose. Objects
        // that are not exercises are exempt.
        EXPECT_FALSE(dynamic_cast<const TDGObjExercise*>(saved) && DataOf(*saved).isEmpty());
    }

    // The file's header holds a digest of its name: the second save has the same name in a
    // folder of its own.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("again")));
    const QString second = dir.filePath(QStringLiteral("again/lesson.scn"));
    ASSERT_TRUE(loaded.SaveToFile(second));
    // The second save happens before any block is handed to the loaded scene, so equal files also
    // show that an object still waiting for its block is stored just like one that has it.
    EXPECT_EQ(FileBytes(second), FileBytes(first));

    // The block kinds read, from the same data handed to them again, what they held.
    for (int i = 0; i < scene().ObjectCount(); ++i) {
        const TDGObjBase* saved = scene().GetObject(i);
        if (!DataOutsideRecord(*saved))
            continue;
        SCOPED_TRACE(saved->FName.toStdString());
        // The block is read from the saved object as it stands after play, not built again, so it
        // is the state in use that has to come back.
        const QByteArray block = static_cast<const TDGObjCustomComplex*>(saved)->GetDataBuffer();
        auto* back = static_cast<TDGObjCustomComplex*>(loaded.GetObject(i));
        // The block is registered with the loaded scene's own object manager, because the object
        // that takes the number belongs to that scene.
        back->SetValue(pcData, loaded.ObjectManager().AddDataFromBuffer(block), QString(), nullptr);
        EXPECT_EQ(back->GetDataBuffer(), block);
    }

    // The loaded scene plays and draws.
    loaded.SetDesigning(false);
    // BeforePlay comes after designing is switched off and before playing is switched on; the
    // scroll bar checks below rely on this preparation having run.
    loaded.BeforePlay();
    loaded.SetPlaying(true);
    auto* quiz = dynamic_cast<TDGObjExerQA*>(loaded.GetObjectName(u"Quiz"));
    ASSERT_NE(quiz, nullptr);
    // The bar must be the loaded scene's own object. This check alone would pass if both sides
    // were null, which the next one rules out.
    EXPECT_EQ(quiz->Scrollbar(), loaded.GetObjectName(u"QuizBar"));
    EXPECT_NE(quiz->Scrollbar(), nullptr);
    // Large enough for the layout from Build, whose rightmost object ends at 820 + 300 = 1120. The
    // canvas draws straight into this image, so it must outlive the canvas.
    QImage shot(1140, 940, QImage::Format_ARGB32_Premultiplied);
    shot.fill(0xFFFFFFFFu);
    auto canvas = base::TDGDibContext::CreateFrom(&shot);
    for (int i = 0; i < 3; ++i)
        loaded.DoAction(canvas.get());
    canvas->BeginScene();
    for (int i = 0; i < loaded.ObjectCount(); ++i)
        if (loaded.GetObject(i)->GetObjectVisible())
            loaded.GetObject(i)->Draw(*canvas);
    // Drawing has to be closed before the pixels are saved and counted.
    canvas->EndScene();
    lumora::test::SaveTestOutput(shot, QStringLiteral("exercise_scene_loaded"));
    // Looks at every fourth pixel both ways, 285 x 235 = 66975 samples, and asks for more than 200
    // darker than grey level 200. An empty white page has none, while small changes in drawing do
    // not matter.
    int inked = 0;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            inked += qGray(shot.pixel(x, y)) < 200;
    EXPECT_GT(inked, 200);
}

} // namespace
} // namespace lumora::scene
