#pragma once
// Formulas: the expression language of scene scripts. Every macro statement keeps its
// parameters as formulas; the compiler parses each text once (ParseExpressionText), binds it
// to its scene once (TFormula::Prepare) and the interpreter evaluates it each time the
// statement runs (TFormula::GetValue). Names are looked up only when a formula is prepared;
// evaluation walks the tokens and reads variables by name, nothing else.
//
// A formula is one flat chain of tokens evaluated strictly from left to right: a, op1, b,
// op2, c computes ((a op1 b) op2 c). The only precedence is the shape the parser gives the
// tree: a run of "*", "/", ":", "%" and "^" between two other operators becomes one grouped
// token (a product chain), and a parenthesised group one token.
//
// A value is one of the value kinds below, carried in a TFormulaValue: a number, a text and
// an object (a weak reference: an object that has been freed reads as none). Numbers and
// texts never convert into each other inside a formula: the first token's kind decides which
// holder is the formula's value, and each operator works on the holder that its right
// operand's kind selects. Unknown names, missing arguments and wrong kinds never raise: they
// give 0 or the function's fallback. Only "%" and ":" by a right operand that rounds to 0,
// and whole-number operators on a value that has no 64-bit whole number, throw ScriptError,
// which the interpreter catches at the top of the run.
//
// Formulas and tokens are read-only after Prepare, so a prepared formula may be evaluated
// again and again (also re-entrantly, from a macro function it calls). Main thread only, like
// the scene.

#include "scene/core/object_ref.h"
#include "scene/core/variable_list.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::scene {

class TDGObjBase;
class TDGScene;
class TProcedureInfo;
class TVariableList;
class TFormula;
class TToken;
class TScriptRun;

// The value kinds of formulas (and of macro variables, which store 2, 3 and 6). A property
// read from an object may report any other code; it is passed on unchanged.
enum TFormulaKind : std::uint8_t {
    fkNone = 0,    // a function that did not get the arguments it needs; the number is 0
    fkNumber = 2,
    fkText = 3,
    fkDate = 4,    // days since 30 December 1899, the time of day as the fraction
    fkLogical = 5, // 1 or 0 in the number
    fkObject = 6,  // the object; the number carries its handle number
};

// The holders of one evaluation. The kind that the evaluation returns says which of them
// carries the value.
struct TFormulaValue {
    double Number = 0;
    QString Text;
    ObjRef Object;

    void Clear()
    {
        Number = 0;
        Text.clear();
        Object.Reset();
    }
};

// The language's own run-time error: thrown by "%" and ":" by zero and by a whole-number
// operator on NaN, an infinity or a value beyond the 64-bit range. The interpreter catches it
// at the top of every run, ends the run and writes one log line with the message.
class ScriptError {
public:
    explicit ScriptError(QString message) : FMessage(std::move(message)) {}
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};

// The messages of ScriptError.
QString DivisionByZeroMessage();   // "Division by zero"
QString InvalidOperationMessage(); // "Invalid operation"

// value rounded to the nearest whole number, halves to even, into result; false (result
// untouched) for NaN, the infinities and values outside [-2^63, 2^63).
bool ScriptRound(double value, std::int64_t& result);
// ScriptRound, throwing ScriptError "Invalid operation" where it fails.
std::int64_t ScriptRoundOrThrow(double value);

// The operator codes that join a token to the next one.
enum TOperatorCode : std::uint8_t {
    opNone = 0, opAdd = 1, opSubtract = 2, opMultiply = 3, opDivide = 4, opModulo = 5,
    opIntDivide = 6, opPower = 7, opAnd = 8, opOr = 9, opNot = 10, opXor = 11,
    opGreater = 12, opLess = 13, opEqual = 14, opNotEqual = 15, opGreaterEqual = 16, opLessEqual = 17,
};

// Token types (TToken::ttkType).
enum TTokenType : std::uint8_t {
    ttIdentifier = 1,       // variable, object, object property or scene value
    ttNumber = 2,           // number literal; with a sub-formula a group (parentheses, chain, argument)
    ttText = 3,             // text literal
    ttObject = 6,           // without an argument list: an object constant (the parser makes none)
    ttFirstFunction = 6,    // 6..160: a call of the built-in function of that code
    ttLastBuiltin = 160,
    ttProc = 161,           // the procedure-call formula of the compiler; yields ttkValue
    ttMacroFunction = 162,  // a macro function called without arguments (also "FUNC1")
    ttMacroFunctionArgs = 163, // a macro function called with arguments (also "FUNC2")
};

// Where an identifier's object comes from (TToken::ttkObjStyle).
enum TObjectStyle : std::uint8_t {
    osNamed = 0,    // the scene object bound by name in ttkObj
    osThis = 1,     // "THIS": the object whose macro runs
    osCurrent = 2,  // "CURRENT": the scene's CurrentObj
    osVariable = 3, // the object held by a "$" variable
    osNone = 4,     // no object: a scene value ("@" name)
};

// What an evaluation reads from: the scene, the object whose macro runs (THIS, may be null),
// the running macro's local variables (may be null: a "$" name then reads 0 and logs nothing)
// and the interpreter's run (budget, nesting; may be null), which macro-function calls use.
struct TFormulaContext {
    TDGScene* Scene = nullptr;
    TDGObjBase* Obj = nullptr;
    TVariableList* Vars = nullptr;
    TScriptRun* Run = nullptr;
};

