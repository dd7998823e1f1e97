#include "platform/Canvas.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

namespace {

// Figures may lie anywhere in the 32-bit coordinate space, and pens may be as wide as
// an int allows: edges, spans and pen reaches are reckoned in 64 bits, and every loop
// runs over the rows and columns that lie inside the bitmap, never over the figure's
// whole extent.
using i64 = long long;

// A computed coordinate as a 64-bit pixel coordinate. Beyond any bitmap only the side
// counts, so far values are clamped (NaN counts as 0) rather than overflowing.
i64 ToPixel64(double v)
{
    constexpr double kFar = 4.0e15;
    if (!(v == v))
        return 0;
    return i64(std::clamp(v, -kFar, kFar));
}

int ClampToInt(i64 v)
{
    return int(std::clamp<i64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// ---------------------------------------------------------------------------------
// Colours and raster operations

constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;

std::uint32_t ToRgb24(TColor c)
{
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

std::uint32_t Rop2(TPenMode mode, std::uint32_t p, std::uint32_t d)
{
    switch (mode) {
    case pmBlack: return 0;
    case pmWhite: return kRgbMask;
    case pmNop: return d;
    case pmNot: return ~d;
    case pmCopy: return p;
    case pmNotCopy: return ~p;
    case pmMergePenNot: return p | ~d;
    case pmMaskPenNot: return p & ~d;
    case pmMergeNotPen: return ~p | d;
    case pmMaskNotPen: return ~p & d;
    case pmMerge: return p | d;
    case pmNotMerge: return ~(p | d);
    case pmMask: return p & d;
    case pmNotMask: return ~(p & d);
    case pmXor: return p ^ d;
    case pmNotXor: return ~(p ^ d);
    }
    return d;
}

// A ternary raster operation: bit k of the code's index byte gives the result for
// P = bit 2, S = bit 1, D = bit 0 of k.
std::uint32_t Rop3(TCopyMode code, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    switch (code) {
    case cmSrcCopy: return s;
    case cmSrcAnd: return s & d;
    case cmSrcPaint: return s | d;
    case cmSrcInvert: return s ^ d;
    case cmNotSrcCopy: return ~s;
    case cmBlackness: return 0;
    case cmWhiteness: return kRgbMask;
    default: break;
    }
    const unsigned index = (code >> 16) & 0xFFu;
    std::uint32_t r = 0;
    for (unsigned k = 0; k < 8; ++k)
        if (index & (1u << k))
            r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    return r;
}

// 0 or 0xFFFFFF: a colour as a 1-bit bitmap holds it (the channel sum NearestIsWhite
// tests does not depend on the byte order).
std::uint32_t Nearest24(std::uint32_t rgb24)
{
    return NearestIsWhite(rgb24) ? kRgbMask : 0u;
}

// Replaces pixel x of a scan line by combine(d), d being the pixel's 24-bit colour; on a
// 1-bit line bit 0 of the result gives the new bit.
template <class Combine>
void CombinePixel(uchar* line, int x, bool mono, Combine&& combine)
{
    if (mono) {
        const uchar bit = uchar(0x80u >> (x & 7));
        const std::uint32_t d = (line[x >> 3] & bit) ? kRgbMask : 0u;
        if (combine(d) & 1u)
            line[x >> 3] |= bit;
        else
            line[x >> 3] &= uchar(~bit);
    } else {
        QRgb& px = reinterpret_cast<QRgb*>(line)[x];
        px = 0xFF000000u | (combine(px & kRgbMask) & kRgbMask);
    }
}

// ---------------------------------------------------------------------------------
// Coverage mask: what a figure paints, before the raster operation is applied once
// per pixel.

enum : std::uint8_t { kNone = 0, kBrush = 1, kGap = 2, kPen = 3 };

class Coverage {
public:
    // bounds: the figure's pixels (right and bottom exclusive); clipped to the bitmap.
    Coverage(const TBitmap& bmp, i64 left, i64 top, i64 right, i64 bottom)
    {
        x0 = int(std::clamp<i64>(left, 0, bmp.Width()));
        y0 = int(std::clamp<i64>(top, 0, bmp.Height()));
        x1 = int(std::clamp<i64>(right, 0, bmp.Width()));
        y1 = int(std::clamp<i64>(bottom, 0, bmp.Height()));
        if (x1 <= x0 || y1 <= y0) {
            x1 = x0;
            y1 = y0;
        }
        w = x1 - x0;
        m.assign(size_t(w) * size_t(y1 - y0), kNone);
    }
    bool Empty() const { return m.empty(); }
    void Mark(i64 x, i64 y, std::uint8_t k)
    {
        if (x < x0 || x >= x1 || y < y0 || y >= y1)
            return;
        std::uint8_t& v = m[size_t(y - y0) * size_t(w) + size_t(x - x0)];
        if (k > v)
            v = k;
    }
    // Inclusive span xa..xb of row y.
    void MarkSpan(i64 y, i64 xa, i64 xb, std::uint8_t k)
    {
        if (y < y0 || y >= y1)
            return;
        const int a = int(std::max<i64>(xa, x0));
        const int b = int(std::min<i64>(xb, x1 - 1));
        std::uint8_t* row = &m[size_t(y - y0) * size_t(w)];
        for (int x = a; x <= b; ++x)
            if (k > row[x - x0])
                row[x - x0] = k;
    }
    std::uint8_t At(int x, int y) const { return m[size_t(y - y0) * size_t(w) + size_t(x - x0)]; }
    const std::uint8_t* Row(int y) const { return &m[size_t(y - y0) * size_t(w)]; }

    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, w = 0;
    std::vector<std::uint8_t> m;
};

// Applies one raster operation per covered pixel: kPen pixels combine the pen colour,
// kBrush and kGap pixels the brush colour.
void ApplyCoverage(TBitmap& bmp, const Coverage& cov, TColor penColor, TColor brushColor, TPenMode mode,
                   QImage& image)
{
    if (cov.Empty())
        return;
    const bool mono = bmp.PixelFormat() == pf1bit;
    std::uint32_t pen = ToRgb24(penColor);
    std::uint32_t brush = ToRgb24(brushColor);
    if (mono) {
        pen = Nearest24(pen);
        brush = Nearest24(brush);
    }
    for (int y = cov.y0; y < cov.y1; ++y) {
        uchar* line = nullptr;
        const std::uint8_t* row = cov.Row(y);
        for (int i = 0; i < cov.w; ++i) {
            // Outlines cover little of their box: uncovered runs are skipped eight at a time.
            if (row[i] == kNone) {
                std::uint64_t eight = 0;
                if ((i & 7) == 0 && i + 8 <= cov.w && (std::memcpy(&eight, row + i, 8), eight == 0))
                    i += 7;
                continue;
            }
            if (!line)
                line = image.scanLine(y);
            const std::uint32_t p = row[i] == kPen ? pen : brush;
            CombinePixel(line, cov.x0 + i, mono, [&](std::uint32_t d) { return Rop2(mode, p, d); });
        }
    }
}

// ---------------------------------------------------------------------------------
// Pen patterns

class Dasher {
public:
    Dasher(TPenStyle style, int index = 0, int left = 0)
    {
        static const int dot[] = {3, 3};
        static const int dash[] = {18, 6};
        static const int dashDot[] = {9, 6, 3, 6};
        static const int dashDotDot[] = {9, 3, 3, 3, 3, 3};
        switch (style) {
        case psDot: m_seg = dot; m_n = 2; break;
        case psDash: m_seg = dash; m_n = 2; break;
        case psDashDot: m_seg = dashDot; m_n = 4; break;
        case psDashDotDot: m_seg = dashDotDot; m_n = 6; break;
        default: break;
        }
        if (m_seg) {
            if (index < 0 || index >= m_n || left <= 0 || left > m_seg[index]) {
                index = 0;
                left = m_seg[0];
            }
            m_index = index;
            m_left = left;
        }
    }
    // Whether the next pixel along the outline is painted.
    bool Next()
    {
        if (!m_seg)
            return true;
        const bool on = (m_index % 2) == 0;
        if (--m_left <= 0) {
            m_index = (m_index + 1) % m_n;
            m_left = m_seg[m_index];
        }
        return on;
    }
    // Moves the pattern on by n pixels, as n calls of Next would.
    void Advance(i64 n)
    {
        if (!m_seg || n <= 0)
            return;
        int period = 0;
        int offset = 0;
        for (int i = 0; i < m_n; ++i) {
            if (i < m_index)
                offset += m_seg[i];
            period += m_seg[i];
        }
        offset += m_seg[m_index] - m_left;
        offset = int((offset + n % period) % period);
        int i = 0;
        while (offset >= m_seg[i])
            offset -= m_seg[i++];
        m_index = i;
        m_left = m_seg[i] - offset;
    }
    int Index() const { return m_index; }
    int Left() const { return m_left; }

private:
    const int* m_seg = nullptr;
    int m_n = 0;
    int m_index = 0;
    int m_left = 0;
};

struct PenInfo {
    bool draws = false;     // the pen paints something
    bool wide = false;      // width above 1: solid, centred on the outline
    bool inside = false;    // psInsideFrame
    int width = 1;
    TPenStyle style = psSolid;
    bool opaque = false;    // gaps of a pattern take the brush colour
};

PenInfo GetPenInfo(const TPen& pen, const TBrush& brush)
{
    PenInfo info;
    info.draws = pen.Style != psClear;
    info.width = std::max(1, pen.Width);
    info.wide = info.width > 1;
    info.inside = pen.Style == psInsideFrame;
    info.style = info.wide ? psSolid : pen.Style;
    info.opaque = brush.Style == bsSolid;
    return info;
}

void MarkStyled(Coverage& cov, i64 x, i64 y, Dasher& dasher, bool opaque)
{
    if (dasher.Next())
        cov.Mark(x, y, kPen);
    else if (opaque)
        cov.Mark(x, y, kGap);
}

// ---------------------------------------------------------------------------------
// Lines

// The pixels the pen can reach around the points.
void PointBounds(const TPoint* points, int count, const PenInfo& pen, i64& l, i64& t, i64& r, i64& b)
{
    const i64 margin = pen.wide ? pen.width / 2 + 2 : 0;
    l = r = points[0].x;
    t = b = points[0].y;
    for (int i = 1; i < count; ++i) {
        l = std::min<i64>(l, points[i].x);
        r = std::max<i64>(r, points[i].x);
        t = std::min<i64>(t, points[i].y);
        b = std::max<i64>(b, points[i].y);
    }
    l -= margin;
    t -= margin;
    r += margin + 1;
    b += margin + 1;
}

// Division rounding towards plus infinity (b > 0).
__int128 CeilDiv(__int128 a, __int128 b)
{
    __int128 q = a / b;
    if (a % b != 0 && a > 0)
        ++q;
    return q;
}

// Visits, in order, the pixels of the line from (x1, y1) towards (x2, y2), the end pixel
// excluded, that lie in the columns cx0..cx1-1 and the rows cy0..cy1-1, as
// visit(step, x, y) with the pixel's step number along the whole line. The steps before
// and after the visible part are passed over arithmetically, so the work follows the
// visible part and not the line's length; the pixels are those of the whole line.
// Gives the number of steps of the whole line.
template <class F>
i64 WalkLine(int x1, int y1, int x2, int y2, int cx0, int cy0, int cx1, int cy1, F&& visit)
{
    const i64 dx = std::llabs(i64(x2) - x1);
    const i64 dy = std::llabs(i64(y2) - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    // One pixel per step along the major axis a; the minor axis b follows the error term.
    const bool xMajor = dx >= dy;
    const i64 da = xMajor ? dx : dy;
    const i64 db = xMajor ? dy : dx;
    const i64 a1 = xMajor ? x1 : y1;
    const i64 b1 = xMajor ? y1 : x1;
    const int sa = xMajor ? sx : sy;
    const int sb = xMajor ? sy : sx;
    const i64 ca0 = xMajor ? cx0 : cy0, ca1 = xMajor ? cx1 : cy1;
    const i64 cb0 = xMajor ? cy0 : cx0, cb1 = xMajor ? cy1 : cx1;
    if (da == 0)
        return 0;
    // Before step i the minor axis has moved k(i) = ceil((2 db i - da) / (2 da)) pixels
    // and the error term is 2 db (i + 1) - da - 2 da k(i); k never decreases.
    auto k = [&](i64 i) { return i64(CeilDiv(__int128(2) * db * i - da, __int128(2) * da)); };
    // Steps whose major coordinate a1 + sa i is visible.
    i64 lo = 0, hi = da - 1;
    if (sa > 0) {
        lo = std::max(lo, ca0 - a1);
        hi = std::min(hi, ca1 - 1 - a1);
    } else {
        lo = std::max(lo, a1 - (ca1 - 1));
        hi = std::min(hi, a1 - ca0);
    }
    // Steps whose minor coordinate b1 + sb k(i) is visible: kLo <= k(i) <= kHi.
    const i64 kLo = sb > 0 ? cb0 - b1 : b1 - (cb1 - 1);
    const i64 kHi = sb > 0 ? cb1 - 1 - b1 : b1 - cb0;
    if (lo > hi || kLo > kHi || kHi < 0)
        return da;
    if (k(lo) < kLo) {
        i64 a = lo, b = hi + 1;  // the first step with k >= kLo
        while (a < b) {
            const i64 m = a + (b - a) / 2;
            if (k(m) >= kLo)
                b = m;
            else
                a = m + 1;
        }
        lo = a;
    }
    if (lo > hi || k(lo) > kHi)
        return da;
    if (k(hi) > kHi) {
        i64 a = lo, b = hi;  // the last step with k <= kHi
        while (a < b) {
            const i64 m = a + (b - a + 1) / 2;
            if (k(m) <= kHi)
                a = m;
            else
                b = m - 1;
        }
        hi = a;
    }
    const i64 kk = k(lo);
    i64 a = a1 + sa * lo;
    i64 b = b1 + sb * kk;
    i64 err = i64(__int128(2) * db * (lo + 1) - da - __int128(2) * da * kk);
    for (i64 i = lo; i <= hi; ++i) {
        if (xMajor)
            visit(i, int(a), int(b));
        else
            visit(i, int(b), int(a));
        if (err > 0) {
            b += sb;
            err -= 2 * da;
        }
        err += 2 * db;
        a += sa;
    }
    return da;
}

// A one-pixel line with the pattern of the dasher, which moves on by the whole line.
void MarkStyledLine(Coverage& cov, const TPoint& from, const TPoint& to, Dasher& dasher, bool opaque)
{
    i64 at = 0;
    const i64 steps =
        WalkLine(from.x, from.y, to.x, to.y, cov.x0, cov.y0, cov.x1, cov.y1, [&](i64 step, int x, int y) {
            dasher.Advance(step - at);
            at = step + 1;
            MarkStyled(cov, x, y, dasher, opaque);
        });
    dasher.Advance(steps - at);
}

// x range where lo <= a * x + c <= hi; false when empty.
bool LinearRange(double a, double c, double lo, double hi, double& xl, double& xh)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    if (std::fabs(a) < 1e-12) {
        if (c >= lo && c <= hi) {
            xl = -inf;
            xh = inf;
            return true;
        }
        return false;
    }
    const double p = (lo - c) / a;
    const double q = (hi - c) / a;
    xl = std::min(p, q);
    xh = std::max(p, q);
    return true;
}

// Marks every pixel whose centre lies within r of the segment A-B (a stroke with round caps).
void MarkCapsule(Coverage& cov, double ax, double ay, double bx, double by, double r)
{
    const int ylo = int(std::clamp<double>(std::ceil(std::min(ay, by) - r), cov.y0, cov.y1));
    const int yhi = int(std::clamp<double>(std::floor(std::max(ay, by) + r), cov.y0 - 1, cov.y1 - 1));
    const double dx = bx - ax;
    const double dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    const double len = std::sqrt(len2);
    for (int y = ylo; y <= yhi; ++y) {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        auto disk = [&](double cx, double cy) {
            const double e = r * r - (y - cy) * (y - cy);
            if (e < 0)
                return;
            const double s = std::sqrt(e);
            lo = std::min(lo, cx - s);
            hi = std::max(hi, cx + s);
        };
        disk(ax, ay);
        disk(bx, by);
        if (len2 > 0) {
            double l1, h1, l2, h2;
            // 0 <= (P - A).d <= |d|^2 and |d x (P - A)| <= r |d|
            if (LinearRange(dx, (y - ay) * dy - ax * dx, 0.0, len2, l1, h1) &&
                LinearRange(-dy, dx * (y - ay) + dy * ax, -r * len, r * len, l2, h2)) {
                const double l = std::max(l1, l2);
                const double h = std::min(h1, h2);
                if (l <= h) {
                    lo = std::min(lo, l);
                    hi = std::max(hi, h);
                }
            }
        }
        if (lo <= hi)
            cov.MarkSpan(y, ToPixel64(std::ceil(lo)), ToPixel64(std::floor(hi)), kPen);
    }
}

// Wide pens are centred on the one-pixel outline; an even width lies half a pixel up
// and left of it (c - w/2 .. c + w/2 - 1).
double WideOffset(int width) { return (width % 2) == 0 ? -0.5 : 0.0; }

void MarkWideSegment(Coverage& cov, const TPoint& a, const TPoint& b, int width)
{
    const double o = WideOffset(width);
    MarkCapsule(cov, a.x + o, a.y + o, b.x + o, b.y + o, width / 2.0);
}

// ---------------------------------------------------------------------------------
// Rectangles, rounded rectangles and ellipses: one shape class, rows of spans.

class RoundShape {
public:
    RoundShape(i64 l, i64 t, i64 r, i64 b, i64 ew, i64 eh) : m_l(l), m_t(t), m_r(r), m_b(b)
    {
        const i64 w = r - l;
        const i64 h = b - t;
        ew = std::clamp<i64>(ew, 0, std::max<i64>(0, w));
        eh = std::clamp<i64>(eh, 0, std::max<i64>(0, h));
        m_round = ew >= 2 && eh >= 2;
        if (m_round) {
            // Corner ellipses through a quarter pixel inside the outermost pixel centres,
            // so that even sizes get a flat run of two pixels at their extremes.
            m_ax = ew / 2.0 - 0.25;
            m_ay = eh / 2.0 - 0.25;
            m_lcx = l + (ew - 1) / 2.0;
            m_rcx = r - 1 - (ew - 1) / 2.0;
            m_tcy = t + (eh - 1) / 2.0;
            m_bcy = b - 1 - (eh - 1) / 2.0;
        }
    }
    bool Empty() const { return m_r <= m_l || m_b <= m_t; }
    bool Round() const { return m_round; }
    i64 Left() const { return m_l; }
    i64 Top() const { return m_t; }
    i64 Right() const { return m_r; }
    i64 Bottom() const { return m_b; }
    double CentreX() const { return double(m_l + m_r - 1) / 2.0; }
    double CentreY() const { return double(m_t + m_b - 1) / 2.0; }

    // Inclusive pixel span of row y; false when the row holds nothing.
    bool Span(i64 y, i64& xs, i64& xe) const
    {
        if (Empty() || y < m_t || y >= m_b)
            return false;
        if (!m_round) {
            xs = m_l;
            xe = m_r - 1;
            return true;
        }
        const double fy = double(y);
        double dy = 0.0;
        if (fy < m_tcy)
            dy = m_tcy - fy;
        else if (fy > m_bcy)
            dy = fy - m_bcy;
        const double q = dy / m_ay;
        const double hx = m_ax * std::sqrt(std::max(0.0, 1.0 - q * q));
        xs = std::max(m_l, i64(std::ceil(m_lcx - hx - 1e-9)));
        xe = std::min(m_r - 1, i64(std::floor(m_rcx + hx + 1e-9)));
        // Small figures still touch all four sides: the rows around the corner centres
        // span the whole width, and every row holds the columns between them.
        if (y >= i64(std::floor(m_tcy)) && y <= i64(std::ceil(m_bcy))) {
            xs = m_l;
            xe = m_r - 1;
        }
        xs = std::min(xs, i64(std::floor(m_lcx)));
        xe = std::max(xe, i64(std::ceil(m_rcx)));
        return xs <= xe;
    }

    // The pixels of row y that have no 4-neighbour outside the shape: [is, ie].
    bool Interior(i64 y, i64 xs, i64 xe, i64& is, i64& ie) const
    {
        i64 us, ue, ds, de;
        if (!Span(y - 1, us, ue) || !Span(y + 1, ds, de))
            return false;
        is = std::max({xs + 1, us, ds});
        ie = std::min({xe - 1, ue, de});
        return is <= ie;
    }

    // Visits the one-pixel outline of row y as up to two inclusive spans.
    template <class F>
    void OutlineSpans(i64 y, F&& visit) const
    {
        i64 xs, xe, is, ie;
        if (!Span(y, xs, xe))
            return;
        if (!Interior(y, xs, xe, is, ie)) {
            visit(xs, xe);
            return;
        }
        visit(xs, is - 1);
        visit(ie + 1, xe);
    }

private:
    i64 m_l, m_t, m_r, m_b;
    bool m_round = false;
    double m_ax = 0, m_ay = 0, m_lcx = 0, m_rcx = 0, m_tcy = 0, m_bcy = 0;
};

// Sorts outline pixels of a rounded shape into drawing order: clockwise by angle from
// the top, the nearer pixel first on one ray.
void SortByAngle(const RoundShape& s, std::vector<TPoint>& pts)
{
    const double cx = s.CentreX();
    const double cy = s.CentreY();
    const double start = -std::numbers::pi / 2;
    struct Keyed {
        double angle;
        double dist;
        TPoint p;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(pts.size());
    for (const TPoint& p : pts) {
        double a = std::atan2(p.y - cy, p.x - cx) - start;
        while (a < 0)
            a += 2 * std::numbers::pi;
        while (a >= 2 * std::numbers::pi)
            a -= 2 * std::numbers::pi;
        keyed.push_back({a, std::hypot(p.x - cx, p.y - cy), p});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& x, const Keyed& y) {
        if (x.angle != y.angle)
            return x.angle < y.angle;
        return x.dist < y.dist;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        pts[i] = keyed[i].p;
}

// Rounded outlines up to this size a side run their pattern from the top of the whole
// figure; larger ones than any label shows start it at their first visible pixel, so
// that the work stays with the visible part.
constexpr i64 kWholeOutlineSide = i64(1) << 16;

// The pixels of a one-pixel outline with the pen's pattern. A rectangle's pattern runs
// clockwise from its top left corner, a rounded shape's clockwise by angle from the top.
void MarkStyledOutline(Coverage& cov, const RoundShape& s, TPenStyle style, bool opaque)
{
    Dasher dasher(style);
    if (s.Empty() || cov.Empty())
        return;
    const i64 l = s.Left(), t = s.Top(), r = s.Right(), b = s.Bottom();
    if (!s.Round()) {
        // Pixel n of the outline is found arithmetically on its side; each side is
        // clipped to the coverage and the pattern passed on over what is left out.
        i64 at = 0;
        auto side = [&](i64 first, i64 count, i64 fx, i64 fy, int stepX, int stepY) {
            i64 jlo = 0, jhi = count - 1;
            auto clip = [&](i64 f, int d, i64 c0, i64 c1) {
                if (d > 0) {
                    jlo = std::max(jlo, c0 - f);
                    jhi = std::min(jhi, c1 - 1 - f);
                } else if (d < 0) {
                    jlo = std::max(jlo, f - (c1 - 1));
                    jhi = std::min(jhi, f - c0);
                } else if (f < c0 || f >= c1) {
                    jhi = -1;
                }
            };
            clip(fx, stepX, cov.x0, cov.x1);
            clip(fy, stepY, cov.y0, cov.y1);
            for (i64 j = jlo; j <= jhi; ++j) {
                dasher.Advance(first + j - at);
                at = first + j + 1;
                MarkStyled(cov, fx + stepX * j, fy + stepY * j, dasher, opaque);
            }
        };
        const i64 w = r - l, h = b - t;
        if (h == 1) {
            side(0, w, l, t, 1, 0);
        } else if (w == 1) {
            side(0, h, l, t, 0, 1);
        } else {
            side(0, w - 1, l, t, 1, 0);
            side(w - 1, h - 1, r - 1, t, 0, 1);
            side(w - 1 + h - 1, w - 1, r - 1, b - 1, -1, 0);
            side(2 * (w - 1) + h - 1, h - 1, l, b - 1, 0, -1);
        }
        return;
    }
    const bool whole = r - l <= kWholeOutlineSide && b - t <= kWholeOutlineSide;
    const i64 y0 = whole ? t : std::max<i64>(t, cov.y0);
    const i64 y1 = whole ? b : std::min<i64>(b, cov.y1);
    std::vector<TPoint> pts;
    for (i64 y = y0; y < y1; ++y)
        s.OutlineSpans(y, [&](i64 xa, i64 xb) {
            if (!whole) {
                xa = std::max<i64>(xa, cov.x0);
                xb = std::min<i64>(xb, cov.x1 - 1);
            }
            for (i64 x = xa; x <= xb; ++x)
                pts.push_back({int(x), int(y)});
        });
    SortByAngle(s, pts);
    for (const TPoint& p : pts)
        MarkStyled(cov, p.x, p.y, dasher, opaque);
}

// ---------------------------------------------------------------------------------
// Polygons

// Even-odd fill: a pixel is inside when its centre (x, y) is, left and top edges
// included, right and bottom edges not.
template <class Pt>
void FillPolygonEvenOdd(Coverage& cov, const Pt* pts, int count, std::uint8_t kind)
{
    if (count < 3 || cov.Empty())
        return;
    double ymin = pts[0].y, ymax = pts[0].y;
    for (int i = 1; i < count; ++i) {
        ymin = std::min<double>(ymin, pts[i].y);
        ymax = std::max<double>(ymax, pts[i].y);
    }
    const int ya = int(std::clamp<double>(std::ceil(ymin), cov.y0, cov.y1));
    const int yb = int(std::clamp<double>(std::ceil(ymax) - 1, cov.y0 - 1, cov.y1 - 1));
    std::vector<double> xs;
    for (int y = ya; y <= yb; ++y) {
        xs.clear();
        for (int i = 0, j = count - 1; i < count; j = i++) {
            const double yi = pts[i].y, yj = pts[j].y;
            if ((yi <= y && y < yj) || (yj <= y && y < yi)) {
                const double xi = pts[i].x, xj = pts[j].x;
                xs.push_back(xi + (y - yi) * (xj - xi) / (yj - yi));
            }
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            cov.MarkSpan(y, ToPixel64(std::ceil(xs[k])), ToPixel64(std::ceil(xs[k + 1])) - 1, kind);
    }
}

struct PointF {
    double x;
    double y;
};

QImage SourceImage(const QImage& image)
{
    if (image.format() == QImage::Format_Mono && image.colorCount() == 2 &&
        image.color(0) == 0xFF000000u && image.color(1) == 0xFFFFFFFFu)
        return image;
    if (image.format() == QImage::Format_RGB32)
        return image;
    TBitmap tmp;
    tmp.SetImage(image);
    return tmp.Image();
}

// Reads 24-bit source pixels from Format_RGB32 or the black/white Format_Mono.
struct SourceReader {
    const QImage& img;
    bool mono;
    std::uint32_t Get(int x, int y) const
    {
        const uchar* line = img.constScanLine(y);
        if (mono)
            return (line[x >> 3] & (0x80u >> (x & 7))) ? kRgbMask : 0u;
        return reinterpret_cast<const QRgb*>(line)[x] & kRgbMask;
    }
};

// The stretch of one axis: which source pixels fall on the dest pixels j0..j1-1 (only
// those inside the bitmap are ever asked for, so a huge destination costs nothing more).
struct AxisMap {
    i64 first = 0;
    std::vector<i64> from;
    std::vector<i64> to;  // exclusive
    i64 From(i64 j) const { return from[size_t(j - first)]; }
    i64 To(i64 j) const { return to[size_t(j - first)]; }
};

AxisMap MapAxis(i64 destLen, i64 srcStart, i64 srcLen, i64 j0, i64 j1)
{
    AxisMap m;
    m.first = j0;
    for (i64 i = j0; i < j1; ++i) {
        const i64 a = i64(__int128(i) * srcLen / destLen);
        i64 b = i64(__int128(i + 1) * srcLen / destLen);
        if (b <= a)
            b = a + 1;
        m.from.push_back(srcStart + a);
        m.to.push_back(srcStart + b);
    }
    return m;
}

// Copies src (pixels srcRect) onto dest rectangle of the bitmap, combining by the copy
// mode; transform maps each combined source colour first (BrushCopy).
template <class Transform>
void Blit(TBitmap& bmp, QImage& dstImage, const TRect& dest, const QImage& src, const TRect& srcRect,
          TCopyMode mode, TColor brushColor, Transform&& transform)
{
    const i64 dw = i64(dest.right) - dest.left;
    const i64 dh = i64(dest.bottom) - dest.top;
    const i64 sw = i64(srcRect.right) - srcRect.left;
    const i64 sh = i64(srcRect.bottom) - srcRect.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || bmp.Empty() || src.isNull())
        return;
    // The dest pixels inside the bitmap.
    const i64 jx0 = std::max<i64>(0, -i64(dest.left));
    const i64 jx1 = std::min<i64>(dw, i64(bmp.Width()) - dest.left);
    const i64 jy0 = std::max<i64>(0, -i64(dest.top));
    const i64 jy1 = std::min<i64>(dh, i64(bmp.Height()) - dest.top);
    if (jx0 >= jx1 || jy0 >= jy1)
        return;
    const SourceReader reader{src, src.format() == QImage::Format_Mono};
    const AxisMap mx = MapAxis(dw, srcRect.left, sw, jx0, jx1);
    const AxisMap my = MapAxis(dh, srcRect.top, sh, jy0, jy1);
    const bool mono = bmp.PixelFormat() == pf1bit;
    std::uint32_t pat = ToRgb24(brushColor);
    if (mono)
        pat = Nearest24(pat);
    for (i64 j = jy0; j < jy1; ++j) {
        const int sy0 = int(std::max<i64>(0, my.From(j)));
        const int sy1 = int(std::min<i64>(src.height(), my.To(j)));
        if (sy0 >= sy1)
            continue;
        const int y = int(dest.top + j);
        uchar* line = dstImage.scanLine(y);
        for (i64 i = jx0; i < jx1; ++i) {
            const int sx0 = int(std::max<i64>(0, mx.From(i)));
            const int sx1 = int(std::min<i64>(src.width(), mx.To(i)));
            if (sx0 >= sx1)
                continue;
            std::uint32_t s = kRgbMask;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx)
                    s &= reader.Get(sx, sy);
            s = transform(s) & kRgbMask;
            if (mono)
                s = Nearest24(s);
            CombinePixel(line, int(dest.left + i), mono, [&](std::uint32_t d) { return Rop3(mode, pat, s, d); });
        }
    }
}

const auto kNoTransform = [](std::uint32_t s) { return s; };

}  // namespace

// -------------------------------------------------------------------------------------

int TFont::Size() const
{
    // As the class library reports it: a positive (cell) height gives a negative size.
    const int h = Height == 0 ? -11 : Height;
    return -int(std::lround(h * 72.0 / kCanvasPixelsPerInch));
}

void TFont::SetSize(int points)
{
    Height = -ClampToInt(std::llround(points * double(kCanvasPixelsPerInch) / 72.0));
}

TCanvas::TCanvas(TBitmap* bitmap) : m_bitmap(bitmap) {}

TColor TCanvas::GetPixel(int x, int y) const { return m_bitmap->GetPixel(x, y); }

void TCanvas::SetPixel(int x, int y, TColor color) { m_bitmap->SetPixel(x, y, color); }

void TCanvas::MoveTo(int x, int y)
{
    m_penPos = TPoint(x, y);
    m_dashIndex = 0;
    m_dashLeft = 0;
}

void TCanvas::LineTo(int x, int y)
{
    const TPoint from = m_penPos;
    const TPoint to(x, y);
    m_penPos = to;
    const PenInfo pen = GetPenInfo(Pen, Brush);
    if (!pen.draws || m_bitmap->Empty())
        return;
    const TPoint ends[2] = {from, to};
    i64 l, t, r, b;
    PointBounds(ends, 2, pen, l, t, r, b);
    Coverage cov(*m_bitmap, l, t, r, b);
    if (pen.wide) {
        MarkWideSegment(cov, from, to, pen.width);
    } else {
        // The pattern runs on over lines outside the bitmap too.
        Dasher dasher(pen.style, m_dashIndex, m_dashLeft);
        MarkStyledLine(cov, from, to, dasher, pen.opaque);
        m_dashIndex = dasher.Index();
        m_dashLeft = dasher.Left();
    }
    ApplyCoverage(*m_bitmap, cov, Pen.Color, Brush.Color, Pen.Mode, m_bitmap->m_image);
}

namespace {

// Rectangle, rounded rectangle or ellipse in (l, t, r, b) with corner ellipses ew by eh.
void DrawShape(TBitmap& bmp, QImage& image, const TPen& penIn, const TBrush& brushIn, i64 l, i64 t, i64 r, i64 b,
               i64 ew, i64 eh, bool ellipse)
{
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    if (ellipse) {
        ew = r - l;
        eh = b - t;
    }
    const PenInfo pen = GetPenInfo(penIn, brushIn);
    const bool brush = brushIn.Style == bsSolid;
    if ((!pen.draws && !brush) || bmp.Empty() || r <= l || b <= t)
        return;
    if (!pen.draws || !pen.wide) {
        const RoundShape shape(l, t, r, b, ew, eh);
        Coverage cov(bmp, l, t, r, b);
        if (cov.Empty())
            return;
        // The brush under the whole figure, the outline over it: kPen outranks kBrush in
        // the mask, and a pattern's gaps take the brush colour either way.
        if (brush)
            for (int y = cov.y0; y < cov.y1; ++y) {
                i64 xs, xe;
                if (shape.Span(y, xs, xe))
                    cov.MarkSpan(y, xs, xe, kBrush);
            }
        if (pen.draws && (pen.style == psSolid || pen.style == psInsideFrame)) {
            for (int y = cov.y0; y < cov.y1; ++y)
                shape.OutlineSpans(y, [&](i64 xa, i64 xb) { cov.MarkSpan(y, xa, xb, kPen); });
        } else if (pen.draws) {
            MarkStyledOutline(cov, shape, pen.style, pen.opaque);
        }
        ApplyCoverage(bmp, cov, penIn.Color, brushIn.Color, penIn.Mode, image);
        return;
    }
    // Wide pen: the band between an outer and an inner shape.
    const i64 w = pen.width;
    const i64 fw = w / 2;     // part of the pen before the outline pixel
    const i64 cw = w - fw;    // the outline pixel and the part after it
    i64 ol, ot, orr, ob, il, it, ir, ib;
    if (pen.inside) {
        ol = l, ot = t, orr = r, ob = b;
        il = l + w, it = t + w, ir = r - w, ib = b - w;
    } else {
        ol = l - fw, ot = t - fw, orr = r + cw - 1, ob = b + cw - 1;
        il = l + cw, it = t + cw, ir = r - 1 - fw, ib = b - 1 - fw;
    }
    i64 oew = 0, oeh = 0, iew = 0, ieh = 0;
    if (ew >= 2 && eh >= 2) {
        if (pen.inside) {
            oew = ew, oeh = eh;
            iew = std::max<i64>(0, ew - 2 * w), ieh = std::max<i64>(0, eh - 2 * w);
        } else {
            oew = ew + w - 1, oeh = eh + w - 1;
            iew = std::max<i64>(0, ew - w - 1), ieh = std::max<i64>(0, eh - w - 1);
        }
        if (ellipse) {
            oew = orr - ol, oeh = ob - ot;
            iew = ir - il, ieh = ib - it;
        }
    }
    const RoundShape outer(ol, ot, orr, ob, oew, oeh);
    const RoundShape inner(il, it, std::max(il, ir), std::max(it, ib), iew, ieh);
    Coverage cov(bmp, ol, ot, orr, ob);
    for (int y = cov.y0; y < cov.y1; ++y) {
        i64 os, oe, is, ie;
        if (!outer.Span(y, os, oe))
            continue;
        if (inner.Span(y, is, ie)) {
            if (brush)
                cov.MarkSpan(y, is, ie, kBrush);
            cov.MarkSpan(y, os, std::min(oe, is - 1), kPen);
            cov.MarkSpan(y, std::max(os, ie + 1), oe, kPen);
        } else {
            cov.MarkSpan(y, os, oe, kPen);
        }
    }
    ApplyCoverage(bmp, cov, penIn.Color, brushIn.Color, penIn.Mode, image);
}

}  // namespace

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    DrawShape(*m_bitmap, m_bitmap->m_image, Pen, Brush, left, top, right, bottom, 0, 0, false);
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    DrawShape(*m_bitmap, m_bitmap->m_image, Pen, Brush, left, top, right, bottom, std::max<i64>(0, ellipseWidth),
              std::max<i64>(0, ellipseHeight), false);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom)
{
    DrawShape(*m_bitmap, m_bitmap->m_image, Pen, Brush, left, top, right, bottom, 0, 0, true);
}

namespace {

// The pen along the points, one pattern running through; closed: back to the first point.
void MarkPath(Coverage& cov, const TPoint* points, int count, bool closed, const PenInfo& pen)
{
    Dasher dasher(pen.style);
    const int segments = closed ? count : count - 1;
    for (int i = 0; i < segments; ++i) {
        const TPoint& a = points[i];
        const TPoint& b = points[(i + 1) % count];
        if (pen.wide)
            MarkWideSegment(cov, a, b, pen.width);
        else
            MarkStyledLine(cov, a, b, dasher, pen.opaque);
    }
}

}  // namespace

void TCanvas::Polygon(const TPoint* points, int count)
{
    if (!points || count < 2 || m_bitmap->Empty())
        return;
    const PenInfo pen = GetPenInfo(Pen, Brush);
    const bool brush = Brush.Style == bsSolid;
    if (!pen.draws && !brush)
        return;
    i64 l, t, r, b;
    PointBounds(points, count, pen, l, t, r, b);
    Coverage cov(*m_bitmap, l, t, r, b);
    if (cov.Empty())
        return;
    if (brush)
        FillPolygonEvenOdd(cov, points, count, kBrush);
    if (pen.draws)
        MarkPath(cov, points, count, true, pen);
    ApplyCoverage(*m_bitmap, cov, Pen.Color, Brush.Color, Pen.Mode, m_bitmap->m_image);
}

void TCanvas::Polyline(const TPoint* points, int count)
{
    if (!points || count < 2 || m_bitmap->Empty())
        return;
    const PenInfo pen = GetPenInfo(Pen, Brush);
    if (!pen.draws)
        return;
    i64 l, t, r, b;
    PointBounds(points, count, pen, l, t, r, b);
    Coverage cov(*m_bitmap, l, t, r, b);
    if (cov.Empty())
        return;
    MarkPath(cov, points, count, false, pen);
    ApplyCoverage(*m_bitmap, cov, Pen.Color, Brush.Color, Pen.Mode, m_bitmap->m_image);
}

void TCanvas::FillRect(const TRect& r)
{
    if (Brush.Style != bsSolid || r.right <= r.left || r.bottom <= r.top)
        return;
    if (m_bitmap->PixelFormat() == pf24bit) {
        // A plain copy of one colour: rows are filled directly (a design view clears
        // millions of pixels per paint).
        const int x0 = std::clamp(r.left, 0, m_bitmap->Width());
        const int x1 = std::clamp(r.right, 0, m_bitmap->Width());
        const int y0 = std::clamp(r.top, 0, m_bitmap->Height());
        const int y1 = std::clamp(r.bottom, 0, m_bitmap->Height());
        const QRgb value = 0xFF000000u | ToRgb24(Brush.Color);
        for (int y = y0; y < y1 && x0 < x1; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(m_bitmap->m_image.scanLine(y));
            std::fill(line + x0, line + x1, value);
        }
        return;
    }
    Coverage cov(*m_bitmap, r.left, r.top, r.right, r.bottom);
    for (int y = cov.y0; y < cov.y1; ++y)
        cov.MarkSpan(y, cov.x0, cov.x1 - 1, kBrush);
    ApplyCoverage(*m_bitmap, cov, Brush.Color, Brush.Color, pmCopy, m_bitmap->m_image);
}

void TCanvas::FrameRect(const TRect& r)
{
    if (Brush.Style != bsSolid || r.right <= r.left || r.bottom <= r.top)
        return;
    Coverage cov(*m_bitmap, r.left, r.top, r.right, r.bottom);
    for (int y = cov.y0; y < cov.y1; ++y) {
        if (y == r.top || y == r.bottom - 1) {
            cov.MarkSpan(y, r.left, r.right - 1, kBrush);
        } else {
            cov.Mark(r.left, y, kBrush);
            cov.Mark(r.right - 1, y, kBrush);
        }
    }
    ApplyCoverage(*m_bitmap, cov, Brush.Color, Brush.Color, pmCopy, m_bitmap->m_image);
}

// -------------------------------------------------------------------------------------
// Text

namespace {

// The font engine sums glyph advances as 26.6 fixed-point ints, which wrap beyond 2^25
// pixels. A text that might run past kSafeAdvance pixels is therefore measured and
// drawn in pieces that never come near it, each piece where the ones before it end.
constexpr i64 kSafeAdvance = i64(1) << 22;

// Characters per piece at this pixel size (a glyph taken as at most four ems wide).
qsizetype PieceLength(int pixelSize)
{
    return std::max<qsizetype>(1, qsizetype(kSafeAdvance / (4 * i64(std::max(1, pixelSize)))));
}

// The text in pieces of at most n characters, never splitting a surrogate pair.
std::vector<QString> Pieces(const QString& text, qsizetype n)
{
    std::vector<QString> pieces;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = std::min(text.size(), at + n);
        if (end < text.size() && end - at > 1 && text[end - 1].isHighSurrogate())
            --end;
        pieces.push_back(text.mid(at, end - at));
        at = end;
    }
    return pieces;
}

i64 PiecewiseAdvance(const QFontMetrics& fm, const std::vector<QString>& pieces)
{
    i64 sum = 0;
    for (const QString& piece : pieces)
        sum += fm.horizontalAdvance(piece);
    return sum;
}

}  // namespace

QFont TCanvas::QtFont() const
{
    TFont key = Font;
    key.Color = 0;
    key.Orientation = 0;
    if (m_fontValid && key == m_fontKey)
        return m_qtFont;
    QFont f(Font.Name);
    f.setBold((Font.Style & fsBold) != 0);
    f.setItalic((Font.Style & fsItalic) != 0);
    f.setUnderline((Font.Style & fsUnderline) != 0);
    f.setStrikeOut((Font.Style & fsStrikeOut) != 0);
    // Two-colour glyphs and unhinted outlines: text measures the same at every size and
    // never blends into the picture.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    const i64 h = Font.Height == 0 ? -11 : Font.Height;
    if (h < 0) {
        f.setPixelSize(int(std::min<i64>(-h, kMaxFontPixels)));
    } else {
        // A cell height: find the em size whose ascent + descent is h.
        f.setPixelSize(100);
        const QFontMetricsF m(f);
        const double cell = m.ascent() + m.descent();
        const double px = cell > 0 ? std::round(double(h) * 100.0 / cell) : double(h);
        f.setPixelSize(int(std::clamp(px, 1.0, double(kMaxFontPixels))));
    }
    m_fontKey = key;
    m_qtFont = f;
    m_fontValid = true;
    return f;
}

TSize TCanvas::TextExtent(const QString& text) const
{
    const QFont font = QtFont();
    const QFontMetrics fm(font);
    const qsizetype n = PieceLength(font.pixelSize());
    if (text.size() <= n)
        return TSize{fm.horizontalAdvance(text), fm.height()};
    return TSize{ClampToInt(PiecewiseAdvance(fm, Pieces(text, n))), fm.height()};
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    const QFont font = QtFont();
    const QFontMetrics fm(font);
    const qsizetype pieceLength = PieceLength(font.pixelSize());
    const bool inPieces = text.size() > pieceLength;
    const std::vector<QString> pieces = inPieces ? Pieces(text, pieceLength) : std::vector<QString>();
    const i64 width = inPieces ? PiecewiseAdvance(fm, pieces) : fm.horizontalAdvance(text);
    const int height = fm.height();
    const int ascent = fm.ascent();
    m_penPos = TPoint(ClampToInt(x + width), y);
    if (m_bitmap->Empty() || text.isEmpty())
        return;

    QTransform tr;
    tr.translate(x, y);
    tr.rotate(-Font.Orientation / 10.0);
    const QRectF cell(0, 0, double(width), height);
    // The ink may reach out of the cell (overhangs, accents); a text in pieces allows a
    // cell height of reach on every side instead of measuring each glyph.
    const QRectF ink = inPieces ? cell.adjusted(-height, -height, height, height)
                                : QRectF(fm.boundingRect(text)).translated(0, ascent);
    const QRectF area = tr.mapRect(cell.united(ink).adjusted(-2, -2, 2, 2));
    Coverage cov(*m_bitmap, ToPixel64(std::floor(area.left())), ToPixel64(std::floor(area.top())),
                 ToPixel64(std::ceil(area.right())), ToPixel64(std::ceil(area.bottom())));
    if (cov.Empty())
        return;

    if (Brush.Style == bsSolid) {
        if (Font.Orientation % 3600 == 0) {
            const i64 last = std::min<i64>(i64(y) + height, cov.y1);
            for (i64 yy = std::max<i64>(y, cov.y0); yy < last; ++yy)
                cov.MarkSpan(yy, x, x + width - 1, kBrush);
        } else {
            const QPolygonF q = tr.map(QPolygonF(cell));
            PointF quad[4];
            for (int i = 0; i < 4; ++i)
                quad[i] = {q[i].x(), q[i].y()};
            FillPolygonEvenOdd(cov, quad, 4, kBrush);
        }
    }

    QImage mask(cov.x1 - cov.x0, cov.y1 - cov.y0, QImage::Format_ARGB32_Premultiplied);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.translate(-cov.x0, -cov.y0);
        p.setTransform(tr, true);
        p.setFont(font);
        p.setPen(QColor(255, 255, 255));
        if (!inPieces) {
            p.drawText(QPointF(0, ascent), text);
        } else {
            // Pieces that cannot reach the bitmap are left out.
            const QRectF visible(cov.x0, cov.y0, cov.x1 - cov.x0, cov.y1 - cov.y0);
            double at = 0.0;
            for (const QString& piece : pieces) {
                const double w = fm.horizontalAdvance(piece);
                if (tr.mapRect(QRectF(at - height, -height, w + 2.0 * height, 3.0 * height)).intersects(visible))
                    p.drawText(QPointF(at, ascent), piece);
                at += w;
            }
        }
    }
    for (int yy = cov.y0; yy < cov.y1; ++yy) {
        const QRgb* line = reinterpret_cast<const QRgb*>(mask.constScanLine(yy - cov.y0));
        for (int xx = cov.x0; xx < cov.x1; ++xx)
            if (qAlpha(line[xx - cov.x0]) >= 128)
                cov.Mark(xx, yy, kPen);
    }
    ApplyCoverage(*m_bitmap, cov, Font.Color, Brush.Color, pmCopy, m_bitmap->m_image);
}

// -------------------------------------------------------------------------------------
// Bitmap copies

void TCanvas::CopyRect(const TRect& dest, const TCanvas* source, const TRect& sourceRect)
{
    if (!source)
        return;
    // A copy of the picture, so that source and destination may overlap.
    const QImage src = source->m_bitmap->Image();
    Blit(*m_bitmap, m_bitmap->m_image, dest, src, sourceRect, CopyMode, Brush.Color, kNoTransform);
}

void TCanvas::Draw(int x, int y, const TBitmap* bitmap)
{
    if (bitmap)
        StretchDraw(TRect(x, y, x + bitmap->Width(), y + bitmap->Height()), bitmap);
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap* bitmap)
{
    if (!bitmap || bitmap->Empty())
        return;
    const QImage src = bitmap->Image();
    Blit(*m_bitmap, m_bitmap->m_image, dest, src, TRect(0, 0, bitmap->Width(), bitmap->Height()), CopyMode,
         Brush.Color, kNoTransform);
}

void TCanvas::Draw(int x, int y, const QImage& image)
{
    StretchDraw(TRect(x, y, x + image.width(), y + image.height()), image);
}

void TCanvas::StretchDraw(const TRect& dest, const QImage& image)
{
    if (image.isNull())
        return;
    const QImage src = SourceImage(image);
    Blit(*m_bitmap, m_bitmap->m_image, dest, src, TRect(0, 0, src.width(), src.height()), CopyMode, Brush.Color,
         kNoTransform);
}

void TCanvas::BrushCopy(const TRect& dest, const TBitmap* bitmap, const TRect& sourceRect, TColor color)
{
    if (!bitmap || bitmap->Empty())
        return;
    const QImage src = bitmap->Image();
    std::uint32_t key = ToRgb24(color);
    if (bitmap->PixelFormat() == pf1bit)
        key = Nearest24(key);
    const std::uint32_t fill = ToRgb24(Brush.Color);
    Blit(*m_bitmap, m_bitmap->m_image, dest, src, sourceRect, cmSrcCopy, Brush.Color,
         [&](std::uint32_t s) { return s == key ? fill : s; });
}
