// DATENOW, DAYNOW, MONTHNOW, YEARNOW, WEEKDAY, DATEADD, TIMENOW, TIMEADD on the local
// clock, written in the short date and long time formats of the LC_TIME locale.

#include "quorbex/CalcDateTime.h"

#include <langinfo.h>

#include <cmath>
#include <cstring>

#include "quorbex/CalcFunctions.h"
#include "quorbex/CalcNumber.h"
#include "quorbex/Utf8.h"

namespace quorbex {

namespace {

// One piece of a format. Tokenize merges neighbouring literal characters, so two literal tokens
// never follow each other; DotTimeFormat relies on that when it looks for a single literal between
// hour and minute.
struct TFormatToken {
    bool conversion = false;
    char letter = 0;     // the conversion letter
    std::string text;  // the literal text, or the whole conversion with flags
};

// Splits a strftime format into literal runs and conversions (with their flags, width
// and E/O modifiers).
std::vector<TFormatToken> Tokenize(std::string_view format)
{
    std::vector<TFormatToken> tokens;
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] == '%' && i + 1 < format.size()) {
            std::size_t j = i + 1;
            // std::strchr also finds the terminating null of its list, so a null character in the
            // format has to be excluded separately.
            while (j < format.size() && std::strchr("_-0^#", format[j]) && format[j] != '\0')
                ++j;
            while (j < format.size() && format[j] >= '0' && format[j] <= '9')
                ++j;
            if (j < format.size() && (format[j] == 'E' || format[j] == 'O'))
                ++j;
            // A conversion cut off by the end of the format falls through, and its "%" is kept as
            // literal text; the scan then goes on with the next character.
            if (j < format.size()) {
                tokens.push_back({true, format[j], std::string(format.substr(i, j - i + 1))});
                i = j + 1;
                continue;
            }
        }
        if (tokens.empty() || tokens.back().conversion)
            tokens.push_back({false, 0, {}});
        tokens.back().text += format[i];
        ++i;
    }
    return tokens;
}

std::string TwoDigits(long long n)
{
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

// Copies the text at once, because a later nl_langinfo call may overwrite the buffer it points to.
// An empty locale entry counts as missing and gives the fallback.
std::string LangInfo(nl_item item, const char* fallback)
{
    const char* s = nl_langinfo(item);
    return s && *s ? std::string(s) : std::string(fallback);
}

std::tm Now()
{
    const std::time_t t = std::time(nullptr);
    std::tm now{};
    localtime_r(&t, &now);
    return now;
}

// The copy provides the terminating null that a string_view need not have. A text that does not
// fit the buffer comes back empty, since strftime then returns 0.
std::string Strftime(std::string_view format, const std::tm& tm)
{
    if (format.empty())
        return {};
    const std::string f(format);
    char buffer[256];
    const std::size_t n = std::strftime(buffer, sizeof(buffer), f.c_str(), &tm);
    return std::string(buffer, n);
}

// A cursor over a text it does not own, so that text must outlive the reader. ParseDate and
// ParseTimeOffset move it forward piece by piece and finally ask AtEnd, which is how trailing
// characters are refused.
class TDateReader {
public:
    explicit TDateReader(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos == m_text.size(); }

    void SkipSpaces()
    {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
            ++m_pos;
    }

    bool Expect(char c)
    {
        if (m_pos >= m_text.size() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }

    // Takes at most maxDigits and leaves the rest for the next step: with a limit of 2, "2024"
    // gives 20 and the cursor stands before "24". The digit count is handed back because ParseDate
    // tells "24" from "0024" by it.
    bool ReadNumber(int maxDigits, long long& value, int& digits)
    {
        value = 0;
        digits = 0;
        while (digits < maxDigits && m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            value = value * 10 + (m_text[m_pos] - '0');
            ++digits;
            ++m_pos;
        }
        return digits > 0;
    }

    // Index of the longest of the names (compared without regard to ASCII case) found
    // at the current position, or -1.
    int ReadName(const std::vector<std::string>& names)
    {
        // The longest match has to win: if "Mar" were taken from "March", the remaining "ch" would
        // fail against the next part of the format. Among equal lengths the earlier name stays.
        int best = -1;
        std::size_t bestLength = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string& name = names[i];
            if (name.empty() || name.size() <= bestLength || m_text.size() - m_pos < name.size())
                continue;
            bool same = true;
            for (std::size_t k = 0; k < name.size() && same; ++k)
                same = Fold(m_text[m_pos + k]) == Fold(name[k]);
            if (same) {
                best = static_cast<int>(i);
                bestLength = name.size();
            }
        }
        // Without a match bestLength is 0 and the cursor does not move.
        m_pos += bestLength;
        return best;
    }

private:
    static char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// Full and abbreviated names alternate, so index / 2 is the month or weekday whichever form
// matched. The locale constants of one kind are consecutive, which allows adding i. Missing names
// stay in as empty strings to keep the indexes right; ReadName skips them.
std::vector<std::string> Names(nl_item full, nl_item abbreviated, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(LangInfo(static_cast<nl_item>(full + i), ""));
        names.push_back(LangInfo(static_cast<nl_item>(abbreviated + i), ""));
    }
    return names;
}

long long CurrentYear(const std::tm& now)
{
    return now.tm_year + 1900LL;
}

int SecondsOfDay(const std::tm& now)
{
    return now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec;
}

}  // namespace

