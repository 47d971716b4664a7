// A double as a whole number: defined, and clamped, for every double.
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// In C++, casting a NaN or a double outside the target's range is undefined. These rows pin what
// must come out instead: a value past either end gives that end, NaN gives the low end, and the
// rest lose their fraction toward zero.
TEST(Math, WholeInDropsTheFractionAndClampsEveryDouble) {
    constexpr int kIntMax = std::numeric_limits<int>::max();
    const struct {
        double v;
        int lo, hi, expected;
    } ints[] = {
        {2.9, 0, kIntMax, 2},
        {-3.7, -10, 10, -3},  // toward zero
        {0.5, 1, 10, 1},      // below the range
        {2147483648.5, 0, kIntMax, kIntMax},
        {1e308, 0, kIntMax, kIntMax},
        {-1e308, 0, kIntMax, 0},
        {kInf, 0, 5, 5},
        {-kInf, -1, 5, -1},
        {kNaN, 3, 5, 3},
        {-0.0, -1, 5, 0},
    };
    for (const auto& c : ints) EXPECT_EQ(eng::WholeIn<int>(c.v, c.lo, c.hi), c.expected) << c.v;

    // The largest long long, 2^63 - 1, has no exact double and converts to 2^63. A range check
    // that compares against the converted limit with > would let 2^63 through, which the first row
    // catches.
    constexpr long long kMost = std::numeric_limits<long long>::max();
    constexpr long long kLeast = std::numeric_limits<long long>::min();
    const struct {
        double v;
        long long expected;
    } wide[] = {
        {9223372036854775807.0, kMost},                  // 2^63: one past the range
        {9223372036854774784.0, 9223372036854774784LL},  // the largest double below it
        {-9223372036854775808.0, kLeast},
        {59.5, 59},
        {kInf, kMost},
        {kNaN, kLeast},
    };
    for (const auto& c : wide) EXPECT_EQ(eng::WholeIn<long long>(c.v, kLeast, kMost), c.expected) << c.v;
}

}  // namespace
