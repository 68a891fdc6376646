/*
 * Checks the way of a macro from text to statements, to a bound list, back to text and into stored
 * bytes. CompileMacroText turns a whole text into one TMacroItemList or null, BindMacroList then
 * resolves its names against a scene, and Decode writes the statements out again. ExpectCompiles,
 * BoundScene and EveryForm supply the common steps and inputs. Most tests are tables of input and
 * expected result, while the fixpoint and corruption tests chain the steps, since decoded text has
 * to compile again. The error hook is shared state, so a test that changes it puts the old one
 * back.
 */
#include "scene/script/macro_compiler.h"

#include "scene/core/procedures.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/script_host.h"
#include "scene/core/support/stub_kinds.h"
#include "support/byte_mutator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumora::scene {
namespace {

// ---- command names ----

TEST(MacroCommands, CodesAreTablePositionsFoundWithoutAsciiCase)
{
    // 0 means no such command. The word must match in full: a longer word, a leading blank or an
    // empty text finds nothing, so a caller has to trim before it asks.
    const struct {
        const char16_t* word;
        int code;
    } cases[] = {
        {u"Show", mcShow},           {u"show", mcShow},         {u"PLAYFRAMESEX", mcPlayFramesEx},
        {u"odfAppendBlank", 99},     {u"Set", mcSet},           {u"Log", 108},
        {u"DoThread", 117},          {u"Shows", 0},             {u"", 0},
        {u" Show", 0},               {u"/", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindCommandCode(QStringView(c.word)), c.code) << QString::fromUtf16(c.word).toStdString();
    // Going from code to name and back over the whole range also shows that no two names are equal
    // without regard to case, because the later one would then find the earlier code.
    for (int code = 1; code <= kMacroCommandCount; ++code)
        EXPECT_EQ(FindCommandCode(MacroCommandName(code)), code) << code;
    // The positions just outside the table give an empty name and are not read.
    EXPECT_TRUE(MacroCommandName(0).isEmpty());
    EXPECT_TRUE(MacroCommandName(kMacroCommandCount + 1).isEmpty());
}

// ---- compiling ----

struct Compiled {
    // The fields have defaults so that a row can be written as {kRejected} alone; the texts are
    // not looked at in that case.
    int command = 0;
    const char16_t* name = u"";
    const char16_t* p1 = u"";
    const char16_t* p2 = u"";
    const char16_t* comment = u"";
};

// Lies outside the command codes, which start at 1, and differs from the 0 of a word that was not
// found.
constexpr int kRejected = -1;

// Compiles a text of one statement and compares every part of it. The list is not bound, so the
// statement is seen as the compiler leaves it, before any target is cut or command switched off.
void ExpectCompiles(const QString& text, bool checkParentheses, const Compiled& want)
{
    SCOPED_TRACE(text.toStdString());
    std::unique_ptr<TMacroItemList> list = CompileMacroText(text, checkParentheses);
    if (want.command == kRejected) {
        EXPECT_EQ(list, nullptr);
        return;
    }
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 1);
    const TMacroItem& item = *list->GetItem(0);
    EXPECT_EQ(item.Command, want.command);
    // Both commands agree until binding, which may switch Command off while SourceCommand keeps
    // what was written.
    EXPECT_EQ(item.SourceCommand, want.command);
    EXPECT_EQ(item.Name, QString::fromUtf16(want.name));
    // FOriginName is the target as compiled. Binding may shorten Name, and decoding later needs
    // the full text.
    EXPECT_EQ(item.FOriginName, QString::fromUtf16(want.name));
    EXPECT_EQ(item.Parameter1, QString::fromUtf16(want.p1));
    EXPECT_EQ(item.Parameter2, QString::fromUtf16(want.p2));
    EXPECT_EQ(item.Comment, QString::fromUtf16(want.comment));
    // A statement has no line number until Decode gives it one.
    EXPECT_EQ(item.LineIndex, -1);
}

// A line is split into command, target, parameters and comment, and the form of the command
// decides how the rest is read. If, Case, Log and Do keep everything in the first parameter,
// commas included, while PlaySound splits at the comma. For needs a variable, "=" and a lower-case
// "to".
TEST(MacroCompiler, LinesCompileByTheirCommandsForm)
{
    // Blanks outside quotes are dropped from parameters and those inside are kept. A comma within
    // quotes or parentheses does not split, so f(1, 2), 3 gives f(1,2) and 3. An empty first
    // parameter is allowed, an empty last one is not. NULL before a parameter becomes an empty
    // target, but standing alone it stays as the name. A ":=" makes the line a Set whatever word
    // comes first. The comment begins at the first "//", even inside quotes. Declarations get a
    // missing $ added and their type word in one spelling.
    const struct {
        const char16_t* line;
        Compiled want;
    } cases[] = {
        {u"Show THIS", {mcShow, u"THIS", u"", u"", u""}},
        {u"THIS.XPos := $MouseX", {mcSet, u"THIS.XPos", u"$MouseX", u"", u""}},
        {u"SetXPos NULL $MouseX", {mcSetXPos, u"", u"$MouseX", u"", u""}},
        {u"SetXPos null $MouseX", {mcSetXPos, u"", u"$MouseX", u"", u""}},
        {u"Show NULL", {mcShow, u"NULL", u"", u"", u""}},
        {u"Show", {mcShow, u"", u"", u"", u""}},
        {u"PlayMSSound THIS $SoundID, $DataID", {mcPlayMSSound, u"THIS", u"$SoundID", u"$DataID", u""}},
        {u"PlaySound THIS \"a,b\", 2", {mcPlaySound, u"THIS", u"\"a,b\"", u"2", u""}},
        {u"PlaySound THIS f(1, 2), 3", {mcPlaySound, u"THIS", u"f(1,2)", u"3", u""}},
        {u"PlaySound THIS ,5", {mcPlaySound, u"THIS", u"", u"5", u""}},
        {u"Show THIS ,", {kRejected}},
        {u"Show THIS 1 ,", {kRejected}},
        {u"Show THIS (1", {kRejected}},
        {u"For $ItemIndex = 1 to @Value1", {mcFor, u"$ItemIndex", u"1", u"@Value1", u""}},
        {u"For $i = $a + 1 to $b * 2", {mcFor, u"$i", u"$a+1", u"$b*2", u""}},
        {u"For $i = 1 TO 3", {kRejected}},
        {u"For $i 1 to 3", {kRejected}},
        {u"For i = 1 to 3", {kRejected}},
        {u"Var $Delta number", {mcVar, u"$Delta", u"Number", u"", u""}},
        {u"Global Total STRING", {mcGlobal, u"$Total", u"String", u"", u""}},
        {u"AppVar $o object", {mcAppVar, u"$o", u"Object", u"", u""}},
        {u"Var $x", {kRejected}},
        {u"Var $x Text", {kRejected}},
        {u"Case 1, 2 , 3", {mcCase, u"", u"1,2,3", u"", u""}},
        {u"Select $b.Level", {mcSelect, u"$b.Level", u"", u"", u""}},
        {u"Do Move 1, $x + 2", {mcDo, u"Move", u"1,$x+2", u"", u""}},
        {u"DoThread Work", {mcDoThread, u"Work", u"", u"", u""}},
        {u"Do", {kRejected}},
        {u"Log  \"a  b\"  ,  $x", {mcLog, u"", u"\"a  b\",$x", u"", u""}},
        {u"  If   $a  >=  1  ", {mcIf, u"", u"$a>=1", u"", u""}},
        {u"EndIf whatever follows", {mcEndIf, u"", u"", u"", u""}},
        {u"Hide Ball.Name 1 + 2", {mcHide, u"Ball.Name", u"1+2", u"", u""}},
        {u"Show THIS   // shown  now", {mcShow, u"THIS", u"", u"", u" // shown now"}},
        {u"$u := \"http://x\"", {mcSet, u"$u", u"\"http:", u"", u"//x\""}},
        {u"Show Ball := 3", {mcSet, u"Show Ball", u"3", u"", u""}},
        {u"//", {mcNone, u"//", u"", u"", u""}},
        {u"// a  comment := 1", {mcNone, u"// a comment := 1", u"", u"", u""}},
        {u"/", {kRejected}},
        {u"Unknown THIS", {kRejected}},
    };
    for (const auto& c : cases)
        ExpectCompiles(QString::fromUtf16(c.line), true, c.want);
}

TEST(MacroCompiler, ParenthesesOfTheWholeLineAreCheckedOnlyWhenAsked)
{
    ExpectCompiles(QStringLiteral("If (1"), true, {kRejected});
    // The condition of If is one unsplit parameter, so without the check of the whole line its
    // open parenthesis goes through.
    ExpectCompiles(QStringLiteral("If (1"), false, {mcIf, u"", u"(1", u"", u""});
    // Only the count is checked, not the order.
    ExpectCompiles(QStringLiteral("If (1))("), true, {mcIf, u"", u"(1))(", u"", u""});
    // Parameters are checked in any case.
    ExpectCompiles(QStringLiteral("Show THIS (1"), false, {kRejected});
}

TEST(MacroCompiler, TextSplitsContinuesAndRejectsAsAWhole)
{
    // A ";" at the end of a line joins the next one, so the first three lines give 1+2+3. CR LF,
    // LF and CR alone each end a line, and empty lines are skipped. The last ";" has no line after
    // it to join and stays part of the name.
    std::unique_ptr<TMacroItemList> list =
        CompileMacroText(u"SetXPos THIS 1 +;\r\n  2 +;\n3\r\rHide THIS\n\nShow THIS;", true);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->GetItem(0)->Parameter1, u"1+2+3");
    EXPECT_EQ(list->GetItem(1)->Command, mcHide);
    EXPECT_EQ(list->GetItem(2)->Name, u"THIS;");