// Days since 1 January 1970, negative before it. Years are made to start in March, so the leap day
// comes last and does not shift the months before it.
long long DaysFromCivil(long long year, int month, int day)
{
    // Proleptic Gregorian calendar, counted in eras of 400 years.
    year -= month <= 2 ? 1 : 0;
    // Subtracting 399 first makes the division round down for negative years; plain division would
    // put the year -1 into era 0.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yoe = year - era * 400;
    // March becomes 0 and February 11.
    const long long mp = (month + 9) % 12;
    // (153 * mp + 2) / 5 is the number of days before the month, counted from 1 March: 31 for
    // April (mp 1), 61 for May (mp 2).
    const long long doy = (153 * mp + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 days lie between 1 March of year 0 and 1 January 1970.
    // For that day the year is 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 +
    // 135080 - 719468 is 0.
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, using the same March-based years and eras; a change to one must be
// matched in the other.
TCivilDate CivilFromDays(long long days)
{
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    // Takes the leap days out before dividing by 365. For day 0, doe is 135080, and (135080 - 92 +
    // 3 - 0) / 365 gives 369, hence the year 1969 counted from March.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    TCivilDate date;
    date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so they get one year back.
    date.year = yoe + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}

// A month outside 1 to 12 has 0 days, so no day from 1 up fits it. 1900 has 28 days in February,
// 2000 has 29.
int DaysInMonth(long long year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Makes every year four digits wide and drops flags and widths, so "%-d.%-m.%y" becomes
// "%d.%m.%Y".
std::string WidenDateFormat(std::string_view format)
{
    std::string out;
    for (const TFormatToken& t : Tokenize(format)) {
        if (!t.conversion) {
            out += t.text;
            continue;
        }
        switch (t.letter) {
        case 'y':
        case 'Y':
            out += "%Y";
            break;
        // Composite conversions are spelled out because ParseDate refuses those it does not know,
        // "%D" and "%F" among them.
        case 'D':
            out += "%m/%d/%Y";
            break;
        case 'F':
            out += "%Y-%m-%d";
            break;
        default:
            out += '%';
            out += t.letter;
            break;
        }
    }
    return out;
}

// Spells out "%T", "%R" and "%r" so that DotTimeFormat can see the separators inside them. An
// AM/PM format that is empty or itself contains "%r" is replaced by a fixed one, as it would not
// resolve the conversion.
std::string ExpandTimeFormat(std::string_view format, std::string_view ampmFormat)
{
    std::string out;
    for (const TFormatToken& t : Tokenize(format)) {
        if (t.conversion && t.letter == 'T')
            out += "%H:%M:%S";
        else if (t.conversion && t.letter == 'R')
            out += "%H:%M";
        else if (t.conversion && t.letter == 'r')
            out += ampmFormat.empty() || ampmFormat.find("%r") != std::string_view::npos ? std::string("%I:%M:%S %p")
                                                                                          : std::string(ampmFormat);
        else
            out += t.text;
    }
    return out;
}

// The literal between the hour and the minute is taken as the separator and replaced by "." in all
// literal parts: "%H:%M:%S" becomes "%H.%M.%S". Expects a format from ExpandTimeFormat, since "%T"
// shows no separator.
std::string DotTimeFormat(std::string_view expandedFormat)
{
    const std::vector<TFormatToken> tokens = Tokenize(expandedFormat);
    std::string separator;
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].conversion && std::strchr("HIkl", tokens[i].letter) && !tokens[i + 1].conversion &&
            tokens[i + 2].conversion && tokens[i + 2].letter == 'M') {
            separator = tokens[i + 1].text;
            break;
        }
    }
    // Nothing to replace. The test for an empty separator also protects the loop below, as an
    // empty search text would be found at every position.
    if (separator.empty() || separator == ".")
        return std::string(expandedFormat);
    std::string out;
    for (const TFormatToken& t : tokens) {
        if (t.conversion) {
            out += t.text;
            continue;
        }
        std::string text = t.text;
        for (std::size_t pos = 0; (pos = text.find(separator, pos)) != std::string::npos; ++pos)
            text.replace(pos, separator.size(), ".");
        out += text;
    }
    return out;
}

