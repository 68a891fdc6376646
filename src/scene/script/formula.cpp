/*
 * Binds the token trees of formulas to a scene and evaluates them. Prepare walks a tree once
 * through ResolveToken, which turns names into object references and property codes. Evaluation
 * then alternates between TFormula::GetValue, which folds one chain of tokens with applyOperator,
 * and TToken::GetValue, which descends into a sub-formula, calls a built-in function or reads an
 * identifier. Results travel in a TFormulaValue, and the returned kind tells which holder counts.
 * The function table and the clock are shared by all formulas, so functions have to be registered
 * before a formula that calls them is evaluated.
 */
#include "scene/script/formula.h"

#include "base/core/general_types.h"
#include "scene/core/kind_caps.h"
#include "scene/core/procedures.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/variable_list.h"
#include "scene/script/functions_text.h"
#include "scene/script/run_log.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace lumora::scene {

namespace {

// Indexed directly by function code, which is why the size is the highest code plus one. A null
// entry means that no function is installed, and a call of it yields the token's ttkValue.
std::array<TFormulaFunction, ttMacroFunctionArgs + 1> gFunctions{};
TScriptClock gClock = nullptr;

// Two numbers closer than this are equal for "=", ">", "<", ">=" and "<=" ("#" has none).
constexpr double kTolerance = 0.001;

double handleNumber(const ObjRef& object)
{
    return static_cast<double>(object.Handle());
}

// Keeps the two holders in step: number operators and the ordering comparisons read only Number,
// so an object must carry its handle there as well.
void setObject(TFormulaValue& value, const ObjRef& object)
{
    value.Object = object;
    value.Number = handleNumber(object);
}

// Texts by their UTF-16 code units, a prefix first: negative, 0 or positive.
int compareUnits(QStringView a, QStringView b)
{
    // Only the common prefix is compared unit by unit; the lengths decide when it is equal. "ab"
    // against "abc" gives -1, and "B" (66) sorts before "a" (97) because neither case nor locale
    // counts.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return a[i].unicode() < b[i].unicode() ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool numberEqual(double a, double b)
{
    // The exact test comes first for equal infinities, whose difference is NaN and would fail the
    // tolerance test.
    return a == b || std::fabs(a - b) <= kTolerance;
}

// x to the whole power n (n >= 1): multiplied out for small n, by squaring above, so a huge
// exponent takes a few steps instead of billions.
double power(double x, std::int64_t n)
{
    // Needs n - 1 multiplications, so n = 1 returns x unchanged.
    if (n <= 64) {
        double result = x;
        for (std::int64_t i = 1; i < n; ++i)
            result *= x;
        return result;
    }
    double result = 1;
    double base = x;
    // base runs through x, x^2, x^4 and so on, and is multiplied in where n has a 1 bit. For n =
    // 65 (binary 1000001) the result is x times x^64.
    while (n > 0) {
        if (n & 1)
            result *= base;
        base *= base;
        n >>= 1;
    }
    return result;
}

// The whole-number division of "%" and ":". The one quotient that does not fit, -2^63 by
// -1, is given exactly as a number (and its remainder 0) instead of trapping.
double integerDivide(double left, double right, bool remainder)
{
    // Both operands are rounded before the division, so 7.6 : 2.4 computes 8 / 2 = 4. The quotient
    // is cut toward zero and the remainder takes the sign of the left operand: -7 : 2 is -3 and -7
    // % 2 is -1.
    const std::int64_t a = ScriptRoundOrThrow(left);
    const std::int64_t b = ScriptRoundOrThrow(right);
    // Tested after rounding, so a divisor such as 0.4 throws too.
    if (b == 0)
        throw ScriptError(DivisionByZeroMessage());
    if (a == std::numeric_limits<std::int64_t>::min() && b == -1)
        return remainder ? 0.0 : 9223372036854775808.0;
    return static_cast<double>(remainder ? a % b : a / b);
}

// The right operand's kind c selects the holders to compare, whatever kind the running value has.
// The answer goes into running.Number as 1 or 0; the Text and Object holders keep their contents,
// and the returned fkLogical tells the caller to read the number.
int compare(std::uint8_t op, int kind, int c, TFormulaValue& running, const TFormulaValue& right)
{
    bool result = false;
    if (c == fkText) {
        const int order = compareUnits(running.Text, right.Text);
        switch (op) {
        case opGreater: result = order > 0; break;
        case opLess: result = order < 0; break;
        case opEqual: result = order == 0; break;
        case opNotEqual: result = order != 0; break;
        case opGreaterEqual: result = order >= 0; break;
        default: result = order <= 0; break;
        }
    } else if (c == fkNumber || c == fkDate || c == fkObject) {
        const double a = running.Number;
        const double b = right.Number;
        switch (op) {
        // A difference within the tolerance is no difference: 1.0005 > 1 is false, while 1.002 > 1
        // is true.
        case opGreater: result = a - b > kTolerance; break;
        case opLess: result = b - a > kTolerance; break;
        case opEqual:
            // Objects are compared by their handles and not by the Number holder, which earlier
            // operators may have changed.
            result = c == fkObject ? running.Object.Handle() == right.Object.Handle() : numberEqual(a, b);
            break;
        // Numbers are compared exactly here, so 1 and 1.0005 satisfy both "=" and "#".
        case opNotEqual: result = c == fkObject ? running.Object.Handle() != right.Object.Handle() : a != b; break;
        // Written as the negation of "<", so values within the tolerance count as greater or
        // equal: 1 >= 1.0005 is true.
        case opGreaterEqual: result = !(b - a > kTolerance); break;
        default: result = !(a - b > kTolerance); break;
        }
    } else {
        return fkLogical; // nothing to compare with: the number stays
    }
    (void)kind;
    running.Number = result ? 1 : 0;
    return fkLogical;
}

// Combines the running holders with the right operand by op; returns the kind afterwards.
int applyOperator(std::uint8_t op, int kind, int c, TFormulaValue& running, const TFormulaValue& right)
{
    const double v = right.Number;
    switch (op) {
    case opAdd:
        // The right operand's kind picks the holder to add to, but the kind of the running value
        // stays. In "a" + 5 the 5 goes into Number while the result remains the text "a".
        if (c == fkNumber || c == fkDate) {
            running.Number += v;
        } else if (c == fkText) {
            // Checked before appending, so the running text is still unchanged when the error is
            // thrown.
            if (right.Text.size() > kMaxScriptTextLength - running.Text.size())
                throw ScriptError(TextTooLongMessage());
            running.Text += right.Text;
        } else if (c == fkObject) {
            // An object contributes its handle number, and the sum is a plain number from then on.
            running.Number += handleNumber(right.Object);
            return fkNumber;
        }
        return kind;
    case opSubtract: running.Number -= v; return kind;
    case opMultiply: running.Number *= v; return kind;
    case opDivide:
        // A divisor of 0 or NaN leaves the running number as it is, so 5 / 0 gives 5. Only ":" and
        // "%" throw for zero.
        if (v != 0 && !std::isnan(v))
            running.Number /= v;
        return kind;
    case opModulo: running.Number = integerDivide(running.Number, v, true); return kind;
    case opIntDivide: running.Number = integerDivide(running.Number, v, false); return kind;
    case opPower: {
        // The exponent is rounded first, so 2 ^ 2.6 is 2 * 2 * 2 = 8, and NaN or an infinity
        // throws. The clamp to 32 bits limits the squaring loop in power to 31 rounds.
        const std::int64_t n = std::clamp<std::int64_t>(ScriptRoundOrThrow(v), std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max());
        // Zero gives 1 for any base, and a negative exponent leaves the running number unchanged.
        if (n == 0)
            running.Number = 1;
        else if (n > 0)
            running.Number = power(running.Number, n);
        return kind;
    }
    case opAnd:
        running.Number = static_cast<double>(ScriptRoundOrThrow(running.Number) & ScriptRoundOrThrow(v));
        return kind;
    case opOr:
        running.Number = static_cast<double>(ScriptRoundOrThrow(running.Number) | ScriptRoundOrThrow(v));
        return kind;
    // Uses the right operand alone and discards the running number: a right operand of 5 gives -6.
    case opNot: running.Number = static_cast<double>(~ScriptRoundOrThrow(v)); return kind;
    case opXor:
        running.Number = static_cast<double>(ScriptRoundOrThrow(running.Number) ^ ScriptRoundOrThrow(v));
        return kind;
    case opGreater: case opLess: case opEqual: case opNotEqual: case opGreaterEqual: case opLessEqual:
        return compare(op, kind, c, running, right);
    // Reached for opNone, as between the arguments of a call: the right operand has been
    // evaluated, but its value is dropped. EvaluateWholeArgumentList relies on this to return the
    // first argument.
    default: return kind;
    }
}

const QString& thisName()
{
    static const QString name = QStringLiteral("THIS");
    return name;
}

const QString& currentName()
{
    static const QString name = QStringLiteral("CURRENT");
    return name;
}

// Sets token's object for name and returns where the object comes from.
std::uint8_t findTokenObject(TToken& token, TDGScene& scene, const QString& name)
{
    // Reset first, because only the last branch binds an object here. THIS, CURRENT and variables
    // are resolved at each evaluation, so the reference stays empty for them.
    token.ttkObj.Reset();
    // The two reserved names are tested before the scene is asked, so a scene object with such a
    // name cannot be reached by it.
    if (base::SameTextAZ(name, thisName()))
        return osThis;
    if (base::SameTextAZ(name, currentName()))
        return osCurrent;
    if (name.isEmpty())
        return osNamed;
    if (name.startsWith(u'$'))
        return osVariable;
    token.ttkObj = ObjRef(scene.GetObjectName(name));
    return osNamed;
}

int timePart(int code)
{
    // The clock is read anew for each time value, so "@Hour" and "@Minute" in one formula may come
    // from two different moments.
    const QTime time = ScriptNow().time();
    switch (code) {
    case pcAtHour: return time.hour();
    case pcAtMinute: return time.minute();
    case pcAtSecond: return time.second();
    default: return time.msec();
    }
}

// A value of the scene by its code into value; false for a code that is none.
bool sceneValue(int code, const TToken& token, TDGScene* scene, TDGObjBase* object, TFormulaValue& value, int& kind)
{
    // The caller must pass a cleared value, since each case writes at most one holder. A result of
    // true ends the look-up even when there is no value; false lets GetIdentifierValue try the
    // code as an object property.
    kind = fkNumber;
    auto number = [&](double n) {
        value.Number = n;
        return true;
    };
    auto text = [&](const QString& t) {
        value.Text = t;
        kind = fkText;
        return true;
    };
    switch (code) {
    case pcAtHour: case pcAtMinute: case pcAtSecond: case pcAtMilisecond: return number(timePart(code));
    case pcAtTesting: return number(0);
    case pcAtDecimalChar: return text(QLocale().decimalPoint());
    case pcAtODFField: {
        // Stays fkNone when the object has no fields, when the field is missing and when it holds
        // no value. Only the missing field is logged, and only if there is a scene to log to.
        kind = fkNone;
        TFieldsKind* fields = object ? object->AsFields() : nullptr;
        if (!fields)
            return true;
        if (std::optional<TFieldValue> field = fields->GetFieldValue(token.ttkFieldname)) {
            switch (field->Kind) {
            case fkNumber:
            case fkLogical:
                kind = field->Kind;
                value.Number = field->Number;
                return true;
            case fkText: return text(field->Text);
            default: return true; // a field without a value: nothing
            }
        }
        if (scene)
            LogMacroMessage(*scene, QStringLiteral("Field not found: ") + token.ttkFieldname, 0);
        return true;
    }
    default: break;
    }
    // Without a scene its values read as 0 or an empty text. The codes listed here must match
    // those of the switch below: one left out would return false and be taken for an object
    // property.
    if (!scene) {
        switch (code) {
        case pcAtValue1: case pcAtValue2: case pcAtValue3: case pcAtEventValue1: case pcAtEventValue2:
        case pcAtPositionX: case pcAtPositionY: case pcAtCurrentX: case pcAtCurrentY: case pcAtThisIsSubScene:
        case pcAtViewWidth: case pcAtViewHeight: case pcAtEnableSizeX: case pcAtEnableSizeY: case pcAtBoundLeft:
        case pcAtBoundTop: case pcAtBoundRight: case pcAtBoundBottom: case pcAtIsPhone: case pcAtSceneWidth:
        case pcAtSceneHeight:
            return number(0);
        case pcAtEventString: case pcAtDataPath: case pcAtCharPath: case pcAtScenePath: return text(QString());
        default: return false;
        }
    }
    const TDGScene& s = *scene;
    switch (code) {
    case pcAtValue1: return number(s.GlobalValue1);
    case pcAtValue2: return number(s.GlobalValue2);
    case pcAtValue3: return number(s.GlobalValue3);
    case pcAtEventValue1: return number(s.EventValue1);
    case pcAtEventValue2: return number(s.EventValue2);
    case pcAtEventString: return text(s.EventString);
    case pcAtDataPath: return text(s.DataPath);
    case pcAtCharPath: return text(s.CharacterPath);
    case pcAtScenePath: return text(s.ScenePath);
    // The sign of the scroll offset is dropped: an offset of -120 reads as 120.
    case pcAtPositionX: return number(std::fabs(s.ScrollPos().x()));
    case pcAtPositionY: return number(std::fabs(s.ScrollPos().y()));
    case pcAtCurrentX: return number(s.GraphX);
    case pcAtCurrentY: return number(s.GraphY);
    case pcAtThisIsSubScene: return number(s.ThisIsSubScene ? 1 : 0);
    case pcAtViewWidth: return number(s.ViewWidth());
    case pcAtViewHeight: return number(s.ViewHeight());
    case pcAtEnableSizeX: return number(s.EnableSizeX ? 1 : 0);
    case pcAtEnableSizeY: return number(s.EnableSizeY ? 1 : 0);
    // The bounds' right and bottom lie just past their last pixel.
    case pcAtBoundLeft: return number(s.VisibleBounds().left());
    case pcAtBoundTop: return number(s.VisibleBounds().top());
    case pcAtBoundRight: return number(s.VisibleBounds().left() + s.VisibleBounds().width());
    case pcAtBoundBottom: return number(s.VisibleBounds().top() + s.VisibleBounds().height());
    case pcAtIsPhone: return number(s.IsPhone ? 1 : 0);
    case pcAtSceneWidth: return number(s.SceneWidth());
    case pcAtSceneHeight: return number(s.SceneHeight());
    default: return false;
    }
}

} // namespace

QString DivisionByZeroMessage()
{
    return QStringLiteral("Division by zero");
}

QString InvalidOperationMessage()
{
    return QStringLiteral("Invalid operation");
}

bool ScriptRound(double value, std::int64_t& result)
{
    // Exactly the doubles in [-2^63, 2^63) round into the range: NaN fails both tests.
    const double r = std::nearbyint(value);
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        return false;
    // The cast is defined only because of the range test above; converting a double outside the
    // 64-bit range would be undefined behaviour. With the default rounding mode 2.5 becomes 2 and
    // 3.5 becomes 4.
    result = static_cast<std::int64_t>(r);
    return true;
}

std::int64_t ScriptRoundOrThrow(double value)
{
    std::int64_t result = 0;
    if (!ScriptRound(value, result))
        throw ScriptError(InvalidOperationMessage());
    return result;
}

// ---- tokens and formulas ----

TToken::TToken(std::uint8_t type, QString text, ObjRef object, std::uint8_t op, double value,
               std::unique_ptr<TFormula> child)
    : ttkValue(value), ttkString(std::move(text)), ttkObject(object), ttkType(type), ttkOperator(op),
      ttkChildExpr(std::move(child))
{
}

// Defined here because the header declares TToken while TFormula is still incomplete, and
// destroying ttkChildExpr needs the full type.
TToken::~TToken() = default;

int TToken::GetValue(const TFormulaContext& context, TFormulaValue& value) const
{
    // Necessary because TFormula::GetValue does not clear: it would leave values from an earlier
    // evaluation in holders that its first token does not set.
    value.Clear();
    if (ttkChildExpr) {
        // A group, a product chain or an argument: the value is that of the sub-formula, and this
        // token's own text and number are not used.
        if (ttkType == ttIdentifier || ttkType == ttNumber)
            return ttkChildExpr->GetValue(context, value);
        // The child is what tells a call from an object constant, as ttObject and ttFirstFunction
        // share code 6. These tests also keep ttkType within the function table. ttProc passes
        // them by and yields ttkValue.
        if ((ttkType >= ttFirstFunction && ttkType <= ttLastBuiltin) || ttkType == ttMacroFunction ||
            ttkType == ttMacroFunctionArgs) {
            if (const TFormulaFunction fn = gFunctions[ttkType])
                return fn(*this, context, value);
        }
        value.Number = ttkValue;
        return fkNumber;
    }
    switch (ttkType) {
    case ttIdentifier: return GetIdentifierValue(*this, context, value);
    case ttText: value.Text = ttkString; return fkText;
    case ttObject: setObject(value, ttkObject); return fkObject;
    default: value.Number = ttkValue; return fkNumber;
    }
}

TFormula::TFormula() = default;
TFormula::~TFormula() = default;

void TFormula::Add(std::unique_ptr<TToken> token)
{
    // Null tokens are dropped, so the loops over FList may dereference each entry without a test.
    if (token)
        FList.push_back(std::move(token));
}

void TFormula::Clear()
{
    FList.clear();
}

TToken* TFormula::GetItems(int index) const
{
    // The formula keeps ownership; the pointer is valid until Clear or the destruction of the
    // formula.
    return index >= 0 && index < Count() ? FList[size_t(index)].get() : nullptr;
}

void TFormula::Prepare(TDGScene& scene)
{
    // Run this once per formula. ResolveToken shortens "$v.Width" to "$v" in ttkString, so a
    // second pass would see a plain variable and set its property code to 0.
    for (const auto& token : FList) {
        ResolveToken(*token, scene);
        if (token->ttkChildExpr)
            token->ttkChildExpr->Prepare(scene);
    }
}

int TFormula::GetValue(const TFormulaContext& context, TFormulaValue& value) const
{
    // Folds the chain from left to right: 10 - 2 - 3 gives (10 - 2) - 3 = 5. In 2 + 3 * 4 the
    // parser has made 3 * 4 one token, so the loop sees 2 and 12 and gives 14.
    int kind = fkNumber;
    TFormulaValue right;
    std::uint8_t op = opNone;
    bool first = true;
    for (const auto& token : FList) {
        const int c = token->GetValue(context, right);
        if (first) {
            // The first token copies only the holder that its kind names. For fkNone or an unknown
            // kind nothing is copied, and value keeps what the caller put there.
            if (c == fkNumber || c == fkDate || c == fkLogical)
                value.Number = right.Number;
            else if (c == fkText)
                value.Text = right.Text;
            else if (c == fkObject)
                setObject(value, right.Object);
            kind = c;
            first = false;
        } else {
            kind = applyOperator(op, kind, c, value, right);
        }
        // An operator belongs to the token on its left, so it is kept for the next round; the one
        // on the last token is never applied.
        op = token->ttkOperator;
    }
    return kind;
}

int EvaluateFormula(TDGScene* scene, TDGObjBase* obj, TVariableList* vars, const TFormula& formula,
                    TFormulaValue& value)
{
    // Run stays null, so this entry evaluates without an interpreter run. value is not cleared
    // here either.
    TFormulaContext context;
    context.Scene = scene;
    context.Obj = obj;
    context.Vars = vars;
    return formula.GetValue(context, value);
}

void ResolveToken(TToken& token, TDGScene& scene)
{
    if (token.ttkType == ttMacroFunction || token.ttkType == ttMacroFunctionArgs) {
        token.ttkProc = scene.ProcList().GetProc(token.ttkFieldname);
        return;
    }
    // An identifier with a sub-formula is only a wrapper; Prepare binds the tokens inside it.
    if (token.ttkType != ttIdentifier || token.ttkString.isEmpty() || token.ttkChildExpr)
        return;
    const QString& text = token.ttkString;
    if (text.startsWith(u'@')) {
        token.ttkFunction = std::uint16_t(FindPropertyCode(text));
        token.ttkObj.Reset();
        // With osNone no object is found at evaluation, so a name whose code is no scene value
        // reads as 0.
        token.ttkObjStyle = osNone;
        return;
    }
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0) {
        token.ttkObjStyle = findTokenObject(token, scene, text);
        // Code 0 stands for the object or variable itself instead of one of its properties.
        token.ttkFunction = 0;
        return;
    }
    // Only the first dot splits: "Box.A.B" gives the object "Box" and the property "A.B".
    const QString objectPart = text.left(dot);
    const QString propertyPart = text.mid(dot + 1);
    token.ttkObjStyle = findTokenObject(token, scene, objectPart);
    // Evaluation looks the variable up by ttkString, so the property part has to be cut off:
    // "$v.Width" becomes "$v", and the code below keeps the property.
    if (token.ttkObjStyle == osVariable)
        token.ttkString = objectPart;
    // A "$" after the dot names a database field: "Box.$City" stores "City" and reads it through
    // pcAtODFField.
    if (propertyPart.startsWith(u'$')) {
        token.ttkFieldname = propertyPart.mid(1);
        token.ttkFunction = pcAtODFField;
    } else {
        token.ttkFunction = std::uint16_t(FindPropertyCode(propertyPart));
    }
}

