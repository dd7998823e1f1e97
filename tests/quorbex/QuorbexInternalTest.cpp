// Inner parts of the formula function library that the exported functions cannot
// reach deterministically: date and time formats of any locale, a fixed clock, the
// base class and the guard of the functions, and the fast number conversions compared
// with the C library's.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "quorbex/CalcDateTime.h"
#include "quorbex/CalcFunctions.h"
#include "quorbex/CalcNumber.h"

using namespace quorbex;

namespace {

// Tests the parts beneath the exported functions by passing in what would otherwise come from the
// surroundings: the format text, the current year, and a fixed clock time built by At. Cases such
// as midnight or a German date therefore give the same result on every day and machine. The number
// conversions are compared with snprintf and strtold on random values from fixed seeds, so a
// failing value can be found again. Those tests first set LC_NUMERIC to "C", because the C
// functions take their decimal point from the locale.
std::tm At(int hour, int minute, int second)
{
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so 108 and 0 with day 15 are 15 January
    // 2008.
    tm.tm_year = 108;
    tm.tm_mon = 0;
    tm.tm_mday = 15;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return tm;
}

struct TDateAddCase {
    std::vector<std::string> params;
    bool ok;
    // The result text if ok is true, otherwise the error text.
    std::string expected;
};

}  // namespace

TEST(QuorbexInternal, DateAddWithGermanShortDate)
{
    // The format is passed in directly, so these cases need no German locale on the machine.
    const char* const format = "%d.%m.%Y";
    const TDateAddCase cases[] = {
        {{"15.01.2008", "0", "1", "0"}, true, "15.02.2008"},
        {{"15.01.2008", "0", "-1", "0"}, true, "15.12.2007"},
        {{"15.11.2008", "0", "14", "0"}, true, "15.01.2010"},
        {{"31.12.2008", "1", "0", "0"}, true, "01.01.2009"},
        {{"10.03.2008", "-10", "0", "0"}, true, "29.02.2008"},
        {{"10.03.2008", "1.9", "0", "0"}, true, "11.03.2008"},
        {{"10.03.2008", "-1.9", "0", "0"}, true, "09.03.2008"},
        {{"10.03.2008", "0", "0", "0.5"}, true, "10.03.2008"},
        {{"10.03.2008", "0", "0", "-0.5"}, true, "10.03.2007"},
        {{"29.02.2008", "0", "0", "1"}, false, "IDT_CALC_DATEINVALID/29.02.2008"},
        {{"31.01.2008", "0", "1", "0"}, false, "IDT_CALC_DATEINVALID/31.01.2008"},
        {{"30.01.2008", "0", "1", "0"}, false, "IDT_CALC_DATEINVALID/30.01.2008"},
        {{"31.03.2008", "0", "1", "0"}, false, "IDT_CALC_DATEINVALID/31.03.2008"},
        {{"31.03.2008", "0", "-1", "0"}, false, "IDT_CALC_DATEINVALID/31.03.2008"},
        {{"15.1.8", "0", "0", "0"}, true, "15.01.2008"},
        {{"30.02.2008", "0", "0", "0"}, false, "IDT_CALC_NODATE/30.02.2008"},
        {{"15.01.2008", "0", "x", "0"}, false, "IDT_CALC_NOTINTEGER/x"},
    };
    for (const TDateAddCase& c : cases) {
        SCOPED_TRACE(c.params[0] + " " + c.params[1] + " " + c.params[2] + " " + c.params[3]);
        std::string result, error;
        // 2025 is passed as the current year and matters only for short years: "15.1.8" becomes
        // 2008. The text that does not apply to the case is not compared.
        EXPECT_EQ(DateAdd(c.params, format, 2025, result, error), c.ok);
        EXPECT_EQ(c.ok ? result : error, c.expected);
    }
}