std::string ShortDateFormat()
{
    return WidenDateFormat(LangInfo(D_FMT, "%m/%d/%y"));
}

std::string LongTimeFormat()
{
    return ExpandTimeFormat(LangInfo(T_FMT, "%H:%M:%S"), LangInfo(T_FMT_AMPM, ""));
}

// Writes the numeric parts itself and leaves names and other conversions to strftime, which reads
// them from tm; that is why weekday and day of the year are computed too.
std::string FormatDate(const TCivilDate& date, std::string_view format)
{
    std::tm tm{};
    tm.tm_year = static_cast<int>(date.year - 1900);
    tm.tm_mon = date.month - 1;
    tm.tm_mday = date.day;
    const long long days = DaysFromCivil(date.year, date.month, date.day);
    // days % 7 lies between -6 and 6; adding 11, which is 4 for Thursday plus 7, keeps the sum
    // positive. Day 0 gives 4, day -1 gives 3, a Wednesday.
    tm.tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1 January 1970 was a Thursday
    tm.tm_yday = static_cast<int>(days - DaysFromCivil(date.year, 1, 1));
    std::string out;
    for (const TFormatToken& t : Tokenize(format)) {
        if (!t.conversion) {
            out += t.text;
            continue;
        }
        switch (t.letter) {
        case 'd':
            out += TwoDigits(date.day);
            break;
        case 'e':
            out += date.day < 10 ? " " + std::to_string(date.day) : std::to_string(date.day);
            break;
        case 'm':
            out += TwoDigits(date.month);
            break;
        case 'Y': {
            std::string y = std::to_string(date.year);
            // The padding lets the date be read back: ParseDate would take "33" for a short year,
            // but "0033" has four digits and stays the year 33.
            out += y.size() < 4 ? std::string(4 - y.size(), '0') + y : y;
            break;
        }
        case 'y':
            out += TwoDigits(date.year % 100);
            break;
        case 'C':
            out += TwoDigits(date.year / 100);
            break;
        default:
            out += Strftime(t.text, tm);  // names and everything else the locale knows
            break;
        }
    }
    return out;
}

