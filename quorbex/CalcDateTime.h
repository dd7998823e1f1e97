#pragma once
// Dates and times of the date and time functions. The short date and long time
// formats come from the LC_TIME locale the program runs under (nl_langinfo); the
// helpers take the format as an argument so they can be used with any of them.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace quorbex {

struct TCivilDate {
    long long year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
};

// Days since 1 January 1970 of a proleptic Gregorian date, and back.
long long DaysFromCivil(long long year, int month, int day);
TCivilDate CivilFromDays(long long days);
int DaysInMonth(long long year, int month);

// A date format with every two-digit year widened to four digits ("%y", "%D" and "%F"
// spelled out, modifiers dropped).
std::string WidenDateFormat(std::string_view format);
// "%T", "%R" and "%r" spelled out (ampmFormat is the locale's 12-hour format).
std::string ExpandTimeFormat(std::string_view format, std::string_view ampmFormat);
// The time format with the separator between hours and minutes replaced by "."
// wherever it stands.
std::string DotTimeFormat(std::string_view expandedFormat);

// The formats of the current LC_TIME locale.
std::string ShortDateFormat();
std::string LongTimeFormat();

std::string FormatDate(const TCivilDate& date, std::string_view format);
// Reads a date in the given format. A year of one or two digits lies within 50 years
// of currentYear. Only dates of the years 1 to 9999 that exist are accepted.
bool ParseDate(std::string_view text, std::string_view format, long long currentYear, TCivilDate& date);

// hours.minutes or hours.minutes.seconds, 0..23 and 0..59.
bool ParseTimeOffset(std::string_view text, int& seconds);
// `now` with its time of day replaced by secondsOfDay, in the given format.
std::string FormatTime(const std::tm& now, int secondsOfDay, std::string_view format);

// DATEADD and TIMEADD with their inputs given.
bool DateAdd(const std::vector<std::string>& params, std::string_view format, long long currentYear,
             std::string& result, std::string& error);
bool TimeAdd(const std::string& offset, const std::tm& now, std::string_view format, std::string& result,
             std::string& error);

}  // namespace quorbex
