#pragma once
// Number formatting for displays, shop prices and saved values.
//
// Every function writes a '.' as decimal point and ',' between digit groups, whatever the C locale
// says, so a save written on one machine reads back on any other.
//
// Displayed patterns round in two steps, the way players expect prices to look: the value is first
// taken to 15 significant digits, then that decimal is rounded half away from zero to the places
// shown. So 2.675 (stored as 2.67499999999999982236431605997495353221893310546875) still shows as
// "2.68". A result that rounds to zero carries no minus sign.
//
// Taking a value to 15 (or, in RoundTrip, 17) digits rounds its exact binary value to nearest, and
// a value lying exactly halfway goes away from zero: 3701.756103515625 -> 3701.75610351563 and
// 154042017149482.5 -> $154042017149483.00, as players have always seen them.
//
// NaN and infinities come out as "NaN", "Infinity" and "-Infinity" from every function except Clock.
#include <optional>
#include <string>
#include <string_view>

namespace eng::fmt {

// "$" followed by Fixed2: 0 -> "$.00", 100 -> "$100.00".
std::string Money(double v);

// Money as the flight's cash counter shows it: Money with a zero before the point below 1, so
// 0 -> "$0.00", 0.5 -> "$0.50", -0.5 -> "$-0.50", 1234.5 -> "$1234.50".
std::string Cash(double v);

// Two decimals, no group separators and no leading zero: 1234.5 -> "1234.50", 0.5 -> ".50",
// -0.5 -> "-.50".
std::string Fixed2(double v);

// Whole number with ',' every three digits: 1234.5 -> "1,235", -1234 -> "-1,234". Any magnitude.
std::string Count(double v);

// Up to 15 significant digits, no trailing zeros. Exponent form ("1.5E+20", "1E-05") when the
// decimal exponent is at least 15 or below -4. 0.5 -> "0.5", -0.0 -> "0".
std::string General(double v);

// The form stored in save files: General if that reads back as exactly `v`, otherwise the same
// layout with 17 significant digits (exponent form from 1E+17). ParseDouble(RoundTrip(x)) == x for
// every x (NaN reads back as NaN); -0 is written as "0".
std::string RoundTrip(double v);

// Elapsed time as "H:MM:SS" (hours keep growing: 100000 -> "27:46:40"). Seconds are first rounded
// to the nearest millisecond, so 59.9996 -> "0:01:00"; the milliseconds are not shown. Negative or
// NaN input shows "0:00:00".
std::string Clock(double seconds);

// Reads a plain decimal: optional sign, digits with an optional '.' (".5", "5." and "5" are fine,
// at least one digit), optional exponent e/E with optional sign and at least one digit; or one of
// the words RoundTrip writes: "Infinity", "-Infinity", "NaN". Anything else (spaces, group
// separators, other spellings such as "inf" or "nan", hex, empty, or a number too large for a
// double) gives nullopt. The result is correctly rounded.
std::optional<double> ParseDouble(std::string_view text);

}  // namespace eng::fmt