// Walks the format and the trimmed text side by side. The date is written only on success.
bool ParseDate(std::string_view text, std::string_view format, long long currentYear, TCivilDate& date)
{
    TDateReader in(TrimBlanks(text));
    // -1 marks a part not read yet; a format that lacks day, month or year therefore fails the
    // range check at the end.
    long long day = -1, month = -1, year = -1;
    for (const TFormatToken& t : Tokenize(format)) {
        if (!t.conversion) {
            for (char c : t.text) {
                // A blank in the format matches any run of blanks in the text, even none; other
                // literal characters must match exactly.
                if (IsBlank(c))
                    in.SkipSpaces();
                else if (!in.Expect(c))
                    return false;
            }
            continue;
        }
        int digits = 0;
        long long value = 0;
        switch (t.letter) {
        case 'e':
            in.SkipSpaces();
            [[fallthrough]];
        case 'd':
            if (!in.ReadNumber(2, day, digits))
                return false;
            break;
        case 'm':
            if (!in.ReadNumber(2, month, digits))
                return false;
            break;
        case 'Y':
        case 'y':
            if (!in.ReadNumber(t.letter == 'Y' ? 4 : 2, value, digits))
                return false;
            if (digits <= 2) {
                // A short year lies within 50 years of the current one.
                const long long base = currentYear - 50;
                // Moves the two digits into the century of base, then one further if they fall
                // before it. With the current year 2024, base is 1974: 74 becomes 1974, while 73
                // gives 1973, which is too early, and so becomes 2073.
                value += base / 100 * 100;
                if (value < base)
                    value += 100;
            }
            year = value;
            break;
        case 'b':
        case 'B':
        case 'h': {
            const int index = in.ReadName(Names(MON_1, ABMON_1, 12));
            if (index < 0)
                return false;
            // Each month fills two places in the list: index 4 or 5 is March, 4 / 2 + 1 = 3.
            month = index / 2 + 1;
            break;
        }
        case 'a':
        case 'A':
            // The weekday must be a known name but is not compared with the date.
            if (in.ReadName(Names(DAY_1, ABDAY_1, 7)) < 0)
                return false;
            break;
        case 'n':
        case 't':
            in.SkipSpaces();
            break;
        case '%':
            if (!in.Expect('%'))
                return false;
            break;
        default:
            return false;
        }
    }
    // The order matters: year and month are known to be in range before DaysInMonth is asked.
    if (!in.AtEnd() || year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, static_cast<int>(month)))
        return false;
    date.year = year;
    date.month = static_cast<int>(month);
    date.day = static_cast<int>(day);
    return true;
}

// Accepts hours and minutes, optionally seconds, separated by ".": "1.30" gives 5400. Signs are
// refused and the limits keep the offset below one day. On failure seconds is left unchanged.
bool ParseTimeOffset(std::string_view text, int& seconds)
{
    TDateReader in(TrimBlanks(text));
    long long h = 0, m = 0, s = 0;
    int digits = 0;
    if (!in.ReadNumber(2, h, digits) || !in.Expect('.') || !in.ReadNumber(2, m, digits))
        return false;
    if (!in.AtEnd() && (!in.Expect('.') || !in.ReadNumber(2, s, digits)))
        return false;
    if (!in.AtEnd() || h > 23 || m > 59 || s > 59)
        return false;
    seconds = static_cast<int>(h * 3600 + m * 60 + s);
    return true;
}

// Starts from a copy of now, so a format that shows the date or zone still finds them; only the
// clock fields are replaced. 3725 seconds become 1 hour, 2 minutes and 5 seconds.
std::string FormatTime(const std::tm& now, int secondsOfDay, std::string_view format)
{
    std::tm tm = now;
    tm.tm_hour = secondsOfDay / 3600;
    tm.tm_min = secondsOfDay / 60 % 60;
    tm.tm_sec = secondsOfDay % 60;
    return Strftime(format, tm);
}

