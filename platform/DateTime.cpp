/*
 * Converts between calendar dates or clock times and a floating-point day count, whose whole part
 * counts days from 30 December 1899 and whose fraction is the time of day. The encoders check
 * their fields and then compute; the throwing ones wrap the Try ones. The QDateTime conversions go
 * through the same epoch and milliseconds-per-day constants, so both must stay in step across all
 * of them. Separately, a display pattern is translated into QDateTime's format syntax in one
 * left-to-right pass. Nothing here keeps state between calls.
 */
#include "platform/DateTime.h"

#include "platform/Types.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr qint64 kEpochJulianDay = 2415019;  // 30 December 1899
constexpr double kMsPerDay = 86400000.0;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m)
{
    // Indexed by m - 1, so the month must already be known to lie in 1 to 12.
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}
}  // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    // The month range is tested before DaysInMonth runs, since short-circuiting is what keeps its
    // table index in bounds. On failure result is left untouched.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    // 1 January 1900 has Julian day 2415021 and so gives 2.
    result = double(QDate(year, month, day).toJulianDay() - kEpochJulianDay);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    // The accepted ranges keep the result at or above 0 and below 1; 18:00 gives 64800000 /
    // 86400000 = 0.75.
    result = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime r = 0;
    if (!TryEncodeDate(year, month, day, r))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return r;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    TDateTime r = 0;
    if (!TryEncodeTime(hour, minute, second, msec, r))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return r;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    // Negative values count days before the epoch with a positive time fraction.
    const qint64 days = qint64(std::trunc(value));
    const QDate d = QDate::fromJulianDay(days + kEpochJulianDay);
    year = d.year();
    month = d.month();
    day = d.day();
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec)
{
    // The sign is dropped to match DecodeDate's truncation: -1.25 is day -1, 29 December 1899, at
    // 0.25, or 06:00.
    double frac = std::fabs(value - std::trunc(value));
    qint64 ms = qint64(std::llround(frac * kMsPerDay));
    // Rounding can reach a full day, but the date is decoded separately and cannot take a carry,
    // so the time stops at 23:59:59.999.
    if (ms >= qint64(kMsPerDay))
        ms = qint64(kMsPerDay) - 1;
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

TDateTime QDateTimeToDateTime(const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    return double(d.toJulianDay() - kEpochJulianDay) + t.msecsSinceStartOfDay() / kMsPerDay;
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    int y, m, d, h, n, s, ms;
    DecodeDate(value, y, m, d);
    DecodeTime(value, h, n, s, ms);
    return QDateTime(QDate(y, m, d), QTime(h, n, s, ms));
}

TDateTime Now() { return QDateTimeToDateTime(QDateTime::currentDateTime()); }

namespace {

// Appends literal text to a QDateTime pattern: runs of letters and quotes go inside
// quotes (a quote doubled), other characters stand as they are.
void AppendLiteral(QString& out, const QString& text)
{
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty())
            out += QLatin1Char('\'') + run + QLatin1Char('\'');
        run.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('\'')) {
            run += QStringLiteral("''");
        } else if (c.isLetter()) {
            run += c;
        } else {
            flush();
            out += c;
        }
    }
    flush();
}

}  // namespace

QString DateTimePatternToQt(const QString& pattern)
{
    const QString lower = pattern.toLower();
    // Looked up ahead of the pass because the marker usually follows the hour it affects: "h:nn
    // am/pm" needs h, "h:nn" needs H.
    const bool twelveHour = lower.contains(QStringLiteral("am/pm")) || lower.contains(QStringLiteral("a/p"));
    QString out;
    // Tells minutes from months for the letter m. Separators and quoted text leave it set, so
    // "dd/mm hh:mm" becomes "dd/MM HH:mm".
    bool afterHour = false;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = lower[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = pattern.indexOf(pattern[i], i + 1);
            // An unclosed quote takes the rest of the pattern as literal text.
            const qsizetype stop = end < 0 ? pattern.size() : end;
            AppendLiteral(out, pattern.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        // Tested before runs are counted, as a lone 'a' would otherwise fall to the default case
        // and be quoted as literal text.
        if (lower.mid(i, 5) == QStringLiteral("am/pm")) {
            out += QStringLiteral("AP");
            i += 5;
            continue;
        }
        if (lower.mid(i, 3) == QStringLiteral("a/p")) {
            out += QStringLiteral("ap");
            i += 3;
            continue;
        }
        qsizetype n = 1;
        while (i + n < pattern.size() && lower[i + n] == c)
            ++n;
        const char letter = c.toLatin1();
        switch (letter) {
        case 'd':
            out += QString(int(std::min<qsizetype>(n, 4)), QLatin1Char('d'));
            afterHour = false;
            break;
        case 'm':
            if (afterHour)
                out += n == 1 ? QStringLiteral("m") : QStringLiteral("mm");
            else
                out += QString(int(std::min<qsizetype>(n, 4)), QLatin1Char('M'));
            // Only the first m run after an hour means minutes; a later one is a month again.
            afterHour = false;
            break;
        case 'n':
            out += n == 1 ? QStringLiteral("m") : QStringLiteral("mm");
            afterHour = false;
            break;
        case 'y':
            out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            afterHour = false;
            break;
        case 'h':
            out += QString(n == 1 ? 1 : 2, QLatin1Char(twelveHour ? 'h' : 'H'));
            afterHour = true;
            break;
        case 's':
            out += n == 1 ? QStringLiteral("s") : QStringLiteral("ss");
            afterHour = false;
            break;
        case 'z':
            out += n < 3 ? QStringLiteral("z") : QStringLiteral("zzz");
            afterHour = false;
            break;
        default:
            // Copied from pattern, not lower, so literal letters keep their case.
            AppendLiteral(out, pattern.mid(i, n));
            break;
        }
        i += n;
    }
    return out;
}