    EXPECT_EQ(CompileMacroText(u"", true), nullptr);
    EXPECT_EQ(CompileMacroText(u" \r\n\t\n", true), nullptr);
    // One bad line rejects the whole text, even with good lines on both sides, so a caller does
    // not get half a macro.
    EXPECT_EQ(CompileMacroText(u"Show THIS\r\nBogus THIS\r\nHide THIS", false), nullptr);
}

QString g_reported;
// Keeps the last report for the test below, which clears it before it compiles.
void RecordReport(const QString& text) { g_reported = text; }

TEST(MacroCompiler, ARejectedTextGoesToTheErrorHookOnly)
{
    g_reported.clear();
    const TMacroErrorHook previous = SetMacroErrorHook(RecordReport);
    EXPECT_EQ(CompileMacroText(u"Show THIS\r\nBogus THIS", false), nullptr);
    // Put back before the check, so that a failing check cannot leave this recorder installed for
    // later tests.
    SetMacroErrorHook(previous);
    EXPECT_TRUE(g_reported.contains(u"Bogus THIS"));
}

// ---- binding ----

struct BoundScene {
    // Owns the two objects and the procedure; owner and ball are plain pointers into it and are
    // valid until the scene frees them.
    TDGScene scene;
    TDGObjBase* owner = nullptr;
    TDGObjBase* ball = nullptr;

