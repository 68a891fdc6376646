/*
 * The functions here compute the numbers, colours, geometry tests and random draws that a formula
 * can call by name. Each takes the parsed call and its context, evaluates its arguments through
 * the interpreter, writes the result into the value it was handed and returns the kind of that
 * result. Small helpers do the argument checks, so a missing or unsuitable argument usually ends
 * in 0, a false logical or an unchanged text. RegisterNumberFunctions enters them in the formula
 * function table and then installs the date functions as well, so one call covers both groups.
 */
#include "scene/script/functions_number.h"

#include "base/core/general_types.h"
#include "base/core/geometry.h"
#include "base/image/dib_object.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/value_text.h"
#include "scene/script/interpreter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

namespace lumora::scene {

namespace {

// The most numbers one RNDNUMBERS call draws.
constexpr std::int64_t kMaxRandomNumbers = 100000;

// The kind of the evaluated list is ignored and its number field taken as it is, unlike
// numberArgument, which insists on a number. The one-argument mathematical functions all read
// their input this way.
double wholeNumber(const TToken& call, const TFormulaContext& context)
{
    TFormulaValue value;
    EvaluateWholeArgumentList(call, context, value);
    return value.Number;
}

// Only the number is written; a text or object already in the value stays there. Functions that
// evaluate arguments straight into their result value therefore have to clear those parts
// themselves.
int number(TFormulaValue& value, double n)
{
    value.Number = n;
    return fkNumber;
}

// Argument index when it is a number (kind 2 exactly).
bool numberArgument(const TToken& call, int index, const TFormulaContext& context, double& result)
{
    TFormulaValue value;
    if (EvaluateArgument(call, index, context, value) != fkNumber)
        return false;
    result = value.Number;
    return true;
}

// Argument index as a whole number: a number that rounds into the 64-bit range.
bool wholeArgument(const TToken& call, int index, const TFormulaContext& context, std::int64_t& result)
{
    double n = 0;
    return numberArgument(call, index, context, n) && ScriptRound(n, result);
}

// The first count arguments as whole numbers that fit an int, stopping at the first that fails.
template <std::size_t N>
bool intArguments(const TToken& call, int first, const TFormulaContext& context, std::array<int, N>& result)
{
    for (std::size_t i = 0; i < N; ++i) {
        std::int64_t n = 0;
        // The range is tested before the cast, since 3000000000 is a good 64-bit whole number but
        // no int. On failure the elements before this one are already written, so callers must not
        // use the array after false.
        if (!wholeArgument(call, first + int(i), context, n) || n < INT32_MIN || n > INT32_MAX)
            return false;
        result[i] = int(n);
    }
    return true;
}

// The three parts of RGB and HLS: every argument evaluated, whatever its kind, and rounded;
// false when one has no whole number.
bool colourParts(const TToken& call, const TFormulaContext& context, std::array<std::int64_t, 3>& parts)
{
    // A wrong argument count only marks the call as failed; the three evaluations below still take
    // place.
    bool ok = ArgumentCount(call) == 3;
    for (int i = 0; i < 3; ++i) {
        TFormulaValue value;
        EvaluateArgument(call, i, context, value);
        // ScriptRound stands to the left of the && so that it runs for each part even after an
        // earlier one has failed. With the operands swapped, the later parts would be skipped.
        ok = ScriptRound(value.Number, parts[size_t(i)]) && ok;
    }
    return ok;
}

// The caller gets a plain pointer without ownership, and null when the argument is of another
// kind. The local value is gone on return, so the pointer is meant for use within the current call
// and not for keeping.
TDGObjBase* objectArgument(const TToken& call, int index, const TFormulaContext& context)
{
    TFormulaValue value;
    if (EvaluateArgument(call, index, context, value) != fkObject)
        return nullptr;
    return value.Object.Get();
}

// The mathematical function is a template parameter, not an argument, so each instance is an
// ordinary function with the signature the function table takes.
template <double (*F)(double)>
int unary(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    return number(value, F(wholeNumber(call, context)));
}

double tangent(double x)
{
    const double c = std::cos(x);
    // Only a cosine of exactly zero is caught. The double nearest to pi/2 has a cosine of about
    // 6e-17, so its tangent comes out near 1.6e16 and not 0.
    return c == 0 ? 0 : std::sin(x) / c;
}

double cotangent(double x)
{
    const double s = std::sin(x);
    // The zero test matters at x = 0, where the sine is exactly 0 and the division would give
    // infinity; the answer there is 0.
    return s == 0 ? 0 : std::cos(x) / s;
}

// The arc sine and arc cosine by their arc-tangent forms: ARCCOS stays within -pi/2..pi/2,
// negative for negative x, which is what scenes computing angles with it expect.
double arcSine(double x) { return std::atan(x / std::sqrt(1 - x * x)); }
// For x = -0.5 this is atan(0.866 / -0.5), about -1.047, where std::acos would give 2.094;
// swapping in the library function would shift every negative input by pi. At x = 0 the division
// gives infinity and the result is pi/2, while an x beyond -1..1 gives NaN from the square root.
double arcCosine(double x) { return std::atan(std::sqrt(1 - x * x) / x); }
double square(double x) { return x * x; }
double radian(double x) { return x * std::numbers::pi / 180; }
double truncated(double x) { return std::trunc(x); }
// Halves follow the current rounding mode, which by default goes to the even neighbour: 2.5 gives
// 2 and 3.5 gives 4. std::round would give 3 for the first.
double rounded(double x) { return std::nearbyint(x); }
double sine(double x) { return std::sin(x); }
double cosine(double x) { return std::cos(x); }
double absolute(double x) { return std::fabs(x); }
double arcTangent(double x) { return std::atan(x); }
double squareRoot(double x) { return std::sqrt(x); }
double logarithm(double x) { return std::log(x); }

int piFunction(const TToken&, const TFormulaContext&, TFormulaValue& value)
{
    return number(value, std::numbers::pi);
}

int rgbFunction(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    std::array<std::int64_t, 3> p{};
    if (!colourParts(call, context, p))
        return number(value, 0);
    // The first part goes into the lowest byte: 255, 128, 0 gives 255 + 128 * 256 = 33023. Parts
    // outside 0..255 wrap by their low eight bits and are not clamped, so 256 counts as 0 and -1
    // as 255.
    return number(value, double((p[0] & 0xFF) | (p[1] & 0xFF) << 8 | (p[2] & 0xFF) << 16));
}

int hlsFunction(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    std::array<std::int64_t, 3> p{};
    if (!colourParts(call, context, p))
        return number(value, 0);
    // Parts far outside 0..255 are held where the conversion's arithmetic stays defined.
    const auto part = [&](int i) { return int(std::clamp<std::int64_t>(p[size_t(i)], -(1 << 20), 1 << 20)); };
    return number(value, double(base::HLSToRGB(part(0), part(1), part(2))));
}

int notFunction(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    // The argument is evaluated into the result value itself, so its text and object are cleared
    // before the answer is written; otherwise they would travel on with the logical result.
    const int kind = EvaluateWholeArgumentList(call, context, value);
    value.Text.clear();
    value.Object.Reset();
    // Only numbers and logicals can be negated. Any other kind answers fkNone with 0, which a
    // caller can tell from a false logical by the kind alone.
    if (kind != fkNumber && kind != fkLogical) {
        value.Number = 0;
        return fkNone;
    }
    value.Number = value.Number == 0 ? 1 : 0;
    return fkLogical;
}

// low + Round(r * (high - low)), r uniform in [0, 1): the ends half as likely as the others.
double drawBetween(std::int64_t low, std::int64_t high)
{
    // With limits 1 and 3, r below 0.25 gives 1, r above 0.75 gives 3 and the middle half gives 2.
    // Reversed limits work too, because the difference is then negative. It is taken in double
    // since the difference of two 64-bit limits can overflow.
    return double(low) + std::nearbyint(ScriptRandom() * (double(high) - double(low)));
}

int rndFunction(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    std::int64_t low = 0, high = 0;
    if (!wholeArgument(call, 0, context, low) || !wholeArgument(call, 1, context, high))
        return number(value, 0);
    return number(value, drawBetween(low, high));
}

int rndNumbersFunction(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    std::int64_t low = 0, high = 0, count = 0;
    if (!wholeArgument(call, 0, context, low) || !wholeArgument(call, 1, context, high) ||
        !wholeArgument(call, 2, context, count))
        return fkText;
    // Without a usable fourth argument the excluded number is -1, which lies outside any range
    // that starts at 0 or above.
    std::int64_t excluded = -1;
    if (ArgumentCount(call) > 3 && !wholeArgument(call, 3, context, excluded))
        excluded = -1;
    const std::int64_t from = std::min(low, high);
    const std::int64_t to = std::max(low, high);
    // The distinct numbers there are to draw; drawing stops when every one is taken.
    const double span = double(to) - double(from) + 1 - (excluded >= from && excluded <= to ? 1 : 0);
    count = std::min<std::int64_t>(count, kMaxRandomNumbers);
    // This cap is what lets the loop below end: asking for 20 numbers from 1 to 10 without 5
    // leaves 10 - 1 + 1 - 1 = 9 to draw, and a tenth search would never find a free one. A count
    // of zero or less draws nothing.
    if (double(count) > span)
        count = std::int64_t(span);
    // The padding width is the length of the second limit as given, not of the larger one. From 1
    // to 10 the number 7 is written as 07; longer numbers are not cut.
    const int width = int(QString::number(high).size());
    std::unordered_set<std::int64_t> drawn;
    for (std::int64_t i = 0; i < count; ++i) {
        std::int64_t n = 0;
        do {
            if (!ScriptRound(drawBetween(low, high), n))
                n = high;
        } while (n == excluded || drawn.contains(n));
        drawn.insert(n);
        // Each number is followed by a comma, the last one included, as in 07,10,03, for three
        // draws. The text is appended to, so the value must arrive with an empty text.
        value.Text += QString::number(n).rightJustified(width, u'0') + u',';
    }
    return fkText;
}

int intersectFunction(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) != 2)
        return number(value, 0);
    const TDGObjBase* a = objectArgument(call, 0, context);
    // The second argument is evaluated only when the first gave an object.
    const TDGObjBase* b = a ? objectArgument(call, 1, context) : nullptr;
    if (!b)
        return number(value, 0);
    // Overlap with a positive area: rectangles that only touch do not intersect.
    const QRectF r = a->ObjRect();
    const QRectF s = b->ObjRect();
    // The comparisons are strict, so a rectangle without width or height intersects nothing, even
    // when it lies inside the other: a left and right edge both at 5 within 0..10 gives 5 < 5.
    const bool overlap = std::max(r.left(), s.left()) < std::min(r.right(), s.right()) &&
                         std::max(r.top(), s.top()) < std::min(r.bottom(), s.bottom());
    return number(value, overlap ? 1 : 0);
}

