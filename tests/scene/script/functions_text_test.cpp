/*
 * Checks the script functions on texts, the limit on text length and the reading of named numbers.
 * Most tests evaluate one formula against a variable list, without a scene, and compare kind,
 * number, text or error message. Variables carry what a formula literal cannot express well, such
 * as NaN, a NUL character or a very long text. The last tests leave that fixture: one runs a whole
 * macro in a scene with a script host installed, the other calls ReadNamedNumber directly.
 */
#include "scene/script/functions_text.h"

#include "scene/core/scene.h"
#include "scene/core/variable_list.h"
#include "scene/script/formula.h"
#include "scene/script/interpreter.h"
#include "scene/script/script_host_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {
namespace {

// A kind of -1 means that the evaluation threw; error then holds the message and is empty
// otherwise.
struct Outcome {
    int kind = -1;
    double number = 0;
    QString text;
    QString error;
};

// The variable list is new for each test, while the calls within one test share it.
struct TextFunctions : ::testing::Test {
    TVariableList vars;

    TextFunctions() { RegisterTextFunctions(); }

    // Needs neither Prepare nor a scene because these formulas name no scene objects. Variables
    // are found through the context, which only points at the list.
    Outcome Run(QStringView formulaText)
    {
        auto formula = ParseExpressionText(formulaText);
        TFormulaContext context;
        context.Vars = &vars;
        Outcome out;
        TFormulaValue v;
        try {
            // If this throws, out.kind keeps its -1, which no case expects.
            out.kind = formula->GetValue(context, v);
        } catch (const ScriptError& e) {
            out.error = e.Message();
        }
        // Read after the try block, so number and text are copied whether or not the evaluation
        // threw.
        out.number = v.Number;
        out.text = v.Text;
        return out;
    }
};

// Holds no kind: each call listed with it has to give a text, if only an empty one.
struct TextCase {
    const char16_t* formula;
    const char16_t* text;
};

// Functions whose result is a text: the text expected (kind 3).
TEST_F(TextFunctions, TextResults)
{
    // NaN and sizes far beyond 32 bits, to show that counts and positions are bounded before use:
    // SUBSTR from $neghuge for $huge characters gives the whole text, from $huge an empty one.
    vars.AddVar("$nan", fkNumber, {}, 0, std::numeric_limits<double>::quiet_NaN());
    vars.AddVar("$huge", fkNumber, {}, 0, 1e18);
    vars.AddVar("$neghuge", fkNumber, {}, 0, -1e18);
    // A count of 0 gives nothing from LEFT but the whole text from RIGHT. HEX keeps the low 32
    // bits, so 4294967551, which is 2^32 + 255, gives 000000FF; BIN keeps 8 bits and CHR 16, so
    // 65601 - 65536 = 65 gives A. Start 0 counts as 1 in SUBSTR and STRDELETE. STR without
    // decimals cuts, with decimals it rounds and drops the minus of a zero: -0.001 becomes 0.00.
    // SHUFFLESTR needs no seed here, since "ab" must change and has one other order.
    const TextCase cases[] = {
        {u"LEFT(\"abc\",2)", u"ab"},
        {u"LEFT(\"abc\",\"x\")", u"abc"},
        {u"LEFT(\"abc\",0)", u""},
        {u"LEFT(\"abc\",-4)", u""},
        {u"LEFT(\"abc\",9)", u"abc"},
        {u"LEFT(\"abc\",$nan)", u"abc"},
        {u"LEFT(\"abc\")", u""},
        {u"RIGHT(\"abc\",2)", u"bc"},
        {u"RIGHT(\"abc\",0)", u"abc"},
        {u"RIGHT(\"abc\",5)", u"abc"},
        {u"RIGHT(\"abc\",\"x\")", u"abc"},
        {u"RIGHT(\"abc\",2,3)", u""},
        {u"SPACE(3)", u"   "},
        {u"SPACE(-1)", u""},
        {u"SPACE(\"3\")", u""},
        {u"SPACE(100000000)", u""},
        {u"REPLICATE(\"ab\",3)", u"ababab"},
        {u"REPLICATE(\"ab\",0)", u""},
        {u"UPPER(\"tiếng việt ß\")", u"TIẾNG VIỆT SS"},
        {u"LOWER(\"ĐẶNG Ư\")", u"đặng ư"},
        {u"UPPER(5)", u""},
        {u"HEX(255)", u"000000FF"},
        {u"HEX(-1)", u"FFFFFFFF"},
        {u"HEX(4294967551)", u"000000FF"},
        {u"HEX(\"1\")", u""},
        {u"HEX($nan)", u""},
        {u"BIN(5)", u"00000101"},
        {u"BIN(256)", u"00000000"},
        {u"BIN(-1)", u"11111111"},
        {u"SUBSTR(\"abcdef\",0,2)", u"ab"},
        {u"SUBSTR(\"abcdef\",3,2)", u"cd"},
        {u"SUBSTR(\"abc\",5,1)", u""},
        {u"SUBSTR(\"abc\",2,0)", u""},
        {u"SUBSTR(\"abc\",1,$huge)", u"abc"},
        {u"SUBSTR(\"abc\",$neghuge,$huge)", u"abc"},
        {u"SUBSTR(\"abc\",$huge,$huge)", u""},
        {u"REPLACE(\"aAa\",\"a\",\"b\")", u"bAb"},
        {u"REPLACE(\"aAa\",\"a\",\"b\",1)", u"bbb"},
        {u"REPLACE(\"aAa\",\"a\",\"b\",0)", u"bAb"},
        {u"REPLACE(\"abc\",\"\",\"x\")", u"abc"},
        {u"REPLACE(\"aaaa\",\"aa\",\"b\")", u"bb"},
        {u"REPLACE(\"xyz\",\"q\",\"b\")", u"xyz"},
        {u"STR(3.99)", u"3"},
        {u"STR(-3.99)", u"-3"},
        {u"STR(-0.5)", u"0"},
        {u"STR(3.99,8)", u"3"},
        {u"STR(2.5,0,2)", u"2.50"},
        {u"STR(1,0,0)", u"1"},
        {u"STR(-1.26,0,1)", u"-1.3"},
        {u"STR(-0.001,0,2)", u"0.00"},
        {u"STR(2.5,0,99)", u"2.500000000000000"},
        {u"STR(2.5,0,-3)", u"2"},
        {u"STR(123456789.123,0,2)", u"123456789.00"},
        {u"STR(1000000000000,0,2)", u"1E+12"},
        {u"STR(100000000000000000000)", u"100000000000000000000"},
        {u"STR($nan)", u"NAN"},
        {u"STR()", u""},
        {u"LTRIM(\"  a b  \")", u"a b  "},
        {u"RTRIM(\"  a b  \")", u"  a b"},
        {u"TRIM(\"\t a b \r\n\")", u"a b"},
        {u"TRIM(7)", u""},
        {u"LEADSTR(7,3)", u"007"},
        {u"LEADSTR(1234,2)", u"1234"},
        {u"LEADSTR(7)", u""},
        {u"LEADSTR(\"7\",3)", u""},
        {u"LEADSTR(7,100000000)", u""},
        {u"CHR(65)", u"A"},
        {u"CHR(7841)", u"ạ"},
        {u"CHR(65601)", u"A"},
        {u"CHR(0)", u""},
        {u"CHR(65536)", u""},
        {u"CHR(\"A\")", u""},
        {u"SETCHARINSTRING(\"abc\",2,\"x\")", u"axc"},
        {u"SETCHARINSTRING(\"abc\",4,\"x\")", u"abc"},
        {u"SETCHARINSTRING(\"abc\",0,\"x\")", u"abc"},
        {u"SETCHARINSTRING(\"abc\",2,0)", u"a c"},
        {u"SETCHARINSTRING(\"abc\",2,66)", u"aBc"},
        {u"SETCHARINSTRING(\"abc\",2,\"\")", u"a c"},
        {u"SETCHARINSTRING(\"abc\",2,$nan)", u"abc"},
        {u"SETCHARINSTRING(\"\",1,\"x\")", u""},
        {u"SETCHARINSTRING(\"abc\",\"2\",\"x\")", u""},
        {u"SETCHARINSTRING(\"abc\",2)", u""},
        {u"STRDELETE(\"abcdef\",2,3)", u"aef"},
        {u"STRDELETE(\"abcdef\",0,2)", u"cdef"},
        {u"STRDELETE(\"abc\",4,1)", u"abc"},
        {u"STRDELETE(\"abc\",2,0)", u"abc"},
        {u"STRDELETE(\"abc\",2,$huge)", u"a"},
        {u"IIF(1,\"yes\",\"no\")", u"yes"},
        {u"IIF(0,1,\"no\")", u"no"},
        {u"IIF(\"1\",\"yes\",\"no\")", u"no"},
        {u"SHUFFLESTR(\"ab\")", u"ba"},
        {u"SHUFFLESTR(\"a\")", u"a"},
        {u"SHUFFLESTR(\"aaaa\")", u"aaaa"},
        {u"SHUFFLESTR(\"\")", u""},
    };
    for (const TextCase& c : cases) {
        const Outcome r = Run(c.formula);
        // Checked apart from the text, because an expected empty text would also match a call that
        // gave no value at all.
        EXPECT_EQ(r.kind, fkText) << QString::fromUtf16(c.formula).toStdString();
        EXPECT_EQ(r.text, QString::fromUtf16(c.text)) << QString::fromUtf16(c.formula).toStdString();
    }
}

// Carries the kind, since these calls give numbers, logical values or nothing.
struct NumberCase {
    const char16_t* formula;
    int kind;
    double number;
};

// Functions whose result is a number, and the calls that give no value (kind 0).
TEST_F(TextFunctions, NumberResults)
{
    // Positions count from 1 and 0 means not found: in "banana" AT finds "an" at 2 and RAT at 4.
    // LEN counts characters, not bytes, so "tiếng" is 5. VAL reads a comma or a point as the
    // decimal sign. ISSAMEEXPRESS tries each expression between semicolons: operands of + or * may
    // change places, but 8-5 is not 5-8, the sides of "=" may not be swapped, and 1+2*3 does not
    // match 2*3+1.
    const NumberCase cases[] = {
        {u"LEN(\"abc\")", fkNumber, 3},
        {u"LEN(\"tiếng\")", fkNumber, 5},
        {u"LEN(12)", fkNumber, 0},
        {u"LEN(\"ab\",\"cde\")", fkNumber, 2},
        {u"LEN()", fkNumber, 0},
        {u"AT(\"banana\",\"an\")", fkNumber, 2},
        {u"RAT(\"banana\",\"an\")", fkNumber, 4},
        {u"AT(\"abc\",\"x\")", fkNumber, 0},
        {u"AT(\"abc\",\"\")", fkNumber, 0},
        {u"RAT(\"abc\",\"\")", fkNumber, 0},
        {u"AT(\"abc\")", fkNone, 0},
        {u"VAL(\"2,5\")", fkNumber, 2.5},
        {u"VAL(\"3.25\")", fkNumber, 3.25},
        {u"VAL(\"x\")", fkNumber, 0},
        {u"VAL(3)", fkNumber, 0},
        {u"ORD(\"A\")", fkNumber, 65},
        {u"ORD(\"đ\")", fkNumber, 0x111},
        {u"ORD(\"\")", fkNumber, 0},
        {u"ORD(65)", fkNumber, 0},
        {u"IIF(1,2>1,0)", fkLogical, 1},
        {u"IIF(0,\"a\",7)", fkNumber, 7},
        {u"IIF(1,2)", fkNone, 0},
        {u"REPLICATE(\"ab\",\"x\")", fkNone, 0},
        {u"REPLICATE(\"ab\",1000000000)", fkNone, 0},
        {u"REPLICATE(\"ab\")", fkNone, 0},
        {u"SUBSTR(\"abc\",1)", fkNone, 0},
        {u"STRDELETE(\"abc\",1)", fkNone, 0},
        {u"REPLACE(\"abc\",\"a\")", fkNone, 0},
        {u"ISSAMEEXPRESS(\"3 + 5 = 8\",\"5+3=8;4+4=8\")", fkNumber, 1},
        {u"ISSAMEEXPRESS(\"4+4=8\",\"5+3=8;4+4=8\")", fkNumber, 1},
        {u"ISSAMEEXPRESS(\"4+4=8\",\"5+3=8;8=4+4\")", fkNumber, 0},
        {u"ISSAMEEXPRESS(\"2*(3)=6\",\"3*2=6\")", fkNumber, 1},
        {u"ISSAMEEXPRESS(\"8-5=3\",\"5-8=3\")", fkNumber, 0},
        {u"ISSAMEEXPRESS(\"8-5=3\",\"8-5=3\")", fkNumber, 1},
        {u"ISSAMEEXPRESS(\"1+2+3=6\",\"3+2+1=6\")", fkNumber, 1},
        {u"ISSAMEEXPRESS(\"1+2*3=7\",\"2*3+1=7\")", fkNumber, 0},
        {u"ISSAMEEXPRESS(\"3+5=8\",\"5+3=9\")", fkNumber, 0},
        {u"ISSAMEEXPRESS(\"3+5\",\"5+3\")", fkNumber, 1},
        {u"ISSAMEEXPRESS(\"\",\"\")", fkNumber, 0},
        {u"ISSAMEEXPRESS(\" \",\";\")", fkNumber, 0},
        {u"ISSAMEEXPRESS(\"3+5=8\")", fkNumber, 0},
        {u"ISSAMEEXPRESS(8,\"8\")", fkNumber, 0},
    };
    for (const NumberCase& c : cases) {
        const Outcome r = Run(c.formula);
        EXPECT_EQ(r.kind, c.kind) << QString::fromUtf16(c.formula).toStdString();
        // Compared exactly, which works because the expected values, 2.5 and 3.25 among them, have
        // exact binary forms.
        EXPECT_EQ(r.number, c.number) << QString::fromUtf16(c.formula).toStdString();
    }
}

// Every letter of Vietnamese, with every tone, has its pair in the Vietnamese case table;
// characters outside it are kept, also past a NUL.
TEST_F(TextFunctions, VietnameseCaseTable)
{
    // Paired with the upper string by position, so a letter added to one needs its partner at the
    // same place in the other.
    const QString lower = QStringLiteral(
        "aàáảãạăằắẳẵặâầấẩẫậbcdđeèéẻẽẹêềếểễệghiìíỉĩịklmnoòóỏõọôồốổỗộơờớởỡợpqrstuùúủũụưừứửữựvxyỳýỷỹỵfjwz");
    const QString upper = QStringLiteral(
        "AÀÁẢÃẠĂẰẮẲẴẶÂẦẤẨẪẬBCDĐEÈÉẺẼẸÊỀẾỂỄỆGHIÌÍỈĨỊKLMNOÒÓỎÕỌÔỒỐỔỖỘƠỜỚỞỠỢPQRSTUÙÚỦŨỤƯỪỨỬỮỰVXYỲÝỶỸỴFJWZ");
    // Also guards the spelling of the literals: letters stored as a base letter plus combining
    // marks would make the text longer.
    ASSERT_EQ(lower.size(), 93);
    ASSERT_EQ(upper.size(), lower.size());
    vars.AddVar("$lower", fkText, lower, 0, 0);
    vars.AddVar("$upper", fkText, upper, 0, 0);
    // The NUL has to come in through a variable, as the formula texts here are NUL-terminated and
    // would end at it. The letter after it shows that conversion goes on past it.
    vars.AddVar("$mixed", fkText, QStringLiteral("Ạ1-") + QChar(0) + QStringLiteral("ư!"), 0, 0);
    EXPECT_EQ(Run(u"VUPPER($lower)").text, upper);
    EXPECT_EQ(Run(u"VLOWER($upper)").text, lower);
    // Letters already in the wanted case must come back unchanged.
    EXPECT_EQ(Run(u"VUPPER($upper)").text, upper);
    EXPECT_EQ(Run(u"VLOWER($lower)").text, lower);
    EXPECT_EQ(Run(u"VUPPER($mixed)").text, QStringLiteral("Ạ1-") + QChar(0) + QStringLiteral("Ư!"));
    EXPECT_EQ(Run(u"VLOWER($mixed)").text, QStringLiteral("ạ1-") + QChar(0) + QStringLiteral("ư!"));
    const Outcome notText = Run(u"VUPPER(5)");
    EXPECT_EQ(notText.kind, fkText);
    EXPECT_TRUE(notText.text.isEmpty());
}

// A shuffled text is another order of the same characters, whatever its length.
TEST_F(TextFunctions, ShuffleKeepsTheCharacters)
{
    // Fixes the order of the random draws, so that a failure can be repeated.
    SeedScriptRandom(7);
    QString longText;
    for (int i = 0; i < 300; ++i)
        longText += QChar(u'a' + i % 26);
    vars.AddVar("$long", fkText, longText, 0, 0);
    // Has only six different orders, so a plain shuffle would often return the text it was given;
    // the check below demands a changed one.
    vars.AddVar("$fewAlike", fkText, QStringLiteral("aaaaab"), 0, 0);
    for (const char16_t* formula : {u"SHUFFLESTR($long)", u"SHUFFLESTR($fewAlike)", u"SHUFFLESTR(\"việt\")"}) {
        const Outcome r = Run(formula);
        // TRIM hands these texts back as they are, since none begins or ends with a blank. That
        // yields the original for a variable and for a literal alike.
        const QString given = Run(QString::fromUtf16(formula).replace(QStringLiteral("SHUFFLESTR"), QStringLiteral("TRIM"))).text;
        ASSERT_EQ(r.kind, fkText);
        EXPECT_NE(r.text, given);
        QString a = r.text, b = given;
        // Sorted, both texts are equal only if each character occurs equally often in them.
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
    }
}

// No text the language builds grows past the limit: functions give their fallback, and "+"
// ends the evaluation with the run-time error.
TEST_F(TextFunctions, TextsStayWithinTheLimit)
{
    // One more than half the limit: one such text is allowed, two together are 2 over. With the
    // limit of 16777216 that is 8388609 characters.
    const qsizetype half = kMaxScriptTextLength / 2 + 1;
    vars.AddVar("$big", fkText, QString(half, u'x'), 0, 0);
    // "+" ends the evaluation with an error, whereas the two functions below give kind 0 and throw
    // nothing.
    EXPECT_EQ(Run(u"$big+$big").error, TextTooLongMessage());
    EXPECT_EQ(Run(u"$big+\"x\"").text.size(), half + 1);
    EXPECT_EQ(Run(u"REPLICATE($big,2)").kind, fkNone);
    EXPECT_EQ(Run(u"REPLACE($big,\"x\",\"yy\")").kind, fkNone);
    // 2 * 8388608 is exactly the limit, which is still allowed.
    EXPECT_EQ(Run(u"REPLICATE(\"ab\",8388608)").text.size(), kMaxScriptTextLength);
}

// A macro that doubles a text in a loop ends its run with one log line, long before the
// text could exhaust memory.
TEST(TextLimit, DoublingATextEndsTheRun)
{
    // Declared before the scene, so it is destroyed after it and stays available while the scene
    // lives.
    TScriptHostImpl host;
    SetScriptHost(&host);
    TDGScene scene;
    QStringList log;
    scene.OnLog = [&log](TDGScene&, const QString& line) { log << line; };
    // The text starts with 2 characters and doubles each turn: after 23 turns it has 2^24 =
    // 16777216, the limit, and turn 24 must fail. Without a limit, 40 turns would ask for 2^41
    // characters. The Log line at the end must not be reached.
    auto macro = std::make_unique<TMacroList>(QStringLiteral(
        "Var $s string\r\n$s := \"ab\"\r\nFor $i = 1 to 40\r\n$s := $s + $s\r\nEndFor\r\nLog \"after\""));
    // Text that does not compile would give no run to judge.
    ASSERT_NE(macro->Compiled(), nullptr);
    macro->Bind(scene, nullptr);
    scene.SetSceneMacro(smProc, std::move(macro));
    // The macro is fetched back from the scene because the local pointer was emptied by the move.
    EXPECT_EQ(scene.RunMacro(nullptr, smProc, scene.SceneMacro(smProc)), RunResult::RuntimeError);
    // One line is the error itself; a second would mean that the macro went on to its Log
    // statement. It also makes log[0] valid below.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(TextTooLongMessage())) << log[0].toStdString();
    // The host is a local object, so the global pointer to it has to be cleared before the
    // function returns.
    SetScriptHost(nullptr);
}

TEST(ReadNamedNumber, FindsTheFirstMatchingLine)
{
    // Lines may end in CR, LF or both; letter case and blanks around the name are ignored, and a
    // decimal comma is read like a point. The first line with the name decides, even if its value
    // is unreadable: "a=b=3" splits at the first "=", "b=3" is no number, and the result is 0
    // although a=4 follows.
    const struct {
        const char16_t* text;
        const char16_t* name;
        double number;
    } cases[] = {
        {u"X=10\r\nY=20", u"y", 20},
        {u"X=10\rY=20\nZ=3,5", u"Z", 3.5},
        {u"  x  = 1.5 \n", u"X", 1.5},
        {u"x=1\nx=2", u"x", 1},
        {u"noequals\nx=abc", u"x", 0},
        {u"x=1", u"y", 0},
        {u"", u"x", 0},
        {u"a=b=3\na=4", u"a", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadNamedNumber(QString::fromUtf16(c.text), QString::fromUtf16(c.name)), c.number)
            << QString::fromUtf16(c.text).toStdString();
}

} // namespace
} // namespace lumora::scene
