// The macro interpreter, its run limits, the event variables and the object commands, over
// real macro texts compiled and run through the script host.

#include "scene/script/interpreter.h"

#include "base/image/dib_object.h"
#include "scene/core/player_abstract.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/variable_list.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/macro_variables.h"
#include "scene/script/script_host_impl.h"
#include "scene/script/support/script_stage.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lumora::scene {
namespace {

// Builds a picture of w by h pixels that is black at full alpha, since 0xFF in the top byte is the
// alpha. The alpha buffer is created after the bitmap is assigned, when the picture already has
// its size and pixels.
std::unique_ptr<base::TDibObject> Solid(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF000000);
    auto dib = std::make_unique<base::TDibObject>(true);
    dib->AssignBitmap(image);
    dib->CreateAlphaBuffer();
    return dib;
}

using test::Lines;

// A scene with the real host registered, its log collected, and "Log" statements kept.
struct Stage : test::ScriptStage {
    // Owns the pictures that objects point to through FDib. The vector holds pointers, so a
    // picture keeps its address when further objects are added and the vector grows.
    std::vector<std::unique_ptr<base::TDibObject>> pictures;

    // Puts a named object into the scene, which owns it; the returned pointer is valid until the
    // scene frees the object. Position and size go straight into the fields, not through SetXPos
    // or SetPosition, so setting up a test runs no move macro.
    TDGObjBase* Add(const char* name, float x = 0, float y = 0, int w = 8, int h = 8, bool solid = false)
    {
        auto* o = new TDGObjBase;
        o->FName = QString::fromLatin1(name);
        scene.AddObject(std::unique_ptr<TDGObjBase>(o));
        if (solid) {
            pictures.push_back(Solid(w, h));
            o->FDib = pictures.back().get();
        }
        o->FWidth = w;
        o->FHeight = h;
        o->Fx = x;
        o->Fy = y;
        // Comes after the size and position, because fields written directly have no setter that
        // could refresh what depends on them.
        o->UpdateLocalRect();
        return o;
    }
    // Attaches text as the object's own macro for code, for tests where the core fires the event
    // itself. A text that does not compile fails here, but the assertion returns from On alone and
    // the calling test goes on. Binding comes last, when the new macro is in place.
    void On(TDGObjBase* o, int code, const QString& text)
    {
        auto macro = std::make_unique<TMacroList>(text);
        ASSERT_NE(macro->Compiled(), nullptr) << text.toStdString();
        o->SetMacro(code, macro);
        o->BindMacros();
    }
    // Runs text as the event macro of code for sender; copyBack starts as the scene starts it.
    RunResult RunEvent(TDGObjBase* sender, int code, const QString& text, TRunCopyBack& copyBack)
    {
        auto list = CompileMacroText(text, false);
        // An ASSERT cannot be used in a function that returns a value, so a failed compile is
        // reported with EXPECT and the null list is turned away by hand before it is bound.
        EXPECT_TRUE(list) << text.toStdString();
        if (!list)
            return RunResult::NotRun;
        BindMacroList(scene, sender, list.get());
        // Filled before the run, so a field that the event does not hand back still holds the
        // scene's value. That is how a test can tell "not handed back" from "handed back as zero".
        copyBack = {scene.EventString, scene.EventValue1, scene.EventValue2};
        return ExecuteMacro(scene, sender, code, *list, copyBack, host.Limits);
    }
    // The log lines without their line numbers and quotes.
    QStringList Trace() const
    {
        QStringList out;
        for (QString line : log) {
            // Cuts at the first ": " and nowhere else. The number goes, while a message such as
            // "Variable not found: $nope" keeps its own colon.
            const qsizetype colon = line.indexOf(QStringLiteral(": "));
            if (colon >= 0)
                line = line.mid(colon + 2);
            // Strips the quotes as a pair, so 3: "x" ends up as x. The length test keeps a line
            // that is one single quote from counting as both its opening and its closing quote.
            if (line.size() >= 2 && line.startsWith(u'"') && line.endsWith(u'"'))
                line = line.mid(1, line.size() - 2);
            out << line;
        }
        return out;
    }
};

// Formulas that give an infinity and NaN (division by 0 leaves its left side).
const QString kInf = QStringLiteral("1000000") + QStringLiteral("*1000000").repeated(60);
// The product above is 10^6 times 10^6 sixty times, or 10^366, past the largest double of about
// 1.8 * 10^308, and so infinite. Both products are formed before the subtraction, and infinity
// minus infinity is NaN.
const QString kNaN = kInf + u'-' + kInf;

