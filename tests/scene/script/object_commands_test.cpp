// Object commands that hand their work to the scene's frame, field and sound services, over
// macro texts compiled and run through the script host.

#include "platform/audio/audio.h"
#include "scene/core/kind_caps.h"
#include "scene/core/kind_services.h"
#include "scene/core/motion_path.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_sounds.h"
#include "scene/core/support/service_stubs.h"
#include "scene/core/variable_list.h"
#include "scene/script/interpreter.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/script_host_impl.h"
#include "services/sound_fixture.h"
#include "scene/script/support/script_stage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumora::scene {
namespace {

// Formulas that give an infinity and NaN (division by 0 leaves its left side).
const QString kInf = QStringLiteral("1000000") + QStringLiteral("*1000000").repeated(60);
// The text multiplies 61 factors of 1000000, about 1e366, which is beyond a double's limit of
// about 1.8e308 and so overflows to infinity; infinity minus infinity is NaN. kInf must stay
// defined above this line, since it is read while the file's constants are initialised.
const QString kNaN = kInf + u'-' + kInf;

// Puts the long NaN formula in place of each upper-case NAN, so a row can stay short. No brackets
// are added, so NAN has to stand as a whole argument or value, as in "Spr NAN, 5", and no name in
// a row may contain these letters.
QString Macro(const char* text) { return QString::fromUtf8(text).replace(QStringLiteral("NAN"), kNaN); }

// A database object that gives its fields by their types: Score a number, Passed a logical,
// Born a date (which gives nothing); the others are the table's texts.
class TTypedFieldsStub : public test::TTableStub {
public:
    std::optional<TFieldValue> GetFieldValue(const QString& name) const override
    {
        // 7.5 differs from the text "2" that the reading test gives the plain table, so the log
        // shows which kind answered: 7.5 + 1 logs as 8.50.
        if (name == QStringLiteral("Score"))
            return TFieldValue{2, 7.5, {}};
        if (name == QStringLiteral("Passed"))
            return TFieldValue{5, 1, {}};
        // An optional that holds an empty value: the field is there but has nothing in it. The
        // reading test expects a plain 0.00 for it, without the "Field not found" line that a
        // missing name gives.
        if (name == QStringLiteral("Born"))
            return TFieldValue{};
        return test::TTableStub::GetFieldValue(name);
    }
};

// Macro lines without their statement number.
QString WithoutLineNumber(const QString& line)
{
    // Drops an optional minus sign, digits, a colon and a space at the start only, so "12: text"
    // becomes "text". Lines without that prefix pass unchanged. Being static, the pattern is built
    // once.
    static const QRegularExpression number(QStringLiteral("^-?\\d+: "));
    return QString(line).remove(number);
}

// Each table row below builds its own Stage, so objects and log lines from one row can't reach the
// next.
struct Stage : test::ScriptStage {
    Stage() : ScriptStage(WithoutLineNumber) {}

    // Makes an object of the given kind, names it and passes ownership to the scene. The returned
    // pointer is only for looking at the object or setting it up: never delete it, and don't use
    // it after the scene has freed the object.
    template <typename Kind>
    Kind* Add(const char* name)
    {
        auto* o = new Kind;
        o->FName = QString::fromLatin1(name);
        scene.AddObject(std::unique_ptr<TDGObjBase>(o));
        return o;
    }
};

TEST(ObjectCommands, PlayFramesHandsTheRoundedRangeToTheKind)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. With source 10, PlayFramesEx
    // turns 2 and 5 into 10 + 2 - 1 = 11 and 10 + 5 - 1 = 14; with source 0 it leaves them as they
    // are. A NaN in either bound stops the whole command.
    const struct {
        const char* macro;
        int source;
        int start, end;      // what the sprite plays (0, 0: nothing)
        const char* dialog;  // what the dialog is told
    } rows[] = {
        {"PlayFrames Spr 2, 5", 0, 2, 5, ""},
        {"PlayFrames Spr 2.5, 3.5", 0, 2, 4, ""},
        {"PlayFrames Spr 0, 0", 0, 3, 1, ""},          // the current frame to frame 1
        {"PlayFrames Spr 2, 5", 10, 2, 5, ""},         // the plain command ignores the source
        {"PlayFramesEx Spr 2, 5", 10, 11, 14, ""},     // counted from the source frame
        {"PlayFramesEx Spr 2, 5", 0, 2, 5, ""},
        {"PlayFramesEx Dlg 0, 0 - 2", 0, 0, 0, "Play 0 -2"}, // a dialog takes them as given
        {"PlayFrames Dlg 4, 6", 0, 0, 0, "Play 4 6"},
        {"PlayFrames Spr NAN, 5\r\nPlayFrames Dlg NAN, 5", 0, 0, 0, ""},
        {"PlayFramesEx Spr 1, NAN", 0, 0, 0, ""},
        {"PlayFrames Nobody 1, 2\r\nPlayFramesEx Nobody 1, 2", 0, 0, 0, ""},
    };
    for (const auto& row : rows) {
        Stage s;
        auto* sprite = s.Add<test::TFramesSpriteStub<test::kSpriteKind>>("Spr");
        // Twenty frames leave room for the highest frame that a row expects, 14.
        sprite->FrameCount = 20;
        sprite->Source = row.source;
        auto* dialog = s.Add<test::TPlayingDialogStub>("Dlg");
        s.Run(Macro(row.macro));
        EXPECT_EQ(sprite->Start, row.start) << row.macro;
        EXPECT_EQ(sprite->End, row.end) << row.macro;
        // Joining the calls makes an extra or repeated call show up as a mismatch too.
        EXPECT_EQ(dialog->Calls.join(u'|').toStdString(), row.dialog) << row.macro;
        // Holds for the NaN rows and the unknown name as well: these commands do nothing without
        // logging a line.
        EXPECT_TRUE(s.log.isEmpty()) << row.macro;
    }
}

