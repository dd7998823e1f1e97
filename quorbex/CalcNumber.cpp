#include "quorbex/CalcNumber.h"

#include <locale.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace quorbex {

namespace {

// The fast paths below rely on the 64-bit mantissa of the x87 extended format; other
// long double formats take the exact but slower library conversions.
constexpr bool kExtended80 = std::numeric_limits<long double>::digits == 64;

constexpr unsigned long long kPow10U64[20] = {
    1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL,
    100000ULL, 1000000ULL, 10000000ULL, 100000000ULL, 1000000000ULL,
    10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL, 100000000000000ULL,
    1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL, 1000000000000000000ULL, 10000000000000000000ULL,
};

// 10^0 .. 10^27 are exact in a 64-bit mantissa (5^27 < 2^64).
constexpr int kMaxExactPow10 = 27;
constexpr long double kPow10Ld[kMaxExactPow10 + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

constexpr long double kTooBig = 1e16L;

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The "C" locale for strtold_l, made when the library is loaded and freed when it is
// unloaded, so the user's decimal separator never reaches the conversion. A plain
// pointer, so that a call after unloading finds none rather than a freed one.
locale_t g_cLocale = nullptr;
struct TCLocaleLifetime {
    TCLocaleLifetime() { g_cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr)); }
    ~TCLocaleLifetime()
    {
        if (g_cLocale)
            freelocale(g_cLocale);
        g_cLocale = nullptr;
    }
};
const TCLocaleLifetime g_cLocaleLifetime;

// m * 2^-s for a finite absValue > 0, read straight from the bits of the x87
// format (64-bit mantissa with explicit leading bit, 15-bit exponent biased by
// 16383); false when the value is outside what the 128-bit products below handle.
bool Decompose(long double absValue, unsigned long long& m, int& s)
{
    if constexpr (!kExtended80) {
        return false;
    } else {
        unsigned char bytes[sizeof(long double)];
        std::memcpy(bytes, &absValue, sizeof(bytes));
        unsigned short signAndExponent = 0;
        std::memcpy(&m, bytes, sizeof(m));
        std::memcpy(&signAndExponent, bytes + 8, sizeof(signAndExponent));
        const int biased = signAndExponent & 0x7FFF;
        // absValue = m * 2^(biased - 16383 - 63); denormals and non-finite values excluded
        s = 16446 - biased;
        return biased != 0 && (m >> 63) != 0 && s >= 1 && s <= 127;
    }
}

// 10^j <= absValue, where absValue = m * 2^-s when `exact`; exact where 10^j is exact
// or j is -19..-1.
bool Pow10AtMost(int j, long double absValue, bool exact, unsigned long long m, int s)
{
    if (j >= 0 && j <= kMaxExactPow10)
        return kPow10Ld[j] <= absValue;
    if (exact && j < 0 && j >= -19) {
        // absValue >= 10^j  <=>  m * 10^-j >= 2^s
        const unsigned __int128 lhs = static_cast<unsigned __int128>(m) * kPow10U64[-j];
        return (lhs >> s) != 0;
    }
    return std::pow(10.0L, static_cast<long double>(j)) <= absValue;
}

// Fixed-point digits of absValue with `decimals` decimals into buffer (at least 48
// bytes); the length, or 0 when the fast path does not apply.
std::size_t FormatFixed(long double absValue, int decimals, char* buffer)
{
    unsigned long long m = 0;
    int s = 0;
    if (decimals < 0 || decimals > 19 || !Decompose(absValue, m, s))
        return 0;
    // absValue * 10^decimals = m * 10^decimals * 2^-s, exactly in 128 bits; rounded
    // half to even like the C library's formatted output.
    const unsigned __int128 product = static_cast<unsigned __int128>(m) * kPow10U64[decimals];
    unsigned __int128 whole = product >> s;
    const unsigned __int128 rest = product - (whole << s);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
    if (rest > half || (rest == half && (whole & 1) != 0))
        ++whole;
    if ((whole >> 64) != 0)
        return 0;
    char digits[24];
    const std::size_t count = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof(digits), static_cast<unsigned long long>(whole)).ptr - digits);
    const std::size_t dec = static_cast<std::size_t>(decimals);
    char* out = buffer;
    if (dec == 0) {
        std::memcpy(out, digits, count);
        return count;
    }
    if (count <= dec) {
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', dec - count);
        out += dec - count;
        std::memcpy(out, digits, count);
        out += count;
    } else {
        std::memcpy(out, digits, count - dec);
        out += count - dec;
        *out++ = '.';
        std::memcpy(out, digits + count - dec, dec);
        out += dec;
    }
    return static_cast<std::size_t>(out - buffer);
}

