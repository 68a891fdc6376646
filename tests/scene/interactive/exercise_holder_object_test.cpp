/*
 * Tests the holder object, which turns compressed exercise records into child exercises of its
 * scene, shows one of them and passes commands and events between them and the scripts. RawRecord
 * lays out a record, Stored compresses it and AddExerciseEx takes it in; the table fixtures write
 * the same bytes to a memo field and let the holder load them by record number. HolderTest puts
 * stub exercises into the kind registry that note each call in one shared list, while
 * HolderKindsTest uses the program's own kinds. Removed exercises stay alive until the scene has
 * run a frame, so several tests look at them before and after one.
 */
#include "scene/interactive/exercise_holder_object.h"

#include "base/core/general_types.h"
#include "base/core/string_list.h"
#include "controls/exercise_model.h"
#include "controls/list_model.h"
#include "database/memo_text.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "editor/document_view.h"
#include "exercises/arranger.h"
#include "exercises/complex_model.h"
#include "exercises/exercise_record.h"
#include "exercises/questioner.h"
#include "exercises/sentence_list.h"
#include "scene/core/kind_registry.h"
#include "scene/core/property_names.h"
#include "scene/core/script_objects.h"
#include "scene/interactive/arranger_object.h"
#include "scene/interactive/checker_object.h"
#include "scene/interactive/connector_object.h"
#include "scene/interactive/exercise_complex.h"
#include "scene/interactive/exercise_object.h"
#include "scene/interactive/filling_object.h"
#include "scene/interactive/interactive_kinds.h"
#include "scene/interactive/multi_checker_object.h"
#include "scene/interactive/picture_matcher_object.h"
#include "scene/interactive/qa_object.h"
#include "scene/interactive/questioner_object.h"
#include "scene/interactive/tracker_object.h"
#include "scene/objects/database_object.h"
#include "scene/objects/document_object.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/record_kind.h"
#include "scene/objects/scroll_bar_object.h"
#include "support/byte_mutator.h"
#include "support/interactive_stage.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>
#include <memory>

namespace lumora::scene {
namespace {

// ---- stand-in exercises: they record the holder's calls ----

class StubModel : public controls::TExerciseModel {
public:
    using controls::TExerciseModel::TExerciseModel;
    // Sets the inherited field directly, so a test can make an exercise count as not editable
    // without loading any data.
    void SetEditable(bool value) { FEditable = value; }
    void SetState(controls::TExerciseState state) { FState = state; }
};

// One list for all stubs, so it shows the order of calls across exercises too. It outlives a
// single test, which is why SetUp empties it.
QStringList& Calls()
{
    static QStringList calls;
    return calls;
}

class StubExercise : public TDGObjExercise {
public:
    // The style is set before InitModel. InitModel reaches the CreateModel below because this
    // constructor is already running; the same call from the base constructor could not reach an
    // override.
    explicit StubExercise(int code)
    {
        FStyle = std::uint8_t(code);
        InitModel();
    }
    std::unique_ptr<controls::TExerciseModel> CreateModel() override
    {
        return std::make_unique<StubModel>(QRectF(0, 0, FWidth, FHeight));
    }
    // The cast holds because CreateModel here makes nothing but StubModel.
    StubModel& Stub() const { return *static_cast<StubModel*>(Model()); }
    // Notes the call, sets the state and tells the host before it returns the mark, so a macro run
    // by the change sees the exercise as done while the holder still waits for the mark.
    float Done() override
    {
        Calls() << QStringLiteral("done %1").arg(FName);
        Stub().SetState(controls::TExerciseState::esDone);
        DoChanged();
        return FStubMark;
    }
    void Answer() override
    {
        Calls() << QStringLiteral("answer %1").arg(FName);
        Stub().SetState(controls::TExerciseState::esAnswered);
        DoChanged();
    }
    // A hint only leaves its note. It changes no state and tells the host nothing.
    void Hint() override { Calls() << QStringLiteral("hint %1").arg(FName); }
    void ReDo() override
    {
        // The state stays as it was; only the call and the notification count here.
        Calls() << QStringLiteral("redo %1").arg(FName);
        DoChanged();
    }
    bool CanHint() const override { return true; }
    bool CanDone() const override { return true; }
    // Only the host's notification: the stand-in has no macro of its own.
    void DoChanged() override
    {
        if (FOnChanged)
            FOnChanged(*this);
    }
    // Null stands for an exercise without sentences, which is what the stubs are until a test adds
    // some.
    const controls::TSentenceList* GetSentences() const override { return FSentences.Count() ? &FSentences : nullptr; }

    // What Done returns. Tests that need a certain mean set it for each exercise.
    float FStubMark = 0.5f;
    controls::TSentenceList FSentences;
};

// The registry entry is made from a type, not from an object, so each code needs its own type that
// can be built without arguments.
template <int Code>
class StubKind : public StubExercise {
public:
    StubKind() : StubExercise(Code) {}
};

// The scene kind codes of the ten holder kinds.
constexpr int kKindCodes[] = {48, 50, 51, 49, 53, 52, 47, 34, 55, 54};

void RegisterStubKinds()
{
    // These lines follow the order of the holder's kinds 1 to 10, as kKindCodes does. Each code
    // stands twice, in the type and in the entry, and the two must agree because the first becomes
    // the FStyle of the object.
    Kinds().add(48, RecordKindInfo<StubKind<48>>(48));
    Kinds().add(50, RecordKindInfo<StubKind<50>>(50));
    Kinds().add(51, RecordKindInfo<StubKind<51>>(51));
    Kinds().add(49, RecordKindInfo<StubKind<49>>(49));
    Kinds().add(53, RecordKindInfo<StubKind<53>>(53));
    Kinds().add(52, RecordKindInfo<StubKind<52>>(52));
    Kinds().add(47, RecordKindInfo<StubKind<47>>(47));
    Kinds().add(34, RecordKindInfo<StubKind<34>>(34));
    Kinds().add(55, RecordKindInfo<StubKind<55>>(55));
    Kinds().add(54, RecordKindInfo<StubKind<54>>(54));
}

void RegisterRealKinds()
{
    RegisterSceneObjectKinds();
    RegisterSceneInteractiveKinds();
}

// ---- records ----

// The inflated record laid out by hand: 21 reserved bytes, kind, style word, data size,
// request size, request type, template flag, data, request.
QByteArray RawRecord(int kind, std::uint32_t style, const QByteArray& data, const QByteArray& request = {},
                     std::uint8_t requestType = 0, bool useTemplate = false)
{
    // The header takes 36 bytes: 21 reserved, 1 for the kind, three numbers of 4 and 2 single
    // bytes. The data starts at 36 and the request right after it, so 68 bytes of data put the
    // request at 104.
    QByteArray bytes(36, '\0');
    bytes[21] = char(kind);
    qToLittleEndian<std::uint32_t>(style, bytes.data() + 22);
    qToLittleEndian<std::uint32_t>(std::uint32_t(data.size()), bytes.data() + 26);
    qToLittleEndian<std::uint32_t>(std::uint32_t(request.size()), bytes.data() + 30);
    bytes[34] = char(requestType);
    bytes[35] = useTemplate ? 1 : 0;
    return bytes + data + request;
}

// The holder takes records in this compressed form. Tests that damage single fields do so before
// this step, or the change would only spoil the compression.
QByteArray Stored(const QByteArray& inflated) { return base::CompressBuffer(inflated); }

// Two bytes for each UTF-16 unit and two zero bytes as the closing NUL, so three letters make 8
// bytes.
QByteArray Utf16(const QString& text)
{
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes + QByteArray(2, '\0');
}

const QString kFillText = QStringLiteral("She ___ (go) to school every day.");

// A request document: one instruction paragraph from the editor's own writer.
QByteArray RequestBlock(const QString& text)
{
    // Uses the editor itself to write the block, so that the holder can read it back as a real
    // document.
    editor::TDocumentView writer(nullptr);
    writer.SetFormatText(QStringLiteral("<f0>%1<e0:0>").arg(text));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    writer.SaveDataToStream(&out);
    return out.data();
}

// Starts from -1, so a code for which GetValue writes no number shows up where 0 is expected.
double Number(const TDGObjBase& object, int code)
{
    double number = -1;
    QString text;
    TDGObjBase* other = nullptr;
    object.GetValue(code, number, text, other);
    return number;
}

QString Text(const TDGObjBase& object, int code)
{
    double number = 0;
    QString text;
    TDGObjBase* other = nullptr;
    object.GetValue(code, number, text, other);
    return text;
}

// A playing scene with a holder "Holder" at (40, 30), 400 x 300, over stand-in exercises.
class HolderTest : public test::InteractiveStage {
protected:
    void SetUp() override
    {
        // The stubs go in before the real kinds, which bring entries for the same codes. The tests
        // depend on the stubs staying in place, since Stub() finds its objects by their class.
        Kinds().clear();
        RegisterStubKinds();
        RegisterRealKinds();
        Calls().clear();
        auto object = std::make_unique<TDGObjExerHolder>();
        object->FName = QStringLiteral("Holder");
        object->Fx = 40;
        object->Fy = 30;
        object->FWidth = 400;
        object->FHeight = 300;
        // The scene owns the holder. The member is only a pointer to it and is stale once a test
        // has deleted the holder.
        holder = Add(std::move(object));
    }
    void TearDown() override
    {
        // The registry is shared by the whole test program. The real kinds are put back here
        // because other fixtures, such as HolderKindsTest, do not register them for themselves.
        Kinds().clear();
        RegisterRealKinds();
    }
    TDGExerciseItem* AddRecord(int kind, const QByteArray& data = Utf16(kFillText), const QByteArray& request = {})
    {
        // A named variable is needed because AddExerciseEx takes the bytes over and leaves the
        // caller's array empty.
        QByteArray stored = Stored(RawRecord(kind, 0, data, request));
        return holder->AddExerciseEx(stored, QStringLiteral("Help %1").arg(kind));
    }
    StubExercise* Stub(int index) const
    {
        // Null for an index without an entry, for an entry whose exercise is gone and for an
        // exercise that is not a stub.
        TDGExerciseItem* item = holder->Item(index);
        return item ? dynamic_cast<StubExercise*>(item->Exercise()) : nullptr;
    }
    void Set(int code, double number, const QString& text = {}) { holder->SetValue(code, number, text, nullptr); }