    // Gives binding something to find: Owner for THIS, Ball for a target by name, and Move for Do
    // and DoThread. Any other name is unknown in this scene.
    BoundScene()
    {
        owner = Add(QStringLiteral("Owner"));
        ball = Add(QStringLiteral("Ball"));
        auto procedure = std::make_unique<TProcedureInfo>();
        procedure->piName = QStringLiteral("Move");
        scene.ProcList().Add(std::move(procedure));
    }
    TDGObjBase* Add(const QString& name)
    {
        auto object = std::make_unique<test::TPictureStub>();
        object->FName = name;
        // The pointer is read before the object is handed to the scene, because the move leaves
        // the local one empty.
        TDGObjBase* raw = object.get();
        scene.AddObject(std::move(object));
        return raw;
    }
    // Binds the text as a macro of owner, which is the object that THIS then stands for.
    std::unique_ptr<TMacroItemList> Bound(QStringView text)
    {
        std::unique_ptr<TMacroItemList> list = CompileMacroText(text, false);
        BindMacroList(scene, owner, list.get());
        return list;
    }
};

TEST(MacroBinding, TargetsFindTheirObjectsPropertiesAndVariables)
{
    BoundScene s;
    // A variable target is cut to the variable and its property moves to Fnc0: $b.XPos becomes $b
    // with pcXPos. An object target keeps its full text, as in Ball.YPos. A $ after the dot names
    // a data field, stored in Fieldname without the $. Names match without regard to case. An
    // unknown property gives 0 but still finds the object, and CURRENT is left open because it is
    // not fixed at binding.
    const struct {
        const char16_t* line;
        const char16_t* name;
        TTargetStyle style;
        int fnc;
        const char16_t* field;
        int object; // 0 none, 1 owner, 2 ball
    } cases[] = {
        {u"Show THIS", u"THIS", tsThis, 0, u"", 1},
        {u"Show this", u"this", tsThis, 0, u"", 1},
        {u"Show CURRENT", u"CURRENT", tsCurrent, 0, u"", 0},
        {u"Show ball", u"ball", tsByName, 0, u"", 2},
        {u"Show Nobody", u"Nobody", tsByName, 0, u"", 0},
        {u"Show", u"", tsByName, 0, u"", 0},
        {u"$b := 1", u"$b", tsVariable, kPlainVariable, u"", 0},
        {u"$b.XPos := 1", u"$b", tsVariable, pcXPos, u"", 0},
        {u"$b.$Score := 1", u"$b", tsVariable, pcAtODFField, u"Score", 0},
        {u"Ball.YPos := 1", u"Ball.YPos", tsByName, pcYPos, u"", 2},
        {u"THIS.$Score := 1", u"THIS.$Score", tsThis, pcAtODFField, u"Score", 1},
        {u"Ball.Bogus := 1", u"Ball.Bogus", tsByName, 0, u"", 2},
        {u"@Value1 := 1", u"@Value1", tsByName, pcAtValue1, u"", 0},
        {u"For $i = 1 to 2", u"$i", tsVariable, kPlainVariable, u"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.line).toStdString());
        std::unique_ptr<TMacroItemList> list = s.Bound(QString::fromUtf16(c.line));
        ASSERT_NE(list, nullptr);
        const TMacroItem& item = *list->GetItem(0);
        EXPECT_EQ(item.Name, QString::fromUtf16(c.name));
        EXPECT_EQ(item.objStyle0, c.style);
        EXPECT_EQ(item.Fnc0, c.fnc);
        EXPECT_EQ(item.Fieldname, QString::fromUtf16(c.field));
        // In the order of the table's last column: none, owner, ball.
        TDGObjBase* const objects[] = {nullptr, s.owner, s.ball};
        EXPECT_EQ(item.Obj0.Get(), objects[c.object]);
        EXPECT_EQ(item.FParent, &s.scene);
    }
}

TEST(MacroBinding, FormulasForParametersCallsAndNotForCaseLists)
{
    BoundScene s;
    // Do passes its whole argument list to one formula, so "1, 2" fills Formula1 alone, while
    // SetXPos gets one for each parameter. Without arguments, or with a procedure that the scene
    // does not have, Do gets no formula. Case lists and type words are plain text and are not
    // compiled as formulas.
    std::unique_ptr<TMacroItemList> list =
        s.Bound(u"SetXPos THIS 1, 2\r\nDo Move 1, 2\r\nDo Move\r\nDo Missing 1\r\nCase 1,2\r\nVar $a Number\r\nShow THIS");
    ASSERT_NE(list, nullptr);
    const struct {
        bool formula1;
        bool formula2;
    } want[] = {{true, true}, {true, false}, {false, false}, {false, false},
                {false, false}, {false, false}, {false, false}};
    // Must hold before the loop, which uses the same index for the list and for the table.
    ASSERT_EQ(list->Count(), int(std::size(want)));
    for (int i = 0; i < list->Count(); ++i) {
        EXPECT_EQ(list->GetItem(i)->Formula1 != nullptr, want[i].formula1) << i;
        EXPECT_EQ(list->GetItem(i)->Formula2 != nullptr, want[i].formula2) << i;
    }
    EXPECT_EQ(list->GetItem(1)->Procedure(s.scene), s.scene.ProcList().GetItem(0));
    EXPECT_EQ(list->GetItem(3)->Procedure(s.scene), nullptr);
    // A statement that calls no procedure answers null, the same as a call to an unknown one.
    EXPECT_EQ(list->GetItem(0)->Procedure(s.scene), nullptr);
}

TEST(MacroBinding, BindingAgainStartsFromTheSource)
{
    BoundScene s;
    std::unique_ptr<TMacroItemList> list = s.Bound(u"Log $a\r\n$b.XPos := 1");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItem(0)->Command, mcNone); // the scene does not debug
    s.scene.Debugging = true;
    // Binding starts over from what was compiled, not from its own last result. Log was switched
    // off while the scene did not debug, and it comes back with its formula because SourceCommand
    // still knew it.
    BindMacroList(s.scene, s.owner, list.get());
    EXPECT_EQ(list->GetItem(0)->Command, mcLog);
    EXPECT_NE(list->GetItem(0)->Formula1, nullptr);
    // The variable's property survives a second binding that sees the cut Name.
    EXPECT_EQ(list->GetItem(1)->Name, u"$b");
    EXPECT_EQ(list->GetItem(1)->Fnc0, pcXPos);
}