TEST(QuorbexInternal, DateFormats)
{
    const struct {
        const char* locale;
        const char* widened;
    } formats[] = {
        {"%d.%m.%Y", "%d.%m.%Y"}, {"%m/%d/%y", "%m/%d/%Y"}, {"%d/%m/%y", "%d/%m/%Y"},
        {"%D", "%m/%d/%Y"},       {"%F", "%Y-%m-%d"},       {"%d/%m/%Ey", "%d/%m/%Y"},
        {"%-d.%-m.%y", "%d.%m.%Y"}, {"%e. %b %Y", "%e. %b %Y"},
    };
    for (const auto& f : formats)
        EXPECT_EQ(WidenDateFormat(f.locale), f.widened) << f.locale;

    TCivilDate date;
    ASSERT_TRUE(ParseDate("2008-02-29", "%Y-%m-%d", 2025, date));
    EXPECT_EQ(FormatDate(date, "%d.%m.%Y"), "29.02.2008");
    // The braces hold year, month and day. A year below 1000 is padded to four digits, so year 8
    // is written 0008.
    EXPECT_EQ(FormatDate({8, 1, 5}, "%d.%m.%Y"), "05.01.0008");
    EXPECT_EQ(FormatDate({2008, 1, 5}, "%e/%m/%Y"), " 5/01/2008");

    // A short year lies within 50 years of the current one.
    ASSERT_TRUE(ParseDate("1.1.74", "%d.%m.%Y", 2025, date));
    EXPECT_EQ(date.year, 2074);
    // With 2025 as the current year, 74 becomes 2074, 49 years ahead. 2075 would be 50 years
    // ahead, so 75 falls back to 1975.
    ASSERT_TRUE(ParseDate("1.1.75", "%d.%m.%Y", 2025, date));
    EXPECT_EQ(date.year, 1975);
    // Three digits are not a short year: 008 is taken literally as the year 8, with no century
    // added.
    ASSERT_TRUE(ParseDate("1.1.008", "%d.%m.%Y", 2025, date));
    EXPECT_EQ(date.year, 8);

    // Refused are missing or empty fields, anything after the year, a day of three digits, a month
    // above 12, and day or year 0. The year may have at most four digits, and 29.2.2009 fails
    // because 2009 is no leap year.
    for (const char* bad : {"", "1.1", "1.1.2008.", "1..2008", "001.01.2008", "1.13.2008", "0.1.2008", "1.1.0000",
                            "1.1.10000", "29.2.2009", "a.1.2008"})
        EXPECT_FALSE(ParseDate(bad, "%d.%m.%Y", 2025, date)) << bad;
}

TEST(QuorbexInternal, MonthNamesOfTheLocale)
{
    const char* old = std::setlocale(LC_TIME, nullptr);
    // The pointer from setlocale may become invalid with the next call that changes the locale, so
    // the name is copied first.
    const std::string saved = old ? old : "C";
    ASSERT_NE(std::setlocale(LC_TIME, "C"), nullptr);
    TCivilDate date;
    // %b accepts the short and the full month name, and upper or lower case makes no difference.
    ASSERT_TRUE(ParseDate("05 jan 2008", "%d %b %Y", 2025, date));
    EXPECT_EQ(date.month, 1);
    ASSERT_TRUE(ParseDate("05 December 2008", "%d %b %Y", 2025, date));
    EXPECT_EQ(date.month, 12);
    // The date carries no weekday, so FormatDate has to work it out for %a: 5 March 2008 was a
    // Wednesday.
    EXPECT_EQ(FormatDate({2008, 3, 5}, "%a %d %b %Y"), "Wed 05 Mar 2008");
    EXPECT_FALSE(ParseDate("05 Foo 2008", "%d %b %Y", 2025, date));
    std::setlocale(LC_TIME, saved.c_str());
}

TEST(QuorbexInternal, TimeFormats)
{
    EXPECT_EQ(ExpandTimeFormat("%T", ""), "%H:%M:%S");
    // The second argument is the locale's own 12-hour format, used for %r. If it is empty, as in
    // the next check, %I:%M:%S %p takes its place.
    EXPECT_EQ(ExpandTimeFormat("%r", "%I:%M:%S %p"), "%I:%M:%S %p");
    EXPECT_EQ(ExpandTimeFormat("%r", ""), "%I:%M:%S %p");
    EXPECT_EQ(ExpandTimeFormat("%R", ""), "%H:%M");
    EXPECT_EQ(DotTimeFormat("%H:%M:%S"), "%H.%M.%S");
    // Only the colons change. The blank before %p stays, and a format without separators gets none
    // added.
    EXPECT_EQ(DotTimeFormat("%I:%M:%S %p"), "%I.%M.%S %p");
    EXPECT_EQ(DotTimeFormat("%H.%M.%S"), "%H.%M.%S");
    EXPECT_EQ(DotTimeFormat("%k:%M:%S %Z"), "%k.%M.%S %Z");
    EXPECT_EQ(DotTimeFormat("%H%M%S"), "%H%M%S");

    std::string result, error;
    // Past midnight the time of day of the next day.
    ASSERT_TRUE(TimeAdd("1.30", At(23, 0, 0), "%H.%M.%S", result, error));
    EXPECT_EQ(result, "00.30.00");
    // The carry runs through two fields: 59:30 plus 45 seconds makes 60:15, which moves the hour
    // to 13.
    ASSERT_TRUE(TimeAdd("0.0.45", At(12, 59, 30), "%H.%M.%S", result, error));
    EXPECT_EQ(result, "13.00.15");
    ASSERT_TRUE(TimeAdd("23.59.59", At(0, 0, 1), "%H.%M.%S", result, error));
    EXPECT_EQ(result, "00.00.00");
    // 23:15 plus one hour is 00:15, which the 12-hour clock writes as 12.15 AM.
    ASSERT_TRUE(TimeAdd("1.0", At(23, 15, 0), "%I.%M.%S %p", result, error));
    EXPECT_EQ(result, "12.15.00 AM");
    EXPECT_FALSE(TimeAdd("24.0", At(0, 0, 0), "%H.%M.%S", result, error));
    EXPECT_EQ(error, "IDT_CALC_NOTIME/24.0");
}

