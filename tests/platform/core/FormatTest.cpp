/*
 * Pins the exact text of the number formatters and what the parser reads or refuses. Tables of
 * formatter cases go through one helper that takes the formatter as a function pointer and
 * compares strings. Two tests with seeded random values go further: one writes values and reads
 * them back bit for bit, the other works out the expected text from the exact decimal digits that
 * printf gives. The locale fixture at the end changes the C locale of the whole process and must
 * put it back, because the expected values here also rely on strtod and printf writing a point.
 */
#include "platform/core/Format.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace eng::fmt;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();

// The first two upgrade prices: 100 times the float growth factor, widened to double.
const double kPrice1 = 100.0 * static_cast<double>(std::pow(1.15f, 1.0f));
// The float error survives the widening: this is 132.249999046..., not 132.25. Money hides the
// difference, while General and RoundTrip must show it, so the same constant tests both
// behaviours.
const double kPrice2 = 100.0 * static_cast<double>(std::pow(1.15f, 2.0f));

// Shortest exact text of a double for failure messages (independent of the code under test).
std::string Show(double v) {
    // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of
    // room. It writes no terminator, hence the string is built from the returned end pointer.
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Comparing the raw bits tells -0.0 from 0.0, which == treats as equal.
std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

struct Case {
    double in;
    const char* want;
};

// EXPECT rather than ASSERT lets the remaining rows run after a mismatch, so one run reports every
// wrong row of the table.
void ExpectAll(std::string (*format)(double), const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(format(c.in), c.want) << "input " << Show(c.in);
    }
}

// clang-format off  (tables of cases, one row a line)
TEST(Format, Fixed2) {
    // The rows fix a rounding in two steps: first to 15 significant digits, then to two decimals,
    // halves away from zero both times. 1.005 is stored as 1.00499999999999989..., which 15 digits
    // turn into 1.005 and two decimals into 1.01. The zero before the point is left out, and a
    // result that rounds to zero loses its minus sign: -0.004999 gives .00 but -0.005 gives -.01.
    ExpectAll(Fixed2, {
                          {0, ".00"},
                          {-0.0, ".00"},
                          {0.5, ".50"},
                          {1, "1.00"},
                          {1234.5, "1234.50"},
                          {1234567.891, "1234567.89"},  // never grouped
                          {0.125, ".13"},
                          {3500.125, "3500.13"},  // exact halves go away from zero
                          {2.675, "2.68"},
                          {0.015, ".02"},
                          {1.005, "1.01"},  // binary value is just below the half
                          {0.994, ".99"},
                          {0.995, "1.00"},
                          {9.995, "10.00"},
                          {99.995, "100.00"},  // carries
                          {kPrice1, "115.00"},
                          {-5.5, "-5.50"},
                          {-0.5, "-.50"},
                          {-0.005, "-.01"},
                          {-0.001, ".00"},
                          {-0.004999, ".00"},
                          {kDenormMin, ".00"},
                          {-kDenormMin, ".00"},
                          {1e15, "1000000000000000.00"},
                          {1e20, "100000000000000000000.00"},  // past 15 digits only zeros remain
                          {123456789012345678.0, "123456789012346000.00"},
                          {154042017149482.5, "154042017149483.00"},  // a tie at the 15th digit goes away from zero
                      });
}

TEST(Format, Money) {
    // The minus sign goes between the dollar sign and the digits. The rounding is that of Fixed2,
    // so kPrice1, 114.9999976..., shows as $115.00.
    ExpectAll(Money, {
                         {0, "$.00"},
                         {0.25, "$.25"},
                         {100, "$100.00"},
                         {kPrice1, "$115.00"},
                         {kPrice2, "$132.25"},
                         {1999.999, "$2000.00"},
                         {-12.345, "$-12.35"},
                         {154042017149482.5, "$154042017149483.00"},
                         {-154042017149482.5, "$-154042017149483.00"},
                     });
}

// The flight counter's look: a digit always stands before the point.
TEST(Format, Cash) {
    // The sign is decided after rounding: -0.001 becomes zero and loses its minus, while -0.5
    // keeps it in front of the added zero.
    ExpectAll(Cash, {
                        {0, "$0.00"},
                        {0.004, "$0.00"},
                        {0.25, "$0.25"},
                        {0.995, "$1.00"},
                        {1234.5, "$1234.50"},
                        {-0.5, "$-0.50"},
                        {-0.001, "$0.00"},
                        {-12.345, "$-12.35"},
                        {std::numeric_limits<double>::infinity(), "$Infinity"},
                        {std::numeric_limits<double>::quiet_NaN(), "$NaN"},
                    });
}