    TDGObjExerHolder* holder = nullptr;
};

TEST_F(HolderTest, EveryHolderKindMakesItsSceneKindAsAChildAboveTheHolder)
{
    holder->FMultiple = true;
    Play();
    for (int kind = 1; kind <= 10; ++kind) {
        TDGExerciseItem* item = AddRecord(kind);
        ASSERT_NE(item, nullptr) << kind;
        EXPECT_EQ(item->Style, kind);
        EXPECT_EQ(item->HelpText, QStringLiteral("Help %1").arg(kind));
        TDGObjExercise* exercise = item->Exercise();
        ASSERT_NE(exercise, nullptr);
        // The holder's kinds count from 1 and the table from 0, so kind 9 is looked up at index 8
        // and must have scene code 55.
        EXPECT_EQ(exercise->FStyle, kKindCodes[kind - 1]);
        EXPECT_EQ(exercise->FParentName, QStringLiteral("Holder"));
        // The child takes over the holder's place and size.
        EXPECT_EQ(exercise->Fx, 40);
        EXPECT_EQ(exercise->FWidth, 400);
        EXPECT_EQ(exercise->FHeight, 300);
    }
    // Kinds outside 1..10 add nothing.
    EXPECT_EQ(AddRecord(0), nullptr);
    EXPECT_EQ(AddRecord(11), nullptr);
    Frames(1);
    EXPECT_EQ(holder->Count(), 10);
    // Each lies in the scene right above the holder, the latest nearest.
    const auto& list = scene().ObjectList();
    // The holder and its ten exercises.
    ASSERT_EQ(list.size(), 11u);
    EXPECT_EQ(list[0].get(), holder);
    // Each new exercise goes in directly above the holder and pushes the earlier ones up, so item
    // 9 is at index 1 and item 0 at index 10.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list[std::size_t(10 - i)].get(), holder->Item(i)->Exercise());
    // Only the last is shown.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(holder->Item(i)->Visible(), i == 9) << i;
    EXPECT_EQ(Number(*holder, pcIndex), 9);
}

TEST_F(HolderTest, PagingWithAndWithoutASeries)
{
    Play();
    // Without Multiple each record replaces the one held.
    AddRecord(1);
    // Kept as a plain pointer. It may still be read below because no frame has run since the
    // exercise was queued for deletion.
    TDGObjExercise* first = holder->CurrentExercise();
    AddRecord(2);
    EXPECT_EQ(Number(*holder, pcCount), 1);
    EXPECT_EQ(Number(*holder, pcIndex), 0);
    EXPECT_TRUE(first->FWillDeleted);
    // With one exercise held, 5 is out of range and leaves the index at 0.
    Set(pcIndex, 5);
    EXPECT_EQ(Number(*holder, pcIndex), 0);

    Set(pcMultiple, 1);
    // Switching to a series does not empty the holder, so the exercise left from before is removed
    // first and the three new ones get the indexes 0 to 2.
    holder->Clear();
    AddRecord(1);
    AddRecord(3);
    AddRecord(6);
    EXPECT_EQ(Number(*holder, pcIndex), 2);
    struct Case {
        double index;
        int expected;
    };
    // The values 7 and -1 are ignored and leave 1 shown, and asking for 2 twice is harmless. After
    // each step only the exercise at the index may be visible.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{7, 1}, Case{-1, 1}, Case{2, 2}, Case{2, 2}}) {
        Set(pcIndex, c.index);
        EXPECT_EQ(Number(*holder, pcIndex), c.expected) << c.index;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(holder->Item(i)->Visible(), i == c.expected) << c.index << " " << i;
    }
    // Hiding the holder hides the shown exercise.
    holder->SetEnabled(false);
    EXPECT_FALSE(holder->Item(2)->Visible());
}

TEST_F(HolderTest, StatusWordsReachTheShownOrEveryExercise)
{
    holder->FMultiple = true;
    Play();
    AddRecord(1);
    AddRecord(2);
    AddRecord(3);
    // DoneAll takes the mean of the editable exercises, (1.0 + 0.5) / 2 = 0.75. The third would
    // add its default mark of 0.5 if it were counted.
    Stub(0)->FStubMark = 1.0f;
    Stub(1)->FStubMark = 0.5f;
    Stub(2)->Stub().SetEditable(false);
    Set(pcIndex, 1);
    // The holder gives the exercises their names, so the expected calls are built from the names
    // found here.
    const QString one = Stub(1)->FName;
    const QString all0 = Stub(0)->FName, all2 = Stub(2)->FName;
    struct Case {
        const char* word;
        QStringList calls;
        double resultMark;
    };
    // The words match in any case and with spaces around them. The result mark carries over from
    // row to row, so the order of the rows matters: after DoneAll, 0.75 stands because none of the
    // later words gives a mark. AnswerAll and RedoAll also reach the exercise that is not
    // editable.
    const Case cases[] = {
        {"Done", {QStringLiteral("done ") + one}, 0.5},
        {"  dONE ", {QStringLiteral("done ") + one}, 0.5},
        // The mean of the editable ones; the third is not scored.
        {" doneall ", {QStringLiteral("done ") + all0, QStringLiteral("done ") + one}, 0.75},
        {"Answer", {QStringLiteral("answer ") + one}, 0.75},
        {"AnswerAll", {QStringLiteral("answer ") + all0, QStringLiteral("answer ") + one, QStringLiteral("answer ") + all2}, 0.75},
        {"Hint", {QStringLiteral("hint ") + one}, 0.75},
        {"Redo", {QStringLiteral("redo ") + one}, 0.75},
        {"RedoAll", {QStringLiteral("redo ") + all0, QStringLiteral("redo ") + one, QStringLiteral("redo ") + all2}, 0.75},
        {"bogus", {}, 0.75},
    };
    for (const Case& c : cases) {
        Calls().clear();
        Set(pcStatus, 0, QString::fromLatin1(c.word));
        EXPECT_EQ(Calls(), c.calls) << c.word;
        EXPECT_FLOAT_EQ(Number(*holder, pcResultMark), c.resultMark) << c.word;
        // The status is a command and not a stored value, so reading it gives an empty text.
        EXPECT_EQ(Text(*holder, pcStatus), QString()) << c.word;
    }
    // DoneAll left the mark of the last Done alone.
    EXPECT_FLOAT_EQ(holder->FMark, 0.5f);
}

TEST_F(HolderTest, MarksAndQueriesWithoutEditableOrShownExercises)
{
    holder->FMultiple = true;
    Play();
    // Nothing held: every query answers its empty value.
    EXPECT_FLOAT_EQ(holder->Done(), 0.0f);
    EXPECT_FLOAT_EQ(holder->DoneAll(), 0.0f);
    EXPECT_EQ(Number(*holder, pcCanDone), 0);
    EXPECT_EQ(Number(*holder, pcCanAnswer), 0);
    EXPECT_EQ(Number(*holder, pcIsEmpty), 1);
    EXPECT_EQ(Number(*holder, pcItemIndex), -1);
    EXPECT_EQ(Text(*holder, pcHelpText), QString());
    AddRecord(1);
    AddRecord(8);
    // Both exercises are closed to scoring, so DoneAll must not call either of them, as the empty
    // call list confirms.
    Stub(0)->Stub().SetEditable(false);
    Stub(1)->Stub().SetEditable(false);
    // No exercise can be scored: the mean of none is 0, not a division by zero.
    EXPECT_FLOAT_EQ(holder->DoneAll(), 0.0f);
    EXPECT_TRUE(Calls().isEmpty());
    // A tracker is never checked through the holder; the others are.
    EXPECT_EQ(Number(*holder, pcCanDone), 0);
    // The first exercise can be checked although it is not editable. Being editable decides only
    // whether DoneAll counts it.
    Set(pcIndex, 0);
    EXPECT_EQ(Number(*holder, pcCanDone), 1);
    EXPECT_EQ(Text(*holder, pcHelpText), QStringLiteral("Help 1"));
    // Marks run 0..1, so answers are only offered past a mark the holder never reaches.
    Stub(0)->FStubMark = 1.0f;
    // Even the full mark of 1.0 does not open the answers for this kind.
    holder->Done();
    EXPECT_EQ(Number(*holder, pcCanAnswer), 0);
}

TEST_F(HolderTest, AQuestionerMayShowItsAnswersOnlyOnceDone)
{
    Play();
    // Kind 9 follows its state and not its mark: the stub's Done sets esDone, and from then on the
    // answers may be shown.
    AddRecord(9);
    EXPECT_EQ(Number(*holder, pcCanAnswer), 0);
    holder->Done();
    EXPECT_EQ(Number(*holder, pcCanAnswer), 1);
}

TEST_F(HolderTest, DamagedRecordsAddNothingAndRemoveNothing)
{
    Play();
    AddRecord(1);
    // Each case below has to leave this exercise in place, shown and not queued for deletion.
    TDGObjExercise* held = holder->CurrentExercise();
    ASSERT_NE(held, nullptr);
    const QByteArray data = Utf16(kFillText);
    QByteArray hugeData = RawRecord(1, 0, data);
    // Writes a data size far beyond the record over the right one.
    qToLittleEndian<std::uint32_t>(0xFFFFFFFFu, hugeData.data() + 26);
    QByteArray wrap = RawRecord(1, 0, data, QByteArray(4, 'r'));
    // A size chosen to wrap. The 36 bytes of header, 68 of data and 0xFFFFFFF0 of request add up
    // to 88 in 32 bits, which looks as if it fitted the 108 bytes present. The check has to hold
    // without such an overflow.
    qToLittleEndian<std::uint32_t>(0xFFFFFFF0u, wrap.data() + 30);
    QByteArray pastEnd = RawRecord(1, 0, data, QByteArray(4, 'r'));
    // The plain form of the same mistake: 40 bytes are claimed where 4 follow, so the request
    // would end at 144 of 108.
    qToLittleEndian<std::uint32_t>(40, pastEnd.data() + 30);
    // An inflate bomb: past the record reader's cap.
    const QByteArray bomb = Stored(QByteArray(exercises::TExerciseRecord::kMaxRecordSize + 1, '\0'));
    // From a header one byte short, through sizes that do not fit, to bytes that cannot be
    // inflated at all and a record that inflates too far.
    const QByteArray cases[] = {
        Stored(RawRecord(1, 0, data).left(35)),
        Stored(hugeData),
        Stored(wrap),
        Stored(pastEnd),
        QByteArray("not a zlib stream"),
        bomb,
    };
    for (const QByteArray& stored : cases) {
        // The call empties its argument even when it refuses the record, so each case works on a
        // copy.
        QByteArray copy = stored;
        EXPECT_EQ(holder->AddExerciseEx(copy, QString()), nullptr);
        EXPECT_TRUE(copy.isEmpty());
        EXPECT_EQ(holder->Count(), 1);
        EXPECT_EQ(holder->CurrentExercise(), held);
        EXPECT_FALSE(held->FWillDeleted);
    }
    // A whole record of an unknown kind still replaces the held one.
    QByteArray unknown = Stored(RawRecord(12, 0, data));
    EXPECT_EQ(holder->AddExerciseEx(unknown, QString()), nullptr);
    EXPECT_EQ(holder->Count(), 0);
    EXPECT_TRUE(held->FWillDeleted);
}

TEST_F(HolderTest, CorruptedRecordsNeverReadPastTheirBytes)
{
    holder->FMultiple = true;
    Play();
    // The damage hits the compressed bytes first, which mostly tests the inflating. The second run
    // damages the plain record and compresses it afterwards, so the changed bytes reach the code
    // that reads the fields.
    const QByteArray original = Stored(RawRecord(1, 0, Utf16(kFillText), RequestBlock(QStringLiteral("Fill in the gaps."))));
    const int rounds = lumora::test::runCorruption(original, 2000, [&](const QByteArray& bytes) {
        QByteArray copy = bytes;
        holder->AddExerciseEx(copy, QString());
        // Records that still load pile up in the series, so it is emptied now and then to keep it
        // short.
        if (holder->Count() > 20)
            holder->Clear();
    });
    EXPECT_EQ(rounds, 2000);
    // The inflated form too (through the holder's own stored form).
    const QByteArray inflated = RawRecord(7, 0x12345678, QByteArray(40, 'x'), QByteArray(8, 'y'));
    lumora::test::runCorruption(inflated, 2000, [&](const QByteArray& bytes) {
        QByteArray copy = Stored(bytes);
        holder->AddExerciseEx(copy, QString());
        if (holder->Count() > 20)
            holder->Clear();
    });
}

TEST_F(HolderTest, AMacroThatReloadsTheSeriesDuringAWalk)
{
    holder->FMultiple = true;
    // Adding 1 to the record number removes the held series, and this happens inside the
    // notification that the first exercise sends while AnswerAll is still going through them.
    auto macro = Compiled(QStringLiteral("Holder.Recno := Holder.Recno + 1"));
    holder->SetCustomMacro(TDGObjExerHolder::kOnChanged, macro);
    holder->BindMacros();
    Play();
    AddRecord(1);
    AddRecord(2);
    AddRecord(3);
    // Read in advance, because the entry is gone once the command has run.
    const QString first = Stub(0)->FName;
    // The first exercise's change removes every entry; the walk goes on over its snapshot
    // and skips the exercises already queued for deletion.
    Set(pcStatus, 0, QStringLiteral("AnswerAll"));
    EXPECT_EQ(Calls(), QStringList{QStringLiteral("answer ") + first});
    EXPECT_EQ(holder->Count(), 0);
    // With the series empty, a further command and a further scoring must find nothing to do.
    Set(pcStatus, 0, QStringLiteral("RedoAll"));
    EXPECT_FLOAT_EQ(holder->DoneAll(), 0.0f);
    Frames(2);
}

TEST_F(HolderTest, ExercisesDeletedByAScriptOrQueuedByTheHolder)
{
    holder->FMultiple = true;
    Play();
    AddRecord(1);
    AddRecord(2);
    Frames(1);
    // The exercise added last is the one shown, so this is the current entry.
    StubExercise* shown = Stub(1);
    // A script deletes the shown exercise: the holder treats its entry as empty.
    scene().DeleteThis(shown);
    Frames(1);
    // The entry itself stays in the series. Only its exercise reads as null, and each call below
    // has to allow for that.
    EXPECT_EQ(holder->CurrentExercise(), nullptr);
    EXPECT_FLOAT_EQ(holder->Done(), 0.0f);
    EXPECT_FALSE(holder->CanHint());
    holder->SetSoundPos(100);
    Set(pcIndex, 0);
    // Index 1 can still be selected although the exercise behind it has gone.
    Set(pcIndex, 1);
    EXPECT_EQ(Number(*holder, pcIndex), 1);
    // Cleared exercises keep no handler into the holder until the scene frees them.
    StubExercise* left = Stub(0);
    ASSERT_NE(left, nullptr);
    holder->Clear();
    // No frame has run since Clear, so the object is still there to be looked at. Its handler must
    // already be gone, or the call below would run into a holder that had let go of it.
    EXPECT_TRUE(left->FWillDeleted);
    EXPECT_FALSE(bool(left->FOnChanged));
    left->DoChanged();
    Frames(1);
}

TEST_F(HolderTest, DestroyingTheHolderTakesItsExercisesAlong)
{
    auto macro = Compiled(QStringLiteral("Log 1"));
    holder->SetCustomMacro(TDGObjExerHolder::kOnChanged, macro);
    holder->BindMacros();
    Play();
    AddRecord(1);
    Frames(1);
    TDGObjExercise* exercise = holder->CurrentExercise();
    // The raw pointer above is used only while this reference still says that the exercise exists.
    const ObjRef ref(exercise);
    // Deleted by a script: the exercise loses its handler with the holder and goes too.
    const ObjRef self(holder);
    scene().DeleteThis(holder);
    // Empties the log at the point of deletion, so that an entry found at the end could only come
    // from a macro run after it.
    stage.log.clear();
    Frames(1);
    EXPECT_FALSE(self);
    // The exercise may go in the same frame as the holder or in the next. If it is still there, it
    // must have lost its handler, and after the second frame it must be gone in either case.
    if (ref) {
        EXPECT_FALSE(bool(exercise->FOnChanged));
        exercise->DoChanged();
    }
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Log(), QString());
}

