#pragma once
// The easing curves of the value animators: Robert Penner's equations in the form
// value(t, begin, change, duration), for eleven curve families, each eased in, out or both.
// They are written here as pure functions rather than taken from QEasingCurve, because the
// stored scenes were tuned to these exact forms (an elastic or back curve's parameters of 0
// select the equations' usual defaults, which QEasingCurve normalises differently).
//
// Error model: nothing throws. A duration of 0 or less, or a curve or direction outside its
// range, gives `begin`; any thread may call them (no state).

namespace lumora::scene {

// The curve families, in their stored order (an animator's "interpolation" field).
enum class TInterpolationType : int {
    Linear = 0,
    Quadratic = 1,
    Cubic = 2,
    Quartic = 3,
    Quintic = 4,
    Sinusoidal = 5,
    Exponential = 6,
    Circular = 7,
    Elastic = 8,
    Back = 9,
    Bounce = 10,
};
inline constexpr int kInterpolationCount = 11;

// The direction of the easing, in its stored order (an animator's "type" field).
enum class TAnimationType : int { In = 0, Out = 1, InOut = 2 };
inline constexpr int kAnimationTypeCount = 3;

// The value of `curve` eased `type` at time t of `duration`, going from `begin` by `change`.
// Elastic takes its amplitude and period, Back its overshoot, from the parameters (0 selects
// amplitude = change, period = 0.3 x duration (0.45 x duration both ways) and overshoot
// 1.70158); the other curves ignore them. At t = 0 the value is begin and at t = duration
// begin + change, exactly.
double Interpolate(TInterpolationType curve, TAnimationType type, double t, double begin, double change,
                   double duration, double amplitude = 0, double period = 0, double overshoot = 0);

} // namespace lumora::scene