// An empty trace joins to the empty string, which is what rows that expect no output compare with.
std::string Joined(const QStringList& list) { return list.join(u' ').toStdString(); }

// ---- control flow ----

TEST(Interpreter, ControlFlow)
{
    // Sixty nested blocks, 30 If and 30 While. The Break behind the log line is needed: without it
    // the innermost While 1 would run again and log a second time.
    QStringList deep;
    for (int i = 0; i < 30; ++i)
        deep << QStringLiteral("If 1") << QStringLiteral("While 1");
    deep << QStringLiteral("Log \"deep\"") << QStringLiteral("Break");
    for (int i = 0; i < 30; ++i)
        deep << QStringLiteral("EndWhile") << QStringLiteral("EndIf");
    // For turns its bounds into whole numbers with halves going to the even one, so 2.5 to 3.5
    // runs 2, 3, 4, and it counts down when the first bound is larger. A For without EndFor runs
    // no body. Case compares whole list entries: with $v = 2, "Case 12" is passed over although it
    // contains a 2, and "Case 1, 2" matches. A missing Select variable is logged and then compares
    // as 0, but without EndSelect no case runs at all.
    const struct {
        QString macro;
        const char* trace;
    } rows[] = {
        {Lines({"If 0", "Log \"a\"", "Else", "Log \"b\"", "EndIf"}), "b"},
        {Lines({"If 1", "Log \"a\"", "Else", "Log \"b\"", "EndIf"}), "a"},
        {Lines({"If 1", "Log \"a\"", "Else", "If 1", "Log \"x\"", "Else", "Log \"y\"", "EndIf", "EndIf", "Log \"z\""}),
         "a z"},
        {Lines({"For $i = 3 to 1", "Log $i", "EndFor"}), "3.00 2.00 1.00"},
        {Lines({"For $i = 2.5 to 3.5", "Log $i", "EndFor"}), "2.00 3.00 4.00"},
        {Lines({"For $i = 1 to 1", "Log $i", "EndFor", "Log \"after\""}), "1.00 after"},
        {Lines({"For $i = 1 to 3", "Log \"x\""}), ""},
        // Break ends the whole run, not only the loop.
        {Lines({"While 1", "For $i = 1 to 3", "Log $i", "If $i = 2", "Break", "EndIf", "EndFor", "EndWhile",
                "Log \"after\""}),
         "1.00 2.00"},
        {Lines({"$n := 0", "Repeat", "$n := $n + 1", "Log $n", "Until $n = 3", "Log \"end\""}), "1.00 2.00 3.00 end"},
        {Lines({"Until 1", "Log \"x\""}), ""},
        {Lines({"$v := 2", "Select $v", "Case 12", "Log \"twelve\"", "Case 1, 2", "Log \"list\"", "CaseElse",
                "Log \"else\"", "EndSelect", "Log \"after\""}),
         "list after"},
        {Lines({"$v := 7", "Select $v", "Case 1,2", "Log \"list\"", "CaseElse", "Log \"else\"", "EndSelect"}), "else"},
        {Lines({"$v := 1", "Select $v", "Case 1", "$w := 2", "Select $w", "Case 2", "Log \"inner\"", "EndSelect",
                "Case 2", "Log \"no\"", "EndSelect", "Log \"after\""}),
         "inner after"},
        {Lines({"Select $nope", "Case 0", "Log \"zero\"", "EndSelect"}), "Variable not found: $nope zero"},
        {Lines({"Select $nope", "Case 0", "Log \"zero\""}), "Variable not found: $nope"},
        // A declaration in a skipped branch still declares: a text variable ignores a number.
        {Lines({"If 0", "Var $q string", "EndIf", "$q := 5", "Log $q"}), "0.00"},
        {Lines({"$q := 5", "Log $q"}), "5.00"},
        // Closers without their openers.
        {Lines({"EndIf", "If 0", "Log \"x\"", "EndIf", "Log \"y\""}), "y"},
        {Lines({"EndWhile", "Log \"a\""}), "a"},
        {Lines({"Else", "Log \"a\"", "EndIf", "Log \"b\""}), "b"},
        {deep.join(QStringLiteral("\r\n")), "deep"},
    };
    for (const auto& row : rows) {
        // A new stage for each row, so neither log lines nor scene state from one macro can reach
        // the next.
        Stage s;
        s.Run(row.macro);
        EXPECT_EQ(Joined(s.Trace()), row.trace) << row.macro.toStdString();
    }
}