TEST_F(HolderTest, FollowingASoundSelectsEachSentenceOnce)
{
    holder->FMultiple = true;
    Play();
    AddRecord(8);
    AddRecord(8);
    // Both exercises get the same two sentences, at 0 to 100 and 101 to 200. The position 150
    // falls into the second one.
    for (int i = 0; i < 2; ++i) {
        controls::TWaveSentence a;
        a.WaveStart = 0;
        a.WaveEnd = 100;
        a.Content = QStringLiteral("Good morning.");
        controls::TWaveSentence b = a;
        b.WaveStart = 101;
        b.WaveEnd = 200;
        b.Content = QStringLiteral("How are you?");
        // The stub hands out this list from GetSentences, which is how the holder gets to the
        // sentences.
        Stub(i)->FSentences.Add(a);
        Stub(i)->FSentences.Add(b);
    }
    Set(pcIndex, 0);
    Set(pcSoundPos, 150);
    ASSERT_NE(holder->CurrentSentence(), nullptr);
    EXPECT_EQ(holder->CurrentSentence()->Content, QStringLiteral("How are you?"));
    // A negative position clears the selection but keeps the sentence followed.
    Set(pcSoundPos, -1);
    EXPECT_EQ(holder->CurrentSentence()->Content, QStringLiteral("How are you?"));
    // Another exercise's sentences start afresh: its second sentence is selected again.
    Set(pcIndex, 1);
    // Paging drops the sentence followed before. Without that, the same position in the next
    // exercise could pass for a sentence already selected.
    EXPECT_EQ(holder->CurrentSentence(), nullptr);
    Set(pcSoundPos, 150);
    ASSERT_NE(holder->CurrentSentence(), nullptr);
    EXPECT_EQ(holder->CurrentSentence()->Content, QStringLiteral("How are you?"));
}

