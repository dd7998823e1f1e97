#include "core/Units.h"

#include "platform/FileUtil.h"

#include <QStringList>

#include <cmath>

namespace {

template <class Real>
int ClampTruncate(Real value)
{
    if (!std::isfinite(value))
        return 0;
    if (value >= kMaxUnitCoordinate)
        return kMaxUnitCoordinate;
    if (value <= -kMaxUnitCoordinate)
        return -kMaxUnitCoordinate;
    return int(value);
}

}  // namespace

int TruncToCoordinate(long double value) { return ClampTruncate(value); }
int TruncToCoordinate(double value) { return ClampTruncate(value); }

int MmToDesignPixels(double mm, double zoom, int scroll)
{
    const double scaled = mm * zoom;  // every intermediate is a double (SSE arithmetic)
    const double pixels = scaled * 10.0;
    return TruncToCoordinate(pixels - double(scroll));
}

namespace {

// A computed length: one that is not finite (a zoom or resolution of 0, a damaged
// file's value) is 0, so that no caller goes on with it.
double FiniteOrZero(long double value) { return std::isfinite(value) ? double(value) : 0.0; }

}  // namespace

double DesignPixelsToMm(int pixel, double zoom, int scroll)
{
    return FiniteOrZero((double(pixel) + scroll) / zoom * 0.1);
}

int MmToDots(double mm, int dpi)
{
    // The factor is a double; the product is formed in extended precision before it
    // is truncated, which is why 25.4 mm at 203 dpi gives 202 dots.
    const double factor = dpi / 25.4;
    const long double product = (long double)mm * (long double)factor;
    return TruncToCoordinate(product);
}

double ConvertDotsToMm(int dots, int dpi)
{
    const long double factor = (long double)dpi / 25.4L;
    return FiniteOrZero((long double)dots / factor);
}

double DotsToMm(int dots, int dpi) { return FiniteOrZero(25.4L / dpi * dots); }

double MmToInch(double mm) { return RoundDecimals(mm / 25.4, 3); }

double RoundDecimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return 0.0;
    const long double a = std::fabs((long double)value);
    const long double scale = std::pow(10.0L, decimals);
    long double d = a * scale + 0.5L;
    // From 2^63 on, every long double is a whole number: nothing is left to round (and
    // the digit count below would leave the int range for an infinite product).
    if (!std::isfinite(d) || d >= 0x1p63L || scale == 0.0L)
        return value;
    const int k = int(std::floor(std::log10(d)));
    // One unit in the sixteenth significant digit, so that 2.675 (held as 2.67499..) rounds up.
    d = d + std::pow(10.0L, k - 15);
    const long double r = std::floor(d) / scale;
    return double(value >= 0 ? r : -r);
}

int ResolutionIndexToDpi(std::uint8_t code)
{
    switch (code) {
    case 0: return 150;
    case 1: return 203;
    case 3: return 600;
    default: return 300;
    }
}

std::uint8_t DpiToResolutionIndex(int dpi)
{
    if (dpi >= 140 && dpi <= 160)
        return 0;
    if (dpi >= 190 && dpi <= 210)
        return 1;
    if (dpi >= 280 && dpi <= 320)
        return 2;
    if (dpi >= 580 && dpi <= 620)
        return 3;
    return 2;
}

void NormalizeRect(TRect& rect)
{
    if (rect.right < rect.left)
        std::swap(rect.left, rect.right);
    if (rect.bottom < rect.top)
        std::swap(rect.top, rect.bottom);
}

void NormalizePoints(TPoint& a, TPoint& b)
{
    if (b.x < a.x)
        std::swap(a.x, b.x);
    if (b.y < a.y)
        std::swap(a.y, b.y);
}

void UniteRect(TRect& target, TRect other)
{
    NormalizeRect(target);
    NormalizeRect(other);
    if (target.IsZero()) {
        target = other;
        return;
    }
    target.left = std::min(target.left, other.left);
    target.top = std::min(target.top, other.top);
    target.right = std::max(target.right, other.right);
    target.bottom = std::max(target.bottom, other.bottom);
}

void InflateRectClipped(TRect& rect, int n)
{
    rect.left = std::max(0, rect.left - n);
    rect.top = std::max(0, rect.top - n);
    rect.right += n;
    rect.bottom += n;
}

bool PointInRect(const TRect& rect, const TPoint& p)
{
    return rect.left <= p.x && p.x <= rect.right && rect.top <= p.y && p.y <= rect.bottom;
}

bool PointInPolygon(int count, const TPoint* points, int x, int y)
{
    bool inside = false;
    if (count <= 0 || !points)
        return false;
    int j = count - 1;
    for (int i = 0; i < count; ++i) {
        const TPoint& pi = points[i];
        const TPoint& pj = points[j];
        if ((pi.y <= y && y < pj.y) || (pj.y <= y && y < pi.y)) {
            // In 128 bits: the product of two coordinate differences overflows 32 and even
            // 64 bits far from the label.
            const __int128 c = pi.x + __int128(static_cast<long long>(pj.x) - pi.x) *
                                          (static_cast<long long>(y) - pi.y) /
                                          (static_cast<long long>(pj.y) - pi.y);
            if (x < c)
                inside = !inside;
        }
        j = i;
    }
    return inside;
}