TEST(MacroBinding, ATargetFreedAfterBindingIsNone)
{
    BoundScene s;
    std::unique_ptr<TMacroItemList> list = s.Bound(u"Show Ball");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItem(0)->Obj0.Get(), s.ball);
    // Deleting only queues the object, so the reference is tested after the queue has been freed.
    s.scene.DeleteThis(s.ball);
    s.scene.FreeQueuedObjects();
    EXPECT_EQ(list->GetItem(0)->Obj0.Get(), nullptr);

    // An unbound copy names no object it cannot check.
    TMacroItemList copy;
    // Assign copies what was compiled and leaves out what binding added: object, formula and
    // scene. A copy has to be bound before it can run.
    copy.Assign(list.get());
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.GetItem(0)->Obj0.Get(), nullptr);
    EXPECT_EQ(copy.GetItem(0)->Formula1, nullptr);
    EXPECT_EQ(copy.GetItem(0)->FParent, nullptr);
}

TEST(MacroBinding, ForAndSelectKnowTheirClosingStatements)
{
    BoundScene s;
    std::unique_ptr<TMacroItemList> list = s.Bound(u"For $i = 1 to 2\r\n"     // 0 -> 5
                                                   u"For $j = 1 to 2\r\n"     // 1 -> 2
                                                   u"EndFor\r\n"              // 2
                                                   u"Select $i\r\n"           // 3 -> 4
                                                   u"EndSelect\r\n"           // 4
                                                   u"EndFor\r\n"              // 5
                                                   u"Select $i\r\n"           // 6 -> none
                                                   u"For $k = 1 to 2");       // 7 -> none
    ASSERT_NE(list, nullptr);
    // BlockEnd is the index of the closing statement, or -1. The For at 0 steps over the inner
    // pair at 1 and 2 and finds 5. The Select at 6 and the For at 7 have no closer after them, and
    // the earlier ones do not count. The interpreter needs this, since such a block runs nothing.
    const int want[] = {5, 2, -1, 4, -1, -1, -1, -1};
    ASSERT_EQ(list->Count(), int(std::size(want)));
    for (int i = 0; i < list->Count(); ++i)
        EXPECT_EQ(list->GetItem(i)->BlockEnd, want[i]) << i;
}

