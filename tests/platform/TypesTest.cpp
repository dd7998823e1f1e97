/*
 * Checks the basic helpers of the platform layer: rounding, number parsing, assertions, dates and
 * times, and the auto-reset event. The tests are independent of each other and mostly compare a
 * table of inputs with fixed results. Two of them touch state beyond their own values: the locale
 * test switches the LC_TIME locale of the process and puts it back, and the event test starts a
 * second thread that it joins before leaving.
 */
#include "platform/DateTime.h"
#include "platform/Threads.h"
#include "platform/Types.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <thread>
#include <vector>

// The digit is a power of ten: 0 rounds to units, -1 to tenths, 1 to tens. A tie goes to the even
// neighbour, so 125 with digit 1 gives 120 while 135 gives 140.
TEST(Types, RoundToTiesToEven)
{
    struct Case { double value; int digit; double result; };
    for (const Case& c : std::vector<Case>{{2.5, 0, 2.0}, {3.5, 0, 4.0}, {-2.5, 0, -2.0}, {1.875, 0, 2.0},
                                           {1.25, -1, 1.2}, {1.35, -1, 1.4}, {125, 1, 120}, {135, 1, 140}})
        EXPECT_DOUBLE_EQ(RoundTo(c.value, c.digit), c.result) << c.value << " " << c.digit;
}

TEST(Types, SameValueAndStrToInt)
{
    // Without a third argument the tolerance lies somewhere between 1e-13 and 1e-3; an explicit
    // tolerance of 0.001 accepts a difference of 0.0009.
    EXPECT_TRUE(SameValue(1.0, 1.0 + 1e-13));
    EXPECT_FALSE(SameValue(1.0, 1.001));
    EXPECT_TRUE(SameValue(1.0, 1.0009, 0.001));
    // A leading blank is accepted, but the trailing one in "12 " below is an error. "$" and "0x"
    // both introduce hexadecimal, so "$1F" is 16 + 15 = 31.
    EXPECT_EQ(StrToInt(" 42"), 42);
    EXPECT_EQ(StrToInt("-7"), -7);
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_EQ(StrToInt("0x10"), 16);
    for (const char* bad : {"", "abc", "12 ", "1.5", "99999999999"})
        EXPECT_THROW(StrToInt(QString::fromLatin1(bad)), EConvertError) << bad;
    EXPECT_EQ(StrToIntDef("x", 5), 5);
}

