#include "platform/Canvas.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <utility>

namespace {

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

// 0 or 0xFFFFFF: a colour as a 1-bit bitmap holds it.
std::uint32_t Nearest24(std::uint32_t rgb24)
{
    const int sum = int((rgb24 >> 16) & 0xFF) + int((rgb24 >> 8) & 0xFF) + int(rgb24 & 0xFF);
    return sum > 382 ? kRgbMask : 0u;
}

// ---------------------------------------------------------------------------------
// Coverage mask: what a figure paints, before the raster operation is applied once
// per pixel.

enum : std::uint8_t { kNone = 0, kBrush = 1, kGap = 2, kPen = 3 };

class Coverage {
public:
    // bounds: the figure's pixels (right and bottom exclusive); clipped to the bitmap.
    Coverage(const TBitmap& bmp, int left, int top, int right, int bottom)
    {
        x0 = std::max(0, left);
        y0 = std::max(0, top);
        x1 = std::min(bmp.Width(), right);
        y1 = std::min(bmp.Height(), bottom);
        if (x1 <= x0 || y1 <= y0) {
            x1 = x0;
            y1 = y0;
        }
        w = x1 - x0;
        m.assign(size_t(w) * size_t(y1 - y0), kNone);
    }
    bool Empty() const { return m.empty(); }
    bool HasRow(int y) const { return y >= y0 && y < y1; }
    void Mark(int x, int y, std::uint8_t k)
    {
        if (x < x0 || x >= x1 || y < y0 || y >= y1)
            return;
        std::uint8_t& v = m[size_t(y - y0) * size_t(w) + size_t(x - x0)];
        if (k > v)
            v = k;
    }
    // Inclusive span xa..xb of row y.
    void MarkSpan(int y, int xa, int xb, std::uint8_t k)
    {
        if (y < y0 || y >= y1)
            return;
        xa = std::max(xa, x0);
        xb = std::min(xb, x1 - 1);
        std::uint8_t* row = &m[size_t(y - y0) * size_t(w)];
        for (int x = xa; x <= xb; ++x)
            if (k > row[x - x0])
                row[x - x0] = k;
    }
    std::uint8_t At(int x, int y) const { return m[size_t(y - y0) * size_t(w) + size_t(x - x0)]; }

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
        for (int x = cov.x0; x < cov.x1; ++x) {
            const std::uint8_t k = cov.At(x, y);
            if (k == kNone)
                continue;
            if (!line)
                line = image.scanLine(y);
            const std::uint32_t p = k == kPen ? pen : brush;
            if (mono) {
                const uchar bit = uchar(0x80u >> (x & 7));
                const std::uint32_t d = (line[x >> 3] & bit) ? kRgbMask : 0u;
                if (Rop2(mode, p, d) & 1u)
                    line[x >> 3] |= bit;
                else
                    line[x >> 3] &= uchar(~bit);
            } else {
                QRgb& px = reinterpret_cast<QRgb*>(line)[x];
                px = 0xFF000000u | (Rop2(mode, p, px & kRgbMask) & kRgbMask);
            }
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

void MarkStyled(Coverage& cov, int x, int y, Dasher& dasher, bool opaque)
{
    if (dasher.Next())
        cov.Mark(x, y, kPen);
    else if (opaque)
        cov.Mark(x, y, kGap);
}

// ---------------------------------------------------------------------------------
// Lines

// Visits the pixels of the line from (x1, y1) towards (x2, y2) in order, the end pixel excluded.
template <class F>
void WalkLine(int x1, int y1, int x2, int y2, F&& visit)
{
    const long long dx = std::llabs((long long)x2 - x1);
    const long long dy = std::llabs((long long)y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int x = x1;
    int y = y1;
    if (dx >= dy) {
        long long err = 2 * dy - dx;
        for (long long i = 0; i < dx; ++i) {
            visit(x, y);
            if (err > 0) {
                y += sy;
                err -= 2 * dx;
            }
            err += 2 * dy;
            x += sx;
        }
    } else {
        long long err = 2 * dx - dy;
        for (long long i = 0; i < dy; ++i) {
            visit(x, y);
            if (err > 0) {
                x += sx;
                err -= 2 * dy;
            }
            err += 2 * dx;
            y += sy;
        }
    }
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
    const int ylo = std::max(cov.y0, int(std::ceil(std::min(ay, by) - r)));
    const int yhi = std::min(cov.y1 - 1, int(std::floor(std::max(ay, by) + r)));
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
            cov.MarkSpan(y, int(std::ceil(lo)), int(std::floor(hi)), kPen);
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
    RoundShape(int l, int t, int r, int b, int ew, int eh) : m_l(l), m_t(t), m_r(r), m_b(b)
    {
        const int w = r - l;
        const int h = b - t;
        ew = std::clamp(ew, 0, std::max(0, w));
        eh = std::clamp(eh, 0, std::max(0, h));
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
    int Left() const { return m_l; }
    int Top() const { return m_t; }
    int Right() const { return m_r; }
    int Bottom() const { return m_b; }
    double CentreX() const { return (m_l + m_r - 1) / 2.0; }
    double CentreY() const { return (m_t + m_b - 1) / 2.0; }

    // Inclusive pixel span of row y; false when the row holds nothing.
    bool Span(int y, int& xs, int& xe) const
    {
        if (Empty() || y < m_t || y >= m_b)
            return false;
        if (!m_round) {
            xs = m_l;
            xe = m_r - 1;
            return true;
        }
        double dy = 0.0;
        if (y < m_tcy)
            dy = m_tcy - y;
        else if (y > m_bcy)
            dy = y - m_bcy;
        const double q = dy / m_ay;
        const double hx = m_ax * std::sqrt(std::max(0.0, 1.0 - q * q));
        xs = std::max(m_l, int(std::ceil(m_lcx - hx - 1e-9)));
        xe = std::min(m_r - 1, int(std::floor(m_rcx + hx + 1e-9)));
        // Small figures still touch all four sides: the rows around the corner centres
        // span the whole width, and every row holds the columns between them.
        if (y >= int(std::floor(m_tcy)) && y <= int(std::ceil(m_bcy))) {
            xs = m_l;
            xe = m_r - 1;
        }
        xs = std::min(xs, int(std::floor(m_lcx)));
        xe = std::max(xe, int(std::ceil(m_rcx)));
        return xs <= xe;
    }

    // The pixels of row y that have no 4-neighbour outside the shape: [is, ie].
    bool Interior(int y, int xs, int xe, int& is, int& ie) const
    {
        int us, ue, ds, de;
        if (!Span(y - 1, us, ue) || !Span(y + 1, ds, de))
            return false;
        is = std::max({xs + 1, us, ds});
        ie = std::min({xe - 1, ue, de});
        return is <= ie;
    }

    // Visits the one-pixel outline of row y as up to two inclusive spans.
    template <class F>
    void OutlineSpans(int y, F&& visit) const
    {
        int xs, xe, is, ie;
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
    int m_l, m_t, m_r, m_b;
    bool m_round = false;
    double m_ax = 0, m_ay = 0, m_lcx = 0, m_rcx = 0, m_tcy = 0, m_bcy = 0;
};

// The outline pixels of a shape in drawing order: a rectangle clockwise from its top left
// corner, a rounded shape clockwise by angle from the top.
std::vector<TPoint> OrderedOutline(const RoundShape& s)
{
    std::vector<TPoint> pts;
    if (s.Empty())
        return pts;
    const int l = s.Left(), t = s.Top(), r = s.Right(), b = s.Bottom();
    if (!s.Round()) {
        if (b - t == 1) {
            for (int x = l; x < r; ++x)
                pts.push_back({x, t});
        } else if (r - l == 1) {
            for (int y = t; y < b; ++y)
                pts.push_back({l, y});
        } else {
            for (int x = l; x < r - 1; ++x)
                pts.push_back({x, t});
            for (int y = t; y < b - 1; ++y)
                pts.push_back({r - 1, y});
            for (int x = r - 1; x > l; --x)
                pts.push_back({x, b - 1});
            for (int y = b - 1; y > t; --y)
                pts.push_back({l, y});
        }
        return pts;
    }
    for (int y = t; y < b; ++y)
        s.OutlineSpans(y, [&](int xa, int xb) {
            for (int x = xa; x <= xb; ++x)
                pts.push_back({x, y});
        });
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
    return pts;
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
    const int ya = std::max(cov.y0, int(std::ceil(ymin)));
    const int yb = std::min(cov.y1 - 1, int(std::ceil(ymax)) - 1);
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
            cov.MarkSpan(y, int(std::ceil(xs[k])), int(std::ceil(xs[k + 1])) - 1, kind);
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

// The stretch of one axis: which source pixels fall on dest pixel i.
struct AxisMap {
    std::vector<int> from;
    std::vector<int> to;  // exclusive
};

AxisMap MapAxis(int destStart, int destLen, int srcStart, int srcLen, int clipLo, int clipHi)
{
    AxisMap m;
    for (int i = 0; i < destLen; ++i) {
        const int d = destStart + i;
        if (d < clipLo || d >= clipHi) {
            m.from.push_back(0);
            m.to.push_back(0);
            continue;
        }
        const long long a = (long long)i * srcLen / destLen;
        long long b = (long long)(i + 1) * srcLen / destLen;
        if (b <= a)
            b = a + 1;
        m.from.push_back(srcStart + int(a));
        m.to.push_back(srcStart + int(b));
    }
    return m;
}

// Copies src (pixels srcRect) onto dest rectangle of the bitmap, combining by the copy
// mode; transform maps each combined source colour first (BrushCopy).
template <class Transform>
void Blit(TBitmap& bmp, QImage& dstImage, const TRect& dest, const QImage& src, const TRect& srcRect,
          TCopyMode mode, TColor brushColor, Transform&& transform)
{
    const int dw = dest.Width();
    const int dh = dest.Height();
    const int sw = srcRect.Width();
    const int sh = srcRect.Height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || bmp.Empty() || src.isNull())
        return;
    const SourceReader reader{src, src.format() == QImage::Format_Mono};
    const AxisMap mx = MapAxis(dest.left, dw, srcRect.left, sw, 0, bmp.Width());
    const AxisMap my = MapAxis(dest.top, dh, srcRect.top, sh, 0, bmp.Height());
    const bool mono = bmp.PixelFormat() == pf1bit;
    std::uint32_t pat = ToRgb24(brushColor);
    if (mono)
        pat = Nearest24(pat);
    const int jx0 = std::max(0, -dest.left);
    const int jx1 = std::min(dw, bmp.Width() - dest.left);
    const int jy0 = std::max(0, -dest.top);
    const int jy1 = std::min(dh, bmp.Height() - dest.top);
    for (int j = jy0; j < jy1; ++j) {
        const int sy0 = std::max(0, my.from[j]);
        const int sy1 = std::min(src.height(), my.to[j]);
        if (sy0 >= sy1)
            continue;
        const int y = dest.top + j;
        uchar* line = dstImage.scanLine(y);
        for (int i = jx0; i < jx1; ++i) {
            const int sx0 = std::max(0, mx.from[i]);
            const int sx1 = std::min(src.width(), mx.to[i]);
            if (sx0 >= sx1)
                continue;
            std::uint32_t s = kRgbMask;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx)
                    s &= reader.Get(sx, sy);
            s = transform(s) & kRgbMask;
            const int x = dest.left + i;
            if (mono) {
                const uchar bit = uchar(0x80u >> (x & 7));
                const std::uint32_t d = (line[x >> 3] & bit) ? kRgbMask : 0u;
                if (Rop3(mode, pat, Nearest24(s), d) & 1u)
                    line[x >> 3] |= bit;
                else
                    line[x >> 3] &= uchar(~bit);
            } else {
                QRgb& px = reinterpret_cast<QRgb*>(line)[x];
                px = 0xFF000000u | (Rop3(mode, pat, s, px & kRgbMask) & kRgbMask);
            }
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
    Height = -int(std::lround(points * double(kCanvasPixelsPerInch) / 72.0));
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
    if (pen.wide) {
        const int m = pen.width / 2 + 2;
        Coverage cov(*m_bitmap, std::min(from.x, to.x) - m, std::min(from.y, to.y) - m, std::max(from.x, to.x) + m,
                     std::max(from.y, to.y) + m);
        MarkWideSegment(cov, from, to, pen.width);
        ApplyCoverage(*m_bitmap, cov, Pen.Color, Brush.Color, Pen.Mode, m_bitmap->m_image);
        return;
    }
    Coverage cov(*m_bitmap, std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1,
                 std::max(from.y, to.y) + 1);
    Dasher dasher(pen.style, m_dashIndex, m_dashLeft);
    WalkLine(from.x, from.y, to.x, to.y, [&](int px, int py) { MarkStyled(cov, px, py, dasher, pen.opaque); });
    m_dashIndex = dasher.Index();
    m_dashLeft = dasher.Left();
    ApplyCoverage(*m_bitmap, cov, Pen.Color, Brush.Color, Pen.Mode, m_bitmap->m_image);
}

namespace {

// Rectangle, rounded rectangle or ellipse in (l, t, r, b) with corner ellipses ew by eh.
void DrawShape(TBitmap& bmp, QImage& image, const TPen& penIn, const TBrush& brushIn, int l, int t, int r, int b,
               int ew, int eh, bool ellipse)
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
        if (!pen.draws) {
            for (int y = cov.y0; y < cov.y1; ++y) {
                int xs, xe;
                if (shape.Span(y, xs, xe))
                    cov.MarkSpan(y, xs, xe, kBrush);
            }
        } else if (pen.style == psSolid || pen.style == psInsideFrame) {
            for (int y = cov.y0; y < cov.y1; ++y) {
                int xs, xe, is, ie;
                if (!shape.Span(y, xs, xe))
                    continue;
                if (shape.Interior(y, xs, xe, is, ie)) {
                    if (brush)
                        cov.MarkSpan(y, is, ie, kBrush);
                    cov.MarkSpan(y, xs, is - 1, kPen);
                    cov.MarkSpan(y, ie + 1, xe, kPen);
                } else {
                    cov.MarkSpan(y, xs, xe, kPen);
                }
            }
        } else {
            if (brush)
                for (int y = cov.y0; y < cov.y1; ++y) {
                    int xs, xe, is, ie;
                    if (shape.Span(y, xs, xe) && shape.Interior(y, xs, xe, is, ie))
                        cov.MarkSpan(y, is, ie, kBrush);
                }
            Dasher dasher(pen.style);
            for (const TPoint& p : OrderedOutline(shape))
                MarkStyled(cov, p.x, p.y, dasher, pen.opaque);
        }
        ApplyCoverage(bmp, cov, penIn.Color, brushIn.Color, penIn.Mode, image);
        return;
    }
    // Wide pen: the band between an outer and an inner shape.
    const int w = pen.width;
    const int fw = w / 2;     // part of the pen before the outline pixel
    const int cw = w - fw;    // the outline pixel and the part after it
    int ol, ot, orr, ob, il, it, ir, ib;
    if (pen.inside) {
        ol = l, ot = t, orr = r, ob = b;
        il = l + w, it = t + w, ir = r - w, ib = b - w;
    } else {
        ol = l - fw, ot = t - fw, orr = r + cw - 1, ob = b + cw - 1;
        il = l + cw, it = t + cw, ir = r - 1 - fw, ib = b - 1 - fw;
    }
    int oew = 0, oeh = 0, iew = 0, ieh = 0;
    if (ew >= 2 && eh >= 2) {
        if (pen.inside) {
            oew = ew, oeh = eh;
            iew = std::max(0, ew - 2 * w), ieh = std::max(0, eh - 2 * w);
        } else {
            oew = ew + w - 1, oeh = eh + w - 1;
            iew = std::max(0, ew - w - 1), ieh = std::max(0, eh - w - 1);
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
        int os, oe, is, ie;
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
    DrawShape(*m_bitmap, m_bitmap->m_image, Pen, Brush, left, top, right, bottom, std::max(0, ellipseWidth),
              std::max(0, ellipseHeight), false);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom)
{
    DrawShape(*m_bitmap, m_bitmap->m_image, Pen, Brush, left, top, right, bottom, 0, 0, true);
}

namespace {

void PointBounds(const TPoint* points, int count, int margin, int& l, int& t, int& r, int& b)
{
    l = r = points[0].x;
    t = b = points[0].y;
    for (int i = 1; i < count; ++i) {
        l = std::min(l, points[i].x);
        r = std::max(r, points[i].x);
        t = std::min(t, points[i].y);
        b = std::max(b, points[i].y);
    }
    l -= margin;
    t -= margin;
    r += margin + 1;
    b += margin + 1;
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
    int l, t, r, b;
    PointBounds(points, count, pen.wide ? pen.width / 2 + 2 : 0, l, t, r, b);
    Coverage cov(*m_bitmap, l, t, r, b);
    if (cov.Empty())
        return;
    if (brush)
        FillPolygonEvenOdd(cov, points, count, kBrush);
    if (pen.draws) {
        if (pen.wide) {
            for (int i = 0; i < count; ++i)
                MarkWideSegment(cov, points[i], points[(i + 1) % count], pen.width);
        } else {
            Dasher dasher(pen.style);
            for (int i = 0; i < count; ++i) {
                const TPoint& a = points[i];
                const TPoint& c = points[(i + 1) % count];
                WalkLine(a.x, a.y, c.x, c.y, [&](int px, int py) { MarkStyled(cov, px, py, dasher, pen.opaque); });
            }
        }
    }
    ApplyCoverage(*m_bitmap, cov, Pen.Color, Brush.Color, Pen.Mode, m_bitmap->m_image);
}

void TCanvas::Polyline(const TPoint* points, int count)
{
    if (!points || count < 2 || m_bitmap->Empty())
        return;
    const PenInfo pen = GetPenInfo(Pen, Brush);
    if (!pen.draws)
        return;
    int l, t, r, b;
    PointBounds(points, count, pen.wide ? pen.width / 2 + 2 : 0, l, t, r, b);
    Coverage cov(*m_bitmap, l, t, r, b);
    if (cov.Empty())
        return;
    if (pen.wide) {
        for (int i = 0; i + 1 < count; ++i)
            MarkWideSegment(cov, points[i], points[i + 1], pen.width);
    } else {
        Dasher dasher(pen.style);
        for (int i = 0; i + 1 < count; ++i)
            WalkLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y,
                     [&](int px, int py) { MarkStyled(cov, px, py, dasher, pen.opaque); });
    }
    ApplyCoverage(*m_bitmap, cov, Pen.Color, Brush.Color, Pen.Mode, m_bitmap->m_image);
}

void TCanvas::FillRect(const TRect& r)
{
    if (Brush.Style != bsSolid || r.right <= r.left || r.bottom <= r.top)
        return;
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
    int h = Font.Height == 0 ? -11 : Font.Height;
    if (h < 0) {
        f.setPixelSize(-h);
    } else {
        // A cell height: find the em size whose ascent + descent is h.
        f.setPixelSize(100);
        const QFontMetricsF m(f);
        const double cell = m.ascent() + m.descent();
        const int px = cell > 0 ? int(std::lround(h * 100.0 / cell)) : h;
        f.setPixelSize(std::max(1, px));
    }
    m_fontKey = key;
    m_qtFont = f;
    m_fontValid = true;
    return f;
}

TSize TCanvas::TextExtent(const QString& text) const
{
    const QFontMetrics fm(QtFont());
    return TSize{fm.horizontalAdvance(text), fm.height()};
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    const QFont font = QtFont();
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(text);
    const int height = fm.height();
    const int ascent = fm.ascent();
    m_penPos = TPoint(x + width, y);
    if (m_bitmap->Empty() || text.isEmpty())
        return;

    QTransform tr;
    tr.translate(x, y);
    tr.rotate(-Font.Orientation / 10.0);
    const QRectF cell(0, 0, width, height);
    const QRectF ink = QRectF(fm.boundingRect(text)).translated(0, ascent);
    const QRect area = tr.mapRect(cell.united(ink).adjusted(-2, -2, 2, 2)).toAlignedRect();
    Coverage cov(*m_bitmap, area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
    if (cov.Empty())
        return;

    if (Brush.Style == bsSolid) {
        if (Font.Orientation % 3600 == 0) {
            for (int yy = y; yy < y + height; ++yy)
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
        p.drawText(QPointF(0, ascent), text);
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
    if (!bitmap || bitmap->Empty())
        return;
    const QImage src = bitmap->Image();
    Blit(*m_bitmap, m_bitmap->m_image, TRect(x, y, x + bitmap->Width(), y + bitmap->Height()), src,
         TRect(0, 0, bitmap->Width(), bitmap->Height()), CopyMode, Brush.Color, kNoTransform);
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
    if (image.isNull())
        return;
    const QImage src = SourceImage(image);
    Blit(*m_bitmap, m_bitmap->m_image, TRect(x, y, x + src.width(), y + src.height()), src,
         TRect(0, 0, src.width(), src.height()), CopyMode, Brush.Color, kNoTransform);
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