// ---- decoding ----

QString Decoded(const QString& text)
{
    std::unique_ptr<TMacroItemList> list = CompileMacroText(text, false);
    // The marker cannot equal any decoded text in the tables, so a rejected source fails its row
    // and no null list is used.
    return list ? list->Decode(0) : QStringLiteral("<rejected>");
}

TEST(MacroDecoder, BlocksAreIndentedUnderTheirOpeners)
{
    // Each open block indents by two blanks. Else and Case lines stand one step left of the
    // statements they lead, so a statement under Case is four blanks in and the Case itself two. A
    // closer without an opener leaves the depth at 0 and does not make it negative.
    const struct {
        const char16_t* source;
        const char16_t* decoded;
    } cases[] = {
        {u"If $a=1\nShow THIS\nElse\nHide THIS\nEndIf",
         u"If $a = 1\r\n  Show THIS\r\nElse\r\n  Hide THIS\r\nEndIf"},
        {u"Select $a\nCase 1,2\nShow THIS\nCase 3\nHide THIS\nCaseElse\nDie THIS\nEndSelect",
         u"Select $a\r\n  Case 1, 2\r\n    Show THIS\r\n  Case 3\r\n    Hide THIS\r\n  CaseElse\r\n    Die THIS\r\nEndSelect"},
        {u"EndIf\nShow THIS\nIf 1\nEndIf", u"EndIf\r\nShow THIS\r\nIf 1\r\nEndIf"},
        {u"While 1\nRepeat\nFor $i=1 to 2\nBreak\nEndFor\nUntil 1\nEndWhile",
         u"While 1\r\n  Repeat\r\n    For $i = 1 to 2\r\n      Break\r\n    EndFor\r\n  Until 1\r\nEndWhile"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decoded(QString::fromUtf16(c.source)), QString::fromUtf16(c.decoded));
}

TEST(MacroDecoder, StatementsDecodeInTheirWrittenForm)
{
    // Set is written as := when it has one parameter; with a second one that form could not hold
    // it, so the command word stays. An empty target is written as NULL. Text behind a command
    // that takes nothing, as in "ScenePause now", is gone. Every operator gets its own blanks, so
    // +-1 has two between the signs.
    const struct {
        const char16_t* source;
        const char16_t* decoded;
    } cases[] = {
        {u"$a:=$b<=1", u"$a := $b <= 1"},
        {u"Set Ball.XPos $x+1", u"Ball.XPos := $x + 1"},
        {u"Set Ball.XPos $x, 2", u"Set Ball.XPos $x, 2"},
        {u"THIS.XPos := $MouseX+-1 // left", u"THIS.XPos := $MouseX +  - 1 // left"},
        {u"SetXPos NULL $x", u"SetXPos NULL $x"},
        {u"Show", u"Show NULL"},
        {u"PlaySound THIS \"a,b+c\",2", u"PlaySound THIS \"a,b+c\", 2"},
        {u"PlaySound THIS ,2", u"PlaySound THIS , 2"},
        {u"Var Delta number", u"Var $Delta Number"},
        {u"Do Move 1,2", u"Do Move 1, 2"},
        {u"Log \"x\"", u"Log \"x\""},
        {u"ScenePause now", u"ScenePause"},
        {u"Select $b.Level", u"Select $b.Level"},
        {u"//  note", u"// note"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decoded(QString::fromUtf16(c.source)), QString::fromUtf16(c.decoded));
}

TEST(MacroDecoder, DecodingNumbersTheStatements)
{
    std::unique_ptr<TMacroItemList> list = CompileMacroText(u"Show THIS\r\nHide THIS", false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItem(1)->LineIndex, -1);
    // Decoding also changes the list: it numbers the statements upward from the argument, so 10
    // gives 10 and 11.
    list->Decode(10);
    EXPECT_EQ(list->GetItem(0)->LineIndex, 10);
    EXPECT_EQ(list->GetItem(1)->LineIndex, 11);
}

// One statement of every command's form, and comments, quotes holding operators, commas and
// "//", continued lines and targets that binding cuts.
QString EveryForm()
{
    QString text;
    // Runs over all codes, so a command added to the table is covered by the fixpoint and
    // corruption tests without a change here, as long as the default form suits it.
    for (int code = 1; code <= kMacroCommandCount; ++code) {
        const QString name = MacroCommandName(code);
        switch (code) {
        case mcSet: text += QStringLiteral("Ball.XPos := $a*2-IIF($b<>1,\"x\",\"y\")"); break;
        case mcFor: text += QStringLiteral("For $i = $a to $b+1"); break;
        // The code is added to the variable name, so the three declarations do not name the same
        // variable.
        case mcVar: case mcGlobal: case mcAppVar: text += name + QStringLiteral(" $v") + QString::number(code) + QStringLiteral(" string"); break;
        case mcDo: case mcDoThread: text += name + QStringLiteral(" Move $a, \"b c\""); break;
        case mcCase: text += QStringLiteral("Case 1, 2"); break;
        case mcSelect: text += QStringLiteral("Select $b.Level"); break;
        case mcFreeData: case mcFreeArray: text += name + QStringLiteral(" $h"); break;
        case mcIf: case mcWhile: case mcUntil: case mcLog: text += name + QStringLiteral(" ($a>=1)&($b<2)"); break;
        case mcLoadScene: case mcLoadSubScene: text += name + QStringLiteral(" @ScenePath+\"next.scn\""); break;
        case mcRandom: text += QStringLiteral("Random $b.XPos 1, 100"); break;
        // Target, two parameters and a comment. The second parameter has a comma inside quotes,
        // and the number in the comment shows which command a failing line came from.
        default: text += name + QStringLiteral(" THIS $x:1, \"a, b\" // note ") + QString::number(code); break;
        }
        text += QStringLiteral("\r\n");
    }
    // Forms the loop does not give: a comment line, a NULL target, a joined line, a field target,
    // a missing parameter, and "//" inside quotes.
    text += QStringLiteral("// a comment line\r\nSetXPos NULL 1 +;\r\n 2\r\nShow Ball.$Field\r\nSetYPos THIS\r\n"
                           "PlaySound CURRENT \"http://x\", 3");
    return text;
}

TEST(MacroDecoder, EveryFormDecodesToAFixpoint)
{
    BoundScene s;
    // Log is switched off by binding in a scene that does not debug, so this also checks that such
    // a statement is still decoded.
    s.scene.Debugging = false;
    std::unique_ptr<TMacroItemList> first = s.Bound(EveryForm());
    ASSERT_NE(first, nullptr);
    const QString decoded = first->Decode(0);
    // The decoded text, not the first source, is compiled again. Decoding changes blanks and
    // spelling, so the source cannot be compared; the decoded text has to come out the same a
    // second time.
    std::unique_ptr<TMacroItemList> second = s.Bound(decoded);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Decode(0), decoded);
    ASSERT_EQ(second->Count(), first->Count());
    for (int i = 0; i < first->Count(); ++i) {
        const TMacroItem& a = *first->GetItem(i);
        const TMacroItem& b = *second->GetItem(i);
        SCOPED_TRACE(i);
        // Compared part by part as well, because a statement could decode to the same text and yet
        // be split differently.
        EXPECT_EQ(a.SourceCommand, b.SourceCommand);
        EXPECT_EQ(a.Command, b.Command);
        EXPECT_EQ(a.FOriginName, b.FOriginName);
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.Parameter1, b.Parameter1);
        EXPECT_EQ(a.Parameter2, b.Parameter2);
        EXPECT_EQ(a.Comment, b.Comment);
        EXPECT_EQ(a.Fnc0, b.Fnc0);
    }
    // Binding cut these targets; their text is written as it was compiled.
    EXPECT_TRUE(decoded.contains(u"\r\nRandom $b.XPos 1, 100\r\n"));
    EXPECT_TRUE(decoded.contains(u"\r\nSelect $b.Level\r\n"));
    EXPECT_TRUE(decoded.contains(u"Log ($a >= 1) & ($b < 2)\r\n")); // switched off, still written
}