// The message names the member the check is known by and the condition as written, so
// a name kept for callers cannot hide what was really checked.
TEST(Types, AssertionNamesTheMemberAndItsCondition)
{
    const int* pEtikette = nullptr;
    const std::size_t iSize = 2;
    try {
        // The condition is false on purpose, so the macro has to throw; FAIL is reached only when
        // it does not.
        TV_ASSERT(pEtikette != nullptr, "pEtikette");
        FAIL();
    } catch (const EInternalError& e) {
        EXPECT_EQ(e.Member(), "pEtikette");
        EXPECT_EQ(e.Condition(), "pEtikette != nullptr");
        const std::string what = e.what();
        EXPECT_NE(what.find("pEtikette [pEtikette != nullptr]"), std::string::npos) << what;
        EXPECT_NE(what.find("TypesTest.cpp"), std::string::npos) << what;
    }
    try {
        TV_ASSERT(iSize == 3, "iSize == 3");  // the name is the condition: said once
        FAIL();
    } catch (const EInternalError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Assertion failed: iSize == 3 (", 0), 0u) << e.what();
    }
}

TEST(Types, DateTimeEpochAndRoundTrip)
{
    // Dates count days from 30 December 1899, which makes 1 January 1900 day 2. A time is added to
    // a date as a plain number, and both parts must decode again from the sum.
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDate(1900, 1, 1), 2.0);
    const TDateTime t = EncodeDate(2010, 1, 29) + EncodeTime(13, 5, 9, 0);
    int y, m, d, h, n, s, ms;
    DecodeDate(t, y, m, d);
    DecodeTime(t, h, n, s, ms);
    EXPECT_EQ(std::vector<int>({y, m, d, h, n, s, ms}), std::vector<int>({2010, 1, 29, 13, 5, 9, 0}));
    // 2011 is no leap year, and hour 24 is refused rather than carried into the next day.
    EXPECT_THROW(EncodeDate(2011, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST(Types, LocaleDateAndTimeWithFourDigitYears)
{
    // The forms of the LC_TIME locale; a two-digit year of a form is widened.
    const struct {
        const char* locale;
        const char* date;
        const char* time;
    } rows[] = {
        {"C", "03/05/2024", "07:08:09"},             // %m/%d/%y widened
        {"de_DE.UTF-8", "05.03.2024", "07:08:09"},  // %d.%m.%Y
        {"en_US.UTF-8", "03/05/2024", "07:08:09 AM"},
    };
    // Copied into a string because a later setlocale call may overwrite the text its pointer
    // refers to.
    const std::string old = std::setlocale(LC_TIME, nullptr);
    const QDateTime moment(QDate(2024, 3, 5), QTime(7, 8, 9));
    for (const auto& row : rows) {
        // A missing locale fails the test instead of being skipped, and the remaining rows still
        // run.
        if (!std::setlocale(LC_TIME, row.locale)) {
            ADD_FAILURE() << "locale " << row.locale << " is not installed";
            continue;
        }
        EXPECT_EQ(LocaleDateText(moment), row.date) << row.locale;
        EXPECT_EQ(LocaleTimeText(moment), row.time) << row.locale;
        EXPECT_EQ(LocaleDateTimeText(moment), QStringLiteral("%1 %2").arg(row.date, row.time)) << row.locale;
    }
    // The locale belongs to the whole process, so leaving the last row's setting would affect
    // later tests.
    std::setlocale(LC_TIME, old.c_str());
}

TEST(Types, DateTimePatternsBecomeQtPatterns)
{
    struct TCase {
        const char* pattern;
        const char* qt;
        const char* reason;
    } const cases[] = {
        {"dd.mm.yyyy hh:nn:ss", "dd.MM.yyyy HH:mm:ss", "the German table's pattern: mm the month, nn the minutes"},
        {"yyyy-mm-dd hh:nn:ss", "yyyy-MM-dd HH:mm:ss", "the English table's pattern"},
        {"hh:mm", "HH:mm", "mm after an hour (literals between) is the minutes"},
        {"d.m.yy", "d.M.yy", "single letters"},
        {"h:m am/pm", "h:m AP", "twelve hours with am/pm"},
        {"dddd, d. mmmm", "dddd, d. MMMM", "names of day and month"},
        {"'at' hh \"o'clock\"", "'at' HH 'o''clock'", "quoted text stays literal, a quote in it doubled"},
        {"yyyy T", "yyyy 'T'", "a letter without meaning stays literal"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DateTimePatternToQt(QString::fromLatin1(c.pattern)), QString::fromLatin1(c.qt)) << c.reason;
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 5, 4));
    // Formats a real moment as well, so the converted pattern is shown to mean the right thing to
    // Qt and not merely to have the expected spelling.
    EXPECT_EQ(when.toString(DateTimePatternToQt(QStringLiteral("dd.mm.yyyy hh:nn:ss"))),
              QStringLiteral("07.03.2024 09:05:04"));
    EXPECT_EQ(when.toString(DateTimePatternToQt(QStringLiteral("'at' hh \"o'clock\""))), QStringLiteral("at 09 o'clock"));
}

TEST(Types, AutoResetEventReleasesOneWaitAndResets)
{
    TAutoResetEvent e;
    EXPECT_FALSE(e.WaitFor(10));
    // Two calls of Set before a wait count as one: the first wait succeeds and the next one times
    // out.
    e.Set();
    e.Set();
    EXPECT_TRUE(e.WaitFor(0));
    EXPECT_FALSE(e.WaitFor(10));  // reset by the first wait
    std::thread t([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        e.Set();
    });
    // The five seconds are only an upper bound; the wait ends when the thread calls Set, after
    // about 20 ms.
    EXPECT_TRUE(e.WaitFor(5000));
    t.join();
}