int ptInRectFunction(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    std::array<int, 6> p{};
    // The first two numbers are the point and the next four the rectangle; further arguments are
    // ignored. The count is tested first, and any bad argument makes the answer false while its
    // kind stays logical.
    const bool inside = ArgumentCount(call) >= 6 && intArguments(call, 0, context, p) &&
                        base::TRect{p[2], p[3], p[4], p[5]}.contains(p[0], p[1]);
    value.Number = inside ? 1 : 0;
    return fkLogical;
}

int endLinePointFunction(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    double angle = 0;
    std::array<int, 2> point{};
    if (ArgumentCount(call) < 3 || !numberArgument(call, 0, context, angle) || !intArguments(call, 1, context, point))
        return fkText;
    base::TRect rect;
    // The rectangle counts only when all four edges are given; with three to six arguments the
    // scene's view is used instead. Without a scene the rectangle keeps its default value.
    if (ArgumentCount(call) >= 7) {
        std::array<int, 4> edges{};
        if (!intArguments(call, 3, context, edges))
            return fkText;
        rect = {edges[0], edges[1], edges[2], edges[3]};
    } else if (context.Scene) {
        rect = {0, 0, context.Scene->ViewWidth(), context.Scene->ViewHeight()};
    }
    // A direction that is no angle leaves the point where it is.
    const base::TPoint end = std::isfinite(angle) ? base::RectPointAtAngle(point[0], point[1], rect, angle)
                                                  : base::TPoint{point[0], point[1]};
    // Both coordinates come back in one text of two lines, for example X=120 and Y=45, so a script
    // has to pick them out by name.
    value.Text = QStringLiteral("X=%1\r\nY=%2").arg(end.X).arg(end.Y);
    return fkText;
}

