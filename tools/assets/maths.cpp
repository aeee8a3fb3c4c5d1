// Each function reduces its argument exactly enough with constants split in two (the high part
// with trailing zero bits, so that its products with small integers are exact), then sums a
// Taylor series far enough that its error is below a double's rounding, and rounds the double
// result to float once. Only floor, sqrt and the four operations are used, which IEEE 754 fixes
// to the bit on every system.
#include "maths.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace maths {

namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kHalfPi = 1.57079632679489655800e+00;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// pi / 2 = kHalfPiHigh + kHalfPiLow, the high part with 33 significant bits.
constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;
// ln 2 = kLn2High + kLn2Low, the high part with 32 significant bits.
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kOneOverLn2 = 1.44269504088896338700e+00;
constexpr double kSqrt2 = 1.41421356237309514547e+00;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool finite(double x) {
    return x - x == 0.0;
}

// 2 to the power k, for k from -1022 to 1023.
double powerOfTwo(int k) {
    const std::uint64_t bits = static_cast<std::uint64_t>(k + 1023) << 52;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// sin r and cos r for |r| a little over pi / 4: the series up to r^21 and r^20, whose next terms
// are below 1e-20.
double sinKernel(double r) {
    const double r2 = r * r;
    double sum = 1.0 / 51090942171709440000.0;  // 1 / 21!
    sum = sum * -r2 + 1.0 / 121645100408832000.0;
    sum = sum * -r2 + 1.0 / 355687428096000.0;
    sum = sum * -r2 + 1.0 / 1307674368000.0;
    sum = sum * -r2 + 1.0 / 6227020800.0;
    sum = sum * -r2 + 1.0 / 39916800.0;
    sum = sum * -r2 + 1.0 / 362880.0;
    sum = sum * -r2 + 1.0 / 5040.0;
    sum = sum * -r2 + 1.0 / 120.0;
    sum = sum * -r2 + 1.0 / 6.0;
    return r - r * r2 * sum;
}

double cosKernel(double r) {
    const double r2 = r * r;
    double sum = 1.0 / 2432902008176640000.0;  // 1 / 20!
    sum = sum * -r2 + 1.0 / 6402373705728000.0;
    sum = sum * -r2 + 1.0 / 20922789888000.0;
    sum = sum * -r2 + 1.0 / 87178291200.0;
    sum = sum * -r2 + 1.0 / 479001600.0;
    sum = sum * -r2 + 1.0 / 3628800.0;
    sum = sum * -r2 + 1.0 / 40320.0;
    sum = sum * -r2 + 1.0 / 720.0;
    sum = sum * -r2 + 1.0 / 24.0;
    sum = sum * -r2 + 1.0 / 2.0;
    return 1.0 - r2 * sum;
}

// x = k * pi / 2 + r: r, and k's quarter turn (0 to 3). Exact enough for |k| below 2^20, far
// beyond the artwork's angles and the sounds' phases.
double reduce(double x, int& quarter) {
    const double k = std::floor(x * kTwoOverPi + 0.5);
    const double r = (x - k * kHalfPiHigh) - k * kHalfPiLow;
    const double turns = k - 4.0 * std::floor(k * 0.25);
    quarter = static_cast<int>(turns);
    return r;
}

double expDouble(double x) {
    if (x != x) {
        return x;
    }
    if (x > 709.0) {
        return kInfinity;
    }
    if (x < -708.0) {
        return 0.0;  // below the smallest normal double, and far below any float
    }
    const double k = std::floor(x * kOneOverLn2 + 0.5);
    const double r = (x - k * kLn2High) - k * kLn2Low;  // |r| <= 0.35
    double sum = 1.0 / 1307674368000.0;                 // 1 / 15!
    sum = sum * r + 1.0 / 87178291200.0;
    sum = sum * r + 1.0 / 6227020800.0;
    sum = sum * r + 1.0 / 479001600.0;
    sum = sum * r + 1.0 / 39916800.0;
    sum = sum * r + 1.0 / 3628800.0;
    sum = sum * r + 1.0 / 362880.0;
    sum = sum * r + 1.0 / 40320.0;
    sum = sum * r + 1.0 / 5040.0;
    sum = sum * r + 1.0 / 720.0;
    sum = sum * r + 1.0 / 120.0;
    sum = sum * r + 1.0 / 24.0;
    sum = sum * r + 1.0 / 6.0;
    sum = sum * r + 0.5;
    sum = sum * r + 1.0;
    sum = sum * r + 1.0;
    // k is from -1021 to 1023 here.
    return sum * powerOfTwo(static_cast<int>(k));
}

// The natural logarithm of a positive, finite x: x = m * 2^e with m between 1/sqrt 2 and sqrt 2,
// and ln m = 2 atanh(s) with s = (m - 1) / (m + 1), |s| <= 0.172, summed to s^25.
double logPositive(double x) {
    int e = 0;
    if (x < 2.2250738585072014e-308) {
        x *= 18014398509481984.0;  // 2^54: a subnormal made normal
        e = -54;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    e += static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    bits = (bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull;
    double m = 0;
    std::memcpy(&m, &bits, sizeof m);
    if (m > kSqrt2) {
        m *= 0.5;
        ++e;
    }
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double sum = 1.0 / 25.0;
    for (int n = 23; n >= 1; n -= 2) {
        sum = sum * s2 + 1.0 / n;
    }
    const double lnM = 2.0 * s * sum;
    return e * kLn2High + (e * kLn2Low + lnM);
}

// atan t for t from 0 to 1: twice atan t = 2 atan(t / (1 + sqrt(1 + t^2))), which brings t under
// tan(pi / 16) = 0.199, then the series to t^25.
double atanUnit(double t) {
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double t2 = t * t;
    double sum = 1.0 / 25.0;
    for (int n = 23; n >= 1; n -= 2) {
        sum = sum * -t2 + 1.0 / n;
    }
    return 4.0 * t * sum;
}

}  // namespace

float sin(float x) {
    const double value = x;
    if (!finite(value)) {
        return static_cast<float>(kNaN);
    }
    int quarter = 0;
    const double r = reduce(value, quarter);
    switch (quarter) {
        case 0:
            return static_cast<float>(sinKernel(r));
        case 1:
            return static_cast<float>(cosKernel(r));
        case 2:
            return static_cast<float>(-sinKernel(r));
        default:
            return static_cast<float>(-cosKernel(r));
    }
}

float cos(float x) {
    const double value = x;
    if (!finite(value)) {
        return static_cast<float>(kNaN);
    }
    int quarter = 0;
    const double r = reduce(value, quarter);
    switch (quarter) {
        case 0:
            return static_cast<float>(cosKernel(r));
        case 1:
            return static_cast<float>(-sinKernel(r));
        case 2:
            return static_cast<float>(-cosKernel(r));
        default:
            return static_cast<float>(sinKernel(r));
    }
}

float exp(float x) {
    return static_cast<float>(expDouble(x));
}

float pow(float x, float y) {
    const double base = x;
    const double power = y;
    if (power == 0.0) {
        return 1.0f;
    }
    if (base != base || power != power) {
        return static_cast<float>(kNaN);
    }
    if (base == 0.0) {
        return power > 0.0 ? 0.0f : static_cast<float>(kInfinity);
    }
    if (base > 0.0) {
        if (!finite(base)) {
            return power > 0.0 ? static_cast<float>(kInfinity) : 0.0f;
        }
        return static_cast<float>(expDouble(power * logPositive(base)));
    }
    // A negative base: only whole powers have a real value, odd ones negative.
    if (std::floor(power) != power) {
        return static_cast<float>(kNaN);
    }
    const float magnitude = pow(-x, y);
    const bool odd = std::floor(power * 0.5) * 2.0 != power;
    return odd ? -magnitude : magnitude;
}

float atan2(float y, float x) {
    const double dy = y;
    const double dx = x;
    if (dy != dy || dx != dx) {
        return static_cast<float>(kNaN);
    }
    const double ax = std::fabs(dx);
    const double ay = std::fabs(dy);
    double angle = 0;  // of (|x|, |y|), from 0 to pi / 2
    if (ax == ay) {
        angle = ay == 0.0 ? 0.0 : kHalfPi * 0.5;  // both zero, or the diagonal (both infinite)
    } else if (ay < ax) {
        angle = atanUnit(ay / ax);
    } else {
        angle = kHalfPi - atanUnit(ax / ay);
    }
    if (std::signbit(dx)) {
        angle = kPi - angle;
    }
    return static_cast<float>(std::signbit(dy) ? -angle : angle);
}

float hypot(float x, float y) {
    const double dx = x;
    const double dy = y;
    if (!finite(dx) || !finite(dy)) {
        // Infinite when either is, even with the other not a number.
        if (std::fabs(dx) == kInfinity || std::fabs(dy) == kInfinity) {
            return static_cast<float>(kInfinity);
        }
        return static_cast<float>(kNaN);
    }
    // The squares of floats are exact in double, and far from its limits.
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace maths
