#include "media/portable_math.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kHalfPi = 1.57079632679489655800e+00;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// pi/2 in three parts whose leading parts have 33 bits, so that k times them
// is exact for the quadrant counts of any angle the game meets.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624879595063154e-21;

constexpr double kSqrt3 = 1.73205080756887719318e+00;
constexpr double kTanPi12 = 2.67949192431122696e-01; // tan(pi/12) = 2 - sqrt(3)
constexpr double kPi6 = 5.23598775598298873078e-01;

// Taylor series on |r| <= pi/4 (truncation below 1e-19): sin to r^17, cos to r^18.
double sinNear(double r) {
    if (r == 0.0) return r; // keeps the sign of a zero
    const double r2 = r * r;
    double s = 1.0 / 355687428096000.0;
    s = s * r2 - 1.0 / 1307674368000.0;
    s = s * r2 + 1.0 / 6227020800.0;
    s = s * r2 - 1.0 / 39916800.0;
    s = s * r2 + 1.0 / 362880.0;
    s = s * r2 - 1.0 / 5040.0;
    s = s * r2 + 1.0 / 120.0;
    s = s * r2 - 1.0 / 6.0;
    return r + r * r2 * s;
}

double cosNear(double r) {
    const double r2 = r * r;
    double c = -1.0 / 6402373705728000.0;
    c = c * r2 + 1.0 / 20922789888000.0;
    c = c * r2 - 1.0 / 87178291200.0;
    c = c * r2 + 1.0 / 479001600.0;
    c = c * r2 - 1.0 / 3628800.0;
    c = c * r2 + 1.0 / 40320.0;
    c = c * r2 - 1.0 / 720.0;
    c = c * r2 + 1.0 / 24.0;
    return 1.0 - 0.5 * r2 + r2 * r2 * c;
}

// x = r + quadrant * pi/2 with |r| <= about pi/4.
double reduce(double x, int& quadrant) {
    const double k = std::floor(x * kTwoOverPi + 0.5);
    int q = int(std::fmod(k, 4.0)); // exact, also for counts beyond any integer type
    quadrant = q < 0 ? q + 4 : q;
    return ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
}

// atan of a >= 0 (also +infinity).
double atanOfNonNegative(double a) {
    const bool inverted = a > 1.0;
    if (inverted) a = 1.0 / a;
    double base = 0.0;
    if (a > kTanPi12) {
        // atan(a) = pi/6 + atan((a sqrt 3 - 1) / (a + sqrt 3)); the new |a| <= tan(pi/12)
        a = (a * kSqrt3 - 1.0) / (a + kSqrt3);
        base = kPi6;
    }
    // a - a^3/3 + a^5/5 - ... up to a^31 (truncation below 1e-19 for |a| <= 0.268)
    const double a2 = a * a;
    double s = 0.0;
    for (int n = 15; n >= 0; --n) s = s * a2 + (n % 2 == 0 ? 1.0 : -1.0) / double(2 * n + 1);
    const double r = base + a * s;
    return inverted ? kHalfPi - r : r;
}

} // namespace

float portableSin(float x) {
    if (!std::isfinite(x)) return x - x; // NaN
    int q;
    const double r = reduce(double(x), q);
    switch (q) {
    case 0: return float(sinNear(r));
    case 1: return float(cosNear(r));
    case 2: return float(-sinNear(r));
    default: return float(-cosNear(r));
    }
}

float portableCos(float x) {
    if (!std::isfinite(x)) return x - x;
    int q;
    const double r = reduce(double(x), q);
    switch (q) {
    case 0: return float(cosNear(r));
    case 1: return float(-sinNear(r));
    case 2: return float(-cosNear(r));
    default: return float(sinNear(r));
    }
}

float portableAtan(float x) {
    if (std::isnan(x)) return x;
    const double a = atanOfNonNegative(std::fabs(double(x)));
    return float(std::signbit(x) ? -a : a);
}

double portableAtan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    if (y == 0.0) return std::signbit(x) ? std::copysign(kPi, y) : y;
    if (x == 0.0) return std::copysign(kHalfPi, y);
    if (std::isinf(x)) {
        double a = std::isinf(y) ? kPi / 4 : 0.0;
        if (x < 0) a = kPi - a;
        return std::copysign(a, y);
    }
    if (std::isinf(y)) return std::copysign(kHalfPi, y);
    const double t = atanOfNonNegative(std::fabs(y / x));
    return std::copysign(x > 0 ? t : kPi - t, y);
}

double portableAcos(double x) {
    if (!(x >= -1.0 && x <= 1.0)) return std::numeric_limits<double>::quiet_NaN();
    // (1 - x)(1 + x) keeps its precision near both ends, where 1 - x * x does not.
    return portableAtan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

double portablePowInt(double base, int exponent) {
    uint32_t n = exponent < 0 ? 0u - uint32_t(exponent) : uint32_t(exponent);
    double result = 1.0, square = base;
    while (n != 0) {
        if (n & 1u) result *= square;
        square *= square;
        n >>= 1;
    }
    return exponent < 0 ? 1.0 / result : result;
}
