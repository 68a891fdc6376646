/*
 * Checks Interpolate, which maps a time within a duration to a value between begin and begin plus
 * change. Its results are held against a table of known values, against QEasingCurve for the
 * curves both define alike, and against its own scaling rule. The remaining tests cover the
 * defaults of the optional arguments and the fallback to begin for input that makes no sense. The
 * arguments run time, begin, change, duration, then amplitude, period and overshoot.
 */
#include "scene/core/easing.h"

#include <QEasingCurve>

#include <gtest/gtest.h>

#include <array>

namespace lumora::scene {
namespace {

// One curve and type with its values for begin 0 and change 1. For example, Quadratic In at t = 5
// is (5 / 20) squared, 0.0625. Elastic and Back leave the range 0..1 on the way, so a caller must
// not count on values between begin and end.
struct TEasingRow {
    TInterpolationType curve;
    TAnimationType type;
    std::array<double, 5> values; // at t = 0, 5, 10, 15 and 20 of a duration of 20
};

// From easing_values.py (the published equations written out apart from the library).
const TEasingRow kRows[] = {
    {TInterpolationType::Linear, TAnimationType::In, {0, 0.25, 0.5, 0.75, 1}},
    {TInterpolationType::Linear, TAnimationType::Out, {0, 0.25, 0.5, 0.75, 1}},
    {TInterpolationType::Linear, TAnimationType::InOut, {0, 0.25, 0.5, 0.75, 1}},
    {TInterpolationType::Quadratic, TAnimationType::In, {0, 0.0625, 0.25, 0.5625, 1}},
    {TInterpolationType::Quadratic, TAnimationType::Out, {0, 0.4375, 0.75, 0.9375, 1}},
    {TInterpolationType::Quadratic, TAnimationType::InOut, {0, 0.125, 0.5, 0.875, 1}},
    {TInterpolationType::Cubic, TAnimationType::In, {0, 0.015625, 0.125, 0.421875, 1}},
    {TInterpolationType::Cubic, TAnimationType::Out, {0, 0.578125, 0.875, 0.984375, 1}},
    {TInterpolationType::Cubic, TAnimationType::InOut, {0, 0.0625, 0.5, 0.9375, 1}},
    {TInterpolationType::Quartic, TAnimationType::In, {0, 0.00390625, 0.0625, 0.31640625, 1}},
    {TInterpolationType::Quartic, TAnimationType::Out, {0, 0.68359375, 0.9375, 0.99609375, 1}},
    {TInterpolationType::Quartic, TAnimationType::InOut, {0, 0.03125, 0.5, 0.96875, 1}},
    {TInterpolationType::Quintic, TAnimationType::In, {0, 0.0009765625, 0.03125, 0.237304688, 1}},
    {TInterpolationType::Quintic, TAnimationType::Out, {0, 0.762695312, 0.96875, 0.999023438, 1}},
    {TInterpolationType::Quintic, TAnimationType::InOut, {0, 0.015625, 0.5, 0.984375, 1}},
    {TInterpolationType::Sinusoidal, TAnimationType::In, {0, 0.0761204675, 0.292893219, 0.617316568, 1}},
    {TInterpolationType::Sinusoidal, TAnimationType::Out, {0, 0.382683432, 0.707106781, 0.923879533, 1}},
    {TInterpolationType::Sinusoidal, TAnimationType::InOut, {0, 0.146446609, 0.5, 0.853553391, 1}},
    {TInterpolationType::Exponential, TAnimationType::In, {0, 0.00552427173, 0.03125, 0.176776695, 1}},
    {TInterpolationType::Exponential, TAnimationType::Out, {0, 0.823223305, 0.96875, 0.994475728, 1}},
    {TInterpolationType::Exponential, TAnimationType::InOut, {0, 0.015625, 0.5, 0.984375, 1}},
    {TInterpolationType::Circular, TAnimationType::In, {0, 0.0317541634, 0.133974596, 0.338562172, 1}},
    {TInterpolationType::Circular, TAnimationType::Out, {0, 0.661437828, 0.866025404, 0.968245837, 1}},
    {TInterpolationType::Circular, TAnimationType::InOut, {0, 0.0669872981, 0.5, 0.933012702, 1}},
    {TInterpolationType::Elastic, TAnimationType::In, {0, -0.00552427173, -0.015625, 0.0883883476, 1}},
    {TInterpolationType::Elastic, TAnimationType::Out, {0, 0.911611652, 1.015625, 1.00552427, 1}},
    {TInterpolationType::Elastic, TAnimationType::InOut, {0, 0.0119694444, 0.5, 0.988030556, 1}},
    {TInterpolationType::Back, TAnimationType::In, {0, -0.0641365625, -0.0876975, 0.182590312, 1}},
    {TInterpolationType::Back, TAnimationType::Out, {0, 0.817409688, 1.0876975, 1.06413656, 1}},
    {TInterpolationType::Back, TAnimationType::InOut, {0, -0.0996818437, 0.5, 1.09968184, 1}},
    {TInterpolationType::Bounce, TAnimationType::In, {0, 0.02734375, 0.234375, 0.52734375, 1}},
    {TInterpolationType::Bounce, TAnimationType::Out, {0, 0.47265625, 0.765625, 0.97265625, 1}},
    {TInterpolationType::Bounce, TAnimationType::InOut, {0, 0.1171875, 0.5, 0.8828125, 1}},
};

TEST(Easing, EveryCurveAtKnownPoints)
{
    for (const TEasingRow& row : kRows) {
        for (int i = 0; i < 5; ++i) {
            const double t = 5.0 * i;
            // The table is rounded to nine significant digits, so the tolerance cannot be much
            // tighter than this.
            EXPECT_NEAR(Interpolate(row.curve, row.type, t, 0, 1, 20), row.values[size_t(i)], 1e-8)
                << "curve " << int(row.curve) << " type " << int(row.type) << " t " << t;
        }
    }
}

TEST(Easing, EndsAreExactAndBeginAndChangeScale)
{
    // The loops turn plain numbers into enum values, so both enums must run from 0 without gaps.
    for (int c = 0; c < kInterpolationCount; ++c) {
        for (int k = 0; k < kAnimationTypeCount; ++k) {
            const auto curve = TInterpolationType(c);
            const auto type = TAnimationType(k);
            // Compared exactly, because some formulas miss their ends: Exponential In follows
            // 2^(10 * (t / d - 1)), which is about 0.00098 at t = 0 and would give 10.19 here in
            // place of 10. An animation has to start and finish on its exact values.
            EXPECT_EQ(Interpolate(curve, type, 0, 10, 190, 30), 10.0) << c << "/" << k;
            EXPECT_EQ(Interpolate(curve, type, 30, 10, 190, 30), 200.0) << c << "/" << k;
            // Between the ends a curve is the unit curve stretched by the change and moved by
            // begin. Linear at 12 of 30 is 0.4, so 10 + 190 * 0.4 = 86.
            EXPECT_NEAR(Interpolate(curve, type, 12, 10, 190, 30), 10 + 190 * Interpolate(curve, type, 12, 0, 1, 30),
                        1e-9);
        }
    }
}

// An optional argument of 0 means its default, so a caller can pass 0 for the amplitude and period
// just to reach the overshoot. The period of 6 tried below is 0.3 * 20, the default for this
// duration.
TEST(Easing, ParametersOfElasticAndBack)
{
    // Overshoot 0 is the default 1.70158; another overshoot changes the curve.
    EXPECT_DOUBLE_EQ(Interpolate(TInterpolationType::Back, TAnimationType::In, 5, 0, 1, 20, 0, 0, 1.70158),
                     Interpolate(TInterpolationType::Back, TAnimationType::In, 5, 0, 1, 20));
    // At a quarter of the duration, Back In is 0.0625 * ((s + 1) * 0.25 - s) for overshoot s:
    // about -0.064 with the default and -0.125 with 3.
    EXPECT_NE(Interpolate(TInterpolationType::Back, TAnimationType::In, 5, 0, 1, 20, 0, 0, 3),
              Interpolate(TInterpolationType::Back, TAnimationType::In, 5, 0, 1, 20));
    // Period 0 is 0.3 of the duration; amplitude 0 (or below the change) is the change.
    EXPECT_DOUBLE_EQ(Interpolate(TInterpolationType::Elastic, TAnimationType::Out, 5, 0, 1, 20, 0, 6),
                     Interpolate(TInterpolationType::Elastic, TAnimationType::Out, 5, 0, 1, 20));
    EXPECT_DOUBLE_EQ(Interpolate(TInterpolationType::Elastic, TAnimationType::Out, 5, 0, 1, 20, 0.5, 0),
                     Interpolate(TInterpolationType::Elastic, TAnimationType::Out, 5, 0, 1, 20));
}

TEST(Easing, AgreesWithQtWhereTheFamiliesAgree)
{
    // Each pair is one curve in one type. Exponential, Elastic and Back are not compared with Qt
    // here, so their shapes rest on the table above.
    const struct {
        TInterpolationType curve;
        TAnimationType type;
        QEasingCurve::Type qt;
    } pairs[] = {
        {TInterpolationType::Linear, TAnimationType::In, QEasingCurve::Linear},
        {TInterpolationType::Quadratic, TAnimationType::InOut, QEasingCurve::InOutQuad},
        {TInterpolationType::Cubic, TAnimationType::Out, QEasingCurve::OutCubic},
        {TInterpolationType::Quartic, TAnimationType::In, QEasingCurve::InQuart},
        {TInterpolationType::Quintic, TAnimationType::InOut, QEasingCurve::InOutQuint},
        {TInterpolationType::Sinusoidal, TAnimationType::Out, QEasingCurve::OutSine},
        {TInterpolationType::Circular, TAnimationType::InOut, QEasingCurve::InOutCirc},
        {TInterpolationType::Bounce, TAnimationType::Out, QEasingCurve::OutBounce},
    };
    for (const auto& p : pairs) {
        // Qt takes progress from 0 to 1, while Interpolate takes the time and the duration, hence
        // i / 20.0 against i of 20.
        const QEasingCurve qt(p.qt);
        for (int i = 0; i <= 20; ++i)
            EXPECT_NEAR(Interpolate(p.curve, p.type, i, 0, 1, 20), qt.valueForProgress(i / 20.0), 1e-6)
                << int(p.curve) << " " << i;
    }
}

TEST(Easing, OutOfRangeInputsGiveTheBegin)
{
    // A duration of zero or less would divide by zero or run backwards, so begin comes back
    // unchanged. With a duration of 20 the result would be 3.0625.
    EXPECT_EQ(Interpolate(TInterpolationType::Quadratic, TAnimationType::In, 5, 3, 1, 0), 3.0);
    EXPECT_EQ(Interpolate(TInterpolationType::Quadratic, TAnimationType::In, 5, 3, 1, -4), 3.0);
    // The eleven curves take the codes 0 to 10 and the three types 0 to 2, so 11 and 3 are the
    // first values past the end.
    EXPECT_EQ(Interpolate(TInterpolationType(11), TAnimationType::In, 5, 3, 1, 20), 3.0);
    // Linear gives the same values for all three types, yet an unknown type is still refused;
    // otherwise this would be 3.25.
    EXPECT_EQ(Interpolate(TInterpolationType::Linear, TAnimationType(3), 5, 3, 1, 20), 3.0);
}

} // namespace
} // namespace lumora::scene