TEST(MacroDecoder, OperatorsAreSpacedOutsideQuotes)
{
    // "<=" and ">=" stay together, but "<>" is spaced as two operators. A minus at the very start
    // is a sign and gets no blanks, while a leading "=" does. A comma gets a blank after it only.
    // Text inside quotes is left alone.
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"a<=b", u"a <= b"},     {u"1,2", u"1, 2"},         {u"a<>b", u"a <  > b"},
        {u"-1+2", u"-1 + 2"},     {u"a=b", u"a = b"},        {u"=a", u" = a"},
        {u"a:b", u"a : b"},       {u"a>=b", u"a >= b"},      {u"x#y%z", u"x # y % z"},
        {u"\"a+b,c\"+d", u"\"a+b,c\" + d"}, {u"a|b&~c", u"a | b &  ~ c"}, {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpaceOperators(QStringView(c.in)), QString::fromUtf16(c.out)) << QString::fromUtf16(c.in).toStdString();
}

TEST(MacroDecoder, NumbersInGeneralFormatWithTheChosenSeparator)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Numbers have at most 15 significant digits, so 0.1 + 0.2, which is 0.30000000000000004 as a
    // double, is written as 0.3. Fifteen nines fit as plain digits, while 10^15 would need 16 and
    // goes to the exponent form. On the small side 0.00001 is still plain and 10^-7 is not. An
    // empty separator falls back to the comma, and a longer one is put in whole.
    const struct {
        const char16_t* separator;
        double number;
        const char16_t* text;
    } cases[] = {
        {u".", 0.1 + 0.2, u"0.3"},
        {u".", 1234.5, u"1234.5"},
        {u".", 1e20, u"1E20"},
        {u".", 1e-7, u"1E-7"},
        {u".", 123456789012345678.0, u"1.23456789012346E17"},
        {u".", 999999999999999.0, u"999999999999999"},
        {u".", 1e15, u"1E15"},
        {u".", 0.00001, u"0.00001"},
        {u".", -2.5, u"-2.5"},
        {u".", 0, u"0"},
        {u".", 100, u"100"},
        {u",", 3.5, u"3,5"},
        {u"", 3.5, u"3,5"},
        {u"::", 1.25, u"1::25"},
        {u".", std::nan(""), u"NAN"},
        {u".", inf, u"INF"},
        {u".", -inf, u"-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberToText(QStringView(c.separator), c.number), QString::fromUtf16(c.text)) << c.number;
}

// ---- stored form ----

QByteArray Bytes(std::initializer_list<int> bytes)
{
    // Takes numbers, because a plain string literal would end at the first NUL and these records
    // are full of them.
    QByteArray out;
    for (int b : bytes)
        out.append(char(b));
    return out;
}

TEST(StoredMacros, RecordsLaidOutByHandRead)
{
    // A record is a 16-bit size N, low byte first, and then N bytes. The text ends at a NUL or
    // after N bytes, but the reader moves past all N: size 8 with "Die X", a NUL and two more
    // bytes takes 2 + 8 = 10. &#7841# is the character U+1EA1 by its decimal number, while the
    // single byte E0 is U+00E0. A text that does not compile still reads, with no macro as its
    // result.
    const struct {
        QByteArray bytes;
        bool ok;
        int statements; // -1: no macro
        std::size_t consumed;
        const char16_t* decoded;
    } cases[] = {
        {Bytes({0, 0}), true, -1, 2, u""},                                    // N = 0: no macro
        {Bytes({1, 0, 0}), true, -1, 3, u""},                                 // the empty text
        {Bytes({5, 0}) + "Die X" + "rest", true, 1, 7, u"Die X"},              // no NUL: N bytes
        {Bytes({8, 0}) + "Die X" + Bytes({0}) + "ZZ", true, 1, 10, u"Die X"},  // stops at the NUL
        {Bytes({13, 0}) + "Show B&#7841#" , true, 1, 15, u"Show B\u1EA1"},
        {Bytes({7, 0}) + "Show B" + Bytes({0xE0}), true, 1, 9, u"Show B\u00E0"},
        {Bytes({6, 0}) + "Die X", false, -1, 0, u""},                         // N beyond the bytes
        {Bytes({6}), false, -1, 0, u""},
        {Bytes({10, 0}) + "Bogus X" + Bytes({0, 0, 0}), true, -1, 12, u""},    // does not compile
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        base::ByteReader in(c.bytes);
        std::unique_ptr<TMacroItemList> list;
        ASSERT_EQ(ReadMacroList(in, list), c.ok);
        if (!c.ok)
            continue;
        // Checked for records without a macro too: a wrong position here would make the next
        // record start in the wrong place.
        EXPECT_EQ(in.pos(), c.consumed);
        if (c.statements < 0) {
            EXPECT_EQ(list, nullptr);
            continue;
        }
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Count(), c.statements);
        EXPECT_EQ(list->Decode(0), QString::fromUtf16(c.decoded));
    }
}