TEST_F(HolderTest, NeverHitWhilePlayingHitInsideItsTurnedFrameOtherwise)
{
    holder->FAngle = 90;
    // The 400 x 300 frame turned about its middle (240, 180) spans x 90..390, y -20..380.
    EXPECT_TRUE(holder->PtInObject(100, 360));
    // This point is inside the unturned frame of x 40..440 and y 30..330 but outside the turned
    // one, just as the point above is the other way round. A test that ignored the angle would
    // fail both.
    EXPECT_FALSE(holder->PtInObject(60, 40));
    // IsSolidAt counts from the holder's own corner: (60, 330) is the scene point (100, 360) from
    // above, and (200, 150) further down is the middle at (240, 180).
    EXPECT_TRUE(holder->IsSolidAt(60, 330));
    Play();
    EXPECT_FALSE(holder->PtInObject(240, 180));
    EXPECT_FALSE(holder->IsSolidAt(200, 150));
}

TEST_F(HolderTest, ScriptSettersKeepTheirRanges)
{
    struct Case {
        int code;
        double value;
        double expected;
    };
    // The lower document height is held between 0 and the upper one, so 500 becomes 300. The skew
    // stops at 89 either way and the scale goes no lower than 1. Halves round to the even number:
    // 12.5 gives 12 and 255.5 gives 256.
    for (const Case& c : {Case{pcMinDocHeight, 500, 300}, Case{pcMinDocHeight, -5, 0}, Case{pcMaxDocHeight, -1, 0},
                          Case{pcSkewDistance, 120, 89}, Case{pcSkewDistance, -95, -89},
                          Case{pcScaleParagraph, 0.5, 1}, Case{pcScaleParagraph, 1.5, 1.5}, Case{pcSize, 12.5, 12},
                          Case{pcFontColor, 255.5, 256}, Case{pcMultiple, 7, 1}}) {
        // Set again for each case, because the case that writes -1 to the upper height leaves it
        // at 0.
        holder->FMaxHeight = 300;
        Set(c.code, c.value);
        EXPECT_DOUBLE_EQ(Number(*holder, c.code), c.expected) << c.code << " " << c.value;
    }
}

TEST_F(HolderTest, PropertyTextReadsBackAsWrittenAndLoadsNothing)
{
    // Values that are not numbers give the setting its default, as the checks show: 40 for
    // MinHeight, 10 for Size, 12 for HFontsize and 80 for Spacing.
    const struct {
        const char* key;
        const char* value;
    } lines[] = {
        {"Multiple", "1"}, {"Document", "Request"}, {"MinHeight", "x"}, {"MaxHeight", "250"}, {"Size", "?"},
        {"FontColor", "$000000FF"}, {"Angle", "12.50"}, {"SkewDis", "120"}, {"HFontsize", "big"},
        {"Spacing", "none"}, {"ODF", "Lessons"}, {"ODFField", "Exercise"}, {"RecNo", "3"}, {"MergeReq", "1"},
    };
    for (const auto& line : lines)
        holder->SetPropText(QString::fromLatin1(line.key), QString::fromLatin1(line.value));
    EXPECT_TRUE(holder->FMultiple);
    EXPECT_EQ(holder->FMinHeight, 40);
    EXPECT_EQ(holder->FMaxHeight, 250);
    EXPECT_EQ(holder->FFontSize, 10);
    EXPECT_EQ(holder->FTextColor, 0xFFu);
    // The text keeps 120 as it stands. The limit of 89 applies when a script sets the value, not
    // when the property is read.
    EXPECT_FLOAT_EQ(holder->FSkewDistance, 120);
    EXPECT_FLOAT_EQ(holder->FHeaderFontSize, 12);
    EXPECT_EQ(holder->FSpace, 80);
    EXPECT_EQ(holder->FRecno, 3);
    // A record number in the property text is only stored. It must not start a load, although the
    // table and the field are named as well.
    EXPECT_FALSE(holder->FNeedLoading);
    const QString text = holder->GetPropsText();
    EXPECT_TRUE(text.contains(QStringLiteral("\rMultiple:1\rDocument:Request\rUseTemplate:0\r")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("ODF:Lessons\rODFField:Exercise\rRecNo:3\rHelpText:\rMergeReq:1\r")));
    // Written and read back through the kind's registry entry.
    QByteArray record;
    ASSERT_TRUE(holder->Write(record));
    base::ByteReader reader(record);
    // Passes over the bytes up to and including the kind code, since the factory starts after
    // them.
    ASSERT_TRUE(reader.skip(3));
    std::unique_ptr<TDGObjBase> copy = Kinds().find(kExerHolderKindCode)->readFactory(scene(), nullptr, reader, 0x00090000);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPropsText(), text);
    EXPECT_EQ(copy->FStyle, kExerHolderKindCode);
    // The same number from a script loads nothing; another one removes the series and loads.
    Set(pcRecno, 3);
    // Both checks come before any frame runs: setting the number only marks the load as needed and
    // reads no table yet.
    EXPECT_FALSE(holder->FNeedLoading);
    Set(pcRecno, 4);
    EXPECT_TRUE(holder->FNeedLoading);
}

TEST_F(HolderTest, AScriptAddsAnExerciseFromADataBlock)
{
    holder->FMultiple = true;
    Play();
    TDGObjectManager& manager = scene().ObjectManager();
    const int kept = manager.AddDataFromBuffer(Stored(RawRecord(2, 0, Utf16(QStringLiteral("Where ___ you from?")))));
    const int damaged = manager.AddDataFromBuffer(QByteArrayLiteral("not a record"));
    // The numbers of the two blocks are filled in here. The first call gives a help text and a
    // closing 0, the second gives the holder and the block alone, so the optional arguments are
    // tested too.
    auto macro = Compiled(QStringLiteral("Log ADDEXERCISE(Holder, %1, \"Đọc kỹ\", 0)\r\nLog ADDEXERCISE(Holder, %2)")
                              .arg(kept)
                              .arg(damaged));
    // Bound to the holder by hand, because the macro is run directly and does not belong to one of
    // its events.
    macro->Bind(scene(), holder);
    scene().RunMacro(holder, ecClick, macro.get());
    // The script function returns 1 for an added exercise and 0 for a refused one, and the log
    // writes numbers with two decimals.
    EXPECT_EQ(Log(), QStringLiteral("1.00 0.00"));
    ASSERT_EQ(holder->Count(), 1);
    EXPECT_EQ(holder->Item(0)->HelpText, QStringLiteral("Đọc kỹ"));
    // The holder took a copy: the kept block is whole, the other one released.
    ASSERT_NE(manager.GetData(kept), nullptr);
    EXPECT_FALSE(manager.GetData(kept)->Bytes().isEmpty());
    EXPECT_EQ(manager.GetData(damaged), nullptr);
    // The same through the holder's own call.
    EXPECT_NE(holder->AddExerciseFromID(kept, QString()), nullptr);
    // An unknown block number returns null and leaves the series alone, so the count below is 2
    // and not 3.
    EXPECT_EQ(holder->AddExerciseFromID(9999, QString()), nullptr);
    EXPECT_EQ(holder->Count(), 2);
}