TEST(ObjectCommands, SetOfADataFieldWritesTheCurrentRecord)
{
    // A "-" means the field kept its starting text. Numbers are written as whole-number text, with
    // halves going to even: 2.7 gives "3" and 2.5 gives "2". The lower-case "table" row shows that
    // object names ignore case, and the $t row that a variable holding an object works like its
    // name.
    const struct {
        const char* macro;
        const char* name;
        const char* score;
        const char* log;
    } rows[] = {
        {"Table.$Name := \"Lan\"", "Lan", "-", ""},
        {"Table.$Score := 2.7", "-", "3", ""},
        {"Table.$Score := 2.5", "-", "2", ""},
        {"table.$Score := 0 - 4", "-", "-4", ""},
        {"Var $t object\r\n$t := Table\r\n$t.$Name := \"Hoa\"", "Hoa", "-", ""},
        {"Table.$Score := NAN", "-", "-", ""},
        // A field the table lacks is one line; the run goes on.
        {"Table.$Nope := 1\r\nLog \"after\"", "-", "-", "\"Field not found: Nope\"|\"after\""},
        // Objects without fields take nothing, not even as a property.
        {"Plain.$Name := \"x\"\r\nNobody.$Name := \"x\"", "-", "-", ""},
    };
    for (const auto& row : rows) {
        Stage s;
        auto* table = s.Add<test::TTableStub>("Table");
        // Both fields start as "-", which no macro writes, so an untouched field can be told from
        // a written one.
        table->Fields = {{QStringLiteral("Name"), QStringLiteral("-")}, {QStringLiteral("Score"), QStringLiteral("-")}};
        s.Add<TDGObjBase>("Plain");
        s.Run(Macro(row.macro));
        EXPECT_EQ(table->Fields[QStringLiteral("Name")].toStdString(), row.name) << row.macro;
        EXPECT_EQ(table->Fields[QStringLiteral("Score")].toStdString(), row.score) << row.macro;
        EXPECT_EQ(s.log.join(u'|').toStdString(), row.log) << row.macro;
    }
}

TEST(ObjectCommands, ADataFieldReadsByItsType)
{
    // Each expected log holds two runs of the same macro, first over text fields and then over
    // typed ones. For Score the text run logs "2", the + 1 having no effect on a text, and the
    // typed run logs 8.50.
    const struct {
        const char* macro;
        const char* log;
    } rows[] = {
        {"Log Table.$Score + 1", "\"2\"|8.50"},
        {"Log Table.$Passed + 1", "\"2\"|2.00"},
        {"Log Table.$Name", "\"Lan\"|\"Lan\""},
        {"Log Table.$Born", "\"0\"|0.00"},
        {"Log Table.$Nope", "\"Field not found: Nope\"|0.00|\"Field not found: Nope\"|0.00"},
        {"Log Plain.$Name", "0.00|0.00"},
    };
    for (const auto& row : rows) {
        Stage s;
        // The same macro over a kind that keeps texts only, then over one that keeps types.
        auto* texts = s.Add<test::TTableStub>("Table");
        texts->Fields = {{QStringLiteral("Name"), QStringLiteral("Lan")}, {QStringLiteral("Score"), QStringLiteral("2")},
                         {QStringLiteral("Passed"), QStringLiteral("2")}, {QStringLiteral("Born"), QStringLiteral("0")}};
        s.Add<TDGObjBase>("Plain");
        s.Run(Macro(row.macro));
        // The first table has to be gone before the second takes the same name. DeleteThis only
        // queues it and FreeQueuedObjects frees it, so texts must not be used after these two
        // calls.
        s.scene.DeleteThis(texts);
        s.scene.FreeQueuedObjects();
        auto* typed = s.Add<TTypedFieldsStub>("Table");
        // Only Name needs a text here, because the typed stub answers Score, Passed and Born
        // itself and sends other names to the base class.
        typed->Fields[QStringLiteral("Name")] = QStringLiteral("Lan");
        s.Run(Macro(row.macro));
        EXPECT_EQ(s.log.join(u'|').toStdString(), row.log) << row.macro;
    }
}