// The four rounded coordinates of ANGLEOFLINE and LINELENGTH.
bool lineArguments(const TToken& call, const TFormulaContext& context, std::array<float, 4>& p)
{
    if (ArgumentCount(call) < 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        std::int64_t n = 0;
        if (!wholeArgument(call, i, context, n))
            return false;
        // A float holds whole numbers exactly only up to 16777216; larger coordinates may be
        // rounded again here.
        p[size_t(i)] = float(n);
    }
    return true;
}

int angleOfLineFunction(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    std::array<float, 4> p{};
    return number(value, lineArguments(call, context, p) ? base::LineAngle(p[0], p[1], p[2], p[3]) : 0);
}

int lineLengthFunction(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    std::array<float, 4> p{};
    return number(value, lineArguments(call, context, p) ? double(base::LineLength(p[0], p[1], p[2], p[3])) : 0);
}

// The alpha of the object's picture at a scene point, mirrored as the picture is drawn.
int pictureAlpha(const TDGObjBase& object, int x, int y)
{
    if (!object.FDib)
        return 0;
    const double rx = std::nearbyint(double(x) - object.Fx);
    const double ry = std::nearbyint(double(y) - object.Fy);
    // The limit keeps the casts to int defined. It is written as a negated "less than" so that
    // NaN, for which every comparison is false, is refused as well.
    if (!(std::fabs(rx) < 1e9 && std::fabs(ry) < 1e9))
        return 0;
    int ix = int(rx);
    int iy = int(ry);
    // Mirroring counts from the far edge: in a picture 100 wide, column 0 becomes 99 and column 99
    // becomes 0.
    if (object.FFlipX == -1)
        ix = object.FWidth - 1 - ix;
    if (object.FFlipY == -1)
        iy = object.FHeight - 1 - iy;
    return object.FDib->AlphaAt(ix, iy);
}