TEST_F(HolderTest, CustomEventsAndTheirNames)
{
    const char* names[] = {"OnChanged", "OnButonClicked", "OnButtonAttached", "OnQuestion", "OnCreateFont"};
    EXPECT_EQ(holder->GetCustomMacroCount(), 5);
    // Custom events are numbered from 1 and the names in the array from 0. The numbers run to 5,
    // so 6 is refused and has an empty name.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(holder->GetCustomMacroName(i), QString::fromLatin1(names[i - 1]));
        auto macro = Compiled(QStringLiteral("Log 1"));
        EXPECT_TRUE(holder->SetCustomMacro(i, macro));
        EXPECT_NE(holder->GetCustomMacroIndex(i), nullptr);
    }
    EXPECT_EQ(holder->GetCustomMacroPrototype(4),
              QStringLiteral("OnQuestion($Index, $Question, $CurAnswer, $QuesSoundID, $Picture)"));
    auto other = Compiled(QStringLiteral("Log 1"));
    EXPECT_FALSE(holder->SetCustomMacro(6, other));
    EXPECT_EQ(holder->GetCustomMacroName(6), QString());
    EXPECT_EQ(holder->macroUserName, QStringLiteral("OnHotrack"));
    holder->ClearMacros();
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(holder->GetCustomMacroIndex(i), nullptr);
}

TEST_F(HolderTest, ChangesOfHeldExercisesRunOnChanged)
{
    auto macro = Compiled(QStringLiteral("Log \"changed\""));
    holder->SetCustomMacro(TDGObjExerHolder::kOnChanged, macro);
    holder->BindMacros();
    Play();
    AddRecord(1);
    Set(pcStatus, 0, QStringLiteral("Answer"));
    // The whole log is compared, so the macro must have run exactly once for the one answer.
    EXPECT_EQ(Log(), QStringLiteral("changed"));
}

// ---- a database object of the scene ----

// A table file "lessons.odf" in the scene's folder, written with the table engine: a memo
// field "Exercise" holding stored exercise records, a text field "Help" and a memo "Note".
// Record r holds a filling exercise with the help text "Exercise r"; record 4 has no exercise.
class HolderTableTest : public HolderTest {
protected:
    void SetUp() override
    {
        // The holder and the registry come from the base fixture and have to be there before the
        // table is linked to the holder by name.
        HolderTest::SetUp();
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("scene")));
        const QString folder = root.filePath(QStringLiteral("scene"));
        // The scene gets the temporary folder as its own, so the table file lies in the scene's
        // folder as the comment on the fixture says.
        scene().SetPathRoots({QString(), folder, QString()});
        scene().ScenePath = folder + QLatin1Char('/');
        {
            using namespace lumora::database;
            auto s = std::make_unique<TODFStructure>();
            ASSERT_TRUE(s->Add(ftMemo, QStringLiteral("Exercise")));
            ASSERT_TRUE(s->Add(ftString, QStringLiteral("Help"), 40));
            ASSERT_TRUE(s->Add(ftMemo, QStringLiteral("Note")));
            // Called once the fields are all added and before the structure is handed to the
            // table.
            s->UpdatePosition();
            // The table is closed at the end of this inner block, before the scene's database
            // object is made to use the same file.
            TODFFile table(folder + QStringLiteral("/lessons.odf"), std::move(s));
            ASSERT_EQ(table.odfState, 0);
            for (int r = 1; r <= 8; ++r) {
                // The new record becomes the current one, and the calls below write into it.
                ASSERT_TRUE(table.AppendBlank());
                table.SetStringValue(QStringLiteral("Help"), QStringLiteral("Exercise %1").arg(r));
                // Record 4 keeps its help text but has an empty memo, so a load of it must fail on
                // the exercise alone.
                if (r != 4) {
                    const QString text = QStringLiteral("Record %1: She ___ (go) to school every day.").arg(r);
                    ASSERT_EQ(table.SaveToMemo(QStringLiteral("Exercise"), Stored(RawRecord(1, 0, Utf16(text))), mkData), 0);
                }
                if (r == 5) {
                    // The only note in the table, used to read a help text from a memo field
                    // instead of a text field.
                    ASSERT_EQ(table.SaveToMemo(QStringLiteral("Note"), Utf16(QStringLiteral("Đọc kỹ câu hỏi.")), mkUnicode), 0);
                }
            }
            ASSERT_TRUE(table.Flush());
        }
        auto db = std::make_unique<TDGObjODF>();
        db->FName = QStringLiteral("Lessons");
        db->FODFPath = folder;
        db->FFileName = QStringLiteral("lessons.odf");
        Add(std::move(db));
        // The holder finds its table through these names. The link is there once the scene plays.
        holder->FODFName = QStringLiteral("Lessons");
        holder->FFieldname = QStringLiteral("Exercise");
        holder->FHelpname = QStringLiteral("Help");
    }
    // The help text names the record, so this list shows which records were loaded and in what
    // order.
    QStringList HelpTexts() const
    {
        QStringList texts;
        for (int i = 0; i < holder->Count(); ++i)
            texts << holder->Item(i)->HelpText;
        return texts;
    }
    // Removes the folder and the table file when the fixture is destroyed.
    QTemporaryDir root;
};

TEST_F(HolderTableTest, ARecordListLoadsItsRecordsInOrder)
{
    holder->FMultiple = true;
    Play();
    ASSERT_NE(holder->LinkedODF(), nullptr);
    // Spaces around a number do not matter, and "x" and 0 are passed over without stopping the
    // rest, so records 3, 5 and 7 load.
    Set(pcAddExercises, 0, QStringLiteral("3, 5, x, 0,7"));
    EXPECT_EQ(HelpTexts(), (QStringList{QStringLiteral("Exercise 3"), QStringLiteral("Exercise 5"), QStringLiteral("Exercise 7")}));
    // The last record loaded is the one shown, so the index is 2.
    EXPECT_EQ(Number(*holder, pcIndex), 2);
    EXPECT_EQ(Text(*holder, pcHelpText), QStringLiteral("Exercise 7"));
    // Out of range, no exercise in the memo, not a number: nothing.
    Set(pcAddExercises, 0, QStringLiteral("9,4,-2,two"));
    EXPECT_EQ(holder->Count(), 0);
    // Lines of a script's text are numbers too.
    Set(pcAddExercises, 0, QStringLiteral("2\r8\n1"));
    EXPECT_EQ(HelpTexts(), (QStringList{QStringLiteral("Exercise 2"), QStringLiteral("Exercise 8"), QStringLiteral("Exercise 1")}));
    // A list needs a series: without one it changes nothing.
    Set(pcMultiple, 0);
    // The holder does not page now, so the command is ignored and the three exercises from before
    // remain.
    Set(pcAddExercises, 0, QStringLiteral("1"));
    EXPECT_EQ(holder->Count(), 3);
}

TEST_F(HolderTableTest, ARecordNumberFromAScriptLoadsAtTheNextFrame)
{
    holder->SetPropText(QStringLiteral("RecNo"), QStringLiteral("2"));
    Play();
    Frames(1);
    EXPECT_EQ(holder->Count(), 0);
    // The property text already set 2, so this is no change and nothing loads even after a frame.
    Set(pcRecno, 2);
    Frames(1);
    EXPECT_EQ(holder->Count(), 0);
    Set(pcRecno, 6);
    // The load waits for the next frame, so right after the set the holder is still empty.
    EXPECT_EQ(holder->Count(), 0);
    Frames(1);
    ASSERT_EQ(holder->Count(), 1);
    EXPECT_EQ(Text(*holder, pcHelpText), QStringLiteral("Exercise 6"));
    // Another record replaces it; one beyond the table empties the holder.
    Set(pcRecno, 1);
    Frames(1);
    EXPECT_EQ(Text(*holder, pcHelpText), QStringLiteral("Exercise 1"));
    // The table has 8 records. The exercise of record 1 is removed although nothing can take its
    // place.
    Set(pcRecno, 40);
    Frames(1);
    EXPECT_EQ(holder->Count(), 0);
}

TEST_F(HolderTableTest, HelpTextsFromTextAndMemoFields)
{
    // LinkedODF is set only once the scene plays, so this has to come first.
    Play();
    auto* db = dynamic_cast<TDGObjODF*>(holder->LinkedODF());
    ASSERT_NE(db, nullptr);
    db->SetActive(true);
    ASSERT_NE(db->ODF(), nullptr);
    // Moves the table to the record whose fields are read next.
    db->ODF()->ODF()->Go(5);
    EXPECT_EQ(holder->ReadHelpTextField(5), QStringLiteral("Exercise 5"));
    holder->FHelpname = QStringLiteral("Note");
    EXPECT_EQ(holder->ReadHelpTextField(5), QStringLiteral("Đọc kỹ câu hỏi."));
    holder->FHelpname = QStringLiteral("Missing");
    // A field that the table does not have gives an empty text.
    EXPECT_EQ(holder->ReadHelpTextField(5), QString());
}


// ---- the real kinds, loaded from a table ----