TEST(Interpreter, LogLinesCarryTheStatementNumber)
{
    // Statements are numbered from 0, so the fourth one logs as 3. The fifth repeats the text of
    // the second and must still log as 4: the number belongs to the position, not to the text.
    Stage s;
    s.Run(Lines({"Log 1", "Log 2", "Log 3", "Log \"x\"", "Log 2"}));
    ASSERT_EQ(s.log.size(), 5);
    EXPECT_EQ(s.log[3], QStringLiteral("3: \"x\""));
    EXPECT_EQ(s.log[4], QStringLiteral("4: 2.00"));
}

TEST(Interpreter, NothingRunsWhileDesigningOrWithoutCode)
{
    // Row 0 puts the scene into design mode, row 1 leaves that alone and switches code execution
    // off. Either setting is enough to stop a run.
    for (int row = 0; row < 2; ++row) {
        Stage s;
        if (row == 0)
            s.scene.SetDesigning(true);
        else
            s.scene.EnableExecuteCode = false;
        TVariableList vars;
        auto list = CompileMacroText(QStringLiteral("$x := 1"), false);
        BindMacroList(s.scene, nullptr, list.get());
        EXPECT_EQ(ExecuteCustom(s.scene, nullptr, *list, vars, {}), RunResult::NotRun) << row;
        // The assignment would have added $x to the list, so an empty list shows that no statement
        // ran, beyond what the result claims.
        EXPECT_EQ(vars.Count(), 0) << row;
    }
}

// ---- run limits ----

TEST(Interpreter, WatchdogStopsEndlessLoopsWithOneLine)
{
    // The For bound is 10^18, finite but far beyond a 32-bit integer. The loop has to run into the
    // limit and must not end early through a wrapped bound, which would log "after".
    for (const char* macro : {"While 1\r\nEndWhile", "Repeat\r\nUntil 0",
                              "For $i = 1 to 1000000*1000000*1000000\r\nEndFor\r\nLog \"after\""}) {
        Stage s;
        s.host.Limits.Budget = 1000;
        EXPECT_EQ(s.Run(QString::fromLatin1(macro)), RunResult::Watchdog) << macro;
        // The single line is the watchdog's own report. It rules out both a report per loop pass
        // and any statement behind the loop.
        EXPECT_EQ(s.log.size(), 1) << macro;
    }
}

TEST(Interpreter, ProcessLoopRenewsTheBudgetUntilTheSceneEnds)
{
    Stage s;
    // One turn of the loop is four statements, so 50 turns come to about 200, twice this budget.
    // The run can reach the 50th turn only if ProcessLoop gives it a new budget.
    s.host.Limits.Budget = 100;
    int turns = 0;
    SetProcessLoopHook([&](TDGScene& scene) {
        if (++turns == 50)
            scene.SetEnding(true);
    });
    const RunResult result = s.Run(Lines({"While 1", "$a := 1", "ProcessLoop", "EndWhile"}));
    // The hook captures the local turns by reference and is set outside the stage, so it has to be
    // cleared before the test returns. Left in place, a ProcessLoop in a later test would write to
    // a variable that is gone.
    SetProcessLoopHook({});
    EXPECT_EQ(result, RunResult::SceneEnding);
    EXPECT_EQ(turns, 50); // far beyond one budget of statements
    // A scene that ends is a normal way out of the loop, so unlike the watchdog it leaves no line.
    EXPECT_TRUE(s.log.isEmpty());
}

