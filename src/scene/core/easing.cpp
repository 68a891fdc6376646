/*
 * Computes an eased value from time, start, change and duration. Interpolate is the entry point:
 * it turns away bad input, answers both ends directly and then chooses a path. Elastic, Back and
 * Bounce work on t, b, c and d themselves, while the other curves run through UnitIn or UnitOut on
 * 0..1 and are then scaled by c and shifted by b. InOut joins an eased-in half to an eased-out
 * half at the midpoint.
 */
#include "scene/core/easing.h"

#include <cmath>
#include <numbers>

namespace lumora::scene {

namespace {

constexpr double kPi = std::numbers::pi;

// The power curves share one shape: t^n eased in, mirrored eased out. Multiplied out: a
// frame computes hundreds of them, and pow of a double exponent costs several times more.
double IntPower(double t, int n)
{
    // Starting from t, n = 3 multiplies twice.
    double r = t;
    for (int i = 1; i < n; ++i)
        r *= t;
    return r;
}
double PowerIn(double t, int n) { return IntPower(t, n); }
// For t = 0.25 and n = 2 this is 1 - 0.75 * 0.75 = 0.4375.
double PowerOut(double t, int n) { return 1 - IntPower(1 - t, n); }

double BounceOut(double t, double b, double c, double d)
{
    // Four arcs of one parabola follow, each shifted to its own lowest point. The added constants
    // make neighbouring arcs meet at the full change: at t = 2 / 2.75 the second gives 0.25 + 0.75
    // = 1 and the third 0.0625 + 0.9375 = 1.
    t /= d;
    if (t < 1 / 2.75)
        return c * (7.5625 * t * t) + b;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return c * (7.5625 * t * t + 0.75) + b;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return c * (7.5625 * t * t + 0.9375) + b;
    }
    t -= 2.625 / 2.75;
    return c * (7.5625 * t * t + 0.984375) + b;
}

// BounceOut run backwards in time and subtracted from the change. It is called with a start of 0
// so that b is added only once.
double BounceIn(double t, double b, double c, double d) { return c - BounceOut(d - t, 0, c, d) + b; }

double Elastic(TAnimationType type, double t, double b, double c, double d, double a, double p)
{
    if (t == 0)
        return b;
    const bool both = type == TAnimationType::InOut;
    // For InOut t now runs 0..2, with the halves meeting at 1, which is why the end test below
    // compares with 2.
    t /= both ? d / 2 : d;
    if (t == (both ? 2 : 1))
        return b + c;
    if (p == 0)
        p = d * (both ? 0.3 * 1.5 : 0.3);
    double s;
    // asin needs |c / a| <= 1, so an amplitude smaller than the change, negative ones included, is
    // replaced by the change. The shift p / 4 is what the other branch gives for a = c, as asin(1)
    // is a quarter turn.
    if (a == 0 || a < std::fabs(c)) {
        a = c;
        s = p / 4;
    } else {
        s = p / (2 * kPi) * std::asin(c / a);
    }
    // u is in units of d, so u * d turns it back into time, the unit of s and p.
    const auto wave = [&](double u) { return std::sin((u * d - s) * (2 * kPi) / p); };
    switch (type) {
    case TAnimationType::In:
        t -= 1;
        return -(a * std::pow(2, 10 * t) * wave(t)) + b;
    case TAnimationType::Out:
        return a * std::pow(2, -10 * t) * wave(t) + c + b;
    case TAnimationType::InOut:
        t -= 1;
        if (t < 0)
            return -0.5 * (a * std::pow(2, 10 * t) * wave(t)) + b;
        // At t = 0 both halves give b + c / 2, because a * wave(0) is -c there, so the curve has
        // no jump in the middle.
        return a * std::pow(2, -10 * t) * wave(t) * 0.5 + c + b;
    }
    return b;
}

double Back(TAnimationType type, double t, double b, double c, double d, double s)
{
    // A true overshoot of 0 cannot be asked for here; the formulas would then reduce to the Cubic
    // curve.
    if (s == 0)
        s = 1.70158;
    switch (type) {
    case TAnimationType::In:
        t /= d;
        // The last factor is negative while t < s / (s + 1), about 0.63 for the default, so the
        // value first moves away from its goal.
        return c * t * t * ((s + 1) * t - s) + b;
    case TAnimationType::Out:
        t = t / d - 1;
        return c * (t * t * ((s + 1) * t + s) + 1) + b;
    case TAnimationType::InOut:
        s *= 1.525;
        t /= d / 2;
        if (t < 1)
            return c / 2 * (t * t * ((s + 1) * t - s)) + b;
        t -= 2;
        return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
    }
    return b;
}

// The curves whose eased-out form is the mirror of the eased-in one, on the unit square.
double UnitIn(TInterpolationType curve, double u)
{
    switch (curve) {
    case TInterpolationType::Linear: return u;
    case TInterpolationType::Quadratic: return PowerIn(u, 2);
    case TInterpolationType::Cubic: return PowerIn(u, 3);
    case TInterpolationType::Quartic: return PowerIn(u, 4);
    case TInterpolationType::Quintic: return PowerIn(u, 5);
    case TInterpolationType::Sinusoidal: return 1 - std::cos(u * (kPi / 2));
    // The power is about 0.001 at u = 0, so the start is set outright.
    case TInterpolationType::Exponential: return u == 0 ? 0 : std::pow(2, 10 * (u - 1));
    // Needs u within 0..1; beyond 1 the root's argument is negative.
    case TInterpolationType::Circular: return 1 - std::sqrt(1 - u * u);
    default: return u;
    }
}

double UnitOut(TInterpolationType curve, double u)
{
    switch (curve) {
    case TInterpolationType::Linear: return u;
    case TInterpolationType::Quadratic:
    case TInterpolationType::Cubic:
    case TInterpolationType::Quartic:
    // The power is the enum value plus one (Quadratic is 1, so 2), which ties these four curves to
    // their stored order.
    case TInterpolationType::Quintic: return PowerOut(u, static_cast<int>(curve) + 1);
    case TInterpolationType::Sinusoidal: return std::sin(u * (kPi / 2));
    case TInterpolationType::Exponential: return u == 1 ? 1 : 1 - std::pow(2, -10 * u);
    case TInterpolationType::Circular: return std::sqrt(1 - (u - 1) * (u - 1));
    default: return u;
    }
}

} // namespace