// One exercise record of a holder kind with what the holder's set-up must have given the
// exercise. Rows of kinds whose scene class is not linked are passed over.
struct KindRow {
    const char* name;
    int kind;
    // The style word written to the record. Depending on the kind it is a plain number, or flags
    // in the high bits with a colour in the low 24.
    std::uint32_t style;
    QByteArray data;
    // Gets the holder as well, so a row can compare the exercise with the holder's current
    // settings and need not repeat their values.
    std::function<void(TDGObjExerHolder& holder, TDGObjExercise& exercise)> check;
};

std::vector<KindRow> KindRows()
{
    std::vector<KindRow> rows;
    rows.push_back({"filling, option style", 1, 4, Utf16(kFillText),
                    [](TDGObjExerHolder& holder, TDGObjExercise& exercise) {
                        // A cast to a reference throws if the object is of another class, so an
                        // exercise of the wrong kind cannot slip through these checks.
                        auto& filling = dynamic_cast<TDGObjFilling&>(exercise);
                        EXPECT_EQ(filling.ExerciseStyle(), 4);
                        EXPECT_NE(filling.Options() & exercises::dmOptionCheck, 0);
                        EXPECT_EQ(filling.LabelColor(), holder.FNumberColor);
                        EXPECT_EQ(filling.TitleColor(), holder.FRedColor);
                        EXPECT_EQ(filling.BoldColor(), holder.FBlueColor);
                        EXPECT_EQ(filling.NormalColor(), holder.FNormalColor);
                        EXPECT_FALSE(filling.DataText().isEmpty());
                    }});
    // The two high bits ask for hot regions and for bars instead of frames, and the colour
    // 0x00AA33 must come out without them. Only settings are checked, so a few plain bytes serve
    // as data.
    rows.push_back({"tracker, hot regions as bars in a colour", 8, (1u << 30) | (1u << 31) | 0x00AA33, QByteArray("no map"),
                    [](TDGObjExerHolder&, TDGObjExercise& exercise) {
                        auto& tracker = dynamic_cast<TDGObjTracker&>(exercise);
                        EXPECT_TRUE(tracker.ShowHotRegion());
                        EXPECT_FALSE(tracker.UseFrameRegion());
                        EXPECT_EQ(tracker.HotColor(), 0x00AA33u);
                        EXPECT_FALSE(tracker.AutoReleaseImage);
                    }});
    // The style is split as for the tracker: a flag for highlighting and the colour below it.
    rows.push_back({"questioner, highlighted", 9, (1u << 30) | 0x0000FF, QByteArray("no block"),
                    [](TDGObjExerHolder&, TDGObjExercise& exercise) {
                        auto& questioner = dynamic_cast<TDGObjQuestioner&>(exercise);
                        EXPECT_EQ(questioner.Options(), exercises::dmHighlight);
                        EXPECT_EQ(questioner.HighlightColor(), 0x0000FFu);
                        EXPECT_TRUE(bool(questioner.OnQuestionClick()));
                    }});
    // A style of 0 must leave the options at 0 and the text hidden, while the button handlers are
    // set regardless.
    rows.push_back({"picture matcher", 10, 0, QByteArray("no block"),
                    [](TDGObjExerHolder&, TDGObjExercise& exercise) {
                        auto& matcher = dynamic_cast<TDGObjPicMatcher&>(exercise);
                        EXPECT_EQ(matcher.Options(), 0);
                        EXPECT_FALSE(matcher.ShowText());
                        EXPECT_TRUE(bool(matcher.OnButtonClick()));
                        EXPECT_TRUE(bool(matcher.OnAttached()));
                    }});
    // Each question is its text, a number and its answers, parted by backslashes, and the two of
    // them give a count of 2.
    rows.push_back({"question-answer", 2, 0x7FFFFFFF,
                    Utf16(QStringLiteral("Where ___ you from?\\2\\\r\nis\r\nare\r\nam\r\n\\"
                                         "She ___ to school every day.\\1\\\r\ngoes\r\ngo\r\n\\")),
                    [](TDGObjExerHolder& holder, TDGObjExercise& exercise) {
                        auto& qa = dynamic_cast<TDGObjExerQA&>(exercise);
                        EXPECT_EQ(qa.Count(), 2);
                        EXPECT_EQ(qa.QA().NumberColor, holder.FNumberColor);
                        EXPECT_EQ(qa.QA().LineColor, holder.FLineColor);
                        EXPECT_TRUE(qa.QA().UseFormatText);
                        // Answer fills in the right choices, so scoring straight afterwards must
                        // give the full mark.
                        qa.Answer();
                        EXPECT_FLOAT_EQ(qa.Done(), 1.0f);
                    }});
    // For this kind the style is a plain number, the count of states a statement can have.
    rows.push_back({"checker", 3, 3,
                    Utf16(QStringLiteral("1\\The sun rises in the east.\r\n2\\Cats can fly.\r\n1\\Water is wet.")),
                    [](TDGObjExerHolder& holder, TDGObjExercise& exercise) {
                        auto& checker = dynamic_cast<TDGObjChecker&>(exercise);
                        EXPECT_EQ(checker.Checker().StatusNumber(), 3);
                        EXPECT_EQ(checker.Checker().HighlightColor, holder.FHighlightColor);
                        EXPECT_EQ(checker.Checker().NumberColor, holder.FNumberColor);
                    }});
    // One sentence to a line, so three lines make three items.
    rows.push_back({"put in order", 4, 0,
                    Utf16(QStringLiteral("Good morning, Lan.\r\nGood morning, Nam. How are you?\r\nI'm fine, thank you.")),
                    [](TDGObjExerHolder& holder, TDGObjExercise& exercise) {
                        auto& arranger = dynamic_cast<TDGObjArranger&>(exercise);
                        EXPECT_EQ(arranger.ArrangerModel()->Count(), 3);
                        EXPECT_TRUE(arranger.ArrangerModel()->UseFormatText);
                        EXPECT_EQ(arranger.AutoShuffle(), holder.FAutoShuffle);
                    }});
    rows.push_back({"connector", 5, 0,
                    Utf16(QStringLiteral("apple\r\ndog\r\n\\2,1\r\ncon cho\r\nqua tao")),
                    [](TDGObjExerHolder& holder, TDGObjExercise& exercise) {
                        auto& connector = dynamic_cast<TDGObjConnector&>(exercise);
                        // 400 wide: the holder's spacing stands.
                        EXPECT_EQ(connector.BetweenSpace(), holder.FSpace);
                        EXPECT_EQ(connector.LineColor(), holder.FLineColor);
                        EXPECT_EQ(connector.AutoShuffle(), holder.FAutoShuffle);
                    }});
    // The check mode runs against the style: 0 gives mode 1 and 5 gives mode 0. The lambda copies
    // the style, since the rows outlive the loop variable.
    for (std::uint32_t style : {0u, 5u})
        rows.push_back({style ? "multiple checker, style 5" : "multiple checker, style 0", 6, style,
                        Utf16(QStringLiteral("True\tFalse\r\n0\\The sun rises in the east.\r\n1\\Cats can fly.")),
                        [style](TDGObjExerHolder& holder, TDGObjExercise& exercise) {
                            auto& multi = dynamic_cast<TDGObjMultiChecker&>(exercise);
                            EXPECT_EQ(multi.CheckMode(), style == 0 ? 1 : 0);
                            EXPECT_EQ(multi.HeaderFontName(), holder.FHeaderFontName);
                            EXPECT_EQ(multi.MultiCheck().HeaderColor, holder.FHeaderColor);
                            EXPECT_EQ(multi.MultiCheck().HeaderTextColor, holder.FHeaderTextColor);
                        }});
    // The colour in the low 24 bits serves both the highlight and the connecting lines, in place
    // of the holder's line colour. The flags 28 and 30 are above it and must not leak into it.
    rows.push_back({"complex, colour in the style word", 7, (1u << 28) | (1u << 30) | 0x123456, QByteArray("QRTDF"),
                    [](TDGObjExerHolder&, TDGObjExercise& exercise) {
                        auto& complex = dynamic_cast<TDGObjComplex&>(exercise);
                        EXPECT_EQ(complex.Complex()->HighlightColor, 0x123456u);
                        EXPECT_EQ(complex.ConnectLineColor(), 0x123456u);
                        EXPECT_NE(complex.Options() & exercises::dmOptionCheck, 0);
                        EXPECT_NE(complex.Options() & exercises::dmHighlight, 0);
                        EXPECT_EQ(complex.Options() & exercises::dmThreeState, 0);
                        EXPECT_FALSE(complex.FontBold());
                    }});
    // Flag 25 alone leaves the colour bits at 0, so the highlight falls back to a fixed colour and
    // the lines to the holder's. This flag is what makes the font bold, as the row above without
    // it shows.
    rows.push_back({"complex, no colour in the style word", 7, 1u << 25, QByteArray("QRTDF"),
                    [](TDGObjExerHolder& holder, TDGObjExercise& exercise) {
                        auto& complex = dynamic_cast<TDGObjComplex&>(exercise);
                        EXPECT_EQ(complex.Complex()->HighlightColor, 0xF2D6B4u);
                        EXPECT_EQ(complex.ConnectLineColor(), holder.FLineColor);
                        EXPECT_TRUE(complex.FontBold());
                        EXPECT_EQ(complex.NormalColor(), holder.FNormalColor);
                    }});
    return rows;
}