// Expects four parameters: date, days, months and years, applied in that order. The order affects
// the result, because days are counted on the calendar before the month moves.
bool DateAdd(const std::vector<std::string>& params, std::string_view format, long long currentYear,
             std::string& result, std::string& error)
{
    TCivilDate date;
    if (!ParseDate(params[0], format, currentYear, date)) {
        error = "IDT_CALC_NODATE/" + params[0];
        return false;
    }
    long long days = 0;
    if (!ParamToWhole(params[1], days, error))
        return false;
    const long long oldYear = date.year;
    const int oldMonth = date.month;
    const int oldDay = date.day;
    date = CivilFromDays(DaysFromCivil(oldYear, oldMonth, oldDay) + days);
    int months = 0;
    if (!StrToInt(params[2], months, error))
        return false;
    // The month moves by whole years and months; the day stays.
    const long long monthIndex = date.year * 12 + (date.month - 1) + months;
    // Rounds down for negative indexes, so the month stays within 1 to 12. November 2024 plus 3
    // months is index 24301, which gives the year 2025 and the remainder 1, February.
    const long long yearOfMonth = (monthIndex >= 0 ? monthIndex : monthIndex - 11) / 12;
    date.month = static_cast<int>(monthIndex - yearOfMonth * 12) + 1;
    long double years = 0;
    if (!String2Ld(params[3], years, error))
        return false;
    // The fraction is cut off after the addition, not before: 2024 and -0.5 give 2023.5 and so
    // 2023.
    const long double newYear = std::trunc(static_cast<long double>(yearOfMonth) + years);
    // Written as a negation so that NaN is refused too, and tested before the cast to long long.
    // The day is not moved to fit: 31 January plus one month is an error, not the end of February.
    if (!(newYear >= 1 && newYear <= 9999) || date.day > DaysInMonth(static_cast<long long>(newYear), date.month)) {
        error = "IDT_CALC_DATEINVALID/" + params[0];
        return false;
    }
    date.year = static_cast<long long>(newYear);
    result = FormatDate(date, format);
    return true;
}

bool TimeAdd(const std::string& offset, const std::tm& now, std::string_view format, std::string& result,
             std::string& error)
{
    int seconds = 0;
    if (!ParseTimeOffset(offset, seconds)) {
        error = "IDT_CALC_NOTIME/" + offset;
        return false;
    }
    // Wraps past midnight without touching the date: 23:30 is 84600 seconds, one hour more is
    // 88200, and the remainder 1800 is 00:30.
    result = FormatTime(now, (SecondsOfDay(now) + seconds) % 86400, format);
    return true;
}

bool TCalcDateNow::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    // One reading of the clock supplies year, month and day, so the parts cannot come from two
    // different days around midnight.
    const std::tm now = Now();
    result = FormatDate({CurrentYear(now), now.tm_mon + 1, now.tm_mday}, ShortDateFormat());
    return true;
}

bool TCalcDayNow::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    result = std::to_string(Now().tm_mday);
    return true;
}

bool TCalcMonthNow::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    result = std::to_string(Now().tm_mon + 1);
    return true;
}

bool TCalcYearNow::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    result = std::to_string(CurrentYear(Now()));
    return true;
}

bool TCalcWeekDay::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    // Counts from 0 for Sunday to 6 for Saturday, whatever the locale's first weekday.
    result = std::to_string(Now().tm_wday);
    return true;
}

// The same format serves for reading the parameter and writing the result, so the text in
// params[0] must follow the short date format of the current locale.
bool TCalcDateAdd::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    return BeginCalculate(params.size(), kClassName, result, error) &&
           DateAdd(params, ShortDateFormat(), CurrentYear(Now()), result, error);
}

bool TCalcTimeNow::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    // Read once, so that the seconds of the day and the other fields of now belong to the same
    // moment.
    const std::tm now = Now();
    result = FormatTime(now, SecondsOfDay(now), LongTimeFormat());
    return true;
}

bool TCalcTimeAdd::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    // The "." separator applies to this call only; nothing process-wide changes.
    return BeginCalculate(params.size(), kClassName, result, error) &&
           TimeAdd(params[0], Now(), DotTimeFormat(LongTimeFormat()), result, error);
}

}  // namespace quorbex
