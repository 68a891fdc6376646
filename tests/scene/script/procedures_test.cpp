// The scene's procedures and functions as macros and formulas call them: the header syntax,
// the calls with their arguments and results, the bodies "DoThread" queues, and the records
// and bodies that deletions and replacements take away.

#include "scene/script/procedures_run.h"

#include "base/core/bytes.h"
#include "scene/core/procedures.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/script/formula.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/script_host_impl.h"
#include "scene/script/support/script_stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace lumora::scene {
namespace {

using test::Lines;

// A scene with the real host, its procedures declared by header and body, its log kept
// without line numbers.
// Log lines are kept without their line numbers and quotes.
QString BareLine(const QString& line)
{
    QString text = line.mid(line.indexOf(QStringLiteral(": ")) + 2);
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        text = text.mid(1, text.size() - 2);
    return text;
}

struct Stage : test::ScriptStage {
    Stage() : ScriptStage(BareLine) { RegisterProcedureFunctions(); }

    TProcedureInfo* Declare(const char* header, const QString& body)
    {
        std::unique_ptr<TProcedureInfo> procedure = MakeProcedure(scene.ProcList(), QString::fromUtf8(header));
        EXPECT_TRUE(procedure) << header;
        if (!procedure)
            return nullptr;
        procedure->piMacro = std::make_unique<TMacroList>(body);
        EXPECT_NE(procedure->piMacro->Compiled(), nullptr) << body.toStdString();
        // Bound once listed: a body that calls itself finds its own name.
        TProcedureInfo* raw = procedure.get();
        scene.ProcList().Add(std::move(procedure));
        raw->piMacro->Bind(scene, nullptr);
        return raw;
    }
    std::string Trace() const { return log.join(u' ').toStdString(); }
};

std::string Params(const TProcedureInfo& procedure)
{
    std::string out;
    for (const TProcedureParam& param : procedure.piParams)
        out += param.Name.toStdString() + ":" + std::to_string(param.VarType) + " ";
    return out;
}

TEST(Procedures, HeaderSyntax)
{
    const struct {
        const char* header;
        const char* name; // null: refused
        const char* params;
        int returnType;
    } rows[] = {
        {"sub Greet", "Greet", "", 0},
        {"  SUB Greet  ", "Greet", "", 0},
        {"Sub Move ($x number, $y String)", "Move", "$x:2 $y:3 ", 0},
        {"Function Twice($x Number) : Number", "Twice", "$x:2 ", 2},
        {"function Name : STRING", "Name", "", 3},
        {"function F (a number, b string) : string", "F", "$a:2 $b:3 ", 3},
        {"sub F($a number,)", "F", "$a:2 ", 0},
        {"Function Twice($x Number)", nullptr, "", 0},
        {"Function Twice : object", nullptr, "", 0},
        {"sub F( $a number, $b string)", nullptr, "", 0},
        {"sub F( $a number)", "F", "$a:2 ", 0}, // the last part is trimmed
        {"sub F($a number", nullptr, "", 0},
        {"sub F($a integer)", nullptr, "", 0},
        {"sub F($a)", nullptr, "", 0},
        {"sub A_B", nullptr, "", 0},
        {"sub A-B", nullptr, "", 0},
        {"sub ()", nullptr, "", 0},
        {"procedure Greet", nullptr, "", 0},
        {"Greet", nullptr, "", 0},
        {"sub Existing", nullptr, "", 0},
        {"function EXISTING : number", nullptr, "", 0},
    };
    TProcedureList list;
    list.Add(MakeProcedure(list, u"sub existing"));
    ASSERT_EQ(list.Count(), 1);
    for (const auto& row : rows) {
        const auto procedure = MakeProcedure(list, QString::fromUtf8(row.header));
        if (!row.name) {
            EXPECT_FALSE(procedure) << row.header;
            continue;
        }
        ASSERT_TRUE(procedure) << row.header;
        EXPECT_EQ(procedure->piName.toStdString(), row.name) << row.header;
        EXPECT_EQ(Params(*procedure), row.params) << row.header;
        EXPECT_EQ(procedure->piReturnType, row.returnType) << row.header;
    }
}

TEST(Procedures, TextsAndStoredRecord)
{
    Stage s;
    TProcedureInfo* f = s.Declare("function Add ($a number, $b string) : string", Lines({"@Result := $b", "Log $a"}));
    EXPECT_EQ(HeaderMarkup(*f).toStdString(),
              "~MFunction~m ~BAdd~b ($a ~INumber~i, $b ~IString~i) : ~IString~i");
    EXPECT_EQ(DecodeProcedure(*f).toStdString(),
              "Function Add ($a Number, $b String) : String\r\n  @Result := $b\r\n  Log $a\r\nEndFunction");

    // The record laid out by hand: mark, name "P", one parameter "$x" of type 2, a sub, body.
    const QByteArray record = QByteArray::fromHex("fe" "0200" "5000" "0100" "0300" "247800" "02" "00"
                                                  "0900" "4c6f672024782b3100");
    base::ByteReader in(QByteArrayView(record).sliced(1));
    TProcedureInfo read;
    ASSERT_TRUE(read.Read(in));
    EXPECT_EQ(read.HeaderText().toStdString(), "Sub P ($x Number)");
    EXPECT_EQ(DecodeProcedure(read).toStdString(), "Sub P ($x Number)\r\n  Log $x + 1\r\nEndSub");
    QByteArray written;
    ASSERT_TRUE(read.Write(written));
    EXPECT_EQ(written.toHex().toStdString(), record.toHex().toStdString());

    // 65 535 parameters announced with three bytes left.
    const QByteArray damaged = QByteArray::fromHex("0200" "5000" "ffff" "000002");
    base::ByteReader bad{QByteArrayView(damaged)};
    EXPECT_FALSE(TProcedureInfo().Read(bad));
}

TEST(Procedures, ArgumentsByKindAndType)
{
    const struct {
        const char* type;
        const char* argument;
        const char* trace;
    } rows[] = {
        {"number", "2.5", "2.50"},
        {"string", "2.5", "<>"},         // a number for a text: the evaluation's text, none here
        {"string", "\"abc\"", "<abc>"},
        {"number", "\"abc\"", "0.00"},   // a text for a number passes 0
        {"number", "Ball", "object"},    // an object for a number makes an object variable
        {"string", "Ball", "<>"},
    };
    for (const auto& row : rows) {
        Stage s;
        auto* ball = new TDGObjBase;
        ball->FName = QStringLiteral("Ball");
        s.scene.AddObject(std::unique_ptr<TDGObjBase>(ball));
        s.Declare((std::string("sub Show ($v ") + row.type + ", $extra number)").c_str(),
                  Lines({"If $v = Ball", "Log \"object\"", "Else", std::string(row.type) == "string" ? "Log \"<\" + $v + \">\"" : "Log $v", "EndIf", "Log $extra", "Log $outer"}));
        s.log.clear();
        s.Run(QStringLiteral("Var $outer number\r\n$outer := 7\r\nDo Show ") + QString::fromUtf8(row.argument) +
              QStringLiteral(", 1, 2"));
        // Extra arguments are ignored; the caller's own variables are not visible.
        ASSERT_GE(s.log.size(), 3) << row.type << " " << row.argument;
        EXPECT_EQ(s.log[0].toStdString(), row.trace) << row.type << " " << row.argument;
        EXPECT_EQ(s.log[1].toStdString(), "1.00");
        EXPECT_TRUE(s.log[2].startsWith(QStringLiteral("Variable not found"))) << s.Trace();
    }
}

TEST(Procedures, FunctionsInFormulas)
{
    const struct {
        const char* formula;
        const char* trace;
    } rows[] = {
        {"Twice(3) + Twice(4) + 1", "twice twice 15.00"},
        {"twice(2)", "twice 4.00"},         // a to z without case
        {"Both()", "second"},             // the second "@Result" wins
        {"Both", "0.00"},                 // no parentheses: no call
        {"Silent() + 1", "1.00"},         // never set: 0
        {"Greet(1) + 1", "1.00"},         // a procedure without result gives no value
        {"Unknown(1) + 1", "1.00"},
        {"FUNC2(1) + 1", "1.00"},
        {"FUNC1() + 1", "43.00"},
        {"PROC(Twice(5))", "0.00"},       // evaluates nothing
        {"Éx() + 1", "2.00"},
        {"éx() + 1", "1.00"},             // only a to z fold
        {"Fact(4)", "24.00"},
    };
    for (const auto& row : rows) {
        Stage s;
        s.Declare("function Twice ($x number) : number", Lines({"@Result := $x * 2", "Log \"twice\""}));
        s.Declare("function Both : string", Lines({"@Result := \"first\"", "@Result := \"second\""}));
        s.Declare("function Silent : number", QStringLiteral("Var $a number"));
        s.Declare("sub Greet ($x number)", QStringLiteral("@Result := 5"));
        s.Declare("function FUNC1 : number", QStringLiteral("@Result := 42"));
        s.Declare("function Éx : number", QStringLiteral("@Result := 1"));
        s.Declare("function Fact ($n number) : number",
                  Lines({"If $n < 2", "@Result := 1", "Else", "@Result := Fact($n - 1) * $n", "EndIf"}));
        s.Run(QStringLiteral("Log ") + QString::fromUtf8(row.formula));
        // "Greet" has no record to write into.
        s.log.removeAll(QStringLiteral("Error Result"));
        EXPECT_EQ(s.Trace(), row.trace) << row.formula;
        EXPECT_EQ(RunningUserCalls(s.scene), 0) << row.formula;
    }
}

TEST(Procedures, ResultRecordsAreReleasedOnEveryWayOut)
{
    const struct {
        const char* body;
        RunResult result;
    } rows[] = {
        {"@Result := 7 % 0", RunResult::RuntimeError},
        {"@Result := Loop()", RunResult::Watchdog},   // the nesting cap
        {"While 1\r\nEndWhile", RunResult::Watchdog}, // the statement budget
    };
    for (const auto& row : rows) {
        Stage s;
        s.host.Limits.NestingCap = 30;
        s.host.Limits.Budget = 10'000;
        s.Declare("function Loop : number", QString::fromUtf8(row.body));
        EXPECT_EQ(s.Run(QStringLiteral("Log Loop()")), row.result) << row.body;
        // One line of the stop, and the statement that called the function goes no further.
        EXPECT_EQ(s.log.size(), 1) << s.Trace();
        EXPECT_EQ(RunningUserCalls(s.scene), 0) << row.body;
        s.log.clear();
        EXPECT_EQ(s.Run(QStringLiteral("Do Loop")), row.result) << row.body;
        EXPECT_EQ(RunningUserCalls(s.scene), 0) << row.body;
        s.log.clear();
        s.Run(QStringLiteral("@Result := 1"));
        EXPECT_EQ(s.Trace(), "Error Result") << row.body;
    }
}

TEST(Procedures, ProceduresCallProceduresUpToTheNestingCap)
{
    Stage s;
    s.host.Limits.NestingCap = 10;
    s.Declare("sub Down ($n number)", Lines({"Log $n", "If $n > 0", "Do Down $n - 1", "EndIf", "Break", "Log \"x\""}));
    EXPECT_EQ(s.Run(Lines({"Do Down 3", "Log \"back\""})), RunResult::Completed);
    EXPECT_EQ(s.Trace(), "3.00 2.00 1.00 0.00 back"); // "Break" ends the body only
    s.log.clear();
    EXPECT_EQ(s.Run(QStringLiteral("Do Down 100")), RunResult::Watchdog);
    EXPECT_EQ(s.log.size(), 10); // nine levels logged, then the one line of the cap
    EXPECT_EQ(s.log.back(), QStringLiteral("Macro bị dừng: các macro gọi nhau lồng quá sâu"));
}

TEST(Procedures, DoThreadRunsTheBodyAfterTheDispatchOnTheMainThread)
{
    Stage s;
    std::thread::id ranOn;
    s.Declare("sub Later ($v number)", Lines({"Log $v", "@Value1 := @Value1 + 1"}));
    s.Run(Lines({"Var $a number", "$a := 1", "DoThread Later $a", "$a := 2", "DoThread Later $a", "Log \"now\""}));
    EXPECT_EQ(s.Trace(), "now");
    EXPECT_EQ(s.scene.PendingRunLater(), 2);
    s.scene.OnLog = [&](TDGScene&, const QString& line) {
        ranOn = std::this_thread::get_id();
        s.log << line.mid(line.indexOf(QStringLiteral(": ")) + 2);
    };
    s.scene.DrainRunLater();
    EXPECT_EQ(s.Trace(), "now 1.00 2.00"); // in call order, with the values at the statement
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(s.scene.GlobalValue1, 2);

    // An emptied scene runs none of its queued bodies.
    s.Run(QStringLiteral("DoThread Later 3"));
    s.scene.Empty();
    s.scene.DrainRunLater();
    EXPECT_EQ(s.scene.GlobalValue1, 2);
}

TEST(Procedures, ReplaceProceduresKeepsTheReturnTypeAndBindsTheCopies)
{
    Stage s;
    s.Declare("function Value : number", QStringLiteral("@Result := 1"));
    TProcedureList other;
    for (const auto& [header, body] : {std::pair{"sub VALUE ($a number)", "@Result := $a + 1"},
                                       std::pair{"function Extra : string", "@Result := \"x\""}}) {
        other.Add(MakeProcedure(other, QString::fromUtf8(header)));
        other.List.back()->piMacro = std::make_unique<TMacroList>(QString::fromUtf8(body));
    }
    ReplaceProcedures(s.scene.ProcList(), other, &s.scene);
    ASSERT_EQ(s.scene.ProcList().Count(), 2);
    EXPECT_EQ(s.scene.ProcList().GetItem(0)->HeaderText().toStdString(), "Function VALUE ($a Number) : Number");
    EXPECT_EQ(s.scene.ProcList().GetItem(1)->HeaderText().toStdString(), "Function Extra : String");
    // The other list keeps its own bodies.
    EXPECT_NE(other.GetItem(0)->piMacro.get(), s.scene.ProcList().GetItem(0)->piMacro.get());
    s.Run(QStringLiteral("Log Value(4)\r\nLog Extra()"));
    EXPECT_EQ(s.Trace(), "5.00 x");
}

// A formula function that deletes or replaces the scene's procedure "Self" while it runs.
TDGScene* gScene = nullptr;
int ReplaceSelf(const TToken&, const TFormulaContext&, TFormulaValue& value)
{
    TProcedureList other;
    auto replacement = MakeProcedure(other, u"function Self : number");
    replacement->piMacro = std::make_unique<TMacroList>(QStringLiteral("@Result := 9"));
    other.Add(std::move(replacement));
    ReplaceProcedures(gScene->ProcList(), other, gScene);
    value.Number = 0;
    return fkNumber;
}
int DeleteSelf(const TToken&, const TFormulaContext&, TFormulaValue& value)
{
    DeleteProcedure(gScene->ProcList(), gScene->ProcList().GetProc(u"Self"));
    value.Number = 0;
    return fkNumber;
}

TEST(Procedures, RecordsAndBodiesTakenAwayWhileTheyRun)
{
    const TFormulaFunction saved = FormulaFunction(FindFunctionCode(u"HEX"));
    const struct {
        TFormulaFunction fn;
        const char* trace; // the two calls of "Self", then the "Do" of it
    } rows[] = {
        {ReplaceSelf, "5.00 9.00 9.00"},
        {DeleteSelf, "5.00 0.00 0.00"},
    };
    for (const auto& row : rows) {
        Stage s;
        gScene = &s.scene;
        RegisterFormulaFunction(u"HEX", row.fn);
        s.Declare("function Self : number", Lines({"@Value2 := HEX(1)", "@Result := 5", "Log \"still\""}));
        s.Run(Lines({"Log Self()", "Log Self()", "@Value1 := 0", "Do Self", "Log @Value1 + Self()"}));
        s.log.removeAll(QStringLiteral("still"));
        EXPECT_EQ(s.Trace(), row.trace);
        EXPECT_EQ(RunningUserCalls(s.scene), 0);
    }
    RegisterFormulaFunction(u"HEX", saved);
    gScene = nullptr;
}

}
} // namespace lumora::scene
