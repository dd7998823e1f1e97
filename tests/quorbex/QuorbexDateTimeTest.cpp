// DATENOW, DAYNOW, MONTHNOW, YEARNOW, WEEKDAY, DATEADD, TIMENOW, TIMEADD under the
// LC_TIME locale the program runs with.

#include <ctime>
#include <regex>

#include "QuorbexTestUtil.h"
#include "common/MissingPackage.h"

using quorbextest::ExpectCalcTable;
using quorbextest::TScopedLocale;

namespace {

// Checks the date and time functions through Calc_Calculate while a scoped LC_TIME locale decides
// how they write their texts. Functions that read the clock are compared with strftime output for
// the seconds around the call, or only by shape in the German and US tests. DATEADD has fixed
// inputs, so its tables hold exact texts. The locale object must outlive the calls of its test,
// since the results depend on the locale it sets.
std::string Call(const std::string& name, const std::vector<std::string>& params = {})
{
    std::string result, error;
    EXPECT_TRUE(Calc_Calculate(name, params, result, error)) << name << ": " << error;
    return result;
}

std::string Format(const char* format, std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[64];
    // strftime returns the number of characters written, or 0 if the buffer is too small, so the
    // string is built from that count and never from undefined buffer contents.
    return std::string(buffer, std::strftime(buffer, sizeof(buffer), format, &tm));
}

// Runs `call` and checks that its result is `format` of some second between the
// clock readings before and after it (the call may straddle a second or midnight).
template <typename F>
void ExpectClock(const char* format, std::time_t offset, F call)
{
    // The two readings must enclose the call. If they are 10:00:00 and 10:00:01, both seconds are
    // tried as the moment the function read the clock.
    const std::time_t before = std::time(nullptr);
    const std::string result = call();
    const std::time_t after = std::time(nullptr);
    bool matched = false;
    // The offset is added to the time_t before it is broken down, so 5400 seconds after 23:00 is
    // expected as 00:30 without special handling of midnight.
    for (std::time_t t = before; t <= after && !matched; ++t)
        matched = result == Format(format, t + offset);
    EXPECT_TRUE(matched) << result << " is not " << format << " of now + " << offset;
}

// GoogleTest builds a new fixture for each test, so the locale is set before the test body starts.
// The tests assert Ok() first, because their expected formats hold only under this locale.
class QuorbexDateTime : public ::testing::Test {
protected:
    // The C locale's formats: short date %m/%d/%y (widened to %Y), long time %H:%M:%S.
    TScopedLocale m_time{LC_TIME, "C.UTF-8"};
};

}  // namespace

TEST_F(QuorbexDateTime, CurrentDateAndTime)
{
    ASSERT_TRUE(m_time.Ok());
    ExpectClock("%m/%d/%Y", 0, [] { return Call("DATENOW"); });
    // The dash in %-d and %-m drops the leading zero: the day and month numbers come as "5", not
    // "05", unlike the padded fields of DATENOW. WEEKDAY counts from 0 for Sunday, as %w does.
    ExpectClock("%-d", 0, [] { return Call("DAYNOW"); });
    ExpectClock("%-m", 0, [] { return Call("MONTHNOW"); });
    ExpectClock("%Y", 0, [] { return Call("YEARNOW"); });
    ExpectClock("%w", 0, [] { return Call("WEEKDAY"); });
    ExpectClock("%H:%M:%S", 0, [] { return Call("TIMENOW"); });
}

