/*
 * Checks the script formula language from text to value: the trees the parser builds, the results
 * of operators, names, variables and registered functions, and the lines written to the run log.
 * DumpText renders a parsed tree as one string to compare, while Evaluate parses, prepares against
 * a scene if there is one, evaluates, and turns a thrown ScriptError into a result. SceneFixture
 * supplies the objects, variable lists and fixed clock that names resolve to. The clock, the macro
 * line and the function table are set through free functions, so tests that change them put them
 * back.
 */
#include "scene/script/formula.h"

#include "scene/core/procedures.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/variable_list.h"
#include "scene/script/run_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace lumora::scene {
namespace {

// The tree of a formula as one line: I:name, N:value, S:"text", G(...) for a group or chain,
// F<code>[:name](...) for a call; "@op" after a token joined to the next by op.
QString DumpText(const TFormula& formula)
{
    QStringList tokens;
    for (int i = 0; i < formula.Count(); ++i) {
        const TToken& t = *formula.GetItems(i);
        // A null child adds nothing, while an empty child formula still prints its brackets, which
        // is why PI() shows as F13() and not F13.
        const QString children = t.ttkChildExpr ? u'(' + DumpText(*t.ttkChildExpr) + u')' : QString();
        QString one;
        // A group is a number token that owns a child formula, so that pair must be tested before
        // the plain number. Otherwise (1+2)*3 would print the group's own value and hide what is
        // inside it.
        if (t.ttkType == ttIdentifier)
            one = "I:" + t.ttkString;
        else if (t.ttkType == ttNumber && t.ttkChildExpr)
            one = 'G' + children;
        else if (t.ttkType == ttNumber)
            one = "N:" + QString::number(t.ttkValue);
        else if (t.ttkType == ttText)
            one = "S:\"" + t.ttkString + '"';
        else
            one = 'F' + QString::number(t.ttkType) + (t.ttkFieldname.isEmpty() ? QString() : ':' + t.ttkFieldname) +
                  children;
        // Operators print as their numeric codes. In the trees below 1 is +, 2 is -, 3 is *, 13 is
        // <>, 14 is ==, 16 is >= and 17 is <=.
        if (t.ttkOperator != opNone)
            one += '@' + QString::number(t.ttkOperator);
        tokens << one;
    }
    return tokens.join(u' ');
}

// Hands out std::string so that gtest can compare it with a char literal and print both sides
// readably on a failure.
std::string Dump(const TFormula& formula)
{
    return DumpText(formula).toStdString();
}

// Counts one level for the formula itself plus its deepest child, so an empty or flat formula
// gives 1 and (1+2)*3 gives 2.
int Depth(const TFormula& formula)
{
    int deepest = 0;
    for (int i = 0; i < formula.Count(); ++i) {
        if (const TFormula* child = formula.GetItems(i)->ttkChildExpr.get())
            deepest = std::max(deepest, Depth(*child));
    }
    return deepest + 1;
}

// Pins the odd readings as well as the plain ones. A product after a sum becomes a group, so 1+2*3
// is 1 + (2*3). A minus after * finds no operand, so 2*-3 is (2*0) - 3. Spaces outside quotes
// vanish but a tab stays, a missing closing bracket is supplied by the end of the text, and
// characters in front of a bracket can become a function name, as 3* does in 3*(1+2).
TEST(FormulaParser, ShapesOfTexts)
{
    // Names that are not built in get code 162 or 163: MyFunc() and F((1)) give 162, while F(1)
    // and MyFunc(1,2) give 163. The tree keeps the name after the code.
    const struct {
        const char16_t* text;
        const char* tree;
    } cases[] = {
        {u"SIN(1)", "F8(G(N:1))"},
        {u"sin(1)", "F8(G(N:1))"},
        {u"PI()", "F13()"},
        {u"MyFunc(1,2)", "F163:MyFunc(G(N:1) G(N:2))"},
        {u"MyFunc()", "F162:MyFunc()"},
        {u"F((1))", "F162:F(G(N:1))"},
        {u"a<=b", "I:a@17 I:b"},
        {u"a>=b", "I:a@16 I:b"},
        {u"a<>b", "I:a@13 I:b"},
        {u"a==b", "I:a@14 I:b"},
        {u"\"a b\"+c", "S:\"a b\"@1 I:c"},
        {u"x y", "I:xy"},
        {u"a\tb", "I:a\tb"},
        {u"-5+2", "N:-5@1 N:2"},
        {u"ab\"cd\"", "S:\"abcd\""},
        {u"(1+2)*3", "G(N:1@1 N:2)@3 N:3"},
        {u"1+2*3", "N:1@1 G(N:2@3 N:3)"},
        {u"3*(1+2)", "F163:3*(G(N:1@1 N:2))"},
        {u"2*-3", "G(N:2@3 N:0)@2 N:3"},
        {u"1.2.3", "N:1.2"},
        {u"\"a\"\"b\"", "S:\"a\" S:\"b\""},
        {u"\"abc", ""},
        {u")(", "G()"},
        {u"1,2", "N:1 N:2"},
        {u"))))", ""},
        {u"F(1),2", "F163:F(G(N:1)) N:2"},
        {u"F((1,2))", "F162:F(G(N:1 N:2))"},
        {u"(1", "G(N:1)"},
        {u"F(1", "F163:F(G(N:1))"},
        {u"F(G(1,2),3)", "F163:F(G(F163:G(G(N:1) G(N:2))) G(N:3))"},
        {u"\"a\"-1", "S:\"a\"@2 N:-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dump(*ParseExpressionText(c.text)), c.tree) << QString::fromUtf16(c.text).toStdString();
}

TEST(FormulaParser, NamesCodesAndCharacters)
{
    // A name that is not in the table yields 162 instead of an error, and a code without a name,
    // such as 5, yields an empty text.
    EXPECT_EQ(FindFunctionCode(u"INT"), 6);
    EXPECT_EQ(FindFunctionCode(u"canAddText"), 160);
    EXPECT_EQ(FindFunctionCode(u"FUNC2"), 163);
    EXPECT_EQ(FindFunctionCode(u"Nothing"), 162);
    EXPECT_EQ(FunctionName(163), "FUNC2");
    EXPECT_EQ(FunctionName(5), "");
    // A quote switches the stripping off and the next one switches it on again, so the blanks
    // around c survive.
    EXPECT_EQ(StripBlanks(u"a b \" c \" d"), "ab\" c \"d");
    // Empty text passes as a number but exponent notation does not, so big values in these tests
    // are written out or built with ^.
    EXPECT_TRUE(IsNumberText(u""));
    EXPECT_TRUE(IsNumberText(u"-1.5"));
    EXPECT_FALSE(IsNumberText(u"1e5"));
    EXPECT_EQ(OperatorCode(u'#'), opNotEqual);
    EXPECT_EQ(OperatorCode(u'a'), opNone);
}

// Text beyond every size the old fixed buffers had: kept whole, or read as 0 past the
// nesting cap, never outside the parser's own state.
TEST(FormulaParser, LongAndDeepTexts)
{
    const QString literal = QLatin1Char('"') + QString(10000, QLatin1Char('a')) + QLatin1Char('"');
    auto f = ParseExpressionText(literal);
    TFormulaValue v;
    EXPECT_EQ(f->GetValue({}, v), fkText);
    EXPECT_EQ(v.Text.size(), 10000);

    // Clear the value between evaluations, so that nothing left from the last one can satisfy the
    // next check.
    v.Clear();
    // 1 followed by 9999 zeros is far above the largest double, about 1.8e308, and reads as
    // infinity instead of failing.
    EXPECT_EQ(ParseExpressionText(QLatin1Char('1') + QString(9999, QLatin1Char('0')))->GetValue({}, v), fkNumber);
    EXPECT_TRUE(std::isinf(v.Number));

    const QString deep =
        QString(300, QLatin1Char('(')) + QLatin1Char('1') + QString(300, QLatin1Char(')')) + QStringLiteral("+2");
    f = ParseExpressionText(deep);
    // Depth counts the root as one level, so the bound of 257 allows 256 nested groups out of the
    // 300 written.
    EXPECT_LE(Depth(*f), 257);
    v.Clear();
    EXPECT_EQ(f->GetValue({}, v), fkNumber);
    // The part nested too deep reads as 0, and the +2 after the brackets still counts: 0 + 2.
    EXPECT_EQ(v.Number, 2);
}

// A kind of -1 means that evaluation threw before it could return one.
struct Result {
    int kind = -1;
    double number = 0;
    QString text;
    QString error;
};

// Only ScriptError is caught, so any other exception fails the test. After a throw, number and
// text hold whatever the evaluation had reached, and rows that expect an error compare the message
// alone.
Result Evaluate(QStringView text, const TFormulaContext& context = {})
{
    auto formula = ParseExpressionText(text);
    // Prepare binds the names to the scene and has to run before GetValue.
    if (context.Scene)
        formula->Prepare(*context.Scene);
    Result r;
    TFormulaValue v;
    try {
        r.kind = formula->GetValue(context, v);
    } catch (const ScriptError& e) {
        r.error = e.Message();
    }
    r.number = v.Number;
    r.text = v.Text;
    return r;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
// Equals the default of Result::kind and marks rows that must throw.
constexpr int kError = -1;

// Whole-number operators round their operands first, halves to the even number: 2.5:1 is 2, 3.5:1
// is 4, and 7:0.4 divides by 0. Quotients are cut toward zero and remainders take the sign of the
// left side. Division with / by 0 keeps the left operand, while % and : throw. The comparisons =
// and < allow a small tolerance, so 1=1.0005 holds and 1<1.0005 does not, yet # sees a difference
// there.
TEST(FormulaEvaluation, OperatorsLeftToRight)
{
    // The left operand decides the kind, and the number and text parts add up separately: "x"+1 is
    // the text x with the number 1. For kError rows the last column is the expected message.
    const struct {
        const char16_t* text;
        int kind;
        double number;
        const char16_t* textOrError;
    } cases[] = {
        {u"1+2*3", fkNumber, 7, u""},
        {u"(1+2)*3", fkNumber, 9, u""},
        {u"2+(1+2)*3", fkNumber, 15, u""},
        {u"10-2-3", fkNumber, 5, u""},
        {u"7%2", fkNumber, 1, u""},
        {u"-7%2", fkNumber, -1, u""},
        {u"7:2", fkNumber, 3, u""},
        {u"-7:2", fkNumber, -3, u""},
        {u"2.5:1", fkNumber, 2, u""},
        {u"3.5:1", fkNumber, 4, u""},
        {u"7/0", fkNumber, 7, u""},
        {u"7/2", fkNumber, 3.5, u""},
        {u"7%0", kError, 0, u"Division by zero"},
        {u"7:0.4", kError, 0, u"Division by zero"},
        {u"-9223372036854775808%-1", kError, 0, u"Division by zero"}, // "%-1" reads as "%0-1"
        {u"9223372036854775808%2", kError, 0, u"Invalid operation"},
        {u"1000000000000000*1000000000000000%2", kError, 0, u"Invalid operation"},
        {u"2^3", fkNumber, 8, u""},
        {u"2^0", fkNumber, 1, u""},
        {u"2^-1", fkNumber, 0, u""},
        {u"2^2000000000", fkNumber, kInf, u""},
        {u"0.5^2000000000", fkNumber, 0, u""},
        {u"2^99999999999999", fkNumber, kInf, u""},
        {u"5&3", fkNumber, 1, u""},
        {u"5|3", fkNumber, 7, u""},
        {u"5~3", fkNumber, 6, u""},
        {u"(1)!5", fkNumber, -6, u""},
        {u"1!5", fkNumber, 0, u""},  // "!" ends no operand: the name "1!5"
        {u"2*-3", fkNumber, -3, u""},
        {u"-5+2", fkNumber, -3, u""},
        {u"1.2.3", fkNumber, 1.2, u""},
        {u"1+", fkNumber, 1, u""},
        {u"+1", fkNumber, 1, u""},
        {u"1=1.0005", fkLogical, 1, u""},
        {u"1#1.0005", fkLogical, 1, u""},
        {u"1<1.0005", fkLogical, 0, u""},
        {u"1>=1.0005", fkLogical, 1, u""},
        {u"1.002>1", fkLogical, 1, u""},
        {u"1.002<=1", fkLogical, 0, u""},
        {u"2^2000000000=2^2000000000", fkLogical, 1, u""},
        {u"\"abc\"<\"abd\"", fkLogical, 1, u""},
        {u"\"ab\"<\"abc\"", fkLogical, 1, u""},
        {u"\"a\"=\"A\"", fkLogical, 0, u""},
        {u"\"a\"#\"A\"", fkLogical, 1, u""},
        {u"\"b\">=\"b\"", fkLogical, 1, u""},
        {u"\"x\"+1", fkText, 1, u"x"},
        {u"1+\"x\"", fkNumber, 1, u""},
        {u"\"ab\"+1+\"cd\"", fkText, 1, u"abcd"},
        {u"(1>0)+(2>0)", fkLogical, 1, u""},
        {u"(1>0)&(2>0)", fkLogical, 1, u""},
        {u"(3>0)=(1>0)", fkLogical, 1, u""},
        {u"\"abc", fkNumber, 0, u""},
        {u"3*(1+2)", fkNumber, 0, u""},
    };
    for (const auto& c : cases) {
        const Result r = Evaluate(c.text);
        const std::string what = QString::fromUtf16(c.text).toStdString();
        // Nothing but the message is defined after a throw, so the other columns are skipped.
        if (c.kind == kError) {
            EXPECT_EQ(r.error, QString::fromUtf16(c.textOrError)) << what;
            continue;
        }
        EXPECT_EQ(r.error, "") << what;
        EXPECT_EQ(r.kind, c.kind) << what;
        EXPECT_EQ(r.number, c.number) << what;
        if (c.kind == fkText) {
            EXPECT_EQ(r.text, QString::fromUtf16(c.textOrError)) << what;
        }
    }
}

// NaN (here infinity minus infinity) compares by the plain IEEE results and rounds to no
// whole number.
TEST(FormulaEvaluation, NotANumber)
{
    // The brackets make the operator appended below apply to the whole difference and not to the
    // second power.
    const QString nan = QStringLiteral("(2^2000000000-2^2000000000)");
    // With NaN on the left, >= and <= give 1, just as the negations of < and > would, while =, <
    // and > give 0.
    const struct {
        const char* op;
        double number;
    } cases[] = {{"=0", 0}, {"#0", 1}, {">0", 0}, {"<0", 0}, {">=0", 1}, {"<=0", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(Evaluate(nan + QLatin1String(c.op)).number, c.number) << c.op;
    EXPECT_EQ(Evaluate(nan + QStringLiteral("%2")).error, "Invalid operation");
    EXPECT_EQ(Evaluate(nan + QStringLiteral("&1")).error, "Invalid operation");
}

// Hour, minute, second and millisecond all differ, so a mixed-up clock field cannot pass.
QDateTime FixedNow()
{
    return QDateTime(QDate(2026, 3, 4), QTime(13, 14, 15, 160));
}

// The scene owns Ball and Box, and the pointers here are borrowed. The names in the three variable
// lists overlap on purpose, so that the lookup order shows in the results.
struct SceneFixture : ::testing::Test {
    TDGScene scene;
    TVariableList locals;
    TVariableList application;
    TDGObjBase* ball = nullptr;
    TDGObjBase* box = nullptr;
    QStringList log;

    SceneFixture()
    {
        ball = Add("Ball", 10);
        box = Add("Box", 20);
        scene.AppVarList = &application;
        scene.OnLog = [this](TDGScene&, const QString& line) { log << line; };
        locals.AddVar("$a", fkNumber, {}, 0, 5);
        locals.AddVar("$t", fkText, "hi", 0, 0);
        // An object variable carries the handle twice, as a 32-bit integer and as the number that
        // $o evaluates to.
        locals.AddVar("$o", fkObject, {}, std::uint32_t(ball->Ref().Handle()), double(ball->Ref().Handle()));
        // Hands operators a real -1 on their right side, since the text 2^-1 is read as 2^0 - 1.
        locals.AddVar("$n", fkNumber, {}, 0, -1);
        // Differs from the local $a by case alone, so a result of 99 would mean that the global
        // list was asked first.
        scene.GlobalVarList().AddVar("$A", fkNumber, {}, 0, 99);
        scene.GlobalVarList().AddVar("$g", fkNumber, {}, 0, 20);
        application.AddVar("$app", fkText, "shared", 0, 0);
        scene.GlobalValue1 = 3.5;
        scene.EventString = QStringLiteral("key");
        SetScriptClock(FixedNow);
    }
    // The clock setting outlives the fixture, so the default has to be put back for later tests.
    ~SceneFixture() override { SetScriptClock(nullptr); }

    // The raw pointer is taken before ownership moves to the scene and stays good until the scene
    // frees the object.
    TDGObjBase* Add(const char* name, float x)
    {
        auto object = std::make_unique<TDGObjBase>();
        TDGObjBase* o = object.get();
        o->FName = QString::fromLatin1(name);
        o->Fx = x;
        scene.AddObject(std::move(object));
        return o;
    }

    // The context only borrows the scene, the object and the local list. With self null, THIS
    // names nothing and reads 0.
    TFormulaContext Context(TDGObjBase* self = nullptr)
    {
        TFormulaContext context;
        context.Scene = &scene;
        context.Obj = self;
        context.Vars = &locals;
        return context;
    }

    // Both steps are needed: the second one frees what the first has queued, so the object is
    // really gone on return.
    void Free(TDGObjBase* object)
    {
        scene.DeleteThis(object);
        scene.FreeQueuedObjects();
    }
};

// An object's number is its handle. An unknown property yields the object itself, an unknown
// object yields 0, and an @ value ignores what stands before the dot, so Nobody.@Milisecond still
// reads the clock. A power with the exponent -1 leaves its base: 2^$n is 2.
TEST_F(SceneFixture, IdentifiersVariablesAndSceneValues)
{
    const double ballHandle = double(ball->Ref().Handle());
    const struct {
        const char16_t* text;
        int kind;
        double number;
        const char16_t* text2;
    } cases[] = {
        {u"$a", fkNumber, 5, u""},          // the local list comes before the global one
        {u"$A+1", fkNumber, 6, u""},        // names ignore the case of ASCII letters
        {u"$g", fkNumber, 20, u""},
        {u"$app", fkText, 0, u"shared"},
        {u"$t", fkText, 0, u"hi"},
        {u"$o", fkObject, ballHandle, u""},
        {u"2^$n", fkNumber, 2, u""},
        {u"Ball", fkObject, ballHandle, u""},
        {u"ball.XPos", fkNumber, 10, u""},
        {u"Box.XPos+Ball.XPos", fkNumber, 30, u""},
        {u"Ball.Unknown", fkObject, ballHandle, u""},
        {u"Nobody", fkNumber, 0, u""},
        {u"Nobody.XPos", fkNumber, 0, u""},
        {u"THIS", fkNumber, 0, u""},
        {u"THIS.XPos", fkNumber, 0, u""},
        {u"$o.XPos", fkNumber, 10, u""},
        {u"$a.XPos", fkNumber, 0, u""},     // a number names no object
        {u"$t.XPos", fkNumber, 0, u""},
        {u"Ball=Ball", fkLogical, 1, u""},
        {u"$o=Ball", fkLogical, 1, u""},
        {u"Ball=Box", fkLogical, 0, u""},
        {u"Ball#Box", fkLogical, 1, u""},
        {u"@Value1", fkNumber, 3.5, u""},
        {u"@value1*2", fkNumber, 7, u""},
        {u"@EventString", fkText, 0, u"key"},
        {u"@Hour", fkNumber, 13, u""},
        {u"Ball.@Minute", fkNumber, 14, u""},
        {u"Nobody.@Milisecond", fkNumber, 160, u""},
        {u"@Testing", fkNumber, 0, u""},
        {u"@Object", fkNumber, 0, u""},
        {u"Ball.$Field", fkNone, 0, u""},   // no table: no field
    };
    for (const auto& c : cases) {
        const Result r = Evaluate(c.text, Context());
        const std::string what = QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(r.error, "") << what;
        EXPECT_EQ(r.kind, c.kind) << what;
        EXPECT_EQ(r.number, c.number) << what;
        EXPECT_EQ(r.text, QString::fromUtf16(c.text2)) << what;
    }
    // Unknown objects and properties read as 0 without a log line, unlike missing variables.
    EXPECT_TRUE(log.isEmpty()) << log.join('|').toStdString();
    EXPECT_EQ(Evaluate(u"THIS.XPos", Context(box)).number, 20);
}

// The whole-number operators over values that only variables can hand them.
TEST_F(SceneFixture, WholeNumberEdges)
{
    // This is -2^63, the lowest 64-bit integer. Dividing it by -1 gives 2^63, one more than such
    // an integer can hold, so the quotient is expected as a double and the remainder as 0.
    locals.AddVar("$min", fkNumber, {}, 0, -9223372036854775808.0);
    locals.AddVar("$nan", fkNumber, {}, 0, std::numeric_limits<double>::quiet_NaN());
    locals.AddVar("$big", fkNumber, {}, 0, 1e12);
    const struct {
        const char16_t* text;
        double number;
        const char16_t* error;
    } cases[] = {
        {u"$min%$n", 0, u""},
        {u"$min:$n", 9223372036854775808.0, u""},
        {u"$min:1", -9223372036854775808.0, u""},
        {u"2^$nan", 0, u"Invalid operation"},
        {u"2^$big", kInf, u""},          // the exponent is clamped, not wrapped
        {u"0.5^$big", 0, u""},
        {u"($nan)!0", -1, u""},          // the left value is dropped, never rounded
        {u"(0)!$nan", 0, u"Invalid operation"},
    };
    for (const auto& c : cases) {
        const Result r = Evaluate(c.text, Context());
        const std::string what = QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(r.error, QString::fromUtf16(c.error)) << what;
        if (r.error.isEmpty()) {
            EXPECT_EQ(r.number, c.number) << what;
        }
    }
}

TEST_F(SceneFixture, MissingVariableIsLoggedEachRead)
{
    // The macro line becomes the "4: " in front of each log line below.
    SetCurrentMacroLine(4);
    auto f = ParseExpressionText(u"$missing+1");
    f->Prepare(scene);
    TFormulaValue v;
    // The missing variable counts as 0, so the sum is 0 + 1.
    EXPECT_EQ(f->GetValue(Context(), v), fkNumber);
    EXPECT_EQ(v.Number, 1);
    v.Clear();
    f->GetValue(Context(), v);
    EXPECT_EQ(log, QStringList({"4: \"Variable not found: $missing\"", "4: \"Variable not found: $missing\""}));
    SetCurrentMacroLine(-1);

    // Without local variables a "$" name reads 0 and logs nothing.
    TFormulaContext noVars = Context();
    // The global $A would match this name if it were asked, so 0 shows that without a local list
    // no list is searched.
    noVars.Vars = nullptr;
    log.clear();
    EXPECT_EQ(Evaluate(u"$a", noVars).number, 0);
    EXPECT_TRUE(log.isEmpty());
}

// Objects freed after a formula was prepared read as names the scene lacks.
TEST_F(SceneFixture, FreedObjectsReadAsNone)
{
    // Three routes to the same object: a property by name, a property through a variable's handle,
    // and the bare name.
    auto byName = ParseExpressionText(u"Ball.XPos");
    auto byVariable = ParseExpressionText(u"$o.XPos");
    auto bare = ParseExpressionText(u"Ball");
    byName->Prepare(scene);
    byVariable->Prepare(scene);
    bare->Prepare(scene);
    Free(ball);
    ball = nullptr;
    for (const TFormula* f : {byName.get(), byVariable.get(), bare.get()}) {
        TFormulaValue v;
        // Even the bare name changes kind, from an object to the number 0.
        EXPECT_EQ(f->GetValue(Context(), v), fkNumber);
        EXPECT_EQ(v.Number, 0);
    }
}

// A prepared formula reads the variables as they are at each evaluation and changes nothing
// in its tree.
TEST_F(SceneFixture, EvaluationReadsCurrentValuesAndWritesNothing)
{
    auto f = ParseExpressionText(u"$a+$g*3-7");
    f->Prepare(scene);
    // Taken after Prepare, so a later difference could only come from GetValue.
    const std::string tree = Dump(*f);
    TFormulaValue v;
    f->GetValue(Context(), v);
    // 5 + 20*3 - 7 is 58, and with $a at 10 the same tree gives 63.
    EXPECT_EQ(v.Number, 58);
    locals.SetNumber(u"$a", 10);
    v.Clear();
    f->GetValue(Context(), v);
    EXPECT_EQ(v.Number, 63);
    EXPECT_EQ(Dump(*f), tree);
}

// Packs two facts into one number: the argument count times 100, plus the second argument, or -1
// if there is none. Argument indexes start at 0.
int CountArguments(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    TFormulaValue second;
    const int kind = EvaluateArgument(call, 1, context, second);
    value.Number = ArgumentCount(call) * 100 + (kind == fkNumber ? second.Number : -1);
    return fkNumber;
}

TEST(FormulaFunctions, RegisteredByName)
{
    EXPECT_FALSE(RegisterFormulaFunction(u"NoSuchFunction", CountArguments));
    ASSERT_TRUE(RegisterFormulaFunction(u"Hex", CountArguments));
    EXPECT_EQ(FormulaFunction(29), CountArguments);
    // Two arguments make 200, the second is 2+3, and the +1 outside the call makes 206. The single
    // argument of HEX(7) gives 100 - 1.
    EXPECT_EQ(Evaluate(u"HEX(1,2+3)+1").number, 206);
    EXPECT_EQ(Evaluate(u"HEX(7)").number, 99);
    // A null function undoes the registration, after which the call reads 0. It also keeps the
    // shared table unchanged for other tests.
    RegisterFormulaFunction(u"HEX", nullptr);
    EXPECT_EQ(Evaluate(u"HEX(7)").number, 0);
}

// Macro-function calls bind to the scene's procedure of that name.
TEST_F(SceneFixture, MacroFunctionsBindByName)
{
    auto procedure = std::make_unique<TProcedureInfo>();
    procedure->piName = QStringLiteral("Twice");
    procedure->piReturnType = 2;
    TProcedureInfo* twice = procedure.get();
    scene.ProcList().Add(std::move(procedure));
    auto f = ParseExpressionText(u"twice(1)+Other()");
    f->Prepare(scene);
    // Matching ignores case, and a name without a procedure leaves the pointer null.
    EXPECT_EQ(f->GetItems(0)->ttkProc, twice);
    EXPECT_EQ(f->GetItems(1)->ttkProc, nullptr);
}

// Random texts over the language's characters always parse and evaluate to something.
TEST_F(SceneFixture, ArbitraryTextsParseAndEvaluate)
{
    const char16_t alphabet[] = u"+-*/%:^&|!~<>=#(),\".$@ 1a9Ball";
    // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> length(0, 40);
    // The array size counts the terminating zero, so the last real character sits at size - 2.
    std::uniform_int_distribution<int> pick(0, int(std::size(alphabet)) - 2);
    for (int i = 0; i < 3000; ++i) {
        // No result is checked: the test fails on a crash or on an exception other than
        // ScriptError.
        QString text;
        for (int n = length(random); n > 0; --n)
            text += QChar(alphabet[pick(random)]);
        (void)Evaluate(text, Context());
    }
}

TEST(RunLog, Lines)
{
    TDGScene scene;
    QStringList lines;
    LogMacroMessage(scene, "nobody listens", 0); // no handler: nothing happens
    scene.OnLog = [&lines](TDGScene&, const QString& line) { lines << line; };
    SetCurrentMacroLine(7);
    // An empty message logs the number with two decimals, and any other message logs the quoted
    // text and leaves the number out.
    LogMacroMessage(scene, "", 2.5);
    LogMacroMessage(scene, "abc", 0);
    {
        TMacroLineScope nested;
        SetCurrentMacroLine(2);
        LogMacroMessage(scene, "", std::numeric_limits<double>::quiet_NaN());
    }
    LogMacroMessage(scene, "", 1);
    EXPECT_EQ(lines, QStringList({"7: 2.50", "7: \"abc\"", "2: 0.00", "7: 1.00"}));
    SetCurrentMacroLine(-1);
}

} // namespace
} // namespace lumora::scene
