#!/usr/bin/env python3
# Prints the expected rows of easing_test.cpp: Robert Penner's published easing equations
# (begin 0, change 1, duration 20), written out separately from the library's code so that
# the two cannot share a mistake. Run it and paste its output into the table.
import math

D = 20.0
CURVES = ["Linear", "Quadratic", "Cubic", "Quartic", "Quintic", "Sinusoidal",
          "Exponential", "Circular", "Elastic", "Back", "Bounce"]


def linear(t, b, c, d):
    return (c * t / d + b,) * 3


def quad(t, b, c, d):
    i = c * (t / d) ** 2 + b
    u = t / d
    o = -c * u * (u - 2) + b
    t2 = t / (d / 2)
    io = c / 2 * t2 * t2 + b if t2 < 1 else -c / 2 * ((t2 - 1) * (t2 - 3) - 1) + b
    return i, o, io


def power(n):
    def f(t, b, c, d):
        i = c * (t / d) ** n + b
        u = t / d - 1
        o = c * (u ** n * (1 if n % 2 else -1) + 1) + b
        t2 = t / (d / 2)
        if t2 < 1:
            io = c / 2 * t2 ** n + b
        else:
            u2 = t2 - 2
            io = c / 2 * (u2 ** n * (1 if n % 2 else -1) + 2) + b
        return i, o, io
    return f


def sine(t, b, c, d):
    return (-c * math.cos(t / d * (math.pi / 2)) + c + b,
            c * math.sin(t / d * (math.pi / 2)) + b,
            -c / 2 * (math.cos(math.pi * t / d) - 1) + b)


def expo(t, b, c, d):
    i = b if t == 0 else c * 2 ** (10 * (t / d - 1)) + b
    o = b + c if t == d else c * (-(2 ** (-10 * t / d)) + 1) + b
    if t == 0:
        io = b
    elif t == d:
        io = b + c
    else:
        t2 = t / (d / 2)
        io = c / 2 * 2 ** (10 * (t2 - 1)) + b if t2 < 1 else c / 2 * (-(2 ** (-10 * (t2 - 1))) + 2) + b
    return i, o, io


def circ(t, b, c, d):
    u = t / d
    i = -c * (math.sqrt(1 - u * u) - 1) + b
    u = t / d - 1
    o = c * math.sqrt(1 - u * u) + b
    t2 = t / (d / 2)
    if t2 < 1:
        io = -c / 2 * (math.sqrt(1 - t2 * t2) - 1) + b
    else:
        t2 -= 2
        io = c / 2 * (math.sqrt(1 - t2 * t2) + 1) + b
    return i, o, io


def elastic(t, b, c, d):
    def one(t, both):
        if t == 0:
            return None
        a = c
        p = d * (0.45 if both else 0.3)
        s = p / 4
        return a, p, s
    res = []
    # in
    if t == 0:
        res.append(b)
    elif t / d == 1:
        res.append(b + c)
    else:
        a, p, s = one(t, False)
        u = t / d - 1
        res.append(-(a * 2 ** (10 * u) * math.sin((u * d - s) * (2 * math.pi) / p)) + b)
    # out
    if t == 0:
        res.append(b)
    elif t / d == 1:
        res.append(b + c)
    else:
        a, p, s = one(t, False)
        u = t / d
        res.append(a * 2 ** (-10 * u) * math.sin((u * d - s) * (2 * math.pi) / p) + c + b)
    # in-out
    if t == 0:
        res.append(b)
    elif t / (d / 2) == 2:
        res.append(b + c)
    else:
        a, p, s = one(t, True)
        u = t / (d / 2) - 1
        if u < 0:
            res.append(-0.5 * (a * 2 ** (10 * u) * math.sin((u * d - s) * (2 * math.pi) / p)) + b)
        else:
            res.append(a * 2 ** (-10 * u) * math.sin((u * d - s) * (2 * math.pi) / p) * 0.5 + c + b)
    return tuple(res)


def back(t, b, c, d):
    s = 1.70158
    u = t / d
    i = c * u * u * ((s + 1) * u - s) + b
    u = t / d - 1
    o = c * (u * u * ((s + 1) * u + s) + 1) + b
    s2 = s * 1.525
    t2 = t / (d / 2)
    if t2 < 1:
        io = c / 2 * (t2 * t2 * ((s2 + 1) * t2 - s2)) + b
    else:
        t2 -= 2
        io = c / 2 * (t2 * t2 * ((s2 + 1) * t2 + s2) + 2) + b
    return i, o, io


def bounce_out(t, b, c, d):
    t /= d
    if t < 1 / 2.75:
        return c * (7.5625 * t * t) + b
    if t < 2 / 2.75:
        t -= 1.5 / 2.75
        return c * (7.5625 * t * t + .75) + b
    if t < 2.5 / 2.75:
        t -= 2.25 / 2.75
        return c * (7.5625 * t * t + .9375) + b
    t -= 2.625 / 2.75
    return c * (7.5625 * t * t + .984375) + b


def bounce(t, b, c, d):
    def bin_(t, b, c, d):
        return c - bounce_out(d - t, 0, c, d) + b
    io = bin_(t * 2, 0, c, d) * .5 + b if t < d / 2 else bounce_out(t * 2 - d, 0, c, d) * .5 + c * .5 + b
    return bin_(t, b, c, d), bounce_out(t, b, c, d), io


FUNCS = [linear, quad, power(3), power(4), power(5), sine, expo, circ, elastic, back, bounce]
for name, f in zip(CURVES, FUNCS):
    rows = [f(t, 0.0, 1.0, D) for t in (0, 5, 10, 15, 20)]
    for k, kind in enumerate(("In", "Out", "InOut")):
        vals = ", ".join("%.9g" % r[k] for r in rows)
        print("    {TInterpolationType::%s, TAnimationType::%s, {%s}}," % (name, kind, vals))