TEST(Format, Count) {
    // Rounding comes before grouping, so 999.5 becomes 1000 and gains a comma that 999 would not
    // have. As in Fixed2, digits past the fifteenth are zeros and a negative that rounds to zero
    // has no sign.
    ExpectAll(Count, {
                         {0, "0"},
                         {12, "12"},
                         {123, "123"},
                         {1234, "1,234"},
                         {12345, "12,345"},
                         {123456, "123,456"},
                         {1234567, "1,234,567"},
                         {1e9, "1,000,000,000"},
                         {0.5, "1"},
                         {1.5, "2"},
                         {2.5, "3"},
                         {-2.5, "-3"},  // half away from zero, not to even
                         {999.5, "1,000"},
                         {1234.5, "1,235"},
                         {1234.4999, "1,234"},
                         {0.49999999999999994, "1"},  // 15 digits make it 0.5 first
                         {-0.4, "0"},
                         {-0.0, "0"},
                         {-1234, "-1,234"},
                         {-999999.5, "-1,000,000"},
                         {1e15, "1,000,000,000,000,000"},
                         {123456789012345678.0, "123,456,789,012,346,000"},
                         {1e21, "1,000,000,000,000,000,000,000"},
                         {154042017149482.5, "154,042,017,149,483"},
                     });
}

TEST(Format, CountOfTheLargestDoubleDoesNotOverflow) {
    const std::string s = Count(kMax);
    // Fifteen significant digits make five groups of three with a comma after each, which is 20
    // characters.
    EXPECT_EQ(s.substr(0, 20), "179,769,313,486,232,");
    // 309 is 103 full groups of three, so there are 102 commas between them.
    EXPECT_EQ(s.size(), 309u + 102u);  // 309 digits, a comma before each further group of three
    EXPECT_EQ(s.find_first_not_of("0,", 20), std::string::npos);
}

TEST(Format, General) {
    // The layout depends on the decimal exponent after rounding to 15 digits: from -4 to 14 the
    // number is written plainly, otherwise with E, a sign and at least two exponent digits. So
    // 0.0001 stays plain and 0.00001 becomes 1E-05, while 999999999999999.5 rounds up to 1E+15.
    // Trailing zeros are dropped.
    ExpectAll(General, {
                           {0, "0"},
                           {-0.0, "0"},
                           {2, "2"},
                           {20, "20"},
                           {100, "100"},
                           {1.5, "1.5"},
                           {-2.5, "-2.5"},
                           {0.5, "0.5"},
                           {0.1 + 0.2, "0.3"},
                           {1.0 / 3, "0.333333333333333"},
                           {123.456, "123.456"},
                           {kPrice1, "114.999997615814"},
                           {kPrice2, "132.249999046326"},
                           {123456789012345.0, "123456789012345"},
                           {999999999999999.0, "999999999999999"},
                           {1e15, "1E+15"},
                           {9999999999999999.0, "1E+16"},  // rounding to 15 digits moves the exponent
                           {1.5e20, "1.5E+20"},
                           {1e100, "1E+100"},
                           {-1.25e18, "-1.25E+18"},
                           {0.0001, "0.0001"},
                           {0.0001234, "0.0001234"},
                           {0.00001, "1E-05"},
                           {-1e-7, "-1E-07"},
                           {1.5e-10, "1.5E-10"},
                           {kMax, "1.79769313486232E+308"},
                           {kDenormMin, "4.94065645841247E-324"},
                           // Exact ties at the 15th digit go away from zero, never to the even digit.
                           {3701.756103515625, "3701.75610351563"},
                           {-3701.756103515625, "-3701.75610351563"},
                           {999999999999998.5, "999999999999999"},
                           {999999999999999.5, "1E+15"},
                           {12345678901234450.0, "1.23456789012345E+16"},
                           {0x1p-22, "2.38418579101563E-07"},
                           {3701.7561035156255, "3701.75610351563"},
                           {3701.7561035156245, "3701.75610351562"},  // near, not ties
                       });
}