TEST(Interpreter, ProcessLoopRunsTheScenesPlayerAndWithoutOneKeepsTheBudget)
{
    // Plays the part the hook has in the test above: it counts the calls and ends the scene on the
    // 50th, which shows that the statement reaches the scene's own player.
    struct CountingPlayer : TDGPlayerAbstract {
        TDGScene* scene = nullptr;
        int calls = 0;
        void ProcessLoop() override
        {
            if (++calls == 50)
                scene->SetEnding(true);
        }
    };
    {
        Stage s;
        s.host.Limits.Budget = 100;
        CountingPlayer player;
        player.scene = &s.scene;
        s.scene.Player = &player;
        EXPECT_EQ(s.Run(Lines({"While 1", "$a := 1", "ProcessLoop", "EndWhile"})), RunResult::SceneEnding);
        EXPECT_EQ(player.calls, 50);
        // The player is declared after the stage and so is destroyed first. Clearing the pointer
        // keeps the scene from holding a dead player while it is torn down.
        s.scene.Player = nullptr;
    }
    {
        // No player: the waiting loop is an endless loop, which the watchdog ends.
        Stage s;
        s.host.Limits.Budget = 100;
        EXPECT_EQ(s.Run(Lines({"While 1", "ProcessLoop", "EndWhile"})), RunResult::Watchdog);
        EXPECT_EQ(s.log.size(), 1);
    }
}

TEST(Interpreter, NestingCapStopsRecursionWithOneLine)
{
    // Both macros start themselves again. The click macro calls the click macro of THIS, and the
    // move macro changes XPos, which fires the move event once more. Each step is a new run inside
    // the last one, so the depth grows and not the number of statements in one run.
    const struct {
        int code;
        const char* macro;
    } rows[] = {
        {ecClick, "CallOnClick THIS"},
        {ecMove, "SetXPos THIS THIS.XPos + 1"},
    };
    for (const auto& row : rows) {
        Stage s;
        s.host.Limits.NestingCap = 40;
        TDGObjBase* o = s.Add("O");
        s.On(o, row.code, QString::fromLatin1(row.macro));
        // The move macro is started by the position change itself, so this path has no run result
        // to compare; the log and the depth below are its check.
        if (row.code == ecMove)
            o->SetXPos(1);
        else
            EXPECT_EQ(s.scene.RunMacro(o, ecClick, o->Macro(ecClick)), RunResult::Watchdog);
        // Up to 40 nested runs are given up together, and they must leave one line between them,
        // not one each.
        EXPECT_EQ(s.log.size(), 1) << row.macro;
        // Each level has to be given back even when its run was cut off. A level left behind would
        // make the scene look as if a macro were still running.
        EXPECT_EQ(s.scene.RunDepth(), 0);
    }
}

TEST(Interpreter, LanguageErrorEndsTheRunWithOneLine)
{
    Stage s;
    // A remainder by 0 is an error that ends the run, unlike a division by 0, which gives back its
    // left side.
    EXPECT_EQ(s.Run(Lines({"$x := 5 % 0", "Log \"after\""})), RunResult::RuntimeError);
    ASSERT_EQ(s.log.size(), 1);
    EXPECT_FALSE(s.log[0].contains(QStringLiteral("after")));
    // NaN as a loop bound is the same error, not an undefined conversion.
    Stage n;
    EXPECT_EQ(n.Run(QStringLiteral("For $i = 1 to ") + kNaN + QStringLiteral("\r\nEndFor")), RunResult::RuntimeError);
    EXPECT_EQ(n.log.size(), 1);
}

// ---- declarations and variables ----

QString Captured;
// Keeps the last text handed to the error hook. A test clears Captured first, so that it cannot
// mistake an older message for its own.
void Capture(const QString& text) { Captured = text; }

TEST(Interpreter, GlobalOnlyInOnInit)
{
    Stage s;
    Captured.clear();
    // The hook is shared by all tests in the program, so the one found here is put back at the
    // end.
    const TMacroErrorHook previous = SetMacroErrorHook(Capture);
    s.Run(Lines({"Global $g number", "Log \"x\""}));
    EXPECT_EQ(Captured, QStringLiteral("Only declare global variables in OnInit event!"));
    // The wrong declaration ends the run: the Log statement behind it is not reached, and the
    // message goes to the hook, not to the log.
    EXPECT_TRUE(s.log.isEmpty());
    EXPECT_EQ(s.scene.GlobalVarList().Count(), 0);
    // The same declaration under the init event is accepted, and it lands in the scene's global
    // list, not among the variables of the run.
    s.Run(QStringLiteral("Global $g number"), smOnInit);
    EXPECT_NE(s.scene.GlobalVarList().GetVar(u"$g"), nullptr);
    SetMacroErrorHook(previous);
}

