// Number conversions of the formula function library: text to number, number to text,
// rounding.

#include <cmath>
#include <limits>
#include <random>

#include "QuorbexTestUtil.h"
#include "common/MissingPackage.h"

namespace {

// Checks the number conversions by calling them directly, without going through a formula call.
// Text and Number wrap the two directions of conversion, so most later checks can compare decimal
// texts instead of binary fractions. The two conversion tables come first because the rounding,
// round-trip and locale tests build on both directions. Output arguments start with stale content,
// so a call that leaves them alone or only appends to them is noticed.
struct TParseCase {
    std::string text;
    bool ok;
    long double value;  // expected value; for a refused text the value afterwards
    // A message key, a slash and the refused text exactly as it was passed, blanks included. It is
    // empty for an accepted text, so success has to clear the old message.
    std::string error;
};

std::string Text(long double value)
{
    // The old content must be replaced: if the call only appended, 12 would come back as
    // "stale12".
    std::string text = "stale";
    Calc_Ld2String(value, text);
    return text;
}

long double Number(const std::string& text)
{
    long double value = 0;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. After a
    // refusal the helper therefore goes on and returns whatever the call left in value.
    EXPECT_TRUE(Calc_String2Ld(text, value, error)) << text << ": " << error;
    return value;
}

}  // namespace