TEST(QuorbexInternal, BaseClassAndCountGuard)
{
    TCalcBase base;
    // The result starts as "x" to show that even the base class, which has no calculation of its
    // own, clears it before failing.
    std::string result = "x", error;
    EXPECT_EQ(base.GetName(), "");
    EXPECT_EQ(base.GetMinParams(), -1);
    EXPECT_EQ(base.GetMaxParams(), -1);
    EXPECT_FALSE(base.Calculate({}, result, error));
    EXPECT_EQ(result, "");
    EXPECT_EQ(error, "IDT_CALC_NOTIMPLEMENTED");

    // Called directly with a count the registry would refuse, a function names itself.
    TCalcLeft left;
    // A direct call bypasses the registry's count check, so each function has to check before it
    // reads its parameters. The error then names the class, not the name used in formulas.
    EXPECT_FALSE(left.Calculate({"abc"}, result, error));
    EXPECT_EQ(error, "IDT_CALC_PARAMERROR/TCalcLeft");
    THalvikSerialnumber serial;
    EXPECT_FALSE(serial.Calculate({"123456"}, result, error));
    EXPECT_EQ(error, "IDT_CALC_PARAMERROR/THalvikSerialnumber");
    TCalcAdd add;
    EXPECT_FALSE(add.Calculate({"1"}, result, error));
    EXPECT_EQ(error, "IDT_CALC_PARAMERROR/TCalcAdd");
    TCalcDateNow dateNow;
    // The check also covers too many parameters: DATENOW takes none and refuses one.
    EXPECT_FALSE(dateNow.Calculate({"1"}, result, error));
    EXPECT_EQ(error, "IDT_CALC_PARAMERROR/TCalcDateNow");
}

TEST(QuorbexInternal, FastFixedFormatMatchesTheCLibrary)
{
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> exponent(-4.0, 18.9);
    std::string text;
    char expected[128];
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        // The exponent spreads the values evenly over the magnitudes from 1e-4 to almost 1e19. The
        // second factor exceeds 1 by less than 1e-13 and varies the lowest bits of the long
        // double.
        const long double x = std::pow(10.0L, static_cast<long double>(exponent(random))) *
                              (1 + static_cast<long double>(random() % 1000000) * 1e-19L);
        const int decimals = static_cast<int>(random() % 20);
        // A false return means the fast path declines the value, not that it failed. For example,
        // 1e18 with 2 decimals scales to 1e20, above 2^64 (about 1.8e19).
        if (!FormatFixedFast(x, decimals, text))
            continue;
        std::snprintf(expected, sizeof(expected), "%.*Lf", decimals, x);
        ASSERT_EQ(text, expected) << "decimals " << decimals;
        ++checked;
    }
    // Declined values are skipped, so without this count the test would also pass if the fast path
    // refused everything.
    EXPECT_GT(checked, 100000);  // the rest are beyond 2^64 when scaled
    // Exact halves go to the even neighbour, as in the C library.
    for (const long double half : {0.5L, 1.5L, 2.5L, 0.125L, 1000000000000000.5L}) {
        // These values are exact in binary, so they are true ties. 0.125 with 2 decimals scales to
        // 12.5 and gives 0.12, whereas the ROUND function makes it 0.13.
        const int decimals = half == 0.125L ? 2 : 0;
        ASSERT_TRUE(FormatFixedFast(half, decimals, text));
        std::snprintf(expected, sizeof(expected), "%.*Lf", decimals, half);
        EXPECT_EQ(text, expected);
    }
}

