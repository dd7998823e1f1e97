/*
 * Turns numbers, flags, dates and strings into the text kept in files, and reads them back. The
 * writers and readers are pairs that must change together: DoubleToText with TextToDouble,
 * EscapeText with UnescapeText, DateTimeToText with TextToDateTime. The readers report no errors;
 * unreadable input gives 0, the caller's default or the text unchanged. TextToDoubleAsWritten is
 * the exception that lets an infinite or NaN value through.
 */
#include "core/ValueText.h"

#include "platform/Types.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include <locale.h>

QString DoubleToText(double value)
{
    if (!std::isfinite(value))
        value = 0.0;  // nothing sensible can be stored for these; keep the file readable
    // Rounding down keeps the fraction non-negative for negative values too: -1.25 splits into -2
    // and 0.75 and is written "-2.750". TextToDouble adds the two parts again, -2 + 0.75 = -1.25.
    double f = std::floor(value);
    // Thousandths of the non-negative fraction. The product is first rounded to
    // 1/1000 of a thousandth, so that values held in binary just below a thousandth
    // (25.4 = 25.39999..) keep it, and only then truncated, so 3.14159 stays 3.141.
    const double frac = (value - f) * 1000.0;
    long long t = (long long)std::trunc(std::nearbyint(frac * 1000.0) / 1000.0);
    // Rounding can fill up the thousandths: 2.9999999 gives t = 1000, which carries over to
    // "3.000".
    if (t >= 1000) {
        f += 1.0;
        t -= 1000;
    }
    if (t < 0)
        t = 0;
    char buf[400];
    char* p = buf;
    // Below this bound the cast to long long is defined. The largest double has 309 digits, which
    // fits the 360 characters of the other branch and leaves room for the decimals.
    if (std::fabs(f) < 9.0e18) {
        long long whole = (long long)f;
        if (whole == 0 && std::signbit(f))
            whole = 0;  // never "-0"
        p = std::to_chars(buf, buf + 32, whole).ptr;
    } else {
        p += std::snprintf(buf, 360, "%.0f", f);
    }
    *p++ = '.';
    *p++ = char('0' + t / 100);
    *p++ = char('0' + t / 10 % 10);
    *p++ = char('0' + t % 10);
    return QString::fromLatin1(buf, int(p - buf));
}

QString BoolToText(bool value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

QString IntToText(int value) { return QString::number(value); }

QString DateTimeToText(TDateTime value)
{
    int y, m, d, h, n, s, ms;
    DecodeDate(value, y, m, d);
    DecodeTime(value, h, n, s, ms);
    // The padding keeps the fields at the fixed positions from which TextToDateTime reads them.
    // Milliseconds are dropped.
    return QString::asprintf("%02d.%02d.%04d %02d:%02d:%02d", d, m, y, h, n, s);
}

bool NeedsEscape(const QString& text)
{
    // The backslash needs escaping too: a plain "\41" in a text would otherwise be read back as
    // "A".
    for (const QChar c : text)
        if (c.unicode() < 32 || c == QLatin1Char('\\'))
            return true;
    return false;
}

QString EscapeText(const QString& text)
{
    if (!NeedsEscape(text))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c.unicode() < 32 || c == QLatin1Char('\\')) {
            static const char hex[] = "0123456789abcdef";
            out += QLatin1Char('\\');
            // A line feed (10) becomes "\0a" and a backslash (92) "\5c"; no code that gets here
            // exceeds 92, so the upper digit stays inside the table.
            out += QLatin1Char(hex[c.unicode() >> 4]);
            out += QLatin1Char(hex[c.unicode() & 15]);
        } else {
            out += c;
        }
    }
    return out;
}

int HexDigitValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

int HexTextToInt(const QString& text)
{
    int value = 0;
    int factor = 1;
    for (int i = int(text.size()) - 1; i >= 0; --i) {
        const int d = HexDigitValue(text[i]);
        // A character that is no hexadecimal digit counts as 0 but keeps its place: "1g" gives 16.
        value += (d < 0 ? 0 : d) * factor;
        factor *= 16;
    }
    return value;
}