TEST(QuorbexNumber, String2Ld)
{
    // No accepted row expects 7, so finding it afterwards shows that the call did not write the
    // value.
    constexpr long double kUntouched = 7;
    // The two refusals leave different values behind: a text that is no number sets 0, one that is
    // too big leaves the caller's value alone. Blanks may lead but not follow, and an empty text
    // counts as 0 while a text of blanks only is refused. The 16-digit rows need more precision
    // than a double has: 9999999999999999 is odd and lies above 2^53 = 9007199254740992.
    const TParseCase cases[] = {
        {"12", true, 12, ""},
        {" 12", true, 12, ""},
        {"\t12", true, 12, ""},
        {"12 ", false, 0, "IDT_CALC_NAN/12 "},
        {"+1.5e3", true, 1500, ""},
        {"1E2", true, 100, ""},
        {"-2.5e-1", true, -0.25L, ""},
        {".5", true, 0.5L, ""},
        {"5.", true, 5, ""},
        {"1,5", false, 0, "IDT_CALC_NAN/1,5"},
        {"", true, 0, ""},
        {"  ", false, 0, "IDT_CALC_NAN/  "},
        {"abc", false, 0, "IDT_CALC_NAN/abc"},
        {".", false, 0, "IDT_CALC_NAN/."},
        {"-", false, 0, "IDT_CALC_NAN/-"},
        {"1e", false, 0, "IDT_CALC_NAN/1e"},
        {"1e+", false, 0, "IDT_CALC_NAN/1e+"},
        {"1.2.3", false, 0, "IDT_CALC_NAN/1.2.3"},
        {"--1", false, 0, "IDT_CALC_NAN/--1"},
        // Decimal notation only.
        {"0x10", false, 0, "IDT_CALC_NAN/0x10"},
        {"inf", false, 0, "IDT_CALC_NAN/inf"},
        {"-infinity", false, 0, "IDT_CALC_NAN/-infinity"},
        {"nan", false, 0, "IDT_CALC_NAN/nan"},
        // Every integer of up to 16 digits, and nothing of 10^16 or above.
        {"9999999999999999", true, 9999999999999999.0L, ""},
        {"-9999999999999999", true, -9999999999999999.0L, ""},
        {"9999999999999999.5", true, 9999999999999999.5L, ""},
        {"1234567890123456", true, 1234567890123456.0L, ""},
        {"10000000000000000", false, kUntouched, "IDT_CALC_NUMBERTOOBIG/10000000000000000"},
        {"12345678901234567", false, kUntouched, "IDT_CALC_NUMBERTOOBIG/12345678901234567"},
        {"1e16", false, kUntouched, "IDT_CALC_NUMBERTOOBIG/1e16"},
        {"-1e16", false, kUntouched, "IDT_CALC_NUMBERTOOBIG/-1e16"},
        {"0.000001", true, 1e-6L, ""},
        {"00000000000000000000012", true, 12, ""},
        {"0.0000000000000000000000000000001", true, 1e-31L, ""},
        {"1.00000000000000000000000000001", true, 1.00000000000000000000000000001L, ""},
        // Overflow is no number; underflow is zero.
        {"1e5000", false, 0, "IDT_CALC_NAN/1e5000"},
        {"1e-5000", true, 0, ""},
        {"-0", true, 0, ""},
    };
    for (const TParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        long double value = kUntouched;
        std::string error = "stale";
        EXPECT_EQ(Calc_String2Ld(c.text, value, error), c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(error, c.error);
        // -0 compares equal to 0, so the comparison of values above cannot see a negative zero;
        // only the sign bit shows it.
        if (c.ok && c.value == 0) {
            EXPECT_FALSE(std::signbit(value));
        }
    }
}

TEST(QuorbexNumber, Ld2String)
{
    // The expected texts carry at most 16 significant digits for a number with a fraction,
    // rounded, without trailing zeros and without an exponent. 123456789.123456789 has 9 digits
    // before the point, which leaves 7 after it: .1234568. Seventeen nines round up through every
    // digit to 10, and the point disappears with them.
    const struct {
        long double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0L, "0"},
        {1.5L, "1.5"},
        {-2.25L, "-2.25"},
        {100, "100"},
        {1500, "1500"},
        {-0.5L, "-0.5"},
        {1.0L / 3, "0.3333333333333333"},
        {2.0L / 3, "0.6666666666666667"},
        {-2.0L / 3, "-0.6666666666666667"},
        {0.001L, "0.001"},
        {9999999999999999.0L, "9999999999999999"},
        {1234567890123456.0L, "1234567890123456"},
        {123456789.123456789L, "123456789.1234568"},
        {0.09999999999999999L, "0.09999999999999999"},
        {999999999999999.9L, "999999999999999.9"},
        {9.9999999999999999L, "10"},
        {1e-10L, "0.0000000001"},
        {1e-30L / 3, "0.0000000000000000000000000000003333333333333333"},
        {1e20L, "100000000000000000000"},
        {-12345678901234567890.0L, "-12345678901234567890"},
        // Not computed with, only named.
        {std::numeric_limits<long double>::infinity(), "inf"},
        {-std::numeric_limits<long double>::infinity(), "-inf"},
        {std::numeric_limits<long double>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.value), c.text) << static_cast<double>(c.value);
    // Neither 0.1 nor 0.2 has an exact binary form; cutting the sum to 16 significant digits hides
    // the error.
    EXPECT_EQ(Text(Number("0.1") + Number("0.2")), "0.3");
    // With a 64-bit mantissa 10^27 is still held exactly, since 5^27 is below 2^63, so all its
    // zeros can be compared. 1e300 is not exact, which is why only its length and first 16 digits
    // are checked.
    EXPECT_EQ(Text(1e27L), "1" + std::string(27, '0'));
    // Beyond 16 digits every integer digit is written, none after the point.
    const std::string huge = Text(1e300L);
    EXPECT_EQ(huge.size(), 301u);
    EXPECT_EQ(huge.substr(0, 16), "1000000000000000");
    EXPECT_EQ(huge.find('.'), std::string::npos);
}

TEST(QuorbexNumber, DecimalsOfUpTo16DigitsSurviveTheRoundTrip)
{
    // A fixed seed, and plain remainders instead of library distributions, give the same texts on
    // every run, so a failure can be repeated.
    std::mt19937_64 random(20081031);
    for (int i = 0; i < 20000; ++i) {
        const int significant = 1 + static_cast<int>(random() % 16);
        // Runs from -5 to significant. With the digits 105, a value of -2 gives 0.00105, 1 gives
        // 1.05 and 3 gives 105.
        const int pointAt = static_cast<int>(random() % (significant + 6)) - 5;  // digits before the point
        std::string digits;
        // The first and last digits are 1 to 9, so the text is already in the form the conversion
        // writes. A text such as 0.50 would come back as 0.5 and fail without any fault in the
        // conversion.
        for (int k = 0; k < significant; ++k)
            digits += static_cast<char>('0' + (k == 0 || k == significant - 1 ? 1 + random() % 9 : random() % 10));
        std::string text;
        if (pointAt <= 0)
            text = "0." + std::string(-pointAt, '0') + digits;
        else if (pointAt >= significant)
            text = digits + std::string(pointAt - significant, '0');
        else
            text = digits.substr(0, pointAt) + "." + digits.substr(pointAt);
        if (text.find('.') == std::string::npos && text.size() > 16)
            continue;
        // The first digit is never 0, so this cannot produce -0, which would come back without its
        // sign.
        if (random() % 2)
            text = "-" + text;
        // Stops at the first mismatch instead of reporting up to 20000 of them.
        ASSERT_EQ(Text(Number(text)), text);
    }
}