// Rewrites the 16 significant digits of a scientific text "d.ddd...e±xx" in fixed
// notation (all digits kept), which is what fixed output with 16 - (exponent + 1)
// decimals gives.
std::string ScientificToFixed(std::string_view sci)
{
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (IsDigit(c))
            digits += c;
    int exponent = 0;
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    std::string text;
    if (exponent >= 0) {
        const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() < intDigits)
            digits.append(intDigits - digits.size(), '0');
        text = digits.substr(0, intDigits);
        if (digits.size() > intDigits)
            text += '.' + digits.substr(intDigits);
    } else {
        text = "0.";
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
    }
    return text;
}

void TrimFraction(std::string& text)
{
    if (text.find('.') == std::string::npos)
        return;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
}

}  // namespace

bool String2Ld(const std::string& text, long double& value, std::string& error)
{
    error.clear();
    if (text.empty()) {
        value = 0;
        return true;
    }
    const char* const begin = text.c_str();
    const char* const end = begin + text.size();
    const char* p = begin;
    while (p < end && IsCSpace(*p))
        ++p;
    const char* const numberStart = p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }

    // Syntax check and, on the way, the digits for the exact fast conversion: up to 19
    // significant digits as an integer and a power of ten.
    unsigned long long mantissa = 0;
    int significant = 0;
    long long exponent10 = 0;
    bool anyDigit = false;
    bool seenPoint = false;
    bool exact = true;
    for (; p < end; ++p) {
        const char c = *p;
        if (IsDigit(c)) {
            anyDigit = true;
            if (mantissa == 0 && c == '0') {
                if (seenPoint)
                    --exponent10;
            } else if (significant < 19) {
                mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
                ++significant;
                if (seenPoint)
                    --exponent10;
            } else {
                exact = false;
            }
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    bool syntaxOk = anyDigit;
    if (syntaxOk && p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool expNegative = false;
        if (p < end && (*p == '+' || *p == '-')) {
            expNegative = *p == '-';
            ++p;
        }
        if (p == end || !IsDigit(*p)) {
            syntaxOk = false;
        } else {
            long long e = 0;
            for (; p < end && IsDigit(*p); ++p)
                if (e < 1000000)
                    e = e * 10 + (*p - '0');
            exponent10 += expNegative ? -e : e;
        }
    }
    if (!syntaxOk || p != end) {
        error = "IDT_CALC_NAN/" + text;
        value = 0;
        return false;
    }

    long double x = 0;
    if (mantissa == 0) {
        value = 0;  // also "-0" and "0e999": plain zero
        return true;
    }
    if (exact && kExtended80 && exponent10 >= -kMaxExactPow10 && exponent10 <= kMaxExactPow10) {
        // Both operands are exact, so the one multiplication or division rounds exactly
        // as the library conversion would.
        const long double m = static_cast<long double>(mantissa);
        x = exponent10 >= 0 ? m * kPow10Ld[exponent10] : m / kPow10Ld[-exponent10];
        if (negative)
            x = -x;
    } else {
        const char* parsedEnd = nullptr;
        if (g_cLocale) {
            char* stop = nullptr;
            x = strtold_l(numberStart, &stop, g_cLocale);
            parsedEnd = stop;
        } else {
            // No locale object to be had: the standard conversion, which knows no
            // locale (it refuses overflow and underflow alike).
            const char* first = *numberStart == '+' ? numberStart + 1 : numberStart;
            const auto r = std::from_chars(first, end, x);
            parsedEnd = r.ec == std::errc() ? r.ptr : nullptr;
        }
        if (parsedEnd != end || !std::isfinite(x)) {
            error = "IDT_CALC_NAN/" + text;
            value = 0;
            return false;
        }
    }
    if (x == 0) {  // underflow
        value = 0;
        return true;
    }
    // Digits before the point counted exactly: 16 digits end just below 10^16, which
    // long double holds exactly.
    if (std::fabs(x) >= kTooBig) {
        error = "IDT_CALC_NUMBERTOOBIG/" + text;
        return false;
    }
    value = x;
    return true;
}

int DecimalExponent(long double absValue)
{
    unsigned long long m = 0;
    int s = 0;
    const bool exact = Decompose(absValue, m, s);
    int ex = 0;  // absValue in [2^(ex-1), 2^ex)
    if (exact)
        ex = 64 - s;
    else
        std::frexp(absValue, &ex);
    int e = static_cast<int>(std::floor((ex - 1) * 0.30102999566398119521));
    while (!Pow10AtMost(e, absValue, exact, m, s))
        --e;
    while (Pow10AtMost(e + 1, absValue, exact, m, s))
        ++e;
    return e;
}

bool FormatFixedFast(long double absValue, int decimals, std::string& text)
{
    char buffer[48];
    const std::size_t length = FormatFixed(absValue, decimals, buffer);
    text.assign(buffer, length);
    return length > 0;
}

void Ld2String(long double value, std::string& text)
{
    // Non-finite values only come from outside (no function of this library returns
    // one); they are named, never computed with.
    if (std::isnan(value)) {
        text = "nan";
        return;
    }
    if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
        return;
    }
    if (value == 0) {
        text = "0";
        return;
    }
    const long double absValue = std::fabs(value);
    const int digitsBeforePoint = DecimalExponent(absValue) + 1;
    const int decimals = digitsBeforePoint >= 16 ? 0 : 16 - digitsBeforePoint;
    char buffer[64];
    buffer[0] = '-';
    std::size_t length = FormatFixed(absValue, decimals, buffer + 1);
    if (length > 0) {
        if (decimals > 0) {
            while (buffer[length] == '0')
                --length;
            if (buffer[length] == '.')
                --length;
        }
        if (value < 0)
            text.assign(buffer, length + 1);
        else
            text.assign(buffer + 1, length);
        return;
    }
    std::string digits;
    if (absValue < kTooBig) {
        const auto r = std::to_chars(buffer, buffer + sizeof(buffer), absValue, std::chars_format::scientific, 15);
        digits = ScientificToFixed(std::string_view(buffer, static_cast<std::size_t>(r.ptr - buffer)));
    } else {
        // All integer digits, no decimals.
        digits.resize(static_cast<std::size_t>(digitsBeforePoint) + 8);
        const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), absValue, std::chars_format::fixed, 0);
        digits.resize(static_cast<std::size_t>(r.ptr - digits.data()));
    }
    TrimFraction(digits);
    text.clear();
    if (value < 0)
        text += '-';
    text += digits;
}

