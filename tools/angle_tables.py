#!/usr/bin/env python3
"""Writes game/angle_tables.cpp: every trigonometric value the world uses, worked out once in
high precision and rounded correctly, so that the game computes the same bits whichever
compiler and maths library build it. Standard library only.

    python3 tools/angle_tables.py > game/angle_tables.cpp

The tables:
- walk headings: sin and cos (double) of a * pi / 180 evaluated in double, a = -360..720;
- bullet launch: sin and cos (x87 extended, 64-bit significand, written in its stored form)
  of (a + 90) * pi / 180 evaluated in x87 extended, a = -360..720;
- heading thresholds: the smallest quotients q at which rnd(base +- atan(q) * 180 / pi), with
  atan correctly rounded and the rest in double, reaches each next whole degree;
- the corners of a turned 64 x 64 square for each of the 256 device rotations.
"""

import math
import sys
from decimal import Decimal as D, getcontext
from fractions import Fraction
import struct

getcontext().prec = 90
PI = D("3.14159265358979323846264338327950288419716939937510582097494459230781640628620899"
       "8628034825342117067982148086513282306647093844609550582231725359408128481")

LOW, HIGH = -360, 720


def reduce(x):
    two_pi = 2 * PI
    k = (x / two_pi).to_integral_value()
    return x - k * two_pi


def sin_dec(x):
    x = reduce(x)
    term, total, n = x, x, 1
    eps = D(10) ** -(getcontext().prec - 2)
    while abs(term) > eps:
        term = -term * x * x / ((2 * n) * (2 * n + 1))
        total += term
        n += 1
    return total


def cos_dec(x):
    return sin_dec(x + PI / 2)


def atan_dec(x):
    """x >= 0."""
    if x == 0:
        return D(0)
    if x > 1:
        return PI / 2 - atan_dec(1 / x)
    halvings = 0
    while x > D("0.05"):
        x = x / (1 + (1 + x * x).sqrt())
        halvings += 1
    term, total, n = x, x, 1
    eps = D(10) ** -(getcontext().prec - 2)
    while abs(term) > eps:
        term = -term * x * x
        total += term / (2 * n + 1)
        n += 1
    return total * (2 ** halvings)


def to_double(d):
    return float(d)  # correctly rounded from the decimal digits


def round_ext(fr):
    """Rounds a Fraction to a 64-bit significand (x87 extended), ties to even: (m, e)."""
    if fr == 0:
        return 0, 0
    sign = -1 if fr < 0 else 1
    a = abs(fr)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    shift = e - 63
    scaled = a / (Fraction(2) ** shift)
    m = math.floor(scaled)
    rest = scaled - m
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and m % 2 == 1):
        m += 1
    if m == 1 << 64:
        m >>= 1
        shift += 1
    return sign * m, shift


def ext_value(me):
    m, e = me
    return Fraction(m) * Fraction(2) ** e


def ext_bits(me):
    """The x87's stored form of m * 2^e: the significand with its integer bit, then the sign and
    the exponent biased by 16383 (every value here is zero or normal)."""
    m, e = me
    if m == 0:
        return "{0x0, 0x0}"
    sign = 0x8000 if m < 0 else 0
    m = abs(m)
    assert m >> 63 == 1
    return f"{{0x{m:016x}, 0x{sign | (e + 63 + 16383):04x}}}"


def dec_of_fraction(fr):
    return D(fr.numerator) / D(fr.denominator)


def walk_table():
    rows = []
    for a in range(LOW, HIGH + 1):
        rad = (a * math.pi) / 180.0  # the same double steps as the game's expression
        x = D(rad)
        rows.append((to_double(sin_dec(x)), to_double(cos_dec(x))))
    return rows


def bullet_table():
    pi_l = ext_value(round_ext(Fraction(PI)))
    rows = []
    for a in range(LOW, HIGH + 1):
        product = ext_value(round_ext(Fraction(a + 90) * pi_l))
        u = ext_value(round_ext(product / 180))
        x = dec_of_fraction(u)
        rows.append((round_ext(Fraction(sin_dec(x))), round_ext(Fraction(cos_dec(x)))))
    return rows