TEST(QuorbexInternal, Ld2StringMatchesFixedOutputWith16Digits)
{
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-40.0, 40.0);
    char buffer[256];
    for (int i = 0; i < 100000; ++i) {
        long double x = std::pow(10.0L, static_cast<long double>(exponent(random))) * (random() % 2 ? 1 : -1);
        // Every fifth value is the neighbour just below or just above a power of ten from 1e-20 to
        // 1e19, where the number of digits before the point changes and a wrong exponent would
        // show.
        if (i % 5 == 0)  // values right at and around powers of ten
            x = std::nextafter(std::pow(10.0L, static_cast<long double>(static_cast<int>(random() % 40) - 20)),
                               random() % 2 ? 0.0L : 1e30L);
        // The decimal exponent is read from scientific notation: 123.4 prints as 1.234...e+02,
        // which gives 3 digits before the point and leaves 13 decimals. With 30 decimals, a value
        // just below a power of ten is not rounded up to it, which would make the count one too
        // high.
        std::snprintf(buffer, sizeof(buffer), "%.30Le", std::fabs(x));
        const int digitsBeforePoint = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
        // Small values get more than 16 decimals: 0.001 has a digit count of -2, hence 18. Values
        // with more than 16 digits before the point get none and are written in full.
        std::snprintf(buffer, sizeof(buffer), "%.*Lf", std::max(0, 16 - digitsBeforePoint), x);
        std::string expected = buffer;
        // Zeros are cut only behind a decimal point; without this check 1000 would shrink to 1. A
        // point left at the end is removed too, so "5.000" becomes "5".
        if (expected.find('.') != std::string::npos) {
            expected.erase(expected.find_last_not_of('0') + 1);
            if (expected.back() == '.')
                expected.pop_back();
        }
        std::string text;
        Ld2String(x, text);
        ASSERT_EQ(text, expected) << buffer;
    }
}

TEST(QuorbexInternal, String2LdMatchesTheCLibrary)
{
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 22);
        std::string text = random() % 2 ? "-" : "";
        // The point may come before any digit, even the first, as in ".123". If the position
        // equals the number of digits, the loop never reaches it and the text has no point.
        const int point = static_cast<int>(random() % (digits + 1));
        for (int k = 0; k < digits; ++k) {
            if (k == point)
                text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 3 == 0)
            text += "e" + std::to_string(static_cast<int>(random() % 80) - 40);
        const long double reference = std::strtold(text.c_str(), nullptr);
        long double value = 0;
        std::string error;
        const bool ok = String2Ld(text, value, error);
        // Numbers from 1e16 upwards are refused whatever their sign, and the error repeats the
        // text unchanged. The limit is tested on strtold's value, so digits and exponent count
        // together.
        if (std::fabs(reference) >= 1e16L) {
            ASSERT_FALSE(ok) << text;
            ASSERT_EQ(error, "IDT_CALC_NUMBERTOOBIG/" + text);
        } else {
            ASSERT_TRUE(ok) << text << " " << error;
            // Exact equality is intended: the fast conversion must round to the same long double
            // as strtold, not just come close.
            ASSERT_EQ(value, reference) << text;
        }
    }
}

TEST(QuorbexInternal, DecimalExponentAroundPowersOfTen)
{
    // 10^27 is the last power of ten that a 64-bit significand holds exactly, since 5^27 is below
    // 2^64 and 5^28 is above it.
    for (int j = -19; j <= 27; ++j) {
        SCOPED_TRACE(j);
        // The long double nearest to 10^j; exact for j >= 0, a hair off for j < 0.
        const long double p = std::strtold(("1e" + std::to_string(j)).c_str(), nullptr);
        if (j >= 0)
            EXPECT_EQ(DecimalExponent(p), j);
        else
            EXPECT_TRUE(DecimalExponent(p) == j || DecimalExponent(p) == j - 1);
        // One step below the power belongs to the lower decade and one step above to decade j,
        // even where the power itself is inexact.
        EXPECT_EQ(DecimalExponent(std::nextafter(p, 0.0L)), j - 1);
        EXPECT_EQ(DecimalExponent(std::nextafter(p, 1e30L)), j);
        EXPECT_EQ(DecimalExponent(p * 5), j);
    }
}