QStringList ListTokens(const QString& list) { return list.split(QLatin1Char(';'), Qt::SkipEmptyParts); }

int FindListItem(const QString& list, const QString& item)
{
    const QStringList tokens = ListTokens(list);
    for (int i = 0; i < tokens.size(); ++i)
        if (tokens[i] == item)
            return i;
    return -1;
}

QString GetListItem(const QString& list, int n)
{
    const QStringList tokens = ListTokens(list);
    return n >= 0 && n < tokens.size() ? tokens[n] : QString();
}

double EffectiveBarRatio(unsigned width, double ratio)
{
    struct Step {
        double threshold;
        double value;
    };
    static const std::vector<Step> rows[10] = {
        {{3.0, 3.0}},
        {{2.5, 2.5}, {3.0, 3.0}},
        {{2.3, 2.3}, {2.7, 2.6}, {3.0, 3.0}},
        {{2.3, 2.25}, {2.5, 2.5}, {2.8, 2.75}, {3.0, 3.0}},
        {{2.2, 2.2}, {2.4, 2.4}, {2.6, 2.6}, {2.8, 2.8}, {3.0, 3.0}},
        {{2.2, 2.16}, {2.4, 2.3}, {2.5, 2.5}, {2.7, 2.6}, {2.9, 2.8}, {3.0, 3.0}},
        {{2.2, 2.1}, {2.3, 2.28}, {2.5, 2.4}, {2.6, 2.57}, {2.8, 2.7}, {2.9, 2.85}, {3.0, 3.0}},
        {{2.2, 2.12}, {2.3, 2.25}, {2.4, 2.37}, {2.5, 2.5}, {2.7, 2.65}, {2.8, 2.75}, {2.9, 2.87}, {3.0, 3.0}},
        {{2.2, 2.1}, {2.3, 2.2}, {2.4, 2.3}, {2.5, 2.4}, {2.6, 2.5}, {2.7, 2.6}, {2.8, 2.7}, {2.9, 2.8}, {3.0, 3.0}},
        {{2.1, 2.1}, {2.2, 2.2}, {2.3, 2.3}, {2.4, 2.4}, {2.5, 2.5}, {2.6, 2.6}, {2.7, 2.7}, {2.8, 2.8}, {2.9, 2.9}, {3.0, 3.0}},
    };
    if (width == 0 || width > 10)
        return 2.0;
    double result = 2.0;
    for (const Step& s : rows[width - 1])
        if (ratio >= s.threshold)
            result = s.value;
    return result;
}

static bool HasDriveLetter(const QString& p)
{
    return p.size() >= 2 && p[1] == QLatin1Char(':') && p[0].isLetter();
}

// The folder with "/" separators and no trailing "/" (the root stays "/").
static QString StoredFolder(const QString& folder)
{
    QString f = tvfile::NormalizeStoredPath(folder);
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return f;
}

QString ExpandRelativePath(const QString& path, const QString& folder)
{
    if (path.isEmpty())
        return QString();
    const QString p = tvfile::NormalizeStoredPath(path);
    if (p.startsWith(QLatin1Char('/')) || HasDriveLetter(p))
        return p;
    const QString f = StoredFolder(folder);
    if (f == QLatin1String("/"))
        return f + p;
    return f + QLatin1Char('/') + p;
}

QString MakeRelativePath(const QString& path, const QString& folder)
{
    const QString p = tvfile::NormalizeStoredPath(path);
    const QString f = StoredFolder(folder);
    if (f.isEmpty() || p.size() < f.size() || !p.startsWith(f, Qt::CaseSensitive))
        return path;
    // Only a whole folder name counts: "/pics2/a.png" does not lie inside "/pics".
    if (p.size() > f.size() && p[f.size()] != QLatin1Char('/') && !f.endsWith(QLatin1Char('/')))
        return path;
    QString rest = p.mid(f.size());
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    return rest;
}

int CountTextLines(const QString& text) { return 1 + int(text.count(QLatin1Char('\n'))); }

QStringList GetTextLines(const QString& text)
{
    // Line n of GetTextLine is the text between the (n-1)th and the nth line break, CR LF
    // counting as one; the count follows CountTextLines, which counts line feeds only.
    const int count = CountTextLines(text);
    QStringList lines;
    lines.reserve(count);
    const qsizetype len = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < len && lines.size() < count; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < len && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (lines.size() < count)
        lines.append(text.mid(start));
    while (lines.size() < count)
        lines.append(QString());
    return lines;
}

QString GetTextLine(const QString& text, int n)
{
    if (n < 1)
        return QString();
    int line = 1;
    int start = 0;
    const int len = int(text.size());
    for (int i = 0; i <= len; ++i) {
        const bool end = i == len;
        const QChar c = end ? QChar() : text[i];
        if (end || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (end && start == len && line > 1)
                return QString();  // a final line break does not open another line
            if (line == n)
                return text.mid(start, i - start);
            if (!end && c == QLatin1Char('\r') && i + 1 < len && text[i + 1] == QLatin1Char('\n'))
                ++i;
            ++line;
            start = i + 1;
            if (end)
                break;
        }
    }
    return QString();
}