def degrees_of(q):
    """atan(q) * 180 / pi in double, atan correctly rounded; q >= 0."""
    if math.isinf(q):
        t = to_double(PI / 2)
    else:
        t = to_double(atan_dec(D(q)))
    return (t * 180.0) / math.pi


def bits_to_double(b):
    return struct.unpack("<d", struct.pack("<Q", b))[0]


INF_BITS = 0x7FF0000000000000


def thresholds(result):
    """Smallest non-negative doubles at which the monotone step function `result` takes each
    new value, from q = 0 up to q = infinity."""
    first, last = result(0.0), result(math.inf)
    step = 1 if last > first else -1
    out = []
    v = first
    lo = 0
    while v != last:
        v += step
        hi = INF_BITS
        # smallest bits b in [lo, hi] with result past or at v
        while lo < hi:
            mid = (lo + hi) // 2
            r = result(bits_to_double(mid))
            if (r - v) * step >= 0:
                hi = mid
            else:
                lo = mid + 1
        out.append((v, bits_to_double(lo)))
    return first, out


def heading_tables():
    forms = {
        "kPlus270": lambda q: round(270.0 + degrees_of(q)),
        "kMinus90": lambda q: round(90.0 - degrees_of(q)),
        "kPlus90": lambda q: round(90.0 + degrees_of(q)),
        "kMinus270": lambda q: round(270.0 - degrees_of(q)),
    }
    return {name: thresholds(f) for name, f in forms.items()}


def corner_table():
    half = D(32)
    dist = (half * half * 2).sqrt()
    corners = [(-1, -1), (1, -1), (1, 1), (-1, 1)]
    rows = []
    worst = D(1)
    for r in range(256):
        alpha = D(r) * PI / 128
        row = []
        for cx, cy in corners:
            # atan2 of the corner from the centre, y down
            base = {(-1, -1): -3 * PI / 4, (1, -1): -PI / 4, (1, 1): PI / 4, (-1, 1): 3 * PI / 4}[(cx, cy)]
            theta = base + alpha
            x = dist * cos_dec(theta)
            y = dist * sin_dec(theta)
            for v in (x, y):
                frac = abs(v - v.to_integral_value(rounding="ROUND_FLOOR") - D("0.5"))
                worst = min(worst, frac)
            row.append((int(x.to_integral_value(rounding="ROUND_HALF_EVEN")),
                        int(y.to_integral_value(rounding="ROUND_HALF_EVEN"))))
        rows.append(row)
    if worst < D("1e-9"):
        sys.exit(f"a corner lies within {worst} of a rounding boundary")
    return rows


def main():
    out = sys.stdout
    out.write("// Generated by tools/angle_tables.py: do not edit by hand.\n")
    out.write("// Each value is the correctly rounded result of the expression in that script.\n")
    out.write('#include "game/angle_tables.h"\n\n')
    out.write("// clang-format off\n")
    out.write("const std::array<TSinCos, kAngleTableSize> kWalkSinCos = {{\n")
    for s, c in walk_table():
        out.write(f"  {{{s.hex()}, {c.hex()}}},\n")
    out.write("}};\n\n")
    out.write("const std::array<TSinCosExt, kAngleTableSize> kBulletSinCos = {{\n")
    for s, c in bullet_table():
        out.write(f"  {{{ext_bits(s)}, {ext_bits(c)}}},\n")
    out.write("}};\n\n")
    for name, (first, steps) in heading_tables().items():
        step = steps[0][0] - first
        out.write(f"// Each entry: the smallest quotient giving the next degree.\n")
        out.write(f"static const double {name}Steps[] = {{\n")
        for v, q in steps:
            out.write(f"  {q.hex()},  // {v}\n")
        out.write("};\n")
        out.write(f"const THeadingSteps {name}{{{first}, {step}, {name}Steps}};\n\n")
    out.write("const std::array<TPoint4, 256> kTurnedSquareCorners = {{\n")
    for row in corner_table():
        pts = ", ".join(f"TPoint{{{x}, {y}}}" for x, y in row)
        out.write(f"  {{{pts}}},\n")
    out.write("}};\n")
    out.write("// clang-format on\n")


if __name__ == "__main__":
    main()