TEST_F(QuorbexDateTime, TimeAddUsesTheDotForItsOwnCallOnly)
{
    ASSERT_TRUE(m_time.Ok());
    // The parameter is hours, minutes and optional seconds split by dots, not a decimal number:
    // "1.30" is 90 minutes, or 5400 seconds, and "0.0.45" is 45 seconds.
    ExpectClock("%H.%M.%S", 5400, [] { return Call("TIMEADD", {"1.30"}); });
    ExpectClock("%H.%M.%S", 45, [] { return Call("TIMEADD", {"0.0.45"}); });
    // The largest offset accepted, one second short of a full day. Blanks around it are ignored.
    ExpectClock("%H.%M.%S", 23 * 3600 + 59 * 60 + 59, [] { return Call("TIMEADD", {" 23.59.59 "}); });
    // Nothing process-wide changed: the time afterwards has its own separator.
    ExpectClock("%H:%M:%S", 0, [] { return Call("TIMENOW"); });
    // Two or three fields are required, with hours below 24, and minutes and seconds below 60. A
    // sign is refused, and so is the colon, although TIMENOW itself writes colons.
    ExpectCalcTable({
        {"TIMEADD", {"x"}, false, "IDT_CALC_NOTIME/x"},
        {"TIMEADD", {"1"}, false, "IDT_CALC_NOTIME/1"},
        {"TIMEADD", {""}, false, "IDT_CALC_NOTIME/"},
        {"TIMEADD", {"1:30"}, false, "IDT_CALC_NOTIME/1:30"},
        {"TIMEADD", {"24.00"}, false, "IDT_CALC_NOTIME/24.00"},
        {"TIMEADD", {"1.60"}, false, "IDT_CALC_NOTIME/1.60"},
        {"TIMEADD", {"1.30.60"}, false, "IDT_CALC_NOTIME/1.30.60"},
        {"TIMEADD", {"1.30.5.1"}, false, "IDT_CALC_NOTIME/1.30.5.1"},
        {"TIMEADD", {"-1.30"}, false, "IDT_CALC_NOTIME/-1.30"},
    });
}

TEST_F(QuorbexDateTime, DateAdd)
{
    ASSERT_TRUE(m_time.Ok());
    // The parameters after the date are days, months and years. Months carry into the year:
    // November 2008 plus 14 months is January 2010. Days lose their fraction before being added
    // (-1.9 goes back one day), but a year fraction counts in the sum: 2008 - 0.5 is 2007.5 and
    // becomes 2007, while 2008 + 0.5 stays 2008. Months must be whole. In the refused row
    // 01/30/2008, one day gives January 31 and one month then asks for February 31. Results must
    // stay within the years 1 to 9999.
    ExpectCalcTable({
        {"DATEADD", {"01/15/2008", "0", "1", "0"}, true, "02/15/2008"},
        {"DATEADD", {"01/15/2008", "0", "-1", "0"}, true, "12/15/2007"},
        {"DATEADD", {"11/15/2008", "0", "14", "0"}, true, "01/15/2010"},
        {"DATEADD", {"11/15/2008", "0", "-23", "0"}, true, "12/15/2006"},
        {"DATEADD", {"12/31/2008", "1", "0", "0"}, true, "01/01/2009"},
        {"DATEADD", {"03/10/2008", "-10", "0", "0"}, true, "02/29/2008"},
        {"DATEADD", {"03/10/2008", "1.9", "0", "0"}, true, "03/11/2008"},
        {"DATEADD", {"03/10/2008", "-1.9", "0", "0"}, true, "03/09/2008"},
        {"DATEADD", {"03/10/2008", "0", "0", "0.5"}, true, "03/10/2008"},
        {"DATEADD", {"03/10/2008", "0", "0", "-0.5"}, true, "03/10/2007"},
        {"DATEADD", {"02/29/2008", "0", "0", "4"}, true, "02/29/2012"},
        {"DATEADD", {"01/01/2008", "366", "0", "0"}, true, "01/01/2009"},
        {"DATEADD", {"1/5/2008", "0", "0", "0"}, true, "01/05/2008"},
        {"DATEADD", {" 01/15/2008 ", "0", "0", "0"}, true, "01/15/2008"},
        {"DATEADD", {"01/15/08", "0", "0", "0"}, true, "01/15/2008"},
        {"DATEADD", {"01/15/0008", "0", "0", "0"}, true, "01/15/0008"},
        // Days first, then months, then years; a day the month lacks is refused.
        {"DATEADD", {"01/31/2008", "0", "1", "0"}, false, "IDT_CALC_DATEINVALID/01/31/2008"},
        {"DATEADD", {"02/29/2008", "0", "0", "1"}, false, "IDT_CALC_DATEINVALID/02/29/2008"},
        {"DATEADD", {"01/30/2008", "1", "1", "0"}, false, "IDT_CALC_DATEINVALID/01/30/2008"},
        {"DATEADD", {"12/31/9999", "1", "0", "0"}, false, "IDT_CALC_DATEINVALID/12/31/9999"},
        {"DATEADD", {"01/01/0001", "-1", "0", "0"}, false, "IDT_CALC_DATEINVALID/01/01/0001"},
        {"DATEADD", {"01/01/2008", "9999999999999999", "0", "0"}, false, "IDT_CALC_DATEINVALID/01/01/2008"},
        {"DATEADD", {"01/01/2008", "0", "2147483647", "0"}, false, "IDT_CALC_DATEINVALID/01/01/2008"},
        {"DATEADD", {"01/01/2008", "0", "0", "8000"}, false, "IDT_CALC_DATEINVALID/01/01/2008"},
        // Input errors, in the order of the parameters.
        {"DATEADD", {"x", "y", "z", "w"}, false, "IDT_CALC_NODATE/x"},
        {"DATEADD", {"13/01/2008", "0", "0", "0"}, false, "IDT_CALC_NODATE/13/01/2008"},
        {"DATEADD", {"02/30/2008", "0", "0", "0"}, false, "IDT_CALC_NODATE/02/30/2008"},
        {"DATEADD", {"15.01.2008", "0", "0", "0"}, false, "IDT_CALC_NODATE/15.01.2008"},
        {"DATEADD", {"01/15/2008x", "0", "0", "0"}, false, "IDT_CALC_NODATE/01/15/2008x"},
        {"DATEADD", {"01/15/2008", "y", "z", "w"}, false, "IDT_CALC_NAN/y"},
        {"DATEADD", {"01/15/2008", "0", "1.5", "w"}, false, "IDT_CALC_NOTINTEGER/1.5"},
        {"DATEADD", {"01/15/2008", "0", "1", "w"}, false, "IDT_CALC_NAN/w"},
        {"DATEADD", {"01/15/2008", "0", "1", "1e16"}, false, "IDT_CALC_NUMBERTOOBIG/1e16"},
    });
}