TEST(QuorbexNumber, RoundLd)
{
    // Halves round away from zero, judged by the decimal digits: the binary neighbour of 1.005 may
    // lie just below the half, yet 1.01 is expected. Negative decimals round to the left of the
    // point: 1250 at -2 is 12.5 hundreds, so 13 hundreds, 1300. At -4, 5000 is exactly half of
    // 10000 and goes up, while 4999 drops to 0.
    const struct {
        const char* value;
        int decimals;
        const char* rounded;
    } cases[] = {
        {"2.675", 2, "2.68"},
        {"-2.5", 0, "-3"},
        {"2.5", 0, "3"},
        {"0.5", 0, "1"},
        {"1234", -2, "1200"},
        {"1250", -2, "1300"},
        {"0.125", 2, "0.13"},
        {"0.285", 2, "0.29"},
        {"1.005", 2, "1.01"},
        {"-1.005", 2, "-1.01"},
        {"123.456", 1, "123.5"},
        {"0", 5, "0"},
        {"0", -5, "0"},
        {"5000", -4, "10000"},
        {"4999", -4, "0"},
        {"123.456", -5, "0"},
        // A 16-digit value just below a rounding boundary stays below it.
        {"1000000000000000", 0, "1000000000000000"},
        {"9999999999999999", 0, "9999999999999999"},
        {"1.499999999999999", 0, "1"},
        {"1249.999999999999", -2, "1200"},
        // More decimals than a long double holds, or a scale beyond its range.
        {"1.23", 4000, "1.23"},
        {"1.23", -5000, "0"},
        {"1.23", 30, "1.23"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(Calc_RoundLd(Number(c.value), c.decimals)), c.rounded) << c.value << " " << c.decimals;
    // Infinity and NaN pass through rounding. NaN is unequal even to itself, so it needs isnan
    // rather than a comparison.
    EXPECT_TRUE(std::isinf(Calc_RoundLd(std::numeric_limits<long double>::infinity(), 2)));
    EXPECT_TRUE(std::isnan(Calc_RoundLd(std::numeric_limits<long double>::quiet_NaN(), 2)));
}

TEST(QuorbexNumber, UserLocaleChangesNothing)
{
    // A comma locale for numbers, and for times, where one is installed.
    quorbextest::TScopedLocale numeric(LC_NUMERIC, "de_DE.UTF-8");
    // When setting the locale fails, the old one stays in force and the checks below would prove
    // nothing about the comma.
    if (!numeric.Ok())
        TV_SKIP_MISSING("locale de_DE.UTF-8 is not installed");
    // Long mantissas and large exponents go through the library's slow paths.
    EXPECT_EQ(Number("1.2345678901234567890123"), 1.2345678901234567890123L);
    EXPECT_EQ(Number("1.5e-300"), 1.5e-300L);
    EXPECT_EQ(Text(1.5e-30L), "0.0000000000000000000000000000015");
    EXPECT_EQ(Text(1.5L), "1.5");
    EXPECT_EQ(Text(1e25L), "10000000000000000000000000");
    long double value = 7;
    std::string error;
    // The comma is the decimal point of this locale, yet the text is refused with the same message
    // as in the table of String2Ld.
    EXPECT_FALSE(Calc_String2Ld("1,5", value, error));
    EXPECT_EQ(error, "IDT_CALC_NAN/1,5");
}
