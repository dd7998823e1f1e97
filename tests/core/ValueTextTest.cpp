/*
 * Fixes the text form in which numbers, flags, escaped strings and dates are written and read
 * back. The tests call free functions in pairs, writer and reader, and check that a value survives
 * the way there and back. Numbers have an unusual form: the whole part is rounded down and the
 * fraction is added to it, so negative values look different from their usual notation. Unreadable
 * numbers give 0 and unreadable flags a default, whereas bad dates throw.
 */
#include "core/ValueText.h"
#include "platform/Types.h"
#include "common/MissingPackage.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

// The whole part is the floor and the decimals are the distance from it: -1.5 is -2 plus 0.5 and
// is written "-2.500", and -0.25 is -1 plus 0.75. Digits past the third are cut off, as in
// 3.14159, unless the value is a 3-decimal number apart from binary error.
TEST(ValueText, DoubleToTextWritesFloorAndThousandths)
{
    struct Case { double value; const char* text; };
    const std::vector<Case> cases = {
        {12.5, "12.500"}, {0.3, "0.300"}, {60, "60.000"}, {0, "0.000"}, {-1.5, "-2.500"}, {-0.25, "-1.750"},
        {-0.001, "-1.999"}, {3.14159, "3.141"},
        // Values that are 3-decimal numbers are written as themselves, although
        // binary holds some of them just below.
        {1.001, "1.001"}, {25.4, "25.400"}, {-0.767, "-1.233"}, {0.9999999, "1.000"}, {-0.0, "0.000"},
        {1234567.891, "1234567.891"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DoubleToText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(ValueText, ThreeDecimalValuesRoundTripExactlyAndStayStable)
{
    // Every 3-decimal value in a range survives any number of save/load cycles.
    for (int k = -20000; k <= 20000; k += 7) {
        // Whole thousandths from -20 to 20; the step of 7 varies the last digit while keeping the
        // loop short.
        const double v = k / 1000.0;
        const QString once = DoubleToText(v);
        const double back = TextToDouble(once);
        EXPECT_NEAR(back, v, 1e-9) << once.toStdString();
        // Comparing texts catches a drift by one thousandth per save, which cutting off digits
        // would cause for values held just below themselves.
        EXPECT_EQ(DoubleToText(back), once);
    }
    // Arbitrary values settle after the first cycle.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> dist(-500.0, 500.0);
    for (int i = 0; i < 2000; ++i) {
        const QString first = DoubleToText(dist(rng));
        EXPECT_EQ(DoubleToText(TextToDouble(first)), first);
    }
}

TEST(ValueText, TextToDoubleAddsFractionToIntegerPart)
{
    struct Case { const char* text; double value; };
    // A minus sign belongs to the whole part alone: "-1.750" is -1 + 0.75 = -0.25, and "-0.5" is
    // 0.5. With both separators the comma splits: "1.234,5" is 1.234 + 0.5. In the last row the
    // second part is divided by ten to the power of its five characters, giving 1e303.
    const std::vector<Case> cases = {
        {"12.500", 12.5}, {"-2.500", -1.5}, {"-1.750", -0.25}, {"1,25", 1.25}, {"7", 7}, {" 3.5 ", 3.5},
        {"", 0}, {"2.", 2}, {"-0.5", 0.5}, {"1.234,5", 1.734}, {"abc", 0}, {"nan", 0}, {"inf", 0},
        {"0x10", 0}, {"1e3", 1000}, {"12abc.5", 12.5},
        // Two finite parts whose sum is not finite read as 0.
        {"1.7976931348623157e308,1e308", 0}, {"-1.7976931348623157e308,-1e308", 0},
        {"1e308,1e308", 1e308 + 1e303},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TextToDouble(QString::fromLatin1(c.text)), c.value) << c.text;
}

// The reading of values that are clamped afterwards: what is not finite stays so, so
// that the reader can tell the upper limit (inf) from 0; everything else reads as
// TextToDouble reads it.
TEST(ValueText, TextToDoubleAsWrittenKeepsWhatIsNotFinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { const char* text; double value; };
    const std::vector<Case> cases = {
        {"inf", inf}, {"-inf", -inf}, {"+Infinity", inf}, {" INF ", inf},
        {"1e309", inf}, {"-1e999", -inf},  // beyond the double's range
        {"1e-999", 0},                      // too small is 0, not infinite
        {"1e300", 1e300}, {"-50", -50}, {"12.500", 12.5}, {"1,25", 1.25}, {"", 0}, {"abc", 0},
        {"0x10", 0},  // hexadecimal is no label value
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToDoubleAsWritten(QString::fromLatin1(c.text)), c.value) << c.text;
    // NaN is not equal even to itself, so these cases cannot stand in the table above.
    EXPECT_TRUE(std::isnan(TextToDoubleAsWritten(QStringLiteral("nan"))));
    EXPECT_TRUE(std::isnan(TextToDoubleAsWritten(QStringLiteral("-NaN"))));
}

TEST(ValueText, NumbersIgnoreTheProcessLocale)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, since the next setlocale call may overwrite the string behind the returned
    // pointer.
    const std::string saved = old ? old : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        TV_SKIP_MISSING("locale de_DE.UTF-8 is not installed");
    EXPECT_EQ(DoubleToText(2.5), QStringLiteral("2.500"));
    EXPECT_DOUBLE_EQ(TextToDouble("2.500"), 2.5);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ValueText, BoolsAndInts)
{
    EXPECT_EQ(BoolToText(true), QStringLiteral("TRUE"));
    EXPECT_EQ(BoolToText(false), QStringLiteral("FALSE"));
    struct Case { const char* text; bool def; bool result; };
    // Only the words true and false count, in any case of letters; "1", "yes" or a leading blank
    // give the default.
    for (const Case& c : std::vector<Case>{{"true", false, true}, {"True", false, true}, {"false", true, false},
                                           {"1", false, false}, {"yes", true, true}, {" TRUE", false, false},
                                           {"", true, true}})
        EXPECT_EQ(TextToBool(QString::fromLatin1(c.text), c.def), c.result) << c.text;

    struct IntCase { const char* text; int value; };
    // Reads the leading number and ignores the rest. Values beyond 32 bits stop at the nearest int
    // limit instead of wrapping.
    for (const IntCase& c : std::vector<IntCase>{{"12abc", 12}, {"abc", 0}, {" -7", -7}, {"+3", 3}, {"", 0},
                                                 {"-", 0}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}})
        EXPECT_EQ(TextToInt(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(IntToText(-42), QStringLiteral("-42"));
}

TEST(ValueText, EscapeAndUnescape)
{
    struct Case { QString plain; QString escaped; };
    // The backslash and control characters become a backslash and two lowercase hex digits. The
    // fixed width of two keeps "\5cTemp" clear: the T is not part of the code. Umlauts stay as
    // they are.
    const std::vector<Case> cases = {
        {"C:\\Temp", "C:\\5cTemp"}, {QStringLiteral("a\tb"), "a\\09b"}, {QStringLiteral("Größe"), QStringLiteral("Größe")},
        {QStringLiteral("a\nb\rc"), "a\\0ab\\0dc"}, {"", ""}, {QString(QChar(1)), "\\01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeText(c.plain), c.escaped);
        EXPECT_EQ(UnescapeText(c.escaped), c.plain);
        // NeedsEscape must be true exactly when EscapeText would change the text.
        EXPECT_EQ(NeedsEscape(c.plain), c.plain != c.escaped);
    }
    EXPECT_EQ(UnescapeText("C:\\5CTemp"), QStringLiteral("C:\\Temp"));
    EXPECT_EQ(UnescapeText("\\41"), QStringLiteral("A"));
    // Broken escapes from hand-edited files are kept as they stand.
    EXPECT_EQ(UnescapeText("end\\"), QStringLiteral("end\\"));
    EXPECT_EQ(UnescapeText("\\4"), QStringLiteral("\\4"));
    EXPECT_EQ(UnescapeText("\\zz"), QStringLiteral("\\zz"));
    // Unescaped control characters are copied.
    EXPECT_EQ(UnescapeText(QStringLiteral("a\tb\\5c")), QStringLiteral("a\tb\\"));

    EXPECT_EQ(HexTextToInt("1aF"), 0x1AF);
    EXPECT_EQ(HexDigitValue(QLatin1Char('f')), 15);
    EXPECT_EQ(HexDigitValue(QLatin1Char('g')), -1);
}

TEST(ValueText, DatesByFixedPositions)
{
    int y, m, d, h, n, s, ms;
    const TDateTime t = TextToDateTime("01.02.2010 13:05:09");
    DecodeDate(t, y, m, d);
    DecodeTime(t, h, n, s, ms);
    EXPECT_EQ(std::vector<int>({y, m, d, h, n, s}), std::vector<int>({2010, 2, 1, 13, 5, 9}));
    // The separators in the time are not checked, only the positions of the digits, so dots read
    // like colons.
    EXPECT_DOUBLE_EQ(TextToDateTime("01.02.2010 13.05.09"), t);
    EXPECT_EQ(DateTimeToText(t), QStringLiteral("01.02.2010 13:05:09"));
    EXPECT_DOUBLE_EQ(TextToDate("29.01.2010"), EncodeDate(2010, 1, 29));
    // This date is day 0 of the count, so a valid date can be 0.0 and an error has to be thrown
    // instead of returned.
    EXPECT_DOUBLE_EQ(TextToDate("30.12.1899"), 0.0);

    // Missing leading zeros shift the positions, and 2011 is no leap year; both are refused, as is
    // the year 0.
    for (const char* bad : {"5.1.2010", "32.01.2010", "29.02.2011", "01.13.2010", "", "01.01.0000"})
        EXPECT_THROW(TextToDate(QString::fromLatin1(bad)), EConvertError) << bad;
    for (const char* bad : {"01.02.2010 24:00:00", "01.02.2010 12:60:00", "01.02.2010 12:00:60"})
        EXPECT_THROW(TextToDateTime(QString::fromLatin1(bad)), EConvertError) << bad;
}