TEST(ObjectCommands, RandomWeighsItsEndsByHalfAndNaNBoundsDoNothing)
{
    Stage s;
    // A fixed seed makes the draws the same on each run, so the counts below can't fail by chance
    // from one run to the next.
    SeedScriptRandom(11);
    TVariableList vars;
    // The list keeps the variable; r is a view of it, used to read what the macro stored and later
    // to reset it.
    TVariableItem* r = vars.AddVar(QStringLiteral("$r"), vkNumber, {}, 0, 0);
    auto draw = CompileMacroText(QStringLiteral("Random $r 1, 3"), false);
    ASSERT_TRUE(draw);
    // Binding comes once, before the first run; the same bound list is then executed 10000 times.
    BindMacroList(s.scene, nullptr, draw.get());
    std::map<double, int> counts;
    for (int i = 0; i < 10000; ++i) {
        ExecuteCustom(s.scene, nullptr, *draw, vars, {});
        ++counts[r->Value];
    }
    // round(r x 2) gives 0 for a quarter of the draws, 1 for half and 2 for a quarter.
    ASSERT_EQ(counts.size(), 3u);
    // The spread of such a count is about 43 for a quarter share and 50 for a half share, so 250
    // leaves at least five times that. The size check above comes first because counts[...] would
    // add a missing key.
    EXPECT_NEAR(counts[1], 2500, 250);
    EXPECT_NEAR(counts[2], 5000, 250);
    EXPECT_NEAR(counts[3], 2500, 250);
    for (const char* macro : {"Random $r NAN, 3", "Random $r 1, NAN", "Random @Value1 NAN, 3"}) {
        // -7 lies outside 1 to 3, so any write by the macro would be seen, in the variable or in
        // the scene's global value.
        r->Value = -7;
        s.scene.GlobalValue1 = -7;
        auto list = CompileMacroText(Macro(macro), false);
        ASSERT_TRUE(list);
        BindMacroList(s.scene, nullptr, list.get());
        ExecuteCustom(s.scene, nullptr, *list, vars, {});
        EXPECT_EQ(r->Value, -7) << macro;
        EXPECT_EQ(s.scene.GlobalValue1, -7) << macro;
    }
}

// A path mover whose drawn path is (100, 100), (110, 100) and (110, 120), with angles.
class TDrawnMoverStub : public test::TPathMoverStub {
public:
    // Each point is written as x:y:angle and closed by a comma, the last one too.
    TDrawnMoverStub() { Points.SetItemsFromText(u"100:100:0,110:100:90,110:120:180,"); }
    const TPathItemList* MoverPoints() const override { return &Points; }
    TPathItemList Points;
};

TEST(ObjectCommands, PathFromCopiesAMoversPathToWhereTheObjectStands)
{
    // The last argument sets whether the object turns along the path. A count of 3 means the
    // mover's path was copied; 1 means the ball still has its old one-point path.
    const struct {
        const char* macro;
        int count;
        bool rotating;
    } rows[] = {
        {"PathFrom Ball Mover, 1", 3, true},
        {"PathFrom Ball Mover, 0", 3, false},
        {"PathFrom Ball Plain, 1", 1, false},   // no path mover: the old path stays
        {"PathFrom Ball Nobody, 1", 1, false},
        {"PathFrom Nobody Mover, 1", 1, false},
    };
    for (const auto& row : rows) {
        Stage s;
        s.Add<TDrawnMoverStub>("Mover");
        s.Add<TDGObjBase>("Plain");
        auto* ball = s.Add<TDGObjBase>("Ball");
        ball->Fx = 5;
        ball->Fy = 7;
        TPathItemList old;
        old.Add(TPathItem(1, 1, 0));
        // The old path has one point and the mover's has three, so the count alone tells which one
        // the ball holds.
        ball->FPathObj.CreateFromPathMover(old, QPointF(1, 1));
        ball->FPathObj.SetIndex(0);
        // Set to true so that the check below proves the copy stops a motion under way.
        ball->FPathMoving = true;
        s.Run(Macro(row.macro));
        EXPECT_EQ(ball->FPathObj.Count(), row.count) << row.macro;
        EXPECT_EQ(ball->FPathObj.EnableRotating, row.rotating) << row.macro;
        if (row.count == 3) {
            // The path is shifted so its first point falls on the ball: (5, 7) - (100, 100) =
            // (-95, -93). The last point (110, 120) then becomes (15, 27), while the angles stay
            // as drawn.
            EXPECT_EQ(ball->FPathObj.GetPoint(0), QPointF(5, 7)) << row.macro;
            EXPECT_EQ(ball->FPathObj.GetPoint(2), QPointF(15, 27)) << row.macro;
            EXPECT_EQ(ball->FPathObj.GetAngle(1), 90) << row.macro;
            EXPECT_EQ(ball->FPathObj.Index(), 0) << row.macro;
            EXPECT_FALSE(ball->FPathMoving) << row.macro;
        }
    }
}