TEST(QuorbexDateTimeGerman, ShortDateOfTheLocale)
{
    TScopedLocale time(LC_TIME, "de_DE.UTF-8");
    // The locale is a matter of the machine's setup, so its absence skips the test instead of
    // failing it.
    if (!time.Ok())
        TV_SKIP_MISSING("locale de_DE.UTF-8 is not installed");
    // Both order and separator follow the locale: the day comes first with dots, and 01/15/2008,
    // valid in the tests above, is no date here.
    ExpectCalcTable({
        {"DATEADD", {"15.01.2008", "0", "1", "0"}, true, "15.02.2008"},
        {"DATEADD", {"15.01.2008", "0", "-1", "0"}, true, "15.12.2007"},
        {"DATEADD", {"15.11.2008", "0", "14", "0"}, true, "15.01.2010"},
        {"DATEADD", {"31.12.2008", "1", "0", "0"}, true, "01.01.2009"},
        {"DATEADD", {"10.03.2008", "-10", "0", "0"}, true, "29.02.2008"},
        {"DATEADD", {"29.02.2008", "0", "0", "1"}, false, "IDT_CALC_DATEINVALID/29.02.2008"},
        {"DATEADD", {"31.01.2008", "0", "1", "0"}, false, "IDT_CALC_DATEINVALID/31.01.2008"},
        {"DATEADD", {"01/15/2008", "0", "0", "0"}, false, "IDT_CALC_NODATE/01/15/2008"},
    });
    // Only the shape is checked here. TIMENOW keeps the locale's colons while TIMEADD writes dots,
    // even for the same time of day.
    EXPECT_TRUE(std::regex_match(Call("DATENOW"), std::regex(R"(\d\d\.\d\d\.\d{4})")));
    EXPECT_TRUE(std::regex_match(Call("TIMENOW"), std::regex(R"(\d\d:\d\d:\d\d)")));
    EXPECT_TRUE(std::regex_match(Call("TIMEADD", {"1.30"}), std::regex(R"(\d\d\.\d\d\.\d\d)")));
}

TEST(QuorbexDateTimeUs, TwelveHourTimeAndFourDigitYear)
{
    TScopedLocale time(LC_TIME, "en_US.UTF-8");
    if (!time.Ok())
        TV_SKIP_MISSING("locale en_US.UTF-8 is not installed");
    EXPECT_TRUE(std::regex_match(Call("DATENOW"), std::regex(R"(\d\d/\d\d/\d{4})")));
    EXPECT_TRUE(std::regex_match(Call("TIMENOW"), std::regex(R"(\d\d:\d\d:\d\d [AP]M)")));
    // Only the separators between the numbers turn into dots; the blank and the AM or PM marker
    // stay as the locale has them.
    EXPECT_TRUE(std::regex_match(Call("TIMEADD", {"1.30"}), std::regex(R"(\d\d\.\d\d\.\d\d [AP]M)")));
}