TEST(StoredMacros, WrittenAsTheDecodedText)
{
    std::unique_ptr<TMacroItemList> list = CompileMacroText(u"If 1\nShow B\u1EA1\nEndIf", false);
    ASSERT_NE(list, nullptr);
    // Not empty at the start, to show that the record is added behind what is there.
    QByteArray out = "x";
    ASSERT_TRUE(WriteMacroList(out, 7, *list));
    const QByteArray text = "If 1\r\n  Show B&#7841#\r\nEndIf";
    // Event code 7, the size, the text and its NUL. The text has 28 bytes, so the size is 29
    // because it counts the NUL.
    EXPECT_EQ(out, "x" + Bytes({7, int(text.size()) + 1, 0}) + text + Bytes({0}));
}

TEST(StoredMacros, ATextTooLongForItsSizeIsNotWritten)
{
    TMacroItemList list;
    // 65 534 characters and the NUL fit; one more would wrap the 16-bit size.
    list.AddMacro(mcNone, {}, {}).FOriginName = QStringLiteral("//") + QString(65532, u'x');
    QByteArray out;
    ASSERT_TRUE(WriteMacroList(out, 1, list));
    // One byte for the event code, two for the size, and 65535 for the text with its NUL, the
    // largest number 16 bits can hold.
    EXPECT_EQ(out.size(), 1 + 2 + 65535);
    list.GetItem(0)->FOriginName += u'x';
    out = "keep";
    EXPECT_FALSE(WriteMacroList(out, 1, list));
    // The size is tested before anything is added, so a refused macro leaves no event code or half
    // a record in the output.
    EXPECT_EQ(out, "keep");
}