class TToken {
public:
    TToken(std::uint8_t type, QString text, ObjRef object, std::uint8_t op, double value,
           std::unique_ptr<TFormula> child);
    ~TToken();
    TToken(const TToken&) = delete;
    TToken& operator=(const TToken&) = delete;

    // Evaluates this token alone into value (cleared first); returns the kind.
    int GetValue(const TFormulaContext& context, TFormulaValue& value) const;

    // Binding, written only by Prepare.
    ObjRef ttkObj;
    std::uint8_t ttkObjStyle = osNamed;
    std::uint16_t ttkFunction = 0; // property code of the identifier's property part
    QString ttkFieldname;          // a database field name, or a macro function's name
    TProcedureInfo* ttkProc = nullptr; // the bound macro function; null when the scene has none

    double ttkValue = 0;
    QString ttkString;
    ObjRef ttkObject;
    std::uint8_t ttkType = 0;
    std::uint8_t ttkOperator = opNone;
    std::unique_ptr<TFormula> ttkChildExpr; // group, product chain, argument list or one argument

    // ---- cached look-ups ----
    // The "$" variable this identifier read last (evaluation keeps it; see TVariableSlot).
    mutable TVariableSlot ttkVarSlot;
};

class TFormula {
public:
    TFormula();
    ~TFormula();
    TFormula(const TFormula&) = delete;
    TFormula& operator=(const TFormula&) = delete;

    // The tree of text (ParseExpressionText); never fails.
    static std::unique_ptr<TFormula> Parse(QStringView text);

    void Add(std::unique_ptr<TToken> token);
    void Clear();
    // The token at index; null outside 0..Count()-1.
    TToken* GetItems(int index) const;
    int Count() const { return static_cast<int>(FList.size()); }

    // Binds every token of this formula and of its sub-formulas, depth first, to scene:
    // objects by name, property codes, scene values, macro functions.
    void Prepare(TDGScene& scene);

    // Evaluates into value and returns the kind. A formula without tokens returns 2 and
    // leaves value as given; holders the first token does not set keep the caller's values.
    int GetValue(const TFormulaContext& context, TFormulaValue& value) const;

private:
    std::vector<std::unique_ptr<TToken>> FList;
};

// Builds the context and evaluates formula into value (which the caller sets: statements
// pass 0, empty text and no object).
int EvaluateFormula(TDGScene* scene, TDGObjBase* obj, TVariableList* vars, const TFormula& formula,
                    TFormulaValue& value);

// Binding and reading of one identifier token (what Prepare and GetValue use).
void ResolveToken(TToken& token, TDGScene& scene);
int GetIdentifierValue(const TToken& token, const TFormulaContext& context, TFormulaValue& value);

// --- Built-in functions ---------------------------------------------------------------------
// A function receives its call token (whose ttkChildExpr is the argument list: one token per
// argument, each with the argument's own sub-formula) and the context, writes its result into
// value (cleared before the call) and returns the kind. Functions never throw for bad
// arguments: they return their fallback. Codes 162 and 163 are the macro-function calls
// ("FUNC1", "FUNC2"): their function finds the called procedure in call.ttkProc.
using TFormulaFunction = int (*)(const TToken& call, const TFormulaContext& context, TFormulaValue& value);

// Installs fn as the function of that table name (ASCII letters without case); false when
// the name is not one of the function names. Done at start-up, before any formula runs. A
// call of a code that has no function yields its ttkValue as a number.
bool RegisterFormulaFunction(QStringView name, TFormulaFunction fn);
// The function installed for code; null for none.
TFormulaFunction FormulaFunction(int code);

// The number of arguments of a call; 0 for a call written with empty parentheses.
int ArgumentCount(const TToken& call);
// Evaluates argument index (from 0) of a call into value (cleared first); the kind, or
// fkNone for an index beyond the arguments.
int EvaluateArgument(const TToken& call, int index, const TFormulaContext& context, TFormulaValue& value);
// A one-argument function's argument: the whole argument list evaluated as one formula, so
// the first argument's value (later ones are evaluated and dropped); 2 with 0 for no argument.
inline int EvaluateWholeArgumentList(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    return call.ttkChildExpr ? call.ttkChildExpr->GetValue(context, value) : fkNumber;
}

// --- The parser -----------------------------------------------------------------------------
// The token tree of one formula text; never fails: every text gives a finite tree.
std::unique_ptr<TFormula> ParseExpressionText(QStringView text);
// text without the blanks (code 32) outside double quotes.
QString StripBlanks(QStringView text);
// The function code of name (6..163, ASCII letters without case); 162 when none matches.
int FindFunctionCode(QStringView name);
// The table name of a function code 6..163; empty otherwise.
QString FunctionName(int code);
// The operator code of one character; 0 for a character that is no operator.
int OperatorCode(QChar c);
// True when every character is a digit, "." or "-" (the empty text too).
bool IsNumberText(QStringView text);
// The number of function names (codes 6 .. 5 + kFunctionNameCount).
inline constexpr int kFunctionNameCount = 158;

// --- The clock of "@Hour".."@Milisecond" and of the date functions --------------------------
using TScriptClock = QDateTime (*)();
// Replaces the local clock (null restores it); tests drive time through it.
void SetScriptClock(TScriptClock clock);
QDateTime ScriptNow();

} // namespace lumora::scene