int GetIdentifierValue(const TToken& token, const TFormulaContext& context, TFormulaValue& value)
{
    value.Clear();
    TDGScene* scene = context.Scene;
    TDGObjBase* variableObject = nullptr;
    // Read on every evaluation: the inline test of the first letter, not the library's call.
    if (!token.ttkString.isEmpty() && token.ttkString.front() == u'$' && context.Vars) {
        const TVariableItem* variable =
            FindVariable(token.ttkString, context.Vars, scene ? &scene->GlobalVarList() : nullptr,
                         scene ? scene->AppVarList : nullptr, token.ttkVarSlot);
        if (!variable) {
            if (scene)
                LogMacroMessage(*scene, QStringLiteral("Variable not found: ") + token.ttkString, 0);
            return fkNumber;
        }
        // A plain "$v" returns the variable's value with its stored type as the kind. "$v.Width"
        // goes on below, where the variable only supplies the object.
        if (token.ttkObjStyle != osVariable || token.ttkFunction == 0) {
            switch (variable->VarType) {
            case fkNumber: value.Number = variable->Value; break;
            case fkText: value.Text = variable->StValue; break;
            case fkObject: setObject(value, ObjRef::FromHandle(variable->ObjValue)); break;
            default: break;
            }
            return variable->VarType;
        }
        // Only an object variable names an object; any other value, or an object that has
        // been freed, reads as no object.
        if (variable->VarType == fkObject)
            variableObject = ObjRef::FromHandle(variable->ObjValue).Get();
    }
    TDGObjBase* object = nullptr;
    switch (token.ttkObjStyle) {
    case osNamed: object = token.ttkObj.Get(); break;
    // THIS and CURRENT are read at evaluation, so one prepared formula can serve different
    // objects.
    case osThis: object = context.Obj; break;
    case osCurrent: object = scene ? scene->CurrentObj.Get() : nullptr; break;
    case osVariable: object = variableObject; break;
    default: break;
    }
    int kind = fkNumber;
    // Must come before the test for a missing object, because "@" names have none.
    if (sceneValue(token.ttkFunction, token, scene, object, value, kind))
        return kind;
    // A missing or freed object reads as the number 0, without a log line.
    if (!object)
        return fkNumber;
    if (token.ttkFunction == 0) {
        setObject(value, ObjRef(object));
        return fkObject;
    }
    TDGObjBase* result = nullptr;
    kind = object->GetValue(token.ttkFunction, value.Number, value.Text, result);
    value.Object = ObjRef(result);
    // Replaces whatever number the object reported, so that Number again carries the handle for
    // later operators.
    if (kind == fkObject)
        value.Number = handleNumber(value.Object);
    return kind;
}

