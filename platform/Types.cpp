/*
 * Implements the text of failed consistency checks, decimal rounding, tolerant comparison of
 * doubles and the reading of integers from text. Both integer readers go through ParseInt, which
 * reports failure by its result and leaves its output untouched; StrToInt turns that into an
 * exception, StrToIntDef into the default.
 */
#include "platform/Types.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <string>

namespace {

std::string InternalErrorText(const std::string& member, const std::string& condition, const char* file, int line)
{
    std::string text = "Assertion failed: " + member;
    if (condition != member)
        text += " [" + condition + "]";
    return text + " (" + file + ", " + std::to_string(line) + ")";
}

}  // namespace

EInternalError::EInternalError(const char* member, const char* condition, const char* file, int line)
    : std::logic_error(InternalErrorText(member, condition, file, line)), m_member(member), m_condition(condition)
{
}

double RoundTo(double value, int digit)
{
    // nearbyint rounds ties to even in the default rounding mode, as the FPU does.
    const double factor = std::pow(10.0, digit);
    // Negative powers of ten have no exact double, so the value is scaled by the whole number
    // instead. RoundTo(0.125, -2) scales to 12.5, rounds the tie to 12 and gives 0.12.
    if (digit < 0) {
        const double inv = std::pow(10.0, -digit);
        return std::nearbyint(value * inv) / inv;
    }
    return std::nearbyint(value / factor) * factor;
}

bool SameValue(double a, double b, double eps)
{
    constexpr double resolution = 1e-12;
    // The tolerance never drops below 1e-12, so values near zero can still match. For two values
    // near 1000 it is about 1e-9.
    if (eps == 0.0)
        eps = std::max(std::min(std::fabs(a), std::fabs(b)) * resolution, resolution);
    return a > b ? (a - b) <= eps : (b - a) <= eps;
}

static bool ParseInt(const QString& text, int& out)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Refuses empty text, blanks alone, and a sign or hex prefix without digits.
    if (i >= n)
        return false;
    long long value = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        int d;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d = c.unicode() - '0';
        else if (base == 16 && c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            d = c.unicode() - 'a' + 10;
        else if (base == 16 && c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            d = c.unicode() - 'A' + 10;
        else
            return false;
        value = value * base + d;
        // Tested after each digit, so the long long cannot overflow however long the text is.
        if (value > (long long)std::numeric_limits<unsigned int>::max())
            return false;
    }
    if (negative)
        value = -value;
    // Decimal texts must fit a signed int, while hex may use all 32 bits: "$FFFFFFFF" gives -1,
    // but "4294967295" passes the test in the loop and is refused here.
    if (base == 10 && (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()))
        return false;
    out = int(static_cast<unsigned int>(value));  // hex texts may name the full 32 bits
    return true;
}

int StrToInt(const QString& text)
{
    int v = 0;
    if (!ParseInt(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

int StrToIntDef(const QString& text, int def)
{
    int v = 0;
    return ParseInt(text, v) ? v : def;
}