TEST(Interpreter, AppVarKeepsAnExistingVariable)
{
    Stage s;
    TVariableList app;
    s.scene.AppVarList = &app;
    // The second AppVar asks for a string. If it replaced the variable, the type would change and
    // the 4 would be lost; the existing one wins with both its type and its value.
    s.Run(Lines({"AppVar $a number", "$a := 4", "AppVar $a string"}));
    ASSERT_EQ(app.Count(), 1);
    EXPECT_EQ(app.GetItem(0)->VarType, vkNumber);
    EXPECT_EQ(app.GetItem(0)->Value, 4);
}

TEST(Interpreter, DeclarationInALoopDeclaresOnce)
{
    Stage s;
    auto list = CompileMacroText(Lines({"While $i < 1000", "Var $t number", "$i := $i + 1", "EndWhile"}), false);
    ASSERT_TRUE(list);
    BindMacroList(s.scene, nullptr, list.get());
    TVariableList vars;
    // $i is declared up front with the value 0, so the first condition compares 0 with 1000 and
    // the loop makes exactly 1000 passes.
    vars.AddVar(QStringLiteral("$i"), vkNumber, {}, 0, 0);
    EXPECT_EQ(ExecuteCustom(s.scene, nullptr, *list, vars, {}), RunResult::Completed);
    EXPECT_EQ(vars.GetVar(u"$i")->Value, 1000);
    // The two are $i and $t. A thousand passes over the Var statement must not add a thousand
    // entries.
    EXPECT_EQ(vars.Count(), 2);
}

TEST(Interpreter, SetVariableByDeclaredTypeAndValueKind)
{
    // The declared type decides what an assignment may change. A number variable drops a text and
    // stays 0, but it takes an object and becomes an object variable. A string variable takes text
    // alone, and an object variable refuses a number without changing its type. An undeclared
    // variable gets the type of its first value.
    const struct {
        const char* declaration; // empty: undeclared
        const char* value;
        std::uint8_t type;
        double number;
        const char* text;
        bool object;
    } rows[] = {
        {"number", "5", vkNumber, 5, "", false},
        {"number", "\"t\"", vkNumber, 0, "", false},
        {"number", "THIS", vkObject, -1, "", true},
        {"string", "5", vkText, 0, "", false},
        {"string", "\"t\"", vkText, 0, "t", false},
        {"string", "THIS", vkText, 0, "", false},
        {"object", "5", vkObject, 0, "", false},
        {"object", "THIS", vkObject, -1, "", true},
        {"", "5", vkNumber, 5, "", false},
        {"", "\"t\"", vkText, 0, "t", false},
        {"", "THIS", vkObject, -1, "", true},
    };
    for (const auto& row : rows) {
        Stage s;
        TDGObjBase* o = s.Add("O");
        QString text = QStringLiteral("$x := ") + QString::fromLatin1(row.value);
        if (*row.declaration)
            text = QStringLiteral("Var $x ") + QString::fromLatin1(row.declaration) + QStringLiteral("\r\n") + text;
        auto list = CompileMacroText(text, false);
        ASSERT_TRUE(list);
        BindMacroList(s.scene, o, list.get());
        TVariableList vars;
        EXPECT_EQ(ExecuteCustom(s.scene, o, *list, vars, {}), RunResult::Completed);
        const TVariableItem* x = vars.GetVar(u"$x");
        ASSERT_NE(x, nullptr);
        const std::string what = text.toStdString();
        EXPECT_EQ(x->VarType, row.type) << what;
        // A negative number in the table means the handle of the object, which is known only once
        // the object exists.
        EXPECT_EQ(x->Value, row.number < 0 ? double(o->Handle()) : row.number) << what;
        EXPECT_EQ(x->StValue.toStdString(), row.text) << what;
        EXPECT_EQ(VariableObject(*x).Get(), row.object ? o : nullptr) << what;
    }
}

TEST(Interpreter, EachRunEvaluatesItsOwnValues)
{
    // A statement whose formula gave a text once and a number now does not keep the text.
    Stage s;
    // One compiled list is run twice with separate variables. Anything a run stored in the
    // statement would show up in the second result.
    auto list = CompileMacroText(QStringLiteral("$s := $src"), false);
    ASSERT_TRUE(list);
    BindMacroList(s.scene, nullptr, list.get());
    TVariableList first;
    first.AddVar(QStringLiteral("$s"), vkText, {}, 0, 0);
    first.AddVar(QStringLiteral("$src"), vkText, QStringLiteral("old"), 0, 0);
    ExecuteCustom(s.scene, nullptr, *list, first, {});
    EXPECT_EQ(first.GetVar(u"$s")->StValue, QStringLiteral("old"));
    TVariableList second;
    // Starts as "x" so that the empty text at the end is the work of the second run: a number
    // assigned to a text variable leaves it empty, neither "x" nor "old".
    second.AddVar(QStringLiteral("$s"), vkText, QStringLiteral("x"), 0, 0);
    second.AddVar(QStringLiteral("$src"), vkNumber, {}, 0, 5);
    ExecuteCustom(s.scene, nullptr, *list, second, {});
    EXPECT_EQ(second.GetVar(u"$s")->StValue, QString());
}