// ---- built-in functions ----

bool RegisterFormulaFunction(QStringView name, TFormulaFunction fn)
{
    const int code = FindFunctionCode(name);
    // FindFunctionCode answers ttMacroFunction both for that function's own name and for an
    // unknown one; comparing the names tells the two apart. Without this an unknown name would
    // overwrite the macro-function entry.
    if (code == ttMacroFunction && FunctionName(code).compare(name, Qt::CaseInsensitive) != 0)
        return false;
    gFunctions[size_t(code)] = fn;
    return true;
}

TFormulaFunction FormulaFunction(int code)
{
    // The code may be any integer here, so it is checked before it indexes the table.
    return code >= 0 && code < int(gFunctions.size()) ? gFunctions[size_t(code)] : nullptr;
}

int ArgumentCount(const TToken& call)
{
    return call.ttkChildExpr ? call.ttkChildExpr->Count() : 0;
}

int EvaluateArgument(const TToken& call, int index, const TFormulaContext& context, TFormulaValue& value)
{
    // Cleared before the look-up, so a missing argument leaves 0, an empty text and no object
    // along with fkNone. Results are not kept: asking twice for an argument evaluates it twice,
    // including any macro function it calls.
    value.Clear();
    const TToken* argument = call.ttkChildExpr ? call.ttkChildExpr->GetItems(index) : nullptr;
    if (!argument)
        return fkNone;
    return argument->GetValue(context, value);
}

// ---- the clock ----

void SetScriptClock(TScriptClock clock)
{
    gClock = clock;
}

QDateTime ScriptNow()
{
    // Time values of formulas come through here, so a replaced clock also drives "@Hour" to
    // "@Milisecond".
    return gClock ? gClock() : QDateTime::currentDateTime();
}

} // namespace lumora::scene