// A playing scene with the program's kinds, a holder "Holder" 400 x 300 and a database
// object "Lessons" over a table of one record per row.
class HolderKindsTest : public test::InteractiveStage {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("scene")));
        const QString folder = root.filePath(QStringLiteral("scene"));
        scene().SetPathRoots({QString(), folder, QString()});
        scene().ScenePath = folder + QLatin1Char('/');
        // Rows of unregistered kinds are left out here, before the table is written, so record i +
        // 1 belongs to rows[i] in every test.
        for (const KindRow& row : KindRows()) {
            const KindInfo* info = Kinds().find(HolderKindSceneCode(row.kind));
            if (info)
                rows.push_back(row);
        }
        {
            using namespace lumora::database;
            auto s = std::make_unique<TODFStructure>();
            ASSERT_TRUE(s->Add(ftMemo, QStringLiteral("Exercise")));
            s->UpdatePosition();
            TODFFile table(folder + QStringLiteral("/lessons.odf"), std::move(s));
            ASSERT_EQ(table.odfState, 0);
            for (const KindRow& row : rows) {
                ASSERT_TRUE(table.AppendBlank());
                // Each request names its own row.
                const QByteArray request = RequestBlock(QStringLiteral("Làm bài tập sau: %1.").arg(QLatin1StringView(row.name)));
                ASSERT_EQ(table.SaveToMemo(QStringLiteral("Exercise"),
                                           Stored(RawRecord(row.kind, row.style, row.data, request)), mkData),
                          0);
            }
            ASSERT_TRUE(table.Flush());
        }
        auto db = std::make_unique<TDGObjODF>();
        db->FName = QStringLiteral("Lessons");
        db->FODFPath = folder;
        db->FFileName = QStringLiteral("lessons.odf");
        Add(std::move(db));
        auto object = std::make_unique<TDGObjExerHolder>();
        object->FName = QStringLiteral("Holder");
        object->Fx = 10;
        object->Fy = 10;
        object->FWidth = 400;
        object->FHeight = 300;
        // Needed for loading a list of records, which a holder without a series ignores.
        object->FMultiple = true;
        object->FODFName = QStringLiteral("Lessons");
        object->FFieldname = QStringLiteral("Exercise");
        holder = Add(std::move(object));
    }
    QTemporaryDir root;
    std::vector<KindRow> rows;
    TDGObjExerHolder* holder = nullptr;
};

TEST_F(HolderKindsTest, EveryLinkedKindLoadsFromTheTableWithTheHoldersSettings)
{
    if (rows.empty())
        GTEST_SKIP() << "no exercise kind is linked";
    Play();
    // Record numbers count from 1, so the list runs from 1 to the number of rows.
    QStringList numbers;
    for (std::size_t i = 0; i < rows.size(); ++i)
        numbers << QString::number(i + 1);
    holder->SetValue(pcAddExercises, 0, numbers.join(QLatin1Char(',')), nullptr);
    // One entry for each row, so no kind was refused.
    ASSERT_EQ(holder->Count(), int(rows.size()));
    Frames(1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Adds the name of the row to a failure inside its check, which otherwise would not say
        // which kind it came from.
        SCOPED_TRACE(rows[i].name);
        TDGExerciseItem* item = holder->Item(int(i));
        ASSERT_NE(item->Exercise(), nullptr);
        EXPECT_EQ(item->Exercise()->FStyle, HolderKindSceneCode(rows[i].kind));
        EXPECT_EQ(item->Exercise()->FWidth, 400);
        // Requests are not merged here, so the request block stays with the entry.
        EXPECT_FALSE(item->Request.riData.isEmpty());
        rows[i].check(*holder, *item->Exercise());
    }
    // The scene with a text exercise shown when one is linked.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind >= 1 && rows[i].kind <= 6) {
            holder->ShowExerise(int(i));
            break;
        }
    Frames(1);
    // Leaves a margin of 10 around the 400 x 300 holder at (10, 10). The picture is only saved for
    // looking at, and nothing is asserted about it.
    QImage shot(420, 320, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::white);
    auto drawing = base::TDGDibContext::CreateFrom(&shot);
    scene().DoDraw(drawing.get());
    lumora::test::SaveTestOutput(shot, QStringLiteral("exercise_holder_object_series"));
}