// ---- event variables and their copy-back ----

TEST(Interpreter, EventVariablesAndCopyBack)
{
    // The last columns are what Handled and ApplicationValue hold after the run; they start as 1
    // and 2. A swipe hands back $Handled, which begins at 0, so a macro that leaves it alone turns
    // the 1 into 0. $ApplicationValue is rounded with halves to even, 2.5 to 2 and 3.5 to 4, and
    // NaN leaves the 2. In the last row the variable is still 2 and is handed back, although the
    // macro wrote 5 to the scene's value.
    const struct {
        int code;
        const char* macro;
        const char* key;
        double value1, value2;
    } rows[] = {
        {18, "$Key := \"b\"", "b", 1, 2},
        {61, "$Key := \"b\"", "a", 1, 2}, // the scene's key event hands nothing back
        {ecSwipe, "$Handled := 1", "a", 1, 2},
        {ecSwipe, "$MouseY := 9", "a", 0, 2},
        {34, "$ApplicationValue := 2.5", "a", 1, 2},
        {34, "$ApplicationValue := 3.5", "a", 1, 4},
        {34, "$ApplicationValue := NAN", "a", 1, 2},
        // A macro that sets the event values itself keeps what it set.
        {ecClick, "@EventValue1 := 7", "a", 7, 2},
        {34, "@EventValue2 := 5", "a", 1, 2},
    };
    for (const auto& row : rows) {
        Stage s;
        TDGObjBase* o = s.Add("O");
        s.scene.EventString = QStringLiteral("a");
        s.scene.EventValue1 = 1;
        s.scene.EventValue2 = 2;
        TRunCopyBack back;
        // NAN is a placeholder in the table, swapped here for the long formula that evaluates to
        // NaN. It is no word of the macro language.
        const QString text = QString::fromLatin1(row.macro).replace(QStringLiteral("NAN"), kNaN);
        EXPECT_EQ(s.RunEvent(o, row.code, text, back), RunResult::Completed) << row.macro;
        EXPECT_EQ(back.Key.toStdString(), row.key) << row.code << row.macro;
        EXPECT_EQ(back.Handled, row.value1) << row.code << row.macro;
        EXPECT_EQ(back.ApplicationValue, row.value2) << row.code << row.macro;
    }
}

TEST(Interpreter, EventVariablesFromTheScene)
{
    Stage s;
    TDGObjBase* o = s.Add("O");
    s.scene.EventValue1 = 3;
    s.scene.EventValue2 = 4;
    // The blanks tell two readings apart: $Delta takes the text as a number and gives 12, while
    // $ApplicationString passes it on with its blanks.
    s.scene.EventString = QStringLiteral(" 12 ");
    s.scene.EventObject = o->Ref();
    const struct {
        int code;
        const char* read;
        const char* trace;
    } rows[] = {
        {ecMove, "$Dx + $Dy", "7.00"},
        {ecMouseWheel, "$Delta", "12.00"},
        {ecCollide, "$CollidedEdge", "4.00"},
        {ecDrop, "$DropOnObject.XPos", "0.00"},
        {34, "$ApplicationString", " 12 "},
    };
    for (const auto& row : rows) {
        // The rows share one stage, so the log is emptied to keep each trace to its own statement.
        s.log.clear();
        TRunCopyBack back;
        s.RunEvent(o, row.code, QStringLiteral("Log ") + QString::fromLatin1(row.read), back);
        EXPECT_EQ(Joined(s.Trace()), row.trace) << row.code;
    }
}

// ---- the core's events over the real language ----

