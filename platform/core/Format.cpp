#include "platform/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>

// std::to_chars / std::from_chars are correctly rounded and never look at the locale, which is why
// everything here goes through them rather than printf or streams.
//
// The web build's C++ library (Emscripten 3.1.6's) has neither for doubles. There the C library's
// printf and strtod stand in: both are exact (musl's), and a web page's locale is always "C".
#ifdef __EMSCRIPTEN__
#include <cerrno>
#include <cstdio>
#include <string>
#endif

namespace eng::fmt {
namespace {

#ifdef __EMSCRIPTEN__
struct CharsResult {
    const char* ptr;
    std::errc ec;
};
// `decimals` digits after the point, as to_chars' scientific form writes them ("1.25e+02").
CharsResult ScientificChars(char* first, char* last, double v, int decimals) {
    const int n = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*e", decimals, v);
    return {first + (n > 0 ? n : 0), std::errc()};
}
// As from_chars for a text the caller has already checked to be a decimal number.
CharsResult DoubleFromChars(const char* first, const char* last, double& out) {
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    const char* ptr = first + (end - text.c_str());
    // strtod also calls a subnormal result out of range; from_chars only what is zero or infinite.
    if (errno == ERANGE && (v == 0 || std::isinf(v))) return {ptr, std::errc::result_out_of_range};
    out = v;
    return {ptr, std::errc()};
}
#else
auto ScientificChars(char* first, char* last, double v, int decimals) {
    return std::to_chars(first, last, v, std::chars_format::scientific, decimals);
}
auto DoubleFromChars(const char* first, const char* last, double& out) { return std::from_chars(first, last, out); }
#endif

constexpr int kShownDigits = 15;  // what displays and General show
constexpr int kExactDigits = 17;  // enough to tell any two doubles apart

// A finite double rounded to a fixed number of significant digits:
// |value| = digits[0] . digits[1..count) x 10^exponent.
struct Decimal {
    char digits[kExactDigits + 1];  // one spare digit, to look one place past the rounding
    int count = 0;
    int exponent = 0;
    bool negative = false;  // false for -0, so zero never shows a sign
};

// Correctly rounded to nearest, an exact tie going to the even digit (what to_chars does).
Decimal NearestDecimal(double v, int significant) {
    char buf[40];  // "d.<17 digits>e-308" fits with room to spare
    const auto end = ScientificChars(buf, buf + sizeof buf, std::fabs(v), significant - 1).ptr;
    Decimal d;
    d.negative = v < 0;
    const char* p = buf;
    for (; *p != 'e'; ++p) {
        if (*p != '.') d.digits[d.count++] = *p;
    }
    const bool negativeExponent = p[1] == '-';
    for (p += 2; p != end; ++p) d.exponent = d.exponent * 10 + (*p - '0');
    if (negativeExponent) d.exponent = -d.exponent;
    return d;
}

// Whether the finite, nonzero |v| equals `d` exactly, for a `d` whose last digit is 5.
//
// |v| = m x 2^q with m odd, and d = D x 10^k with D ending in 5, so D is odd too. The two are equal
// only when the powers of two match (q = k) and the odd parts do: m = D x 5^k for k >= 0, or
// m x 5^-k = D for k < 0. Integers only, so no rounding can fake a tie.
bool EqualsExactly(double v, const Decimal& d) {
    std::uint64_t big = 0;  // D: at most 18 digits, below 10^18
    for (int i = 0; i < d.count; ++i) big = big * 10 + static_cast<std::uint64_t>(d.digits[i] - '0');
    const int k = d.exponent - (d.count - 1);

    int binaryExponent = 0;
    const double fraction = std::frexp(std::fabs(v), &binaryExponent);  // [0.5, 1)
    std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int q = binaryExponent - 53;
    if (m == 0) return false;
    while ((m & 1) == 0) {
        m >>= 1;
        ++q;
    }
    if (q != k) return false;
    // Multiply one side by 5 |k| times; it may never pass the other side on the way.
    std::uint64_t grown = k >= 0 ? big : m;
    const std::uint64_t other = k >= 0 ? m : big;
    for (int i = 0; i < std::abs(k); ++i) {
        if (grown > other / 5) return false;
        grown *= 5;
    }
    return grown == other;
}

// |v| rounded from its exact binary value to `significant` digits, an exact tie going away from
// zero: 3701.756103515625 -> 3701.75610351563 at 15 digits (to_chars alone would give ...562).
Decimal Decompose(double v, int significant) {
    Decimal wide = NearestDecimal(v, significant + 1);
    if (wide.digits[significant] != '5' || !EqualsExactly(v, wide)) return NearestDecimal(v, significant);
    // The spare digit is exactly half of the last place: round up in magnitude.
    wide.count = significant;
    int i = significant - 1;
    while (i >= 0 && wide.digits[i] == '9') wide.digits[i--] = '0';
    if (i >= 0) {
        ++wide.digits[i];
    } else {  // 99...95 became 100...0: one more integer digit
        wide.digits[0] = '1';
        ++wide.exponent;
    }
    return wide;
}

const char* NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// round(|value| x 10^places), half away from zero, as decimal digits without leading zeros; empty
// when the result is zero. Works on the digit string, so no magnitude can overflow it.
std::string ScaledDigits(const Decimal& d, int places) {
    const int keep = d.exponent + places + 1;  // digits at or above the last place shown
    std::string out;
    if (keep < 0) return out;  // below half of the last place
    if (keep >= d.count) {
        out.assign(d.digits, d.count);
        out.append(keep - d.count, '0');
    } else {
        out.assign(d.digits, keep);
        if (d.digits[keep] >= '5') {
            std::size_t i = out.size();
            while (i > 0 && out[i - 1] == '9') out[--i] = '0';
            if (i == 0)
                out.insert(out.begin(), '1');
            else
                ++out[i - 1];
        }
    }
    out.erase(0, out.find_first_not_of('0'));  // the value zero decomposes as "000..."
    return out;
}

// The general layout of `v` with at most `significant` digits; exponent form when the decimal
// exponent is at least `significant` or below -4.
std::string GeneralForm(double v, int significant) {
    if (!std::isfinite(v)) return NonFinite(v);
    if (v == 0) return "0";
    Decimal d = Decompose(v, significant);
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;

    std::string out;
    if (d.negative) out += '-';
    if (d.exponent >= significant || d.exponent < -4) {
        out += d.digits[0];
        if (d.count > 1) {
            out += '.';
            out.append(d.digits + 1, d.count - 1);
        }
        out += d.exponent < 0 ? "E-" : "E+";
        const int e = std::abs(d.exponent);
        if (e < 10) out += '0';
        out += std::to_string(e);
    } else if (d.exponent >= 0) {
        const int integerDigits = d.exponent + 1;
        if (d.count <= integerDigits) {
            out.append(d.digits, d.count);
            out.append(integerDigits - d.count, '0');
        } else {
            out.append(d.digits, integerDigits);
            out += '.';
            out.append(d.digits + integerDigits, d.count - integerDigits);
        }
    } else {
        out += "0.";
        out.append(-d.exponent - 1, '0');
        out.append(d.digits, d.count);
    }
    return out;
}

}  // namespace

std::string Money(double v) {
    // Built by insertion: GCC 12 warns wrongly (-Wrestrict) on "$" + std::string at -O2.
    std::string s = Fixed2(v);
    s.insert(s.begin(), '$');
    return s;
}

std::string Cash(double v) {
    std::string s = Money(v);
    const std::size_t digits = s.size() > 1 && s[1] == '-' ? 2 : 1;
    if (digits < s.size() && s[digits] == '.') s.insert(s.begin() + static_cast<std::ptrdiff_t>(digits), '0');
    return s;
}

std::string Fixed2(double v) {
    if (!std::isfinite(v)) return NonFinite(v);
    const Decimal d = Decompose(v, kShownDigits);
    std::string cents = ScaledDigits(d, 2);
    std::string out;
    if (d.negative && !cents.empty()) out += '-';
    if (cents.size() < 2) cents.insert(0, 2 - cents.size(), '0');
    out.append(cents, 0, cents.size() - 2);
    out += '.';
    out.append(cents, cents.size() - 2, 2);
    return out;
}

std::string Count(double v) {
    if (!std::isfinite(v)) return NonFinite(v);
    const Decimal d = Decompose(v, kShownDigits);
    const std::string whole = ScaledDigits(d, 0);
    if (whole.empty()) return "0";
    std::string out;
    out.reserve(whole.size() + whole.size() / 3 + 1);
    if (d.negative) out += '-';
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
        out += whole[i];
    }
    return out;
}