TEST_F(HolderKindsTest, TextDataEndsAtItsSizeWithoutANul)
{
    Play();
    const QString text = QStringLiteral("Where ___ you from?\\2\\\r\nis\r\nare\r\n\\");
    // The UTF-16 text without a closing NUL. The reader has to stop at the data size from the
    // header.
    QByteArray bare(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    struct Case {
        const char* name;
        QByteArray data;
    };
    // The odd size ends in half a character, which must not be read as a whole one. In the last
    // case a second question stands after the NUL, and counting it would give 2.
    for (const Case& c : {Case{"no NUL", bare}, Case{"no NUL, odd size", bare + QByteArray(1, 'x')},
                          Case{"text after a NUL", Utf16(text) + Utf16(QStringLiteral("Ignored\\1\\\r\nyes\r\n\\"))}}) {
        QByteArray stored = Stored(RawRecord(2, 0, c.data));
        TDGExerciseItem* item = holder->AddExerciseEx(stored, QString());
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(dynamic_cast<TDGObjExerQA&>(*item->Exercise()).Count(), 1) << c.name;
    }
}

TEST_F(HolderKindsTest, HotTrackingInAHeldCompositeRunsTheHoldersUserEvent)
{
    if (!Kinds().find(kComplexKindCode))
        GTEST_SKIP() << "the complex kind is not linked";
    On(*holder, ecUser, QStringLiteral("Log $DataText\r\nLog $DataID"));
    Play();
    // The bytes only have to give an entry of this kind. The test needs the handler the holder
    // sets on it, not its content.
    QByteArray stored = Stored(RawRecord(7, 0, QByteArray("QRTDF")));
    TDGExerciseItem* item = holder->AddExerciseEx(stored, QString());
    ASSERT_NE(item, nullptr);
    auto& complex = dynamic_cast<TDGObjComplex&>(*item->Exercise());
    ASSERT_TRUE(bool(complex.OnHottrack()));
    // Called directly in place of a tap. A text that is a number arrives as both text and number,
    // 3 and 3.00, while a word leaves the number at 0.
    complex.OnHottrack()(complex, QRect(0, 0, 10, 10), QStringLiteral("3"));
    complex.OnHottrack()(complex, QRect(0, 0, 10, 10), QStringLiteral("school"));
    EXPECT_EQ(Log(), QStringLiteral("3 3.00 school 0.00"));
}

TEST_F(HolderKindsTest, QuestionAndButtonEventsOfHeldExercisesRunTheHoldersCustomEvents)
{
    auto question = Compiled(QStringLiteral("Log $Index\r\nLog $Question\r\nLog $CurAnswer\r\nLog $QuesSoundID"));
    holder->SetCustomMacro(TDGObjExerHolder::kOnQuestion, question);
    auto button = Compiled(QStringLiteral("Log $Text"));
    holder->SetCustomMacro(TDGObjExerHolder::kOnButtonClick, button);
    auto attached = Compiled(QStringLiteral("Log \"attached\""));
    holder->SetCustomMacro(TDGObjExerHolder::kOnButtonAttached, attached);
    holder->BindMacros();
    Play();
    QByteArray first = Stored(RawRecord(9, 0, QByteArray("no block")));
    // The reference stays good when the second exercise is added below, because this fixture's
    // holder keeps a series.
    auto& questioner = dynamic_cast<TDGObjQuestioner&>(*holder->AddExerciseEx(first, QString())->Exercise());
    // Filled in by hand, so each value in the log can be traced to its field.
    exercises::TExerQuestionItem item;
    item.ItemIndex = 2;
    item.Question = QStringLiteral("What is this?");
    item.CurrentAnswer = QStringLiteral("a cat");
    item.QuesSound = 7;
    questioner.OnQuestionClick()(questioner, item);
    QByteArray second = Stored(RawRecord(10, 0, QByteArray("no block")));
    auto& matcher = dynamic_cast<TDGObjPicMatcher&>(*holder->AddExerciseEx(second, QString())->Exercise());
    // The text of the button becomes $Text in the macro. The attach event that follows has no
    // value to pass on.
    matcher.OnButtonClick()(matcher, QStringLiteral("apple"));
    matcher.OnAttached()(matcher);
    // One log for all three events, so it also proves that each ran its own macro, and in this
    // order.
    EXPECT_EQ(Log(), QStringLiteral("2.00 What is this? a cat 7.00 apple attached"));
}

TEST_F(HolderKindsTest, ANarrowConnectorKeepsItsColumnsCloser)
{
    Play();
    // The two widths stand on either side of the limit: 399 gives the close spacing of 45, and 400
    // already gives the holder's own.
    for (int width : {399, 400}) {
        // Changed before the record is added, because the exercise is set up from the holder's
        // size at that moment.
        holder->FWidth = width;
        QByteArray stored = Stored(RawRecord(5, 0, Utf16(QStringLiteral("apple\r\ndog\r\n\\2,1\r\ncon cho\r\nqua tao"))));
        TDGExerciseItem* item = holder->AddExerciseEx(stored, QString());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(dynamic_cast<TDGObjConnector&>(*item->Exercise()).BetweenSpace(), width < 400 ? 45 : holder->FSpace);
    }
}

TEST_F(HolderKindsTest, ClearedExercisesLoseTheHoldersHandlers)
{
    if (rows.empty())
        GTEST_SKIP() << "no exercise kind is linked";
    Play();
    // References, not pointers, because the exercises are looked at once before they are freed and
    // once after.
    std::vector<ObjRef> made;
    for (const KindRow& row : rows) {
        QByteArray stored = Stored(RawRecord(row.kind, row.style, row.data));
        TDGExerciseItem* item = holder->AddExerciseEx(stored, QString());
        ASSERT_NE(item, nullptr) << row.name;
        made.push_back(ObjRef(item->Exercise()));
    }
    // Clear only queues the exercises, so they still exist in the loop below and their handlers
    // can be checked.
    holder->Clear();
    for (const ObjRef& ref : made) {
        auto* exercise = dynamic_cast<TDGObjExercise*>(ref.Get());
        ASSERT_NE(exercise, nullptr);
        EXPECT_FALSE(bool(exercise->FOnChanged));
        // Each cast is null for the other kinds, so an exercise is checked only for the handlers
        // its class has.
        if (auto* composite = dynamic_cast<TDGObjCustomComplex*>(exercise)) {
            EXPECT_FALSE(bool(composite->OnHottrack()));
        }
        if (auto* questioner = dynamic_cast<TDGObjQuestioner*>(exercise)) {
            EXPECT_FALSE(bool(questioner->OnQuestionClick()));
        }
        if (auto* matcher = dynamic_cast<TDGObjPicMatcher*>(exercise)) {
            EXPECT_FALSE(bool(matcher->OnButtonClick()));
        }
        if (auto* tracker = dynamic_cast<TDGObjTracker*>(exercise)) {
            EXPECT_FALSE(bool(tracker->OnHottrack()));
        }
    }
    // After this frame the scene has freed all of them, and each reference must be empty.
    Frames(1);
    for (const ObjRef& ref : made)
        EXPECT_FALSE(ref);
}

// ---- requests ----

class HolderRequestTest : public HolderTest {
protected:
    void SetUp() override
    {
        HolderTest::SetUp();
        auto object = std::make_unique<TDGObjDocument>();
        object->FName = QStringLiteral("Request");
        // The document lies right above the holder, from 0 to 30, with the holder from 30 to 330.
        object->Fx = 40;
        object->Fy = 0;
        object->FWidth = 400;
        object->FHeight = 30;
        doc = Add(std::move(object));
        // The link goes by name and, like the table's, is looked up when the scene plays.
        holder->FReqDocName = QStringLiteral("Request");
        holder->FMultiple = true;
    }
    TDGObjDocument* doc = nullptr;
};

TEST_F(HolderRequestTest, EachEntryShowsItsOwnRequestInTheDocumentObject)
{
    Play();
    ASSERT_EQ(holder->LinkedDocument(), doc);
    const QByteArray request = RequestBlock(QStringLiteral("Choose the right word."));
    AddRecord(2, Utf16(QStringLiteral("Where ___ you from?")), request);
    ASSERT_NE(holder->CurrentItem(), nullptr);
    // The entry keeps the request as it was in the record, and showing the entry loads it into the
    // document.
    EXPECT_EQ(holder->CurrentItem()->Request.riData, request);
    EXPECT_TRUE(doc->FEnabled);
    EXPECT_GT(doc->Document()->TextLength(), 0);
    // An entry without a request hides the document.
    AddRecord(1);
    EXPECT_FALSE(doc->FEnabled);
    Set(pcIndex, 0);
    EXPECT_TRUE(doc->FEnabled);
    // Merged requests never touch the document object.
    Set(pcMergeRequest, 1);
    // Hidden by hand, so that a touch would show: entry 0 has a request, and without merging
    // paging to it would enable the document again.
    doc->SetEnabled(false);
    Set(pcIndex, 1);
    Set(pcIndex, 0);
    EXPECT_FALSE(doc->FEnabled);
}

TEST_F(HolderRequestTest, MergedRequestPicturesGoOnlyToTheKindsThatTakeThem)
{
    holder->FMergeRequest = true;
    Play();
    const QByteArray request = RequestBlock(QStringLiteral("Read and answer the questions."));
    struct Case {
        int kind;
        bool picture;
    };
    // Kinds 2, 3, 5 and 6 get the request as a picture on the exercise, 1 and 7 do not, and 13 is
    // no kind at all and adds nothing.
    for (const Case& c : {Case{1, false}, Case{2, true}, Case{3, true}, Case{5, true}, Case{6, true},
                          Case{7, false}, Case{13, false}}) {
        TDGExerciseItem* item = AddRecord(c.kind, Utf16(kFillText), request);
        if (c.kind > 10) {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Exercise()->RequestBitmap() != nullptr, c.picture) << c.kind;
        // With merging on, the entry holds no request of its own, whether or not the kind took the
        // picture.
        EXPECT_TRUE(item->Request.riData.isEmpty());
    }
    // A narrow holder renders no picture; a wide one renders at most the widest picture.
    holder->FWidth = 99;
    // Below the width limit there is no picture at all, so callers have to expect null.
    EXPECT_EQ(holder->MakeRequestBitmap(request, 0, false), nullptr);
    holder->FWidth = 20000;
    std::unique_ptr<QImage> wide = holder->MakeRequestBitmap(request, 0, false);
    ASSERT_NE(wide, nullptr);
    // The width is capped at this constant. Without the cap, a holder of 20000 would ask for an
    // image just as wide.
    EXPECT_LE(wide->width(), TDGObjExerHolder::kMaxRequestWidth);
    // The same request gives no picture when the second argument is 1 instead of 0.
    EXPECT_EQ(holder->MakeRequestBitmap(request, 1, false), nullptr);
}

TEST_F(HolderRequestTest, TheRequestViewAsksTheFontEventForItsFonts)
{
    // The macro logs the name before it changes it, so the first entry is the face that the
    // document asked for.
    auto macro = Compiled(QStringLiteral("Log $Name\r\n$Size := 30\r\n$Name := \"Times\""));
    holder->SetCustomMacro(TDGObjExerHolder::kOnCreateFont, macro);
    holder->BindMacros();
    Play();
    const QByteArray request = RequestBlock(QStringLiteral("Listen and repeat."));
    // Laying out the request is what asks for the fonts and so runs the macro.
    std::unique_ptr<QImage> small = holder->MakeRequestBitmap(request, 0, false);
    ASSERT_NE(small, nullptr);
    // The document's own face first; what the macro gave back is the face from then on.
    ASSERT_FALSE(stage.log.isEmpty());
    EXPECT_NE(stage.log.first(), QStringLiteral("Times"));
}

TEST_F(HolderRequestTest, ArrangingKeepsTheBottomEdgeAndNeverANegativeHeight)
{
    holder->FAutoArrange = true;
    Play();
    AddRecord(2, Utf16(QStringLiteral("Where ___ you from?")), RequestBlock(QStringLiteral("Answer.")));
    // The document's height within 40..300: the pair keeps the holder's bottom at 330.
    EXPECT_EQ(doc->FHeight, 50);
    // The document is 50 high, the lower limit of 40 plus 10, and starts at 0. The holder
    // therefore begins at 50 and keeps its bottom at 330, which leaves 280, and the exercise
    // follows it.
    EXPECT_FLOAT_EQ(holder->Fy, 50);
    EXPECT_EQ(holder->FHeight, 280);
    EXPECT_FLOAT_EQ(holder->CurrentExercise()->Fy, 50);
    EXPECT_EQ(holder->CurrentExercise()->FHeight, 280);
    // A document taller than the holder leaves it (and its exercise) 0 high.
    holder->FMinHeight = 500;
    // The upper limit is raised too, so that the new lower one is not above it.
    holder->FMaxHeight = 600;
    holder->ArrangeRequestDoc();
    EXPECT_EQ(doc->FHeight, 510);
    // The document now takes 500 + 10 = 510 and reaches past the bottom at 330. The remaining
    // height would be negative and is held at 0 for the holder and its exercise.
    EXPECT_EQ(holder->FHeight, 0);
    EXPECT_EQ(holder->CurrentExercise()->FHeight, 0);
}

} // namespace
} // namespace lumora::scene