int alphaAtFunction(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 3)
        return number(value, 0);
    const TDGObjBase* object = objectArgument(call, 0, context);
    std::array<int, 2> point{};
    if (!object || !intArguments(call, 1, context, point))
        return number(value, 0);
    return number(value, pictureAlpha(*object, point[0], point[1]));
}

int hexToDecFunction(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    TFormulaValue argument;
    // Only a text is converted; digits written as a plain number answer 0, because their kind is
    // not text.
    const bool text = EvaluateWholeArgumentList(call, context, argument) == fkText;
    return number(value, text ? DGHexToInt(argument.Text) : 0);
}

} // namespace

void RegisterNumberFunctions()
{
    // A new function needs just a line here, provided it has the table's signature; the
    // one-argument ones are wrapped in unary to get it.
    const struct {
        const char16_t* name;
        TFormulaFunction fn;
    } functions[] = {
        {u"INT", unary<truncated>}, {u"ROUND", unary<rounded>}, {u"SIN", unary<sine>}, {u"COS", unary<cosine>},
        {u"TAN", unary<tangent>}, {u"COTAN", unary<cotangent>}, {u"ABS", unary<absolute>}, {u"PI", piFunction},
        {u"ARCTAN", unary<arcTangent>}, {u"ARCSIN", unary<arcSine>}, {u"ARCCOS", unary<arcCosine>},
        {u"SQR", unary<square>}, {u"SQRT", unary<squareRoot>}, {u"LN", unary<logarithm>},
        {u"RADIAN", unary<radian>}, {u"RGB", rgbFunction}, {u"HLS", hlsFunction}, {u"NOT", notFunction},
        {u"RND", rndFunction}, {u"INTERSECT", intersectFunction}, {u"PTINRECT", ptInRectFunction},
        {u"ENDLINEPOINTOFANGLE", endLinePointFunction}, {u"ANGLEOFLINE", angleOfLineFunction},
        {u"LINELENGTH", lineLengthFunction}, {u"ALPHAAT", alphaAtFunction}, {u"HEXTODEC", hexToDecFunction},
        {u"RNDNUMBERS", rndNumbersFunction},
    };
    for (const auto& f : functions)
        RegisterFormulaFunction(f.name, f.fn);
    RegisterDateFunctions();
}

} // namespace lumora::scene