std::string General(double v) { return GeneralForm(v, kShownDigits); }

std::string RoundTrip(double v) {
    std::string shown = GeneralForm(v, kShownDigits);
    if (!std::isfinite(v)) return shown;
    double back = 0;
    DoubleFromChars(shown.data(), shown.data() + shown.size(), back);
    return back == v ? shown : GeneralForm(v, kExactDigits);
}

std::string Clock(double seconds) {
    // Past about 290 million years of play the milliseconds no longer fit in 64 bits.
    constexpr double kMaxMilliseconds = 9.0e18;
    double ms = std::round(seconds * 1000.0);  // NaN and negatives fail the test below
    if (!(ms > 0)) ms = 0;
    if (ms > kMaxMilliseconds) ms = kMaxMilliseconds;
    const std::int64_t total = static_cast<std::int64_t>(ms) / 1000;
    const std::int64_t minutes = total / 60 % 60;
    const std::int64_t secs = total % 60;
    std::string out = std::to_string(total / 3600);
    out += ':';
    out += static_cast<char>('0' + minutes / 10);
    out += static_cast<char>('0' + minutes % 10);
    out += ':';
    out += static_cast<char>('0' + secs / 10);
    out += static_cast<char>('0' + secs % 10);
    return out;
}

std::optional<double> ParseDouble(std::string_view text) {
    // The words RoundTrip writes for values that are not numbers, exactly as written.
    if (text == "Infinity") return std::numeric_limits<double>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
    if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();

    const char* const first = text.data();
    const char* const last = first + text.size();
    const char* p = first;
    const bool negative = p != last && *p == '-';
    const bool plus = p != last && *p == '+';
    if (negative || plus) ++p;
    const char* const number = plus ? p : first;  // from_chars takes '-' but not '+'

    // Decimal position of the first nonzero digit, kept to tell underflow from overflow below.
    long long magnitude = 0;
    bool seenNonzero = false;
    int digits = 0;
    for (; p != last && *p >= '0' && *p <= '9'; ++p, ++digits) {
        if (*p != '0') seenNonzero = true;
        if (seenNonzero) ++magnitude;
    }
    if (p != last && *p == '.') {
        for (++p; p != last && *p >= '0' && *p <= '9'; ++p, ++digits) {
            if (!seenNonzero && *p == '0') --magnitude;
            if (*p != '0') seenNonzero = true;
        }
    }
    if (digits == 0) return std::nullopt;
    if (p != last && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negativeExponent = p != last && *p == '-';
        if (p != last && (*p == '+' || *p == '-')) ++p;
        long long exponent = 0;
        const char* const exponentStart = p;
        for (; p != last && *p >= '0' && *p <= '9'; ++p) {
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (*p - '0');
        }
        if (p == exponentStart) return std::nullopt;
        magnitude += negativeExponent ? -exponent : exponent;
    }
    if (p != last) return std::nullopt;

    double value = 0;
    const auto result = DoubleFromChars(number, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small for even the least subnormal is a correctly rounded zero; too large is refused,
        // since infinities are never accepted.
        if (magnitude < 0) return negative ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (result.ec != std::errc{} || result.ptr != last) return std::nullopt;
    return value;
}

}  // namespace eng::fmt