QByteArray ShortWav()
{
    std::vector<std::int16_t> samples;
    services::testing::tone(samples, 8000, 0.3, 3000);
    return services::testing::makeWav(8000, 1, samples);
}

TEST(ObjectCommands, SoundFilesOnlyFromInsideTheScenesRoots)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("scene")));
    const QString folder = dir.filePath(QStringLiteral("scene")) + u'/';
    // One file lies in the scene's folder and one just outside it. The outer one really exists, so
    // its refusal comes from where it is and not from a missing file.
    for (const QString& name : {folder + QStringLiteral("in.wav"), dir.filePath(QStringLiteral("x.wav"))}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ShortWav());
    }
    // In the last row x.wav exists one level up, so a folder change to ".." would let it play and
    // give a count of 1. A name that is inside the folder but missing logs nothing.
    const struct {
        const char* macro;
        int sounds;
        const char* log;
    } rows[] = {
        {"PlayFile Ball \"in.wav\", 1", 1, ""},
        {"PlayFile Ball \"../x.wav\", 1", 0, "File access refused: ../x.wav"},
        // A script may rename the scene's folder, but not to one outside the roots.
        {"@ScenePath := \"/\"\r\nPlayFile Ball \"/etc/passwd\", 1", 0, "File access refused: /etc/passwd"},
        // The folder stays, so the relative name is looked for in it, where there is none.
        {"@ScenePath := \"..\"\r\nPlayFileLoop Ball \"x.wav\", 1", 0, ""},
    };
    for (const auto& row : rows) {
        Stage s;
        s.scene.SetPathRoots({{}, folder, {}});
        s.scene.ScenePath = folder;
        s.Add<TDGObjBase>("Ball");
        s.Run(Macro(row.macro));
        // Both attempts to set @ScenePath must leave the folder as it was.
        EXPECT_EQ(s.scene.ScenePath, folder) << row.macro;
        EXPECT_EQ(s.scene.SoundManager().Count(), row.sounds) << row.macro;
        EXPECT_EQ(s.log.join(u'|').toStdString(), row.log) << row.macro;
    }
}

TEST(ObjectCommands, SoundDataPlaysToItsEndAfterItsHandleIsFreed)
{
    Stage s;
    auto* ball = s.Add<TDGObjBase>("Ball");
    // Logs the id given to PlaySoundData when the sound ends, so 7 appears as 7.00.
    auto ended = std::make_unique<TMacroList>(QStringLiteral("Log $SoundID"));
    ball->SetMacro(ecSoundEnd, ended);
    ball->BindMacros();
    const int handle = s.scene.ObjectManager().AddDataFromBuffer(ShortWav());
    ASSERT_NE(handle, 0);
    s.Run(QStringLiteral("PlaySoundData Ball %1, 7").arg(handle));
    ASSERT_EQ(s.scene.SoundManager().Count(), 1);
    // The handle goes; the playing sound keeps its bytes.
    EXPECT_TRUE(s.scene.ObjectManager().FreeData(handle));
    EXPECT_EQ(s.scene.ObjectManager().GetData(handle), nullptr);
    // The clock moves only by these calls, and Check is what lets the manager drop a finished
    // sound. The limit of 200 steps keeps the test from hanging if the sound never ends.
    for (int step = 0; step < 200 && s.scene.SoundManager().Count() > 0; ++step) {
        audio::AdvanceClock(30);
        s.scene.SoundManager().Check();
    }
    EXPECT_EQ(s.scene.SoundManager().Count(), 0);
    // A single line shows that the end macro ran exactly once.
    EXPECT_EQ(s.log.join(u'|').toStdString(), "7.00");
}

} // namespace
} // namespace lumora::scene