TEST(Format, RoundTrip) {
    // The 15-digit text is kept if it reads back as the same double, otherwise 17 digits are
    // written. 0.1 stays 0.1, but 0.1 + 0.2 would read back from 0.3 as a different double, so it
    // needs 0.30000000000000004. The limit for plain notation follows the number of digits in use,
    // 15 or 17.
    ExpectAll(RoundTrip,
              {
                  {0, "0"},
                  {-0.0, "0"},
                  {1, "1"},
                  {2.5, "2.5"},
                  {0.1, "0.1"},
                  {-0.1, "-0.1"},
                  {kPrice1, "114.99999761581421"},
                  {kPrice2, "132.24999904632568"},
                  {1.0 / 3, "0.33333333333333331"},
                  {0.1 + 0.2, "0.30000000000000004"},
                  {1e15, "1E+15"},
                  {1e16, "1E+16"},
                  {1e17, "1E+17"},
                  {1e23, "1E+23"},
                  {1234567890123456.7, "1234567890123456.8"},  // 17 digits, still below 1E+17
                  {123456789012345680.0, "1.2345678901234568E+17"},
                  {0.0001, "0.0001"},
                  {0.00001, "1E-05"},
                  {1.0 / 3 * 1e-5, "3.3333333333333333E-06"},
                  {kDenormMin, "4.94065645841247E-324"},
                  {kMax, "1.7976931348623157E+308"},            // its 15-digit form is beyond the largest double
                  {470.627227783203125, "470.62722778320313"},  // a tie at the 17th digit goes away from zero
                  {3701.756103515625, "3701.756103515625"},     // 16 digits: the 15-digit tie does not read back
              });
}
// clang-format on

TEST(Format, NonFiniteValuesAreNamed) {
    // The general column serves General and RoundTrip; the fixed column serves Fixed2, Count and,
    // behind a dollar sign, Money.
    struct Row {
        double in;
        const char* general;
        const char* fixed;
    };
    // Negating a NaN flips its sign bit, which must not show in the text, whereas the sign of an
    // infinity must.
    for (const Row& r : {Row{kNaN, "NaN", "NaN"}, Row{-kNaN, "NaN", "NaN"}, Row{kInf, "Infinity", "Infinity"},
                         Row{-kInf, "-Infinity", "-Infinity"}}) {
        SCOPED_TRACE(Show(r.in));
        EXPECT_EQ(General(r.in), r.general);
        EXPECT_EQ(RoundTrip(r.in), r.general);
        EXPECT_EQ(Fixed2(r.in), r.fixed);
        EXPECT_EQ(Count(r.in), r.fixed);
        EXPECT_EQ(Money(r.in), std::string("$") + r.fixed);
        // A stored non-finite value reads back as what was written.
        const std::optional<double> back = ParseDouble(RoundTrip(r.in));
        ASSERT_TRUE(back.has_value());
        // A NaN is unequal even to itself, so it needs its own check.
        if (std::isnan(r.in))
            EXPECT_TRUE(std::isnan(*back));
        else
            EXPECT_EQ(*back, r.in);
    }
}