TEST(Interpreter, CollisionMacrosReadTheirEdges)
{
    Stage s;
    // The mover covers x from 0 to 8 and the wall from 10 to 18. Moving to 5 makes it reach 13, an
    // overlap of 3, so one move causes the collision on both sides.
    TDGObjBase* mover = s.Add("Mover", 0, 0, 8, 8, true);
    TDGObjBase* wall = s.Add("Wall", 10, 0, 8, 8, true);
    mover->FCollide = wall->FCollide = true;
    mover->FNegCollide = false;
    s.On(mover, ecCollide, QStringLiteral("Log \"mover\"\r\nLog $CollidedEdge"));
    s.On(wall, ecCollide, QStringLiteral("Log \"wall\"\r\nLog $CollidedEdge"));
    mover->SetPosition(5, 0);
    // The wall's macro runs before the mover's, and each reads the edge for its own side: 1 for
    // the wall, 2 for the mover.
    EXPECT_EQ(Joined(s.Trace()), "wall 1.00 mover 2.00");
}

TEST(Interpreter, ClickMacroDeletesItsOwnObject)
{
    Stage s;
    TDGObjBase* o = s.Add("Button", 0, 0, 8, 8, true);
    o->FIgnoreClick = false;
    // Bury only queues the object. The two statements after it still work on THIS, which is why
    // 5.00 is logged.
    s.On(o, ecClick, Lines({"Bury THIS", "THIS.XPos := 5", "Log THIS.XPos"}));
    // Taken while the object is alive. The reference turns null once the object is freed, where a
    // plain pointer could not be checked.
    const ObjRef ref = o->Ref();
    TDGObjBase::TGestureInfo g;
    ASSERT_TRUE(o->MouseDown(g, 2, 2));
    o->MouseUp(g, 2, 2);
    EXPECT_EQ(Joined(s.Trace()), "5.00");
    s.scene.FreeQueuedObjects();
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST(Interpreter, SwipeHandledOnlyByACompletedRun)
{
    // Handled counts only if the run got to its end. The last row sets it and then fails on a
    // remainder by 0, so the swipe stays for others to use.
    const struct {
        const char* macro;
        bool cleared;
    } rows[] = {
        {"$Handled := 1", true},
        {"$Handled := 0", false},
        {"$Handled := 1\r\n$x := 1 % 0", false},
    };
    for (const auto& row : rows) {
        Stage s;
        TDGObjBase* o = s.Add("O", 10, 10, 8, 8, true);
        o->FIgnoreClick = false;
        s.On(o, ecSwipe, QString::fromLatin1(row.macro));
        TDGObjBase::TGestureInfo g;
        // Set before the press, because MouseUp runs the swipe macro for a gesture that is marked
        // as a swipe. A handled swipe is reported by clearing this flag.
        g.HorzSwipe = true;
        ASSERT_TRUE(o->MouseDown(g, 15, 12));
        o->MouseUp(g, 15, 12);
        EXPECT_EQ(!g.HorzSwipe, row.cleared) << row.macro;
    }
}

// ---- object commands ----

TEST(ObjectCommands, VisibilityActivityAndTheirMacros)
{
    // The show and hide macros belong to a change, not to the command: Show on a visible object
    // runs nothing, and the activity commands run neither macro. A NULL target leaves the object
    // as it was.
    const struct {
        const char* macro;
        bool enabledBefore, activeBefore;
        bool enabledAfter, activeAfter;
        int shows, hides;
    } rows[] = {
        {"Show Ball", true, true, true, true, 0, 0},
        {"Show Ball", false, true, true, true, 1, 0},
        {"Hide Ball", true, true, false, true, 0, 1},
        {"SwapVisible Ball", true, true, false, true, 0, 1},
        {"ShowAndActive Ball", false, true, true, true, 1, 0},
        {"Deactive Ball", true, true, true, false, 0, 0},
        {"SwapActive Ball", true, false, true, true, 0, 0},
        {"Show NULL", false, true, false, true, 0, 0},
    };
    for (const auto& row : rows) {
        Stage s;
        TDGObjBase* ball = s.Add("Ball");
        // Written as fields, so that the starting state itself runs no show or hide macro and the
        // counts below belong to the command alone.
        ball->FEnabled = row.enabledBefore;
        ball->FActive = row.activeBefore;
        s.On(ball, ecShow, QStringLiteral("Log \"show\""));
        s.On(ball, ecHide, QStringLiteral("Log \"hide\""));
        s.Run(QString::fromLatin1(row.macro));
        EXPECT_EQ(ball->FEnabled, row.enabledAfter) << row.macro;
        EXPECT_EQ(ball->FActive, row.activeAfter) << row.macro;
        EXPECT_EQ(s.Trace().count(QStringLiteral("show")), row.shows) << row.macro;
        EXPECT_EQ(s.Trace().count(QStringLiteral("hide")), row.hides) << row.macro;
    }
}

TEST(ObjectCommands, CallsPassTheRunningSender)
{
    Stage s;
    TDGObjBase* a = s.Add("A");
    TDGObjBase* b = s.Add("B");
    s.On(a, ecClick, QStringLiteral("CallOnClick B"));
    // The macro belongs to B, but it is called from A's click, and THIS stays the object that is
    // running. So A moves to 9 and B stays at 0.
    s.On(b, ecClick, QStringLiteral("THIS.XPos := 9"));
    s.scene.RunMacro(a, ecClick, a->Macro(ecClick));
    EXPECT_EQ(a->Fx, 9);
    EXPECT_EQ(b->Fx, 0);
}

TEST(ObjectCommands, SceneValuesPositionsAndHostEvents)
{
    Stage s;
    TDGObjBase* ball = s.Add("Ball", 3, 4);
    std::vector<int> user;
    // Stores the last call, with 1 in front if the object was the ball. The second RaiseEvent has
    // a NaN argument; if it reached the host, it would overwrite the record of 1 and 2.
    s.scene.OnUserEvent = [&](TDGScene&, TDGObjBase* o, int x, int y) { user = {o == ball, x, y}; };
    s.scene.GlobalObject3 = ball->Ref();
    s.Run(Lines({"@Value3 := THIS", "@Value1 := 2.5", "SetYPos Ball 7.25", "RaiseEvent Ball 1, 2"}) + QStringLiteral("\r\nSetXPos Ball ")
          + kNaN + QStringLiteral("\r\nRaiseEvent Ball ") + kNaN + QStringLiteral(", 2"));
    EXPECT_EQ(s.scene.GlobalObject3.Get(), ball); // the third keeps its object
    // 2.5 is stored as a whole number, and the half goes to the even 2.
    EXPECT_EQ(s.scene.GlobalValue1, 2);
    EXPECT_EQ(ball->Fx, 3); // NaN leaves the position
    EXPECT_FLOAT_EQ(ball->Fy, 7.25f);
    EXPECT_EQ(user, (std::vector<int>{1, 1, 2}));
}

TEST(ObjectCommands, RandomStaysWithinItsBounds)
{
    Stage s;
    // A fixed seed makes the draws the same in every run of the test.
    SeedScriptRandom(7);
    TVariableList vars;
    // Random writes to a variable that exists and does not create one, so $r has to be there
    // before the first draw.
    vars.AddVar(QStringLiteral("$r"), vkNumber, {}, 0, 0);
    const struct {
        const char* macro;
        std::set<double> allowed;
    } rows[] = {
        {"Random $r 5, 5", {5}},
        {"Random $r 1, 3", {1, 2, 3}},
        {"Random $r 3, 1", {1, 2, 3}},
    };
    for (const auto& row : rows) {
        auto list = CompileMacroText(QString::fromLatin1(row.macro), false);
        ASSERT_TRUE(list);
        BindMacroList(s.scene, nullptr, list.get());
        std::set<double> seen;
        for (int i = 0; i < 300; ++i) {
            ExecuteCustom(s.scene, nullptr, *list, vars, {});
            seen.insert(vars.GetVar(u"$r")->Value);
        }
        // Equal sets check both directions: no draw falls outside the bounds, and both end values
        // do come up. Bounds given in reverse order cover the same range.
        EXPECT_EQ(seen, row.allowed) << row.macro;
    }
    // A missing variable is not created.
    TVariableList empty;
    auto list = CompileMacroText(QStringLiteral("Random $none 1, 3"), false);
    BindMacroList(s.scene, nullptr, list.get());
    ExecuteCustom(s.scene, nullptr, *list, empty, {});
    EXPECT_EQ(empty.Count(), 0);
}

TEST(ObjectCommands, ResultOutsideAFunctionLogs)
{
    Stage s;
    // The text runs as an event macro, with no function around it to take a result, so the
    // assignment leaves just this log line.
    s.Run(QStringLiteral("@Result := 1"));
    EXPECT_EQ(Joined(s.Trace()), "Error Result");
}

} // namespace
} // namespace lumora::scene
