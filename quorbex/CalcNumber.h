#pragma once
// Numbers in formulas travel as texts: "." as decimal separator, at most 16 digits
// before it on input, 16 significant digits on output. These routines are the one
// place where text becomes a number and back, always in the "C" notation whatever
// locale the program runs under.

#include <string>

namespace quorbex {

// Decimal text (optional leading white space and sign, digits with at most one ".",
// optional exponent) to a number. An empty text is 0. Fails with "IDT_CALC_NAN/<text>"
// (value 0) or, for 10^16 and more, "IDT_CALC_NUMBERTOOBIG/<text>" (value untouched).
bool String2Ld(const std::string& text, long double& value, std::string& error);

// The value with 16 significant digits, without trailing zeros or separator.
void Ld2String(long double value, std::string& text);

// Rounds half away from zero to `decimals` decimals (may be 0 or negative).
long double RoundLd(long double value, int decimals);

// A whole decimal number in the int range (optional leading white space and sign);
// fails with "IDT_CALC_NOTINTEGER/<text>".
bool StrToInt(const std::string& text, int& value, std::string& error);

// The number rule of String2Ld, then truncated toward zero.
bool ParamToWhole(const std::string& text, long long& value, std::string& error);

// floor(log10(absValue)) for a finite absValue > 0; exact around the powers of ten
// that long double holds exactly.
int DecimalExponent(long double absValue);

// Fixed-point digits of absValue with `decimals` decimals, rounded half to even like the
// C library's formatted output; false when the value or decimals are outside the range
// this fast path handles. Exposed for the tests.
bool FormatFixedFast(long double absValue, int decimals, std::string& text);

}  // namespace quorbex