// What a save file stores must come back bit for bit.
TEST(Format, RoundTripReadsBackExactly) {
    // The edges of the format: the largest value, the smallest normal one and the subnormal just
    // below it, and values near 2^52 and 2^53, where a double stops holding halves and then odd
    // whole numbers.
    std::vector<double> values = {kMax,
                                  -kMax,
                                  kDenormMin,
                                  std::numeric_limits<double>::min(),
                                  std::nextafter(std::numeric_limits<double>::min(), 0.0),
                                  0.1,
                                  1.0 / 3,
                                  9007199254740993.0,
                                  4503599627370495.5};
    for (int n = 0; n <= 60; ++n) {  // upgrade prices, computed in float and in double
        values.push_back(100.0 * static_cast<double>(std::pow(1.15f, static_cast<float>(n))));
        values.push_back(100.0 * std::pow(1.15, n));
    }
    // Amounts from 0 to 999.95 in steps of seven cents. The first is zero, whose negative is also
    // tried below.
    for (int cents = 0; cents < 100000; cents += 7) values.push_back(cents / 100.0);
    // From 1e-320, which is subnormal, up to 1e308. The neighbours of a power of ten are the hard
    // cases: the one just below is a run of nines that 15 digits would round up to the power
    // itself. The factor 3/7 adds a value with a long fraction.
    for (int e = -320; e <= 308; ++e) {
        const double p = std::pow(10.0, e);
        values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, kInf), 3.0 / 7 * p});
    }
    // The standard fixes this generator's output for a given seed, so a failure can be repeated.
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = rng();
        double v;
        // Random bits spread the values evenly over the exponents; numbers drawn evenly by value
        // would nearly all be huge.
        std::memcpy(&v, &bits, sizeof v);
        // An exponent of all ones is an infinity or a NaN, about one draw in 2048.
        if (std::isfinite(v)) values.push_back(v);
    }

    int failures = 0;
    for (double v : values) {
        for (double x : {v, -v}) {
            const std::string text = RoundTrip(x);
            const std::optional<double> back = ParseDouble(text);
            // Zero is the one exception to equal bits, because RoundTrip writes -0.0 as 0 and so
            // drops its sign. Testing back first guards the dereferences.
            const bool ok = back && (Bits(*back) == Bits(x) || (x == 0 && *back == 0));
            // The increment runs for every failure, but only the first ten are described, so a
            // broken formatter does not flood the log.
            if (!ok && ++failures <= 10) {
                ADD_FAILURE() << Show(x) << " written as " << text << " read as "
                              << (back ? Show(*back) : std::string("nothing"));
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// The exact decimal value of |v| as its significant digits and the power of ten of the first one,
// from printf, which prints every digit of a double when asked for enough of them.
struct Exact {
    // No point and no trailing zeros, so the length is the exact count of significant digits: 2.5
    // gives 25, and zero gives an empty string.
    std::string digits;
    int exponent;
};
Exact ExactDecimal(double v) {
    // A double has at most 767 significant digits, so 801 of them lose nothing. With the point and
    // an exponent of up to three digits the text takes 807 characters and a terminator.
    static char buf[900];
    std::snprintf(buf, sizeof buf, "%.800e", std::fabs(v));
    Exact e{{}, 0};
    const char* p = buf;
    // Needs a finite value: the loop ends at the e of the exponent, which printf writes for finite
    // numbers only.
    for (; *p != 'e'; ++p)
        if (*p != '.') e.digits += *p;
    e.exponent = std::atoi(p + 1);
    // The tie counts in the test below compare the number of digits, so padding zeros must go. If
    // all are zeros, the search returns npos, npos + 1 wraps to 0 and the whole string is erased.
    e.digits.erase(e.digits.find_last_not_of('0') + 1);
    return e;
}

// `e` rounded to `n` digits, half away from zero, laid out as General does at `n` digits.
std::string RoundedText(Exact e, int n, bool negative) {
    if (static_cast<int>(e.digits.size()) > n) {
        const bool up = e.digits[n] >= '5';  // the exact digits: a 5 here is a half or more
        e.digits.resize(n);
        if (up) {
            // Carries through trailing nines. For 999999999999999.5 and n = 15, all fifteen nines
            // turn to zeros and i ends at -1; a 1 then goes in front, the last zero is dropped to
            // keep 15 digits, and the exponent rises from 14 to 15.
            int i = n - 1;
            while (i >= 0 && e.digits[i] == '9') e.digits[i--] = '0';
            if (i < 0) {
                e.digits.insert(e.digits.begin(), '1');
                e.digits.pop_back();
                ++e.exponent;
            } else {
                ++e.digits[i];
            }
        }
        // A carry or the cut can leave zeros at the end, which General does not write.
        e.digits.erase(e.digits.find_last_not_of('0') + 1);
    }
    std::string out = negative ? "-" : "";
    const std::string& d = e.digits;
    // Tested after rounding, so a carry into a new power of ten can move the number to E notation.
    if (e.exponent >= n || e.exponent < -4) {
        out += d.substr(0, 1) + (d.size() > 1 ? "." + d.substr(1) : "");
        char exp[16];
        // The sign is printed on its own, hence the absolute value. Two digits are a minimum: -7
        // gives E-07 and 308 gives E+308.
        std::snprintf(exp, sizeof exp, "E%c%02d", e.exponent < 0 ? '-' : '+', std::abs(e.exponent));
        return out + exp;
    }
    // An exponent of -3 puts two zeros after the point: digits 1234 become 0.001234.
    if (e.exponent < 0) return out + "0." + std::string(-e.exponent - 1, '0') + d;
    const std::size_t whole = static_cast<std::size_t>(e.exponent) + 1;
    // A whole number whose trailing zeros were stripped gets them back: digits 15 with exponent 3
    // need four places and give 1500.
    if (d.size() <= whole) return out + d + std::string(whole - d.size(), '0');
    return out + d.substr(0, whole) + "." + d.substr(whole);
}

// Held against the exact decimal value: values of few binary digits, many of which lie exactly
// halfway at the 15th or 17th digit, and their neighbours, which do not.
TEST(Format, TiesAgainstTheExactDecimalValue) {
    std::mt19937_64 rng(8);
    int ties15 = 0, ties17 = 0, failures = 0;
    auto check = [&](double x) {
        const Exact e = ExactDecimal(x);
        // A value is a tie at the 15th digit when its exact decimal form has 16 digits and the
        // last is 5. 2^-22 is 2.384185791015625E-07, 16 digits ending in 5.
        ties15 += e.digits.size() == 16 && e.digits.back() == '5';
        ties17 += e.digits.size() == 18 && e.digits.back() == '5';
        const std::string general = RoundedText(e, 15, x < 0);
        // Repeats the RoundTrip rule with strtod as the reader instead of ParseDouble, so a fault
        // shared by the formatter and the parser cannot hide. strtod follows the C locale and
        // needs the decimal point here.
        const std::string roundTrip = std::strtod(general.c_str(), nullptr) == x ? general : RoundedText(e, 17, x < 0);
        if (General(x) != general || RoundTrip(x) != roundTrip) {
            ++failures;
            ADD_FAILURE() << Show(x) << ": General " << General(x) << " (want " << general << "), RoundTrip "
                          << RoundTrip(x) << " (want " << roundTrip << ")";
        }
    };
    for (int i = 0; i < 20000 && failures < 10; ++i) {
        const int bits = 1 + static_cast<int>(rng() % 53);
        // Keeps the top bits of the draw; as bits is at least 1, the shift stays below 64. Setting
        // the lowest bit makes m odd, so it is never zero, and once scaled to have a fraction its
        // decimal form ends in 5. At most 53 bits convert to double exactly.
        const double m = static_cast<double>((rng() >> (64 - bits)) | 1);
        const double v = std::ldexp(m, static_cast<int>(rng() % 90) - 60) * (rng() % 2 ? -1 : 1);
        check(v);
        // One step nearer zero, a tie becomes a value just under the half, which must round down.
        check(std::nextafter(v, 0.0));
    }
    EXPECT_EQ(failures, 0);
    // Without these two checks the test could pass while hardly touching the ties it is for.
    EXPECT_GT(ties15, 100) << "too few ties at the 15th digit to mean anything";
    EXPECT_GT(ties17, 100) << "too few ties at the 17th digit to mean anything";
}

TEST(Format, Clock) {
    // Seconds are rounded to milliseconds, then the fraction is cut: 59.9996 becomes 60.000 and
    // shows 0:01:00, but 59.9994 becomes 59.999 and shows 0:00:59. Hours are neither padded nor
    // limited: 100000 is 27 hours, 46 minutes and 40 seconds. Negative values and NaN show as
    // zero.
    ExpectAll(Clock, {
                         {0, "0:00:00"},
                         {65, "0:01:05"},
                         {3600, "1:00:00"},
                         {100000, "27:46:40"},
                         {359999, "99:59:59"},
                         {360000, "100:00:00"},
                         {59.9996, "0:01:00"},
                         {59.9994, "0:00:59"},  // the millisecond rounding carries into the minute
                         {0.9999, "0:00:01"},
                         {0.0004, "0:00:00"},
                         {1e12, "277777777:46:40"},
                         {-5, "0:00:00"},
                         {-0.0004, "0:00:00"},
                         {-kInf, "0:00:00"},
                         {kNaN, "0:00:00"},
                     });
    EXPECT_EQ(Clock(kInf), Clock(1e300));  // absurd lengths saturate rather than overflow
}

TEST(Format, ParseDoubleAccepts) {
    // Digits may be missing on one side of the point, and leading zeros are allowed even in the
    // exponent. A value too small for a double reads as zero, and a zero stays zero under any
    // exponent, however large.
    const struct {
        const char* text;
        double want;
    } cases[] = {
        {"0", 0},
        {"5", 5},
        {"5.", 5},
        {".5", 0.5},
        {"+1.5", 1.5},
        {"-2", -2},
        {"00012", 12},
        {"1e5", 1e5},
        {"1E+5", 1e5},
        {"1e-5", 1e-5},
        {"-2.5E-3", -2.5e-3},
        {".5e1", 5},
        {"5.e1", 50},
        {"1E+15", 1e15},
        {"0.33333333333333331", 1.0 / 3},
        {"114.99999761581421", kPrice1},
        {"0.1000000000000000055511151231257827021181583404541015625", 0.1},
        {"9007199254740993", 9007199254740992.0},  // a tie between two doubles goes to the even one
        {"1.7976931348623157E+308", kMax},
        {"4.9e-324", kDenormMin},
        {"1e-400", 0},
        {"0e999999999999", 0},
        {"1e000000000000000000003", 1000},
    };
    for (const auto& c : cases) {
        const std::optional<double> got = ParseDouble(c.text);
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(Bits(*got), Bits(c.want)) << c.text << ": want " << Show(c.want) << ", got " << Show(*got);
    }
    const std::optional<double> negativeZero = ParseDouble("-1e-400");
    ASSERT_TRUE(negativeZero.has_value());
    // -0.0 == 0 holds, so signbit is needed to see that underflow kept the sign.
    EXPECT_TRUE(*negativeZero == 0 && std::signbit(*negativeZero));
}

TEST(Format, ParseDoubleRejects) {
    // Overflow is refused rather than read as infinity. The names are matched exactly as RoundTrip
    // writes them, so other case, a plus sign or a signed NaN fails. The views carry their own
    // length, which the row with a NUL inside needs.
    const std::string_view cases[] = {
        "",
        "+",
        "-",
        ".",
        "+.",
        "e5",
        ".e5",
        "1e",
        "1e+",
        "1E-",
        "1.5.2",
        "--1",
        "+-1",
        "-+1",
        "1e5.5",
        "1e5e5",
        " 1",
        "1 ",
        "\t1",
        "1,000",
        "1_000",
        "1d",
        "1f",
        "inf",
        "-inf",
        "infinity",
        "INFINITY",
        "+Infinity",
        "Infinity ",
        "-NaN",
        "+NaN",
        "nan",
        "NaN0",
        "Inf",
        "0x10",
        "0x1p3",
        "1e400",
        "-1e400",
        "1.79769313486232E+308",     // General's form of the largest double
        std::string_view("1\0", 2),  // an embedded NUL must not end the text early
    };
    for (std::string_view text : cases) {
        EXPECT_FALSE(ParseDouble(text).has_value()) << '"' << std::string(text) << '"';
    }
}

// A locale with a decimal comma (set by a GUI toolkit or the user's environment) must change nothing.
// The machine may have only C installed: then the locale is built for this test from the locales
// package's sources (which `make deps` installs) into a folder of its own, found through LOCPATH.
class FormatLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // With a null name setlocale only reports the current locale. Its string may be
        // overwritten by the next call, so it is copied before the loop below.
        previous_ = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"})
            if (std::setlocale(LC_ALL, name)) return;
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = std::filesystem::temp_directory_path() / ("tobin-locale-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        const std::string build =
            "localedef -i de_DE -f UTF-8 '" + (dir_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        // A failed build does not fail here; the first assertion of the test then reports that the
        // locale is not there.
        if (std::system(build.c_str()) != 0) return;
        if (const char* old = std::getenv("LOCPATH")) oldLocPath_ = old;
        ::setenv("LOCPATH", dir_.c_str(), 1);
        // Must come after LOCPATH is set, since that is where the C library looks for the new
        // folder.
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    void TearDown() override {
        std::setlocale(LC_ALL, previous_.c_str());
        if (oldLocPath_)
            ::setenv("LOCPATH", oldLocPath_->c_str(), 1);
        else
            ::unsetenv("LOCPATH");
        // The path stays empty when an installed locale was found, so nothing is removed then.
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    std::string previous_;
    std::filesystem::path dir_;
    std::optional<std::string> oldLocPath_;
};

TEST_F(FormatLocale, IgnoresTheCLocale) {
    // Stops the test if no such locale is active, as the checks below would then pass without
    // proving anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",")
        << "no locale with a decimal comma: install the locales package (make deps does)";
    char c[16];
    // Shows that the locale really affects number output in this process, so the points expected
    // below come from the formatters themselves.
    std::snprintf(c, sizeof c, "%.1f", 2.5);
    ASSERT_STREQ(c, "2,5") << "the C library itself writes a decimal comma now";
    EXPECT_EQ(Fixed2(1234.5), "1234.50");
    EXPECT_EQ(Count(1234567), "1,234,567");
    EXPECT_EQ(RoundTrip(kPrice1), "114.99999761581421");
    EXPECT_EQ(ParseDouble("2.5"), 2.5);
    EXPECT_FALSE(ParseDouble("2,5").has_value());
}

}  // namespace
