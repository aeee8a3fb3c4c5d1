// The generator's own maths (tools/assets/maths.h): the same bits on every system, and the
// correctly rounded float wherever the system's double functions, rounded to float, give it
// (they are far more precise than a float). Angles in every quarter turn and far from zero (the
// sounds' phases), the signs and limits of each function, a negative base to a whole power.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "maths.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The system's double function, rounded once to float.
template <class F>
float rounded(F f, float x) {
    return static_cast<float>(f(static_cast<double>(x)));
}

TEST(GeneratorMaths, MatchesTheRoundedDoubleFunctionsOverTheArtworksRanges) {
    std::mt19937 random(20261214);
    std::uniform_real_distribution<float> angle(-20000.0f, 20000.0f);
    std::uniform_real_distribution<float> small(-4.0f, 4.0f);
    std::uniform_real_distribution<float> exponent(-110.0f, 90.0f);
    std::uniform_real_distribution<float> base(0.0f, 3.0f);
    std::uniform_real_distribution<float> power(-50.0f, 50.0f);
    int differing = 0;
    for (int i = 0; i < 200000; ++i) {
        const float x = i % 2 == 0 ? angle(random) : small(random);
        const float y = power(random);
        const float e = exponent(random);
        const float b = base(random);
        differing += maths::sin(x) != rounded([](double v) { return std::sin(v); }, x);
        differing += maths::cos(x) != rounded([](double v) { return std::cos(v); }, x);
        differing += maths::exp(e) != rounded([](double v) { return std::exp(v); }, e);
        differing += maths::pow(b, y) != static_cast<float>(std::pow(double{b}, double{y}));
        differing += maths::atan2(y, x) != static_cast<float>(std::atan2(double{y}, double{x}));
        differing += maths::hypot(x, y) != static_cast<float>(std::hypot(double{x}, double{y}));
    }
    // A rare double rounding (a double result within a hair of a float tie) may differ by one
    // unit in the last place: none in this sample.
    EXPECT_EQ(differing, 0);
}

TEST(GeneratorMaths, SignsLimitsAndSpecialValues) {
    struct Case {
        const char* what;
        float got;
        float expected;
    };
    const float pi = static_cast<float>(std::acos(-1.0));
    const Case cases[] = {
        {"sin 0", maths::sin(0.0f), 0.0f},
        {"sin -pi/2", maths::sin(-pi / 2), -1.0f},
        {"cos pi", maths::cos(pi), -1.0f},
        {"exp 0", maths::exp(0.0f), 1.0f},
        {"exp of a large negative number", maths::exp(-1000.0f), 0.0f},
        {"exp of a large number", maths::exp(1000.0f), kInfinity},
        {"pow of a negative base, even power", maths::pow(-3.0f, 2.0f), 9.0f},
        {"pow of a negative base, odd power", maths::pow(-2.0f, 3.0f), -8.0f},
        {"pow to the power 0", maths::pow(0.0f, 0.0f), 1.0f},
        {"pow of 0", maths::pow(0.0f, 1.6f), 0.0f},
        {"atan2 of +0, -0", maths::atan2(0.0f, -0.0f), pi},
        {"atan2 of -0, -1", maths::atan2(-0.0f, -1.0f), -pi},
        {"atan2 of 1, 0", maths::atan2(1.0f, 0.0f), pi / 2},
        {"atan2 of -1, -1", maths::atan2(-1.0f, -1.0f), -3 * pi / 4},
        {"hypot 3, 4", maths::hypot(3.0f, 4.0f), 5.0f},
        {"hypot of an infinity and NaN", maths::hypot(-kInfinity, kNaN), kInfinity},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.what;
    }
    EXPECT_TRUE(std::isnan(maths::sin(kInfinity)));
    EXPECT_TRUE(std::isnan(maths::pow(-2.0f, 0.5f)));
    EXPECT_TRUE(std::isnan(maths::atan2(kNaN, 1.0f)));
}

}  // namespace