double Interpolate(TInterpolationType curve, TAnimationType type, double t, double b, double c, double d,
                   double amplitude, double period, double overshoot)
{
    const int curveIndex = static_cast<int>(curve);
    const int typeIndex = static_cast<int>(type);
    // Written as !(d > 0) so that a NaN duration is caught as well.
    if (!(d > 0) || curveIndex < 0 || curveIndex >= kInterpolationCount || typeIndex < 0 ||
        typeIndex >= kAnimationTypeCount)
        return b;
    // The ends are exact for every curve, so a run ends on its stop value to the last bit.
    if (t == 0)
        return b;
    if (t == d)
        return b + c;
    switch (curve) {
    case TInterpolationType::Elastic: return Elastic(type, t, b, c, d, amplitude, period);
    case TInterpolationType::Back: return Back(type, t, b, c, d, overshoot);
    case TInterpolationType::Bounce:
        switch (type) {
        case TAnimationType::In: return BounceIn(t, b, c, d);
        case TAnimationType::Out: return BounceOut(t, b, c, d);
        case TAnimationType::InOut:
            // Each half plays a whole bounce at double speed and half height; at t = d / 2 the
            // second gives 0 + c / 2 + b.
            if (t < d / 2)
                return BounceIn(t * 2, 0, c, d) * 0.5 + b;
            return BounceOut(t * 2 - d, 0, c, d) * 0.5 + c * 0.5 + b;
        }
        return b;
    default: break;
    }
    const double u = t / d;
    switch (type) {
    case TAnimationType::In: return c * UnitIn(curve, u) + b;
    case TAnimationType::Out: return c * UnitOut(curve, u) + b;
    case TAnimationType::InOut:
        // The first half eases in over half the change, the second eases out over the rest.
        if (u < 0.5)
            return c / 2 * UnitIn(curve, u * 2) + b;
        // Quadratic with c = 100, b = 0 and u = 0.75: UnitOut(0.5) is 0.75, so 37.5 + 50 = 87.5.
        return c / 2 * UnitOut(curve, u * 2 - 1) + c / 2 + b;
    }
    return b;
}

} // namespace lumora::scene
