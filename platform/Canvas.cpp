#include "platform/Canvas.h"
#include "platform/CanvasRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <utility>

using namespace tvcanvas;

namespace {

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