long double RoundLd(long double value, int decimals)
{
    if (value == 0)
        return 0;
    if (!std::isfinite(value))
        return value;
    const long double absValue = std::fabs(value);
    // One unit of the 16th significant digit, so that a decimal half stored slightly
    // too small still rounds away from zero.
    const long double unit = std::pow(10.0L, static_cast<long double>(DecimalExponent(absValue) - 15));
    const long double scale = std::pow(10.0L, static_cast<long double>(decimals));
    if (scale == 0)
        return 0;
    const long double scaled = absValue * scale;
    if (!std::isfinite(scaled))
        return value;  // more decimals than the value can hold: nothing to round
    // The nudge must stay below half a unit of the 16th digit of the scaled value and
    // below one half, else a value of 16 digits that lies just below a rounding
    // boundary (1.499999999999999, or a 16-digit whole number rounded to 0 decimals)
    // would be pushed across it.
    long double nudge = unit;
    nudge = std::fmin(nudge, unit * scale * 0.5L);
    nudge = std::fmin(nudge, 0.25L);
    const long double rounded = std::floor(scaled + 0.5L + nudge) / scale;
    if (!std::isfinite(rounded))
        return value;
    return value < 0 ? -rounded : rounded;
}

bool StrToInt(const std::string& text, int& value, std::string& error)
{
    const char* p = text.c_str();
    const char* const end = p + text.size();
    while (p < end && IsCSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    long long n = 0;
    const char* const digitsStart = p;
    for (; p < end && IsDigit(*p); ++p) {
        n = n * 10 + (*p - '0');
        if (n > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        n = -n;
    if (p == digitsStart || p != end || n < INT_MIN || n > INT_MAX) {
        error = "IDT_CALC_NOTINTEGER/" + text;
        return false;
    }
    error.clear();
    value = static_cast<int>(n);
    return true;
}

bool ParamToWhole(const std::string& text, long long& value, std::string& error)
{
    long double x = 0;
    if (!String2Ld(text, x, error))
        return false;
    value = static_cast<long long>(std::trunc(x));  // |x| < 10^16 fits
    return true;
}

}  // namespace quorbex