TEST(StoredMacros, CountedStringsLaidOutByHand)
{
    QByteArray out;
    base::ByteWriter w(out);
    ASSERT_TRUE(WriteEngineString(w, QString()));
    ASSERT_TRUE(WriteEngineString(w, QStringLiteral("Ab\u1EA1")));
    // The empty text is written with size 1 and a lone NUL, not with size 0. The second string is
    // 2 letters, 7 characters for &#7841# and the NUL, 10 in all.
    EXPECT_EQ(out, Bytes({1, 0, 0, 10, 0}) + "Ab&#7841#" + Bytes({0}));
    EXPECT_FALSE(WriteEngineString(w, QString(65535, u'x')));

    const struct {
        QByteArray bytes;
        bool ok;
        const char16_t* text;
    } cases[] = {
        {Bytes({0, 0}), true, u""},
        {Bytes({1, 0, 0}), true, u""},
        {Bytes({3, 0}) + "abc", true, u"abc"},
        {Bytes({4, 0}) + "abc", false, u""},
        {Bytes({0}), false, u""},
    };
    for (const auto& c : cases) {
        base::ByteReader in(c.bytes);
        // Starts as "old", so the rows with an empty text show that reading replaces what was
        // there.
        QString text = QStringLiteral("old");
        EXPECT_EQ(ReadEngineString(in, text), c.ok) << c.bytes.toHex().toStdString();
        if (c.ok) {
            EXPECT_EQ(text, QString::fromUtf16(c.text));
        }
    }
}

TEST(StoredMacros, ASceneMacroThatDoesNotCompileIsWrittenBackAsItWasRead)
{
    // The core keeps the source of every stored macro; the compiler is only asked for a
    // compiled form.
    const QByteArray record = Bytes({12, 0}) + "If 1\r\nBogus" + Bytes({0});
    base::ByteReader in(record);
    std::unique_ptr<TMacroList> macro;
    ASSERT_TRUE(TMacroList::Read(in, macro));
    ASSERT_NE(macro, nullptr);
    // A second reader over the same bytes, since the first has already moved to the end of the
    // record.
    base::ByteReader again(record);
    std::unique_ptr<TMacroItemList> compiled;
    ASSERT_TRUE(ReadMacroList(again, compiled));
    EXPECT_EQ(compiled, nullptr);
    QByteArray out;
    ASSERT_TRUE(macro->Write(out, 3));
    // The same bytes come back behind the new event code. Had the macro been written from its
    // compiled form, there would be nothing to write, and saving a scene would lose the text.
    EXPECT_EQ(out, Bytes({3}) + record);
}

TEST(StoredMacros, CorruptedRecordsReadWithinTheirBytes)
{
    QByteArray record;
    // Every statement form is in the record, so damage can hit each kind of line and not just one.
    std::unique_ptr<TMacroItemList> list = CompileMacroText(EveryForm(), false);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WriteMacroList(record, 3, *list));
    record.remove(0, 1); // the reader starts after the event code
    const int rounds = lumora::test::runCorruption(record, 400, [](const QByteArray& bytes) {
        base::ByteReader in(bytes);
        std::unique_ptr<TMacroItemList> read;
        if (!ReadMacroList(in, read)) {
            // A failed read hands out no list, so a caller that tests the pointer alone is not
            // misled.
            EXPECT_EQ(read, nullptr);
            return;
        }
        // Whatever size the damaged record claims, the reader may not go past the bytes it has.
        EXPECT_LE(in.pos(), std::size_t(bytes.size()));
        if (read) {
            // What reads decodes to a text that compiles and settles after one round.
            std::unique_ptr<TMacroItemList> again = CompileMacroText(read->Decode(0), false);
            ASSERT_NE(again, nullptr);
            const QString text = again->Decode(0);
            std::unique_ptr<TMacroItemList> third = CompileMacroText(text, false);
            // An ASSERT here leaves only the function called for this round, and the rounds after
            // it still run.
            ASSERT_NE(third, nullptr);
            EXPECT_EQ(third->Decode(0), text);
        }
    });
    // Makes sure the rounds took place, since a helper that ran none would otherwise pass.
    EXPECT_EQ(rounds, 400);
}

} // namespace
} // namespace lumora::scene