QString UnescapeText(const QString& text)
{
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString out;
    out.reserve(text.size());
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        // An escape is a backslash and two hexadecimal digits; anything else is kept
        // as it stands, so a hand-edited file loses nothing.
        if (c == QLatin1Char('\\') && i + 2 < n) {
            const int hi = HexDigitValue(text[i + 1]);
            const int lo = HexDigitValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // Accepts any two digits, also codes that EscapeText leaves alone, such as "\41".
                out += QChar(ushort(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Decimal number prefix as the C library reads it, but never "inf", "nan" or hex:
// label files are outside input and must not smuggle such values into geometry.
static double ParseDecimalPrefix(QStringView text)
{
    char buf[128];
    int n = 0;
    int i = 0;
    const int len = int(text.size());
    while (i < len && (text[i] == u' ' || (text[i].unicode() >= 9 && text[i].unicode() <= 13)))
        ++i;
    auto put = [&](char c) {
        if (n < int(sizeof buf) - 1)
            buf[n++] = c;
    };
    if (i < len && (text[i] == u'+' || text[i] == u'-')) {
        // The plus sign is skipped because from_chars accepts a leading minus but no plus.
        if (text[i] == u'-')
            put('-');
        ++i;
    }
    bool any = false;
    while (i < len && text[i] >= u'0' && text[i] <= u'9') {
        put(char(text[i++].unicode()));
        any = true;
    }
    if (i < len && text[i] == u'.') {
        put('.');
        ++i;
        while (i < len && text[i] >= u'0' && text[i] <= u'9') {
            put(char(text[i++].unicode()));
            any = true;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" are numbers, "-" and "." give
    // 0.
    if (!any)
        return 0.0;
    // The exponent is taken over only when a digit follows it, so "2em" reads as 2.
    if (i + 1 < len && (text[i] == u'e' || text[i] == u'E')) {
        int j = i + 1;
        if (j < len && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < len && text[j] >= u'0' && text[j] <= u'9') {
            put('e');
            if (text[i + 1] == u'-')
                put('-');
            while (j < len && text[j] >= u'0' && text[j] <= u'9')
                put(char(text[j++].unicode()));
        }
    }
    // put drops what no longer fits, so a full buffer may hold a number cut short, whose value
    // would be wrong.
    if (n >= int(sizeof buf) - 1)
        return 0.0;  // absurdly long numbers are not label values
    double v = 0.0;
    const auto result = std::from_chars(buf, buf + n, v);  // locale-independent
    // A value beyond the range of double, such as "1e999", is reported as an error here and gives
    // 0.
    if (result.ec != std::errc())
        return 0.0;
    return std::isfinite(v) ? v : 0.0;
}

double TextToDouble(const QString& text)
{
    if (text.isEmpty())
        return 0.0;
    const QStringView t = QStringView(text).trimmed();
    const int comma = int(t.indexOf(u','));
    const int point = int(t.indexOf(u'.'));
    int sep = -1;
    if (comma >= 0 && point >= 0)
        sep = std::max(comma, point);
    else
        sep = comma >= 0 ? comma : point;
    if (sep < 0)
        return ParseDecimalPrefix(t);
    // The parts are read separately and the fraction is always added: "2.75" is 2 + 75 / 10^2. The
    // fraction of a negative number therefore counts upwards, as DoubleToText writes it.
    const QStringView intText = t.left(sep);
    const QStringView fracText = t.mid(sep + 1);
    if (fracText.isEmpty())
        return ParseDecimalPrefix(intText);
    // Each part is finite, their sum need not be ("1.7976931348623157e308,1e308"); a
    // value that is not finite reads as 0, as DoubleToText writes one.
    const double value =
        ParseDecimalPrefix(intText) + ParseDecimalPrefix(fracText) / std::pow(10.0, double(fracText.size()));
    return std::isfinite(value) ? value : 0.0;
}

double TextToDoubleAsWritten(const QString& text)
{
    const double value = TextToDouble(text);
    // Any other value is final; a 0 may be a real zero or stand for something unreadable.
    if (value != 0.0)
        return value;
    // TextToDouble reads what is not finite as 0: the C library tells those apart (in
    // the "C" locale, whatever the process's).
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (!cLocale)
        return value;
    const QByteArray latin = QStringView(text).trimmed().toLatin1();
    char* end = nullptr;
    const double raw = strtod_l(latin.constData(), &end, cLocale);
    // For "1e999" strtod_l gives infinity, which is returned; a finite result, as for "0", leaves
    // the 0 of TextToDouble.
    return std::isfinite(raw) ? value : raw;
}

bool TextToBool(const QString& text, bool def)
{
    // Case does not matter, but blanks do: " TRUE" gives the default.
    const QString u = text.toUpper();
    if (u == QLatin1String("TRUE"))
        return true;
    if (u == QLatin1String("FALSE"))
        return false;
    return def;
}

int TextToInt(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    bool any = false;
    for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        any = true;
        // Once past INT_MAX further digits are skipped, so value stays below 10 * 2^31 and cannot
        // overflow. "99999999999" stops at 9999999999 and is clamped to 2147483647.
        if (value <= INT_MAX)
            value = value * 10 + (text[i].unicode() - '0');
    }
    if (!any)
        return 0;
    if (negative)
        value = -value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

static int FixedInt(const QString& text, int from, int count)
{
    // Positions count from 1. A field beyond the end of the text is empty and reads as 0.
    return TextToInt(text.mid(from - 1, count));
}

TDateTime TextToDate(const QString& text)
{
    // Fields are taken by position in "DD.MM.YYYY"; the characters between them are not checked.
    const int day = FixedInt(text, 1, 2);
    const int month = FixedInt(text, 4, 2);
    const int year = FixedInt(text, 7, 4);
    return EncodeDate(year, month, day);
}

TDateTime TextToDateTime(const QString& text)
{
    const TDateTime date = TextToDate(text);
    // A text that holds just a date gives 0 for hour, minute and second.
    const TDateTime time = EncodeTime(FixedInt(text, 12, 2), FixedInt(text, 15, 2), FixedInt(text, 18, 2), 0);
    return date + time;
}
